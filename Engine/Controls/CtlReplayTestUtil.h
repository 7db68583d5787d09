#pragma once
// The capture-mode harness for the controls' picture tests: expected
// pictures in Engine/Controls/Pictures, a font manager without a glyph
// cache from an earlier device at the start (the harness shuts it down at
// the end), and the captured pixels' colours.

#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameReplayTestUtil.h"

#include <string>

// A captured pixel at a point of the 1024 x 768 UI screen (y up), as
// 0xRRGGBB; ~0 outside the picture.
inline uint32_t CtlReplayTestColourAt(const std::string& rgb, Vec2 point) {
    const size_t column = size_t(point.x * FRAME_REPLAY_TEST_WIDTH / 1024);
    const size_t row = size_t((768 - point.y) * FRAME_REPLAY_TEST_HEIGHT / 768);
    const size_t at = 3 * (row * FRAME_REPLAY_TEST_WIDTH + column);
    return at + 3 <= rgb.size() ? uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 |
                                      uint32_t(uint8_t(rgb[at + 2]))
                                : ~0u;
}

// Colour textures are stored compressed: each channel within 4.
inline bool CtlReplayTestNear(uint32_t a, uint32_t b) {
    for (const uint32_t shift : {0u, 8u, 16u}) {
        const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (difference > 4 || difference < -4)
            return false;
    }
    return true;
}

class CCtlReplayTest : public CFrameReplayTest {
protected:
    void SetUp() override {
        FontMgrGetContext()->Shutdown();
        CFrameReplayTest::SetUp();
    }
    static std::string Picture(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Engine/Controls/Pictures/" + name + ".ppm";
    }
};
