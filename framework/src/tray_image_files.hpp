#pragma once
// The files that hold a tray image for the tray host to read, one per tray icon of a
// running process: "tray-<process id>-<tray id>.png" in a folder the framework owns.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace framework::detail {

std::string tray_image_file_name(long process_id, std::string_view tray_id);
// The process id a tray image file's name carries, or none for any other name.
std::optional<long> tray_image_owner(std::string_view file_name);
// Deletes the tray images in `folder` whose process no longer runs (`runs` says which do),
// left behind by a process that was killed. Other files and unreadable folders are left alone.
void remove_orphaned_tray_images(const std::filesystem::path& folder, const std::function<bool(long)>& runs);

}  // namespace framework::detail
