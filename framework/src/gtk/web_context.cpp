/*
 * Builds the one web context shared by the views. Data folders are prepared from the app
 * identifier, a website data manager is made on them for persistent data and cache, the context is
 * created around that manager, and the app scheme is registered on it.
 */
#include "web_context.hpp"

#include "app_scheme.hpp"
#include "app_state.hpp"
#include "data_folder.hpp"
#include "gobject_ptr.hpp"
#include "loop_dispatch.hpp"

namespace framework::detail {

Result<WebKitWebContext*> create_web_context(App& app) {
    expect_loop_thread();
    auto folders = prepare_data_folders(app.context.identifier);
    if (!folders) return Unexpected(folders.error());
    GObjectPtr<WebKitWebsiteDataManager> data_manager =
        adopt(webkit_website_data_manager_new("base-data-directory", folders->data.c_str(),
                                              "base-cache-directory", folders->cache.c_str(), nullptr));
    if (!data_manager) return fail("cannot create the web views' data store");
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager.get());
    if (context == nullptr) return fail("cannot create the web context");
    // The scheme is registered on the context itself, so every view made with it can load app
    // addresses.
    register_app_scheme(context, app);
    return context;
}

}  // namespace framework::detail
