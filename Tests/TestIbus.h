#pragma once
// Test support: a real input method. ibus with its pinyin engine on a
// private session bus (its XIM server too, when asked), the programs it
// needs, and a test run again whole in a fresh process of its own (the
// input method's clients keep state for the process). Typing goes through
// xdotool on the test display.

#include "Tests/TestEnvVar.h"
#include "Tests/TestFolder.h"
#include "Tests/TestProgram.h"
#include "Tests/TestRequire.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The whole of the fresh process's run.
inline constexpr std::chrono::seconds TEST_IBUS_RUN{120};

// Types text, or presses keys by name ("space"), into the focused window.
inline bool TestIbusType(const char* what, bool keys = false) {
    return TestRunProgram({"timeout", "5", "xdotool", keys ? "key" : "type", "--delay", "30", what});
}

// Focuses a window of the test display and waits until it has the focus.
inline bool TestIbusFocus(uint64_t window) {
    return TestRunProgram({"timeout", "5", "xdotool", "windowfocus", "--sync", std::to_string(window)});
}

inline const char* const TEST_IBUS_ENGINE = "/usr/share/ibus/component/libpinyin.xml";

// The first program the tests need that is missing, or null.
inline const char* TestIbusMissing() {
    if (!TestHasProgram("ibus-daemon") || !TestHasProgram("ibus"))
        return "ibus is not installed";
    if (access(TEST_IBUS_ENGINE, R_OK) != 0)
        return "ibus-libpinyin is not installed";
    if (!TestHasProgram("dbus-daemon"))
        return "dbus-daemon is not installed";
    if (!TestHasProgram("xdotool") || !TestHasProgram("timeout"))
        return "xdotool is not installed";
    return nullptr;
}

// A session bus of its own with ibus on it running libpinyin, in folders of
// its own (HOME and the XDG folders point there). With xim, ibus also runs
// its XIM server on the display, which announces itself as "@server=ibus"
// on the display's root window soon after.
class CTestIbusSession {
public:
    bool Start(bool xim = false) {
        if (!m_folder.Valid())
            return false;
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = m_folder.Path(name);
            mkdir(folder.c_str(), 0700);
            setenv(name, folder.c_str(), 1);
        }
        int fd = -1;
        m_bus = std::make_unique<CTestProgram>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--print-address=1"},
            &fd);
        const std::string address = m_bus->Started() ? TestReadProgram(fd, true) : std::string();
        if (address.empty())
            return false;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        std::vector<std::string> daemon{"ibus-daemon", "--replace", "--panel=disable",
                                        "--emoji-extension=disable"};
        if (xim)
            daemon.push_back("--xim");
        m_ibus = std::make_unique<CTestProgram>(std::move(daemon));
        // The daemon answers once it runs; the engine is set once it started.
        return TestPumpUntil(
            "ibus running libpinyin",
            [] {
                TestRunProgram({"timeout", "5", "ibus", "engine", "libpinyin"});
                return TestProgramOutput({"timeout", "5", "ibus", "engine"}) == "libpinyin";
            },
            [](int) { usleep(TEST_PROGRAM_POLL_MS * 1000); }, TEST_PROGRAM_WAIT);
    }
    ~CTestIbusSession() {
        if (m_ibus && m_ibus->Started())
            TestRunProgram({"timeout", "5", "ibus", "exit"});
    }

private:
    CTestFolder m_folder{"TestIbus"};
    std::unique_ptr<CTestProgram> m_bus;
    std::unique_ptr<CTestProgram> m_ibus;
};

// Runs the current test again in a fresh process, with childVar set there,
// and reports what it found: its skip, failure or pass.
inline void TestIbusRunAlone(const char* childVar) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    CTestEnvVar child(childVar, "1");
    // The test runs whole there, not as one shard of a run.
    CTestEnvVar shards("GTEST_TOTAL_SHARDS", nullptr);
    CTestEnvVar shard("GTEST_SHARD_INDEX", nullptr);
    int fd = -1;
    CTestProgram program({"/proc/self/exe", filter}, &fd, true);
    ASSERT_TRUE(program.Started());
    const std::string output = TestReadProgram(fd, false, TEST_IBUS_RUN);
    const int status = program.Wait();
    if (status == 0 && output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
