// The scroll view drawn on EGL through the capture-mode harness: a view
// with both bars and a header over a checkered content, scrolled by the
// wheel over the content and over the horizontal bar; the captured frames
// are compared with expected pictures.

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlView.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr FrameRect VIEW_PICTURE_RECT = {300, 200, 700, 500};
constexpr Vec2 VIEW_PICTURE_CONTENT = {600, 800};
constexpr float VIEW_PICTURE_CELL = 100;
constexpr float VIEW_PICTURE_HEADER = 24;

struct ViewPictureArt {
    CIGrMaterial* cells[2];
    CIGrMaterial* corner;  // the content's top-left cell
    CIGrMaterial* header;
};
ViewPictureArt s_viewPictureArt;

void ViewPictureAnswer(void* param, Vec2 size) {
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    answer[0] = size.x;
    answer[1] = size.y;
}

void ViewPictureContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE)
        ViewPictureAnswer(param, VIEW_PICTURE_CONTENT);
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        const int columns = int(msg->width / VIEW_PICTURE_CELL), rows = int(msg->height / VIEW_PICTURE_CELL);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const float x = float(column) * VIEW_PICTURE_CELL, y = float(row) * VIEW_PICTURE_CELL;
                CIGrMaterial* material = row == rows - 1 && column == 0 ? s_viewPictureArt.corner
                                                                         : s_viewPictureArt.cells[(row + column) % 2];
                FrameSetContentQuad(hdr->frameId, {x, y, x + VIEW_PICTURE_CELL, y + VIEW_PICTURE_CELL}, material,
                                    {1, 1}, {0, 0}, 0);
            }
        }
    }
    FrameDefProc(hdr, param, out);
}

void ViewPictureHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE)
        ViewPictureAnswer(param, {100, VIEW_PICTURE_HEADER});
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        FrameSetContentQuad(hdr->frameId, {0, 0, msg->width, msg->height}, s_viewPictureArt.header, {1, 1}, {0, 0},
                            0);
    }
    FrameDefProc(hdr, param, out);
}

// The wheel at a point of the 1024 x 768 screen, y up.
FrameReplayTestEvent ViewPictureWheel(float x, float y) {
    return FrameReplayTestMouse(EVENT_OS_MOUSE_WHEEL, uint32_t(-120), x / 1024, y / 768, 0);
}

class CtlViewGlTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        CCtlReplayTest::ReleaseResources();
        s_viewPictureArt = {};
    }
    uint32_t BuildView() {
        s_viewPictureArt = {{Colour(0xFFC08040), Colour(0xFF4080C0)}, Colour(0xFFE0E0E0), Colour(0xFF40A040)};
        const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
        CtlViewFrameRecord content{0, ViewPictureContentProc, nullptr};
        const uint32_t view = FrameCreate(
            screen, CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM, 0, CtlViewBaseProc, &content);
        CtlViewSetHeader(view, 0, ViewPictureHeaderProc, nullptr);
        FrameSetRect(view, VIEW_PICTURE_RECT);
        return view;
    }
};

TEST_F(CtlViewGlTest, TheViewShowsItsBarsHeaderAndContentAndScrollsWithTheWheel) {
    // Three wheel steps down over the content, two over the horizontal bar
    // (steps towards its right end), then time for the glides to end.
    std::vector<FrameReplayTestStep> script = {
        {},
        {ViewPictureWheel(500, 350)},
        {ViewPictureWheel(500, 350)},
        {ViewPictureWheel(500, 350)},
        {ViewPictureWheel(500, 210)},
        {ViewPictureWheel(500, 210)},
    };
    script.resize(script.size() + 30);
    StartReplay(FrameReplayTestRecord(script));
    const uint32_t view = BuildView();
    RunReplay();
    const uint32_t last = uint32_t(script.size()) - 1;
    ASSERT_FALSE(Capture(last).empty());
    EXPECT_EQ(96u, CtlViewGetScrollInfo(view).position);
    EXPECT_EQ(64u, CtlViewGetHorizontalScrollInfo(view).position);

    // The content's top-left cell, in capture pixels: at the view's corner
    // below the header, then moved left and up by the scroll.
    struct Case {
        uint32_t frame;
        uint32_t x, y;
        uint32_t rgb;
    } cases[] = {
        {0, 200, 190, 0xE0E0E0},  // the corner cell
        {0, 270, 190, 0xC08040},  // right of it
        {0, 200, 174, 0x40A040},  // the header above it
        {last, 200, 190, 0xC08040},
        {last, 200, 174, 0x40A040},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestPixel(Capture(c.frame), c.x, c.y), c.rgb))
            << c.frame << " " << c.x << " " << c.y;
    EXPECT_TRUE(TestComparePicture(Picture("CtlViewStart"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(0), 2, 4));
    EXPECT_TRUE(TestComparePicture(Picture("CtlViewScrolled"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(last), 2, 4));
}

}  // namespace
