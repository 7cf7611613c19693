#include "framework/paths.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "framework/utf8.hpp"

namespace framework {
namespace {

// Messages are UTF-8 text; on Windows path::string() would use the ANSI code page instead.
std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

#ifdef _WIN32
// The whole path of the running executable, also beyond MAX_PATH.
std::optional<std::wstring> module_file_name() {
    // The longest path Windows gives, in UTF-16 code units with the terminating NUL.
    constexpr DWORD longest = 32768;
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return std::nullopt;
        // A cut-off name fills the whole buffer.
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        if (size >= longest) return std::nullopt;
    }
}
#endif

}  // namespace

std::optional<std::filesystem::path> executable_folder() {
#ifdef _WIN32
    const std::optional<std::wstring> executable = module_file_name();
    if (!executable || executable->empty()) return std::nullopt;
    return std::filesystem::path(*executable).parent_path();
#else
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return executable.parent_path();
#endif
}

AppPaths app_paths(const AppInstance&) {
    return AppPaths(executable_folder());
}

std::optional<std::filesystem::path> resource_file_path(const AppPaths& paths, std::string_view relative) {
    if (!paths.resource_folder()) return std::nullopt;
    return *paths.resource_folder() / std::filesystem::path(relative);
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::error_code error(errno, std::generic_category());
        return fail("cannot open " + utf8_text(path) + ": " + error.message());
    }
    // istream::read turns a failing read (a directory, an I/O error) into badbit, where
    // a stream-buffer iterator would let libstdc++'s exception out.
    std::string text;
    std::array<char, 65536> chunk;
    errno = 0;
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        std::error_code error(errno, std::generic_category());
        return fail("cannot read " + utf8_text(path) + (errno != 0 ? ": " + error.message() : std::string()));
    }
    if (auto fault = find_utf8_fault(text)) {
        return fail(utf8_text(path) + " is not valid UTF-8 (invalid byte at offset " +
                    std::to_string(fault->valid_up_to) + ")");
    }
    return text;
}

Result<> print_line(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
        return fail("cannot write to standard output");
    }
    return {};
}

}  // namespace framework
