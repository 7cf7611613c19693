/*
 * Drives wait_for_ready_message against a scripted server that plays the WebSocket exchange byte
 * by byte. Each test checks the outcome the call returns, the one printed line or none, how often
 * reveal runs, and how the client ends the TCP connection. Recorder supplies the hooks and keeps
 * what they were given. EndingCase rows pair a server script with its expected results and feed
 * one parameterized test, and the standalone tests cover timing, connecting, discarded messages,
 * ping answers and the exact opening request. Each script runs on the accepted socket alongside
 * the client call, and what it records is read only after server.finish().
 */
#include "web_api/ready_wait.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include <boost/asio/read.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "ready_test_server.hpp"

namespace {

using namespace ready_test;
using quorvale::web_api::largest_accepted_message;
using quorvale::web_api::ReadyEndpoint;
using quorvale::web_api::ReadyOutcome;
using quorvale::web_api::ReadyWaitHooks;
using quorvale::web_api::wait_for_ready_message;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Collects what wait_for_ready_message passes to its hooks. reveals is atomic because one test
// reads it from inside the server script, apart from the client call that increments it.
struct Recorder {
    std::vector<std::string> lines;
    std::atomic<int> reveals = 0;

    // Both hooks capture this, so the Recorder must outlive every call that uses them.
    ReadyWaitHooks hooks() {
        return {.reveal = [this] { ++reveals; },
                .print_line = [this](std::string_view line) { lines.emplace_back(line); }};
    }
};

// A close frame's payload: the code, big-endian.
std::string close_payload(std::uint16_t code) {
    // Worked example: 1001 gives 1001 >> 8 = 3 and 1001 & 0xff = 233, so the two bytes are 0x03
    // and 0xE9.
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
}

// A well-formed 101 answer whose Sec-WebSocket-Accept is a fixed text, not one computed from the
// client's key; the wrong_accept_key row expects the handshake to fail on it.
const std::string switching_protocols_with_wrong_accept =
    "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Accept: AAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n\r\n";

// One row of the parameterized ending test. Rows are aggregate-initialized in field order, so a
// row that sets receive_timeout must also spell out client_frames.
struct EndingCase {
    std::string name;
    // Runs on the accepted connection; fills `end` when it watches the client's end.
    std::function<void(tcp::socket&, std::optional<ClientEnd>& end)> server;
    ReadyOutcome outcome;
    std::optional<std::string> line_start;  // none: nothing printed
    // When empty, the test skips both the reset and the client_frames checks. When set, the script
    // must have filled end, or the ASSERT in the test fails.
    std::optional<bool> reset;              // how the client ended the connection, when watched
    std::vector<Frame> client_frames;       // frames the client sent after the server's part
    // Passed to server.endpoint for the client's receive timeout; the silence and no-answer rows
    // shorten it to 300ms so that they end quickly.
    std::chrono::milliseconds receive_timeout = 5s;
};

std::vector<EndingCase> ending_cases() {
    // Builds the common script: finish the handshake, write the given bytes in one send, then
    // record how the client ends. bytes is captured by value because the script runs after
    // ending_cases has returned.
    const auto send_then_watch = [](std::string bytes) {
        return [bytes](tcp::socket& socket, std::optional<ClientEnd>& end) {
            accept_websocket(socket);
            send_bytes(socket, bytes);
            end = read_until_client_end(socket);
        };
    };
    // Each failing row expects exactly one printed line, matched only by its prefix because the
    // text in parentheses comes from the system. Ready and closed_by_server rows print nothing.
    // The size rows bracket largest_accepted_message: a message of exactly that size is read, and
    // the ready message after it still counts, while a header announcing one byte more already
    // fails. Other rows sit just past a limit: a 126-byte ping exceeds the 125 bytes a control
    // frame may carry, and a one-byte close payload is neither empty nor long enough for a
    // two-byte code.
    return {
        {"ready_as_text",
         send_then_watch(encode_frame(Opcode::text, "on_ready")),
         ReadyOutcome::ready,
         std::nullopt,
         true,
         {}},
        {"ready_as_binary",
         send_then_watch(encode_frame(Opcode::binary, "on_ready")),
         ReadyOutcome::ready,
         std::nullopt,
         true,
         {}},
        // The server's close frame is not answered with one: the connection is reset at once.
        {"close_frame_with_code_and_reason",
         send_then_watch(encode_frame(Opcode::close, close_payload(1001) + "bye")),
         ReadyOutcome::closed_by_server,
         std::nullopt,
         true,
         {}},
        {"close_frame_without_code",
         send_then_watch(encode_frame(Opcode::close, "")),
         ReadyOutcome::closed_by_server,
         std::nullopt,
         true,
         {}},
        {"dropped_connection",
         [](tcp::socket& socket, std::optional<ClientEnd>&) {
             accept_websocket(socket);
             // Closing right after the handshake ends the client's first read. Nothing is watched,
             // so reset stays empty.
             socket.close();
         },
         ReadyOutcome::read_failed,
         "read error: connection lost (",
         std::nullopt,
         {}},
        // Its FIN already sent, the server still sees a reset, not an orderly close.
        {"dropped_connection_then_reset",
         [](tcp::socket& socket, std::optional<ClientEnd>& end) {
             accept_websocket(socket);
             // Only the sending half is shut, so the socket can still read what the client does
             // next; the row expects a reset even though the client received an orderly FIN.
             socket.shutdown(tcp::socket::shutdown_send);
             end = read_until_client_end(socket);
         },
         ReadyOutcome::read_failed,
         "read error: connection lost (",
         true,
         {}},
        {"silence_after_handshake",
         [](tcp::socket& socket, std::optional<ClientEnd>& end) {
             accept_websocket(socket);
             // Nothing is sent after the handshake. With this row's 300ms timeout the client's
             // read times out, and its line carries the detail text of client_receive_timeout().
             end = read_until_client_end(socket);
         },
         ReadyOutcome::read_failed,
         "read error: timed out (" + os_error_detail(client_receive_timeout()),
         true,
         {},
         300ms},
        // A faulty server: the connection is reset, without a close frame of ours.
        {"masked_frame_from_server",
         send_then_watch(encode_frame(Opcode::text, "on_ready", true, true)),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"reserved_bit_set",
         send_then_watch(std::string(1, '\xc1') + encode_frame(Opcode::text, "on_ready").substr(1)),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"unknown_opcode",
         send_then_watch(encode_frame(static_cast<Opcode>(3), "on_ready")),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"fragmented_control_frame",
         send_then_watch(encode_frame(Opcode::ping, "half", false)),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"close_payload_of_one_byte",
         send_then_watch(encode_frame(Opcode::close, "x")),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"close_code_not_allowed",
         send_then_watch(encode_frame(Opcode::close, close_payload(999))),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"frame_header_claiming_a_terabyte",
         send_then_watch(encode_header(Opcode::binary, std::uint64_t{1} << 40)),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"message_of_the_largest_accepted_size_then_ready",
         send_then_watch(encode_frame(Opcode::binary, std::string(largest_accepted_message, 'm')) +
                         encode_frame(Opcode::text, "on_ready")),
         ReadyOutcome::ready,
         std::nullopt,
         true,
         {}},
        {"message_one_byte_above_the_largest_accepted",
         send_then_watch(encode_header(Opcode::binary, largest_accepted_message + 1)),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"invalid_utf8_text",
         send_then_watch(encode_frame(Opcode::text, "on_\xff\xfe")),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"control_frame_with_long_payload",
         send_then_watch(encode_frame(Opcode::ping, std::string(126, 'p'))),
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         true,
         {}},
        {"fragment_flood",
         [](tcp::socket& socket, std::optional<ClientEnd>&) {
             accept_websocket(socket);
             // FIN is clear, so this frame opens a message that the continuation frames below only
             // ever extend.
             send_frame(socket, Opcode::binary, std::string(4096, 'f'), false);
             // Until the client gives up on the message and resets the connection.
             try {
                 // Each write of another 4096-byte fragment either goes through or throws once the
                 // client has reset the connection. The exception is the expected end of the
                 // script, and nothing is watched afterwards.
                 for (;;) send_frame(socket, Opcode::continuation, std::string(4096, 'f'), false);
             } catch (const boost::system::system_error&) {
             }
         },
         ReadyOutcome::read_failed,
         "read error: websocket protocol (",
         std::nullopt,
         {}},
        {"no_handshake_answer",
         [](tcp::socket& socket, std::optional<ClientEnd>& end) {
             // With an empty answer the client's handshake read gets no response and times out
             // after this row's 300ms; the row expects the client to end without a reset.
             answer_handshake_with(socket, "");
             end = read_until_client_end(socket, 300ms);
         },
         ReadyOutcome::handshake_failed,
         "handshake error: timed out (" + os_error_detail(client_receive_timeout()),
         false,
         {},
         300ms},
        {"status_other_than_101",
         [](tcp::socket& socket, std::optional<ClientEnd>&) {
             // A complete HTTP answer with a status other than 101, which the client must reject
             // as a protocol error.
             answer_handshake_with(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
         },
         ReadyOutcome::handshake_failed,
         "handshake error: websocket protocol (",
         std::nullopt,
         {}},
        {"wrong_accept_key",
         [](tcp::socket& socket, std::optional<ClientEnd>&) {
             answer_handshake_with(socket, switching_protocols_with_wrong_accept);
         },
         ReadyOutcome::handshake_failed,
         "handshake error: websocket protocol (",
         std::nullopt,
         {}},
        // The opening request asked for neither: the client fails the connection, in the
        // ordinary way, without reading on.
        {"unrequested_subprotocol",
         [](tcp::socket& socket, std::optional<ClientEnd>& end) {
             // The 101 answer names a subprotocol the request never offered, so the on_ready frame
             // sent next must not count as ready.
             accept_websocket_adding(socket, boost::beast::http::field::sec_websocket_protocol, "chat");
             send_frame(socket, Opcode::text, "on_ready");
             end = read_until_client_end(socket, 300ms);
         },
         ReadyOutcome::handshake_failed,
         "handshake error: websocket protocol (the server chose a subprotocol",
         // An ordinary close with the unread "on_ready" still queued may reset.
         std::nullopt,
         {}},
        {"unrequested_extension",
         [](tcp::socket& socket, std::optional<ClientEnd>& end) {
             // The same as the subprotocol row, with an extension the request never offered.
             accept_websocket_adding(socket, boost::beast::http::field::sec_websocket_extensions,
                                     "permessage-deflate");
             send_frame(socket, Opcode::text, "on_ready");
             end = read_until_client_end(socket, 300ms);
         },
         ReadyOutcome::handshake_failed,
         "handshake error: websocket protocol (the server chose an extension",
         // An ordinary close with the unread "on_ready" still queued may reset.
         std::nullopt,
         {}},
        {"reset_before_answering",
         [](tcp::socket& socket, std::optional<ClientEnd>&) {
             answer_handshake_with(socket, "");
             // Linger on with a zero timeout makes close abort the connection with a reset instead
             // of a FIN. The expected line therefore holds the system's full text for
             // connection_reset.
             socket.set_option(boost::asio::socket_base::linger(true, 0));
             socket.close();
         },
         ReadyOutcome::handshake_failed,
         "handshake error: connection reset (" + os_error_detail(boost::asio::error::connection_reset) + ")",
         std::nullopt,
         {}},
        {"closed_before_answering",
         [](tcp::socket& socket, std::optional<ClientEnd>&) {
             answer_handshake_with(socket, "");
             // A plain close sends a FIN instead, which the client reports as connection lost.
             socket.close();
         },
         ReadyOutcome::handshake_failed,
         "handshake error: connection lost (",
         std::nullopt,
         {}},
    };
}

class ReadyWaitEnding : public ::testing::TestWithParam<EndingCase> {};

// Every row is checked the same way. Reveal runs once exactly when the outcome is ready. The
// printed lines are one line with the row's prefix or none. For watched rows, the test also checks
// whether the client reset the connection and which frames it sent after the server's part.
TEST_P(ReadyWaitEnding, GivesItsOutcomeLineAndClose) {
    const EndingCase& row = GetParam();
    std::optional<ClientEnd> end;
    ScriptedServer server([&](tcp::socket& socket) { row.server(socket, end); });
    Recorder recorder;

    const ReadyOutcome outcome =
        wait_for_ready_message(server.endpoint(row.receive_timeout), recorder.hooks());
    // end is written by the server script, so it is read only after finish.
    server.finish();

    EXPECT_EQ(outcome, row.outcome);
    EXPECT_EQ(recorder.reveals, outcome == ReadyOutcome::ready ? 1 : 0);
    if (row.line_start) {
        EXPECT_THAT(recorder.lines, ElementsAre(StartsWith(*row.line_start)));
    } else {
        EXPECT_THAT(recorder.lines, IsEmpty());
    }
    if (row.reset) {
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->reset, *row.reset);
        EXPECT_EQ(end->frames, row.client_frames);
    }
}

// Each row's name becomes the test name suffix, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Endings, ReadyWaitEnding, ::testing::ValuesIn(ending_cases()),
                         [](const auto& param_info) { return param_info.param.name; });

