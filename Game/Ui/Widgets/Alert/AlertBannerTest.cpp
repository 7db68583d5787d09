// Banner texts: link markup stripping, the banner's four seconds, the
// voice hold, the banner tray's one banner at a time, and the banner text
// frame's start, text, anchor and end.

#include "Game/Ui/Widgets/Alert/AlertBanner.h"

#include "Engine/Text/TextDecode.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"
#include "Game/Ui/Widgets/Alert/AlertWidgetsTestUtil.h"

#include <string>
#include <vector>

namespace {

// The length passed to Add counts the terminating 0, because the stripper works on a terminated
// array. The count check then holds the result to exactly one 0, at the very end: for "xy" the
// array must count 3.
std::u16string AlertBannerTestStrip(const std::u16string& text) {
    TFArray<char16_t> buffer;
    buffer.Add(text.c_str(), unsigned(text.size()) + 1);
    AlertBannerStripLinks(&buffer);
    EXPECT_EQ(buffer.Count(), 0u + std::u16string(buffer.Ptr()).size() + 1);
    return buffer.Ptr();
}

TEST(AlertBannerLinks, OnlyLinkTagsAreDropped) {
    // The cases pin down what counts as a link tag. "<abc>" starts like one but stays, since the
    // character after the a is neither ">" nor "="; a lone "<" stays too. A tag that is not closed
    // swallows the rest, so "open <a=5 never closed" keeps only "open " with its space.
    struct Case {
        std::u16string text;
        std::u16string shown;
    } cases[] = {
        {u"<a=17>Alda</a> won", u"Alda won"},
        {u"<a>x</a><a=1>y</a>", u"xy"},
        {u"<b>bold</b> <abc> a < b > c", u"<b>bold</b> <abc> a < b > c"},
        {u"open <a=5 never closed", u"open "},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlertBannerTestStrip(c.text), c.shown);
}

// The voice line of the test: playing until the test ends it.
class CBannerTestVoice final : public IAuVoice {
public:
    bool IsFinished() override { return finished; }
    void Stop() override { finished = true; }
    // Only counts: the voice is a static object, so a release must not delete it, and the tests
    // can check that it came exactly once.
    void Release() override { ++released; }
    bool finished = false;
    int released = 0;
};
CBannerTestVoice s_bannerTestVoice;
std::vector<uint32_t> s_bannerTestVoiceIds;
// Every id gets the same voice object, so a test can follow one playing voice at a time. The ids
// are written down in the order asked, which also shows when no voice was asked for.
IAuVoice* AlertBannerTestVoice(uint32_t voiceId) {
    s_bannerTestVoiceIds.push_back(voiceId);
    return &s_bannerTestVoice;
}

class AlertBannerTest : public CAlertWidgetsTest {
protected:
    void SetUp() override {
        CAlertWidgetsTest::SetUp();
        AlertBannerSetVoiceSource(AlertBannerTestVoice);
        // The voice and the id list outlive a test, so without this reset a finished flag or
        // release count would leak into the next one.
        s_bannerTestVoice = {};
        s_bannerTestVoiceIds.clear();
    }
    void TearDown() override {
        AlertBannerSetVoiceSource(nullptr);
        CAlertWidgetsTest::TearDown();
    }
    uint32_t MakeTray() {
        m_tray = FrameCreate(m_parent, ALERT_TRAY_STYLE, ALERT_TRAY_CHILD_BANNER, AlertTrayBannerProc, nullptr);
        FrameSetPosAndSize(m_tray, {0, 400}, {800, 64});
        Advance();
        return m_tray;
    }
    // Looked up afresh on each call, because the tray replaces its banner from one alert to the
    // next. It gives 0 while no banner is up.
    uint32_t Banner() const { return FrameGetChild(m_tray, BANNER_CHILD_TEXT); }
    // The same child code serves on two levels: the banner under the tray, and the text under the
    // banner.
    float TextOpacity() const { return FrameGetOpacity(FrameGetChild(Banner(), BANNER_CHILD_TEXT)); }
    std::string Shown() const { return Coded(FrameGetChild(Banner(), BANNER_CHILD_TEXT)); }

