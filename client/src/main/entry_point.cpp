#include <exception>
#include <string>

#include "client_main.hpp"
#include "framework/fatal.hpp"
#include "framework/standard_streams.hpp"

int main() {
    framework::open_missing_standard_streams();
    // Whatever fails on the main thread before the event loop runs (the setup hook
    // included) ends in the fatal report and its exit code, never in std::terminate.
    try {
        quorvale::client_main();
    } catch (const std::exception& error) {
        framework::report_fatal(std::string("starting the application failed: ") + error.what());
    } catch (...) {
        framework::report_fatal("starting the application failed with an unknown exception");
    }
    return 0;
}
