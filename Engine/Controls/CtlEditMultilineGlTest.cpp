// A focused multi-line edit replayed on EGL: a text wrapped at the edit's
// width and longer than it, a selection across three lines, the caret and
// the scroll bar with its thumb at the top; the captured frame is compared
// with the expected picture.

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditInt.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlScrollInt.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr FrameRect EDIT_GL_RECT = {200, 250, 520, 418};
constexpr char16_t EDIT_GL_TEXT[] =
    u"The caravan leaves the northern gate at dawn. Bring rope, two days of water and a lantern; "
    u"the pass is narrow and the wind is strong.\nMeet at the well.\n\nAnyone who is late walks alone, "
    u"and the road past the old watchtower is not safe after dark.\nThe guide waits one hour and no more; "
    u"after that the gate closes until the next caravan, three days later.\nPack light.\n\n"
    u"Traders may bring one mule each. Mules carry water first, goods second, and nothing that rattles, "
    u"since the pass has ears of its own.\nQuestions go to the quartermaster before dusk.";

class CtlEditMultilineGlTest : public CCtlReplayTest {};

}  // namespace

TEST_F(CtlEditMultilineGlTest, AWrappedTextShowsItsSelectionCaretAndBar) {
    StartReplay(FrameReplayTestRecord({{}}));
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    const uint32_t edit = FrameCreate(screen, CTL_EDIT_STYLE_MULTILINE, 0, CtlEdit, nullptr);
    FrameSetRect(edit, EDIT_GL_RECT);
    CtlEditSetText(edit, EDIT_GL_TEXT);
    FrameSetFocus(edit);
    // From "northern" on the first line to "strong" on the third.
    const std::u16string text = EDIT_GL_TEXT;
    CtlEditSetSelection(edit, uint32_t(text.find(u"strong")), uint32_t(text.find(u"northern")));
    RunReplay();
    const std::string frame = Capture(0);
    ASSERT_FALSE(frame.empty());

    // The bar's track and its thumb at the top.
    const float line = 14;
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(frame, {EDIT_GL_RECT.x1 - 10, EDIT_GL_RECT.y0 + 40}),
                                  CTL_SCROLL_COLOR_TRACK & 0xFFFFFF));
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(frame, {EDIT_GL_RECT.x1 - 10, EDIT_GL_RECT.y1 - 30}),
                                  CTL_SCROLL_COLOR_NORMAL & 0xFFFFFF));
    // The second line lies inside the selection from its start: the
    // selection's colour over the background; the fifth is empty, the focused
    // background.
    const uint32_t selected = CtlReplayTestColourAt(frame, {EDIT_GL_RECT.x0 + 3, EDIT_GL_RECT.y1 - 1.5f * line});
    const uint32_t plain = CtlReplayTestColourAt(frame, {EDIT_GL_RECT.x0 + 3, EDIT_GL_RECT.y1 - 4.5f * line});
    EXPECT_TRUE(CtlReplayTestNear(plain, 0x555555));
    EXPECT_GT(selected >> 16, plain >> 16);
    EXPECT_TRUE(TestComparePicture(Picture("CtlEditMultilineSelection"), FRAME_REPLAY_TEST_WIDTH,
                                   FRAME_REPLAY_TEST_HEIGHT, frame, 2, 4));
}
