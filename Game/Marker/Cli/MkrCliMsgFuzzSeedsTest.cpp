// The seeds of the marker fuzz program (FuzzCorpus/MkrCliMsgFuzz): runs of
// records written here, each compared with its stored file and replayed by
// the fuzz program's own run over the test content, which must hold
// throughout. With KX_WRITE_FUZZ_SEEDS set the stored files are written
// again first.

#include "Game/Marker/Cli/MkrCliContextTestUtil.h"
#include "Game/Marker/Cli/MkrCliFuzzRun.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace MarkerClient {
namespace {

// A run of fuzz records.
class CMkrSeed {
public:
    // The choice byte is the message id's place in the list of received ids, so the seeds follow
    // that list's order: a reordered list changes the bytes and the stored files must be written
    // again. An id that is not in the list gives the list's length.
    CMkrSeed& Msg(uint16_t msgId, const CMkrTestBody& body) {
        const auto ids = MkrCliMsgRecvIds();
        return Record(uint8_t(std::find(ids.begin(), ids.end(), msgId) - ids.begin()), body.Bytes());
    }
    CMkrSeed& AddAgent(uint32_t agentId, const MkrTestMarker& marker) {
        return Msg(MARKER_MSG_RECV_ADD_AGENT, MkrTestMarkerBody(marker).Id(agentId));
    }
    CMkrSeed& AddPosition(const MkrTestMarker& marker) {
        return Msg(MARKER_MSG_RECV_ADD_POSITION, MkrTestMarkerBody(marker).Byte(1).Dword(0).Id(0));
    }
    // Takes the agent id first, while Move takes the marker id first; both orders are those of the
    // message bodies.
    CMkrSeed& Remove(uint32_t agentId, uint32_t markerId) {
        return Msg(MARKER_MSG_RECV_REMOVE, CMkrTestBody().Id(agentId).Id(markerId));
    }
    CMkrSeed& Move(uint32_t markerId, uint32_t agentId, uint8_t snap) {
        return Msg(MARKER_MSG_RECV_MOVE,
                   CMkrTestBody().Id(markerId).Id(agentId).Dword(MkrTestFloatBits(100)).Dword(0).Dword(0).Byte(snap));
    }
    CMkrSeed& Run(uint8_t choice, std::vector<uint8_t> body = {}) { return Record(choice, body); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // One record is a choice byte, a length byte and the body. Run(MKR_FUZZ_REMOVE_MARKER, {3})
    // appends the choice, 1 and 3, and a run without a body appends the choice and 0. The length
    // has one byte, so a body must stay within 255 bytes.
    CMkrSeed& Record(uint8_t choice, const std::vector<uint8_t>& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// Server and client markers on agents and at positions, their changes and
// removals, gliding and a disconnect in the middle.
std::vector<uint8_t> MkrSeedLifecycle() {
    // Marker 1 gets no remove message before the disconnect, so the add at the end brings back an
    // id that was still in use when the connection went.
    return CMkrSeed()
        .AddAgent(1, {.markerId = 1, .type = 3, .name = "A"})
        .AddAgent(1, {.markerId = 2, .def = u"Bang", .type = 1, .name = "B"})
        .AddAgent(2, {.markerId = 3, .def = u"Plate", .name = "C"})
        .AddPosition({.markerId = 4, .name = "P", .color = 0xFF0000FF})
        .Run(MKR_FUZZ_ADD_AGENT_MARKER, {1, MARKER_CLIENT_PLAYER_FINISH})
        .Run(MKR_FUZZ_ADD_AGENT_MARKER, {3, MARKER_CLIENT_WAYPOINT})
        .Run(MKR_FUZZ_STANDARD_MARKER, {MARKER_CLIENT_PLAYER_REVIVE})
        .Move(4, 0, 0)
        .Move(2, 1, 0)
        .Run(MKR_FUZZ_ADVANCE, {8})
        .Msg(MARKER_MSG_RECV_RENAME, CMkrTestBody().Id(4).Text("Q"))
        .Msg(MARKER_MSG_RECV_FLOOR, CMkrTestBody().Id(2).Id(3))
        .Msg(MARKER_MSG_RECV_COLOR, CMkrTestBody().Id(3).Id(0x80FFFFFF))
        .Remove(1, 2)
        .Run(MKR_FUZZ_REMOVE_AGENT_MARKER, {1, MARKER_CLIENT_PLAYER_FINISH})
        .Run(MKR_FUZZ_REMOVE_MARKER, {3})
        .Remove(0, 4)
        .Run(MKR_FUZZ_DISCONNECT)
        .AddAgent(1, {.markerId = 1, .name = "A"})
        .Bytes();
}

// Messages about markers nobody added, unknown definitions, agent id 0 and
// records cut short.
std::vector<uint8_t> MkrSeedUnknown() {
    // One real marker, 1 on agent 1, lets the removes and moves that follow pair a known id with
    // the unknown id 9 in both directions. The last add goes through Msg and not AddAgent, which
    // leaves out the agent id that ends the body.
    CMkrSeed seed;
    seed.AddAgent(1, {.markerId = 1, .name = "A"})
        .Remove(9, 1)
        .Remove(1, 9)
        .Remove(0, 9)
        .Move(9, 0, 1)
        .Move(9, 1, 1)
        .Move(1, 9, 1)
        .AddPosition({.markerId = 2, .def = u"Missing"})
        .AddAgent(0, {.markerId = 3})
        .Msg(MARKER_MSG_RECV_ADD_AGENT, MkrTestMarkerBody({.markerId = 4}));
    // All three messages get the same body of two ids; for the rename, the second id stands where
    // the lifecycle seed has a text.
    for (const uint16_t msgId : {MARKER_MSG_RECV_RENAME, MARKER_MSG_RECV_FLOOR, MARKER_MSG_RECV_COLOR})
        seed.Msg(msgId, CMkrTestBody().Id(9).Id(1));
    return seed.Bytes();
}

// The name is both the stored file's name and the trace of a failure. A new seed needs an entry
// here and a file of that name.
const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kMkrSeeds[] = {
    {"lifecycle", MkrSeedLifecycle},
    {"unknown-markers", MkrSeedUnknown},
};

std::string MkrSeedPath(const char* name) {
    return std::string(KX_SOURCE_DIR) + "/Game/Marker/Cli/FuzzCorpus/MkrCliMsgFuzz/" + name;
}

class MkrCliMsgFuzzSeeds : public CMkrCliTest {};

TEST_F(MkrCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kMkrSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = MkrSeedPath(seed.name);
        // Any value of the variable counts, even 0. The file is written before it is read, so the
        // comparison then checks what was just stored.
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        CLogCatcher log;
        CMkrFuzzRun run(m_context);
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace MarkerClient
