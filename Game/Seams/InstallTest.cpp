/*
 * Runs InstallGetUserDataPath against pairs of XDG_DATA_HOME and HOME values and checks which base
 * folder wins.
 */
#include "Game/Seams/Install.h"

#include "Core/Platform/Common/Env.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InstallUserDataPathTest, XdgDataHomeElseHomeElseExeFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        std::u16string expected;  // empty: the executable's folder
    };
    // Null stands for an unset variable and "" for one that is set but empty; both, like a
    // relative path, must fall through to HOME.
    const Case cases[] = {
        {"/xdg", "/home/p", u"/xdg/Vessari 2"},
        {"relative/dir", "/home/p", u"/home/p/.local/share/Vessari 2"},
        {"", "/home/p", u"/home/p/.local/share/Vessari 2"},
        {nullptr, "/home/p", u"/home/p/.local/share/Vessari 2"},
        {nullptr, nullptr, u""},
    };
    // The executable's folder depends on where the test runs, so it is asked for here and replaces
    // an empty expected string.
    char16_t exeFolder[ENV_MAX_PATH];
    PlatformGetExeDirectory(ENV_MAX_PATH, exeFolder);
    for (const Case& c : cases) {
        CTestEnvVar xdg("XDG_DATA_HOME", c.xdg);
        CTestEnvVar home("HOME", c.home);
        char16_t path[ENV_MAX_PATH];
        InstallGetUserDataPath(path, ENV_MAX_PATH);
        EXPECT_EQ(TestSlashes(path), c.expected.empty() ? std::u16string(exeFolder) : c.expected)
            << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
