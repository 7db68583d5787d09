// Arbitrary bytes as a game server's sector traffic into the sector client
// of a client context of its own (SctCliFuzzRun.h: the records, the checks
// after each). The content holds no sectors, so reveals name none and a
// reveal set holds one word. Assertions only report; a breach of the model
// ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Sector/Cli/SctCliFuzzRun.h"

#include <cstdint>
#include <cstdlib>

namespace {

void SctFuzzAssert(const char*, const char*, unsigned) {}

struct CSctFuzzSetup {
    CSctFuzzSetup() {
        ErrorSetAssertRecorder(SctFuzzAssert);
        SctCliMsgRegisterTables();
        PropContextSet(m_context);
    }
    ~CSctFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CSctFuzzSetup(const CSctFuzzSetup&) = delete;
    CSctFuzzSetup& operator=(const CSctFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CSctFuzzSetup s_setup;
    SectorClient::CSctFuzzRun run(SectorClient::SctCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
