// The experience bar: the level its span shows, the sparkles' launch, the
// hold and the fill after each arrival, a loss that jumps, the level texts,
// and a bar that waits without a character.

#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"

#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Ui::AgentStatus::CExperienceBarFrame;

constexpr uint32_t EXP_BAR_TEST_REASON = 4;
constexpr uint32_t EXP_BAR_TEST_SPARKLES = 100;

// The controlled character (a monster: any level up to 100) at level 12
// with its core stats, a sparkle host under the test's parent and one bar.
class AsExperienceBarTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_props);
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        m_coreStats = m_character->CreateCoreStats();
        m_coreStats->SetBasics(CharClient::CoreStatsBasics{{}, 12, 12, 1});
        m_coreStats->SetExperience(ConstExperienceForLevel(12) + 100, 0, 0);
        ASSERT_TRUE(m_character->Finalize());
        CharClientContext()->SetControlledCharacter(m_character);
        SparklyContextGet()->Init(m_parent, EXP_BAR_TEST_SPARKLES, 2 * EXP_BAR_TEST_SPARKLES, 0);
        m_bar = FrameCreate(m_parent, 0, 1, AgentStatusExperienceBarProc, nullptr);
        FrameSetPosAndSize(m_bar, {0, 20}, {1024, 10});
        Advance();
    }
    void TearDown() override {
        if (m_props) {
            FrameDestroy(m_bar);
            SparklyContextGet()->Shutdown();
            CharClientContext()->SetControlledCharacter(nullptr);
            CharClientContext()->RemoveCharacter(m_character);
            PropContextSet(nullptr);
            PropContextDestroy(m_props);
        }
        CCtlSkinTestBase::TearDown();
    }
    void Hover(bool entered) const {
        FrameDeliver(FrameIdGet(m_bar), FRAME_MSG_MOUSE_OVER, entered ? reinterpret_cast<void*>(1) : nullptr, nullptr);
    }
    CExperienceBarFrame* Bar() const {
        return static_cast<CExperienceBarFrame*>(FrameIdGet(m_bar)->classes[0].instance);
    }
    void Bind() const {
        AgentStatusExperienceBarSetCharacter(m_bar, m_character);
        Advance();
    }
    static void Step(float seconds, uint32_t steps = 1) {
        for (uint32_t i = 0; i < steps; ++i)
            FrameSystemAdvance(seconds, seconds, seconds);
    }
    CtlProgressRecord Shown() const {
        const float ratio = CtlProgressGetRatio(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_PROGRESS));
        return {uint32_t(std::lround(ratio * 1000)), 0, 1000};
    }
    std::string Text(uint32_t child) const {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(FrameGetChild(m_bar, child))->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }

    PropContext* m_props = nullptr;
    ChCliTest::CChCliTestAgent m_agent{9, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    uint32_t m_bar = 0;
};

}  // namespace

TEST(AsExperienceBarLevelTest, TheSpanShownIsTheFirstLevelWhoseThresholdReachesTheTotal) {
    const struct {
        uint32_t experience;
        uint32_t level;
    } cases[] = {
        {0, 2}, {4000, 2}, {4001, 3}, {ConstExperienceForLevel(12) + 100, 13},
        {ConstExperienceForLevel(80), 80}, {ConstExperienceForLevel(80) + 1, 80}, {0xFFFFFFFFu, 80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentStatusExperienceLevelFor(c.experience), c.level) << c.experience;
}

// A sparkle from 100 pixels or closer gets a tenth of the speed, from 512
// or farther all of it; the deviation turns its direction.
TEST(AsExperienceBarLevelTest, ALaunchScalesItsSpeedByTheDistance) {
    const struct {
        const char* name;
        Vec2 target;
        float angle;
        Vec2 velocity;
    } cases[] = {
        {"near", {50, 0}, 0, {40, 0}},
        {"at 100", {100, 0}, 0, {40, 0}},
        {"half way", {306, 0}, 0, {220, 0}},
        {"at 512", {0, 512}, 0, {0, 400}},
        {"far", {2000, 0}, 0, {400, 0}},
        {"turned a quarter", {2000, 0}, 90, {0, 400}},
        {"on the spot", {0, 0}, 10, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 v = AgentStatusExperienceLaunchVelocity({0, 0}, c.target, 400, c.angle);
        EXPECT_NEAR(v.x, c.velocity.x, 0.01f);
        EXPECT_NEAR(v.y, c.velocity.y, 0.01f);
    }
}

// Without a character the bar draws nothing, shows no child, does not
// advance and asserts nothing; a character brings all of it.
TEST_F(AsExperienceBarTest, WithoutACharacterTheBarWaits) {
    CAssertCatcher catcher;
    Step(0.1f, 3);
    Paint();
    EXPECT_EQ(Drawn(m_bar, 0), 0u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_PROGRESS)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_LEVEL)));
    EXPECT_EQ(ExperienceContextGet()->GetLevel(), 0u);
    Bind();
    Paint();
    EXPECT_EQ(Drawn(m_bar, 0), 2u);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_PROGRESS)));
    EXPECT_EQ(ExperienceContextGet()->GetLevel(), 12u);
    AgentStatusExperienceBarSetCharacter(m_bar, nullptr);
    EXPECT_EQ(ExperienceContextGet()->GetLevel(), 0u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_LEVEL)));
    EXPECT_EQ(catcher.Count(), 0u) << ::testing::PrintToString(catcher.Texts());
}

