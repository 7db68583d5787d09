// Arbitrary bytes as a game server's floor changer traffic into the map
// layout client of a client context of its own, with route searches
// between (MlCliFuzzRun.h: the records, the checks after each). Assertions
// only report; a breach of the model ends the run.

#include "Game/MapLayout/Cli/MlCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(MlCliMsgRegisterTables);
    MapLayoutClient::CMlFuzzRun run(MapLayoutClient::MlCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
