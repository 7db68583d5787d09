// Socket managers against plain loopback listeners of the test, with the
// library clock moved by hand: connects, reconnect back-off, fail-over,
// pings, idle drops and the address set.

#include "Services/StsLib/StsSocket.h"
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsTimerTestUtil.h"

#include "Core/Platform/Common/Thread.h"
#include "Services/IoSocket/IoSocket.h"
#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestLoopback.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// What the notifies of a test's sockets heard: one letter per event ('s'
// start, 'c' connect, 'f' connect failed, 'd' disconnect, 'r' data, 'p'
// ping, 'a' accept, 'x' release) with the socket's port.
struct StsSocketTestEvent {
    char kind;
    uint16_t port;
};

// Shared by the library's callback threads, which add events, and the test thread, which waits for
// them. The mutex guards the event list; the atomics are read and written without it. Events are
// appended and not removed, so counts only grow over a test.
class CStsSocketTestLog {
public:
    // OnAccept's answer.
    std::atomic<bool> acceptAnswer{true};

    void Add(char kind, uint16_t port) {
        std::lock_guard<std::mutex> hold(m_mutex);
        // The notification wakes every waiter, and each one checks its own kind, port and count
        // again.
        m_events.push_back({kind, port});
        m_changed.notify_all();
    }
    // Port 0 stands for any port here and in WaitCount, so a total over all sockets and a count
    // for one socket use the same call.
    size_t Count(char kind, uint16_t port = 0) const {
        std::lock_guard<std::mutex> hold(m_mutex);
        return CountLocked(kind, port);
    }
    // Succeeds as soon as the count is reached or passed, also when that happened before the call.
    // It cannot show that no further event came; tests check that with Count afterwards. The limit
    // is real time, not the hand-moved clock.
    [[nodiscard]] bool WaitCount(char kind, size_t count, uint16_t port = 0) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT,
                                  [&] { return CountLocked(kind, port) >= count; });
    }
    // The port of the index-th event of kind (0 when it never came).
    uint16_t PortOf(char kind, size_t index) {
        // The index starts at 0, so index + 1 events must exist. The lock is free between this
        // wait and the scan below, which does no harm because logged events stay in place.
        if (!WaitCount(kind, index + 1))
            return 0;
        std::lock_guard<std::mutex> hold(m_mutex);
        for (const StsSocketTestEvent& event : m_events) {
            // The decrement runs only for events of the right kind. With index 1 and the events s,
            // c, s, the first s turns 1 into 0, c is passed over, and the second s finds 0 and
            // gives its port.
            if (event.kind == kind && !index--)
                return event.port;
        }
        return 0;
    }

    // Timer callbacks run on a Socket pool thread, one at a time.
    void EnterTimerCallback() {
        char16_t thread[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, thread);
        // The rfind with position 0 is a starts-with test on the thread's name. A counter that was
        // not 0 before the increment means that another timer callback is still between Enter and
        // Leave.
        if (std::u16string(thread).rfind(u"ThreadPoolSocket", 0) != 0 || m_inTimer++ != 0)
            m_ruleBroken = true;
    }
    void LeaveTimerCallback() { --m_inTimer; }
    // The flag is not reset once set, so a single breach during a test is still there when
    // TearDown reads it.
    bool TimerRuleBroken() const { return m_ruleBroken; }

private:
    // The caller must hold m_mutex. Count and WaitCount both come here instead of calling each
    // other, because a std::mutex must not be locked twice by one thread.
    size_t CountLocked(char kind, uint16_t port) const {
        return size_t(std::count_if(m_events.begin(), m_events.end(), [&](const auto& event) {
            return event.kind == kind && (!port || event.port == port);
        }));
    }

    // Mutable so that the const Count can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<StsSocketTestEvent> m_events;
    std::atomic<int> m_inTimer{0};
    std::atomic<bool> m_ruleBroken{false};
};

// One object per socket, made by the factory on the heap and deleted by itself in OnRelease. It
// turns each callback into a log entry and otherwise answers with the least the socket needs.
class CStsSocketTestNotify final : public IStsSocketNotify {
public:
    // The port is read once here, so later callbacks can log it without asking the socket again.
    CStsSocketTestNotify(IStsSocket* socket, CStsSocketTestLog* log)
        : IStsSocketNotify(socket), m_log(log), m_port(AddressGetPort(socket->GetAddress())) {}

