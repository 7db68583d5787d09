/*
 * Checks the height-to-normal conversion against pixel values worked out by hand: flat maps,
 * ramps, a one-pixel-wide map, two levels at once and refused formats. Most cases go through
 * ImgNormalMapTestRun, which converts a single level, and then compare whole pixels or just the
 * red or green channel. A channel value of 127 means no slope in that direction, higher means
 * rising to the right or downwards, lower means falling.
 */
#include "Engine/Gr/Img/ImgNormalMap.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One level's normals from one level's heights.
std::vector<uint32_t> ImgNormalMapTestRun(const std::vector<uint8_t>& heights, ImgDims dims, float strength,
                                          unsigned destFormat = GR_FORMAT_ARGB_8888) {
    // One 32-bit pixel per height, so heights must hold exactly dims.x * dims.y entries.
    std::vector<uint32_t> normals(heights.size());
    const uint8_t* const source[1] = {heights.data()};
    uint8_t* const dest[1] = {reinterpret_cast<uint8_t*>(normals.data())};
    ImgNormalMapFromHeight(source, dest, GR_FORMAT_L_8, destFormat, dims, 1, strength);
    return normals;
}

uint32_t ImgNormalMapTestRed(uint32_t pixel) {
    return pixel >> 16 & 0xFF;
}
uint32_t ImgNormalMapTestGreen(uint32_t pixel) {
    return pixel >> 8 & 0xFF;
}

TEST(ImgNormalMap, FlatMapPointsStraightUp) {
    for (unsigned destFormat : {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888}) {
        // With equal heights the kernel's positive and negative halves cancel, so the strength of
        // 3 has no effect and the normal is (0, 0, 1): channels 127, 127 and 255.
        const std::vector<uint32_t> normals = ImgNormalMapTestRun(std::vector<uint8_t>(16, 90), {4, 4}, 3.0f, destFormat);
        EXPECT_EQ(normals, std::vector<uint32_t>(16, 0xFF7F7FFF)) << destFormat;
    }
}

// Heights 16x along x: away from the wrapped edge the kernel gives
// gx = 16 x 64 and gy = 0; with strength 46 / 1024 the normal is
// (1, 0, 1) / sqrt 2. The slope down at the wrapped edge points the other way.
TEST(ImgNormalMap, RampsTiltTowardsTheirSlope) {
    const ImgDims dims = {16, 8};
    std::vector<uint8_t> rampX(size_t(dims.x) * dims.y);
    std::vector<uint8_t> rampY(rampX.size());
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x) {
            // The largest heights are 16 x 15 = 240 here and 32 x 7 = 224 below, so neither ramp
            // overflows a byte.
            rampX[size_t(y) * dims.x + x] = uint8_t(16 * x);
            rampY[size_t(y) * dims.x + x] = uint8_t(32 * y);
        }
    }
    const std::vector<uint32_t> alongX = ImgNormalMapTestRun(rampX, dims, 46.0f / 1024.0f);
    for (uint32_t y = 0; y < dims.y; ++y) {
        // The kernel reaches two columns to either side, so only x = 2 to 13 stay clear of the
        // wrapped edge. There 1 / sqrt 2 becomes floor(1.7071 x 127.5) = 217 = 0xD9.
        for (uint32_t x = 2; x < dims.x - 2; ++x)
            EXPECT_EQ(alongX[size_t(y) * dims.x + x], 0xFFD97FD9) << x << " " << y;
        // Column 0 reads columns 14, 15, 0, 1, 2, that is heights 224, 240, 0, 16, 32: a fall, so
        // red drops below 127.
        EXPECT_LT(ImgNormalMapTestRed(alongX[size_t(y) * dims.x]), 127u);
        EXPECT_LT(ImgNormalMapTestRed(alongX[size_t(y) * dims.x + dims.x - 1]), 127u);
    }
    // The steps of 32 give gy = 32 x 64 = 2048, hence half the strength for the same tilt. Row 4
    // reads rows 2 to 6, clear of the edge, while row 0 also reads rows 6 and 7.
    const std::vector<uint32_t> alongY = ImgNormalMapTestRun(rampY, dims, 46.0f / 2048.0f);
    for (uint32_t x = 0; x < dims.x; ++x) {
        EXPECT_EQ(alongY[size_t(4) * dims.x + x], 0xFF7FD9D9) << x;
        EXPECT_LT(ImgNormalMapTestGreen(alongY[x]), 127u) << x;
    }
}