// The companion's own time-out, not a shortened one: a time-out set in the wrong unit
// would strike after milliseconds or never.
TEST(ReadyWait, SilentServerTimesOutAfterTenSeconds) {
    ScriptedServer server([](tcp::socket& socket) {
        accept_websocket(socket);
        read_until_client_end(socket);
    });
    Recorder recorder;
    // The program's own endpoint timeout is handed to the scripted endpoint, so the test measures
    // the value actually used.
    const auto timeout = quorvale::web_api::companion_ready_endpoint().timeout;
    ASSERT_EQ(timeout, 10s);

    const auto start = std::chrono::steady_clock::now();
    const ReadyOutcome outcome = wait_for_ready_message(server.endpoint(timeout), recorder.hooks());
    const auto waited = std::chrono::steady_clock::now() - start;
    server.finish();

    EXPECT_EQ(outcome, ReadyOutcome::read_failed);
    EXPECT_THAT(recorder.lines,
                ElementsAre("read error: timed out (" + os_error_detail(client_receive_timeout()) + ")"));
    // The bounds allow half a second early and five seconds late. That is tight enough to catch a
    // unit slip and loose enough for a slow machine.
    EXPECT_GE(waited, 9500ms);
    EXPECT_LT(waited, 15s);
}

// A server that pings on but never reads: once the pongs have filled the buffers toward it,
// the client's send cannot go on, and that ends the wait as silence would.
TEST(ReadyWait, PeerThatPingsButNeverReadsTimesOutAndIsReset) {
    std::size_t pings_taken = 0;
    bool reset = false;
    ScriptedServer server([&](tcp::socket& socket) {
        accept_websocket(socket);
        // 125 bytes is the largest payload a control frame may carry, so each pong the client must
        // send back is as large as possible and the buffers fill after fewer pings.
        const std::string ping = encode_frame(Opcode::ping, std::string(125, 'p'));
        // Bounded, should the client never stall: a few buffers' worth of pongs does it.
        boost::system::error_code error;
        while (pings_taken < 2'000'000 && !(error = send_unless_stalled(socket, ping, 20s))) ++pings_taken;
        // A reset is taken either from the error that stopped the sending or, when the loop ended
        // without one, from what arrives on the socket within 20 seconds.
        reset = is_reset(error) || reset_follows(socket, 20s);
    });
    Recorder recorder;

    // With a 500ms receive timeout the wait is expected to end as a timed-out read, with the same
    // line a silent server produces.
    const ReadyOutcome outcome = wait_for_ready_message(server.endpoint(500ms), recorder.hooks());
    server.finish();

    EXPECT_EQ(outcome, ReadyOutcome::read_failed);
    EXPECT_THAT(recorder.lines,
                ElementsAre("read error: timed out (" + os_error_detail(client_receive_timeout()) + ")"));
    EXPECT_EQ(recorder.reveals, 0);
    // Reaching the bound would mean the client kept reading and answering without its writes ever
    // blocking.
    EXPECT_LT(pings_taken, 2'000'000u) << "the client read on without ever stalling";
    EXPECT_TRUE(reset);
}

