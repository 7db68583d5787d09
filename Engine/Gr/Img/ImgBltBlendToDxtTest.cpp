/*
 * Runs the converters that write DXT blocks on small images and checks the decoded result. Each
 * converter is fetched through ImgCvtFindBlt by destination format, source format and flags, so
 * the tests cover registration as well as pixel results. Blend tests start from a destination made
 * by encoding one solid block and repeating it, since the blend reads the old block first. One
 * table supplies the codec arguments for both encoding and decoding. Colours are mostly compared
 * with a tolerance, because the 5:6:5 endpoints of a block cannot hold every 8-bit value.
 */
#include "Engine/Gr/Img/ImgBltBlendToDxt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct BltToDxtTestFormat {
    unsigned format;
    unsigned alphaEnc;
    unsigned colorMode;
    // Has to agree with the converter's own block size: 8 where alpha is one bit or no colour is
    // stored, otherwise 16.
    unsigned blockBytes;
};

const BltToDxtTestFormat s_bltToDxtTestFormats[] = {
    {GR_FORMAT_DXT1, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN, 8},
    {GR_FORMAT_DXT2, DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULTIPLIED, 16},
    {GR_FORMAT_DXT3, DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN, 16},
    {GR_FORMAT_DXT4, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PREMULTIPLIED, 16},
    {GR_FORMAT_DXT5, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN, 16},
    {GR_FORMAT_DXTA, DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE, 8},
    {GR_FORMAT_DXTL, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA, 16},
};

const BltToDxtTestFormat& BltToDxtTestFormatOf(unsigned format) {
    for (const BltToDxtTestFormat& entry : s_bltToDxtTestFormats) {
        if (entry.format == format)
            return entry;
    }
    // Index 4 is the "DXT5" row, so a format without an entry is treated as "DXT5"; reordering the
    // table would change this fallback.
    return s_bltToDxtTestFormats[4];
}

using BltToDxtTestPixels = std::array<uint32_t, DXT_BLOCK_PIXELS>;

// An image of blocksX x blocksY blocks of one colour, tightly packed.
std::vector<uint8_t> BltToDxtTestSolidImage(unsigned format, uint32_t argb, unsigned blocksX = 1,
                                            unsigned blocksY = 1) {
    const BltToDxtTestFormat& codec = BltToDxtTestFormatOf(format);
    BltToDxtTestPixels pixels;
    pixels.fill(argb);
    // Room for a 16-byte block; the 8-byte formats use just the first two words, and the copy
    // below takes blockBytes of them.
    uint32_t words[4] = {};
    unsigned count = 0;
    ImgDxtEncodeBlock(words, &count, pixels.data(), codec.alphaEnc, codec.colorMode);
    std::vector<uint8_t> image(size_t(blocksX) * blocksY * codec.blockBytes);
    for (size_t offset = 0; offset < image.size(); offset += codec.blockBytes)
        std::memcpy(&image[offset], words, codec.blockBytes);
    return image;
}

BltToDxtTestPixels BltToDxtTestDecode(unsigned format, const uint8_t* block) {
    const BltToDxtTestFormat& codec = BltToDxtTestFormatOf(format);
    BltToDxtTestPixels pixels;
    ImgDxtDecodeBlock(pixels.data(), block, codec.alphaEnc, codec.colorMode);
    return pixels;
}

bool BltToDxtTestNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
        // Bytes are compared one at a time, alpha included, so a difference in one channel cannot
        // carry into the next. The casts to int keep the subtraction signed; unsigned operands
        // would wrap below zero.
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

void BltToDxtTestRun(unsigned destFormat, unsigned sourceFormat, uint32_t flags, std::vector<uint8_t>& dest,
                     int destPitch, const void* source, int sourcePitch, ImgDims dims) {
    const CBltInterface* converter = ImgCvtFindBlt(destFormat, sourceFormat, flags);
    // A failed ASSERT returns from this helper only. The calling test goes on with dest
    // unconverted, so its pixel checks may then fail too.
    ASSERT_NE(converter, nullptr) << destFormat << " from " << sourceFormat << " flags " << flags;
    converter->Blt(dest.data(), destPitch, static_cast<const uint8_t*>(source), sourcePitch, dims);
}

