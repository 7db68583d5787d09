// The connect header, the listener table, accepted connections handed to
// listeners by their header over real loopback connections, the no-data
// timer, and filters.

#include "Services/IoSocket/IoSocket.h"
#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Services/IoSocket/VeltaSocket.h"

#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestLoopback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The connect header

struct VeltaHeaderCase {
    const char* name;
    std::string bytes;
    bool parsed;
    // Compared only when parsed is true.
    VeltaConnectHeader header;
};

TEST(VeltaConnectHeader, ParsesShortAndLongFormsWithEveryLengthChecked) {
    const std::string long16 = IoSocketTestLongHeader(9, 0x01020304, 0x65, 16);
    std::string shortLength = IoSocketTestLongHeader(9, 1, 2, 12);
    // Byte 2 is the low byte of the length, so the 12 there becomes 11, one below the minimum,
    // while all 12 bytes are still present.
    shortLength[2] = 11;
    // The failing rows sit just outside the limits: 11 bytes where the long form needs 12, 15
    // bytes of a 16-byte header, a length of 11. Lengths 12 and 0xFFFF are the smallest and
    // largest that a u16 length can validly give.
    const VeltaHeaderCase cases[] = {
        {"no bytes", "", false, {}},
        {"short", "G", true, {VELTA_HEADER_KIND_SHORT, 'G', 0, 0, 1}},
        {"short with data", "Pxyz", true, {VELTA_HEADER_KIND_SHORT, 'P', 0, 0, 1}},
        {"zero and 4 more", std::string("\0abcd", 5), false, {}},
        {"zero and 10 more", std::string(11, '\0'), false, {}},
        {"long", long16, true, {VELTA_HEADER_KIND_LONG, 9, 0x01020304, 0x65, 16}},
        {"long with data", long16 + "0123456789", true,
         {VELTA_HEADER_KIND_LONG, 9, 0x01020304, 0x65, 16}},
        {"long cut short", long16.substr(0, 15), false, {}},
        {"length below 12", shortLength, false, {}},
        {"length 12", IoSocketTestLongHeader(0, 7, 8, 12), true,
         {VELTA_HEADER_KIND_LONG, 0, 7, 8, 12}},
        {"length 0xFFFF", IoSocketTestLongHeader(1, 0, 0, 0xFFFF), true,
         {VELTA_HEADER_KIND_LONG, 1, 0, 0, 0xFFFF}},
    };
    for (const VeltaHeaderCase& test : cases) {
        // No row expects 99, so a field that a successful parse leaves unwritten shows up as a
        // mismatch.
        VeltaConnectHeader header = {99, 99, 99, 99, 99};
        EXPECT_EQ(VeltaConnectHeaderParse(test.bytes.data(), uint32_t(test.bytes.size()), &header),
                  test.parsed)
            << test.name;
        if (!test.parsed)
            continue;
        EXPECT_EQ(header.kind, test.header.kind) << test.name;
        EXPECT_EQ(header.connType, test.header.connType) << test.name;
        EXPECT_EQ(header.buildId, test.header.buildId) << test.name;
        EXPECT_EQ(header.programId, test.header.programId) << test.name;
        EXPECT_EQ(header.bytes, test.header.bytes) << test.name;
    }
}

TEST(VeltaConnectHeader, TypeOfOutgoingBytes) {
    EXPECT_EQ(VeltaConnectHeaderType("", 0), 0u);
    EXPECT_EQ(VeltaConnectHeaderType("G", 1), uint32_t('G'));
    // Eleven zero bytes are one too few for the long form, so the first byte counts and the type
    // is 0.
    EXPECT_EQ(VeltaConnectHeaderType(std::string(11, '\0').data(), 11), 0u);
    const std::string header = IoSocketTestLongHeader(3, 1, 2, 16);
    // The first byte is 0 and 16 bytes are enough for the long form, so the type comes from the
    // second byte.
    EXPECT_EQ(VeltaConnectHeaderType(header.data(), 16), 3u);
}

// ---------------------------------------------------------------------------
// The listener table

struct VeltaFindCase {
    const char* name;
    uint32_t kind;
    uint32_t connType;
    uint32_t buildId;
    uint32_t programId;
    unsigned flags;
    int expected;  // index of the sink that is found, -1 for none
};

