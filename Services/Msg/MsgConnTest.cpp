/*
 * Drives a client connection with bytes from a test peer that plays the server, and compares what
 * the message handlers wrote to an inbox. The fixture registers a full-form, a stop and a compact
 * message on channels 0 and 3. A keyed test creates a connection, dispatches the peer's key reply
 * and then enciphered messages, in the order they were enciphered, since both ciphers have to
 * advance together. The last test runs the exchange over a real socket.
 */
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgConnInt.h"

#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgCmds.h"
#include "Services/Msg/MsgProp.h"

#include "Services/IoSocket/IoSocket.h"

#include "Tests/Peers/MsgTestPeer.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

#pragma pack(push, 1)
// Packed because MsgConnSend wants exactly the definition's size and the tests pass sizeof: 2 + 2
// + 8 + 4 = 16 bytes with 64-bit pointers. Unpacked, the pointer would move to offset 8.
struct TestMsgText {
    uint16_t id;
    uint16_t word;
    const char16_t* text;
    uint32_t value;
};
struct TestMsgStop {
    uint16_t id;
    uint32_t code;
};
#pragma pack(pop)

// Not packed, and with a 32-bit id, though the id takes 16 bits on the wire. The text lies in the
// record itself instead of behind a pointer.
struct TestMsgCmds {
    uint32_t id;
    uint32_t value;
    char16_t text[16];
};

enum : uint16_t { TEST_MSG_STOP = 1, TEST_MSG_TEXT = 10, TEST_MSG_CMDS = 11 };

// The field order has to match TestMsgText, since the handler casts the unpacked record to it. The
// limit of 32 on the string is what the failure test runs past.
MsgFieldDef s_textDef[] = {
    MsgFieldMake(MP_MSGID, TEST_MSG_TEXT), MsgFieldMake(MP_WORD), MsgFieldMake(MP_STRING, 32),
    MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)};
MsgFieldDef s_stopDef[] = {MsgFieldMake(MP_MSGID, TEST_MSG_STOP), MsgFieldMake(MP_DWORD),
                           MsgFieldMake(MP_END)};
const uint32_t s_cmds[] = {TEST_MSG_CMDS, MSG_FIELD(MSG_FIELD_DWORD, 0, 1),
                           MSG_FIELD(MSG_FIELD_STRING, 1, 16)};

// What the handlers saw, one line per message.
struct TestInbox {
    std::vector<std::string> lines;
    bool stopRefuses = true;
};

// Received strings point into the receive bytes and may be unaligned.
std::string TestNarrow(const char16_t* text) {
    std::string out;
    const auto* at = reinterpret_cast<const uint8_t*>(text);
    for (char16_t ch; at && (memcpy(&ch, at, sizeof(ch)), ch); at += sizeof(ch))
        out += char(ch);
    return out;
}

bool TestOnText(void* param, void* msg) {
    const auto* record = static_cast<const TestMsgText*>(msg);
    static_cast<TestInbox*>(param)->lines.push_back("text " + std::to_string(record->word) + " " +
                                                    TestNarrow(record->text) + " " +
                                                    std::to_string(record->value));
    return true;
}

bool TestOnStop(void* param, void* msg) {
    auto* inbox = static_cast<TestInbox*>(param);
    // Written before the refusal, so each time the notice is handed over shows up as a line.
    inbox->lines.push_back("stop " + std::to_string(static_cast<const TestMsgStop*>(msg)->code));
    return !inbox->stopRefuses;
}

// Compact handlers take the record first and the parameter second, the reverse of the full-form
// ones, and get the dispatch parameter unchanged, hence the extra dereference.
bool TestOnCmds(void* msg, void* param) {
    const auto* record = static_cast<const TestMsgCmds*>(msg);
    auto* inbox = *static_cast<TestInbox**>(param);
    inbox->lines.push_back("cmds " + std::to_string(record->value) + " " + TestNarrow(record->text));
    return true;
}

StsErrorPacked s_keyStatus;
int s_keyCalls;

MsgError TestOnKey(void*, const StsErrorPacked& status) {
    s_keyStatus = status;
    ++s_keyCalls;
    return MsgErrorSuccess();
}

