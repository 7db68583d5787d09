// The combat tracker's smoothed ratios: a combatant starts at its
// character's ratio, glides toward a change, and is gone with its
// character; reads before the tracker runs assert and answer 0.

#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CombatTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_character = m_controlled->Get();
        m_character->CreateHealth(1000, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        m_character->CreateEndurance(100, 100, 100);
        m_tracker.Initialize();
    }
    void TearDown() override { m_tracker.Shutdown(); }

    Ui::CCombatTracker m_tracker;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    CharClient::CCharacter* m_character = nullptr;
};

TEST_F(CombatTrackerTest, TheRatiosStartAtTheCharactersAndGlideTowardAChange) {
    IAgent* agent = m_character->GetAgent();
    EXPECT_FLOAT_EQ(m_tracker.GetHealthRatio(agent), 1.0f);
    EXPECT_FLOAT_EQ(m_tracker.GetEnduranceRatio(agent), 1.0f);
    m_character->GetHealth()->SetHealth(400);
    m_tracker.Advance(0.05f);
    const float gliding = m_tracker.GetHealthRatio(agent);
    EXPECT_LT(gliding, 1.0f);
    EXPECT_GT(gliding, 0.4f);
    for (int i = 0; i < 40; ++i)
        m_tracker.Advance(0.05f);
    EXPECT_NEAR(m_tracker.GetHealthRatio(agent), 0.4f, 1e-3f);
    EXPECT_FLOAT_EQ(m_tracker.GetEnduranceRatio(agent), 1.0f);
}

TEST_F(CombatTrackerTest, ACombatantGoesWithItsCharacterAndReadsWaitForTheTracker) {
    ChCliTest::CChCliTestAgent agent(9, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* other = CharClientContext()->CreateCharacter(&agent);
    other->CreateHealth(50, 100, 0, CharClient::CHAR_LIFE_ALIVE);
    other->Finalize();
    EXPECT_FLOAT_EQ(m_tracker.GetHealthRatio(&agent), 0.5f);
    CharClientContext()->RemoveCharacter(other);
    m_tracker.Advance(0.05f);
    EXPECT_EQ(m_tracker.GetHealthRatio(&agent), 0.0f);
    m_tracker.Shutdown();
    CAssertCatcher asserts;
    EXPECT_EQ(m_tracker.GetEnduranceRatio(m_character->GetAgent()), 0.0f);
    EXPECT_TRUE(asserts.Saw("m_isInitialized"));
}

}  // namespace
