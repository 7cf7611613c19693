// The smallest WebKitGTK program that does what the client does at start, for the start-up
// benchmark to compare against: an undecorated, centred 540 x 350 "splash" window showing a
// page, and, when asked, a hidden 1920 x 1010 "main" window that loads the server's page at
// once and is shown when the readiness WebSocket sends "on_ready" (the splash closes first).
//
//   bench-minimal-webview SPLASH_URL [MAIN_URL READY_WS_URL]
//
// Plain GTK and WebKit defaults throughout: no framework, no tray, no page bridge.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view kReadyMessage = "on_ready";

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object != nullptr) g_object_unref(object);
    }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const {
        if (error != nullptr) g_error_free(error);
    }
};

using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// The windows belong to GTK's list of toplevels; these are borrowed pointers.
struct Windows {
    GtkWidget* splash = nullptr;
    GtkWidget* main = nullptr;
};

struct ReadinessLink {
    Windows* windows = nullptr;
    GObjectPtr<SoupSession> session;
    GObjectPtr<SoupWebsocketConnection> connection;
};

GtkWidget* make_window(const char* role, int width, int height, const char* address) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Minimal WebKitGTK window");
    gtk_window_set_role(GTK_WINDOW(window), role);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
    gtk_widget_show(view);
    return window;
}

void reveal_main(Windows& windows) {
    if (windows.splash != nullptr) {
        gtk_widget_destroy(windows.splash);
        windows.splash = nullptr;
    }
    if (windows.main != nullptr) gtk_widget_show(windows.main);
}

void on_ready_message(SoupWebsocketConnection*, gint, GBytes* message, gpointer data) {
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
    if (std::string_view(bytes == nullptr ? "" : bytes, size) != kReadyMessage) return;
    reveal_main(*static_cast<ReadinessLink*>(data)->windows);
}

void on_ready_connected(GObject* source, GAsyncResult* result, gpointer data) {
    auto& link = *static_cast<ReadinessLink*>(data);
    GError* raw_error = nullptr;
    link.connection.reset(soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &raw_error));
    GErrorPtr error(raw_error);
    if (!link.connection) {
        // Like the client: without a readiness server the main window is shown at once.
        std::printf("readiness connection failed: %s\n", error ? error->message : "unknown error");
        std::fflush(stdout);
        reveal_main(*link.windows);
        return;
    }
    g_signal_connect(link.connection.get(), "message", G_CALLBACK(on_ready_message), &link);
}

void connect_readiness(ReadinessLink& link, const char* address) {
    link.session.reset(soup_session_new());
    GObjectPtr<SoupMessage> request(soup_message_new("GET", address));
    if (!request) {
        std::fprintf(stderr, "not a WebSocket address: %s\n", address);
        reveal_main(*link.windows);
        return;
    }
    soup_session_websocket_connect_async(link.session.get(), request.get(), nullptr, nullptr,
                                         G_PRIORITY_DEFAULT, nullptr, on_ready_connected, &link);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s SPLASH_URL [MAIN_URL READY_WS_URL]\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);

    Windows windows;
    windows.splash = make_window("splash", 540, 350, argv[1]);
    gtk_window_set_decorated(GTK_WINDOW(windows.splash), FALSE);

    ReadinessLink link;
    link.windows = &windows;
    if (argc == 4) {
        windows.main = make_window("main", 1920, 1010, argv[2]);
        // Created, not shown: the X window exists from the start, as the client's does.
        gtk_widget_realize(windows.main);
        g_signal_connect(windows.main, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        connect_readiness(link, argv[3]);
    } else {
        g_signal_connect(windows.splash, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    }
    gtk_widget_show(windows.splash);
    gtk_main();
    return 0;
}
