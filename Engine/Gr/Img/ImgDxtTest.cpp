/*
 * Checks the DXT block codec by encoding known pixels, decoding the words again and comparing the
 * result within the tolerance of each format, and by comparing exact words where only one answer
 * is right. Small helpers fill blocks, pick channels and run the encode and decode pair.
 * Deliberate misuse runs under a CAssertCatcher, which records the assert text while the test goes
 * on to look at the fallback result. The last tests cover the shared lookup tables, by damaging
 * copies of them, and the 2x2 average for mip levels.
 */
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtTables.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Shift 0 is blue, 8 green, 16 red and 24 alpha.
uint32_t ImgDxtTestChannel(uint32_t pixel, unsigned shift) {
    return (pixel >> shift) & 0xFF;
}

// The loop stops below shift 24, so a difference in alpha does not count; callers check alpha
// separately.
int ImgDxtTestMaxColorDiff(uint32_t a, uint32_t b) {
    int largest = 0;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        const int diff = std::abs(int(ImgDxtTestChannel(a, shift)) - int(ImgDxtTestChannel(b, shift)));
        largest = diff > largest ? diff : largest;
    }
    return largest;
}

void ImgDxtTestFill(uint32_t pixels[16], uint32_t value) {
    for (unsigned i = 0; i < 16; ++i)
        pixels[i] = value;
}

// Encodes a copy of the pixels and decodes the words.
void ImgDxtTestRoundTrip(uint32_t decoded[16], const uint32_t pixels[16], unsigned alphaEnc, unsigned colorMode,
                         unsigned* wordCount) {
    // The encoder works on a copy, so the caller's pixels stay valid as the reference for the
    // comparison.
    uint32_t work[16];
    memcpy(work, pixels, sizeof work);
    uint32_t words[4] = {};
    ImgDxtEncodeBlock(words, wordCount, work, alphaEnc, colorMode);
    ImgDxtDecodeBlock(decoded, words, alphaEnc, colorMode);
}

