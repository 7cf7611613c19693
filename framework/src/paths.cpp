#include "framework/paths.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

Unexpected<Error> system_failure(std::string_view what, const std::filesystem::path& path, int code) {
    return fail(std::string(what) + " " + utf8_text(path) + ": " +
                std::error_code(code, std::generic_category()).message());
}

// Only a regular file has an end to read to: a FIFO or a device could hold the program for
// ever, or feed it without end.
constexpr std::string_view not_regular = ": not a regular file";

#ifdef _WIN32
Result<std::string> read_regular_file(const std::filesystem::path& path) {
    // Windows has no FIFO in the file system; what else is no regular file is refused up front.
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    if (!status_error && std::filesystem::is_directory(status))
        return system_failure("cannot read", path, EISDIR);
    if (!status_error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return fail("cannot read " + utf8_text(path) + std::string(not_regular));
    std::ifstream file(path, std::ios::binary);
    if (!file) return system_failure("cannot open", path, errno);
    // istream::read turns a failing read (an I/O error) into badbit, where a stream-buffer
    // iterator would let libstdc++'s exception out.
    std::string text;
    std::array<char, 65536> chunk;
    errno = 0;
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        if (errno != 0) return system_failure("cannot read", path, errno);
        return fail("cannot read " + utf8_text(path));
    }
    return text;
}
#else
class OpenFile {
  public:
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    ~OpenFile() { ::close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

Result<std::string> read_regular_file(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer waits for one; the kind of file
    // is then judged on what was opened, so that nothing can be swapped in between.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return system_failure("cannot open", path, errno);
    const OpenFile file(descriptor);
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) return system_failure("cannot read", path, errno);
    // A folder keeps the system's own word for it.
    if (S_ISDIR(facts.st_mode)) return system_failure("cannot read", path, EISDIR);
    if (!S_ISREG(facts.st_mode)) return fail("cannot read " + utf8_text(path) + std::string(not_regular));
    std::string text;
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
        if (count > 0) {
            text.append(chunk.data(), static_cast<std::size_t>(count));
        } else if (count == 0) {
            return text;
        } else if (errno != EINTR) {
            return system_failure("cannot read", path, errno);
        }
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
    auto read = read_regular_file(path);
    if (!read) return Unexpected(read.error());
    std::string text = std::move(*read);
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
