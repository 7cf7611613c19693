#include "web_api/ready_connection.hpp"

namespace quorvale::web_api {

void close_ready_socket(ReadyConnection connection) {
    BlockingTcpStream& tcp = connection.tcp();
    // Neither failure changes what follows: the close below releases the socket anyway.
    (void)tcp.set_abortive_linger();
    (void)tcp.shutdown_receive();
    tcp.close();
    // `connection` ends here with its buffers.
}

}  // namespace quorvale::web_api
