#include "web_api/ready_error.hpp"

#include <cerrno>

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

namespace {

using boost::system::error_code;
using quorvale::web_api::describe_link_error;
using quorvale::web_api::LinkStage;

error_code os(int code) {
    return {code, boost::system::system_category()};
}

struct LineCase {
    LinkStage stage;
    error_code error;
    std::string line;
};

class LinkErrorLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinkErrorLine, NamesStageKindAndForOsErrorsCodeAndMessage) {
    EXPECT_EQ(describe_link_error(GetParam().stage, GetParam().error), GetParam().line);
}

namespace websocket = boost::beast::websocket;
namespace http = boost::beast::http;

INSTANTIATE_TEST_SUITE_P(
    Table, LinkErrorLine,
    ::testing::Values(
        LineCase{LinkStage::connect, os(ECONNREFUSED),
                 "connect error: connection refused (os error 111: Connection refused)"},
        LineCase{LinkStage::connect, os(ENETUNREACH),
                 "connect error: network unreachable (os error 101: Network is unreachable)"},
        LineCase{LinkStage::handshake, os(EAGAIN),
                 "handshake error: timed out (os error 11: Resource temporarily unavailable)"},
        LineCase{LinkStage::read, os(EAGAIN),
                 "read error: timed out (os error 11: Resource temporarily unavailable)"},
        LineCase{LinkStage::read, os(ECONNRESET),
                 "read error: connection reset (os error 104: Connection reset by peer)"},
        LineCase{LinkStage::read, os(EIO), "read error: os error (os error 5: Input/output error)"},
        LineCase{LinkStage::read, boost::asio::error::eof, "read error: connection lost (End of file)"},
        LineCase{LinkStage::handshake, http::error::end_of_stream,
                 "handshake error: connection lost (end of stream)"},
        LineCase{LinkStage::handshake, http::error::bad_version, "handshake error: http (bad version)"},
        LineCase{
            LinkStage::handshake, websocket::error::upgrade_declined,
            "handshake error: websocket protocol (The WebSocket handshake was declined by the remote peer)"},
        LineCase{LinkStage::read, websocket::error::bad_masked_frame,
                 "read error: websocket protocol (The WebSocket frame was masked)"}));

}  // namespace
