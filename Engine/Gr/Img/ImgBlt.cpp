// Blit dispatch: converter lookup with the two-pass fall-back, whole-chain
// blits, and sub-rectangle blits that convert the levels where source and
// destination line up and rebuild the rest of the destination from itself.

#include "Engine/Gr/Img/ImgBlt.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <algorithm>
#include <cstddef>

namespace {

// The converters of one blit and, for two passes, the "ARGB 8888" buffer
// between them.
class CImgBltPasses {
public:
    CImgBltPasses() = default;
    CImgBltPasses(const CImgBltPasses&) = delete;
    CImgBltPasses& operator=(const CImgBltPasses&) = delete;
    ~CImgBltPasses() { MemFree(m_buffer); }

    // Finds the converters; with two passes allocates a buffer for
    // bufferDims pixels. False (after an assertion) when a pass is missing
    // or the buffer cannot exist.
    bool Init(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags, ImgDims bufferDims) {
        if (!ImgBltFindConverter(sourceFormat, destFormat, bltFlags, &m_passOne, &m_passTwo))
            return false;
        if (!m_passTwo)
            return true;
        const uint64_t bytes = uint64_t(bufferDims.x) * bufferDims.y * 4;
        const bool fits = bytes < MAX_ALLOC;
        ASSERT(fits);
        if (!fits)
            return false;
        m_buffer = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, unsigned(std::max<uint64_t>(bytes, 4)),
                                                  IMG_MEM_ALIGNMENT, false, __FILE__, __LINE__,
                                                  IMG_MEM_CATEGORY, 0));
        return true;
    }

    unsigned PassCount() const { return m_passTwo ? 2 : 1; }

    void Blt(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, ImgDims dims) const {
        if (!m_passTwo) {
            m_passOne->Blt(dest, int(destPitch), source, int(sourcePitch), dims);
            return;
        }
        const int bufferPitch = int(dims.x * 4);
        m_passOne->Blt(m_buffer, bufferPitch, source, int(sourcePitch), dims);
        m_passTwo->Blt(dest, int(destPitch), m_buffer, bufferPitch, dims);
    }

private:
    const CBltInterface* m_passOne = nullptr;
    const CBltInterface* m_passTwo = nullptr;
    uint8_t* m_buffer = nullptr;
};

// The caller's pitches, or the tight ones of format when it gives none.
// False (after an assertion) when a tight pitch does not fit 32 bits.
bool ImgBltResolvePitches(const uint32_t* given, unsigned format, uint32_t width, unsigned levels,
                          uint32_t* storage, const uint32_t** pitchesOut) {
    if (given && given[0]) {
        *pitchesOut = given;
        return true;
    }
    const bool computed = ImgCalcPitches(format, width, levels, storage);
    ASSERT(computed);
    *pitchesOut = storage;
    return computed;
}

// The row pitches of both images for every level of a blit.
class CImgBltLevelPitches {
public:
    // False (after an assertion) for a level count the per-level arrays
    // cannot hold or a pitch that does not fit.
    bool Init(const uint32_t* destGiven, unsigned destFormat, uint32_t destWidth, const uint32_t* sourceGiven,
              unsigned sourceFormat, uint32_t sourceWidth, unsigned levels) {
        ASSERT(levels < MAX_MIP_LEVEL_COUNT);
        if (levels >= MAX_MIP_LEVEL_COUNT)
            return false;
        return ImgBltResolvePitches(destGiven, destFormat, destWidth, levels, m_destStorage, &m_dest) &&
               ImgBltResolvePitches(sourceGiven, sourceFormat, sourceWidth, levels, m_sourceStorage, &m_source);
    }

    const uint32_t* Dest() const { return m_dest; }
    const uint32_t* Source() const { return m_source; }

private:
    uint32_t m_destStorage[MAX_MIP_LEVEL_COUNT] = {};
    uint32_t m_sourceStorage[MAX_MIP_LEVEL_COUNT] = {};
    const uint32_t* m_dest = nullptr;
    const uint32_t* m_source = nullptr;
};

void ImgBltWritePassCount(unsigned* passCountOut, const CImgBltPasses& passes) {
    if (passCountOut)
        *passCountOut = passes.PassCount();
}

// ---------------------------------------------------------------------------
// Sub-rectangles, in blocks.

// Block geometry of one format.
struct ImgBltBlockGeometry {
    ImgDims size;
    ImgDims log2;
    uint32_t bytes;
};

