// Arbitrary bytes as a game server's ping and stroke traffic into the
// started world-map model of a client context of its own (WmmMsgFuzzRun.h:
// the records, the checks after each). Assertions only report; a breach of
// the model ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/WorldMapModel/WmmMsgFuzzRun.h"

#include <cstdint>
#include <cstdlib>

namespace {

void WmmFuzzAssert(const char*, const char*, unsigned) {}

struct CWmmFuzzSetup {
    CWmmFuzzSetup() {
        ErrorSetAssertRecorder(WmmFuzzAssert);
        CharClient::ChCliMsgRegisterTables();
        PropContextSet(m_context);
    }
    ~CWmmFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CWmmFuzzSetup(const CWmmFuzzSetup&) = delete;
    CWmmFuzzSetup& operator=(const CWmmFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CWmmFuzzSetup s_setup;
    WorldMapModel::CWmmMsgFuzzRun run(WorldMapModel::WmmContextGetOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
