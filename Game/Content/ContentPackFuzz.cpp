// Pack bytes through the common load: the input is pack 0 (flags, the
// manifest, namespace records, file references) beside seven empty packs;
// the load must end in a pool or a clean failure, and a loaded pool must
// answer its walked definitions by name and Uid; then a map load over it.
#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace Content;

namespace {

// The key of the enciphered seeds (FuzzCorpus/ContentPackFuzz).
const uint8_t s_packFuzzKey[32] = {0x4B, 0x78, 0x32, 0x2E, 0x46, 0x75, 0x7A, 0x7A, 0x01, 0x02, 0x03,
                                   0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                   0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};

// Two definitions of one name assert while loading and the later one wins;
// the data may do that.
void ContentPackFuzzAssert(const char* expression, const char*, unsigned) {
    if (strcmp(expression, "!m_nameTable.Contains(name)"))
        abort();
}

// A folder with empty packs 1 .. 7 that the loader reads.
struct CContentPackFuzzSetup {
    std::string folder;

    CContentPackFuzzSetup() {
        ErrorSetAssertRecorder(ContentPackFuzzAssert);
        char pattern[] = "/tmp/content-pack-fuzz.XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        folder = pattern;
        ContentPackFiles files;
        std::string error;
        if (!ContentPackBuild(ContentPackSource{}, &files, &error) ||
            !ContentPackWriteFolder(files, folder.c_str(), &error))
            abort();
        const std::u16string wide(folder.begin(), folder.end());
        ContentPackSetFolder(wide.c_str());
    }
};

void ContentPackFuzzCheck(const CContext& context) {
    for (uint32_t type = 0; type < CONTENT_TYPES_BASIC; ++type) {
        uint32_t cursor = 0;
        while (const IContentDef* def = context.GetNext(type, &cursor)) {
            if (def->GetContentType() != type || !context.FindByUid(type, def->GetUid()))
                abort();
            const CStrPtr fullName = def->GetFullName();
            if (fullName.m_str && !context.NamesMangled() && !context.FindTyped(type, fullName))
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CContentPackFuzzSetup s_setup;
    if (size > (1u << 16))
        return 0;
    const std::string path = s_setup.folder + "/" + std::to_string(CONTENT_PACK_FILE_ID_FIRST) + ".pack";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0)
        abort();
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    if (ContentLoadContent(sizeof(s_packFuzzKey), s_packFuzzKey)) {
        ContentPackFuzzCheck(*CnContextGet());
        if (!ContentLoadMap(u"Fuzz.World.Map"))
            abort();
        ContentPackFuzzCheck(*CnContextGet());
    }
    PropContextDestroy(context);
    PropContextSet(previous);
    ContentDataRelease();
    return 0;
}
