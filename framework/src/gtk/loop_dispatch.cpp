#include "loop_dispatch.hpp"

#include <glib.h>

#include <atomic>
#include <thread>

#include "framework/fatal.hpp"

namespace framework::detail {
namespace {

std::atomic<bool> loop_open{false};
std::atomic<std::thread::id> loop_thread{};

// One priority for every posted piece of work, so GLib runs them first in, first out.
constexpr int posted_work_priority = G_PRIORITY_DEFAULT;

gboolean run_posted(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void open_event_loop() {
    loop_thread.store(std::this_thread::get_id());
    loop_open.store(true);
}

void close_event_loop() {
    loop_open.store(false);
}

bool event_loop_open() {
    return loop_open.load();
}

// Still true after the loop has closed, so that the loop thread's own work (an exit from a
// destroy listener) keeps running at once instead of being refused.
bool on_loop_thread() {
    return loop_thread.load() == std::this_thread::get_id();
}

Result<> post_to_loop(std::function<void()> work) {
    if (!loop_open.load()) return fail("the event loop no longer takes requests");
    // GLib owns the copy until the source is dispatched or destroyed (free_posted).
    auto* owned = std::make_unique<std::function<void()>>(std::move(work)).release();
    g_idle_add_full(posted_work_priority, guarded<run_posted, "posted event-loop work">, owned,
                    guarded<free_posted, "dropping posted event-loop work">);
    return {};
}

void expect_loop_thread(std::source_location where) {
    if (!on_loop_thread()) report_fatal("a toolkit call outside the event-loop thread", where);
}

}  // namespace framework::detail
