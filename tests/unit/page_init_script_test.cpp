#include "page_init_script.hpp"

#include <gtest/gtest.h>

#include <string>

namespace framework::detail {
namespace {

// The script file is compiled in at build time: the whole function expression, and the call
// with the key right behind its closing parenthesis.
TEST(PageInitScript, IsTheScriptFileCalledWithTheKey) {
    const std::string script = page_init_script("0a1b");
    EXPECT_TRUE(script.starts_with("(function (bridgeKey) {\n  \"use strict\";\n")) << script.substr(0, 80);
    EXPECT_TRUE(script.ends_with("  }, true);\n})(\"0a1b\");\n")) << script.substr(script.size() - 80);
    EXPECT_NE(script.find("define(window, \"__QUORVALE_CB__\""), std::string::npos);
}

}  // namespace
}  // namespace framework::detail