// Wire bytes, little-endian.
struct TestWire {
    Bytes bytes;
    TestWire& U8(uint8_t v) { bytes.push_back(v); return *this; }
    TestWire& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    TestWire& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    TestWire& Chars(const char* text, bool terminated) {
        for (; *text; ++text)
            U16(uint16_t(*text));
        return terminated ? U16(0) : *this;
    }
};

Bytes TestTextWire(uint16_t word, const char* text, uint32_t value) {
    return TestWire().U16(TEST_MSG_TEXT).U16(word).Chars(text, true).U32(value).bytes;
}

// The length counts characters, not bytes: "abc" writes 3 and then 6 bytes, which makes 14 with
// the id and value.
Bytes TestCmdsWire(uint32_t value, const char* text) {
    return TestWire().U16(TEST_MSG_CMDS).U32(value).U16(uint16_t(strlen(text))).Chars(text, false).bytes;
}

Bytes TestJoin(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const uint8_t TEST_KEY[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
const uint8_t TEST_SEED[20] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

class MsgConnTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_keyCalls = 0;
        s_keyStatus = {};
        MsgFieldDef* send[] = {s_textDef};
        for (uint32_t channel : {0u, 3u}) {
            const Msg::MsgRecvDef recv[] = {{s_textDef, TestOnText}, {s_stopDef, TestOnStop}};
            Msg::MsgChannelRegister(channel, Msg::MSG_SIDE_CLIENT, 1, send, 2, recv);
            const Msg::MsgCmdsRecvDef cmdsRecv[] = {{s_cmds, 3, TestOnCmds}};
            Msg::MsgChannelRegisterCmds(channel, Msg::MSG_SIDE_CLIENT, 0, nullptr, 1, cmdsRecv);
        }
    }
    // Connections go first, as destroying one releases its channel. The clock is put back so that
    // a test's own time does not reach the next test.
    void TearDown() override {
        for (MsgConn* conn : m_conns)
            MsgConnDestroy(conn, false, MSGCONN_KEEP_PROP);
        Msg::MsgChannelUnregister(0, Msg::MSG_SIDE_CLIENT);
        Msg::MsgChannelUnregister(3, Msg::MSG_SIDE_CLIENT);
        MsgConnSetClock(nullptr);
    }

    // A connection without a socket whose secret the peer is given.
    MsgConn* Create(uint32_t channel) {
        // The fixed seed makes the private value, and so the secret, the same from run to run.
        // Without a socket nothing is exchanged; the peer is told the secret directly.
        MsgConn* conn = MsgConnCreateClient(nullptr, channel, TestOnKey, m_peer.GetKeyParams(),
                                            MSG_TEST_KEY_PARAMS_BYTES, sizeof(TEST_SEED), TEST_SEED);
        m_conns.push_back(conn);
        m_peer.UseSecret(MsgConnGetSecret(conn));
        return conn;
    }
    MsgError Dispatch(MsgConn* conn, const Bytes& bytes) {
        return MsgConnDispatch(conn, bytes.data(), unsigned(bytes.size()), &m_inboxParam);
    }
    // Keys the connection; the following bytes are enciphered stream.
    void Key(MsgConn* conn) {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(Dispatch(conn, m_peer.KeyReply(TEST_KEY)).IsSuccess());
        ASSERT_EQ(MsgConnGetMode(conn), MSGCONN_MODE_ENCRYPTED);
    }
    // Moves the peer's cipher on by the size of plain. Skipping or swapping an enciphered piece
    // would garble what follows it at the receiver.
    Bytes Enciphered(const Bytes& plain) { return m_peer.Encipher(plain.data(), unsigned(plain.size())); }

    CMsgTestPeer m_peer;
    TestInbox m_inbox;
    // Full-form handlers get the value this points to; compact handlers
    // read through it.
    TestInbox* m_inboxParam = &m_inbox;
    std::vector<MsgConn*> m_conns;
};

TEST_F(MsgConnTest, UnregisteredChannelGivesNoConnection) {
    EXPECT_EQ(MsgConnCreateClient(nullptr, 77, TestOnKey, m_peer.GetKeyParams(),
                                  MSG_TEST_KEY_PARAMS_BYTES, 0, nullptr),
              nullptr);
}