ImgBltBlockGeometry ImgBltGetBlockGeometry(unsigned format) {
    const ImgDims size = ImgFmtGetBlockDims(format);
    return {size, {MathHighBitPos(size.x), MathHighBitPos(size.y)},
            ImgFmtGetBitsPerPixel(format) * size.x * size.y / 8};
}

// A position that halves with the levels: a whole part in blocks and a
// fraction numerator / denominator.
struct ImgBltCarry {
    uint32_t whole;
    uint32_t numerator;
    uint32_t denominator;

    uint32_t Gap() const { return numerator ? denominator - numerator : 0; }
    // The first whole block at or after the position.
    uint32_t Start() const { return whole + (numerator != 0); }
    void Halve() {
        if (whole & 1) {
            numerator += denominator;
            denominator *= 2;
        } else if (numerator) {
            denominator *= 2;
        }
        whole >>= 1;
    }
};

// One axis of the walk: the destination start, its inner end and outer end,
// and the source start.
struct ImgBltAxis {
    ImgBltCarry dest;
    ImgBltCarry source;
    uint32_t outerEnd;
    uint32_t innerEnd;
    unsigned destLog2;
    unsigned sourceLog2;

    // The first destination and source blocks of the level's whole region,
    // moved apart by the gap between the two block sizes.
    void Starts(uint32_t* destStart, uint32_t* sourceStart) const {
        *destStart = dest.Start();
        *sourceStart = source.Start();
        const uint32_t destGap = dest.Gap();
        const uint32_t sourceGap = source.Gap();
        const uint32_t denominators = dest.denominator * source.denominator;
        if (sourceLog2 < destLog2) {
            *sourceStart += ((destGap * source.denominator << (destLog2 - sourceLog2)) -
                             sourceGap * dest.denominator) / denominators;
        } else if (sourceLog2 > destLog2) {
            *destStart += ((sourceGap * dest.denominator << (sourceLog2 - destLog2)) -
                           destGap * source.denominator) / denominators;
        }
    }

    void Halve() {
        dest.Halve();
        source.Halve();
        outerEnd = (outerEnd + 1) >> 1;
        innerEnd >>= 1;
    }
    // The outer rectangle alone, once nothing is converted any more.
    void HalveOuter() {
        dest.whole >>= 1;
        outerEnd = (outerEnd + 1) >> 1;
    }

    // Whether source and destination still start at the same fraction of a
    // pixel (and, with blocks, of a block).
    bool LinesUp() const {
        const uint32_t denominators = dest.denominator * source.denominator;
        const uint32_t sourceFraction = (source.numerator * dest.denominator << sourceLog2) % denominators;
        const uint32_t destFraction = (dest.numerator * source.denominator << destLog2) % denominators;
        if (sourceFraction != destFraction)
            return false;
        if (!sourceLog2 && !destLog2)
            return true;
        const unsigned sourceShift = sourceLog2 > destLog2 ? sourceLog2 - destLog2 : 0;
        const unsigned destShift = destLog2 > sourceLog2 ? destLog2 - sourceLog2 : 0;
        return (source.numerator * dest.denominator << sourceShift) % denominators ==
               (source.denominator * dest.numerator << destShift) % denominators;
    }
};

// The destination image of a sub-rectangle blit.
struct ImgBltDest {
    uint8_t* const* bits;
    unsigned format;
    ImgDims dims;
    const uint32_t* pitches;
    ImgBltBlockGeometry block;
};

// Rebuilds rect (in blocks) of level from the level above it with the mip
// generator.
void ImgBltRebuildRect(const ImgBltDest& dest, const ImgRect& rect, unsigned level) {
    ASSERT(MathIsPow2(dest.dims.x));
    ASSERT(MathIsPow2(dest.dims.y));
    ASSERT(rect.x1 > rect.x0);
    ASSERT(rect.y1 > rect.y0);
    ASSERT(level);
    if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0 || !level)
        return;
    const unsigned above = level - 1;
    uint8_t* const levelBits[2] = {
        dest.bits[above] + 2 * (size_t(rect.x0) * dest.block.bytes + size_t(rect.y0) * dest.pitches[above]),
        dest.bits[level] + size_t(rect.x0) * dest.block.bytes + size_t(rect.y0) * dest.pitches[level],
    };
    const uint32_t levelPitches[2] = {dest.pitches[above], dest.pitches[level]};
    ImgDims dims = {2 * (rect.x1 - rect.x0) * dest.block.size.x, 2 * (rect.y1 - rect.y0) * dest.block.size.y};
    if (uint64_t(dims.x) << above > dest.dims.x)
        dims.x = ImgLevelExtent(dest.dims.x, above);
    if (uint64_t(dims.y) << above > dest.dims.y)
        dims.y = ImgLevelExtent(dest.dims.y, above);
    ImgMipGenerateBlocking(levelBits, dest.format, dims, levelPitches, 1, 2);
}

