#pragma once
#include <string>

namespace quorvale {

// Removal of whole UTF-8 characters from either end; nothing happens to an empty text.
void drop_first_character(std::string& text);
void drop_last_character(std::string& text);

}  // namespace quorvale
