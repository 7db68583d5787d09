// Arbitrary floor records, discovered sectors and paged image tables
// through the world-map renderer without a device (WorldMapFuzzRun.h).
// Assertions on bad input are expected; a breach of the run's invariants
// ends the run.

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrTrans.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapFuzzRun.h"

#include <cstdlib>

namespace {

void WorldMapFuzzIgnoreAssert(const char*, const char*, unsigned) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(WorldMapFuzzIgnoreAssert);
    GrTransInit();
    // Given back before the leak check at exit, like the program does.
    std::atexit(GrTransShutdown);
    AssetClearBackend();
    AssetSetBackend(::WorldMap::WorldMapFuzzGetInfo, ::WorldMap::WorldMapFuzzLoad, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    if (!::WorldMap::WorldMapFuzzRun(data, size)) {
        abort();
    }
    return 0;
}
