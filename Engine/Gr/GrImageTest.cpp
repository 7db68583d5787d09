/*
 * Tests the image functions in two ways: against the Img library called directly with the level
 * count spelled out, and against bytes, sizes and assertion texts worked out by hand. Most images
 * come from GrImageTestMake, and GrImageTestLevel takes one level's bytes for comparing. Where a
 * call must be refused, an assertion catcher is in place before the call and the image is compared
 * with a copy taken earlier. The saving tests go through a fixture that runs the job manager and
 * owns a folder for the files.
 */
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgBmp.h"
#include "Engine/Gr/Img/ImgDcx.h"
#include "Engine/Gr/Img/ImgGdiplus.h"
#include "Engine/Gr/Img/ImgGif.h"
#include "Engine/Gr/Img/ImgPcx.h"
#include "Engine/Gr/Img/ImgPsd.h"
#include "Engine/Gr/Img/ImgRaw.h"
#include "Engine/Gr/Img/ImgTga.h"
#include "Engine/Gr/Img/ImgTiff.h"

#include "Engine/Gr/GrImageInt.h"
#include "Engine/Gr/GrImageTestUtil.h"
#include "Engine/Gr/Img/ImgAdjust.h"
#include "Engine/Gr/Img/ImgFlip.h"
#include "Engine/Gr/Img/ImgNormalMap.h"
#include "Engine/Gr/Img/ImgScale.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// --- Memory and sizes ------------------------------------------------------------

TEST(GrImage, AllocHoldsTheFullChainAndFreeGivesItsBytesBack) {
    // The byte total is shared by all image allocations, so the test compares it with its own
    // starting value and not with zero.
    const int64_t before = ImgMemGetTotalBytes();
    uint8_t** bits = GrImageAlloc(GR_FORMAT_ARGB_8888, {64, 32}, 0);
    // Asking for 0 levels gives the full chain: 64 x 32 halves through 32, 16, 8, 4 and 2 to 1,
    // which makes 7 levels.
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, {64, 32}, 7));
    EXPECT_GT(ImgMemGetTotalBytes(), before);
    GrImageFree(bits);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
    // Here 2 levels are asked for of the 3 that a 16 x 16 "DXT1" image can have, so the count
    // asked for must be kept.
    uint8_t** dxt = GrImageAllocCategory(GR_FORMAT_DXT1, {16, 16}, 2, GR_IMAGE_MEM_CATEGORY);
    EXPECT_TRUE(ImgMemValidate(dxt, GR_FORMAT_DXT1, {16, 16}, 2));
    GrImageFree(dxt);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST(GrImage, CubeAllocHoldsSixFacesOfTheLevelsAsked) {
    const int64_t before = ImgMemGetTotalBytes();
    struct Case {
        ImgDims dims;
        unsigned levels;
        // The levels expected in each face, which differs from levels when that is 0.
        unsigned held;
    };
    // 64 x 64 could have 7 levels but must hold just the 4 asked for; 8 x 8 with 0 gets its full
    // chain of 8, 4, 2 and 1.
    for (const Case& c : {Case{{64, 64}, 4, 4}, Case{{8, 8}, 0, 4}}) {
        ImgCube* cube = GrImageAllocCube(GR_FORMAT_ARGB_8888, c.dims, c.levels, GR_IMAGE_MEM_CATEGORY);
        ASSERT_NE(cube, nullptr);
        EXPECT_TRUE(ImgMemValidateCube(cube, GR_FORMAT_ARGB_8888, c.dims, c.held)) << c.dims.x;
        // Faces must not share their levels; the first and the last are compared.
        EXPECT_NE(cube->faces[5], cube->faces[0]);
        GrImageFree(cube);
    }
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST(GrImage, FormatOutOfRangeAssertsAndAllocatesNothing) {
    CAssertCatcher asserts;
    // GR_FORMATS is one past the last format, so it is the smallest value that must be refused.
    EXPECT_EQ(GrImageAllocCube(GR_FORMATS, {4, 4}, 1, GR_IMAGE_MEM_CATEGORY), nullptr);
    EXPECT_EQ(GrImageAlloc(GR_FORMATS, {4, 4}, 1), nullptr);
    EXPECT_EQ(GrImageGetLevelCount(GR_FORMATS, {4, 4}), 0u);
    EXPECT_EQ(GrImageGetBytes(GR_FORMATS + 3, {4, 4}, 0), 0u);
    // One assertion for each of the four calls: a refused format must not be checked, and
    // reported, a second time further down.
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Saw("(format >= 0) && (format < GR_FORMATS)"));
}

