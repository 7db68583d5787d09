/*
 * Tests the single-instance guard, the start at exit, the process arguments and the string list
 * reader. Cases that need a second client or a real process exit run a LaunchGuardChild test in a
 * child process; those have DISABLED_ names, so that a normal run skips them. Titles and file
 * paths reach a child through two environment variables, and its answer comes back as the exit
 * status or in a file. The guard tests share a fixture that puts the lock files into a temporary
 * folder.
 */
#include "Engine/Launch/Launch.h"
#include "Engine/Launch/LaunchTestSupport.h"

#include "Core/Platform/Common/Env.h"
#include "Kits/Win32/Win32TestDisplay.h"
#include "Services/Cmd/Cmd.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* LAUNCH_GUARD_TITLE_ENV = "KX_GUARD_TEST_TITLE";
constexpr const char* LAUNCH_GUARD_FILE_ENV = "KX_GUARD_TEST_FILE";

// An unset variable gives an empty string, since a std::string must not be built from null.
std::string LaunchGuardChildEnv(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

// The guard's answer in a child: 2 x result + noWindow (-1 when the child
// did not end within the test programs' wait).
int LaunchGuardTestSecond(const std::string& title, const char* child = "LaunchGuardChild.DISABLED_Second") {
    // Under the default child the status is 0 when it took the lock, 2 when it was refused but
    // found the window, and 3 when it was refused and found none.
    return TestRunChildTest(child, {std::string(LAUNCH_GUARD_TITLE_ENV) + "=" + title});
}

class LaunchGuardTest : public ::testing::Test {
protected:
    // A title of its own for each test: the lock stays held by this
    // process once taken.
    std::string Title() const {
        return std::string("Guard test ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    CLaunchTestFolder m_folder;
    // Declared after m_folder because it takes its path from it. The lock files of the test
    // process land there instead of in the user's real runtime folder.
    CTestEnvVar m_runtime{"XDG_RUNTIME_DIR", m_folder.Path().c_str()};
};

TEST_F(LaunchGuardTest, ASecondClientSeesTheFirstAndFindsNoWindow) {
    // Without a display InstanceGuardRounds drops its rounds to 0, so a refused client answers
    // without looking for a window.
    CTestEnvVar display("DISPLAY", nullptr);
    // Starts as true so that the check below proves that the guard cleared it.
    bool noWindow = true;
    ASSERT_EQ(InstanceGuard(Title().c_str(), &noWindow), 0u);
    EXPECT_FALSE(noWindow);
    const fs::path lock = m_folder / ("CV-Mutex-Window-" + Title());
    ASSERT_TRUE(fs::exists(lock));
    EXPECT_EQ(fs::status(lock).permissions(), fs::perms(0600));
    // 3 is 2 x 1 + 1: refused, and no window found.
    EXPECT_EQ(LaunchGuardTestSecond(Title()), 3);
}

// The whole guard's rounds wait a minute for the other client's window;
// without a display none can come, and the answer is at once.
TEST_F(LaunchGuardTest, WithoutADisplayASecondClientDoesNotWaitForTheFirstsWindow) {
    CTestEnvVar display("DISPLAY", nullptr);
    bool noWindow = true;
    ASSERT_EQ(InstanceGuard(Title().c_str(), &noWindow), 0u);
    // This child calls InstanceGuard itself, with its 240 rounds of 250 ms, where the other child
    // asks for a single round.
    EXPECT_EQ(LaunchGuardTestSecond(Title(), "LaunchGuardChild.DISABLED_SecondWithAllRounds"), 3);
}

TEST_F(LaunchGuardTest, AKilledHolderDoesNotBlock) {
    const std::string title = Title();
    const fs::path answer = m_folder / "answer";
    {
        std::vector<std::string> env = TEST_CHILD_ENV;
        env.push_back(std::string(LAUNCH_GUARD_TITLE_ENV) + "=" + title);
        env.push_back(std::string(LAUNCH_GUARD_FILE_ENV) + "=" + answer.string());
        CTestProgram holder(TestChildTestArgs("LaunchGuardChild.DISABLED_Holder"), nullptr, false, env);
        ASSERT_TRUE(holder.Started());
        // The file appears only after the holder has tried for the lock, so the second client
        // below cannot get in ahead of it.
        ASSERT_TRUE(LaunchTestWaitForFile(answer));
        EXPECT_EQ(LaunchTestRead(answer), "y");
        EXPECT_EQ(LaunchGuardTestSecond(title), 3);  // held while the holder runs
    }  // the holder is killed
    // With 0 rounds only the first attempt can take the lock, so this passes only if the lock went
    // away with the killed process and not after some wait.
    bool noWindow = true;
    EXPECT_EQ(InstanceGuardRounds(title.c_str(), 0, &noWindow), 0u);
    EXPECT_FALSE(noWindow);
}

TEST_F(LaunchGuardTest, TheRunningClientsWindowIsBroughtToTheFront) {
    TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
    CWin32TestClient client;
    Display* display = client.Get();
    ASSERT_NE(display, nullptr);
    const std::string title = Title();
    // Windows of the title: one of another class, then the client's, both
    // not shown.
    auto make = [&](const char* className) {
        // XCreateSimpleWindow does not map the window, so one that is mapped later was brought up
        // by the guard.
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
        XStoreName(display, window, title.c_str());
        XClassHint hint{const_cast<char*>("kx"), const_cast<char*>(className)};
        XSetClassHint(display, window, &hint);
        return window;
    };
    const Window stranger = make("Terminal");
    // The guard looks for classes with the prefix "Corvanth"; this one matches it and "Terminal"
    // does not, though both windows have the same title.
    const Window client2 = make("Corvanth_Dialog_Class");
    // Sends the requests and waits until the server has handled them, so that the child sees both
    // windows over its own connection.
    XSync(display, False);

    bool noWindow = true;
    ASSERT_EQ(InstanceGuard(title.c_str(), &noWindow), 0u);
    // 2 is 2 x 1 + 0: refused, but the window was found, so noWindow stays false.
    EXPECT_EQ(LaunchGuardTestSecond(title), 2);
    EXPECT_TRUE(client.IsMapped(client2));
    EXPECT_FALSE(client.IsMapped(stranger));
    XDestroyWindow(display, stranger);
    XDestroyWindow(display, client2);
    XSync(display, False);
}

TEST_F(LaunchGuardTest, WithoutRuntimeFolderTheLockIsInAPrivateFolder) {
    // Overrides the variable set by the fixture, which sends LaunchGetRuntimePath to the folder
    // under TMPDIR.
    CTestEnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    CTestEnvVar temp("TMPDIR", m_folder.Path().c_str());
    char path[ENV_SYSTEM_PATH_BYTES];
    ASSERT_TRUE(LaunchGetRuntimePath("name", path, sizeof(path)));
    const fs::path folder = m_folder / ("kx-runtime-" + std::to_string(geteuid()));
    EXPECT_EQ(fs::path(path), folder / "name");
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
    // A folder that others may enter is refused.
    chmod(folder.c_str(), 0777);
    // The folder exists now, so its mode is checked: 0777 & 077 is not zero, which gives EACCES.
    EXPECT_FALSE(LaunchGetRuntimePath("name", path, sizeof(path)));
    EXPECT_EQ(errno, EACCES);
}

TEST(LaunchAtExitTest, TheProgramStartsWhenTheProcessExits) {
    CLaunchTestFolder folder;
    const fs::path script = folder / "at-exit";
    LaunchTestWrite(script, LaunchTestArgsScript(), 0755);
    const int status =
        TestRunChildTest("LaunchGuardChild.DISABLED_StartAtExit", {std::string(LAUNCH_GUARD_FILE_ENV) + "=" + script.string()});
    ASSERT_EQ(status, 0);
    // The started program is not waited for by the child, so the child's status can arrive before
    // the script has written its file.
    ASSERT_TRUE(LaunchTestWaitForFile(script.string() + ".args"));
    EXPECT_EQ(LaunchTestRecordedArgs(script), (std::vector<std::string>{"repair", "", "two words"}));
}

TEST(LaunchAtExitTest, ArgumentsThatDoNotFitAreRefused) {
    EXPECT_EQ(TestRunChildTest("LaunchGuardChild.DISABLED_StartTooLongAtExit"), 0);
}

TEST(LaunchProcessArgsTest, TheArgumentsFollowTheProgramName) {
    struct Case {
        const char16_t* commandLine;
        std::vector<std::u16string> args;
    } cases[] = {
        {u"\"/opt/kx/Kx2\" repair", {u"repair"}},
        {u"\"/opt/kx/Kx2\"", {}},
        {u"/opt/kx/Kx2", {}},
        {u"/opt/kx/Kx2 -email a@b \"two words\"", {u"-email", u"a@b", u"two words"}},
    };
    // A copy, because the cases replace the command line of the whole process and it is put back
    // at the end.
    const std::u16string saved = CmdGetProcessCommandLine();
    for (const Case& c : cases) {
        CmdSetProcessCommandLine(c.commandLine);
        CLaunchProcessArgs args;
        std::vector<std::u16string> got;
        for (const char16_t* const* arg = args.Get(); *arg; ++arg)
            got.push_back(*arg);
        EXPECT_EQ(got, c.args);
    }
    CmdSetProcessCommandLine(saved.c_str());
}

TEST(MultiStringNextTest, EachStringUpToTheListsEnd) {
    struct Case {
        std::u16string list;  // with its own terminator
        std::vector<std::u16string> strings;
    } cases[] = {
        {std::u16string(u"ab\0cd\0\0", 7), {u"ab", u"cd"}},
        {std::u16string(u"\0", 1), {}},
        {std::u16string(u"a\0\0b\0\0", 6), {u"a", u"", u"b"}},
        {std::u16string(u"abc\0", 4), {}},  // the terminator is the list's own
        {std::u16string(u"abc", 3), {}},
        {std::u16string(), {}},
    };
    for (const Case& c : cases) {
        const char16_t* cursor = c.list.data();
        std::vector<std::u16string> got;
        // The end passed is one past the last character of the list. For "abc" with one terminator
        // that terminator belongs to the list, so no string is returned.
        while (const char16_t* text = MultiStringNext(&cursor, c.list.data() + c.list.size()))
            got.push_back(text);
        EXPECT_EQ(got, c.strings);
    }
}

// Run only by the tests above, each in a process of its own.

TEST(LaunchGuardChild, DISABLED_Second) {
    bool noWindow = false;
    const uint32_t result = InstanceGuardRounds(LaunchGuardChildEnv(LAUNCH_GUARD_TITLE_ENV).c_str(), 1, &noWindow);
    // Leaves at once with the answer as status; returning would let the test program set a status
    // of its own.
    _exit(int(result ? 2 : 0) + (noWindow ? 1 : 0));
}

TEST(LaunchGuardChild, DISABLED_SecondWithAllRounds) {
    bool noWindow = false;
    const uint32_t result = InstanceGuard(LaunchGuardChildEnv(LAUNCH_GUARD_TITLE_ENV).c_str(), &noWindow);
    _exit(int(result ? 2 : 0) + (noWindow ? 1 : 0));
}

// Takes the guard, says whether it did in the file, and holds it until killed.
TEST(LaunchGuardChild, DISABLED_Holder) {
    bool noWindow = false;
    const bool taken = !InstanceGuardRounds(LaunchGuardChildEnv(LAUNCH_GUARD_TITLE_ENV).c_str(), 1, &noWindow);
    const std::string answer = LaunchGuardChildEnv(LAUNCH_GUARD_FILE_ENV);
    // Written under another name and then renamed, so that the waiting test cannot see the file
    // before its text is complete.
    LaunchTestWrite(answer + ".part", taken ? "y" : "n");
    fs::rename(answer + ".part", answer);
    pause();
    _exit(0);
}

// Each failing step leaves with a status of its own, from 1 to 3, so the status seen by the test
// tells which one it was.
TEST(LaunchGuardChild, DISABLED_StartAtExit) {
    const std::u16string path = LaunchTestWide(LaunchGuardChildEnv(LAUNCH_GUARD_FILE_ENV));
    // Ends the exit right after the start, which runs first.
    atexit([] { _exit(0); });
    const char16_t* args[] = {u"repair", u"", u"two words", nullptr};
    if (!LaunchApplicationAtExit(path.c_str(), args))
        _exit(1);
    // Only the first start is kept.
    const char16_t* other[] = {u"other", nullptr};
    if (LaunchApplicationAtExit(path.c_str(), other))
        _exit(2);
    // Nothing may have been started before the process exits.
    if (fs::exists(LaunchGuardChildEnv(LAUNCH_GUARD_FILE_ENV) + ".args"))
        _exit(3);
    // Must be exit and not _exit, which would skip the exit procedures and with them the start
    // under test.
    exit(0);
}

TEST(LaunchGuardChild, DISABLED_StartTooLongAtExit) {
    // 300 characters and a terminator make 301, more than the 260 places for packed arguments.
    // Status 0 means that the call was refused.
    const std::u16string longArg(300, u'a');
    const char16_t* args[] = {longArg.c_str(), nullptr};
    _exit(LaunchApplicationAtExit(u"/bin/true", args) ? 1 : 0);
}

}  // namespace
