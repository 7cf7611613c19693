/*
 * Answers WebKit's requests for the app URI scheme from the application's asset table.
 * register_app_scheme routes every request of the scheme to on_app_request and marks the scheme
 * secure and CORS-enabled. Each request first releases any page scripts held for the requesting
 * web view. Then answer turns the address into a path under the app origin and serves that asset.
 * The request ends either with a 200 response whose body stream owns the asset bytes, or with an
 * error.
 */
#include "app_scheme.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <memory>
#include <vector>

#include "app_state.hpp"
#include "first_page_scripts.hpp"
#include "framework/assets.hpp"
#include "gobject_ptr.hpp"
#include "loop_dispatch.hpp"

namespace framework::detail {
namespace {

void free_body(gpointer data) {
    delete static_cast<std::vector<std::uint8_t>*>(data);
}

// Every failure, whatever its cause, reaches WebKit as G_IO_ERROR_NOT_FOUND carrying the given
// text as its message.
void fail_request(WebKitURISchemeRequest* request, const std::string& text) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, App& app) {
    const char* address = webkit_uri_scheme_request_get_uri(request);
    // An absent URI is checked as an empty address instead of being dereferenced.
    auto remainder = app_origin_remainder(address != nullptr ? address : "");
    if (!remainder) {
        fail_request(request, "not an address of the app origin");
        return;
    }
    auto served = serve_app_asset(app.context.assets, *remainder);
    if (!served) {
        fail_request(request, served.error().description);
        return;
    }
    // The body moves to the heap so its bytes keep a fixed address after this function returns.
    // The stream reads them in place and frees nothing itself (null destroy notify), so ownership
    // passes through the object data below.
    auto body = std::make_unique<std::vector<std::uint8_t>>(std::move(served->body));
    auto length = static_cast<gint64>(body->size());
    const void* bytes = body->data();
    GObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_data(bytes, length, nullptr));
    // The stream keeps the body alive until it is read or dropped.
    g_object_set_data_full(G_OBJECT(stream.get()), "quorvale-body", body.release(),
                           guarded<free_body, "dropping an app-origin answer">);

    GObjectPtr<WebKitURISchemeResponse> response =
        adopt(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_content_type(response.get(), served->content_type.c_str());
    // The content type goes both to the response and into the headers; the wildcard origin lets
    // pages of other origins fetch these assets.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    soup_message_headers_set_content_type(headers, served->content_type.c_str(), nullptr);
    // The response takes over the headers.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
    App& app = *static_cast<App*>(data);
    // Before the answer: a navigation among the held scripts then overtakes a failed page.
    first_page_requested(app, webkit_uri_scheme_request_get_web_view(request));
    answer(request, app);
}

}  // namespace

// The App is handed over as user data with no destroy notify, so it must outlive the web context.
void register_app_scheme(WebKitWebContext* context, App& app) {
    std::string scheme(app_scheme);
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(), guarded<on_app_request, "answering an app-origin request">, &app, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace framework::detail