TEST(GrImage, LevelCountsAndBytes) {
    struct Case {
        unsigned format;
        ImgDims dims;
        unsigned levels;
        unsigned fullChain;
        uint64_t bytes;
    };
    // A side stops halving at 1, so the 8 x 2 image goes 16, 4 x 1, 2 x 1 and 1 x 1 bytes. A count
    // of 40 is cut to the chain's 9 levels. "DXT1" at 16 x 16 has 16 blocks of 8 bytes, which is
    // 128, then 4 blocks and 1 block.
    const Case cases[] = {
        // 0 levels: the whole chain, 256 x 256 down to 1 x 1.
        {GR_FORMAT_ARGB_8888, {256, 256}, 0, 9, 4 * (65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 + 1)},
        {GR_FORMAT_ARGB_8888, {256, 256}, 2, 9, 4 * (65536 + 16384)},
        {GR_FORMAT_ARGB_8888, {256, 256}, 40, 9, 4 * (65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 + 1)},
        {GR_FORMAT_L_8, {8, 2}, 0, 4, 16 + 4 + 2 + 1},
        // Block formats end at one block of 8 (DXT1) or 16 bytes.
        {GR_FORMAT_DXT1, {16, 16}, 0, 3, 128 + 32 + 8},
        {GR_FORMAT_DXT5, {8, 4}, 0, 2, 32 + 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GrImageGetLevelCount(c.format, c.dims), c.fullChain) << c.format << " " << c.dims.x;
        EXPECT_EQ(GrImageGetBytes(c.format, c.dims, c.levels), c.bytes) << c.format << " " << c.levels;
    }
}

// --- Pixel operations ------------------------------------------------------------

TEST(GrImage, BltConvertsEveryLevel) {
    const ImgDims dims = {8, 4};
    GrImageTestPtr source = GrImageTestMake(GR_FORMAT_ARGB_8888, dims, 0);
    GrImageTestPtr dest(GrImageAlloc(GR_FORMAT_RGB_565, dims, 0));
    GrImageTestPtr expected(GrImageAlloc(GR_FORMAT_RGB_565, dims, 0));
    // The 0 passed for the levels must come out as the 4 that the library is given below: 8 x 4, 4
    // x 2, 2 x 1 and 1 x 1.
    ASSERT_TRUE(GrImageBlt(dest.get(), GR_FORMAT_RGB_565, source.get(), GR_FORMAT_ARGB_8888, dims, 0, 0));
    ASSERT_TRUE(ImgBltFull(expected.get(), GR_FORMAT_RGB_565, nullptr, source.get(), GR_FORMAT_ARGB_8888, nullptr,
                           dims, 4, 0, nullptr));
    for (unsigned level = 0; level < 4; ++level)
        EXPECT_EQ(GrImageTestLevel(dest.get(), GR_FORMAT_RGB_565, dims, level),
                  GrImageTestLevel(expected.get(), GR_FORMAT_RGB_565, dims, level))
            << level;
}

TEST(GrImage, BltStopsAtTheShorterChain) {
    // "ARGB 8888" 4 x 4 has three levels, "DXT1" one block: only level 0 is
    // there to convert.
    CAssertCatcher asserts;
    GrImageTestPtr source = GrImageTestMake(GR_FORMAT_DXT1, {4, 4}, 0);
    GrImageTestPtr dest(GrImageAlloc(GR_FORMAT_ARGB_8888, {4, 4}, 0));
    // The 0 asks for every level, yet levels 1 and 2 exist only in the destination. Reading them
    // from the source would mean a null level.
    EXPECT_TRUE(GrImageBlt(dest.get(), GR_FORMAT_ARGB_8888, source.get(), GR_FORMAT_DXT1, {4, 4}, 0, 0));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(GrImage, BltOfAPalettedFormatAssertsAndWritesNothing) {
    CAssertCatcher asserts;
    GrImageTestPtr source = GrImageTestMake(GR_FORMAT_P_8, {4, 4}, 1);
    GrImageTestPtr dest = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 1, 5);
    // Taken before the calls, so that the last check can show that neither refused conversion
    // touched these pixels.
    const GrImageTestBytes before = GrImageTestLevel(dest.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0);
    EXPECT_FALSE(GrImageBlt(dest.get(), GR_FORMAT_ARGB_8888, source.get(), GR_FORMAT_P_8, {4, 4}, 1, 0));
    EXPECT_TRUE(asserts.Saw("!(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED)"));
    // The same two images with their roles swapped, so the paletted one is now the destination and
    // the other assertion must fire.
    EXPECT_FALSE(GrImageBlt(source.get(), GR_FORMAT_P_8, dest.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1, 0));
    EXPECT_TRUE(asserts.Saw("!(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED)"));
    EXPECT_EQ(GrImageTestLevel(dest.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0), before);
}

// A copy between one-byte images of 8 x 4 and 4 x 4.
struct GrImageCopyRect8Case {
    const char* name;
    ImgRect destRect;
    ImgRect sourceRect;
};

