/*
 * Checks the colour matrix arithmetic first, then the passes for packed and block formats, and
 * finally which formats have a pass and how bad arguments are refused. Most tests build a matrix
 * with ImgColorMatrixInit and push a small level through ImgAdjust by way of ImgAdjustTestRun.
 * Packed results are compared byte for byte. Block results are either compared exactly or decoded
 * and held against ImgColorMatrixApply within a tolerance for the coarser storage.
 */
#include "Engine/Gr/Img/ImgAdjust.h"

#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgTestArgb.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

ImgColorMatrixFixed ImgAdjustTestFixed(float brightness, float contrast, float hue, float saturation, float value) {
    ImgColorMatrix matrix;
    ImgColorMatrixInit(&matrix, brightness, contrast, hue, saturation, value);
    return ImgColorMatrixToFixed(matrix);
}

// One level of one format, adjusted in place through ImgAdjust.
std::vector<uint8_t> ImgAdjustTestRun(unsigned format, std::vector<uint8_t> level, ImgDims dims,
                                      const ImgColorMatrix& matrix) {
    // level is the function's own copy, so the caller's data stays available as the state before
    // the adjustment.
    uint8_t* const bits[1] = {level.data()};
    ImgAdjust(bits, format, dims, 1, &matrix);
    return level;
}

// The two modes must match the format of the block, since the block does not record them.
std::vector<uint32_t> ImgAdjustTestDecode(const uint8_t* block, unsigned alphaEnc, unsigned colorMode) {
    std::vector<uint32_t> pixels(DXT_BLOCK_PIXELS);
    ImgDxtDecodeBlock(pixels.data(), block, alphaEnc, colorMode);
    return pixels;
}

