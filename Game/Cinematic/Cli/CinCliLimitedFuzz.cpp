// Arbitrary content as limited cinematics (CinCliLimitedFuzzRun.h: eight
// control bytes for the player and the user's steps, then a content
// document): every cinematic of the document plays in a test world, ends
// once the steps are over and releases every model it referenced.
// Assertions only report; a breach ends the run.

#include "Game/Cinematic/Cli/CinCliLimitedFuzzRun.h"

#include "Core/Platform/Common/Error.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CinCliLimitedFuzzAssert(const char*, const char*, unsigned) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ErrorSetAssertRecorder(CinCliLimitedFuzzAssert);
    CinematicClient::CLcFuzzRun run;
    if (!run.Run(data, size))
        abort();
    return 0;
}
