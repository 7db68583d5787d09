/*
 * Holds the size functions to tables of exact results and to inputs at the edges of their ranges.
 * Formats stored pixel by pixel stand beside block formats, so that errors in halving and errors
 * in rounding to blocks show separately. Where bad arguments are passed on purpose, a
 * CAssertCatcher is in scope and the test looks for the text of the failed condition, so rewording
 * an ASSERT in the size code means changing the string here too.
 */
#include "Engine/Gr/Img/ImgSize.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

struct ImgSizeTestCount {
    unsigned format;
    ImgDims dims;
    unsigned levels;
};

// The cases 383 and 384 sit on either side of 1.5 x 256 and differ by one level. The side
// 0xFFFFFFFF has top bit 31 with the next bit set, which makes 31 + 2 = 33: the full count is not
// capped at MAX_MIP_LEVEL_COUNT. DXT1 at 2x1 shifts down to 0 blocks on both sides and still has
// one level.
TEST(ImgSizeTest, FullLevelCounts) {
    const ImgSizeTestCount cases[] = {
        {GR_FORMAT_ARGB_8888, {1, 1}, 1},
        {GR_FORMAT_ARGB_8888, {256, 256}, 9},
        {GR_FORMAT_ARGB_8888, {256, 16}, 9},
        {GR_FORMAT_ARGB_8888, {16, 256}, 9},
        {GR_FORMAT_ARGB_8888, {300, 1}, 9},
        {GR_FORMAT_ARGB_8888, {400, 1}, 10},
        {GR_FORMAT_ARGB_8888, {383, 2}, 9},
        {GR_FORMAT_ARGB_8888, {384, 2}, 10},
        {GR_FORMAT_ARGB_8888, {3, 1}, 3},
        {GR_FORMAT_ARGB_8888, {2, 3}, 3},
        {GR_FORMAT_ARGB_8888, {4096, 4096}, MAX_MIP_LEVEL_COUNT},
        {GR_FORMAT_ARGB_8888, {0xFFFFFFFF, 1}, 33},
        {GR_FORMAT_DXT1, {256, 256}, 7},
        {GR_FORMAT_DXT1, {4, 4}, 1},
        {GR_FORMAT_DXT1, {2, 1}, 1},
        {GR_FORMAT_DXT1, {7, 3}, 1},
        {GR_FORMAT_DXT5, {8, 8}, 2},
        {GR_FORMAT_3DC, {1024, 8}, 9},
    };
    for (const ImgSizeTestCount& c : cases)
        EXPECT_EQ(ImgCalcLevelCount(c.format, c.dims), c.levels) << c.format << " " << c.dims.x << "x" << c.dims.y;
}

// A block width of 4 turns 256 into 64, which has 7 levels; a block height of 4 changes nothing
// and leaves the 9 levels of 256.
TEST(ImgSizeTest, OnlyTheBlockWidthCounts) {
    EXPECT_EQ(ImgCalcLevelCountForBlock({4, 1}, {256, 256}), 7u);
    EXPECT_EQ(ImgCalcLevelCountForBlock({1, 4}, {256, 256}), 9u);
}

TEST(ImgSizeTest, ZeroDimensionsAssert) {
    for (ImgDims dims : {ImgDims{0, 4}, ImgDims{4, 0}}) {
        CAssertCatcher catcher;
        EXPECT_EQ(ImgCalcLevelCount(GR_FORMAT_ARGB_8888, dims), 0u);
        EXPECT_TRUE(catcher.Saw("dims.x && dims.y"));
        // The full count is 0 here, so the 3 asked for lies above it and is clamped to 0, which
        // trips the second assertion.
        EXPECT_EQ(ImgClampLevels(GR_FORMAT_ARGB_8888, dims, 3), 0u);
        EXPECT_TRUE(catcher.Saw("levels"));
    }
}

TEST(ImgSizeTest, LevelCountsAreClampedToTheFullChain) {
    const ImgDims dims = {64, 32};  // 7 levels
    EXPECT_EQ(ImgClampLevels(GR_FORMAT_ARGB_8888, dims, 0), 7u);
    EXPECT_EQ(ImgClampLevels(GR_FORMAT_ARGB_8888, dims, 8), 7u);
    EXPECT_EQ(ImgClampLevels(GR_FORMAT_ARGB_8888, dims, 7), 7u);
    EXPECT_EQ(ImgClampLevels(GR_FORMAT_ARGB_8888, dims, 3), 3u);
    // Six levels would fit the 7 of an unblocked format, but in DXT1 the larger side is 64 / 4 =
    // 16 blocks, which gives 5.
    EXPECT_EQ(ImgClampLevels(GR_FORMAT_DXT1, dims, 6), 5u);
}

