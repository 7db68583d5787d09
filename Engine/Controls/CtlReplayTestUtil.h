#pragma once
// The capture-mode harness for the controls' picture tests: expected
// pictures in Engine/Controls/Pictures, a font manager without a glyph
// cache from an earlier device at the start (the harness shuts it down at
// the end), and the captured pixels' colours.

#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameReplayTestUtil.h"

#include <gtest/gtest.h>

#include <string>

// A captured pixel by column and row (rows from the top), as 0xRRGGBB; ~0
// outside the picture.
inline uint32_t CtlReplayTestPixel(const std::string& rgb, size_t column, size_t row) {
    const size_t at = 3 * (row * FRAME_REPLAY_TEST_WIDTH + column);
    return column < FRAME_REPLAY_TEST_WIDTH && at + 3 <= rgb.size()
               ? uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint32_t(uint8_t(rgb[at + 2]))
               : ~0u;
}

// A captured pixel at a point of the 1024 x 768 UI screen (y up), as
// 0xRRGGBB; ~0 outside the picture.
inline uint32_t CtlReplayTestColourAt(const std::string& rgb, Vec2 point) {
    return CtlReplayTestPixel(rgb, size_t(point.x * (FRAME_REPLAY_TEST_WIDTH / 1024.0f)),
                              size_t((768 - point.y) * (FRAME_REPLAY_TEST_HEIGHT / 768.0f)));
}

// Whether a captured pixel is within tolerance of a colour in each channel
// (alpha ignored); colour textures are stored compressed. A pixel outside
// the picture is near none.
inline testing::AssertionResult CtlReplayTestNear(uint32_t pixel, uint32_t colour, int tolerance = 4) {
    for (const uint32_t shift : {0u, 8u, 16u}) {
        const int difference = int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF);
        if (pixel == ~0u || difference > tolerance || difference < -tolerance) {
            testing::Message message;  // one message, so that std::hex holds for both
            message << std::hex << pixel << " is not near " << colour;
            return testing::AssertionFailure() << message;
        }
    }
    return testing::AssertionSuccess();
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
