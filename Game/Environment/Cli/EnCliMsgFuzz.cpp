// Arbitrary bytes as a game server's environment traffic into the
// environment client of a client context of its own, with the recording
// map taken away and brought back (EnCliFuzzRun.h: the records, the checks
// after each). Assertions only report; a breach of the bounds ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Environment/Cli/EnCliFuzzRun.h"

#include <cstdint>
#include <cstdlib>

namespace {

void EnFuzzAssert(const char*, const char*, unsigned) {}

struct CEnFuzzSetup {
    CEnFuzzSetup() {
        ErrorSetAssertRecorder(EnFuzzAssert);
        EnCliMsgRegisterTables();
        PropContextSet(m_context);
    }
    ~CEnFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CEnFuzzSetup(const CEnFuzzSetup&) = delete;
    CEnFuzzSetup& operator=(const CEnFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CEnFuzzSetup s_setup;
    CEnFuzzRun run;
    if (!run.Run(data, size))
        abort();
    return 0;
}
