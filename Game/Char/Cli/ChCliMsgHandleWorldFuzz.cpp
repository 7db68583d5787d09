// Feeds arbitrary bytes to the world and presentation messages as a game
// server would (ChCliMsgFamilyFuzzRun.h), with the client's own hint,
// cinematic, preload and world-map contexts behind them: every message
// must be applied or refused without harm.

#include "Game/Char/Cli/ChCliMsgFamilyFuzzRun.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CharClient;  // NOLINT: function scope only
    static CChCliFamilyFuzzSetup s_setup("ChCliMsgHandleWorldFuzz");
    ChCliFamilyFuzzRun<ChMsgWorldVariant>(data, size, [] {});
    return 0;
}