    // Takes all bytes at once whatever their number, so an 'r' stands for one call and not for one
    // byte.
    bool OnData(uint32_t bytes, const void*, uint32_t* consumed) override {
        *consumed = bytes;
        m_log->Add('r', m_port);
        return true;
    }
    void OnDisconnect() override { m_log->Add('d', m_port); }
    void OnRelease() override {
        // The log and the port are copied to locals because the members are gone after delete
        // this, while the 'x' has to be logged after it.
        CStsSocketTestLog* log = m_log;
        const uint16_t port = m_port;
        log->EnterTimerCallback();
        // Logged once the socket has let go (and, unreferenced, gone).
        delete this;
        log->Add('x', port);
        log->LeaveTimerCallback();
    }
    bool OnAccept(VeltaAcceptRecord*) override {
        // Logged before the answer is given, so a connection that the notify refuses leaves an 'a'
        // as well.
        m_log->Add('a', m_port);
        return m_log->acceptAnswer;
    }
    void OnConnect() override { m_log->Add('c', m_port); }
    void OnConnectFailed() override { m_log->Add('f', m_port); }
    // Logs the call and sends nothing, so a ping in these tests puts no bytes on the connection.
    void SendPing() override {
        m_log->EnterTimerCallback();
        m_log->Add('p', m_port);
        m_log->LeaveTimerCallback();
    }
    void OnStart() override {
        m_log->EnterTimerCallback();
        // Logged before Continue, so the 's' of an attempt stands ahead of the 'c' or 'f' that
        // follows from it. The tests rely on this when they read the n-th start to learn which
        // port to serve.
        m_log->Add('s', m_port);
        m_socket->Continue(0, nullptr);
        m_log->LeaveTimerCallback();
    }

private:
    CStsSocketTestLog* m_log;
    uint16_t m_port;
};

class CStsSocketTestFactory final : public IStsSocketFactory {
public:
    explicit CStsSocketTestFactory(CStsSocketTestLog* log) : m_log(log) {}
    // The caller gets a bare pointer; the notify frees itself in OnRelease, so the factory keeps
    // no list. All notifies write to the one log.
    IStsSocketNotify* Create(IStsSocket* socket) override {
        return new CStsSocketTestNotify(socket, m_log);
    }

private:
    CStsSocketTestLog* m_log;
};

// A socket as EnumSockets shows it.
struct StsSocketTestSeen {
    // Plain copies of the values, so a test can look at them after the reference to the socket has
    // been given back.
    uint16_t port;
    uint32_t state;
};

// Holds a reference to each socket EnumSockets shows, until it goes.
class CStsSocketTestHold final : public IStsSocketEnum {
public:
    ~CStsSocketTestHold() override {
        for (CStsSocket* socket : sockets)
            socket->Release();
    }
    void OnSocket(IStsSocket* socket) override {
        // The reference keeps the socket usable after EnumSockets has returned. The destructor
        // gives it back, so a hold should live in a short scope where a test waits for the socket
        // to go.
        socket->AddRef();
        // The tests need calls of the concrete class, such as Deactivate and GetStsAddress. The
        // cast relies on the manager showing CStsSocket objects.
        sockets.push_back(static_cast<CStsSocket*>(socket));
    }
    // Gives the first match, or null. The pointer is valid as long as this hold lives, since no
    // further reference is taken.
    CStsSocket* ByPort(uint16_t port) const {
        for (CStsSocket* socket : sockets)
            if (AddressGetPort(socket->GetAddress()) == port)
                return socket;
        return nullptr;
    }

    std::vector<CStsSocket*> sockets;
};

uint32_t StsSocketTestState(IStsSocket* socket) {
    StsSocketInfo info;
    socket->GetInfo(&info);
    return info.state;
}

