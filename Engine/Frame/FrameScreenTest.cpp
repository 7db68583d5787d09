/*
 * Checks how a window size and a font scale step become the UI screen's size and pixel size, and
 * how snapping and layout follow them. Screen and scale step are global, so the fixture puts both
 * back after each test. Most tests call the screen functions directly; the last one runs the frame
 * system, because a new scale reaches the frames through an advance.
 */
#include "Engine/Frame/FrameInt.h"

#include <gtest/gtest.h>

namespace {

class FrameScreenTest : public testing::Test {
protected:
    void TearDown() override {
        FontMgrSetScaleStep(0);
        FrameScreenReset();
    }
};

// The width is raised first, then the height: 500 x 100 becomes 1024 x 204.8, then 3840 x 768. The
// 76800 and 102400 cases hit the caps for extreme shapes.
TEST_F(FrameScreenTest, WindowIsRaisedToTheMinimumKeepingItsShapeThenScaled) {
    struct Case {
        uint32_t width, height;
        int32_t step;  // negative steps scale by 1 + step / 10
        float w, h, pixel;
    } cases[] = {
        {800, 600, 0, 1024, 768, 1},
        {1920, 600, 0, 2457.6f, 768, 1},
        {1920, 1080, -2, 2400, 1350, 1.25f},
        {1024, 768, -5, 2048, 1536, 2},
        {500, 100, 0, 3840, 768, 1},
        {10, 100000, 0, 1024, 76800, 1},
        {100000, 10, 0, 102400, 768, 1},
        {0, 0, 0, 1024, 768, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " step " << c.step);
        // Without the reset the 0 x 0 case would count as a minimised window and keep the size of
        // the case before it.
        FrameScreenReset();
        FontMgrSetScaleStep(c.step);
        FrameScreenSetWindowSize(c.width, c.height);
        EXPECT_FLOAT_EQ(c.w, FrameGetScreenSize().x);
        EXPECT_FLOAT_EQ(c.h, FrameGetScreenSize().y);
        EXPECT_FLOAT_EQ(c.pixel, FrameGetPixelSize());
    }
}

TEST_F(FrameScreenTest, MinimisedWindowKeepsTheSizeItHad) {
    FrameScreenSetWindowSize(1920, 1080);
    FrameScreenSetWindowSize(0, 500);
    FrameScreenSetWindowSize(500, 0);
    EXPECT_EQ((Vec2{1920, 1080}), FrameGetScreenSize());
    // A new UI scale still applies to the size kept.
    FontMgrSetScaleStep(-5);
    FrameScreenSetWindowSize(0, 0);
    EXPECT_EQ((Vec2{3840, 2160}), FrameGetScreenSize());
    EXPECT_FLOAT_EQ(2, FrameGetPixelSize());
    // So it does to a screen made while the window had no size yet.
    FrameScreenReset();
    FontMgrSetScaleStep(0);
    FrameScreenSetWindowSize(0, 0);
    FontMgrSetScaleStep(-5);
    FrameScreenSetWindowSize(0, 0);
    EXPECT_EQ((Vec2{2048, 1536}), FrameGetScreenSize());
    EXPECT_FLOAT_EQ(2, FrameGetPixelSize());
}

// With a pixel of 2, the value 3 snaps up to 4 and as a point goes down to 2. 10.005 stays 10, so
// a tiny excess does not cost a whole pixel.
TEST_F(FrameScreenTest, SnappingFollowsTheScreenPixel) {
    struct Case {
        int32_t step;
        float value, snapped, rounded;
    } cases[] = {
        {0, 10.3f, 11, 10},
        {0, 10.005f, 10, 10},
        {-5, 3, 4, 2},
        {-5, 2.5f, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        FontMgrSetScaleStep(c.step);
        FrameScreenSetWindowSize(1024, 768);
        EXPECT_FLOAT_EQ(c.snapped, FrameSnapValue(c.value));
        EXPECT_FLOAT_EQ(c.rounded, FrameSnapPoint({c.value, c.value}).x);
        EXPECT_FLOAT_EQ(c.snapped, FrameSnapRect({0, 0, c.value, 0}).x1);
    }
    // No screen yet: nothing to snap to, and no division by zero.
    FrameScreenReset();
    EXPECT_FLOAT_EQ(10.3f, FrameSnapValue(10.3f));
}

TEST_F(FrameScreenTest, TextScaleChangeRescalesTheScreenAndRelaysOut) {
    FrameSystemStart(0);
    const uint32_t top = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    FrameSystemAdvance(0, 0, 0);
    FrameSetTextScale(-5);
    EXPECT_EQ(-5, FrameGetTextScale());
    // The new scale only marks the layout as stale; this advance gives the frame its new
    // rectangle.
    FrameSystemAdvance(0, 0, 0);
    EXPECT_FLOAT_EQ(2048, FrameGetRect(top).x1);
    FrameSetTextScale(0);
    FrameSystemStop();
}

}  // namespace
