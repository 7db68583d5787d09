// The alert trays: the feedback tray's one error at a time, the update
// tray's ten entries, their fades and their stack, the demonstration's
// silence, and the five trays of the gameplay scene.

#include "Game/Ui/Widgets/Alert/AlertTray.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test runs between the context's Initialize and Shutdown, with at most one tray of its own
// in m_tray. A second tray in the same test has to be destroyed by the test itself, since TearDown
// knows only this one.
class AlertTrayTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        AlertContextGet()->Initialize();
    }
    void TearDown() override {
        // The tray goes before the context shuts down, because a tray stays attached to the
        // context until its destruction. A test that made none leaves m_tray at 0.
        if (m_tray)
            FrameDestroy(m_tray);
        AlertContextGet()->Shutdown();
        CCtlSkinTestBase::TearDown();
    }
    // Whatever the procedure, the tray gets the update tray's child code: the tests reach it
    // through m_tray and not by its code. The advance lets the frame system run once before the
    // first check.
    uint32_t MakeTray(FFrameProc proc) {
        m_tray = FrameCreate(m_parent, ALERT_TRAY_STYLE, ALERT_TRAY_CHILD_UPDATE, proc, nullptr);
        Advance();
        return m_tray;
    }
    // Advances the frames by steps of 0.01 s.
    static void AdvanceFor(float seconds) {
        // The sum of 0.01f steps is not exact, so a wait can be a step longer or shorter than
        // asked. The checks therefore stay well clear of the moment a fade ends.
        for (float t = 0; t < seconds; t += 0.01f)
            Advance();
    }
    // Renders a text frame's coded text in a comparable form: a plain text gives its id, such as
    // "1001", and one with an argument gives "49127(s1=[3000])". An array of one element or none
    // gives an empty string.
    static std::string Shown(uint32_t text) {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    // The texts of the tray's children of codes first..last that live.
    std::vector<std::string> Texts(uint32_t first, uint32_t last) const {
        std::vector<std::string> texts;
        // Codes without a child are skipped, so the size of the result is the number of live
        // entries. The order is that of the codes, which is not the order on the screen.
        for (uint32_t code = first; code <= last; ++code)
            if (const uint32_t text = FrameGetChild(m_tray, code))
                texts.push_back(Shown(text));
        return texts;
    }
    // What the group holds once the next frame deleted the removed alerts.
    static uint32_t Count(uint32_t group) {
        AlertContextGet()->Advance(0);
        return AlertContextGet()->GetAlertCount(group);
    }

    uint32_t m_tray = 0;
};

// Both errors are filed before the tray exists, so this covers the alerts a tray finds in its
// group when it attaches. The first is shown, yet neither is left in the group.
TEST_F(AlertTrayTest, TheFeedbackTrayShowsTheFirstWaitingErrorAndLetsBothGo) {
    AlertContextGet()->AddAlert(::Alert::CAlertError(TextGetCoded(1001)));
    AlertContextGet()->AddAlert(::Alert::CAlertError(TextGetCoded(1002)));
    MakeTray(TrayFeedbackProc);
    EXPECT_EQ(Texts(0, 0), std::vector<std::string>{"1001"});
    EXPECT_EQ(Count(ALERT_GROUP_FEEDBACK), 0u);
    const uint32_t text = FrameGetChild(m_tray, 0);
    const FrameRect rect = FrameGetRect(text);
    const FrameRect tray = FrameGetRect(m_tray);
    // y grows upward, so equal y0 means the text sits on the tray's lower edge. The next check
    // wants equal gaps left and right, which is a centred text.
    EXPECT_FLOAT_EQ(rect.y0, tray.y0);
    EXPECT_FLOAT_EQ(rect.x0 - tray.x0, tray.x1 - rect.x1);
    // A new error replaces the shown one; each fades out and dies.
    AlertContextGet()->AddAlert(::Alert::CAlertError(TextGetCoded(1003)));
    // No frame is advanced between the alert and this check: the replacement has to happen inside
    // AddAlert.
    EXPECT_EQ(Texts(0, 0), std::vector<std::string>{"1003"});
    // 3.0 s falls short of ALERT_TRAY_FEEDBACK_SECONDS (3.5), so the text must live; another 0.7 s
    // makes 3.7 s and it must be gone.
    AdvanceFor(3.0f);
    EXPECT_NE(FrameGetChild(m_tray, 0), 0u);
    AdvanceFor(0.7f);
    EXPECT_EQ(FrameGetChild(m_tray, 0), 0u);
}

