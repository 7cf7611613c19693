#include "origin_check.hpp"

#include <algorithm>
#include <string>

#include "web_address.hpp"

namespace framework::detail {
namespace {

constexpr std::string_view remote_access_docs =
    " See RemoteOriginAccess in framework/include/framework/context.hpp for how to let remote pages send "
    "requests.";

// Exact match of the label against the rule's list of windows.
bool names_window(const RemoteOriginAccess& rule, std::string_view label) {
    return std::find(rule.windows.begin(), rule.windows.end(), label) != rule.windows.end();
}

// Only domain hosts can match, so a URL that did not parse or has another kind of host matches no
// rule. A rule without a scheme accepts any scheme, and the host must equal the domain exactly.
bool matches_address(const RemoteOriginAccess& rule, const std::optional<WebAddress>& address) {
    if (!address || address->host_kind != HostKind::domain) return false;
    if (rule.scheme && *rule.scheme != address->scheme) return false;
    return address->host == rule.domain;
}

// window_named means some rule named the window, so the URL is the missing part; this branch also
// wins when both flags hold. address_matched alone blames the window, and neither flag names both.
std::string refusal(bool window_named, bool address_matched, std::string_view label, std::string_view url) {
    std::string text;
    if (window_named) {
        text = "Scope not defined for URL `" + std::string(url) + "`.";
    } else if (address_matched) {
        text = "Scope not defined for window `" + std::string(label) + "`.";
    } else {
        text =
            "Scope not defined for window `" + std::string(label) + "` and URL `" + std::string(url) + "`.";
    }
    return text + std::string(remote_access_docs);
}

}  // namespace

bool is_app_origin(std::string_view page_url) {
    auto address = parse_web_address(page_url);
    return address && address->scheme == "app" && address->host_kind == HostKind::domain &&
           address->host == "localhost" && !address->port;
}

Result<const RemoteOriginAccess*> match_remote_origin(const SecuritySettings& security,
                                                      std::string_view window_label,
                                                      std::string_view page_url) {
    // A null rule stands for the app origin, which passes without any rule.
    if (is_app_origin(page_url)) return static_cast<const RemoteOriginAccess*>(nullptr);
    auto address = parse_web_address(page_url);
    bool window_named = false;
    bool address_matched = false;
    // The flags gather over all rules, so the refusal can tell which half of a rule never matched.
    for (const auto& rule : security.remote_access) {
        bool window_ok = names_window(rule, window_label);
        bool address_ok = matches_address(rule, address);
        if (window_ok && address_ok) return &rule;
        window_named = window_named || window_ok;
        address_matched = address_matched || address_ok;
    }
    return fail(refusal(window_named, address_matched, window_label, page_url));
}

Result<> check_remote_origin(const SecuritySettings& security, std::string_view window_label,
                             std::string_view page_url) {
    auto rule = match_remote_origin(security, window_label, page_url);
    if (!rule) return fail(std::move(rule).error().description);
    return {};
}

Result<> check_page_api_origin(const SecuritySettings& security, std::string_view window_label,
                               std::string_view page_url) {
    auto rule = match_remote_origin(security, window_label, page_url);
    if (!rule) return fail(std::move(rule).error().description);
    // A null rule is the app origin, which may always use the page API; a remote page needs
    // api_allowed on its rule.
    if (*rule != nullptr && !(*rule)->api_allowed) {
        return fail("The remote-access rule for `" + (*rule)->domain + "` does not allow the page API." +
                    std::string(remote_access_docs));
    }
    return {};
}

}  // namespace framework::detail
