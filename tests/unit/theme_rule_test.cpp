#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "theme_rule.hpp"

namespace framework::detail {
namespace {

// The page API's theme query and the theme events once followed two rules; names that
// merely contain "dark" told them apart.
TEST(ThemeRule, DarkByPreferenceOrByTheNameSuffix) {
    struct Case {
        bool prefers_dark;
        std::string_view name;
        bool dark;
    };
    for (const Case& c : std::array<Case, 9>{{{false, "Adwaita", false},
                                              {false, "Adwaita-dark", true},
                                              {false, "Yaru-DARK", true},
                                              {false, "-dark", true},
                                              {false, "Darkness", false},
                                              {false, "Adwaita-dark-blue", false},
                                              {false, "dark", false},
                                              {false, "", false},
                                              {true, "Adwaita", true}}}) {
        EXPECT_EQ(theme_is_dark(c.prefers_dark, c.name), c.dark)
            << c.name << " preferring dark " << c.prefers_dark;
    }
}

}  // namespace
}  // namespace framework::detail
