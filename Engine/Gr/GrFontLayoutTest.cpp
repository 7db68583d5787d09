// Measuring text and the level analysis: the kerning cursor over box
// glyphs of known ink, the mnemonic, bold and width-limit rules, and the
// levels both kinds of font take from their glyphs.

#include "Engine/Gr/GrFontTestUtil.h"

#include "Engine/Gr/GrGlyphHist.h"

#include <memory>

namespace {

using GrFontPtr = std::unique_ptr<CIGrFont, GrFontTestDeleter>;

// A 16-pixel font (spacing 1, space width 4): '0' to '9' boxes 5 wide,
// ':' to '_' boxes 6 wide (unprofiled but for 'A' to 'Z'), both the full
// line high; 'a' the lower half of a 6-wide box, 'b' the upper half.
GrFontPtr GrFontTestBoxFont(bool deriveAll = false) {
    GrFontPtr font(GrFontCreate(deriveAll, 16, 16));
    std::vector<uint8_t> range = GrFontTestBoxes(10, 0, 5, 16);
    const std::vector<uint8_t> wide = GrFontTestBoxes(u'_' - u':' + 1, 0, 6, 16);
    // Both lists of boxes make one range. ':' is the code right after '9', so the order of the
    // bytes has to stay the order of the codes.
    range.insert(range.end(), wide.begin(), wide.end());
    EXPECT_TRUE(GrFontAddMemoryRange(font.get(), u'0', range.data(), uint32_t(range.size())));
    // 'a' fills rows 8 to 15 and 'b' rows 0 to 7. With 4 rows to a quarter, 'a' has ink in the
    // lower two quarters only and 'b' in the upper two, so the pair can kern.
    std::vector<uint8_t> halves = GrFontTestBox(8, 6, 8);
    const std::vector<uint8_t> upper = GrFontTestBox(0, 6, 8);
    halves.insert(halves.end(), upper.begin(), upper.end());
    EXPECT_TRUE(GrFontAddMemoryRange(font.get(), u'a', halves.data(), uint32_t(halves.size())));
    return font;
}

struct GrFontMeasureCase {
    const char16_t* text;
    uint32_t count;
    uint32_t flags;
    float maxWidth;
    float height;
    uint32_t fit;
    float width;
};

class GrFontMeasureTest : public testing::TestWithParam<GrFontMeasureCase> {};

}  // namespace

TEST_P(GrFontMeasureTest, FitAndWidth) {
    const GrFontMeasureCase& c = GetParam();
    GrFontPtr font = GrFontTestBoxFont();
    // Neither start value is an expected result, so an output left unwritten fails.
    uint32_t fit = 99;
    float width = -1;
    GrFontMeasureText(font.get(), c.text, c.count, c.maxWidth, c.height, c.flags, &fit, &width);
    EXPECT_EQ(fit, c.fit);
    EXPECT_FLOAT_EQ(width, c.width);
}

// Longer than the texts it is used with: their closing 0 code ends the layout.
constexpr uint32_t GR_FONT_ALL = 0xFFFFFFFF;
// More than 2^32 pixels at height 16, which the measuring takes as no limit.
constexpr float GR_FONT_WIDE = 1e12f;

// A profiled box 6 wide comes with a spacing of 1, so "A" ends at 7 and "AA" at 14; a digit takes
// its 5 pixels only. In "A A" the space runs from 7 to 11 and the second box ends at 18. After an
// unprofiled glyph the spacing counts twice: "0A" is 5 + 1 + 1 + 6 = 13, while "A0" is 7 + 5 = 12.
// Bold adds 1 to each glyph. With the mnemonic flag "___A" counts all 4 characters but lays out
// only '_' and 'A': 6 + 1 + 7 = 14.
INSTANTIATE_TEST_SUITE_P(
    GrFont, GrFontMeasureTest,
    testing::Values(
        GrFontMeasureCase{u"", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 0, 0},
        GrFontMeasureCase{u"   ", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 3, 12},       // spaces only
        GrFontMeasureCase{u"\u0100\u0101", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 2, 8},  // in no range
        GrFontMeasureCase{u"A", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 1, 7},
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 2, 14},
        GrFontMeasureCase{u"A A", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 3, 18},
        GrFontMeasureCase{u"00", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 2, 10},        // unprofiled
        GrFontMeasureCase{u"0A", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 2, 13},
        GrFontMeasureCase{u"A0", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 2, 12},
        GrFontMeasureCase{u"ba", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 2, 12},        // kerned halves
        GrFontMeasureCase{u"A", GR_FONT_ALL, FONT_EFFECT_BOLD, GR_FONT_WIDE, 16, 1, 8},
        GrFontMeasureCase{u"AA", GR_FONT_ALL, FONT_EFFECT_BOLD, GR_FONT_WIDE, 16, 2, 16},
        GrFontMeasureCase{u"00", GR_FONT_ALL, FONT_EFFECT_BOLD, GR_FONT_WIDE, 16, 2, 12},
        GrFontMeasureCase{u"_A", GR_FONT_ALL, 0, GR_FONT_WIDE, 16, 2, 14},
        GrFontMeasureCase{u"_A", GR_FONT_ALL, FONT_EFFECT_MNEMONIC, GR_FONT_WIDE, 16, 2, 7},
        GrFontMeasureCase{u"A_", GR_FONT_ALL, FONT_EFFECT_MNEMONIC, GR_FONT_WIDE, 16, 2, 7},
        GrFontMeasureCase{u"__", GR_FONT_ALL, FONT_EFFECT_MNEMONIC, GR_FONT_WIDE, 16, 2, 6},
        GrFontMeasureCase{u"___A", GR_FONT_ALL, FONT_EFFECT_MNEMONIC, GR_FONT_WIDE, 16, 4, 14},
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, 14, 16, 2, 14},
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, 13, 16, 1, 7},
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, 6, 16, 0, 0},                    // below the first
        GrFontMeasureCase{u"A A", GR_FONT_ALL, 0, 17, 16, 2, 11},
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, 27, 32, 2, 28},                  // 27 units: 14 px
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, 26, 32, 1, 14},                  // 26 units: 13 px
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, -5, 16, 0, 0},
        GrFontMeasureCase{u"AA", GR_FONT_ALL, 0, 4294967296.0f, 16, 2, 14},
        GrFontMeasureCase{u"AAA", 2, 0, GR_FONT_WIDE, 16, 2, 14},
        GrFontMeasureCase{u"A\0A", 3, 0, GR_FONT_WIDE, 16, 1, 7}));

