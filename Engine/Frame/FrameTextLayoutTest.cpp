// The layout over the box font of known widths.

#include "Engine/Frame/FrameTextInt.h"
#include "Engine/Frame/FrameTextTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks line breaking, alignment, pen handling and bad input of FrameTextLayout, and the
// reduction of exclusive font flags. The box font makes every expected number computable by hand:
// at height 16 a letter is 7 wide and a space 4, and widths scale with the height. The fixture
// starts the layout's scratch storage and gets the font before each test, then undoes both in
// reverse order. Most tests go through Lay, which runs one layout without models and returns all
// its outputs together. The break cases are a table run by one parameterised test.
constexpr float NO_PEN = std::numeric_limits<float>::infinity();
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

struct FrameTextLaid {
    uint32_t lines = 0;
    uint32_t chars = 0;
    FrameRect bounds{};
    std::vector<FrameTextLine> data;
    Vec2 pen{};
};

class FrameTextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        FrameTextLayoutStart();
        m_font = FrameTextTestBoxFont();
    }
    void TearDown() override {
        m_font.reset();
        FrameTextLayoutStop();
    }
    // The pen flag is set for any penX other than NO_PEN. Infinity works as the marker because it
    // equals itself; NaN would not.
    FrameTextLaid Lay(const char16_t* text, uint32_t length, FrameRect rect, uint32_t textFlags, float fh = 16,
                      float penX = NO_PEN) {
        FrameTextLaid laid;
        TFArray<FrameTextLine> lines;
        laid.pen = {penX, 0};
        const FrameTextParams params = {
            FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINE_DATA |
                (penX != NO_PEN ? FRAME_TEXT_PARAM_PEN : 0u),
            &laid.bounds, &laid.chars, &lines, nullptr, 0, &laid.pen, 0};
        laid.lines = FrameTextLayout({text, length, rect, textFlags, &params}, {m_font.get(), fh, 0, 0xFFFFFFFF},
                                     nullptr);
        // The records are copied out of the local array, but their text pointers still lead into
        // the text that was passed in.
        laid.data.assign(lines.begin(), lines.end());
        return laid;
    }
    // A literal argument becomes a temporary string that is gone after the call, so the line text
    // pointers may be read just when the caller keeps its own string, as the break test does.
    FrameTextLaid Lay(const std::u16string& text, FrameRect rect, uint32_t textFlags, float fh = 16,
                      float penX = NO_PEN) {
        return Lay(text.c_str(), uint32_t(text.size()), rect, textFlags, fh, penX);
    }

    FrameTextFontPtr m_font;
};

// What each line draws and how far it goes.
struct FrameTextBreakCase {
    const char* name;
    std::u16string text;
    float width;
    // How far into the first line earlier text reaches, or NO_PEN for a layout without a pen.
    float penX;
    std::vector<std::u16string> drawn;
    // Runs parallel to drawn; an entry is larger than its drawn text when spaces or a newline were
    // dropped at the break.
    std::vector<uint32_t> consumed;
};

class FrameTextBreakTest : public FrameTextLayoutTest, public testing::WithParamInterface<FrameTextBreakCase> {};

}  // namespace

TEST_P(FrameTextBreakTest, LinesDrawAndConsume) {
    const FrameTextBreakCase& c = GetParam();
    // A height of 160 allows ten lines of 16, more than any case needs, so the line limit does not
    // affect the breaks.
    const FrameTextLaid laid = Lay(c.text, {0, 0, c.width, 160}, 0, 16, c.penX);
    // Both sizes are asserted, not just expected, because the loop indexes the case's vectors by
    // line.
    ASSERT_EQ(laid.lines, c.drawn.size());
    ASSERT_EQ(laid.data.size(), c.drawn.size());
    uint32_t offset = 0;
    for (size_t i = 0; i < laid.data.size(); ++i) {
        const FrameTextLine& line = laid.data[i];
        // Compares pointers, not characters: each line must start exactly where the one before
        // stopped consuming, inside the caller's own string.
        EXPECT_EQ(line.text, c.text.c_str() + offset) << i;
        EXPECT_EQ(std::u16string(line.text, line.drawn), c.drawn[i]) << i;
        EXPECT_EQ(line.consumed, c.consumed[i]) << i;
        offset += line.consumed;
    }
    EXPECT_EQ(laid.chars, offset);
}

