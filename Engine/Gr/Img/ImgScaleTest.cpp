/*
 * Checks the cubic weights and both scaling paths on small images held as vectors of 32-bit
 * pixels. Expected results are worked out by hand, taken from the other path, or follow from the
 * tiling rule that shifting before scaling equals shifting after it. Random sources use fixed
 * seeds, so a failure repeats. Pixels are compared exactly; only the weight sums and one weight
 * allow a tolerance.
 */
#include "Engine/Gr/Img/ImgScale.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// An "ARGB 8888" image without row padding.
struct ImgScaleTestImage {
    ImgDims dims;
    std::vector<uint32_t> pixels;

    // The vector has no gaps between rows, which is the layout the scaler assumes when it steps by
    // width times 4 bytes.
    uint8_t* Bits() { return reinterpret_cast<uint8_t*>(pixels.data()); }
    const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(pixels.data()); }
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * dims.x + x]; }
};

// The vector zeroes its elements, so a blank image is clear black.
ImgScaleTestImage ImgScaleTestBlank(ImgDims dims) {
    return {dims, std::vector<uint32_t>(size_t(dims.x) * dims.y)};
}

ImgScaleTestImage ImgScaleTestRandom(ImgDims dims, uint32_t seed) {
    ImgScaleTestImage image = ImgScaleTestBlank(dims);
    // The standard fixes this engine's output for a given seed, so the image is the same with
    // every library.
    std::mt19937 random(seed);
    for (uint32_t& pixel : image.pixels) {
        pixel = random();
        // Mix opaque, clear and partly clear pixels.
        const uint32_t kind = random() % 3;
        // Kind 0 is opaque, 1 is clear, and 2 keeps the random alpha, so both colour branches of
        // the filter get used.
        pixel = kind == 0 ? pixel | 0xFF000000 : (kind == 1 ? pixel & 0x00FFFFFF : pixel);
    }
    return image;
}

// The image moved right by dx and down by dy, wrapping around.
ImgScaleTestImage ImgScaleTestShift(const ImgScaleTestImage& image, uint32_t dx, uint32_t dy) {
    // Writes go to a separate image, since moving in place would overwrite pixels not yet read. In
    // a row of 4 with dx = 1, column 3 lands in column 0.
    ImgScaleTestImage out = ImgScaleTestBlank(image.dims);
    for (uint32_t y = 0; y < image.dims.y; ++y) {
        for (uint32_t x = 0; x < image.dims.x; ++x)
            out.pixels[size_t((y + dy) % image.dims.y) * image.dims.x + (x + dx) % image.dims.x] = image.At(x, y);
    }
    return out;
}

ImgScaleTestImage ImgScaleTestScale(const ImgScaleTestImage& source, ImgDims destSize, float sharpness) {
    ImgScaleTestImage dest = ImgScaleTestBlank(destSize);
    ImgScale(dest.Bits(), destSize, source.Bits(), source.dims, sharpness);
    return dest;
}

TEST(ImgScale, WeightsSumToOneAndMatchTheHalvingConstants) {
    for (float sharpness : {0.0f, 0.5f, 0.75f, 1.0f}) {
        for (float t : {0.0f, 0.125f, 0.3f, 0.5f, 0.9f}) {
            const float sum = ImgScaleWeight0(t, sharpness) + ImgScaleWeight1(t, sharpness) +
                              ImgScaleWeight2(t, sharpness) + ImgScaleWeight3(t, sharpness);
            // A tolerance is needed because values such as 0.3 and 0.9 have no exact float form.
            EXPECT_NEAR(sum, 1.0f, 1e-6f) << sharpness << " " << t;
        }
        // At t = 0 the smooth step and both shapes are 0, so sample k passes through unchanged.
        EXPECT_EQ(ImgScaleWeight0(0.0f, sharpness), 0.0f);
        EXPECT_EQ(ImgScaleWeight1(0.0f, sharpness), 1.0f);
        // Compared exactly, because ImgScaleHalve asserts exact equality with its own constants.
        EXPECT_EQ(ImgScaleWeight1(0.5f, sharpness), 0.5f + sharpness / 8);
        EXPECT_EQ(ImgScaleWeight2(0.5f, sharpness), 0.5f + sharpness / 8);
        EXPECT_EQ(ImgScaleWeight0(0.5f, sharpness), -sharpness / 8);
        EXPECT_EQ(ImgScaleWeight3(0.5f, sharpness), -sharpness / 8);
    }
    // The kernel with parameter -s: w(+1) at t = 0.25, s = 0.5.
    EXPECT_NEAR(ImgScaleWeight2(0.25f, 0.5f), (0.5f - 2) / 64 + (3 - 1.0f) / 16 + 0.5f / 4, 1e-6f);
}

TEST(ImgScale, HalvingOneOpaqueColourGivesThatColour) {
    // The taps -1, 0, 1, 2 wrap to 1, 0, 1, 0, so each source pixel is read four times with
    // differing weights that still sum to 1.
    const ImgScaleTestImage source = {{2, 2}, std::vector<uint32_t>(4, 0xFF3080C0)};
    EXPECT_EQ(ImgScaleTestScale(source, {1, 1}, 0.5f).pixels, std::vector<uint32_t>(1, 0xFF3080C0));
}

