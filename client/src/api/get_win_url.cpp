#include "get_win_url.hpp"

#include <utility>

#include "api/config_file.hpp"
#include "framework/fatal.hpp"
#include "framework/paths.hpp"

namespace quorvale::api {
std::string get_win_url(framework::AppInstance app, framework::Mutex<Config>& state) {
    std::string url = state.lock()->url;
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
