/*
 * Tests the anchor points through their public functions, with a listener that records each notice
 * in order. The table lives as long as the process, so each test writes the points it reads
 * instead of counting on zeros. Refused calls run under an assert catcher that compares texts,
 * which makes the wording of the asserted conditions part of what is tested.
 */
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"

#include "Engine/Frame/FrameInt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct AnchorTestSeen {
    uint32_t id;
    Vec2 point;
};

class CAnchorTestListener final : public Ui::IAnchorPointNotify {
public:
    void OnAnchorPointChanged(const Vec2& point, uint32_t id) override { seen.push_back({id, point}); }
    std::vector<AnchorTestSeen> seen;
};

// Each test starts with no change pending and leaves none behind.
class AnchorPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Advancing before the listener is listed clears changes left by other code without
        // recording them.
        AnchorPointAdvance();
        AnchorPointAddNotify(&m_listener);
    }
    void TearDown() override {
        // The listener is a member of the fixture and dies with it, so it must leave the
        // process-wide list first; the advance after it then has no dead pointer to call.
        AnchorPointRemoveNotify(&m_listener);
        AnchorPointAdvance();
    }
    CAnchorTestListener m_listener;
};

TEST_F(AnchorPointTest, SeveralWritesInOneFrameNotifyOnceWithTheLastPoint) {
    // Point 19 is written before point 7, so the order checked below can come only from the walk
    // over the table and not from the order of the writes.
    AnchorPointSetFlags(19, 0);
    AnchorPointSetPos(19, {3, 4});
    AnchorPointSetPos(19, {5, 6});
    AnchorPointSet(7, {1, 2}, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointAdvance();
    ASSERT_EQ(m_listener.seen.size(), 2u);
    EXPECT_EQ(m_listener.seen[0].id, 7u);  // in id order
    EXPECT_EQ(m_listener.seen[1].id, 19u);
    EXPECT_EQ(m_listener.seen[1].point.x, 5);
    EXPECT_EQ(m_listener.seen[1].point.y, 6);
    EXPECT_EQ(AnchorPointGetFlags(19), 0u);
    EXPECT_EQ(AnchorPointGetFlags(7), ANCHOR_POINT_FLAG_USABLE);
    AnchorPointAdvance();
    EXPECT_EQ(m_listener.seen.size(), 2u);  // nothing changed since
}

TEST_F(AnchorPointTest, PositionAndFlagsAreKeptApart) {
    AnchorPointSet(3, {10, 20}, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointSetPos(3, {30, 40});
    EXPECT_EQ(AnchorPointGetFlags(3), ANCHOR_POINT_FLAG_USABLE);  // the changed bit is not shown
    AnchorPointSetFlags(3, 0);
    EXPECT_EQ(AnchorPointGet(3).x, 30);
    EXPECT_EQ(AnchorPointGet(3).y, 40);
    EXPECT_EQ(AnchorPointGetFlags(3), 0u);
}

TEST_F(AnchorPointTest, ComputedPointsFollowTheScreenAndAreAlwaysUsable) {
    FrameScreenSetWindowSize(1600, 900);
    const Vec2 screen = FrameGetScreenSize();
    ASSERT_EQ(screen.x, 1600);
    ASSERT_EQ(screen.y, 900);
    EXPECT_EQ(AnchorPointGet(ANCHOR_POINT_SCREEN_UPPER).x, 800);
    EXPECT_EQ(AnchorPointGet(ANCHOR_POINT_SCREEN_UPPER).y, 630);
    EXPECT_EQ(AnchorPointGet(ANCHOR_POINT_SCREEN_CENTER).x, 800);
    EXPECT_EQ(AnchorPointGet(ANCHOR_POINT_SCREEN_CENTER).y, 450);
    EXPECT_EQ(AnchorPointGetFlags(ANCHOR_POINT_SCREEN_CENTER), ANCHOR_POINT_FLAG_USABLE);
    EXPECT_EQ(AnchorPointGetFlags(ANCHOR_POINT_SCREEN_UPPER), ANCHOR_POINT_FLAG_USABLE);
    FrameScreenReset();
}

// Bad ids and flags are reported and change nothing.
TEST_F(AnchorPointTest, BadWritesAndReadsAreRefused) {
    // Gives point 53 a known state and uses up its notice, so a notice or a changed value seen
    // later could come only from a write that should have been refused.
    AnchorPointSet(53, {1, 1}, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointAdvance();
    m_listener.seen.clear();
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*write)();
        const char* assertion;
    };
    // The first two cases break the flags rule on a valid id, the others break the id rule. The
    // value 2 is the lowest one refused and is also the changed bit, so a publisher cannot pass
    // that bit in.
    const Case cases[] = {
        {[] { AnchorPointSetFlags(53, 2); }, "flags < ANCHOR_POINT_FLAG_USABLE_END"},
        {[] { AnchorPointSet(53, {9, 9}, 3); }, "flags < ANCHOR_POINT_FLAG_USABLE_END"},
        {[] { AnchorPointSetPos(ANCHOR_POINT_SCREEN_CENTER, {9, 9}); }, "id < ANCHOR_POINTS"},
        {[] { AnchorPointSetFlags(ANCHOR_POINT_SCREEN_CENTER, 0); }, "id < ANCHOR_POINTS"},
        {[] { AnchorPointSet(ANCHOR_POINT_TERM, {9, 9}, 0); }, "id < ANCHOR_POINTS"},
    };
    for (const Case& c : cases) {
        // Each case has its own catcher, so an assertion from an earlier case cannot satisfy this
        // one.
        CAssertCatcher catcher;
        c.write();
        EXPECT_TRUE(catcher.Saw(c.assertion)) << c.assertion;
    }
    AnchorPointAdvance();
    EXPECT_TRUE(m_listener.seen.empty());
    EXPECT_EQ(AnchorPointGet(53).x, 1);
    EXPECT_EQ(AnchorPointGetFlags(53), ANCHOR_POINT_FLAG_USABLE);
    CAssertCatcher catcher;
    EXPECT_EQ(AnchorPointGet(ANCHOR_POINT_TERM).x, 0);
    EXPECT_EQ(AnchorPointGetFlags(ANCHOR_POINT_TERM), 0u);
    EXPECT_EQ(catcher.Count(), 2u);
    EXPECT_TRUE(catcher.Saw("id < ANCHOR_POINT_TERM"));
}

// A listener that leaves during the walk is not called again; a listener
// listed twice is told once.
TEST_F(AnchorPointTest, ListenersLeavingDuringTheWalk) {
    // Takes itself off the list in its first call. Point 2 reaches it and point 4 no longer does,
    // which gives one call, while the other listener must still hear of both points.
    struct CLeaving final : Ui::IAnchorPointNotify {
        int calls = 0;
        void OnAnchorPointChanged(const Vec2&, uint32_t) override {
            ++calls;
            AnchorPointRemoveNotify(this);
        }
    } leaving;
    AnchorPointAddNotify(&leaving);
    // SetUp has already listed this listener. If the second add counted, it would record four
    // notices here instead of two.
    AnchorPointAddNotify(&m_listener);
    AnchorPointSetPos(2, {1, 1});
    AnchorPointSetPos(4, {1, 1});
    AnchorPointAdvance();
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(m_listener.seen.size(), 2u);
}

TEST(AnchorPointHintTest, HintKindsMapToTheirPoints) {
    // Written out as numbers so that a slip in the table shows; the last one, 54, is the screen's
    // centre.
    const uint32_t expected[ANCHOR_POINT_HINT_KINDS] = {
        17, 19, 24, 4,  5,  6,  7,  8,  23, 1,  2,  3,  44, 45, 46, 47, 9,  10, 26,
        27, 28, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 50, 51, 52, 53, 54,
    };
    for (uint32_t kind = 0; kind < ANCHOR_POINT_HINT_KINDS; ++kind)
        EXPECT_EQ(AnchorPointFromHintAnchor(kind), expected[kind]) << kind;
    CAssertCatcher catcher;
    // Kind 38 is the first one past the table.
    EXPECT_EQ(AnchorPointFromHintAnchor(ANCHOR_POINT_HINT_KINDS), ANCHOR_POINT_SCREEN_CENTER);
    EXPECT_EQ(catcher.Count(), 1u);
}

}  // namespace
