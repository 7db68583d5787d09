/*
 * Checks image requests and passes the accepted ones to the Img routines that do the pixel work;
 * only the 8-bit rectangle copy moves its bytes here. An image is an array of level pointers ended
 * by a null. Operations on such a chain first cut the requested level count to what the format,
 * the size and the array allow, and stop when none is left. A refused request answers null, 0 or
 * false, or simply returns. Nothing is kept between calls, and memory from GrImageAlloc goes back
 * through GrImageFree.
 */
#include "Engine/Gr/GrImage.h"

#include "Engine/Gr/GrImageInt.h"
#include "Engine/Gr/Img/ImgAdjust.h"
#include "Engine/Gr/Img/ImgFlip.h"
#include "Engine/Gr/Img/ImgNormalMap.h"
#include "Engine/Gr/Img/ImgScale.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

// A rectangle cut at its image's right and bottom edges; false (after the
// assertion) when nothing is left.
bool GrImageClipRect8(ImgRect* rect, ImgDims dims, bool dest) {
    // The left and top edges are not moved. In an image 8 wide, 6 to 12 becomes 6 to 8, while 9 to
    // 12 becomes 9 to 8 and counts as empty.
    rect->x1 = std::min(rect->x1, dims.x);
    rect->y1 = std::min(rect->y1, dims.y);
    const bool filled = rect->x1 > rect->x0 && rect->y1 > rect->y0;
    if (dest)
        ASSERTMSG(filled, "dstRect.x1 - dstRect.x0 > 0 && dstRect.y1 - dstRect.y0 > 0");
    else
        ASSERTMSG(filled, "srcRect.x1 - srcRect.x0 > 0 && srcRect.y1 - srcRect.y0 > 0");
    return filled;
}

// The last byte of a level 0 of one-byte pixels.
uintptr_t GrImageLastByte8(const uint8_t* level, ImgDims dims) {
    // The address is inclusive: a 4 x 3 level ends at level + 11. Both dimensions must be nonzero,
    // or the result would lie before the level.
    return reinterpret_cast<uintptr_t>(level) + uintptr_t(dims.x) * dims.y - 1;
}

// Decides whether a copy may start: pointers present, no empty image, and no shared memory. The
// pointer arrays are checked before their first entries are read, and the sizes before the end
// addresses are worked out.
bool GrImageCopyRect8Args(const uint8_t* const* destBits, ImgDims destDims, const uint8_t* const* sourceBits,
                          ImgDims sourceDims) {
    ASSERT(destBits);
    ASSERT(sourceBits);
    if (!destBits || !sourceBits)
        return false;
    ASSERT(destBits[0]);
    ASSERT(sourceBits[0]);
    ASSERT(destDims.x && destDims.y && sourceDims.x && sourceDims.y);
    if (!destBits[0] || !sourceBits[0] || !destDims.x || !destDims.y || !sourceDims.x || !sourceDims.y)
        return false;
    const uintptr_t destEnd = GrImageLastByte8(destBits[0], destDims);
    const uintptr_t sourceEnd = GrImageLastByte8(sourceBits[0], sourceDims);
    // Compares the whole of both level 0 buffers, not the rectangles. Copying between two parts of
    // the same image is therefore refused even when the parts do not touch.
    const bool apart = destEnd < reinterpret_cast<uintptr_t>(*sourceBits) ||
                       sourceEnd < reinterpret_cast<uintptr_t>(*destBits);
    ASSERTMSG(apart, "destEnd < *sourceBits || sourceEnd < *destBits");
    return apart;
}

}  // namespace

// --- Shared checks -------------------------------------------------------------------

bool GrImageCheckFormat(unsigned format) {
    ASSERTMSG(format < GR_FORMATS, "(format >= 0) && (format < GR_FORMATS)");
    return format < GR_FORMATS;
}

bool GrImageCheckNotPaletted(unsigned format) {
    const bool plain = !(ImgFmtClassify(format) & IMG_FMT_PALETTED);
    ASSERTMSG(plain, "(ImgFmtClassify(format) & IMG_FMT_PALETTED) == 0");
    return plain;
}

unsigned GrImageCountLevels(const uint8_t* const* bits) {
    unsigned levels = 0;
    // Relies on the closing null pointer; an array without one would be read past its end. A null
    // array counts as no levels.
    while (bits && bits[levels])
        ++levels;
    return levels;
}

