// Interim reporter until the full error reporter lands: prints and ends.
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Error.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {
std::atomic<FErrorAssertRecorder> s_assertRecorder{nullptr};
}

void ErrorSetAssertRecorder(FErrorAssertRecorder recorder) {
    s_assertRecorder.store(recorder);
}

void ErrorAssert(const char* expression, const char* file, unsigned line) {
    if (FErrorAssertRecorder recorder = s_assertRecorder.load()) {
        recorder(expression, file ? file : __FILE__, line);
        return;
    }
    fprintf(stderr, "Assertion failed: %s (%s:%u)\n", expression, file ? file : __FILE__, line);
    _exit(1);
}

void ErrorFatal(unsigned kind, const char* message, const char* file, unsigned line,
                const char* description) {
    fprintf(stderr, "Fatal error (%u): %s (%s:%u) %s\n", kind, message, file, line,
            description ? description : "");
    _exit(1);
}