TEST_F(MsgConnTest, KeyReplyAndMessagesInOneRead) {
    MsgConn* conn = Create(3);
    const Bytes reply = m_peer.KeyReply(TEST_KEY);
    // The reply is made before anything is enciphered, and both go in with one call, so the
    // dispatch loop has to change from raw packets to the stream in the middle of its input.
    const Bytes stream = Enciphered(TestJoin({TestTextWire(7, "hello", 99), TestCmdsWire(5, "abc")}));
    const MsgError error = Dispatch(conn, TestJoin({reply, stream}));
    ASSERT_TRUE(error.IsSuccess()) << error.text;
    EXPECT_EQ(s_keyCalls, 1);
    EXPECT_EQ(s_keyStatus.code, 0);
    EXPECT_EQ(s_keyStatus.server, 48);
    EXPECT_EQ(s_keyStatus.module, 7000);
    EXPECT_EQ(s_keyStatus.line, 2750);
    EXPECT_EQ(m_inbox.lines, (std::vector<std::string>{"text 7 hello 99", "cmds 5 abc"}));
}

TEST_F(MsgConnTest, MessagesSplitAnywhereAreDispatchedOnce) {
    // 26 + 16 + 10 = 52 bytes, so the loop tries cuts 1 to 51: inside ids and strings, and at 26
    // and 42 exactly between messages. The empty string causes the double space in the last
    // expected line.
    const Bytes plain = TestJoin({TestTextWire(1, "split me", 2), TestCmdsWire(3, "xyzw"),
                                  TestTextWire(4, "", 5)});
    const std::vector<std::string> expected = {"text 1 split me 2", "cmds 3 xyzw", "text 4  5"};
    for (size_t cut = 1; cut < plain.size(); ++cut) {
        m_inbox.lines.clear();
        MsgConn* conn = Create(0);
        Key(conn);
        const Bytes stream = Enciphered(plain);
        ASSERT_TRUE(Dispatch(conn, Bytes(stream.begin(), stream.begin() + long(cut))).IsSuccess());
        ASSERT_TRUE(Dispatch(conn, Bytes(stream.begin() + long(cut), stream.end())).IsSuccess());
        EXPECT_EQ(m_inbox.lines, expected) << "cut at " << cut;
    }
    m_inbox.lines.clear();
    MsgConn* conn = Create(0);
    Key(conn);
    // One byte per call makes a message wait many times over, so the ring grows and the compact
    // state resumes step by step.
    for (uint8_t byte : Enciphered(plain))
        ASSERT_TRUE(Dispatch(conn, Bytes{byte}).IsSuccess());
    EXPECT_EQ(m_inbox.lines, expected);
}

TEST_F(MsgConnTest, RawPacketsThatAreRefused) {
    StsErrorPacked serverError{-7, 1, 2, 3};
    // Replies of 21 and 23 bytes bracket the accepted size, 22. Wrong lengths fail in
    // MsgConnDispatch and unknown types in MsgRawDispatch, yet the caller sees one text. The error
    // reply is well formed and still fails, after the callback.
    const struct {
        const char* what;
        Bytes packet;
        int keyCalls;
    } cases[] = {
        {"key reply of 21", TestJoin({{1, 21}, Bytes(19, 0)}), 0},
        {"key reply of 23", TestJoin({{1, 23}, Bytes(21, 0)}), 0},
        {"length beyond the bytes", {1, 22, 0}, 0},
        {"length 0", {1, 0}, 0},
        {"type 0", {0, 2}, 0},
        {"type 3", {3, 2}, 0},
        {"one byte", {1}, 0},
        {"error reply", CMsgTestPeer::KeyError(serverError), 1},
    };
    for (const auto& c : cases) {
        s_keyCalls = 0;
        MsgConn* conn = Create(3);
        const MsgError error = Dispatch(conn, c.packet);
        EXPECT_FALSE(error.IsSuccess()) << c.what;
        EXPECT_STREQ(error.text, "Raw dispatch failed") << c.what;
        EXPECT_EQ(MsgConnGetMode(conn), MSGCONN_MODE_CLIENT_START) << c.what;
        EXPECT_EQ(s_keyCalls, c.keyCalls) << c.what;
    }
    EXPECT_EQ(s_keyStatus.code, -7);
    EXPECT_EQ(s_keyStatus.line, 3);
}

