// Drag inertia: a move sets the movement and moves the position; the decay
// keeps at most 90 % of the movement per step, stops it at once for long
// steps, and reports when it has died away.

#include "Game/Ui/Services/DragInertia/DragInertia.h"

#include <gtest/gtest.h>

TEST(DragInertia, MovesAndDecays) {
    DragInertia inertia;
    DragInertiaInit(&inertia);
    DragInertiaMoveBy(&inertia, {3, -4});
    DragInertiaMoveBy(&inertia, {1, 0});
    EXPECT_EQ(inertia.position, (Vec2{4, -4}));
    EXPECT_EQ(inertia.movement, (Vec2{1, 0}));
    struct Case {
        const char* what;
        float dt;
        float kept;
    };
    const Case cases[] = {
        {"no time still takes a tenth", 0, 0.9f},
        {"a 60th of a second", 1.0f / 60, 0.9f},
        {"a tenth of a second", 0.1f, 0.5f},
        {"long steps stop it", 0.5f, 0},
    };
    for (const Case& c : cases) {
        DragInertiaMoveBy(&inertia, {10, 0});
        const bool moving = DragInertiaDecay(&inertia, c.dt);
        EXPECT_NEAR(inertia.movement.x, 10 * c.kept, 1e-5) << c.what;
        EXPECT_EQ(moving, c.kept > 0) << c.what;
    }
    // Just above and at the threshold of 0.01 on the squared length.
    DragInertiaMoveBy(&inertia, {0.12f, 0});
    EXPECT_TRUE(DragInertiaDecay(&inertia, 0)) << "0.108 squared is above 0.01";
    DragInertiaMoveBy(&inertia, {0.1f, 0});
    EXPECT_FALSE(DragInertiaDecay(&inertia, 0)) << "0.09 squared is below";
}
