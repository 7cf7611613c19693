#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/context.hpp"
#include "framework/error.hpp"
#include "framework/state_store.hpp"
#include "framework/tray.hpp"

namespace framework {

class CommandRequest;

namespace detail {
struct App;
struct HandleAccess;
}  // namespace detail

// The running application's handle: windows, state store, tray, paths, exit. Usable from
// any thread; clone_app_handle makes a copy for another thread or a task.
class AppInstance {
  public:
    const StateStore& state() const;

  private:
    friend struct detail::HandleAccess;
    explicit AppInstance(std::shared_ptr<detail::App> app) : app_(std::move(app)) {}
    std::shared_ptr<detail::App> app_;
};

using TrayEventHandler = std::function<void(const AppInstance&, const TrayAction&)>;
using SetupHook = std::function<Result<>(AppInstance&)>;
using CommandHandler = std::function<void(CommandRequest)>;

struct AppBuilder {
    StateStore state;
    std::optional<TrayIconSpec> tray;
    std::vector<TrayEventHandler> tray_handlers;
    SetupHook setup;
    CommandHandler command_handler;
};

AppBuilder make_app_builder();
void set_app_tray(AppBuilder& builder, TrayIconSpec tray);
void add_tray_event_handler(AppBuilder& builder, TrayEventHandler handler);
void set_setup_hook(AppBuilder& builder, SetupHook hook);
void set_command_handler(AppBuilder& builder, CommandHandler handler);

// Builds the application (event loop, tray, windows in the definition's order, setup hook)
// and runs its event loop. Returns only with the error that made the build fail; a normal
// end (last window closed, exit_app) ends the process without returning.
Error run_app(AppBuilder builder, AppContext context);

// Removes every tray icon, flushes standard output and ends the process with `code`
// without waiting for workers.
[[noreturn]] void exit_app(const AppInstance& app, int code);

// A second handle on the same application (a cheap copy: closures that std::function holds
// must be copyable, so the handle is too).
AppInstance clone_app_handle(const AppInstance& app);

}  // namespace framework