// Each case is limited by something else. In the second, the destination is cut from x 20 to 8,
// leaving 2 x 2 of a 3 x 4 source. In the third, the source is cut from y 9 to 4, leaving 3 x 2 of
// a 3 x 4 destination.
TEST(GrImage, CopyRect8ClipsBothRectanglesAndCopiesTheSmaller) {
    const ImgDims destDims = {8, 4};
    const ImgDims sourceDims = {4, 4};
    const GrImageCopyRect8Case cases[] = {
        {"whole source to the origin", {0, 0, 8, 4}, {0, 0, 4, 4}},
        {"right edge clips the destination", {6, 1, 20, 3}, {1, 0, 4, 4}},
        {"bottom edge clips the source", {0, 0, 3, 4}, {0, 2, 3, 9}},
    };
    for (const GrImageCopyRect8Case& c : cases) {
        // The source holds 0 to 15, so a byte of 0xEE can only be one that was never written, and
        // a copy outside the rectangle shows up.
        std::vector<uint8_t> dest(32, 0xEE);
        std::vector<uint8_t> source(16);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i);
        uint8_t* const destBits[2] = {dest.data(), nullptr};
        const uint8_t* const sourceBits[2] = {source.data(), nullptr};
        GrImageCopyRect8(destBits, destDims, c.destRect, sourceBits, sourceDims, c.sourceRect);
        // Expected: clip each rectangle, copy the smaller width and height.
        const uint32_t dx1 = std::min(c.destRect.x1, destDims.x), dy1 = std::min(c.destRect.y1, destDims.y);
        const uint32_t sx1 = std::min(c.sourceRect.x1, sourceDims.x), sy1 = std::min(c.sourceRect.y1, sourceDims.y);
        // Taking the smaller size of the two clipped rectangles means that the copy never scales
        // and never leaves either image.
        const uint32_t width = std::min(dx1 - c.destRect.x0, sx1 - c.sourceRect.x0);
        const uint32_t height = std::min(dy1 - c.destRect.y0, sy1 - c.sourceRect.y0);
        std::vector<uint8_t> expected(32, 0xEE);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x)
                expected[(c.destRect.y0 + y) * 8 + c.destRect.x0 + x] =
                    source[(c.sourceRect.y0 + y) * 4 + c.sourceRect.x0 + x];
        }
        EXPECT_EQ(dest, expected) << c.name;
    }
}

TEST(GrImage, CopyRect8KnownBytes) {
    // The source's 2 x 2 block at (1, 1) lands at (5, 2) of the destination.
    std::vector<uint8_t> dest(32, 0);
    std::vector<uint8_t> source = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    uint8_t* const destBits[1] = {dest.data()};
    const uint8_t* const sourceBits[1] = {source.data()};
    // With rows of 4 bytes, the source's (1, 1) is byte 1 * 4 + 1 = 5 and the row below starts at
    // 9. With rows of 8, the destination's (5, 2) is byte 21 and the row below starts at 29.
    GrImageCopyRect8(destBits, {8, 4}, {5, 2, 7, 4}, sourceBits, {4, 4}, {1, 1, 3, 3});
    std::vector<uint8_t> expected(32, 0);
    expected[2 * 8 + 5] = 5;
    expected[2 * 8 + 6] = 6;
    expected[3 * 8 + 5] = 9;
    expected[3 * 8 + 6] = 10;
    EXPECT_EQ(dest, expected);
}

TEST(GrImage, CopyRect8RefusesOverlapsAndEmptyRectangles) {
    struct Case {
        const char* name;
        size_t destOffset;  // into one buffer of 64 bytes; the source is at 32
        ImgRect destRect;
        ImgRect sourceRect;
        const char* assertion;
    };
    // The destination covers 32 bytes from its offset and the source bytes 32 to 47. Offset 1 ends
    // the destination on byte 32 and offset 47 starts it on byte 47, so each shares a single byte
    // with the source. Offset 0 ends at byte 31, which leaves the rectangle as the only reason to
    // refuse.
    const Case cases[] = {
        {"destination runs into the source", 8, {0, 0, 8, 4}, {0, 0, 4, 4},
         "destEnd < *sourceBits || sourceEnd < *destBits"},
        {"source runs into the destination", 40, {0, 0, 8, 4}, {0, 0, 4, 4},
         "destEnd < *sourceBits || sourceEnd < *destBits"},
        {"destination's last byte is the source's first", 1, {0, 0, 8, 4}, {0, 0, 4, 4},
         "destEnd < *sourceBits || sourceEnd < *destBits"},
        {"source's last byte is the destination's first", 47, {0, 0, 8, 4}, {0, 0, 4, 4},
         "destEnd < *sourceBits || sourceEnd < *destBits"},
        {"destination rectangle outside its image", 0, {8, 0, 12, 4}, {0, 0, 4, 4},
         "dstRect.x1 - dstRect.x0 > 0 && dstRect.y1 - dstRect.y0 > 0"},
        {"reversed destination rectangle", 0, {4, 3, 2, 4}, {0, 0, 4, 4},
         "dstRect.x1 - dstRect.x0 > 0 && dstRect.y1 - dstRect.y0 > 0"},
        {"empty source rectangle", 0, {0, 0, 8, 4}, {2, 1, 4, 1},
         "srcRect.x1 - srcRect.x0 > 0 && srcRect.y1 - srcRect.y0 > 0"},
    };
    for (const Case& c : cases) {
        // Eighty bytes hold the farthest destination, which runs from 47 to 78.
        std::vector<uint8_t> buffer(80);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = uint8_t(i);
        const std::vector<uint8_t> before = buffer;
        uint8_t* const destBits[1] = {buffer.data() + c.destOffset};
        const uint8_t* const sourceBits[1] = {buffer.data() + 32};
        CAssertCatcher asserts;
        GrImageCopyRect8(destBits, {8, 4}, c.destRect, sourceBits, {4, 4}, c.sourceRect);
        // Comparing the whole list shows that the expected assertion fired once and that no other
        // did.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion}) << c.name;
        EXPECT_EQ(buffer, before) << c.name;
    }
}

