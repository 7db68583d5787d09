#pragma once
// What the tests of a character's components share: characters of each
// kind, the error lines a call wrote, and every error line delivered.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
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

inline std::unique_ptr<CharClient::CCharacter> ChCliStatsTestCharacter(uint32_t kind, bool finalized,
                                                                       CharClient::CInventory* inventory = nullptr) {
    auto character = std::make_unique<CharClient::CCharacter>(inventory, nullptr, nullptr);
    character->SetKind(kind);
    if (finalized)
        character->SetFinalized();
    return character;
}

inline std::vector<std::string> ChCliStatsTestErrors(const CLogCatcher& log) {
    std::vector<std::string> errors;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        errors.push_back(std::string(text.begin(), text.end()));
    return errors;
}

using ChCliStatsTestLines = std::vector<std::string>;

// Repeated error lines are all delivered while a test runs.
class CChCliStatsTest : public testing::Test {
protected:
    void SetUp() override { LogCatcherUnthrottle(); }
    void TearDown() override { LogSetThrottleClock(nullptr); }
};
