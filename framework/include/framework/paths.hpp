#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/error.hpp"

namespace framework {

class AppInstance;

// The application's path resolver.
class AppPaths {
  public:
    explicit AppPaths(std::optional<std::filesystem::path> resource_folder)
        : resource_folder_(std::move(resource_folder)) {}
    const std::optional<std::filesystem::path>& resource_folder() const { return resource_folder_; }

  private:
    std::optional<std::filesystem::path> resource_folder_;
};

AppPaths app_paths(const AppInstance& app);

// The path of `relative` in the resource folder (the folder of the running executable),
// or none when that folder cannot be determined. The file need not exist.
std::optional<std::filesystem::path> resource_file_path(const AppPaths& paths, std::string_view relative);

// The folder of the running executable (/proc/self/exe; on Windows GetModuleFileNameW), or none.
std::optional<std::filesystem::path> executable_folder();

// The whole file as UTF-8 text; a missing or unreadable file or invalid UTF-8 is an error.
Result<std::string> read_text_file(const std::filesystem::path& path);

// One line on standard output, flushed.
Result<> print_line(std::string_view text);

}  // namespace framework