TEST(GrImage, CopyRect8AcceptsAdjacentBuffers) {
    // The 4 x 4 source right after the 8 x 4 destination, then right before.
    for (size_t sourceOffset : {size_t(32), size_t(0)}) {
        std::vector<uint8_t> buffer(48);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = uint8_t(i);
        // With the source at 32, the destination takes bytes 0 to 31; with the source at 0, it
        // takes 16 to 47. Both times the buffers touch without sharing a byte, which is the
        // closest placement that must pass.
        const size_t destOffset = sourceOffset ? 0 : 16;
        uint8_t* const destBits[1] = {buffer.data() + destOffset};
        const uint8_t* const sourceBits[1] = {buffer.data() + sourceOffset};
        CAssertCatcher asserts;
        GrImageCopyRect8(destBits, {8, 4}, {0, 0, 1, 1}, sourceBits, {4, 4}, {3, 3, 4, 4});
        EXPECT_EQ(asserts.Count(), 0u) << sourceOffset;
        // The pixel copied is the source's (3, 3), byte 15 of its 4 x 4. The buffer is filled with
        // its own offsets, so the value expected is the source's offset plus 15: 47, then 15.
        EXPECT_EQ(buffer[destOffset], sourceOffset + 15) << sourceOffset;
    }
}

TEST(GrImage, CopyRect8MissingBuffersAssert) {
    uint8_t byte = 0;
    uint8_t* const bits[1] = {&byte};
    uint8_t* const noLevel[1] = {nullptr};
    CAssertCatcher asserts;
    // Each call breaks one condition and keeps the rest valid: no level array, an array with a
    // null first level, and a destination with a width of 0.
    GrImageCopyRect8(nullptr, {1, 1}, {0, 0, 1, 1}, bits, {1, 1}, {0, 0, 1, 1});
    GrImageCopyRect8(noLevel, {1, 1}, {0, 0, 1, 1}, bits, {1, 1}, {0, 0, 1, 1});
    GrImageCopyRect8(bits, {0, 1}, {0, 0, 1, 1}, bits, {1, 1}, {0, 0, 1, 1});
    EXPECT_TRUE(asserts.Saw("destBits"));
    EXPECT_TRUE(asserts.Saw("destBits[0]"));
    EXPECT_TRUE(asserts.Saw("destDims.x && destDims.y && sourceDims.x && sourceDims.y"));
}

TEST(GrImage, FlipUsesBitZeroForHorizontalAndBitOneForVertical) {
    const ImgDims dims = {4, 2};
    // The values 0 to 3 cover no flip, each direction alone and both together.
    for (uint32_t flags = 0; flags < 4; ++flags) {
        GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, dims, 0);
        GrImageTestPtr expected = GrImageTestMake(GR_FORMAT_ARGB_8888, dims, 0);
        GrImageFlip(image.get(), GR_FORMAT_ARGB_8888, dims, 0, flags);
        // The library takes the two directions as separate arguments, so the bits are split here.
        // Its level count is the full chain of 4 x 2: 4 x 2, 2 x 1 and 1 x 1.
        ImgFlip(expected.get(), GR_FORMAT_ARGB_8888, dims, 3, flags & 1, flags & 2);
        for (unsigned level = 0; level < 3; ++level)
            EXPECT_EQ(GrImageTestLevel(image.get(), GR_FORMAT_ARGB_8888, dims, level),
                      GrImageTestLevel(expected.get(), GR_FORMAT_ARGB_8888, dims, level))
                << flags << " " << level;
    }
    // The first pixel of a horizontally flipped row is its last.
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, dims, 1);
    const GrImageTestBytes before = GrImageTestLevel(image.get(), GR_FORMAT_ARGB_8888, dims, 0);
    GrImageFlip(image.get(), GR_FORMAT_ARGB_8888, dims, 1, GR_IMAGE_FLIP_HORIZONTAL);
    // A row is 4 pixels of 4 bytes, so bytes 12 to 15 before the flip are the last pixel, which
    // must now stand at the start. This does not rely on the library's flip being the right
    // reference.
    EXPECT_TRUE(std::equal(before.begin() + 12, before.begin() + 16, image.get()[0]));
}

