#pragma once
// A one-connection WebSocket peer on an ephemeral loopback port for the readiness wait's
// tests: Beast's server side for well-formed sessions, raw bytes for faulty servers, and a
// view of what the client did to the connection in the end.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#endif

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>

#include "web_api/ready_endpoint.hpp"

namespace ready_test {

using boost::asio::ip::tcp;
using namespace std::chrono_literals;

enum class Opcode : std::uint8_t { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

struct Frame {
    Opcode opcode;
    std::string payload;
    bool operator==(const Frame&) const = default;
};

// What reached the server after its script, until the client's end of the connection.
struct ClientEnd {
    std::vector<Frame> frames;  // frames the client sent (unmasked)
    bool reset = false;         // the connection was reset, not closed in order
};

// The server's own socket calls beside Boost.Asio, whose blocking receive would wait on
// past a receive time-out. Errors are the system's codes, compared by Boost.Asio's identities.
inline boost::system::error_code last_socket_error() {
#ifdef _WIN32
    return {::WSAGetLastError(), boost::system::system_category()};
#else
    return {errno, boost::system::system_category()};
#endif
}

inline void set_server_receive_timeout(tcp::socket& socket, std::chrono::milliseconds timeout) {
#ifdef _WIN32
    const DWORD value = static_cast<DWORD>(timeout.count());
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value),
                 sizeof value);
#else
    timeval value{.tv_sec = static_cast<time_t>(timeout.count() / 1000),
                  .tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
#endif
}

// The bytes received, 0 at the end of the stream, or -1 with `error` set.
inline long receive_some(tcp::socket& socket, char* data, std::size_t size,
                         boost::system::error_code& error) {
    const long count = ::recv(socket.native_handle(), data, static_cast<int>(size), 0);
    if (count < 0) error = last_socket_error();
    return count;
}

// The socket's pending error (SO_ERROR), as the system's code.
inline boost::system::error_code pending_socket_error(tcp::socket& socket) {
    int pending = 0;
#ifdef _WIN32
    int length = sizeof pending;
    ::getsockopt(socket.native_handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &length);
#else
    socklen_t length = sizeof pending;
    ::getsockopt(socket.native_handle(), SOL_SOCKET, SO_ERROR, &pending, &length);
#endif
    return {pending, boost::system::system_category()};
}

// Returns when the socket has something to read or after `patience`.
inline void wait_until_readable(tcp::socket& socket, std::chrono::milliseconds patience) {
#ifdef _WIN32
    WSAPOLLFD entry{.fd = socket.native_handle(), .events = POLLRDNORM, .revents = 0};
    ::WSAPoll(&entry, 1, static_cast<int>(patience.count()));
#else
    pollfd entry{.fd = socket.native_handle(), .events = POLLIN, .revents = 0};
    ::poll(&entry, 1, static_cast<int>(patience.count()));
#endif
}

// What our stream's receive gives when its time-out strikes.
inline boost::system::error_code client_receive_timeout() {
#ifdef _WIN32
    return boost::asio::error::timed_out;  // WSAETIMEDOUT
#else
    return boost::asio::error::would_block;  // EAGAIN
#endif
}

// The printed detail of an operating-system error: the system's own code and message.
inline std::string os_error_detail(const boost::system::error_code& error) {
    return "os error " + std::to_string(error.value()) + ": " + error.message();
}

inline bool is_reset(const boost::system::error_code& error) {
    return error == boost::asio::error::connection_reset || error == boost::asio::error::broken_pipe;
}

// How a receive time-out shows: EAGAIN on POSIX systems, WSAETIMEDOUT on Windows.
inline bool is_receive_timeout(const boost::system::error_code& error) {
    return error == boost::asio::error::would_block || error == boost::asio::error::try_again ||
           error == boost::asio::error::timed_out;
}

// A frame header announcing `length` payload bytes, without the payload.
inline std::string encode_header(Opcode opcode, std::uint64_t length, bool fin = true, bool masked = false) {
    std::string bytes;
    bytes += static_cast<char>((fin ? 0x80 : 0) | static_cast<std::uint8_t>(opcode));
    const std::uint8_t mask_bit = masked ? 0x80 : 0;
    if (length < 126) {
        bytes += static_cast<char>(mask_bit | length);
    } else if (length < 65536) {
        bytes += static_cast<char>(mask_bit | 126);
        bytes += static_cast<char>(length >> 8);
        bytes += static_cast<char>(length & 0xff);
    } else {
        bytes += static_cast<char>(mask_bit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((length >> shift) & 0xff);
    }
    return bytes;
}

inline std::string encode_frame(Opcode opcode, std::string_view payload, bool fin = true,
                                bool masked = false) {
    std::string bytes = encode_header(opcode, payload.size(), fin, masked);
    const char key[4] = {0x11, 0x22, 0x33, 0x44};
    if (masked) bytes.append(key, 4);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        bytes += masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
    }
    return bytes;
}

inline void send_bytes(tcp::socket& socket, std::string_view bytes) {
    boost::asio::write(socket, boost::asio::buffer(bytes.data(), bytes.size()));
}

inline void send_frame(tcp::socket& socket, Opcode opcode, std::string_view payload, bool fin = true) {
    send_bytes(socket, encode_frame(opcode, payload, fin));
}

// Sends all of `bytes` unless the peer takes none of them for `patience`: then a time-out
// error (the peer stopped reading), or the error that ended the connection.
inline boost::system::error_code send_unless_stalled(tcp::socket& socket, std::string_view bytes,
                                                     std::chrono::milliseconds patience) {
    while (!bytes.empty()) {
#ifdef _WIN32
        WSAPOLLFD entry{.fd = socket.native_handle(), .events = POLLWRNORM, .revents = 0};
        const int ready = ::WSAPoll(&entry, 1, static_cast<int>(patience.count()));
        const int flags = 0;
#else
        pollfd entry{.fd = socket.native_handle(), .events = POLLOUT, .revents = 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(patience.count()));
        const int flags = MSG_DONTWAIT | MSG_NOSIGNAL;
#endif
        if (ready == 0) return boost::asio::error::timed_out;
        if (ready < 0) return last_socket_error();
        const long count =
            ::send(socket.native_handle(), bytes.data(), static_cast<int>(bytes.size()), flags);
        if (count < 0) {
            const boost::system::error_code error = last_socket_error();
            if (error == boost::asio::error::would_block || error == boost::asio::error::interrupted)
                continue;
            return error;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

// Reads exactly `size` bytes; false at the end of the connection, `reset` when it was reset.
inline bool receive_exactly(tcp::socket& socket, char* data, std::size_t size, bool& reset) {
    while (size > 0) {
        boost::system::error_code error;
        const long count = receive_some(socket, data, size, error);
        if (count > 0) {
            data += count;
            size -= static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && error == boost::asio::error::interrupted) continue;
        if (count < 0 && is_reset(error)) reset = true;
        if (count < 0 && is_receive_timeout(error))
            throw std::runtime_error("the client neither sent nor closed");
        return false;
    }
    return true;
}

// An empty send puts nothing on the wire but fails once the connection was reset. Wine
// keeps the host's pending error (SO_ERROR) to itself, so this is how a reset shows there;
// elsewhere the pending error tells, and a send after our own shutdown would fail as well.
inline bool empty_send_fails_with_reset([[maybe_unused]] tcp::socket& socket) {
#ifdef _WIN32
    if (::send(socket.native_handle(), "", 0, 0) == 0) return false;
    return is_reset(last_socket_error());
#else
    return false;
#endif
}

// A reset that arrives right behind an end of stream shows as the socket's pending error.
inline bool reset_follows(tcp::socket& socket, std::chrono::milliseconds patience = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (is_reset(pending_socket_error(socket)) || empty_send_fails_with_reset(socket)) return true;
        wait_until_readable(socket, 20ms);
    }
    return false;
}

// Collects the client's frames until its end of the connection.
inline ClientEnd read_until_client_end(tcp::socket& socket, std::chrono::milliseconds reset_patience = 5s) {
    ClientEnd end;
    for (;;) {
        char header[2];
        if (!receive_exactly(socket, header, 2, end.reset)) break;
        const auto opcode = static_cast<Opcode>(header[0] & 0x0f);
        std::uint64_t length = static_cast<std::uint8_t>(header[1]) & 0x7f;
        if (length >= 126) {
            char extended[8];
            const std::size_t size = length == 126 ? 2 : 8;
            if (!receive_exactly(socket, extended, size, end.reset)) break;
            length = 0;
            for (std::size_t i = 0; i < size; ++i)
                length = length << 8 | static_cast<std::uint8_t>(extended[i]);
        }
        char key[4] = {};
        const bool masked = (header[1] & 0x80) != 0;
        if (masked && !receive_exactly(socket, key, 4, end.reset)) break;
        std::string payload(length, '\0');
        if (!receive_exactly(socket, payload.data(), length, end.reset)) break;
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= key[i % 4];
        end.frames.push_back({opcode, std::move(payload)});
    }
    if (!end.reset) end.reset = reset_follows(socket, reset_patience);
    return end;
}

// Beast's server handshake on the socket; raw frames may follow on the same socket.
inline void accept_websocket(tcp::socket& socket) {
    boost::beast::websocket::stream<tcp::socket&> server(socket);
    server.accept();
}

// The same handshake with one header field added to the 101 answer.
inline void accept_websocket_adding(tcp::socket& socket, boost::beast::http::field field, std::string value) {
    boost::beast::websocket::stream<tcp::socket&> server(socket);
    server.set_option(boost::beast::websocket::stream_base::decorator(
        [field, value](boost::beast::websocket::response_type& answer) { answer.set(field, value); }));
    server.accept();
}

// Reads the client's opening request and answers it with `response` verbatim.
inline std::string answer_handshake_with(tcp::socket& socket, std::string_view response) {
    std::string request;
    char byte;
    bool reset = false;
    while (request.size() < 4 || request.compare(request.size() - 4, 4, "\r\n\r\n") != 0) {
        if (!receive_exactly(socket, &byte, 1, reset)) break;
        request += byte;
    }
    send_bytes(socket, response);
    return request;
}

// Accepts one connection on 127.0.0.1 and runs `script` on it in a thread of its own.
class ScriptedServer {
  public:
    using Script = std::function<void(tcp::socket&)>;

    explicit ScriptedServer(Script script)
        : acceptor_(context_, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)) {
        thread_ = std::thread([this, script = std::move(script)] {
            try {
                tcp::socket socket(context_);
                acceptor_.accept(socket);
                set_server_receive_timeout(socket, 20s);
                script(socket);
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    }

    ~ScriptedServer() {
        if (thread_.joinable()) thread_.join();
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

    quorvale::web_api::ReadyEndpoint endpoint(std::chrono::milliseconds timeout = 5s) const {
        const std::string address = "127.0.0.1:" + std::to_string(port());
        return {.socket_address = address, .host = address, .target = "/ready", .timeout = timeout};
    }

    // Waits for the script's end; rethrows what failed in it.
    void finish() {
        if (thread_.joinable()) thread_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    boost::asio::io_context context_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    std::exception_ptr failure_;
};

}  // namespace ready_test
