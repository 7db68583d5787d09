// The input-method windows replayed on EGL: a vertical reading with its
// selected string highlighted, a horizontal reading, a horizontal
// candidate page with its paging buttons and page label, and a vertical
// page with its scroll bar, each at its natural size on a dark blue
// ground. The captured frame is compared with an expected picture.

#include "Engine/Controls/CtlImeTestUtil.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlScroll.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

// The grounds over the blue: black at alpha 128; the reading's highlight
// (50, 50, 200) at alpha 200 over that; a selected row's grey.
constexpr uint32_t CTL_IME_GL_GROUND = 0x000020;
constexpr uint32_t CTL_IME_GL_HIGHLIGHT = 0x2727A4;
constexpr uint32_t CTL_IME_GL_SELECTED_ROW = 0x808080;

class CtlImeGlTest : public CCtlReplayTest {
protected:
    static uint32_t Window(uint32_t parent, FFrameProc proc, Vec2 at) {
        const uint32_t id = FrameCreate(parent, 0, 0, proc, nullptr);
        FrameSetPosAndSize(id, at, {0, 0});
        return id;
    }
};

TEST_F(CtlImeGlTest, TheReadingAndCandidateWindowsInTheirArrangements) {
    StartReplay(FrameReplayTestRecord({{}, {}}));
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    const uint32_t down = Window(screen, CtlImeReadingProc, {100, 560});
    const CtlImeTestBlock cells = CtlImeTestCells(u"nih");
    CtlImeTestSetReading(down, 0, 3, 1, cells.data(), uint32_t(cells.size()));
    const uint32_t across = Window(screen, CtlImeReadingProc, {300, 640});
    CtlImeTestSetReading(across, 1, 3, 0, cells.data(), uint32_t(cells.size()));
    const uint32_t pages = Window(screen, CtlImeCandProc, {300, 480});
    CtlImeTestSetPage(pages, {.count = 25, .selected = 12, .start = 10, .size = 5, .current = 5});
    const uint32_t list = Window(screen, CtlImeCandProc, {300, 200});
    CtlImeTestSetPage(list, {.vertical = 1, .count = 25, .selected = 3, .size = 9, .current = 9});
    RunReplay();
    const std::string rgb = Capture(1);
    ASSERT_FALSE(rgb.empty());

    // The reading's second line, its ground right of the text; the second
    // row of each page, and the pages' ground at their left edge.
    const FrameRect reading = FrameGetRect(down);
    const FrameRect horizontalRow = FrameGetRect(FrameGetChild(pages, CHILD_CANDIDATE_FIRST + 2));
    const FrameRect verticalRow = FrameGetRect(FrameGetChild(list, CHILD_CANDIDATE_FIRST + 3));
    const FrameRect bar = FrameGetRect(FrameGetChild(list, CTL_IME_CAND_CHILD_SCROLL));
    const float line = (reading.y1 - reading.y0 - 4 - 6) / 4;
    struct Case {
        const char* what;
        Vec2 at;
        uint32_t colour;
    } cases[] = {
        {"reading ground", {reading.x1 - 2, reading.y0 + 3}, CTL_IME_GL_GROUND},
        {"reading highlight", {reading.x1 - 5, reading.y1 - 2 - line - 2 - line / 2}, CTL_IME_GL_HIGHLIGHT},
        {"selected row across", {horizontalRow.x1 - 2, horizontalRow.y0 + 2}, CTL_IME_GL_SELECTED_ROW},
        {"selected row down", {verticalRow.x1 - 2, verticalRow.y0 + 2}, CTL_IME_GL_SELECTED_ROW},
        {"page ground", {FrameGetRect(list).x0 + 2, bar.y0 + 2}, CTL_IME_GL_GROUND},
    };
    for (const Case& c : cases) {
        const uint32_t colour = CtlReplayTestColourAt(rgb, c.at);
        EXPECT_TRUE(CtlReplayTestNear(colour, c.colour, 6)) << c.what;
    }
    EXPECT_TRUE(FrameIsShown(FrameGetChild(pages, CTL_IME_CAND_CHILD_NEXT_PAGE)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(list, CTL_IME_CAND_CHILD_SCROLL)));
    EXPECT_TRUE(TestComparePicture(Picture("CtlImeWindows"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, rgb, 2,
                                   4));
}

}  // namespace
