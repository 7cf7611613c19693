/*
 * Removes one whole UTF-8 character at either end by also removing the continuation bytes next to
 * the boundary.
 */
#include "utf8_chars.hpp"

namespace quorvale {
namespace {
bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
}  // namespace

void drop_first_character(std::string& text) {
    if (text.empty()) return;
    std::size_t end = 1;
    while (end < text.size() && is_continuation(text[end])) ++end;
    text.erase(0, end);
}

void drop_last_character(std::string& text) {
    if (text.empty()) return;
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) --start;
    text.erase(start);
}

}  // namespace quorvale
