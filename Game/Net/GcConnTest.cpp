/*
 * Drives the connection layer over loopback sockets and checks which calls its router makes to a
 * protocol procedure. One recording procedure serves both protocols and appends each call to the
 * running test's recorder, which it reaches through a file-wide pointer because a procedure is a
 * plain function pointer. A test starts a connect, steps the client context until the recorded
 * codes read as expected, then examines the recorded payloads. Call histories are written as digit
 * strings: "123" means connected, disconnected, destroyed.
 */
#include "Game/Net/GcConn.h"
#include "Game/Net/GcConnInt.h"
#include "Game/Net/GcConnTestUtil.h"

#include "Services/IoAddress/IoAddress.h"
#include "Services/IoSocket/IoSocket.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/AuthTestServer.h"
#include "Tests/TestLoopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One call of a protocol procedure.
struct GcConnTestCall {
    uint32_t code;
    GcConnectedRecord record;   // GC_PROC_CONNECTED
    std::vector<uint8_t> data;  // GC_PROC_DATA
};

// The calls of one test in order of arrival. connectedResult is the answer to GC_PROC_CONNECTED,
// so a test that wants the socket dropped sets it to 0 before connecting.
struct GcConnTestProc {
    std::vector<GcConnTestCall> calls;
    uint32_t connectedResult = 1;

    // One digit per call works because the codes run from 0 to 4: a connect followed by two data
    // calls gives "144".
    std::string Codes() const {
        std::string codes;
        for (const GcConnTestCall& call : calls)
            codes += char('0' + call.code);
        return codes;
    }
};

// The procedure dereferences this without a check, so it must stay set for as long as a context
// can still deliver calls.
GcConnTestProc* s_gcConnTestProc = nullptr;

uint32_t GcConnTestProcedure(uint32_t code, Io::CIoSocketThunkNotify*, uint32_t bytes, const void* data,
                             uintptr_t*) {
    GcConnTestCall call{code, {}, {}};
    // The code decides how data is read. The payload is copied because tests look at it long after
    // the procedure has returned.
    if (code == GC_PROC_CONNECTED)
        memcpy(&call.record, data, sizeof(call.record));
    if (code == GC_PROC_DATA)
        call.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    s_gcConnTestProc->calls.push_back(call);
    // A zero for GC_PROC_DATA would disconnect too, so only the connected call has an adjustable
    // result.
    return code == GC_PROC_CONNECTED ? s_gcConnTestProc->connectedResult : 1;
}

// A loopback port on which nothing listens.
std::u16string GcConnTestAddressText(uint16_t port) {
    // Digits, dots and the colon are ASCII, so widening the text char by char gives valid UTF-16.
    const std::string text = "127.0.0.1:" + std::to_string(port);
    return std::u16string(text.begin(), text.end());
}

// The layer on a client context, with the test procedure for both
// protocols.
class GcConnTest : public testing::Test {
protected:
    void SetUp() override {
        s_gcConnTestProc = &m_proc;
        // The server's port becomes the default port, which replaces the port of any game address;
        // game connects therefore reach m_server as well.
        m_net = std::make_unique<CGcConnTestContext>(m_server.GetPort());
        GcSrvSetProtocolProc(GC_PROTOCOL_AUTH, GcConnTestProcedure);
        // Has to follow the creation of the context, whose constructor installs the game channel's
        // own procedure through GcGameInitialize.
        GcSrvSetProtocolProc(GC_PROTOCOL_GAME, GcConnTestProcedure);
    }
    void TearDown() override {
        m_server.Disconnect();
        // Destroying the context destroys the remaining routes, which still calls the procedure
        // with code 3; the recorder pointer is cleared only afterwards.
        m_net.reset();
        s_gcConnTestProc = nullptr;
    }

    void ConnectAuth(uint16_t port) {
        // The fixed server must be known before the selection, since selecting is what starts the
        // connect.
        GcConnSetAuthServer(GcConnTestAddressText(port).c_str());
        GcConnSelectAuthServer({GC_AUTH_INDEX_FIRST, NetAddress()});
    }
    // Compares the whole history, not its end: one unexpected call keeps the wait from succeeding,
    // and it fails at the deadline.
    [[nodiscard]] testing::AssertionResult WaitCodes(const char* codes) {
        return m_net->StepUntil(codes, [&] { return m_proc.Codes() == codes; });
    }

    CAuthTestServer m_server;
    GcConnTestProc m_proc;
    std::unique_ptr<CGcConnTestContext> m_net;
};

}  // namespace

