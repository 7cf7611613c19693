#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>

#include "framework/expected.hpp"
#include "web_api/pong_only_gate.hpp"
#include "web_api/socket_ops.hpp"

namespace quorvale::web_api {

using boost::system::error_code;

// "a.b.c.d:port" as an IPv4 socket address, or none.
std::optional<sockaddr_in> parse_socket_address(std::string_view text);

// A connected TCP socket whose every call blocks the calling thread. Beast's WebSocket
// stream runs on top of it through read_some / write_some, so that the socket options
// (receive time-out, linger) and the way the socket ends stay in our hands.
class BlockingTcpStream {
  public:
    // Beast's stream wants an executor for its timer, which synchronous use never arms.
    using executor_type = boost::asio::io_context::executor_type;

    // A single attempt; the operating system's own connect time-out applies.
    static framework::Expected<BlockingTcpStream, error_code> connect(executor_type executor,
                                                                      const sockaddr_in& address);

    BlockingTcpStream(BlockingTcpStream&& other) noexcept;
    BlockingTcpStream& operator=(BlockingTcpStream&& other) noexcept;
    BlockingTcpStream(const BlockingTcpStream&) = delete;
    BlockingTcpStream& operator=(const BlockingTcpStream&) = delete;
    // An ordinary close, when close() has not run.
    ~BlockingTcpStream();

    executor_type get_executor() const noexcept { return executor_; }
    bool is_open() const { return descriptor_ != socket_ops::invalid_socket; }
    socket_ops::native_socket native_handle() const { return descriptor_; }

    // From now on a receive that gets no byte for `timeout` fails (EAGAIN on POSIX systems,
    // WSAETIMEDOUT on Windows).
    error_code set_receive_timeout(std::chrono::milliseconds timeout);
    // From now on a send that can hand no byte to the system for `timeout` fails with the
    // same error as a receive time-out.
    void set_send_timeout(std::chrono::milliseconds timeout) { send_timeout_ = timeout; }
    // Linger on with 0 seconds: the close resets the connection.
    error_code set_abortive_linger();
    // Only the receive direction: on Linux, shutting the send direction too after the
    // peer's FIN leaves the socket in LAST_ACK, from where the linger-0 close sends no reset.
    error_code shutdown_receive();
    void close();
    // From now on only pong frames are written; every other frame is dropped unsent while
    // the writer is told it went out.
    void pass_only_pongs() { gate_.emplace(); }

    template <class MutableBufferSequence>
    std::size_t read_some(const MutableBufferSequence& buffers, error_code& error) {
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers); ++it) {
            boost::asio::mutable_buffer buffer(*it);
            if (buffer.size() > 0) return receive(buffer.data(), buffer.size(), error);
        }
        error = {};
        return 0;
    }

    template <class MutableBufferSequence>
    std::size_t read_some(const MutableBufferSequence& buffers) {
        error_code error;
        const std::size_t count = read_some(buffers, error);
        if (error) throw boost::system::system_error(error);
        return count;
    }

    template <class ConstBufferSequence>
    std::size_t write_some(const ConstBufferSequence& buffers, error_code& error) {
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers); ++it) {
            boost::asio::const_buffer buffer(*it);
            if (buffer.size() > 0) return gated_send(buffer.data(), buffer.size(), error);
        }
        error = {};
        return 0;
    }

    template <class ConstBufferSequence>
    std::size_t write_some(const ConstBufferSequence& buffers) {
        error_code error;
        const std::size_t count = write_some(buffers, error);
        if (error) throw boost::system::system_error(error);
        return count;
    }

  private:
    BlockingTcpStream(executor_type executor, socket_ops::native_socket descriptor)
        : executor_(executor), descriptor_(descriptor) {}
    std::size_t receive(void* data, std::size_t size, error_code& error);
    std::size_t send(const void* data, std::size_t size, error_code& error);
    std::size_t gated_send(const void* data, std::size_t size, error_code& error);

    executor_type executor_;
    socket_ops::native_socket descriptor_ = socket_ops::invalid_socket;
    std::chrono::milliseconds send_timeout_{0};  // 0: a send waits for ever
    std::optional<PongOnlyGate> gate_;
};

// Beast's WebSocket stream calls this after a close frame (the server's, or the one it
// would send when it fails the connection). The default for sockets waits for the peer's end
// of stream, which a silent server would stretch to the receive time-out; here the socket
// is left alone and whoever owns the connection ends it.
void teardown(boost::beast::role_type role, BlockingTcpStream& stream, error_code& error);

}  // namespace quorvale::web_api