unsigned GrImageLimitLevels(const uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels) {
    if (!bits)
        return 0;
    // The lower limit wins: a request the format allows is still cut to 3 when the array holds
    // three pointers.
    return std::min(ImgClampLevels(format, dims, levels), GrImageCountLevels(bits));
}

// --- Memory and sizes --------------------------------------------------------------------

uint8_t** GrImageAlloc(unsigned format, ImgDims dims, unsigned levels) {
    return GrImageAllocCategory(format, dims, levels, GR_IMAGE_MEM_CATEGORY);
}

uint8_t** GrImageAllocCategory(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory) {
    if (!GrImageCheckFormat(format))
        return nullptr;
    return ImgMemAllocDefault(format, dims, levels, memCategory);
}

ImgCube* GrImageAllocCube(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory) {
    // The format check comes first, so that only a known format reaches the classification.
    if (!GrImageCheckFormat(format) || !GrImageCheckNotPaletted(format))
        return nullptr;
    return ImgMemAllocCube(format, dims, levels, memCategory);
}

void GrImageFree(void* bits) {
    ImgMemFree(bits);
}

unsigned GrImageGetLevelCount(unsigned format, ImgDims dims) {
    if (!GrImageCheckFormat(format))
        return 0;
    return ImgCalcLevelCount(format, dims);
}

uint64_t GrImageGetBytes(unsigned format, ImgDims dims, unsigned levels) {
    if (!GrImageCheckFormat(format))
        return 0;
    // The sum covers the levels that can exist at this size, even if the caller asked for more.
    levels = ImgClampLevels(format, dims, levels);
    uint64_t bytes = 0;
    for (unsigned level = 0; level < levels; ++level) {
        const uint64_t levelBytes = ImgCalcLevelBytes(format, dims, level);
        // A level of 0 bytes or a sum beyond 64 bits gives 0 for the whole image, never a partial
        // or wrapped total.
        if (!levelBytes || __builtin_add_overflow(bytes, levelBytes, &bytes))
            return 0;
    }
    return bytes;
}

// --- Pixel operations ----------------------------------------------------------------------

bool GrImageBlt(uint8_t* const* destBits, unsigned destFormat, const uint8_t* const* sourceBits,
                unsigned sourceFormat, ImgDims dims, unsigned levels, uint32_t bltFlags) {
    if (!GrImageCheckFormat(destFormat) || !GrImageCheckFormat(sourceFormat))
        return false;
    ASSERTMSG(!(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED), "!(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED)");
    ASSERTMSG(!(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED),
              "!(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED)");
    // Joining the two sets of flags lets one test catch a palette on either side. The assertions
    // above only report; this is what refuses the call.
    if ((ImgFmtClassify(destFormat) | ImgFmtClassify(sourceFormat)) & IMG_FMT_PALETTED)
        return false;
    // Both chains are limited separately, so the shorter one decides: 5 levels against 3 converts
    // 3.
    levels = std::min(GrImageLimitLevels(destBits, destFormat, dims, levels),
                      GrImageLimitLevels(sourceBits, sourceFormat, dims, levels));
    if (!levels)
        return false;
    return ImgBltFull(destBits, destFormat, nullptr, sourceBits, sourceFormat, nullptr, dims, levels, bltFlags,
                      nullptr);
}

void GrImageCopyRect8(uint8_t* const* destBits, ImgDims destDims, const ImgRect& destRect,
                      const uint8_t* const* sourceBits, ImgDims sourceDims, const ImgRect& sourceRect) {
    if (!GrImageCopyRect8Args(destBits, destDims, sourceBits, sourceDims))
        return;
    ImgRect dstRect = destRect;
    ImgRect srcRect = sourceRect;
    // The destination is cut first, and if nothing of it is left the source is not looked at, so
    // one assertion fires at most.
    if (!GrImageClipRect8(&dstRect, destDims, true) || !GrImageClipRect8(&srcRect, sourceDims, false))
        return;
    // Nothing is scaled. When the sizes differ, the smaller width and height apply: 5 x 2 against
    // 3 x 4 copies 3 x 2 from the top left corner of each rectangle.
    const uint32_t width = std::min(dstRect.x1 - dstRect.x0, srcRect.x1 - srcRect.x0);
    const uint32_t height = std::min(dstRect.y1 - dstRect.y0, srcRect.y1 - srcRect.y0);
    // One byte per pixel makes the image width the row stride. The 64-bit product keeps the offset
    // of a low row in a large image from wrapping at 32 bits.
    uint8_t* dest = destBits[0] + uint64_t(dstRect.y0) * destDims.x + dstRect.x0;
    const uint8_t* source = sourceBits[0] + uint64_t(srcRect.y0) * sourceDims.x + srcRect.x0;
    // Each side steps by its own image width, since the two images may differ in size.
    for (uint32_t row = 0; row < height; ++row, dest += destDims.x, source += sourceDims.x)
        MemCopy(dest, source, width);
}

