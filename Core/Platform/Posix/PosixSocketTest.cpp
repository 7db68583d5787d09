// Sockets and listeners over real connections on loopback (127.0.0.1 and
// ::1). The other end is either a plain system socket driven by the test or
// one of the program's own sockets.

#include "Core/Platform/Common/Socket.h"

#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Posix/PosixAddress.h"
#include "Core/Platform/Posix/PosixSocket.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Drives the socket interface through connects, reads, writes, endings, listeners and handovers,
// and checks what its sinks were told. Notifications arrive on other threads; the sinks record
// them under a mutex as letters (c connected, f failed, r read, d disconnected), and the test
// thread waits on a condition variable until the record shows what it expects. A sink has to
// outlive its socket's last notification, so tests wait for 'd' or 'f' before they leave. The perf
// counters and the clock are shared by the whole process, which is why the fixture lets no test
// start or end while sockets are live.
constexpr auto SOCKET_TEST_TIMEOUT = std::chrono::seconds(10);
constexpr int SOCKET_TEST_TIMEOUT_MS = 10000;

std::string SocketTestThreadName() {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
    // Each UTF-16 unit is cut to one char, which is right for ASCII names only.
    return std::string(name, name + std::char_traits<char16_t>::length(name));
}

std::u16string SocketTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string SocketTestText(const NetAddress& address) {
    char text[64];
    AddressToString(address, text, sizeof(text), ADDRESS_FORMAT_WITH_PORT);
    return text;
}

NetAddress SocketTestAddress(const char* text) {
    NetAddress address;
    EXPECT_TRUE(AddressFromString(&address, text, 0)) << text;
    return address;
}

NetAddress SocketTestLoopback(int family, uint16_t port) {
    return SocketTestAddress(
        ((family == AF_INET ? "127.0.0.1:" : "[::1]:") + std::to_string(port)).c_str());
}

// Waits until no socket object is left: none can notify any more. A socket
// frees itself after its last notification and tells no one, so only the
// live count shows it, and it is polled.
::testing::AssertionResult SocketTestWaitNoSockets() {
    const auto deadline = std::chrono::steady_clock::now() + SOCKET_TEST_TIMEOUT;
    while (const int32_t live = PerfGet(PERF_SOCKETS_LIVE)) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << live << " sockets still live";
        // The pause keeps the poll from spinning; the result is at most about a millisecond late.
        ThreadSleep(1);
    }
    return ::testing::AssertionSuccess();
}

// Whether a socket can bind to ::1, decided once: some machines and
// containers run without IPv6.
bool SocketTestHasIPv6Loopback() {
    static const bool available = [] {
        const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_storage local;
        // Port 0 takes any free port, so a failed bind tells about the address and not about a
        // port in use.
        const socklen_t bytes = AddressToSockAddr(SocketTestLoopback(AF_INET6, 0), &local);
        const bool bound = !bind(fd, reinterpret_cast<sockaddr*>(&local), bytes);
        close(fd);
        return bound;
    }();
    return available;
}
constexpr const char* SOCKET_TEST_NO_IPV6 = "no IPv6 loopback: no socket binds to ::1";

// ---------------------------------------------------------------------------
// Plain system sockets for the other end.

NetAddress SocketTestName(int fd, bool peer) {
    sockaddr_storage name;
    socklen_t bytes = sizeof(name);
    NetAddress address;
    // On failure the address stays as it was constructed, and the caller's comparison shows the
    // error.
    if (!(peer ? getpeername : getsockname)(fd, reinterpret_cast<sockaddr*>(&name), &bytes))
        AddressFromSockAddr(reinterpret_cast<sockaddr*>(&name), bytes, &address);
    return address;
}

int SocketTestRawListen(int family, uint16_t* port, int backlog = 16) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage local;
    const socklen_t bytes = AddressToSockAddr(SocketTestLoopback(family, 0), &local);
    // The system picks the port, because the bind asks for port 0; it is read back from the
    // socket's own name below. Tests therefore do not compete for fixed ports.
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), bytes), 0);
    EXPECT_EQ(listen(fd, backlog), 0);
    *port = AddressGetPort(SocketTestName(fd, false));
    return fd;
}

bool SocketTestPoll(int fd, short events) {
    pollfd entry = {fd, events, 0};
    // A hang-up or an error counts as ready even though it was not asked for, so a reader goes on
    // to recv and learns how the stream ended. A timeout (0) and a failed poll (-1) both give
    // false.
    return poll(&entry, 1, SOCKET_TEST_TIMEOUT_MS) == 1;
}

int SocketTestRawAccept(int listenFd) {
    // Polling first bounds the wait: a connection that never comes gives -1 after ten seconds,
    // where a plain accept would block the test for good.
    return SocketTestPoll(listenFd, POLLIN) ? accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC)
                                            : -1;
}

int SocketTestRawConnect(const NetAddress& target) {
    sockaddr_storage remote;
    const socklen_t bytes = AddressToSockAddr(target, &remote);
    const int fd = socket(remote.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&remote), bytes), 0) << strerror(errno);
    return fd;
}

void SocketTestRawWrite(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error; otherwise SIGPIPE would end the test process. The
        // assertion below leaves this helper only, not the test that called it.
        const ssize_t moved = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        ASSERT_GT(moved, 0) << strerror(errno);
        done += size_t(moved);
    }
}

// Reads until `bytes` have come or the stream ends; *error receives the
// error that ended it (0 for its end).
std::string SocketTestRawRead(int fd, size_t bytes, int* error = nullptr) {
    std::string data;
    char chunk[65536];
    while (data.size() < bytes) {
        // A timeout returns what has come so far and leaves *error untouched, so a caller can tell
        // it from an end of the stream.
        if (!SocketTestPoll(fd, POLLIN))
            break;
        // The request is capped at what is still wanted, so bytes beyond it stay in the system's
        // buffer for the next read.
        const ssize_t moved = recv(fd, chunk, std::min(sizeof(chunk), bytes - data.size()), 0);
        if (moved <= 0) {
            if (error)
                *error = moved ? errno : 0;
            break;
        }
        data.append(chunk, size_t(moved));
    }
    return data;
}

// The error with which the stream ends: 0 for a graceful end.
int SocketTestRawEnd(int fd) {
    // -1 survives a timeout, and so matches neither 0 nor an errno value such as ECONNRESET.
    int error = -1;
    // The limit is out of reach, so this reads and drops whatever data is left until the stream
    // ends.
    SocketTestRawRead(fd, ~size_t(0), &error);
    return error;
}

void SocketTestRawReset(int fd) {
    // Lingering for zero seconds makes close drop unsent data and send a reset in place of the
    // orderly end.
    const linger reset = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(fd);
}

std::string SocketTestPattern(size_t bytes, unsigned seed) {
    std::string data(bytes, 0);
    // The same size and seed give the same bytes, so a test can build the expected data again. The
    // byte is taken from the top of the state, since the low bits of such a generator repeat after
    // short periods. Seed 0 starts at state 1, steps to 1015568748 and yields byte 60.
    uint32_t state = seed * 2654435761u + 1;
    for (char& ch : data) {
        state = state * 1664525u + 1013904223u;
        ch = char(state >> 24);
    }
    return data;
}

// ---------------------------------------------------------------------------
// Sinks that record what they hear.

class CSocketTestSink final : public ISocketNotify {
public:
    // Answers OnSocketRead: how much of the data to process and whether to
    // go on reading. By default everything, and on.
    std::function<bool(ISocket* socket, const std::string& data, uint32_t* processed)> onRead;
    // Answers OnSocketConnect; by default: read.
    std::function<bool(ISocket* socket)> onConnect;

    // A test that stops early still hears the socket's end before the sink
    // goes.
    ~CSocketTestSink() override {
        // Null when the connect failed or was never reported: then there is no reference to give
        // back.
        if (!m_socket)
            return;
        if (Events().find('d') == std::string::npos) {
            m_socket->Disconnect();
            // The last notification uses this object's mutex and strings, so they must not be
            // destroyed before it has come.
            EXPECT_TRUE(WaitEvent('d'));
        }
        m_socket->Release();
    }

    // Keeps a reference to the socket.
    void Adopt(ISocket* socket) {
        // This reference keeps the pointer usable after the connection has ended, which tests rely
        // on when they call Send on an ended socket. The destructor gives back one reference, so a
        // sink adopts one socket only.
        socket->AddRef();
        std::lock_guard<std::mutex> hold(m_mutex);
        m_socket = socket;
    }

