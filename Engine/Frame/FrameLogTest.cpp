// The frame log over a small frame tree on the recording device, in the
// font manager's built-in font: what it lists, and when.

#include "Engine/Frame/FrameLogTestUtil.h"

#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextDecoderTestUtil.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t FRAME_LOG_TEST_SECRET_STYLE = 0x100;

void FrameLogTestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

// A class stacked on FrameLogTestProc.
void FrameLogTestTopProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = FrameLogTestProc;
        return;
    }
    FrameDefProc(hdr, param, out);
}

class FrameLogTest : public CFrameLogTest {
protected:
    void SetUp() override {
        CFrameLogTest::SetUp();
        if (!m_device)
            return;
        TextSetDecoder(&m_decoder);
        FrameLogNameClass(FrameLogTestProc, "Base", FRAME_LOG_TEST_SECRET_STYLE);
        FrameLogNameClass(FrameLogTestTopProc, "Top");
        FrameLogEnable(true);
    }
    void TearDown() override {
        if (m_device)
            TextSetDecoder(nullptr);
        CFrameLogTest::TearDown();
    }
    // A frame of the rectangle given (from the screen's bottom left).
    static uint32_t Make(uint32_t parent, FFrameProc proc, FrameRect rect, uint32_t style = 0) {
        const uint32_t id = FrameCreate(parent, style, 0, proc, nullptr);
        FrameSetRect(id, rect);
        return id;
    }
    static void Text(uint32_t id, const std::u16string& text) {
        FrameSetText(id, text.c_str(), uint32_t(text.size()), {0, 0, 500, 100}, 0, FRAME_TEXT_STYLE_DEFAULT, 0, 0,
                     nullptr, 2);
    }
    // Drawn frames, as often as given; the texts are set after the first
    // paint pass, as a paint handler sets them.
    static void Draw(uint32_t times, const std::vector<std::pair<uint32_t, std::u16string>>& texts = {}) {
        if (!times)
            return;
        FrameSystemAdvance(0.01f, 0.01f, 0.01f);
        FrameContentPaint(1, 2);
        for (const auto& [id, text] : texts)
            Text(id, text);
        FrameLogRendered();
        DrawFrames(times - 1);
    }

    CTextTestDecoder m_decoder{u"decoded "};
};

}  // namespace

TEST_F(FrameLogTest, TheSettledScreenListsEachVisibleFrameWithItsClassRectangleAndText) {
    if (!m_device)
        return;
    const Vec2 screen = FrameGetScreenSize();
    const uint32_t panel = Make(m_screen, FrameLogTestProc, {100, 200, 400, 300});
    const uint32_t label = Make(panel, FrameLogTestTopProc, {10, 20, 110, 40});
    const uint32_t hidden = Make(panel, FrameLogTestProc, {0, 0, 50, 50});
    const uint32_t hiddenChild = Make(hidden, FrameLogTestTopProc, {0, 0, 10, 10});
    const uint32_t plain = Make(m_screen, FrameDefProc, {0, 0, 10, 10});
    FrameShow(hidden, false);
    Draw(FRAME_LOG_SETTLED_RENDERS, {{label, u"Play"}, {label, u"Now"}, {hiddenChild, u"Secret"}});
    const int top = int(screen.y);
    const auto line = [](const char* cls, int x, int y, int w, int h, const char16_t* text) {
        std::string head = std::string(cls) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                           std::to_string(w) + " " + std::to_string(h) + " \"";
        return std::u16string(head.begin(), head.end()) + text + u"\"";
    };
    // In draw order (of siblings the newest first); the top-most named
    // class names the frame, one without is a frame.
    EXPECT_EQ(Logged(), (std::vector<std::u16string>{
                            u"screen settled", line("Frame", 0, 0, int(screen.x), top, u""),
                            line("Frame", 0, top - 10, 10, 10, u""), line("Base", 100, top - 300, 300, 100, u""),
                            line("Top", 110, top - 240, 100, 20, u"Play | Now"), u"4 frames"}));
    static_cast<void>(plain);
}

TEST_F(FrameLogTest, TheScreenSettlesOnlyAfterItsLoadsAndIsLoggedOncePerChange) {
    if (!m_device)
        return;
    const uint32_t label = Make(m_screen, FrameLogTestTopProc, {0, 0, 100, 20});
    // Not yet laid out or painted: not settled.
    FrameLogRendered();
    EXPECT_TRUE(Logged().empty());
    // A decode still waits for its string: no frame drawn meanwhile counts.
    FrameTextRequestDecode(label, TextGetCoded(5), 0);
    Draw(2 * FRAME_LOG_SETTLED_RENDERS);
    EXPECT_TRUE(Logged().empty());
    m_decoder.Finish();
    // The frames after the load, the last of them with the whole count.
    Draw(FRAME_LOG_SETTLED_RENDERS - 1);
    EXPECT_TRUE(Logged().empty());
    Draw(1);
    ASSERT_EQ(Logged().size(), 4u);
    // The same screen is not logged again; a changed one when it has stood
    // still as long.
    Draw(2 * FRAME_LOG_SETTLED_RENDERS);
    EXPECT_EQ(Logged().size(), 4u);
    FrameInvalidate(label);
    Draw(FRAME_LOG_SETTLED_RENDERS, {{label, u"Changed"}});
    std::vector<std::u16string> lines = Logged();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], u"screen changed");
    EXPECT_EQ(lines[5], u"screen settled");
    EXPECT_TRUE(lines[7].ends_with(u"\"Changed\"")) << std::string(lines[7].begin(), lines[7].end());
    // A change for one frame: said, and the same screen again logged anew.
    FrameInvalidate(label);
    Draw(1, {{label, u"Flash"}});
    FrameInvalidate(label);
    Draw(FRAME_LOG_SETTLED_RENDERS, {{label, u"Changed"}});
    lines = Logged();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[9], u"screen changed");
    EXPECT_EQ(std::vector(lines.begin() + 10, lines.end()), std::vector(lines.begin() + 5, lines.begin() + 9));
}

