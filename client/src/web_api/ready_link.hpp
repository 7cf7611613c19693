#pragma once
#include "framework/app.hpp"
#include "web_api/ready_connection.hpp"

namespace quorvale::web_api {

// Waits on ws://127.0.0.1:4875/ready for "on_ready" and then reveals "main". True only
// when the message arrived and the reveal ran; false after a connect, handshake or read
// error (one line on standard output each) and after a close frame from the server.
// Blocks the calling worker for the whole wait. (close_ready_socket, the abortive close of
// the connection, comes with ready_connection.hpp.)
bool wait_for_backend_ready(framework::AppInstance app, bool maximized);

// Closes "splash", shows "main" and maximizes it when `maximized` is set; the requests
// are posted to the event loop in that order. A missing "main" or a failed maximize is
// fatal; a failed close or show is ignored.
void show_main_window(const framework::AppInstance& app, bool maximized);

}  // namespace quorvale::web_api
