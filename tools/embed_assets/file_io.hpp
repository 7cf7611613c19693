#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace embed_assets {

std::vector<std::uint8_t> read_binary_file(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so that an interrupted build never leaves a
// half-written output that looks up to date.
void write_binary_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void write_text_file(const std::filesystem::path& path, std::string_view text);

}  // namespace embed_assets
