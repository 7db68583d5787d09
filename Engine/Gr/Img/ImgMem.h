#pragma once
// Image bits: one block per image that starts with a header of level
// pointer slots (slot i holds level i, the slots after the last level are
// null) followed by the levels, smallest first, each at a 16-byte aligned
// offset. The smallest levels keep their offsets whatever the top level is,
// so a block can gain or lose top levels in place.
//
// The header has S slots: S starts as max(levels + 5, 12) and grows until
// the header fills whole 16-byte units. The slot count of existing bits is
// (address in slot levels - 1 minus block address) / 8.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

inline constexpr unsigned IMG_MEM_ALIGNMENT = 16;
inline constexpr unsigned IMG_MEM_CATEGORY = 39;  // "Gr Img"
// Validation accepts blocks up to this much larger than their layout.
inline constexpr unsigned IMG_MEM_SLACK_BYTES = 4096;
inline constexpr unsigned IMG_CUBE_FACES = 6;

// Cube bits: a header of six face pointers, then six images.
struct ImgCube {
    uint8_t** faces[IMG_CUBE_FACES];
};

// Width, height and image count of a slice array.
struct ImgDims3 {
    uint32_t x;
    uint32_t y;
    uint32_t n;
};

// Total bytes of the layout of levels 0..levels-1. levelSlots (in: more than
// levels) comes back rounded to whole 16-byte units of header. 0 when the
// sizes exceed 64 bits.
uint64_t ImgMemCalcLayout(unsigned format, ImgDims dims, unsigned levels, unsigned* levelSlots);

// Levels 0 or above the full count mean the full count. With allowFail the
// answer is null when the arena cannot serve the block; otherwise the memory
// service falls back to another heap. Dimensions whose block would not fit
// an allocation are refused with null (and asserted unless allowFail).
uint8_t** ImgMemAlloc(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory, unsigned arena,
                      bool allowFail);
uint8_t** ImgMemAllocDefault(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory);
// Frees image, cube or slice bits; null is accepted.
void ImgMemFree(void* bits);
// Bytes held by image, cube and slice bits in the whole process.
int64_t ImgMemGetTotalBytes();

// Gives existing bits a new level count; dims are those of the new level 0.
// Surviving levels keep their data. Returns the bits to use from then on:
// the same block when it could be resized in place, else a new block (the
// old one is freed). Levels added at the top are not initialised.
uint8_t** ImgMemSetLevelCount(uint8_t** bits, unsigned format, ImgDims dims, unsigned levels);

// True when bits have exactly the layout of format, dims and levels: the
// level pointers, the null slots after them, and a block no smaller than
// the layout and at most IMG_MEM_SLACK_BYTES larger. Never asserts.
bool ImgMemValidate(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels);

// Cube bits in the default arena: face i at 48 + i x the image size.
ImgCube* ImgMemAllocCube(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory);
ImgCube* ImgMemAllocCubeImg(unsigned format, ImgDims dims, unsigned levels);
bool ImgMemValidateCube(const ImgCube* cube, unsigned format, ImgDims dims, unsigned levels);

// A slice array in the default arena: n image pointers (the array rounded up
// to 16 bytes), then the n images. Neither paletted nor block formats.
uint8_t*** ImgMemAllocSlices(unsigned format, ImgDims3 dims, unsigned levels, unsigned memCategory);

// Stores value as four bytes, least significant first, at any alignment.
inline void ImgStoreU32(void* address, uint32_t value) {
    uint8_t* bytes = static_cast<uint8_t*>(address);
    for (unsigned i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
