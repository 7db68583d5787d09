// Arbitrary bytes as a game server's environment traffic into the
// environment client of a client context of its own, with the recording
// map taken away and brought back (EnCliFuzzRun.h: the records, the checks
// after each). Assertions only report; a breach of the bounds ends the run.

#include "Game/Environment/Cli/EnCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(EnCliMsgRegisterTables);
    CEnFuzzRun run;
    if (!run.Run(data, size))
        abort();
    return 0;
}