// One listener to register; its index in the table is also the index of its sink, which is what
// VeltaFindCase::expected refers to.
struct VeltaListenerEntry {
    uint32_t kind;
    uint32_t connType;
    uint32_t buildId;
    uint32_t programId;
    const char16_t* name;
};

TEST(VeltaListener, FindChoosesByKindTypeBuildAndProgram) {
    // The order matters: the listener for any build of type 5 stands before the one for build 7,
    // so a search for type 5, build 7 stops at index 0 and never reaches index 1.
    const VeltaListenerEntry entries[] = {
        {2, 5, 0, 0, u"any"},
        {2, 5, 7, 0, u"build 7, found only when the one before is not"},
        {2, 6, 7, 101, u"build 7 program 101"},
        {2, 0, 0, 0, u"the fallback of kind 2"},
        {1, 'G', 0, 0, u"G"},
        {2, 8, 7, 0, u"type 8 build 7"},
    };
    CVeltaTestSink sinks[arrsize(entries)];
    for (size_t i = 0; i < arrsize(entries); ++i) {
        const VeltaListenerEntry& entry = entries[i];
        VeltaListenerRegister(entry.kind, entry.connType, &sinks[i], entry.buildId,
                              entry.programId, entry.name);
    }
    // For type 6, build 7, program 102, index 2 wants program 101 and fails; the second search,
    // with type 0, then finds index 3. The fallback stays within its kind, so short 'P' and kind 3
    // find nothing although kind 2 has a type 0 listener.
    const VeltaFindCase cases[] = {
        {"any build", 2, 5, 1234, 55, 0, 0},
        {"first registered wins", 2, 5, 7, 0, 0, 0},
        {"build and program", 2, 6, 7, 101, 0, 2},
        {"wrong program falls back to type 0", 2, 6, 7, 102, 0, 3},
        {"wrong build falls back to type 0", 2, 6, 8, 101, 0, 3},
        {"exact type has no fallback", 2, 6, 8, 101, VELTA_LISTENER_EXACT_TYPE, -1},
        {"build 7 only", 2, 8, 7, 1, VELTA_LISTENER_EXACT_TYPE, 5},
        {"build 7 only, other build", 2, 8, 6, 1, VELTA_LISTENER_EXACT_TYPE, -1},
        {"unknown type", 2, 77, 1, 1, 0, 3},
        {"short G", 1, 'G', 0, 0, 0, 4},
        {"short P has no listener", 1, 'P', 0, 0, 0, -1},
        {"kind 3 has none", 3, 5, 0, 0, 0, -1},
    };
    for (const VeltaFindCase& test : cases) {
        // Starts as a real sink, so the null expected for a miss proves that the find wrote it.
        IVeltaSocketNotify* notify = &sinks[0];
        IRefCount* listener = VeltaListenerFind(test.kind, test.connType, test.buildId,
                                                test.programId, test.flags, &notify);
        if (test.expected < 0) {
            EXPECT_EQ(listener, nullptr) << test.name;
            EXPECT_EQ(notify, nullptr) << test.name;
            continue;
        }
        ASSERT_NE(listener, nullptr) << test.name;
        EXPECT_EQ(notify, &sinks[test.expected]) << test.name;
        // The find added a reference; keeping it would hold back the removal notice checked at the
        // end.
        listener->Release();
    }
    for (size_t i = 0; i < arrsize(entries); ++i) {
        const VeltaListenerEntry& entry = entries[i];
        VeltaListenerUnregister(entry.kind, entry.connType, &sinks[i], entry.buildId,
                                entry.programId, entry.name);
        // One notice, straight after the unregister: no reference from the searches was left over.
        EXPECT_EQ(sinks[i].Events(), "l");
    }
}

