// The drop list on EGL, through the capture-mode harness: closed, a plain
// box and a fading box each showing its selected entry's text beside the
// arrow; open, the plain box's popup hanging below it with its three
// entries, the selected one on its bar. The art files are not in the
// test's game data, so every art quad shows the missing-art colour: the
// pictures show where the box, the arrow, the popup and the selected
// entry's bar lie, with the texts over them.

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class UiDropListGlTest : public CCtlReplayGameTest {
protected:
    // A drop list of text ids 1 to 3 ("En 1" ...), the second selected.
    uint32_t Make(FFrameProc proc, Vec2 at, uint32_t code) const {
        const uint32_t id = FrameCreate(m_screen, 0, code, proc, nullptr);
        for (const uint32_t entry : {1u, 2u, 3u}) {
            const char16_t coded[] = {char16_t(0x100 + entry), 0};
            CtlDropListAddEntry(id, entry, coded);
        }
        CtlDropListSelect(id, 2);
        FrameSetPosAndSize(id, at, {240, 28});
        return id;
    }
    static void PressOn(uint32_t id) {
        FrameMouseMsg press{};
        press.inside = 1;
        press.buttons = 1;
        FrameDeliver(FrameIdGet(id), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    }
    std::string Shoot() {
        RunReplay();
        return Capture(1);
    }
    static Vec2 Centre(const FrameRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
};

}  // namespace

TEST_F(UiDropListGlTest, Closed) {
    StartGame();
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    const uint32_t plain = Make(UiDropListProc, {120, 560}, 1);
    Make(UiDropListFadingProc, {120, 360}, 2);
    const std::string picture = Shoot();
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(CtlReplayTestColourAt(picture, Centre(FrameGetRect(plain))), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, {120 + 120, 560 - 60}), ground);  // nothing below it
    EXPECT_FALSE(CtlDropListIsOpen(plain));
    EXPECT_TRUE(TestComparePicture(GamePicture("DropListClosed"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 2, 40));
}

TEST_F(UiDropListGlTest, OpenPopup) {
    StartGame();
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    const uint32_t id = Make(UiDropListProc, {120, 560}, 1);
    FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    PressOn(id);
    FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    ASSERT_TRUE(CtlDropListIsOpen(id));
    const std::string picture = Shoot();
    ASSERT_FALSE(picture.empty());
    const FrameRect popup = FrameGetRect(FrameGetChild(id, CTL_DROP_LIST_CHILD_POPUP));
    EXPECT_EQ(popup.y1, 560);
    EXPECT_GT(popup.y1 - popup.y0, 30);
    EXPECT_NE(CtlReplayTestColourAt(picture, Centre(popup)), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_TRUE(TestComparePicture(GamePicture("DropListOpen"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 2, 40));
}
