/*
 * Finds "bin/config.json" in the resource folder, reads it whole and parses it into a Config,
 * turning each failure into a ConfigFileError of its own kind.
 */
#include "api/config_file.hpp"

#include <utility>

#include "api/config_reader.hpp"

namespace quorvale::api {

framework::Expected<Config, ConfigFileError> read_config_file(const framework::AppPaths& paths) {
    using framework::Unexpected;
    using Kind = ConfigFileError::Kind;

    auto path = framework::resource_file_path(paths, "bin/config.json");
    if (!path) return Unexpected(ConfigFileError{Kind::no_resource_folder, {}, {}});
    auto text = framework::read_text_file(*path);
    if (!text) {
        return Unexpected(ConfigFileError{
            Kind::unreadable, *path, "reading " + path->string() + " failed: " + text.error().description});
    }
    auto config = config_from_json_text(*text);
    // A malformed file keeps only the parser's display text, with no "reading" prefix.
    if (!config) return Unexpected(ConfigFileError{Kind::malformed, *path, config.error().display()});
    return std::move(*config);
}

}  // namespace quorvale::api