// The three listeners share one key and differ only in notify or name, so the test shows that both
// are compared, and that a listener's end is reported at its last release, not at its removal from
// the table.
TEST(VeltaListener, UnregisterRemovesOnlyTheExactEntry) {
    CVeltaTestSink first;
    CVeltaTestSink second;
    VeltaListenerRegister(2, 5, &first, 0, 0, u"one");
    VeltaListenerRegister(2, 5, &first, 0, 0, u"two");
    VeltaListenerRegister(2, 5, &second, 0, 0, u"one");
    // Wrong key (0 matches only 0), wrong name, wrong notify: nothing goes.
    VeltaListenerUnregister(2, 5, &first, 7, 0, u"one");
    VeltaListenerUnregister(2, 5, &first, 0, 0, u"three");
    VeltaListenerUnregister(2, 6, &first, 0, 0, u"one");
    EXPECT_EQ(first.Events(), "");
    EXPECT_EQ(second.Events(), "");

    VeltaListenerUnregister(2, 5, &first, 0, 0, u"one");
    EXPECT_EQ(first.Events(), "l");
    IVeltaSocketNotify* notify = nullptr;
    // Two entries are left, "two" of the first sink and "one" of the second; the earlier
    // registration wins.
    IRefCount* listener = VeltaListenerFind(2, 5, 1, 1, 0, &notify);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(notify, &first);  // "two"
    // A listener found before its removal lives until it is released.
    VeltaListenerUnregister(2, 5, &first, 0, 0, u"two");
    // Still the single notice for "one": the find's reference keeps "two" alive although the table
    // has let it go.
    EXPECT_EQ(first.Events(), "l");
    listener->Release();
    EXPECT_EQ(first.Events(), "ll");
    VeltaListenerUnregister(2, 5, &second, 0, 0, u"one");
    EXPECT_EQ(second.Events(), "l");
}

// ---------------------------------------------------------------------------
// Accepted connections over loopback

constexpr uint32_t VELTA_TEST_LISTEN_VALUE = 0x5EED;

// Runs each test against a real port listener on loopback. Tests add sinks with Listen and peers
// with Connect; the fixture keeps both and takes them down in an order that leaves no listener or
// connection with a dead sink.
class VeltaAcceptTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformInit();
        // Connections left over from an earlier test would disturb the counts and waits of this
        // one.
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
        m_portListener = IoListenPort(VELTA_TEST_LISTEN_VALUE, nullptr, &m_port,
                                      IoSocketTestLoopback(0), 0, 0);
        ASSERT_NE(m_portListener, nullptr);
    }
    void TearDown() override {
        // Listeners go first, since they hold plain pointers to the sinks destroyed further down.
        // The name has to be the one Listen used, or nothing would be removed.
        for (const Registration& registration : m_registrations) {
            VeltaListenerUnregister(registration.kind, registration.connType, registration.sink,
                                    registration.buildId, registration.programId, u"test");
        }
        for (int fd : m_peers)
            close(fd);
        // The sinks end the connections they took.
        m_sinks.clear();
        if (m_portListener)
            IoListenPortClose(m_portListener);
        // The times are shared by the whole process, so a test that shortened them must not pass
        // them on to the next.
        VeltaSocketSetNoDataTimes(10000, 2000);
        EXPECT_TRUE(IoSocketTestWaitNoSockets());
    }

    // A sink registered as listener; it lives until the end of the test.
    CVeltaTestSink& Listen(uint32_t kind, uint32_t connType, uint32_t buildId = 0,
                           uint32_t programId = 0) {
        m_sinks.push_back(std::make_unique<CVeltaTestSink>());
        // The address goes to the listener table, and it stays the same when m_sinks grows because
        // the vector moves only the owning pointers.
        CVeltaTestSink* sink = m_sinks.back().get();
        VeltaListenerRegister(kind, connType, sink, buildId, programId, u"test");
        m_registrations.push_back({kind, connType, sink, buildId, programId});
        return *sink;
    }
    // A system socket connected to the port listener that sends data.
    int Connect(const std::string& data) {
        const int fd = IoSocketTestRawConnect(m_port);
        // The fixture closes the descriptor in TearDown, so tests must not close it themselves.
        m_peers.push_back(fd);
        if (!data.empty())
            IoSocketTestRawWrite(fd, data);
        return fd;
    }

    // What VeltaListenerUnregister needs to find the entry again, apart from the fixed name.
    struct Registration {
        uint32_t kind;
        uint32_t connType;
        CVeltaTestSink* sink;
        uint32_t buildId;
        uint32_t programId;
    };
    uint16_t m_port = 0;
    Io::CPortListenerNotify* m_portListener = nullptr;
    std::vector<Registration> m_registrations;
    std::vector<std::unique_ptr<CVeltaTestSink>> m_sinks;
    std::vector<int> m_peers;
};

