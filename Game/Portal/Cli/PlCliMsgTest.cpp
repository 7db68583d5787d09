/*
 * Checks the portal messages in both directions without a server. Requests are caught by
 * PlMsgTestSend, which packs them with their own definitions and stores the bytes in
 * s_plMsgTestWire for comparison. Results are dispatched as raw bodies and observed through the
 * notify object that the fixture adds to the context. The wire list is global, so the fixture
 * clears it around each test.
 */
#include "Game/Portal/Cli/PlCliMsg.h"

#include "Game/Net/GcConn.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PortalClient {
namespace {

std::vector<std::vector<uint8_t>> s_plMsgTestWire;

// Each request as the connection would send it: packed with its definition.
void PlMsgTestSend(const void* record, unsigned recordBytes) {
    // The packed records all begin with their 16-bit id, which is enough to find the definition.
    // It is copied out because the record pointer promises no alignment.
    uint16_t msgId = 0;
    std::memcpy(&msgId, record, sizeof(msgId));
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    const uint8_t* packed = buffer.Pack(PlCliMsgDef(msgId), record, recordBytes, &bytes);
    // A failed pack is stored as an empty entry, so the send still counts and the byte comparison
    // reports the failure.
    s_plMsgTestWire.push_back(packed ? std::vector<uint8_t>(packed, packed + bytes) : std::vector<uint8_t>{});
}

class CPlMsgTestNotify final : public IContextNotify {
public:
    // Keeps id and value as one string, such as "5:0" for request 5 with result 0, so a single
    // comparison checks the number, order and content of the results.
    void OnRequestResult(uint32_t id, uint64_t result) override {
        results.push_back(std::to_string(id) + ":" + std::to_string(result));
    }
    std::vector<std::string> results;
};

class PlCliMsgTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        PlCliMsgRegisterTables();
        PlCliMsgSetSender(PlMsgTestSend);
        s_plMsgTestWire.clear();
        PlCliContextOwn()->AddNotify(&m_notify);
    }
    void TearDown() override {
        // The notify object is a member of the fixture, so it has to leave the context before the
        // fixture is destroyed. Resetting the sender keeps later tests from writing into this
        // list.
        PlCliContextOwn()->RemoveNotify(&m_notify);
        PlCliMsgSetSender(nullptr);
        s_plMsgTestWire.clear();
        CTestPropContext::TearDown();
    }

    CPlMsgTestNotify m_notify;
};

// The four bytes of data1 all differ, so a swapped byte order would show in the comparison, and
// the last byte shows that the full 16 were copied.
Guid PlMsgTestGuid() {
    Guid id{};
    id.data1 = 0x04030201;
    id.data4[7] = 0x10;
    return id;
}

// The bytes of the id above: 01 02 03 04, then zeros, the last 0x10.
std::vector<uint8_t> PlMsgTestGuidBytes() {
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = 1, bytes[1] = 2, bytes[2] = 3, bytes[3] = 4, bytes[15] = 0x10;
    return bytes;
}

std::vector<uint8_t> PlMsgTestConcat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The bytes the game server reads for each request: the id, then the
// fields (varints of 7 bits a byte, raw ids, UTF-16 texts with their end).
TEST_F(PlCliMsgTest, RequestsGoOutInTheServersLayout) {
    struct Case {
        const char* what;
        std::function<void()> send;
        std::vector<uint8_t> wire;
    };
    // Message ids take two bytes, low byte first, so 130 is {130, 0}. Request ids are varints: 300
    // is 2 * 128 + 44, giving 44 with the continuation bit, 0xAC, and then 0x02.
    const Case cases[] = {
        {"squad request", [] { PlCliMsgSendSquadRequest(300); }, {123, 0, 0xAC, 0x02}},
        {"squad request through the glue", [] { PlCliRequestsGlue()->SendSquadRequest(5); }, {123, 0, 5}},
        {"party join", [] { PlCliRequestsGlue()->SendPartyJoinRequest(PlMsgTestGuid()); },
         PlMsgTestConcat({{130, 0}, PlMsgTestGuidBytes()})},
        {"party join of nobody", [] { PlCliMsgSendPartyJoin(Guid{}); },
         PlMsgTestConcat({{130, 0}, std::vector<uint8_t>(16, 0)})},
        {"looking for group", [] { PlCliRequestsGlue()->SendLookingForGroup(true); }, {140, 0, 1}},
        {"not looking for group", [] { PlCliRequestsGlue()->SendLookingForGroup(false); }, {140, 0, 0}},
        {"portal note", [] { PlCliMsgSendPortalNote(7, PlMsgTestGuid(), Guid{}, u"hi"); },
         PlMsgTestConcat({{128, 0, 7}, PlMsgTestGuidBytes(), std::vector<uint8_t>(16, 0), {'h', 0, 'i', 0, 0, 0}})},
        {"portal note without text", [] { PlCliMsgSendPortalNote(1, Guid{}, Guid{}, nullptr); },
         PlMsgTestConcat({{128, 0, 1}, std::vector<uint8_t>(32, 0), {0, 0}})},
    };
    for (const Case& c : cases) {
        s_plMsgTestWire.clear();
        c.send();
        // An assertion rather than an expectation, because the next line indexes the first entry.
        ASSERT_EQ(s_plMsgTestWire.size(), 1u) << c.what;
        EXPECT_EQ(s_plMsgTestWire[0], c.wire) << c.what;
    }
}

// The varint 0x81 0x01 is 1 + 1 * 128 = 129. The other eight bytes are the result, low byte first,
// so the word 11 lands at bit 16, 4 at bit 32 and 2 at bit 48.
TEST_F(PlCliMsgTest, AResultMessageIsTheRequestsResult) {
    // Request 0x81, result words {0, 11, 4, 2}: a failed transaction.
    const std::vector<uint8_t> body = {0x81, 0x01, 0, 0, 11, 0, 4, 0, 2, 0};
    EXPECT_TRUE(MsgTestDispatchBody(GC_PROTOCOL_GAME, PL_MSG_RECV_REQUEST_RESULT, body.data(), body.size()));
    const uint64_t result = uint64_t(11) << 16 | uint64_t(4) << 32 | uint64_t(2) << 48;
    EXPECT_EQ(m_notify.results, std::vector<std::string>{"129:" + std::to_string(result)});
}

TEST_F(PlCliMsgTest, AResultMessageOfTheWrongLengthChangesNothing) {
    // In order: no bytes at all, an id without a result, an id with three of the eight result
    // bytes, and a varint whose continuation bit never ends.
    const std::vector<std::vector<uint8_t>> bodies = {{}, {5}, {5, 1, 2, 3}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}};
    for (const auto& body : bodies)
        MsgTestDispatchBody(GC_PROTOCOL_GAME, PL_MSG_RECV_REQUEST_RESULT, body.data(), body.size());
    EXPECT_TRUE(m_notify.results.empty());
}

}  // namespace
}  // namespace PortalClient
