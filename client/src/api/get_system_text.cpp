/*
 * Copies the managed Config's title while holding its lock.
 */
#include "get_system_text.hpp"

namespace quorvale::api {

std::string get_system_text(framework::Mutex<Config>& state) {
    return state.lock()->title;
}

}  // namespace quorvale::api
