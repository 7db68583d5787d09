// The seeds of the ping and stroke fuzz program (FuzzCorpus/WmmMsgFuzz):
// runs of records written here, each compared with its stored file and
// replayed by the fuzz program's own run, which must hold throughout; the
// replay also checks what the model made of them. With KX_WRITE_FUZZ_SEEDS
// set the stored files are written again first.

#include "Game/WorldMapModel/WmmMsgFuzzRun.h"

#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace WorldMapModel {
namespace {

// A message body as the server writes it.
class CWmmSeedBody {
public:
    CWmmSeedBody& Byte(uint8_t value) { return m_bytes.push_back(value), *this; }
    CWmmSeedBody& Varint(uint32_t value) {
        while (value >= 0x80) {
            m_bytes.push_back(uint8_t(value | 0x80));
            value >>= 7;
        }
        return Byte(uint8_t(value));
    }
    CWmmSeedBody& Point(float x, float y) {
        uint8_t raw[8];
        memcpy(raw, &x, 4);
        memcpy(raw + 4, &y, 4);
        m_bytes.insert(m_bytes.end(), raw, raw + 8);
        return *this;
    }
    // A list of count points along a line.
    CWmmSeedBody& Points(uint8_t count, float step = 10) {
        Byte(count);
        for (uint8_t i = 0; i < count; ++i)
            Point(float(i) * step, float(i % 4) * step);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class CWmmSeed {
public:
    CWmmSeed& Pings(const CWmmSeedBody& body) { return Record(WMM_FUZZ_PINGS, body.Bytes()); }
    CWmmSeed& Stroke(const CWmmSeedBody& body) { return Record(WMM_FUZZ_STROKE, body.Bytes()); }
    CWmmSeed& Ping(const CWmmSeedBody& body) { return Record(WMM_FUZZ_PING, body.Bytes()); }
    CWmmSeed& Advance(uint8_t steps) { return Record(WMM_FUZZ_ADVANCE, {steps}); }
    CWmmSeed& Restart() { return Record(WMM_FUZZ_RESTART, {}); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    CWmmSeed& Record(uint8_t choice, const std::vector<uint8_t>& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

// Pings alone and in batches, a stroke drawn over three messages that ages.
std::vector<uint8_t> WmmSeedDrawing() {
    return CWmmSeed()
        .Ping(CWmmSeedBody().Point(100, 200).Varint(1))
        .Pings(CWmmSeedBody().Points(3).Varint(2))
        .Stroke(CWmmSeedBody().Varint(7).Byte(4).Points(5).Varint(1))
        .Advance(10)
        .Stroke(CWmmSeedBody().Varint(7).Byte(4).Points(2, 3).Varint(1))
        .Stroke(CWmmSeedBody().Varint(8).Byte(4).Points(1).Varint(1))
        .Advance(40)
        .Advance(30)
        .Restart()
        .Ping(CWmmSeedBody().Point(1, 1).Varint(0))
        .Bytes();
}

// Points that are no numbers, a stroke that claims 255 points in a body
// cut short, a batch longer than a message holds, a last body cut short.
std::vector<uint8_t> WmmSeedHostile() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CWmmSeedBody crowded;
    crowded.Varint(9).Byte(255);
    for (uint32_t i = 0; i < 255; ++i)
        crowded.Point(float(i), -float(i) * 3e37f);
    return CWmmSeed()
        .Ping(CWmmSeedBody().Point(nan, 1).Varint(0))
        .Pings(CWmmSeedBody().Byte(3).Point(inf, 0).Point(1, nan).Point(2, 2).Varint(0xFFFFFFFF))
        .Stroke(CWmmSeedBody().Varint(1).Byte(1).Byte(2).Point(nan, nan).Point(0, 0).Varint(3))
        .Stroke(crowded.Varint(2))
        .Advance(1)
        .Pings(CWmmSeedBody().Points(11).Varint(0))
        .Stroke(CWmmSeedBody().Varint(3).Byte(2).Byte(4).Point(1, 1))
        .Advance(255)
        .Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kWmmSeeds[] = {
    {"drawing", WmmSeedDrawing},
    {"hostile", WmmSeedHostile},
};

std::string WmmSeedPath(const char* name) {
    return std::string(KX_SOURCE_DIR) + "/Game/WorldMapModel/FuzzCorpus/WmmMsgFuzz/" + name;
}

class WmmMsgFuzzSeeds : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        CharClient::ChCliMsgRegisterTables();
    }
};

TEST_F(WmmMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kWmmSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = WmmSeedPath(seed.name);
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        CWmmMsgFuzzRun run(WmmContextGetOwn());
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

// What the drawing seed puts on the map before it restarts: one ping of
// its own kind, three of the batch, and two strokes (agent 7's drawn over
// two messages, agent 8's of one point).
TEST_F(WmmMsgFuzzSeeds, TheDrawingBecomesPingsAndStrokesOfTheModel) {
    const std::vector<uint8_t> bytes = CWmmSeed()
                                           .Ping(CWmmSeedBody().Point(100, 200).Varint(1))
                                           .Pings(CWmmSeedBody().Points(3).Varint(2))
                                           .Stroke(CWmmSeedBody().Varint(7).Byte(4).Points(5).Varint(1))
                                           .Stroke(CWmmSeedBody().Varint(7).Byte(4).Points(2, 3).Varint(1))
                                           .Stroke(CWmmSeedBody().Varint(8).Byte(4).Points(1).Varint(1))
                                           .Bytes();
    CAssertCatcher catcher;  // the model starts without a map layout
    CContext* model = WmmContextGetOwn();
    CWmmMsgFuzzRun run(model);
    // The model's announcements tell what it made.
    struct CCount final : IWorldMapModelContextNotify {
        void OnObjectAdded(IWorldMapModel* object) override { types.push_back(object->GetModelType()); }
        std::vector<uint32_t> types;
    } count;
    model->AddNotify(&count);
    EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    model->RemoveNotify(&count);
    EXPECT_EQ(count.types, (std::vector<uint32_t>{WORLD_MAP_MODEL_TYPE_PING, WORLD_MAP_MODEL_TYPE_PING,
                                                  WORLD_MAP_MODEL_TYPE_PING, WORLD_MAP_MODEL_TYPE_PING,
                                                  WORLD_MAP_MODEL_TYPE_STROKE, WORLD_MAP_MODEL_TYPE_STROKE}));
}

}  // namespace
}  // namespace WorldMapModel
