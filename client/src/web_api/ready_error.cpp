#include "web_api/ready_error.hpp"

#include <cerrno>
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
    return "link";
}

std::string_view os_error_kind(int code) {
    switch (code) {
        // A receive time-out (SO_RCVTIMEO) surfaces as EAGAIN.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case ETIMEDOUT:
            return "timed out";
        case ECONNREFUSED:
            return "connection refused";
        case ECONNRESET:
            return "connection reset";
        case ECONNABORTED:
            return "connection aborted";
        case EPIPE:
            return "broken pipe";
        case ENETUNREACH:
            return "network unreachable";
        case EHOSTUNREACH:
            return "host unreachable";
        case EADDRNOTAVAIL:
            return "address not available";
        default:
            return "os error";
    }
}

bool is_os_error(const boost::system::error_code& error) {
    return error.category() == boost::system::system_category() ||
           error.category() == boost::system::generic_category();
}

bool is_connection_lost(const boost::system::error_code& error) {
    return error == boost::asio::error::eof || error == boost::beast::http::error::end_of_stream ||
           error == boost::beast::http::error::partial_message;
}

std::string_view library_error_kind(const boost::system::error_code& error) {
    if (is_connection_lost(error)) return "connection lost";
    if (error.category() ==
            boost::beast::websocket::make_error_code(boost::beast::websocket::error::closed).category() ||
        error.category() == handshake_answer_category())
        return "websocket protocol";
    if (error.category() ==
        boost::beast::http::make_error_code(boost::beast::http::error::end_of_stream).category())
        return "http";
    return "other";
}

}  // namespace

std::string describe_link_error(LinkStage stage, const boost::system::error_code& error) {
    std::string line = std::string(stage_name(stage)) + " error: ";
    if (is_os_error(error)) {
        line += os_error_kind(error.value());
        line += " (os error " + std::to_string(error.value()) + ": " + error.message() + ")";
    } else {
        line += library_error_kind(error);
        line += " (" + error.message() + ")";
    }
    return line;
}

}  // namespace quorvale::web_api
