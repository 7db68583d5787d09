// Arbitrary bytes as a game server's instance traffic, with the player's
// requests and the frames among it, into the instance client of a client
// context of its own (InsCliFuzzRun.h: the records, the checks after
// each). Assertions only report; a breach of the model ends the run.

#include "Game/Instance/Cli/InsCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(InsCliMsgRegisterTables);
    InstanceClient::CInsFuzzRun run(InstanceClient::InsCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
