/*
 * Runs CtlTextMarkup over short markup strings and compares what its callbacks receive, the
 * rectangle it reports and the error lines it logs. CCtlMarkupRecorder supplies the callbacks: its
 * snippet callback lays text out with fixed character and line sizes, which makes expected
 * positions simple sums. Heights are measured upwards, so text starts at the upper edge, 50, and
 * the pen's y falls below 0 as lines are added. Most tests walk a table of cases with a fresh
 * recorder for each. The recorders share one throttle clock, which each Run moves on so that a
 * repeated error line is logged again.
 */
#include "Engine/Controls/CtlMarkup.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/TextDecoder.h"
#include "Engine/Text/TextFixup.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Characters 10 units wide, lines 20 high, bounds {0, 0, 100, 50}.
constexpr float CTL_TEST_LINE = 20;
constexpr float CTL_TEST_CHAR = 10;
constexpr FrameRect CTL_TEST_BOUNDS = {0, 0, 100, 50};

// One call of the snippet callback: the characters it took, the pen before it moved, and the state
// in force.
struct CtlTestSnippet {
    std::u16string text;
    Vec2 pen;
    CtlTextState state;
};

struct CtlTestImage {
    uint32_t index;
    Vec2 position, size, artSize, viewPos, viewSize;
    // Lets one EXPECT_EQ compare the index and all five vectors.
    bool operator==(const CtlTestImage&) const = default;
};

// The throttle clock jumps a minute at every run, so a line an earlier run
// logged shows again.
uint32_t s_ctlTestClock = 0;
uint32_t CtlTestClock() {
    return s_ctlTestClock;
}

// Records the snippets and images of one run; the snippet callback takes at
// most room characters and reports extra more than it was offered.
class CCtlMarkupRecorder {
public:
    CCtlMarkupRecorder() { LogSetThrottleClock(CtlTestClock); }
    // Clears the clock whichever recorder set it, so a recorder has to stay alive for as long as
    // its runs need the test clock.
    ~CCtlMarkupRecorder() { LogSetThrottleClock(nullptr); }

    void Run(const char16_t* text, const CtlTextState& start = {}, bool withImages = true) {
        // A minute in milliseconds, well beyond the ten seconds for which a line is held back.
        s_ctlTestClock += 60000;
        CtlTextMarkup(start, CTL_TEST_LINE, CTL_TEST_BOUNDS, &out, text, withImages ? Image : nullptr, Snippet,
                      this);
    }
    // The '|' shows where one snippet ended and the next began, so a text split at the wrong place
    // fails even when its characters are right.
    std::u16string Texts() const {
        std::u16string joined;
        for (const CtlTestSnippet& s : snippets)
            joined += (joined.empty() ? u"" : u"|") + s.text;
        return joined;
    }
    std::vector<std::u16string> Errors() const { return log.Texts(LOG_SEVERITY_ERROR); }

    std::vector<CtlTestSnippet> snippets;
    std::vector<CtlTestImage> images;
    FrameRect out{};
    // The defaults take everything offered and report it truthfully; a test changes one of the two
    // to play a callback that is full or that miscounts.
    uint32_t room = UINT32_MAX;
    uint32_t extra = 0;
    CLogCatcher log;

private:
    static void Snippet(const CtlTextState& state, const FrameRect& bounds, Vec2* pen, FrameRect* rect,
                        uint32_t* count, const char16_t* text, void* user) {
        auto* self = static_cast<CCtlMarkupRecorder*>(user);
        // *count is the offer on entry and the answer on return.
        const uint32_t taken = std::min(*count, self->room);
        self->snippets.push_back({std::u16string(text, taken), *pen, state});
        // The pen's y is relative to the upper edge: at -20 the line spans 10 to 30. A line feed
        // counts as a character 10 wide like any other.
        const float top = bounds.y1 + pen->y;
        *rect = {pen->x, top - CTL_TEST_LINE, pen->x + taken * CTL_TEST_CHAR, top};
        pen->x += taken * CTL_TEST_CHAR;
        *count = taken + self->extra;
    }
    static void Image(const CtlTextState&, uint32_t index, Vec2 position, Vec2 size, Vec2 artSize, Vec2 viewPos,
                      Vec2 viewSize, void* user) {
        static_cast<CCtlMarkupRecorder*>(user)->images.push_back(
            {index, position, size, artSize, viewPos, viewSize});
    }
};

