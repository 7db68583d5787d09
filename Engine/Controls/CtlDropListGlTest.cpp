// A drop list of the test skin on EGL, through the capture-mode harness:
// the selected entry in its box, and the popup opened by a press hanging
// below it, the entry under the dragged cursor highlighted.

#include "Engine/Controls/CtlDropListTestSkin.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Tests/TestPicture.h"

namespace {

class CtlDropListGlTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        CCtlReplayTest::ReleaseResources();
        s_ctlDropListTest = {};
    }
};

}  // namespace

TEST_F(CtlDropListGlTest, TheOpenPopupHangsBelowWithTheDraggedOverEntryHighlighted) {
    // The box is (100, 600) to (300, 630); the popup's three entries of 20
    // fill (100, 540) to (300, 600), the second from 560 to 580.
    const float boxX = 200.0f / 1024, boxY = 615.0f / 768, entryY = 570.0f / 768;
    StartReplay(FrameReplayTestRecord({
        {},
        {FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, boxX, boxY, 0),
         FrameReplayTestMouse(EVENT_OS_MOUSE_DOWN, 0, boxX, boxY, 1)},
        {FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, boxX, entryY, 1)},
    }));
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    const uint32_t id = FrameCreate(screen, 0, 0, CtlDropListTestSkinProc, nullptr);
    CtlDropListAddEntry(id, 1, u"One");
    CtlDropListAddEntry(id, 2, u"Three");
    CtlDropListAddEntry(id, 3, u"Seventeen");
    CtlDropListSelect(id, 3);
    FrameSetPosAndSize(id, {100, 600}, {200, 30});
    RunReplay();
    ASSERT_TRUE(CtlDropListIsOpen(id));
    EXPECT_EQ(s_ctlDropListTest.highlights,
              (std::vector<CtlDropListTestHighlight>{{3, true}, {3, false}, {2, true}}));
    EXPECT_TRUE(TestComparePicture(Picture("CtlDropListOpen"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(2), 2, 4));
}
