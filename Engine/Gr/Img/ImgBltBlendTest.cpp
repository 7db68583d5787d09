#include "Engine/Gr/Img/ImgBltBlend.h"

#include "Engine/Gr/Img/ImgBltTestPixel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct BltBlendTestCase {
    unsigned dest;
    unsigned source;
    uint32_t destPixel;
    uint32_t sourcePixel;
    uint32_t expected;
};

TEST(ImgBltBlend, BlendsEachRegisteredPairByTheSourceWeight) {
    const BltBlendTestCase cases[] = {
        // Weight 8 of alpha 0x80: red 136, blue 119; the larger alpha.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, 0xFF0000FF, 0x80FF0000, 0xFF880077},
        // Weight 0 up to alpha 8 leaves the colour; weight 1 from 9.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, 0x40000000, 0x08FFFFFF, 0x40000000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, 0x40000000, 0x09FFFFFF, 0x40111111},
        // Weight 14 mixes; weight 15 from 247 writes the source colour exactly.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, 0xFF405060, 0xF6102030, 0xFF132333},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, 0xFF405060, 0xF7102030, 0xFF102030},
        // The top byte of "XRGB 8888" acts as alpha.
        {GR_FORMAT_XRGB_8888, GR_FORMAT_XRGB_8888, 0x200000FF, 0x80FF0000, 0x80880077},
        {GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, 0x200000FF, 0x80FF0000, 0x80880077},
        // Widened alpha 0x88 weighs 8.
        {GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_4444, 0xF00F, 0x8F00, 0xF807},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, 0xF00F, 0x80FF0000, 0xF807},
        // One-bit blend: the source where its bit is set, else the destination bit for bit.
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, 0x83E0, 0x7C00, 0x83E0},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, 0x83E0, 0xFC00, 0xFC00},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, 0x1234, 0x7FFF, 0x1234},
        // Full blend onto one-bit alpha: the bit is the top bit of the larger alpha.
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x801F, 0x80FF0000, 0xC40F},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x001F, 0x7FFF0000, 0x3C11},
        // Destinations without alpha read as opaque.
        {GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888, 0x0000FF, 0x80FF0000, 0x880077},
        {GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, 0x001F, 0x80FF0000, 0x880F},
        {GR_FORMAT_RGB_555, GR_FORMAT_ARGB_8888, 0x801F, 0x80FF0000, 0x440F},
        // A grey level packs back to itself whatever the weight.
        {GR_FORMAT_AL_88, GR_FORMAT_AL_88, 0x9080, 0x3C80, 0x9080},
        {GR_FORMAT_AL_88, GR_FORMAT_AL_88, 0x1080, 0xC880, 0xC880},
        // Opaque green reduced to grey (181).
        {GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0x2010, 0xFF00FF00, 0xFFB5},
        {GR_FORMAT_AL_44, GR_FORMAT_AL_44, 0xF0, 0x8F, 0xF8},
        {GR_FORMAT_AL_44, GR_FORMAT_ARGB_8888, 0x0F, 0x80FFFFFF, 0x8F},
        // "AL 8": each byte is grey and alpha.
        {GR_FORMAT_AL_8, GR_FORMAT_AL_8, 0x40, 0x80, 0x62},
        {GR_FORMAT_AL_8, GR_FORMAT_ARGB_8888, 0x40, 0x80FFFFFF, 0xA6},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0x40, 0x80FFFFFF, 0xA6},
        // Alpha only: the larger byte, never a mix.
        {GR_FORMAT_A_8, GR_FORMAT_A_8, 0x90, 0x30, 0x90},
        {GR_FORMAT_A_8, GR_FORMAT_A_8, 0x30, 0x90, 0x90},
        {GR_FORMAT_A_8, GR_FORMAT_ARGB_8888, 0x30, 0x90123456, 0x90},
    };
    for (const BltBlendTestCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dest " << c.dest << " source " << c.source << " pixel 0x" << std::hex
                                        << c.sourcePixel << " over 0x" << c.destPixel);
        EXPECT_EQ(ImgBltTestPixel(c.dest, c.source, GR_BLT_BLEND, c.destPixel, c.sourcePixel), c.expected);
    }
}

TEST(ImgBltBlend, WeightStepsAtTheRoundingPoints) {
    const uint32_t steps[] = {9, 26, 43, 60, 77, 94, 111, 128, 145, 162, 179, 196, 213, 230, 247};
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        uint32_t expected = 0;
        for (uint32_t step : steps)
            expected += alpha >= step;
        EXPECT_EQ(ImgBltBlendWeight(alpha), expected) << alpha;
    }
    for (uint32_t nibble = 0; nibble < 16; ++nibble)
        EXPECT_EQ(ImgBltBlendWeight(nibble * 17), nibble);
}

TEST(ImgBltBlend, WalksRowsByTheirPitchesAndLeavesTheGaps) {
    // 3 x 2 "ARGB 8888" pixels onto "RGB 565" rows of 8 bytes (2 bytes of gap).
    const uint32_t source[2][4] = {{0xFFFF0000, 0x00FFFFFF, 0x80FF0000, 0xDEADBEEF},
                                   {0xFF00FF00, 0xFF0000FF, 0x08FFFFFF, 0xDEADBEEF}};
    uint16_t dest[2][4];
    for (auto& row : dest)
        for (uint16_t& pixel : row)
            pixel = 0x001F;
    dest[0][3] = dest[1][3] = 0xA5A5;
    const CBltInterface* converter = ImgCvtFindBlt(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, GR_BLT_BLEND);
    ASSERT_NE(converter, nullptr);
    converter->Blt(reinterpret_cast<uint8_t*>(dest), 8, reinterpret_cast<const uint8_t*>(source), 16, {3, 2});
    const uint16_t expected[2][4] = {{0xF800, 0x001F, 0x880F, 0xA5A5}, {0x07E0, 0x001F, 0x001F, 0xA5A5}};
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(dest[y][x], expected[y][x]) << x << ", " << y;
}

TEST(ImgBltBlend, EmptyRectangleTouchesNothing) {
    const CBltInterface* converter = ImgCvtFindBlt(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, GR_BLT_BLEND);
    ASSERT_NE(converter, nullptr);
    const std::vector<uint32_t> source(16, 0xFFFFFFFF);
    for (const ImgDims dims : {ImgDims{0, 4}, ImgDims{4, 0}}) {
        std::vector<uint32_t> dest(16, 0x12345678);
        converter->Blt(reinterpret_cast<uint8_t*>(dest.data()), 16, reinterpret_cast<const uint8_t*>(source.data()),
                       16, dims);
        EXPECT_EQ(dest, std::vector<uint32_t>(16, 0x12345678));
    }
}

}  // namespace
