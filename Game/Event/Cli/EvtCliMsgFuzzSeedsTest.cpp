// The seeds of the event fuzz program (FuzzCorpus/EvtCliMsgFuzz): runs of
// records written here, each compared with its stored file and replayed by
// the fuzz program's own run, which must hold throughout. With
// KX_WRITE_FUZZ_SEEDS set the stored files are written again first.

#include "Game/Event/Cli/EvtCliFuzzRun.h"
#include "Game/Event/Cli/EvtCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

namespace EventClient {
namespace {

// A run of fuzz records.
class CEvtSeed {
public:
    CEvtSeed& Msg(uint16_t msgId, const CEvtTestBody& body = {}) {
        const auto ids = EvtCliMsgRecvIds();
        return Record(uint8_t(std::find(ids.begin(), ids.end(), msgId) - ids.begin()), body.Bytes());
    }
    CEvtSeed& Add(uint32_t eventId, uint8_t creationFlags) {
        return Msg(EVENT_MSG_RECV_ADD,
                   CEvtTestBody().Id(eventId).Text("B").Text("Name").Byte(1).Byte(creationFlags).Id(16934367));
    }
    CEvtSeed& Clear() { return Record(EVT_FUZZ_CLEAR, {}); }
    CEvtSeed& SetState(uint8_t eventId, uint8_t state) { return Record(EVT_FUZZ_SET_STATE, {eventId, state}); }
    // Objective messages: a counter and its count, an event status and the
    // state of one of its events, a removal.
    CEvtSeed& Counter(uint32_t uniqueId) {
        return Objective(OBJ_MSG_RECV_COUNTER_CREATE, CEvtTestBody().Id(uniqueId).Text("C").Id(0).Id(3).Id(0).Id(0));
    }
    CEvtSeed& Count(uint32_t uniqueId, uint32_t count) {
        return Objective(OBJ_MSG_RECV_COUNTER_COUNT, CEvtTestBody().Id(uniqueId).Id(count));
    }
    CEvtSeed& Status(uint32_t uniqueId) {
        return Objective(OBJ_MSG_RECV_EVENT_STATUS_CREATE, CEvtTestBody().Id(uniqueId).Byte(0).Text("S"));
    }
    CEvtSeed& StatusState(uint32_t uniqueId, uint32_t eventId, uint8_t state) {
        return Objective(OBJ_MSG_RECV_EVENT_STATUS_STATE, CEvtTestBody().Id(uniqueId).Id(eventId).Byte(state));
    }
    CEvtSeed& Remove(uint32_t uniqueId) { return Objective(OBJ_MSG_RECV_REMOVE, CEvtTestBody().Id(uniqueId)); }
    CEvtSeed& ClearObjectives() { return Record(EVT_FUZZ_OBJECTIVE_CLEAR, {}); }
    // A record whose length runs past the end of the input.
    CEvtSeed& Cut(uint16_t msgId, const CEvtTestBody& body) {
        Msg(msgId, body);
        m_bytes[m_bytes.size() - body.Bytes().size() - 1] = uint8_t(body.Bytes().size() + 10);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    CEvtSeed& Objective(uint16_t msgId, const CEvtTestBody& body) {
        const auto* ids = std::begin(EVT_FUZZ_OBJECTIVE_MSG_IDS);
        const auto at = std::find(ids, std::end(EVT_FUZZ_OBJECTIVE_MSG_IDS), msgId) - ids;
        return Record(uint8_t(EVT_FUZZ_OBJECTIVE_MSG + at), body.Bytes());
    }
    CEvtSeed& Record(uint8_t choice, const std::vector<uint8_t>& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

CEvtTestBody EvtSeedId(uint32_t eventId) {
    return CEvtTestBody().Id(eventId);
}

// Every message on a plain and a dungeon event, in a lifetime's order.
std::vector<uint8_t> EvtSeedLifecycle() {
    return CEvtSeed()
        .Add(5, 0)
        .Add(6, EVENT_CREATE_DUNGEON | EVENT_CREATE_FLAG_04)
        .Msg(EVENT_MSG_RECV_DUNGEON_TEXT, CEvtTestBody().Text("D"))
        .Msg(EVENT_MSG_RECV_OBJECTIVE, EvtSeedId(5).Id(70))
        .Msg(EVENT_MSG_RECV_START, EvtSeedId(5).Byte(2))
        .Msg(EVENT_MSG_RECV_ACTIVATE, EvtSeedId(5))
        .Msg(EVENT_MSG_RECV_FLAG, EvtSeedId(5))
        .Msg(EVENT_MSG_RECV_STATUS_TEXT, EvtSeedId(5).Text("S"))
        .Msg(EVENT_MSG_RECV_CREDIT, EvtSeedId(5))
        .Msg(EVENT_MSG_RECV_STATE, EvtSeedId(6).Byte(3))
        .SetState(6, 0)
        .Msg(EVENT_MSG_RECV_ANNOUNCEMENT, EvtSeedId(5).Id(1).Id(2).Id(3).Byte(1).Byte(2))
        .Msg(EVENT_MSG_RECV_NOTICE, EvtSeedId(5))
        .Msg(EVENT_MSG_RECV_UNFLAG, EvtSeedId(5))
        .Msg(EVENT_MSG_RECV_DEACTIVATE, EvtSeedId(5))
        .Msg(EVENT_MSG_RECV_END, EvtSeedId(5).Byte(1))
        .Msg(EVENT_MSG_RECV_HACK_BROADCAST)
        .Bytes();
}

// Watcher events with event-status objectives, an id added twice, a
// removed objective, an objective id reused, clears of both contexts.
std::vector<uint8_t> EvtSeedWatchers() {
    return CEvtSeed()
        .Status(71)
        .StatusState(71, 30, 1)
        .StatusState(71, 20, 2)
        .Counter(72)
        .Add(10, EVENT_CREATE_WATCHER)
        .Add(20, 0)
        .Msg(EVENT_MSG_RECV_OBJECTIVE, EvtSeedId(10).Id(71))
        .Msg(EVENT_MSG_RECV_OBJECTIVE, EvtSeedId(10).Id(72))
        .Msg(EVENT_MSG_RECV_OBJECTIVE, EvtSeedId(20).Id(72))
        .Msg(EVENT_MSG_RECV_WATCH, EvtSeedId(10))
        .Count(72, 1)
        .Msg(EVENT_MSG_RECV_START, EvtSeedId(10).Byte(2))
        .Remove(72)
        .Counter(72)
        .Count(72, 2)
        .Msg(EVENT_MSG_RECV_WATCH, EvtSeedId(10))
        .Add(10, EVENT_CREATE_WATCHER)
        .Msg(EVENT_MSG_RECV_WATCH, EvtSeedId(10))
        .Clear()
        .Add(20, EVENT_CREATE_WATCHER)
        .Msg(EVENT_MSG_RECV_OBJECTIVE, EvtSeedId(20).Id(71))
        .Msg(EVENT_MSG_RECV_WATCH, EvtSeedId(20))
        .ClearObjectives()
        .StatusState(71, 40, 1)
        .Msg(EVENT_MSG_RECV_WATCH, EvtSeedId(20))
        .Bytes();
}

// Messages about events nobody added, records cut short and a text too
// long for its bound.
std::vector<uint8_t> EvtSeedUnknown() {
    CEvtSeed seed;
    for (const uint16_t msgId : EvtCliMsgRecvIds())
        seed.Msg(msgId, EvtSeedId(99).Id(1).Id(2).Id(3).Byte(4).Byte(5));
    return seed.Msg(EVENT_MSG_RECV_STATUS_TEXT, EvtSeedId(99).Text("12345678"))
        .Cut(EVENT_MSG_RECV_ADD, CEvtTestBody().Id(7).Text("B").Text("N").Byte(0))
        .Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kEvtSeeds[] = {
    {"lifecycle", EvtSeedLifecycle},
    {"watchers", EvtSeedWatchers},
    {"unknown-events", EvtSeedUnknown},
};

std::string EvtSeedPath(const char* name) {
    return std::string(KX_SOURCE_DIR) + "/Game/Event/Cli/FuzzCorpus/EvtCliMsgFuzz/" + name;
}

class EvtCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(EvtCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kEvtSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = EvtSeedPath(seed.name);
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        CEvtFuzzRun run(EvtCliContextOwn());
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace EventClient