    bool OnSocketConnect(ISocket* socket, const NetAddress* addresses) override {
        // Adopting comes before recording: a test that wakes on 'c' calls Socket() at once and
        // must not get null.
        Adopt(socket);
        Record('c', addresses);
        return onConnect ? onConnect(socket) : true;
    }
    void OnSocketConnectFailed(const NetAddress* addresses) override { Record('f', addresses); }
    void OnSocketDisconnect(ISocket*) override { Record('d', nullptr); }
    bool OnSocketRead(ISocket* socket, uint32_t bytes, const void* data,
                      uint32_t* bytesProcessed) override {
        const std::string chunk(static_cast<const char*>(data), bytes);
        *bytesProcessed = bytes;
        // The callback runs without the mutex, because it may call Received(), which locks it, and
        // the mutex is not recursive. *bytesProcessed is already set to the full size, so a
        // callback that leaves it alone processes everything.
        const bool keep = onRead ? onRead(socket, chunk, bytesProcessed) : true;
        std::lock_guard<std::mutex> hold(m_mutex);
        m_reads.push_back(chunk);
        // Only the processed part counts as received, while m_reads keeps the whole chunk. Bytes
        // left over come again in a later chunk and would otherwise be counted twice: 10 processed
        // out of 25 add 10 here. The minimum covers a callback that claims more than it was given.
        m_received.append(chunk, 0, std::min<size_t>(*bytesProcessed, chunk.size()));
        m_events += 'r';
        m_threads.push_back(SocketTestThreadName());
        m_changed.notify_all();
        return keep;
    }

    // The condition is evaluated with the mutex held, so it must look at the members directly;
    // calling Events() or Received() in it would lock the mutex a second time.
    bool Wait(const std::function<bool()>& done) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, SOCKET_TEST_TIMEOUT, done);
    }
    bool WaitEvent(char kind) {
        return Wait([&] { return m_events.find(kind) != std::string::npos; });
    }
    bool WaitReceived(size_t bytes) {
        // At least, not exactly: one read may carry more than the test is waiting for.
        return Wait([&] { return m_received.size() >= bytes; });
    }
    // Events with repeated reads folded into one 'r': "crd" and the like.
    std::string Events() {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::string folded;
        for (char kind : m_events) {
            // How many reads a transfer takes depends on how the stream was cut up, so "crrrd"
            // becomes "crd" and tests can compare the order alone. Reads with another event
            // between them stay separate.
            if (kind != 'r' || folded.empty() || folded.back() != 'r')
                folded += kind;
        }
        return folded;
    }
    std::string Received() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received;
    }
    std::vector<std::string> Reads() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_reads;
    }
    std::vector<std::string> Threads() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_threads;
    }
    NetAddress Remote() {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Index 0 is the remote end and index 1 the local one, in the order the notifications pass
        // them.
        return m_addresses[0];
    }
    NetAddress Local() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_addresses[1];
    }
    ISocket* Socket() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_socket;
    }

private:
    void Record(char kind, const NetAddress* addresses) {
        std::lock_guard<std::mutex> hold(m_mutex);
        // A disconnect brings no addresses and leaves those of the connect in place.
        if (addresses) {
            m_addresses[0] = addresses[0];
            m_addresses[1] = addresses[1];
        }
        m_events += kind;
        // One name per event, so the first name belongs to the first event.
        m_threads.push_back(SocketTestThreadName());
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_events;
    std::string m_received;
    std::vector<std::string> m_reads;
    std::vector<std::string> m_threads;
    NetAddress m_addresses[2];
    ISocket* m_socket = nullptr;
};

// Owns the sinks of the sockets it accepted, and destroying it ends those connections that are
// still open. Peers, locals and thread names get one entry for each socket offered, sinks only for
// accepted ones, so the indexes agree as long as nothing is refused.
class CListenerTestSink final : public IListenerNotify {
public:
    // Prepares the sink of each accepted socket; set refuse to refuse them.
    std::function<void(CSocketTestSink& sink)> configure;
    bool refuse = false;

    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override {
        std::unique_ptr<CSocketTestSink> sink;
        if (!refuse) {
            sink = std::make_unique<CSocketTestSink>();
            // An accepted socket gets no OnSocketConnect, so its reference has to be taken here,
            // before the callback or a test can ask for the socket.
            sink->Adopt(socket);
            if (configure)
                configure(*sink);
        }
        // Taken before the sink moves into the vector, after which the local pointer is empty. It
        // stays null for a refusal.
        ISocketNotify* notify = sink.get();
        std::lock_guard<std::mutex> hold(m_mutex);
        m_threads.push_back(SocketTestThreadName());
        m_peers.push_back(addresses[0]);
        m_locals.push_back(addresses[1]);
        if (sink)
            m_accepted.push_back(std::move(sink));
        // The sink is stored before anyone wakes, so Accepted() finds it as soon as WaitOffered()
        // has returned.
        m_changed.notify_all();
        return notify;
    }
    void OnListenerClosed() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        ++m_closed;
        m_changed.notify_all();
    }

    bool WaitOffered(size_t count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, SOCKET_TEST_TIMEOUT,
                                  [&] { return m_peers.size() >= count; });
    }
    bool WaitClosed() {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, SOCKET_TEST_TIMEOUT, [&] { return m_closed > 0; });
    }
    CSocketTestSink& Accepted(size_t index) {
        std::lock_guard<std::mutex> hold(m_mutex);
        // The reference stays good while more sockets are accepted: the vector may move its
        // pointers, but the sinks themselves stay where they are. An index out of range throws.
        return *m_accepted.at(index);
    }
    size_t AcceptedCount() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_accepted.size();
    }
    NetAddress Peer(size_t index) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_peers.at(index);
    }
    NetAddress Local(size_t index) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_locals.at(index);
    }
    std::string Thread(size_t index) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_threads.at(index);
    }
    unsigned ClosedCount() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_closed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<CSocketTestSink>> m_accepted;
    std::vector<NetAddress> m_peers;
    std::vector<NetAddress> m_locals;
    std::vector<std::string> m_threads;
    unsigned m_closed = 0;
};

// Records the outcome of noted sends. The data pointer is kept only to be compared with the one
// the test passed in, not to be read.
class CSendTestSink final : public ISocketSendNotify {
public:
    // What OnSendComplete returns; false makes the socket disconnect.
    bool answer = true;

    bool OnSendComplete(ISocket*, bool success, uint32_t bytes, const void* data) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back({success, bytes, data});
        m_changed.notify_all();
        return answer;
    }
    bool WaitCalls(size_t count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, SOCKET_TEST_TIMEOUT,
                                  [&] { return m_calls.size() >= count; });
    }
    struct Call {
        bool success;
        uint32_t bytes;
        const void* data;
    };
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> hold(m_mutex);
        // A copy, so the test can look at it without the lock while further calls come in.
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

void SocketTestConnect(const NetAddress& remote, ISocketNotify* sink,
                       const std::string& sendData = "", uint32_t* connectId = nullptr,
                       uint32_t timeLimitMs = 0, unsigned bufferSize = 0, unsigned flags = 0) {
    // The empty address and port 0 leave the local end to the system, and one size serves for both
    // buffers.
    SocketConnect(connectId, remote, sink, uint32_t(sendData.size()), sendData.data(), timeLimitMs,
                  NetAddress(), 0, bufferSize, bufferSize, flags);
}

IListener* SocketTestListen(const NetAddress& address, IListenerNotify* sink, uint16_t* port,
                            unsigned flags = 0) {
    *port = 0;
    IListener* listener = nullptr;
    // The port goes in as 0 and comes back as the one the system chose. On failure the caller
    // still gets whatever the call left in listener, with the expectation reported.
    EXPECT_TRUE(SocketCreateListener(port, sink, &listener, 0, 0, address, flags));
    EXPECT_NE(*port, 0);
    return listener;
}

// A port on which nothing listens.
uint16_t SocketTestClosedPort() {
    uint16_t port;
    // The system hands out a free port, and closing the socket at once leaves nobody behind it.
    close(SocketTestRawListen(AF_INET, &port));
    return port;
}

// A listener whose queue is full: connects to it neither succeed nor fail.
struct SocketTestFullListener {
    uint16_t port = 0;
    int fd = -1;
    std::vector<int> waiting;