// Rebuilds the parts of outer that inner does not cover: top, bottom, left,
// right.
void ImgBltRebuildBorder(const ImgBltDest& dest, const ImgRect& outer, const ImgRect& inner, unsigned level) {
    if (outer.y0 < inner.y0)
        ImgBltRebuildRect(dest, {outer.x0, outer.y0, outer.x1, inner.y0}, level);
    if (inner.y1 < outer.y1)
        ImgBltRebuildRect(dest, {outer.x0, inner.y1, outer.x1, outer.y1}, level);
    if (outer.x0 < inner.x0 && inner.y0 < inner.y1)
        ImgBltRebuildRect(dest, {outer.x0, inner.y0, inner.x0, inner.y1}, level);
    if (inner.x1 < outer.x1 && inner.y0 < inner.y1)
        ImgBltRebuildRect(dest, {inner.x1, inner.y0, outer.x1, inner.y1}, level);
}

// The arguments of a sub-rectangle blit that the checks read.
struct ImgBltSubrectArgs {
    unsigned destFormat;
    ImgDims destPos;
    ImgDims destDims;
    unsigned sourceFormat;
    ImgRect sourceRect;
    ImgDims sourceDims;
    uint32_t bltFlags;
};

// The checks that keep the blit inside both images. False (after the
// assertions) when one fails.
bool ImgBltCheckRects(const ImgBltSubrectArgs& args) {
    const ImgDims& destPos = args.destPos;
    const ImgDims& destDims = args.destDims;
    const ImgRect& sourceRect = args.sourceRect;
    const ImgDims& sourceDims = args.sourceDims;
    ASSERT(MathIsPow2(destDims.x));
    ASSERT(MathIsPow2(destDims.y));
    ASSERT(MathIsPow2(sourceDims.x));
    ASSERT(MathIsPow2(sourceDims.y));
    ASSERT(destPos.x <= destDims.x);
    ASSERT(destPos.y <= destDims.y);
    ASSERT(sourceRect.x0 <= sourceDims.x);
    ASSERT(sourceRect.y0 <= sourceDims.y);
    ASSERT(sourceRect.x1 >= sourceRect.x0);
    ASSERT(sourceRect.y1 >= sourceRect.y0);
    // The rectangle is read as given, so it must lie inside the source.
    ASSERT(sourceRect.x1 <= sourceDims.x);
    ASSERT(sourceRect.y1 <= sourceDims.y);
    return MathIsPow2(destDims.x) && MathIsPow2(destDims.y) && MathIsPow2(sourceDims.x) &&
           MathIsPow2(sourceDims.y) && destPos.x <= destDims.x && destPos.y <= destDims.y &&
           sourceRect.x1 >= sourceRect.x0 && sourceRect.y1 >= sourceRect.y0 && sourceRect.x1 <= sourceDims.x &&
           sourceRect.y1 <= sourceDims.y;
}

void ImgBltCheckFlags(const ImgBltSubrectArgs& args) {
    const uint32_t flags = args.bltFlags;
    const uint32_t destClass = ImgFmtClassify(args.destFormat);
    ASSERT(!(flags & GR_BLT_PRESERVE_DEST_RGB) || !(flags & GR_BLT_PRESERVE_DEST_ALPHA));
    ASSERTMSG(!(flags & GR_BLT_PRESERVE_DEST_RGB) || (destClass & IMG_FMT_COLOR),
              "!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || (ImgFmtClassify(destFormat) & IMG_FMT_COLOR)");
    ASSERTMSG(!(flags & GR_BLT_PRESERVE_DEST_ALPHA) || (destClass & IMG_FMT_ALPHA),
              "!(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA) || (ImgFmtClassify(destFormat) & IMG_FMT_ALPHA)");
}

