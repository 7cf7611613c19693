#pragma once
// Carrying work to the event loop: everything GTK and WebKit happens on the loop thread.
// Work posted from a worker runs there in posting order (one idle priority for all of it).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>

#include "framework/error.hpp"
#include "guarded_callback.hpp"

namespace framework::detail {

// Marks the calling thread as the event-loop thread and opens the loop for requests.
void open_event_loop();
// From now on no request is taken; waiting readers give up.
void close_event_loop();
bool event_loop_open();
bool on_loop_thread();
// Every function that calls GTK or WebKit starts with this: elsewhere it is a fatal failure.
void expect_loop_thread(std::source_location where = std::source_location::current());

// Queues the work for the loop; fails only when the loop no longer takes requests.
Result<> post_to_loop(std::function<void()> work);

// The one way an operation on a window, a web view or the tray reaches the loop: on the loop
// thread it runs at once, and fails when the target is gone (`target_alive`,
// `target_gone_text` of the target's type say so); from a worker it is posted and skipped
// when the target has gone by the time the loop takes it.
template <class Target, class Operation>
Result<> run_now_or_post(std::shared_ptr<Target> target, Operation operation, const char* what) {
    if (on_loop_thread()) {
        if (!target_alive(*target)) return fail(target_gone_text(*target));
        run_guarded([&] { operation(*target); }, what);
        return {};
    }
    return post_to_loop([target = std::move(target), operation = std::move(operation)]() mutable {
        if (target_alive(*target)) operation(*target);
    });
}

// Blocks until the loop has answered the question. On the loop thread it is answered at
// once. Fails when the loop no longer runs.
template <class T>
Result<T> ask_loop(std::function<Result<T>()> question) {
    if (on_loop_thread()) return question();
    struct Pending {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Result<T>> answer;
    };
    auto pending = std::make_shared<Pending>();
    auto posted = post_to_loop([pending, question = std::move(question)] {
        Result<T> answer = question();
        {
            std::lock_guard lock(pending->mutex);
            pending->answer.emplace(std::move(answer));
        }
        pending->answered.notify_all();
    });
    if (!posted) return Unexpected(posted.error());
    std::unique_lock lock(pending->mutex);
    // The loop may end without running the question; look again now and then.
    while (!pending->answer) {
        if (pending->answered.wait_for(lock, std::chrono::milliseconds(100)) == std::cv_status::timeout &&
            !pending->answer && !event_loop_open()) {
            return fail("the event loop has ended");
        }
    }
    return std::move(*pending->answer);
}

}  // namespace framework::detail