// Owns the log, the factory, at most one manager and the test's own descriptors. The usual course
// is Listen, MakeManager, Connect, then waits on the log with clock moves between them; TearDown
// undoes whatever is left.
class StsSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sockets left from an earlier test would disturb the later waits for no sockets, so the
        // test does not begin until they are gone.
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
        StsTimerStart();
    }
    void TearDown() override {
        // The manager goes first, while the timers still run: its sockets report their release
        // through OnRelease, which is expected on a timer callback. Stopping the timers earlier
        // would leave StopManager waiting for releases.
        if (m_manager)
            StopManager();
        for (int fd : m_fds)
            close(fd);
        StsTimerStop();
        // Read after the manager and the timers have stopped, so callbacks made during the
        // shutdown count too.
        EXPECT_FALSE(m_log.TimerRuleBroken());
        EXPECT_TRUE(IoSocketTestWaitNoSockets());
    }

    // The manager ends through StopManager and not through delete. A test makes one at a time,
    // because a second call would overwrite the pointer to the first.
    CStsSocketManager& MakeManager(uint32_t options) {
        m_manager = new CStsSocketManager(u"StsSocketTest", &m_factory, options);
        return *m_manager;
    }
    void StopManager() {
        // Cleanup is only begun here. Destroy has to wait until QueryDestroy agrees, which is
        // polled because sockets finish on other threads.
        m_manager->StartCleanup();
        EXPECT_TRUE(TestWaitUntil("the manager may go", [&] { return m_manager->QueryDestroy(); }));
        m_manager->Destroy();
        // Cleared so that TearDown does not stop the same manager again.
        m_manager = nullptr;
    }

    // A plain listener; *fd receives its socket.
    uint16_t Listen(int* fd) {
        uint16_t port = 0;
        *fd = Keep(IoSocketTestRawListen(&port));
        return port;
    }
    // A loopback port that refuses connections.
    uint16_t DeadPort() {
        uint16_t port = 0;
        // The port is bound but nobody listens on it, so a connect is refused. The descriptor
        // stays open until TearDown, which keeps the port from being given to someone else
        // meanwhile.
        Keep(TestLoopbackBind(&port));
        return port;
    }
    // Hands the descriptor to the fixture, which closes it in TearDown unless Drop did so before.
    int Keep(int fd) {
        m_fds.push_back(fd);
        return fd;
    }
    // Takes the connection that reached listenFd.
    int Accept(int listenFd) {
        const int fd = IoSocketTestRawAccept(listenFd);
        // An EXPECT, since the fatal ASSERT macros of gtest cannot be used in a function that
        // returns a value.
        EXPECT_GE(fd, 0) << "no connection came";
        return Keep(fd);
    }
    // Ends a connection the test accepted (the peer sees the stream end).
    void Drop(int fd) {
        // The descriptor must have come through Keep and not been dropped yet. It leaves the list
        // before it is closed, because TearDown would otherwise close the same number again, which
        // may belong to another file by then.
        m_fds.erase(std::find(m_fds.begin(), m_fds.end(), fd));
        close(fd);
    }
    // Hands the manager a whole set of addresses. Without STS_CONNECT_KEEP_OTHERS, sockets whose
    // address is missing from the new set are dropped.
    void Connect(std::initializer_list<uint16_t> ports, uint32_t flags = 0) {
        std::vector<NetAddress> addresses;
        for (uint16_t port : ports)
            addresses.push_back(IoSocketTestLoopback(port));
        m_manager->ConnectAddresses(unsigned(addresses.size()), addresses.data(), flags);
    }
    std::vector<StsSocketTestSeen> Sockets(bool connectedOnly = false) {
        CStsSocketTestHold hold;
        // The last argument limits how many sockets are shown; 0 sets no limit. The references end
        // with this function, so the result is a snapshot that does not keep a socket alive.
        m_manager->EnumSockets(&hold, connectedOnly, 0);
        std::vector<StsSocketTestSeen> seen;
        for (CStsSocket* socket : hold.sockets)
            seen.push_back({AddressGetPort(socket->GetAddress()), StsSocketTestState(socket)});
        return seen;
    }
    // Waits until the socket for port reports state (as GetInfo tells it).
    [[nodiscard]] ::testing::AssertionResult WaitState(uint16_t port, uint32_t state) {
        // Each poll takes a new snapshot, so no reference is held between polls that could delay a
        // socket's release.
        return TestWaitUntil("the socket's state", [&] {
            for (const StsSocketTestSeen& socket : Sockets())
                if (socket.port == port && socket.state == state)
                    return true;
            return false;
        });
    }
    // One outgoing connection to the listener: started, accepted, connected.
    int ConnectOne(int listenFd, size_t nth = 1) {
        EXPECT_TRUE(m_log.WaitCount('s', nth));
        const int fd = Accept(listenFd);
        EXPECT_TRUE(m_log.WaitCount('c', nth));
        return fd;
    }

    // A manager (with pingMs, 0 for the default) connected to a listener of
    // its own.
    struct Started {
        int peer;  // the listener's end of the connection
        uint16_t port;
        int listenFd;
    };
    Started StartConnected(uint32_t options, int32_t pingMs = 0) {
        Started started;
        started.port = Listen(&started.listenFd);
        MakeManager(options);
        // Set before Connect, so the interval already holds for the first connection. A negative
        // value is passed on and turns pings off.
        if (pingMs)
            m_manager->SetPingInterval(pingMs);
        Connect({started.port});
        started.peer = ConnectOne(started.listenFd);
        return started;
    }

    // Two listeners and a manager without options.
    struct Pair {
        uint16_t a;
        uint16_t b;
        int listenA;
        int listenB;
    };
    Pair StartPair() {
        Pair pair;
        pair.a = Listen(&pair.listenA);
        pair.b = Listen(&pair.listenB);
        MakeManager(0);
        return pair;
    }
    // Connects to a, then to both, so that a is the first connected socket;
    // answers the listeners' ends.
    std::pair<int, int> ConnectPair(const Pair& pair) {
        // Waiting for a alone fixes the order of the two sockets, which a joint call would leave
        // open.
        Connect({pair.a});
        const int peerA = ConnectOne(pair.listenA);
        // The list names a again because a set without it would drop its socket. The kept socket
        // starts no new attempt, so the start of b is the second in the log.
        Connect({pair.a, pair.b});
        return {peerA, ConnectOne(pair.listenB, 2)};
    }

    // Declared ahead of the other members, so the test clock is in place before the log, the
    // factory and SetUp, and goes after them.
    CStsTestClock m_clock;
    CStsSocketTestLog m_log;
    // Stores the address of m_log, which is declared before it and so outlives it.
    CStsSocketTestFactory m_factory{&m_log};
    CStsSocketManager* m_manager = nullptr;
    std::vector<int> m_fds;
};

// A fixture with a table of cases.
template <class Fixture, class Case>
class TStsSocketCaseTest : public Fixture, public ::testing::WithParamInterface<Case> {};

// ---------------------------------------------------------------------------
// Reconnecting

struct StsSocketBackoffCase {
    const char* name;
    uint32_t lastedMs;     // how long the connection stood
    uint32_t notBeforeMs;  // no new attempt at this time (0: none checked)
    uint32_t attemptMs;    // the new attempt by this time
};

using StsSocketBackoffTest = TStsSocketCaseTest<StsSocketTest, StsSocketBackoffCase>;

