// The seeds of the point-of-interest fuzz program
// (FuzzCorpus/PoiCliMsgFuzz): runs of records written here, each compared
// with its stored file and replayed by the fuzz program's own run over the
// tests' content, which must hold throughout.

#include "Game/PointOfInterest/Cli/PoiCliFuzzRun.h"
#include "Game/PointOfInterest/Cli/PoiCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/FuzzRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace PointOfInterestClient {
namespace {

uint8_t PoiSeedChoice(const CDemoMsgWriter& message) {
    uint16_t msgId = 0;
    memcpy(&msgId, message.Bytes().data(), sizeof(msgId));
    const auto ids = PoiCliMsgRecvIds();
    return uint8_t(std::find(ids.begin(), ids.end(), msgId) - ids.begin());
}

// A run of messages, asks and clears.
class CPoiSeed {
public:
    CPoiSeed& Msg(const CDemoMsgWriter& message) {
        m_records.Record(PoiSeedChoice(message), PoiTestBody(message));
        return *this;
    }
    CPoiSeed& Ask(uint8_t pointOfInterestId, bool revive) {
        m_records.Record(POI_FUZZ_ASK, {pointOfInterestId, uint8_t(revive)});
        return *this;
    }
    CPoiSeed& Clear() {
        m_records.Record(POI_FUZZ_CLEAR);
        return *this;
    }
    CFuzzRecords& Records() { return m_records; }

private:
    CFuzzRecords m_records;
};

// Shrines of the harbour added, revealed, switched and priced.
std::vector<uint8_t> PoiSeedShrines() {
    return CPoiSeed()
        .Msg(PoiTestRevealBits({1u << POI_TEST_GATE}))
        .Msg(PoiTestAddShrine(POI_TEST_GATE, {10.0f, 0.0f, 0.0f}, POI_TEST_TEAM_RED, 3))
        .Msg(PoiTestAddShrine(POI_TEST_WELL, {0.0f, 10.0f, 0.0f}, 0, 1))
        .Msg(PoiTestReveal(POI_TEST_WELL, 1))
        .Msg(PoiTestShrineState(POI_TEST_WELL, 0))
        .Msg(PoiTestShrineOwner(POI_TEST_WELL, POI_TEST_TEAM_BLUE, 1, 0))
        .Msg(PoiTestShrineOwner(POI_TEST_GATE, POI_TEST_TEAM_RED, 0, 1))
        .Ask(POI_TEST_GATE, false)
        .Ask(POI_TEST_WELL, true)
        .Msg(PoiTestClear())
        .Ask(POI_TEST_GATE, false)
        .Records()
        .Bytes();
}

// Ids without a definition or a shrine, a landmark as a shrine, a shrine
// added twice, reveal arrays that do not fit, records cut short.
std::vector<uint8_t> PoiSeedUnknown() {
    CPoiSeed seed;
    seed.Msg(PoiTestAddShrine(77, {}, 0, 3))
        .Msg(PoiTestAddShrine(POI_TEST_TOWER, {}, 99, 0xFF))
        .Msg(PoiTestAddShrine(POI_TEST_TOWER, {}, 0, 3))
        .Msg(PoiTestShrineState(POI_TEST_GATE, 1))
        .Msg(PoiTestShrineOwner(77, 1, 1, 1))
        .Msg(PoiTestReveal(0xFFFFFFFFu, 0))
        .Msg(PoiTestRevealBits({1, 2, 3, 4}))
        .Msg(PoiTestRevealBits({}))
        .Clear()
        .Ask(0, false);
    const CDemoMsgWriter cut = PoiTestAddShrine(POI_TEST_GATE, {}, 0, 3);
    return seed.Records().Cut(PoiSeedChoice(cut), PoiTestBody(cut)).Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kPoiSeeds[] = {
    {"shrines", PoiSeedShrines},
    {"unknown-ids", PoiSeedUnknown},
};

class PoiCliMsgFuzzSeeds : public CPoiTestFixture {};

TEST_F(PoiCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kPoiSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        FuzzExpectStoredSeed(std::string("Game/PointOfInterest/Cli/FuzzCorpus/PoiCliMsgFuzz/") + seed.name, bytes);
        CAssertCatcher catcher;
        CPoiFuzzRun run(Context());
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
    // The run put the game's site back; the fixture's goes in again for its
    // tear-down to take out.
    PoiCliSiteSet(&POI_TEST_SITE);
}

}  // namespace
}  // namespace PointOfInterestClient
