/*
 * Resamples 32-bit images with a separable cubic filter of four taps per side. ImgScale picks the
 * halving or the general path; both check their arguments, then hand ImgScaleRun callbacks that
 * name the source samples and weights of each destination row and column. ImgScaleRun reads source
 * while it writes dest, so the two buffers must not overlap. The general path builds a kernel for
 * each pixel, the halving path reuses a single one.
 */
#include "Engine/Gr/Img/ImgScale.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Engine/Gr/Img/ImgBltPixel.h"

#include <cstddef>

namespace {

constexpr unsigned IMG_SCALE_TAPS = 4;

// The weights are written around the smooth step h = t^2 (3 - 2t) and the
// two shapes p = t (1 - t)^2, q = t^2 (1 - t), so that at t = 0.5 every
// product is exact and the halving constants equal them bit for bit.
float ImgScaleSmoothStep(float t) {
    return t * t * (3.0f - 2.0f * t);
}
float ImgScaleLeadShape(float t) {
    return t * (1.0f - t) * (1.0f - t);
}
float ImgScaleTrailShape(float t) {
    return t * t * (1.0f - t);
}

// Where one destination row or column reads: four wrapped source indices
// and their weights.
struct ImgScaleTaps {
    uint32_t index[IMG_SCALE_TAPS];
    float weight[IMG_SCALE_TAPS];
};

// The C++ remainder takes the sign of the dividend: -1 % 8 is -1, and adding the extent gives 7.
// With an extent of 1 every index becomes 0. The extent must not be 0.
uint32_t ImgScaleWrap(int64_t index, uint32_t extent) {
    const int64_t remainder = index % int64_t(extent);
    return uint32_t(remainder < 0 ? remainder + extent : remainder);
}

ImgScaleTaps ImgScaleTapsFor(uint32_t destIndex, uint32_t destExtent, uint32_t sourceExtent, float sharpness) {
    // Maps the centre of the destination pixel into the source. Halving 8 to 4, index 1 gives 1.5
    // * 8 / 4 - 0.5 = 2.5, so first is 2, t is 0.5 and the taps read samples 1 to 4.
    const float position =
        (float(destIndex) + 0.5f) * float(sourceExtent) / float(destExtent) - 0.5f;
    // Must round down, not towards 0: enlarging 4 to 8, index 0 lies at -0.25, which needs first =
    // -1 and t = 0.75 to keep t within 0 to 1.
    const int32_t first = MathFloorToInt(position);
    const float t = position - float(first);
    ImgScaleTaps taps;
    // The 64-bit signed cast lets tap 0 go below 0; in unsigned arithmetic it would wrap to a huge
    // index before ImgScaleWrap sees it.
    for (unsigned tap = 0; tap < IMG_SCALE_TAPS; ++tap)
        taps.index[tap] = ImgScaleWrap(int64_t(first) + tap - 1, sourceExtent);
    taps.weight[0] = ImgScaleWeight0(t, sharpness);
    taps.weight[1] = ImgScaleWeight1(t, sharpness);
    taps.weight[2] = ImgScaleWeight2(t, sharpness);
    taps.weight[3] = ImgScaleWeight3(t, sharpness);
    return taps;
}

// The 4 x 4 products of row and column weights.
struct ImgScaleKernel {
    float weight[IMG_SCALE_TAPS][IMG_SCALE_TAPS];  // [row][column]
};

// Each side's weights sum to 1, so the 16 products do too, up to rounding.
ImgScaleKernel ImgScaleKernelFor(const float rowWeights[IMG_SCALE_TAPS], const float columnWeights[IMG_SCALE_TAPS]) {
    ImgScaleKernel kernel;
    for (unsigned row = 0; row < IMG_SCALE_TAPS; ++row) {
        for (unsigned column = 0; column < IMG_SCALE_TAPS; ++column)
            kernel.weight[row][column] = rowWeights[row] * columnWeights[column];
    }
    return kernel;
}

// The outer weights are negative for positive sharpness, so a sum can leave 0..255 next to a hard
// edge.
float ImgScaleClampChannel(float value) {
    return value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
}

// One destination pixel from the 16 samples at rows[r][columns[c]].
uint32_t ImgScaleFilterPixel(const uint8_t* const rows[IMG_SCALE_TAPS], const uint32_t columns[IMG_SCALE_TAPS],
                             const ImgScaleKernel& kernel) {
    float alpha = 0.0f;
    float plain[3] = {};     // blue, green, red
    float weighted[3] = {};  // the same, each times its sample's alpha
    for (unsigned row = 0; row < IMG_SCALE_TAPS; ++row) {
        for (unsigned column = 0; column < IMG_SCALE_TAPS; ++column) {
            const uint32_t sample = ImgBltLoadPixel<4>(rows[row] + size_t(columns[column]) * 4);
            const float weight = kernel.weight[row][column];
            const float sampleAlpha = float(sample >> 24);
            alpha += weight * sampleAlpha;
            for (unsigned channel = 0; channel < 3; ++channel) {
                const float value = float(sample >> (8 * channel) & 0xFF);
                plain[channel] += weight * value;
                weighted[channel] += weight * value * sampleAlpha;
            }
        }
    }
    alpha = ImgScaleClampChannel(alpha);
    const uint32_t storedAlpha = MathRoundToUnsigned(alpha);
    // Decided on the rounded alpha, so the division below runs only when alpha is large enough to
    // round to at least 1, and never by 0.
    const bool uniform = storedAlpha == 0 || storedAlpha == 255;
    uint32_t channels[3];
    for (unsigned channel = 0; channel < 3; ++channel) {
        // Dividing by alpha undoes the weighting: opaque red and a clear pixel at half weight each
        // give 0.5 * 255 * 255 / 127.5 = 255, full red.
        const float value = uniform ? plain[channel] : weighted[channel] / alpha;
        channels[channel] = MathRoundToUnsigned(ImgScaleClampChannel(value));
    }
    return ImgBltMakeArgb(storedAlpha, channels[2], channels[1], channels[0]);
}

// Tests again what it asserts, so the callers still return before touching a buffer if execution
// gets past an assert. A zero source extent would otherwise divide by 0 in ImgScaleWrap.
bool ImgScaleArgsValid(const uint8_t* dest, ImgDims destSize, const uint8_t* source, ImgDims sourceSize) {
    ASSERT(dest && source);
    ASSERT(destSize.x && destSize.y && sourceSize.x && sourceSize.y);
    return dest && source && destSize.x && destSize.y && sourceSize.x && sourceSize.y;
}

// Runs the filter over every destination pixel; rowTaps and columnTaps give
// each destination row's and column's samples.
template <class TRowTaps, class TColumnTaps, class TKernel>
void ImgScaleRun(uint8_t* dest, ImgDims destSize, const uint8_t* source, uint32_t sourceWidth,
                 const TRowTaps& rowTaps, const TColumnTaps& columnTaps, const TKernel& kernelFor) {
    for (uint32_t y = 0; y < destSize.y; ++y) {
        // The vertical taps hold for the whole row, so the four source row pointers are set up
        // once here.
        const ImgScaleTaps vertical = rowTaps(y);
        const uint8_t* rows[IMG_SCALE_TAPS];
        for (unsigned tap = 0; tap < IMG_SCALE_TAPS; ++tap)
            rows[tap] = source + size_t(vertical.index[tap]) * sourceWidth * 4;
        uint8_t* out = dest + size_t(y) * destSize.x * 4;
        for (uint32_t x = 0; x < destSize.x; ++x) {
            const ImgScaleTaps horizontal = columnTaps(x);
            ImgBltStorePixel<4>(out + size_t(x) * 4,
                                ImgScaleFilterPixel(rows, horizontal.index, kernelFor(vertical, horizontal)));
        }
    }
}

}  // namespace