// A held gain released as sparkles: the bar does not move until the first
// one arrives, then holds for 3 s after each arrival (the hold restarts)
// before easing over about 0.66 s of smooth time.
TEST_F(AsExperienceBarTest, SparklesFillTheBarOnlyWhenTheyArriveAfterTheHold) {
    Bind();
    Step(3.1f);  // the first hold ends
    CExperienceBarFrame* bar = Bar();
    const uint32_t start = ConstExperienceForLevel(12) + 100;
    EXPECT_EQ(bar->GetDisplayedExperience(), start);
    EXPECT_EQ(bar->GetFillLevel(), 13u);

    Ui::IExperienceContext* service = ExperienceContextGet();
    service->RegisterExperienceEvent(EXP_BAR_TEST_REASON);
    m_coreStats->SetExperience(start + 600, 0, EXP_BAR_TEST_REASON);
    service->ReleaseExperience(EXP_BAR_TEST_REASON, {500, 400});
    service->UnregisterExperienceEvent(EXP_BAR_TEST_REASON);
    // Level 12's step is 71: nine sparkles.
    ASSERT_EQ(bar->GetOrbsInFlight(), 9u);
    Step(5.0f);
    EXPECT_EQ(bar->GetDisplayedExperience(), start);

    // The first arrival: held for 3 s, then it eases in.
    bar->OnSparkleArrived(EXP_BAR_TEST_SPARKLES);
    EXPECT_TRUE(bar->IsHolding());
    Step(1.0f, 2);
    EXPECT_EQ(bar->GetDisplayedExperience(), start);
    bar->OnSparkleArrived(EXP_BAR_TEST_SPARKLES + 1);  // restarts the hold
    Step(1.0f, 2);
    EXPECT_TRUE(bar->IsHolding());
    EXPECT_EQ(bar->GetDisplayedExperience(), start);
    Step(1.5f);
    EXPECT_FALSE(bar->IsHolding());
    Step(0.05f, 100);
    EXPECT_EQ(bar->GetDisplayedExperience(), start + 2 * (600 / 9));
    // An id the bar did not launch changes nothing.
    bar->OnSparkleArrived(7);
    EXPECT_EQ(bar->GetOrbsInFlight(), 7u);
}

// A total below the animation's end (a loss) jumps at once and takes its
// level from the table; a gain over thresholds steps the level once per
// threshold and advance, up to 80.
TEST_F(AsExperienceBarTest, ALossJumpsAndAGainClimbsTheLevels) {
    Bind();
    CExperienceBarFrame* bar = Bar();
    m_coreStats->SetExperience(ConstExperienceForLevel(5) + 10, 0, 0);
    EXPECT_EQ(bar->GetDisplayedExperience(), ConstExperienceForLevel(5) + 10);
    EXPECT_EQ(bar->GetFillLevel(), 6u);
    Step(0.01f);
    EXPECT_NEAR(CtlProgressGetRatio(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_PROGRESS)),
                10.0f / float(ConstExperienceForLevel(6) - ConstExperienceForLevel(5)), 1e-4f);

    m_coreStats->SetExperience(ConstExperienceForLevel(9) + 10, 0, 0);
    Step(3.1f);
    uint32_t level = bar->GetFillLevel();
    EXPECT_LE(level, 7u);
    for (uint32_t i = 0; i < 200; ++i) {
        Step(0.05f);
        EXPECT_LE(bar->GetFillLevel(), level + 1);
        level = bar->GetFillLevel();
    }
    EXPECT_EQ(level, 10u);

    m_coreStats->SetExperience(0xFFFFFFF0u, 0, 0);
    Step(3.1f);
    Step(0.05f, 400);
    EXPECT_EQ(bar->GetFillLevel(), 80u);
}

// The left text shows the level, or the effective level (coloured) with
// the level when they differ; the right one the next level, 80 at most.
TEST_F(AsExperienceBarTest, TheLevelTexts) {
    Bind();
    EXPECT_EQ(Text(EXPERIENCE_BAR_CHILD_LEVEL), "49780(n1=12)");
    EXPECT_EQ(Text(EXPERIENCE_BAR_CHILD_NEXT_LEVEL), "49780(n1=13)");
    m_coreStats->SetEffectiveLevel(40);
    EXPECT_EQ(Text(EXPERIENCE_BAR_CHILD_LEVEL), "48795(n1=40,n2=12,l1='00A000')");
    m_coreStats->SetLevel(80);
    EXPECT_EQ(Text(EXPERIENCE_BAR_CHILD_NEXT_LEVEL), "49780(n1=80)");
}

// A control message past the character's is asserted and does nothing.
TEST_F(AsExperienceBarTest, AnotherControlMessageIsAsserted) {
    CAssertCatcher catcher;
    FrameSendMsg(m_bar, AGENT_STATUS_MSG_SET_CHARACTER + 1, m_character, nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"No valid case for switch variable 'hdr.msgId'"});
    EXPECT_EQ(ExperienceContextGet()->GetLevel(), 0u);
}

// The tool tip: the experience within the character's level and the
// level's span; a bar without a character opens none.
TEST_F(AsExperienceBarTest, TheToolTipShowsTheExperienceWithinTheLevel) {
    Hover(true);
    EXPECT_EQ(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_TOOL_TIP), 0u);
    Bind();
    Hover(false);
    EXPECT_EQ(FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_TOOL_TIP), 0u) << "leaving opens nothing";
    Hover(true);
    const uint32_t tip = FrameGetChild(m_bar, EXPERIENCE_BAR_CHILD_TOOL_TIP);
    ASSERT_NE(tip, 0u);
    uint32_t content = 0;
    FrameSendMsg(CtlDialogGetPage(tip), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(content)->GetCodedText(&coded);
    const uint32_t span = ConstExperienceForLevel(13) - ConstExperienceForLevel(12);
    EXPECT_EQ(ErrorTestRender(coded.Ptr()), "48886(n1=100,n2=" + std::to_string(span) + ")");
    FrameDestroy(tip);
}
