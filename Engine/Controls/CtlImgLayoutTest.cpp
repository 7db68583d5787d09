/*
 * Checks the image control's geometry as plain arithmetic, with no frame or material involved.
 * Tables of cases go through the quad layout, the native size under maxima, the cleaning of
 * natural sizes and the mapping between texture and frame points. Two helpers compare rectangles
 * and vectors side by side and label failures. Frame y grows upwards while v grows downwards,
 * which the expected numbers depend on throughout.
 */
#include "Engine/Controls/CtlImgLayout.h"

#include "Engine/Controls/CtlImg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The layout must refuse infinite sizes as well as NAN, which a plain test for above 0 would let
// through.
constexpr float CTL_IMG_TEST_INF = std::numeric_limits<float>::infinity();

// EXPECT rather than ASSERT, so one wrong edge still lets the others be reported. The comparison
// allows a few units in the last place, and a result that is not a number fails it.
void CtlImgExpectRect(const FrameRect& got, const FrameRect& want, const char* what) {
    EXPECT_FLOAT_EQ(got.x0, want.x0) << what;
    EXPECT_FLOAT_EQ(got.y0, want.y0) << what;
    EXPECT_FLOAT_EQ(got.x1, want.x1) << what;
    EXPECT_FLOAT_EQ(got.y1, want.y1) << what;
}

void CtlImgExpectVec(Vec2 got, Vec2 want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
}

}  // namespace

