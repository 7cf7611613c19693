/*
 * Tests parse_socket_address and BlockingTcpStream against a ScriptedServer whose handler runs on
 * the accepted socket. Each stream test builds a server with a handler, connects through
 * connect_to(), drives the stream, and after server.finish() checks what the handler stored in a
 * ClientEnd: the frames it read and whether the connection was reset. The cases cover a receive
 * timeout, end of stream and write failures without SIGPIPE, abortive versus ordinary close, the
 * pong-only write filter, and a teardown that leaves the socket open.
 */
#include "web_api/blocking_tcp_stream.hpp"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include <boost/asio/error.hpp>
#include <boost/beast/core/role.hpp>

#include "ready_test_server.hpp"

namespace {

using namespace ready_test;
using quorvale::web_api::BlockingTcpStream;
using quorvale::web_api::error_code;
using quorvale::web_api::parse_socket_address;

struct AddressCase {
    std::string text;
    std::optional<std::pair<std::string, std::uint16_t>> parsed;
};

class SocketAddressParsing : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SocketAddressParsing, ReadsIpv4AndPortOrRefuses) {
    const auto& row = GetParam();
    const auto address = parse_socket_address(row.text);
    ASSERT_EQ(address.has_value(), row.parsed.has_value()) << row.text;
    if (!address) return;
    // Turns the parsed address back into dotted text and the port from network byte order, so both
    // compare with the expected pair.
    char host[INET_ADDRSTRLEN];
    ::inet_ntop(AF_INET, &address->sin_addr, host, sizeof host);
    EXPECT_EQ(host, row.parsed->first);
    EXPECT_EQ(ntohs(address->sin_port), row.parsed->second);
}

// Accepted: dotted IPv4 with a decimal port from 0 to 65535. Refused: a port out of range, empty,
// missing, non-numeric or signed, a host name, an octet above 255, and bracketed IPv6.
INSTANTIATE_TEST_SUITE_P(
    Table, SocketAddressParsing,
    ::testing::Values(AddressCase{"127.0.0.1:4875", std::pair<std::string, std::uint16_t>{"127.0.0.1", 4875}},
                      AddressCase{"10.1.2.3:0", std::pair<std::string, std::uint16_t>{"10.1.2.3", 0}},
                      AddressCase{"127.0.0.1:65535",
                                  std::pair<std::string, std::uint16_t>{"127.0.0.1", 65535}},
                      AddressCase{"127.0.0.1:65536", std::nullopt}, AddressCase{"127.0.0.1:", std::nullopt},
                      AddressCase{"127.0.0.1", std::nullopt}, AddressCase{"127.0.0.1:48x", std::nullopt},
                      AddressCase{"127.0.0.1:-1", std::nullopt}, AddressCase{"localhost:4875", std::nullopt},
                      AddressCase{"127.0.0.256:4875", std::nullopt},
                      AddressCase{"[::1]:4875", std::nullopt}));

// A connected pair: our stream on one end, the scripted server's socket on the other.
class BlockingTcpStreamTest : public ::testing::Test {
  protected:
    BlockingTcpStream connect_to(const ScriptedServer& server) {
        // The server's own address must parse, since the optional is dereferenced unchecked; a
        // failed connect throws, which fails the test with the system error.
        auto stream = BlockingTcpStream::connect(context_.get_executor(),
                                                 *parse_socket_address(server.endpoint().socket_address));
        if (!stream) throw boost::system::system_error(stream.error());
        return std::move(*stream);
    }

    boost::asio::io_context context_;
};

TEST_F(BlockingTcpStreamTest, ReceiveTimesOutWhenNoByteArrives) {
    std::optional<ClientEnd> end;
    // The handler keeps the connection open for 300ms without sending, longer than the 200ms
    // client timeout, so the read ends by timeout and not by end of stream.
    ScriptedServer server([&](tcp::socket& socket) { end = read_until_client_end(socket, 300ms); });
    BlockingTcpStream stream = connect_to(server);
    ASSERT_FALSE(stream.set_receive_timeout(200ms));

    std::array<char, 16> buffer;
    error_code error;
    EXPECT_EQ(stream.read_some(boost::asio::buffer(buffer), error), 0u);
    EXPECT_EQ(error, client_receive_timeout()) << error.message();
}

TEST_F(BlockingTcpStreamTest, ReportsTheEndOfStreamAndBrokenPipeWithoutASignal) {
    ScriptedServer server([](tcp::socket& socket) {
        send_bytes(socket, "abc");
        socket.close();
    });
    BlockingTcpStream stream = connect_to(server);
    server.finish();

    std::array<char, 16> buffer;
    error_code error;
    EXPECT_EQ(stream.read_some(boost::asio::buffer(buffer), error), 3u);
    EXPECT_FALSE(error);
    EXPECT_EQ(stream.read_some(boost::asio::buffer(buffer), error), 0u);
    EXPECT_EQ(error, boost::asio::error::eof);
    // The peer is gone: writes fail (a broken pipe after its reset) instead of raising SIGPIPE.
    const std::string data(1024, 'x');
    // The first loop writes until the closed peer answers with an error; the error is cleared, and
    // the second loop must then fail with broken pipe or reset. The 100 attempts of 1024 bytes
    // bound both loops.
    for (int attempt = 0; attempt < 100 && !error; ++attempt)
        stream.write_some(boost::asio::buffer(data), error);
    error = {};
    for (int attempt = 0; attempt < 100 && !error; ++attempt)
        stream.write_some(boost::asio::buffer(data), error);
    EXPECT_TRUE(error == boost::asio::error::broken_pipe || error == boost::asio::error::connection_reset)
        << error.message();
}

