// Arbitrary bytes as a game server's floor changer traffic into the map
// layout client of a client context of its own, with route searches
// between (MlCliFuzzRun.h: the records, the checks after each). Assertions
// only report; a breach of the model ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/MapLayout/Cli/MlCliFuzzRun.h"

#include <cstdint>
#include <cstdlib>

namespace {

void MlFuzzAssert(const char*, const char*, unsigned) {}

struct CMlFuzzSetup {
    CMlFuzzSetup() {
        ErrorSetAssertRecorder(MlFuzzAssert);
        MlCliMsgRegisterTables();
        PropContextSet(m_context);
    }
    ~CMlFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CMlFuzzSetup(const CMlFuzzSetup&) = delete;
    CMlFuzzSetup& operator=(const CMlFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMlFuzzSetup s_setup;
    MapLayoutClient::CMlFuzzRun run(MapLayoutClient::MlCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
