/*
 * Routes a page command by name. An unknown name is rejected with a not-found text.
 * get_system_text and get_win_url are answered on the calling thread from the Config that must be
 * registered in the request's state store. For get_user_name, the reply is moved into a spawned
 * task that answers it later. Each path takes the reply from the request exactly once.
 */
#include "dispatch_command.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "api/command_name.hpp"
#include "api/config.hpp"
#include "api/get_system_text.hpp"
#include "api/get_user_name.hpp"
#include "api/get_win_url.hpp"
#include "framework/fatal.hpp"
#include "framework/state_store.hpp"
#include "framework/tasks.hpp"

namespace quorvale::api {
namespace {

using ManagedConfig = framework::Mutex<Config>;

// Looks up the registered Mutex<Config> in the request's state; `command` is used only to name the
// caller in the fatal message.
ManagedConfig& managed_config(const framework::CommandRequest& request, std::string_view command) {
    ManagedConfig* config = request.state().find<ManagedConfig>();
    if (config == nullptr) {
        framework::report_fatal("state not managed: argument `state` of command " + std::string(command) +
                                " needs the managed Config, but none was registered");
    }
    return *config;
}

}  // namespace

void dispatch_command(framework::CommandRequest request) {
    auto command = match_command_name(request.name());
    if (!command) {
        std::string text = command_not_found_text(request.name());
        framework::reject_command(request.take_reply(), std::move(text));
        return;
    }
    switch (*command) {
        case PageCommand::get_system_text: {
            std::string title = get_system_text(managed_config(request, "get_system_text"));
            framework::answer_command(request.take_reply(), std::move(title));
            return;
        }
        case PageCommand::get_win_url: {
            framework::AppInstance app = framework::command_app_handle(request);
            // While the managed url is empty, get_win_url reads the configuration file, so this
            // path may touch the disk.
            std::string url = get_win_url(std::move(app), managed_config(request, "get_win_url"));
            framework::answer_command(request.take_reply(), std::move(url));
            return;
        }
        case PageCommand::get_user_name: {
            // std::function needs a copyable closure; the reply inside is still used once.
            auto reply = std::make_shared<framework::CommandReply>(request.take_reply());
            (void)framework::spawn_task([reply] { get_user_name(std::move(*reply)); });
            // The handler returns without waiting, and the task answers later through its copy of
            // the shared reply.
            return;
        }
    }
}

}  // namespace quorvale::api