// The case names become test names, so they must be unique and hold no spaces or punctuation. In
// PenMovesWord the pen leaves 30, four letters fit, but the word has no break, so the first line
// stays empty and the next two take five letters each. In the ideographic stop case three
// characters fit in 12, yet the stop may not begin a line, so the break moves back by one. The
// newline after "(" still breaks because newlines are tested before the tables.
INSTANTIATE_TEST_SUITE_P(
    FrameText, FrameTextBreakTest,
    testing::Values(
        // "AAAA B" is 39 wide: the break comes after the space, which is
        // consumed, not drawn.
        FrameTextBreakCase{"AfterSpace", u"AAAA BBBB", 40, NO_PEN, {u"AAAA", u"BBBB"}, {5, 4}},
        FrameTextBreakCase{"WordCutAtFit", u"AAAAAAAAAA", 40, NO_PEN, {u"AAAAA", u"AAAAA"}, {5, 5}},
        // After earlier text the word moves whole to a fresh line.
        FrameTextBreakCase{"PenMovesWord", u"AAAAAAAAAA", 40, 10, {u"", u"AAAAA", u"AAAAA"}, {0, 5, 5}},
        FrameTextBreakCase{"PenRoomEnough", u"AAAA", 40, 10, {u"AAAA"}, {4}},
        FrameTextBreakCase{"NoLineStartsWithIdeographicStop", u"\u4E00\u4E00\u4E00\u3002", 12, NO_PEN,
                           {u"\u4E00\u4E00", u"\u4E00\u3002"}, {2, 2}},
        FrameTextBreakCase{"NoLineStartsWithFullWidthBang", u"\u4E00\u4E00\u4E00\uFF01", 12, NO_PEN,
                           {u"\u4E00\u4E00", u"\u4E00\uFF01"}, {2, 2}},
        FrameTextBreakCase{"NoLineEndsWithFullWidthParen", u"\u4E00\u4E00\uFF08\u4E00", 12, NO_PEN,
                           {u"\u4E00\u4E00", u"\uFF08\u4E00"}, {2, 2}},
        FrameTextBreakCase{"IdeographsBreakWithoutSpace", u"\u4E00\u4E00\u4E00\u4E00", 8, NO_PEN,
                           {u"\u4E00\u4E00", u"\u4E00\u4E00"}, {2, 2}},
        FrameTextBreakCase{"LatinNextToIdeograph", u"AA\u4E00A", 20, NO_PEN, {u"AA\u4E00", u"A"}, {3, 1}},
        FrameTextBreakCase{"NewlineEndsLine", u"AA\nBB", 100, NO_PEN, {u"AA", u"BB"}, {3, 2}},
        FrameTextBreakCase{"NewlineEndsLineAfterOpeningParen", u"A (\nBB", 100, NO_PEN, {u"A (", u"BB"}, {4, 2}},
        // The last space that fits is the break; the spaces before it are
        // not drawn.
        FrameTextBreakCase{"TrailingSpacesNotDrawn", u"AAAA   BBBB", 45, NO_PEN, {u"AAAA", u"BBBB"}, {7, 4}},
        // "A \u4E00(" fits 22, but "(" may not end a line.
        FrameTextBreakCase{"ParenKeepsWithIdeograph", u"A \u4E00(\u4E00", 22, NO_PEN, {u"A \u4E00", u"(\u4E00"},
                           {3, 2}}),
    [](const testing::TestParamInfo<FrameTextBreakCase>& info) { return info.param.name; });

