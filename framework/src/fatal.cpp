/*
 * Writes a fatal report with its source location to standard error, then ends according to the
 * calling thread's context. A task is unwound by throwing TaskAborted, a page command aborts, and
 * anything else exits with code 101. The context is per thread; FatalContextScope sets it and
 * restores the previous one when it ends. The cleanup hook is stored atomically so any thread may
 * set or read it, and it runs before the abort or the exit but not when a task is unwound.
 */
#include "framework/fatal.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fatal_cleanup.hpp"

namespace framework {
namespace {
// Each thread starts in the main-thread context until a scope changes it.
thread_local FatalContext current_context = FatalContext::main_thread;
std::atomic<void (*)() noexcept> fatal_cleanup = nullptr;

void clean_up_before_the_end() {
    if (auto cleanup = fatal_cleanup.load()) cleanup();
}
}  // namespace

namespace detail {
void set_fatal_cleanup(void (*cleanup)() noexcept) {
    fatal_cleanup.store(cleanup);
}
}  // namespace detail

FatalContext current_fatal_context() {
    return current_context;
}

FatalContextScope::FatalContextScope(FatalContext context) : previous_(current_context) {
    current_context = context;
}

FatalContextScope::~FatalContextScope() {
    current_context = previous_;
}

void report_fatal(std::string_view description, std::source_location where) {
    std::string report = std::string("fatal: ") + where.file_name() + ":" + std::to_string(where.line()) +
                         ":" + std::to_string(where.column()) + ": " + std::string(description) + "\n";
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    switch (current_context) {
        case FatalContext::task:
            // No cleanup here, since the process goes on after the task is unwound.
            throw TaskAborted{};
        case FatalContext::page_command:
            clean_up_before_the_end();
            std::abort();
        case FatalContext::main_thread:
            break;
    }
    clean_up_before_the_end();
    // Workers may be blocked in socket receives: end without running static destructors.
    std::fflush(stdout);
    std::_Exit(101);
}

}  // namespace framework
