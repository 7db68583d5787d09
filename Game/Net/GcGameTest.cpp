/*
 * Runs the client's game connection against a test server on a loopback port, from the connect
 * header and key exchange to messages, errors and the ways a connection ends. The fixture builds
 * the connection layer around the server's port, and Join takes the connection to a completed key
 * exchange; tests of earlier stages call Connect and Accept themselves. Server traffic takes
 * effect as the context is stepped, so tests wait for a condition before they read client state.
 * Several send a ping after the message under test: messages are handled in order, so the ping's
 * event shows that the earlier one has been handled. The last test needs no connection and looks
 * at the channel tables alone.
 */
#include "Game/Net/GcGame.h"
#include "Game/Net/GcConnTestUtil.h"

#include "Services/IoAddress/IoAddress.h"
#include "Services/Msg/MsgChannel.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/GameTestServer.h"
#include "Tests/TestLoopback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t GC_GAME_TEST_TRANS = 7;

struct GcGameTestFinished {
    uint32_t transId;
    StsErrorPacked result;
};
// Filled by the finish hook, a plain function that cannot reach the fixture, so it is a global
// that SetUp must clear.
std::vector<GcGameTestFinished> s_gcGameTestFinished;
uint32_t s_gcGameTestFrameCounter = 0;

// Records the result before looking at the id, so a result for another transaction is seen too,
// although the hook returns false for it.
bool GcGameTestFinish(uint32_t transId, const StsErrorPacked& result) {
    s_gcGameTestFinished.push_back({transId, result});
    return transId == GC_GAME_TEST_TRANS;
}

uint32_t GcGameTestFrameCounter() {
    return s_gcGameTestFrameCounter;
}

// A byte comparison is exact here: the record is 8 bytes, filled by four 16-bit fields with no
// padding.
bool GcGameTestSame(const StsErrorPacked& a, const StsErrorPacked& b) {
    return !memcmp(&a, &b, sizeof(a));
}

// The layer with the game procedure, and a game server whose port is the
// layer's default port.
class GcGameTest : public testing::Test {
protected:
    void SetUp() override {
        s_gcGameTestFinished.clear();
        s_gcGameTestFrameCounter = 0;
        m_net = std::make_unique<CGcConnTestContext>(m_server.GetPort());
        GcSrvSetTransactionHooks(nullptr, GcGameTestFinish);
        GcGameSetFrameTimeSource(GcGameTestFrameCounter);
    }
    void TearDown() override {
        // The server lets go first, then the context is destroyed, and the frame source is cleared
        // last because it is a global that outlives the fixture.
        m_server.Disconnect();
        m_net.reset();
        GcGameSetFrameTimeSource(nullptr);
    }

