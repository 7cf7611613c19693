#pragma once
// The running application behind every AppInstance.
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <vector>

#include "framework/app.hpp"
#include "framework/context.hpp"
#include "framework/state_store.hpp"
#include "framework/tray.hpp"
#include "window_table.hpp"

namespace framework::detail {

struct App : std::enable_shared_from_this<App> {
    AppContext context;
    StateStore state;
    std::optional<TrayIconSpec> tray_spec;
    std::vector<TrayEventHandler> tray_handlers;
    CommandHandler command_handler;
    WindowTable windows;

    // Set on the event-loop thread before the setup hook runs; unchanged afterwards.
    std::shared_ptr<TrayEntry> tray;
    WebKitWebContext* web_context = nullptr;
};

AppInstance instance_of(App& app);

}  // namespace framework::detail
