/*
 * Checks the endurance pool's limits, fractions and notifications. A recorder turns what it hears
 * into text lines, so comparing the whole list shows what was sent, in which order, and that
 * nothing else was. Refused values are checked the same way through the caught error lines.
 */
#include "Game/Char/Cli/ChCliEndurance.h"

#include "Game/Char/Cli/ChCliStatsTestUtil.h"

#include <gtest/gtest.h>

namespace {

using CharClient::CCharacter;
using CharClient::CEndurance;

class CChCliEnduranceRecorder final : public CharClient::IEnduranceNotify {
public:
    void OnEnduranceChanged(CCharacter*, uint32_t oldPoints) override {
        lines.push_back("Changed " + std::to_string(oldPoints));
    }
    void OnEnduranceDestroyed(CCharacter*) override {
        lines.push_back("Destroyed");
        // Leaves the list from inside the broadcast, as the listener contract asks; component must
        // point at the pool by then.
        component->RemoveNotify(this);
    }

    ChCliStatsTestLines lines;
    CEndurance* component = nullptr;
};

using ChCliEnduranceTest = TChCliStatsComponentTest<CEndurance, CChCliEnduranceRecorder>;

TEST_F(ChCliEnduranceTest, MaximumsLowerThePointsAndTellOnlyThen) {
    struct Row {
        uint32_t base;
        uint32_t effective;
        uint32_t points;
        ChCliStatsTestLines lines;
    };
    // Starting from 80 points, a maximum of 50 or 0 cuts them, while 150 and 80 leave them: a
    // maximum equal to the points is no cut.
    const Row rows[] = {
        {50, 50, 50, {"Changed 80"}},
        {100, 150, 80, {}},
        {80, 80, 80, {}},
        {0, 0, 0, {"Changed 80"}},
    };
    for (const Row& row : rows) {
        Make(80, 100, 100);
        m_component->SetMaximums(row.base, row.effective);
        EXPECT_EQ(m_component->GetPoints(), row.points) << row.effective;
        EXPECT_EQ(m_component->GetBaseMaximum(), row.base);
        EXPECT_EQ(m_component->GetEffectiveMaximum(), row.effective);
        EXPECT_EQ(m_recorder.lines, row.lines) << row.effective;
        // The dying pool adds a Destroyed line, so the recorder is cleared after the reset, not
        // before.
        m_component.reset();
        m_recorder.lines.clear();
    }
}

TEST_F(ChCliEnduranceTest, FractionsOfEachMaximum) {
    struct Row {
        uint32_t points;
        uint32_t base;
        uint32_t effective;
        float fraction;
        float effectiveFraction;
    };
    // 150 points over a base of 100 are valid because the effective maximum is 200, and give 1.5.
    // A base of 0 gives 0 even where the effective fraction is 10 / 40.
    const Row rows[] = {
        {50, 100, 200, 0.5f, 0.25f},
        {150, 100, 200, 1.5f, 0.75f},
        {0, 0, 0, 0.0f, 0.0f},
        {10, 0, 40, 0.0f, 0.25f},
    };
    for (const Row& row : rows) {
        Make(row.points, row.base, row.effective);
        EXPECT_FLOAT_EQ(m_component->GetFraction(), row.fraction) << row.points;
        EXPECT_FLOAT_EQ(m_component->GetEffectiveFraction(), row.effectiveFraction) << row.points;
        EXPECT_EQ(m_component->GetOwnerCharacter(), m_character.get());
    }
}

TEST_F(ChCliEnduranceTest, ServerValuesPastTheMaximumAreNotApplied) {
    Make(20, 50, 100);
    m_component->SetPoints(60);
    CLogCatcher log;
    m_component->SetPoints(101);
    // Refused as a pair: the base of 60 is not kept although it is the 40 that breaks the rule.
    m_component->SetMaximums(60, 40);
    EXPECT_EQ(ChCliStatsTestErrors(log), (ChCliStatsTestLines{"points <= m_effectiveMaximum", "effective >= base"}));
    EXPECT_EQ(m_component->GetPoints(), 60u);
    EXPECT_EQ(m_component->GetBaseMaximum(), 50u);
    EXPECT_EQ(m_component->GetEffectiveMaximum(), 100u);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{"Changed 20"});

    log.Clear();
    // 10 is below 20, so both maximums stay 0; then 30 points exceed that 0, which gives the
    // second error.
    CEndurance unsound(m_character.get(), 30, 20, 10);
    EXPECT_EQ(ChCliStatsTestErrors(log), (ChCliStatsTestLines{"effective >= base", "points <= m_effectiveMaximum"}));
    EXPECT_EQ(unsound.GetPoints() + unsound.GetBaseMaximum() + unsound.GetEffectiveMaximum(), 0u);
}

TEST_F(ChCliEnduranceTest, DestructionTellsListenersWhoMustLeave) {
    Make(1, 1, 1);
    CheckDestruction();
}

}  // namespace
