// A text control replayed on EGL: plain text, a coloured span, a link at
// rest and under the mouse, and an inline image (of a file that cannot be
// read: the device's placeholder); the captured frames are compared with
// expected pictures.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr FrameRect CTL_TEXT_GL_RECT = {100, 500, 500, 600};
constexpr Vec2 CTL_TEXT_GL_ON_LINK = {104, 594};  // the link starts the first line

// A UI point of the 1024 x 768 screen as the replayed mouse gives it.
FrameReplayTestEvent CtlTextGlMove(float x, float y) {
    return FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, x / 1024, y / 768, 0);
}

// The brightest pixel's colour of a UI rectangle, as 0xRRGGBB.
uint32_t CtlTextGlBrightest(const std::string& rgb, const FrameRect& rect) {
    uint32_t best = 0, bestSum = 0;
    for (uint32_t py = uint32_t((768 - rect.y1) * 0.625f); py < uint32_t((768 - rect.y0) * 0.625f); ++py) {
        for (uint32_t px = uint32_t(rect.x0 * 0.625f); px < uint32_t(rect.x1 * 0.625f); ++px) {
            const uint32_t pixel = CtlReplayTestPixel(rgb, px, py);
            if (pixel == ~0u)
                return ~0u;
            const uint32_t sum = (pixel >> 16) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            if (sum > bestSum) {
                best = pixel;
                bestSum = sum;
            }
        }
    }
    return best;
}

class CtlTextGlTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        TextSetDecoder(nullptr);
        CCtlReplayTest::ReleaseResources();
    }

    static float Width(const char16_t* text) {
        return FrameMeasureText(1, text, uint32_t(std::char_traits<char16_t>::length(text)), {0, 0, 1000, 100}, 0,
                                FRAME_TEXT_STYLE_DEFAULT, 0, nullptr)
            .x;
    }

    CCtlTextTestDecoder m_decoder;
};

TEST_F(CtlTextGlTest, TextColoursALinkAtRestAndHoveredAndAnImageInTheCapturedFrames) {
    StartReplay(FrameReplayTestRecord({
        {},
        {CtlTextGlMove(CTL_TEXT_GL_ON_LINK.x, CTL_TEXT_GL_ON_LINK.y)},
        {CtlTextGlMove(300, 300)},
    }));
    // Replays hide the cursor, and so the mouse-over frame; hovering is shown here.
    FrameShowCursor(true);
    TextSetDecoder(&m_decoder);
    m_decoder.m_atOnce = true;
    m_decoder.m_prefix = u"<a=1>link</a> and <c=#FF4040>red words</c> then plain text.<br>"
                         u"<img=0 size=(32,32) halign=center>Text ";
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    const uint32_t id = FrameCreate(screen, 0, 0, CtlTextFrameProc, nullptr);
    FrameSetRect(id, CTL_TEXT_GL_RECT);
    const char16_t* names[] = {u"missing.tex"};
    CtlInstanceFromFrame<ICtlText>(id)->SetCodedTextWithImages(u"\x0101", 1, names);
    RunReplay();
    std::string frames[3];
    for (uint32_t i = 0; i < 3; ++i) {
        frames[i] = Capture(i);
        ASSERT_FALSE(frames[i].empty()) << i;
    }
    // The link in its colour, then its hover colour, then again at rest;
    // the span in its own. Thin glyphs shown smaller than drawn reach a
    // little below their colour; the hover colour is brighter in each
    // channel.
    const uint32_t link = FrameGetChild(id, CTL_TEXT_CHILD_LINK);
    const FrameRect linkRect = FrameGetRect(link);
    const uint32_t linkColours[3] = {0x64BEEB, 0x78D2FF, 0x64BEEB};
    uint32_t shown[3];
    for (uint32_t i = 0; i < 3; ++i) {
        shown[i] = CtlTextGlBrightest(frames[i], linkRect);
        EXPECT_TRUE(CtlReplayTestNear(shown[i], linkColours[i], 24)) << i;
    }
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_GT((shown[1] >> shift) & 0xFF, (shown[0] >> shift) & 0xFF) << shift;
    EXPECT_EQ(shown[2], shown[0]);
    const float lineHeight = linkRect.y1 - linkRect.y0;
    const float red = CTL_TEXT_GL_RECT.x0 + Width(u"link and ");
    EXPECT_TRUE(CtlReplayTestNear(
        CtlTextGlBrightest(frames[0], {red, CTL_TEXT_GL_RECT.y1 - lineHeight, red + Width(u"red words"),
                                       CTL_TEXT_GL_RECT.y1}),
        0xFF4040, 24));
    for (const uint32_t frame : {0u, 1u})
        EXPECT_TRUE(TestComparePicture(Picture(frame ? "CtlTextHover" : "CtlTextRest"),
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, frames[frame], 2, 4));
}

}  // namespace
