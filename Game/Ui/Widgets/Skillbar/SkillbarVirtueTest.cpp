#include "Game/Ui/Widgets/Skillbar/SkillbarVirtue.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Ui::Skillbar;

// Advances the motion toward the target for the seconds in steps of 1/60.
void SkillbarVirtueTestRun(CSkillbarVirtueMotion* motion, float target, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60)
        motion->Advance(1.0f / 60, target);
}

}  // namespace

// The level the band heads for: at rest without a character or a virtue
// buff, 0 while smiting or with a full timer, the recharge share of the
// climb while self-smiting; a broken ratio counts as 0.
TEST(SkillbarVirtueTest, TheTargetLevelFollowsTheVirtue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        SkillbarVirtueState state;
        float target;
    } cases[] = {
        {"no character", {false, true, true, 1}, -0.65f},
        {"no virtue buff", {true, false, false, 0.5f}, -0.65f},
        {"smiting", {true, true, false, 0}, 0},
        {"smiting and self-smiting", {true, true, true, 0.1f}, 0},
        {"half recharged", {true, false, true, 0.5f}, -0.535f},
        {"just used", {true, false, true, 0}, -0.65f},
        {"full", {true, false, true, 1}, 0},
        {"beyond full", {true, false, true, 3}, 0},
        {"not a number", {true, false, true, nan}, -0.65f},
        {"infinite", {true, false, true, inf}, -0.65f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SkillbarVirtueTarget(c.state), c.target, 1e-6f) << c.name;
}

// At rest the band is not drawn; it rises to its target; each drop of the
// target (the virtue used or lost) sends off exactly one pulse, which
// leaves once it reached 0.74; the pattern scrolls and wraps.
TEST(SkillbarVirtueTest, EachUseSendsOffOnePulseThatFadesAway) {
    CSkillbarVirtueMotion motion;
    EXPECT_FALSE(motion.IsBandShown());
    SkillbarVirtueTestRun(&motion, -0.65f, 1);
    EXPECT_FALSE(motion.IsBandShown());
    EXPECT_TRUE(motion.GetPulses().empty());
    SkillbarVirtueTestRun(&motion, 0, 2);
    EXPECT_TRUE(motion.IsBandShown());
    EXPECT_NEAR(motion.GetLevel().value, 0, 1e-3f);
    EXPECT_TRUE(motion.GetPulses().empty());
    motion.Advance(1.0f / 60, -0.65f);
    ASSERT_EQ(motion.GetPulses().size(), 1u);
    EXPECT_NEAR(motion.GetPulses()[0].target, 0.75f, 1e-6f);
    EXPECT_NEAR(motion.GetLevel().value, -0.65f, 1e-6f);
    EXPECT_FALSE(motion.IsBandShown());
    // The same low target again sends off nothing more.
    motion.Advance(1.0f / 60, -0.65f);
    EXPECT_EQ(motion.GetPulses().size(), 1u);
    SkillbarVirtueTestRun(&motion, -0.65f, 10);
    EXPECT_TRUE(motion.GetPulses().empty());
    EXPECT_GE(motion.GetScrollU(), 0);
    EXPECT_LT(motion.GetScrollU(), 1);
    EXPECT_GE(motion.GetScrollV(), 0);
    EXPECT_LT(motion.GetScrollV(), 1);
    // Over thirteen seconds u moved by 0.0048 a second (v, at 0.15, wrapped).
    EXPECT_NEAR(motion.GetScrollU(), 0.0048f * 13, 0.002f);
}

// The display has its natural size of 512 and takes the character
// through its interface; without one it advances and paints nothing.
class SkillbarVirtueFrameTest : public CCtlDialogTestBase {};

TEST_F(SkillbarVirtueFrameTest, WithoutACharacterItWaits) {
    CAssertCatcher asserts;
    const uint32_t virtue = FrameCreate(m_parent, 0x30, 0, SkillbarVirtueProc, nullptr);
    EXPECT_EQ(FrameGetNativeSize(virtue).x, SKILLBAR_VIRTUE_NATIVE_SIZE);
    Advance();
    ChCliTest::CChCliTestControlled controlled;
    CtlInstanceFromFrame<Ui::ISkillbarVizudovoSmite>(virtue)->SetCharacter(controlled.Get());
    Advance();
    CtlInstanceFromFrame<Ui::ISkillbarVizudovoSmite>(virtue)->SetCharacter(nullptr);
    FrameDestroy(virtue);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}
