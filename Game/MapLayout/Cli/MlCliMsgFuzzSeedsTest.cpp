// The seeds of the floor changer fuzz program (FuzzCorpus/MlCliMsgFuzz):
// runs of records written here, each compared with its stored file and
// replayed by the fuzz program's own run, which must hold throughout. With
// KX_WRITE_FUZZ_SEEDS set the stored files are written again first.

#include "Game/MapLayout/Cli/MlCliFuzzRun.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace MapLayoutClient {
namespace {

class CMlSeed {
public:
    // Message 362 with the changers {bottom, top, type}, ends 10 apart.
    CMlSeed& Changers(const std::vector<std::vector<uint32_t>>& changers) {
        CMsgTestBody body;
        body.Byte(uint8_t(changers.size()));
        for (const std::vector<uint32_t>& c : changers) {
            body.Varint(c[0]).Varint(c[1]);
            for (float value : {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f})
                body.Float(value);
            body.Byte(uint8_t(c[2]));
        }
        return Record(ML_FUZZ_MSG, body.Bytes());
    }
    CMlSeed& Route(int8_t a, int8_t b) { return Record(ML_FUZZ_ROUTE, {uint8_t(a), uint8_t(b), 0, 0}); }
    CMlSeed& Disconnect() { return Record(ML_FUZZ_DISCONNECT, {}); }
    // Message 395: one group "a" of one object, sectors 1 and 2 (the
    // fuzz program's content has none).
    CMlSeed& Cinematic(uint32_t id) {
        CMsgTestBody body;
        body.Varint(id).Varint(1).Byte(1).Text(u"a").Varint(7).Byte(1).Varint(4).Byte(35).Text(u"").Float(1).Float(2);
        body.Byte(2).Word(1).Word(2);
        return Record(ML_FUZZ_CINEMATIC, body.Bytes());
    }
    CMlSeed& CinematicState(uint32_t id, uint32_t state) {
        CMsgTestBody body;
        body.Varint(id).Varint(state);
        return Record(ML_FUZZ_CINEMATIC_STATE, body.Bytes());
    }
    // A message whose array count claims more than it holds.
    CMlSeed& Short() { return Record(ML_FUZZ_MSG, {5, 1, 2}); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    CMlSeed& Record(uint8_t choice, const std::vector<uint8_t>& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> MlSeedStairs() {
    return CMlSeed()
        .Changers({{1, 2, 4}, {2, 3, 3}, {3, 1, 1}, {2, 2, 0}})
        .Route(1, 3)
        .Route(3, 1)
        .Route(1, 1)
        .Route(1, 4)
        .Bytes();
}

std::vector<uint8_t> MlSeedReplaced() {
    return CMlSeed()
        .Changers({{0, 5, 2}})
        .Changers({{0, 1, 7}, {1, 0, 0}, {0xFFFFFFFF, 0, 4}})
        .Route(-1, 1)
        .Short()
        .Disconnect()
        .Route(0, 5)
        .Bytes();
}

std::vector<uint8_t> MlSeedCinematics() {
    return CMlSeed().Cinematic(7).Cinematic(3).Cinematic(7).CinematicState(3, 2).CinematicState(9, 1).Disconnect()
        .Cinematic(5).Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kMlSeeds[] = {
    {"stairs", MlSeedStairs},
    {"replaced", MlSeedReplaced},
    {"cinematics", MlSeedCinematics},
};

class MlCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(MlCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kMlSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = std::string(KX_SOURCE_DIR) + "/Game/MapLayout/Cli/FuzzCorpus/MlCliMsgFuzz/" + seed.name;
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        CMlFuzzRun run(MlCliContextOwn());
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

// The route check of the run refuses a route that skips a floor.
TEST(MlCliFuzzRunTest, ARouteThatSkipsAFloorDoesNotHold) {
    CFloorChanger low(1, 0, {1, 2, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_PLAIN});
    CFloorChanger high(2, 1, {3, 4, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_PLAIN});
    TFArray<IFloorChanger*> route;
    route.Push(&low);
    route.Push(&high);
    EXPECT_FALSE(MlFuzzRouteHolds(route, 1, 4));
    route.Trim(1);
    EXPECT_TRUE(MlFuzzRouteHolds(route, 1, 2));
    EXPECT_TRUE(MlFuzzRouteHolds(route, 2, 1));
    EXPECT_FALSE(MlFuzzRouteHolds(route, 1, 3));
}

}  // namespace
}  // namespace MapLayoutClient
