// Arbitrary bytes as a game server's sector traffic into the sector client
// of a client context of its own (SctCliFuzzRun.h: the records, the checks
// after each). The content holds no sectors, so reveals name none and a
// reveal set holds one word. Assertions only report; a breach of the model
// ends the run.

#include "Game/Sector/Cli/SctCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(SctCliMsgRegisterTables);
    SectorClient::CSctFuzzRun run(SectorClient::SctCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