TEST(ImgScale, SharpnessZeroAveragesTheInnerFourSamples) {
    // At sharpness 0 the outer taps weigh 0 and the inner ones 0.5, so each result is the plain
    // mean of 2 x 2 pixels. Red climbs by 16 per pixel to 240 and blue falls by as much, so both
    // stay within their bytes.
    ImgScaleTestImage source = ImgScaleTestBlank({4, 4});
    for (uint32_t i = 0; i < 16; ++i)
        source.pixels[i] = 0xFF000000 | (i * 16) << 16 | (255 - i * 16);
    const ImgScaleTestImage dest = ImgScaleTestScale(source, {2, 2}, 0.0f);
    // Pixel (1, 0) reads source columns 2, 3 of rows 0, 1: red 32, 48, 96, 112.
    EXPECT_EQ(dest.At(1, 0), 0xFF000000u | 72u << 16 | (255 - 72));
}

// The halving path and the general path read the same samples with the
// same weights.
TEST(ImgScale, HalvingAndGeneralPathsAgree) {
    // In a 2:1 reduction the general path's positions are 2i + 0.5, exact in float, so t is
    // exactly 0.5 and no tolerance is needed.
    const ImgScaleTestImage source = ImgScaleTestRandom({16, 8}, 1);
    for (float sharpness : {0.0f, 0.5f, 1.0f}) {
        ImgScaleTestImage halved = ImgScaleTestBlank({8, 4});
        ImgScaleTestImage general = ImgScaleTestBlank({8, 4});
        ImgScaleHalve(halved.Bits(), halved.dims, source.Bits(), sharpness);
        ImgScaleGeneral(general.Bits(), general.dims, source.Bits(), source.dims, sharpness);
        EXPECT_EQ(halved.pixels, general.pixels) << sharpness;
        EXPECT_EQ(ImgScaleTestScale(source, {8, 4}, sharpness).pixels, halved.pixels) << sharpness;
    }
}

// The image tiles: moving the source (with wrap-around) moves the result
// by the scaled amount, edges included.
TEST(ImgScale, SamplesWrapAroundTheEdges) {
    struct Case {
        ImgDims source;
        ImgDims dest;
        // The shifts keep the ratio of the widths: 2 source pixels at 8 to 4 are 1 destination
        // pixel, and 1 at 4 to 8 is 2.
        uint32_t sourceShift;
        uint32_t destShift;
    };
    const Case cases[] = {
        {{8, 8}, {4, 4}, 2, 1},    // halving
        {{4, 4}, {8, 8}, 1, 2},    // enlarging
        {{6, 3}, {3, 3}, 2, 1},    // general reduction
        {{1, 1}, {3, 2}, 0, 1},    // one pixel tiles everywhere
    };
    for (const Case& c : cases) {
        // The width doubles as the seed, which gives each case a different picture.
        const ImgScaleTestImage source = ImgScaleTestRandom(c.source, c.source.x);
        const ImgScaleTestImage shiftedThenScaled =
            ImgScaleTestScale(ImgScaleTestShift(source, c.sourceShift, 0), c.dest, 0.5f);
        const ImgScaleTestImage scaledThenShifted =
            ImgScaleTestShift(ImgScaleTestScale(source, c.dest, 0.5f), c.destShift, 0);
        EXPECT_EQ(shiftedThenScaled.pixels, scaledThenShifted.pixels) << c.source.x << "x" << c.source.y;
    }
}

TEST(ImgScale, ColourIsWeightedByAlphaUnlessTheResultIsClearOrOpaque) {
    struct Case {
        const char* name;
        uint32_t left;
        uint32_t right;
        uint32_t expected;
    };
    const Case cases[] = {
        // Alpha 127.5 rounds to 128; the clear blue pixel adds no colour.
        {"partly clear", 0xFFFF0000, 0x000000FF, 0x80FF0000},
        // Both clear: the plain weighted colour, no division by 0.
        {"clear", 0x00FF0000, 0x000000FF, 0x00800080},
        {"opaque", 0xFFFF0000, 0xFF0000FF, 0xFF800080},
    };
    for (const Case& c : cases) {
        // The height stays 1, so this takes the general path: t is 0.5 across, giving each pixel
        // half the weight, and 0 down, where the single row counts fully.
        const ImgScaleTestImage source = {{2, 1}, {c.left, c.right}};
        EXPECT_EQ(ImgScaleTestScale(source, {1, 1}, 0.0f).pixels, std::vector<uint32_t>(1, c.expected)) << c.name;
    }
}

TEST(ImgScale, OneColourStaysAtAnySize) {
    const ImgScaleTestImage source = {{3, 5}, std::vector<uint32_t>(15, 0xFF204060)};
    // None of these sizes is half of 3 x 5, so all go through the general path: wider but lower, a
    // single pixel, and larger on both sides.
    for (ImgDims dims : {ImgDims{7, 2}, ImgDims{1, 1}, ImgDims{16, 16}})
        EXPECT_EQ(ImgScaleTestScale(source, dims, 0.75f).pixels, std::vector<uint32_t>(size_t(dims.x) * dims.y, 0xFF204060));
}

}  // namespace
