// Drawing text band by band: glyph columns across band edges, the
// decorations, the clipped top rows, and coverage against FreeType.

#include "Engine/Gr/GrFontTestUtil.h"

#include <memory>
#include <string>

namespace {

using GrFontPtr = std::unique_ptr<CIGrFont, GrFontTestDeleter>;

// A copy of one drawn band. The pixels are dims.height rows of dims.width coverage bytes; buffer
// column c stands for line column rect.left + c, and buffer row r for line row rect.top + r.
struct GrFontTestBand {
    FntGlyphDims dims;
    FntRect rect;
    std::vector<uint8_t> pixels;

    uint8_t At(uint32_t column, uint32_t row) const { return pixels[row * dims.width + column]; }
    // Row as '#' for full coverage, '.' for none and '?' for the rest.
    std::string Row(uint32_t row) const {
        std::string text;
        // Partial coverage becomes '?', so comparing a row with a string of '#' and '.' fails on
        // half-covered pixels as well as on misplaced ones.
        for (uint32_t c = 0; c < dims.width; ++c)
            text += At(c, row) == 255 ? '#' : At(c, row) ? '?' : '.';
        return text;
    }
};

// The order is left, bottom, right, top, and the limits lie far outside every text drawn here, so
// nothing is clipped.
constexpr FntArea GR_FONT_TEST_EVERYWHERE = {-1e6f, -1e6f, 1e6f, 1e6f};

// Every band of text shown at the font's height at the origin.
std::vector<GrFontTestBand> GrFontTestRender(CIGrFont* font, const std::u16string& text, uint32_t flags,
                                             const FntArea& area, GrFontBandState* state) {
    const char16_t* end = text.data() + text.size();
    const FntGlyphDims size = font->MeasurePixels(text.data(), end, UINT64_MAX, flags, nullptr);
    FntBand band;
    // Showing the text at the cell height makes one unit one pixel, so area edges count rows
    // directly: a top edge of 12 on a 16-pixel line cuts off 4 rows.
    band.Setup(float(font->Height()), {0, 0}, area, size);
    *state = {text.data(), 0, FONT_MAX_CY, 0};
    std::vector<GrFontTestBand> bands;
    // One state runs through all the bands and starts at the first character, so the bands have to
    // be drawn in order from 0. The caller gets it back to check the row span.
    for (uint32_t i = 0; font->RenderBand(&band, i, end, flags, state); ++i) {
        GrFontTestBand out;
        int32_t nextLeft;
        band.GetBand(i, &out.dims, &out.rect, &nextLeft);
        // Level(0) takes no band index, so the pixels are copied out before the next RenderBand
        // draws.
        out.pixels.assign(band.Level(0), band.Level(0) + out.dims.width * out.dims.height);
        bands.push_back(out);
    }
    return bands;
}

// A 16-pixel font of boxes for '0' to '_': 5 wide for digits, 6 for the
// rest, rows top to top + height - 1; and 'c', a bitmap 10 wide whose ink
// is its first 6 columns.
GrFontPtr GrFontTestBandFont(uint32_t top, uint32_t height) {
    GrFontPtr font(GrFontCreate(false, 16, 16));
    // A memory range has one record per character without gaps, so the 10 digits are followed
    // directly by the 38 characters from ':' to '_'. 'A' is record 17, the eighth of the wide
    // boxes.
    std::vector<uint8_t> range = GrFontTestBoxes(10, top, 5, height);
    const std::vector<uint8_t> wide = GrFontTestBoxes(u'_' - u':' + 1, top, 6, height);
    range.insert(range.end(), wide.begin(), wide.end());
    EXPECT_TRUE(GrFontAddMemoryRange(font.get(), u'0', range.data(), uint32_t(range.size())));
    std::vector<uint8_t> levels;
    // Each row has full level in columns 0 to 5 and nothing in 6 to 9. The bitmap being wider than
    // its ink lets the decoration cases tell a line of bitmap width from one of text width.
    for (uint32_t i = 0; i < 10 * height; ++i)
        levels.push_back(i % 10 < 6 ? 15 : 0);
    const std::vector<uint8_t> blank = GrGlyphTestEncode(top, 10, height, levels);
    EXPECT_TRUE(GrFontAddMemoryRange(font.get(), u'c', blank.data(), uint32_t(blank.size())));
    return font;
}

}  // namespace