TEST_F(AlertTrayTest, TheFeedbackTrayLeavesOtherGroupsAlone) {
    MakeTray(TrayFeedbackProc);
    AlertContextGet()->AddAlert(::Alert::CAlertGenericUpdate(TextGetCoded(1001)));
    AlertContextGet()->AddAlert(::Alert::CAlertLevel(3));
    Advance();
    EXPECT_EQ(FrameGetChild(m_tray, 0), 0u);
    // The update and the level alert are still counted because no tray of their groups exists here
    // and the feedback tray may not consume them.
    EXPECT_EQ(Count(ALERT_GROUP_UPDATE), 1u);
    EXPECT_EQ(Count(ALERT_GROUP_BANNER), 1u);
}

// Eleven at once: ten shown, the eleventh dropped; every entry past the
// third fades at the first advance, the other three after their time.
TEST_F(AlertTrayTest, TheUpdateTrayShowsTenAndKeepsThreeUntilTheirTime) {
    MakeTray(TrayUpdateProc);
    for (uint32_t i = 0; i < 11; ++i)
        AlertContextGet()->AddAlert(::Alert::CAlertGenericUpdate(TextGetCoded(2000 + i)));
    // The alerts carry 2000 to 2010 and the entries take codes 1 to 10. The range runs to 11 so
    // that an entry too many would be seen.
    EXPECT_EQ(Texts(1, 11).size(), 10u);
    EXPECT_EQ(FrameGetChild(m_tray, 11), 0u);
    Advance();
    // The count is 0 although one update was never shown: the dropped one has to leave the context
    // as well.
    EXPECT_EQ(Count(ALERT_GROUP_UPDATE), 0u);
    AdvanceFor(1.2f);
    // The three that stay are the newest shown, 2007 to 2009. After 5.0 s more, 6.2 s in all, they
    // are past their 5 s too.
    EXPECT_EQ(Texts(1, 11), (std::vector<std::string>{"2007", "2008", "2009"}));
    AdvanceFor(5.0f);
    EXPECT_TRUE(Texts(1, 11).empty());
}

TEST_F(AlertTrayTest, UpdatesStackFromTheTopNewestFirstAndASkillUnlockNamesTheSkill) {
    MakeTray(TrayUpdateProc);
    AlertContextGet()->AddAlert(::Alert::CAlertGenericUpdate(TextGetCoded(2000)));
    AlertContextGet()->AddAlert(::Alert::CAlertSkillUnlock(TextGetCoded(3000)));
    AlertContextGet()->AddAlert(::Alert::CAlertGenericUpdate(TextGetCoded(2001)));
    // Two seconds let the entries settle in their places and are still short of the 5 s after
    // which they would be fading.
    AdvanceFor(2.0f);
    EXPECT_EQ(Texts(1, 3), (std::vector<std::string>{"2000", "49127(s1=[3000])", "2001"}));
    const FrameRect tray = FrameGetRect(m_tray);
    // Codes follow arrival, so code 3 is the newest and is listed first here. Its upper edge meets
    // the tray's, and the older two lie 25 and 50 below it.
    const float tops[] = {FrameGetRect(FrameGetChild(m_tray, 3)).y1, FrameGetRect(FrameGetChild(m_tray, 2)).y1,
                          FrameGetRect(FrameGetChild(m_tray, 1)).y1};
    EXPECT_NEAR(tops[0], tray.y1, 0.2f);
    EXPECT_NEAR(tops[1], tray.y1 - ALERT_TRAY_UPDATE_STEP, 0.2f);
    EXPECT_NEAR(tops[2], tray.y1 - 2 * ALERT_TRAY_UPDATE_STEP, 0.2f);
}

TEST_F(AlertTrayTest, InTheDemonstrationWithDialog8OpenNothingShowsAndAlertsStillLeave) {
    char program[] = "kx2";
    char demo[] = "-demo";
    char* argv[] = {program, demo};
    ParamSetProcessArgs(2, argv);
    ParamInit();
    {
        // The inner block keeps dialog 8 open for as long as the alerts are filed and checked, and
        // closes it before the parameters are reset.
        CDialogMgrTestDialog dialog(UiDialogMgr(), Ui::DIALOG_ID_8);
        MakeTray(TrayUpdateProc);
        AlertContextGet()->AddAlert(::Alert::CAlertGenericUpdate(TextGetCoded(2000)));
        const uint32_t feedback = FrameCreate(m_parent, ALERT_TRAY_STYLE, ALERT_TRAY_CHILD_FEEDBACK, TrayFeedbackProc, nullptr);
        AlertContextGet()->AddAlert(::Alert::CAlertError(TextGetCoded(1001)));
        Advance();
        EXPECT_TRUE(Texts(1, 1).empty());
        EXPECT_EQ(FrameGetChild(feedback, 0), 0u);
        EXPECT_EQ(Count(ALERT_GROUP_UPDATE), 0u);
        EXPECT_EQ(Count(ALERT_GROUP_FEEDBACK), 0u);
        FrameDestroy(feedback);
    }
    // Without the reset the demonstration parameter would still be set for the tests that follow
    // in this process. The checks above are EXPECTs, which do not return early, so this line is
    // reached when one fails.
    ParamReset();
}

