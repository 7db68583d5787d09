#pragma once
// The fuzz programs of the one program that holds them all: each one's name
// (its file's) and entry points. The table is written by the build
// (kx_fuzz_targets in cmake/KxModule.cmake).

#include <cstddef>
#include <cstdint>

using FFuzzRun = int (*)(const uint8_t* data, size_t size);
using FFuzzInitialize = int (*)(int* argc, char*** argv);

struct SFuzzProgram {
    const char* name;
    FFuzzRun run;
    FFuzzInitialize initialize;  // null when the program has no setup
};

// The programs in name order; their number in *count.
const SFuzzProgram* FuzzProgramTable(size_t* count);