TEST_F(MsgConnTest, FailuresCloseTheConnectionOnEveryChannel) {
    // Forty characters with no terminator. Past the limit of 32 this has to be a failure, not a
    // wait for more bytes.
    TestWire unterminated;
    unterminated.U16(TEST_MSG_TEXT).U16(1);
    for (int i = 0; i < 40; ++i)
        unterminated.U16('x');
    // The compact row declares 16 characters for a 16-unit text field and sends none of them: it
    // fails on the length itself instead of waiting for the text.
    const struct {
        const char* what;
        uint32_t channel;
        Bytes plain;
        const char* text;
    } cases[] = {
        {"unknown id, channel 0", 0, TestWire().U16(99).U32(0).bytes, "ERR_NO_HANDLER"},
        {"unknown id, channel 3", 3, TestWire().U16(99).U32(0).bytes, "ERR_NO_HANDLER"},
        {"string past its limit, channel 3", 3, unterminated.bytes, "ERR_DISPATCH_FAILED"},
        {"compact string too long, channel 3", 3, TestWire().U16(TEST_MSG_CMDS).U32(1).U16(16).bytes,
         "ERR_PROCESSING"},
    };
    for (const auto& c : cases) {
        MsgConn* conn = Create(c.channel);
        Key(conn);
        const MsgError error = Dispatch(conn, Enciphered(c.plain));
        EXPECT_FALSE(error.IsSuccess()) << c.what;
        EXPECT_STREQ(error.text, c.text) << c.what;
        EXPECT_STREQ(error.file, "Services/Msg/MsgConn") << c.what;
        EXPECT_FALSE(MsgConnIsOpen(conn)) << c.what;
        // The open check comes before deciphering, so even a well-formed message is turned away.
        const MsgError next = Dispatch(conn, Enciphered(TestTextWire(1, "a", 2)));
        EXPECT_STREQ(next.text, "msgConn already closed") << c.what;
    }
    EXPECT_TRUE(m_inbox.lines.empty());
}

// A message that began in an earlier read waits only while all new input
// went into the ring; a new one only while it fits in half the ring.
TEST(MsgConnRing, AnIncompleteMessageWaitsWithinItsShare) {
    const unsigned capacity = 146;  // half: 73
    // Half of 146 is 73, so 40 bytes in the ring leave room for 33. Of 34 new bytes one is left
    // over while the share is full, and the message may not wait.
    const struct {
        const char* what;
        unsigned inRing;
        unsigned appended;
        unsigned left;
        bool waits;
    } cases[] = {
        {"new message of half the ring", 0, 0, 73, true},
        {"new message one byte over half the ring", 0, 0, 74, false},
        {"continued, all input appended", 40, 33, 33, true},
        {"continued, input left over", 40, 33, 34, false},
        {"continued, nothing new", 40, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgConnMayWait(capacity, c.inRing, c.appended, c.left), c.waits) << c.what;
}

TEST_F(MsgConnTest, TheStopNoticeIsHandedOverAgainAndLaterInputDropped) {
    MsgConn* conn = Create(0);
    Key(conn);
    const Bytes stop = TestWire().U16(TEST_MSG_STOP).U32(42).bytes;
    // Split so that the notice begins in one read and ends in the next.
    const Bytes stream = Enciphered(TestJoin({stop, TestTextWire(1, "late", 2)}));
    // The notice is 6 bytes; the first 3 hold its id and one byte of the code, and go to the ring.
    // The second call completes it there, and the refusal trims the ring back to those 3 for the
    // next try.
    ASSERT_TRUE(Dispatch(conn, Bytes(stream.begin(), stream.begin() + 3)).IsSuccess());
    ASSERT_TRUE(Dispatch(conn, Bytes(stream.begin() + 3, stream.end())).IsSuccess());
    EXPECT_TRUE(MsgConnIsOpen(conn));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Dispatch(conn, Enciphered(TestTextWire(3, "more", 4))).IsSuccess());
    // One line from the call that completed the notice and one from each of the three later calls.
    // "late" was already in the input behind the notice and "more" was dropped; neither is
    // handled.
    EXPECT_EQ(m_inbox.lines, (std::vector<std::string>(4, "stop 42")));
}

