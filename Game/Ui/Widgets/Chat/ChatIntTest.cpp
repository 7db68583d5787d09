// The chat window's pure rules: size limits, hit elements and cursors,
// fades, the passive lines' fading, which tabs the bar keeps, the edit
// line's slash words and name filter, text styles, the row layout's
// misuse, and the edit line's link and text handling.

#include "Game/Ui/Widgets/Chat/ChatEditText.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include "Game/Comm/CommCli.h"
#include "Game/DataLink/DlApi.h"
#include "Game/DataLink/DlTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Ui::Chat;

namespace {

TEST(ChatInt, SizesStayInsideTheWindowLimits) {
    struct Case {
        Vec2 in, out;
    };
    // The axes are clamped independently: {1000, 100} is too wide and too low at once and gives
    // {500, 190}. The {349, 481} row lies one unit beyond a limit on each axis.
    const Case cases[] = {
        {{1000, 100}, {500, 190}}, {{0, 0}, {350, 190}}, {{400, 300}, {400, 300}},
        {{350, 480}, {350, 480}},  {{349, 481}, {350, 480}}, {{-5, 1e9f}, {350, 480}},
    };
    for (const Case& c : cases) {
        const Vec2 size = ChatIntClampSize(c.in);
        EXPECT_EQ(size.x, c.out.x) << c.in.x;
        EXPECT_EQ(size.y, c.out.y) << c.in.y;
    }
}

// The bounds are half-open and the rows sit on both sides of them: 409.9 still hits the grip of a
// high window and 410 misses it, while the strip starts at y 200 - 32 = 168, so 167.9 misses. In a
// low window the grip starts at x 390, which is why 389 falls through to the strip.
TEST(ChatInt, HitElementsOfALowAndAHighWindow) {
    struct Case {
        float x, y;
        bool low;
        uint32_t element;
    };
    // A 400 x 200 window.
    const Case cases[] = {
        {395, 195, true, 4},  {389, 195, true, 11}, {395, 5, true, 0},   {405, -5, true, 0},
        {395, 5, false, 5},   {405, -5, false, 5},  {409.9f, 9.9f, false, 5}, {410, 0, false, 0},
        {395, 195, false, 11}, {0, 168, false, 11}, {0, 167.9f, false, 0}, {200, 100, true, 0},
        {-1, 180, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatIntHitElement(c.x, c.y, 400, 200, c.low), c.element) << c.x << "," << c.y << " low " << c.low;
}

TEST(ChatInt, CursorsOfTheElements) {
    // The index is the element. Elements without a cursor of their own, such as 8 and 10, and 12
    // past the last known one, expect 0.
    const uint32_t cursors[] = {0, 0, 0, 6, 5, 6, 5, 4, 0, 4, 0, 2, 0};
    for (uint32_t element = 0; element < std::size(cursors); ++element)
        EXPECT_EQ(ChatIntCursorOf(element), cursors[element]) << element;
}

TEST(ChatInt, FadesOfTheWindowsParts) {
    struct Case {
        float chat, focus;
        ChatFades fades;
    };
    // The first row shows that the tab bar follows the chat fade alone: with focus at 0.5 it stays
    // at 0 while the edit line takes 0.5. The last row has both fades set, and the larger one,
    // 0.5, decides the other three parts.
    const Case cases[] = {
        {0, 0.5f, {0, 0.5f, 0.25f, 0.75f}},
        {1, 0, {1, 1, 1, 0}},
        {0, 0, {0, 0, 0, 1}},
        {0.5f, 0.2f, {0.5f, 0.5f, 0.25f, 0.75f}},
    };
    for (const Case& c : cases) {
        const ChatFades fades = ChatIntFades(c.chat, c.focus);
        EXPECT_FLOAT_EQ(fades.tabBar, c.fades.tabBar);
        EXPECT_FLOAT_EQ(fades.edit, c.fades.edit);
        EXPECT_FLOAT_EQ(fades.fullLog, c.fades.fullLog);
        EXPECT_FLOAT_EQ(fades.passiveLog, c.fades.passiveLog);
    }
}

TEST(ChatInt, PassiveLinesHoldThenFadeThenGo) {
    EXPECT_EQ(ChatIntPassiveOpacity(0), 1);
    EXPECT_EQ(ChatIntPassiveOpacity(45), 1);
    // The opacity is 1 - t * t, so it reaches one half at t = sqrt(0.5), about 14.1 seconds into
    // the fade.
    EXPECT_NEAR(ChatIntPassiveOpacity(45 + 20 * std::sqrt(0.5)), 0.5f, 1e-5);
    EXPECT_NEAR(ChatIntPassiveOpacity(55), 0.75f, 1e-5);
    EXPECT_NEAR(ChatIntPassiveOpacity(65), 0, 1e-6);
    // Just past 65 seconds the result jumps from 0 to a negative value, which is how a caller
    // tells a vanished line from a fully faded one.
    EXPECT_LT(ChatIntPassiveOpacity(65.001), 0);
    EXPECT_LT(ChatIntPassiveOpacity(1e9), 0);
}

TEST(ChatInt, TabsThatDoNotFitAreDroppedFromTheEndOrTheFront) {
    struct Case {
        uint32_t count;
        uint32_t selected;
        float available;
        ChatTabRange kept;
    };
    // All five need exactly 250, so 250 keeps them and 249 drops one. With tab 4 selected the last
    // tab is protected from the start, so 120 drops 0, 1 and 2 from the front. A width of 10 fits
    // no tab, yet the selected one remains.
    const float widths[] = {48, 48, 48, 48, 48};  // 50 each with the gap
    const Case cases[] = {
        {5, 0, 250, {0, 5}}, {5, 0, 249, {0, 4}}, {5, 2, 120, {1, 3}}, {5, 2, 160, {0, 3}},
        {5, 4, 120, {3, 5}}, {5, 4, 10, {4, 5}},  {5, 0, 10, {0, 1}},
        {1, 0, 0, {0, 1}},   {0, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const ChatTabRange kept = ChatIntKeptTabs(widths, c.count, c.selected, c.available);
        EXPECT_EQ(kept.first, c.kept.first) << c.count << " " << c.selected << " " << c.available;
        EXPECT_EQ(kept.last, c.kept.last) << c.count << " " << c.selected << " " << c.available;
    }
}

// The edit line's slash words are the command processor's channel picks.
TEST(ChatInt, SlashWordsOfTheEditLine) {
    struct Case {
        const char16_t* text;
        ECommChannelPick kind;
        uint32_t channel;
    };
    // The rows pin that case is ignored, that text after the word does not matter, that the slash
    // is required, and that a word must match whole: "/p" and "/party" pick channel 10 but "/pa"
    // picks nothing. Reply and whisper leave the channel at 0.
    const Case cases[] = {
        {u"/guild", COMM_CHANNEL_PICK_CHANNEL, 6},   {u"/GUILD hello", COMM_CHANNEL_PICK_CHANNEL, 6},
        {u"/gc", COMM_CHANNEL_PICK_CHANNEL, 6},      {u"/s", COMM_CHANNEL_PICK_CHANNEL, 8},
        {u"/Local", COMM_CHANNEL_PICK_CHANNEL, 8},   {u"/p", COMM_CHANNEL_PICK_CHANNEL, 10},
        {u"/party x", COMM_CHANNEL_PICK_CHANNEL, 10}, {u"/d", COMM_CHANNEL_PICK_CHANNEL, 11},
        {u"/team", COMM_CHANNEL_PICK_CHANNEL, 12},   {u"/r", COMM_CHANNEL_PICK_REPLY, 0},
        {u"/w Ann", COMM_CHANNEL_PICK_WHISPER, 0},   {u"/tell", COMM_CHANNEL_PICK_WHISPER, 0},
        {u"/\uADC0", COMM_CHANNEL_PICK_WHISPER, 0},  {u"/dance", COMM_CHANNEL_PICK_NONE, 0},
        {u"/", COMM_CHANNEL_PICK_NONE, 0},           {u"p", COMM_CHANNEL_PICK_NONE, 0},
        {u"", COMM_CHANNEL_PICK_NONE, 0},            {u"/pa", COMM_CHANNEL_PICK_NONE, 0},
        {nullptr, COMM_CHANNEL_PICK_NONE, 0},
    };
    for (const Case& c : cases) {
        CommChannelPick pick;
        const bool picked = CommCliGetChannelPick(c.text, &pick);
        // The narrow copy serves only the failure messages; the null row needs its own text
        // because length() may not be given a null pointer.
        const std::string text = c.text ? std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) : "null";
        // The kind and channel are checked for failed picks too, so a text that picks nothing has
        // to leave NONE and 0 behind.
        EXPECT_EQ(picked, c.kind != COMM_CHANNEL_PICK_NONE) << text;
        EXPECT_EQ(pick.kind, c.kind) << text;
        EXPECT_EQ(pick.channel, c.channel) << text;
    }
}

TEST(ChatInt, WhisperNamesKeepNameCharacters) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
        bool lastAllowed;
    };
    // The flag concerns the last character of the input, not of the result: "Ann," loses its comma
    // and reports false, while "A<b>c" loses two characters in the middle and reports true.
    // Accented letters count as letters.
    const Case cases[] = {
        {u"Ann", u"Ann", true},          {u"Ann,", u"Ann", false},       {u"An n:2", u"An n:2", true},
        {u"A<b>c", u"Abc", true},        {u"\u00C9lo\u00EFse", u"\u00C9lo\u00EFse", true}, {u"", u"", true},
        {u"Bob!", u"Bob", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that left the flag unwritten
        // would fail the check.
        bool last = !c.lastAllowed;
        EXPECT_EQ(ChatIntFilterName(c.in, &last), c.out);
        EXPECT_EQ(last, c.lastAllowed);
    }
}

TEST(ChatInt, TextStylesBySize) {
    EXPECT_EQ(ChatIntTextStyle(0), 6);
    EXPECT_EQ(ChatIntTextStyle(1), 3);
    EXPECT_EQ(ChatIntTextStyle(2), 5);
    // Installed only for the invalid size, whose assert is expected; the three valid sizes above
    // run without it.
    CAssertCatcher asserts;
    EXPECT_EQ(ChatIntTextStyle(3), 6);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'textSize'"));
}

TEST(ChatInt, RowLayoutRefusesMisuseWithoutTouchingFrames) {
    CAssertCatcher asserts;
    ChatIntLayoutPairs(nullptr, 5, 5, nullptr, 0);
    EXPECT_TRUE(asserts.Saw("margins"));
    asserts.Clear();
    // A leading 0 pair raises the assert and then ends the walk in its first round, before a frame
    // function is called, so the test needs no frames.
    const uint32_t broken[] = {0, 0};
    const FrameRect rect{0, 0, 100, 100};
    ChatIntLayoutPairs(&rect, 5, 5, broken, 2);
    EXPECT_TRUE(asserts.Saw("frameId[0]"));
}

TEST(ChatInt, ColoursThroughSaturation) {
    EXPECT_EQ(ChatIntColorMarkup(0xFF808080), u"#808080");
    EXPECT_EQ(ChatIntColorMarkup(0x12AB01FF), u"#AB01FF");
    // Grey stays grey; a full red loses a fifth of its distance to grey.
    EXPECT_EQ(ChatIntDesaturate(0xFF808080, 0.8f, 200), 0xC8808080u);
    // Red comes to about 0.9 * 255 = 229.5 and rounds up to 0xE6. Green and blue land just below
    // 25.5, as 0.8 is not exact in a float, and round down to 0x19.
    EXPECT_EQ(ChatIntDesaturate(0xFFFF0000, 0.8f, 128), 0x80E61919u);
    EXPECT_EQ(ChatIntDesaturate(0xFF00FF00, 1.0f, 255), 0xFF00FF00u);
}

// A link that counts its releases.
class CCountedLink final : public CDataLinkStandIn {
public:
    explicit CCountedLink(int* releases) : m_releases(releases) {}
    // Only counts and does not delete, so the links can live on the test's stack.
    void Release() override { ++*m_releases; }

private:
    int* m_releases;
};

TEST(ChatEditText, TokensGoOutAsTheirBracketedCodes) {
    int releases = 0;
    CCountedLink sword(&releases), shield(&releases);
    // Declared after the links, so it is destroyed before them and its destructor can still
    // release them.
    CChatEditLinks links;
    links.Set(0xE000, u"AgEA", &sword);
    links.Set(0xE001, u"AgIA", &shield);
    EXPECT_EQ(ChatEditOutgoing(u"look \uE000 and \uE001!", links), u"look [AgEA] and [AgIA]!");
    EXPECT_EQ(ChatEditOutgoing(u"plain", links), u"plain");
    CAssertCatcher asserts;
    // U+E005 lies in the token range but has no entry, so it asserts and drops out without leaving
    // brackets.
    EXPECT_EQ(ChatEditOutgoing(u"a\uE005b", links), u"ab");
    EXPECT_TRUE(asserts.Saw("m_data.Contains(ch)"));
}

TEST(ChatEditText, EachEntryReleasesItsLinkOnce) {
    int releases = 0;
    CCountedLink a(&releases), b(&releases), c(&releases);
    {
        // The inner scope makes the destructor run before the last check. The count goes to 1 when
        // b replaces a, to 2 when c is removed, and to 3 when the destructor releases b.
        CChatEditLinks links;
        links.Set(0xE000, u"x", &a);
        links.Set(0xE000, u"y", &b);  // replaces: a goes
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(*links.Code(0xE000), u"y");
        links.Set(0xE001, u"z", &c);
        links.Remove(0xE001);
        // Removing a token that is already gone must do nothing; a second release of c would make
        // the count 3 here.
        links.Remove(0xE001);
        EXPECT_EQ(releases, 2);
        EXPECT_FALSE(links.Contains(0xE001));
        EXPECT_EQ(links.Count(), 1u);
    }
    EXPECT_EQ(releases, 3);
}

TEST(ChatEditText, SmallTextRules) {
    // U+E000 and U+F8FF are the two ends of the token range and become spaces; U+F900 is the first
    // character past it and stays.
    EXPECT_EQ(ChatEditWithoutTokens(u"a\uE000b\uF8FFc\uF900"), u"a b c\uF900");
    EXPECT_EQ(ChatEditWithoutTokens(nullptr), u"");
    EXPECT_EQ(ChatEditTrim(u"  Ann Lee "), u"Ann Lee");
    EXPECT_EQ(ChatEditTrim(u"   "), u"");
    EXPECT_EQ(ChatEditLinkCode(u"[AgEA]"), u"AgEA");
    EXPECT_EQ(ChatEditLinkCode(u"AgEA"), u"AgEA");
    // A lone bracket is not a bracketed code, so it comes back unchanged.
    EXPECT_EQ(ChatEditLinkCode(u"["), u"[");
    EXPECT_EQ(ChatEditLinkCode(nullptr), u"");
}

}  // namespace
