#include "app_address.hpp"

namespace framework::detail {

std::string app_page_address(std::string_view page) {
    std::string address(app_origin);
    address += '/';
    while (!page.empty() && page.front() == '/') page.remove_prefix(1);
    address += page;
    return address;
}

std::optional<std::string_view> app_origin_remainder(std::string_view address) {
    if (!address.starts_with(app_origin)) return std::nullopt;
    std::string_view remainder = address.substr(app_origin.size());
    // "app://localhost" followed by a port or a longer host name is another origin.
    if (!remainder.empty() && remainder.front() != '/' && remainder.front() != '?' &&
        remainder.front() != '#') {
        return std::nullopt;
    }
    return remainder;
}

}  // namespace framework::detail