TEST(GrFontBand, WideTextTakesSeveralBands255ColumnsApart) {
    GrFontPtr font = GrFontTestBandFont(0, 16);
    // A digit takes 5 columns and the space 4. The last ink column of 51 digits is 254 and of 102
    // digits 509, exactly where bands 1 and 2 begin (255 * i - 1), so each of these texts just
    // needs one more band.
    const struct {
        std::u16string text;
        size_t bands;
    } cases[] = {
        {std::u16string(50, u'0') + u" ", 1},  // 254 pixels
        {std::u16string(51, u'0'), 2},         // 255 pixels
        {std::u16string(102, u'0'), 3},        // 510 pixels
    };
    for (const auto& c : cases) {
        GrFontBandState state;
        const std::vector<GrFontTestBand> bands = GrFontTestRender(font.get(), c.text, 0, GR_FONT_TEST_EVERYWHERE,
                                                                   &state);
        ASSERT_EQ(bands.size(), c.bands) << c.text.size();
        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_EQ(bands[i].rect.left, int32_t(255 * i) - 1);
    }
}

TEST(GrFontBand, GlyphsContinueAcrossBandEdges) {
    GrFontPtr font = GrFontTestBandFont(0, 16);
    std::u16string text = u"0";
    for (int i = 1; i < 30; ++i)
        text += u" 0";  // a digit every 9 columns
    GrFontBandState state;
    const std::vector<GrFontTestBand> bands = GrFontTestRender(font.get(), text, 0, GR_FONT_TEST_EVERYWHERE, &state);
    ASSERT_EQ(bands.size(), 2u);
    // Digit i covers columns 9i to 9i + 4. Band 1 begins at 254, inside digit 28 (252 to 256), so
    // that digit has to be continued from one band to the next.
    const int32_t width = 29 * 9 + 5;
    for (const GrFontTestBand& band : bands) {
        for (uint32_t row = 0; row < band.dims.height; ++row) {
            for (uint32_t c = 0; c < band.dims.width; ++c) {
                const int32_t x = band.rect.left + int32_t(c);
                // Buffer column 0 is x = -1, a blank margin, and buffer columns from rect.right on
                // must stay blank too.
                const bool ink = row < 16 && x >= 0 && x < width && x % 9 < 5 && x < band.rect.right;
                ASSERT_EQ(band.At(c, row), ink ? 255 : 0) << "column " << x << " row " << row;
            }
        }
    }
    EXPECT_EQ(state.topRow, 0u);
    EXPECT_EQ(state.rows, 16u);
}

namespace {

struct GrFontDecorCase {
    const char16_t* text;
    uint32_t flags;
    const char* underline;  // buffer row 15
    const char* strike;     // buffer row 8
};

class GrFontDecorTest : public testing::TestWithParam<GrFontDecorCase> {};

constexpr uint32_t GR_FONT_M = FONT_EFFECT_MNEMONIC;

}  // namespace

// Glyph boxes fill rows 2 to 5 only; 'A' starts at column 1, 'B' at 8.
TEST_P(GrFontDecorTest, Rows) {
    // The glyph boxes end at row 5, so whatever shows in rows 8 and 15 comes from the lines alone.
    const GrFontDecorCase& c = GetParam();
    GrFontPtr font = GrFontTestBandFont(2, 4);
    GrFontBandState state;
    const std::vector<GrFontTestBand> bands = GrFontTestRender(font.get(), c.text, c.flags, GR_FONT_TEST_EVERYWHERE,
                                                               &state);
    ASSERT_EQ(bands.size(), 1u);
    ASSERT_EQ(bands[0].dims.width, 16u);
    EXPECT_EQ(bands[0].Row(15), c.underline);
    EXPECT_EQ(bands[0].Row(8), c.strike);
}

// A single '_' underlines the next character and takes no column itself; in _A_B only the first
// one draws a line. The full underline replaces the mnemonic one: _c with both flags gives 8
// columns, the 6 of the text and one on each side, not the 10 of the bitmap.
INSTANTIATE_TEST_SUITE_P(
    GrFont, GrFontDecorTest,
    testing::Values(GrFontDecorCase{u"AB", 0, "................", "................"},
                    GrFontDecorCase{u"_AB", GR_FONT_M, ".######.........", "................"},
                    GrFontDecorCase{u"A_B", GR_FONT_M, "........######..", "................"},
                    GrFontDecorCase{u"_A_B", GR_FONT_M, ".######.........", "................"},
                    GrFontDecorCase{u"__A", GR_FONT_M, "................", "................"},
                    GrFontDecorCase{u"AB", FONT_TEXT_UNDERLINE, "###############.", "................"},
                    GrFontDecorCase{u"_AB", GR_FONT_M | FONT_TEXT_UNDERLINE, "###############.",
                                    "................"},
                    // The mnemonic line runs the bitmap's width, past the text.
                    GrFontDecorCase{u"_c", GR_FONT_M, ".##########.....", "................"},
                    GrFontDecorCase{u"_c", GR_FONT_M | FONT_TEXT_UNDERLINE, "########........",
                                    "................"},
                    GrFontDecorCase{u"AB", FONT_TEXT_STRIKE_THROUGH, "................", "###############."}));

