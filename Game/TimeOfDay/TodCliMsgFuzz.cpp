// Arbitrary bytes as a game server's clock messages, with advances, map
// loads and disconnects of a clock of its own, in a client context of its
// own (TodCliFuzzRun.h: the records, the checks after each). Assertions
// only report; a reading outside the game day ends the run.

#include "Game/TimeOfDay/TodCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(TodCliMsgRegisterTables);
    CTodFuzzRun run;
    if (!run.Run(data, size))
        abort();
    return 0;
}
