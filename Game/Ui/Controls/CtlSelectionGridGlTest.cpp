// The selection grid on EGL, through the capture-mode harness: above, a
// grid of eight coloured elements in two rows at rest on its first page
// (the arriving column hidden, the forward arrow and the edge fades
// shown); below, the same grid gliding to its second page, its leaving
// column half faded. The grid's art is not in the test's game data, so the
// fades and arrows show the missing-art colour where they lie.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Controls/CtlSelectionGridInt.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr uint32_t GRID_GL_TEST_COLOURS[] = {0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040,
                                             0xFFE040E0, 0xFF40E0E0, 0xFFE09040, 0xFFF0F0F0};
constexpr Vec2 GRID_GL_TEST_ELEMENT = {60, 60};

void GridGlTestElementProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_PAINT) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t index = FrameGetChildCode(hdr->frameId) - CTL_SELECTION_GRID_CHILD_ELEMENT;
        UiCommonDrawSolid(hdr->frameId, {paint->x0 + 2, paint->y0 + 2, paint->x1 - 2, paint->y1 - 2}, 0,
                          GRID_GL_TEST_COLOURS[index % 8]);
    }
    FrameDefProc(hdr, param, out);
}

class CtlSelectionGridGlTest : public CCtlReplayGameTest {
protected:
    uint32_t Make(const FrameRect& rect, uint32_t code) const {
        const uint32_t grid = FrameCreate(m_screen, 0, code, CtlSelectionGridProc, nullptr);
        FrameSetRect(grid, rect);
        auto* object = CtlInstanceFromFrame<Ui::ICtlSelectionGrid>(grid);
        object->SetElementSize(GRID_GL_TEST_ELEMENT);
        object->SetGridSize(3, 2);
        for (uint32_t n = 0; n < 8; ++n)
            object->AddElement(0, GridGlTestElementProc);
        return grid;
    }
};

}  // namespace

TEST_F(CtlSelectionGridGlTest, AtRestAndGliding) {
    StartGame();
    const FrameRect resting = {100, 400, 600, 600};
    const FrameRect gliding = {100, 100, 600, 300};
    Make(resting, 1);
    const uint32_t moving = Make(gliding, 2);
    CtlDialogTestInstance<Ui::CCtlSelectionGrid>(moving, CtlSelectionGridProc)
        ->ScrollPage(CTL_SELECTION_GRID_CHILD_FORWARD);
    FrameSystemAdvance(0.044f, 0.044f, 0.044f);
    FrameSystemAdvance(0.044f, 0.044f, 0.044f);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const float left = 20 + 30 + CTL_SELECTION_GRID_ARROW_GAP + 5;  // the first column's centre
    // Element 0 in the top row's first column, element 5 in the second
    // row's second column (row 1 starts at element 4).
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {100 + left, 400 + 160}), 0xE04040, 8));
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {100 + left + 60, 400 + 100}), 0x40E0E0, 8));
    // The arriving column of the lower row at rest: nothing.
    EXPECT_EQ(CtlReplayTestColourAt(picture, {100 + left + 180, 400 + 100}), ground);
    // Gliding: the leaving column (element 4 in the lower row) part faded,
    // so neither its colour nor the ground.
    const float glide = CtlDialogTestInstance<Ui::CCtlSelectionGrid>(moving, CtlSelectionGridProc)->GetScroll().value;
    ASSERT_GT(glide, 0.2f);
    ASSERT_LT(glide, 0.8f);
    const uint32_t fading = CtlReplayTestColourAt(picture, {100 + left - 60 * glide, 100 + 100});
    EXPECT_FALSE(CtlReplayTestNear(fading, ground, 8));
    EXPECT_FALSE(CtlReplayTestNear(fading, 0xE040E0, 8));
    EXPECT_TRUE(TestComparePicture(GamePicture("SelectionGrid"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}
