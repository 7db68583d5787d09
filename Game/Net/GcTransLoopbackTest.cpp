// The transactions against the scripted authentication server over
// loopback. The server's part of each exchange runs on a thread of its own
// while the test thread steps the client context.

#include "Game/Net/GcAuthTestUtil.h"
#include "Game/Net/GcConnTestUtil.h"
#include "Game/Net/GcTransInt.h"

#include "Engine/SystemInfo/SystemInfo.h"
#include "Services/Compress/CmpApi.h"
#include "Services/Crc/Crc.h"
#include "Services/IoTimer/IoTimer.h"
#include "Services/Msg/MsgConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/AuthTestServer.h"
#include "Tests/Peers/GameTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every read of the message clock is a second later, so that the flush
// limit of the connection never holds a message back.
std::atomic<uint32_t> s_gcTransTestMs{0};
uint32_t GcTransTestClock() {
    return s_gcTransTestMs += 1000;
}

// The relogin timer's clock, and the portal's token requests it makes.
std::atomic<uint32_t> s_gcReloginTestMs{0};
// Unlike the message clock, this one stands still until a test adds to it, so the relogin delay
// passes only when the test says so.
uint32_t GcReloginTestClock() {
    return s_gcReloginTestMs;
}
std::atomic<int> s_gcTokenRequests{0};
// Starts at a value no request in these tests passes, so a request with the mask 0 can be told
// from no request at all.
std::atomic<uint32_t> s_gcTokenTried{0xFFFFFFFF};
void GcTransTestRequestToken(uint32_t triedDatacenters) {
    // The mask is stored before the count goes up, so a test thread that sees the count also reads
    // the mask of that request.
    s_gcTokenTried = triedDatacenters;
    ++s_gcTokenRequests;
}

// The portal user the portal glue holds: signed in until a test signs out.
std::atomic<bool> s_gcPortalSignedIn{true};
// Differs on purpose from the id the logins send, which starts 0x50, 0x51. In memory this one
// starts with 0x53, the low byte of its first field, so a test can tell which of the two it got.
Guid GcTransTestPortalUser() {
    return s_gcPortalSignedIn ? Guid{0x50515253, 0x5455, 0x5657, {0x58}} : Guid{};
}

// Compares the whole packed record, so the fields after the code have to match as well.
bool GcTransTestSame(const StsErrorPacked& a, const StsErrorPacked& b) {
    return !std::memcmp(&a, &b, sizeof(a));
}

// A payload of the wrong size fails the test, but the copy still stops at the shorter length, so
// nothing is read past the post's data and the rest of the value stays zero.
template <class T>
T GcTransTestPayload(const GcConnTestPost& post) {
    T value{};
    EXPECT_EQ(post.data.size(), sizeof(T)) << "code " << post.code;
    std::memcpy(&value, post.data.data(), std::min(post.data.size(), sizeof(T)));
    return value;
}

// The shifted term keeps the pattern from repeating every 256 bytes. With seed 9, byte 0 is 9 and
// byte 256 is 17, so data put together in the wrong order does not compare equal.
std::vector<uint8_t> GcTransTestBytes(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 5));
    return bytes;
}

// What the login script sends.
struct GcTransTestLogin {
    // The configuration data test passes these same three bytes again to show that unchanged data
    // is not sent.
    std::vector<uint8_t> configData = {5, 6, 7};
    uint8_t accountKey[16] = {0xA1, 0xA2};
    uint8_t characterId[16] = {0xC1, 0xC2};
    uint32_t accountKind = 2;
    uint32_t termsVersion = 0x103;  // the low byte counts
    uint32_t shardId = 12;
    uint32_t serverValue = 77;
    uint8_t serverData[32] = {0xD1};
    uint8_t serverData2[32] = {0xE1};
    // Four values go out, of which the client keeps the first, third and fourth; the login test
    // reads back 41, 43 and 44.
    uint32_t guest[4] = {41, 42, 43, 44};
    StsErrorPacked result = {0, 11, 2, 9};
};

// Each test gets its own two servers and client context. The clock, hooks, account state, stored
// server record and transaction queue are process-wide, so SetUp and TearDown have to reset them
// or one test would leak into the next.
class GcTransLoopbackTest : public testing::Test {
protected:
    void SetUp() override {
        MsgConnSetClock(GcTransTestClock);
        m_server = std::make_unique<CAuthTestServer>();
        // Game connections go to the default port; the authentication
        // server's address names its own.
        m_game = std::make_unique<CGameTestServer>();
        m_net = std::make_unique<CGcConnTestContext>(m_game->GetPort());
        GcAuthRegisterChannel();
        GcTransShutdown();  // requests other tests left queued
        GcTransInitialize();
        // A test may have left this false, and the flag outlives the fixture.
        s_gcPortalSignedIn = true;
        // The token and logout hooks stay null, so those requests do nothing here; the relogin
        // test sets its own hooks.
        GcTransSetPortalHooks({nullptr, nullptr, GcTransTestPortalUser});
        const std::string text = "127.0.0.1:" + std::to_string(m_server->GetPort());
        GcConnSetAuthServer(std::u16string(text.begin(), text.end()).c_str());
    }
    void TearDown() override {
        // The servers hang up first, and the transactions are shut down while the client context
        // still exists. The channel and the remaining connections go after the context.
        m_server->Disconnect();
        m_game->Disconnect();
        GcTransShutdown();
        GcTransSetPortalHooks({});
        m_net.reset();
        m_server.reset();
        m_game.reset();
        GcAuthUnregisterChannel();
        GcAuthDestroyAll();
        GcAccountReset();
        // A successful login stores its server, and the next test's login would otherwise start
        // from that index.
        GcResetServerRecordForTest();
        MsgConnSetClock(nullptr);
    }