TEST_F(FrameTextLayoutTest, LineCountIsTheRectHeightInLinesRounded) {
    struct Case {
        float height;
        uint32_t lines;
    };
    // Three words that each need a line of their own.
    for (const Case c : {Case{45, 2}, Case{55, 3}, Case{0, 1}, Case{20, 1}, Case{1000, 3}}) {
        // At height 20 a word is 35 wide, so two do not fit in 40. A height of 45 is 2.25 lines
        // and gives 2, 55 is 2.75 and gives 3, and 1000 has room for 50 but the text ends after 3.
        const FrameTextLaid laid = Lay(u"AAAA AAAA AAAA", {0, 0, 40, c.height}, 0, 20);
        EXPECT_EQ(laid.lines, c.lines) << c.height;
    }
    // Two lines fit, and each consumes four letters and a space, which makes 10 characters.
    EXPECT_EQ(Lay(u"AAAA AAAA AAAA", {0, 0, 40, 45}, 0, 20).chars, 10u);
}

TEST_F(FrameTextLayoutTest, SingleLineTakesNewlinesAsSpacesAndCutsAtTheWidth) {
    const std::u16string text = u"AA\nBB\nCC";
    // "AA BB C" would be 43 wide.
    const FrameTextLaid laid = Lay(text, {0, 0, 40, 160}, FRAME_TEXT_SINGLE_LINE);
    ASSERT_EQ(laid.lines, 1u);
    // The layout worked on a copy with spaces, yet the record must point into the original text.
    EXPECT_EQ(laid.data[0].text, text.c_str());
    // Six characters are "AA BB " with its last space, since a single line is not trimmed; four
    // letters and two spaces are 36 wide.
    EXPECT_EQ(laid.data[0].drawn, 6u);
    EXPECT_EQ(laid.data[0].consumed, 6u);
    EXPECT_FLOAT_EQ(laid.data[0].x1, 36);
}

TEST_F(FrameTextLayoutTest, SingleLineCopyStopsAtTheLengthWithoutATerminator) {
    // No terminator follows, so a search that ignored the length would read past the array.
    const char16_t unterminated[] = {u'A', u'\n', u'B'};
    const FrameTextLaid laid = Lay(unterminated, 3, {0, 0, 100, 16}, FRAME_TEXT_SINGLE_LINE);
    ASSERT_EQ(laid.lines, 1u);
    EXPECT_EQ(laid.data[0].text, unterminated);
    EXPECT_EQ(laid.data[0].drawn, 3u);
    // Letter, space and letter: 7 + 4 + 7.
    EXPECT_FLOAT_EQ(laid.data[0].x1, 18);
    // The same within a longer length: the terminator ends it.
    EXPECT_EQ(Lay(u"A\nB", 50, {0, 0, 100, 16}, FRAME_TEXT_SINGLE_LINE).chars, 3u);
}

TEST_F(FrameTextLayoutTest, AlignmentPlacesTheLineBoxes) {
    struct Case {
        const char* name;
        std::u16string text;
        uint32_t flags;
        std::vector<FrameRect> boxes;
    };
    // Lines of 28 ("AAAA") and 14 ("AA") in (0, 0, 100, 40) at 20 a line
    // (letters 8.75 wide).
    const Case cases[] = {
        {"Top", u"AAAA\nAA", 0, {{0, 20, 35, 40}, {0, 0, 17.5f, 20}}},
        {"Bottom", u"AAAA\nAA", FRAME_TEXT_BOTTOM, {{0, 20, 35, 40}, {0, 0, 17.5f, 20}}},
        {"CentreY", u"AAAA\nAA", FRAME_TEXT_CENTER_Y, {{0, 20, 35, 40}, {0, 0, 17.5f, 20}}},
        {"TopOneLine", u"AA", 0, {{0, 20, 17.5f, 40}}},
        {"BottomOneLine", u"AA", FRAME_TEXT_BOTTOM, {{0, 0, 17.5f, 20}}},
        {"CentreYOneLine", u"AA", FRAME_TEXT_CENTER_Y, {{0, 10, 17.5f, 30}}},
        {"Right", u"AAAA\nAA", FRAME_TEXT_RIGHT, {{65, 20, 100, 40}, {82.5f, 0, 100, 20}}},
        {"CentreX", u"AAAA\nAA", FRAME_TEXT_CENTER_X, {{32.5f, 20, 67.5f, 40}, {41.25f, 0, 58.75f, 20}}},
    };
    for (const Case& c : cases) {
        const FrameTextLaid laid = Lay(c.text, {0, 0, 100, 40}, c.flags, 20);
        ASSERT_EQ(laid.data.size(), c.boxes.size()) << c.name;
        // Starts inside out like the bounds of the layout, so that the union of the expected boxes
        // can be compared with its result.
        FrameRect bounds = {100, 40, 0, 0};
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const FrameTextLine& line = laid.data[i];
            const FrameRect& box = c.boxes[i];
            EXPECT_FLOAT_EQ(line.x0, box.x0) << c.name << i;
            EXPECT_FLOAT_EQ(line.y0, box.y0) << c.name << i;
            EXPECT_FLOAT_EQ(line.x1, box.x1) << c.name << i;
            EXPECT_FLOAT_EQ(line.y1, box.y1) << c.name << i;
            bounds = {std::min(bounds.x0, box.x0), std::min(bounds.y0, box.y0), std::max(bounds.x1, box.x1),
                      std::max(bounds.y1, box.y1)};
        }
        EXPECT_FLOAT_EQ(laid.bounds.x0, bounds.x0) << c.name;
        EXPECT_FLOAT_EQ(laid.bounds.y0, bounds.y0) << c.name;
        EXPECT_FLOAT_EQ(laid.bounds.x1, bounds.x1) << c.name;
        EXPECT_FLOAT_EQ(laid.bounds.y1, bounds.y1) << c.name;
    }
}

