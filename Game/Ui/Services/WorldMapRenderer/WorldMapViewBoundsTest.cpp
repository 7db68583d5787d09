// The world map's visible rectangle: limits enlarged for views larger than
// the floor, rectangles shrunk and moved into the limits, animations that
// end exactly on their target.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapViewBounds.h"

#include <gtest/gtest.h>

namespace {

using namespace ::WorldMap;

TEST(WorldMapViewBoundsTest, LimitsSmallerThanTheViewGrowAboutTheirCentre) {
    const struct {
        MathRect limits;
        WorldMapViewSize view;
        MathRect effective;
    } cases[] = {
        {{0, 0, 4096, 2048}, {1024, 512}, {0, 0, 4096, 2048}},
        {{0, 0, 512, 256}, {1024, 512}, {-256, -128, 768, 384}},
        {{0, 0, 512, 1024}, {1024, 512}, {-256, 0, 768, 1024}},  // only x grows
        {{0, 0, 0, 0}, {1024, 512}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CWorldMapViewBounds bounds;
        bounds.SetViewSize(c.view);
        bounds.SetLimits(c.limits);
        EXPECT_EQ(bounds.GetEffectiveLimits(), c.effective) << c.limits.x1 << " x " << c.limits.y1;
    }
}

TEST(WorldMapViewBoundsTest, RectanglesShrinkUniformlyThenMoveInside) {
    CWorldMapViewBounds bounds;
    bounds.SetViewSize({100, 100});
    bounds.SetLimits({0, 0, 1000, 500});
    const struct {
        MathRect rect;
        MathRect clamped;
    } cases[] = {
        {{100, 100, 200, 200}, {100, 100, 200, 200}},
        {{-50, 100, 50, 200}, {0, 100, 100, 200}},     // moved right
        {{950, 450, 1050, 550}, {900, 400, 1000, 500}},  // moved left and down
        {{-500, -500, 1500, 1500}, {250, 0, 750, 500}},  // halved about its centre (500, 500), then moved down
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bounds.Clamp(c.rect), c.clamped) << c.rect.x0 << ", " << c.rect.y0;
    }
    // No limits: nothing to clamp to.
    CWorldMapViewBounds open;
    EXPECT_EQ(open.Clamp({-5, -5, 5, 5}), (MathRect{-5, -5, 5, 5}));
}

TEST(WorldMapViewBoundsTest, AnAnimationEndsExactlyOnItsTarget) {
    CWorldMapViewBounds bounds;
    bounds.SetViewSize({100, 100});
    bounds.ZoomImmediate(0, {0, 0});
    bounds.AnimateTo({1000, 1000, 1100, 1100});
    float previous = bounds.GetCurrent().x0;
    int frames = 0;
    while (bounds.GetCurrent() != bounds.GetTarget() && frames < 1000) {
        bounds.Advance(1.0f / 60.0f);
        EXPECT_GE(bounds.GetCurrent().x0, previous);  // never past the target and back
        previous = bounds.GetCurrent().x0;
        ++frames;
    }
    EXPECT_EQ(bounds.GetCurrent(), (MathRect{1000, 1000, 1100, 1100}));
    EXPECT_EQ(bounds.GetCenter(), (Vec2{1050, 1050}));
    EXPECT_LT(frames, 200);
}

TEST(WorldMapViewBoundsTest, CentringMovesBothEndsOfTheAnimation) {
    CWorldMapViewBounds bounds;
    bounds.CenterImmediate({10, 10});  // no rectangle yet: nothing moves
    EXPECT_EQ(bounds.GetCurrent(), (MathRect{0, 0, 0, 0}));
    bounds.SetViewSize({100, 50});
    bounds.ZoomImmediate(0, {0, 0});
    EXPECT_EQ(bounds.GetCurrent(), (MathRect{-50, -25, 50, 25}));
    bounds.CenterImmediate({100, 50});
    EXPECT_EQ(bounds.GetCurrent(), (MathRect{50, 25, 150, 75}));
    EXPECT_EQ(bounds.GetTarget(), (MathRect{50, 25, 150, 75}));
}

}  // namespace
