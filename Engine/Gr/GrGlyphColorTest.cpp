/*
 * Checks ramps pixel by pixel through a packer that returns its ARGB input unchanged and counts
 * its calls, so expected values are plain alpha and colour, and a rebuild shows as a count. The
 * packer is not in the ramp key and the table outlives each test, so the fixture empties the table
 * before every change of packer. The last test runs outside the fixture to see the default packer.
 */
#include "Engine/Gr/GrGlyphColor.h"

#include "Engine/Gr/Img/ImgFmt.h"

#include <gtest/gtest.h>

namespace {

uint32_t s_grGlyphColorTestPacks = 0;

uint32_t GrGlyphColorTestPack(uint32_t, uint32_t argb) {
    ++s_grGlyphColorTestPacks;
    return argb;
}

// Ramps of ARGB 8888 values as they stand; no ramp outlives a test.
class GrGlyphColorTest : public testing::Test {
protected:
    void SetUp() override {
        FntColorPurge(true);
        FntColorSetPacker(GrGlyphColorTestPack);
    }
    void TearDown() override {
        FntColorPurge(true);
        FntColorSetPacker(nullptr);
    }
};

constexpr uint32_t GR_GLYPH_COLOR_TEST_ARGB = 0xFF336699;

// Alpha levels {0, 255} make alpha equal to coverage for an opaque colour. Alpha high equals
// colour low here, so dark is the base colour and it holds throughout.
TEST_F(GrGlyphColorTest, FullLevelsFadeTheColourIn) {
    const uint32_t* ramp = FntColorGetRamp(GR_FORMAT_ARGB_8888, GR_GLYPH_COLOR_TEST_ARGB, {0, 255}, {255, 255});
    EXPECT_EQ(ramp[0], 0x00336699u);
    EXPECT_EQ(ramp[128], 0x80336699u);
    EXPECT_EQ(ramp[255], 0xFF336699u);
    for (uint32_t c = 0; c < 256; ++c)
        ASSERT_EQ(ramp[FONT_RAMP_BLENDED_BLACK + c], ramp[FONT_RAMP_NORMAL + c]) << c;
    // No glyph coverage over a shadow of 16 k: black with the shadow's alpha.
    for (uint32_t k = 1; k < 16; ++k)
        EXPECT_EQ(ramp[256 * (k + 1)], (16 * k) << 24) << k;
    // Half coverage over a shadow of 128: alpha 255 - 127 x 127 / 255 = 192,
    // the channels scaled by 128 / 192.
    EXPECT_EQ(ramp[256 * 9 + 128], 0xC0224466u);
}

TEST_F(GrGlyphColorTest, LevelsDarkenBelowAndBrightenAbove) {
    // Dark up to 64, base at 128, bright from 192; 96 and 160 sit halfway. Red goes 0x19, 0x26,
    // 0x33, 0x5D, 0x88 along the way.
    const uint32_t* ramp = FntColorGetRamp(GR_FORMAT_ARGB_8888, GR_GLYPH_COLOR_TEST_ARGB, {0, 64}, {128, 192});
    const struct {
        uint32_t coverage, argb;
    } cases[] = {
        {0, 0x0019334C},   {32, 0x7F19334C},  {64, 0xFF19334C},  {96, 0xFF264C72},
        {128, 0xFF336699}, {160, 0xFF5DA1CC}, {192, 0xFF88DDFF}, {255, 0xFF88DDFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ramp[c.coverage], c.argb) << c.coverage;
}

TEST_F(GrGlyphColorTest, ZeroColourLevelGivesBlackBelowIt) {
    const uint32_t* ramp = FntColorGetRamp(GR_FORMAT_ARGB_8888, GR_GLYPH_COLOR_TEST_ARGB, {0, 0}, {0, 255});
    // Both low levels are 0, so only coverage 0 is black and transparent.
    EXPECT_EQ(ramp[0], 0x00000000u);
    EXPECT_EQ(ramp[255], 0xFF88DDFFu);
}

TEST_F(GrGlyphColorTest, RampsAreSharedByKey) {
    const uint32_t* a = FntColorGetRamp(GR_FORMAT_ARGB_8888, GR_GLYPH_COLOR_TEST_ARGB, {0, 255}, {255, 255});
    EXPECT_EQ(FntColorGetRamp(GR_FORMAT_ARGB_8888, GR_GLYPH_COLOR_TEST_ARGB, {0, 255}, {255, 255}), a);
    // The test packer ignores the format, so only the key keeps these ramps apart.
    EXPECT_NE(FntColorGetRamp(GR_FORMAT_ARGB_4444, GR_GLYPH_COLOR_TEST_ARGB, {0, 255}, {255, 255}), a);
    EXPECT_NE(FntColorGetRamp(GR_FORMAT_ARGB_8888, GR_GLYPH_COLOR_TEST_ARGB, {0, 255}, {254, 255}), a);
}

TEST_F(GrGlyphColorTest, UnusedRampsGoAfter6000Frames) {
    const auto used = [] { FntColorGetRamp(GR_FORMAT_ARGB_8888, 0xFF000000, {0, 255}, {255, 255}); };
    const auto idle = [] { FntColorGetRamp(GR_FORMAT_ARGB_8888, 0xFFFFFFFF, {0, 255}, {255, 255}); };
    used();
    idle();
    // The first round leaves idle at a count of 6000, kept and then reset by idle(). The second
    // takes it to 6001, so its last purge frees it and idle() packs all 4352 entries again.
    for (uint32_t frames : {6000u, 6001u}) {
        for (uint32_t f = 0; f < frames; ++f) {
            used();
            FntColorPurge(false);
        }
        s_grGlyphColorTestPacks = 0;
        used();
        EXPECT_EQ(s_grGlyphColorTestPacks, 0u) << frames;
        idle();
        EXPECT_EQ(s_grGlyphColorTestPacks, frames > 6000 ? FONT_RAMP_ENTRIES : 0u) << frames;
    }
}

TEST(GrGlyphColorPackTest, TheImageLibraryPacksByDefault) {
    // A ramp built under this same key by another packer would be returned as it is.
    FntColorPurge(true);
    const uint32_t* ramp = FntColorGetRamp(GR_FORMAT_ARGB_4444, GR_GLYPH_COLOR_TEST_ARGB, {0, 255}, {255, 255});
    EXPECT_EQ(ramp[255], ImgFmtConvertColor(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, GR_GLYPH_COLOR_TEST_ARGB));
    FntColorPurge(true);
}

}  // namespace
