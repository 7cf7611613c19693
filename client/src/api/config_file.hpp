#pragma once
#include <filesystem>
#include <string>

#include "api/config.hpp"
#include "framework/expected.hpp"
#include "framework/paths.hpp"

namespace quorvale::api {

// Why the configuration file gave no Config; each reader words and reports it its own way.
struct ConfigFileError {
    enum class Kind {
        no_resource_folder,  // so no file to look for
        unreadable,          // missing, a folder, not UTF-8, or a failed read
        malformed,           // read, but no Config
    };
    Kind kind;
    std::filesystem::path path;  // empty for no_resource_folder
    // unreadable: "reading <path> failed: " and why; malformed: the reader's error alone.
    std::string description;
};

// "bin/config.json" in the resource folder, beside the executable, read whole and parsed.
framework::Expected<Config, ConfigFileError> read_config_file(const framework::AppPaths& paths);

}  // namespace quorvale::api