    // Opens the game connection with a header of known values, as a join
    // does (which starts a new ping history); the port of the address given
    // is replaced by the default port.
    void Connect() {
        // The history is a global of the message code, so samples of an earlier test would
        // otherwise count in this one's average.
        GcClearPing();
        GcGameJoinHeader join{{11, 22, 33, 44}, {}, {}, {}};
        // A different fill byte for each array lets the header test tell the three apart.
        memset(join.accountKey, 0xA1, 16);
        memset(join.characterId, 0xC1, 16);
        memset(join.portalUserId, 0xE1, 16);
        uint8_t header[GC_GAME_HEADER_BYTES];
        GcGameBuildHeader(join, header);
        NetAddress address;
        ASSERT_TRUE(IoAddressParse(&address, u"127.0.0.1:1", 1));
        GcGameConnect(GC_GAME_TEST_TRANS, address, sizeof(header), header);
    }
    // Accepts the connection and reads the key packet, which the client
    // sends once the router has seen the connection.
    void Accept(CGameTestServer& server) {
        // The order matters: the header must be accepted before the client has a connection, and
        // the key packet follows only after that.
        ASSERT_TRUE(server.AcceptHeader());
        ASSERT_TRUE(m_net->StepUntil("the connection", [] { return GcGetGameConn() != nullptr; }));
        ASSERT_TRUE(server.ReadKeyPacket());
    }
    // Connects and completes the key exchange.
    void Join(CGameTestServer& server) {
        Connect();
        // A fatal assertion returns only from the helper it is in, so the failure has to be
        // checked for here to stop Join as well.
        ASSERT_NO_FATAL_FAILURE(Accept(server));
        ASSERT_TRUE(server.CompleteKey());
        // The finish hook's first record marks the end of the exchange, whether it succeeded or
        // not; tests that care check the result code.
        ASSERT_TRUE(m_net->StepUntil("the key exchange", [] { return !s_gcGameTestFinished.empty(); }));
    }
    void Join() { Join(m_server); }
    // Counts every ping posted since the context was made, not just the new ones.
    size_t Pings() const {
        size_t count = 0;
        for (const GcConnTestPost& post : m_net->Posts())
            count += post.code == GC_NET_EVENT_PING;
        return count;
    }
    // Takes the exact total, not an increment; a count already past it would never match.
    [[nodiscard]] testing::AssertionResult WaitPings(size_t count) {
        return m_net->StepUntil("the pings", [&] { return Pings() == count; });
    }
    [[nodiscard]] testing::AssertionResult WaitDestroyed() {
        return m_net->StepUntil("the destroy", [] { return !GcGetGameConn(); });
    }

    // Declared before the context, so it is destroyed after it.
    CGameTestServer m_server;
    std::unique_ptr<CGcConnTestContext> m_net;
};

}  // namespace

TEST_F(GcGameTest, TheJoinSendsItsHeaderAndTheKeyExchangeFinishesTheJoin) {
    ASSERT_NO_FATAL_FAILURE(Join());
    // The fixed words at the front are compared as one literal, so a change to any of them fails
    // here.
    const std::vector<uint8_t> head(m_server.GetHeader().begin(), m_server.GetHeader().begin() + 16);
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 5, 12, 0, 0xEA, 0x36, 0, 0, 101, 0, 0, 0, 72, 0, 0, 0}));
    const GameTestJoin join = m_server.GetJoin();
    EXPECT_EQ(std::vector<uint32_t>(join.joinValues, join.joinValues + 4), (std::vector<uint32_t>{11, 22, 33, 44}));
    // One byte from each array is enough, as each was filled with its own value; the indexes
    // differ to touch the end, the start and the middle.
    EXPECT_EQ(join.accountKey[15], 0xA1);
    EXPECT_EQ(join.characterId[0], 0xC1);
    EXPECT_EQ(join.portalUserId[7], 0xE1);
    EXPECT_EQ(m_server.GetHeader()[20], 0);  // reserved

    ASSERT_EQ(s_gcGameTestFinished.size(), 1u);
    EXPECT_EQ(s_gcGameTestFinished[0].transId, GC_GAME_TEST_TRANS);
    EXPECT_EQ(s_gcGameTestFinished[0].result.code, 0);
    EXPECT_NE(GcGetGameConn(), nullptr);
    EXPECT_EQ(GcGameGetError().code, GC_NET_SUCCESS);
    EXPECT_EQ(GcGameGetTransId(), GC_GAME_TEST_TRANS);
}

// The server's record reaches the join through the finish hook, while the connection's own status
// reads as lost once it is gone. No drop is posted, because the join's result already told of the
// failure.
TEST_F(GcGameTest, ARefusedKeyExchangeFinishesTheJoinWithTheServersRecord) {
    Connect();
    ASSERT_NO_FATAL_FAILURE(Accept(m_server));
    // Four different values, so that two swapped fields would show.
    const StsErrorPacked refusal{44, 9, 8, 7};
    ASSERT_TRUE(m_server.FailKey(refusal));
    ASSERT_TRUE(m_net->StepUntil("the key result", [] { return !s_gcGameTestFinished.empty(); }));
    EXPECT_TRUE(GcGameTestSame(s_gcGameTestFinished[0].result, refusal));
    ASSERT_TRUE(WaitDestroyed());
    EXPECT_TRUE(m_server.WaitClosed());
    EXPECT_EQ(GcGameGetError().code, GC_NET_CONNECTION_LOST);
    EXPECT_EQ(GcGameGetTransId(), 0u);
    EXPECT_FALSE(m_net->SawPost(GC_NET_EVENT_GAME_DROPPED));
}

