#pragma once
// Tests that need a tool of the machine (a virtual display, xclip, a font,
// IPv6 loopback) skip with the reason when it is missing. Under CI (`CI` set
// in the environment) a missing tool fails the test instead, so a broken
// install cannot stay green.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

inline bool TestRunsInCi() {
    const char* ci = getenv("CI");
    return ci && *ci;
}

// Whether a program of this name is on PATH.
inline bool TestHasProgram(const char* name) {
    const char* path = getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Use in a test body or in SetUp: returns from it when the tool is missing.
// A SetUp that calls a base SetUp using it stops on
// `HasFatalFailure() || IsSkipped()`: under CI the base failed, not skipped.
#define TEST_REQUIRE(available, reason)                           \
    do {                                                          \
        if (!(available)) {                                       \
            if (TestRunsInCi())                                   \
                FAIL() << "missing on this machine: " << reason;  \
            GTEST_SKIP() << reason;                               \
        }                                                         \
    } while (0)
