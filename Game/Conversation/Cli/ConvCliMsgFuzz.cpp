// Arbitrary bytes as a game server's conversation traffic into a
// conversation context of the program's own (ConvCliFuzzRun.h: the
// records, the checks after each). Nothing is sent. Assertions only
// report; a breach of the model ends the run.

#include "Game/Conversation/Cli/ConvCliFuzzRun.h"
#include "Tests/Fuzz/FuzzClientContext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzClientContext s_thread(ConvCliMsgRegisterTables);
    static ConversationClient::CContext s_context;
    ConversationClient::CConvFuzzRun run(&s_context);
    if (!run.Run(data, size))
        abort();
    return 0;
}
