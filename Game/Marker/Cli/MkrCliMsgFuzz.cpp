// Arbitrary bytes as a game server's marker traffic, with client markers
// among it, into the marker client of a client context of its own with the
// demonstration content (MkrCliFuzzRun.h: the records, the checks after
// each). Assertions only report; a breach of the model ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Marker/Cli/MkrCliFuzzRun.h"
#include "Tests/DemoContentLoad.h"

#include <cstdint>
#include <cstdlib>

namespace {

void MkrFuzzAssert(const char*, const char*, unsigned) {}

struct CMkrFuzzSetup {
    CMkrFuzzSetup() {
        ErrorSetAssertRecorder(MkrFuzzAssert);
        MkrCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!TestLoadDemoContent("MkrCliMsgFuzz"))
            abort();
    }
    ~CMkrFuzzSetup() {
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CMkrFuzzSetup(const CMkrFuzzSetup&) = delete;
    CMkrFuzzSetup& operator=(const CMkrFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMkrFuzzSetup s_setup;
    MarkerClient::CMkrFuzzRun run(MarkerClient::MkrCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