    // Runs script as the server while the client steps and flushes.
    [[nodiscard]] testing::AssertionResult Serve(const char* what, const std::function<bool()>& script) {
        // Written on the script's thread and read here only after Finish.
        std::atomic<bool> ok{false};
        CTestCall call(what, [&] { ok = script(); });
        const testing::AssertionResult stepped = m_net->StepUntil(what, [&] {
            // Requests wait in the connection until they are flushed, so without this the script
            // would wait for bytes that never leave the client.
            GcFlushMessages();
            return call.Returned();
        });
        // Finish comes before every return, because the thread uses ok and script by reference and
        // must not outlive them.
        call.Finish();
        // A timeout is reported ahead of a failed script: ok would be false then too, and the
        // message would name the wrong cause.
        if (!stepped)
            return stepped;
        if (!ok)
            return testing::AssertionFailure() << "the server's part of " << what << " failed";
        return testing::AssertionSuccess();
    }

    // Connects, keys, reads the hello and the blob CRC, and activates.
    [[nodiscard]] testing::AssertionResult Connect() {
        // The empty address leaves the choice to the one that SetUp passed to GcConnSetAuthServer.
        GcConnSelectAuthServer({GC_AUTH_INDEX_FIRST, NetAddress()});
        return Serve("the handshake", [&] {
            // The CRC message has to be read here even by tests that ignore it, or it would be the
            // next message a later script finds.
            return m_server->Handshake(&m_hello) && m_server->ExpectMsgId(GC_AUTH_SEND_BLOB_CRC) &&
                   m_server->ReadVarint(&m_blobCrc);
        });
    }

    // Reads a request {transaction id, u32} of message msgId.
    bool ReadTransU32(uint16_t msgId, uint32_t* transId, uint32_t* value) {
        return m_server->ExpectMsgId(msgId) && m_server->ReadVarint(transId) && m_server->ReadVarint(value);
    }

    // The result goes last because it ends the transaction, and the login reply is taken only
    // while that is waiting. The character comes earlier too, since a login without a name selects
    // the first character known when it succeeds.
    bool SendLoginReplies(uint32_t transId, const GcTransTestLogin& login) {
        CMsgScriptWriter records(17);
        records.Varint(transId)
            .Raw(login.accountKey, 16)
            .Raw(login.characterId, 16)
            .Varint(login.accountKind)
            .Varint(login.termsVersion)
            .Varint(login.shardId)
            .Varint(login.serverValue)
            .Raw(login.serverData, 32)
            .Byte(2);
        // Two records follow the count of 2. The login test looks up 9 and expects 90, which shows
        // that the second record was read from the right place.
        records.Word(8).Word(80).Varint(1).Varint(2).Varint(3);
        records.Word(9).Word(90).Varint(4).Varint(5).Varint(6);
        records.Raw(login.serverData2, 32);
        const std::vector<uint8_t> characterData = {3, 1, 4};
        return m_server->Send(CMsgScriptWriter(22).Varint(transId).BufferLarge(
                   login.configData.data(), uint16_t(login.configData.size()))) &&
               m_server->Send(CMsgScriptWriter(7)
                                 .Varint(transId)
                                 .Raw(login.characterId, 16)
                                 .Varint(55)
                                 .String(u"Alda")
                                 .BufferLarge(characterData.data(), uint16_t(characterData.size()))) &&
               m_server->Send(CMsgScriptWriter(29).Varint(transId).Raw(login.accountKey, 16).Varint(
                   login.guest[0]).Varint(login.guest[1]).Varint(login.guest[2]).Varint(login.guest[3])) &&
               m_server->Send(records) && m_server->SendResult(transId, login.result);
    }

    // Connects and signs in; the login's request is kept in m_login*.
    void Login(const GcTransTestLogin& login) {
        // An ASSERT leaves only this helper, not the test that called it, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Connect());
        const uint8_t portalUserId[16] = {0x50, 0x51};
        const uint8_t gameToken[16] = {0x70, 0x71};
        // The mask 0 says that no datacenter has been tried yet.
        GcAccountLogin(portalUserId, gameToken, u"player", 0);
        // The reads follow the order in which the fields were written. The system information
        // comes after the replies and is taken here, so that later scripts start with their own
        // request.
        ASSERT_TRUE(Serve("the login", [&] {
            return m_server->ExpectMsgId(GC_AUTH_SEND_LOGIN) && m_server->ReadVarint(&m_loginTransId) &&
                   m_server->ReadBytes(m_loginPortalUserId, 16) && m_server->ReadBytes(m_loginToken, 16) &&
                   m_server->ReadString(&m_loginCharacter, GC_LOGIN_NAME_CHARS) &&
                   SendLoginReplies(m_loginTransId, login) && m_server->ExpectMsgId(GC_AUTH_SEND_SYSINFO) &&
                   m_server->ReadBufferSmall(&m_sysInfo) && m_server->ReadBytes(m_sysInfoMachineId, 16);
        }));
        // The script's end shows only that the server has sent its replies and read the last
        // message; the client is done with the login when the event is posted.
        ASSERT_TRUE(WaitPosts(GC_EVENT_LOGIN, 1));
    }

