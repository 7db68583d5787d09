// Sizes and layouts of arbitrary formats and dimensions, as a texture file
// may give them: nothing may overflow unnoticed, rows and levels must agree,
// and images small enough to allocate must have a valid layout.
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Platform/Common/Mem.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t IMG_SIZE_FUZZ_ALLOC_LIMIT = 1u << 20;

// Ties separately computed numbers together: pitch times block rows must equal the level's bytes,
// and no level may be larger than the one before it. A 0 is a refusal and takes no part in either
// check.
void ImgSizeFuzzCheckLevels(unsigned format, ImgDims dims, unsigned levels) {
    const ImgDims block = ImgFmtGetBlockDims(format);
    uint64_t previous = UINT64_MAX;
    for (unsigned level = 0; level < levels; ++level) {
        const uint64_t bytes = ImgCalcLevelBytes(format, dims, level);
        const uint32_t pitch = ImgCalcPitch(format, dims.x, level);
        const uint64_t rows = (uint64_t(ImgLevelExtent(dims.y, level)) + block.y - 1) / block.y;
        if (bytes && pitch && static_cast<unsigned __int128>(pitch) * rows != bytes)
            abort();
        if (bytes > previous)
            abort();
        // After a refused level the last real size stays the bound; the initial UINT64_MAX lets
        // the first level through.
        previous = bytes ? bytes : previous;
    }
}

void ImgSizeFuzzCheckBits(unsigned format, ImgDims dims, unsigned levels) {
    unsigned slots = (levels + 5 > 12 ? levels + 5 : 12);
    const uint64_t total = ImgMemCalcLayout(format, dims, levels, &slots);
    if (!total || total > IMG_SIZE_FUZZ_ALLOC_LIMIT)
        return;
    if (total % IMG_MEM_ALIGNMENT)
        abort();
    uint8_t** bits = ImgMemAlloc(format, dims, levels, IMG_MEM_CATEGORY, MEM_ARENA_DEFAULT, true);
    if (!bits)
        return;
    if (!ImgMemValidate(bits, format, dims, levels))
        abort();
    // Writes the full byte count of each level, so a layout that leaves one too little room can
    // show up as a heap error here or in ImgMemFree.
    for (unsigned level = 0; level < levels; ++level)
        memset(bits[level], int(level), ImgCalcLevelBytes(format, dims, level));
    ImgMemFree(bits);
}

}  // namespace

// Byte 0 picks the format, bytes 1 to 4 and 5 to 8 are width and height, and byte 9 is the
// requested level count. The sides are copied with memcpy because data + 1 need not be aligned.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10)
        return 0;
    const unsigned format = data[0] % GR_FORMATS;
    ImgDims dims;
    memcpy(&dims.x, data + 1, 4);
    memcpy(&dims.y, data + 5, 4);
    // A zero side would fire the assertion in ImgCalcLevelCountForBlock.
    if (!dims.x || !dims.y)
        return 0;
    const unsigned levels = ImgClampLevels(format, dims, data[9]);
    if (levels > ImgCalcLevelCount(format, dims))
        abort();
    ImgSizeFuzzCheckLevels(format, dims, levels);
    ImgSizeFuzzCheckBits(format, dims, levels);
    return 0;
}
