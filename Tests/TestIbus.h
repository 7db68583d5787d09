#pragma once
// Test support: a real input method. ibus with its pinyin engine on a
// private session bus (its XIM server too, when asked), the programs it
// needs, and a test run again whole in a fresh process of its own (the
// input method's clients keep state for the process). Typing goes through
// xdotool on the test display.

#include "Tests/TestEnvVar.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline constexpr int TEST_IBUS_POLL_MS = 50;
// Each wait of a test, and the whole of the fresh process's run.
inline constexpr std::chrono::seconds TEST_IBUS_WAIT{10};
inline constexpr std::chrono::seconds TEST_IBUS_RUN{120};

// A program run beside the test, ended with the test (and with the process
// if it dies first).
class CTestProgram {
public:
    // outFd (optional) receives the read end of a pipe from its output (with
    // its errors when asked); what it does not hand over goes nowhere.
    explicit CTestProgram(std::vector<std::string> args, int* outFd = nullptr, bool errors = false) {
        int out[2] = {-1, -1};
        if (outFd && pipe2(out, O_CLOEXEC))
            return;
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(outFd ? out[1] : nowhere, STDOUT_FILENO);
            dup2(outFd && errors ? out[1] : nowhere, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (outFd) {
            close(out[1]);
            *outFd = out[0];
        }
    }
    ~CTestProgram() {
        if (m_pid > 0 && kill(m_pid, SIGTERM) == 0)
            Wait();
    }
    CTestProgram(const CTestProgram&) = delete;
    CTestProgram& operator=(const CTestProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    // Waits for the end; the exit status, or -1 when it did not end in time
    // (it is then killed).
    int Wait() {
        int status = -1;
        const bool ended = TestPumpUntil(
            "the program's end", [&] { return m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) == m_pid; },
            [](int) { usleep(TEST_IBUS_POLL_MS * 1000); }, TEST_IBUS_WAIT);
        if (!ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

// Reads what a program writes until it closes its end (or the deadline);
// with a line wanted, stops after the first line.
inline std::string TestReadProgram(int fd, bool lineOnly, std::chrono::seconds limit = TEST_IBUS_WAIT) {
    std::string text;
    bool closed = false;
    const auto done = [&] { return closed || (lineOnly && text.find('\n') != std::string::npos); };
    const ::testing::AssertionResult read = TestPumpUntil(
        "the program's output", done,
        [&](int ms) {
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, ms) <= 0)
                return;
            char buffer[512];
            const ssize_t got = ::read(fd, buffer, sizeof(buffer));
            if (got <= 0)
                closed = true;
            else
                text.append(buffer, size_t(got));
        },
        limit);
    EXPECT_TRUE(read);
    close(fd);
    return lineOnly ? text.substr(0, text.find('\n')) : text;
}

// Runs a command to its end and answers its output.
inline std::string TestProgramOutput(std::vector<std::string> args) {
    int fd = -1;
    CTestProgram program(std::move(args), &fd);
    if (!program.Started())
        return {};
    std::string text = TestReadProgram(fd, false);
    program.Wait();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

inline bool TestRunProgram(std::vector<std::string> args) {
    CTestProgram program(std::move(args));
    return program.Started() && program.Wait() == 0;
}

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
            [](int) { usleep(TEST_IBUS_POLL_MS * 1000); }, TEST_IBUS_WAIT);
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
