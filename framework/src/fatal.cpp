#include "framework/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace framework {
namespace {
thread_local FatalContext current_context = FatalContext::main_thread;
}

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
            throw TaskAborted{};
        case FatalContext::page_command:
            std::abort();
        case FatalContext::main_thread:
            break;
    }
    // Workers may be blocked in socket receives: end without running static destructors.
    std::fflush(stdout);
    std::_Exit(101);
}

}  // namespace framework
