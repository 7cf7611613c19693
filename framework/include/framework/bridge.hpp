#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "framework/window.hpp"

namespace framework {

// The answering half of one page command: consumed by exactly one answer or rejection.
// One destroyed unanswered rejects the page's request, so that its promise settles.
// It belongs to the document that sent the request (`document`, its generation in the
// window): once the window shows another document, the answer is dropped undelivered.
class CommandReply {
  public:
    CommandReply(WindowRef window, std::uint64_t document, std::uint64_t success_callback,
                 std::uint64_t error_callback)
        : window_(std::move(window)),
          document_(document),
          success_callback_(success_callback),
          error_callback_(error_callback) {}
    CommandReply(CommandReply&& other) noexcept;
    CommandReply& operator=(CommandReply&& other) noexcept;
    CommandReply(const CommandReply&) = delete;
    CommandReply& operator=(const CommandReply&) = delete;
    ~CommandReply();

    // False once answered, rejected or moved from.
    bool pending() const { return pending_; }

  private:
    friend void answer_command(CommandReply reply, nlohmann::json value);
    friend void reject_command(CommandReply reply, std::string error);
    // Marks the reply answered; one that is no longer pending is a fatal failure.
    void settle(std::string_view operation);

    WindowRef window_;
    std::uint64_t document_;
    std::uint64_t success_callback_;
    std::uint64_t error_callback_;
    bool pending_ = true;
};

// One page command request, movable into a task.
class CommandRequest {
  public:
    CommandRequest(std::string name, nlohmann::json arguments, WindowRef window, AppInstance app,
                   CommandReply reply)
        : name_(std::move(name)),
          arguments_(std::move(arguments)),
          window_(std::move(window)),
          app_(std::move(app)),
          reply_(std::move(reply)) {}

    const std::string& name() const { return name_; }
    const nlohmann::json& arguments() const { return arguments_; }
    const WindowRef& window() const { return window_; }
    const StateStore& state() const { return app_.state(); }
    // The reply half, once; taking it a second time is a fatal failure.
    CommandReply take_reply();

  private:
    friend AppInstance command_app_handle(const CommandRequest& request);
    std::string name_;
    nlohmann::json arguments_;
    WindowRef window_;
    AppInstance app_;
    std::optional<CommandReply> reply_;
};

// The AppInstance of the window that sent the request.
AppInstance command_app_handle(const CommandRequest& request);

// Delivers the value to the page's success (or error) callback in the invoking document,
// if its window still shows it; allowed from the event-loop thread and from workers.
void answer_command(CommandReply reply, nlohmann::json value);
void reject_command(CommandReply reply, std::string error);

}  // namespace framework