TEST(ImgSizeTest, LevelDimensionsHalveDownToOne) {
    EXPECT_EQ(ImgLevelDims({300, 5}, 0), (ImgDims{300, 5}));
    EXPECT_EQ(ImgLevelDims({300, 5}, 1), (ImgDims{150, 2}));
    // The sides bottom out separately: 300 >> 3 is 37, while 5 >> 3 is 0 and is raised to 1.
    EXPECT_EQ(ImgLevelDims({300, 5}, 3), (ImgDims{37, 1}));
    EXPECT_EQ(ImgLevelDims({300, 5}, 9), (ImgDims{1, 1}));
    EXPECT_EQ(ImgLevelDims({0xFFFFFFFF, 0xFFFFFFFF}, 31), (ImgDims{1, 1}));
    // From level 32 on, the extent comes from the guard in ImgLevelExtent and not from a shift.
    EXPECT_EQ(ImgLevelDims({0xFFFFFFFF, 0xFFFFFFFF}, 32), (ImgDims{1, 1}));
    EXPECT_EQ(ImgLevelDims({0xFFFFFFFF, 0xFFFFFFFF}, 1000), (ImgDims{1, 1}));
}

struct ImgSizeTestBytes {
    unsigned format;
    ImgDims dims;
    unsigned level;
    // An expected 0 stands for a refused size.
    uint64_t bytes;
};

// Halving comes before rounding: DXT1 at 256x256 is 4x4 on level 6 and 2x2 on level 7, and both
// take one block of 8 bytes. At the upper end, DXT1 sides of 0xFFFFFFFF round up to 2^32 each, and
// 2^64 pixels of half a byte make 2^63 bytes. DXT5 needs a whole byte per pixel, so the same sides
// give 2^64, one more than 64 bits can hold.
TEST(ImgSizeTest, LevelBytesCountWholeBlocks) {
    const ImgSizeTestBytes cases[] = {
        {GR_FORMAT_ARGB_8888, {1, 1}, 0, 4},
        {GR_FORMAT_ARGB_8888, {256, 256}, 8, 4},
        {GR_FORMAT_ARGB_8888, {256, 256}, 20, 4},
        {GR_FORMAT_RGB_888, {300, 200}, 1, 150 * 100 * 3},
        {GR_FORMAT_ARGB_4444, {7, 5}, 1, 3 * 2 * 2},
        {GR_FORMAT_ARGB_16161616F, {3, 1}, 0, 24},
        {GR_FORMAT_AL_44, {3, 3}, 0, 9},
        {GR_FORMAT_D24, {1, 1}, 0, 4},
        {GR_FORMAT_DXT1, {4, 4}, 0, 8},
        {GR_FORMAT_DXT1, {2, 1}, 0, 8},
        {GR_FORMAT_DXT1, {256, 256}, 6, 8},
        {GR_FORMAT_DXT1, {256, 256}, 7, 8},
        {GR_FORMAT_DXTA, {8, 4}, 0, 16},
        {GR_FORMAT_DXT5, {8, 8}, 0, 64},
        {GR_FORMAT_DXT5, {8, 8}, 1, 16},
        {GR_FORMAT_DXT3, {7, 5}, 0, 64},
        {GR_FORMAT_3DC, {12, 4}, 0, 48},
        // The largest sizes fit when their byte counts do.
        {GR_FORMAT_DXT1, {0xFFFFFFFF, 0xFFFFFFFF}, 0, uint64_t(1) << 63},
        {GR_FORMAT_L_8, {0xFFFFFFFF, 0xFFFFFFFF}, 0, 0xFFFFFFFE00000001},
        {GR_FORMAT_ARGB_8888, {0xFFFFFFFF, 0xFFFFFFFF}, 1, 0xFFFFFFFC00000004},
        // Byte counts beyond 64 bits are refused.
        {GR_FORMAT_ARGB_8888, {0xFFFFFFFF, 0xFFFFFFFF}, 0, 0},
        {GR_FORMAT_DXT5, {0xFFFFFFFF, 0xFFFFFFFF}, 0, 0},
        {GR_FORMAT_ARGB_16161616F, {0xFFFFFFFF, 0x80000000}, 0, 0},
    };
    for (const ImgSizeTestBytes& c : cases) {
        EXPECT_EQ(ImgCalcLevelBytes(c.format, c.dims, c.level), c.bytes)
            << c.format << " " << c.dims.x << "x" << c.dims.y << " level " << c.level;
    }
}