// Both images' dimensions and the rectangles' corners fall on block
// boundaries. False (after the assertions) when one does not.
bool ImgBltCheckBlocks(const ImgBltSubrectArgs& args, const ImgRect& destRect, ImgDims destBlock,
                       ImgDims sourceBlock) {
    const uint32_t destBlockMaskX = destBlock.x - 1;
    const uint32_t destBlockMaskY = destBlock.y - 1;
    const uint32_t sourceBlockMaskX = sourceBlock.x - 1;
    const uint32_t sourceBlockMaskY = sourceBlock.y - 1;
    const ImgDims& destDims = args.destDims;
    const ImgDims& sourceDims = args.sourceDims;
    const ImgRect& sourceRect = args.sourceRect;
    ASSERT(!(destDims.x & destBlockMaskX));
    ASSERT(!(destDims.y & destBlockMaskY));
    ASSERT(!(sourceDims.x & sourceBlockMaskX));
    ASSERT(!(sourceDims.y & sourceBlockMaskY));
    ASSERT(!(destRect.x0 & destBlockMaskX));
    ASSERT(!(destRect.y0 & destBlockMaskY));
    ASSERT(!(destRect.x1 & destBlockMaskX));
    ASSERT(!(destRect.y1 & destBlockMaskY));
    ASSERT(!(sourceRect.x0 & sourceBlockMaskX));
    ASSERT(!(sourceRect.y0 & sourceBlockMaskY));
    ASSERT(!(sourceRect.x1 & sourceBlockMaskX));
    ASSERT(!(sourceRect.y1 & sourceBlockMaskY));
    return !((destDims.x | destRect.x0 | destRect.x1) & destBlockMaskX) &&
           !((destDims.y | destRect.y0 | destRect.y1) & destBlockMaskY) &&
           !((sourceDims.x | sourceRect.x0 | sourceRect.x1) & sourceBlockMaskX) &&
           !((sourceDims.y | sourceRect.y0 | sourceRect.y1) & sourceBlockMaskY);
}

ImgBltAxis ImgBltMakeAxis(uint32_t destStart, uint32_t destEnd, uint32_t sourceStart, unsigned destLog2,
                          unsigned sourceLog2) {
    const uint32_t outerEnd = destEnd >> destLog2;
    return {{destStart >> destLog2, 0, 1}, {sourceStart >> sourceLog2, 0, 1}, outerEnd, outerEnd,
            destLog2, sourceLog2};
}

ImgRect ImgBltOuterRect(const ImgBltAxis& x, const ImgBltAxis& y) {
    return {x.dest.whole, y.dest.whole, x.outerEnd, y.outerEnd};
}

// The source image of a sub-rectangle blit.
struct ImgBltSource {
    const uint8_t* const* bits;
    const uint32_t* pitches;
    ImgBltBlockGeometry block;
};

// Direct phase: converts the whole blocks of each level while source and
// destination line up, and rebuilds the border around them. *levelOut is
// the first level left to rebuild. False (after an assertion) when level 0
// has nothing to convert or a level is missing.
bool ImgBltConvertLevels(const ImgBltDest& dest, const ImgBltSource& source, const CImgBltPasses& passes,
                         unsigned levels, ImgBltAxis* x, ImgBltAxis* y, unsigned* levelOut) {
    for (unsigned level = 0;; ++level) {
        *levelOut = level;
        uint32_t destX, destY, sourceX, sourceY;
        x->Starts(&destX, &sourceX);
        y->Starts(&destY, &sourceY);
        if (destX >= x->innerEnd || destY >= y->innerEnd) {
            ASSERT(level);
            return level != 0;
        }
        ASSERT(dest.bits[level]);
        ASSERT(source.bits[level]);
        if (!dest.bits[level] || !source.bits[level])
            return false;
        const ImgDims region = {(x->innerEnd - destX) * dest.block.size.x, (y->innerEnd - destY) * dest.block.size.y};
        passes.Blt(dest.bits[level] + size_t(destY) * dest.pitches[level] + size_t(destX) * dest.block.bytes,
                   dest.pitches[level],
                   source.bits[level] + size_t(sourceY) * source.pitches[level] + size_t(sourceX) * source.block.bytes,
                   source.pitches[level], region);
        ImgBltRebuildBorder(dest, ImgBltOuterRect(*x, *y), {destX, destY, x->innerEnd, y->innerEnd}, level);
        *levelOut = level + 1;
        if (level + 1 == levels)
            return true;
        x->Halve();
        y->Halve();
        if (x->innerEnd <= x->dest.whole || y->innerEnd <= y->dest.whole || !x->LinesUp() || !y->LinesUp())
            return true;
    }
}

// Regeneration phase: the outer rectangle of each remaining level comes
// from the destination's level above.
bool ImgBltRebuildLevels(const ImgBltDest& dest, unsigned levels, ImgBltAxis* x, ImgBltAxis* y, unsigned level) {
    for (; level < levels; ++level) {
        ASSERT(dest.bits[level]);
        if (!dest.bits[level])
            return false;
        ImgBltRebuildRect(dest, ImgBltOuterRect(*x, *y), level);
        x->HalveOuter();
        y->HalveOuter();
    }
    return true;
}

}  // namespace