// The delay runs from the start of the last attempt, not from the end of the connection. A
// connection that ends at 3000 is followed by an attempt at 5001, not at 8001.
TEST_P(StsSocketBackoffTest, ReconnectsAfterTheBackOffSinceTheLastAttemptBegan) {
    const StsSocketBackoffCase& param = GetParam();
    const auto [peer, port, listenFd] = StartConnected(0);

    // The clock moves before the drop, so the library sees the connection end at lastedMs.
    m_clock.Set(param.lastedMs);
    Drop(peer);
    ASSERT_TRUE(m_log.WaitCount('d', 1));
    if (param.notBeforeMs) {
        // The reconnect is scheduled once the socket no longer has a
        // connection.
        ASSERT_TRUE(WaitState(port, STS_SOCKET_NOT_CONNECTED));
        ASSERT_TRUE(m_clock.RunUntil(param.notBeforeMs));
        // One start in total means that the back-off still holds at notBeforeMs.
        EXPECT_EQ(m_log.Count('s'), 1u);
    }
    // For the long connection this is the time already set. Its five seconds were over long
    // before, so the new attempt comes without a further move of the clock.
    m_clock.Set(param.attemptMs);
    ASSERT_TRUE(m_log.WaitCount('s', 2));
    EXPECT_EQ(m_log.PortOf('s', 1), port);
    Accept(listenFd);
    EXPECT_TRUE(m_log.WaitCount('c', 2));
}

