#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <optional>
#include <string>

#include "api/get_user_name.hpp"

namespace {

using quorvale::api::os_user_name;
using quorvale::api::user_name_or_unknown;

TEST(UserName, KeepsWellFormedNamesAndReplacesTheRest) {
    struct Case {
        std::optional<std::string> read;
        std::string answered;
    };
    const Case cases[] = {
        {"root", "root"},
        {"Mira.Castellan", "Mira.Castellan"},  // case unchanged
        {" padded ", " padded "},              // nothing trimmed
        {"j\xc3\xbcrgen", "j\xc3\xbcrgen"},    // ü
        {"\xe5\xb1\xb1\xe7\x94\xb0", "\xe5\xb1\xb1\xe7\x94\xb0"},
        {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},  // outside the BMP
        {std::nullopt, "unknown"},
        {"", ""},  // an empty name is a name as written, not a failure
        {"bad\xff", "unknown"},
        {"\xc3", "unknown"},              // cut-off sequence
        {"\xc0\xaf", "unknown"},          // overlong
        {"\xed\xa0\x80", "unknown"},      // a surrogate, the UTF-8 form of an unpaired one
        {"\xf4\x90\x80\x80", "unknown"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read.value_or("<unreadable>"));
        EXPECT_EQ(user_name_or_unknown(c.read), c.answered);
    }
}

#ifdef _WIN32

// GetUserNameW's two calls, the size and then the name, give the account's name.
TEST(UserName, IsTheAccountsNameOnWindows) {
    EXPECT_NE(os_user_name(), "unknown");
}

#else

// Run as root, a child process takes on another effective user: the name must follow it,
// not the real user or the environment.
TEST(UserName, IsTheEffectiveUsersLoginName) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to change the effective user";
    passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_ends[0]);
        setenv("USER", "someone-else", 1);
        setenv("LOGNAME", "someone-else", 1);
        if (seteuid(nobody->pw_uid) != 0) _exit(2);
        std::string name = os_user_name();
        ssize_t written = write(pipe_ends[1], name.data(), name.size());
        _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 3);
    }
    close(pipe_ends[1]);
    std::string received;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(received, "nobody");
    EXPECT_EQ(os_user_name(), "root");
}

#endif

}  // namespace
