#include "get_user_name.hpp"

#include "main/utf8_validation.hpp"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace quorvale::api {
namespace {

constexpr const char* unknown_name = "unknown";

bool is_well_formed_utf8(const std::string& text) {
    return !find_utf8_fault(text);
}

#ifdef _WIN32

std::optional<std::string> read_login_name() {
    DWORD size = 0;
    // The first call only asks for the size, terminating NUL included.
    if (GetUserNameW(nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        return std::nullopt;
    }
    std::wstring buffer(size, L'\0');
    if (!GetUserNameW(buffer.data(), &size) || size == 0) return std::nullopt;
    buffer.resize(size - 1);
    if (buffer.empty()) return std::string();
    const int length = static_cast<int>(buffer.size());
    // WC_ERR_INVALID_CHARS turns an unpaired surrogate into a failure instead of U+FFFD.
    int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, buffer.data(), length, nullptr, 0, nullptr,
                                    nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string name(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, buffer.data(), length, name.data(), bytes, nullptr,
                            nullptr) != bytes) {
        return std::nullopt;
    }
    return name;
}

#else

std::optional<std::string> read_login_name() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 1024;
    constexpr std::size_t size_limit = 1 << 20;
    for (;;) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == EINTR) continue;
        if (error == ERANGE && size < size_limit) {
            size *= 2;
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_name == nullptr) return std::nullopt;
        return std::string(found->pw_name);
    }
}

#endif

}  // namespace

std::string user_name_or_unknown(std::optional<std::string> name) {
    if (!name || !is_well_formed_utf8(*name)) return unknown_name;
    return std::move(*name);
}

std::string os_user_name() {
    return user_name_or_unknown(read_login_name());
}

void get_user_name(framework::CommandReply reply) {
    framework::answer_command(std::move(reply), os_user_name());
}

}  // namespace quorvale::api
