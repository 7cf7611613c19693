#include "framework/bridge.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "handle_access.hpp"

namespace {

using framework::CommandReply;

// A reply without a window: good enough for what happens before anything is delivered.
CommandReply windowless_reply() {
    return CommandReply(framework::detail::HandleAccess::window_ref(nullptr), 1, 1, 2);
}

TEST(CommandReplyDeathTest, AReplyUsedTwiceIsAFatalFailureNotANullDereference) {
    EXPECT_EXIT(
        {
            CommandReply reply = windowless_reply();
            CommandReply taken = std::move(reply);
            // The moved-from half is no longer pending: answering it is refused before
            // anything reaches its (absent) window.
            framework::answer_command(std::move(reply), "twice");
        },
        ::testing::ExitedWithCode(101), "answer_command: this command's reply was already used");
    EXPECT_EXIT(
        {
            CommandReply reply = windowless_reply();
            CommandReply taken = std::move(reply);
            framework::reject_command(std::move(reply), "twice");
        },
        ::testing::ExitedWithCode(101), "reject_command: this command's reply was already used");
}

}  // namespace
