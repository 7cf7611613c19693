#pragma once
// The operating system's socket calls that the blocking stream needs, one definition per
// platform (socket_ops_posix.cpp, socket_ops_win32.cpp). Errors come back as the system's
// own codes in Boost's system category, so that they compare equal to Boost.Asio's error
// identities on either platform.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#endif

#include <chrono>
#include <cstddef>
#include <string>

#include <boost/system/error_code.hpp>

#include "framework/expected.hpp"

namespace quorvale::web_api::socket_ops {

using boost::system::error_code;

#ifdef _WIN32
using native_socket = SOCKET;
inline constexpr native_socket invalid_socket = INVALID_SOCKET;
#else
using native_socket = int;
inline constexpr native_socket invalid_socket = -1;
#endif

// A TCP socket over IPv4 that child processes do not inherit.
framework::Expected<native_socket, error_code> open_tcp_socket();

// Blocks until connected or refused; a connect interrupted by a signal is waited for.
error_code connect(native_socket socket, const sockaddr_in& address);

// A receive that gets no byte for `timeout` fails; a time-out of 0 waits for ever.
error_code set_receive_timeout(native_socket socket, std::chrono::milliseconds timeout);
// Linger on with 0 seconds: the close resets the connection.
error_code set_abortive_linger(native_socket socket);
// Only the receive direction: shutting the send direction too after the peer's FIN leaves
// the socket in LAST_ACK on Linux, from where the linger-0 close sends no reset.
error_code shutdown_receive(native_socket socket);
// Pongs leave at once instead of waiting for the previous one's acknowledgement.
error_code set_no_delay(native_socket socket);
// Never retried: a second close could release a socket another thread just opened.
void close(native_socket socket);

// The bytes received (0 at the end of the stream), or 0 with `error` set.
std::size_t receive(native_socket socket, void* data, std::size_t size, error_code& error);
// The bytes sent, or 0 with `error` set; a peer that went away is an error, never a signal.
// Waits at most `patience` (0: for ever) for room in the send buffer and hands over what
// fits, so that a peer that stops reading fails the send with the receive time-out's error
// (EAGAIN; WSAETIMEDOUT on Windows) once no byte could leave for that long.
std::size_t send(native_socket socket, const void* data, std::size_t size, std::chrono::milliseconds patience,
                 error_code& error);

// A dotted IPv4 address ("a.b.c.d"), or false.
bool parse_ipv4(const std::string& text, in_addr& address);

}  // namespace quorvale::web_api::socket_ops
