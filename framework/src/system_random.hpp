#pragma once
// Bytes from the operating system's random source, for ids and keys that must not be guessed.
#include <span>
#include <string>

#include "framework/error.hpp"

namespace framework::detail {

Result<> fill_random(std::span<unsigned char> bytes);

// Lower-case hexadecimal digits, two per byte.
std::string hex_text(std::span<const unsigned char> bytes);

// A random (version 4) UUID in its 36-character text form.
Result<std::string> random_uuid();

}  // namespace framework::detail