// The short case follows from 1 + 5000 = 5001, with 5000 as the last moment without an attempt. In
// the long case 12000 is already past 5001, so there is no earlier time to check.
INSTANTIATE_TEST_SUITE_P(
    Cases, StsSocketBackoffTest,
    ::testing::Values(
        // The attempt began at 0 (noted as 1, the odd form of the time).
        StsSocketBackoffCase{"ShortConnection", 3000, 5000, 5001},
        StsSocketBackoffCase{"LongConnection", 12000, 0, 12000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StsSocketTest, FailedConnectTriesAgainFiveSecondsAfterItBegan) {
    const uint16_t port = DeadPort();
    MakeManager(0);
    Connect({port});
    ASSERT_TRUE(m_log.WaitCount('f', 1));
    // The platform socket goes once the failure has been handled, so the
    // retry is scheduled before the clock moves.
    ASSERT_TRUE(IoSocketTestWaitNoSockets());
    ASSERT_TRUE(m_clock.RunUntil(5000));
    EXPECT_EQ(m_log.Count('s'), 1u);
    m_clock.Set(5001);
    EXPECT_TRUE(m_log.WaitCount('s', 2));
    // The port refuses, so neither attempt may ever count as connected.
    EXPECT_EQ(m_log.Count('c'), 0u);
}

// ---------------------------------------------------------------------------
// Fail-over

TEST_F(StsSocketTest, FailoverWalksTheShuffledListOneSocketAtATime) {
    int listenFds[2];
    const uint16_t live[2] = {Listen(&listenFds[0]), Listen(&listenFds[1])};
    const uint16_t dead = DeadPort();
    MakeManager(STS_MGR_FLAG_FAILOVER);
    Connect({live[0], dead, live[1]});

    // Each attempt fails or ends at once (within 10 s, no data): the next
    // address follows, and after the third the first comes again.
    std::vector<uint16_t> visited;
    // Log counts are totals for the test, so the waits below need running numbers. The dead port
    // can come up twice in four attempts, when the shuffle puts it first.
    size_t connects = 0;
    size_t fails = 0;
    for (size_t attempt = 0; attempt < 4; ++attempt) {
        const uint16_t port = m_log.PortOf('s', attempt);
        ASSERT_NE(port, 0);
        visited.push_back(port);
        if (port == dead) {
            ASSERT_TRUE(m_log.WaitCount('f', ++fails));
            continue;
        }
        const int peer = Accept(listenFds[port == live[0] ? 0 : 1]);
        ASSERT_TRUE(m_log.WaitCount('c', ++connects));
        // One connected socket at a time: the manager does not open the remaining addresses beside
        // it.
        EXPECT_EQ(Sockets(true).size(), 1u);
        Drop(peer);
        ASSERT_TRUE(m_log.WaitCount('d', connects));
    }
    // Sorted before comparing, because the check is that the first three attempts cover each
    // address once, in whatever order.
    std::vector<uint16_t> firstThree(visited.begin(), visited.begin() + 3);
    std::sort(firstThree.begin(), firstThree.end());
    std::vector<uint16_t> all = {live[0], live[1], dead};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(firstThree, all);
    // The walk wraps round to the address it began with.
    EXPECT_EQ(visited[3], visited[0]);
    // The sockets left behind were let go.
    EXPECT_TRUE(m_log.WaitCount('x', 3));
}

struct StsSocketFailoverCase {
    const char* name;
    uint32_t lastedMs;
    bool peerSends;
    bool sameAddress;
};

using StsSocketFailoverTest = TStsSocketCaseTest<StsSocketTest, StsSocketFailoverCase>;

// An address is kept only when both conditions hold: the connection stood long enough and the peer
// sent something. The cases take away one condition at a time.
TEST_P(StsSocketFailoverTest, OnlyALongConnectionWithDataKeepsItsAddress) {
    const StsSocketFailoverCase& param = GetParam();
    int listenFds[2];
    const uint16_t ports[2] = {Listen(&listenFds[0]), Listen(&listenFds[1])};
    MakeManager(STS_MGR_FLAG_FAILOVER);
    Connect({ports[0], ports[1]});
    // The shuffle decides which address is tried first, so the listener to serve is picked from
    // the log.
    const uint16_t first = m_log.PortOf('s', 0);
    const int peer = ConnectOne(listenFds[first == ports[0] ? 0 : 1]);
    if (param.peerSends) {
        IoSocketTestRawWrite(peer, "x");
        // The data has to be noted before the connection ends, or the case would run as one
        // without data.
        ASSERT_TRUE(m_log.WaitCount('r', 1));
    }
    m_clock.Set(param.lastedMs);
    Drop(peer);
    const uint16_t next = m_log.PortOf('s', 1);
    EXPECT_EQ(next == first, param.sameAddress);
    // PortOf gives 0 when no second attempt came, and 0 also differs from first. Without this
    // check the cases that expect another address would pass on a missing attempt.
    EXPECT_NE(next, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StsSocketFailoverTest,
    ::testing::Values(StsSocketFailoverCase{"LongWithData", 12000, true, true},
                      StsSocketFailoverCase{"LongWithoutData", 12000, false, false},
                      StsSocketFailoverCase{"ShortWithData", 3000, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The address set

TEST_F(StsSocketTest, SameSetKeepsTheSocketsAndASmallerSetDropsTheMissing) {
    const auto [a, b, listenA, listenB] = StartPair();
    // A repeated address makes one socket.
    Connect({a, b, a});
    ASSERT_TRUE(m_log.WaitCount('s', 2));
    Accept(listenA);
    const int peerB = Accept(listenB);
    ASSERT_TRUE(m_log.WaitCount('c', 2));

    Connect({b, a});
    // The checks below are about events that must not come, so they are read only after the clock
    // has settled.
    ASSERT_TRUE(m_clock.Settle());
    // Exactly two starts so far: the repeated a in the first call made no third socket, and the
    // same set in another order started nothing.
    EXPECT_EQ(m_log.Count('s'), 2u);
    EXPECT_EQ(m_log.Count('d'), 0u);
    EXPECT_EQ(Sockets(true).size(), 2u);

    Connect({a});
    EXPECT_TRUE(IoSocketTestRawEnds(peerB));
    // Waits for the release of b's socket, so that the listing below no longer shows it.
    ASSERT_TRUE(m_log.WaitCount('x', 1, b));
    EXPECT_EQ(m_log.Count('d', a), 0u);
    const std::vector<StsSocketTestSeen> left = Sockets();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].port, a);
    EXPECT_EQ(left[0].state, STS_SOCKET_CONNECTED);
    EXPECT_EQ(m_log.Count('s'), 2u);
}

TEST_F(StsSocketTest, KeepOthersLeavesTheSocketsOfMissingAddresses) {
    const Pair pair = StartPair();
    ConnectPair(pair);
    // The same call without the flag would drop the socket of b.
    Connect({pair.a}, STS_CONNECT_KEEP_OTHERS);
    ASSERT_TRUE(m_clock.Settle());
    EXPECT_EQ(Sockets(true).size(), 2u);
    EXPECT_EQ(m_log.Count('d'), 0u);
}

// ---------------------------------------------------------------------------
// Pings

struct StsSocketPingCase {
    const char* name;
    int32_t intervalMs;  // 0: the default
    uint32_t firstPingMs;  // 0: never
};

using StsSocketPingTest = TStsSocketCaseTest<StsSocketTest, StsSocketPingCase>;

TEST_P(StsSocketPingTest, PingsEachIntervalWhileConnected) {
    const StsSocketPingCase& param = GetParam();
    StartConnected(0, param.intervalMs);
    if (!param.firstPingMs) {
        // Four default intervals of 30000 pass without a ping.
        ASSERT_TRUE(m_clock.RunUntil(120000));
        EXPECT_EQ(m_log.Count('p'), 0u);
        return;
    }
    // Stops one millisecond short of the interval, for the default at 29999, where no ping may
    // have come; the step to 30000 brings it.
    ASSERT_TRUE(m_clock.RunUntil(param.firstPingMs - 1));
    EXPECT_EQ(m_log.Count('p'), 0u);
    m_clock.Set(param.firstPingMs);
    ASSERT_TRUE(m_log.WaitCount('p', 1));
    // The next ping counts from the end of this one's call.
    ASSERT_TRUE(m_clock.Settle());
    // With the default the second ping is still out at 59999 and comes at 60000.
    ASSERT_TRUE(m_clock.RunUntil(2 * param.firstPingMs - 1));
    EXPECT_EQ(m_log.Count('p'), 1u);
    m_clock.Set(2 * param.firstPingMs);
    EXPECT_TRUE(m_log.WaitCount('p', 2));
}

INSTANTIATE_TEST_SUITE_P(Cases, StsSocketPingTest,
                         ::testing::Values(StsSocketPingCase{"Default", 0, 30000},
                                           StsSocketPingCase{"Set", 20000, 20000},
                                           StsSocketPingCase{"Off", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Settings

struct StsSocketLimitCase {
    const char* name;
    bool idle;  // SetIdleTimeout, else SetPingInterval
    int32_t ms;
    // Compared word for word with the text of the assertion in the manager, so a change to that
    // expression has to be made here too.
    const char* assertion;  // null: accepted
};

TEST_F(StsSocketTest, TimeoutsMustExceedTenSeconds) {
    const StsSocketLimitCase cases[] = {
        {"idle 10000", true, 10000, "timeoutMs > 10 * 1000"},
        {"idle 10001", true, 10001, nullptr},
        {"ping 10000", false, 10000, "intervalMs > 10 * 1000"},
        {"ping 10001", false, 10001, nullptr},
        {"ping off", false, -1, nullptr},
    };
    MakeManager(0);
    for (const StsSocketLimitCase& item : cases) {
        SCOPED_TRACE(item.name);
        // A new catcher for each row, so the texts compared below belong to this row alone.
        CAssertCatcher asserts;
        if (item.idle)
            m_manager->SetIdleTimeout(uint32_t(item.ms));
        else
            m_manager->SetPingInterval(item.ms);
        if (item.assertion)
            EXPECT_EQ(asserts.Texts(), std::vector<std::string>{item.assertion});
        else
            EXPECT_EQ(asserts.Count(), 0u);
    }
    // A refused interval leaves the one before.
    EXPECT_EQ(m_manager->GetPingInterval(), -1);
}

// ---------------------------------------------------------------------------
// Sending, suspending and the peer's address

TEST_F(StsSocketTest, SendFirstUsesOneConnectionAndSendAllEvery) {
    const Pair pair = StartPair();
    // With no connection there is nothing to send on, and the call says so by its result.
    EXPECT_FALSE(m_manager->SendFirstOne("0", 1));
    const auto [peerA, peerB] = ConnectPair(pair);

    EXPECT_TRUE(m_manager->SendFirstOne("1", 1));
    m_manager->SendAllOne("all", 3);
    // The peer of a gets both messages in order, the peer of b only the second. Had "1" gone to b,
    // its first three bytes would read "1al".
    EXPECT_EQ(IoSocketTestRawRead(peerA, 4), "1all");
    EXPECT_EQ(IoSocketTestRawRead(peerB, 3), "all");

    CStsSocketTestHold one;
    // Two sockets exist, but the limit of 1 shows just one.
    m_manager->EnumSockets(&one, false, 1);
    EXPECT_EQ(one.sockets.size(), 1u);
}

TEST_F(StsSocketTest, DeactivateSuspendsUntilTheConnectionEnds) {
    const Pair pair = StartPair();
    const auto [peerA, peerB] = ConnectPair(pair);
    const uint16_t a = pair.a;
    {
        // The hold lives in this block only, so the test's references are given back before it
        // waits for the connection to end.
        CStsSocketTestHold hold;
        m_manager->EnumSockets(&hold, false, 0);
        CStsSocket* socketA = hold.ByPort(a);
        ASSERT_NE(socketA, nullptr);
        socketA->Deactivate();
        EXPECT_EQ(StsSocketTestState(socketA), STS_SOCKET_SUSPENDED);
        CAssertCatcher asserts;
        socketA->Send("x", 1);
        // A suspended socket still has its connection, but sending on it is a caller's error that
        // the socket asserts on.
        EXPECT_TRUE(asserts.Saw("!m_suspended"));
    }
    const std::vector<StsSocketTestSeen> connected = Sockets(true);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].port, pair.b);
    // The socket of a comes first but is suspended, so the message has to reach the peer of b.
    EXPECT_TRUE(m_manager->SendFirstOne("1", 1));
    EXPECT_EQ(IoSocketTestRawRead(peerB, 1), "1");

    Drop(peerA);
    ASSERT_TRUE(m_log.WaitCount('d', 1, a));
    // Once its connection has ended the socket is no longer suspended but plainly unconnected.
    EXPECT_TRUE(WaitState(a, STS_SOCKET_NOT_CONNECTED));
}

TEST_F(StsSocketTest, DeactivateWithFailoverStartsAFreshSocketForTheAddress) {
    const Started started = StartConnected(STS_MGR_FLAG_FAILOVER);
    {
        CStsSocketTestHold hold;
        m_manager->EnumSockets(&hold, false, 0);
        ASSERT_EQ(hold.sockets.size(), 1u);
        hold.sockets[0]->Deactivate();
    }
    // The new connection comes while the old one still stands, as its peer is dropped only
    // afterwards, and without a move of the clock.
    ConnectOne(started.listenFd, 2);
    // The suspended socket goes for good once its connection ends.
    Drop(started.peer);
    ASSERT_TRUE(m_log.WaitCount('x', 1));
    ASSERT_TRUE(m_clock.Settle());
    // Still two starts after the old connection ended: a socket that was replaced does not
    // reconnect.
    EXPECT_EQ(m_log.Count('s'), 2u);
    const std::vector<StsSocketTestSeen> left = Sockets();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].state, STS_SOCKET_CONNECTED);
}

TEST_F(StsSocketTest, PeerAddressMustMatchAndBeUnused) {
    int listenFd;
    const uint16_t port = Listen(&listenFd);
    MakeManager(0);
    const StsAddress plain = StsAddressFromNet(IoSocketTestLoopback(port));
    // Same host and port as plain, with the identity fields filled in. The two count as different
    // addresses, so the manager makes a socket for each.
    StsAddress known = plain;
    known.productType = 1;
    known.appIndex = 2;
    known.deployment = 3;
    known.epoch = 4;
    const StsAddress targets[] = {plain, known};
    m_manager->ConnectStsAddresses(2, targets, 0);

    CStsSocketTestHold hold;
    m_manager->EnumSockets(&hold, false, 0);
    ASSERT_EQ(hold.sockets.size(), 2u);
    CStsSocket* socketPlain = hold.sockets[0];
    CStsSocket* socketKnown = hold.sockets[1];
    // The test does not rely on the order in which EnumSockets shows the two sockets and sorts
    // them out by address.
    if (StsAddressEqual(socketPlain->GetStsAddress(), known))
        std::swap(socketPlain, socketKnown);

    StsAddress other = known;
    other.appIndex = 9;
    StsAddress elsewhere = known;
    // The next loopback host with the same port, so that only the host differs from known.
    AddressSetIPv4(&elsewhere.address, INADDR_LOOPBACK + 1, port);
    // The order of the rows matters: a refused socket is left closing, so a row that expects
    // acceptance has to come before any refusal of the same socket.
    struct {
        const char* name;
        CStsSocket* socket;
        StsAddress reported;
        bool accepted;
    } const cases[] = {
        {"zero fields take any", socketPlain, other, true},
        {"own address", socketKnown, known, true},
        {"held by another socket", socketPlain, known, false},
        {"another host", socketKnown, elsewhere, false},
        {"another identity", socketKnown, other, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // The call both answers and acts: a refusal also puts the socket into the closing state,
        // which the next line checks.
        EXPECT_EQ(m_manager->AcceptPeerAddress(item.socket, item.reported), item.accepted);
        EXPECT_EQ(StsSocketTestState(item.socket) == STS_SOCKET_CLOSING, !item.accepted);
    }
}

TEST_F(StsSocketTest, AddressMonitorConnectsWhatItReportsWithItsFlags) {
    const auto [a, b, listenA, listenB] = StartPair();
    Connect({a});
    ConnectOne(listenA);
    // A literal name reports at once; the flags keep the socket of a.
    IStsAddressMonitor* monitor = StsSocketManagerMonitorAddress(m_manager, "127.0.0.1", b,
                                                                 nullptr, STS_CONNECT_KEEP_OTHERS);
    ASSERT_NE(monitor, nullptr);
    // Passing 2 works because the socket of a was kept and did not start again.
    ConnectOne(listenB, 2);
    EXPECT_EQ(m_log.PortOf('s', 1), b);
    EXPECT_EQ(Sockets(true).size(), 2u);
    // Closed before TearDown destroys the manager that the monitor reports to.
    monitor->Close();
}

// ---------------------------------------------------------------------------
// Listening managers (server modes, so each scenario runs in a child
// process of its own)

constexpr uint32_t STS_SOCKET_TEST_CONN_TYPE = 9;
// These values appear both in StartListening and in the header that ConnectPeer sends, and the two
// sides have to agree.
constexpr uint32_t STS_SOCKET_TEST_BUILD = 7;
constexpr uint32_t STS_SOCKET_TEST_PROGRAM = 101;

// Both members are atomic because the library calls in from its own threads while the scenario
// sets the answer and reads the count.
class CStsSocketTestAcceptMethod final : public IStsAcceptMethod {
public:
    std::atomic<bool> answer{true};
    std::atomic<unsigned> gone{0};

    bool OnAccept(const VeltaAcceptRecord& record) override {
        return answer && record.connType == STS_SOCKET_TEST_CONN_TYPE;
    }
    void OnSocketGone(const StsAddress&) override { ++gone; }
};

class StsSocketListenTest : public StsSocketTest {
protected:
    // Runs scenario in a child process whose library runs in a server mode
    // and listens on a loopback port of its own.
    void RunAsServer(const std::function<void()>& scenario) {
        // The style is a setting of the whole process, so it is kept here and put back after the
        // child has ended.
        const std::string style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // In the threadsafe style the child runs the test binary anew up to this statement, so
        // SetUp has run there too. The child leaves through _Exit, which skips TearDown, so the
        // manager and the listener are ended by hand. Its failed checks reach the parent only
        // through exit code 1. A failed ASSERT in the scenario leaves just the scenario, and the
        // cleanup still runs.
        EXPECT_EXIT(
            {
                StsMainInitialize(1, "StsSocketTest", 1, APPMODE_SERVER_NO_PORTS, 0, nullptr);
                m_portListener = IoListenPort(0, nullptr, &m_port, IoSocketTestLoopback(0), 0, 0);
                MakeManager(0).StartListening(&m_method, STS_SOCKET_TEST_CONN_TYPE,
                                              STS_SOCKET_TEST_BUILD, STS_SOCKET_TEST_PROGRAM,
                                              u"StsSocketTest");
                scenario();
                StopManager();
                IoListenPortClose(m_portListener);
                std::_Exit(HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, style);
    }
    // A peer that connects with the header of the managers' listener.
    int ConnectPeer() {
        const int fd = Keep(IoSocketTestRawConnect(m_port));
        // A connection without a matching header would not be handed to the manager's listener, so
        // the header goes out at once.
        IoSocketTestRawWrite(fd, IoSocketTestLongHeader(STS_SOCKET_TEST_CONN_TYPE,
                                                        STS_SOCKET_TEST_BUILD,
                                                        STS_SOCKET_TEST_PROGRAM, 12));
        return fd;
    }
    // False both when there is no socket and when there is more than one, so waiting for it also
    // checks that a single peer made a single socket.
    bool OneConnectedSocket() {
        const std::vector<StsSocketTestSeen> sockets = Sockets();
        return sockets.size() == 1 && sockets[0].state == STS_SOCKET_CONNECTED;
    }

    CStsSocketTestAcceptMethod m_method;
    Io::CPortListenerNotify* m_portListener = nullptr;
    uint16_t m_port = 0;
};

struct StsSocketIdleCase {
    const char* name;
    uint32_t debugFlags;
    uint32_t idleTimeoutMs;  // 0: the default
    uint32_t keptAtMs;
    uint32_t droppedAtMs;    // 0: never
};

using StsSocketIdleTest = TStsSocketCaseTest<StsSocketListenTest, StsSocketIdleCase>;

TEST_P(StsSocketIdleTest, DropsAConnectionThatReceivedNothingForTheIdleTimeout) {
    const StsSocketIdleCase& param = GetParam();
    RunAsServer([&] {
        m_manager->ConfigureTimeouts(param.debugFlags);
        // Both settings are made before the peer connects, so they apply to its connection from
        // the start.
        if (param.idleTimeoutMs)
            m_manager->SetIdleTimeout(param.idleTimeoutMs);
        const int peer = ConnectPeer();
        ASSERT_TRUE(m_log.WaitCount('a', 1));
        // The 'a' is logged while OnAccept is still running, before the socket need show as
        // connected, so the state is polled separately.
        ASSERT_TRUE(TestWaitUntil("the accepted socket", [&] { return OneConnectedSocket(); }));

        ASSERT_TRUE(m_clock.RunUntil(param.keptAtMs));
        EXPECT_TRUE(OneConnectedSocket());
        // Leaves the scenario only; RunAsServer then stops the manager with the connection still
        // open.
        if (!param.droppedAtMs)
            return;
        m_clock.Set(param.droppedAtMs);
        EXPECT_TRUE(IoSocketTestRawEnds(peer));
        ASSERT_TRUE(m_log.WaitCount('x', 1));
        EXPECT_TRUE(Sockets().empty());
        // The accept method hears once that the socket it let in is gone.
        EXPECT_EQ(m_method.gone, 1u);
    });
}

// The dropped cases check the last millisecond before the time-out and the time-out itself, for
// example 59999 and 60000. The disabled case runs for twice the default time-out.
INSTANTIATE_TEST_SUITE_P(
    Cases, StsSocketIdleTest,
    ::testing::Values(StsSocketIdleCase{"Default", 0, 0, 59999, 60000},
                      StsSocketIdleCase{"Set", 0, 10001, 10000, 10001},
                      // Each time-out passes and starts another.
                      StsSocketIdleCase{"Disabled", STS_DEBUG_DISABLE_IDLE_DISCONNECT, 0, 120000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StsSocketListenTest, ReceivedBytesPutTheIdleDropOff) {
    RunAsServer([&] {
        const int peer = ConnectPeer();
        ASSERT_TRUE(TestWaitUntil("the accepted socket", [&] { return OneConnectedSocket(); }));
        m_clock.Set(40000);
        IoSocketTestRawWrite(peer, "x");
        // The byte must be received while the clock shows 40000, or the new deadline would be
        // counted from a later time.
        ASSERT_TRUE(m_log.WaitCount('r', 1));
        // The first deadline of 60000 passes without a drop. The byte at 40000 moved it to 40000 +
        // 60000 = 100000, so the connection still stands at 99999.
        ASSERT_TRUE(m_clock.RunUntil(99999));
        EXPECT_TRUE(OneConnectedSocket());
        m_clock.Set(100000);
        EXPECT_TRUE(IoSocketTestRawEnds(peer));
    });
}

TEST_F(StsSocketListenTest, RefusedConnectionsEnd) {
    RunAsServer([&] {
        // The accept method refuses: no socket is made.
        m_method.answer = false;
        EXPECT_TRUE(IoSocketTestRawEnds(ConnectPeer()));
        // The notify belongs to a socket, and with no socket made there is none to ask.
        EXPECT_EQ(m_log.Count('a'), 0u);
        // The socket's notify refuses: the socket is let go.
        m_method.answer = true;
        m_log.acceptAnswer = false;
        EXPECT_TRUE(IoSocketTestRawEnds(ConnectPeer()));
        ASSERT_TRUE(m_log.WaitCount('x', 1));
        EXPECT_EQ(m_log.Count('a'), 1u);
        // A total of 1 also shows that the first refusal, which made no socket, was not reported
        // as one gone.
        EXPECT_TRUE(TestWaitUntil("the socket gone", [&] { return m_method.gone == 1; }));
    });
}

}  // namespace