void GrImageFlip(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, uint32_t flipFlags) {
    if (!GrImageCheckFormat(format))
        return;
    levels = GrImageLimitLevels(bits, format, dims, levels);
    if (levels)
        ImgFlip(bits, format, dims, levels, flipFlags & GR_IMAGE_FLIP_HORIZONTAL, flipFlags & GR_IMAGE_FLIP_VERTICAL);
}

void GrImageAdjustColors(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, float brightness,
                         float contrast, float hue, float saturation, float value) {
    if (!GrImageCheckFormat(format))
        return;
    levels = GrImageLimitLevels(bits, format, dims, levels);
    if (!levels)
        return;
    ImgColorMatrix matrix;
    // The five settings are folded into one matrix up front, and ImgAdjust applies that same
    // matrix to the levels it is given.
    ImgColorMatrixInit(&matrix, brightness, contrast, hue, saturation, value);
    ImgAdjust(bits, format, dims, levels, &matrix);
}

// The source comes first here, unlike in GrImageBlt and GrImageCopyRect8, where the destination
// leads.
void GrImageMakeNormalMap(const uint8_t* const* sourceBits, uint8_t* const* destBits, unsigned sourceFormat,
                          unsigned destFormat, ImgDims dims, unsigned levels, float scale) {
    if (!GrImageCheckFormat(sourceFormat) || !GrImageCheckFormat(destFormat))
        return;
    levels = std::min(GrImageLimitLevels(sourceBits, sourceFormat, dims, levels),
                      GrImageLimitLevels(destBits, destFormat, dims, levels));
    if (levels)
        ImgNormalMapFromHeight(sourceBits, destBits, sourceFormat, destFormat, dims, levels, scale);
}

// Fills the levels from levelsProvided on by scaling down the level before each. Other formats
// make a round trip through a temporary ARGB_8888 chain, because ImgScale is given no format.
// Nothing reports failure: on a refused format or a failed conversion to the temporary chain, the
// missing levels stay unwritten.
void GrImageMipGenerateFiltered(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levelsProvided,
                                unsigned levels, float filter, unsigned memCategory) {
    if (!GrImageCheckFormat(format))
        return;
    ASSERT(levelsProvided);
    levels = GrImageLimitLevels(bits, format, dims, levels);
    // With no level provided there is nothing to scale from, and with enough provided there is
    // nothing to make.
    if (!levelsProvided || levelsProvided >= levels)
        return;
    uint8_t** temp = nullptr;
    uint8_t* const* work = bits;
    if (format != GR_FORMAT_ARGB_8888) {
        temp = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, dims, levels, memCategory);
        // Only the provided levels are converted; the rest of the temporary chain is filled by the
        // scaling loop.
        if (!temp || !ImgBltFull(temp, GR_FORMAT_ARGB_8888, nullptr, bits, format, nullptr, dims, levelsProvided, 0,
                                 nullptr)) {
            ImgMemFree(temp);
            return;
        }
        work = temp;
    }
    // Must run upwards, as each level reads the one written just before it. With 1 provided of 4,
    // it makes 1 from 0, 2 from 1 and 3 from 2.
    for (unsigned level = levelsProvided; level < levels; ++level)
        ImgScale(work[level], ImgLevelDims(dims, level), work[level - 1], ImgLevelDims(dims, level - 1), filter);
    if (temp) {
        // Writes back only the new levels, so the provided ones are not altered by the round trip.
        // Both arrays start at levelsProvided, so the size passed must be that level's: with 2
        // provided of 7, levels 2 to 6 go as a chain of five.
        ImgBltFull(bits + levelsProvided, format, nullptr, temp + levelsProvided, GR_FORMAT_ARGB_8888, nullptr,
                   ImgLevelDims(dims, levelsProvided), levels - levelsProvided, 0, nullptr);
        ImgMemFree(temp);
    }
}

void GrImageMipGenerateFilteredDefault(uint8_t* const* bits, unsigned format, ImgDims dims,
                                       unsigned levelsProvided, unsigned levels, float filter) {
    GrImageMipGenerateFiltered(bits, format, dims, levelsProvided, levels, filter, GR_IMAGE_MEM_CATEGORY);
}
