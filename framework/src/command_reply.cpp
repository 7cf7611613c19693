/*
 * A command reply can be answered once. Moves hand the pending state on and leave the source
 * spent, settle marks the reply used and treats a second use as fatal, and a reply destroyed while
 * still pending is rejected so the page still hears back. A request gives out its reply only once.
 */
#include <string>
#include <utility>

#include "framework/bridge.hpp"
#include "framework/fatal.hpp"

namespace framework {

CommandReply::CommandReply(CommandReply&& other) noexcept
    : window_(std::move(other.window_)),
      document_(other.document_),
      success_callback_(other.success_callback_),
      error_callback_(other.error_callback_),
      pending_(std::exchange(other.pending_, false)) {}

CommandReply& CommandReply::operator=(CommandReply&& other) noexcept {
    if (this != &other) {
        // The reply overwritten here is dropped, and rejected as any dropped reply is.
        CommandReply dropped(std::move(*this));
        window_ = std::move(other.window_);
        document_ = other.document_;
        success_callback_ = other.success_callback_;
        error_callback_ = other.error_callback_;
        pending_ = std::exchange(other.pending_, false);
    }
    return *this;
}

CommandReply::~CommandReply() {
    if (!pending_) return;
    try {
        // Moving *this into the temporary leaves this object not pending, so only the temporary
        // handed to reject_command carries the request.
        reject_command(CommandReply(std::move(*this)), "the command ended without an answer");
    } catch (...) {
        // A destructor cannot fail; the page's request then stays pending.
    }
}

void CommandReply::settle(std::string_view operation) {
    // report_fatal throws TaskAborted in a task context and otherwise ends the process, so
    // pending_ is cleared only on a first use.
    if (!pending_) report_fatal(std::string(operation) + ": this command's reply was already used");
    pending_ = false;
}

CommandReply CommandRequest::take_reply() {
    if (!reply_) report_fatal("the reply of command \"" + name_ + "\" was already taken");
    CommandReply reply = std::move(*reply_);
    reply_.reset();
    return reply;
}

}  // namespace framework
