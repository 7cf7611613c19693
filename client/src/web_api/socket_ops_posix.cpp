#ifndef _WIN32
#include "web_api/socket_ops.hpp"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include <boost/asio/error.hpp>

namespace quorvale::web_api::socket_ops {
namespace {

error_code last_system_error() {
    return error_code(errno, boost::system::system_category());
}

// Retries a transfer that a signal interrupted; the byte count, or 0 with `error` set.
template <class Transfer>
std::size_t transfer_bytes(Transfer transfer, error_code& error) {
    for (;;) {
        const ssize_t count = transfer();
        if (count >= 0) {
            error = {};
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            error = last_system_error();
            return 0;
        }
    }
}

// A connect interrupted by a signal goes on in the background; wait for its outcome.
error_code finish_interrupted_connect(native_socket socket) {
    pollfd entry{.fd = socket, .events = POLLOUT, .revents = 0};
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) return last_system_error();
    }
    int pending = 0;
    socklen_t length = sizeof pending;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length) < 0) return last_system_error();
    return error_code(pending, boost::system::system_category());
}

// Milliseconds left until `deadline` for poll, rounded up so that a wait never ends early.
int poll_wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// Until the socket takes bytes again (or has failed, which the send then reports).
error_code wait_writable(native_socket socket,
                         std::optional<std::chrono::steady_clock::time_point> deadline) {
    for (;;) {
        pollfd entry{.fd = socket, .events = POLLOUT, .revents = 0};
        const int ready = ::poll(&entry, 1, poll_wait(deadline));
        if (ready > 0) return {};
        if (ready == 0) return error_code(EAGAIN, boost::system::system_category());
        if (errno != EINTR) return last_system_error();
    }
}

}  // namespace

framework::Expected<native_socket, error_code> open_tcp_socket() {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return framework::Unexpected(last_system_error());
    return socket;
}

error_code connect(native_socket socket, const sockaddr_in& address) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return {};
    return errno == EINTR ? finish_interrupted_connect(socket) : last_system_error();
}

error_code set_receive_timeout(native_socket socket, std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    if (::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) < 0) return last_system_error();
    return {};
}

error_code set_abortive_linger(native_socket socket) {
    const linger value{.l_onoff = 1, .l_linger = 0};
    if (::setsockopt(socket, SOL_SOCKET, SO_LINGER, &value, sizeof value) < 0) return last_system_error();
    return {};
}

error_code shutdown_receive(native_socket socket) {
    if (::shutdown(socket, SHUT_RD) < 0) return last_system_error();
    return {};
}

error_code set_no_delay(native_socket socket) {
    const int on = 1;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0) return last_system_error();
    return {};
}

void close(native_socket socket) {
    ::close(socket);
}

std::size_t receive(native_socket socket, void* data, std::size_t size, error_code& error) {
    return transfer_bytes([&] { return ::recv(socket, data, size, 0); }, error);
}

std::size_t send(native_socket socket, const void* data, std::size_t size, std::chrono::milliseconds patience,
                 error_code& error) {
    // Not SO_SNDTIMEO: a blocking send that moved a few bytes waits out the whole time-out
    // before it returns them, and the next call would wait as long again.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (patience.count() > 0) deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if ((error = wait_writable(socket, deadline))) return 0;
        // MSG_NOSIGNAL: a peer that went away gives EPIPE, not a process-ending SIGPIPE.
        const std::size_t count =
            transfer_bytes([&] { return ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT); }, error);
        // A wake-up without room after all: wait again, within the same deadline.
        if (error != boost::asio::error::would_block && error != boost::asio::error::try_again) return count;
    }
}

bool parse_ipv4(const std::string& text, in_addr& address) {
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace quorvale::web_api::socket_ops
#endif
