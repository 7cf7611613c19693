#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace embed_assets {

struct CompressedAsset {
    std::string key;                  // "/" + path below the asset folder
    std::filesystem::path blob_path;  // its Brotli stream, made by the compress step
    std::uintmax_t blob_size = 0;
};

struct EmbeddedImage {
    std::filesystem::path rgba_path;
    std::uintmax_t expected_size = 0;
};

struct GeneratedSources {
    std::string assembly;  // .incbin of every blob and both icons
    std::string cpp;       // the table and the icon spans, pointing at the assembly's symbols
};

GeneratedSources generate_sources(const std::vector<CompressedAsset>& assets,
                                  const EmbeddedImage& window_icon, const EmbeddedImage& tray_icon);

// Reads the manifest that the build writes: one asset a line, key and blob path apart by a tab.
std::vector<CompressedAsset> read_manifest(const std::filesystem::path& manifest);

}  // namespace embed_assets
