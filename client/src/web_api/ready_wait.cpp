#include "web_api/ready_wait.hpp"

#include <memory>
#include <optional>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/error.hpp>

#include "web_api/handshake_answer_check.hpp"
#include "web_api/ready_connection.hpp"
#include "web_api/ready_error.hpp"

namespace quorvale::web_api {
namespace {

bool is_ready_message(const boost::beast::flat_buffer& message) {
    const auto bytes = message.cdata();
    return std::string_view(static_cast<const char*>(bytes.data()), bytes.size()) == ready_message;
}

}  // namespace

ReadyOutcome wait_for_ready_message(const ReadyEndpoint& endpoint, const ReadyWaitHooks& hooks) {
    const std::optional<sockaddr_in> address = parse_socket_address(endpoint.socket_address);
    if (!address) {
        hooks.print_line(
            describe_link_error(LinkStage::connect, make_error_code(boost::system::errc::invalid_argument)));
        return ReadyOutcome::connect_failed;
    }

    auto context = std::make_unique<boost::asio::io_context>(1);
    auto stream = BlockingTcpStream::connect(context->get_executor(), *address);
    if (!stream) {
        hooks.print_line(describe_link_error(LinkStage::connect, stream.error()));
        return ReadyOutcome::connect_failed;
    }
    // Without the time-out the wait still works, only its receives may block for ever.
    (void)stream->set_receive_timeout(endpoint.timeout);
    // A server that pings but stops reading fills the buffers until a pong cannot leave;
    // that ends the wait as silence does, with the same time-out error.
    stream->set_send_timeout(endpoint.timeout);

    ReadyConnection connection(std::move(context), std::move(*stream));
    ReadySocket& socket = connection.socket();
    socket.read_message_max(largest_accepted_message);

    // Held until the wait returns. Beast checks the status and the accept key; a
    // subprotocol or an extension that was never asked for is left for us to refuse.
    boost::beast::websocket::response_type response;
    error_code error;
    socket.handshake(response, endpoint.host, endpoint.target, error);
    if (!error) error = check_handshake_answer(response);
    if (error) {
        hooks.print_line(describe_link_error(LinkStage::handshake, error));
        return ReadyOutcome::handshake_failed;  // `connection` closes the socket ordinarily
    }

    // Beast answers a close frame with its own and sends one when it fails the
    // connection; after the handshake nothing but its pongs may leave.
    connection.tcp().pass_only_pongs();

    boost::beast::flat_buffer message;
    for (;;) {
        message.clear();
        // Pings are answered and pongs dropped inside read; it returns whole data messages.
        socket.read(message, error);
        if (error == boost::beast::websocket::error::closed) {
            close_ready_socket(std::move(connection));
            return ReadyOutcome::closed_by_server;
        }
        if (error) {
            hooks.print_line(describe_link_error(LinkStage::read, error));
            close_ready_socket(std::move(connection));
            return ReadyOutcome::read_failed;
        }
        if (is_ready_message(message)) {
            hooks.reveal();
            close_ready_socket(std::move(connection));
            return ReadyOutcome::ready;
        }
    }
}

}  // namespace quorvale::web_api
