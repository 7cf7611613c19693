#pragma once
// Signal handlers whose data is a window's state, all ended together when the window goes,
// so that no emission after that (a late load event, a drag, a page message) reaches freed
// or stale state, whatever order the toolkit destroys the widgets in.
#include <glib-object.h>

#include <memory>
#include <vector>

namespace framework::detail {

class SignalConnections {
  public:
    SignalConnections() = default;
    SignalConnections(const SignalConnections&) = delete;
    SignalConnections& operator=(const SignalConnections&) = delete;
    ~SignalConnections();

    void connect(gpointer instance, const char* signal, GCallback handler, gpointer data);
    // Disconnects every handler whose object still exists; later emissions reach none.
    void disconnect_all();

  private:
    struct Connection {
        std::unique_ptr<GWeakRef> object;
        gulong id = 0;
    };
    std::vector<Connection> connections_;
};

}  // namespace framework::detail