TEST_F(AlertTrayTest, TheSceneGetsFiveTraysOnTheirLayersAndEachLeavesTheContextWhenDestroyed) {
    const uint32_t scene = FrameCreate(m_parent, FRAME_STYLE_SIZE_TO_PARENT, 9, CtlTextTestParentProc, nullptr);
    AlertTraysCreate(scene);
    struct Case {
        uint32_t code;
        float width, height;
    } cases[] = {{ALERT_TRAY_CHILD_REWARD, 0, 0},
                 {ALERT_TRAY_CHILD_BANNER, 100, 50},
                 {ALERT_TRAY_CHILD_UPDATE, 100, 75},
                 {ALERT_TRAY_CHILD_FEEDBACK, 100, 25},
                 {ALERT_TRAY_CHILD_PROMPT, 100, 50}};
    for (const Case& c : cases) {
        const uint32_t tray = FrameGetChild(scene, c.code);
        ASSERT_NE(tray, 0u) << c.code;
        // Layers follow the codes: the reward tray is on 800032 and the prompt tray on 800036.
        EXPECT_EQ(FrameGetLayer(tray), int32_t(ALERT_TRAY_FIRST_LAYER + c.code));
        const Vec2 size = FrameGetNativeSize(tray);
        EXPECT_EQ(size.x, c.width) << c.code;
        EXPECT_EQ(size.y, c.height) << c.code;
    }
    // The trays die with their parent. The error filed afterwards must raise no assertion and must
    // stay in its group: a feedback tray still attached would have taken it out.
    FrameDestroy(scene);
    CAssertCatcher catcher;
    AlertContextGet()->AddAlert(::Alert::CAlertError(TextGetCoded(1001)));
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_EQ(Count(ALERT_GROUP_FEEDBACK), 1u);
}

TEST_F(AlertTrayTest, TheScenesLayoutPlacesEveryTray) {
    CAssertCatcher catcher;  // the recording device would take them silently
    const uint32_t scene = FrameCreate(m_parent, FRAME_STYLE_SIZE_TO_PARENT, 9, CtlTextTestParentProc, nullptr);
    AlertTraysCreate(scene);
    AlertTraysPlace(scene, {0, 0, 1000, 800}, 120);
    Advance();
    // Reads a tray's place as x, y, width and height, with y measured upward to its lower edge.
    const auto placed = [scene](uint32_t code) {
        const uint32_t tray = FrameGetChild(scene, code);
        return std::vector<float>{FrameGetPosition(tray).x, FrameGetPosition(tray).y, FrameGetSize(tray).x,
                                  FrameGetSize(tray).y};
    };
    EXPECT_EQ(placed(ALERT_TRAY_CHILD_REWARD), (std::vector<float>{0, 0, 1000, 800}));
    EXPECT_EQ(placed(ALERT_TRAY_CHILD_BANNER),
              (std::vector<float>{0, 800 * ALERT_TRAY_BANNER_BOTTOM, 1000, ALERT_TRAY_BANNER_HEIGHT}));
    // Centring gives x = (1000 - 100) / 2 = 450 for the three trays that keep their native size.
    // This one's lower edge is at 120 + 160 = 280.
    EXPECT_EQ(placed(ALERT_TRAY_CHILD_PROMPT), (std::vector<float>{450, 120 + ALERT_TRAY_PROMPT_ABOVE_HUD, 100, 50}));
    EXPECT_EQ(placed(ALERT_TRAY_CHILD_UPDATE), (std::vector<float>{450, 800 * ALERT_TRAY_UPDATE_BOTTOM, 100, 75}));
    EXPECT_EQ(placed(ALERT_TRAY_CHILD_FEEDBACK), (std::vector<float>{450, 800 * ALERT_TRAY_FEEDBACK_BOTTOM, 100, 25}));
    FrameDestroy(scene);
    // Checked after the scene is destroyed, so that creation, layout and destruction are all
    // covered.
    EXPECT_EQ(catcher.Count(), 0u);
}

}  // namespace
