#include "get_win_url.hpp"

#include <utility>

#include "api/config_reader.hpp"
#include "framework/fatal.hpp"
#include "framework/paths.hpp"

namespace quorvale::api {
std::string get_win_url(framework::AppInstance app, framework::Mutex<Config>& state) {
    std::string url = state.lock()->url;
    if (!url.empty()) return url;

    // The file is read outside the lock; the managed record stays as it is.
    auto path = framework::resource_file_path(framework::app_paths(app), "bin/config.json");
    if (!path) framework::report_fatal("could not get file");
    std::string text = framework::expect_ok(framework::read_text_file(*path), "reading " + path->string());
    auto config = config_from_json_text(text);
    if (!config) framework::report_fatal(config.error().display());
    return std::move(config->url);
}

}  // namespace quorvale::api
