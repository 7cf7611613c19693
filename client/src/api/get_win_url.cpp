#include "get_win_url.hpp"

#include <system_error>
#include <utility>

#include "api/config_file.hpp"
#include "framework/fatal.hpp"
#include "framework/paths.hpp"

namespace quorvale::api {
namespace {

std::string managed_url(framework::Mutex<Config>& state) {
    try {
        return state.lock()->url;
    } catch (const std::system_error& error) {
        framework::report_fatal(std::string("locking the configuration failed: ") + error.what());
    }
}

}  // namespace

std::string get_win_url(framework::AppInstance app, framework::Mutex<Config>& state) {
    std::string url = managed_url(state);
    if (!url.empty()) return url;

    // The file is read outside the lock; the managed record stays as it is.
    auto config = read_config_file(framework::app_paths(app));
    if (!config) {
        const ConfigFileError& error = config.error();
        framework::report_fatal(error.kind == ConfigFileError::Kind::no_resource_folder ? "could not get file"
                                                                                        : error.description);
    }
    return std::move(config->url);
}

}  // namespace quorvale::api