    // Connects until one connect is left hanging.
    SocketTestFullListener() {
        // Nothing is ever accepted from this listener, so with a backlog of 0 its queue fills
        // after a few connects and Linux leaves later ones unanswered.
        fd = SocketTestRawListen(AF_INET, &port, 0);
        sockaddr_storage remote;
        const socklen_t bytes = AddressToSockAddr(SocketTestLoopback(AF_INET, port), &remote);
        for (int i = 0; i < 32; ++i) {
            // Non-blocking, so that connect returns while the handshake is still open; a blocking
            // one would hang on the very connect this loop is looking for.
            const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(client, reinterpret_cast<sockaddr*>(&remote), bytes);
            // Kept open until the destructor runs: the connected clients are what fills the queue.
            waiting.push_back(client);
            pollfd entry = {client, POLLOUT, 0};
            // No answer within half a second means the handshake did not finish, so the queue is
            // full. A connect that went through makes the descriptor writable, and the loop tries
            // another.
            if (!poll(&entry, 1, 500))
                return;
        }
        ADD_FAILURE() << "every connect went through";
    }
    ~SocketTestFullListener() {
        for (int client : waiting)
            close(client);
        close(fd);
    }
};

// The test clock, when set.
std::atomic<uint32_t> s_socketTestNow{0};
// A plain function over an atomic, since the test moves the time on while socket threads may be
// reading it.
uint32_t SocketTestClock() {
    return s_socketTestNow.load();
}

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformInit();
        // A fatal failure here skips the test body: sockets left over from elsewhere would spoil
        // the counters it compares.
        ASSERT_TRUE(SocketTestWaitNoSockets());
    }
    void TearDown() override {
        // Takes the test clock away even when the test body stopped early, so that it does not
        // reach the next test.
        SocketSetClock(nullptr);
        // The sinks are locals of the test body and have released their references by now, so a
        // socket that is still live was leaked or never ended.
        EXPECT_TRUE(SocketTestWaitNoSockets());
    }
};

// ---------------------------------------------------------------------------
// Connecting

class SocketFamilyTest : public SocketTest, public ::testing::WithParamInterface<int> {};

TEST_P(SocketFamilyTest, ConnectsReadsWritesAndEndsWithTheLastNotification) {
    const int family = GetParam();
    TEST_REQUIRE(family == AF_INET || SocketTestHasIPv6Loopback(), SOCKET_TEST_NO_IPV6);
    uint16_t port;
    const int server = SocketTestRawListen(family, &port);
    CSocketTestSink sink;
    uint32_t connectId = 0;
    SocketTestConnect(SocketTestLoopback(family, port), &sink, "hello", &connectId);
    EXPECT_NE(connectId, 0u);
    const int peer = SocketTestRawAccept(server);
    ASSERT_GE(peer, 0);
    // The data given to the connect arrives first.
    EXPECT_EQ(SocketTestRawRead(peer, 5), "hello");
    ASSERT_TRUE(sink.WaitEvent('c'));
    EXPECT_EQ(SocketTestText(sink.Remote()), SocketTestText(SocketTestLoopback(family, port)));
    // The program's local address is checked against the other end's view of its peer, which is
    // the same endpoint.
    EXPECT_EQ(SocketTestText(sink.Local()), SocketTestText(SocketTestName(peer, true)));
    // The address carries its own family numbers, 2 and 23. On Linux AF_INET is 2 as well but
    // AF_INET6 is 10, so the system constant cannot be compared directly.
    EXPECT_EQ(sink.Remote().family, family == AF_INET ? 2 : 23);

    SocketTestRawWrite(peer, "world");
    ASSERT_TRUE(sink.WaitReceived(5));
    EXPECT_EQ(sink.Received(), "world");
    EXPECT_TRUE(sink.Socket()->Send(3, "abc"));
    // The empty buffer in the middle must add nothing and cut nothing off. With the send before it
    // the other end reads 3 + 2 + 0 + 3 = 8 bytes.
    const SocketBuffer buffers[] = {{2, "de"}, {0, ""}, {3, "fgh"}};
    EXPECT_TRUE(sink.Socket()->SendBuffers(3, buffers));
    EXPECT_EQ(SocketTestRawRead(peer, 8), "abcdefgh");

    close(peer);
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_EQ(sink.Events(), "crd");
    for (const std::string& thread : sink.Threads())
        EXPECT_EQ(thread.rfind("ThreadPoolSocket", 0), 0u) << thread;
    // Nothing starts on a socket that has ended.
    EXPECT_FALSE(sink.Socket()->Send(3, "xyz"));
    close(server);
}

INSTANTIATE_TEST_SUITE_P(Loopback, SocketFamilyTest, ::testing::Values(AF_INET, AF_INET6),
                         [](const auto& info) { return info.param == AF_INET ? "IPv4" : "IPv6"; });

TEST_F(SocketTest, RefusedConnectFailsAndNeverDisconnects) {
    CSocketTestSink sink;
    const NetAddress remote = SocketTestLoopback(AF_INET, SocketTestClosedPort());
    SocketTestConnect(remote, &sink, "data");
    ASSERT_TRUE(sink.WaitEvent('f'));
    // Once no socket is left, no further notification can come, so the comparison below proves
    // that no 'd' follows the 'f'. Checking right after WaitEvent could miss a late one.
    ASSERT_TRUE(SocketTestWaitNoSockets());
    EXPECT_EQ(sink.Events(), "f");
    EXPECT_EQ(SocketTestText(sink.Remote()), SocketTestText(remote));
    // The address the socket was bound to: any address of the family.
    EXPECT_EQ(SocketTestText(sink.Local()), "0.0.0.0:0");
    EXPECT_EQ(sink.Threads()[0].rfind("ThreadPoolSocket", 0), 0u);
}

TEST_F(SocketTest, ConnectWithoutAFamilyFails) {
    CSocketTestSink sink;
    // The call itself returns nothing: even a target that can never work is reported through the
    // sink, with empty addresses.
    SocketTestConnect(NetAddress(), &sink);
    ASSERT_TRUE(sink.WaitEvent('f'));
    EXPECT_TRUE(AddressIsEmpty(sink.Remote()));
    EXPECT_TRUE(AddressIsEmpty(sink.Local()));
}

TEST_F(SocketTest, ConnectBindsTheLocalAddressAndPort) {
    uint16_t port;
    const int server = SocketTestRawListen(AF_INET, &port);
    // A port that was free a moment ago, so that the bind to it can be expected to work.
    const uint16_t localPort = SocketTestClosedPort();
    CSocketTestSink sink;
    SocketConnect(nullptr, SocketTestLoopback(AF_INET, port), &sink, 0, nullptr, 0,
                  SocketTestAddress("127.0.0.1"), localPort, 0, 0, 0);
    const int peer = SocketTestRawAccept(server);
    ASSERT_TRUE(sink.WaitEvent('c'));
    // Checked from both sides: the address the other end sees, and the one the sink was told.
    EXPECT_EQ(SocketTestText(SocketTestName(peer, true)), "127.0.0.1:" + std::to_string(localPort));
    EXPECT_EQ(SocketTestText(sink.Local()), "127.0.0.1:" + std::to_string(localPort));
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
    close(peer);

    // A port in use: the bind fails, and so does the connect.
    CLogCatcher lines;
    CSocketTestSink taken;
    // The listener still holds this port, which is why it is closed only at the end of the test.
    // The sink is told the local port that was asked for, although the bind to it failed.
    SocketConnect(nullptr, SocketTestLoopback(AF_INET, port), &taken, 0, nullptr, 0, NetAddress(),
                  port, 0, 0, 0);
    ASSERT_TRUE(taken.WaitEvent('f'));
    EXPECT_EQ(SocketTestText(taken.Local()), "0.0.0.0:" + std::to_string(port));
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR,
                          u"bind(port " + SocketTestWide(std::to_string(port)) + u") failed (98)"));
    close(server);
}

