#pragma once
// Test support: programs run beside a test (a server, a tool), their output
// read with a deadline, and ended with the test or with the process.

#include "Tests/TestWait.h"

#include <gtest/gtest.h>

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