TEST(ImgNormalMap, OnePixelWideMapWrapsOntoItsColumn) {
    const std::vector<uint8_t> heights = {0, 64, 128, 192};
    const std::vector<uint32_t> normals = ImgNormalMapTestRun(heights, {1, 4}, 1.0f);
    // All five columns land on the same height, and each kernel row sums to 0, so gx is 0.
    for (unsigned y = 0; y < 4; ++y)
        EXPECT_EQ(ImgNormalMapTestRed(normals[y]), 127u) << y;
    // Row 1 reads rows 3, 0, 1, 2, 3: heights 192, 0, 64, 128, 192, so
    // gy = 14 x 128 > 0.
    EXPECT_GT(ImgNormalMapTestGreen(normals[1]), 127u);
}

TEST(ImgNormalMap, EveryLevelIsFilledFromItsOwnHeights) {
    // Level 0 is flat and level 1 is not, so normals taken from the wrong level's heights would
    // fail the checks below.
    std::vector<uint8_t> heights0(8 * 4, 50);
    std::vector<uint8_t> heights1 = {0, 100, 0, 0, 0, 100, 0, 0};  // 4 x 2, a ridge at x = 1
    std::vector<uint32_t> normals0(heights0.size());
    std::vector<uint32_t> normals1(heights1.size());
    const uint8_t* const source[2] = {heights0.data(), heights1.data()};
    uint8_t* const dest[2] = {reinterpret_cast<uint8_t*>(normals0.data()), reinterpret_cast<uint8_t*>(normals1.data())};
    ImgNormalMapFromHeight(source, dest, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, {8, 4}, 2, 1.0f);
    EXPECT_EQ(normals0, std::vector<uint32_t>(normals0.size(), 0xFF7F7FFF));
    for (unsigned y = 0; y < 2; ++y) {
        const uint32_t* row = normals1.data() + 4 * y;
        // Column 0 reads columns 2, 3, 0, 1, 2 and meets the ridge only at the tap to its right:
        // gx = 100 x (2 + 3 + 4 + 3 + 2) = 1400.
        EXPECT_GT(ImgNormalMapTestRed(row[0]), 127u);  // rising towards the ridge
        EXPECT_EQ(ImgNormalMapTestRed(row[1]), 127u);  // on top
        EXPECT_LT(ImgNormalMapTestRed(row[2]), 127u);  // falling away
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(ImgNormalMapTestGreen(row[x]), 127u) << x;
    }
}

TEST(ImgNormalMap, RefusedFormatsAssertAndWriteNothing) {
    struct Case {
        unsigned srcFormat;
        unsigned destFormat;
        // Must match the expression in the ASSERT character by character; rewording it there means
        // changing it here.
        const char* text;
    };
    const Case cases[] = {
        {GR_FORMAT_A_8, GR_FORMAT_ARGB_8888, "srcFormat == GR_FORMAT_L_8"},
        {GR_FORMAT_L_8, GR_FORMAT_RGB_565, "destFormat == GR_FORMAT_ARGB_8888 || destFormat == GR_FORMAT_XRGB_8888"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> heights(4, 10);
        std::vector<uint32_t> normals(4, 0x12345678);
        const uint8_t* const source[1] = {heights.data()};
        uint8_t* const dest[1] = {reinterpret_cast<uint8_t*>(normals.data())};
        // Has to exist before the call, which is expected to fail an assert and then return.
        CAssertCatcher asserts;
        ImgNormalMapFromHeight(source, dest, c.srcFormat, c.destFormat, {2, 2}, 1, 1.0f);
        EXPECT_TRUE(asserts.Saw(c.text));
        EXPECT_EQ(normals, std::vector<uint32_t>(4, 0x12345678));
    }
}

}  // namespace
