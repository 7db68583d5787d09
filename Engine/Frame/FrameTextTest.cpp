// Text styles and measuring over the font manager's built-in font, and the
// decode requests of frames over a decoder of the test's own.

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameText.h"

#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/GrGlyphConv.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextDecoderTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <string>
#include <vector>

namespace {

// Wide enough to hold the short test strings unwrapped, so a measured width is that of the text
// and not of the box.
constexpr FrameRect FRAME_TEXT_WIDE = {0, 0, 1000, 100};

class FrameTextTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        FrameSystemStart(3);
    }
    // The font manager's built-in font would keep the glyph cache for the
    // tests after this one.
    void TearDown() override {
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        CTestPropContext::TearDown();
    }
    // Measures the same four letters each time, so two results differ only through the style or
    // the font flags. That makes the width a probe for which style was picked.
    static float Width(uint32_t style, uint32_t fontFlags = 0) {
        return FrameMeasureText(1, u"AAAA", 4, FRAME_TEXT_WIDE, 0, style, fontFlags, nullptr).x;
    }
};

TEST_F(FrameTextTest, MeasuringEmptyTextGivesNoSize) {
    EXPECT_EQ(FrameMeasureText(1, u"", 0, FRAME_TEXT_WIDE, 0, 0, 0, nullptr), (Vec2{0, 0}));
    // The length decides, not the terminator: four letters with length 0 measure as nothing.
    EXPECT_EQ(FrameMeasureText(1, u"AAAA", 0, FRAME_TEXT_WIDE, 0, 0, 0, nullptr), (Vec2{0, 0}));
}

TEST_F(FrameTextTest, MeasuringGivesTheBoundsOfTheLinesAndFillsTheCallersBounds) {
    const float lineHeight = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    float managerHeight = 0;
    FontMgrGetContext()->GetFont(0, 0, nullptr, &managerHeight, nullptr);
    ASSERT_GT(lineHeight, 0);
    // With no style set yet, the default style has the line height of the font manager's font.
    EXPECT_EQ(lineHeight, managerHeight);
    const float width = Width(0);
    EXPECT_GT(width, 0);
    FrameRect bounds{};
    // The flag makes the layout write to the pointer; the other fields stay unused.
    const FrameTextParams params = {FRAME_TEXT_PARAM_BOUNDS, &bounds, nullptr, nullptr, nullptr, 0, nullptr, 0};
    // Nine characters: four letters, the newline, four letters. The result is as wide as one line
    // and two line heights high.
    const Vec2 twoLines = FrameMeasureText(1, u"AAAA\nAAAA", 9, FRAME_TEXT_WIDE, 0, 0, 0, &params);
    EXPECT_EQ(twoLines, (Vec2{width, 2 * lineHeight}));
    EXPECT_EQ(bounds.x1 - bounds.x0, width);
    // y runs upwards and text hangs from the top of the box, so the top of the bounds stays at
    // 100.
    EXPECT_EQ(bounds.y1, FRAME_TEXT_WIDE.y1);
}

TEST_F(FrameTextTest, StylesAreLookedUpDownwardsFromTheClampedIndex) {
    const float plain = Width(0);
    FrameSetTextStyle(0, 0, 0, 0, 0xFF102030);
    // Styles 0 and 2 are set and 1 is left out. Style 1 then falls to 0 and stays plain, while 7
    // and 0xFFFFFFFE come down to 2 and are bold.
    FrameSetTextStyle(2, FONT_EFFECT_BOLD, 0, 0, 0x80FFFFFF);
    const float bold = Width(2);
    // If bold were no wider than plain, the widths below could not tell the styles apart.
    ASSERT_GT(bold, plain);
    struct Case {
        uint32_t style;
        float width;
    };
    // Slot 1 between set styles is plain; past the table is the last;
    // the default style 3 is past it too.
    for (const Case c : {Case{0, plain}, Case{1, plain}, Case{2, bold}, Case{7, bold},
                         Case{FRAME_TEXT_STYLE_DEFAULT, bold}, Case{0xFFFFFFFE, bold}})
        EXPECT_EQ(Width(c.style), c.width) << c.style;
    // The caller's flags join the style's.
    EXPECT_EQ(Width(0, FONT_EFFECT_BOLD), bold);
}

TEST_F(FrameTextTest, StylesOfNoAlphaOrPastTheLimitAreRefused) {
    const float plain = Width(0);
    FrameSetTextStyle(0, 0, 0, 0, 0xFFFFFFFF);
    CAssertCatcher asserts;
    // The top byte of the colour is its alpha, 0 here. The index is valid, so the alpha alone
    // causes the refusal.
    FrameSetTextStyle(1, FONT_EFFECT_BOLD, 0, 0, 0x00FFFFFF);
    // The limit is the first index refused; the default style lies past it as well and cannot be
    // set.
    FrameSetTextStyle(FRAME_TEXT_STYLE_LIMIT, FONT_EFFECT_BOLD, 0, 0, 0xFFFFFFFF);
    FrameSetTextStyle(FRAME_TEXT_STYLE_DEFAULT, FONT_EFFECT_BOLD, 0, 0, 0xFFFFFFFF);
    EXPECT_TRUE(asserts.Saw("color.a != 0"));
    EXPECT_TRUE(asserts.Saw("index < FRAME_TEXT_STYLE_LIMIT"));
    EXPECT_EQ(Width(1), plain);
    // An index past the table looks for the last style set, so a bold one stored by any of the
    // refused calls would show here.
    EXPECT_EQ(Width(FRAME_TEXT_STYLE_LIMIT + 5), plain);
}

