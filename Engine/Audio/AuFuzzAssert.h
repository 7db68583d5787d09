#pragma once
// For the audio fuzz programs: an assertion of the audio code is a finding
// (the abort keeps the input); assertions elsewhere are recorded and pass.

#include "Core/Platform/Common/Error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline void AuFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!std::strstr(file, "Engine/Audio/"))
        return;
    fprintf(stderr, "assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

inline void AuFuzzInstallAssert() {
    ErrorSetAssertRecorder(AuFuzzAssert);
}
