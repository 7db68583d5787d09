// The seeds of the environment fuzz program (FuzzCorpus/EnCliMsgFuzz):
// runs of records written here, each compared with its stored file and
// replayed by the fuzz program's own run, which must hold throughout.

#include "Game/Environment/Cli/EnCliFuzzRun.h"
#include "Game/Environment/Cli/EnCliTestMsg.h"
#include "Tests/AssertCatcher.h"
#include "Tests/FuzzRecords.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The choice of a message's record.
uint8_t EnSeedChoice(const CDemoMsgWriter& message) {
    uint16_t msgId = 0;
    memcpy(&msgId, message.Bytes().data(), sizeof(msgId));
    const auto ids = EnCliMsgRecvIds();
    return uint8_t(std::find(ids.begin(), ids.end(), msgId) - ids.begin());
}

CFuzzRecords& EnSeedMsg(CFuzzRecords& seed, const CDemoMsgWriter& message) {
    return seed.Record(EnSeedChoice(message), EnTestBody(message));
}

// Every message with the recording map, the light's packed changes and the
// setting's bounds.
std::vector<uint8_t> EnSeedSwitches() {
    CFuzzRecords seed;
    for (const CDemoMsgWriter& message :
         {EnTestAudioOverride(7, 2, 0.5f), EnTestAudioRegion(7, 1), EnTestAudioCue(7, 2, 2500, 1),
          EnTestAudioCue(7, 0, 0, 0), EnTestDecal(0x8000000000000001ull, 1), EnTestLight(ENV_TEST_LIGHT_KEY, 2, 0x07010203),
          EnTestLight(ENV_TEST_LIGHT_KEY, 2, 0x02000000), EnTestEnvironment(ENV_TEST_SETTING_KEY, 0, 255),
          EnTestEnvironment(ENV_TEST_SETTING_KEY, 0xFFFFFFFFu, 1)})
        EnSeedMsg(seed, message);
    return seed.Bytes();
}

// The messages without a map, then with it again, and records cut short.
std::vector<uint8_t> EnSeedNoMap() {
    CFuzzRecords seed;
    seed.Record(ENV_FUZZ_TOGGLE_MAP);
    EnSeedMsg(seed, EnTestLight(ENV_TEST_LIGHT_KEY, 1, 0x07000000));
    EnSeedMsg(seed, EnTestEnvironment(ENV_TEST_SETTING_KEY, 10, 10));
    seed.Record(ENV_FUZZ_TOGGLE_MAP);
    EnSeedMsg(seed, EnTestDecal(1, 0));
    const CDemoMsgWriter cut = EnTestAudioCue(1, 2, 3, 1);
    return seed.Cut(EnSeedChoice(cut), EnTestBody(cut)).Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kEnSeeds[] = {
    {"switches", EnSeedSwitches},
    {"no-map", EnSeedNoMap},
};

class EnCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(EnCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    EnCliMsgRegisterTables();
    for (const auto& seed : kEnSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        FuzzExpectStoredSeed(std::string("Game/Environment/Cli/FuzzCorpus/EnCliMsgFuzz/") + seed.name, bytes);
        CAssertCatcher catcher;
        CEnFuzzRun run;
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

}  // namespace
