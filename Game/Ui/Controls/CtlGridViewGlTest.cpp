// The grid view on EGL, through the capture-mode harness: three columns
// over four rows of coloured cells, sorted by the second column
// descending, so the rows stand from the largest value down; the headers
// show their arrows and the row list its bands. The grid's art is not in
// the test's game data, so the arrows and bands show the missing-art
// colour where they lie.

#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlGridViewInt.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Tests/TestPicture.h"

#include <map>
#include <string>

namespace {

constexpr uint32_t GRID_VIEW_GL_TEST_COLOURS[] = {0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040};
constexpr Vec2 GRID_VIEW_GL_TEST_CELL = {60, 24};
// Each cell's value (its colour's index), by frame id.
std::map<uint32_t, uint32_t> s_gridViewGlTestValues;

void GridViewGlTestCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_PAINT) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        UiCommonDrawSolid(hdr->frameId, {paint->x0 + 2, paint->y0 + 2, paint->x1 - 2, paint->y1 - 2}, 1,
                          GRID_VIEW_GL_TEST_COLOURS[s_gridViewGlTestValues[hdr->frameId] % 4]);
        return;
    }
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = GRID_VIEW_GL_TEST_CELL.x;
        msg->answer[1] = GRID_VIEW_GL_TEST_CELL.y;
        return;
    }
    FrameDefProc(hdr, param, out);
}

int32_t GridViewGlTestCompare(uint32_t a, uint32_t b) {
    return int32_t(s_gridViewGlTestValues[a]) - int32_t(s_gridViewGlTestValues[b]);
}

class CtlGridViewGlTest : public CCtlReplayGameTest {
protected:
    void TearDown() override {
        s_gridViewGlTestValues.clear();
        CCtlReplayGameTest::TearDown();
    }
};

}  // namespace

TEST_F(CtlGridViewGlTest, SortedDescending) {
    StartGame();
    const FrameRect rect = {100, 200, 400, 500};
    const uint32_t frame = FrameCreate(m_screen, 0, 1, CtlGridViewProc, nullptr);
    FrameSetRect(frame, rect);
    auto* grid = CtlInstanceFromFrame<Ui::ICtlGridView>(frame);
    for (int32_t col = 0; col < 3; ++col)
        grid->AddColumn(col, GridViewGlTestCompare, col == 2 ? CTL_GRID_COLUMN_STRETCH | CTL_GRID_COLUMN_FILL : 0);
    // Row r's cells have values r, r + 1 and r + 2 (mod 4): by the second
    // column, descending, the rows stand 2, 1, 0, 3.
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t col = 0; col < 3; ++col)
            s_gridViewGlTestValues[grid->CreateCell(row, col, GridViewGlTestCellProc)] = uint32_t(row + col) % 4;
    }
    grid->SetSortColumn(1, true);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    // The first row on view is row 2: its cells have colours 2 and 3; the
    // last is row 3, its first cell colour 3.
    const float rowsTop = rect.y1 - CTL_GRID_VIEW_HEADER_HEIGHT;
    const float firstMiddle = rowsTop - GRID_VIEW_GL_TEST_CELL.y / 2;
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {rect.x0 + 30, firstMiddle}), 0x4040E0, 8));
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {rect.x0 + 68 + 30, firstMiddle}), 0xE0E040, 8));
    const float lastMiddle = firstMiddle - 3 * GRID_VIEW_GL_TEST_CELL.y;
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {rect.x0 + 30, lastMiddle}), 0xE0E040, 8));
    // Below the rows: the ground.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {rect.x0 + 30, lastMiddle - 2 * GRID_VIEW_GL_TEST_CELL.y}), ground);
    EXPECT_TRUE(TestComparePicture(GamePicture("GridView"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}
