#pragma once
// Test support: programs run beside a test (a server, a tool), their output
// read with a deadline, and ended with the test or with the process.

#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline constexpr int TEST_PROGRAM_POLL_MS = 50;
// How long a program may take to answer or to end.
inline constexpr std::chrono::seconds TEST_PROGRAM_WAIT{10};

// This process's environment with changes: each "NAME=value" set, each bare
// "NAME" removed.
inline std::vector<std::string> TestProgramEnvironment(const std::vector<std::string>& changes) {
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string name = nameOf(*entry);
        if (std::none_of(changes.begin(), changes.end(), [&](const std::string& c) { return nameOf(c) == name; }))
            env.emplace_back(*entry);
    }
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    return env;
}

inline std::vector<char*> TestProgramPointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts args in a new process, its output (with its errors when asked) on
// outFd or nowhere when -1, ended with this process; answers its id, or -1.
// Everything is made before the fork: the child only calls what is safe
// between a fork and an exec in a process with threads.
inline pid_t TestStartProgram(std::vector<std::string> args, int outFd, bool errors,
                              const std::vector<std::string>& envChanges = {}) {
    std::vector<std::string> env = TestProgramEnvironment(envChanges);
    const std::vector<char*> argv = TestProgramPointers(args);
    const std::vector<char*> envp = TestProgramPointers(env);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        dup2(outFd >= 0 ? outFd : nowhere, STDOUT_FILENO);
        dup2(outFd >= 0 && errors ? outFd : nowhere, STDERR_FILENO);
        // The program keeps none of the test's other descriptors: a death
        // test's status pipe held by a program that outlives the test's
        // child (a display server started there) would keep the test
        // waiting for ever.
        close_range(STDERR_FILENO + 1, ~0U, 0);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(nowhere);
    return pid;
}

// The start of one of this test program's disabled tests ("Suite.DISABLED_
// Name") in a fresh copy of the program, whatever shard this process runs.
// Code that a test runs in a child process runs there: a forked copy of a
// process with threads keeps forever any lock another thread held at the
// fork. Start it with the environment changes TEST_CHILD_ENV.
inline std::vector<std::string> TestChildTestArgs(const std::string& test) {
    return {"/proc/self/exe", "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"};
}
inline const std::vector<std::string> TEST_CHILD_ENV = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"};

// A program run beside the test, ended with the test (and with the process
// if it dies first).
class CTestProgram {
public:
    // outFd (optional) receives the read end of a pipe from its output (with
    // its errors when asked); what it does not hand over goes nowhere. env
    // changes the environment it starts with (see TestProgramEnvironment).
    explicit CTestProgram(std::vector<std::string> args, int* outFd = nullptr, bool errors = false,
                          const std::vector<std::string>& env = {}) {
        int out[2] = {-1, -1};
        if (outFd && pipe2(out, O_CLOEXEC))
            return;
        m_pid = TestStartProgram(std::move(args), outFd ? out[1] : -1, errors, env);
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
            [](int) { usleep(TEST_PROGRAM_POLL_MS * 1000); }, TEST_PROGRAM_WAIT);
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
inline std::string TestReadProgram(int fd, bool lineOnly, std::chrono::seconds limit = TEST_PROGRAM_WAIT) {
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

// A disabled test's run in a child (see TestChildTestArgs) with more
// environment changes; answers its exit status, or -1 when it did not end in time.
inline int TestRunChildTest(const std::string& test, std::vector<std::string> env = {}) {
    env.insert(env.end(), TEST_CHILD_ENV.begin(), TEST_CHILD_ENV.end());
    CTestProgram child(TestChildTestArgs(test), nullptr, false, env);
    return child.Started() ? child.Wait() : -1;
}
