// Recorded key input replayed into the frame system on EGL: a UI screen of
// 1024 x 768 units holds two panels on a dark blue ground, the left one
// registered for F1, the right one holding the focus. A key down recolours
// the panel that receives it and the key up restores it; the captured
// frames are compared with expected pictures.

#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameReplayTestUtil.h"
#include "Tests/TestPicture.h"

#include <map>
#include <utility>

namespace {

constexpr uint32_t KEY_F1 = 32;
constexpr uint32_t KEY_A = 10;

// What a panel draws while its key is up and while it is down.
struct ReplayPanel {
    CIGrMaterial* up;
    CIGrMaterial* down;
    bool pressed = false;
};
std::map<uint32_t, ReplayPanel> s_replayPanels;

void ReplayPanelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    ReplayPanel& panel = s_replayPanels[hdr->frameId];
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT:
        FrameSetContentQuad(hdr->frameId, {0, 0, 384, 512}, panel.pressed ? panel.down : panel.up, {1, 1}, {0, 0}, 0);
        break;
    case FRAME_MSG_KEY_DOWN:
    case FRAME_MSG_KEY_UP:
        panel.pressed = hdr->msgId == FRAME_MSG_KEY_DOWN;
        FrameInvalidate(hdr->frameId);
        break;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}

uint32_t ReplayPixel(const std::string& rgb, uint32_t x, uint32_t y) {
    const size_t at = (size_t(y) * FRAME_REPLAY_TEST_WIDTH + x) * 3;
    return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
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
        const uint32_t left = Panel(screen, {64, 128, 448, 640}, 0xFFFF8000, 0xFF00FF00);
        const uint32_t right = Panel(screen, {576, 128, 960, 640}, 0xFFFF0000, 0xFF0080FF);
        FrameRegisterKey(left, KEY_F1, 0);
        FrameSetFocus(right);
    }
    uint32_t Panel(uint32_t parent, FrameRect rect, uint32_t up, uint32_t down) {
        const uint32_t id = FrameCreate(parent, 0, 0, ReplayPanelProc, nullptr);
        s_replayPanels[id] = {Colour(up), Colour(down)};
        FrameSetRect(id, rect);
        return id;
    }
};

// The frames as built, with F1 down, then with A down instead, then all up.
std::vector<FrameReplayTestStep> ReplayKeyScript() {
    return {
        {},
        {FrameReplayTestKey(EVENT_KEY_DOWN, KEY_F1)},
        {FrameReplayTestKey(EVENT_KEY_UP, KEY_F1), FrameReplayTestKey(EVENT_KEY_DOWN, KEY_A)},
        {FrameReplayTestKey(EVENT_KEY_UP, KEY_A)},
    };
}

TEST_F(FrameReplayGlTest, ReplayedKeysRecolourTheirPanelsInTheCapturedFrames) {
    StartReplay(FrameReplayTestRecord(ReplayKeyScript()));
    BuildPanels();
    RunReplay();
    // One picture per recorded advance, numbered from 0.
    for (uint32_t frame = 0; frame < 4; ++frame)
        ASSERT_FALSE(Capture(frame).empty()) << frame;
    EXPECT_FALSE(std::filesystem::exists(CapturePath(4)));

    struct Case {
        uint32_t frame;
        uint32_t left, right;  // the panels' centres
    };
    const Case cases[] = {
        {0, 0xFF8000, 0xFF0000},
        {1, 0x00FF00, 0xFF0000},  // F1 goes to its registration
        {2, 0xFF8000, 0x0080FF},  // A goes to the focus
        {3, 0xFF8000, 0xFF0000},
    };
    for (const Case& c : cases) {
        const std::string rgb = Capture(c.frame);
        EXPECT_EQ(ReplayPixel(rgb, 160, 240), c.left) << c.frame;
        EXPECT_EQ(ReplayPixel(rgb, 480, 240), c.right) << c.frame;
        EXPECT_EQ(ReplayPixel(rgb, 320, 20), 0x000040u) << c.frame;  // the ground between
    }
    const std::pair<uint32_t, const char*> pictures[] = {
        {0, "FrameReplayBuilt"}, {1, "FrameReplayF1"}, {2, "FrameReplayA"}};
    for (const auto& [frame, name] : pictures)
        EXPECT_TRUE(TestComparePicture(Picture(name), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                       Capture(frame), 2, 4));
}

}  // namespace
