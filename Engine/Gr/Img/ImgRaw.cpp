/*
 * Copies level 0 of a single-level, non-paletted image into the output array, and leaves that
 * array untouched when it refuses.
 */
#include "Engine/Gr/Img/ImgRaw.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

bool ImgRawSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    if (levels != 1 || (ImgFmtClassify(format) & IMG_FMT_PALETTED))
        return false;
    // Held in 64 bits so that the comparison with MAX_ALLOC sees the full count before it is
    // narrowed.
    const uint64_t bytes = ImgCalcLevelBytes(format, dims, 0);
    // 0: too large to count.
    if (!bytes || bytes > MAX_ALLOC)
        return false;
    out->SetCount(unsigned(bytes));
    MemCopy(out->Ptr(), levelBits[0], bytes);
    return true;
}
