#pragma once
// The id of this test run. Death-test children, which run the test again,
// inherit it with the environment, so that they name the parent's files,
// while parallel test processes and parallel runs never share one.

#include <unistd.h>

#include <cstdlib>
#include <string>

inline std::string TestRunId() {
    if (const char* id = getenv("KX_TEST_RUN_ID"))
        return id;
    const std::string id = std::to_string(getpid());
    setenv("KX_TEST_RUN_ID", id.c_str(), 1);
    return id;
}