bool ImgBltFindConverter(unsigned sourceFormat, unsigned destFormat, uint32_t flags,
                         const CBltInterface** passOne, const CBltInterface** passTwo) {
    *passOne = ImgCvtFindBlt(destFormat, sourceFormat, flags);
    *passTwo = nullptr;
    if (*passOne)
        return true;
    *passOne = ImgCvtFindBlt(GR_FORMAT_ARGB_8888, sourceFormat, 0);
    *passTwo = ImgCvtFindBlt(destFormat, GR_FORMAT_ARGB_8888, flags);
    ASSERT(*passOne);
    ASSERT(*passTwo);
    return *passOne && *passTwo;
}

bool ImgBltFull(uint8_t* const* destBits, unsigned destFormat, const uint32_t* destPitches,
                const uint8_t* const* sourceBits, unsigned sourceFormat, const uint32_t* sourcePitches,
                ImgDims dims, unsigned levels, uint32_t bltFlags, unsigned* passCountOut) {
    CTelemetryZone zone("ImgBltFull");
    CImgBltLevelPitches pitches;
    if (!pitches.Init(destPitches, destFormat, dims.x, sourcePitches, sourceFormat, dims.x, levels))
        return false;
    CImgBltPasses passes;
    if (!passes.Init(destFormat, sourceFormat, bltFlags, dims))
        return false;
    for (unsigned level = 0; level < levels; ++level) {
        ASSERT(destBits[level]);
        ASSERT(sourceBits[level]);
        if (!destBits[level] || !sourceBits[level])
            return false;
        passes.Blt(destBits[level], pitches.Dest()[level], sourceBits[level], pitches.Source()[level],
                   ImgLevelDims(dims, level));
    }
    ImgBltWritePassCount(passCountOut, passes);
    return true;
}

bool ImgBltSubrect(uint8_t* const* destBits, unsigned destFormat, ImgDims destPos, ImgDims destDims,
                   const uint32_t* destPitches, const uint8_t* const* sourceBits, unsigned sourceFormat,
                   const ImgRect& sourceRect, ImgDims sourceDims, const uint32_t* sourcePitches,
                   unsigned levels, uint32_t bltFlags, unsigned* passCountOut) {
    CTelemetryZone zone("ImgBltSubrect");
    const ImgBltSubrectArgs args = {destFormat, destPos, destDims, sourceFormat, sourceRect, sourceDims, bltFlags};
    if (!ImgBltCheckRects(args))
        return false;
    ImgBltCheckFlags(args);
    const ImgBltBlockGeometry destBlock = ImgBltGetBlockGeometry(destFormat);
    const ImgBltBlockGeometry sourceBlock = ImgBltGetBlockGeometry(sourceFormat);
    const uint32_t width = std::min(sourceRect.x1 - sourceRect.x0, destDims.x - destPos.x);
    const uint32_t height = std::min(sourceRect.y1 - sourceRect.y0, destDims.y - destPos.y);
    const ImgRect destRect = {destPos.x, destPos.y, destPos.x + width, destPos.y + height};
    ASSERT(levels);
    if (!levels || !ImgBltCheckBlocks(args, destRect, destBlock.size, sourceBlock.size))
        return false;
    CImgBltPasses passes;
    if (!passes.Init(destFormat, sourceFormat, bltFlags, {width, height}))
        return false;
    CImgBltLevelPitches pitches;
    if (!pitches.Init(destPitches, destFormat, destDims.x, sourcePitches, sourceFormat, sourceDims.x, levels))
        return false;
    const ImgBltDest dest = {destBits, destFormat, destDims, pitches.Dest(), destBlock};
    const ImgBltSource source = {sourceBits, pitches.Source(), sourceBlock};
    ImgBltAxis x = ImgBltMakeAxis(destRect.x0, destRect.x1, sourceRect.x0, destBlock.log2.x, sourceBlock.log2.x);
    ImgBltAxis y = ImgBltMakeAxis(destRect.y0, destRect.y1, sourceRect.y0, destBlock.log2.y, sourceBlock.log2.y);
    unsigned level = 0;
    if (!ImgBltConvertLevels(dest, source, passes, levels, &x, &y, &level) ||
        !ImgBltRebuildLevels(dest, levels, &x, &y, level))
        return false;
    ImgBltWritePassCount(passCountOut, passes);
    return true;
}