TEST_F(GcGameTest, PingSamplesAboveFiveSecondsAreNotKeptButStillPosted) {
    ASSERT_NO_FATAL_FAILURE(Join());
    ASSERT_TRUE(m_server.SendPing(120));
    ASSERT_TRUE(m_server.SendPing(5001));
    ASSERT_TRUE(m_server.SendPing(80));
    // Three events for two kept samples: the rejected one is posted as well.
    ASSERT_TRUE(WaitPings(3));
    uint32_t average = 0, latest = 0;
    GcGetPing(&average, &latest);
    EXPECT_EQ(latest, 80u);
    // 120 and 80 give 200 / 2 = 100; had 5001 been kept, the average would be 5201 / 3 = 1733.
    EXPECT_EQ(average, 100u);

    GcClearPing();
    GcGetPing(&average, &latest);
    EXPECT_EQ(latest, 0u);
    EXPECT_EQ(average, 0u);
}

TEST_F(GcGameTest, TheServerLoadKeepsItsFirstTwoValues) {
    ASSERT_NO_FATAL_FAILURE(Join());
    const uint16_t values[5] = {310, 420, 1, 2, 3};
    ASSERT_TRUE(m_server.SendLoad(values));
    // The load message posts nothing to wait for, so this ping marks the point where it has been
    // handled.
    ASSERT_TRUE(m_server.SendPing(1));
    ASSERT_TRUE(WaitPings(1));
    uint16_t load0 = 0, load1 = 0;
    GcGetServerLoad(&load0, &load1);
    EXPECT_EQ(load0, 310);
    EXPECT_EQ(load1, 420);
}

TEST_F(GcGameTest, TheFrameTimeReportDividesASecondByTheFrameCounter) {
    ASSERT_NO_FATAL_FAILURE(Join());
    // Pairs of counter and expected report: 1000 / 50 = 20, the fallback of 40 for a counter of 0,
    // and 1000 / 3 cut down to 333.
    const std::pair<uint32_t, uint32_t> cases[] = {{50, 20}, {0, 40}, {3, 333}};
    for (const auto& [counter, reported] : cases) {
        s_gcGameTestFrameCounter = counter;
        ASSERT_TRUE(m_server.SendFrameTimeRequest());
        ASSERT_TRUE(m_server.SendPing(1));
        // The target is worked out before the wait starts stepping, so each round waits for its
        // own ping on top of those counted so far.
        ASSERT_TRUE(WaitPings(Pings() + 1));
        // The test thread goes into the server's read next and no longer steps the client, so the
        // report has to be sent before that.
        GcFlushMessages();
        uint32_t milliseconds = 0;
        ASSERT_TRUE(m_server.ReadFrameTime(&milliseconds));
        EXPECT_EQ(milliseconds, reported) << counter;
    }
}

// A close sets its own error only when none is kept, so the server's error must still be there
// after GcGameClose and in the drop record.
TEST_F(GcGameTest, TheServersErrorIsKeptThroughTheClose) {
    ASSERT_NO_FATAL_FAILURE(Join());
    const StsErrorPacked error{21, 2, 3, 4};
    ASSERT_TRUE(m_server.SendServerError(error));
    ASSERT_TRUE(m_net->StepUntil("the error", [] { return GcGameGetError().code != GC_NET_SUCCESS; }));
    EXPECT_TRUE(GcGameTestSame(GcGameGetError(), error));
    GcGameClose();
    EXPECT_TRUE(GcGameTestSame(GcGameGetError(), error));
    ASSERT_TRUE(m_net->StepUntil("the drop", [&] { return m_net->SawPost(GC_NET_EVENT_GAME_DROPPED); }));
    // The wait ends at the first step that shows the drop, so it is read as the newest post.
    const GcConnTestPost& drop = m_net->Posts().back();
    ASSERT_EQ(drop.data.size(), sizeof(GcGameDropRecord));
    StsErrorPacked dropped;
    // The error is the record's first member, so copying the front of the payload is enough.
    memcpy(&dropped, drop.data.data(), sizeof(dropped));
    EXPECT_TRUE(GcGameTestSame(dropped, error));
}

