#pragma once
// What the tests of a character's components share: characters of each
// kind, the error lines a call wrote, and every error line delivered.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstCharTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The top four bits of a character's kind.
enum : uint32_t {
    CHCLI_STATS_TEST_NEITHER = 0,
    CHCLI_STATS_TEST_MONSTER = 2u << 28,
    CHCLI_STATS_TEST_PLAYER = 3u << 28,
};

// A character of the thread's character client on an agent of the kind;
// it takes the inventory when one is given.
inline std::unique_ptr<CharClient::CCharacter> ChCliStatsTestCharacter(uint32_t kind, bool finalized,
                                                                       CharClient::CInventory* inventory = nullptr) {
    static ChCliTest::CChCliTestAgent s_agents[] = {
        {1, CHCLI_STATS_TEST_NEITHER}, {2, CHCLI_STATS_TEST_MONSTER}, {3, CHCLI_STATS_TEST_PLAYER}};
    const uint32_t index = kind == CHCLI_STATS_TEST_PLAYER ? 2 : kind == CHCLI_STATS_TEST_MONSTER ? 1 : 0;
    auto character = std::make_unique<CharClient::CCharacter>(CharClientContext(), &s_agents[index]);
    if (inventory)
        character->AdoptInventory(inventory);
    if (finalized)
        character->SetFlags(CharClient::FLAG_CREATE_FINALIZED, true);
    return character;
}

inline std::vector<std::string> ChCliStatsTestErrors(const CLogCatcher& log) {
    return ConstCharTestErrors(log);
}

using ChCliStatsTestLines = ConstCharTestLines;

// Repeated error lines are all delivered while a test runs.
class CChCliStatsTest : public testing::Test {
protected:
    void SetUp() override { LogCatcherUnthrottle(); }
    void TearDown() override { LogSetThrottleClock(nullptr); }
};

// A component made by Make(values...) for a finalized player character,
// with a recorder listening; the recorder's `component` names it.
template <class TComponent, class TRecorder>
class TChCliStatsComponentTest : public CChCliStatsTest {
protected:
    template <class... A>
    void Make(A... values) {
        m_component = std::make_unique<TComponent>(m_character.get(), values...);
        m_recorder.component = m_component.get();
        m_component->AddNotify(&m_recorder);
    }
    void TearDown() override {
        m_component.reset();
        CChCliStatsTest::TearDown();
    }
    // A second subscription is refused, and the destroyed event lets the
    // recorder leave.
    void CheckDestruction() {
        CAssertCatcher asserts;
        m_component->AddNotify(&m_recorder);
        m_component.reset();
        EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{"Destroyed"});
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!iterator.IsValid()"});
    }

    std::unique_ptr<CharClient::CCharacter> m_character = ChCliStatsTestCharacter(CHCLI_STATS_TEST_PLAYER, true);
    std::unique_ptr<TComponent> m_component;
    TRecorder m_recorder;
};
