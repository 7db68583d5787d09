#pragma once
// Colour ramps of text: per pixel format, colour and levels, 17 blocks of
// 256 packed pixels, block 0 for plain glyph pixels and block k + 1 for
// glyph pixels over a black shadow of coverage 16 k. Ramps are shared
// through one process-wide table and freed after long disuse.

#include <cstdint>

enum : uint32_t {
    FONT_RAMP_NORMAL = 0,
    FONT_RAMP_BLENDED_BLACK = 256,
    FONT_RAMP_BLOCKS = 17,
    FONT_RAMP_ENTRIES = FONT_RAMP_BLOCKS * 256,
    FONT_RAMP_MAX_UNUSED_FRAMES = 6000,
};

// A coverage range: below low, between, from high.
struct FntLevels {
    uint8_t low;
    uint8_t high;
};

// ARGB 8888 (channel 0 in the low byte) to a pixel of format.
using FFntColorPacker = uint32_t (*)(uint32_t format, uint32_t argb);

// Entry 0 of the ramp of the key, built with the current packer when new;
// either way the ramp counts as used this frame.
const uint32_t* FntColorGetRamp(uint32_t format, uint32_t argb, FntLevels alpha, FntLevels color);
// The packer of later builds; the image library's conversion until set.
void FntColorSetPacker(FFntColorPacker packer);
// all: frees every ramp. Otherwise one more unused frame for every ramp;
// those unused for more than 6000 frames are freed.
void FntColorPurge(bool all);
