// The drag detector reports once per drag beyond its threshold; drag inertia
// moves and decays; the seconds counter floors, reports whole-second changes
// and shows minutes and seconds.

#include "Game/Ui/Services/DragInertia/DragInertia.h"

#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

TEST(InteractionDrag, ReportsOnceBeyondTheThreshold) {
    // The threshold is a squared distance, so 20 stands for about 4.47 units.
    InteractionDrag drag{20.0f, 0, {0, 0}};
    EXPECT_FALSE(InteractionDragCheck(&drag, {100, 0})) << "never without a press";
    InteractionDragArm(&drag, {10, 10});
    EXPECT_FALSE(InteractionDragCheck(&drag, {14, 12})) << "exactly the threshold: 16 + 4";
    // 16 + 2.1 squared is 20.41, just past the threshold that the point before only met.
    EXPECT_TRUE(InteractionDragCheck(&drag, {14, 12.1f}));
    EXPECT_FALSE(InteractionDragCheck(&drag, {40, 40})) << "once per drag";
    InteractionDragArm(&drag, {0, 0});
    // The distance is far enough (81 + 81), so only the drag flag left from the earlier report can
    // hold this one back.
    EXPECT_FALSE(InteractionDragCheck(&drag, {9, 9})) << "arming again keeps the drag";
    InteractionDragReset(&drag);
    EXPECT_EQ(drag.flags, 0);
    InteractionDragArm(&drag, {0, 0});
    // 25 is above 20; the reset cleared the drag flag, so the detector may report again.
    EXPECT_TRUE(InteractionDragCheck(&drag, {-5, 0})) << "a new drag after the reset";
}

TEST(DragInertia, MovesAndDecays) {
    DragInertia inertia;
    DragInertiaInit(&inertia);
    DragInertiaMoveBy(&inertia, {3, -4});
    // The second step replaces the movement instead of adding to it, while the position sums both.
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
        // Each case starts from a fresh movement of 10, so the damping of one case does not carry
        // into the next.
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

TEST(DragInertia, SetPositionKeepsTheMovementMoveToTakesTheStep) {
    DragInertia inertia;
    DragInertiaInit(&inertia);
    DragInertiaMoveBy(&inertia, {2, 1});
    DragInertiaSetPosition(&inertia, {50, 50});
    EXPECT_EQ(inertia.position, (Vec2{50, 50}));
    EXPECT_EQ(inertia.movement, (Vec2{2, 1})) << "coasting goes on after a jump";
    // The step is measured from the position that the jump set: 53 - 50 and 46 - 50.
    DragInertiaMoveTo(&inertia, {53, 46});
    EXPECT_EQ(inertia.position, (Vec2{53, 46}));
    EXPECT_EQ(inertia.movement, (Vec2{3, -4}));
}

TEST(SecondsCounter, FloorsAndReportsWholeSecondChanges) {
    struct Case {
        float start, add;
        int32_t whole;
        bool changed;
    };
    const Case cases[] = {
        {1.8f, 0.3f, 2, true},
        {1.0f, 0.1f, 1, false},
        {0.5f, -1.0f, -1, true},
        {-61.5f, 0.0f, -62, false},
    };
    for (const Case& c : cases) {
        SecondsCounter counter{c.start};
        // Starts as the opposite of the expected answer, so the case fails if SecondsCounterAdd
        // leaves the flag unwritten.
        bool changed = !c.changed;
        SecondsCounterAdd(&counter, c.add, &changed);
        EXPECT_EQ(SecondsCounterGetWhole(counter), c.whole) << c.start << " + " << c.add;
        EXPECT_EQ(changed, c.changed) << c.start << " + " << c.add;
    }
    SecondsCounter counter{0.7f};
    // Setting replaces the whole value; the fraction 0.7 does not survive.
    SecondsCounterSet(&counter, -3);
    EXPECT_EQ(counter.seconds, -3.0f);
}

class SecondsCounterText : public CTestPropContext {};

// The expected strings show the text id and its two literal parameters, so the digits are checked
// apart from the wording of the text. The last case fills all five minute digits: 33333 times 60
// is 1999980, which leaves 20 seconds.
TEST_F(SecondsCounterText, ShowsMinutesAndSecondsOfTheSize) {
    struct Case {
        float seconds;
        const char* shown;
    };
    const Case cases[] = {
        {59.9f, "49119(l1='00',l2='59')"},
        {-61.5f, "49119(l1='01',l2='02')"},
        {3600.0f, "49119(l1='60',l2='00')"},
        {-2000000.0f, "49119(l1='33333',l2='20')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorTestRender(SecondsCounterFormat(SecondsCounter{c.seconds})), c.shown) << c.seconds;
}