TEST_F(MsgConnTest, SameSeedSameSecret) {
    MsgConn* first = Create(3);
    MsgConn* second = Create(3);
    EXPECT_EQ(memcmp(MsgConnGetSecret(first), MsgConnGetSecret(second), MSG_KEY_SECRET_BYTES), 0);
    // A seed of 0 bytes asks for a random private value. Made without Create, this connection has
    // to be added to m_conns by hand to be destroyed.
    MsgConn* random = MsgConnCreateClient(nullptr, 3, TestOnKey, m_peer.GetKeyParams(),
                                          MSG_TEST_KEY_PARAMS_BYTES, 0, nullptr);
    m_conns.push_back(random);
    EXPECT_NE(memcmp(MsgConnGetSecret(first), MsgConnGetSecret(random), MSG_KEY_SECRET_BYTES), 0);
}

uint32_t s_testNow;
uint32_t TestClock() {
    return s_testNow;
}

TEST_F(MsgConnTest, QueueFlushesStopAtTheLimit) {
    s_testNow = 1000;
    MsgConnSetClock(TestClock);
    MsgConn* conn = Create(3);
    Key(conn);
    MsgConnQueue* queue = MsgConnQueueCreate();
    MsgConnSetQueue(conn, queue);
    MsgConnSetFlushLimit(conn, 3000, 12);
    TestMsgText record{TEST_MSG_TEXT, 1, u"x", 2};
    auto sendAndFlush = [&] {
        const uint32_t before = MsgPerfGetTotal(MSG_PERF_SENT);
        MsgConnSend(conn, &record, sizeof(record));
        MsgConnQueueFlush(queue);
        return MsgPerfGetTotal(MSG_PERF_SENT) - before;
    };
    // Flushes happen at 1000, 1100 and so on to 2100, which uses up the 12 allowed in 3000 ms. The
    // clock then stands at 2200, where the next attempt writes nothing.
    for (int i = 0; i < 12; ++i) {
        EXPECT_GT(sendAndFlush(), 0u) << i;
        s_testNow += 100;
    }
    EXPECT_EQ(sendAndFlush(), 0u);  // the 13th within the period waits
    s_testNow += 2000;              // the first flush is 3,000 ms old
    // The clock is at 4200 and the flush of 1000 is 3200 ms old, so it no longer counts. Nothing
    // new is sent: the bytes written are those of the message held back before.
    const uint32_t before = MsgPerfGetTotal(MSG_PERF_SENT);
    MsgConnQueueFlush(queue);
    EXPECT_GT(MsgPerfGetTotal(MSG_PERF_SENT) - before, 0u);
    MsgConnQueueDestroy(queue);
}

// The socket side of the end-to-end test: received bytes go to the test
// thread, which dispatches them as the client context thread would.
struct TestSocketSide {
    std::mutex lock;
    std::condition_variable changed;
    Io::CIoSocketThunkNotify* thunk = nullptr;
    bool disconnected = false;
    Bytes received;
};
// The callback finds its state here. It points to a local of the test, so the test has to see the
// disconnect before it returns.
TestSocketSide* s_side;

uint32_t TestSocketProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record, uint32_t*) {
    std::lock_guard<std::mutex> hold(s_side->lock);
    if (code == IO_SOCKET_CONNECTED)
        s_side->thunk = thunk;
    if (code == IO_SOCKET_DISCONNECTED)
        s_side->disconnected = true;
    if (code == IO_SOCKET_DATA) {
        auto* data = static_cast<IoSocketDataRecord*>(record);
        const auto* bytes = static_cast<const uint8_t*>(data->data);
        s_side->received.insert(s_side->received.end(), bytes, bytes + data->bytes);
        data->consumed = data->bytes;
    }
    s_side->changed.notify_all();
    return 1;
}

