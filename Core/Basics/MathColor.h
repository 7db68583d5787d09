#pragma once
// Colours as four floats in [0, 1], packed colours and HSL.

#include <cstdint>

struct ColorRgba {
    float r, g, b, a;
};

// Hue, saturation and lightness in [0, 1], and alpha.
struct ColorHsla {
    float h, s, l, a;
};

// A packed colour holds the bytes b, g, r, a in memory order: as a
// little-endian word, b in bits 0-7, g in 8-15, r in 16-23, a in 24-31.
ColorRgba ColorFromPacked(uint32_t packed);
// Each component clamped to [0, 1] and rounded to the nearest of 0 to 255.
uint32_t ColorToPacked(const ColorRgba& color);

ColorHsla ColorRgbToHsl(const ColorRgba& color);
ColorRgba ColorHslToRgb(const ColorHsla& color);