// More data than the buffers hold goes out before the connect is reported.
TEST_F(SocketTest, ConnectSendsItsDataBeforeReporting) {
    uint16_t port;
    const int server = SocketTestRawListen(AF_INET, &port);
    const std::string data = SocketTestPattern(1 << 20, 1);
    CSocketTestSink sink;
    SocketTestConnect(SocketTestLoopback(AF_INET, port), &sink, data, nullptr, 0, 4096);
    const int peer = SocketTestRawAccept(server);
    ASSERT_GE(peer, 0);
    // The other end must read before the test waits for 'c': a megabyte does not fit into the
    // buffers, so the report would not come while nobody reads.
    std::string received = SocketTestRawRead(peer, data.size());
    // Compared inside EXPECT_TRUE, so that a failure does not print a megabyte of bytes.
    EXPECT_TRUE(received == data);
    ASSERT_TRUE(sink.WaitEvent('c'));
    close(peer);
    ASSERT_TRUE(sink.WaitEvent('d'));
    close(server);
}

TEST_F(SocketTest, ConnectPastItsTimeLimitFails) {
    SocketTestFullListener full;
    CSocketTestSink sink;
    // The full listener never answers, so the limit of 100 ms is what ends this connect.
    SocketTestConnect(SocketTestLoopback(AF_INET, full.port), &sink, "", nullptr, 100);
    ASSERT_TRUE(sink.WaitEvent('f'));
    ASSERT_TRUE(SocketTestWaitNoSockets());
    EXPECT_EQ(sink.Events(), "f");
}

// A time limit of 0 is 10 seconds.
TEST_F(SocketTest, DefaultTimeLimitIsTenSeconds) {
    SocketTestFullListener full;
    // The test clock starts at the present time and is installed before the connect, so the
    // connect's start and its limit are measured on the same clock.
    s_socketTestNow.store(TimeGetMs());
    SocketSetClock(SocketTestClock);
    CSocketTestSink sink;
    SocketTestConnect(SocketTestLoopback(AF_INET, full.port), &sink);
    // Jumps straight to the limit, so ten real seconds need not pass.
    s_socketTestNow.fetch_add(10000);
    ASSERT_TRUE(sink.WaitEvent('f'));
    EXPECT_EQ(sink.Events(), "f");
}

TEST_F(SocketTest, CancelledConnectFails) {
    SocketTestFullListener full;
    CSocketTestSink sink;
    uint32_t connectId = 0;
    SocketTestConnect(SocketTestLoopback(AF_INET, full.port), &sink, "", &connectId);
    // An id that belongs to no connect of this test; the call has to go by without harm before the
    // real id is cancelled.
    SocketCancelConnect(connectId + 1000);
    SocketCancelConnect(connectId);
    ASSERT_TRUE(sink.WaitEvent('f'));
    ASSERT_TRUE(SocketTestWaitNoSockets());
    EXPECT_EQ(sink.Events(), "f");
}

TEST_F(SocketTest, ConnectIdsDiffer) {
    SocketTestFullListener full;
    CSocketTestSink first;
    CSocketTestSink second;
    uint32_t firstId = 0;
    uint32_t secondId = 0;
    SocketTestConnect(SocketTestLoopback(AF_INET, full.port), &first, "", &firstId);
    // Both connects hang at the full listener, so both ids are in use at the same time and must
    // differ.
    SocketTestConnect(SocketTestLoopback(AF_INET, full.port), &second, "", &secondId);
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(firstId, secondId);
    SocketCancelConnect(firstId);
    ASSERT_TRUE(first.WaitEvent('f'));
    SocketCancelConnect(secondId);
    ASSERT_TRUE(second.WaitEvent('f'));
}

// ---------------------------------------------------------------------------
// Reading

// A connected pair: the program's socket (sink) and the system socket of
// the other end.
struct SocketTestPair {
    int server = -1;
    int peer = -1;

    void Open(CSocketTestSink* sink, unsigned bufferSize = 0, unsigned flags = 0,
              int peerReceiveBytes = 0) {
        uint16_t port;
        server = SocketTestRawListen(AF_INET, &port);
        // Set on the listening socket because accepted sockets inherit it. It keeps the other
        // end's receive window small from the start of the connection.
        if (peerReceiveBytes)
            setsockopt(server, SOL_SOCKET, SO_RCVBUF, &peerReceiveBytes, sizeof(peerReceiveBytes));
        SocketTestConnect(SocketTestLoopback(AF_INET, port), sink, "", nullptr, 0, bufferSize,
                          flags);
        peer = SocketTestRawAccept(server);
        // A failed assertion returns from Open only. The test goes on, with peer at -1.
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(sink->WaitEvent('c'));
    }
    ~SocketTestPair() {
        // A test that closed the peer itself sets it to -1, since the number may belong to another
        // descriptor by now. Tests declare the sink before the pair, so the peer closes first and
        // the sink's destructor then waits for the end.
        if (peer >= 0)
            close(peer);
        close(server);
    }
};

TEST_F(SocketTest, UnprocessedBytesComeAgainBeforeNewOnes) {
    CSocketTestSink sink;
    std::atomic<bool> tookTen{false};
    // Nothing until 25 bytes are there, then 10 of them, then everything.
    sink.onRead = [&](ISocket*, const std::string& data, uint32_t* processed) {
        // Once ten bytes were taken, *processed keeps its preset value and each later chunk is
        // processed whole. Until then the writes may arrive in pieces, and a chunk shorter than 25
        // bytes is left untouched to grow.
        if (!tookTen.load()) {
            *processed = data.size() >= 25 ? 10 : 0;
            tookTen.store(data.size() >= 25);
        }
        return true;
    };
    SocketTestPair pair;
    pair.Open(&sink);
    const std::string first = "0123456789ABCDEFGHIJKLMNO";
    SocketTestRawWrite(pair.peer, first);
    ASSERT_TRUE(sink.WaitReceived(10));
    SocketTestRawWrite(pair.peer, "xyz");
    ASSERT_TRUE(sink.WaitReceived(28));
    EXPECT_EQ(sink.Received(), first + "xyz");
    const std::vector<std::string> reads = sink.Reads();
    // The 15 bytes left from the first chunk and the 3 new ones come as one read of 18.
    EXPECT_EQ(reads.back(), "ABCDEFGHIJKLMNOxyz");
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
}

TEST_F(SocketTest, FalseFromReadEndsTheConnection) {
    CSocketTestSink sink;
    sink.onRead = [](ISocket*, const std::string&, uint32_t*) { return false; };
    SocketTestPair pair;
    pair.Open(&sink);
    SocketTestRawWrite(pair.peer, "stop");
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_EQ(sink.Events(), "crd");
    // Refusing a read ends the connection the hard way: the other end sees a reset, not an orderly
    // end.
    EXPECT_EQ(SocketTestRawEnd(pair.peer), ECONNRESET);
}

// A full read buffer that the sink does not process stops reading quietly.
TEST_F(SocketTest, FullUnprocessedBufferStopsReading) {
    CSocketTestSink sink;
    sink.onRead = [](ISocket*, const std::string&, uint32_t* processed) {
        *processed = 0;
        return true;
    };
    SocketTestPair pair;
    pair.Open(&sink);
    CLogCatcher lines;
    // More than the read buffer holds. As nothing is processed, the chunk grows to 1460 bytes, no
    // room is left, and the connection ends.
    SocketTestRawWrite(pair.peer, SocketTestPattern(3000, 2));
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_EQ(sink.Reads().back().size(), 1460u);
    EXPECT_EQ(lines.Count(), 0u);
}

// With large reads the buffer holds SOCKET_LARGE_READ_BYTES: a sink that
// processes nothing hears them all before reading stops quietly.
TEST_F(SocketTest, FullUnprocessedLargeBufferStopsReading) {
    CSocketTestSink sink;
    sink.onRead = [](ISocket*, const std::string&, uint32_t* processed) {
        *processed = 0;
        return true;
    };
    SocketTestPair pair;
    pair.Open(&sink, 0, ISocket::FLAG_LARGE_READS);
    CLogCatcher lines;
    // The 5000 bytes beyond the buffer make sure it fills up, so the last read has exactly the
    // buffer's size.
    const std::string data = SocketTestPattern(SOCKET_LARGE_READ_BYTES + 5000, 7);
    SocketTestRawWrite(pair.peer, data);
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_TRUE(sink.Reads().back() == data.substr(0, SOCKET_LARGE_READ_BYTES));
    EXPECT_EQ(lines.Count(), 0u);
}