TEST_F(FrameTextLayoutTest, PenContinuesAfterEarlierTextAndFollowsTheLastLine) {
    // The first line starts 10 from the left; the pen ends after the last
    // line, one line lower.
    const FrameTextLaid laid = Lay(u"AAAA BB", {0, 0, 45, 64}, 0, 16, 10);
    ASSERT_EQ(laid.lines, 2u);
    EXPECT_FLOAT_EQ(laid.data[0].x0, 10);
    // The pen's 10 plus four letters of 7.
    EXPECT_FLOAT_EQ(laid.data[0].x1, 38);
    EXPECT_FLOAT_EQ(laid.data[0].y0, 48);
    EXPECT_FLOAT_EQ(laid.data[1].x0, 0);
    EXPECT_FLOAT_EQ(laid.data[1].y0, 32);
    // The bounds reach back to the left edge although the first box starts at 10.
    EXPECT_FLOAT_EQ(laid.bounds.x0, 0);
    // The end of the last line, "BB", measured from the left edge of the rectangle.
    EXPECT_FLOAT_EQ(laid.pen.x, 14);
    EXPECT_FLOAT_EQ(laid.pen.y, -16);
}

TEST_F(FrameTextLayoutTest, PenBelowTheTopLowersTheFirstLine) {
    TFArray<FrameTextLine> lines;
    // The y of -16 lowers the top from 64 to 48, so the only line has its lower edge at 32. One
    // line does not move the pen's y further, while its x goes from 7 to 14.
    Vec2 pen = {7, -16};
    const FrameTextParams params = {FRAME_TEXT_PARAM_LINE_DATA | FRAME_TEXT_PARAM_PEN, nullptr, nullptr, &lines,
                                    nullptr, 0, &pen, 0};
    ASSERT_EQ(FrameTextLayout({u"A", 1, {0, 0, 100, 64}, 0, &params}, {m_font.get(), 16, 0, 0xFFFFFFFF}, nullptr), 1u);
    EXPECT_FLOAT_EQ(lines[0].y0, 32);
    EXPECT_FLOAT_EQ(lines[0].x0, 7);
    EXPECT_FLOAT_EQ(pen.x, 14);
    EXPECT_FLOAT_EQ(pen.y, -16);
}