TEST(ImgSizeTest, LevelBytesForBitsPerPixel) {
    EXPECT_EQ(ImgCalcLevelBytesForBpp(32, {1, 1}, {5, 3}, 0), 60u);
    // The two sides round separately, 5 up to 8 and 3 up to 4, at 2 bytes per pixel.
    EXPECT_EQ(ImgCalcLevelBytesForBpp(16, {8, 2}, {5, 3}, 0), 8 * 4 * 2u);
    CAssertCatcher catcher;
    // Only the assertions matter in these two calls, so the returned sizes are dropped.
    ImgCalcLevelBytesForBpp(8, {3, 4}, {8, 8}, 0);
    EXPECT_TRUE(catcher.Saw("MathIsPow2(multiple)"));
    ImgCalcLevelBytesForBpp(8, {4, 0}, {8, 8}, 0);
    EXPECT_TRUE(catcher.Saw("multiple"));
}

struct ImgSizeTestPitch {
    unsigned format;
    uint32_t width;
    unsigned level;
    uint32_t pitch;
};

// The width is rounded up after halving: DXT5 at width 8 is 1 pixel wide on level 5 and still
// fills a 16-byte block. The 32-bit limit is tested from both sides, as 0x3FFFFFFF pixels of 4
// bytes end at 0xFFFFFFFC and one pixel more makes exactly 2^32.
TEST(ImgSizeTest, PitchesAreRowsOfBlocks) {
    const ImgSizeTestPitch cases[] = {
        {GR_FORMAT_ARGB_8888, 300, 0, 1200},
        {GR_FORMAT_ARGB_8888, 300, 1, 600},
        {GR_FORMAT_ARGB_8888, 300, 12, 4},
        {GR_FORMAT_RGB_888, 5, 0, 15},
        {GR_FORMAT_AL_44, 3, 0, 3},
        {GR_FORMAT_DXT1, 2, 0, 8},
        {GR_FORMAT_DXT1, 256, 0, 512},
        {GR_FORMAT_DXTA, 13, 0, 32},
        {GR_FORMAT_DXT5, 8, 0, 32},
        {GR_FORMAT_DXT5, 8, 1, 16},
        {GR_FORMAT_DXT5, 8, 5, 16},
        {GR_FORMAT_ARGB_8888, 0x3FFFFFFF, 0, 0xFFFFFFFC},
        // Pitches beyond 32 bits are refused.
        {GR_FORMAT_ARGB_8888, 0x40000000, 0, 0},
        {GR_FORMAT_ARGB_16161616F, 0xFFFFFFFF, 0, 0},
        {GR_FORMAT_DXT5, 0xFFFFFFFF, 0, 0},
    };
    for (const ImgSizeTestPitch& c : cases)
        EXPECT_EQ(ImgCalcPitch(c.format, c.width, c.level), c.pitch) << c.format << " " << c.width << " " << c.level;
}

TEST(ImgSizeTest, PitchArraysHoldEveryLevel) {
    uint32_t pitches[4];
    // The widths 20, 10, 5 and 2 round up to 20, 12, 8 and 4, and each block of 4 pixels adds 16
    // bytes.
    EXPECT_TRUE(ImgCalcPitches(GR_FORMAT_DXT3, 20, 4, pitches));
    EXPECT_EQ(pitches[0], 80u);
    EXPECT_EQ(pitches[1], 48u);
    EXPECT_EQ(pitches[2], 32u);
    EXPECT_EQ(pitches[3], 16u);

    // Level 0 does not fit, level 1 does.
    EXPECT_FALSE(ImgCalcPitches(GR_FORMAT_ARGB_8888, 0x40000000, 2, pitches));
    EXPECT_EQ(pitches[0], 0u);
    // Level 1 is filled in although level 0 was refused: 0x20000000 pixels of 4 bytes.
    EXPECT_EQ(pitches[1], 0x80000000u);
}

TEST(ImgSizeTest, MissingPitchArraysMeanTightPitches) {
    const uint32_t given[] = {1000, 700};
    // The given 700 differs from the tight pitch of 50 x 4 = 200, which shows that the array is
    // used as it stands.
    EXPECT_EQ(ImgGetPitch(given, GR_FORMAT_ARGB_8888, 100, 1), 700u);
    EXPECT_EQ(ImgGetPitch(nullptr, GR_FORMAT_ARGB_8888, 100, 1), 200u);
    EXPECT_EQ(ImgGetPitch(nullptr, GR_FORMAT_DXT1, 100, 0), 200u);
}

}  // namespace
