/*
 * Reads the login name of the running account and passes it through user_name_or_unknown, so a
 * missing or non-UTF-8 name becomes "unknown". On Windows, GetUserNameW is called twice, first for
 * the size and then for the name, and the UTF-16 result is converted to UTF-8. Elsewhere,
 * getpwuid_r looks up the effective uid's entry, and the buffer grows until it fits.
 */
#include "get_user_name.hpp"

#include "api/utf16_to_utf8.hpp"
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
    // After the second call, size counts the copied characters with the terminating NUL, which is
    // dropped here.
    buffer.resize(size - 1);
    if (buffer.empty()) return std::string();
    // wchar_t is a UTF-16 code unit on Windows.
    return utf8_from_utf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), buffer.size()));
}

#else

std::optional<std::string> read_login_name() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit; 1024 bytes is then the first try.
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 1024;
    constexpr std::size_t size_limit = 1 << 20;
    for (;;) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // An interrupted lookup is retried with the same buffer size.
        if (error == EINTR) continue;
        // Doubling from 1024 reaches 1 << 20 after ten steps; an ERANGE at that size falls through
        // and the name counts as unreadable.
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
    // An empty name is well-formed UTF-8 and is returned as it is.
    if (!name || !is_well_formed_utf8(*name)) return unknown_name;
    return std::move(*name);
}

std::string os_user_name() {
    return user_name_or_unknown(read_login_name());
}

}  // namespace quorvale::api
