// Arbitrary bytes as a game server's point-of-interest traffic into the
// context of a client context of its own, over the tests' content written
// once to a folder of packs (PoiCliFuzzRun.h: the records, the checks
// after each). Assertions only report; a breach of the model ends the run.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/PointOfInterest/Cli/PoiCliFuzzRun.h"
#include "Game/PointOfInterest/Cli/PoiCliTestContent.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void PoiFuzzAssert(const char*, const char*, unsigned) {}

// The content's packs in a folder of their own; false when they cannot be
// written or loaded.
bool PoiFuzzLoadContent(std::string* written) {
    char folder[] = "/tmp/kx-poi-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    *written = folder;
    ContentPackFiles files;
    std::string error;
    if (!ContentPackBuild(PointOfInterestClient::PoiTestSource(PointOfInterestClient::s_poiTestConfiguration), &files,
                          &error) ||
        !ContentPackWriteFolder(files, folder, &error)) {
        fprintf(stderr, "PoiCliMsgFuzz: the content packs cannot be written: %s\n", error.c_str());
        return false;
    }
    const std::string narrow(folder);
    const std::u16string wide(narrow.begin(), narrow.end());
    Content::ContentPackSetFolder(wide.c_str());
    return ContentLoadContent(0, nullptr);
}

struct CPoiFuzzSetup {
    CPoiFuzzSetup() {
        ErrorSetAssertRecorder(PoiFuzzAssert);
        PoiCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!PoiFuzzLoadContent(&m_folder))
            abort();
    }
    ~CPoiFuzzSetup() {
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CPoiFuzzSetup(const CPoiFuzzSetup&) = delete;
    CPoiFuzzSetup& operator=(const CPoiFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    std::string m_folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPoiFuzzSetup s_setup;
    PointOfInterestClient::CPoiFuzzRun run(PointOfInterestClient::PoiCliContextOwn());
    if (!run.Run(data, size))
        abort();
    return 0;
}