TEST_F(MsgConnTest, TalksToTheServerPeerWithTheBuiltInBlock) {
    // The server's private value of the built-in block, little-endian.
    const char* privateHex =
        "F5A383B973DA7016B34CA20CC219FD401FBBFDD8550D2F2399213A978642D189"
        "E990D6D339BF3675891BF8FECBFA002021C2D3B9027D5B7A6750FC9695EA892D";
    uint8_t serverPrivate[64];
    for (unsigned i = 0; i < 64; ++i)
        serverPrivate[i] = uint8_t(std::stoul(std::string(privateHex + 2 * i, 2), nullptr, 16));
    unsigned paramBytes = 0;
    const uint8_t* params = MsgKeyExchangeDefaultParams(&paramBytes);
    ASSERT_EQ(paramBytes, MSG_KEY_PARAMS_BYTES);
    CMsgTestPeer server(params, serverPrivate);

    TestSocketSide side;
    s_side = &side;
    NetAddress address;
    AddressSetIPv4(&address, 0x7F000001, server.GetPort());
    const uint8_t header = 5;
    IoSocketConnect(nullptr, TestSocketProc, nullptr, address, nullptr, 1, &header, 0, 0);
    ASSERT_TRUE(server.Accept());
    // The header byte goes out ahead of the connection's own bytes, so the server has to take it
    // before it can read the key packet.
    uint8_t seenHeader = 0;
    ASSERT_TRUE(server.ReadRaw(&seenHeader, 1));
    EXPECT_EQ(seenHeader, header);
    // The thunk arrives through the callback, and the connection needs it to write its key packet.
    ASSERT_TRUE(TestWaitUntil("the connect", [&] {
        std::lock_guard<std::mutex> hold(side.lock);
        return side.thunk != nullptr;
    }));

    MsgConn* conn = MsgConnCreateClient(side.thunk, 3, TestOnKey, params, paramBytes, 0, nullptr);
    ASSERT_NE(conn, nullptr);
    ASSERT_TRUE(server.ReadKeyPacket());
    EXPECT_EQ(memcmp(server.GetSharedSecret(), MsgConnGetSecret(conn), MSG_KEY_SECRET_BYTES), 0);

    // Sent before the key: it waits and leaves with the first flush.
    MsgConnQueue* queue = MsgConnQueueCreate();
    MsgConnSetQueue(conn, queue);
    TestMsgText early{TEST_MSG_TEXT, 6, u"early", 7};
    MsgConnSend(conn, &early, sizeof(early));

    const Bytes reply = server.KeyReply(TEST_KEY);
    const Bytes plain = TestTextWire(8, "from the server", 9);
    ASSERT_TRUE(server.SendRaw(TestJoin({reply, server.Encipher(plain.data(), unsigned(plain.size()))})));
    // The lock is released before the dispatch, so handlers do not hold up the socket callback,
    // and dispatching stays on the thread that made the connection. A moved-from vector has an
    // unspecified value, hence the clear.
    ASSERT_TRUE(TestPumpUntil("the server's message", [&] { return !m_inbox.lines.empty(); }, [&](int) {
        std::unique_lock<std::mutex> hold(side.lock);
        side.changed.wait_for(hold, std::chrono::milliseconds(100), [&] { return !side.received.empty(); });
        const Bytes bytes = std::move(side.received);
        side.received.clear();
        hold.unlock();
        if (!bytes.empty()) {
            ASSERT_TRUE(Dispatch(conn, bytes).IsSuccess());
        }
    }));
    EXPECT_EQ(m_inbox.lines, (std::vector<std::string>{"text 8 from the server 9"}));

    // The reply has been dispatched and the cipher is in place, so the early message can now be
    // enciphered and written.
    MsgConnQueueFlush(queue);
    const Bytes expected = TestTextWire(6, "early", 7);
    Bytes seen(expected.size());
    ASSERT_TRUE(server.ReadEnciphered(seen.data(), unsigned(seen.size())));
    EXPECT_EQ(seen, expected);

    // Destroying with deleteSocket set needs an ended connection, so the disconnect is awaited
    // first. This connection is not in m_conns, so TearDown does not destroy it again, and it
    // leaves the queue before the queue goes.
    IoSocketDisconnect(side.thunk);
    ASSERT_TRUE(TestWaitUntil("the disconnect", [&] {
        std::lock_guard<std::mutex> hold(side.lock);
        return side.disconnected;
    }));
    MsgConnDestroy(conn, true, MSGCONN_KEEP_PROP);
    MsgConnQueueDestroy(queue);
}

}  // namespace
