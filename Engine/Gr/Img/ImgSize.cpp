/*
 * Turns a format's bits per pixel and block size into level counts, pitches and byte counts,
 * keeping no state between calls. A level's extent is halved first, then rounded up to whole
 * blocks and only then multiplied out, so the smallest levels still take one full block. Results
 * are computed wider than their return type and compared with its range before they are narrowed.
 */
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"

namespace {

// extent rounded up to a power-of-two multiple, in 64 bits.
uint64_t ImgSizeRoundUp(uint32_t extent, uint32_t multiple) {
    ASSERT(multiple);
    ASSERT(MathIsPow2(multiple));
    // The mask and the sum are 64 bits wide, so 0xFFFFFFFF rounded up to 4 gives 0x100000000
    // instead of wrapping to 0.
    const uint64_t mask = multiple ? uint64_t(multiple) - 1 : 0;
    return (uint64_t(extent) + mask) & ~mask;
}

// a x b x bitsPerPixel / 8 (a and b below 2^33); 0 when that exceeds 64
// bits.
uint64_t ImgSizeBits(uint64_t a, uint64_t b, uint32_t bitsPerPixel) {
    const unsigned __int128 bytes = static_cast<unsigned __int128>(a) * b * bitsPerPixel / 8;
    return bytes <= UINT64_MAX ? static_cast<uint64_t>(bytes) : 0;
}

}  // namespace

uint32_t ImgLevelExtent(uint32_t extent, unsigned level) {
    // Shifting a 32-bit value by 32 or more is undefined, and level 32 can occur: a side of
    // 0xFFFFFFFF has 33 levels.
    const uint32_t shifted = level < 32 ? extent >> level : 0;
    return shifted ? shifted : 1;
}

ImgDims ImgLevelDims(ImgDims dims, unsigned level) {
    return {ImgLevelExtent(dims.x, level), ImgLevelExtent(dims.y, level)};
}

unsigned ImgCalcLevelCountForBlock(ImgDims blockSize, ImgDims dims) {
    ASSERT(dims.x && dims.y);
    if (!dims.x || !dims.y)
        return 0;
    const unsigned blockShift = MathHighBitPos(blockSize.x);
    const uint32_t sideX = dims.x >> blockShift;
    const uint32_t sideY = dims.y >> blockShift;
    uint32_t larger = sideX > sideY ? sideX : sideY;
    if (!larger)
        larger = 1;
    const unsigned top = MathHighBitPos(larger);
    // The bit below the top one tells whether the side reaches 1.5 times its power of two: 6 is
    // 110 in binary and gives 2 + 2 = 4 levels, 5 is 101 and gives 3. A side of 1 has no lower
    // bit, so top is tested before the shift.
    const bool roundsUp = top > 0 && !MathIsPow2(larger) && (larger & (1u << (top - 1)));
    return top + (roundsUp ? 2 : 1);
}

unsigned ImgCalcLevelCount(unsigned format, ImgDims dims) {
    return ImgCalcLevelCountForBlock(ImgFmtGetBlockDims(format), dims);
}

unsigned ImgClampLevels(unsigned format, ImgDims dims, unsigned levels) {
    const unsigned full = ImgCalcLevelCount(format, dims);
    if (!levels || levels > full)
        levels = full;
    ASSERT(levels);
    return levels;
}

uint32_t ImgCalcPitch(unsigned format, uint32_t width, unsigned level) {
    const ImgDims block = ImgFmtGetBlockDims(format);
    // A row of blocks covers block.y pixel rows: DXT1 at width 2 rounds up to 4, and 4 x 4 pixels
    // of 4 bits are 8 bytes.
    const uint64_t pitch =
        ImgSizeBits(ImgSizeRoundUp(ImgLevelExtent(width, level), block.x), block.y, ImgFmtGetBitsPerPixel(format));
    return pitch <= UINT32_MAX ? static_cast<uint32_t>(pitch) : 0;
}

bool ImgCalcPitches(unsigned format, uint32_t width, unsigned count, uint32_t* pitchesOut) {
    bool fits = true;
    for (unsigned level = 0; level < count; ++level) {
        // The loop goes on after a pitch of 0, so every entry is written even when the answer is
        // false.
        pitchesOut[level] = ImgCalcPitch(format, width, level);
        fits = fits && pitchesOut[level];
    }
    return fits;
}

uint32_t ImgGetPitch(const uint32_t* pitches, unsigned format, uint32_t width, unsigned level) {
    return pitches ? pitches[level] : ImgCalcPitch(format, width, level);
}

uint64_t ImgCalcLevelBytesForBpp(uint32_t bitsPerPixel, ImgDims blockSize, ImgDims dims, unsigned level) {
    const ImgDims levelDims = ImgLevelDims(dims, level);
    return ImgSizeBits(ImgSizeRoundUp(levelDims.x, blockSize.x), ImgSizeRoundUp(levelDims.y, blockSize.y),
                       bitsPerPixel);
}

uint64_t ImgCalcLevelBytes(unsigned format, ImgDims dims, unsigned level) {
    return ImgCalcLevelBytesForBpp(ImgFmtGetBitsPerPixel(format), ImgFmtGetBlockDims(format), dims, level);
}
