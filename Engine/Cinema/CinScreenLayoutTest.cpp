/*
 * Checks the free functions that turn an output size into a framed picture, using worked numbers
 * instead of a graphics device. A table drives the bar computation through sizes and modes; the
 * other tests take the mode rules, picture measurement, display viewport and projection rectangle
 * in turn. Each test calls the functions directly and shares no state with the others. Degenerate
 * input gets as much attention as normal input: empty pictures, empty rectangles and values that
 * are not a number must leave usable results behind.
 */
#include "Engine/Cinema/CinScreenLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Cinema;

// Absolute, not relative: the expected fractions below are written to about seven digits, and the
// float divisions behind them round differently.
constexpr float kTolerance = 1e-4f;

// One row of input with its result. The expected framing is filled by position: left, top, right
// and bottom bars as fractions of the picture, then the horizontal scale and the picture fraction.
struct FramingCase {
    const char* name;
    uint32_t mode;
    float width;
    float height;
    bool onDisplay;
    SScreenFraming expected;
};

// 21:9 at 2520 x 1080: no letterbox; 4:3 of it is 1440 of 2520 pixels.
constexpr float kClassicFraction = 1080.0f * 1.333333f / 2520.0f;
// What the picture leaves free is shared evenly by the two sides: (1 - 0.5714286) / 2 = 0.2142857.
constexpr float kClassicBar = (1.0f - kClassicFraction) / 2.0f;

const FramingCase kFramingCases[] = {
    {"16:10 mode 1: least bars only", 1, 1680, 1050, false, {0, 0.05f, 0, 0.15f, 1, 1}},
    {"16:10 mode 1 on a display: no pillarbox", 1, 1680, 1050, true, {0, 0.05f, 0, 0.15f, 1, 1}},
    {"4:3 mode 2: wider letterbox, exactly 2:1 between the bars",
     2, 1024, 768, false, {0, 0.1166667f, 0, 0.2166667f, 1.1333333f, 1}},
    {"21:9 mode 3 alone: no bars", 3, 2520, 1080, false, {0, 0, 0, 0, 1, 1}},
    {"21:9 mode 3 on a display: pillarbox",
     3, 2520, 1080, true, {kClassicBar, 0, kClassicBar, 0, 1.0f / kClassicFraction, kClassicFraction}},
    // 0.8 of 1080 rows at 2:1 is 1728 of 2520 columns.
    {"21:9 mode 2: the 2:1 picture is pillarboxed",
     2, 2520, 1080, false, {0.1571429f, 0.05f, 0.1571429f, 0.15f, 1.4583333f, 0.6857143f}},
    {"mode 0: nothing", 0, 1024, 768, true, {0, 0, 0, 0, 1, 1}},
    {"a mode past the known ones: nothing", 4, 1024, 768, true, {0, 0, 0, 0, 1, 1}},
    {"a picture of 0 pixels: nothing", 1, 0, 0, true, {0, 0, 0, 0, 1, 1}},
    {"no height: nothing", 2, 1024, 0, true, {0, 0, 0, 0, 1, 1}},
};

TEST(CinScreenLayout, FramingBarsOfEachMode) {
    for (const FramingCase& c : kFramingCases) {
        SCOPED_TRACE(c.name);
        const SScreenFraming f = ScreenFramingCompute(c.mode, c.width, c.height, c.onDisplay);
        EXPECT_NEAR(f.left, c.expected.left, kTolerance);
        EXPECT_NEAR(f.top, c.expected.top, kTolerance);
        EXPECT_NEAR(f.right, c.expected.right, kTolerance);
        EXPECT_NEAR(f.bottom, c.expected.bottom, kTolerance);
        EXPECT_NEAR(f.horizontalScale, c.expected.horizontalScale, kTolerance);
        EXPECT_NEAR(f.pictureFraction, c.expected.pictureFraction, kTolerance);
        // A pillarbox counts as present exactly when the left bar has width, so a letterbox alone
        // must answer false.
        EXPECT_EQ(ScreenFramingHasPillarbox(f), c.expected.left > 0);
    }
}