TEST(GrFontBand, DoubledMnemonicUnderscoreDrawsOne) {
    GrFontPtr font = GrFontTestBandFont(2, 4);
    GrFontBandState state;
    const std::vector<GrFontTestBand> bands = GrFontTestRender(font.get(), u"__A", GR_FONT_M,
                                                               GR_FONT_TEST_EVERYWHERE, &state);
    ASSERT_EQ(bands.size(), 1u);
    // '_' has a 6-wide box like the letters, here in columns 1 to 6, with 'A' in 8 to 13. Drawing
    // both underscores would push 'A' to column 15.
    EXPECT_EQ(bands[0].Row(2), ".######.######..");
}

TEST(GrFontBand, ClippedTopRowsMoveTheDecorations) {
    GrFontPtr font = GrFontTestBandFont(2, 4);
    GrFontBandState state;
    const FntArea area = {-1e6f, -1e6f, 1e6f, 12.0f};  // the top 4 rows are cut off
    const std::vector<GrFontTestBand> bands =
        GrFontTestRender(font.get(), u"AB", FONT_TEXT_UNDERLINE | FONT_TEXT_STRIKE_THROUGH, area, &state);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].rect.top, 4);
    // Both lines follow the rows left after clipping. Of 12 rows the underline takes the last, 11,
    // and the strike-through the middle, 6, which is line row 10 rather than the 8 of the
    // unclipped line.
    EXPECT_EQ(bands[0].Row(11), "###############.");
    EXPECT_EQ(bands[0].Row(6), "###############.");
    EXPECT_EQ(bands[0].Row(0), ".######.######..");  // line row 4
    EXPECT_EQ(bands[0].Row(1), ".######.######..");
    EXPECT_EQ(bands[0].Row(2), "................");
    // The member rows is an end row on the line, not a count: 16 - 4 gives the 12 visible rows.
    EXPECT_EQ(state.topRow, 4u);
    EXPECT_EQ(state.rows, 16u);
}

TEST(GrFontBand, CoverageIsFreeTypesAfterQuantisation) {
    CGrFontTestFace face(16);
    ASSERT_TRUE(face.Ready());
    GrFontPtr font(GrFontCreate(false, 14, 19));
    const std::vector<uint8_t> range = face.Range(u'A', u'z' - u'A' + 1);
    ASSERT_TRUE(GrFontAddMemoryRange(font.get(), u'A', range.data(), uint32_t(range.size())));
    const std::u16string text = u"Wavy Tjg";
    GrFontBandState state;
    const std::vector<GrFontTestBand> bands = GrFontTestRender(font.get(), text, 0, GR_FONT_TEST_EVERYWHERE, &state);
    ASSERT_EQ(bands.size(), 1u);
    const GrFontTestBand& band = bands[0];
    std::vector<uint8_t> expected(band.pixels.size());
    CGrFontLayout layout(font.get(), text.data(), text.data() + text.size(), 0, 0);
    GrFontStep step;
    uint32_t drawn = 0;
    while (layout.Next(&step)) {
        const char16_t code = *step.start;
        // The range starts at 'A', so the space has no glyph to compare.
        if (code == u' ')
            continue;
        const GrFontTestGlyph glyph = face.Render(code);
        for (uint32_t y = 0; y < glyph.height; ++y) {
            for (uint32_t x = 0; x < glyph.width; ++x) {
                const int64_t column = int64_t(step.origin) + x - band.rect.left;
                const uint32_t row = glyph.top + y;
                ASSERT_LT(column, int64_t(band.dims.width));
                if (row >= 19)
                    continue;
                uint8_t& pixel = expected[row * band.dims.width + size_t(column)];
                // Neighbouring bitmaps can share columns after kerning; the larger coverage counts
                // there, whichever glyph comes later.
                pixel = std::max(pixel, glyph.Coverage(x, y));
            }
        }
        ++drawn;
    }
    // Seven letters without the space; a layout that ended early would otherwise go unnoticed
    // here.
    EXPECT_EQ(drawn, 7u);
    EXPECT_EQ(band.pixels, expected);
}