// What this weight takes away, ImgScaleWeight2 adds; ImgScaleWeight3 and ImgScaleWeight1 pair up
// the same way, which keeps the sum at 1 for any sharpness.
float ImgScaleWeight0(float t, float sharpness) {
    return -(sharpness * ImgScaleLeadShape(t));
}

float ImgScaleWeight1(float t, float sharpness) {
    return 1.0f - ImgScaleSmoothStep(t) + sharpness * ImgScaleTrailShape(t);
}

float ImgScaleWeight2(float t, float sharpness) {
    return ImgScaleSmoothStep(t) + sharpness * ImgScaleLeadShape(t);
}

float ImgScaleWeight3(float t, float sharpness) {
    return -(sharpness * ImgScaleTrailShape(t));
}

void ImgScaleGeneral(uint8_t* dest, ImgDims destSize, const uint8_t* source, ImgDims sourceSize,
                     float sharpness) {
    if (!ImgScaleArgsValid(dest, destSize, source, sourceSize))
        return;
    ImgScaleRun(
        dest, destSize, source, sourceSize.x,
        [&](uint32_t y) { return ImgScaleTapsFor(y, destSize.y, sourceSize.y, sharpness); },
        [&](uint32_t x) { return ImgScaleTapsFor(x, destSize.x, sourceSize.x, sharpness); },
        [](const ImgScaleTaps& vertical, const ImgScaleTaps& horizontal) {
            return ImgScaleKernelFor(vertical.weight, horizontal.weight);
        });
}