// Unprocessed bytes move to the front of a large buffer and new ones are
// read behind them: the sink waits for 50,000 bytes each time and leaves
// the last 1,000 of them for the next call.
TEST_F(SocketTest, LargeReadsCarryUnprocessedBytes) {
    const std::string data = SocketTestPattern(1 << 20, 8);
    CSocketTestSink sink;
    size_t processedSoFar = 0;
    sink.onRead = [&](ISocket*, const std::string& chunk, uint32_t* processed) {
        const size_t size = chunk.size();
        // Without this case the tail of the data could stay below 50,000 bytes, never be
        // processed, and leave the test waiting. Otherwise a chunk of 60,000 gives 59,000
        // processed and 1,000 carried over, and one of 20,000 gives none.
        const bool last = processedSoFar + size == data.size();
        *processed = uint32_t(last ? size : size >= 50000 ? size - 1000 : 0);
        processedSoFar += *processed;
        return true;
    };
    SocketTestPair pair;
    pair.Open(&sink, 0, ISocket::FLAG_LARGE_READS);
    CLogCatcher lines;
    SocketTestRawWrite(pair.peer, data);
    ASSERT_TRUE(sink.WaitReceived(data.size()));
    EXPECT_TRUE(sink.Received() == data);
    size_t largest = 0;
    for (const std::string& read : sink.Reads())
        largest = std::max(largest, read.size());
    // Proves that chunks did build up to the size the sink waits for, and below that they stayed
    // within the buffer.
    EXPECT_GE(largest, 50000u);
    EXPECT_LE(largest, size_t(SOCKET_LARGE_READ_BYTES));
    EXPECT_EQ(lines.Count(), 0u);
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
}

TEST_F(SocketTest, ProcessingMoreThanReceivedAssertsAndStops) {
    CSocketTestSink sink;
    sink.onRead = [](ISocket*, const std::string& data, uint32_t* processed) {
        *processed = uint32_t(data.size() + 1);
        return true;
    };
    SocketTestPair pair;
    pair.Open(&sink);
    // Installed before the write, because the assertion is raised while the data is handled on
    // another thread. The sink claims four bytes out of three.
    CAssertCatcher asserts;
    SocketTestRawWrite(pair.peer, "abc");
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"bytesProcessed <= m_bytesLeft"});
}

TEST_F(SocketTest, ConnectAnsweredWithFalseReadsNothing) {
    CSocketTestSink sink;
    sink.onConnect = [](ISocket*) { return false; };
    SocketTestPair pair;
    pair.Open(&sink);
    ASSERT_TRUE(sink.WaitEvent('d'));
    // No 'r': false from the connect notification ends the connection before anything is read.
    EXPECT_EQ(sink.Events(), "cd");
}

// ---------------------------------------------------------------------------
// Ending

TEST_F(SocketTest, PeerHalfCloseEndsAfterTheData) {
    CSocketTestSink sink;
    SocketTestPair pair;
    pair.Open(&sink);
    SocketTestRawWrite(pair.peer, "last words");
    // Ends only the peer's sending side, so its descriptor stays open. The program's socket must
    // deliver the data first and then treat the end of the stream as the end of the connection.
    shutdown(pair.peer, SHUT_WR);
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_EQ(sink.Received(), "last words");
    EXPECT_EQ(sink.Events(), "crd");
}

TEST_F(SocketTest, PeerResetEndsTheConnection) {
    CSocketTestSink sink;
    SocketTestPair pair;
    pair.Open(&sink);
    SocketTestRawReset(pair.peer);
    // SocketTestRawReset has closed the descriptor, so the pair's destructor must not close that
    // number again.
    pair.peer = -1;
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_EQ(sink.Events(), "cd");
    EXPECT_FALSE(sink.Socket()->Send(1, "x"));
}

TEST_F(SocketTest, DisconnectResetsAndCloseEndsGracefully) {
    for (const bool reset : {true, false}) {
        CSocketTestSink sink;
        SocketTestPair pair;
        pair.Open(&sink);
        // Sent right before the end, to tell the two endings apart: after Close the data must
        // still arrive, after Disconnect the test looks only at the error and not at whether the
        // data came through.
        sink.Socket()->Send(4, "tail");
        if (reset)
            sink.Socket()->Disconnect();
        else
            sink.Socket()->Close();
        ASSERT_TRUE(sink.WaitEvent('d'));
        EXPECT_EQ(sink.Events(), "cd");
        if (reset) {
            EXPECT_EQ(SocketTestRawEnd(pair.peer), ECONNRESET);
        } else {
            EXPECT_EQ(SocketTestRawRead(pair.peer, 4), "tail");
            EXPECT_EQ(SocketTestRawEnd(pair.peer), 0);
        }
        // A second end changes nothing.
        sink.Socket()->Disconnect();
        // Calls on an ended socket are allowed through the sink's reference and must not bring a
        // second notification or a crash.
        sink.Socket()->SetNagle(false);
    }
}

// ---------------------------------------------------------------------------
// Writing

// The other end reads nothing until the test lets it: the program's socket
// then has a write in flight and queues the rest.
struct SocketTestBlockedPair : SocketTestPair {
    std::string stuffed;

    void OpenBlocked(CSocketTestSink* sink) {
        // Small buffers on both ends, so that little of the data can leave while the peer does not
        // read.
        Open(sink, 4096, 0, 4096);
        stuffed = SocketTestPattern(4 << 20, 3);
        // Four megabytes against buffers of a few kilobytes: the write cannot finish, and the
        // counter below confirms that part of it is still in flight. The pattern is a member
        // because tests compare the stream with it later.
        ASSERT_TRUE(sink->Socket()->Send(uint32_t(stuffed.size()), stuffed.data()));
        ASSERT_GT(PerfGet(PERF_SOCKET_BYTES_WRITING), 0);
    }
};

TEST_F(SocketTest, SendsLeaveInCallOrderBehindAWriteInFlight) {
    CSocketTestSink sink;
    SocketTestBlockedPair pair;
    pair.OpenBlocked(&sink);
    CSendTestSink sent;
    const std::string noted = "[noted]";
    // The counter is for the whole process, so the test compares differences.
    const int32_t queuedBefore = PerfGet(PERF_SOCKET_BYTES_QUEUED);
    EXPECT_TRUE(sink.Socket()->Send(3, "one"));
    EXPECT_TRUE(sink.Socket()->SendNotify(&sent, uint32_t(noted.size()), noted.data()));
    EXPECT_TRUE(sink.Socket()->Send(3, "two"));
    const SocketBuffer buffers[] = {{5, "three"}, {4, "four"}};
    EXPECT_TRUE(sink.Socket()->SendBuffers(2, buffers));
    // 3 + 7 + 3 + 9 = 22 bytes; the large write counts as in flight, not as queued. This has to be
    // checked before the peer reads, since reading lets the queue drain.
    EXPECT_EQ(PerfGet(PERF_SOCKET_BYTES_QUEUED) - queuedBefore, int32_t(3 + noted.size() + 3 + 9));
    const std::string expected = pair.stuffed + "one" + noted + "twothreefour";
    EXPECT_TRUE(SocketTestRawRead(pair.peer, expected.size()) == expected);
    ASSERT_TRUE(sent.WaitCalls(1));
    const CSendTestSink::Call call = sent.Calls()[0];
    EXPECT_TRUE(call.success);
    EXPECT_EQ(call.bytes, noted.size());
    // The notification hands back the caller's own pointer, not the address of a copy.
    EXPECT_EQ(call.data, noted.data());
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_EQ(PerfGet(PERF_SOCKET_BYTES_QUEUED), queuedBefore);
}

TEST_F(SocketTest, SendNotifyOnAnIdleSocketStartsAtOnce) {
    CSocketTestSink sink;
    SocketTestPair pair;
    pair.Open(&sink);
    CSendTestSink sent;
    sent.answer = false;  // disconnects
    // Nothing is in flight, so this send does not have to wait in the queue. Its completion
    // returns false, which then ends the connection.
    EXPECT_TRUE(sink.Socket()->SendNotify(&sent, 5, "hello"));
    EXPECT_EQ(SocketTestRawRead(pair.peer, 5), "hello");
    ASSERT_TRUE(sent.WaitCalls(1));
    EXPECT_TRUE(sent.Calls()[0].success);
    ASSERT_TRUE(sink.WaitEvent('d'));
    EXPECT_FALSE(sink.Socket()->SendNotify(&sent, 5, "again"));
    // A send that was refused with false does not call its sink as well, so the count stays at
    // one.
    EXPECT_EQ(sent.Calls().size(), 1u);
}

