/*
 * Loads the driver library, resolves its entry points by name and keeps them in one process-wide
 * table. The table is replaced only after everything succeeded, and ComputeDriver hands it out by
 * reference.
 */
#include "Engine/Compute/Windows/ComputeDriver.h"

#include "Core/Basics/Str.h"

#include <cstdarg>
#include <cstdio>

const char kComputeDriverLibrary[] = "nvcuda.dll";

namespace {

ComputeDriverProcs s_computeDriverProcs = {};

// The loader's messages go to the standard output.
void ComputeDriverPrint(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, sizeof(text), format, args);
    va_end(args);
    fputs(text, stdout);
    fflush(stdout);
}

// The pointer type is deduced from the member being filled, so each entry gets its declared
// signature without naming it at the call.
template <class F>
bool ComputeDriverResolve(HD3DMODULE library, const char* name, F* proc) {
    *proc = reinterpret_cast<F>(D3dGetProcAddress(library, name));
    if (*proc)
        return true;
    ComputeDriverPrint("Failed to GetProcAddress on function \"%s\" from %s\n", name,
                       kComputeDriverLibrary);
    return false;
}

}  // namespace

ComputeResult ComputeLoadDriver() {
    HD3DMODULE library = D3dLoadModule(kComputeDriverLibrary);
    if (!library) {
        ComputeDriverPrint("LoadLibrary \"%s\" failed!\n", kComputeDriverLibrary);
        return COMPUTE_RESULT_NO_DRIVER;
    }
    // Entry points of a later driver version are looked up only on such a
    // driver (the start entries need none).
    ComputeDriverProcs procs = {};
    // Still 0 while the start entries are resolved; cuDriverGetVersion fills it before the
    // versioned entries are compared with it.
    int32_t version = 0;
// Expands to one test per entry and returns at the first one missing. The local table is then
// dropped, leaving the shared one as it was.
#define COMPUTE_DRIVER_RESOLVE(name, type, minVersion)                                \
    if (((minVersion) == 0 || version >= (minVersion)) &&                             \
        !ComputeDriverResolve(library, #name, &procs.name))                           \
        return COMPUTE_RESULT_NO_DRIVER;
    COMPUTE_DRIVER_START_ENTRIES(COMPUTE_DRIVER_RESOLVE)
    if (const ComputeResult result = procs.cuInit(0))
        return result;
    if (const ComputeResult result = procs.cuDriverGetVersion(&version))
        return result;
    COMPUTE_DRIVER_ENTRIES(COMPUTE_DRIVER_RESOLVE)
#undef COMPUTE_DRIVER_RESOLVE
    s_computeDriverProcs = procs;
    return COMPUTE_RESULT_OK;
}

const ComputeDriverProcs& ComputeDriver() {
    return s_computeDriverProcs;
}
