/*
 * Checks the one-line text describe_link_error builds from a link stage and a Boost error code.
 * For system-category codes the line holds the stage, a kind and the system's own number and
 * message. Asio's misc codes and Beast's HTTP and WebSocket codes get the stage, a kind and the
 * error's message in parentheses. Expected lines for operating-system errors are built from the
 * same value() and message() the code under test reads, so they match the platform's wording.
 */
#include "web_api/ready_error.hpp"

#include <gtest/gtest.h>

#include <string>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

namespace {

using boost::system::error_code;
using quorvale::web_api::describe_link_error;
using quorvale::web_api::LinkStage;

namespace asio_error = boost::asio::error;

// The operating system's own code for an error, as our socket calls report it.
error_code os(asio_error::basic_errors identity) {
    // Tagging the identity with system_category makes it look like a code from the socket calls,
    // which is why these cases expect the os_line form.
    return {identity, boost::system::system_category()};
}

// "<kind> (os error <the system's code>: <the system's message>)"
std::string os_line(std::string_view start, const error_code& error) {
    return std::string(start) + " (os error " + std::to_string(error.value()) + ": " + error.message() + ")";
}

#ifdef _WIN32
// The same error under its Windows Sockets and POSIX names; its case wraps it in system_category
// directly instead of going through os().
constexpr int address_not_available = WSAEADDRNOTAVAIL;
#else
constexpr int address_not_available = EADDRNOTAVAIL;
#endif

struct LineCase {
    LinkStage stage;
    error_code error;
    std::string line;
};

class LinkErrorLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinkErrorLine, NamesStageKindAndForOsErrorsCodeAndMessage) {
    // The whole line is compared, so wording, spacing and parentheses must match exactly.
    EXPECT_EQ(describe_link_error(GetParam().stage, GetParam().error), GetParam().line);
}

namespace websocket = boost::beast::websocket;
namespace http = boost::beast::http;

// The table shows that would_block and timed_out both read as "timed out", at handshake and at
// read alike. An unclassified system error such as access_denied falls back to the kind "os error"
// and still carries its code and message.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkErrorLine,
    ::testing::Values(
        LineCase{LinkStage::connect, os(asio_error::connection_refused),
                 os_line("connect error: connection refused", os(asio_error::connection_refused))},
        LineCase{LinkStage::connect, os(asio_error::network_unreachable),
                 os_line("connect error: network unreachable", os(asio_error::network_unreachable))},
        LineCase{LinkStage::connect, os(asio_error::host_unreachable),
                 os_line("connect error: host unreachable", os(asio_error::host_unreachable))},
        LineCase{LinkStage::connect, error_code(address_not_available, boost::system::system_category()),
                 os_line("connect error: address not available",
                         error_code(address_not_available, boost::system::system_category()))},
        // A receive time-out: EAGAIN on POSIX systems, WSAETIMEDOUT on Windows.
        LineCase{LinkStage::handshake, os(asio_error::would_block),
                 os_line("handshake error: timed out", os(asio_error::would_block))},
        LineCase{LinkStage::read, os(asio_error::would_block),
                 os_line("read error: timed out", os(asio_error::would_block))},
        LineCase{LinkStage::read, os(asio_error::timed_out),
                 os_line("read error: timed out", os(asio_error::timed_out))},
        LineCase{LinkStage::read, os(asio_error::connection_reset),
                 os_line("read error: connection reset", os(asio_error::connection_reset))},
        LineCase{LinkStage::read, os(asio_error::connection_aborted),
                 os_line("read error: connection aborted", os(asio_error::connection_aborted))},
        LineCase{LinkStage::read, os(asio_error::broken_pipe),
                 os_line("read error: broken pipe", os(asio_error::broken_pipe))},
        LineCase{LinkStage::read, os(asio_error::access_denied),
                 os_line("read error: os error", os(asio_error::access_denied))},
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