TEST_F(FrameTextLayoutTest, RectanglesWithoutRoomGiveAtMostOneEmptyLine) {
    // Those with NaN or infinity become an empty rectangle at the origin, and the inverted ones
    // shrink to a point. Width and height are then 0, which still allows one line, but no
    // character fits.
    const FrameRect rects[] = {{0, 0, NAN_F, 100}, {NAN_F, NAN_F, NAN_F, NAN_F}, {50, 0, 0, 100},
                               {0, 100, 100, 0}, {INFINITY, INFINITY, INFINITY, INFINITY}};
    for (const FrameRect& rect : rects) {
        const FrameTextLaid laid = Lay(u"AAAA BBBB", rect, 0);
        ASSERT_LE(laid.lines, 1u) << rect.x0 << " " << rect.y0 << " " << rect.x1 << " " << rect.y1;
        ASSERT_EQ(laid.data.size(), laid.lines);
        EXPECT_EQ(laid.chars, 0u);
        if (laid.lines) {
            EXPECT_EQ(laid.data[0].x1 - laid.data[0].x0, 0);
            // The bounds take the height of the line box, not that of the empty rectangle.
            EXPECT_EQ(laid.bounds.y1 - laid.bounds.y0, 16);
        }
    }
}

TEST_F(FrameTextLayoutTest, LinesThatConsumeNothingStopAtTheLineLimit) {
    // No character fits a width of 0: every line takes nothing.
    const FrameTextLaid laid = Lay(u"AAAA", {0, 0, 0, 64}, 0);
    // The height of 64 allows four lines of 16, and the limit stops a loop that would make no
    // progress.
    EXPECT_EQ(laid.lines, 4u);
    EXPECT_EQ(laid.chars, 0u);
    for (const FrameTextLine& line : laid.data)
        EXPECT_EQ(line.consumed, 0u);
}

TEST_F(FrameTextLayoutTest, ZeroFontHeightLaysNothingOut) {
    CAssertCatcher asserts;
    TFArray<CIGrModel*> models;
    // The layout returns before it writes any output, so the fields checked below still hold their
    // initial values.
    const FrameTextLaid laid = Lay(u"AAAA", {0, 0, 100, 64}, 0, 0);
    EXPECT_EQ(laid.lines, 0u);
    EXPECT_TRUE(laid.data.empty());
    // The other permitted way to call: no params, but an array for models.
    EXPECT_EQ(FrameTextLayout({u"AAAA", 4, {0, 0, 100, 64}, 0, nullptr}, {m_font.get(), 0, 0, 0xFFFFFFFF}, &models),
              0u);
    EXPECT_EQ(models.Count(), 0u);
    EXPECT_TRUE(asserts.Saw("fontHeight"));
}

TEST_F(FrameTextLayoutTest, FlaggedFieldsThatAreMissingAreAssertedAndLeftOut) {
    CAssertCatcher asserts;
    // Four outputs are flagged with null pointers. Each is asserted on its own and dropped, and
    // the line is still laid out and counted.
    const FrameTextParams params = {FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINE_DATA |
                                        FRAME_TEXT_PARAM_PEN,
                                    nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0};
    EXPECT_EQ(FrameTextLayout({u"AA", 2, {0, 0, 100, 16}, 0, &params}, {m_font.get(), 16, 0, 0xFFFFFFFF}, nullptr),
              1u);
    for (const char* text : {"params->bounds", "params->chars", "params->lineData", "params->pen"})
        EXPECT_TRUE(asserts.Saw(text)) << text;
}

TEST(FrameText, OfTheExclusiveFontFlagsOnlyTheFirstStays) {
    struct Case {
        uint32_t flags;
        uint32_t kept;
    };
    // 0x59 | 0x80 holds all four exclusive bits and keeps 0x01 and the unrelated 0x80. 0x26 holds
    // none of them and passes unchanged.
    const Case cases[] = {
        {0x01 | 0x08, 0x01},      {0x08 | 0x40 | 0x10, 0x08}, {0x40 | 0x10, 0x40},
        {0x10 | 0x02 | 0x100, 0x112}, {0x59 | 0x80, 0x81},  {0x26, 0x26},
        {0x10, 0x10},             {0, 0},
    };
    for (const Case c : cases)
        EXPECT_EQ(FrameTextReduceFontFlags(c.flags), c.kept) << std::hex << c.flags;
}
