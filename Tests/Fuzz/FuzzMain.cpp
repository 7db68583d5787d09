// The entry points libFuzzer calls in the one program that holds every fuzz
// program. Each fuzz program's file defines its own entry points under names
// of its own (cmake/KxModule.cmake, kx_fuzz_targets); the build links the
// program under each fuzz program's name, and the name it was started under
// picks the program that runs.

#include "Tests/Fuzz/FuzzPrograms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const SFuzzProgram* s_fuzzProgram;

const char* FuzzProgramName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

const SFuzzProgram* FuzzProgramFind(const char* name) {
    size_t count = 0;
    const SFuzzProgram* programs = FuzzProgramTable(&count);
    for (size_t index = 0; index < count; ++index) {
        if (!std::strcmp(programs[index].name, name))
            return &programs[index];
    }
    return nullptr;
}

[[noreturn]] void FuzzProgramUnknown(const char* name) {
    size_t count = 0;
    const SFuzzProgram* programs = FuzzProgramTable(&count);
    std::fprintf(stderr, "%s: no fuzz program of this name; start one of these links to this program:\n", name);
    for (size_t index = 0; index < count; ++index)
        std::fprintf(stderr, "  %s\n", programs[index].name);
    std::exit(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* name = FuzzProgramName((*argv)[0]);
    s_fuzzProgram = FuzzProgramFind(name);
    if (!s_fuzzProgram)
        FuzzProgramUnknown(name);
    return s_fuzzProgram->initialize ? s_fuzzProgram->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return s_fuzzProgram->run(data, size);
}