TEST(GrImage, LevelCountsStopAtTheLevelsTheImageHolds) {
    // One level allocated, 0 (the full chain of three) asked for: only level
    // 0 exists to flip, adjust or mip.
    CAssertCatcher asserts;
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 1);
    GrImageFlip(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0, GR_IMAGE_FLIP_VERTICAL);
    GrImageAdjustColors(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0, 0.25f, 1.0f, 0.0f, 1.0f, 1.0f);
    // One level is provided and one is held, so there is no level left to generate and the call
    // must return without touching the missing ones.
    GrImageMipGenerateFilteredDefault(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1, 0, 0.5f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(GrImage, OperationsOnAFormatOutOfRangeAssertAndLeaveTheImage) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 0);
    const GrImageTestBytes before = GrImageTestLevel(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0);
    CAssertCatcher asserts;
    // The image itself is sound; only the format passed is out of range. The calls must refuse by
    // that argument, before they use it to work out any sizes.
    GrImageFlip(image.get(), GR_FORMATS, {4, 4}, 0, GR_IMAGE_FLIP_HORIZONTAL);
    GrImageAdjustColors(image.get(), GR_FORMATS, {4, 4}, 0, 0.5f, 2.0f, 0.0f, 1.0f, 1.0f);
    GrImageMipGenerateFilteredDefault(image.get(), GR_FORMATS + 1, {4, 4}, 1, 0, 0.5f);
    // One assertion from each of the three calls.
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_TRUE(asserts.Saw("(format >= 0) && (format < GR_FORMATS)"));
    EXPECT_EQ(GrImageTestLevel(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0), before);
}

TEST(GrImage, AdjustColorsAppliesTheFiveValuesToEveryLevel) {
    const ImgDims dims = {8, 8};
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_XRGB_8888, dims, 0);
    GrImageTestPtr expected = GrImageTestMake(GR_FORMAT_XRGB_8888, dims, 0);
    // The five values go to the library's matrix below in the same order, so swapping two of them
    // inside the function would show as different pixels.
    GrImageAdjustColors(image.get(), GR_FORMAT_XRGB_8888, dims, 0, 0.1f, 1.5f, 0.5f, 0.8f, 0.9f);
    ImgColorMatrix matrix;
    ImgColorMatrixInit(&matrix, 0.1f, 1.5f, 0.5f, 0.8f, 0.9f);
    ImgAdjust(expected.get(), GR_FORMAT_XRGB_8888, dims, 4, &matrix);
    for (unsigned level = 0; level < 4; ++level) {
        EXPECT_EQ(GrImageTestLevel(image.get(), GR_FORMAT_XRGB_8888, dims, level),
                  GrImageTestLevel(expected.get(), GR_FORMAT_XRGB_8888, dims, level))
            << level;
    }
    // Without this check the comparison above would also pass if both sides had left the pixels
    // alone. Level 3 is the 1 x 1 end of the chain, so it also shows that the last level was
    // reached.
    GrImageTestPtr untouched = GrImageTestMake(GR_FORMAT_XRGB_8888, dims, 0);
    EXPECT_NE(GrImageTestLevel(image.get(), GR_FORMAT_XRGB_8888, dims, 3),
              GrImageTestLevel(untouched.get(), GR_FORMAT_XRGB_8888, dims, 3));
}

TEST(GrImage, MakeNormalMapFromAHeightMap) {
    const ImgDims dims = {8, 4};
    GrImageTestPtr height = GrImageTestMake(GR_FORMAT_L_8, dims, 0);
    GrImageTestPtr normals(GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 0));
    GrImageTestPtr expected(GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 0));
    // The 0 must become the 4 levels of 8 x 4 that the library is given, with each height level
    // making the normals of the same level.
    GrImageMakeNormalMap(height.get(), normals.get(), GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, dims, 0, 2.0f);
    ImgNormalMapFromHeight(height.get(), expected.get(), GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, dims, 4, 2.0f);
    for (unsigned level = 0; level < 4; ++level)
        EXPECT_EQ(GrImageTestLevel(normals.get(), GR_FORMAT_ARGB_8888, dims, level),
                  GrImageTestLevel(expected.get(), GR_FORMAT_ARGB_8888, dims, level))
            << level;
}

// --- Filtered mips -----------------------------------------------------------------