TEST(CtlTextMarkup, SplitsTextIntoSnippetsAtTagsAndBreaks) {
    // From a bound of 50 and lines of 20: <br> moves the pen down 20, <brx> 30 and <p> 40. <pg>
    // does nothing before the first text and ends the run after some. <quote=3> makes just the
    // next three characters literal, so "<br" is text and ">x" follows as its own snippet; without
    // a number, or with one beyond the end, the rest is literal. A line feed costs 22, so with the
    // <br> after it the pen stands at -42.
    struct {
        const char16_t* markup;
        const char16_t* texts;
        std::vector<Vec2> pens;
    } const cases[] = {
        {u"ab<br>c", u"ab|c", {{0, 0}, {0, -20}}},
        {u"<BR>x", u"x", {{0, -20}}},
        {u"<brx>x", u"x", {{0, -30}}},
        {u"<p>x", u"x", {{0, -40}}},
        {u"<pg>x", u"x", {{0, 0}}},
        {u"a<pg>b", u"a", {{0, 0}}},
        {u"<quote=3><br>x", u"<br|>x", {{0, 0}, {30, 0}}},
        {u"<quote>a<br>b", u"a<br>b", {{0, 0}}},
        {u"<quote=99>a<b", u"a<b", {{0, 0}}},
        {u"a<ins=ellipsis><ins=EmDash><ins=music>", u"a|\u2026|\u2014|\u266A", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {u"<onoma>o</onoma>", u"\u14EC|o|\u1552", {{0, 0}, {10, 0}, {20, 0}}},
        {u"a\n<br>b", u"a\n|b", {{0, 0}, {0, -42}}},
        {u"x<", u"x", {{0, 0}}},
        {u"<zz>x", u"x", {{0, 0}}},
    };
    for (const auto& c : cases) {
        CCtlMarkupRecorder run;
        run.Run(c.markup);
        EXPECT_EQ(run.Texts(), std::u16string(c.texts));
        // Has to be an ASSERT, because the loop below indexes the snippets by the number of
        // expected pens.
        ASSERT_EQ(run.snippets.size(), c.pens.size());
        for (size_t i = 0; i < c.pens.size(); ++i)
            EXPECT_EQ(run.snippets[i].pen, c.pens[i]) << i;
    }
}

TEST(CtlTextMarkup, DisabledMarkupIsAllLiteral) {
    CCtlMarkupRecorder run;
    CtlTextState start{};
    start.markupDisabled = 1;
    run.Run(u"<br>x<c=1>", start);
    EXPECT_EQ(run.Texts(), u"<br>x<c=1>");
    // The colour tag was shown as text and had no effect either.
    EXPECT_EQ(run.snippets[0].state.textColor, 0u);
}

TEST(CtlTextMarkup, SpansSetColoursAndLinks) {
    // Without hoverColor the hover colour is the link colour with 0x1E added to each channel and
    // held at 0xFF: F0, E0, D0 become FF, FE, EE. "<a=7x>" has no whole number and so gets the id
    // 0xFFFFFFFF, as if none were given. A closing tag brings back what the innermost open tag of
    // its kind replaced, even with another kind opened since, and one with nothing to close
    // changes nothing.
    struct {
        const char16_t* markup;
        uint32_t textColor, inLink, linkId, linkColor, hoverColor;
    } const cases[] = {
        {u"<a=7 color=#FF0000>x", 0x11, 1, 7, 0xFFFF0000, 0xFFFF1E1E},
        {u"<a color=#F0e0d0>x", 0x11, 1, 0xFFFFFFFF, 0xFFF0E0D0, 0xFFFFFEEE},
        {u"<a=2 color=#000000 hoverColor=#010203>x", 0x11, 1, 2, 0xFF000000, 0xFF010203},
        {u"<a=1><a=2>x", 0x11, 1, 2, 0x22, 0x33},
        {u"<a=7x>x", 0x11, 1, 0xFFFFFFFF, 0x22, 0x33},
        {u"<a=1><a=2></a>x", 0x11, 1, 1, 0x22, 0x33},
        {u"<a=1>y</a>x", 0x11, 0, 0, 0x22, 0x33},
        {u"<c=@Quest>x", 0xFF00FF00, 0, 0, 0x22, 0x33},
        {u"<c=@warning>x", 0xFFED0002, 0, 0, 0x22, 0x33},
        {u"<c>x", 0xFFFFFFFF, 0, 0, 0x22, 0x33},
        {u"<c=4278190335>x", 0xFF0000FF, 0, 0, 0x22, 0x33},
        {u"<c=#00ff00><c=#0000FF></c>x", 0xFF00FF00, 0, 0, 0x22, 0x33},
        {u"<c=#00ff00></c></c>x", 0x11, 0, 0, 0x22, 0x33},
        {u"<c=#00ff00><a=3></c>x", 0x11, 1, 3, 0x22, 0x33},
    };
    CtlTextState start{};
    // Three different values, so a case shows which of them the markup left alone or put back.
    start.textColor = 0x11;
    start.linkColor = 0x22;
    start.linkHoverColor = 0x33;
    for (const auto& c : cases) {
        CCtlMarkupRecorder run;
        run.Run(c.markup, start);
        ASSERT_FALSE(run.snippets.empty());
        // The last snippet is the "x" behind all the tags; the case with a "y" has an earlier one.
        const CtlTextState& state = run.snippets.back().state;
        EXPECT_EQ(run.snippets.back().text, u"x");
        EXPECT_EQ(state.textColor, c.textColor);
        EXPECT_EQ(state.inLink, c.inLink);
        EXPECT_EQ(state.linkId, c.linkId);
        EXPECT_EQ(state.linkColor, c.linkColor);
        EXPECT_EQ(state.linkHoverColor, c.hoverColor);
    }
}

TEST(CtlTextMarkup, PlacesImagesOnTheirOwnLines) {
    // An image 8 high at the top lies at 50 - 8 = 42 and leaves the pen at -8. After "ab" the text
    // line is closed first, so it lies at 50 - 20 - 8 = 22 and the pen at -28. Right alignment
    // puts it at 100 - 10 = 90, centring at 90 / 2 = 45. Artwork and view size fall back to the
    // placement size, the view position to {0, 0}.
    struct {
        const char16_t* markup;
        CtlTestImage image;
        Vec2 nextPen;
    } const cases[] = {
        {u"<img=3 size=(10,8)>z", {3, {0, 42}, {10, 8}, {10, 8}, {0, 0}, {10, 8}}, {0, -8}},
        {u"ab<img=3 size=(10,8) halign=right>z", {3, {90, 22}, {10, 8}, {10, 8}, {0, 0}, {10, 8}}, {0, -28}},
        {u"<img=0 size=( 10 , 8 ) halign=center valign=top>z", {0, {45, 42}, {10, 8}, {10, 8}, {0, 0}, {10, 8}},
         {0, -8}},
        {u"<img=5 size=(4,4) artSize=(64,32) viewPos=(8,0) viewSize=(16,16)>z",
         {5, {0, 46}, {4, 4}, {64, 32}, {8, 0}, {16, 16}}, {0, -4}},
    };
    for (const auto& c : cases) {
        CCtlMarkupRecorder run;
        run.Run(c.markup);
        ASSERT_EQ(run.images.size(), 1u);
        EXPECT_EQ(run.images[0], c.image);
        EXPECT_EQ(run.snippets.back().pen, c.nextPen);
        EXPECT_TRUE(run.Errors().empty());
    }
}

TEST(CtlTextMarkup, ImageTagsAreSkippedWithoutACallbackAndJoinTheOutRect) {
    CCtlMarkupRecorder skipped;
    skipped.Run(u"<img=3 size=(10,8)>z", {}, false);
    // With no image callback the tag takes up no height.
    EXPECT_EQ(skipped.snippets.back().pen, Vec2({0, 0}));

    CCtlMarkupRecorder placed;
    placed.Run(u"abc<img=3 size=(10,8) halign=right>z");
    EXPECT_EQ(placed.out.x0, 0);
    EXPECT_EQ(placed.out.x1, 100);
    EXPECT_EQ(placed.out.y1, 50);
    // The image and the line of "abc" above it take 28, the line of "z" another 20.
    EXPECT_EQ(placed.out.y0, 50 - 28 - 20);
}

TEST(CtlTextMarkup, LogsEachErrorAndGoesOn) {
    // A case lists its lines in the order they are logged, innermost parser first: "size=(3)" is
    // reported by the coordinate, then by the series, then by the image tag that now lacks a size.
    // After a failed value the series resumes at the next white space, so "(3 3)" yields another
    // line for the "3)" taken as a name, while "(3,3,3)" does not. The unnamed value is read as a
    // number from its own copy, which has no '>', so the context of "1,000" is closed with a quote
    // and a full stop.
    struct {
        const char16_t* markup;
        std::vector<std::u16string> lines;
        const char16_t* texts;
    } const cases[] = {
        {u"<zz>x", {u"CtlText::Markup() ERROR: Invalid tag name detected. Context: \"<zz>"}, u"x"},
        {u"a<", {u"CtlText::Markup() ERROR: Invalid tag name detected. Context: \"<\"."}, u"a"},
        {u"<a bogus=1 =2>x",
         {u"CtlText::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"bogus=1 =2>"},
         u"x"},
        {u"<img=1>x",
         {u"CtlText::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
          u"\"size=(32,32)\". Context: \"<img=1>"},
         u"x"},
        {u"<img size=(2,2)>x",
         {u"CtlText::MarkupTagImage() ERROR: The image index of an image tag must be specified. Example: "
          u"\"img=3\". Context: \"<img size=(2,2)>"},
         u"x"},
        {u"<img=1 size=(0,2)>x",
         {u"CtlText::MarkupTagImage() ERROR: All size parameters must have dimensions greater than zero. "
          u"Context: \"<img=1 size=(0,2)>"},
         u"x"},
        {u"<img=1 size=(2,2) viewSize=(1,1)>x",
         {u"CtlText::MarkupTagImage() WARNING: It does not make sense to specify a view size without also "
          u"specifying the artwork size. Context: \"<img=1 size=(2,2) viewSize=(1,1)>"},
         u"x"},
        {u"<img=1 size=(3)>x",
         {u"CtlText::ConvertParamCoordinateFloat() ERROR: 2 dimensions were expected, but only 1 dimension(s) "
          u"could be parsed out. Context: \"(3)>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"(3)>",
          u"CtlText::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
          u"\"size=(32,32)\". Context: \"<img=1 size=(3)>"},
         u"x"},
        {u"<img=1 size=3,3 size=(1,1)>x",
         {u"CtlText::ConvertParamCoordinateFloat() ERROR: Coordinates must begin with a left parenthesis. "
          u"Example: \"(200, 100)\". Context: \"3,3 size=(1,1)>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"3,3 size=(1,1)>"},
         u"x"},
        {u"<a color=(3 3)>x",
         {u"CtlText::ConvertParamSeries() ERROR: Invalid color detected. Context: \"(3 3)>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"3)>"},
         u"x"},
        {u"<a artSize=(3 3)>x",
         {u"CtlText::ConvertParamCoordinateFloat() ERROR: A dimension delimeter was expected, but could not be "
          u"found. Context: \"(3 3)>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"(3 3)>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"3)>"},
         u"x"},
        {u"<a artSize=(3,3,3)>x",
         {u"CtlText::ConvertParamCoordinateFloat() ERROR: 2 dimensions were expected, but the coordinate's end "
          u"was not found after 2 dimensions were parsed out. Context: \"(3,3,3)>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"(3,3,3)>"},
         u"x"},
        {u"<a artSize=(9999999,1)>x",
         {u"CtlText::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"(9999999,1)>"},
         u"x"},
        {u"<a color=#12x456>x",
         {u"CtlText::ConvertParamUnsigned() ERROR: A non-hex character was found in some text that should be a "
          u"set of six hex digits. Both upper and lower case letters are accepted. Example of a correct number: "
          u"\"#32F00d\". Context: \"#12x456>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid color detected. Context: \"#12x456>"},
         u"x"},
        {u"<a color=4294967296>x",
         {u"CtlText::ConvertParamSeries() ERROR: Invalid color detected. Context: \"4294967296>"}, u"x"},
        {u"<a color=@Nobody>x",
         {u"CtlText::ConvertParamSeries() ERROR: Invalid color detected. Context: \"@Nobody>"}, u"x"},
        {u"<a=1,000>x",
         {u"CtlText::ConvertParamUnsigned() WARNING: An unexpected digit separator was found inside of text for "
          u"an unsigned integer. If this is because of a numerical substitution being made during text decoding, "
          u"please use \"[nosep]\" to remove these digit serperators. Context: \",000\"."},
         u"x"},
        {u"<a=1 =2>x",
         {u"CtlText::ConvertParamSeries() WARNING: Redundant tag parameter found and ignored. Full Context: "
          u"\"<a=1 =2>"},
         u"x"},
        {u"<a=\"ab>x",
         {u"CtlText::ConvertParamString() ERROR: A quoted string is missing its terminating quotation mark. "
          u"Example of a correct quoted string: \"Hello World!\". Context: \"\"ab>",
          u"CtlText::ConvertParamSeries() ERROR: Invalid string detected. Context: \"\"ab>"},
         u"x"},
        {u"<a=\"a\\qb\">x",
         {u"CtlText::ConvertParamString() ERROR: An invalid escape sequence was found in a quoted string. "
          u"Examples of correct escpae sequences: \"Slash: \\\\ and Quote: \\\"\". Context: \"\"a\\qb\">",
          u"CtlText::ConvertParamSeries() ERROR: Invalid string detected. Context: \"\"a\\qb\">"},
         u"x"},
        {u"x<a=\"ab\\",
         {u"CtlText::ConvertParamString() ERROR: An invalid escape sequence was found in a quoted string. "
          u"Examples of correct escpae sequences: \"Slash: \\\\ and Quote: \\\"\". Context: \"\"ab\\\".",
          u"CtlText::ConvertParamSeries() ERROR: Invalid string detected. Context: \"\"ab\\\"."},
         u"x"},
        {u"<a= >x",
         {u"CtlText::ConvertParamString() ERROR: A one-word string was immediately terminated by the end of the "
          u"tag or a space. More text is needed. Context: \" >",
          u"CtlText::ConvertParamSeries() ERROR: Invalid string detected. Context: \" >"},
         u"x"},
        {u"<img=1 size=(2,2) halign=top>x",
         {u"CtlText::ConvertParamSeries() ERROR: A vertical alignment was detected where a horizontal alignment "
          u"was expected. Context: \"top>"},
         u"x"},
        {u"<img=1 size=(2,2) valign=Left>x",
         {u"CtlText::ConvertParamSeries() ERROR: A horizontal alignment was detected where a vertical alignment "
          u"was expected. Context: \"Left>"},
         u"x"},
        {u"<img=1 size=(2,2) halign=middle>x",
         {u"CtlText::ConvertParamSeries() ERROR: Unknown alignment name detected. Context: \"middle>"}, u"x"},
        {u"<ins>x",
         {u"CtlText::MarkupTagInsertion() ERROR: The name of what text to insert must be specified. Example: "
          u"\"<ins=ellipsis>\". Context: \"<ins>"},
         u"x"},
        {u"<ins=dots>x",
         {u"CtlText::MarkupTagInsertion() ERROR: The name of what text to insert was not recognized. Example: "
          u"\"<ins=ellipsis>\". Context: \"<ins=dots>"},
         u"x"},
    };
    for (const auto& c : cases) {
        CCtlMarkupRecorder run;
        run.Run(c.markup);
        // The markup is narrowed character by character to name the failing case, which suits
        // these plain ASCII strings.
        EXPECT_EQ(run.Errors(), c.lines) << std::string(c.markup, c.markup + std::char_traits<char16_t>::length(c.markup));
        // The "x" behind the tag shows that the run carried on after the error.
        EXPECT_EQ(run.Texts(), std::u16string(c.texts));
    }
}

TEST(CtlTextMarkup, ARedundantParameterKeepsTheFirstValueAndTheRestStillParse) {
    CCtlMarkupRecorder run;
    // The second "=" is dropped with one warning, so the id stays 1, and the colour behind it is
    // still read.
    run.Run(u"<a=1 =2 color=#FF0000>x");
    EXPECT_EQ(run.Errors().size(), 1u);
    EXPECT_EQ(run.snippets[0].state.linkId, 1u);
    EXPECT_EQ(run.snippets[0].state.linkColor, 0xFFFF0000);
}

TEST(CtlTextMarkup, TheSameErrorIsNotRepeatedWithinTenSeconds) {
    CCtlMarkupRecorder run;
    s_ctlTestClock += 60000;
    LogSetThrottleClock(CtlTestClock);
    // Called directly because Run would move the clock on. The context is cut after the first '>',
    // so both tags of "<zz><zz>" give the same line as the single one in the next call, and one of
    // three is logged.
    CtlTextMarkup({}, CTL_TEST_LINE, CTL_TEST_BOUNDS, nullptr, u"<zz><zz>", nullptr, nullptr, nullptr);
    CtlTextMarkup({}, CTL_TEST_LINE, CTL_TEST_BOUNDS, nullptr, u"<zz>", nullptr, nullptr, nullptr);
    EXPECT_EQ(run.Errors().size(), 1u);
}

TEST(CtlTextMarkup, OpenTagsBeyondTheLimitAreLoggedAndIgnored) {
    std::u16string markup;
    // Fills the nesting to its limit with the colours 1 to 9 in turn, so that neighbouring levels
    // differ and the tag after the loop is the first one too many.
    for (unsigned i = 0; i < CTL_MARKUP_NESTING_MAX; ++i)
        markup += u"<c=" + std::u16string(1, char16_t(u'1' + i % 9)) + u">";
    markup += u"<c=#FFFFFF>x</c>y";
    CCtlMarkupRecorder run;
    run.Run(markup.c_str());
    EXPECT_EQ(run.Errors(),
              std::vector<std::u16string>{
                  u"CtlText::Markup() ERROR: Too many tags are open; this one is ignored. Context: \"<c=#FFFFFF>"});
    // The innermost accepted tag has the colour of the limit modulo 9, with 9 in place of 0: a
    // limit of 10 would end on 1, a limit of 9 on 9. White here would mean that the extra tag had
    // taken effect.
    EXPECT_EQ(run.snippets[0].state.textColor, CTL_MARKUP_NESTING_MAX % 9 ? CTL_MARKUP_NESTING_MAX % 9 : 9u);
    // The closing tag closes the innermost open one.
    EXPECT_EQ(run.snippets[1].state.textColor, (CTL_MARKUP_NESTING_MAX - 1) % 9 ? (CTL_MARKUP_NESTING_MAX - 1) % 9 : 9u);
}

TEST(CtlTextMarkup, ASnippetOutOfRoomEndsTheRun) {
    CCtlMarkupRecorder run;
    run.room = 2;
    run.Run(u"abcd<br>ef");
    // Four characters were offered and two taken, which ends the whole run: neither "cd" nor the
    // text behind the <br> is offered again.
    EXPECT_EQ(run.Texts(), u"ab");
    // Two characters of 10 each; what was not taken does not widen the rectangle.
    EXPECT_EQ(run.out.x1, 20);
}

TEST(CtlTextMarkup, ASnippetThatClaimsMoreThanOfferedIsHeldToTheOffer) {
    // Catches the assertion that the run is meant to raise, so it has to exist before Run is
    // called.
    CAssertCatcher asserts;
    CCtlMarkupRecorder run;
    // Six characters on from "ab" stands a line feed that was not offered.
    run.extra = 4;
    // The first snippet is offered 2 characters and reports 6. Taken at its word, the run would
    // resume behind the line feed; held to 2, it goes on at "<c>" and delivers "\nx" as the second
    // snippet.
    run.Run(u"ab<c>\nx");
    EXPECT_TRUE(asserts.Saw("outputSnippetCharCount <= idealSnippetCharCount"));
    EXPECT_EQ(run.Texts(), u"ab|\nx");
    // Still on the first line: the line feed had not been offered yet and must not have moved the
    // pen down.
    EXPECT_EQ(run.snippets[1].pen, Vec2({20, 0}));
}

TEST(CtlTextMarkup, ALineFeedEndsTheLineOfItsSnippet) {
    CCtlMarkupRecorder run;
    run.Run(u"ab\n");
    // Three characters of 10, as the recorder gives the line feed a width too.
    EXPECT_EQ(run.out.x1, 30);
    // The rectangle also covers the line that the feed opens, at 22 the same step as in the pen
    // positions of the first test: 50 - 20 - 22 = 8.
    EXPECT_EQ(run.out.y0, 50 - CTL_TEST_LINE - (CTL_TEST_LINE + 2));
}

// Player text reaches the markup as a literal parameter of a coded string;
// its '<' opens no tag, while the string's own markup after it still does.
TEST(CtlTextMarkup, PlayerTextInALiteralParameterOpensNoTag) {
    struct {
        std::u16string literal;
        const char16_t* expanded;
        const char16_t* texts;
    } const cases[] = {
        {u"<c=#FF0000>hi", u"<quote=13><c=#FF0000>hi<br>z", u"<c=#FF0000>hi|z"},
        {u"a\\[<b\\\\", u"<quote=5>a\\[<b\\\\<br>z", u"a[<b\\|z"},
        {u"<\r", u"<quote=1><\r<br>z", u"<|z"},
        {u"plain", u"plain<br>z", u"plain|z"},
    };
    for (const auto& c : cases) {
        std::u16string params = u"\u0107" + c.literal + u"\u0001";
        TextBuffer expanded;
        ASSERT_TRUE(TextExpandTemplate(params.data(), params.data() + params.size(), u"%str1%<br>z", &expanded));
        EXPECT_EQ(std::u16string(expanded.begin(), expanded.end()), std::u16string(c.expanded));
        // The fixup is handed a bare pointer, so the expanded text needs its terminating 0; it is
        // added after the comparison above, which would otherwise see it.
        TextPush(&expanded, char16_t(0));
        CTextFixup fixup;
        TextBuffer display;
        fixup.Run(&display, expanded.Ptr(), 0, false);
        std::u16string shown(display.Ptr());
        // The carriage return is not in the quote's count, so left in place it would use up one of
        // the literal characters.
        shown.erase(std::remove(shown.begin(), shown.end(), TEXT_CARRIAGE_RETURN), shown.end());
        CCtlMarkupRecorder run;
        run.Run(shown.c_str());
        EXPECT_EQ(run.Texts(), std::u16string(c.texts));
        // One line down: the <br> of the template itself still worked, so the quote ended exactly
        // where the literal did.
        EXPECT_EQ(run.snippets.back().pen.y, -CTL_TEST_LINE);
        // The colour tag inside the literal changed nothing.
        EXPECT_EQ(run.snippets[0].state.textColor, 0u);
    }
}

}  // namespace
