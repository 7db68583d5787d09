// The dialog controls on EGL, through the capture-mode harness: a titled,
// closable dialog with three tabs, a two-button message box and a titled
// tool-tip, captured once each has wiped in. The art
// files are not in the test's game data, so every art quad shows the
// missing-art colour: the pictures show where each part is drawn, and the
// tab icons, texts and buttons on them.

#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr uint32_t DIALOG_GL_ACTIVE = 0xFFE04040, DIALOG_GL_HIGHLIGHT = 0xFF40C040, DIALOG_GL_HOVERED = 0xFF4060E0,
                   DIALOG_GL_INACTIVE = 0xFF808080;

class CtlDialogGlTest : public CCtlReplayGameTest {
protected:
    void Start() {
        StartGame();
        PrefReinit();  // dialogs follow the close-key preference
    }
    // Shown from the first advance on.
    static void QuickWipe(uint32_t dialogId) { CtlDialogSetWipeTiming(dialogId, 0.001f, 0.35f, 0, 0, 0); }

    // A titled, closable dialog of a 300 x 200 page with three tabs, the
    // second highlighted, its top-left corner 60 right of the screen's and
    // 80 below it.
    uint32_t TabbedDialog() {
        s_ctlDialogTestPageNative = {300, 200};
        const uint32_t id = CtlDialogCreate(m_screen, CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE, 1, 0,
                                            CtlDialogTestPageProc, nullptr);
        QuickWipe(id);
        CtlDialogSetTitle(id, TextGetCoded(12), CTL_DIALOG_KEY_NONE);
        CIGrMaterial* active = Colour(DIALOG_GL_ACTIVE);
        CIGrMaterial* highlight = Colour(DIALOG_GL_HIGHLIGHT);
        CIGrMaterial* hovered = Colour(DIALOG_GL_HOVERED);
        CIGrMaterial* inactive = Colour(DIALOG_GL_INACTIVE);
        for (uint32_t tab = 0; tab < 3; ++tab)
            CtlDialogAddTab(id, {tab, active, highlight, hovered, inactive, nullptr});
        CtlDialogSetTabHighlight(id, 1, true);
        FrameSetPosFromTop(id, {60, 80});
        return id;
    }
};

Vec2 DialogGlCentre(uint32_t frameId) {
    const FrameRect r = FrameGetRect(frameId);
    return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

}  // namespace

TEST_F(CtlDialogGlTest, ADialogWithTabsAMessageBoxAndAToolTip) {
    Start();
    const uint32_t dialog = TabbedDialog();
    const uint32_t box = CtlMessageBoxCreate2Btn(m_screen, 0, 2, TextGetCoded(20), TextGetCoded(21), TextGetCoded(22));
    ASSERT_NE(box, 0u);
    QuickWipe(box);
    // The box is centred as a modal popup, the tip placed beside the cursor.
    const uint32_t tip = CtlTooltipCreateTitled(m_screen, 3, TextGetCoded(30), TextGetCoded(31), 0);
    ASSERT_NE(tip, 0u);
    QuickWipe(tip);
    RunReplay();
    const std::string second = Capture(1);
    ASSERT_FALSE(second.empty());

    // The tabs: the first selected, the second highlighted, the third at rest.
    const uint32_t strip = FrameGetChild(dialog, CHILD_TABS);
    const struct {
        uint32_t tab, colour;
    } tabs[] = {{0, DIALOG_GL_ACTIVE}, {1, DIALOG_GL_HIGHLIGHT}, {2, DIALOG_GL_INACTIVE}};
    for (const auto& t : tabs)
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(second, DialogGlCentre(FrameGetChild(strip, t.tab))),
                                      t.colour & 0xFFFFFF, 12))
            << "tab " << t.tab;
    // The tool-tip and the box show over the ground.
    for (const uint32_t shown : {tip, box})
        EXPECT_NE(CtlReplayTestColourAt(second, DialogGlCentre(shown)), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_TRUE(TestComparePicture(GamePicture("CtlDialogScene"), FRAME_REPLAY_TEST_WIDTH,
                                   FRAME_REPLAY_TEST_HEIGHT, second, 2, 40));
}
