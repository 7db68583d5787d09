// The seeds of the instance fuzz program (FuzzCorpus/InsCliMsgFuzz): runs
// of records written here, each compared with its stored file and replayed
// by the fuzz program's own run, which must hold throughout. With
// KX_WRITE_FUZZ_SEEDS set the stored files are written again first.

#include "Game/Instance/Cli/InsCliFuzzRun.h"

#include "Services/Msg/MsgTestBytes.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestBuildPath.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace InstanceClient {
namespace {

// A run of fuzz records.
class CInsSeed {
public:
    CInsSeed& Msg(uint16_t msgId, const CMsgTestBytes& body = {}) {
        const auto* ids = std::begin(INS_FUZZ_MSG_IDS);
        return Record(uint8_t(std::find(ids, std::end(INS_FUZZ_MSG_IDS), msgId) - ids), body);
    }
    CInsSeed& Act(uint8_t choice, const CMsgTestBytes& body = {}) { return Record(choice, body); }
    // A record whose length runs past the end of the input.
    CInsSeed& Cut(uint16_t msgId, const CMsgTestBytes& body) {
        Msg(msgId, body);
        m_bytes[m_bytes.size() - body.Size() - 1] = uint8_t(body.Size() + 10);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    CInsSeed& Record(uint8_t choice, const CMsgTestBytes& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.Size()));
        m_bytes.insert(m_bytes.end(), body.Vector().begin(), body.Vector().end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

CMsgTestBytes InsSeedPosition(float x, float y, float z) {
    CMsgTestBytes bytes;
    return bytes.Raw(&x, 4).Raw(&y, 4).Raw(&z, 4);
}

CMsgTestBytes InsSeedEntry(uint8_t groupIndex, uint16_t dataId, const char* name) {
    return CMsgTestBytes().U8(groupIndex).U16(dataId).Chars16(name).U16(0);
}

// An offer with three entries, its announcement, a join, a death and a
// withdrawal.
std::vector<uint8_t> InsSeedOffer() {
    return CInsSeed()
        .Msg(INS_MSG_RECV_JOIN_OFFER, CMsgTestBytes{3}.Add(InsSeedPosition(10, 0, 0)).U8(1))
        .Msg(INS_MSG_RECV_OFFER_ENTRY, InsSeedEntry(3, 300, "Story"))
        .Msg(INS_MSG_RECV_OFFER_ENTRY, InsSeedEntry(3, 301, "Explore"))
        .Msg(INS_MSG_RECV_OFFER_ENTRY, InsSeedEntry(4, 302, "Other"))
        .Msg(INS_MSG_RECV_OFFER_READY, CMsgTestBytes{3})
        .Act(INS_FUZZ_ADVANCE)
        .Act(INS_FUZZ_JOIN, CMsgTestBytes{3, 44, 1})
        .Act(INS_FUZZ_LIFE)
        .Act(INS_FUZZ_ADVANCE)
        .Act(INS_FUZZ_LIFE)
        .Act(INS_FUZZ_ADVANCE)
        .Msg(INS_MSG_RECV_OFFER_WITHDRAWN, CMsgTestBytes{9})
        .Msg(INS_MSG_RECV_OFFER_WITHDRAWN, CMsgTestBytes{3})
        .Bytes();
}

// A request with answers, another request meanwhile, its time-out, a
// second request ended and cancelled.
std::vector<uint8_t> InsSeedRequest() {
    return CInsSeed()
        .Msg(INS_MSG_RECV_REQUEST_STARTED, CMsgTestBytes{9, 7, 2, 21, 22})
        .Msg(INS_MSG_RECV_MEMBER_ACCEPTED, CMsgTestBytes{9, 21})
        .Msg(INS_MSG_RECV_MEMBER_DECLINED, CMsgTestBytes{9, 22})
        .Msg(INS_MSG_RECV_MEMBER_ACCEPTED, CMsgTestBytes{8, 21})
        .Msg(INS_MSG_RECV_REQUEST_STARTED, CMsgTestBytes{10, 7, 1, 23})
        .Act(INS_FUZZ_ACCEPT)
        .Act(INS_FUZZ_DECLINE)
        .Act(INS_FUZZ_TIME, CMsgTestBytes{200})
        .Msg(INS_MSG_RECV_REQUEST_STARTED, CMsgTestBytes{0xAC, 0x02, 7, 1, 23})
        .Msg(INS_MSG_RECV_REQUEST_ENDED, CMsgTestBytes{10})
        .Act(INS_FUZZ_CANCEL)
        .Msg(INS_MSG_RECV_REQUEST_ENDED, CMsgTestBytes{0xAC, 0x02})
        .Act(INS_FUZZ_RESET)
        .Bytes();
}

// The instance information with a boundary, every flag message, the
// server's entrance and leaving.
std::vector<uint8_t> InsSeedInfo() {
    return CInsSeed()
        .Msg(INS_MSG_RECV_INSTANCE_INFO, CMsgTestBytes{0x0F, 2}.Add(InsSeedPosition(1, 2, 3)).U32(0))
        .Msg(INS_MSG_RECV_FLAG3_CLEARED)
        .Msg(INS_MSG_RECV_FLAG3_SET)
        .Msg(INS_MSG_RECV_FLAG2_SET)
        .Msg(INS_MSG_RECV_FLAG2_CLEARED)
        .Msg(INS_MSG_RECV_FLAG1_SET)
        .Msg(INS_MSG_RECV_NOTICE)
        .Msg(INS_MSG_RECV_ENTRANCE, InsSeedPosition(4, 5, 6))
        .Act(INS_FUZZ_LEAVE)
        .Msg(INS_MSG_RECV_INSTANCE_INFO, CMsgTestBytes{0, 0})
        .Bytes();
}

// Every message with a body of one stray byte, arrays above their bounds
// and a record cut short.
std::vector<uint8_t> InsSeedBroken() {
    CInsSeed seed;
    for (const uint16_t msgId : INS_FUZZ_MSG_IDS)
        seed.Msg(msgId, CMsgTestBytes{0xFF});
    return seed.Msg(INS_MSG_RECV_INSTANCE_INFO, CMsgTestBytes{1, 33}.Fill(0, 33 * 8))
        .Msg(INS_MSG_RECV_REQUEST_STARTED, CMsgTestBytes{9, 7, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        .Cut(INS_MSG_RECV_OFFER_ENTRY, InsSeedEntry(3, 300, "Story"))
        .Bytes();
}

// A request without members, then one with a member.
std::vector<uint8_t> InsSeedEmptyRequest() {
    return CInsSeed()
        .Msg(INS_MSG_RECV_REQUEST_STARTED, CMsgTestBytes{11, 7, 0})
        .Act(INS_FUZZ_ADVANCE)
        .Msg(INS_MSG_RECV_REQUEST_STARTED, CMsgTestBytes{12, 7, 1, 21})
        .Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kInsSeeds[] = {
    {"offer", InsSeedOffer},
    {"request", InsSeedRequest},
    {"info", InsSeedInfo},
    {"broken", InsSeedBroken},
    {"empty-request", InsSeedEmptyRequest},
};

std::string InsSeedPath(const char* name) {
    return std::string(KX_SOURCE_DIR) + "/Game/Instance/Cli/FuzzCorpus/InsCliMsgFuzz/" + name;
}

class InsCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(InsCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kInsSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = InsSeedPath(seed.name);
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        CInsFuzzRun run(InsCliContextOwn());
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace InstanceClient
