// Build-time helper that turns the page assets and the icons into data compiled into the
// program. Three steps, each run by the build as needed:
//   embed_assets compress <input> <output.br>
//   embed_assets rgba <input.png> <width> <height> <output.rgba>
//   embed_assets generate <manifest> <window-icon.rgba> <tray-icon.rgba> <output.S> <output.cpp>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "compress.hpp"
#include "file_io.hpp"
#include "generate.hpp"
#include "png_rgba.hpp"

namespace {

constexpr std::uint32_t window_icon_side = 32;
constexpr std::uint32_t tray_icon_side = 512;

std::uint32_t parse_side(const std::string& text) {
    std::size_t used = 0;
    unsigned long value = std::stoul(text, &used);
    if (used != text.size() || value == 0 || value > 4096)
        throw std::invalid_argument("bad image side: " + text);
    return static_cast<std::uint32_t>(value);
}

int run(const std::vector<std::string>& args) {
    using namespace embed_assets;
    if (args.size() == 3 && args[0] == "compress") {
        write_binary_file(args[2], compress_brotli(read_binary_file(args[1])));
        return 0;
    }
    if (args.size() == 5 && args[0] == "rgba") {
        write_binary_file(args[4], decode_png_rgba(args[1], parse_side(args[2]), parse_side(args[3])));
        return 0;
    }
    if (args.size() == 6 && args[0] == "generate") {
        auto sources = generate_sources(read_manifest(args[1]),
                                        {args[2], std::uintmax_t{4} * window_icon_side * window_icon_side},
                                        {args[3], std::uintmax_t{4} * tray_icon_side * tray_icon_side});
        write_text_file(args[4], sources.assembly);
        write_text_file(args[5], sources.cpp);
        return 0;
    }
    std::fputs(
        "usage: embed_assets compress <input> <output.br>\n"
        "       embed_assets rgba <input.png> <width> <height> <output.rgba>\n"
        "       embed_assets generate <manifest> <window-icon.rgba> <tray-icon.rgba> <output.S> "
        "<output.cpp>\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "embed_assets: %s\n", error.what());
        return 1;
    }
}
