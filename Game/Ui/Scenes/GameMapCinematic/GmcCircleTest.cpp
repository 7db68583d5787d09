// The map-cinematic circle: its ring is centred on the converted position
// when that lies inside the drawing rectangle (half-open), and its
// progress runs once from 0 to 1 over a second, also while it is outside.

#include "Game/Ui/Scenes/GameMapCinematic/GmcCircle.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

class CGmcTestConverter final : public Ui::IGmcPositionConverter {
public:
    Vec2 MapToFrameOffset(Vec2 mapPosition) override { return {mapPosition.x * 2, mapPosition.y * 2}; }
};

class GmcCircleTest : public CCtlSkinTestBase {
protected:
    uint32_t Make(Vec2 mapPosition) {
        Ui::GmcCircleCreateParams params{mapPosition.x, mapPosition.y, &m_converter};
        const uint32_t circle = FrameCreate(m_parent, 0, m_nextCode++, GmcCircleProc, &params);
        FrameSetPosAndSize(circle, {0, 0}, {400, 300});
        return circle;
    }
    static Ui::CGmcCircle* Object(uint32_t circle) {
        return CtlDialogTestInstance<Ui::CGmcCircle>(circle, GmcCircleProc);
    }

    CGmcTestConverter m_converter;
    uint32_t m_nextCode = 21;
};

}  // namespace

TEST(GmcCircleQuad, CentredInsideTheRectangleOnly) {
    struct Case {
        const char* what;
        Vec2 offset;
        bool drawn;
    };
    const FrameRect rect = {10, 20, 110, 220};
    const Case cases[] = {
        {"inside", {50, 100}, true},   {"the origin", {0, 0}, true},    {"the far x edge", {100, 50}, false},
        {"the far y edge", {50, 200}, false}, {"left of it", {-1, 50}, false}, {"below it", {50, -0.5f}, false},
    };
    for (const Case& c : cases) {
        FrameRect quad{};
        EXPECT_EQ(GmcCircleQuad(rect, c.offset, &quad), c.drawn) << c.what;
        if (c.drawn) {
            EXPECT_EQ(quad.x0, 10 + c.offset.x - 64) << c.what;
            EXPECT_EQ(quad.y1, 20 + c.offset.y + 64) << c.what;
        }
    }
}

// Inside: one ring quad on layer 0; outside: nothing, but the progress
// still runs, to 1 and no further.
TEST_F(GmcCircleTest, ProgressRunsOnceAndTheRingShowsOnlyInside) {
    const uint32_t inside = Make({100, 80});
    const uint32_t outside = Make({300, 10});
    EXPECT_EQ(Object(inside)->GetProgress(), 0);
    for (int frame = 0; frame < 3; ++frame)
        FrameSystemAdvance(0.1f, 0.1f, 0.1f);
    EXPECT_NEAR(Object(inside)->GetProgress(), 0.3f, 1e-5);
    EXPECT_NEAR(Object(outside)->GetProgress(), 0.3f, 1e-5);
    Paint();
    EXPECT_EQ(Drawn(inside, 0), 1u);
    EXPECT_EQ(Drawn(outside, 0), 0u) << "600 lies past the frame's width";
    for (int frame = 0; frame < 10; ++frame)
        FrameSystemAdvance(0.1f, 0.1f, 0.1f);
    EXPECT_EQ(Object(inside)->GetProgress(), 1);
    EXPECT_EQ(Object(outside)->GetProgress(), 1);
}

// Without a create parameter it is asserted and draws nothing.
TEST_F(GmcCircleTest, NoCreateParameter) {
    CAssertCatcher catcher;
    const uint32_t circle = FrameCreate(m_parent, 0, 30, GmcCircleProc, nullptr);
    EXPECT_TRUE(catcher.Saw("msg.createParam"));
    FrameSetPosAndSize(circle, {0, 0}, {400, 300});
    Paint();
    EXPECT_EQ(Drawn(circle, 0), 0u);
}
