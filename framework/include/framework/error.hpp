#pragma once
#include <string>
#include <utility>

#include "framework/expected.hpp"

namespace framework {

// The framework's error: one description that a person can read.
struct Error {
    std::string description;
};

inline Unexpected<Error> fail(std::string description) {
    return Unexpected<Error>(Error{std::move(description)});
}

template <class T = void>
using Result = Expected<T, Error>;

}  // namespace framework