// Writes queued behind one that never finishes fail when the connection
// ends; their sinks hear of it.
TEST_F(SocketTest, QueuedWritesFailWhenTheConnectionEnds) {
    CSocketTestSink sink;
    SocketTestBlockedPair pair;
    pair.OpenBlocked(&sink);
    CSendTestSink sent;
    EXPECT_TRUE(sink.Socket()->SendNotify(&sent, 5, "first"));
    EXPECT_TRUE(sink.Socket()->SendNotify(&sent, 6, "second"));
    sink.Socket()->Disconnect();
    // Each queued write reports its own failure, so two calls are needed and not one for the
    // connection.
    ASSERT_TRUE(sent.WaitCalls(2));
    EXPECT_FALSE(sent.Calls()[0].success);
    EXPECT_FALSE(sent.Calls()[1].success);
    ASSERT_TRUE(sink.WaitEvent('d'));
    // Zero and not a difference: the write that was in flight must also leave the counter when its
    // connection ends, and no other socket is live.
    EXPECT_EQ(PerfGet(PERF_SOCKET_BYTES_WRITING), 0);
}

TEST_F(SocketTest, OldBacklogDisconnects) {
    // The clock stands still at 1000 before the connection opens, so the backlog's age depends
    // only on the values stored below.
    s_socketTestNow.store(1000);
    SocketSetClock(SocketTestClock);
    CSocketTestSink sink;
    SocketTestBlockedPair pair;
    pair.OpenBlocked(&sink);
    // Queued for 119,999 ms: still waits.
    EXPECT_TRUE(sink.Socket()->Send(1, "a"));
    // One millisecond short of two minutes: a send behind the stuck write is still taken.
    s_socketTestNow.store(1000 + 119999);
    EXPECT_TRUE(sink.Socket()->Send(1, "b"));
    // Three minutes after the start the next send is refused and the connection dropped. The send
    // in between did not make the backlog any younger: the log line shows 180000, counted from
    // 1000.
    s_socketTestNow.store(1000 + 180000);
    const int32_t dropped = PerfGet(PERF_SOCKETS_DROPPED_BACKLOG);
    CLogCatcher lines;
    EXPECT_FALSE(sink.Socket()->Send(1, "c"));
    EXPECT_EQ(PerfGet(PERF_SOCKETS_DROPPED_BACKLOG), dropped + 1);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_PERF, u"Backlog, q:180000, i:180000"));
    ASSERT_TRUE(sink.WaitEvent('d'));
}

TEST_F(SocketTest, LargeTransfersArriveWhole) {
    CSocketTestSink sink;
    SocketTestPair pair;
    pair.Open(&sink, 8192);
    const std::string out = SocketTestPattern(3 << 20, 4);
    const std::string in = SocketTestPattern(3 << 20, 5);
    // A second thread writes, so that both directions carry data at the same time.
    std::thread writer([&] { SocketTestRawWrite(pair.peer, in); });
    // 3,145,728 bytes go out as 31 sends of 100,000 and a last one of 45,728. They are queued
    // faster than they leave, so the order of the queue is tested too.
    for (size_t done = 0; done < out.size(); done += 100000)
        ASSERT_TRUE(sink.Socket()->Send(uint32_t(std::min<size_t>(100000, out.size() - done)),
                                        out.data() + done));
    EXPECT_TRUE(SocketTestRawRead(pair.peer, out.size()) == out);
    writer.join();
    ASSERT_TRUE(sink.WaitReceived(in.size()));
    EXPECT_TRUE(sink.Received() == in);
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
}

TEST_F(SocketTest, ZeroByteSendsAssert) {
    CSocketTestSink sink;
    SocketTestPair pair;
    pair.Open(&sink);
    CSendTestSink sent;
    CAssertCatcher asserts;
    sink.Socket()->Send(0, "");
    sink.Socket()->SendNotify(&sent, 0, "");
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"bytes", "dataBytes"}));
    // A zero-byte noted send asserts but still calls its sink once, so a caller that waits for the
    // completion is not left hanging.
    ASSERT_TRUE(sent.WaitCalls(1));
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
}

TEST_F(SocketTest, NagleSwitchesNoDelay) {
    CSocketTestSink sink;
    SocketTestPair pair;
    // Duplicate asserts on a socket opened without this flag.
    pair.Open(&sink, 0, ISocket::FLAG_ENABLE_DUP);
    for (const bool enable : {false, true}) {
        sink.Socket()->SetNagle(enable);
        // Look at the option through a duplicate of the descriptor.
        TFArray<uint8_t> info;
        ASSERT_TRUE(sink.Socket()->Duplicate(&info, uint32_t(getpid())));
        // The duplicate refers to the same connection, so the option read from it is the
        // original's. Closing it leaves the connection open, because the original descriptor
        // remains.
        const int fd = SocketOpenDuplicate(info.Ptr());
        ASSERT_GE(fd, 0);
        int noDelay = -1;
        socklen_t bytes = sizeof(noDelay);
        getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &bytes);
        // TCP_NODELAY is the opposite of Nagle: switching Nagle off must set the option.
        EXPECT_EQ(noDelay != 0, !enable);
        close(fd);
    }
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
}

// ---------------------------------------------------------------------------
// Listening

TEST_F(SocketTest, ListenerAcceptsOnSocketListenAndCloses) {
    CListenerTestSink listenerSink;
    uint16_t port;
    IListener* listener = SocketTestListen(SocketTestAddress("127.0.0.1"), &listenerSink, &port);
    EXPECT_EQ(listener->GetPort(), port);
    listener->SetBufferSizes(65536, 65536);
    const int client = SocketTestRawConnect(SocketTestLoopback(AF_INET, port));
    ASSERT_TRUE(listenerSink.WaitOffered(1));
    // Accepts are reported on the listener's thread, not on the Socket pool that reports connects
    // and reads.
    EXPECT_EQ(listenerSink.Thread(0), "SocketListen");
    EXPECT_EQ(SocketTestText(listenerSink.Peer(0)), SocketTestText(SocketTestName(client, false)));
    EXPECT_EQ(SocketTestText(listenerSink.Local(0)), "127.0.0.1:" + std::to_string(port));
    CSocketTestSink& accepted = listenerSink.Accepted(0);
    SocketTestRawWrite(client, "ping");
    ASSERT_TRUE(accepted.WaitReceived(4));
    EXPECT_TRUE(accepted.Socket()->Send(4, "pong"));
    EXPECT_EQ(SocketTestRawRead(client, 4), "pong");

    listener->Close();
    // No wait is needed: Close has notified the sink by the time it returns.
    EXPECT_EQ(listenerSink.ClosedCount(), 1u);
    const int refused = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage remote;
    const socklen_t bytes = AddressToSockAddr(SocketTestLoopback(AF_INET, port), &remote);
    EXPECT_NE(connect(refused, reinterpret_cast<sockaddr*>(&remote), bytes), 0);
    close(refused);
    {
        CAssertCatcher asserts;
        // A second Close is misuse and asserts, but the sink must not hear of it, as the count
        // after Release shows.
        listener->Close();
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!m_closed"});
    }
    listener->Release();
    EXPECT_EQ(listenerSink.ClosedCount(), 1u);

    // The accepted connection outlives its listener.
    SocketTestRawWrite(client, "more");
    // Eight in total, since the sink still counts the first four bytes.
    ASSERT_TRUE(accepted.WaitReceived(8));
    close(client);
    ASSERT_TRUE(accepted.WaitEvent('d'));
    // There is no 'c': an accepted socket is announced through OnAccept instead.
    EXPECT_EQ(accepted.Events(), "rd");
}