    // The pointers refer to entries of the context's own list, so the tests call this again after
    // each wait rather than keep an earlier result.
    std::vector<const GcConnTestPost*> PostsOf(uint32_t code) const {
        std::vector<const GcConnTestPost*> found;
        for (const GcConnTestPost& post : m_net->Posts()) {
            if (post.code == code)
                found.push_back(&post);
        }
        return found;
    }
    [[nodiscard]] testing::AssertionResult WaitPosts(uint32_t code, size_t count) {
        // Counts run from the start of the test, not from this call: to see a second event, a test
        // waits for 2.
        return m_net->StepUntil("the results", [&] { return PostsOf(code).size() >= count; });
    }
    // The account records message 24 posts code 26: the server sends it
    // after whatever the client must have handled by then.
    [[nodiscard]] testing::AssertionResult SendAndSettle(const std::vector<CMsgScriptWriter>& messages) {
        // Taken before anything is sent, so an earlier settling post cannot end this wait. After
        // two earlier calls it waits for the third.
        const size_t settled = PostsOf(GC_EVENT_ACCOUNT_RECORDS).size() + 1;
        if (!Serve("the messages", [&] {
                for (const CMsgScriptWriter& message : messages) {
                    if (!m_server->Send(message))
                        return false;
                }
                return m_server->Send(CMsgScriptWriter(24).Byte(0));
            }))
            return testing::AssertionFailure() << "not sent";
        return WaitPosts(GC_EVENT_ACCOUNT_RECORDS, settled);
    }

    std::unique_ptr<CAuthTestServer> m_server;
    std::unique_ptr<CGameTestServer> m_game;
    std::unique_ptr<CGcConnTestContext> m_net;
    AuthTestHello m_hello;
    // Starts nonzero so that the 0 the login test expects must have come from the server's read.
    uint32_t m_blobCrc = 0xFFFFFFFF;
    uint32_t m_loginTransId = 0;
    uint8_t m_loginPortalUserId[16] = {};
    uint8_t m_loginToken[16] = {};
    std::u16string m_loginCharacter;
    std::vector<uint8_t> m_sysInfo;
    uint8_t m_sysInfoMachineId[16] = {};
};

}  // namespace

// Follows one login through all it touches: the bytes the server read, the posted record, and then
// the account state behind the getters.
TEST_F(GcTransLoopbackTest, ALoginSendsItsRequestAndPostsTheFilledRecord) {
    const GcTransTestLogin login;
    ASSERT_NO_FATAL_FAILURE(Login(login));

    EXPECT_EQ(m_blobCrc, 0u);
    EXPECT_EQ(m_loginPortalUserId[1], 0x51);
    EXPECT_EQ(m_loginToken[1], 0x71);
    // Nothing was selected before the first login, so the request names no character.
    EXPECT_EQ(m_loginCharacter, u"");
    EXPECT_EQ(m_sysInfo.size(), size_t(GC_SYSINFO_BYTES));
    // The machine's record: its version and, as on every Linux machine, its memory size.
    const uint8_t* record = SystemInfoGetRecord();
    // The record sent has to equal the local one byte for byte; the flag check then makes sure
    // that this record was really filled.
    EXPECT_EQ(m_sysInfo, std::vector<uint8_t>(record, record + SYSINFO_RECORD_BYTES));
    EXPECT_TRUE(m_sysInfo.size() == SYSINFO_RECORD_BYTES && m_sysInfo[SYSINFO_AT_VERSION] == SYSINFO_RECORD_VERSION &&
                (m_sysInfo[SYSINFO_AT_FLAGS] & SYSINFO_FLAG_MEMORY));
    // The machine id after the system information must be the one from the handshake's hello.
    EXPECT_EQ(0, std::memcmp(m_sysInfoMachineId, m_hello.machineId, 16));

    const auto result = GcTransTestPayload<GcLoginResult>(*PostsOf(GC_EVENT_LOGIN)[0]);
    EXPECT_TRUE(GcTransTestSame(result.error, login.result));
    EXPECT_EQ(std::u16string(result.loginName), u"player");
    EXPECT_EQ(result.shardId, login.shardId);
    EXPECT_EQ(result.serverValue, login.serverValue);
    EXPECT_EQ(result.accountKind, login.accountKind);
    EXPECT_EQ(result.termsVersion, 3);
    EXPECT_EQ(0, std::memcmp(result.accountKey, login.accountKey, 16));
    EXPECT_EQ(0, std::memcmp(result.characterId, login.characterId, 16));
    EXPECT_EQ(0, std::memcmp(result.serverData, login.serverData, 32));
    EXPECT_EQ(0, std::memcmp(result.serverData2, login.serverData2, 32));

    EXPECT_EQ(GcGetShardId(), login.shardId);
    EXPECT_EQ(GcGetAccountKind(), login.accountKind);
    EXPECT_EQ(GcGetAccountRecordValue(9), 90u);
    EXPECT_EQ((std::vector<uint32_t>{GcGetGuestValue(0), GcGetGuestValue(1), GcGetGuestValue(2)}),
              (std::vector<uint32_t>{41, 43, 44}));
    char16_t name[GC_LOGIN_NAME_CHARS];
    GcGetLoginName(name, GC_LOGIN_NAME_CHARS);
    EXPECT_EQ(std::u16string(name), u"player");
    GcCharacter selected{};
    // A null name asks for the selected character. It is Alda although the request named nobody,
    // because the login fell back to the first character in the list.
    ASSERT_EQ(GcFindCharacter(nullptr, &selected), 1u);
    EXPECT_EQ(std::u16string(selected.name), u"Alda");
    EXPECT_EQ(selected.value, 55u);
    EXPECT_EQ(selected.dataBytes, 3u);
    TFArray<uint8_t> config;
    GcGetConfigData(&config);
    EXPECT_EQ(std::vector<uint8_t>(config.begin(), config.end()), login.configData);

    // The signed-in event is separate from the login event, so seeing the one does not mean that
    // the other has been posted.
    ASSERT_TRUE(WaitPosts(GC_EVENT_SIGNED_IN, 1));
    const std::vector<const GcConnTestPost*> signedIn = PostsOf(GC_EVENT_SIGNED_IN);
    EXPECT_EQ(GcTransTestPayload<uint32_t>(*signedIn.back()), 1u);
    EXPECT_EQ(GcTransQueueCount(), 0u);
}

