#pragma once
// Blits between CPU images: whole mip chains, or a sub-rectangle that keeps
// every level of the destination consistent. Both look up a converter for
// (destination, source, flags) and, when none exists, convert in two passes
// through "ARGB 8888".

#include "Engine/Gr/Img/ImgFmt.h"

#include <atomic>
#include <cstdint>

class CBltInterface;
struct JmGroup;
struct JmJob;

// Blit flags; they form part of the converter key as one value.
enum : uint32_t {
    GR_BLT_BLEND               = 0x1,  // composite the source over the destination
    GR_BLT_PRESERVE_DEST_ALPHA = 0x2,  // keep the destination's alpha
    GR_BLT_PRESERVE_DEST_RGB   = 0x4,  // keep the destination's colour
};

// A rectangle; x1 and y1 are exclusive.
struct ImgRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
    bool operator==(const ImgRect&) const = default;
};

// The converter for (destFormat, sourceFormat, flags): passOne alone, or
// passOne from the source to "ARGB 8888" (flags 0) and passTwo from there to
// the destination. Asserts "*passOne" or "*passTwo" and answers false when a
// pass is missing.
bool ImgBltFindConverter(unsigned sourceFormat, unsigned destFormat, uint32_t flags,
                         const CBltInterface** passOne, const CBltInterface** passTwo);

// Converts levels 0..levels-1. Bits are level-pointer arrays; pitch arrays
// may be null (or start with 0) for tight pitches; dims are level 0's of both
// images. passCountOut, when given, receives 1 or 2. Answers false (after an
// assertion) when the arguments cannot be blitted; nothing is written then.
bool ImgBltFull(uint8_t* const* destBits, unsigned destFormat, const uint32_t* destPitches,
                const uint8_t* const* sourceBits, unsigned sourceFormat, const uint32_t* sourcePitches,
                ImgDims dims, unsigned levels, uint32_t bltFlags, unsigned* passCountOut);

// Copies sourceRect of every level of the source to destPos of the
// destination, clipped to the destination, and rebuilds the destination's
// levels wherever the source's levels do not line up with them. Answers
// false (after an assertion) when the arguments cannot be blitted.
bool ImgBltSubrect(uint8_t* const* destBits, unsigned destFormat, ImgDims destPos, ImgDims destDims,
                   const uint32_t* destPitches, const uint8_t* const* sourceBits, unsigned sourceFormat,
                   const ImgRect& sourceRect, ImgDims sourceDims, const uint32_t* sourcePitches,
                   unsigned levels, uint32_t bltFlags, unsigned* passCountOut);

// ---------------------------------------------------------------------------
// Sub-rectangle blits as jobs (tight pitches). The level-pointer arrays must
// live until the job has run; two blits into one destination must not run
// at once.

// The rectangle size (width x height) from which callers blit in a job.
inline constexpr uint32_t IMG_BLT_JOB_MIN_PIXELS = 4097;

struct ImgBltSubrectParams {
    uint8_t* const* destBits;
    const uint8_t* const* sourceBits;
    unsigned destFormat;
    unsigned sourceFormat;
    ImgDims destPos;
    ImgDims destDims;
    ImgRect sourceRect;
    ImgDims sourceDims;
    unsigned levels;
    uint32_t bltFlags;
};

// Stores the blit in job and adds it to group, or runs it at once without
// a group. done, when given, is cleared now and set to 1 when the blit has
// run.
void ImgBltSubrectQueueJob(JmGroup* group, JmJob* job, const ImgBltSubrectParams& params,
                           std::atomic<uint32_t>* done);
void ImgBltJobMain(JmJob* job);
