#pragma once
// Where the web views keep cookies, storage and cache.
#include <filesystem>
#include <string_view>

#include "framework/error.hpp"

namespace framework::detail {

struct DataFolders {
    std::filesystem::path data;   // $XDG_DATA_HOME (default ~/.local/share) / identifier
    std::filesystem::path cache;  // $XDG_CACHE_HOME (default ~/.cache) / identifier
};

// The folders for the identifier, created when missing and kept across runs.
Result<DataFolders> prepare_data_folders(std::string_view identifier);

}  // namespace framework::detail
