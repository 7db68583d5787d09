/*
 * Checks how health takes server values and the passing of time. The recorder writes the
 * notifications as short text lines, which the tests compare as a whole list to prove both content
 * and silence; the caught log shows which values were refused. Time comes from a test timer heap,
 * so it moves when a test advances it.
 */
#include "Game/Char/Cli/ChCliHealth.h"

#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Char/Cli/ChCliStatsTestUtil.h"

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
        // Unsubscribes during the broadcast, as the listener contract asks; component must be set
        // by then.
        component->RemoveNotify(this);
    }

    ChCliStatsTestLines lines;
    CCharacter* lastCharacter = nullptr;
    CHealth* component = nullptr;

private:
    void Note(const char* name, float value) {
        char line[64];
        std::snprintf(line, sizeof(line), "%s %g", name, value);
        lines.push_back(line);
    }
};

class ChCliHealthTest : public TChCliStatsComponentTest<CHealth, CChCliHealthRecorder> {
protected:
    CAgTestTimerHeap m_clock;
};

TEST_F(ChCliHealthTest, CreationSetsMaximumThenValueThenRate) {
    Make(50.0f, 100.0f, -2.0f);
    EXPECT_EQ(m_component->GetHealth(), 50.0f);
    EXPECT_EQ(m_component->GetValue(), 50.0f);
    EXPECT_EQ(m_component->GetHealthMax(), 100.0f);
    EXPECT_EQ(m_component->GetValueMax(), 100.0f);
    EXPECT_EQ(m_component->GetValueRate(), -2.0f);
    EXPECT_EQ(m_component->GetCharacter(), m_character.get());

    CLogCatcher log;
    // The NAN maximum is refused and stays 0, so 150 is then above it and refused too. The rate
    // passes, hence two errors and not three.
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
    // From 50 of 100, the health stops at 0 and 100, yet listeners hear the full -80 or 80 that
    // was sent. Kinds 1 and 2 arrive swapped; 3 and 200 arrive as 3 with an error, and the change
    // still counts.
    const Row rows[] = {
        {-80.0f, 0, 0.0f, "Changed -80 kind 0 flags 7", nullptr},
        {80.0f, 1, 100.0f, "Changed 80 kind 2 flags 7", nullptr},
        {-10.0f, 2, 40.0f, "Changed -10 kind 1 flags 7", nullptr},
        {5.0f, 3, 55.0f, "Changed 5 kind 3 flags 7", "wireKind < 3"},
        {5.0f, 200, 55.0f, "Changed 5 kind 3 flags 7", "wireKind < 3"},
    };
    for (const Row& row : rows) {
        Make(50.0f, 100.0f, 0.0f);
        // Opened after Make so that it holds the lines of the change alone.
        CLogCatcher log;
        m_component->ApplyHealthChange(row.change, row.wireKind, nullptr, nullptr, 7);
        EXPECT_EQ(m_component->GetHealth(), row.health) << row.change;
        EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{row.line});
        EXPECT_EQ(m_recorder.lastCharacter, m_character.get());
        EXPECT_EQ(ChCliStatsTestErrors(log), row.error ? ChCliStatsTestLines{row.error} : ChCliStatsTestLines{});
        // Destruction adds a Destroyed line, so the clearing has to follow it.
        m_component.reset();
        m_recorder.lines.clear();
    }
}

TEST_F(ChCliHealthTest, SettersTellTheNewValues) {
    Make(50.0f, 100.0f, 0.0f);
    m_component->SetHealthMax(200.0f);
    // The share of the maximum is kept: 50 of 100 becomes 100 of 200. No Set line tells of it.
    EXPECT_EQ(m_component->GetHealth(), 100.0f);
    m_component->SetHealth(120.0f);
    m_component->SetHealthRate(3.5f);
    EXPECT_EQ(m_recorder.lines, (ChCliStatsTestLines{"Max 200", "Set 120", "Rate 3.5"}));

    m_component.reset();
    // With a maximum of 0 there is no share to keep, so the health stays 0 when the maximum
    // becomes 10.
    Make(0.0f, 0.0f, 0.0f);
    m_component->SetHealthMax(10.0f);
    EXPECT_EQ(m_component->GetHealth(), 0.0f);
    EXPECT_EQ(m_component->GetHealthMax(), 10.0f);
}

TEST_F(ChCliHealthTest, UnsoundServerValuesTellNobodyAndKeepTheHealth) {
    Make(50.0f, 100.0f, 1.0f);
    CLogCatcher log;
    m_component->SetHealth(NAN);
    m_component->SetHealth(101.0f);
    m_component->SetHealthMax(-1.0f);
    m_component->SetHealthMax(INFINITY);
    m_component->SetHealthRate(NAN);
    m_component->ApplyHealthChange(NAN, 0, nullptr, nullptr, 0);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{});
    EXPECT_EQ(ChCliStatsTestErrors(log).size(), 6u);
    EXPECT_EQ(m_component->GetHealth(), 50.0f);
    EXPECT_EQ(m_component->GetHealthMax(), 100.0f);
    EXPECT_EQ(m_component->GetValueRate(), 1.0f);
}

TEST_F(ChCliHealthTest, AdvanceMovesTheHealthToTheWorldsTime) {
    // Moves the clock before the health exists, to show that its meter starts at the current time:
    // one that began 1000 ms earlier would reach 75 below, not 65.
    m_clock.Advance(1000);
    Make(50.0f, 100.0f, 10.0f);
    m_clock.Advance(1500);
    EXPECT_EQ(m_component->GetHealth(), 50.0f);
    // 1500 ms at 10 per second add 15 to the 50.
    m_component->Advance();
    EXPECT_FLOAT_EQ(m_component->GetHealth(), 65.0f);
    // No time has passed since the last call, so nothing is added twice.
    m_component->Advance();
    EXPECT_FLOAT_EQ(m_component->GetHealth(), 65.0f);
    // 10 more seconds would add 100; the maximum stops the health at 100.
    m_clock.Advance(10000);
    m_component->Advance();
    EXPECT_EQ(m_component->GetHealth(), 100.0f);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{});
}

TEST_F(ChCliHealthTest, DestructionTellsListenersWhoMustLeave) {
    Make(1.0f, 1.0f, 0.0f);
    CheckDestruction();
}

}  // namespace