void ImgScaleHalve(uint8_t* dest, ImgDims destSize, const uint8_t* source, float sharpness) {
    const ImgDims sourceSize = {destSize.x * 2, destSize.y * 2};
    if (!ImgScaleArgsValid(dest, destSize, source, sourceSize))
        return;
    ASSERT(MathIsPow2(destSize.x) && MathIsPow2(destSize.y));
    // At t = 0.5 the smooth step is 0.5 and both shapes are 0.125. Sharpness 0.5 gives 0.5625 for
    // the inner taps and -0.0625 for the outer ones.
    const float b12 = 0.5f + sharpness * 0.125f;
    const float b03 = -sharpness * 0.125f;
    ASSERTMSG(b12 == ImgScaleWeight2(0.5f, sharpness), "b12 == B2(0.5f, sharpness)");
    ASSERTMSG(b03 == ImgScaleWeight3(0.5f, sharpness), "b03 == B3(0.5f, sharpness)");
    const float weights[IMG_SCALE_TAPS] = {b03, b12, b12, b03};
    const ImgScaleKernel kernel = ImgScaleKernelFor(weights, weights);
    // Sample 2i - 1 .. 2i + 2; the sizes are powers of two, so a mask wraps.
    const auto tapsOf = [&weights](uint32_t index, uint32_t sourceExtent) {
        ImgScaleTaps taps;
        for (unsigned tap = 0; tap < IMG_SCALE_TAPS; ++tap) {
            // For index 0 and tap 0 the unsigned subtraction wraps to all ones, and the mask turns
            // that into the last sample, 7 for an extent of 8.
            taps.index[tap] = (2 * index + tap - 1) & (sourceExtent - 1);
            taps.weight[tap] = weights[tap];
        }
        return taps;
    };
    // The kernel callback spells out its reference return type; without it the lambda would copy
    // all 16 weights for each pixel.
    ImgScaleRun(
        dest, destSize, source, sourceSize.x,
        [&](uint32_t y) { return tapsOf(y, sourceSize.y); }, [&](uint32_t x) { return tapsOf(x, sourceSize.x); },
        [&kernel](const ImgScaleTaps&, const ImgScaleTaps&) -> const ImgScaleKernel& { return kernel; });
}

void ImgScale(uint8_t* dest, ImgDims destSize, const uint8_t* source, ImgDims sourceSize, float sharpness) {
    // Both sides must qualify: 8 x 4 to 4 x 2 halves, 6 x 3 to 3 x 3 does not. Doubling in 64 bits
    // keeps a huge destination side from wrapping into a false match.
    const bool halving = MathIsPow2(destSize.x) && MathIsPow2(destSize.y) &&
                         uint64_t(sourceSize.x) == uint64_t(destSize.x) * 2 &&
                         uint64_t(sourceSize.y) == uint64_t(destSize.y) * 2;
    if (halving)
        ImgScaleHalve(dest, destSize, source, sharpness);
    else
        ImgScaleGeneral(dest, destSize, source, sourceSize, sharpness);
}
