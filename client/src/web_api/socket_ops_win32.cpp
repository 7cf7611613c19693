#ifdef _WIN32
#include "web_api/socket_ops.hpp"

#include <algorithm>
#include <climits>

namespace quorvale::web_api::socket_ops {
namespace {

error_code last_socket_error() {
    return error_code(::WSAGetLastError(), boost::system::system_category());
}

// Winsock needs its start-up once per process before the first socket call; it is never
// cleaned up, so that no socket call can find it gone while the process ends.
error_code start_winsock() {
    static const int status = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return status == 0 ? error_code() : error_code(status, boost::system::system_category());
}

// Winsock takes an int length per call; a larger buffer is served in parts.
int call_size(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

int poll_wait(std::chrono::milliseconds patience) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(patience.count(), 0, INT_MAX));
}

}  // namespace

framework::Expected<native_socket, error_code> open_tcp_socket() {
    if (const error_code error = start_winsock()) return framework::Unexpected(error);
    // Overlapped as socket() would make it: Winsock honours SO_RCVTIMEO only on such sockets.
    const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                       WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) return framework::Unexpected(last_socket_error());
    return socket;
}

error_code connect(native_socket socket, const sockaddr_in& address) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return {};
    return last_socket_error();
}

error_code set_receive_timeout(native_socket socket, std::chrono::milliseconds timeout) {
    // A DWORD of milliseconds; a timeval here would be read as a few milliseconds.
    const DWORD value =
        static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, MAXDWORD));
    if (::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value), sizeof value) !=
        0)
        return last_socket_error();
    return {};
}

error_code set_abortive_linger(native_socket socket) {
    const linger value{.l_onoff = 1, .l_linger = 0};
    if (::setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&value), sizeof value) != 0)
        return last_socket_error();
    return {};
}

error_code shutdown_receive(native_socket socket) {
    if (::shutdown(socket, SD_RECEIVE) != 0) return last_socket_error();
    return {};
}

error_code set_no_delay(native_socket socket) {
    const BOOL on = TRUE;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on) != 0)
        return last_socket_error();
    return {};
}

void close(native_socket socket) {
    ::closesocket(socket);
}

std::size_t receive(native_socket socket, void* data, std::size_t size, error_code& error) {
    const int count = ::recv(socket, static_cast<char*>(data), call_size(size), 0);
    if (count == SOCKET_ERROR) {
        error = last_socket_error();
        return 0;
    }
    error = {};
    return static_cast<std::size_t>(count);
}

std::size_t send(native_socket socket, const void* data, std::size_t size, std::chrono::milliseconds patience,
                 error_code& error) {
    // Winsock has no per-call non-blocking send, so the wait for room comes first; once
    // there is room, a blocking send buffers the whole of a small frame at once.
    if (patience.count() > 0) {
        WSAPOLLFD entry{.fd = socket, .events = POLLWRNORM, .revents = 0};
        const int ready = ::WSAPoll(&entry, 1, poll_wait(patience));
        if (ready == 0) {
            error = error_code(WSAETIMEDOUT, boost::system::system_category());
            return 0;
        }
        if (ready == SOCKET_ERROR) {
            error = last_socket_error();
            return 0;
        }
    }
    // Windows has no SIGPIPE: a peer that went away is only an error of the call.
    const int count = ::send(socket, static_cast<const char*>(data), call_size(size), 0);
    if (count == SOCKET_ERROR) {
        error = last_socket_error();
        return 0;
    }
    error = {};
    return static_cast<std::size_t>(count);
}

bool parse_ipv4(const std::string& text, in_addr& address) {
    if (start_winsock()) return false;
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace quorvale::web_api::socket_ops
#endif
