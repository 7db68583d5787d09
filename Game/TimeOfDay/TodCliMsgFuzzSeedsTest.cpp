// The seeds of the game clock's fuzz program (FuzzCorpus/TodCliMsgFuzz):
// runs of records written here, each compared with its stored file and
// replayed by the fuzz program's own run, which must hold throughout.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/TimeOfDay/TodCliFuzzRun.h"
#include "Tests/AssertCatcher.h"
#include "Tests/FuzzRecords.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> TodSeedTime(uint32_t gameTimeMs, float rate) {
    CDemoMsgWriter message(TOD_MSG_RECV_GAME_TIME);
    message.Varint(gameTimeMs).Dword(std::bit_cast<uint32_t>(rate));
    return {message.Bytes().begin() + sizeof(uint16_t), message.Bytes().end()};
}

std::vector<uint8_t> TodSeedDword(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// Dawn, dusk and the end of the day, rates that cannot move the clock,
// a frozen map and its release.
std::vector<uint8_t> TodSeedDay() {
    return CFuzzRecords()
        .Record(TOD_FUZZ_MESSAGE, TodSeedTime(5 * TOD_HOUR_MS + 6 * TOD_MINUTE_MS, 1.0f))
        .Record(TOD_FUZZ_ADVANCE, TodSeedDword(TOD_HOUR_MS))
        .Record(TOD_FUZZ_MESSAGE, TodSeedTime(TOD_DAY_MS - 1, 0.5f))
        .Record(TOD_FUZZ_ADVANCE, TodSeedDword(3))
        .Record(TOD_FUZZ_MESSAGE, TodSeedTime(0xFFFFFFFFu, 65536.0f))
        .Record(TOD_FUZZ_ADVANCE, TodSeedDword(0xFFFFFFFFu))
        .Record(TOD_FUZZ_MESSAGE, TodSeedTime(20 * TOD_HOUR_MS, -1.0f))
        .Record(TOD_FUZZ_MAP_LOADED, {15})
        .Record(TOD_FUZZ_ADVANCE, TodSeedDword(TOD_HOUR_MS))
        .Record(TOD_FUZZ_CLEAR_FLAGS)
        .Record(TOD_FUZZ_ADVANCE, TodSeedDword(TOD_HOUR_MS))
        .Cut(TOD_FUZZ_MESSAGE, TodSeedTime(1, 1.0f))
        .Bytes();
}

class TodCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(TodCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    TodCliMsgRegisterTables();
    const std::vector<uint8_t> bytes = TodSeedDay();
    FuzzExpectStoredSeed("Game/TimeOfDay/FuzzCorpus/TodCliMsgFuzz/day", bytes);
    CAssertCatcher catcher;
    CTodFuzzRun run;
    EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
}

}  // namespace
