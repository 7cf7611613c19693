#include "web_api/blocking_tcp_stream.hpp"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <utility>

#include <boost/asio/error.hpp>

namespace quorvale::web_api {
namespace {

error_code last_system_error() {
    return error_code(errno, boost::system::system_category());
}

// A connect interrupted by a signal goes on in the background; wait for its outcome.
error_code finish_interrupted_connect(int descriptor) {
    pollfd entry{.fd = descriptor, .events = POLLOUT, .revents = 0};
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) return last_system_error();
    }
    int pending = 0;
    socklen_t length = sizeof pending;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &pending, &length) < 0) return last_system_error();
    return error_code(pending, boost::system::system_category());
}

}  // namespace

std::optional<sockaddr_in> parse_socket_address(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string host(text.substr(0, colon));
    const std::string_view port_text = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, status] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    if (status != std::errc{} || end != port_text.data() + port_text.size() || port_text.empty() ||
        port > 65535) {
        return std::nullopt;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return std::nullopt;
    return address;
}

framework::Expected<BlockingTcpStream, error_code> BlockingTcpStream::connect(executor_type executor,
                                                                              const sockaddr_in& address) {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return framework::Unexpected(last_system_error());
    BlockingTcpStream stream(executor, descriptor);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        const error_code error =
            errno == EINTR ? finish_interrupted_connect(descriptor) : last_system_error();
        if (error) return framework::Unexpected(error);
    }
    // Each pong leaves at once instead of waiting behind Nagle's algorithm for the
    // previous one's acknowledgement: the abortive close would drop it from the queue.
    const int on = 1;
    (void)::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return stream;
}

BlockingTcpStream::BlockingTcpStream(BlockingTcpStream&& other) noexcept
    : executor_(other.executor_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      gate_(std::exchange(other.gate_, std::nullopt)) {}

BlockingTcpStream& BlockingTcpStream::operator=(BlockingTcpStream&& other) noexcept {
    if (this != &other) {
        close();
        executor_ = other.executor_;
        descriptor_ = std::exchange(other.descriptor_, -1);
        gate_ = std::exchange(other.gate_, std::nullopt);
    }
    return *this;
}

BlockingTcpStream::~BlockingTcpStream() {
    close();
}

error_code BlockingTcpStream::set_receive_timeout(std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    if (::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) < 0)
        return last_system_error();
    return {};
}

error_code BlockingTcpStream::set_abortive_linger() {
    const linger value{.l_onoff = 1, .l_linger = 0};
    if (::setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &value, sizeof value) < 0)
        return last_system_error();
    return {};
}

error_code BlockingTcpStream::shutdown_receive() {
    if (::shutdown(descriptor_, SHUT_RD) < 0) return last_system_error();
    return {};
}

void BlockingTcpStream::close() {
    // Retrying a close after EINTR could close a descriptor another thread just opened.
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

std::size_t BlockingTcpStream::receive(void* data, std::size_t size, error_code& error) {
    for (;;) {
        const ssize_t count = ::recv(descriptor_, data, size, 0);
        if (count > 0) {
            error = {};
            return static_cast<std::size_t>(count);
        }
        if (count == 0) {
            error = boost::asio::error::eof;
            return 0;
        }
        if (errno != EINTR) {
            error = last_system_error();
            return 0;
        }
    }
}

std::size_t BlockingTcpStream::send(const void* data, std::size_t size, error_code& error) {
    for (;;) {
        // MSG_NOSIGNAL: a peer that went away gives EPIPE, not a process-ending SIGPIPE.
        const ssize_t count = ::send(descriptor_, data, size, MSG_NOSIGNAL);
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

std::size_t BlockingTcpStream::gated_send(const void* data, std::size_t size, error_code& error) {
    if (!gate_) return send(data, size, error);
    const std::optional<PongOnlyGate::Step> step = gate_->next(data, size);
    if (!step) {
        error = make_error_code(boost::system::errc::invalid_argument);
        return 0;
    }
    if (!step->passes) {
        gate_->consumed(step->size);
        error = {};
        return step->size;
    }
    const std::size_t sent = send(data, step->size, error);
    gate_->consumed(sent);
    return sent;
}

void teardown(boost::beast::role_type, BlockingTcpStream&, error_code& error) {
    error = {};
}

}  // namespace quorvale::web_api
