/*
 * Reports an exception that escaped a guarded callback as fatal, rethrowing it to read
 * std::exception's text and naming other kinds unknown.
 */
#include "guarded_callback.hpp"

#include <exception>
#include <string>

#include "framework/fatal.hpp"

namespace framework::detail {

void report_escaped_exception(const char* what) noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        report_fatal(std::string(what) + " failed: " + error.what());
    } catch (...) {
        report_fatal(std::string(what) + " failed with an unknown exception");
    }
}

}  // namespace framework::detail
