// The demo timer: its clock, its countdown text, the warnings as the end
// comes near and the one end of the view-driven variant.

#include "Game/Ui/Scenes/ScnDemoTimer.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/View/ViewContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t s_scnDemoTimerTestNow = 0;

uint32_t ScnDemoTimerTestClock() {
    return s_scnDemoTimerTestNow;
}

class ScnDemoTimerTest : public CUiRootTestBase {
protected:
    void SetUp() override {
        CUiRootTestBase::SetUp();
        s_scnDemoTimerTestNow = 1000;
        DemoTimerSetClock(ScnDemoTimerTestClock);
        DemoTimerResetClock();
    }
    void TearDown() override {
        DemoTimerResetClock();
        DemoTimerSetClock(nullptr);
        CUiRootTestBase::TearDown();
    }
    // A view-driven timer whose clock started playedMs ago.
    Ui::IDemoTimer* MakeTimer(uint32_t playedMs) {
        DemoTimerStartClock();
        s_scnDemoTimerTestNow += playedMs;
        m_timer = FrameCreate(m_parent, DEMO_TIMER_STYLE_VIEW, 19, UiDemoTimerProc, nullptr);
        return m_timer ? CtlInstanceFromFrame<Ui::IDemoTimer>(m_timer) : nullptr;
    }
    // One frame advance of the timer per step.
    static void Frames(int count, float step) {
        for (int i = 0; i < count; ++i)
            FrameSystemAdvance(step, step, step);
    }
    uint32_t m_timer = 0;
};

}  // namespace

TEST(ScnDemoTimerFormat, MinutesAndTwoDigitSeconds) {
    struct Case {
        uint32_t seconds;
        const char16_t* text;
    };
    const Case cases[] = {{0, u"0:00"}, {5, u"0:05"}, {65, u"1:05"}, {2400, u"40:00"}};
    for (const Case& c : cases) {
        char16_t text[16];
        DemoTimerFormat(c.seconds, text, 16);
        EXPECT_EQ(std::u16string(text), c.text) << c.seconds;
    }
    char16_t tiny[3] = {u'x', u'x', u'x'};
    DemoTimerFormat(65, tiny, 3);
    EXPECT_EQ(std::u16string(tiny), u"1:");
}

TEST_F(ScnDemoTimerTest, TheClockCountsDownFortyMinutesFromItsFirstStart) {
    EXPECT_EQ(DemoTimerGetTimeLeftMs(), uint32_t(DEMO_TIMER_PLAY_MS));
    DemoTimerStartClock();
    s_scnDemoTimerTestNow += 60000;
    DemoTimerStartClock();  // a second start keeps the first time
    EXPECT_EQ(DemoTimerGetTimeLeftMs(), uint32_t(DEMO_TIMER_PLAY_MS - 60000));
    s_scnDemoTimerTestNow += DEMO_TIMER_PLAY_MS;
    EXPECT_EQ(DemoTimerGetTimeLeftMs(), 0u);
}

// Each advance sounds at most one warning: a timer made with 130 s left
// sounds the seven warnings from 35 minutes down to 5 minutes on seven
// frames, then waits for two minutes, then counts on to the end, which it
// acts on once.
TEST_F(ScnDemoTimerTest, WarningsSoundOnePerFrameAndTheEndComesOnce) {
    ViewContextGetDefault()->SetView(VIEW_CHAR_CREATE);
    Ui::IDemoTimer* timer = MakeTimer(DEMO_TIMER_PLAY_MS - 130000);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->GetSecondsLeft(), 130u);
    EXPECT_EQ(timer->GetWarningIndex(), DEMO_TIMER_WARNINGS - 1);
    m_sounds.Take();

    Frames(10, 0.01f);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>(7, DEMO_TIMER_SOUND_WARNING));
    EXPECT_EQ(timer->GetWarningIndex(), int32_t(DEMO_TIMER_WARNING_RED));

    Frames(1, 10.0f);
    EXPECT_EQ(timer->GetSecondsLeft(), 120u);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{DEMO_TIMER_SOUND_WARNING});
    EXPECT_EQ(timer->GetWarningIndex(), int32_t(DEMO_TIMER_WARNING_RED) - 1);
    EXPECT_FALSE(timer->HasEnded());

    Frames(1, 121.0f);
    EXPECT_TRUE(timer->HasEnded());
    EXPECT_EQ(timer->GetSecondsLeft(), 0u);
    EXPECT_NE(ViewGetSceneKind(), uint32_t(VIEW_CHAR_CREATE));
    ViewContextGetDefault()->SetView(VIEW_CHAR_CREATE);
    Frames(3, 1.0f);
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_CREATE));
}

// An elapsed time that is no time (negative or not a number) leaves the
// countdown as it is.
TEST_F(ScnDemoTimerTest, ABadElapsedTimeIsIgnored) {
    Ui::IDemoTimer* timer = MakeTimer(0);
    ASSERT_TRUE(timer);
    for (const float bad : {-5.0f, std::nanf("")})
        FrameSystemAdvance(bad, bad, bad);
    EXPECT_EQ(timer->GetSecondsLeft(), DEMO_TIMER_PLAY_MS / 1000);
}