// The levels after levelsProvided, each the cubic reduction of the one above,
// worked in "ARGB 8888" and converted back.
std::vector<GrImageTestBytes> GrImageTestFilteredMips(const uint8_t* const* bits, unsigned format, ImgDims dims,
                                                      unsigned provided, unsigned levels, float filter) {
    // The chain is worked in one format from start to end, so the losses of converting back to
    // format do not build up from level to level.
    GrImageTestPtr argb(GrImageAlloc(GR_FORMAT_ARGB_8888, dims, levels));
    // Only the provided levels are read from bits; the ones after them are the ones to be worked
    // out. EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(ImgBltFull(argb.get(), GR_FORMAT_ARGB_8888, nullptr, bits, format, nullptr, dims, provided, 0,
                           nullptr));
    // Each level is reduced from the one above it, so the order must run downwards, and provided
    // must be at least 1 for level - 1 to exist.
    for (unsigned level = provided; level < levels; ++level)
        ImgScale(argb.get()[level], ImgLevelDims(dims, level), argb.get()[level - 1], ImgLevelDims(dims, level - 1),
                 filter);
    GrImageTestPtr back(GrImageAlloc(format, dims, levels));
    EXPECT_TRUE(ImgBltFull(back.get(), format, nullptr, argb.get(), GR_FORMAT_ARGB_8888, nullptr, dims, levels, 0,
                           nullptr));
    std::vector<GrImageTestBytes> result;
    // The first entry is level provided, not level 0, so callers index the result with level -
    // provided.
    for (unsigned level = provided; level < levels; ++level)
        result.push_back(GrImageTestLevel(back.get(), format, dims, level));
    return result;
}

TEST(GrImage, MipGenerateFilteredMatchesTheLibrarysReduction) {
    struct Case {
        unsigned format;
        ImgDims dims;
        unsigned provided;
        float filter;
    };
    // The cases cover a format that needs no conversion, one that loses bits, and a block format.
    // The second provides two levels, so its level 2 must come from the given level 1 and not from
    // level 0.
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, {16, 16}, 1, 0.0f},
        {GR_FORMAT_ARGB_8888, {16, 8}, 2, 0.75f},
        {GR_FORMAT_RGB_565, {16, 16}, 1, 0.5f},
        {GR_FORMAT_DXT5, {16, 16}, 1, 0.5f},
    };
    for (const Case& c : cases) {
        const unsigned levels = ImgCalcLevelCount(c.format, c.dims);
        GrImageTestPtr image = GrImageTestMake(c.format, c.dims, 0);
        const std::vector<GrImageTestBytes> expected =
            GrImageTestFilteredMips(image.get(), c.format, c.dims, c.provided, levels, c.filter);
        // The mips are generated in place, so the top level is copied first to show that a
        // provided level is left as it was.
        const GrImageTestBytes top = GrImageTestLevel(image.get(), c.format, c.dims, 0);
        GrImageMipGenerateFilteredDefault(image.get(), c.format, c.dims, c.provided, 0, c.filter);
        for (unsigned level = c.provided; level < levels; ++level)
            EXPECT_EQ(GrImageTestLevel(image.get(), c.format, c.dims, level), expected[level - c.provided])
                << c.format << " level " << level;
        EXPECT_EQ(GrImageTestLevel(image.get(), c.format, c.dims, 0), top) << c.format;
    }
}

TEST(GrImage, MipGenerateFilteredWithoutProvidedLevelsAsserts) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 0);
    const GrImageTestBytes before = GrImageTestLevel(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1);
    CAssertCatcher asserts;
    // With nothing provided there is no level to reduce from. Level 1 is compared because it would
    // be among the levels written if the call went on.
    GrImageMipGenerateFiltered(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0, 0, 0.5f, GR_IMAGE_MEM_CATEGORY);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"levelsProvided"});
    EXPECT_EQ(GrImageTestLevel(image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1), before);
}

// --- Encoding --------------------------------------------------------------------------

// Which writer a path selects.
TEST(GrImage, ExtensionChoosesTheWriter) {
    struct Case {
        const char16_t* path;
        GrImageWriter writer;
    };
    // The name is cut at the last dot, so "shot.dds.bak" is looked up as "bak" and "shot." as an
    // empty text. Without a dot the whole path is compared, which is why "dds" finds a writer and
    // "shots/dds" does not. Near misses such as "jpeg" and "tiff" have no row of their own.
    const Case cases[] = {
        {u"shot.dds", ImgDdsSave},
        {u"Shots/SHOT.DDS", ImgDdsSave},
        {u"dds", ImgDdsSave},
        {u".dds", ImgDdsSave},
        {u"a.b.Dds", ImgDdsSave},
        {u"tex.qtex", ImgQtexSave},
        {u"tex.QtTx", ImgQtexSave},
        {u"shot.jpg", ImgJpegSave},
        {u"shot.JPS", ImgJpegSave},
        {u"ui.png", ImgPngSave},
        {u"map.GIF", ImgGifSave},
        {u"height.tif", ImgTiffSave},
        {u"shot.bmp", ImgBmpSave},
        {u"shot.RLE", ImgBmpRleSave},
        {u"tex.tga", ImgTgaSave},
        {u"dump.raw", ImgRawSave},
        {u"art.psd", ImgPsdSave},
        {u"art.pcx", ImgPcxSave},
        {u"mips.dcx", ImgDcxSave},
        {u"height.tiff", nullptr},
        {u"shot.jpeg", nullptr},
        {u"shot.dds.bak", nullptr},
        {u"shot.ddsx", nullptr},
        {u"shot.dadi", nullptr},
        {u"shot.riri", nullptr},
        {u"shot.", nullptr},
        {u"shot", nullptr},
        {u"", nullptr},
        {u"shots/dds", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrImageFindWriter(c.path), c.writer) << std::string(c.path, c.path + std::u16string(c.path).size());
}

TEST(GrImage, EncodeWritesTheChosenWritersFile) {
    const ImgDims dims = {8, 4};
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, dims, 0);
    for (const char16_t* path : {u"a.dds", u"a.qtex"}) {
        const GrImageWriter writer = GrImageFindWriter(path);
        TFArray<uint8_t> fileData;
        // The byte would stand in front of the file if the array were not emptied, and the
        // comparison below would fail.
        fileData.Add(0xAB);  // emptied first
        // GrImageEncode hands the level count to the writer as it is, so the full chain is given
        // as 4 and not as 0.
        EXPECT_TRUE(GrImageEncode(&fileData, path, image.get(), GR_FORMAT_ARGB_8888, dims, 4, TARGET_PLATFORM_WIN32,
                                  0));
        // The array starts with its default grow size, so this value must have been set by the
        // encode itself.
        EXPECT_EQ(fileData.GrowSize(), 0x10000u);
        EXPECT_EQ(GrImageTestBytes(fileData.begin(), fileData.end()),
                  GrImageTestWrite(writer, image.get(), GR_FORMAT_ARGB_8888, dims, 4));
    }
}