bool s_frameLogTestLoading;

// Art still loading holds the count like a decode; art that never arrives
// holds it for a limited run only.
TEST_F(FrameLogTest, ArtStillLoadingHoldsTheScreenUnsettledForALimitedRun) {
    if (!m_device)
        return;
    Make(m_screen, FrameLogTestTopProc, {0, 0, 100, 20});
    s_frameLogTestLoading = true;
    FrameLogSetLoadingCheck([] { return s_frameLogTestLoading; });
    Draw(2 * FRAME_LOG_SETTLED_RENDERS);
    EXPECT_TRUE(Logged().empty());
    s_frameLogTestLoading = false;
    Draw(FRAME_LOG_SETTLED_RENDERS);
    EXPECT_FALSE(Logged().empty());

    // Logged anew from here.
    const size_t logged = Logged().size();
    FrameLogEnable(true);
    s_frameLogTestLoading = true;
    Draw(FRAME_LOG_LOADING_WAIT_RENDERS);
    EXPECT_EQ(Logged().size(), logged);
    Draw(FRAME_LOG_SETTLED_RENDERS);
    EXPECT_GT(Logged().size(), logged);
    FrameLogSetLoadingCheck(nullptr);
}

// A fade that lasts (a pulse, a slow wipe) holds the screen unsettled for
// the longer run of still listings, not for ever.
TEST_F(FrameLogTest, AFadeHoldsTheScreenUnsettledForTheLongerRun) {
    if (!m_device)
        return;
    const uint32_t panel = Make(m_screen, FrameLogTestProc, {0, 0, 100, 20});
    FrameFade(panel, FRAME_FADE_FROM_SOURCE, 0, 1, 10.0f);
    Draw(FRAME_LOG_REPAINTING_SETTLED_RENDERS - 1);
    EXPECT_TRUE(Logged().empty());
    Draw(FRAME_LOG_SETTLED_RENDERS + 1);
    EXPECT_FALSE(Logged().empty());
}

// A view that moves holds the screen unsettled for the longest run of still
// listings: a camera easing into place settles once it stops, an orbit
// that never stops after that run.
TEST_F(FrameLogTest, AMovingViewHoldsTheScreenUnsettledForTheLongestRun) {
    if (!m_device)
        return;
    Make(m_screen, FrameLogTestProc, {0, 0, 100, 20});
    const auto moving = [](uint32_t times) {
        for (uint32_t i = 0; i < times; ++i) {
            FrameLogViewMoved();
            Draw(1);
        }
    };
    moving(FRAME_LOG_MOVING_VIEW_SETTLED_RENDERS - 1);
    EXPECT_TRUE(Logged().empty());
    Draw(FRAME_LOG_SETTLED_RENDERS);
    EXPECT_FALSE(Logged().empty()) << "the eased camera rests";
    // Logged anew from here: an orbit that does not stop.
    FrameLogEnable(true);
    const size_t before = Logged().size();
    moving(FRAME_LOG_MOVING_VIEW_SETTLED_RENDERS - 1);
    EXPECT_EQ(Logged().size(), before);
    moving(FRAME_LOG_SETTLED_RENDERS);
    EXPECT_GT(Logged().size(), before) << "the orbit settles after the longest run";
}

TEST_F(FrameLogTest, ASecretFrameShowsNoTextAndTextsAreEscapedAndCut) {
    if (!m_device)
        return;
    const uint32_t secret = Make(m_screen, FrameLogTestProc, {0, 0, 100, 20}, FRAME_LOG_TEST_SECRET_STYLE);
    const uint32_t open = Make(m_screen, FrameLogTestProc, {0, 50, 100, 70});
    const std::u16string longText(FRAME_LOG_TEXT_CHARS + 5, u'A');
    struct Case {
        std::u16string drawn;
        std::u16string logged;
    };
    bool first = true;
    for (const Case& c : {Case{u"Two\nlines", u"\"Two\\nlines\""}, Case{u"a \"b\" c\\d", u"\"a \\\"b\\\" c\\\\d\""},
                          Case{longText, u"\"" + longText.substr(0, FRAME_LOG_TEXT_CHARS) + u"...\""}}) {
        m_log.Clear();
        FrameInvalidate(secret);
        FrameInvalidate(open);
        Draw(FRAME_LOG_SETTLED_RENDERS, {{secret, u"Stage-Pass-77"}, {open, c.drawn}});
        std::vector<std::u16string> lines = Logged();
        // Each case after the first changes the screen first.
        if (!first) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], u"screen changed");
            lines.erase(lines.begin());
        }
        first = false;
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[2], u"Base 0 698 100 20 " + c.logged) << std::string(c.logged.begin(), c.logged.end());
        EXPECT_EQ(lines[3], u"Base 0 748 100 20 \"\"");
        for (const std::u16string& line : lines)
            EXPECT_EQ(line.find(u"Pass"), std::u16string::npos);
    }
}

TEST_F(FrameLogTest, TurnedOffItLogsNothing) {
    if (!m_device)
        return;
    FrameLogEnable(false);
    const uint32_t label = Make(m_screen, FrameLogTestProc, {0, 0, 100, 20});
    Draw(2 * FRAME_LOG_SETTLED_RENDERS, {{label, u"Play"}});
    EXPECT_TRUE(Logged().empty());
    EXPECT_TRUE(FrameIdGet(label)->content.drawnText.empty());
}