TEST(ImgBltBlendToDxt, BlendsPixelsIntoEachBlockFormat) {
    struct Case {
        unsigned dest;
        uint32_t flags;
        uint32_t destPixel;
        uint32_t sourcePixel;
        uint32_t expected;  // as decoded: "DXTA" has colour 0, "DXTL" alpha 255
    };
    // The blended colours are fifteenths: 255 x 8 / 15 = 136 (0x88) and 255 x 7 / 15 = 119 (0x77).
    // With flags 1 the alpha is the larger one, so 0x44 against 0x80 gives 0x80, which "DXT3"
    // stores as nibble 8 and returns as 0x88; with flags 3 it stays 0x44.
    const Case cases[] = {
        // Weight 8: red 136, blue 119.
        {GR_FORMAT_DXT1, 1, 0xFF0000FF, 0x80FF0000, 0xFF880077},
        {GR_FORMAT_DXT2, 1, 0xFF0000FF, 0x80FF0000, 0xFF880077},
        {GR_FORMAT_DXT3, 1, 0x440000FF, 0x80FF0000, 0x88880077},
        {GR_FORMAT_DXT3, 3, 0x440000FF, 0x80FF0000, 0x44880077},
        {GR_FORMAT_DXT4, 1, 0xFF0000FF, 0x80FF0000, 0xFF880077},
        {GR_FORMAT_DXT5, 1, 0x400000FF, 0x80FF0000, 0x80880077},
        {GR_FORMAT_DXT5, 3, 0x400000FF, 0x80FF0000, 0x40880077},
        // Alpha 0 leaves the pixel as decoded.
        {GR_FORMAT_DXT5, 1, 0x400000FF, 0x00FF0000, 0x400000FF},
        // A transparent "DXT1" pixel turns opaque, unless its alpha is kept.
        {GR_FORMAT_DXT1, 1, 0x00000000, 0x80FFFFFF, 0xFF888888},
        {GR_FORMAT_DXT1, 3, 0x00000000, 0x80FFFFFF, 0x00888888},
        {GR_FORMAT_DXTA, 1, 0x40000000, 0x80FF0000, 0x80000000},
        {GR_FORMAT_DXTA, 3, 0x40000000, 0x80FF0000, 0x40000000},
        {GR_FORMAT_DXTL, 1, 0xFF808080, 0xFF0000FF, 0xFF0000FF},
        {GR_FORMAT_DXTL, 3, 0xFF808080, 0xFF0000FF, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.dest << " flags " << c.flags);
        std::vector<uint8_t> dest = BltToDxtTestSolidImage(c.dest, c.destPixel);
        const std::array<uint32_t, 16> source = [&] {
            std::array<uint32_t, 16> pixels;
            pixels.fill(c.sourcePixel);
            return pixels;
        }();
        // The two pitches have different units: the destination's is one row of blocks (8 or 16
        // bytes, the whole image here), the source's one row of pixels (4 x 4 bytes).
        BltToDxtTestRun(c.dest, GR_FORMAT_ARGB_8888, c.flags, dest, int(dest.size()), source.data(), 16, {4, 4});
        // The tolerance of 8 covers the endpoint precision: in 5 bits, 136 can only become about
        // 132 or 140.
        for (uint32_t pixel : BltToDxtTestDecode(c.dest, dest.data()))
            EXPECT_TRUE(BltToDxtTestNear(pixel, c.expected, 8)) << std::hex << pixel;
    }
}

// Alpha nibble 8 widens to 0x88, which must give the same colours as alpha 0x80 does in the "ARGB
// 8888" cases.
TEST(ImgBltBlendToDxt, Argb4444IsWidenedBeforeTheBlend) {
    std::vector<uint8_t> dest = BltToDxtTestSolidImage(GR_FORMAT_DXT5, 0xFF0000FF);
    const std::array<uint16_t, 16> source = [] {
        std::array<uint16_t, 16> pixels;
        pixels.fill(0x8F00);  // alpha 0x88, red 0xFF
        return pixels;
    }();
    BltToDxtTestRun(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, 1, dest, 16, source.data(), 8, {4, 4});
    for (uint32_t pixel : BltToDxtTestDecode(GR_FORMAT_DXT5, dest.data()))
        EXPECT_TRUE(BltToDxtTestNear(pixel, 0xFF880077, 8)) << std::hex << pixel;
}

