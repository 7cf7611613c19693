/*
 * Creates the application's data and cache folders under the user's XDG base folders, refusing
 * identifiers that are not a single path component.
 */
#include "data_folder.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <string>

namespace framework::detail {
namespace {

Result<> make_folder(const std::filesystem::path& folder) {
    // An existing folder counts as success; 0700 keeps new folders to the user alone.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        return fail("cannot create the folder " + folder.string() + ": " + g_strerror(errno));
    }
    return {};
}

}  // namespace

Result<DataFolders> prepare_data_folders(std::string_view identifier) {
    // These checks keep the joined path one level below the base folder, so "a/b" or ".." is
    // refused.
    if (identifier.empty() || identifier.find('/') != std::string_view::npos || identifier == "." ||
        identifier == "..") {
        return fail("the application identifier '" + std::string(identifier) + "' cannot name a folder");
    }
    // GLib reads XDG_DATA_HOME / XDG_CACHE_HOME and falls back to ~/.local/share and ~/.cache.
    DataFolders folders{std::filesystem::path(g_get_user_data_dir()) / std::string(identifier),
                        std::filesystem::path(g_get_user_cache_dir()) / std::string(identifier)};
    // The data folder comes first; if it fails, no cache folder is tried.
    if (auto made = make_folder(folders.data); !made) return Unexpected(made.error());
    if (auto made = make_folder(folders.cache); !made) return Unexpected(made.error());
    return folders;
}

}  // namespace framework::detail
