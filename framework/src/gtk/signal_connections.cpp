#include "signal_connections.hpp"

namespace framework::detail {

SignalConnections::~SignalConnections() {
    disconnect_all();
}

void SignalConnections::connect(gpointer instance, const char* signal, GCallback handler, gpointer data) {
    Connection connection;
    // A weak reference: the handler list must not keep a widget alive, and an object that is
    // already gone has no handler left to disconnect.
    connection.object = std::make_unique<GWeakRef>();
    g_weak_ref_init(connection.object.get(), instance);
    connection.id = g_signal_connect(instance, signal, handler, data);
    connections_.push_back(std::move(connection));
}

void SignalConnections::disconnect_all() {
    for (auto& connection : connections_) {
        if (gpointer object = g_weak_ref_get(connection.object.get())) {
            if (g_signal_handler_is_connected(object, connection.id))
                g_signal_handler_disconnect(object, connection.id);
            g_object_unref(object);
        }
        g_weak_ref_clear(connection.object.get());
    }
    connections_.clear();
}

}  // namespace framework::detail
