/*
 * Builds the one line printed for a failed readiness step: the stage name, a kind chosen from the
 * error, and the details. Errors in the system or generic category get an operating-system kind
 * plus their number and message. Any other error gets a library kind, drawn from Beast's
 * categories or the handshake answer check, plus its message.
 */
#include "web_api/ready_error.hpp"

#include <string_view>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

#include "web_api/handshake_answer_check.hpp"

namespace quorvale::web_api {
namespace {

std::string_view stage_name(LinkStage stage) {
    switch (stage) {
        case LinkStage::connect:
            return "connect";
        case LinkStage::handshake:
            return "handshake";
        case LinkStage::read:
            return "read";
    }
    // Reached only for a value outside the enum.
    return "link";
}

// By Boost.Asio's identities, which carry each platform's own numbers, so that a kind reads
// the same on every platform.
std::string_view os_error_kind(const boost::system::error_code& error) {
    namespace asio_error = boost::asio::error;
    // A receive time-out (SO_RCVTIMEO) surfaces as EAGAIN on POSIX systems and as
    // WSAETIMEDOUT on Windows.
    if (error == asio_error::would_block || error == asio_error::try_again || error == asio_error::timed_out)
        return "timed out";
    // Each comparison with an Asio error goes through Boost.System's equivalence, so a platform's
    // own number matches its portable identity.
    if (error == asio_error::connection_refused) return "connection refused";
    if (error == asio_error::connection_reset) return "connection reset";
    if (error == asio_error::connection_aborted) return "connection aborted";
    if (error == asio_error::broken_pipe) return "broken pipe";
    if (error == asio_error::network_unreachable) return "network unreachable";
    if (error == asio_error::host_unreachable) return "host unreachable";
    // Boost.Asio names no such error; the portable condition matches WSAEADDRNOTAVAIL too.
    if (error == boost::system::errc::address_not_available) return "address not available";
    // Any operating-system error not listed above.
    return "os error";
}

// The system category carries the platform's numbers and the generic category errno values; the
// invalid_argument made for an unparsable address is generic.
bool is_os_error(const boost::system::error_code& error) {
    return error.category() == boost::system::system_category() ||
           error.category() == boost::system::generic_category();
}

bool is_connection_lost(const boost::system::error_code& error) {
    // eof comes from BlockingTcpStream::receive when the peer ends the stream. Beast's HTTP
    // end_of_stream and partial_message mean the stream ended before or inside the handshake
    // answer.
    return error == boost::asio::error::eof || error == boost::beast::http::error::end_of_stream ||
           error == boost::beast::http::error::partial_message;
}

std::string_view library_error_kind(const boost::system::error_code& error) {
    if (is_connection_lost(error)) return "connection lost";
    // Beast's WebSocket category is reached through the category of a sample code. Faults from
    // check_handshake_answer share this kind.
    if (error.category() ==
            boost::beast::websocket::make_error_code(boost::beast::websocket::error::closed).category() ||
        error.category() == handshake_answer_category())
        return "websocket protocol";
    // The HTTP category is reached the same way; its end_of_stream and partial_message were
    // already taken as connection lost.
    if (error.category() ==
        boost::beast::http::make_error_code(boost::beast::http::error::end_of_stream).category())
        return "http";
    return "other";
}

}  // namespace

std::string describe_link_error(LinkStage stage, const boost::system::error_code& error) {
    std::string line = std::string(stage_name(stage)) + " error: ";
    // For example, the unparsable address in wait_for_ready_message gives "connect error: os error
    // (os error 22: Invalid argument)" where EINVAL is 22.
    if (is_os_error(error)) {
        line += os_error_kind(error);
        line += " (os error " + std::to_string(error.value()) + ": " + error.message() + ")";
    } else {
        line += library_error_kind(error);
        line += " (" + error.message() + ")";
    }
    return line;
}

}  // namespace quorvale::web_api
