// The resize listener of "main", kept apart from the rest of the zoom code: it needs the
// channel and nothing of the web view.
#include <memory>
#include <variant>

#include "framework/fatal.hpp"
#include "zoom.hpp"

namespace quorvale {

framework::WindowListener forward_resize(SizeSender sizes) {
    // WindowListener must be copyable and the sender is not: the listener shares one sender,
    // which dies with the last copy of the listener.
    auto sender = std::make_shared<SizeSender>(std::move(sizes));
    return [sender](const framework::WindowEventInfo& event) {
        const auto* resized = std::get_if<framework::window_event::Resized>(&event);
        if (resized == nullptr) return;
        const SizePair size{static_cast<double>(resized->size.width),
                            static_cast<double>(resized->size.height)};
        framework::expect_ok(framework::channel_send(*sender, size), "channel_send");
    };
}

}  // namespace quorvale
