// Packed colours and the HSL colour model.

#include "Core/Basics/MathColor.h"

#include "Core/Basics/Math.h"

namespace {

float ColorFromByte(uint32_t packed, unsigned shift) {
    // Shift binds tighter than &, so this moves the byte down before masking it. Dividing by 255
    // makes byte 255 exactly 1, and ColorToByte undoes it by scaling and rounding.
    return static_cast<float>(packed >> shift & 0xFF) / 255.0f;
}

// Outside [0, 1] a component would spill into its neighbours.
uint32_t ColorToByte(float component, unsigned shift) {
    return MathRoundToUnsigned(MathClamp(component, 0.0f, 1.0f) * 255.0f) << shift;
}

// One channel of an HSL colour: t is the hue shifted for the channel.
float ColorHueToChannel(float p, float q, float t) {
    // One wrap is enough because callers pass a hue in [0, 1] shifted by at most a third.
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    float value = p;
    if (6.0f * t < 1.0f)
        value = p + 6.0f * (q - p) * t;
    else if (2.0f * t < 1.0f)
        value = q;
    else if (3.0f * t < 2.0f)
        value = p + 6.0f * (q - p) * (0.666666f - t);
    return MathClamp(value, 0.0f, 1.0f);
}

}  // namespace

ColorRgba ColorFromPacked(uint32_t packed) {
    return {ColorFromByte(packed, 16), ColorFromByte(packed, 8), ColorFromByte(packed, 0),
            ColorFromByte(packed, 24)};
}

uint32_t ColorToPacked(const ColorRgba& color) {
    return ColorToByte(color.r, 16) | ColorToByte(color.g, 8) | ColorToByte(color.b, 0) |
           ColorToByte(color.a, 24);
}

ColorHsla ColorRgbToHsl(const ColorRgba& color) {
    const float r = color.r;
    const float g = color.g;
    const float b = color.b;
    const float max = std::fmax(std::fmax(r, g), b);
    const float min = std::fmin(std::fmin(r, g), b);
    const float l = (max + min) / 2.0f;
    // Greys leave here, since d would be 0 and is a divisor below.
    if (max == min)
        return {0.0f, 0.0f, l, color.a};
    const float d = max - min;
    const float s = l < 0.5f ? d / (max + min) : d / (2.0f - max - min);
    // The d / 2 terms cancel when two deltas are subtracted. For (0.2, 0.4, 0.6), blue is max,
    // deltaR is 0.6667 and deltaG 0.5833, so h = 0.6667 + 0.5833 - 0.6667 = 0.5833.
    const float deltaR = (d / 2.0f + (max - r) / 6.0f) / d;
    const float deltaG = (d / 2.0f + (max - g) / 6.0f) / d;
    const float deltaB = (d / 2.0f + (max - b) / 6.0f) / d;
    float h;
    if (r == max)
        h = deltaB - deltaG;
    else if (g == max)
        h = 1.0f / 3.0f + deltaR - deltaB;
    else
        h = 2.0f / 3.0f + deltaG - deltaR;
    // Hue is a circle: a red maximum with more blue than green comes out negative, so (0.9, 0.1,
    // 0.3) gives -0.0417, wrapped to 0.9583.
    if (h < 0.0f)
        h += 1.0f;
    if (h > 1.0f)
        h -= 1.0f;
    return {h, s, l, color.a};
}

ColorRgba ColorHslToRgb(const ColorHsla& color) {
    const float h = color.h;
    const float s = color.s;
    const float l = color.l;
    if (s == 0.0f)
        return {l, l, l, color.a};
    // For s in [0, 1], q is the largest channel and p the smallest, with l halfway between: l =
    // 0.4 and s = 0.5 give q = 0.6 and p = 0.2.
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    return {ColorHueToChannel(p, q, h + 0.333333f), ColorHueToChannel(p, q, h),
            ColorHueToChannel(p, q, h - 0.333333f), color.a};
}