TEST_F(VeltaAcceptTest, ShortHeaderGoesToTheKindOneListenerOfItsByte) {
    CVeltaTestSink& g = Listen(VELTA_HEADER_KIND_SHORT, 'G');
    CVeltaTestSink& p = Listen(VELTA_HEADER_KIND_SHORT, 'P');
    const int peer = Connect("G");
    ASSERT_TRUE(g.WaitEvent('a'));
    const VeltaAcceptRecord record = g.AcceptRecords()[0];
    EXPECT_EQ(record.connType, uint32_t('G'));
    EXPECT_EQ(record.buildId, 0u);
    EXPECT_EQ(record.programId, 0u);
    EXPECT_EQ(record.listenValue, VELTA_TEST_LISTEN_VALUE);
    // The one byte sent was the header itself, so nothing is left for the accept.
    EXPECT_EQ(record.bytes, 0u);
    EXPECT_EQ(AddressGetIPv4(record.peer), uint32_t(INADDR_LOOPBACK));
    EXPECT_EQ(AddressGetPort(record.local), m_port);

    // Later bytes are reads, and the connection answers.
    IoSocketTestRawWrite(peer, "more");
    ASSERT_TRUE(g.WaitReceived(4));
    EXPECT_EQ(g.Received(), "more");
    ASSERT_TRUE(g.Sockets()[0]->Send(5, "reply"));
    EXPECT_EQ(IoSocketTestRawRead(peer, 5), "reply");
    // The listener for 'P' has the same kind but another type, and must hear nothing.
    EXPECT_EQ(p.Events(), "");
}

TEST_F(VeltaAcceptTest, LongHeaderAndDataInOneReadReachTheListener) {
    CVeltaTestSink& sink = Listen(VELTA_HEADER_KIND_LONG, 9, 7, 101);
    // The header takes 16 of the 26 bytes sent and the accept uses 4 of the other 10, so the last
    // 6, "456789", must follow as a read.
    sink.acceptConsumes = 4;
    Connect(IoSocketTestLongHeader(9, 7, 101, 16) + "0123456789");
    ASSERT_TRUE(sink.WaitEvent('a'));
    const VeltaAcceptRecord record = sink.AcceptRecords()[0];
    EXPECT_EQ(record.connType, 9u);
    EXPECT_EQ(record.buildId, 7u);
    EXPECT_EQ(record.programId, 101u);
    EXPECT_EQ(sink.AfterHeader()[0], "0123456789");
    // What the accept did not use comes as a read.
    ASSERT_TRUE(sink.WaitReceived(6));
    EXPECT_EQ(sink.Received(), "456789");
}

TEST_F(VeltaAcceptTest, TypeZeroListenerTakesLongHeadersOfTypesWithoutAListener) {
    CVeltaTestSink& typed = Listen(VELTA_HEADER_KIND_LONG, 9);
    CVeltaTestSink& fallback = Listen(VELTA_HEADER_KIND_LONG, 0);
    Connect(IoSocketTestLongHeader(12, 1, 2, 12));
    ASSERT_TRUE(fallback.WaitEvent('a'));
    // The record keeps the type the peer sent, 12, not the 0 under which the listener was found.
    EXPECT_EQ(fallback.AcceptRecords()[0].connType, 12u);
    EXPECT_EQ(typed.Events(), "");
}

struct VeltaDropCase {
    const char* name;
    std::string sent;
};

// Each case must end with the peer seeing its connection closed and with no listener being told:
// the first three fail in the parse, the others in the listener search. A refusing listener is
// then tried on its own.
TEST_F(VeltaAcceptTest, ConnectionWithoutAUsableHeaderIsDropped) {
    CVeltaTestSink& sink = Listen(VELTA_HEADER_KIND_LONG, 9);
    CVeltaTestSink& shortSink = Listen(VELTA_HEADER_KIND_SHORT, 'G');
    const VeltaDropCase cases[] = {
        {"five bytes starting with 0", std::string("\0\x09\x10\0\x07", 5)},
        {"long header not whole in the first read",
         IoSocketTestLongHeader(9, 1, 2, 16).substr(0, 13)},
        {"length below 12", IoSocketTestLongHeader(9, 1, 2, 12).replace(2, 1, 1, '\x0B')},
        {"no listener for the type", "Q"},
        {"no listener of the build", ""},
    };
    // Takes build 7 only, so the header of build 8 sent below matches no listener; there is no
    // type 0 listener to fall back on.
    CVeltaTestSink& refusing = Listen(VELTA_HEADER_KIND_LONG, 10, 7);
    refusing.take = false;
    for (const VeltaDropCase& test : cases) {
        // An entry without bytes of its own sends a whole, valid long header of type 10 and build
        // 8, so only the build id can cause the drop.
        const std::string sent =
            test.sent.empty() ? IoSocketTestLongHeader(10, 8, 1, 12) : test.sent;
        const int peer = Connect(sent);
        EXPECT_TRUE(IoSocketTestRawEnds(peer)) << test.name;
    }
    // Refused by its listener: dropped, and the listener hears nothing more.
    const int peer = Connect(IoSocketTestLongHeader(10, 7, 1, 12));
    EXPECT_TRUE(IoSocketTestRawEnds(peer));
    ASSERT_TRUE(IoSocketTestWaitNoSockets());
    EXPECT_EQ(sink.Events(), "");
    EXPECT_EQ(shortSink.Events(), "");
    // One refusal and no disconnect after it: DispatchHeader clears the notify when the offer is
    // refused, so OnSocketDisconnect has no sink to tell.
    EXPECT_EQ(refusing.Events(), "x");
}

