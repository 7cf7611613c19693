#include "page_api_events.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend.hpp"
#include "handle_access.hpp"

namespace framework::detail {
namespace {

struct Listener {
    std::string event;
    std::uint64_t document = 0;  // the generation of the document that registered it
};

struct WindowListeners {
    std::weak_ptr<WindowEntry> window;
    std::map<std::uint64_t, Listener> by_callback;
};

// Keyed by window; entries of closed windows, and the listeners of documents their window no
// longer shows, are dropped on the next emit.
class ListenerRegistry {
  public:
    void add(const WindowRef& window, std::uint64_t document, std::uint64_t callback, std::string event) {
        std::lock_guard lock(mutex_);
        auto& entry = by_window_[HandleAccess::entry(window).get()];
        // A new window may reuse a closed one's address: its listeners are not inherited.
        if (entry.window.lock() != HandleAccess::entry(window)) {
            entry.by_callback.clear();
            entry.window = HandleAccess::entry(window);
        }
        entry.by_callback[callback] = Listener{std::move(event), document};
    }

    void remove(const WindowRef& window, std::uint64_t callback) {
        std::lock_guard lock(mutex_);
        auto it = by_window_.find(HandleAccess::entry(window).get());
        if (it != by_window_.end()) it->second.by_callback.erase(callback);
    }

    // The callbacks for the event of the document `shown`, the one the window shows.
    std::vector<std::uint64_t> callbacks_for(const WindowRef& window, std::uint64_t shown,
                                             const std::string& event) {
        std::lock_guard lock(mutex_);
        std::erase_if(by_window_, [](const auto& item) { return item.second.window.expired(); });
        std::vector<std::uint64_t> callbacks;
        auto it = by_window_.find(HandleAccess::entry(window).get());
        if (it == by_window_.end()) return callbacks;
        // A listener ends with the document that registered it.
        std::erase_if(it->second.by_callback,
                      [shown](const auto& item) { return item.second.document != shown; });
        for (const auto& [callback, listener] : it->second.by_callback) {
            if (listener.event == event) callbacks.push_back(callback);
        }
        return callbacks;
    }

  private:
    std::mutex mutex_;
    std::map<const WindowEntry*, WindowListeners> by_window_;
};

ListenerRegistry& registry() {
    static ListenerRegistry instance;
    return instance;
}

// The names pages can give events, so that a name is always safe to pass around.
bool is_valid_event_name(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '/' || c == ':' || c == '_';
    });
}

Result<std::string> event_name(const nlohmann::json& args) {
    if (!args.is_object() || !args.contains("event") || !args["event"].is_string()) {
        return fail("event: argument `event` must be a text");
    }
    std::string name = args["event"].get<std::string>();
    if (!is_valid_event_name(name)) {
        return fail("event: `" + name +
                    "` is no valid event name (letters, digits, '-', '/', ':' and '_' only)");
    }
    return name;
}

Result<std::uint64_t> callback_id(const nlohmann::json& args, const char* key) {
    if (!args.contains(key) || !args[key].is_number_unsigned()) {
        return fail(std::string("event: argument `") + key + "` must be a callback id");
    }
    return args[key].get<std::uint64_t>();
}

}  // namespace

Result<nlohmann::json> listen_to_event(const WindowRef& requester, std::uint64_t document,
                                       const nlohmann::json& args) {
    auto name = event_name(args);
    if (!name) return fail(std::move(name).error().description);
    auto handler = callback_id(args, "handler");
    if (!handler) return fail(std::move(handler).error().description);
    registry().add(requester, document, *handler, std::move(*name));
    return nlohmann::json(*handler);
}

Result<nlohmann::json> end_event_listener(const WindowRef& requester, const nlohmann::json& args) {
    auto name = event_name(args);
    if (!name) return fail(std::move(name).error().description);
    auto id = callback_id(args, "id");
    if (!id) return fail(std::move(id).error().description);
    registry().remove(requester, *id);
    return nlohmann::json(nullptr);
}

Result<nlohmann::json> emit_event(const AppInstance& app, const WindowRef& requester,
                                  const nlohmann::json& args) {
    auto name = event_name(args);
    if (!name) return fail(std::move(name).error().description);
    nlohmann::json payload = args.contains("payload") ? args["payload"] : nlohmann::json(nullptr);
    for (const auto& window : all_windows(app)) {
        const std::uint64_t shown = shown_document(window);
        for (std::uint64_t callback : registry().callbacks_for(window, shown, *name)) {
            nlohmann::json event = {
                {"event", *name}, {"id", callback}, {"payload", payload}, {"windowLabel", requester.label()}};
            // ASCII-only JSON is a valid script literal whatever the payload holds.
            std::string script = "window.__QUORVALE_CB__(" + std::to_string(callback) + ", " +
                                 event.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ")";
            // A window that closes meanwhile just misses the event.
            (void)run_document_script(window, shown, std::move(script));
        }
    }
    return nlohmann::json(nullptr);
}

}  // namespace framework::detail
