#pragma once
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "web_api/blocking_tcp_stream.hpp"

namespace quorvale::web_api {

// Without permessage-deflate: the handshake offers no extension.
using ReadySocket = boost::beast::websocket::stream<BlockingTcpStream, false>;

// The readiness link's WebSocket connection over our blocking stream. Destroying it
// closes the socket in the ordinary way; close_ready_socket resets it instead.
class ReadyConnection {
  public:
    ReadyConnection(std::unique_ptr<boost::asio::io_context> context, BlockingTcpStream stream)
        : context_(std::move(context)), socket_(std::move(stream)) {}

    ReadySocket& socket() { return socket_; }
    BlockingTcpStream& tcp() { return socket_.next_layer(); }

  private:
    // Beast registers its stream with this context (for a timer that blocking use never
    // arms), so it has to outlive the stream: declared first, destroyed last.
    std::unique_ptr<boost::asio::io_context> context_;
    ReadySocket socket_;
};

// The abortive close: linger on with 0 seconds, shutdown of the receive direction, close;
// the peer sees a reset, also after its own FIN. No close frame is sent, and whatever the
// connection still holds for sending is dropped. Never fails.
void close_ready_socket(ReadyConnection connection);

}  // namespace quorvale::web_api