TEST_F(VeltaAcceptTest, ConnectionThatSendsNothingIsDroppedAfterTheWait) {
    constexpr uint32_t waitMs = 300;
    // Set before the connect, because the timer is armed with the wait in force when the
    // connection joins the empty list.
    VeltaSocketSetNoDataTimes(waitMs, 50);
    Listen(VELTA_HEADER_KIND_SHORT, 'G');
    // Taken before the connect, so the measured span covers the whole wait. Only the lower bound
    // is checked, as a busy machine may drop the connection later.
    const auto start = std::chrono::steady_clock::now();
    const int silent = Connect("");
    ASSERT_TRUE(IoSocketTestRawEnds(silent));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The tick is whole milliseconds, so the wait may look 1 ms short.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(),
              int64_t(waitMs) - 1);
    EXPECT_EQ(VeltaSocketWaitingCount(), 0u);
}

TEST_F(VeltaAcceptTest, ShutdownDropsConnectionsStillWaiting) {
    const int waiting = Connect("");
    // The accept runs on another thread; shutting down before it has listed the connection would
    // find nothing to drop.
    ASSERT_TRUE(TestWaitUntil("the accept", [] { return VeltaSocketWaitingCount() == 1; }));
    // The wait is the default 10 seconds here, so it is the shut-down and not the timer that ends
    // the connection.
    VeltaSocketShutdown();
    EXPECT_EQ(VeltaSocketWaitingCount(), 0u);
    EXPECT_TRUE(IoSocketTestRawEnds(waiting));
}

// ---------------------------------------------------------------------------
// Filters

// Turns every byte into byte ^ key on the way out and back on the way in,
// and counts its references and calls.
class CVeltaTestXorFilter final : public IVeltaSocketFilter {
public:
    // XOR with the same byte undoes itself: 'G' is 0x47, goes out as 0x1D and comes back as 0x47.
    static constexpr uint8_t KEY = 0x5A;

    // Does not delete at 0, because the test keeps the filter on its stack and reads the count
    // after the connection is gone.
    void Release() override { --m_refCount; }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    void Attach(IVeltaSocket* socket, IVeltaSocketNotify* notify, ISocket* platformSocket) override {
        m_attached = platformSocket != nullptr && socket != nullptr && notify != nullptr;
    }
    bool Send(ISocket* platformSocket, unsigned count, const SocketBuffer* buffers) override {
        // Joins the pieces into one send, after transforming a copy; the caller's buffers are
        // const.
        std::string out;
        for (unsigned i = 0; i < count; ++i)
            out.append(Xor(buffers[i].data, buffers[i].bytes));
        return platformSocket->Send(uint32_t(out.size()), out.data());
    }
    bool OnRead(IVeltaSocketNotify* notify, IVeltaSocket* socket, uint32_t bytes, const void* data,
                uint32_t* consumed) override {
        const std::string plain = Xor(data, bytes);
        // The transformation keeps the length, so the notify's consumed count also holds for the
        // received bytes. No state is kept between calls, so bytes that come again decode the same
        // way.
        return notify->OnSocketRead(socket, bytes, plain.data(), consumed);
    }
    void Detach(IVeltaSocketNotify* notify, IVeltaSocket* socket) override {
        ++m_detached;
        // With a filter set, CVeltaSocket leaves this call to the filter; without it the sink
        // would never hear of the end.
        notify->OnSocketDisconnect(socket);
    }