TEST(CinScreenLayout, RulesOfTheModes) {
    const SScreenFramingRules wide = ScreenFramingRulesGet(1);
    EXPECT_FLOAT_EQ(ScreenMinimumTop(wide), 0.05f);
    EXPECT_FLOAT_EQ(ScreenMinimumBottom(wide), 0.15f);
    EXPECT_FLOAT_EQ(wide.targetAspect, 2.0f);
    // Modes 0 and 3 reserve no rows, so their least bars are compared with zero exactly; the
    // aspect is a rounded quotient and gets a tolerance.
    for (uint32_t mode : {0u, 3u}) {
        const SScreenFramingRules rules = ScreenFramingRulesGet(mode);
        EXPECT_EQ(ScreenMinimumTop(rules), 0.0f);
        EXPECT_EQ(ScreenMinimumBottom(rules), 0.0f);
        EXPECT_NEAR(rules.targetAspect, 4.0f / 3.0f, 1e-6f);
    }
}

TEST(CinScreenLayout, PictureOfTheViewport) {
    // The viewport covers half of each axis: 0.5 x 1600 = 800 columns and 0.5 x 1200 = 600 rows.
    const SScreenPicture p = ScreenPictureMeasure(SCREEN_INITIAL_PICTURE, 1600, 1200, {0.25f, 0, 0.75f, 0.5f},
                                                  ScreenFramingRulesGet(1));
    EXPECT_FLOAT_EQ(p.width, 800);
    EXPECT_FLOAT_EQ(p.height, 600);
    EXPECT_FLOAT_EQ(p.aspect, 800.0f / 600.0f);
    // The least bars take a fifth of the rows, so the framed aspect is 800 / 480, wider than the
    // picture's own 4:3.
    EXPECT_FLOAT_EQ(p.framedAspect, 800.0f / (600.0f - 600.0f * 0.2f));
    EXPECT_FLOAT_EQ(p.interfaceScale, 1.0f);
    const SScreenPicture small =
        ScreenPictureMeasure(SCREEN_INITIAL_PICTURE, 640, 600, SCREEN_FULL_VIEWPORT, ScreenFramingRulesGet(0));
    // 800 x 600 gave a scale of 1, and here the width is the short side: 640 / 800 = 0.8, although
    // the height is still 600.
    EXPECT_FLOAT_EQ(small.interfaceScale, 0.8f);
    EXPECT_FLOAT_EQ(small.framedAspect, small.aspect);
}

// An aspect taken from no pixels would be a division by zero, so the ratios must come from the
// picture passed in as the previous one.
TEST(CinScreenLayout, PictureOfZeroPixelsKeepsNumbers) {
    const SScreenPicture before =
        ScreenPictureMeasure(SCREEN_INITIAL_PICTURE, 1024, 768, SCREEN_FULL_VIEWPORT, ScreenFramingRulesGet(1));
    // A height that is not a number fails ordinary comparisons, so it is tried beside the plain
    // zero.
    for (float height : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const SScreenPicture p = ScreenPictureMeasure(before, 0, height, SCREEN_FULL_VIEWPORT, ScreenFramingRulesGet(1));
        EXPECT_EQ(p.width, 0.0f);
        EXPECT_TRUE(std::isfinite(p.aspect));
        EXPECT_TRUE(std::isfinite(p.framedAspect));
        EXPECT_FLOAT_EQ(p.aspect, before.aspect);
        EXPECT_FLOAT_EQ(p.interfaceScale, before.interfaceScale);
    }
}

