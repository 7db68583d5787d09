// An edit box and a scroll view on EGL, through the capture-mode harness:
// a focused box holding text with part of it selected and the caret at the
// selection's end, and a view of a text longer than it with the game's
// scroll bar. The art files are not in the test's game data, so every art
// quad shows the missing-art colour: the picture shows where each piece
// is drawn, the text, the selection and the caret.

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class CtlEditBoxGlTest : public CCtlReplayGameTest {};

}  // namespace

TEST_F(CtlEditBoxGlTest, AnEditBoxWithASelectionAndAScrollView) {
    StartGame();
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    const uint32_t box = FrameCreate(m_screen, 0, 1, CtlEditBoxProc, nullptr);
    FrameSetPosAndSize(box, {80, 600}, {360, 40});
    FrameSetFocus(box);
    CtlEditSetText(box, u"Selected text in an edit box");
    CtlEditSetSelection(box, 13, 0);

    const CtlViewFrameRecord content = {0, CtlTextFrameProc, nullptr};
    const uint32_t view = FrameCreate(m_screen, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, 2, CtlScrollViewProc,
                                      const_cast<CtlViewFrameRecord*>(&content));
    FrameSetPosAndSize(view, {80, 200}, {300, 300});
    std::u16string lines;
    for (int line = 1; line <= 40; ++line)
        lines += u"Line " + std::u16string(1, char16_t(u'0' + line / 10)) + char16_t(u'0' + line % 10) + u"\n";
    CtlTextSetRawText(CtlViewGetContentFrameId(view), lines.c_str());
    RunReplay();
    const std::string second = Capture(1);
    ASSERT_FALSE(second.empty());

    // The bar docks on the view's right edge; its high arrow is drawn.
    const uint32_t bar = FrameGetChild(view, 3);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(FrameHasClass(bar, CtlScrollBarProc));
    const FrameRect barRect = FrameGetRect(bar);
    EXPECT_NEAR(barRect.x1, 380, 0.5f);
    EXPECT_NE(CtlReplayTestColourAt(second, {(barRect.x0 + barRect.x1) / 2, barRect.y1 - 15}),
              FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    // The box shows over the ground.
    EXPECT_NE(CtlReplayTestColourAt(second, {420, 620}), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_TRUE(TestComparePicture(GamePicture("CtlEditBoxScene"),
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, second, 2, 40));
}
