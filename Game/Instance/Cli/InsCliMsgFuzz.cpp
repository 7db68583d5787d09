// Arbitrary bytes as a game server's instance traffic, with the player's
// requests and the frames among it, into the instance client of a client
// context of its own (InsCliFuzzRun.h: the records, the checks after
// each). Assertions only report; a breach of the model ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Instance/Cli/InsCliFuzzRun.h"

#include <cstdint>
#include <cstdlib>

namespace {

void InsFuzzAssert(const char*, const char*, unsigned) {}

struct CInsFuzzSetup {
    CInsFuzzSetup() {
        ErrorSetAssertRecorder(InsFuzzAssert);
        InsCliMsgRegisterTables();
        PropContextSet(m_context);
    }
    ~CInsFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CInsFuzzSetup(const CInsFuzzSetup&) = delete;
    CInsFuzzSetup& operator=(const CInsFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CInsFuzzSetup s_setup;
    InstanceClient::CInsFuzzRun run(InstanceClient::InsCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