TEST_F(GcConnTest, AnAuthConnectionSendsItsHeaderAndRunsTheProcedureInOrder) {
    ConnectAuth(m_server.GetPort());
    ASSERT_TRUE(m_server.AcceptHeader());
    // Little-endian fields: 0xEA, 0x36 is 0x36EA, the 14058 of GC_BUILD_ID, and 101 is
    // GC_PROGRAM_ID. The 12 and the final 4 add up to GC_AUTH_HEADER_BYTES, 16.
    const std::vector<uint8_t> header = {0, 4, 12, 0, 0xEA, 0x36, 0, 0, 101, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(m_server.GetHeader(), header);
    ASSERT_TRUE(WaitCodes("1"));

    const GcConnectedRecord record = m_proc.calls[0].record;
    EXPECT_EQ(record.protocol, GC_PROTOCOL_AUTH);
    EXPECT_EQ(IoAddressGetPort(record.address), m_server.GetPort());
    const uint64_t socket = record.socket;  // the record is packed
    EXPECT_NE(socket, 0u);
    EXPECT_EQ(GcSrvGetSocket(record.connId), reinterpret_cast<Io::CIoSocketThunkNotify*>(uintptr_t(socket)));
    GcAuthServerRecord pending{};
    ASSERT_TRUE(GcConnGetPendingAuth(&pending));
    EXPECT_EQ(pending.index, GC_AUTH_INDEX_FIRST);
    // Still pending although the connected call has arrived: this status never reports success.
    EXPECT_EQ(GcConnGetAuthStatus().code, GC_NET_PENDING);

    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(m_server.SendPlain(bytes, sizeof(bytes)));
    // TCP may deliver the five bytes in several pieces, so the sizes of all data calls are summed.
    ASSERT_TRUE(m_net->StepUntil("the data", [&] {
        size_t received = 0;
        for (const GcConnTestCall& call : m_proc.calls)
            received += call.data.size();
        return received == sizeof(bytes);
    }));

    m_server.Disconnect();
    ASSERT_TRUE(m_net->StepUntil("the destroy", [&] { return m_proc.calls.back().code == GC_PROC_DESTROYED; }));
    std::string codes = m_proc.Codes();
    EXPECT_EQ(codes.front(), '1');
    EXPECT_EQ(codes.substr(codes.size() - 2), "23");
    // Everything between the leading 1 and the closing 23 must be data calls: for "14423" the
    // middle is "44".
    EXPECT_EQ(codes.substr(1, codes.size() - 3).find_first_not_of('4'), std::string::npos);
    EXPECT_EQ(GcSrvGetSocket(record.connId), nullptr);
    EXPECT_FALSE(GcConnGetPendingAuth(&pending));
    EXPECT_EQ(GcConnGetAuthError().code, GC_NET_CONNECT_FAILED);
    EXPECT_EQ(GcConnGetAuthError().module, GC_MODULE_CONN);
}

TEST_F(GcConnTest, AnAuthConnectToNothingFailsOnceWithNoAddressLeftToTry) {
    CLogCatcher log;
    const CTestRefusingPort dead;
    ConnectAuth(dead.Port());
    ASSERT_TRUE(WaitCodes("0"));
    const StsErrorPacked status = GcConnGetAuthStatus();
    // 58 rather than 26, because an address was known and only the attempt failed.
    EXPECT_EQ(status.code, GC_NET_CONNECT_FAILED);
    EXPECT_EQ(status.server, GC_ERROR_SERVER);
    EXPECT_EQ(status.module, GC_MODULE_CONN);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(GcConnTest, AGameConnectIsTriedThreeTimesBeforeItFails) {
    CLogCatcher log;
    NetAddress address;
    ASSERT_TRUE(IoAddressParse(&address, u"127.0.0.1", 1));
    // The old context goes before the new one is built; assigning directly would construct the
    // second while the first still held the layer's shared state. A new one is needed because the
    // default port, not the 1 in address, decides where the connect goes.
    m_net.reset();
    const CTestRefusingPort dead;
    m_net = std::make_unique<CGcConnTestContext>(dead.Port());
    GcSrvSetProtocolProc(GC_PROTOCOL_GAME, GcConnTestProcedure);
    // Zero says only that the attempt was started; the failure arrives later as a call.
    EXPECT_EQ(GcConnConnectGame(GC_PROTOCOL_GAME, address, "x", 1), 0u);
    ASSERT_TRUE(WaitCodes("0"));
    // One message per retry: three attempts log two messages and end in a single failure call.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Retrying server connection", u"Retrying server connection"}));
}

TEST_F(GcConnTest, AZeroResultOfTheConnectedCallDisconnects) {
    m_proc.connectedResult = 0;
    ConnectAuth(m_server.GetPort());
    ASSERT_TRUE(m_server.AcceptHeader());
    ASSERT_TRUE(WaitCodes("123"));
    EXPECT_TRUE(m_server.WaitClosed());
}

TEST_F(GcConnTest, ConnectionIdsSkipZeroAndTakenIds) {
    NetAddress address;
    ASSERT_TRUE(IoAddressParse(&address, u"127.0.0.1", 1));
    // The next id is 0xFFFFFFFF; the one after wraps to 0, which is skipped, and becomes 1.
    GcConnSetLastId(0xFFFFFFFE);
    GcConnConnectGame(GC_PROTOCOL_GAME, address, "a", 1);
    ASSERT_TRUE(WaitCodes("1"));
    GcConnConnectGame(GC_PROTOCOL_GAME, address, "b", 1);
    ASSERT_TRUE(WaitCodes("11"));
    // Following 0 would give 1 again, but the second connection still holds it, so the third gets
    // 2. All three must stay open until then.
    GcConnSetLastId(0);
    GcConnConnectGame(GC_PROTOCOL_GAME, address, "c", 1);
    ASSERT_TRUE(WaitCodes("111"));
    std::vector<uint32_t> ids;
    for (const GcConnTestCall& call : m_proc.calls)
        ids.push_back(call.record.connId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{0xFFFFFFFF, 1, 2}));

    GcConnDisconnectProtocol(GC_PROTOCOL_GAME);
    // Calls of different connections may interleave in any order, so the codes are sorted and only
    // their counts compared.
    ASSERT_TRUE(m_net->StepUntil("three destroys", [&] {
        std::string codes = m_proc.Codes();
        std::sort(codes.begin(), codes.end());
        return codes == "111222333";
    }));
}

TEST_F(GcConnTest, WithAFixedServerEverySelectionConnectsToIt) {
    GcConnSetAuthServer(GcConnTestAddressText(m_server.GetPort()).c_str());
    // False means the index did not change, not that nothing was started: the connect to the fixed
    // server follows, under index 1 instead of the requested 3.
    EXPECT_FALSE(GcConnSelectAuthServer({3, NetAddress()}));
    ASSERT_TRUE(m_server.AcceptHeader());
    ASSERT_TRUE(WaitCodes("1"));
    GcAuthServerRecord pending{};
    ASSERT_TRUE(GcConnGetPendingAuth(&pending));
    EXPECT_EQ(pending.index, GC_AUTH_INDEX_FIRST);
    EXPECT_EQ(IoAddressGetPort(pending.preferred), m_server.GetPort());
}

// A network event record whose header claims more data than the record
// holds is left alone: the route never hears of it.
TEST_F(GcConnTest, ANetEventRecordShorterThanItsHeaderSaysIsIgnored) {
    ConnectAuth(m_server.GetPort());
    ASSERT_TRUE(m_server.AcceptHeader());
    ASSERT_TRUE(WaitCodes("1"));
    const uint32_t connId = m_proc.calls[0].record.connId;
    // codes is the whole history after the case, so the second entry still includes the connect:
    // "14".
    struct Case {
        const char* what;
        uint32_t claimed;
        const char* codes;
    };
    const Case cases[] = {
        {"four bytes more than it holds", 8, "1"},
        {"as long as it says", 4, "14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four data bytes, then bytes past the record's end.
        alignas(4) uint8_t payload[sizeof(EvtPostHeader) + 8] = {};
        const EvtPostHeader header{GC_NET_EVENT_DATA, connId, c.claimed};
        memcpy(payload, &header, sizeof(header));
        // The 0xEE bytes lie past the record's end and would show up in the recorded data if the
        // claimed length were believed.
        const uint8_t data[8] = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE};
        memcpy(payload + sizeof(header), data, sizeof(data));
        // Both cases pass a size of header plus 4, so only the claim differs. Dispatching directly
        // lets the result be checked without stepping.
        EvtDispatchEvent(EvtGetContext(), EVENT_QUEUED, sizeof(header) + 4, payload, EVT_FLAG_LIVE);
        EXPECT_EQ(m_proc.Codes(), c.codes);
    }
    EXPECT_EQ(m_proc.calls.back().data, (std::vector<uint8_t>{1, 2, 3, 4}));
}
