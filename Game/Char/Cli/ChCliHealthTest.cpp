#include "Game/Char/Cli/ChCliHealth.h"

#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Char/Cli/ChCliStatsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using CharClient::CCharacter;
using CharClient::CHealth;

class CChCliHealthRecorder final : public CharClient::IHealthNotify {
public:
    void OnHealthChanged(CCharacter* character, float change, uint32_t kind, const Content::ISkillDef* skillDef,
                         IAgent* sourceAgent, uint32_t flags) override {
        char line[96];
        std::snprintf(line, sizeof(line), "Changed %g kind %u flags %u", change, kind, flags);
        lines.push_back(line);
        lastCharacter = character;
    }
    void OnHealthSet(CCharacter*, float value) override { Note("Set", value); }
    void OnHealthMaxSet(CCharacter*, float maximum) override { Note("Max", maximum); }
    void OnHealthRateSet(CCharacter*, float rate) override { Note("Rate", rate); }
    void OnHealthDestroyed(CCharacter*) override {
        lines.push_back("Destroyed");
        health->RemoveNotify(this);
    }

    ChCliStatsTestLines lines;
    CCharacter* lastCharacter = nullptr;
    CHealth* health = nullptr;

private:
    void Note(const char* name, float value) {
        char line[64];
        std::snprintf(line, sizeof(line), "%s %g", name, value);
        lines.push_back(line);
    }
};

class ChCliHealthTest : public CChCliStatsTest {
protected:
    void Make(float value, float maximum, float rate) {
        m_health = std::make_unique<CHealth>(m_character.get(), value, maximum, rate);
        m_recorder.health = m_health.get();
        m_health->AddNotify(&m_recorder);
    }
    void TearDown() override {
        m_health.reset();
        CChCliStatsTest::TearDown();
    }

    CAgTestTimerHeap m_clock;
    std::unique_ptr<CCharacter> m_character = ChCliStatsTestCharacter(CHCLI_STATS_TEST_PLAYER, true);
    std::unique_ptr<CHealth> m_health;
    CChCliHealthRecorder m_recorder;
};

TEST_F(ChCliHealthTest, CreationSetsMaximumThenValueThenRate) {
    Make(50.0f, 100.0f, -2.0f);
    EXPECT_EQ(m_health->GetHealth(), 50.0f);
    EXPECT_EQ(m_health->GetValue(), 50.0f);
    EXPECT_EQ(m_health->GetHealthMax(), 100.0f);
    EXPECT_EQ(m_health->GetValueMax(), 100.0f);
    EXPECT_EQ(m_health->GetValueRate(), -2.0f);
    EXPECT_EQ(m_health->GetCharacter(), m_character.get());

    CLogCatcher log;
    CHealth unsound(m_character.get(), 150.0f, NAN, 1.0f);
    EXPECT_EQ(ChCliStatsTestErrors(log), (ChCliStatsTestLines{"std::isfinite(value)", "valueCurr <= m_valueMax"}));
    EXPECT_EQ(unsound.GetHealth(), 0.0f);
    EXPECT_EQ(unsound.GetHealthMax(), 0.0f);
}

TEST_F(ChCliHealthTest, ServerChangesStayWithinTheLimitsAndMapTheKind) {
    struct Row {
        float change;
        uint32_t wireKind;
        float health;
        const char* line;
        const char* error;
    };
    const Row rows[] = {
        {-80.0f, 0, 0.0f, "Changed -80 kind 0 flags 7", nullptr},
        {80.0f, 1, 100.0f, "Changed 80 kind 2 flags 7", nullptr},
        {-10.0f, 2, 40.0f, "Changed -10 kind 1 flags 7", nullptr},
        {5.0f, 3, 55.0f, "Changed 5 kind 3 flags 7", "wireKind < 3"},
        {5.0f, 200, 55.0f, "Changed 5 kind 3 flags 7", "wireKind < 3"},
    };
    for (const Row& row : rows) {
        Make(50.0f, 100.0f, 0.0f);
        CLogCatcher log;
        m_health->ApplyHealthChange(row.change, row.wireKind, nullptr, nullptr, 7);
        EXPECT_EQ(m_health->GetHealth(), row.health) << row.change;
        EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{row.line});
        EXPECT_EQ(m_recorder.lastCharacter, m_character.get());
        EXPECT_EQ(ChCliStatsTestErrors(log), row.error ? ChCliStatsTestLines{row.error} : ChCliStatsTestLines{});
        m_health.reset();
        m_recorder.lines.clear();
    }
}

TEST_F(ChCliHealthTest, SettersTellTheNewValues) {
    Make(50.0f, 100.0f, 0.0f);
    m_health->SetHealthMax(200.0f);
    EXPECT_EQ(m_health->GetHealth(), 100.0f);
    m_health->SetHealth(120.0f);
    m_health->SetHealthRate(3.5f);
    EXPECT_EQ(m_recorder.lines, (ChCliStatsTestLines{"Max 200", "Set 120", "Rate 3.5"}));

    m_health.reset();
    Make(0.0f, 0.0f, 0.0f);
    m_health->SetHealthMax(10.0f);
    EXPECT_EQ(m_health->GetHealth(), 0.0f);
    EXPECT_EQ(m_health->GetHealthMax(), 10.0f);
}

TEST_F(ChCliHealthTest, UnsoundServerValuesTellNobodyAndKeepTheHealth) {
    Make(50.0f, 100.0f, 1.0f);
    CLogCatcher log;
    m_health->SetHealth(NAN);
    m_health->SetHealth(101.0f);
    m_health->SetHealthMax(-1.0f);
    m_health->SetHealthMax(INFINITY);
    m_health->SetHealthRate(NAN);
    m_health->ApplyHealthChange(NAN, 0, nullptr, nullptr, 0);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{});
    EXPECT_EQ(ChCliStatsTestErrors(log).size(), 6u);
    EXPECT_EQ(m_health->GetHealth(), 50.0f);
    EXPECT_EQ(m_health->GetHealthMax(), 100.0f);
    EXPECT_EQ(m_health->GetValueRate(), 1.0f);
}

TEST_F(ChCliHealthTest, AdvanceMovesTheHealthToTheWorldsTime) {
    m_clock.Advance(1000);
    Make(50.0f, 100.0f, 10.0f);
    m_clock.Advance(1500);
    EXPECT_EQ(m_health->GetHealth(), 50.0f);
    m_health->Advance();
    EXPECT_FLOAT_EQ(m_health->GetHealth(), 65.0f);
    m_health->Advance();
    EXPECT_FLOAT_EQ(m_health->GetHealth(), 65.0f);
    m_clock.Advance(10000);
    m_health->Advance();
    EXPECT_EQ(m_health->GetHealth(), 100.0f);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{});
}

TEST_F(ChCliHealthTest, DestructionTellsListenersWhoMustLeave) {
    Make(1.0f, 1.0f, 0.0f);
    CAssertCatcher asserts;
    m_health->AddNotify(&m_recorder);
    m_health.reset();
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{"Destroyed"});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!iterator.IsValid()"});
}

}  // namespace
