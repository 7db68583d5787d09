// A selection list replayed into the frame system on EGL: four rows stacked
// from the list's top edge, the first selected at once; a press selects the
// third, a right press hides it, the selection moves on to the fourth and
// the stack closes up. The captured frames are compared with expected
// pictures.

#include "Engine/Controls/CtlFrameList.h"

#include "Engine/Controls/CtlFrameListTestItems.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

constexpr FrameRect CTL_FLIST_GL_LIST = {256, 160, 768, 608};
constexpr float CTL_FLIST_GL_ROW = 96;
constexpr uint32_t CTL_FLIST_GL_ROWS = 4;

// Row colours by child code, and the selected row's.
CIGrMaterial* s_ctlFlistGlRows[CTL_FLIST_GL_ROWS + 1];
CIGrMaterial* s_ctlFlistGlSelected;

void CtlFlistGlPaintRow(uint32_t itemId, bool selected, const FramePaintMsg& paint) {
    CIGrMaterial* material =
        selected ? s_ctlFlistGlSelected : s_ctlFlistGlRows[FrameGetChildCode(itemId)];
    FrameSetContentQuad(itemId, {4, 4, paint.width - 4, paint.height - 4}, material, {1, 1}, {0, 0},
                        0);
}

// A button event at a UI point of the 1024 x 768 screen.
FrameReplayTestEvent CtlFlistGlButton(uint32_t id, uint32_t button, Vec2 at, uint32_t held) {
    return FrameReplayTestMouse(id, button, at.x / 1024, at.y / 768, held);
}

class CtlFrameListGlTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        CCtlReplayTest::ReleaseResources();
        s_ctlFlistTestPaint = nullptr;
        s_ctlFlistTestLog.clear();
        s_ctlFlistTestKeys.clear();
    }
    void BuildList() {
        const uint32_t colours[CTL_FLIST_GL_ROWS] = {0xFFC03030, 0xFF30A030, 0xFF3050D0,
                                                     0xFFA040A0};
        for (uint32_t code = 1; code <= CTL_FLIST_GL_ROWS; ++code)
            s_ctlFlistGlRows[code] = Colour(colours[code - 1]);
        s_ctlFlistGlSelected = Colour(0xFFF0E060);
        s_ctlFlistTestPaint = CtlFlistGlPaintRow;
        const uint32_t owner = FrameCreate(0, 0, 0, CtlFlistTestOwnerProc, nullptr);
        const uint32_t list = FrameCreate(
            owner, CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR | CTL_FRAME_LIST_STYLE_SELECT_FIRST, 0,
            CtlFrameListSelectProc, nullptr);
        FrameSetRect(list, CTL_FLIST_GL_LIST);
        for (uint32_t code = 1; code <= CTL_FLIST_GL_ROWS; ++code) {
            CtlFlistTestItemRecord record{512, CTL_FLIST_GL_ROW};
            CtlFrameListAddItem(list, 0, code, CtlFlistTestItemProc, &record);
        }
    }
    // Row n's centre on the UI screen while rows 1 to n - 1 are shown.
    static Vec2 RowCentre(uint32_t row) {
        return {(CTL_FLIST_GL_LIST.x0 + CTL_FLIST_GL_LIST.x1) / 2,
                CTL_FLIST_GL_LIST.y1 - (float(row) - 0.5f) * CTL_FLIST_GL_ROW};
    }
};

TEST_F(CtlFrameListGlTest, RowsShowTheSelectionAsItMovesAndTheStackClosesUp) {
    const Vec2 third = RowCentre(3);
    StartReplay(FrameReplayTestRecord({
        {},
        {CtlFlistGlButton(EVENT_OS_MOUSE_DOWN, 0, third, 1)},
        {CtlFlistGlButton(EVENT_OS_MOUSE_UP, 0, third, 0)},
        {CtlFlistGlButton(EVENT_OS_MOUSE_DOWN, 1, third, 2)},
        {CtlFlistGlButton(EVENT_OS_MOUSE_UP, 1, third, 0)},
    }));
    BuildList();
    RunReplay();
    for (uint32_t frame = 0; frame < 5; ++frame)
        ASSERT_FALSE(Capture(frame).empty()) << frame;

    constexpr uint32_t SELECTED = 0xF0E060;
    struct Case {
        uint32_t frame;
        uint32_t rows[CTL_FLIST_GL_ROWS];  // the colours at rows 1 to 4 of the stack
    } cases[] = {
        {0, {SELECTED, 0x30A030, 0x3050D0, 0xA040A0}},
        {1, {0xC03030, 0x30A030, SELECTED, 0xA040A0}},
        // Row 3 is hidden: row 4 moved up and took the selection.
        {3, {0xC03030, 0x30A030, SELECTED, 0x000040}},
    };
    for (const Case& c : cases) {
        const std::string rgb = Capture(c.frame);
        for (uint32_t row = 1; row <= CTL_FLIST_GL_ROWS; ++row) {
            const uint32_t pixel = CtlReplayTestColourAt(rgb, RowCentre(row));
            EXPECT_TRUE(CtlReplayTestNear(pixel, c.rows[row - 1], 2))
                << c.frame << " row " << row << ": " << std::hex << pixel;
        }
    }
    const std::pair<uint32_t, const char*> pictures[] = {
        {0, "CtlFrameListFirst"}, {1, "CtlFrameListPressed"}, {3, "CtlFrameListHidden"}};
    for (const auto& [frame, name] : pictures)
        EXPECT_TRUE(TestComparePicture(Picture(name), FRAME_REPLAY_TEST_WIDTH,
                                       FRAME_REPLAY_TEST_HEIGHT, Capture(frame), 2, 4));
}

}  // namespace