// Decoding. The test decoder answers "decoded <id>".
class CFrameTextTestDecoder final : public CTextTestDecoder {
public:
    CFrameTextTestDecoder() : CTextTestDecoder(u"decoded ") {}
};

// One FRAME_MSG_TEXT_READY as it arrived. The text is a copy, so it can be compared after the
// message is gone.
struct FrameTextReady {
    uint32_t frameId;
    uint32_t slot;
    std::u16string text;
    // Tells an answer given during the request from one that came later.
    bool insideRequest;
    // Lets a test compare the whole list at once, order included.
    bool operator==(const FrameTextReady&) const = default;
};
std::vector<FrameTextReady> s_frameTextReady;
// True just while Request is inside FrameTextRequestDecode.
bool s_frameTextInsideRequest;

void FrameTextReadyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_TEXT_READY) {
        const auto* msg = static_cast<const FrameTextReadyMsg*>(param);
        s_frameTextReady.push_back({hdr->frameId, msg->slot, msg->text, s_frameTextInsideRequest});
        // The message ends here; the others go on to FrameDefProc.
        return;
    }
    FrameDefProc(hdr, param, out);
}

class FrameTextDecodeTest : public FrameTextTest {
protected:
    void SetUp() override {
        FrameTextTest::SetUp();
        TextSetDecoder(&m_decoder);
        // The list is shared by the tests of this file, so it starts each one empty.
        s_frameTextReady.clear();
    }
    void TearDown() override {
        // The decoder is a member of the fixture, so its pointer is withdrawn before the fixture
        // goes.
        TextSetDecoder(nullptr);
        FrameTextTest::TearDown();
    }
    static uint32_t Make() { return FrameCreate(0, 0, 0, FrameTextReadyProc, nullptr); }
    static void Request(uint32_t frameId, uint32_t textId, uint32_t slot) {
        s_frameTextInsideRequest = true;
        FrameTextRequestDecode(frameId, TextGetCoded(textId), slot);
        s_frameTextInsideRequest = false;
    }

    CFrameTextTestDecoder m_decoder;
};

}  // namespace

TEST_F(FrameTextDecodeTest, CachedStringsArriveInsideTheRequest) {
    m_decoder.m_atOnce = true;
    const uint32_t id = Make();
    Request(id, 5, 2);
    EXPECT_EQ(s_frameTextReady, (std::vector<FrameTextReady>{{id, 2, u"decoded 5", true}}));
    // Nothing is left pending to cancel.
    FrameDestroy(id);
    EXPECT_TRUE(m_decoder.m_cancelled.empty());
}

TEST_F(FrameTextDecodeTest, OnlyTheNewestRequestOfASlotArrives) {
    // The outcome must be the same with m_deaf off and on.
    for (const bool deaf : {false, true}) {
        m_decoder.m_deaf = deaf;
        s_frameTextReady.clear();
        const uint32_t id = Make();
        Request(id, 5, 1);
        // Takes slot 1 from string 5, which is the one cancel expected. String 7 goes to slot 2
        // and disturbs neither.
        Request(id, 6, 1);
        Request(id, 7, 2);
        EXPECT_EQ(m_decoder.m_cancelled.size(), 1u) << deaf;
        m_decoder.Finish();
        EXPECT_EQ(s_frameTextReady,
                  (std::vector<FrameTextReady>{{id, 1, u"decoded 6", false}, {id, 2, u"decoded 7", false}}))
            << deaf;
        // Cleared before the destroy: finished requests should leave nothing to cancel, and a
        // cancel made by it would raise the next pass's count from 1 to 2.
        m_decoder.m_cancelled.clear();
        FrameDestroy(id);
    }
}

TEST_F(FrameTextDecodeTest, AFrameThatDiesGetsNoResultsEvenUnderItsReusedId) {
    for (const bool deaf : {false, true}) {
        m_decoder.m_deaf = deaf;
        m_decoder.m_cancelled.clear();
        const uint32_t id = Make();
        const uint32_t other = Make();
        Request(id, 5, 1);
        Request(id, 6, 2);
        Request(other, 7, 1);
        FrameDestroy(id);
        // Strings 5 and 6 of the dead frame are cancelled; 7 belongs to the other frame and stays
        // pending.
        EXPECT_EQ(m_decoder.m_cancelled.size(), 2u) << deaf;
        // A destroyed frame's id comes back free at the advance, not at the destroy.
        FrameSystemAdvance(0, 0, 0);
        // Fatal if the id is not reused, for then a late answer to 5 or 6 could not reach the new
        // frame and the check below would prove nothing.
        ASSERT_EQ(Make(), id);
        m_decoder.Finish();
        EXPECT_EQ(s_frameTextReady, (std::vector<FrameTextReady>{{other, 1, u"decoded 7", false}})) << deaf;
        s_frameTextReady.clear();
        FrameDestroy(id);
        FrameDestroy(other);
    }
}

TEST_F(FrameTextDecodeTest, RequestsWithoutStringOrLiveFrameStartNothing) {
    // Answers come at once, so a request wrongly started would already be in the list.
    m_decoder.m_atOnce = true;
    const uint32_t id = Make();
    CAssertCatcher asserts;
    FrameTextRequestDecode(id, nullptr, 1);
    EXPECT_TRUE(asserts.Saw("string"));
    FrameDestroy(id);
    Request(id, 5, 1);
    Request(0, 5, 1);
    EXPECT_TRUE(s_frameTextReady.empty());
    // One assert each for the null string, the destroyed frame and id 0.
    EXPECT_EQ(asserts.Count(), 3u);
}