// The limit of 13 pixels lies between one A (7) and two (14), so each call must give the result
// for a single character.
TEST(GrFontMeasure, EitherOutputAlone) {
    GrFontPtr font = GrFontTestBoxFont();
    uint32_t fit = 0;
    GrFontMeasureText(font.get(), u"AA", 2, 13, 16, 0, &fit, nullptr);
    EXPECT_EQ(fit, 1u);
    float width = 0;
    GrFontMeasureText(font.get(), u"AA", 2, 13, 16, 0, nullptr, &width);
    EXPECT_FLOAT_EQ(width, 7);
}

TEST(GrFontAnalyse, WithoutDeriveAllOnlySpacingAndSpaceFollowTheHeight) {
    CGrFontTestFace face(14);
    ASSERT_TRUE(face.Ready());
    const std::vector<uint8_t> range = face.Range(u'A', 26);
    // The values match a 24th of the height for the spacing and a quarter of it for the space,
    // both rounded up: 24 pixels give 1 and 6, 25 give 2 and 7.
    const struct {
        uint32_t height;
        uint32_t spacing;
        uint32_t space;
    } cases[] = {{1, 1, 1}, {16, 1, 4}, {21, 1, 6}, {24, 1, 6}, {25, 2, 7}, {48, 2, 12}};
    for (const auto& c : cases) {
        GrFontPtr font(GrFontCreate(false, 10, c.height));
        ASSERT_TRUE(GrFontAddMemoryRange(font.get(), u'A', range.data(), uint32_t(range.size())));
        font->Analyse();
        EXPECT_FALSE(font->Dirty());
        EXPECT_EQ(font->Spacing(), c.spacing) << c.height;
        EXPECT_EQ(font->SpaceWidth(), c.space) << c.height;
        EXPECT_EQ(font->AlphaLevels().low, 0);
        EXPECT_EQ(font->AlphaLevels().high, 255);
        EXPECT_EQ(font->ColorLevels().low, 255);
        EXPECT_EQ(font->ColorLevels().high, 255);
    }
}

TEST(GrFontAnalyse, DeriveAllTakesTheLevelsFromLoadedCoverage) {
    CGrFontTestFace face(14);
    ASSERT_TRUE(face.Ready());
    const std::vector<uint8_t> range = face.Range(u'A', 26);
    FntHist hist;
    ASSERT_TRUE(hist.Build(GrGlyphTestRange(range)));
    // The expected levels come from the test's own histogram of the same range. colorLow is found
    // first because it bounds the other two: alphaHigh is taken from the coverage below it,
    // colorHigh from that above it and never less than colorLow.
    const uint8_t colorLow = hist.Peak(hist.Percentile(1, 254, 50), 254);
    const uint8_t alphaHigh = hist.Percentile(1, uint8_t(colorLow - 1), 90);
    const uint8_t colorHigh = std::max(hist.Percentile(uint8_t(colorLow + 1), 255, 95), colorLow);
    // At 1 no coverage would be left below colorLow, and at 255 the cast of colorLow + 1 would
    // wrap to 0, so the expected values need a level between the two.
    ASSERT_GT(colorLow, 1);
    ASSERT_LT(colorLow, 255);

    GrFontPtr font(GrFontCreate(true, 10, 17));
    ASSERT_TRUE(GrFontAddMemoryRange(font.get(), u'A', range.data(), uint32_t(range.size())));
    GrFontAddRange(font.get(), u'a', u'z' + 1, u"never-loaded.rng");  // no data: no say
    font->Analyse();
    EXPECT_EQ(font->ColorLevels().low, colorLow);
    EXPECT_EQ(font->ColorLevels().high, colorHigh);
    EXPECT_EQ(font->AlphaLevels().low, 0);
    EXPECT_EQ(font->AlphaLevels().high, alphaHigh);
    EXPECT_EQ(font->Spacing(), 1u);
    EXPECT_EQ(font->SpaceWidth(), 5u);
}

TEST(GrFontAnalyse, OnlyLettersGetRealProfiles) {
    GrFontPtr font = GrFontTestBoxFont();
    font->Analyse();
    // '@' sits directly before 'A' in the same range and has the same box, so the difference
    // between them can only come from the code.
    const struct {
        char16_t code;
        bool profiled;
    } cases[] = {{u'A', true}, {u'Z', true}, {u'a', true}, {u'0', false}, {u'_', false}, {u'@', false}};
    for (const auto& c : cases) {
        const GrFontRange* range;
        const FntGlyph* glyph = font->FindGlyph(c.code, &range);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->profile.profiled != 0, c.profiled) << char(c.code);
    }
    const GrFontRange* range;
    const FntGlyph* lower = font->FindGlyph(u'a', &range);
    // Quarters count from the top: 'a' has no ink in the first, which is what lets it move in
    // beneath 'b'.
    EXPECT_EQ(lower->profile.width[0], 0u);
    EXPECT_EQ(lower->profile.width[3], 6u);
}