    uint32_t m_tray = 0;
};

TEST_F(AlertBannerTest, ABannerFadesInAfterHalfASecondAndIsGoneAfterFour) {
    AlertContextGet()->AddAlert(Alert::CAlertLevel(5));
    MakeTray();
    EXPECT_EQ(Shown(), "49298");
    EXPECT_EQ(AlertContextGet()->GetAlertCount(ALERT_GROUP_BANNER), 1u);
    // The alert leaves the context here, yet the banner plays on to its end: the rest of the test
    // runs with no alert left in the group.
    AlertContextGet()->Advance(0);
    EXPECT_EQ(AlertContextGet()->GetAlertCount(ALERT_GROUP_BANNER), 0u);
    // The steps add up to 0.45, 1.05, 3.55 and 4.15 seconds. They fall just before the text starts
    // to fade in, just after it is full, halfway through the fade out, and past the end at 0.5 +
    // 0.5 + 2 + 1 = 4.
    AdvanceFor(0.45f);
    EXPECT_FLOAT_EQ(TextOpacity(), 0.0f);
    AdvanceFor(0.6f);
    EXPECT_FLOAT_EQ(TextOpacity(), 1.0f);
    AdvanceFor(2.5f);
    EXPECT_LT(TextOpacity(), 1.0f);
    EXPECT_NE(Banner(), 0u);
    AdvanceFor(0.6f);
    EXPECT_EQ(Banner(), 0u);
    EXPECT_TRUE(s_bannerTestVoiceIds.empty());
}

TEST_F(AlertBannerTest, AVoicedBannerStaysShownWhileItsVoicePlaysAndTheNextWaits) {
    MakeTray();
    AlertContextGet()->AddAlert(Alert::CAlertVoicedBanner(TextGetCoded(7001), 1, 0, 77));
    AlertContextGet()->AddAlert(Alert::CAlertVoicedBanner(TextGetCoded(7002), 2, 1, 0));
    EXPECT_EQ(Shown(), "7001");
    // Just past the half second of delay: the voice is asked for as the text begins to show, not
    // when the alert arrives.
    AdvanceFor(0.55f);
    EXPECT_EQ(s_bannerTestVoiceIds, std::vector<uint32_t>{77});
    // Five seconds of voice: the text stays up well past its two seconds.
    AdvanceFor(4.5f);
    EXPECT_FLOAT_EQ(TextOpacity(), 1.0f);
    EXPECT_EQ(s_bannerTestVoice.released, 0);
    s_bannerTestVoice.finished = true;
    // Slightly longer than the 0.25 seconds of BANNER_VOICE_CHECK_SECONDS, so the end of the voice
    // has been noticed, the voice released and the fade out begun, while the first text is still
    // up.
    AdvanceFor(0.3f);
    EXPECT_EQ(s_bannerTestVoice.released, 1);
    EXPECT_LT(TextOpacity(), 1.0f);
    EXPECT_EQ(Shown(), "7001");
    AdvanceFor(1.1f);
    // The second shows once the first is gone.
    EXPECT_EQ(Shown(), "7002");
    EXPECT_EQ(s_bannerTestVoiceIds, std::vector<uint32_t>{77});
}

TEST_F(AlertBannerTest, AVoiceStillHeldGoesWithTheBanner) {
    MakeTray();
    AlertContextGet()->AddAlert(Alert::CAlertVoicedBanner(TextGetCoded(7001), 1, 0, 77));
    AdvanceFor(1.0f);
    // One second in, the voice is still playing. Destroying the tray takes the banner along, and
    // the banner has to give its voice back exactly once on the way.
    FrameDestroy(m_tray);
    m_tray = 0;
    EXPECT_EQ(s_bannerTestVoice.released, 1);
}

// Decodes every text to one line with a linked name.
class CBannerTestLinkDecoder final : public ITextDecoder {
public:
    void Start(const char16_t*, FTextDecodeResult resultFunc, uint32_t userData, unsigned, bool) override {
        // Answers from within Start, so the decoded text is there before the call that set the
        // text returns.
        resultFunc(userData, u"<a=3>Alda</a> holds the keep");
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}
};

TEST_F(AlertBannerTest, TheLinkTagsOfTheBannersTextNeverShow) {
    CBannerTestLinkDecoder decoder;
    TextSetDecoder(&decoder);
    MakeTray();
    AlertContextGet()->AddAlert(Alert::CAlertVoicedBanner(TextGetCoded(7001), 1, 0, 0));
    AdvanceFor(0.1f);
    TFArray<char16_t> shown;
    CtlTextGetDecodedText(FrameGetChild(Banner(), BANNER_CHILD_TEXT), &shown);
    EXPECT_EQ(std::u16string(shown.Ptr()), u"Alda holds the keep");
    // The frames go before the decoder is switched back, since this decoder is a local that ends
    // with the test while the fixture's own one stays.
    FrameDestroy(m_tray);
    m_tray = 0;
    TextSetDecoder(&m_decoder);
}

// The parent of a banner text frame: writes down the notifications.
std::vector<uint32_t> s_bannerTestNotified;
void BannerTestParentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // The parameter is a FrameNotifyMsg only for this message, so the cast stays behind the test;
    // every message still goes on to the default handling.
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY)
        s_bannerTestNotified.push_back(static_cast<const FrameNotifyMsg*>(param)->notifyId);
    FrameDefProc(hdr, param, out);
}

