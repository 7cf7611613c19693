/*
 * Reads whole files into byte vectors and writes bytes or text to a ".tmp" sibling, which is
 * renamed over the target only once it is fully written and closed.
 */
#include "file_io.hpp"

#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

namespace embed_assets {

std::vector<std::uint8_t> read_binary_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end sets eof and fail as normal, so only bad() marks a real read error.
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void write_binary_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the check below also catches a failure in the final
        // write.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    // A throw above skips this, leaving the ".tmp" file behind but the target untouched.
    std::filesystem::rename(temporary, path);
}

void write_text_file(const std::filesystem::path& path, std::string_view text) {
    write_binary_file(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace embed_assets