// Uses an id other than the join's, and expects it as the second record because the join's own
// result is the first. The connection stays open afterwards.
TEST_F(GcGameTest, ATransactionResultIsHandedToTheTransactions) {
    ASSERT_NO_FATAL_FAILURE(Join());
    const StsErrorPacked result{0, 11, 1, 77};
    ASSERT_TRUE(m_server.SendTransResult(1234, result));
    ASSERT_TRUE(m_net->StepUntil("the result", [] { return s_gcGameTestFinished.size() == 2; }));
    EXPECT_EQ(s_gcGameTestFinished[1].transId, 1234u);
    EXPECT_TRUE(GcGameTestSame(s_gcGameTestFinished[1].result, result));
    EXPECT_NE(GcGetGameConn(), nullptr);
}

TEST_F(GcGameTest, AServerDisconnectPostsTheDropWithTheNoticesReason) {
    ASSERT_NO_FATAL_FAILURE(Join());
    ASSERT_TRUE(m_server.SendDisconnectNotice(612, u"shard closing"));
    ASSERT_TRUE(m_server.SendPing(1));
    // The notice must be handled before the server disconnects, or the drop could be posted
    // without its reason.
    ASSERT_TRUE(WaitPings(1));
    m_server.Disconnect();
    ASSERT_TRUE(m_net->StepUntil("the drop", [&] { return m_net->SawPost(GC_NET_EVENT_GAME_DROPPED); }));
    ASSERT_TRUE(WaitDestroyed());

    const GcConnTestPost* drop = nullptr;
    for (const GcConnTestPost& post : m_net->Posts())
        drop = post.code == GC_NET_EVENT_GAME_DROPPED ? &post : drop;
    ASSERT_EQ(drop->data.size(), sizeof(GcGameDropRecord));
    GcGameDropRecord record;
    // Copied out of the byte vector so that the members are read from an object of the right type
    // and alignment.
    memcpy(&record, drop->data.data(), sizeof(record));
    // The notice supplies the reason but no error, so the code is that of the lost connection.
    EXPECT_EQ(record.error.code, GC_NET_CONNECTION_LOST);
    EXPECT_EQ(record.error.module, GC_MODULE_GAME);
    EXPECT_EQ(std::u16string(record.reason), u"shard closing");
    EXPECT_EQ(record.reasonId, 612u);
    EXPECT_EQ(GcGameGetTransId(), 0u);
}

TEST_F(GcGameTest, ClosingAfterTheKeyExchangeSaysGoodbye) {
    ASSERT_NO_FATAL_FAILURE(Join());
    GcGameClose();
    EXPECT_EQ(GcGameGetError().code, GC_NET_CANCELLED);
    ASSERT_TRUE(m_server.ReadGoodbye());
    ASSERT_TRUE(WaitDestroyed());
    unsigned left = 0;
    EXPECT_TRUE(m_server.WaitClosed(&left));
    // Nothing is left unread, so the goodbye was the last thing the client sent.
    EXPECT_EQ(left, 0u);
}

// No goodbye is owed before the key exchange completes, and a close by the client does not call
// the finish hook for the join.
TEST_F(GcGameTest, ClosingBeforeTheKeyExchangeSendsNothing) {
    Connect();
    ASSERT_NO_FATAL_FAILURE(Accept(m_server));
    GcGameClose();
    ASSERT_TRUE(WaitDestroyed());
    unsigned left = 0;
    EXPECT_TRUE(m_server.WaitClosed(&left));
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(s_gcGameTestFinished.empty());
}