// The abortive close resets the connection, also when the peer has already sent its FIN;
// the ordinary close does not.
TEST_F(BlockingTcpStreamTest, AbortiveCloseResetsAndOrdinaryCloseDoesNot) {
    struct Case {
        bool abortive;
        bool peer_fin_first;
    };
    for (const auto [abortive, peer_fin_first] :
         {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "abortive " << abortive << ", peer's FIN first " << peer_fin_first);
#ifdef _WIN32
        // Under wine the server side cannot see this reset: wine hides the pending error,
        // and after its own shutdown an empty send fails for that shutdown instead.
        if (abortive && peer_fin_first) continue;
#endif
        std::optional<ClientEnd> end;
        ScriptedServer server([&](tcp::socket& socket) {
            // Closing the server's sending side makes the client read end of stream before it
            // closes, which is the case the abortive close must still reset.
            if (peer_fin_first) socket.shutdown(tcp::socket::shutdown_send);
            end = read_until_client_end(socket, 300ms);
        });
        {
            BlockingTcpStream stream = connect_to(server);
            const std::string hello = encode_frame(Opcode::text, "hello", true, true);
            error_code error;
            stream.write_some(boost::asio::buffer(hello), error);
            ASSERT_FALSE(error);
            if (peer_fin_first) {
                std::array<char, 16> buffer;
                stream.read_some(boost::asio::buffer(buffer), error);
                ASSERT_EQ(error, boost::asio::error::eof);
            }
            // In the ordinary case the stream is only destroyed at the end of the inner scope; the
            // scope ends before server.finish(), so the handler sees the close before its results
            // are read.
            if (abortive) {
                EXPECT_FALSE(stream.set_abortive_linger());
                EXPECT_FALSE(stream.shutdown_receive());
                stream.close();
                EXPECT_FALSE(stream.is_open());
            }
        }
        server.finish();
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->frames, std::vector<Frame>{(Frame{Opcode::text, "hello"})});
        EXPECT_EQ(end->reset, abortive);
    }
}

// Once only pongs pass, every other frame is dropped, whole, however the writes split it,
// and the writer is told that all its bytes went out.
TEST_F(BlockingTcpStreamTest, PassesOnlyPongFramesOnceAsked) {
    std::optional<ClientEnd> end;
    ScriptedServer server([&](tcp::socket& socket) { end = read_until_client_end(socket, 300ms); });
    {
        BlockingTcpStream stream = connect_to(server);
        // Writes in pieces of at most piece bytes until all are taken, and asserts that each call
        // reports some progress, so a filtered frame still has to count as written.
        const auto write_all = [&stream](std::string_view bytes, std::size_t piece) {
            while (!bytes.empty()) {
                error_code error;
                const std::size_t count = stream.write_some(
                    boost::asio::buffer(bytes.data(), std::min(piece, bytes.size())), error);
                ASSERT_FALSE(error);
                ASSERT_GT(count, 0u);
                bytes.remove_prefix(count);
            }
        };
        write_all(encode_frame(Opcode::text, "before", true, true), 1024);
        stream.pass_only_pongs();
        const std::string close_frame = encode_frame(Opcode::close, std::string("\x03\xe8", 2), true, true);
        write_all(close_frame + encode_frame(Opcode::pong, "p1", true, true), 1024);
        // Pieces of 7 bytes split the ping and the pong across several writes, so the filter must
        // track frame boundaries between calls; the 70000-byte binary frame spans many 4096-byte
        // writes.
        write_all(
            encode_frame(Opcode::ping, "ping", true, true) + encode_frame(Opcode::pong, "p2", true, true), 7);
        write_all(encode_frame(Opcode::binary, std::string(70000, 'b'), true, true) +
                      encode_frame(Opcode::pong, std::string(200, 'q'), true, true),
                  4096);
        write_all(encode_frame(Opcode::text, "after", true, true), 1024);
    }
    server.finish();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->frames, (std::vector<Frame>{{Opcode::text, "before"},
                                               {Opcode::pong, "p1"},
                                               {Opcode::pong, "p2"},
                                               {Opcode::pong, std::string(200, 'q')}}));
}

TEST_F(BlockingTcpStreamTest, TeardownLeavesTheSocketToItsOwner) {
    ScriptedServer server([](tcp::socket&) {});
    BlockingTcpStream stream = connect_to(server);
    // The error starts out as end of stream, so the check proves teardown cleared it and did not
    // merely leave it untouched.
    error_code error = boost::asio::error::eof;
    teardown(boost::beast::role_type::client, stream, error);
    EXPECT_FALSE(error);
    EXPECT_TRUE(stream.is_open());
}

}  // namespace