// The signed-in state follows the portal's user, not the copy the login
// sent: the portal's sign-out turns it off while the authentication
// connection stays signed in.
TEST_F(GcTransLoopbackTest, SigningOutOfThePortalTurnsTheSignedInStateOff) {
    ASSERT_NO_FATAL_FAILURE(Login(GcTransTestLogin()));
    ASSERT_TRUE(WaitPosts(GC_EVENT_SIGNED_IN, 1));
    EXPECT_EQ(GcTransTestPayload<uint32_t>(*PostsOf(GC_EVENT_SIGNED_IN).back()), 1u);
    uint8_t portalUserId[16];
    GcGetPortalUserId(portalUserId);
    // 0x53 belongs to the hook's id; the id the login sent would give 0x50 here.
    EXPECT_EQ(portalUserId[0], 0x53);

    s_gcPortalSignedIn = false;
    GcUpdateSignedIn();
    ASSERT_TRUE(WaitPosts(GC_EVENT_SIGNED_IN, 2));
    EXPECT_EQ(GcTransTestPayload<uint32_t>(*PostsOf(GC_EVENT_SIGNED_IN).back()), 0u);
    // The connection half of the test is still true, so the posted 0 can come only from the
    // missing portal user.
    EXPECT_TRUE(GcAuthIsSignedIn());
    GcGetPortalUserId(portalUserId);
    EXPECT_EQ(std::vector<uint8_t>(portalUserId, portalUserId + 16), std::vector<uint8_t>(16, 0));
}

TEST_F(GcTransLoopbackTest, ConfigDataGoesToTheServerOnlyWhenItChanged) {
    ASSERT_NO_FATAL_FAILURE(Login(GcTransTestLogin()));
    const std::vector<uint8_t> stored = {5, 6, 7};
    // The call returns 1 for unchanged data as well; the empty queue is what shows that no request
    // was made.
    EXPECT_EQ(GcSetConfigData(uint32_t(stored.size()), stored.data()), 1u);
    EXPECT_EQ(GcTransQueueCount(), 0u);

    // The largest permitted length splits into whole chunks, which lets the script demand
    // GC_CONFIG_CHUNK_BYTES of every chunk, including the last.
    const std::vector<uint8_t> changed = GcTransTestBytes(GC_CONFIG_DATA_MAX_BYTES, 9);
    EXPECT_EQ(GcSetConfigData(uint32_t(changed.size()), changed.data()), 1u);
    std::vector<uint8_t> received;
    uint32_t transId = 0;
    uint32_t announced = 0;
    ASSERT_TRUE(Serve("the data", [&] {
        if (!ReadTransU32(GC_AUTH_SEND_CONFIG_BEGIN, &transId, &announced))
            return false;
        // The loop ends by the announced total, as no message marks the last chunk.
        while (received.size() < announced) {
            uint32_t chunkTrans = 0;
            std::vector<uint8_t> chunk;
            if (!m_server->ExpectMsgId(GC_AUTH_SEND_CONFIG_CHUNK) || !m_server->ReadVarint(&chunkTrans) ||
                !m_server->ReadBufferLarge(&chunk) || chunkTrans != transId || chunk.size() != GC_CONFIG_CHUNK_BYTES)
                return false;
            received.insert(received.end(), chunk.begin(), chunk.end());
        }
        return m_server->SendResult(transId, {0, 11, 2, 1});
    }));
    EXPECT_EQ(announced, GC_CONFIG_DATA_MAX_BYTES);
    EXPECT_EQ(received, changed);
    ASSERT_TRUE(WaitPosts(GC_EVENT_CONFIG_DATA, 1));
    EXPECT_EQ(GcTransTestPayload<StsErrorPacked>(*PostsOf(GC_EVENT_CONFIG_DATA)[0]).code, 0);
    TFArray<uint8_t> config;
    GcGetConfigData(&config);
    EXPECT_EQ(std::vector<uint8_t>(config.begin(), config.end()), changed);

    // The changed data is now the stored data, so setting it once more queues nothing.
    EXPECT_EQ(GcSetConfigData(uint32_t(changed.size()), changed.data()), 1u);
    // The catcher has to exist before the call, since one byte too many both raises an assertion
    // and returns 0. Nothing may be queued for it either.
    CAssertCatcher asserts;
    const std::vector<uint8_t> tooMany(GC_CONFIG_DATA_MAX_BYTES + 1, 1);
    EXPECT_EQ(GcSetConfigData(uint32_t(tooMany.size()), tooMany.data()), 0u);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(GcTransQueueCount(), 0u);
}

