// Arbitrary bytes as a game server's script trace into the script trace
// client (ScrCliFuzzRun.h: the records, the check after each). Assertions
// only report; a breach of the model ends the run.

#include "Game/Script/Cli/ScrCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(ScrCliMsgRegisterTables);
    ScriptClient::CScrFuzzRun run;
    if (!run.Run(data, size))
        abort();
    return 0;
}
