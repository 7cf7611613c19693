#include "get_system_text.hpp"

#include <system_error>

#include "framework/fatal.hpp"

namespace quorvale::api {

std::string get_system_text(framework::Mutex<Config>& state) {
    try {
        return state.lock()->title;
    } catch (const std::system_error& error) {
        framework::report_fatal(std::string("locking the configuration failed: ") + error.what());
    }
}

}  // namespace quorvale::api