TEST_F(GcTransLoopbackTest, TransactionsRunOneAtATimeAndIgnoreRepliesForOthers) {
    ASSERT_TRUE(Connect());
    // All three are queued before the server reads anything, so the order of the requests it sees
    // comes from the queue alone.
    GcSetShard(5);
    GcTransferShard(6);
    GcDeleteCharacter(u"Bo");
    uint32_t first = 0, shard = 0;
    ASSERT_TRUE(Serve("the first request", [&] { return ReadTransU32(GC_AUTH_SEND_SET_SHARD, &first, &shard); }));
    EXPECT_EQ(shard, 5u);
    // The request being served still counts until its result arrives, so the count is 3 and not 2.
    ASSERT_EQ(GcTransQueueCount(), 3u);
    // Ids run on by one in the order of creation, which lets the test name the second transaction
    // before its request is sent.
    const uint32_t second = first + 1;
    ASSERT_NE(GcTransFind(second), nullptr);
    // The new state shows that the second was not sent while the first is waiting.
    EXPECT_EQ(GcTransFind(second)->m_state, uint32_t(GC_TRANS_NEW));

    // Replies for the queued one and for no transaction change nothing.
    ASSERT_TRUE(SendAndSettle({CMsgScriptWriter(3).Varint(second).Error({0, 11, 2, 1}),
                               CMsgScriptWriter(3).Varint(first + 100).Error({0, 11, 2, 1})}));
    EXPECT_TRUE(PostsOf(GC_EVENT_SHARD).empty());
    EXPECT_EQ(GcTransQueueCount(), 3u);

    uint32_t transId = 0;
    std::u16string name;
    ASSERT_TRUE(Serve("the rest", [&] {
        // Each request is read only after the previous result went out. The transfer is refused
        // with 33, which must not hold up the deletion behind it.
        return m_server->SendResult(first, {0, 11, 2, 1}) && ReadTransU32(GC_AUTH_SEND_TRANSFER, &transId, &shard) &&
               transId == second && m_server->SendResult(second, {33, 11, 2, 2}) &&
               m_server->ExpectMsgId(GC_AUTH_SEND_DELETE_CHAR) && m_server->ReadVarint(&transId) &&
               m_server->ReadString(&name, GC_CHAR_NAME_CHARS) && m_server->SendResult(transId, {0, 11, 2, 3});
    }));
    EXPECT_EQ(shard, 6u);
    EXPECT_EQ(name, u"Bo");
    // The deletion is last in the queue, so its event means that both shard events have been
    // posted too.
    ASSERT_TRUE(WaitPosts(GC_EVENT_CHARACTER_DELETE, 1));

    std::vector<uint32_t> order;
    for (const GcConnTestPost& post : m_net->Posts()) {
        if (post.code == GC_EVENT_SHARD || post.code == GC_EVENT_CHARACTER_DELETE)
            order.push_back(post.code);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{GC_EVENT_SHARD, GC_EVENT_SHARD, GC_EVENT_CHARACTER_DELETE}));
    const std::vector<const GcConnTestPost*> shards = PostsOf(GC_EVENT_SHARD);
    const auto set = GcTransTestPayload<GcShardResult>(*shards[0]);
    const auto transfer = GcTransTestPayload<GcShardResult>(*shards[1]);
    EXPECT_EQ(set.error.code, 0);
    EXPECT_EQ(set.shardId, 5u);
    // A failed transfer is still reported in an event of its own, with the server's code.
    EXPECT_EQ(transfer.error.code, 33);
    EXPECT_EQ(GcGetShardId(), 5u);  // the failed transfer left it
    GcCharacter deleted{};
    // The server never listed Bo; the successful deletion added the entry to carry its timer.
    ASSERT_EQ(GcFindCharacter(u"Bo", &deleted), 1u);
    EXPECT_EQ(deleted.timerSeconds, 3600u);
    EXPECT_EQ(GcTransQueueCount(), 0u);
}

TEST_F(GcTransLoopbackTest, ACancelledTransactionPostsItsResultAndALateReplyIsIgnored) {
    struct Case {
        const char* name;
        void (*cancel)();
        // The expected line field of the error record, which tells the two ways of cancelling
        // apart although their code is the same.
        int16_t line;
    };
    const Case cases[] = {
        {"by kind", [] { GcCancelKind(GC_KIND_SET_SHARD); }, 503},
        {"by mask", [] {
             // Cancelling by mask is followed by a pump, while cancelling by kind is not; either
             // way exactly one result must be posted.
             GcCancelTransactions(GC_TRANS_ANY);
             GcPumpTransactions();
         },
         501},
    };
    ASSERT_TRUE(Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one connection and its list of posts, so the first waits for one shard
        // event and the second for two.
        const size_t before = PostsOf(GC_EVENT_SHARD).size();
        GcSetShard(7);
        uint32_t transId = 0, shard = 0;
        // The request is read before the cancel, so the transaction is cancelled while waiting for
        // its reply and not while still queued.
        ASSERT_TRUE(Serve("the request", [&] { return ReadTransU32(GC_AUTH_SEND_SET_SHARD, &transId, &shard); }));
        c.cancel();
        ASSERT_TRUE(WaitPosts(GC_EVENT_SHARD, before + 1));
        const auto result = GcTransTestPayload<GcShardResult>(*PostsOf(GC_EVENT_SHARD).back());
        EXPECT_TRUE(GcTransTestSame(result.error, GcError(GC_NET_CANCELLED, GC_MODULE_TRANS, c.line)));
        EXPECT_EQ(GcTransQueueCount(), 0u);

        // A successful reply for the cancelled id must neither post a second event nor set the
        // shard. The shard id stays 0, as no request ever succeeded here.
        ASSERT_TRUE(SendAndSettle({CMsgScriptWriter(3).Varint(transId).Error({0, 11, 2, 1})}));
        EXPECT_EQ(PostsOf(GC_EVENT_SHARD).size(), before + 1);
        EXPECT_EQ(GcGetShardId(), 0u);
    }
}