TEST_F(GcGameTest, AMessageSplitAcrossReadsIsDispatchedWhenComplete) {
    ASSERT_NO_FATAL_FAILURE(Join());
    CMsgScriptWriter ping(4);
    ping.Varint(300);
    // Sends the first byte alone. The step after it must keep that byte and wait, and the rest
    // then completes the message.
    ASSERT_TRUE(m_server.SendTruncated(ping, 1));
    m_net->Step();
    ASSERT_TRUE(m_server.SendBytes(ping.Bytes().data() + 1, unsigned(ping.Bytes().size() - 1)));
    ASSERT_TRUE(WaitPings(1));
    uint32_t average = 0, latest = 0;
    GcGetPing(&average, &latest);
    EXPECT_EQ(latest, 300u);
}

// Each case needs a server and context of its own, since the bad message ends the connection it
// was sent on.
TEST_F(GcGameTest, ABadMessageDisconnectsWithALoggedError) {
    struct Case {
        const char* name;
        CMsgScriptWriter message;
    };
    // 2056 characters with no terminator, eight more than the field's limit of 2048.
    std::u16string endless(GC_GAME_REASON_CHARS + 8, u'x');
    CMsgScriptWriter unterminated(2);
    unterminated.Varint(1);
    for (char16_t c : endless)
        unterminated.Word(uint16_t(c));
    const Case cases[] = {
        {"unknown id", CMsgScriptWriter(999)},
        {"reason without its end", unterminated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameTestServer server;
        // Reset separately: assigning the new context directly would construct it while the old
        // one still exists.
        m_net.reset();
        m_net = std::make_unique<CGcConnTestContext>(server.GetPort());
        GcSrvSetTransactionHooks(nullptr, GcGameTestFinish);
        s_gcGameTestFinished.clear();
        CLogCatcher log;
        ASSERT_NO_FATAL_FAILURE(Join(server));
        ASSERT_TRUE(server.Send(c.message));
        ASSERT_TRUE(WaitDestroyed());
        EXPECT_TRUE(server.WaitClosed());
        EXPECT_EQ(GcGameGetError().code, GC_NET_CONNECTION_LOST);
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
    }
}

TEST_F(GcGameTest, AGameServerThatCannotBeReachedFailsTheJoinWithError5) {
    m_net.reset();
    const CTestRefusingPort dead;
    // The layer connects to its default port whatever the address says, so the context itself has
    // to be built on the refusing port.
    m_net = std::make_unique<CGcConnTestContext>(dead.Port());
    Connect();
    ASSERT_TRUE(m_net->StepUntil("the failure", [] { return GcGameGetError().code != GC_NET_SUCCESS; }));
    EXPECT_EQ(GcGameGetError().code, GC_NET_GAME_UNREACHABLE);
    EXPECT_EQ(GcGameGetError().module, GC_MODULE_GAME);
    EXPECT_EQ(GcGameGetTransId(), 0u);
}

// Channel 0 carries every game module's tables: stopping and starting the
// game connection keeps them all, its own and the others'.
TEST(GcGameChannel, StoppingTheConnectionLayerKeepsTheChannelsTables) {
    constexpr uint16_t kPing = 4;
    // Registered by another game module, so finding it shows that tables from outside the
    // connection layer survive too.
    constexpr uint16_t kMissionEnterGame = 382;
    for (int round = 0; round < 2; ++round) {
        GcGameInitialize();
        GcGameShutdown();
        uint32_t largest = 0;
        Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        ASSERT_NE(channel, nullptr) << round;
        EXPECT_NE(Msg::MsgChannelFindRecv(channel, kPing), nullptr) << round;
        EXPECT_NE(Msg::MsgChannelFindRecv(channel, kMissionEnterGame), nullptr) << round;
        // Pairs with the acquire above in each round.
        Msg::MsgChannelRelease(channel);
    }
}
