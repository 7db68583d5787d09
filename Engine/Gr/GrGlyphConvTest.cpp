/*
 * Runs the converters on small bands with a ramp whose entries hold their own index, so a written
 * pixel names the entry it came from and expected values can be worked out by hand. The first
 * tests look converters up and call them directly, and one walks the table they registered in
 * before main. The later ones go through FontConvert with a two-level page filled with 7, so that
 * untouched pixels show. Catchers collect the log and assertion texts of the fallback and refusal
 * cases.
 */
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrGlyphConv.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each entry holds its own index, so a pixel shows the entry it took.
std::vector<uint32_t> GrGlyphConvTestRamp(uint32_t base) {
    std::vector<uint32_t> ramp(FONT_RAMP_ENTRIES);
    for (uint32_t e = 0; e < FONT_RAMP_ENTRIES; ++e)
        ramp[e] = base + e;
    return ramp;
}

// Rows 0 16 0, 32 255 0 and 0 0 48: ink lies on the top, left, right and bottom edges, so the
// picks are also tried at the band's border.
const std::vector<uint8_t> GR_GLYPH_CONV_BAND = {0, 16, 0, 32, 255, 0, 0, 0, 48};

// Two rows of 19: runs of eight clear pixels, ink in the last half of a
// run of eight and after the last whole run.
const std::vector<uint8_t> GR_GLYPH_CONV_WIDE_BAND = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 200, 0, 0};

struct GrGlyphConvCase {
    const char* name;
    uint32_t effects;
    std::vector<uint8_t> source;
    FntGlyphDims size;
    // 16 bits, because entries run to 4351; one byte would lose the block.
    std::vector<uint16_t> pixels;
};

// Shadowed entries are 256 x (block + 1) + coverage. In the shadow case the last pixel has 255 up
// and left of it: 255 / 16 = 15, so 4096 + 48 = 4144. The outline's centre sums 351, and 351 / 32
// = 10, so 2816 + 255 = 3071. Sums of 1 and 2, and of 11 and 12, straddle the thresholds below
// which the plain block is used.
const GrGlyphConvCase GR_GLYPH_CONV_CASES[] = {
    {"basic", 0, GR_GLYPH_CONV_BAND, {3, 3}, {0, 16, 0, 32, 255, 0, 0, 0, 48}},
    {"basic, wide", 0, GR_GLYPH_CONV_WIDE_BAND, {19, 2},
     std::vector<uint16_t>(GR_GLYPH_CONV_WIDE_BAND.begin(), GR_GLYPH_CONV_WIDE_BAND.end())},
    {"inverse", FONT_EFFECT_INVERSE, GR_GLYPH_CONV_BAND, {3, 3}, {255, 239, 255, 223, 0, 255, 255, 255, 207}},
    {"bold", FONT_EFFECT_BOLD, GR_GLYPH_CONV_BAND, {3, 3}, {0, 16, 16, 32, 255, 255, 0, 0, 48}},
    {"shadow", FONT_EFFECT_SHADOW, GR_GLYPH_CONV_BAND, {3, 3}, {0, 16, 0, 32, 255, 512, 0, 768, 4144}},
    {"shadow to the upper left", FONT_EFFECT_SHADOW_INVERSE, GR_GLYPH_CONV_BAND, {3, 3},
     {4096, 16, 0, 32, 1279, 0, 0, 0, 48}},
    {"outline", FONT_EFFECT_OUTLINE, GR_GLYPH_CONV_BAND, {3, 3},
     {2560, 2576, 2304, 2592, 3071, 2560, 2304, 2816, 2608}},
    {"outline, sum of 1", FONT_EFFECT_OUTLINE, {1, 0, 0}, {3, 1}, {1, 0, 0}},
    {"outline, sum of 2", FONT_EFFECT_OUTLINE, {2, 0, 0}, {3, 1}, {258, 256, 0}},
    {"outline, full", FONT_EFFECT_OUTLINE, {255, 255, 255}, {3, 1}, {4351, 4351, 4351}},
    {"soft shadow", FONT_EFFECT_SHADOW_SOFT, GR_GLYPH_CONV_BAND, {3, 3},
     {512, 528, 512, 544, 767, 512, 512, 512, 560}},
    {"soft shadow, sum of 11", FONT_EFFECT_SHADOW_SOFT, {11, 0, 0}, {3, 1}, {11, 0, 0}},
    {"soft shadow, sum of 12", FONT_EFFECT_SHADOW_SOFT, {12, 0, 0}, {3, 1}, {268, 256, 256}},
    {"soft shadow, full", FONT_EFFECT_SHADOW_SOFT, std::vector<uint8_t>(25, 255), {5, 5},
     {3327, 4351, 4351, 4351, 3327, 4351, 4351, 4351, 4351, 4351, 4351, 4351, 4351, 4351, 4351,
      4351, 4351, 4351, 4351, 4351, 3327, 4351, 4351, 4351, 3327}},
};

