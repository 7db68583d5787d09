// Arbitrary bytes as a game server's cinematic traffic into the cinematic
// client of a client context of its own, with the view's and the engine's
// calls between (CinCliFuzzRun.h: the records, the checks after each).
// The content holds no cinematics, so the messages name none. Assertions
// only report; a breach of the model ends the run.

#include "Game/Cinematic/Cli/CinCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(CinCliMsgRegisterTables);
    CinematicClient::CCinFuzzRun run(CinematicClient::CinCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
