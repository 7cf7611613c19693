#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace framework::detail {

enum class HostKind {
    none,    // the address has no host (about:blank, data:, a file address without host)
    domain,  // a name, lower-cased for the schemes of the web
    ipv4,
    ipv6,
};

// The parts of a page's address that the remote-origin check looks at, parsed the way
// browsers parse addresses: scheme and host of the web schemes lower-cased, the host
// percent-decoded, numeric hosts in any of their spellings (127.1, 0x7f.0.0.1) seen as
// IPv4, bracketed hosts as IPv6.
struct WebAddress {
    std::string scheme;
    HostKind host_kind = HostKind::none;
    std::string host;
    std::optional<unsigned> port;
};

// None when the text is no valid absolute address.
std::optional<WebAddress> parse_web_address(std::string_view text);

}  // namespace framework::detail