TEST_F(SocketTest, UnspecifiedAddressListensForBothFamilies) {
    TEST_REQUIRE(SocketTestHasIPv6Loopback(), SOCKET_TEST_NO_IPV6);
    CListenerTestSink listenerSink;
    uint16_t port;
    IListener* listener = SocketTestListen(NetAddress(), &listenerSink, &port);
    const int32_t acceptedV6 = PerfGet(PERF_SOCKETS_ACCEPTED_IPV6);
    const int v4 = SocketTestRawConnect(SocketTestLoopback(AF_INET, port));
    // Waiting here before the second client connects fixes the order, so index 0 is the IPv4
    // client and index 1 the IPv6 one.
    ASSERT_TRUE(listenerSink.WaitOffered(1));
    const int v6 = SocketTestRawConnect(SocketTestLoopback(AF_INET6, port));
    ASSERT_TRUE(listenerSink.WaitOffered(2));
    // IPv4 clients are reported as IPv4, not as mapped addresses.
    EXPECT_EQ(SocketTestText(listenerSink.Peer(0)), SocketTestText(SocketTestName(v4, false)));
    EXPECT_TRUE(AddressIsIPv4(listenerSink.Peer(0)));
    EXPECT_EQ(SocketTestText(listenerSink.Peer(1)), SocketTestText(SocketTestName(v6, false)));
    // The local address is the one the listener was bound to, so even the IPv4 client gets the
    // unspecified IPv6 address.
    EXPECT_EQ(SocketTestText(listenerSink.Local(0)), "[::]:" + std::to_string(port));
    EXPECT_EQ(PerfGet(PERF_SOCKETS_ACCEPTED_IPV6), acceptedV6 + 1);
    close(v4);
    close(v6);
    ASSERT_TRUE(listenerSink.Accepted(0).WaitEvent('d'));
    ASSERT_TRUE(listenerSink.Accepted(1).WaitEvent('d'));
    listener->Close();
    listener->Release();
}

TEST_F(SocketTest, ReleasingAnOpenListenerClosesItOnce) {
    CListenerTestSink listenerSink;
    uint16_t port;
    IListener* listener = SocketTestListen(SocketTestAddress("127.0.0.1"), &listenerSink, &port);
    listener->AddRef();
    EXPECT_EQ(listener->GetRefCount(), 2u);
    listener->Release();
    // One reference remains, so the listener must still be open; only the last Release closes it.
    EXPECT_EQ(listenerSink.ClosedCount(), 0u);
    listener->Release();
    ASSERT_TRUE(listenerSink.WaitClosed());
    EXPECT_EQ(listenerSink.ClosedCount(), 1u);
}

TEST_F(SocketTest, RefusedAcceptClosesTheConnection) {
    CListenerTestSink listenerSink;
    listenerSink.refuse = true;
    uint16_t port;
    IListener* listener = SocketTestListen(SocketTestAddress("127.0.0.1"), &listenerSink, &port);
    const int client = SocketTestRawConnect(SocketTestLoopback(AF_INET, port));
    ASSERT_TRUE(listenerSink.WaitOffered(1));
    // A refused client sees a reset, and the live count must return to zero although no sink ever
    // held the socket.
    EXPECT_EQ(SocketTestRawEnd(client), ECONNRESET);
    ASSERT_TRUE(SocketTestWaitNoSockets());
    close(client);
    listener->Close();
    listener->Release();
}

TEST_F(SocketTest, ListenerFailuresGiveNoListener) {
    uint16_t port;
    const int taken = SocketTestRawListen(AF_INET, &port);
    CListenerTestSink listenerSink;
    // A value that is neither null nor valid, so the check for null proves that the failed call
    // wrote to it.
    IListener* listener = reinterpret_cast<IListener*>(1);
    CLogCatcher lines;
    uint16_t wanted = port;
    EXPECT_FALSE(SocketCreateListener(&wanted, &listenerSink, &listener, 0, 0,
                                      SocketTestAddress("127.0.0.1"), 0));
    EXPECT_EQ(listener, nullptr);
    // The port is cleared on failure too, so it has to be set again before the next attempt.
    EXPECT_EQ(wanted, 0);
    const std::u16string portText = SocketTestWide(std::to_string(port));
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"bind(127.0.0.1:" + portText + u") failed (98)"));
    wanted = port;
    EXPECT_FALSE(SocketCreateListener(&wanted, &listenerSink, &listener, 0, 0, NetAddress(), 0));
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"bind(port " + portText + u") failed (98)"));
    NetAddress other;
    // Neither of the two families in use, 2 and 23.
    other.family = 9;
    wanted = 0;
    EXPECT_FALSE(SocketCreateListener(&wanted, &listenerSink, &listener, 0, 0, other, 0));
    // A sink whose listener never came to be is not told that it closed.
    EXPECT_EQ(listenerSink.ClosedCount(), 0u);
    close(taken);
}

// IPv6 listens on the unspecified address only.
TEST_F(SocketTest, ListenerOnAnIPv6AddressFails) {
    TEST_REQUIRE(SocketTestHasIPv6Loopback(), SOCKET_TEST_NO_IPV6);
    CListenerTestSink listenerSink;
    // Not null, to show that the failed call sets it.
    IListener* listener = reinterpret_cast<IListener*>(1);
    CLogCatcher lines;
    uint16_t wanted = 0;
    EXPECT_FALSE(SocketCreateListener(&wanted, &listenerSink, &listener, 0, 0,
                                      SocketTestAddress("[::1]"), 0));
    EXPECT_EQ(listener, nullptr);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"ListenSocket: Invalid address version"));
    EXPECT_EQ(listenerSink.ClosedCount(), 0u);
}

// Many connections at once between the program's own sockets: every client
// gets its echo, and every socket ends with exactly one disconnect.
TEST_F(SocketTest, ManyConnectionsAtOnce) {
    TEST_REQUIRE(SocketTestHasIPv6Loopback(), SOCKET_TEST_NO_IPV6);
    constexpr unsigned CLIENTS = 64;
    CListenerTestSink listenerSink;
    listenerSink.configure = [](CSocketTestSink& sink) {
        sink.onRead = [](ISocket* socket, const std::string& data, uint32_t*) {
            // The result of the echo decides whether reading goes on, so a refused send ends the
            // connection. *processed is left at the full size.
            return socket->Send(uint32_t(data.size()), data.data());
        };
    };
    uint16_t port;
    IListener* listener = SocketTestListen(NetAddress(), &listenerSink, &port);
    std::vector<std::unique_ptr<CSocketTestSink>> clients;
    std::vector<std::string> messages;
    for (unsigned i = 0; i < CLIENTS; ++i) {
        // Lengths run from 3000 to 9111 bytes, each with its own seed, so an echo delivered to the
        // wrong client or cut short cannot match.
        messages.push_back(SocketTestPattern(3000 + i * 97, 100 + i));
        auto sink = std::make_unique<CSocketTestSink>();
        const size_t expected = messages.back().size();
        CSocketTestSink* self = sink.get();
        sink->onRead = [self, expected](ISocket* socket, const std::string& data, uint32_t*) {
            // The sink records a chunk only after this callback, so Received() does not include it
            // yet: 2920 bytes recorded and 80 in hand make 3000, and the client closes. Counting
            // only what was recorded would miss the last chunk.
            if (self->Received().size() + data.size() >= expected)
                socket->Close();
            return true;
        };
        // Even clients use IPv4 and odd ones IPv6 against the same listener. The message travels
        // with the connect.
        SocketTestConnect(SocketTestLoopback(i % 2 ? AF_INET6 : AF_INET, port), sink.get(),
                          messages.back());
        clients.push_back(std::move(sink));
    }
    for (unsigned i = 0; i < CLIENTS; ++i) {
        ASSERT_TRUE(clients[i]->WaitEvent('d')) << i;
        EXPECT_EQ(clients[i]->Events(), "crd") << i;
        EXPECT_TRUE(clients[i]->Received() == messages[i]) << i;
    }
    ASSERT_TRUE(listenerSink.WaitOffered(CLIENTS));
    for (unsigned i = 0; i < CLIENTS; ++i) {
        // Sinks are in the order of acceptance, which need not be the order of the clients, so
        // only what holds for each of them is checked.
        CSocketTestSink& accepted = listenerSink.Accepted(i);
        ASSERT_TRUE(accepted.WaitEvent('d')) << i;
        const std::string events = accepted.Events();
        EXPECT_EQ(events.back(), 'd');
        EXPECT_EQ(std::count(events.begin(), events.end(), 'd'), 1);
    }
    listener->Close();
    listener->Release();
}

// ---------------------------------------------------------------------------
// Handing a connection over

