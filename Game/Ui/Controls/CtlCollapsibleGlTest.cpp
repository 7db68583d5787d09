// Collapsible sections on EGL, through the capture-mode harness: an open
// one above its green body and a closed one, its body gone, each with its
// title. The header art is not in the test's game data, so its bar and
// arrow show the missing-art colour: the picture shows where they lie.

#include "Game/Ui/Controls/CtlCollapsible.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr uint32_t COLLAPSIBLE_GL_TEST_GREEN = 0xFF30A040;
constexpr Vec2 COLLAPSIBLE_GL_TEST_CONTENT = {300, 120};
constexpr FrameRect COLLAPSIBLE_GL_TEST_OPEN = {100, 400, 500, 700};
constexpr FrameRect COLLAPSIBLE_GL_TEST_CLOSED = {600, 400, 1000, 700};

// The body's content: a green block of a fixed natural size.
void CollapsibleGlTestContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = COLLAPSIBLE_GL_TEST_CONTENT.x;
        answer[1] = COLLAPSIBLE_GL_TEST_CONTENT.y;
        return;
    }
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        UiCommonDrawSolid(hdr->frameId, {msg->x0, msg->y0, msg->x1, msg->y1}, 0, COLLAPSIBLE_GL_TEST_GREEN);
        return;
    }
    FrameDefProc(hdr, param, out);
}

class CtlCollapsibleGlTest : public CCtlReplayGameTest {
protected:
    uint32_t Make(uint32_t code, const FrameRect& rect) {
        const uint32_t id = CtlCollapsibleCreate(m_screen, 0, code, 0, CollapsibleGlTestContentProc, nullptr,
                                                 TextGetCoded(12));
        FrameSetRect(id, rect);
        return id;
    }
};

}  // namespace

TEST_F(CtlCollapsibleGlTest, OpenAndClosed) {
    StartGame();
    Make(0, COLLAPSIBLE_GL_TEST_OPEN);
    CtlCollapsibleSetState(Make(1, COLLAPSIBLE_GL_TEST_CLOSED), false, false);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // Both headers fill their tops, 32 high.
    for (const FrameRect& section : {COLLAPSIBLE_GL_TEST_OPEN, COLLAPSIBLE_GL_TEST_CLOSED}) {
        EXPECT_NE(CtlReplayTestColourAt(picture, {section.x0 + 60, section.y1 - 16}), ground);
        EXPECT_EQ(CtlReplayTestColourAt(picture, {section.x0 + 60, section.y1 - 32 - 130}), ground);
    }
    // The open body lies right under its header; the closed one is gone.
    const FrameRect open = COLLAPSIBLE_GL_TEST_OPEN, closed = COLLAPSIBLE_GL_TEST_CLOSED;
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {open.x0 + 60, open.y1 - 32 - 60}),
                                  COLLAPSIBLE_GL_TEST_GREEN & 0xFFFFFF, 8));
    EXPECT_EQ(CtlReplayTestColourAt(picture, {closed.x0 + 60, closed.y1 - 32 - 60}), ground);
    EXPECT_TRUE(TestComparePicture(GamePicture("CollapsibleSections"), FRAME_REPLAY_TEST_WIDTH,
                                   FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
