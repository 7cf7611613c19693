#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace test_names {

// CTest shows these names; GoogleTest allows only letters, digits and underscores in them,
// and the index keeps two cases whose texts differ only in other bytes apart.
inline std::string indexed_name(std::size_t index, std::string_view text) {
    constexpr std::size_t longest_text = 40;
    std::string name = std::to_string(index);
    if (!text.empty()) name += '_';
    for (const char byte : text.substr(0, longest_text)) {
        const bool plain =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        name += plain ? byte : '_';
    }
    return name;
}

// Names a case after one of its text fields, e.g. NamedBy<&Case::input>{}.
template <auto field>
struct NamedBy {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& param_info) const {
        return indexed_name(param_info.index, param_info.param.*field);
    }
};

}  // namespace test_names