TEST_F(GcTransLoopbackTest, ADisconnectFailsTheWaitingTransactionWithTheConnectionsError) {
    ASSERT_TRUE(Connect());
    GcSetShard(8);
    uint32_t transId = 0, shard = 0;
    // The server takes the request and never answers, so the loss of the connection is all that
    // can end the transaction.
    ASSERT_TRUE(Serve("the request", [&] { return ReadTransU32(GC_AUTH_SEND_SET_SHARD, &transId, &shard); }));
    m_server->Disconnect();
    ASSERT_TRUE(WaitPosts(GC_EVENT_SHARD, 1));
    const auto result = GcTransTestPayload<GcShardResult>(*PostsOf(GC_EVENT_SHARD)[0]);
    // The code is that of the connection failure, not the one a cancelled transaction gets.
    EXPECT_EQ(result.error.code, GC_NET_CONNECT_FAILED);
    EXPECT_EQ(GcGetShardId(), 0u);
    EXPECT_EQ(GcAuthGetActive(), nullptr);
    EXPECT_EQ(GcTransQueueCount(), 0u);
}

TEST_F(GcTransLoopbackTest, AConfigurationBlobIsCheckedBeforeItIsKept) {
    ASSERT_TRUE(Connect());
    const std::vector<uint8_t> data = GcTransTestBytes(6000, 3);
    // The CRC covers the unpacked bytes, so it can be checked only after unpacking.
    const uint32_t crc = CrcCompute(0, data.data(), unsigned(data.size()));
    std::vector<uint8_t> packed(data.size());
    unsigned packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, data.data(), unsigned(data.size()), nullptr, 0, 0);
    packed.resize(packedBytes);
    // Builds a blob from the same packed data with a chosen size, CRC and number of packed bytes
    // kept, so a case can spoil one of them and leave the others right.
    auto blob = [&](uint32_t size, uint32_t blobCrc, size_t keep) {
        return GcAuthTestBlob(size, blobCrc, packed, keep);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t keptCrc;
    };
    // A keptCrc of 0 means that the blob was refused. The good blob stands last because the cases
    // share a connection and nothing resets the kept CRC between them; earlier, it would hide
    // whether a bad one was kept.
    const Case cases[] = {
        {"short", std::vector<uint8_t>(7, 1), 0},
        {"too large", blob(GC_CONFIG_BLOB_MAX_DATA + 1, crc, packed.size()), 0},
        {"bad crc", blob(uint32_t(data.size()), crc ^ 1, packed.size()), 0},
        {"truncated", blob(uint32_t(data.size()), crc, packed.size() / 2), 0},
        {"whole", blob(uint32_t(data.size()), crc, packed.size()), crc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = PostsOf(GC_EVENT_CONFIG_BLOB).size();
        std::vector<CMsgScriptWriter> chunks;
        // No chunk exceeds 4,096 bytes, and the last one carries what remains.
        for (size_t at = 0; at < c.bytes.size(); at += 4096) {
            const size_t bytes = std::min<size_t>(4096, c.bytes.size() - at);
            chunks.push_back(CMsgScriptWriter(23).BufferLarge(c.bytes.data() + at, uint16_t(bytes)));
        }
        // An empty chunk marks the end of the blob, and the check follows on it.
        chunks.push_back(CMsgScriptWriter(23).BufferLarge(nullptr, 0));
        CLogCatcher log;
        ASSERT_TRUE(SendAndSettle(chunks));
        // The event comes once for refused blobs as well; only the CRC and the error log tell the
        // outcomes apart.
        EXPECT_EQ(PostsOf(GC_EVENT_CONFIG_BLOB).size(), before + 1);
        EXPECT_EQ(GcAuthConfigBlobCrc(), c.keptCrc);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).empty(), c.keptCrc != 0);
    }
}

