// Recorded input replayed into the frame system on EGL: the UI screen holds
// two panels on a dark blue ground, the left one registered for F1, the
// right one holding the focus, both taking the left mouse button. A key
// down or a press recolours the panel that receives it and the key up or
// release restores it; the captured frames are compared with expected
// pictures.

#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameReplayTestUtil.h"
#include "Tests/TestPicture.h"

#include <array>
#include <map>
#include <utility>

namespace {

constexpr uint32_t KEY_F1 = 32;
constexpr uint32_t KEY_A = 10;
constexpr FrameRect LEFT_PANEL = {64, 128, 448, 640};
constexpr FrameRect RIGHT_PANEL = {576, 128, 960, 640};

// What a panel draws: at rest, while it holds a key down, while it holds
// the mouse button.
struct ReplayPanel {
    CIGrMaterial* materials[3];
    uint32_t shown = 0;
};
std::map<uint32_t, ReplayPanel> s_replayPanels;

void ReplayPanelShow(uint32_t frameId, uint32_t shown) {
    s_replayPanels[frameId].shown = shown;
    FrameInvalidate(frameId);
}

void ReplayPanelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    const ReplayPanel& panel = s_replayPanels[hdr->frameId];
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT:
        FrameSetContentQuad(hdr->frameId, {0, 0, LEFT_PANEL.x1 - LEFT_PANEL.x0, LEFT_PANEL.y1 - LEFT_PANEL.y0},
                            panel.materials[panel.shown], {1, 1}, {0, 0}, 0);
        break;
    case FRAME_MSG_KEY_DOWN: ReplayPanelShow(hdr->frameId, 1); break;
    case FRAME_MSG_MOUSE_DOWN: ReplayPanelShow(hdr->frameId, 2); break;
    case FRAME_MSG_KEY_UP:
    case FRAME_MSG_MOUSE_UP: ReplayPanelShow(hdr->frameId, 0); break;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}

// A pixel as 0xRRGGBB; ~0 for a missing picture.
uint32_t ReplayPixel(const std::string& rgb, uint32_t x, uint32_t y) {
    const size_t at = (size_t(y) * FRAME_REPLAY_TEST_WIDTH + x) * 3;
    if (at + 3 > rgb.size())
        return ~0u;
    return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
}

FrameReplayTestEvent ReplayButton(uint32_t id, float x, float y, uint32_t held) {
    return FrameReplayTestMouse(id, 0, x, y, held);
}

class FrameReplayGlTest : public CFrameReplayTest {
protected:
    void ReleaseResources() override {
        CFrameReplayTest::ReleaseResources();
        s_replayPanels.clear();
    }
    // The screen frame with the two panels; the right one takes the focus.
    void BuildPanels() {
        const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
        const uint32_t left = Panel(screen, LEFT_PANEL, {0xFFFF8000, 0xFF00FF00, 0xFFFFFF00});
        const uint32_t right = Panel(screen, RIGHT_PANEL, {0xFFFF0000, 0xFF0080FF, 0xFFFF00FF});
        FrameRegisterKey(left, KEY_F1, 0);
        FrameSetFocus(right);
    }
    uint32_t Panel(uint32_t parent, FrameRect rect, const std::array<uint32_t, 3>& colours) {
        const uint32_t id = FrameCreate(parent, 0, 0, ReplayPanelProc, nullptr);
        ReplayPanel& panel = s_replayPanels[id];
        for (size_t i = 0; i < colours.size(); ++i)
            panel.materials[i] = Colour(colours[i]);
        FrameSetRect(id, rect);
        FrameEnableMouse(id, FRAME_MOUSE_ENABLE_BUTTON0);
        return id;
    }
};

TEST_F(FrameReplayGlTest, ReplayedKeysAndPressesRecolourTheirPanelsInTheCapturedFrames) {
    // The left panel's centre, (256, 384) of 1024 x 768, y growing upward.
    const float x = 0.25f, y = 0.5f;
    StartReplay(FrameReplayTestRecord({
        {},
        {FrameReplayTestKey(EVENT_KEY_DOWN, KEY_F1)},
        {FrameReplayTestKey(EVENT_KEY_UP, KEY_F1), FrameReplayTestKey(EVENT_KEY_DOWN, KEY_A)},
        {FrameReplayTestKey(EVENT_KEY_UP, KEY_A),
         FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, x, y, 0),
         ReplayButton(EVENT_OS_MOUSE_DOWN, x, y, 1)},
        {ReplayButton(EVENT_OS_MOUSE_UP, x, y, 0)},
    }));
    // A replay runs with the cursor hidden.
    EXPECT_FALSE(FrameIsCursorShown());
    BuildPanels();
    RunReplay();
    // One picture per recorded advance, numbered from 0.
    for (uint32_t frame = 0; frame < 5; ++frame)
        ASSERT_FALSE(Capture(frame).empty()) << frame;
    EXPECT_FALSE(std::filesystem::exists(CapturePath(5)));

    struct Case {
        uint32_t frame;
        uint32_t left, right;  // the panels' centres
    };
    const Case cases[] = {
        {0, 0xFF8000, 0xFF0000},
        {1, 0x00FF00, 0xFF0000},  // F1 goes to its registration
        {2, 0xFF8000, 0x0080FF},  // A goes to the focus
        {3, 0xFFFF00, 0xFF0000},  // the press to the panel under it
        {4, 0xFF8000, 0xFF0000},
    };
    for (const Case& c : cases) {
        const std::string rgb = Capture(c.frame);
        EXPECT_EQ(ReplayPixel(rgb, 160, 240), c.left) << c.frame;
        EXPECT_EQ(ReplayPixel(rgb, 480, 240), c.right) << c.frame;
        EXPECT_EQ(ReplayPixel(rgb, 320, 20), 0x000040u) << c.frame;  // the ground between
    }
    const std::pair<uint32_t, const char*> pictures[] = {
        {1, "FrameReplayF1"}, {2, "FrameReplayA"}, {3, "FrameReplayPress"}};
    for (const auto& [frame, name] : pictures)
        EXPECT_TRUE(TestComparePicture(Picture(name), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                       Capture(frame), 2, 4));
}

// The UI keeps the recorded window's screen, so a replayed press lands on
// the frame it hit when it was recorded; the capture shows that screen
// scaled to 640 x 480.
TEST_F(FrameReplayGlTest, APressLandsWhereItWasRecordedWhateverTheRecordedWindowSize) {
    struct Case {
        uint32_t width, height;   // recorded
        float x, y;               // the press, near the left panel's lower left corner in that screen
        uint32_t pixelX, pixelY;  // the panel's centre in the capture
    };
    const Case cases[] = {
        {1024, 768, 80.0f / 1024, 150.0f / 768, 160, 240},
        {1920, 1080, 100.0f / 1920, 300.0f / 1080, 85, 309},
        {800, 600, 80.0f / 1024, 150.0f / 768, 160, 240},  // raised to 1024 x 768
    };
    for (const Case& c : cases) {
        StartReplay(FrameReplayTestRecord({
            {{EVENT_WINDOW_SIZED, {c.width, c.height}}},
            {ReplayButton(EVENT_OS_MOUSE_DOWN, c.x, c.y, 1)},
        }));
        BuildPanels();
        RunReplay();
        EXPECT_EQ(ReplayPixel(Capture(0), c.pixelX, c.pixelY), 0xFF8000u) << c.width;
        EXPECT_EQ(ReplayPixel(Capture(1), c.pixelX, c.pixelY), 0xFFFF00u) << c.width;
        StopReplay();
        s_replayPanels.clear();
    }
}

}  // namespace
