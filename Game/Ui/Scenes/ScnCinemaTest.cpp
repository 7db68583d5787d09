/*
 * Drives the cinema scene against a test cinematic that records the operations asked of it as
 * strings. Play gives that cinematic its flags, makes it current and switches the root frame to
 * the cinema view; the scene then sets m_notify, through which a test plays the cinematic's side,
 * such as a pause or its end. Buttons are looked up afresh by child code, so 0 means that the
 * button does not exist.
 */
#include "Game/Ui/Scenes/ScnCinema.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/UiRootTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The cinema scene of the root frame, following the test's cinematic.
class ScnCinemaTest : public CUiRootTestBase {
protected:
    void TearDown() override {
        // The shown state belongs to no single frame, so a test that stops at a failed ASSERT
        // while the cursor is hidden would otherwise hand that state on.
        FrameShowCursor(true);
        CUiRootTestBase::TearDown();
    }
    // The cinema scene of a cinematic with the flags.
    uint32_t Play(uint32_t flags) {
        // The scene takes the cinematic that is current at its creation, so the flags and the
        // pointer must be set before the view changes. The root is made once, which lets a test
        // play several cinematics in turn.
        m_scene.m_flags = flags;
        m_cinematics.m_scene = &m_scene;
        if (!m_root)
            MakeRoot(VIEW_BLANK);
        ChangeScene(VIEW_CINEMA);
        return Child(UI_ROOT_CHILD_SCENE);
    }
    uint32_t Button(uint32_t childCode) const { return FrameGetChild(Child(UI_ROOT_CHILD_SCENE), childCode); }
    Calls TakeCalls() { return std::exchange(m_scene.m_calls, {}); }

    CUiTestCinemaScene m_scene;
};

// The end and advance buttons unless the cinematic, the command line or
// the demonstration say otherwise; the overlay outside demonstrations.
TEST_F(ScnCinemaTest, ButtonsFollowTheFlagsAndTheCommandLine) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        uint32_t flags;
        bool advance, end, overlay;
    };
    // The flags combine: 0x82 is 0x80 with 0x02 added, and the 0x02 takes away both buttons,
    // including the advance button that 0x80 alone gives.
    const Case cases[] = {
        {"plain", {"Kx2"}, 0, false, true, true},
        {"lines may be passed on", {"Kx2"}, 0x80, true, true, true},
        {"leave look", {"Kx2"}, 0x200, false, true, true},
        {"no buttons", {"Kx2"}, 0x82, false, false, true},
        {"a cinema string", {"Kx2", "-cinema", "Intro"}, 0x80, false, false, true},
        {"demonstration", {"Kx2", "-demo"}, 0x80, true, true, false},
        {"press demonstration", {"Kx2", "-pressdemo"}, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetArgs(c.args);
        ASSERT_TRUE(Play(c.flags));
        EXPECT_EQ(Button(SCN_CINEMA_CHILD_ADVANCE) != 0, c.advance);
        EXPECT_EQ(Button(SCN_CINEMA_CHILD_END) != 0, c.end);
        EXPECT_EQ(Button(SCN_CINEMA_CHILD_PERF) != 0, c.overlay);
        EXPECT_FALSE(Button(SCN_CINEMA_CHILD_SKIP));
        ChangeScene(VIEW_BLANK);
        EXPECT_EQ(m_scene.m_notify, nullptr) << "the scene stopped listening";
    }
}

// Buttons and clicks reach the cinematic until it ends; the skip button
// follows the cinematic's notifications, also when no other button shows.
TEST_F(ScnCinemaTest, PressesAndClicksReachTheCinematicUntilItEnds) {
    const uint32_t scene = Play(0x82);
    ASSERT_TRUE(m_scene.m_notify);
    m_scene.m_notify->OnCinematicPaused();
    const uint32_t skip = Button(SCN_CINEMA_CHILD_SKIP);
    ASSERT_TRUE(skip);
    // A repeated pause must keep the same button, hence the comparison of frame ids.
    m_scene.m_notify->OnCinematicPaused();
    EXPECT_EQ(Button(SCN_CINEMA_CHILD_SKIP), skip);
    CtlBtnClick(skip);
    EXPECT_EQ(TakeCalls(), Calls{"resume"});
    m_scene.m_notify->OnCinematicResumed();
    EXPECT_FALSE(Button(SCN_CINEMA_CHILD_SKIP));

    // The zeroed message is a press of button 0, which resumes; the press of button 1 must add
    // nothing, so one call is left in the record.
    FrameMouseMsg press{};
    FrameDeliver(FrameIdGet(scene), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    press.button = 1;
    FrameDeliver(FrameIdGet(scene), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ(TakeCalls(), Calls{"resume"}) << "button 0 only";

    m_scene.m_notify->OnCinematicDestroyed();
    EXPECT_EQ(m_scene.m_notify, nullptr);
    press.button = 0;
    FrameDeliver(FrameIdGet(scene), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ScnCinemaTest, EachButtonHasItsOperation) {
    Play(0x80);
    m_scene.m_notify->OnCinematicPaused();
    CtlBtnClick(Button(SCN_CINEMA_CHILD_ADVANCE));
    CtlBtnClick(Button(SCN_CINEMA_CHILD_SKIP));
    CtlBtnClick(Button(SCN_CINEMA_CHILD_END));
    EXPECT_EQ(TakeCalls(), (Calls{"next", "resume", "skip"}));
    m_scene.m_notify->OnCinematicFinished();
    CtlBtnClick(Button(SCN_CINEMA_CHILD_END));
    EXPECT_TRUE(TakeCalls().empty());
}

// Four seconds without the mouse fade the buttons and hide the cursor;
// the next movement brings both back at once.
TEST_F(ScnCinemaTest, IdleButtonsFadeOutAndComeBackWithTheMouse) {
    Play(0x80);
    // 3.9 s stays below the 4 s limit and 0.2 s more passes it. Half a second later the fade is
    // still under way, so the opacity must lie strictly between 0 and 1.
    AdvanceBy(3.9f);
    EXPECT_TRUE(FrameIsCursorShown());
    EXPECT_FLOAT_EQ(FrameGetOpacity(Button(SCN_CINEMA_CHILD_END)), 1.0f);
    AdvanceBy(0.2f);
    EXPECT_FALSE(FrameIsCursorShown());
    AdvanceBy(0.5f);
    const float fading = FrameGetOpacity(Button(SCN_CINEMA_CHILD_END));
    EXPECT_LT(fading, 1.0f);
    EXPECT_GT(fading, 0.0f);
    AdvanceBy(3.0f);
    EXPECT_LT(FrameGetOpacity(Button(SCN_CINEMA_CHILD_ADVANCE)), 0.05f);

    Move({10, 10});
    EXPECT_TRUE(FrameIsCursorShown());
    AdvanceBy(0.05f);
    EXPECT_GT(FrameGetOpacity(Button(SCN_CINEMA_CHILD_END)), 0.9f);
}

TEST_F(ScnCinemaTest, DestroyingTheFadedSceneShowsTheCursorAgain) {
    Play(0);
    AdvanceBy(4.5f);
    // Without this check the test would also pass if the cursor had never been hidden.
    ASSERT_FALSE(FrameIsCursorShown());
    ChangeScene(VIEW_BLANK);
    EXPECT_TRUE(FrameIsCursorShown());
}

}  // namespace