TEST(GrGlyphConvTest, EffectsPickTheirRampEntries) {
    const std::vector<uint32_t> ramp = GrGlyphConvTestRamp(0);
    for (const GrGlyphConvCase& c : GR_GLYPH_CONV_CASES) {
        SCOPED_TRACE(c.name);
        const CFontConvInterface* conv = FntConvFind(2, c.effects);
        ASSERT_NE(conv, nullptr);
        // One spare pixel a row shows the stride.
        std::vector<uint16_t> dest((c.size.width + 1) * c.size.height, 7);
        // The stride is one pixel wider than the band: stepping by the band's width would shift
        // the rows and overwrite a spare 7.
        conv->Convert(dest.data(), c.size.width + 1, c.source.data(), c.size, ramp.data());
        std::vector<uint16_t> pixels;
        for (uint32_t y = 0; y < c.size.height; ++y) {
            EXPECT_EQ(dest[y * (c.size.width + 1) + c.size.width], 7);
            for (uint32_t x = 0; x < c.size.width; ++x)
                pixels.push_back(dest[y * (c.size.width + 1) + x]);
        }
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST(GrGlyphConvTest, PixelsAreTheLowBytesOfTheEntry) {
    const std::vector<uint32_t> ramp = GrGlyphConvTestRamp(0xA1B2C300);
    const uint8_t source[2] = {5, 200};
    uint8_t bytes[2] = {};
    FntConvFind(1, FONT_EFFECT_INVERSE)->Convert(bytes, 2, source, {2, 1}, ramp.data());
    EXPECT_EQ(bytes[0], 0x00 + 250);
    EXPECT_EQ(bytes[1], 0x00 + 55);
    uint32_t words[2] = {};
    // A single row has nothing above it, so no pixel has a shadow and entries 5 and 200 stay in
    // the plain block.
    FntConvFind(4, FONT_EFFECT_SHADOW)->Convert(words, 2, source, {2, 1}, ramp.data());
    EXPECT_EQ(words[0], 0xA1B2C305u);
    EXPECT_EQ(words[1], 0xA1B2C3C8u);
}

TEST(GrGlyphConvTest, TheTableHoldsEachConverterOnce) {
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    const CFontConvTable& table = FntConvGetTable();
    for (const CFontConvInterface* conv = table.Head(); conv; conv = table.Next(conv))
        keys.emplace_back(conv->GetPixelBytes(), conv->GetEffects());
    // The walk is expected to follow registration order, so a new converter needs its pair at the
    // same place here. The 4-byte keys appear twice, once for byte and once for word access.
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {1, 0},  {2, 0}, {4, 0},  {4, 0},  {2, 1},  {1, 4},  {2, 4},  {4, 4},
        {4, 4},  {2, 8}, {1, 16}, {2, 16}, {4, 16}, {4, 16}, {2, 32}, {2, 64},
    };
    EXPECT_EQ(keys, want);
    // Null for an effect missing at this pixel size; FontConvert then falls back to the plain
    // converter.
    EXPECT_EQ(FntConvFind(1, FONT_EFFECT_BOLD), nullptr);
    EXPECT_EQ(FntConvFind(8, 0), nullptr);
}

// A 4 x 2 band with its 2 x 1 level into an 8 x 4 page at (4, 2).
struct GrGlyphConvPage {
    std::vector<uint16_t> level0 = std::vector<uint16_t>(32, 7);
    std::vector<uint16_t> level1 = std::vector<uint16_t>(8, 7);

    // destWidth can differ from the page's real width of 8, to try a band that does not fit.
    void Convert(uint32_t effects, uint32_t destWidth = 8) {
        static const uint8_t source0[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        static const uint8_t source1[2] = {20, 30};
        static const std::vector<uint32_t> ramp = GrGlyphConvTestRamp(0);
        uint8_t* dest[2] = {reinterpret_cast<uint8_t*>(level0.data()), reinterpret_cast<uint8_t*>(level1.data())};
        const uint8_t* source[2] = {source0, source1};
        FontConvert(dest, {0, 4, 2}, destWidth, source, {4, 2}, 2, effects, ramp.data(), 2);
    }
};

TEST(GrGlyphConvTest, FontConvertFillsEveryLevelAtItsPlace) {
    CLogCatcher log;
    GrGlyphConvPage page;
    // The mnemonic bit is masked off before the lookup, so inverse is found and nothing is logged.
    // Coverage 1 becomes 254 at row 2, column 4; level 1 starts at (2, 1), which is pixel 6 in
    // rows of 4.
    page.Convert(FONT_EFFECT_MNEMONIC | FONT_EFFECT_INVERSE);
    EXPECT_EQ(page.level0, (std::vector<uint16_t>{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                  7, 7, 7, 7, 254, 253, 252, 251, 7, 7, 7, 7, 250, 249, 248, 247}));
    EXPECT_EQ(page.level1, (std::vector<uint16_t>{7, 7, 7, 7, 7, 7, 235, 225}));
    EXPECT_EQ(log.Count(), 0u);
}

TEST(GrGlyphConvTest, CombinedEffectsAreLoggedAndDrawnPlain) {
    CLogCatcher log;
    GrGlyphConvPage page;
    page.Convert(FONT_EFFECT_MNEMONIC | FONT_EFFECT_OUTLINE | FONT_EFFECT_SHADOW);
    // The key is 0x1A & 0x7D = 0x18, which no converter has; plain pixels equal their coverage, 20
    // and 30.
    EXPECT_EQ(page.level1, (std::vector<uint16_t>{7, 7, 7, 7, 7, 7, 20, 30}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"FontConvert(): No converter available for effects 0x18"});
}

TEST(GrGlyphConvTest, ANarrowDestinationIsRefused) {
    CAssertCatcher asserts;
    GrGlyphConvPage page;
    // A row of 3 cannot hold a band 4 wide: past the caught assertion the call returns early and
    // leaves the page untouched.
    page.Convert(0, 3);
    EXPECT_TRUE(asserts.Saw("destWidth >= bandDims.width"));
    EXPECT_EQ(page.level0, std::vector<uint16_t>(32, 7));
}

}  // namespace