// 6 x 6 cuts through three of the four blocks, leaving 2 columns, 2 rows or a 2 x 2 corner inside;
// 1 x 1 touches a single pixel of block 0, and the other three blocks must stay blue.
TEST(ImgBltBlendToDxt, OnlyPixelsInsideTheRectangleBlend) {
    for (const ImgDims dims : {ImgDims{6, 6}, ImgDims{1, 1}}) {
        SCOPED_TRACE(testing::Message() << dims.x << " x " << dims.y);
        // 2 x 2 blocks of opaque blue; the source is opaque red, 8 pixels per row.
        std::vector<uint8_t> dest = BltToDxtTestSolidImage(GR_FORMAT_DXT5, 0xFF0000FF, 2, 2);
        const std::vector<uint32_t> source(64, 0xFFFF0000);
        // Both pitches happen to be 32: two 16-byte blocks for the destination, eight 4-byte
        // pixels for the source.
        BltToDxtTestRun(GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888, 1, dest, 32, source.data(), 32, dims);
        for (unsigned block = 0; block < 4; ++block) {
            const BltToDxtTestPixels pixels = BltToDxtTestDecode(GR_FORMAT_DXT5, &dest[block * 16]);
            for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
                // Image position of pixel i: block 3 with i = 5 is (5, 5), inside 6 x 6, while i =
                // 6 is (6, 5), outside.
                const unsigned x = block % 2 * 4 + i % 4;
                const unsigned y = block / 2 * 4 + i / 4;
                const uint32_t expected = x < dims.x && y < dims.y ? 0xFFFF0000 : 0xFF0000FF;
                EXPECT_TRUE(BltToDxtTestNear(pixels[i], expected, 4)) << x << ", " << y << std::hex << " " << pixels[i];
            }
        }
    }
}

TEST(ImgBltBlendToDxt, ConvertingRepeatsTheLastInsidePixel) {
    // 2 x 2 "ARGB 4444" pixels, rows 4 bytes apart: alpha 0, 5, 10, 15 with grey.
    const uint16_t source[2][2] = {{0x0000, 0x5555}, {0xAAAA, 0xFFFF}};
    std::vector<uint8_t> dest(16);
    // The source holds just these four pixels, so the converter must fill the rest of the block
    // without reading past them.
    BltToDxtTestRun(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, 0, dest, 16, source, 4, {2, 2});
    const BltToDxtTestPixels pixels = BltToDxtTestDecode(GR_FORMAT_DXT5, dest.data());
    // Exact values can be expected because one interpolated block can hold all four: with
    // endpoints 0x55 and 0xAA, the lower first, codes 6 and 7 stand for 0 and 255.
    EXPECT_EQ(pixels[0] >> 24, 0x00u);
    EXPECT_EQ(pixels[1] >> 24, 0x55u);
    EXPECT_EQ(pixels[4] >> 24, 0xAAu);
    EXPECT_EQ(pixels[5] >> 24, 0xFFu);
    for (unsigned i : {2u, 3u})
        EXPECT_EQ(pixels[i], pixels[1]) << i;
    // Pixels 6 and 7 copy pixel 5, and the rows below continue from pixel 7, so the last inside
    // pixel spreads to the end of the block.
    for (unsigned i : {6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
        EXPECT_EQ(pixels[i], pixels[5]) << i;
}

TEST(ImgBltBlendToDxt, ThreeDcBecomesDxtn) {
    uint8_t source[16];
    ImgDxtMakeSolidAlphaBlock(source, 0x80);      // y
    ImgDxtMakeSolidAlphaBlock(source + 8, 0xFF);  // x
    std::vector<uint8_t> dest(16);
    BltToDxtTestRun(GR_FORMAT_DXTN, GR_FORMAT_3DC, 0, dest, 16, source, 16, {4, 4});
    // Decoded as "DXT5" because the converter writes "DXTN" with interpolated alpha and plain
    // colour, the same layout.
    for (uint32_t pixel : BltToDxtTestDecode(GR_FORMAT_DXT5, dest.data())) {
        // Alpha (x), red and blue are all 255 and must be exact; green (y) goes through a 6-bit
        // endpoint, so 0x80 is only approximate.
        EXPECT_EQ(pixel & 0xFFFF00FF, 0xFFFF00FFu) << std::hex << pixel;
        EXPECT_NEAR(double(pixel >> 8 & 0xFF), 0x80, 4);
    }
}

// Flags are part of the lookup, so each combination needs its own object; this catches one that is
// removed or constructed with the wrong formats.
TEST(ImgBltBlendToDxt, EveryPixelSourceIsRegistered) {
    for (const BltToDxtTestFormat& entry : s_bltToDxtTestFormats) {
        for (uint32_t flags : {1u, 3u})
            EXPECT_NE(ImgCvtFindBlt(entry.format, GR_FORMAT_ARGB_8888, flags), nullptr) << entry.format << " " << flags;
    }
    EXPECT_NE(ImgCvtFindBlt(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, 1), nullptr);
    EXPECT_NE(ImgCvtFindBlt(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, 0), nullptr);
    EXPECT_NE(ImgCvtFindBlt(GR_FORMAT_DXTN, GR_FORMAT_3DC, 0), nullptr);
}

}  // namespace