TEST(ReadyWait, NoListenerFailsTheConnectWithOneLine) {
    std::uint16_t free_port;
    {
        boost::asio::io_context context;
        // Binding port 0 lets the system pick a free loopback port. The acceptor is destroyed at
        // the end of this block, so nothing listens there when the client connects.
        tcp::acceptor probe(context, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        free_port = probe.local_endpoint().port();
    }
    const std::string address = "127.0.0.1:" + std::to_string(free_port);
    Recorder recorder;

    const ReadyOutcome outcome = wait_for_ready_message(
        ReadyEndpoint{.socket_address = address, .host = address, .target = "/ready", .timeout = 1s},
        recorder.hooks());

    EXPECT_EQ(outcome, ReadyOutcome::connect_failed);
    EXPECT_THAT(recorder.lines, ElementsAre("connect error: connection refused (" +
                                            os_error_detail(boost::asio::error::connection_refused) + ")"));
    EXPECT_EQ(recorder.reveals, 0);
}

TEST(ReadyWait, DiscardsNearMissesAndAnswersEveryPingUntilTheReadyMessage) {
    // Near misses of the ready text: a character added or missing, other letter case, a NUL inside
    // a binary message, an unasked pong, and a 70000-byte binary message. That size is above
    // 65535, so its header needs the 8-byte length form. Only a whole message equal to on_ready
    // may end the wait.
    const std::vector<std::pair<Opcode, std::string>> discarded = {
        {Opcode::text, "on_ready\n"}, {Opcode::text, "on_ready\r\n"},
        {Opcode::text, " on_ready"},  {Opcode::text, "on_ready "},
        {Opcode::text, "On_ready"},   {Opcode::text, "ON_READY"},
        {Opcode::text, "on_readyx"},  {Opcode::text, "on_read"},
        {Opcode::text, ""},           {Opcode::binary, std::string("on_ready\0", 9)},
        {Opcode::binary, "on_readY"}, {Opcode::pong, "unasked"},
        {Opcode::text, "hello"},      {Opcode::binary, std::string(70000, 'x')},
    };
    std::optional<ClientEnd> end;
    // -1 shows that the script never got this far. It is read after read_until_client_end returns,
    // when the client has already ended the connection, so a 1 proves the reveal came first.
    int reveals_seen_by_server = -1;
    Recorder recorder;
    ScriptedServer server([&](tcp::socket& socket) {
        accept_websocket(socket);
        int ping = 0;
        for (const auto& [opcode, payload] : discarded) {
            send_frame(socket, opcode, payload);
            // A ping follows every discarded message, with its index in the payload so that the
            // pongs can be matched in order.
            send_frame(socket, Opcode::ping, "ping " + std::to_string(ping++));
        }
        // "on_ready" split over fragments is still one whole message.
        send_frame(socket, Opcode::text, "on_", false);
        // A control frame may come between the fragments of one message, and this ping must still
        // be answered.
        send_frame(socket, Opcode::ping, "between fragments");
        send_frame(socket, Opcode::continuation, "ready", true);
        end = read_until_client_end(socket);
        reveals_seen_by_server = recorder.reveals;
    });

    const ReadyOutcome outcome = wait_for_ready_message(server.endpoint(), recorder.hooks());
    server.finish();

    EXPECT_EQ(outcome, ReadyOutcome::ready);
    EXPECT_EQ(recorder.reveals, 1);
    EXPECT_EQ(reveals_seen_by_server, 1) << "the reveal runs before the connection is reset";
    EXPECT_THAT(recorder.lines, IsEmpty());
    ASSERT_TRUE(end.has_value());
    // One pong per discarded message, each echoing its ping's payload, then the one sent between
    // fragments: 14 + 1 = 15 frames in all.
    std::vector<Frame> expected_pongs;
    for (std::size_t ping = 0; ping < discarded.size(); ++ping) {
        expected_pongs.push_back({Opcode::pong, "ping " + std::to_string(ping)});
    }
    expected_pongs.push_back({Opcode::pong, "between fragments"});
    EXPECT_EQ(end->frames, expected_pongs);
    EXPECT_TRUE(end->reset);
}

TEST(ReadyWait, ReadsNothingAfterTheReadyMessage) {
    std::optional<ClientEnd> end;
    ScriptedServer server([&](tcp::socket& socket) {
        accept_websocket(socket);
        // One write, so that the ping is already in the client's buffer with "on_ready".
        send_bytes(socket, encode_frame(Opcode::text, "on_ready") + encode_frame(Opcode::ping, "late") +
                               encode_frame(Opcode::text, "on_ready"));
        end = read_until_client_end(socket);
    });
    Recorder recorder;

    EXPECT_EQ(wait_for_ready_message(server.endpoint(), recorder.hooks()), ReadyOutcome::ready);
    server.finish();

    // A single reveal also shows that the second on_ready in the same write never counted as
    // another ready message.
    EXPECT_EQ(recorder.reveals, 1);
    ASSERT_TRUE(end.has_value());
    EXPECT_THAT(end->frames, IsEmpty()) << "no pong: the ping after \"on_ready\" was never read";
    EXPECT_TRUE(end->reset);
}

TEST(ReadyWait, HandshakeAddsNothingToTheOpeningRequest) {
    namespace http = boost::beast::http;
    http::request<http::string_body> request;
    ScriptedServer server([&](tcp::socket& socket) {
        boost::beast::flat_buffer buffer;
        // The opening request is parsed into request, which outlives the script so its fields can
        // be checked after finish.
        http::read(socket, buffer, request);
        boost::beast::websocket::stream<tcp::socket&> websocket(socket);
        // Accepting with the already parsed request lets Beast check and answer it. The close
        // frame sent next makes the outcome closed_by_server.
        websocket.accept(request);
        send_frame(socket, Opcode::close, "");
        read_until_client_end(socket);
    });
    Recorder recorder;

    EXPECT_EQ(wait_for_ready_message(server.endpoint(), recorder.hooks()), ReadyOutcome::closed_by_server);
    server.finish();

    EXPECT_EQ(request.method(), http::verb::get);
    EXPECT_EQ(request.target(), "/ready");
    std::vector<std::string> names;
    // Names are collected in arrival order, so the check below fixes both the set of headers and
    // their order, and it allows no extra field.
    for (const auto& field : request) names.emplace_back(field.name_string());
    EXPECT_THAT(names,
                ElementsAre("Host", "Upgrade", "Connection", "Sec-WebSocket-Key", "Sec-WebSocket-Version"));
    // Host is the loopback address with the scripted server's port, as the endpoint gave it.
    EXPECT_EQ(request[http::field::host], "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(request[http::field::sec_websocket_version], "13");
}

TEST(ReadyWait, FailedRevealClosesTheConnectionInTheOrdinaryWay) {
    std::optional<ClientEnd> end;
    ScriptedServer server([&](tcp::socket& socket) {
        accept_websocket(socket);
        send_frame(socket, Opcode::text, "on_ready");
        end = read_until_client_end(socket, 300ms);
    });
    // A reveal that throws: the std::runtime_error is expected to come out of
    // wait_for_ready_message. The client must still end the connection in an orderly way, without
    // a close frame.
    const ReadyWaitHooks hooks{.reveal = [] { throw std::runtime_error("reveal failed"); },
                               .print_line = [](std::string_view) {}};

    EXPECT_THROW(wait_for_ready_message(server.endpoint(), hooks), std::runtime_error);
    server.finish();

    ASSERT_TRUE(end.has_value());
    EXPECT_THAT(end->frames, IsEmpty());
    // Unlike the ready case, where the connection is reset after the reveal, here the client's end
    // is not a reset.
    EXPECT_FALSE(end->reset);
}

}  // namespace
