// Font files as they come from the archive: read whole through the pack
// file, or as a bare chunk image, then asked for fonts at a few language
// sets and steps.
#include "Engine/Font/FontMgrInt.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrFont.h"

#include <cstdlib>

namespace {

void FontMgrFuzzIgnoreAssert(const char*, const char*, unsigned) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(FontMgrFuzzIgnoreAssert);
    return 0;
}

// Input: a mode byte (bit 0: a bare chunk), then the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0x100000)
        return 0;
    FontMgr::CContext mgr;
    const uint8_t mode = data[0];
    if (mode & 1)
        mgr.AddChunk(data + 1, uint32_t(size - 1));
    else
        mgr.LoadData(uint32_t(size - 1), data + 1);
    for (uint32_t key = 0; key < 4; ++key) {
        mgr.SetLanguage(key & 1);
        mgr.SetScale(int32_t(mode >> 4) - 4);
        mgr.GetScaleFactor();
        CIGrFont* font = nullptr;
        float height = 0;
        mgr.GetFont(PackFourcc('k', 'e', 'y', char('0' + key)), 0, &font, &height, nullptr);
        if (!font || !(height > 0))
            abort();  // every key has a font of some height
        GrFontRelease(font);
    }
    mgr.GetKey(mgr.GetKeyCount());
    mgr.Shutdown();
    return 0;
}
