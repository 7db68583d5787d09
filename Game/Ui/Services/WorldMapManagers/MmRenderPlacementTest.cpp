#include "Game/Ui/Services/WorldMapManagers/MmRenderPlacement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ui::WorldMapManagers;

namespace {

constexpr float R = 95;
constexpr Vec2 ICON = {32, 32};

RenderEdge EdgeCircle() {
    RenderEdge edge;
    edge.type = RENDER_EDGE_TYPE_CIRCLE;
    edge.centre = {100, 100};
    edge.radius = R;
    return edge;
}

RenderEdge EdgeRect() {
    RenderEdge edge;
    edge.type = RENDER_EDGE_TYPE_RECTANGLE;
    edge.rect = {0, 0, 400, 200};
    return edge;
}

}  // namespace

// A circular edge of radius R: a 16 x 16 object (radius 8) without the rim
// flag is pinned past R + 8 (R - 10 when it allows pinning) onto the circle;
// a rim object once its centre reaches R; pinned rim and icon objects take
// the host's icon size.
TEST(MmRenderPlacementTest, ObjectsArePinnedToACircle) {
    const struct {
        const char* name;
        float distance;
        uint32_t flags;
        bool onEdge;
        float placedDistance;
        Vec2 size;
    } cases[] = {
        {"R + 9 is pinned onto the circle", R + 9, 0, true, R, {16, 16}},
        {"R + 7 stays", R + 7, 0, false, R + 7, {16, 16}},
        {"R + 8 (the limit itself) stays", R + 8, 0, false, R + 8, {16, 16}},
        {"pinning allowed: R - 9 is pinned", R - 9, RENDER_EDGE_FLAG_PINNED, true, R, {16, 16}},
        {"pinning allowed: R - 11 stays", R - 11, RENDER_EDGE_FLAG_PINNED, false, R - 11, {16, 16}},
        {"rim: R is on the edge with the icon size", R, RENDER_EDGE_FLAG_RIM, true, R, ICON},
        {"rim: R - 1 is not", R - 1, RENDER_EDGE_FLAG_RIM, false, R - 1, {16, 16}},
        {"icon: pinned past the limit with the icon size", R + 9, RENDER_EDGE_FLAG_ICON, true, R, ICON},
    };
    for (const auto& c : cases) {
        // Left of the centre (the limit itself must be exact).
        RenderPlacement placement{{100 - c.distance, 100}, {16, 16}, false};
        EXPECT_EQ(MmRenderEdgePin(EdgeCircle(), c.flags, ICON, &placement), c.onEdge) << c.name;
        EXPECT_EQ(placement.onEdge, c.onEdge) << c.name;
        const float dx = placement.position.x - 100, dy = placement.position.y - 100;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), c.placedDistance, 1e-3) << c.name;
        EXPECT_TRUE(dx < 0 && dy == 0) << c.name << ": the direction is kept";
        EXPECT_EQ(placement.size, c.size) << c.name;
    }
    // Off the axes the object moves along its own direction.
    RenderPlacement diagonal{{100 + 3 * 40, 100 - 4 * 40}, {16, 16}, false};
    EXPECT_TRUE(MmRenderEdgePin(EdgeCircle(), 0, ICON, &diagonal));
    EXPECT_NEAR(diagonal.position.x, 100 + 3 * R / 5, 1e-3);
    EXPECT_NEAR(diagonal.position.y, 100 - 4 * R / 5, 1e-3);
}

// A rectangular edge pins rim and icon objects that lie outside it (grown by
// half their size) onto the rectangle shrunk by half the icon size, along
// the line from its centre; others are never on a rectangle's edge.
TEST(MmRenderPlacementTest, ObjectsArePinnedToARectangle) {
    const struct {
        const char* name;
        Vec2 position;
        Vec2 size;
        uint32_t flags;
        bool onEdge;
        Vec2 placed;
    } cases[] = {
        {"inside stays", {200, 100}, {16, 16}, RENDER_EDGE_FLAG_RIM, false, {200, 100}},
        {"outside but within half its size stays", {407, 100}, {16, 16}, RENDER_EDGE_FLAG_RIM, false, {407, 100}},
        {"rim: outside right onto the shrunk border", {600, 100}, {16, 16}, RENDER_EDGE_FLAG_RIM, true, {384, 100}},
        {"icon: outside above, along the line from the centre", {200, 400}, {16, 16}, RENDER_EDGE_FLAG_ICON, true,
         {200, 184}},
        {"icon: a corner direction meets the nearer side", {600, 300}, {16, 16}, RENDER_EDGE_FLAG_ICON, true,
         {200 + 84 * 2, 184}},
        {"no rim or icon flag: outside is not on the edge", {600, 100}, {16, 16}, 0, false, {600, 100}},
        {"pinning allowed makes the object count as outside sooner", {405, 100}, {40, 40},
         RENDER_EDGE_FLAG_ICON | RENDER_EDGE_FLAG_PINNED, true, {384, 100}},
        {"the same without pinning is inside its grown rectangle", {405, 100}, {40, 40}, RENDER_EDGE_FLAG_ICON,
         false, {405, 100}},
    };
    for (const auto& c : cases) {
        RenderPlacement placement{c.position, c.size, false};
        EXPECT_EQ(MmRenderEdgePin(EdgeRect(), c.flags, ICON, &placement), c.onEdge) << c.name;
        EXPECT_NEAR(placement.position.x, c.placed.x, 1e-3) << c.name;
        EXPECT_NEAR(placement.position.y, c.placed.y, 1e-3) << c.name;
    }
}