// The three alphas are all below 128, so each pixel counts as transparent. In DXT1 a first
// endpoint not above the second selects three-colour mode, where index 3 is the transparent entry;
// that is why the endpoints must be in rising order and the index word all ones. For white the
// first endpoint can be at most 0xFFFE, or adding one would leave 16 bits.
TEST(ImgDxtCodec, AllTransparentDxt1BlockDecodesTransparentWithEndpointsOneApart) {
    for (uint32_t color : {0x7F123456u, 0x00000000u, 0x10FFFFFFu}) {
        uint32_t pixels[16];
        ImgDxtTestFill(pixels, color);
        uint32_t words[4] = {};
        unsigned count = 0;
        ImgDxtEncodeBlock(words, &count, pixels, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        ASSERT_EQ(count, 2u);
        const uint32_t c0 = words[0] & 0xFFFF;
        const uint32_t c1 = words[0] >> 16;
        EXPECT_EQ(c1, c0 + 1) << std::hex << color;
        EXPECT_EQ(words[1], 0xFFFFFFFFu);
        uint32_t decoded[16];
        ImgDxtDecodeBlock(decoded, words, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        for (uint32_t pixel : decoded)
            EXPECT_EQ(pixel >> 24, 0u);
    }
}

TEST(ImgDxtCodec, SolidColorBlocksDecodeWithinOneWidenedLevel) {
    // Widened 5-bit levels are up to 9 apart, 6-bit levels up to 5.
    for (bool allowThreeColor : {false, true}) {
        for (uint32_t v = 0; v < 256; ++v) {
            // Blue, green and red alone, then grey, then a mix whose channels differ: v = 255
            // gives 0xFF5FA0.
            for (uint32_t color : {v, v << 8, v << 16, v * 0x010101u, (v * 0x010101u) ^ 0x00A05F}) {
                DxtColorBlock block;
                ImgDxtEncodeSolidColorBlock(&block, color, allowThreeColor);
                uint32_t decoded[16];
                ImgDxtDecodeBlock(decoded, &block, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
                const uint32_t indices = block.indices;
                // Multiplying copies the first 2-bit index into all 16 places, 2 becoming
                // 0xAAAAAAAA. With all indices equal, looking at decoded[0] is enough below.
                EXPECT_EQ(indices, (indices & 3) * 0x55555555u);
                EXPECT_EQ(decoded[0] >> 24, 255u) << "three-colour mode must not pick the transparent entry";
                // Half of the widest gap between levels, rounded down: 9 / 2 = 4 for blue and red,
                // 5 / 2 = 2 for green.
                EXPECT_LE(std::abs(int(ImgDxtTestChannel(decoded[0], 0)) - int(ImgDxtTestChannel(color, 0))), 4);
                EXPECT_LE(std::abs(int(ImgDxtTestChannel(decoded[0], 8)) - int(ImgDxtTestChannel(color, 8))), 2);
                EXPECT_LE(std::abs(int(ImgDxtTestChannel(decoded[0], 16)) - int(ImgDxtTestChannel(color, 16))), 4);
                if (!allowThreeColor) {
                    // Strictly greater, because equal endpoints already select three-colour mode
                    // in DXT1.
                    EXPECT_TRUE(block.color0 > block.color1) << std::hex << color;
                }
            }
        }
    }
}

// White is the largest 565 value, so no first endpoint can lie above it. The second one drops by
// one blue level instead, which keeps four-colour mode, and index 0 everywhere reads the exact
// white.
TEST(ImgDxtCodec, SolidWhiteWithoutThreeColorMode) {
    DxtColorBlock block;
    ImgDxtEncodeSolidColorBlock(&block, 0xFFFFFF, false);
    EXPECT_EQ(block.color0, 0xFFFF);
    EXPECT_EQ(block.color1, 0xFFFE);
    EXPECT_EQ(block.indices, 0u);
}

// Unlike the direct solid-colour test, this goes through ImgDxtEncodeBlock, and the bound of 8
// covers all three channels alike.
TEST(ImgDxtCodec, OpaqueSolidBlockThroughTheFullEncoder) {
    for (uint32_t color : {0xFF000000u, 0xFFFFFFFFu, 0xFF808080u, 0xFF3C9A12u, 0xFFE01F77u}) {
        uint32_t pixels[16];
        ImgDxtTestFill(pixels, color);
        uint32_t decoded[16];
        unsigned count = 0;
        ImgDxtTestRoundTrip(decoded, pixels, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN, &count);
        for (uint32_t pixel : decoded) {
            EXPECT_EQ(pixel >> 24, 255u);
            EXPECT_LE(ImgDxtTestMaxColorDiff(pixel, color), 8) << std::hex << color;
        }
    }
}

TEST(ImgDxtCodec, ThreeColorBlockRepeatsEntryTwoAsTransparentEntry) {
    // c0 = black <= c1 = white; pixel i has index i % 4.
    const uint8_t colorBlock[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4};
    // Each index byte 0xE4 is 11 10 01 00 in binary and is read from the low bits, which gives 0,
    // 1, 2, 3 along a row. Entry 2 is half of 255, rounded up to 0x80.
    uint32_t decoded[16];
    ImgDxtDecodeBlock(decoded, colorBlock, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
    EXPECT_EQ(decoded[0], 0xFF000000u);
    EXPECT_EQ(decoded[1], 0xFFFFFFFFu);
    EXPECT_EQ(decoded[2], 0xFF808080u);
    EXPECT_EQ(decoded[3], 0x00808080u);
    uint8_t dxt3[16];
    // Full explicit alpha fills the first 8 bytes and the colour block follows. Alpha now comes
    // from its own block, so entry 3 keeps its grey but is opaque.
    memset(dxt3, 0xFF, 8);
    memcpy(dxt3 + 8, colorBlock, 8);
    ImgDxtDecodeBlock(decoded, dxt3, DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN);
    EXPECT_EQ(decoded[3], 0xFF808080u);
}

// Two thirds of 255 is 170 (0xAA) and one third is 85 (0x55). The palette words carry no alpha
// here.
TEST(ImgDxtCodec, FourColorPaletteRoundsThirdsPerChannel) {
    const uint16_t endpoints[2] = {0xF800, 0x001F};  // red, blue
    uint32_t palette[4];
    ImgDxtBuildPalette(palette, endpoints, false);
    EXPECT_EQ(palette[0], 0xFF0000u);
    EXPECT_EQ(palette[1], 0x0000FFu);
    EXPECT_EQ(palette[2], 0xAA0055u);
    EXPECT_EQ(palette[3], 0x5500AAu);
    CAssertCatcher catcher;
    // The flag must agree with the endpoint order; red is above blue as a 16-bit number, so asking
    // for the transparent palette trips the assert.
    ImgDxtBuildPalette(palette, endpoints, true);
    EXPECT_TRUE(catcher.Saw("(endpoint[0] > endpoint[1]) == (!transparent)"));
}

TEST(ImgDxtCodec, InterpolatedAlphaPalettes) {
    struct Row {
        uint8_t a0;
        uint8_t a1;
        uint8_t expected[8];
    };
    // With the first alpha above the second, six entries lie between them in sevenths: 255 * 6 / 7
    // rounds to 219. Otherwise four lie between them in fifths, 255 / 5 = 51 apart, and the last
    // two are fixed at 0 and 255. Equal alphas fall under the second case.
    const Row rows[] = {
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
        {255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
        {100, 100, {100, 100, 100, 100, 100, 100, 0, 255}},
    };
    for (const Row& row : rows) {
        const uint8_t block[8] = {row.a0, row.a1, 0, 0, 0, 0, 0, 0};
        uint8_t palette[8];
        ImgDxt5AlphaPalette(palette, block);
        EXPECT_EQ(0, memcmp(palette, row.expected, 8)) << int(row.a0) << " " << int(row.a1);
    }
    // Pixel i with code i % 8 decodes to the palette entry.
    const uint8_t block[8] = {0, 255, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    // Eight 3-bit codes take three bytes, lowest bits first, so the same three bytes serve both
    // halves of the block. Pixel 15 therefore has code 7, the fixed 255.
    uint32_t pixels[16] = {};
    ImgDxtUnpackInterpolatedAlpha(pixels, block);
    EXPECT_EQ(pixels[6] >> 24, 0u);
    EXPECT_EQ(pixels[7] >> 24, 255u);
    EXPECT_EQ(pixels[2] >> 24, 51u);
    EXPECT_EQ(pixels[15] >> 24, 255u);
}

TEST(ImgDxtCodec, SolidAlphaBlock) {
    uint8_t block[8];
    ImgDxtMakeSolidAlphaBlock(block, 0x80);
    const uint8_t expected[8] = {0x80, 0x80, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(block, expected, 8));
    CAssertCatcher catcher;
    // One past the largest alpha: the assert is recorded, and the block still gets 0xFF and not
    // the truncated 0.
    ImgDxtMakeSolidAlphaBlock(block, 0x100);
    EXPECT_TRUE(catcher.Saw("alpha <= 0xff"));
    EXPECT_EQ(block[0], 0xFF);
}

TEST(ImgDxtCodec, AlphaBlockEncoderModes) {
    struct Row {
        const char* name;
        uint32_t alphas[16];
        uint8_t alpha0;
        uint8_t alpha1;
        int tolerance;
    };
    // The first alpha below the second selects the mode with fixed 0 and 255, which leaves the
    // endpoints free for the other levels: 40 and 200 come back exactly in the last row. The 100
    // to 115 row uses the other mode, whose steps of 15 / 7, about 2.1, put each value within 1 of
    // an entry.
    const Row rows[] = {
        {"all zero", {}, 254, 255, 0},
        {"zero and full", {0, 255, 0, 255, 255, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 0}, 254, 255, 0},
        {"100 to 115", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}, 115, 100, 1},
        {"two levels and ends", {0, 255, 40, 200, 40, 200, 40, 200, 0, 255, 40, 200, 40, 200, 40, 200}, 40, 200, 0},
    };
    for (const Row& row : rows) {
        uint32_t pixels[16];
        for (unsigned i = 0; i < 16; ++i)
            pixels[i] = row.alphas[i] << 24;
        uint8_t block[8];
        ImgEncodeDxt5AlphaBlock(block, pixels);
        EXPECT_EQ(block[0], row.alpha0) << row.name;
        EXPECT_EQ(block[1], row.alpha1) << row.name;
        uint32_t decoded[16] = {};
        ImgDxtUnpackInterpolatedAlpha(decoded, block);
        for (unsigned i = 0; i < 16; ++i)
            EXPECT_LE(std::abs(int(decoded[i] >> 24) - int(row.alphas[i])), row.tolerance) << row.name << " " << i;
    }
    // The exact codes of the edge cases.
    uint32_t zeros[16] = {};
    uint8_t block[8];
    ImgEncodeDxt5AlphaBlock(block, zeros);
    // Code 6 is the fixed 0. Its bits 110, repeated sixteen times from the low end, form a pattern
    // that comes round every three bytes.
    const uint8_t allSix[8] = {254, 255, 0xB6, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB};
    EXPECT_EQ(0, memcmp(block, allSix, 8));
}

// The grey level 0x80 moves into the alpha block and the colour block becomes white; decoding
// multiplies them back together. The input alpha of 0 is not kept, as the decoded pixels are
// opaque.
TEST(ImgDxtCodec, ScaleInAlphaStoresBrightnessAsAlpha) {
    uint32_t pixels[16];
    ImgDxtTestFill(pixels, 0x00808080);
    uint32_t words[4] = {};
    unsigned count = 0;
    ImgDxtEncodeBlock(words, &count, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
    ASSERT_EQ(count, 4u);
    uint32_t alphaOnly[16] = {};
    // Reads the stored alpha block directly, since the full decoder turns it into brightness and
    // returns alpha 255.
    ImgDxtUnpackInterpolatedAlpha(alphaOnly, reinterpret_cast<const uint8_t*>(words));
    EXPECT_EQ(alphaOnly[5] >> 24, 0x80u);
    // The colour block starts after 8 bytes of alpha, so its endpoints are in the third word.
    EXPECT_EQ(words[2] & 0xFFFF, 0xFFFFu) << "the colour is white";
    uint32_t decoded[16];
    ImgDxtDecodeBlock(decoded, words, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
    for (uint32_t pixel : decoded)
        EXPECT_EQ(pixel, 0xFF808080u);
}

TEST(ImgDxtCodec, PremultipliedColourComesBackDivided) {
    uint32_t pixels[16];
    ImgDxtTestFill(pixels, 0x80C86432);
    for (unsigned alphaEnc : {DXT_ALPHA_EXPLICIT, DXT_ALPHA_INTERPOLATED}) {
        uint32_t decoded[16];
        unsigned count = 0;
        ImgDxtTestRoundTrip(decoded, pixels, alphaEnc, DXT_COLOR_PREMULTIPLIED, &count);
        EXPECT_EQ(count, 4u);
        for (uint32_t pixel : decoded) {
            // Explicit alpha has 16 levels, 17 apart: 128 lies between 119 and 136, and the nearer
            // one is 8 away.
            EXPECT_LE(std::abs(int(pixel >> 24) - 0x80), 8);
            // Dividing by an alpha near one half about doubles an error in the stored colour,
            // hence a wider bound than for opaque blocks.
            EXPECT_LE(ImgDxtTestMaxColorDiff(pixel, 0x80C86432), 16) << std::hex << pixel;
        }
    }
}

TEST(ImgDxtCodec, UnknownAlphaEncodingAsserts) {
    const uint8_t block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint32_t decoded[16];
    // The filler shows that the decoder really writes zeros for an unknown encoding and does not
    // just leave the output as it was.
    ImgDxtTestFill(decoded, 0xDEADBEEF);
    CAssertCatcher catcher;
    ImgDxtDecodeBlock(decoded, block, 0, DXT_COLOR_PLAIN);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'alphaEnc'"));
    for (uint32_t pixel : decoded)
        EXPECT_EQ(pixel, 0u);
}

TEST(ImgDxtCodec, YCbCrRoundTripsWithinOneStep) {
    // Steps of 15 reach both 0 and 255, so the corners of the colour cube are among the 18 * 18 *
    // 18 colours tried.
    for (uint32_t r = 0; r < 256; r += 15) {
        for (uint32_t g = 0; g < 256; g += 15) {
            for (uint32_t b = 0; b < 256; b += 15) {
                const uint32_t rgb = (r << 16) | (g << 8) | b;
                DxtYCbCr ycc;
                ImgDxtRgbToYCbCr(&ycc, rgb);
                EXPECT_LE(ImgDxtTestMaxColorDiff(ImgDxtYCbCrToRgb(ycc), rgb), 1) << std::hex << rgb;
            }
        }
    }
    DxtYCbCr white;
    ImgDxtRgbToYCbCr(&white, 0xFFFFFF);
    // 65793 * 255 is 16777215, the top of a 24-bit range. Both chroma channels of white come to
    // 8388735, close to the middle of that range.
    EXPECT_EQ(white.c[DXT_Y], 65793u * 255);
    EXPECT_EQ(white.c[DXT_CB], 8388480u + 255);
    EXPECT_EQ(white.c[DXT_CR], 8388480u + 255);
}

// Every format's block: word count, and decode close to the input on smooth
// blocks (colour RMS) with alpha within its coding's step.
TEST(ImgDxtCodec, FormatsRoundTrip) {
    struct Row {
        const char* name;
        unsigned alphaEnc;
        unsigned colorMode;
        unsigned words;
        int alphaTolerance;  // -1: alpha not kept
    };
    // The tolerance of 8 for DXT3 is the farthest an 8-bit alpha can be from the nearest of levels
    // 17 apart.
    const Row rows[] = {
        {"DXT1", DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN, 2, -1},
        {"DXT3", DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN, 4, 8},
        {"DXT5", DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN, 4, 6},
        {"DXTA", DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE, 2, 6},
    };
    const std::vector<ImgDxtTestBlock> blocks = ImgDxtTestMakeBlocks(50, true);
    for (const Row& row : rows) {
        double squares = 0;
        unsigned samples = 0;
        for (size_t n = 0; n < blocks.size(); n += 4) {  // the smooth ones
            uint32_t decoded[16];
            unsigned count = 0;
            ImgDxtTestRoundTrip(decoded, blocks[n].pixels, row.alphaEnc, row.colorMode, &count);
            EXPECT_EQ(count, row.words) << row.name;
            for (unsigned i = 0; i < 16; ++i) {
                const uint32_t in = blocks[n].pixels[i];
                if (row.alphaTolerance >= 0) {
                    EXPECT_LE(std::abs(int(decoded[i] >> 24) - int(in >> 24)), row.alphaTolerance) << row.name;
                }
                // An alpha-only block decodes to black, so its colour must not enter the error
                // sum.
                if (row.colorMode == DXT_COLOR_NONE) {
                    EXPECT_EQ(decoded[i] & 0xFFFFFF, 0u);
                    continue;
                }
                // Below 128 a DXT1 pixel becomes transparent and gives up its colour; only its
                // alpha can be checked.
                if (row.alphaEnc == DXT_ALPHA_ONE_BIT && (in >> 24) < 128) {
                    EXPECT_EQ(decoded[i] >> 24, 0u) << row.name;
                    continue;
                }
                for (unsigned shift = 0; shift < 24; shift += 8) {
                    // The subtraction is done in double, as the channels are unsigned and a
                    // negative difference would wrap.
                    const double diff = double(ImgDxtTestChannel(decoded[i], shift)) - ImgDxtTestChannel(in, shift);
                    squares += diff * diff;
                    ++samples;
                }
            }
        }
        // The alpha-only row collects no samples, and dividing by zero would give no usable error.
        if (samples) {
            EXPECT_LT(std::sqrt(squares / samples), 5.0) << row.name;
        }
    }
}

// Every third pixel from 0 on is white and the rest are black. Both colours widen from 565 to
// exactly themselves, so either encoder can be held to equality and not to a tolerance.
TEST(ImgDxtCodec, ExactTwoColorBlockIsLossless) {
    uint32_t pixels[16];
    for (unsigned i = 0; i < 16; ++i)
        pixels[i] = (i * 7) % 3 ? 0xFF000000 : 0xFFFFFFFF;
    uint32_t decoded[16];
    unsigned count = 0;
    ImgDxtTestRoundTrip(decoded, pixels, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN, &count);
    EXPECT_EQ(0, memcmp(decoded, pixels, sizeof pixels));
    DxtColorBlock fast;
    ImgDxtEncodeBlockFast(&fast, pixels);
    EXPECT_EQ(fast.color0, 0xFFFF);
    EXPECT_EQ(fast.color1, 0x0000);
    ImgDxtDecodeBlock(decoded, &fast, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
    EXPECT_EQ(0, memcmp(decoded, pixels, sizeof pixels));
}

TEST(ImgDxtCodec, FastEncoderGivesFourColorBlocksNearTheInput) {
    const std::vector<ImgDxtTestBlock> blocks = ImgDxtTestMakeBlocks(50, false);
    double squares = 0;
    unsigned samples = 0;
    for (size_t n = 0; n < blocks.size(); ++n) {
        DxtColorBlock block;
        ImgDxtEncodeBlockFast(&block, blocks[n].pixels);
        // Equal endpoints are allowed only with all indices 0: DXT1 reads such a block in
        // three-colour mode, where index 3 would make a pixel transparent.
        EXPECT_TRUE(block.color0 > block.color1 || (block.color0 == block.color1 && block.indices == 0));
        uint32_t decoded[16];
        ImgDxtDecodeBlock(decoded, &block, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        // The endpoint rule above holds for all kinds of block, but the error bound is only for
        // the smooth ones, every fourth.
        if (n % 4)
            continue;
        for (unsigned i = 0; i < 16; ++i) {
            for (unsigned shift = 0; shift < 24; shift += 8) {
                const double diff =
                    double(ImgDxtTestChannel(decoded[i], shift)) - ImgDxtTestChannel(blocks[n].pixels[i], shift);
                squares += diff * diff;
                ++samples;
            }
        }
    }
    EXPECT_LT(std::sqrt(squares / samples), 5.0);
    // A solid block: equal endpoints, indices 0.
    uint32_t solid[16];
    ImgDxtTestFill(solid, 0xFF204060);
    DxtColorBlock block;
    ImgDxtEncodeBlockFast(&block, solid);
    EXPECT_EQ(block.color0, block.color1);
    EXPECT_EQ(block.indices, 0u);
}

TEST(ImgDxtCodec, NudgeStepsOneFieldAndWraps) {
    struct Row {
        unsigned move;
        int32_t sums[3];
        uint16_t best[2];
        uint16_t expected[2];
    };
    // An even move changes the first endpoint and an odd one the second; move / 2 picks blue,
    // green or red. Only the sign of that channel's sum matters: 5 steps up by one, -5 down by
    // one. A wrapping field must not carry into its neighbour, so 0x87E0 becomes 0x8000 and red
    // stays 16.
    const Row rows[] = {
        {0, {5, 0, 0}, {0x8000, 0x1000}, {0x8001, 0x1000}},
        {1, {-5, 0, 0}, {0x8000, 0x1000}, {0x8000, 0x101F}},   // blue wraps from 0 to 31
        {2, {0, 1, 0}, {0x87E0, 0x1000}, {0x8000, 0x1000}},    // green wraps from 63 to 0
        {5, {0, 0, 1}, {0x8000, 0x1000}, {0x8000, 0x1800}},
        {4, {0, 0, 1}, {0x8000, 0xF000}, {0x8800, 0xF000}},    // swapped back to c0 > c1
    };
    for (const Row& row : rows) {
        uint16_t endpoints[2];
        ImgDxtNudgeEndpoint(endpoints, row.best, row.move, row.sums, false);
        // The rows list the endpoints before they are put in order, so the expected pair is sorted
        // here, larger first.
        const uint16_t larger = row.expected[0] > row.expected[1] ? row.expected[0] : row.expected[1];
        const uint16_t smaller = row.expected[0] > row.expected[1] ? row.expected[1] : row.expected[0];
        EXPECT_EQ(endpoints[0], larger) << "move " << row.move;
        EXPECT_EQ(endpoints[1], smaller) << "move " << row.move;
    }
}

TEST(ImgDxtTables, SharedTablesKeepTheirRules) {
    CAssertCatcher catcher;
    EXPECT_TRUE(ImgDxtCheckPrecTable(g_imgPrecTable));
    EXPECT_TRUE(ImgDxtCheckAlphaBlendTable(g_alphaBlendTable));
    EXPECT_TRUE(ImgDxtCheckAlphaExpandTable(g_alphaExpandTable));
    // Must be read before the damaged copies below, which add asserts to the same catcher.
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_EQ(g_alphaBlendTable[7][255], 119u);
    EXPECT_EQ(g_alphaBlendTable[8][255], 136u);
    EXPECT_EQ(g_alphaBlendTable[15][200], 200u);
    EXPECT_EQ(g_alphaExpandTable[15], 0xFF000000u);

    std::array<uint8_t, IMG_PREC_TABLE_BYTES> prec = g_imgPrecTable;
    // Flips the lowest bit of entry 100 in the 8 to 5 bit part: (100 - 3 + 4) >> 3 = 12 becomes
    // 13.
    prec[ImgPrecGetTable(8, 5) - g_imgPrecTable.data() + 100] ^= 1;
    EXPECT_FALSE(ImgDxtCheckPrecTable(prec));
    EXPECT_TRUE(catcher.Saw("g_imgPrecTable[offset] == EQ_DN(5, 8, a)"));
    ImgAlphaBlendTable blend = g_alphaBlendTable;
    // Row 12 is the complement of row 3, so the entry should be 9 - 2 = 7. Making it 8 breaks only
    // the complement rule, the one looked for below.
    blend[12][9] += 1;
    EXPECT_FALSE(ImgDxtCheckAlphaBlendTable(blend));
    EXPECT_TRUE(catcher.Saw("g_alphaBlendTable[0xf - alpha][value] == value - g_alphaBlendTable[alpha][value]"));
    std::array<uint32_t, 16> expand = g_alphaExpandTable;
    expand[3] = 0;
    EXPECT_FALSE(ImgDxtCheckAlphaExpandTable(expand));
    EXPECT_TRUE(catcher.Saw("g_alphaExpandTable[alpha] == 0x11000000 * alpha"));
}

TEST(ImgDxtMipAverage, AveragesByAlpha) {
    struct Row {
        uint32_t pixels[4];
        uint32_t expected;
    };
    // Colours are weighted by alpha: in the third row the transparent whites add nothing, red is
    // (0x20 + 0x60) / 2 = 0x40, and alpha is 510 / 4, rounded down to 0x7F. With all alphas zero
    // there is no weight to divide by, and the common colour must still come through.
    const Row rows[] = {
        {{0x80000000, 0x80010101, 0x80010101, 0x80000000}, 0x80010101},  // (2 + 2) / 4 per channel
        {{0x80000000, 0x80000000, 0x80000001, 0x80010101}, 0x80000001},  // blue (2 + 2) / 4, green and red (1 + 2) / 4
        {{0xFF204060, 0xFF608020, 0x00FFFFFF, 0x00FFFFFF}, 0x7F406040},
        {{0x00112233, 0x00112233, 0x00112233, 0x00112233}, 0x00112233},
        // Alphas whose sum is four times the first are not all equal.
        {{0x0A0000FF, 0x000000FF, 0x140000FF, 0x0A0000FF}, 0x0A0000FF},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ImgDxtAverage2x2(row.pixels[0], row.pixels[1], row.pixels[2], row.pixels[3]), row.expected)
            << std::hex << row.expected;
    }
}

}  // namespace