// The quad, the window it shows and the rectangle texture points map over,
// per style; frames of 100 x 100 unless told.
TEST(CtlImgLayoutTest, TheQuadKeepsTheArtworksAspectAsTheStyleSays) {
    // The first five values go into the layout; rect, mapRect and the two want fields are what
    // must come out.
    struct Case {
        const char* name;
        uint32_t style;
        Vec2 frame, natural, uvSize, uvOrigin;
        FrameRect rect, mapRect;
        Vec2 wantUvSize, wantUvOrigin;
    };
    constexpr FrameRect whole = {0, 0, 100, 100};
    // Fit is tested first in the layout, so with both bits set the crop must leave no trace in the
    // window.
    constexpr uint32_t both = CTL_IMG_STYLE_FIT | CTL_IMG_STYLE_CROP_CENTER;
    // Worked example, wide art fitted: the art's aspect is 2 and the frame's 1, so the height is
    // 100 / 2 = 50 and y0 is (100 - 50) / 2 = 25. Centred crop of a window: half of its 0.5 width
    // is kept, 0.25, and the origin moves by (0.5 - 0.25) / 2 to 0.375, while the mapping
    // rectangle still spans the uncropped window.
    const Case cases[] = {
        {"no style stretches", 0, {100, 100}, {200, 100}, {1, 1}, {0, 0}, whole, whole, {1, 1}, {0, 0}},
        {"fit, wide art", CTL_IMG_STYLE_FIT, {100, 100}, {200, 100}, {1, 1}, {0, 0}, {0, 25, 100, 75},
         {0, 25, 100, 75}, {1, 1}, {0, 0}},
        {"fit, tall art", CTL_IMG_STYLE_FIT, {100, 100}, {50, 100}, {1, 1}, {0, 0}, {25, 0, 75, 100},
         {25, 0, 75, 100}, {1, 1}, {0, 0}},
        {"fit, wide frame", CTL_IMG_STYLE_FIT, {300, 100}, {100, 100}, {1, 1}, {0, 0}, {100, 0, 200, 100},
         {100, 0, 200, 100}, {1, 1}, {0, 0}},
        {"fit, same aspect", CTL_IMG_STYLE_FIT, {100, 100}, {30, 30}, {1, 1}, {0, 0}, whole, whole, {1, 1}, {0, 0}},
        {"centred crop, wide art", CTL_IMG_STYLE_CROP_CENTER, {100, 100}, {200, 100}, {1, 1}, {0, 0}, whole,
         {-50, 0, 150, 100}, {0.5f, 1}, {0.25f, 0}},
        {"origin crop, wide art", CTL_IMG_STYLE_CROP_ORIGIN, {100, 100}, {200, 100}, {1, 1}, {0, 0}, whole,
         {0, 0, 200, 100}, {0.5f, 1}, {0, 0}},
        {"centred crop, tall art", CTL_IMG_STYLE_CROP_CENTER, {100, 100}, {50, 100}, {1, 1}, {0, 0}, whole,
         {0, -50, 100, 150}, {1, 0.5f}, {0, 0.25f}},
        // The window's origin is the top: the enlarged rectangle hangs from
        // the frame's top edge.
        {"origin crop, tall art", CTL_IMG_STYLE_CROP_ORIGIN, {100, 100}, {50, 100}, {1, 1}, {0, 0}, whole,
         {0, -100, 100, 100}, {1, 0.5f}, {0, 0}},
        {"centred crop of a window", CTL_IMG_STYLE_CROP_CENTER, {100, 100}, {200, 100}, {0.5f, 0.5f},
         {0.25f, 0.25f}, whole, {-50, 0, 150, 100}, {0.25f, 0.5f}, {0.375f, 0.25f}},
        {"fit before crop", both, {100, 100}, {200, 100}, {1, 1}, {0, 0}, {0, 25, 100, 75}, {0, 25, 100, 75},
         {1, 1}, {0, 0}},
        // No aspect to keep: the quad fills the frame with the window as it is.
        {"zero-size art", CTL_IMG_STYLE_FIT, {100, 100}, {0, 0}, {1, 1}, {0, 0}, whole, whole, {1, 1}, {0, 0}},
        {"art of no height", CTL_IMG_STYLE_CROP_CENTER, {100, 100}, {50, 0}, {1, 1}, {0, 0}, whole, whole, {1, 1},
         {0, 0}},
        {"art not a number", CTL_IMG_STYLE_CROP_ORIGIN, {100, 100}, {NAN, 10}, {1, 1}, {0, 0}, whole, whole, {1, 1},
         {0, 0}},
        {"infinite art", CTL_IMG_STYLE_FIT, {100, 100}, {CTL_IMG_TEST_INF, 10}, {1, 1}, {0, 0}, whole, whole, {1, 1},
         {0, 0}},
        {"frame of no width", CTL_IMG_STYLE_FIT, {0, 100}, {200, 100}, {1, 1}, {0, 0}, {0, 0, 0, 100},
         {0, 0, 0, 100}, {1, 1}, {0, 0}},
        {"frame of no height", CTL_IMG_STYLE_CROP_CENTER, {100, 0}, {200, 100}, {1, 1}, {0, 0}, {0, 0, 100, 0},
         {0, 0, 100, 0}, {1, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        const CtlImgQuad quad = CtlImgLayoutQuad(c.style, c.frame, c.natural, c.uvSize, c.uvOrigin);
        // The drawn and the mapping rectangle differ only in the crop cases, so both are compared.
        CtlImgExpectRect(quad.rect, c.rect, c.name);
        CtlImgExpectRect(quad.mapRect, c.mapRect, c.name);
        CtlImgExpectVec(quad.uvSize, c.wantUvSize, c.name);
        CtlImgExpectVec(quad.uvOrigin, c.wantUvOrigin, c.name);
    }
}

TEST(CtlImgLayoutTest, TheNativeSizeShrinksToTheMaximaKeepingItsAspect) {
    struct Case {
        Vec2 natural, max, want;
    };
    // For maxima of 80 and 20, the width step turns 100 x 50 into 80 x 40, and the height step
    // halves that to 40 x 20. A zero side never exceeds its maximum, so it is never divided by;
    // the other side is still limited.
    const Case cases[] = {
        {{100, 50}, {100000, 100000}, {100, 50}},
        {{100, 50}, {50, 100000}, {50, 25}},  // half the width: half the size
        {{100, 50}, {100000, 25}, {50, 25}},
        {{100, 50}, {80, 20}, {40, 20}},  // the width first, then the height
        {{100, 50}, {0, 100000}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}},
        {{0, 50}, {10, 20}, {0, 20}},
        {{50, 0}, {10, 20}, {10, 0}},
        {{100, 50}, {-1, NAN}, {100, 50}},  // maxima that are no limit
    };
    for (const Case& c : cases) {
        const Vec2 size = CtlImgLayoutNativeSize(c.natural, c.max);
        CtlImgExpectVec(size, c.want, "native size");
    }
}

TEST(CtlImgLayoutTest, NaturalSidesThatAreNoSizeBecomeZero) {
    struct Case {
        Vec2 given, kept;
    };
    // Each side is judged by itself: a bad one becomes 0 and its neighbour keeps its value.
    const Case cases[] = {
        {{32, 16}, {32, 16}},
        {{NAN, 16}, {0, 16}},
        {{32, -1}, {32, 0}},
        {{CTL_IMG_TEST_INF, -CTL_IMG_TEST_INF}, {0, 0}},
    };
    for (const Case& c : cases)
        CtlImgExpectVec(CtlImgLayoutNaturalSize(c.given), c.kept, "natural size");
}

// v runs from the top; the two mappings undo each other.
TEST(CtlImgLayoutTest, TexturePointsMapOverTheRectangleAndBack) {
    struct Case {
        Vec2 uv, point;
    };
    constexpr FrameRect rect = {10, 20, 110, 70};
    // The rectangle is 100 wide and 50 high: {0.25, 0.2} gives x = 10 + 25 = 35 and y = 20 + 0.8 *
    // 50 = 60. The last case lies outside the rectangle and shows that neither direction clamps.
    const Case cases[] = {
        {{0, 0}, {10, 70}},
        {{1, 1}, {110, 20}},
        {{0.5f, 0.5f}, {60, 45}},
        {{0.25f, 0.2f}, {35, 60}},
        {{-1, 2}, {-90, -30}},
    };
    for (const Case& c : cases) {
        CtlImgExpectVec(CtlImgLayoutToFrame(rect, c.uv), c.point, "to frame");
        CtlImgExpectVec(CtlImgLayoutToTexture(rect, c.point), c.uv, "to texture");
    }
    // A flat rectangle has no inverse mapping; the answer is (0, 0) for both coordinates, even
    // though one side still has a length, instead of a division by zero.
    CtlImgExpectVec(CtlImgLayoutToTexture({10, 20, 10, 70}, {10, 30}), {0, 0}, "no width");
    CtlImgExpectVec(CtlImgLayoutToTexture({10, 20, 30, 20}, {15, 20}), {0, 0}, "no height");
}
