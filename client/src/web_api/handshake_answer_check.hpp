#pragma once
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/system/error_code.hpp>

namespace quorvale::web_api {

// What a 101 answer may not carry after an opening request that asked for neither a
// subprotocol nor an extension (RFC 6455 section 4.1): the client fails the connection.
enum class HandshakeAnswerFault {
    unrequested_subprotocol = 1,
    unrequested_extension,
};

const boost::system::error_category& handshake_answer_category();
boost::system::error_code make_error_code(HandshakeAnswerFault fault);

// The fault of an answer that Beast accepted, or no error.
boost::system::error_code check_handshake_answer(const boost::beast::websocket::response_type& answer);

}  // namespace quorvale::web_api