TEST_F(AlertBannerTest, TheBannerTextFrameWaitsForItsStartAndTellsItsParentWhenDone) {
    s_bannerTestNotified.clear();
    const uint32_t parent = FrameCreate(m_parent, 0, 9, BannerTestParentProc, nullptr);
    FrameSetPosAndSize(parent, {0, 0}, {800, 600});
    const BannerTextParam param = {BANNER_ANCHOR_NONE, TextGetCoded(7100), 0, 0xFF00FF00};
    const uint32_t banner =
        FrameCreate(parent, BANNER_STYLE_NO_SWEEP, 1, BannerTextFrameProc, const_cast<BannerTextParam*>(&param));
    FrameSetPosAndSize(banner, {100, 100}, {300, 60});
    const uint32_t text = FrameGetChild(banner, BANNER_CHILD_TEXT);
    // An empty text is ignored.
    FrameSendMsg(banner, BANNER_MSG_SET_TEXT, const_cast<char16_t*>(u""), nullptr);
    EXPECT_EQ(Coded(text), "7100");
    // Two seconds without a start message leave the text invisible: the delay counts from
    // BANNER_MSG_START, not from the creation.
    AdvanceFor(2.0f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(text), 0.0f);
    FrameSendMsg(banner, BANNER_MSG_START, nullptr, nullptr);
    AdvanceFor(1.1f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(text), 1.0f);
    // Without an anchor point it stays at the origin offset by the centring.
    AdvanceFor(2.5f);
    const Vec2 size = FrameGetNativeSize(text);
    // The vertical centring offset serves for x as well, so a text 20 high in this frame of 60
    // sits at 20, 20.
    const float c = (60 - size.y) / 2;
    EXPECT_FLOAT_EQ(FrameGetPosition(text).x, c);
    EXPECT_FLOAT_EQ(FrameGetPosition(text).y, c);
    // 3.6 seconds after the start the parent has heard nothing. The next step reaches 4.2, past
    // the end at 4, and must bring one notification only.
    EXPECT_TRUE(s_bannerTestNotified.empty());
    AdvanceFor(0.6f);
    EXPECT_EQ(s_bannerTestNotified, std::vector<uint32_t>{BANNER_NOTIFY_DONE});
}

TEST_F(AlertBannerTest, TheBannerTextGlidesTowardItsAnchorPointOverItsLastSecond) {
    const uint32_t banner = FrameCreate(m_parent, BANNER_STYLE_NO_SWEEP, 9, BannerTextFrameProc, nullptr);
    FrameSetPosAndSize(banner, {100, 100}, {300, 60});
    FrameSendMsg(banner, BANNER_MSG_SET_TEXT, const_cast<char16_t*>(TextGetCoded(7100)), nullptr);
    Advance();
    // Anchor points are kept in screen coordinates, so the local target is converted first. The
    // expected positions below can then use 200 and 300 directly.
    const Vec2 point = FrameLocalToScreen(banner, {200, 300});
    AnchorPointSet(30, point, ANCHOR_POINT_FLAG_USABLE);
    BannerPlaceMsg place = {30, BANNER_PLACE_LEFT_EDGE | BANNER_PLACE_BOTTOM_EDGE};
    FrameSendMsg(banner, BANNER_MSG_SET_ANCHOR, &place, nullptr);
    FrameSendMsg(banner, BANNER_MSG_START, nullptr, nullptr);
    const uint32_t text = FrameGetChild(banner, BANNER_CHILD_TEXT);
    // The glide belongs to the fade out, which starts 3 seconds after the start message. At 3.05
    // the text has hardly left its centred place.
    AdvanceFor(3.05f);
    const float c = (60 - FrameGetNativeSize(text).y) / 2;
    EXPECT_NEAR(FrameGetPosition(text).x, c, 1.0f);
    AdvanceFor(0.9f);
    // Nearly there: x follows the eased time s, y its square.
    const float s = (FrameGetPosition(text).x - c) / 200;
    EXPECT_GT(s, 0.95f);
    EXPECT_NEAR(FrameGetPosition(text).y, 300 * s * s + c, 0.5f);
    // The point is not tied to the frame, so it is cleared here to keep it from staying usable for
    // later tests.
    AnchorPointSet(30, {0, 0}, 0);
}

}  // namespace
