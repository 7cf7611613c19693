#pragma once
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "framework/error.hpp"

namespace framework {

// Where a fatal failure happens decides what it does: see report_fatal.
enum class FatalContext {
    main_thread,   // exit code 101
    page_command,  // abort at once
    task,          // only the task ends (TaskAborted is thrown and caught by the task wrapper)
};

// Thrown inside tasks; the task wrapper catches it and ends the task quietly.
struct TaskAborted {};

FatalContext current_fatal_context();

// Marks the current thread's context for the scope's life (used by the framework's own
// dispatch of page commands and by the task wrapper).
class FatalContextScope {
  public:
    explicit FatalContextScope(FatalContext context);
    ~FatalContextScope();
    FatalContextScope(const FatalContextScope&) = delete;
    FatalContextScope& operator=(const FatalContextScope&) = delete;

  private:
    FatalContext previous_;
};

// Writes one report (file:line:column and the description) on standard error, then
// ends the process with 101, aborts, or throws TaskAborted, by context.
[[noreturn]] void report_fatal(std::string_view description,
                               std::source_location where = std::source_location::current());

// The value of an operation that the caller does not expect to fail; a failure is fatal,
// reported as "<operation> failed: <description>".
template <class T>
T expect_ok(Result<T> result, std::string_view operation,
            std::source_location where = std::source_location::current()) {
    if (!result) {
        report_fatal(std::string(operation) + " failed: " + result.error().description, where);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(result).value();
    }
}

}  // namespace framework
