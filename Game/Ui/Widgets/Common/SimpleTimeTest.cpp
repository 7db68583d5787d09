// The simple time: fixed times, countdowns that stop at 0 and count-ups,
// in the clock and span forms, inside a format text; nothing before it is
// set; refused display types.

#include "Game/Ui/Widgets/Common/SimpleTime.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t s_simpleTimeTestNow = 0;

// SimpleTimeSetClock takes a plain function pointer, which can carry no state, so the test's time
// lives at file scope.
uint32_t SimpleTimeTestClock() {
    return s_simpleTimeTestNow;
}

class SimpleTimeTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // as well.
        if (IsSkipped())
            return;
        // Near the tick clock's wrap: a countdown across it still ends.
        s_simpleTimeTestNow = 0xFFFFFC00;
        Ui::SimpleTimeSetClock(SimpleTimeTestClock);
        m_frame = FrameCreate(m_parent, 0, 1, SimpleTimeProc, nullptr);
        m_time = CtlInstanceFromFrame<Ui::ISimpleTime>(m_frame);
        ASSERT_NE(m_time, nullptr);
    }
    void TearDown() override {
        // The clock pointer is global and outlives the fixture; without this, later tests would
        // read a frozen time.
        Ui::SimpleTimeSetClock(nullptr);
        CCtlSkinTestBase::TearDown();
    }
    std::string Shown() const {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(FrameGetChild(m_frame, Ui::SIMPLE_TIME_CHILD_TEXT))->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    // The clock moves on by ms and a frame passes.
    void Pass(uint32_t ms) {
        // The clock moves before the frame passes, so the advance handler reads the new time.
        s_simpleTimeTestNow += ms;
        Advance();
    }

    uint32_t m_frame = 0;
    Ui::ISimpleTime* m_time = nullptr;
};

}  // namespace

TEST_F(SimpleTimeTest, NothingIsShownBeforeATimeIsSet) {
    // Both setters call Refresh, which returns at once while no timer type is chosen.
    m_time->SetDisplayType(Ui::SIMPLE_TIME_DISPLAY_SPAN_SHORT);
    m_time->SetFormatText(49177);
    Pass(1000);
    EXPECT_EQ(Shown(), "");
}

TEST_F(SimpleTimeTest, ACountdownShowsWholeSecondsAndStopsAtZero) {
    // The passes leave 1100, 400 and 0 ms, shown as 1, 0 and 0 seconds. The second one crosses the
    // clock's wrap, 1024 ms after the start; the third lands exactly on the end, which counts as
    // ended and drops the advance message.
    m_time->StartCountdown(1500);
    EXPECT_EQ(Shown(), "46818(l2='00',l3='01')");
    Pass(400);
    EXPECT_EQ(Shown(), "46818(l2='00',l3='01')") << "1.1 s left: one whole second";
    Pass(700);
    EXPECT_EQ(Shown(), "46818(l2='00',l3='00')");
    Pass(400);
    EXPECT_EQ(Shown(), "46818(l2='00',l3='00')") << "past the end it shows 0";
    // The setter refreshes directly, so it works without advance messages.
    m_time->SetFormatText(49017);
    EXPECT_EQ(Shown(), "49017(s1=[46818(l2='00',l3='00')])");
    // Stopped: a new display type refreshes, the frames no longer do.
    CtlTextSetRawText(FrameGetChild(m_frame, Ui::SIMPLE_TIME_CHILD_TEXT), u"x");
    Pass(5000);
    // A frame that still refreshed would have written the coded time over the raw text.
    EXPECT_EQ(Shown(), "");
}

TEST_F(SimpleTimeTest, ACountUpKeepsCounting) {
    m_time->StartCountUp(59000);
    EXPECT_EQ(Shown(), "46818(l2='00',l3='59')");
    // 59000 + 3666000 ms is 3725 s, which is 1 h 2 min 5 s.
    Pass(3666000);
    EXPECT_EQ(Shown(), "48612(l1='01',l2='02',l3='05')");
}

TEST_F(SimpleTimeTest, FixedTimesInEachForm) {
    struct Case {
        uint32_t display;
        uint32_t seconds;
        const char* shown;
    };
    const Case cases[] = {
        {Ui::SIMPLE_TIME_DISPLAY_CLOCK, 3725, "48612(l1='01',l2='02',l3='05')"},
        {Ui::SIMPLE_TIME_DISPLAY_SPAN_LONG, 3725, "49177(n1=1,s1=[48222])"},
        {Ui::SIMPLE_TIME_DISPLAY_SPAN_SHORT, 3725, "49177(n1=1,s1=[47713])"},
        {Ui::SIMPLE_TIME_DISPLAY_SPAN_SHORT, 40 * 86400, "49177(n1=1,s1=[46369])"},
    };
    for (const Case& c : cases) {
        m_time->SetDisplayType(c.display);
        // 40 days are 3456000000 ms, beyond a signed 32-bit value but within the unsigned one.
        m_time->SetFixed(c.seconds * 1000);
        EXPECT_EQ(Shown(), c.shown) << c.display << " " << c.seconds;
    }
    // Made after the loop, so it takes no part in the valid cases.
    CAssertCatcher asserts;
    m_time->SetDisplayType(Ui::SIMPLE_TIME_DISPLAYS);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_displayType'"));
    EXPECT_EQ(Shown(), "49177(n1=1,s1=[46369])") << "the refused type leaves the text";
}

TEST_F(SimpleTimeTest, AToolTipMakesTheTimeTakeTheMouse) {
    // The empty text has to come first, because nothing in the widget turns the mouse flag off
    // again.
    m_time->SetToolTip(u"");
    EXPECT_EQ(FrameIdGet(m_frame)->mouseFlags & 16u, 0u);
    m_time->SetToolTip(u"Until the gates open");
    EXPECT_NE(FrameIdGet(m_frame)->mouseFlags & 16u, 0u);
}

// Hovering opens the tool tip: a literal one inside the literal text, a
// coded one as it is.
TEST_F(SimpleTimeTest, TheToolTipIsALiteralOrACodedText) {
    const struct {
        bool coded;
        std::string shown;
    } cases[] = {{false, "46378(l1='Until the gates open')"}, {true, "146500"}};
    // Both rounds use the same widget, so the second also checks that a coded text replaces a
    // literal one.
    for (const auto& c : cases) {
        if (c.coded)
            m_time->SetCodedToolTip(TextGetCoded(146500));
        else
            m_time->SetToolTip(u"Until the gates open");
        FrameSetPosAndSize(m_frame, {10, 10}, {100, 20});
        // The first move is meant to land outside the frame and the second inside it, so that each
        // round starts a new hover.
        Move({1, 1});
        Advance();
        Move({40, 20});
        Advance();
        const uint32_t dialog = FrameGetChild(m_frame, Ui::SIMPLE_TIME_CHILD_TOOLTIP);
        ASSERT_NE(dialog, 0u);
        uint32_t content = 0;
        FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(content)->GetCodedText(&coded);
        EXPECT_EQ(coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string(), c.shown) << c.coded;
        // Destroyed so that the next round cannot find this dialog under the same child code.
        FrameDestroy(dialog);
        Advance();
    }
}
