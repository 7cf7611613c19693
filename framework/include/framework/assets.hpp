#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/error.hpp"

namespace framework {

// One page asset compiled into the program: its key ("/" + path below the asset folder)
// and its bytes compressed with Brotli.
struct EmbeddedAsset {
    std::string_view key;
    std::span<const std::uint8_t> compressed;
};

// Fixed at build time; any lookup by exact key will do.
struct EmbeddedAssetTable {
    std::span<const EmbeddedAsset> entries;
    const EmbeddedAsset* find(std::string_view key) const;
};

struct AssetResponse {
    std::vector<std::uint8_t> body;
    std::string content_type;
    std::string key;  // the entry that answered
};

// Answers a request for an address below the app origin. `path_and_more` is what follows
// the origin (path, query, fragment). Writes the not-found line to standard error when the
// first lookup misses. Never touches the file system.
Result<AssetResponse> serve_app_asset(const EmbeddedAssetTable& table, std::string_view path_and_more);

}  // namespace framework
