// Arbitrary bytes as a game server's scene speech traffic into a scene
// speech context of the run's own (ScnCliFuzzRun.h: the records, the checks
// after each). Assertions only report; a breach of the model ends the run.

#include "Game/Scene/Cli/ScnCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(ScnCliMsgRegisterTables);
    SceneClient::CScnFuzzRun run;
    if (!run.Run(data, size))
        abort();
    return 0;
}
