/*
 * Names tray image files after the owning process id and tray id, reads the process id back from
 * such a name, and deletes the files whose owner no longer runs.
 */
#include "tray_image_files.hpp"

#include <charconv>
#include <system_error>
#include <vector>

namespace framework::detail {
namespace {

constexpr std::string_view name_start = "tray-";
constexpr std::string_view name_end = ".png";

}  // namespace

std::string tray_image_file_name(long process_id, std::string_view tray_id) {
    return std::string(name_start) + std::to_string(process_id) + "-" + std::string(tray_id) +
           std::string(name_end);
}

std::optional<long> tray_image_owner(std::string_view file_name) {
    if (!file_name.starts_with(name_start) || !file_name.ends_with(name_end)) return std::nullopt;
    const std::string_view rest = file_name.substr(name_start.size());
    long process_id = 0;
    // "tray-42-abc.png" gives 42 and leaves end at the dash before "abc".
    const auto [end, status] = std::from_chars(rest.data(), rest.data() + rest.size(), process_id);
    // Digits only: from_chars would take a sign too.
    if (status != std::errc{} || end == rest.data() || rest.front() == '-' || process_id <= 0)
        return std::nullopt;
    // "tray-42-.png" leaves the tail "-.png", five characters, and is refused.
    const std::string_view tail(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
    // A dash and a tray id of at least one character before the extension.
    if (!tail.starts_with('-') || tail.size() <= 1 + name_end.size()) return std::nullopt;
    return process_id;
}

void remove_orphaned_tray_images(const std::filesystem::path& folder, const std::function<bool(long)>& runs) {
    std::error_code error;
    std::vector<std::filesystem::path> orphans;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::optional<long> owner = tray_image_owner(it->path().filename().string());
        // Paths are collected first and removed after the listing ends, so the folder does not
        // change under the iterator; any listing error ends the scan without a failure.
        if (owner && it->is_regular_file(error) && !runs(*owner)) orphans.push_back(it->path());
    }
    // A file that cannot be removed stays, and the error is not reported.
    for (const std::filesystem::path& orphan : orphans) std::filesystem::remove(orphan, error);
}

}  // namespace framework::detail