    static std::string Xor(const void* data, uint32_t bytes) {
        std::string out(static_cast<const char*>(data), bytes);
        for (char& ch : out)
            ch = char(ch ^ KEY);
        return out;
    }
    bool Attached() const { return m_attached; }
    int Detached() const { return m_detached; }

private:
    // Atomic, as the connection calls the filter from pool threads while the test reads the
    // values.
    std::atomic<uint32_t> m_refCount{1};
    std::atomic<bool> m_attached{false};
    std::atomic<int> m_detached{0};
};

TEST(VeltaFilter, TransformsBothWaysAndTellsTheNotifyOfTheEnd) {
    PlatformInit();
    uint16_t port;
    const int server = IoSocketTestRawListen(&port);
    // Declared outside the block below so that it outlives both the sink and the connection, which
    // releases it at its end.
    CVeltaTestXorFilter filter;
    {
        CVeltaTestSink sink;
        uint32_t connectId = 0;
        const NetAddress target = IoSocketTestLoopback(port);
        VeltaSocketConnect(&connectId, &sink, 1, "G", target, nullptr, 0, 0);
        EXPECT_NE(connectId, 0u);
        const int peer = IoSocketTestRawAccept(server);
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(sink.WaitEvent('c'));
        EXPECT_EQ(sink.ConnectRecords()[0].connType, uint32_t('G'));
        EXPECT_EQ(AddressGetPort(sink.ConnectRecords()[0].peer), port);
        // The header went out as it was, before the filter.
        EXPECT_EQ(IoSocketTestRawRead(peer, 1), "G");

        IVeltaSocket* socket = sink.Sockets()[0];
        socket->SetFilter(&filter);
        EXPECT_TRUE(filter.Attached());
        // One reference from the start and one taken by SetFilter.
        EXPECT_EQ(filter.GetRefCount(), 2u);
        const SocketBuffer pieces[2] = {{3, "abc"}, {2, "de"}};
        ASSERT_TRUE(socket->SendBuffers(2, pieces));
        ASSERT_TRUE(socket->Send(1, "f"));
        // The pieces of 3 and 2 bytes and the single send arrive as one stream of 6. They can be
        // compared with one transformed string because each byte is changed without regard to its
        // position.
        EXPECT_EQ(IoSocketTestRawRead(peer, 6), CVeltaTestXorFilter::Xor("abcdef", 6));
        IoSocketTestRawWrite(peer, CVeltaTestXorFilter::Xor("world", 5));
        ASSERT_TRUE(sink.WaitReceived(5));
        EXPECT_EQ(sink.Received(), "world");
        {
            CAssertCatcher asserts;
            // Refused before the platform socket is reached, so the null notify is never used.
            EXPECT_FALSE(socket->SendNotify(nullptr, 1, "x"));
            EXPECT_TRUE(asserts.Saw("!m_filter"));
        }
        close(peer);
        // The end reaches the sink through the filter's Detach, which the count confirms ran once.
        ASSERT_TRUE(sink.WaitEvent('d'));
        EXPECT_EQ(filter.Detached(), 1);
    }
    // The connection has gone and released its filter.
    ASSERT_TRUE(IoSocketTestWaitNoSockets());
    // Back to the test's own reference: the connection's destructor released the one it held.
    EXPECT_EQ(filter.GetRefCount(), 1u);
    close(server);
}

TEST(VeltaSocket, FailedConnectReportsTheTargetAndType) {
    PlatformInit();
    const CTestRefusingPort refusing;
    const uint16_t port = refusing.Port();
    CVeltaTestSink sink;
    // A long header puts the type in the second byte, and that is where the 4 reported below comes
    // from.
    const std::string header = IoSocketTestLongHeader(4, 1, 101, 16);
    // A null connect id is allowed; the outcome still reaches the sink.
    VeltaSocketConnect(nullptr, &sink, uint32_t(header.size()), header.data(),
                       IoSocketTestLoopback(port), nullptr, 0, 0);
    ASSERT_TRUE(sink.WaitEvent('f'));
    EXPECT_EQ(sink.ConnectRecords()[0].connType, 4u);
    EXPECT_EQ(AddressGetPort(sink.ConnectRecords()[0].peer), port);
    ASSERT_TRUE(IoSocketTestWaitNoSockets());
    // Checked once all sockets are gone, so a disconnect wrongly sent after the failure would show
    // here.
    EXPECT_EQ(sink.Events(), "f");
}

}  // namespace
