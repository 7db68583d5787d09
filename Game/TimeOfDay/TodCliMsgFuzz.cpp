// Arbitrary bytes as a game server's clock messages, with advances, map
// loads and disconnects of a clock of its own, in a client context of its
// own (TodCliFuzzRun.h: the records, the checks after each). Assertions
// only report; a reading outside the game day ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/TimeOfDay/TodCliFuzzRun.h"

#include <cstdint>
#include <cstdlib>

namespace {

void TodFuzzAssert(const char*, const char*, unsigned) {}

struct CTodFuzzSetup {
    CTodFuzzSetup() {
        ErrorSetAssertRecorder(TodFuzzAssert);
        TodCliMsgRegisterTables();
        PropContextSet(m_context);
    }
    ~CTodFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CTodFuzzSetup(const CTodFuzzSetup&) = delete;
    CTodFuzzSetup& operator=(const CTodFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CTodFuzzSetup s_setup;
    CTodFuzzRun run;
    if (!run.Run(data, size))
        abort();
    return 0;
}
