// The arc the appearance editor lays its group bars and dye bar along: the
// places of main and sub-group buttons, the angle each bar hands on, the
// collapsed bar's hidden buttons and the two arcs' offset.

#include "Game/Ui/Widgets/CharAppearance/CharAppearanceGroupBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace UiCa = Ui::CharAppearance;

constexpr float kArcTestR = UiCa::CHAR_APPEARANCE_ARC_RADIUS;
constexpr float kArcTestH = UiCa::CHAR_APPEARANCE_ARC_HALF_ANGLE;

struct ArcTestRun {
    std::vector<UiCa::CharAppearanceArcSlot> slots;
    float next;
};

ArcTestRun ArcTestLayout(float angle, const std::vector<bool>& isMain, float expansion, bool dropped) {
    ArcTestRun run;
    run.slots = UiCa::CharAppearanceArcLayout(angle, isMain, expansion, dropped, &run.next);
    return run;
}

}  // namespace

// A main button at angle 0 sits at the arc's top, shifted right; the angle
// moves on by one main step and by expansion x H / 3.23417 per sub-group.
TEST(CharAppearanceGroupBarTest, ButtonsFollowTheArc) {
    const float sinH = std::sin(kArcTestH);
    const struct {
        const char* what;
        float expansion;
        float subStep;
    } cases[] = {
        {"expanded", 1.0f, kArcTestH / 3.23417f},
        {"half open", 0.5f, 0.5f * kArcTestH / 3.23417f},
        {"collapsed", 0.0f, 0.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        const ArcTestRun run = ArcTestLayout(0, {true, false, false}, item.expansion, true);
        ASSERT_EQ(run.slots.size(), 3u);
        const UiCa::CharAppearanceArcSlot& main = run.slots[0];
        EXPECT_NEAR(main.x, 25 + 10.5528f, 1e-3f);
        EXPECT_NEAR(main.y, 2 * kArcTestR * sinH + 64 + 100 - 32 - 94.9749f, 1e-3f);
        EXPECT_EQ(main.width, 128);
        EXPECT_EQ(main.height, 64);
        EXPECT_EQ(main.opacity, 1);
        EXPECT_TRUE(main.enabled);
        const float theta = kArcTestH - 0.21721709f;
        const float x0 = (kArcTestR - 64) * std::cos(kArcTestH);
        const float y0 = 64 + kArcTestR * sinH + 100;
        for (uint32_t i = 1; i < 3; ++i) {
            const float at = theta - float(i - 1) * item.subStep;
            const UiCa::CharAppearanceArcSlot& sub = run.slots[i];
            EXPECT_NEAR(sub.x, (kArcTestR - 32) * std::cos(at) - x0 + 10.5528f, 1e-3f) << i;
            EXPECT_NEAR(sub.y, kArcTestR * std::sin(at) + y0 - 32 - 94.9749f, 1e-3f) << i;
            EXPECT_EQ(sub.width, 64);
            EXPECT_EQ(sub.opacity, item.expansion);
            EXPECT_EQ(sub.enabled, item.expansion > 0.9f);
        }
        EXPECT_NEAR(run.next, -0.21721709f - 2 * item.subStep, 1e-5f);
    }
}

// The next bar starts where the last ended; the dye bar's arc lies 100
// higher than the group bars' at the same angle.
TEST(CharAppearanceGroupBarTest, BarsChainAndTheDyeArcIsHigher) {
    const ArcTestRun first = ArcTestLayout(0, {true, false}, 1.0f, true);
    const ArcTestRun second = ArcTestLayout(first.next, {true}, 1.0f, true);
    const ArcTestRun dye = ArcTestLayout(first.next, {true}, 1.0f, false);
    const ArcTestRun fresh = ArcTestLayout(0, {true}, 1.0f, true);
    EXPECT_LT(second.slots[0].y, fresh.slots[0].y);
    EXPECT_NEAR(second.slots[0].x - 25 - 10.5528f,
                (kArcTestR - 64) * std::cos(first.next + kArcTestH) - (kArcTestR - 64) * std::cos(kArcTestH), 1e-3f);
    EXPECT_FLOAT_EQ(dye.slots[0].x, second.slots[0].x);
    EXPECT_NEAR(second.slots[0].y - dye.slots[0].y, 100, 1e-3f);

    const Vec2 group = UiCa::CharAppearanceArcNativeSize(true);
    const Vec2 dyeBar = UiCa::CharAppearanceArcNativeSize(false);
    EXPECT_NEAR(group.x, 64 + kArcTestR - std::cos(kArcTestH) * (kArcTestR - 64), 1e-3f);
    EXPECT_FLOAT_EQ(dyeBar.x, group.x);
    EXPECT_NEAR(group.y, 2 * kArcTestR * std::sin(kArcTestH) + 228, 1e-3f);
    EXPECT_NEAR(group.y - dyeBar.y, 100, 1e-3f);
}