TEST(CinScreenLayout, ViewportOfADisplaySubRectangle) {
    bool fromDisplay = false;
    // The rectangle is the middle third of a 5760 pixel wide output: 1920 / 5760 to 3840 / 5760.
    const CinRect r = ScreenViewportFromDisplay(1920, 0, 3840, 1080, 5760, 1080, &fromDisplay);
    EXPECT_TRUE(fromDisplay);
    EXPECT_FLOAT_EQ(r.left, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(r.right, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(r.top, 0.0f);
    EXPECT_FLOAT_EQ(r.bottom, 1.0f);
    // The second rectangle has height but no width, so a single empty axis is enough to fall back
    // to the whole output. The flag is still true from the call above, so the first pass also
    // shows that it gets cleared.
    const float emptyRects[][4] = {{0, 0, 0, 0}, {10, 10, 10, 20}};
    for (const float* rect : emptyRects) {
        const CinRect whole = ScreenViewportFromDisplay(rect[0], rect[1], rect[2], rect[3], 1024, 768, &fromDisplay);
        EXPECT_FALSE(fromDisplay);
        EXPECT_EQ(whole.right, 1.0f);
        EXPECT_EQ(whole.bottom, 1.0f);
    }
    // An output of no pixels cannot give fractions, even with a proper rectangle.
    ScreenViewportFromDisplay(0, 0, 10, 10, 0, 0, &fromDisplay);
    EXPECT_FALSE(fromDisplay);
}

TEST(CinScreenLayout, FieldOfViewSpansTheDiagonal) {
    SScreenFrustumRect r = {};
    const float quarter = 3.1415927f / 2.0f;
    // Half of 90 degrees has a tangent of 1, so the half diagonal equals the distance, 1000. In a
    // square picture, both half sides are that over the square root of 2, about 707.1.
    ASSERT_TRUE(ScreenProjectionRect(quarter, 1000, 512, 512, 1, &r));
    EXPECT_NEAR(r.halfHeight, 1000.0f / std::sqrt(2.0f), 1e-2f);
    EXPECT_NEAR(r.halfWidth, r.halfHeight, 1e-4f);
    // The corner lies at 45 degrees from the axis: the diagonal spans 90.
    EXPECT_NEAR(std::hypot(r.halfWidth, r.halfHeight), 1000.0f, 1e-2f);
    // The factor before the output pointer stretches the half height: 707.1 x 1.5 is about 1060.7.
    ASSERT_TRUE(ScreenProjectionRect(quarter, 1000, 512, 512, 1.5f, &r));
    EXPECT_NEAR(r.halfHeight, 1000.0f / std::sqrt(2.0f) * 1.5f, 1e-2f);
    // In a picture that is not square the angle still belongs to the diagonal, while the sides
    // keep the 16:9 ratio of the pixels.
    ASSERT_TRUE(ScreenProjectionRect(1.3f, 10, 1600, 900, 1, &r));
    EXPECT_NEAR(std::hypot(r.halfWidth, r.halfHeight), 10.0f * std::tan(0.65f), 1e-4f);
    EXPECT_NEAR(r.halfWidth / r.halfHeight, 16.0f / 9.0f, 1e-5f);
}

TEST(CinScreenLayout, NoProjectionWithoutAreaOrForANegativeFieldOfView) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils the area or the angle. The rows that are not a number matter because a test
    // such as "less than zero" does not catch them.
    const struct {
        float fov, width, height;
    } refused[] = {{1.3f, 0, 768}, {1.3f, 1024, 0}, {1.3f, 0, 0}, {-0.1f, 1024, 768}, {nan, 1024, 768}, {1.3f, nan, 768}};
    for (const auto& c : refused) {
        // The sevens are marker values: a refused call must leave the caller's rectangle as it
        // was, not cleared or half written.
        SScreenFrustumRect r = {7, 7};
        EXPECT_FALSE(ScreenProjectionRect(c.fov, 1000, c.width, c.height, 1, &r));
        EXPECT_EQ(r.halfWidth, 7);
        EXPECT_EQ(r.halfHeight, 7);
    }
}

}  // namespace