TEST_F(SocketTest, DuplicatedConnectionMovesToAnotherListener) {
    CListenerTestSink listenerSink;
    uint16_t port;
    IListener* listener = SocketTestListen(SocketTestAddress("127.0.0.1"), &listenerSink, &port);
    CSocketTestSink original;
    TFArray<uint8_t> info;
    std::string rest;
    // Hands over from inside the read, with what it does not process.
    original.onRead = [&](ISocket* socket, const std::string& data, uint32_t* processed) {
        *processed = data.size() < 9 ? 0 : 5;
        if (!*processed)
            return true;
        // The callback waits until all nine bytes are there, processes "head:" and keeps "tail"
        // for the new owner. Duplicating inside the read means the original cannot read bytes in
        // between that belong to the other socket.
        rest = data.substr(5);
        EXPECT_TRUE(socket->Duplicate(&info, uint32_t(getpid())));
        return true;
    };
    SocketTestPair pair;
    pair.Open(&original, 0, ISocket::FLAG_ENABLE_DUP);
    SocketTestRawWrite(pair.peer, "head:tail");
    // Also makes info and rest readable here: the callback fills them before the sink records the
    // bytes under its mutex.
    ASSERT_TRUE(original.WaitReceived(5));
    ASSERT_EQ(info.Count(), unsigned(SOCKET_DUPLICATE_INFO_BYTES));
    EXPECT_TRUE(listener->AcceptDuplicated(info.Count(), info.Ptr(), uint32_t(rest.size()),
                                           rest.data()));
    ASSERT_TRUE(listenerSink.WaitOffered(1));
    CSocketTestSink& taken = listenerSink.Accepted(0);
    EXPECT_EQ(SocketTestText(listenerSink.Peer(0)),
              SocketTestText(SocketTestName(pair.peer, false)));
    // The handed-over bytes reach the new sink as an ordinary read, ahead of anything that comes
    // from the connection.
    ASSERT_TRUE(taken.WaitReceived(4));
    EXPECT_EQ(taken.Received(), "tail");
    // The original reads no more; ending it leaves the connection alone.
    original.Socket()->Disconnect();
    ASSERT_TRUE(original.WaitEvent('d'));
    EXPECT_EQ(original.Received(), "head:");
    SocketTestRawWrite(pair.peer, "more");
    ASSERT_TRUE(taken.WaitReceived(8));
    EXPECT_TRUE(taken.Socket()->Send(4, "pong"));
    EXPECT_EQ(SocketTestRawRead(pair.peer, 4), "pong");
    close(pair.peer);
    pair.peer = -1;
    ASSERT_TRUE(taken.WaitEvent('d'));
    listener->Close();
    listener->Release();
}

// Handed-over data longer than the read buffer must be processed whole.
TEST_F(SocketTest, LongHandedOverDataLeftOverIsAnError) {
    CListenerTestSink listenerSink;
    listenerSink.configure = [](CSocketTestSink& sink) {
        sink.onRead = [](ISocket*, const std::string&, uint32_t* processed) {
            *processed = 100;
            return true;
        };
    };
    uint16_t port;
    IListener* listener = SocketTestListen(SocketTestAddress("127.0.0.1"), &listenerSink, &port);
    CSocketTestSink original;
    SocketTestPair pair;
    pair.Open(&original, 0, ISocket::FLAG_ENABLE_DUP);
    TFArray<uint8_t> info;
    ASSERT_TRUE(original.Socket()->Duplicate(&info, uint32_t(getpid())));
    // 2000 bytes do not fit the normal read buffer of 1460, so what the sink leaves over cannot be
    // kept for a later call.
    const std::string handed = SocketTestPattern(2000, 6);
    CLogCatcher lines;
    EXPECT_TRUE(listener->AcceptDuplicated(info.Count(), info.Ptr(), uint32_t(handed.size()),
                                           handed.data()));
    ASSERT_TRUE(listenerSink.WaitOffered(1));
    CSocketTestSink& taken = listenerSink.Accepted(0);
    ASSERT_TRUE(taken.WaitEvent('d'));
    EXPECT_TRUE(taken.Reads()[0] == handed);
    const std::vector<std::u16string> errors = lines.Texts(LOG_SEVERITY_ERROR);
    // Fatal, since the checks below index the first entry.
    ASSERT_EQ(errors.size(), 1u);
    // The sink processed 100 of 2000 bytes, which leaves 1900; the message ends with these three
    // numbers.
    const std::u16string tail = u": 1900 2000 100\r\n";
    EXPECT_EQ(errors[0].rfind(u"SocketDispatchRead error for ", 0), 0u);
    // A shorter message would make the subtraction below wrap and substr throw.
    ASSERT_GE(errors[0].size(), tail.size());
    EXPECT_EQ(errors[0].substr(errors[0].size() - tail.size()), tail);
    // The original has its own descriptor and must be ended by itself; the failure of the
    // duplicate does not reach it.
    original.Socket()->Close();
    ASSERT_TRUE(original.WaitEvent('d'));
    listener->Close();
    listener->Release();
}

TEST_F(SocketTest, DuplicateMisuseAndForeignInformation) {
    CListenerTestSink listenerSink;
    uint16_t port;
    IListener* listener = SocketTestListen(SocketTestAddress("127.0.0.1"), &listenerSink, &port);
    CSocketTestSink sink;
    SocketTestPair pair;
    pair.Open(&sink);
    TFArray<uint8_t> info;
    {
        CAssertCatcher asserts;
        // The missing flag asserts, but the information is still written. It names another process
        // id on purpose, for the check further down.
        EXPECT_TRUE(sink.Socket()->Duplicate(&info, uint32_t(getpid()) + 1));
        // A wrong length is caught before the contents matter: 10 bytes assert and give false.
        EXPECT_FALSE(listener->AcceptDuplicated(10, info.Ptr(), 0, nullptr));
        EXPECT_EQ(asserts.Texts(),
                  (std::vector<std::string>{"m_flags & FLAG_ENABLE_DUP",
                                            "sockInfoLen == sizeof(WSAPROTOCOL_INFO)"}));
    }
    // Meant for another process.
    EXPECT_FALSE(listener->AcceptDuplicated(info.Count(), info.Ptr(), 0, nullptr));
    // The right length with meaningless contents, so the refusal must come from looking at the
    // contents.
    std::vector<uint8_t> garbage(SOCKET_DUPLICATE_INFO_BYTES, 0x5A);
    EXPECT_FALSE(listener->AcceptDuplicated(unsigned(garbage.size()), garbage.data(), 0, nullptr));
    sink.Socket()->Close();
    ASSERT_TRUE(sink.WaitEvent('d'));
    // Once closed there is nothing to hand over.
    CAssertCatcher asserts;
    EXPECT_FALSE(sink.Socket()->Duplicate(&info, uint32_t(getpid())));
    // A failed Duplicate empties the array, so information from the earlier call cannot be taken
    // for new.
    EXPECT_EQ(info.Count(), 0u);
    EXPECT_EQ(listenerSink.AcceptedCount(), 0u);
    listener->Close();
    listener->Release();
}

// ---------------------------------------------------------------------------
// Shut-down

[[noreturn]] void SocketTestChildShutdown() {
    PlatformInit();
    SocketTestFullListener full;
    CSocketTestSink pending;
    // Still pending when the shutdown starts, because the full listener never answers it.
    SocketTestConnect(SocketTestLoopback(AF_INET, full.port), &pending);
    CListenerTestSink listenerSink;
    uint16_t port;
    IListener* listener = SocketTestListen(SocketTestAddress("127.0.0.1"), &listenerSink, &port);
    std::string report;
    {
        CAssertCatcher asserts;
        // Runs with a listener still open, which is misuse: the assertion is caught and goes into
        // the report.
        SocketServiceShutdown();
        for (const std::string& text : asserts.Texts())
            report += text + ";";
    }
    const bool failed = pending.WaitEvent('f');
    // The listener must still close properly after the service has gone, and its sink must hear of
    // it once.
    listener->Close();
    listener->Release();
    // The parent process sees only the exit code and stderr, so the whole outcome goes into this
    // one line.
    fprintf(stderr, "asserts=%s failed=%d closed=%u\n", report.c_str(), int(failed),
            listenerSink.ClosedCount());
    // Leaves without running destructors or exit handlers, which would otherwise use a socket
    // service that has already shut down.
    _exit(0);
}

TEST(SocketShutdown, EndsPendingConnectsAndReportsOpenListeners) {
    // The child starts the test program afresh instead of going on from a bare fork, which would
    // copy the locks but not the threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, hence the escaped parentheses. It wants one
    // assertion, the pending connect failed, and the listener closed once.
    EXPECT_EXIT(SocketTestChildShutdown(), ::testing::ExitedWithCode(0),
                "asserts=!s_listenerList.Head\\(\\); failed=1 closed=1");
}

}  // namespace