TEST(GrImage, EncodeWithoutAWriterFailsQuietlyWithAnEmptyArray) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 0);
    TFArray<uint8_t> fileData;
    fileData.Add(1);
    CLogCatcher log;
    CAssertCatcher asserts;
    // "jpeg" has no writer, so the call ends at the lookup. The byte added before must be gone all
    // the same.
    EXPECT_FALSE(GrImageEncode(&fileData, u"shot.jpeg", image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0,
                               TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(fileData.Count(), 0u);
    // A writer's refusal (no levels) leaves the array empty too.
    fileData.Add(1);
    // The 0 reaches the writer here, since only GrImageEncodeChecked turns it into the full chain.
    EXPECT_FALSE(GrImageEncode(&fileData, u"shot.dds", image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0,
                               TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(fileData.Count(), 0u);
    EXPECT_EQ(log.Count(), 0u);
    // An unknown extension is an ordinary answer and not a programming error, so neither the log
    // nor the assertions may see it.
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(GrImage, EncodeCheckedRefusesBadArgumentsAndLimitsTheLevels) {
    GrImageTestPtr paletted = GrImageTestMake(GR_FORMAT_P_8, {4, 4}, 1);
    // The image holds 2 of the 3 levels that 4 x 4 can have, so the full chain and the held levels
    // give different counts.
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 2);
    TFArray<uint8_t> fileData;
    {
        CAssertCatcher asserts;
        EXPECT_FALSE(GrImageEncodeChecked(&fileData, u"a.dds", paletted.get(), GR_FORMAT_P_8, {4, 4}, 1,
                                          TARGET_PLATFORM_WIN32, 0));
        EXPECT_FALSE(GrImageEncodeChecked(nullptr, u"a.dds", image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1,
                                          TARGET_PLATFORM_WIN32, 0));
        // The texts are listed in call order, one for each call. The null array is refused before
        // the format is looked at, so it adds no second text.
        EXPECT_EQ(asserts.Texts(),
                  (std::vector<std::string>{"(ImgFmtClassify(format) & IMG_FMT_PALETTED) == 0", "fileData"}));
    }
    // 0 levels of an image holding two: a file of two levels.
    ASSERT_TRUE(GrImageEncodeChecked(&fileData, u"a.dds", image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 0,
                                     TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(GrImageTestBytes(fileData.begin(), fileData.end()),
              GrImageTestWrite(ImgDdsSave, image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 2));
}

TEST(GrImage, IsPlatformRawFormat) {
    struct Case {
        unsigned platform;
        unsigned format;
        bool raw;
    };
    // The answer depends on both arguments: platforms 4 and 5 say true for the plain pixel formats
    // here but false for the block formats, while the first two platforms say false even for plain
    // pixels.
    const Case cases[] = {
        {TARGET_PLATFORM_WIN32, GR_FORMAT_ARGB_8888, false}, {2, GR_FORMAT_RGB_565, false},
        {4, GR_FORMAT_ARGB_8888, true},  {5, GR_FORMAT_L_8, true},
        {4, GR_FORMAT_DXT1, false},      {5, GR_FORMAT_3DC, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrImageIsPlatformRawFormat(c.platform, c.format), c.raw) << c.platform << " " << c.format;
}

// --- Saving ------------------------------------------------------------------------------

class GrImageSaveTest : public ::testing::Test {
protected:
    // Decoding a saved file can put work on a job, so the manager must be running before a test's
    // body starts.
    void SetUp() override { TestJobManagerStart(); }
    void TearDown() override { JmShutdown(); }

    // gtest makes a new fixture for each test, so each has its own folder object. As a member it
    // is built before SetUp and destroyed after TearDown, when the job manager has already
    // stopped.
    CGrImageTestFolder m_folder;
};

TEST_F(GrImageSaveTest, SavedFilesDecodeBack) {
    const ImgDims dims = {16, 16};
    struct Case {
        const char* name;
        unsigned format;
    };
    const Case cases[] = {
        {"shot.dds", GR_FORMAT_ARGB_8888},
        {"shot.DDS", GR_FORMAT_DXT1},
        {"tex.qtex", GR_FORMAT_DXT5},
        {"terrain.qttx", GR_FORMAT_RGB_565},
    };
    for (const Case& c : cases) {
        GrImageTestPtr image = GrImageTestMake(c.format, dims, 0);
        const unsigned levels = ImgCalcLevelCount(c.format, dims);
        // Saving with 0 levels must write the whole chain, which the decoded count is compared
        // with below.
        ASSERT_TRUE(GrImageSaveToFile(m_folder.WidePath(c.name).c_str(), image.get(), c.format, dims, 0,
                                      TARGET_PLATFORM_WIN32, 0))
            << c.name;
        uint8_t** decoded = nullptr;
        // Starts at a value no image can have, so a decode that succeeds without setting the
        // format is noticed.
        unsigned format = GR_FORMATS;
        ImgDims decodedDims{};
        unsigned decodedLevels = 0;
        // The decode has to happen inside the callback, because GrImageReadFile releases the data
        // as soon as the callback returns.
        const bool read = GrImageReadFile(m_folder.WidePath(c.name).c_str(), [&](const void* data, uint32_t bytes) {
            return GrImageDecodeDefault(bytes, data, &decoded, &format, &decodedDims, &decodedLevels);
        });
        // Takes over the decoded image before the first ASSERT, which leaves the test at once on a
        // failure and would otherwise leak it.
        GrImageTestPtr hold(decoded);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(decodedDims, dims) << c.name;
        // A wrong count ends the test here, since the loop below indexes the decoded levels by the
        // expected count.
        ASSERT_EQ(decodedLevels, levels) << c.name;
        for (unsigned level = 0; level < levels; ++level)
            EXPECT_EQ(GrImageTestLevel(decoded, format, dims, level),
                      GrImageTestLevel(image.get(), format, dims, level))
                << c.name << " level " << level;
    }
}

TEST_F(GrImageSaveTest, SavingReplacesAnOlderFileWhole) {
    const std::u16string path = m_folder.WidePath("shot.dds");
    GrImageTestPtr large = GrImageTestMake(GR_FORMAT_ARGB_8888, {32, 32}, 0);
    GrImageTestPtr small = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 1);
    // The first file is far larger: its top level alone has 32 * 32 * 4 = 4096 bytes against 64
    // for the second image. If the second save wrote over the start without cutting the file, the
    // old tail would remain.
    ASSERT_TRUE(GrImageSaveToFile(path.c_str(), large.get(), GR_FORMAT_ARGB_8888, {32, 32}, 0, 1, 0));
    ASSERT_TRUE(GrImageSaveToFile(path.c_str(), small.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1, 1, 0));
    // The file layer writes in the background: read the path through it.
    const GrImageTestBytes expected = GrImageTestWrite(ImgDdsSave, small.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1);
    // The sizes are part of the comparison, so bytes left over from the first file make it fail
    // even when the start matches.
    EXPECT_TRUE(GrImageReadFile(path.c_str(), [&](const void* data, uint32_t bytes) {
        return GrImageTestBytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes) ==
               expected;
    }));
}

TEST_F(GrImageSaveTest, FailedEncodeOrOpenWritesNoFile) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 0);
    CLogCatcher log;
    // The encode fails for want of a writer, before the path is opened, so no empty file may
    // appear.
    EXPECT_FALSE(GrImageSaveToFile(m_folder.WidePath("shot.jpeg").c_str(), image.get(), GR_FORMAT_ARGB_8888, {4, 4},
                                   0, TARGET_PLATFORM_WIN32, 0));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("shot.jpeg")));
    // Here the encode succeeds and the open fails, because the folder is not there. The save must
    // not create it either.
    EXPECT_FALSE(GrImageSaveToFile(m_folder.WidePath("missing/shot.dds").c_str(), image.get(), GR_FORMAT_ARGB_8888,
                                   {4, 4}, 0, TARGET_PLATFORM_WIN32, 0));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("missing")));
    // A folder in the file's place cannot be opened for writing.
    std::filesystem::create_directory(m_folder.Path("folder.dds"));
    EXPECT_FALSE(GrImageSaveToFile(m_folder.WidePath("folder.dds").c_str(), image.get(), GR_FORMAT_ARGB_8888, {4, 4},
                                   0, TARGET_PLATFORM_WIN32, 0));
    // All three failures are reported by the return value alone.
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
