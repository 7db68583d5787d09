// The death penalty indicator: the atlas cell of each level, the natural
// size that follows the level, the listening through SetCharacter, the
// demo flag and the two-part tool tip.

#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliDeathPenalty.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(AsDeathPenaltyCellTest, LevelsThreeAndAboveShareTheLastCell) {
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {100, 2}};
    for (const auto& [level, cell] : cases) {
        uint32_t shown = 99;
        EXPECT_TRUE(AgentStatusDeathPenaltyCell(level, &shown)) << level;
        EXPECT_EQ(shown, cell) << level;
    }
    uint32_t none = 99;
    EXPECT_FALSE(AgentStatusDeathPenaltyCell(0, &none));
    EXPECT_EQ(none, 99u);
}

class AsDeathPenaltyTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        m_frame = FrameCreate(m_parent, 0, 1, AgentStatusDeathPenaltyProc, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_frame);
        ParamReset();
        CCtlSkinTestBase::TearDown();
    }
    Ui::IAgentStatusDeathPenalty* Indicator() const {
        return CtlInstanceFromFrame<Ui::IAgentStatusDeathPenalty>(m_frame);
    }
    Vec2 Size() const { return FrameGetNativeSize(m_frame); }

    ChCliTest::CChCliTestControlled m_controlled;
    uint32_t m_frame = 0;
};

// 24 x 24 while the level is not 0; each change of the level shows.
TEST_F(AsDeathPenaltyTest, TheSizeFollowsTheLevel) {
    CharClient::CDeathPenalty* penalty = m_controlled.Get()->GetDeathPenalty();
    Indicator()->SetCharacter(m_controlled.Get());
    EXPECT_EQ(Size().x, 0);
    penalty->SetLevel(2);
    EXPECT_EQ(Size().x, 24);
    EXPECT_EQ(Size().y, 24);
    penalty->SetLevel(0);
    EXPECT_EQ(Size().x, 0);
}

// Giving the same character again keeps it listening once; another
// character moves the listening over (a change of the old penalty would
// assert), and null stops it.
TEST_F(AsDeathPenaltyTest, SetCharacterListensToOnePenaltyAtATime) {
    CharClient::CDeathPenalty* penalty = m_controlled.Get()->GetDeathPenalty();
    Indicator()->SetCharacter(m_controlled.Get());
    Indicator()->SetCharacter(m_controlled.Get());
    CAssertCatcher asserts;
    penalty->SetLevel(3);
    EXPECT_EQ(Size().x, 24);
    ChCliTest::CChCliTestAgent agent(9, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* other = CharClientContext()->CreateCharacter(&agent);
    Indicator()->SetCharacter(other);
    EXPECT_EQ(Size().x, 0);
    penalty->SetLevel(1);
    other->GetDeathPenalty()->SetLevel(2);
    EXPECT_EQ(Size().x, 24);
    Indicator()->SetCharacter(nullptr);
    EXPECT_EQ(Size().x, 0);
    other->GetDeathPenalty()->SetLevel(4);
    EXPECT_EQ(asserts.Count(), 0u);
    CharClientContext()->RemoveCharacter(other);
}

TEST_F(AsDeathPenaltyTest, TheDemoFlagKeepsTheSizeAndTheToolTipHasTwoParts) {
    char program[] = "kx2", demo[] = "-demo";
    char* argv[] = {program, demo, nullptr};
    ParamSetProcessArgs(2, argv);
    ParamInit();
    m_controlled.Get()->GetDeathPenalty()->SetLevel(1);
    Indicator()->SetCharacter(m_controlled.Get());
    EXPECT_EQ(Size().x, 24);
    AgentStatusTestEnter(m_frame);
    EXPECT_NE(FrameGetChild(m_frame, AGENT_STATUS_DEATH_PENALTY_CHILD_TOOL_TIP), 0u);
}

}  // namespace
