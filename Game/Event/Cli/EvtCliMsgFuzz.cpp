// Arbitrary bytes as a game server's event traffic, objective messages
// among it, into the event client of a client context of its own
// (EvtCliFuzzRun.h: the records, the checks after each). Assertions only report; a breach of the model ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Event/Cli/EvtCliFuzzRun.h"

#include <cstdint>
#include <cstdlib>

namespace {

void EvtFuzzAssert(const char*, const char*, unsigned) {}

struct CEvtFuzzSetup {
    CEvtFuzzSetup() {
        ErrorSetAssertRecorder(EvtFuzzAssert);
        EvtCliMsgRegisterTables();
        ObCliMsgRegisterTables();
        PropContextSet(m_context);
    }
    ~CEvtFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CEvtFuzzSetup(const CEvtFuzzSetup&) = delete;
    CEvtFuzzSetup& operator=(const CEvtFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CEvtFuzzSetup s_setup;
    EventClient::CEvtFuzzRun run(EventClient::EvtCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