TEST_F(GcTransLoopbackTest, OversizedServerDataDisconnects) {
    struct Case {
        const char* name;
        bool login;
        std::function<std::vector<CMsgScriptWriter>(uint32_t transId)> messages;
    };
    const std::vector<uint8_t> chunk(4096, 1);
    const Case cases[] = {
        {"blob above its cap", false, [&](uint32_t) {
             std::vector<CMsgScriptWriter> chunks;
             // The comparison includes the cap itself, so one chunk more than fits is sent. With a
             // cap of 8,192, for example, three chunks would go out, 12,288 bytes in all.
             for (uint32_t sent = 0; sent <= GC_CONFIG_BLOB_MAX_GATHER; sent += 4096)
                 chunks.push_back(CMsgScriptWriter(23).BufferLarge(chunk.data(), 4096));
             return chunks;
         }},
        {"account data above 1,024 bytes", true, [&](uint32_t transId) {
             return std::vector<CMsgScriptWriter>{
                 CMsgScriptWriter(22).Varint(transId).BufferLarge(chunk.data(), GC_CONFIG_DATA_MAX_BYTES + 1)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a closed connection, so every case starts from a new
        // fixture; on the first pass this replaces the one the framework set up.
        TearDown();
        SetUp();
        ASSERT_TRUE(Connect());
        uint32_t transId = 0;
        if (c.login) {
            const uint8_t ids[16] = {1};
            // The login is read but not answered, so that a transaction is waiting when the
            // oversized account data arrives under its id.
            GcAccountLogin(ids, ids, u"player", 0);
            ASSERT_TRUE(Serve("the login", [&] {
                return m_server->ExpectMsgId(GC_AUTH_SEND_LOGIN) && m_server->ReadVarint(&transId);
            }));
        }
        CLogCatcher log;
        // Built only now, because the account data message needs the id just read from the
        // request.
        const std::vector<CMsgScriptWriter> messages = c.messages(transId);
        ASSERT_TRUE(Serve("the messages", [&] {
            for (const CMsgScriptWriter& message : messages)
                m_server->Send(message);  // the client may close before the last
            // The script succeeds only if the client closes the connection of its own accord; the
            // server does not hang up.
            return m_server->WaitClosed();
        }));
        ASSERT_TRUE(m_net->StepUntil("the close", [] { return !GcAuthGetActive(); }));
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
        EXPECT_EQ(GcAuthConfigBlobCrc(), 0u);
        EXPECT_TRUE(PostsOf(GC_EVENT_CONFIG_BLOB).empty());
        if (c.login) {
            // The login failed with the connection, the data not taken.
            ASSERT_TRUE(m_net->StepUntil("the login's end", [] { return GcTransQueueCount() == 0; }));
            // Sending the login marked the data as awaited, and the refused message must not have
            // changed that.
            EXPECT_EQ(GcAccount().configDataError, GC_NET_PENDING);
            EXPECT_FALSE(GcAuthIsSignedIn());
        }
    }
}

TEST_F(GcTransLoopbackTest, ACharacterSelectTakesTheReplysIdAndServer) {
    ASSERT_NO_FATAL_FAILURE(Login(GcTransTestLogin()));
    GcSelectCharacter(u"Alda");
    // Queued behind the select, so it is sent only when the select has ended.
    GcSetShard(3);
    // Differs from the id the login delivered, so finding it below proves that the select's reply
    // was taken.
    const uint8_t replyId[16] = {0x5E, 0x1E};
    const NetAddress server = m_server->GetAddress();
    uint32_t transId = 0, shardTrans = 0, shard = 0;
    std::u16string name;
    // Two messages answer the select. Message 17 has the form of a login reply, of which only the
    // character id counts here; message 8 brings the value 66, the server address and the result
    // that ends it.
    ASSERT_TRUE(Serve("the select", [&] {
        return m_server->ExpectMsgId(GC_AUTH_SEND_SELECT_CHAR) && m_server->ReadVarint(&transId) &&
               m_server->ReadString(&name, GC_CHAR_NAME_CHARS) &&
               m_server->Send(CMsgScriptWriter(17)
                                  .Varint(transId)
                                  .Raw(replyId, 16)
                                  .Raw(replyId, 16)
                                  .Varint(0).Varint(0).Varint(0).Varint(0)
                                  .Raw(replyId, 16).Raw(replyId, 16)
                                  .Byte(0)
                                  .Raw(replyId, 16).Raw(replyId, 16)) &&
               m_server->Send(CMsgScriptWriter(8).Varint(transId).Varint(66).Raw(&server, sizeof(server)).Error(
                   {0, 11, 2, 4})) &&
               // A second login reply on the connection sends no second
               // system-information message: the next one is the shard's.
               ReadTransU32(GC_AUTH_SEND_SET_SHARD, &shardTrans, &shard);
    }));
    EXPECT_EQ(name, u"Alda");
    EXPECT_EQ(shard, 3u);
    ASSERT_TRUE(WaitPosts(GC_EVENT_CHARACTER_SELECT, 1));
    const auto result = GcTransTestPayload<GcCharacterSelectResult>(*PostsOf(GC_EVENT_CHARACTER_SELECT)[0]);
    EXPECT_EQ(result.error.code, 0);
    EXPECT_EQ(std::u16string(result.name), u"Alda");
    EXPECT_EQ(0, std::memcmp(result.characterId, replyId, 16));
    EXPECT_EQ(0, std::memcmp(&result.address, &server, sizeof(server)));
    EXPECT_EQ(result.serverValue, 66u);
    // The account's id must change along with the posted one, since a later join reads it from
    // there.
    uint8_t selectedId[16];
    GcGetSelectedCharacterId(selectedId);
    EXPECT_EQ(0, std::memcmp(selectedId, replyId, 16));
}

TEST_F(GcTransLoopbackTest, ARedirectKeepsTheReplysValuesAndAddress) {
    ASSERT_TRUE(Connect());
    const uint8_t characterId[16] = {0xCC};
    GcGameRedirect(1, 2, 3, 4, u"Bo", characterId);
    const NetAddress server = m_server->GetAddress();
    // Element 0 takes the transaction id, and elements 1 to 4 the four values of the request.
    uint32_t request[5] = {};
    ASSERT_TRUE(Serve("the redirect", [&] {
        bool read = m_server->ExpectMsgId(GC_AUTH_SEND_REDIRECT);
        // After a failed read the remaining ones are skipped, and the script returns false.
        for (uint32_t& value : request)
            read = read && m_server->ReadVarint(&value);
        return read && m_server->Send(CMsgScriptWriter(9)
                                          .Varint(request[0])
                                          .Varint(11).Varint(12).Varint(13)
                                          .Raw(&server, sizeof(server))
                                          .Varint(99));
    }));
    EXPECT_EQ(std::vector<uint32_t>(request + 1, request + 5), (std::vector<uint32_t>{1, 2, 3, 4}));
    ASSERT_TRUE(WaitPosts(GC_EVENT_REDIRECT, 1));
    const auto result = GcTransTestPayload<GcRedirectResult>(*PostsOf(GC_EVENT_REDIRECT)[0]);
    // The reply carries no error record, so success here is the transaction's own untouched error.
    EXPECT_EQ(result.error.code, 0);
    // The 4 is left from the request, because the reply replaces only the first three values.
    EXPECT_EQ(std::vector<uint32_t>(result.values, result.values + 4), (std::vector<uint32_t>{11, 12, 13, 4}));
    EXPECT_EQ(result.characterId[0], 0xCC);
    EXPECT_EQ(0, std::memcmp(&result.address, &server, sizeof(server)));
    EXPECT_EQ(result.replyValue, 99u);
    // The name never came from the server: GcGameRedirect selected it when it was called.
    char16_t selected[GC_CHAR_NAME_CHARS];
    GcGetSelectedCharacterName(selected);
    EXPECT_EQ(std::u16string(selected), u"Bo");
}

TEST_F(GcTransLoopbackTest, ADropWhileSignedInAsksThePortalForAFreshTokenOnceTwoSecondsLater) {
    s_gcReloginTestMs = 1000;
    // The counter is process-wide, and the checks below need it to start from zero.
    s_gcTokenRequests = 0;
    IoTimerSetClock(GcReloginTestClock);
    GcTransSetPortalHooks({GcTransTestRequestToken, nullptr, GcTransTestPortalUser});
    ASSERT_NO_FATAL_FAILURE(Login(GcTransTestLogin()));
    ASSERT_TRUE(WaitPosts(GC_EVENT_SIGNED_IN, 1));

    m_server->Disconnect();
    ASSERT_TRUE(m_net->StepUntil("the drop", [] { return GcAuthGetActive() == nullptr; }));
    // Exactly the relogin delay, so the timer becomes due at this very reading.
    s_gcReloginTestMs += 2000;
    IoTimerSetClock(GcReloginTestClock);
    // The client context is not stepped while waiting, so the request has to come from the timer
    // and not from the network code.
    ASSERT_TRUE(TestPumpUntil("the token request", [] { return s_gcTokenRequests > 0; },
                              [](int) { std::this_thread::yield(); }));
    // The mask is 0 because the delayed request starts a new round, in which no datacenter counts
    // as tried.
    EXPECT_EQ(s_gcTokenTried, 0u);

    GcStartReloginTimer();
    GcStopReloginTimer();  // dropped before it was due
    // Passes the due time of the timer just stopped. Had the stop left it alive, the count checked
    // below could rise to 2.
    s_gcReloginTestMs += 2000;
    IoTimerSetClock(GcReloginTestClock);
    GcStartReloginTimer();
    GcStopReloginTimer();
    EXPECT_EQ(s_gcTokenRequests, 1);
    // The hooks go before the clock is restored, so a timer that came due through the change of
    // clock would find no token hook.
    GcTransSetPortalHooks({});
    IoTimerSetClock(nullptr);
}

TEST_F(GcTransLoopbackTest, AJoinBeforeTheSignInWaitsForItAndThenConnectsToTheGameServer) {
    GcGameJoin(1, 2, m_game->GetAddress(), 3, 4);
    // The join is held in the account state and is no transaction yet, so the queue stays empty.
    EXPECT_EQ(GcTransQueueCount(), 0u);
    const GcTransTestLogin login;
    // The login's success plays the held join back; the test makes no second call for it.
    ASSERT_NO_FATAL_FAILURE(Login(login));

    ASSERT_TRUE(Serve("the game key exchange", [&] { return m_game->AcceptKeyed(); }));
    ASSERT_TRUE(WaitPosts(GC_EVENT_JOIN, 1));
    const auto result = GcTransTestPayload<GcJoinResult>(*PostsOf(GC_EVENT_JOIN)[0]);
    EXPECT_EQ(result.error.code, GC_NET_SUCCESS);
    EXPECT_EQ(result.values[0], 1u);
    const GameTestJoin join = m_game->GetJoin();
    // All four values and the address had to survive the wait, which they spend in the deferred
    // slot.
    EXPECT_EQ((std::vector<uint32_t>(join.joinValues, join.joinValues + 4)),
              (std::vector<uint32_t>{1, 2, 3, 4}));
    // Key and character id come from the login's replies, so the header cannot have been built
    // when the join was first asked for.
    EXPECT_EQ(0, std::memcmp(join.accountKey, login.accountKey, 16));
    EXPECT_EQ(0, std::memcmp(join.characterId, login.characterId, 16));
    // 0x51 is from the id given to the login; the portal hook's id has 0x52 in this place.
    EXPECT_EQ(join.portalUserId[1], 0x51);
    EXPECT_EQ(GcTransQueueCount(), 0u);
}

TEST_F(GcTransLoopbackTest, AGameServerThatRefusesTheKeyFailsTheJoinWithItsRecord) {
    // Signed in first, so this join goes straight into the queue instead of the deferred slot.
    ASSERT_NO_FATAL_FAILURE(Login(GcTransTestLogin()));
    GcGameJoin(1, 2, m_game->GetAddress(), 3, 4);
    // A code that no other step here produces, so finding it in the join's result shows that the
    // server's own record came through.
    const StsErrorPacked refused = {71, 11, 3, 5};
    ASSERT_TRUE(Serve("the refused key exchange", [&] { return m_game->Accept() && m_game->FailKey(refused); }));
    ASSERT_TRUE(WaitPosts(GC_EVENT_JOIN, 1));
    const auto result = GcTransTestPayload<GcJoinResult>(*PostsOf(GC_EVENT_JOIN)[0]);
    EXPECT_EQ(result.error.code, refused.code);
}