// An icon object outside a rectangle too small for an icon is not on the
// edge; a rim object is, where it lies.
TEST(MmRenderPlacementTest, ARectangleSmallerThanAnIconPinsOnlyRimObjects) {
    RenderEdge edge = EdgeRect();
    edge.rect = {0, 0, 20, 20};
    RenderPlacement icon{{100, 10}, {8, 8}, false};
    EXPECT_FALSE(MmRenderEdgePin(edge, RENDER_EDGE_FLAG_ICON, ICON, &icon));
    RenderPlacement rim{{100, 10}, {8, 8}, false};
    EXPECT_TRUE(MmRenderEdgePin(edge, RENDER_EDGE_FLAG_RIM, ICON, &rim));
    EXPECT_EQ(rim.position, (Vec2{100, 10}));
}

// Parent pixels and view space are each other's inverse, with the
// magnification about the rectangle's centre and the rotation about the
// view's middle.
TEST(MmRenderPlacementTest, ParentPixelsAndViewSpaceAreInverse) {
    const struct {
        float magnification;
        float rotation;
        Vec2 parent;
        Vec2 view;  // NAN: only the round trip is checked
    } cases[] = {
        {1, 0, {0, 0}, {33.0f / 256, 33.0f / 256}},
        {1, 0, {95, 95}, {0.5f, 0.5f}},
        {1, 0, {190, 95}, {223.0f / 256, 0.5f}},
        {1.25f, 0, {118.75f, 118.75f}, {0.5f, 0.5f}},
        {1.25f, 0, {237.5f, 118.75f}, {223.0f / 256, 0.5f}},
        // A quarter turn: the parent's right is the view's top.
        {1, float(M_PI / 2), {190, 95}, {0.5f, 223.0f / 256}},
        {1.25f, 0.7f, {20, 200}, {NAN, NAN}},
    };
    for (const auto& c : cases) {
        RenderParentSpace space;
        space.rect = MmRenderScaleRect({33, 33, 223, 223}, c.magnification);
        space.magnification = c.magnification;
        space.viewSize = {256, 256};
        space.SetRotation(c.rotation);
        const Vec2 v = MmRenderParentToView(space, c.parent);
        if (!std::isnan(c.view.x)) {
            EXPECT_NEAR(v.x, c.view.x, 1e-5) << c.magnification << " " << c.rotation;
            EXPECT_NEAR(v.y, c.view.y, 1e-5) << c.magnification << " " << c.rotation;
        }
        const Vec2 back = MmRenderViewToParent(space, v);
        EXPECT_NEAR(back.x, c.parent.x, 1e-3) << c.magnification << " " << c.rotation;
        EXPECT_NEAR(back.y, c.parent.y, 1e-3) << c.magnification << " " << c.rotation;
    }
}

// An object off the edge is seen while any of it touches the host; a frame
// below 4 x 4 pixels is not.
TEST(MmRenderPlacementTest, ObjectsAreSeenWhileTheyTouchTheHost) {
    const struct {
        Vec2 position;
        Vec2 size;
        bool hasFrame;
        bool seen;
    } cases[] = {
        {{50, 50}, {10, 10}, true, true},   {{-5, 50}, {10, 10}, true, true},
        {{-5.1f, 50}, {10, 10}, true, false}, {{105, 50}, {10, 10}, true, true},
        {{50, 105.1f}, {10, 10}, true, false}, {{50, 50}, {3.9f, 10}, true, false},
        {{50, 50}, {3.9f, 10}, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MmRenderIsInParent({c.position, c.size, false}, {100, 100}, c.hasFrame), c.seen)
            << c.position.x << "," << c.position.y << " " << c.size.x;
}

// A notch towards the user (+120) lowers the target zoom by the step, one
// away raises it; the result stays within 0 and the maximum.
TEST(MmRenderPlacementTest, WheelNotchesStepTheZoomWithinItsRange) {
    const struct {
        float target;
        int32_t delta;
        float maxZoom;
        float expected;
    } cases[] = {
        {2, 120, 3, 1.5f}, {2, -120, 3, 2.5f}, {0.2f, 120, 3, 0}, {2.8f, -120, 3, 3}, {1, 240, 3, 0},
        {1, -60, 3, 1.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MmRenderWheelZoom(c.target, c.delta, c.maxZoom, 0.5f), c.expected)
            << c.target << " " << c.delta;
}
