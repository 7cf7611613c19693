#pragma once
// The framework's own way into the public handles, which show their users nothing but the
// operations: the backend makes them and reads what they refer to.
#include <memory>

#include "framework/app.hpp"
#include "framework/tray.hpp"
#include "framework/window.hpp"

namespace framework::detail {

struct HandleAccess {
    static AppInstance instance(std::shared_ptr<App> app) { return AppInstance(std::move(app)); }
    static const std::shared_ptr<App>& app(const AppInstance& instance) { return instance.app_; }

    static WindowRef window_ref(std::shared_ptr<WindowEntry> entry) { return WindowRef(std::move(entry)); }
    static const std::shared_ptr<WindowEntry>& entry(const WindowRef& window) { return window.entry_; }

    static NativeWebView web_view(std::shared_ptr<WindowEntry> entry) {
        return NativeWebView(std::move(entry));
    }
    static const std::shared_ptr<WindowEntry>& entry(const NativeWebView& view) { return view.window_; }

    static WebViewController controller(std::shared_ptr<WindowEntry> entry) {
        return WebViewController(std::move(entry));
    }
    static const std::shared_ptr<WindowEntry>& entry(const WebViewController& controller) {
        return controller.window_;
    }

    static TrayIconRef tray_ref(std::shared_ptr<TrayEntry> entry) { return TrayIconRef(std::move(entry)); }
    static const std::shared_ptr<TrayEntry>& entry(const TrayIconRef& tray) { return tray.entry_; }
};

}  // namespace framework::detail
