/*
 * Walks one window through a series of moves to pin the threshold and the resulting square.
 */
#include "Engine/Map/MapModuleApi.h"

#include <gtest/gtest.h>

namespace {

TEST(MapViewWindowTest, TheWindowMovesOnlyPastItsThreshold) {
    ViewWindow window = {{0.0f, 0.0f, 0.0f}, {-100.0f, -100.0f, 100.0f, 100.0f}, 100.0f, 10.0f};
    struct Case {
        Vec3 position;
        float radius;
        bool moved;
        MapRect rect;
    };
    // The cases share the window, so their order matters. (6,8,0) is exactly 10 away and doesn't
    // move it; a height of 11 does, though the square stays the same.
    const Case cases[] = {
        {{6.0f, 8.0f, 0.0f}, 100.0f, false, {-100.0f, -100.0f, 100.0f, 100.0f}},
        {{0.0f, 0.0f, 0.0f}, 110.0f, false, {-100.0f, -100.0f, 100.0f, 100.0f}},
        {{0.0f, 0.0f, 11.0f}, 100.0f, true, {-100.0f, -100.0f, 100.0f, 100.0f}},
        {{0.0f, 0.0f, 11.0f}, 120.5f, true, {-120.5f, -120.5f, 120.5f, 120.5f}},
        {{50.0f, -20.0f, 11.0f}, 120.5f, true, {-70.5f, -140.5f, 170.5f, 100.5f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewWindowUpdate(&window, c.position, c.radius), c.moved);
        EXPECT_EQ(window.rect, c.rect);
    }
    EXPECT_EQ(window.position, (Vec3{50.0f, -20.0f, 11.0f}));
}

}  // namespace