TEST(ImgAdjust, DefaultParametersGiveTheIdentity) {
    ImgColorMatrix matrix;
    ImgColorMatrixInit(&matrix, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    for (unsigned row = 0; row < 3; ++row) {
        // Exact comparison is possible because neutral parameters skip both steps and leave the
        // plain identity.
        for (unsigned column = 0; column < 4; ++column)
            EXPECT_EQ(matrix.m[row][column], row == column ? 1.0f : 0.0f) << row << column;
    }
    const ImgColorMatrixFixed fixed = ImgColorMatrixToFixed(matrix);
    for (uint32_t pixel : {0x00000000u, 0xFFFFFFFFu, 0x80FF00FFu, 0x12345678u})
        EXPECT_EQ(ImgColorMatrixApply(fixed, pixel), pixel);
}

TEST(ImgAdjust, MatricesFromKnownParameters) {
    // A turn of 120 degrees about the grey axis maps the channels onto each other, red to green
    // and green to blue, so the expected values are pure colours.
    const float third = 2.0f * std::numbers::pi_v<float> / 3.0f;
    struct Case {
        const char* name;
        float brightness, contrast, hue, saturation, value;
        uint32_t pixel;
        uint32_t expected;
    };
    // With contrast 0 only the offset is left: (2 x 0.25 + 1) x 128 = 192, or 0xC0, and for
    // brightness 1 it is 384, which clamps to 255. Saturation 0 turns 30, 60 and 90 into their
    // average 60, or 0x3C.
    const Case cases[] = {
        {"contrast 0 gives mid-grey", 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0x7F10E0FF, 0x7F808080},
        {"contrast 0 plus brightness", 0.25f, 0.0f, 0.0f, 1.0f, 1.0f, 0x00000000, 0x00C0C0C0},
        {"brightness clamps", 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0x00000000, 0x00FFFFFF},
        {"brightness adds 256 b", 0.25f, 1.0f, 0.0f, 1.0f, 1.0f, 0x80102030, 0x80506070},
        {"contrast 2 about 128", 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, 0x00609060, 0x0040A040},
        {"saturation 0 averages", 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0x001E3C5A, 0x003C3C3C},
        {"value scales grey", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0x00646464, 0x00323232},
        {"hue turns red to green", 0.0f, 1.0f, third, 1.0f, 1.0f, 0x00FF0000, 0x0000FF00},
        {"hue turns green to blue", 0.0f, 1.0f, third, 1.0f, 1.0f, 0x0000FF00, 0x000000FF},
        // The contrast step comes first: (100 + 64) x 0.5, not 100 x 0.5 + 64.
        {"contrast before hue", 0.25f, 1.0f, 0.0f, 1.0f, 0.5f, 0x00646464, 0x00525252},
    };
    for (const Case& c : cases) {
        const ImgColorMatrixFixed fixed = ImgAdjustTestFixed(c.brightness, c.contrast, c.hue, c.saturation, c.value);
        // Fixed-point truncation may lose one step.
        EXPECT_LE(ImgTestArgbDistance(ImgColorMatrixApply(fixed, c.pixel), c.expected), 1u) << c.name;
    }
}

TEST(ImgAdjust, ConcatAppliesTheAppendedStepLast) {
    ImgColorMatrix matrix;
    ImgColorMatrix step;
    ImgColorMatrixContrast(&matrix, 0.0f, 2.0f);  // 2x - 128
    ImgColorMatrixContrast(&step, 0.5f, 1.0f);    // x + 128
    // Gives (2x - 128) + 128 = 2x. The opposite order would give 2(x + 128) - 128 = 2x + 128, so
    // the zero offset below proves the order.
    ImgColorMatrixConcat(&matrix, step);
    for (unsigned row = 0; row < 3; ++row) {
        EXPECT_EQ(matrix.m[row][row], 2.0f);
        EXPECT_EQ(matrix.m[row][3], 0.0f);
    }
}

// One pixel as it lies in memory, lowest byte first, before and after the adjustment.
struct ImgAdjustTestPixelCase {
    unsigned format;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
};

// brightness 0.25: every colour channel + 64; grey through the luminance
// weights; alpha and X bits stay.
TEST(ImgAdjust, PackedFormatPassesAdjustColourAndKeepAlpha) {
    // In the 565 case 0 becomes 64, which is 8 of 31 for blue and red and 16 of 63 for green:
    // 0x4208, stored as 08 42. In the XRGB case red 0xF0 + 64 goes beyond 255 and clamps. In AL_44
    // the grey is the low half of the byte: 6 widens to 0x66, becomes 0xA6 and narrows to 0xA,
    // while the alpha 9 stays.
    const ImgAdjustTestPixelCase cases[] = {
        {GR_FORMAT_ARGB_8888, {0x30, 0x20, 0x10, 0x80}, {0x70, 0x60, 0x50, 0x80}},
        {GR_FORMAT_XRGB_8888, {0x30, 0x20, 0xF0, 0x5A}, {0x70, 0x60, 0xFF, 0x5A}},
        {GR_FORMAT_RGB_888, {0x30, 0x20, 0x10}, {0x70, 0x60, 0x50}},
        {GR_FORMAT_ARGB_4444, {0x23, 0xA1}, {0x67, 0xA5}},
        {GR_FORMAT_ARGB_1555, {0x00, 0x80}, {0x08, 0xA1}},  // alpha bit kept, 0 -> 64 is 8 of 31
        {GR_FORMAT_RGB_565, {0x00, 0x00}, {0x08, 0x42}},
        {GR_FORMAT_RGB_555, {0x00, 0x00}, {0x08, 0x21}},
        {GR_FORMAT_AL_88, {0x64, 0x7F}, {0xA4, 0x7F}},
        {GR_FORMAT_AL_44, {0x96}, {0x9A}},
        {GR_FORMAT_AL_8, {0x64}, {0xA4}},
        {GR_FORMAT_L_8, {0x64}, {0xA4}},
    };
    ImgColorMatrix matrix;
    ImgColorMatrixInit(&matrix, 0.25f, 1.0f, 0.0f, 1.0f, 1.0f);
    for (const ImgAdjustTestPixelCase& c : cases)
        EXPECT_EQ(ImgAdjustTestRun(c.format, c.before, {1, 1}, matrix), c.after) << c.format;
}

TEST(ImgAdjust, IdentityKeepsEveryPackedPixel) {
    const unsigned formats[] = {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_1555,
                                GR_FORMAT_RGB_888,   GR_FORMAT_RGB_565,   GR_FORMAT_RGB_555,   GR_FORMAT_AL_88,
                                GR_FORMAT_AL_44,     GR_FORMAT_AL_8,      GR_FORMAT_L_8};
    ImgColorMatrix identity;
    ImgColorMatrixInit(&identity, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    for (unsigned format : formats) {
        // Every byte value in every byte position; grey comes back from its
        // own luminance, (14443 + 46649 + 4701) x L >> 16 = L, white included.
        const unsigned pixelBytes = ImgFmtGetBitsPerPixel(format) / 8;
        // Makes 256 x pixelBytes pixels, so a 2-byte format gets 512 pixels in 1024 bytes.
        std::vector<uint8_t> level(256 * pixelBytes * pixelBytes);
        // Byte b of pixel p holds p + 101 x b modulo 256. Each byte position therefore runs
        // through all 256 values, and the bytes within one pixel differ, so mixed-up channels
        // would show.
        for (size_t i = 0; i < level.size(); ++i)
            level[i] = uint8_t(i / pixelBytes + i % pixelBytes * 101);
        const ImgDims dims = {uint32_t(level.size() / pixelBytes), 1};
        EXPECT_EQ(ImgAdjustTestRun(format, level, dims, identity), level) << format;
    }
}

TEST(ImgAdjust, EveryLevelIsAdjusted) {
    // Levels 2 x 2, 1 x 1.
    std::vector<uint32_t> level0(4, 0x10101010);
    // A different start value per level shows that each level was adjusted from its own data.
    std::vector<uint32_t> level1(1, 0x20202020);
    uint8_t* const bits[2] = {reinterpret_cast<uint8_t*>(level0.data()), reinterpret_cast<uint8_t*>(level1.data())};
    ImgColorMatrix matrix;
    ImgColorMatrixInit(&matrix, 0.25f, 1.0f, 0.0f, 1.0f, 1.0f);
    ImgAdjust(bits, GR_FORMAT_ARGB_8888, {2, 2}, 2, &matrix);
    // Colour bytes go from 0x10 to 0x10 + 0x40 = 0x50, while alpha, which started out equal to
    // them, stays 0x10.
    EXPECT_EQ(level0, std::vector<uint32_t>(4, 0x10505050));
    EXPECT_EQ(level1, std::vector<uint32_t>(1, 0x20606060));
}

// A colour block: endpoints, then the indices.
std::vector<uint8_t> ImgAdjustTestColorBlock(uint16_t color0, uint16_t color1, uint32_t indices) {
    // The layout is 2 + 2 + 4 bytes, copied in the machine's own byte order, which has to be
    // little-endian to match the format.
    std::vector<uint8_t> block(8);
    std::memcpy(block.data(), &color0, 2);
    std::memcpy(block.data() + 2, &color1, 2);
    std::memcpy(block.data() + 4, &indices, 4);
    return block;
}

// Inverting the colours reverses the endpoints' order: each pixel keeps
// its colour choice (indices XORed with 1 in four-colour blocks, 0 and 1
// exchanged in three-colour blocks, where the transparent pixels stay).
TEST(ImgAdjust, Dxt1BlocksKeepEachPixelsColourChoice) {
    ImgColorMatrix invert;
    // Contrast -1 gives an offset of (1 + 1) x 128 = 256, so x becomes 256 - x: 255 turns into 1,
    // and 0 into 256, clamped to 255.
    ImgColorMatrixInit(&invert, 0.0f, -1.0f, 0.0f, 1.0f, 1.0f);
    const ImgColorMatrixFixed fixed = ImgColorMatrixToFixed(invert);
    // Red 0xF800 inverts to 0x07FF and blue 0x001F to 0xFFE0, so the larger endpoint becomes the
    // smaller one and both blocks take the swapping path. The indices 0xE4 and 0x1B list the
    // choices 0 to 3 forwards and backwards, so every row of pixels uses all four.
    const std::vector<uint8_t> blocks[] = {
        ImgAdjustTestColorBlock(0xF800, 0x001F, 0xE4E41B1B),  // four colours
        ImgAdjustTestColorBlock(0x001F, 0xF800, 0xE4E41B1B),  // three colours
    };
    for (const std::vector<uint8_t>& block : blocks) {
        const std::vector<uint8_t> after = ImgAdjustTestRun(GR_FORMAT_DXT1, block, {4, 4}, invert);
        uint16_t before0 = 0, before1 = 0, after0 = 0, after1 = 0;
        std::memcpy(&before0, block.data(), 2);
        std::memcpy(&before1, block.data() + 2, 2);
        std::memcpy(&after0, after.data(), 2);
        std::memcpy(&after1, after.data() + 2, 2);
        EXPECT_EQ(after0 > after1, before0 > before1);  // the mode stays
        // One-bit alpha decoding is what shows index 3 of a three-colour block as transparent.
        const std::vector<uint32_t> decodedBefore = ImgAdjustTestDecode(block.data(), DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        const std::vector<uint32_t> decodedAfter = ImgAdjustTestDecode(after.data(), DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        for (unsigned pixel = 0; pixel < DXT_BLOCK_PIXELS; ++pixel) {
            const uint32_t expected = ImgColorMatrixApply(fixed, decodedBefore[pixel]);
            // Neighbouring 5-bit values lie about 8 apart once widened to 8 bits, which is the
            // error allowed here.
            EXPECT_LE(ImgTestArgbDistance(decodedAfter[pixel], expected), 8u) << pixel;
        }
    }
}

TEST(ImgAdjust, Dxt1FourColourBlockWithEqualEndpointsTakesIndexZero) {
    ImgColorMatrix grey;
    // Contrast 0 sends both endpoints to 128 per channel, which narrows to 16, 32 and 16, or
    // 0x8410.
    ImgColorMatrixInit(&grey, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<uint8_t> after =
        ImgAdjustTestRun(GR_FORMAT_DXT1, ImgAdjustTestColorBlock(0xF800, 0x001F, 0xE4E41B1B), {4, 4}, grey);
    // The whole block is compared: without the cleared indices it would read as three colours with
    // transparent pixels.
    EXPECT_EQ(after, ImgAdjustTestColorBlock(0x8410, 0x8410, 0));
}

// "DXT5": the colour block always in four-colour order, the alpha block
// untouched.
TEST(ImgAdjust, Dxt5ColourBlocksStayFourColourAndAlphaStays) {
    // Bytes that differ from one another, so any write into the alpha half would be noticed.
    const uint8_t alphaBlock[8] = {0xF0, 0x10, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    struct Case {
        float contrast;
        std::vector<uint8_t> colorAfter;
    };
    // The inverted endpoints arrive as 0x07FF and 0xFFE0 and are swapped to put the larger first,
    // so every index has its low bit flipped.
    const Case cases[] = {
        {-1.0f, ImgAdjustTestColorBlock(0xFFE0, 0x07FF, 0xE4E41B1B ^ 0x55555555)},  // inverted and swapped
        {0.0f, ImgAdjustTestColorBlock(0x8410, 0x8410, 0)},                          // equal: index 0
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block(alphaBlock, alphaBlock + 8);
        const std::vector<uint8_t> color = ImgAdjustTestColorBlock(0xF800, 0x001F, 0xE4E41B1B);
        block.insert(block.end(), color.begin(), color.end());
        ImgColorMatrix matrix;
        ImgColorMatrixInit(&matrix, 0.0f, c.contrast, 0.0f, 1.0f, 1.0f);
        const std::vector<uint8_t> after = ImgAdjustTestRun(GR_FORMAT_DXT5, block, {4, 4}, matrix);
        EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 8), std::vector<uint8_t>(alphaBlock, alphaBlock + 8));
        EXPECT_EQ(std::vector<uint8_t>(after.begin() + 8, after.end()), c.colorAfter) << c.contrast;
    }
}

// "DXTL" is decoded, adjusted per pixel and encoded again.
TEST(ImgAdjust, DxtlBlocksAreAdjustedPerPixel) {
    // The first two rows of the block hold one colour and the last two another, both fully opaque.
    uint32_t pixels[DXT_BLOCK_PIXELS];
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        pixels[i] = 0xFF000000 | (i < 8 ? 0x00402010u : 0x00102040u);
    uint32_t words[4];
    unsigned wordCount = 0;
    ImgDxtEncodeBlock(words, &wordCount, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
    ASSERT_EQ(wordCount, 4u);
    std::vector<uint8_t> block(16);
    std::memcpy(block.data(), words, 16);
    // The reference is the decoded block, not the original pixels, so the loss of the first
    // encoding does not count against the adjustment.
    const std::vector<uint32_t> before = ImgAdjustTestDecode(block.data(), DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
    ImgColorMatrix matrix;
    ImgColorMatrixInit(&matrix, 0.25f, 1.0f, 0.0f, 1.0f, 1.0f);
    const ImgColorMatrixFixed fixed = ImgColorMatrixToFixed(matrix);
    const std::vector<uint8_t> after = ImgAdjustTestRun(GR_FORMAT_DXTL, block, {4, 4}, matrix);
    const std::vector<uint32_t> decoded = ImgAdjustTestDecode(after.data(), DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
    // Alpha is masked off, and the tolerance of 12 covers the loss of encoding the block a second
    // time.
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        EXPECT_LE(ImgTestArgbDistance(decoded[i] & 0xFFFFFF, ImgColorMatrixApply(fixed, before[i]) & 0xFFFFFF), 12u) << i;
}

TEST(ImgAdjust, PassesExistForTheColourAndGreyFormats) {
    const unsigned withPass[] = {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_1555,
                                 GR_FORMAT_RGB_888,   GR_FORMAT_RGB_565,   GR_FORMAT_RGB_555,   GR_FORMAT_AL_88,
                                 GR_FORMAT_AL_44,     GR_FORMAT_AL_8,      GR_FORMAT_L_8,       GR_FORMAT_DXT1,
                                 GR_FORMAT_DXT2,      GR_FORMAT_DXT3,      GR_FORMAT_DXT4,      GR_FORMAT_DXT5,
                                 GR_FORMAT_DXTL};
    unsigned found = 0;
    // Walks all formats, not just the listed ones, so a pass registered for an unlisted format
    // fails too.
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        const bool expected = std::find(std::begin(withPass), std::end(withPass), format) != std::end(withPass);
        const CAdjInterface* pass = ImgCvtFindAdj(format);
        EXPECT_EQ(pass != nullptr, expected) << format;
        found += pass != nullptr;
    }
    // Catches what the loop cannot: a format listed twice, or one outside the range walked.
    EXPECT_EQ(found, std::size(withPass));
}

TEST(ImgAdjust, RefusedArgumentsAssertAndChangeNothing) {
    struct Case {
        unsigned format;
        bool withMatrix;
        const char* text;
    };
    // Each case trips a different assertion. The 32F format gets past both classification checks
    // and fails only because no pass is registered for it.
    const Case cases[] = {
        {GR_FORMAT_P_8, true, "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)"},
        {GR_FORMAT_A_8, true, "ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)"},
        {GR_FORMAT_R_32F, true, "pass"},
        {GR_FORMAT_ARGB_8888, false, "matrix"},
    };
    ImgColorMatrix matrix;
    // Brightness 0.5 adds 128 to a channel, so applying the matrix by mistake would visibly change
    // the 0x11 bytes.
    ImgColorMatrixInit(&matrix, 0.5f, 1.0f, 0.0f, 1.0f, 1.0f);
    for (const Case& c : cases) {
        std::vector<uint8_t> level(16, 0x11);
        uint8_t* const bits[1] = {level.data()};
        // Created anew for each case, so an assertion from an earlier case cannot satisfy a later
        // one.
        CAssertCatcher asserts;
        ImgAdjust(bits, c.format, {1, 1}, 1, c.withMatrix ? &matrix : nullptr);
        EXPECT_TRUE(asserts.Saw(c.text)) << c.format;
        EXPECT_EQ(level, std::vector<uint8_t>(16, 0x11)) << c.format;
    }
}

}  // namespace
