/*
 * Wraps one blocking TCP socket descriptor for Beast. parse_socket_address builds the IPv4
 * address, connect opens and connects the socket, and the header's read_some and write_some reach
 * receive and gated_send here. The descriptor has a single owner: a move hands it over and leaves
 * invalid_socket behind, so close and the destructor release it at most once. After
 * pass_only_pongs sets the gate, each write asks the gate how many offered bytes belong to the
 * current frame, then either sends them or reports them as sent.
 */
#include "web_api/blocking_tcp_stream.hpp"

#include <charconv>
#include <string>
#include <utility>

#include <boost/asio/error.hpp>

namespace quorvale::web_api {

std::optional<sockaddr_in> parse_socket_address(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string host(text.substr(0, colon));
    const std::string_view port_text = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, status] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // Rejects empty port text, trailing characters ("4875x" stops at the x) and values above
    // 65535.
    if (status != std::errc{} || end != port_text.data() + port_text.size() || port_text.empty() ||
        port > 65535) {
        return std::nullopt;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (!socket_ops::parse_ipv4(host, address.sin_addr)) return std::nullopt;
    return address;
}

framework::Expected<BlockingTcpStream, error_code> BlockingTcpStream::connect(executor_type executor,
                                                                              const sockaddr_in& address) {
    auto descriptor = socket_ops::open_tcp_socket();
    if (!descriptor) return framework::Unexpected(descriptor.error());
    // The stream owns the descriptor before the connect, so a failed connect still closes it when
    // `stream` goes out of scope.
    BlockingTcpStream stream(executor, *descriptor);
    if (const error_code error = socket_ops::connect(*descriptor, address))
        return framework::Unexpected(error);
    // Each pong leaves at once instead of waiting behind Nagle's algorithm for the
    // previous one's acknowledgement: the abortive close would drop it from the queue.
    (void)socket_ops::set_no_delay(*descriptor);
    return stream;
}

// The source is left holding invalid_socket and no gate, so its destructor closes nothing.
BlockingTcpStream::BlockingTcpStream(BlockingTcpStream&& other) noexcept
    : executor_(other.executor_),
      descriptor_(std::exchange(other.descriptor_, socket_ops::invalid_socket)),
      send_timeout_(other.send_timeout_),
      gate_(std::exchange(other.gate_, std::nullopt)) {}

BlockingTcpStream& BlockingTcpStream::operator=(BlockingTcpStream&& other) noexcept {
    if (this != &other) {
        // The descriptor already held is closed first; overwriting it would leave it open.
        close();
        executor_ = other.executor_;
        descriptor_ = std::exchange(other.descriptor_, socket_ops::invalid_socket);
        send_timeout_ = other.send_timeout_;
        gate_ = std::exchange(other.gate_, std::nullopt);
    }
    return *this;
}

BlockingTcpStream::~BlockingTcpStream() {
    close();
}

error_code BlockingTcpStream::set_receive_timeout(std::chrono::milliseconds timeout) {
    return socket_ops::set_receive_timeout(descriptor_, timeout);
}

error_code BlockingTcpStream::set_abortive_linger() {
    return socket_ops::set_abortive_linger(descriptor_);
}

error_code BlockingTcpStream::shutdown_receive() {
    return socket_ops::shutdown_receive(descriptor_);
}

void BlockingTcpStream::close() {
    // The exchange marks the stream closed before the system close, so a second close or the
    // destructor does nothing.
    if (is_open()) socket_ops::close(std::exchange(descriptor_, socket_ops::invalid_socket));
}

std::size_t BlockingTcpStream::receive(void* data, std::size_t size, error_code& error) {
    const std::size_t count = socket_ops::receive(descriptor_, data, size, error);
    // A zero-byte receive without an error is the peer's orderly end. It is reported as eof so
    // that Beast sees an end of stream rather than an empty read.
    if (count == 0 && !error) error = boost::asio::error::eof;
    return count;
}

std::size_t BlockingTcpStream::send(const void* data, std::size_t size, error_code& error) {
    return socket_ops::send(descriptor_, data, size, send_timeout_, error);
}

std::size_t BlockingTcpStream::gated_send(const void* data, std::size_t size, error_code& error) {
    if (!gate_) return send(data, size, error);
    const std::optional<PongOnlyGate::Step> step = gate_->next(data, size);
    // The offered bytes start a frame but do not hold its whole header. The write fails and
    // nothing is sent.
    if (!step) {
        error = make_error_code(boost::system::errc::invalid_argument);
        return 0;
    }
    // Dropped bytes count as consumed and are reported as written without error, so the writer
    // moves on.
    if (!step->passes) {
        gate_->consumed(step->size);
        error = {};
        return step->size;
    }
    // Only the current frame's bytes are offered, and only what the system took is consumed. For
    // example, with a 10-byte pong of which 4 are sent, 6 stay in the frame.
    const std::size_t sent = send(data, step->size, error);
    gate_->consumed(sent);
    return sent;
}

void teardown(boost::beast::role_type, BlockingTcpStream&, error_code& error) {
    // The socket is left as it is and success is reported.
    error = {};
}

}  // namespace quorvale::web_api
