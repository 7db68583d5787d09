#pragma once
// Test support for the socket layer: plain system sockets for the other end
// of a loopback connection, connect headers, and a sink that records what a
// connection's owner hears.

#include "Services/IoSocket/VeltaSocket.h"

#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Posix/PosixAddress.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

inline constexpr int IO_SOCKET_TEST_WAIT_MS = int(TEST_WAIT_LIMIT.count() * 1000);

inline NetAddress IoSocketTestLoopback(uint16_t port) {
    NetAddress address;
    AddressSetIPv4(&address, INADDR_LOOPBACK, port);
    return address;
}

inline bool IoSocketTestPoll(int fd, short events) {
    pollfd entry = {fd, events, 0};
    return poll(&entry, 1, IO_SOCKET_TEST_WAIT_MS) == 1;
}

// A blocking system socket connected to the loopback port.
inline int IoSocketTestRawConnect(uint16_t port) {
    sockaddr_storage remote;
    const socklen_t bytes = AddressToSockAddr(IoSocketTestLoopback(port), &remote);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&remote), bytes), 0) << strerror(errno);
    return fd;
}

// A system socket listening on a loopback port of the system's choice.
inline int IoSocketTestRawListen(uint16_t* port, int backlog = 16) {
    sockaddr_storage local;
    const socklen_t bytes = AddressToSockAddr(IoSocketTestLoopback(0), &local);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), bytes), 0);
    EXPECT_EQ(listen(fd, backlog), 0);
    socklen_t nameBytes = sizeof(local);
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &nameBytes);
    *port = ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    return fd;
}

inline int IoSocketTestRawAccept(int listenFd) {
    return IoSocketTestPoll(listenFd, POLLIN) ? accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC)
                                              : -1;
}

inline void IoSocketTestRawWrite(int fd, const std::string& data) {
    ASSERT_EQ(send(fd, data.data(), data.size(), MSG_NOSIGNAL), ssize_t(data.size()));
}

// Reads until bytes have come or the stream ends.
inline std::string IoSocketTestRawRead(int fd, size_t bytes) {
    std::string data;
    char chunk[4096];
    while (data.size() < bytes && IoSocketTestPoll(fd, POLLIN)) {
        const ssize_t moved = recv(fd, chunk, std::min(sizeof(chunk), bytes - data.size()), 0);
        if (moved <= 0)
            break;
        data.append(chunk, size_t(moved));
    }
    return data;
}

// Whether the other end ends the stream (closed or reset) before the wait
// limit; bytes that come first are skipped.
inline bool IoSocketTestRawEnds(int fd) {
    char chunk[256];
    while (IoSocketTestPoll(fd, POLLIN)) {
        if (recv(fd, chunk, sizeof(chunk), 0) <= 0)
            return true;
    }
    return false;
}

inline std::string IoSocketTestLongHeader(uint8_t connType, uint32_t buildId, uint32_t programId,
                                          uint16_t length) {
    std::string header(length > 12 ? length : 12, '\0');
    header[1] = char(connType);
    header[2] = char(length);
    header[3] = char(length >> 8);
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = char(buildId >> (8 * i));
        header[8 + i] = char(programId >> (8 * i));
    }
    for (size_t i = 12; i < header.size(); ++i)
        header[i] = char('h' + i % 3);
    return header;
}

// Waits until no platform socket is left, so that nothing of one test
// reaches the next.
inline ::testing::AssertionResult IoSocketTestWaitNoSockets() {
    return TestWaitUntil("no socket left", [] { return PerfGet(PERF_SOCKETS_LIVE) == 0; });
}

// A system listener whose backlog is full, so that a further connect to it
// stays pending.
struct CIoSocketTestFullListener {
    uint16_t port = 0;
    int fd = -1;
    std::vector<int> clients;

    CIoSocketTestFullListener() {
        fd = IoSocketTestRawListen(&port, 0);
        sockaddr_storage remote;
        const socklen_t bytes = AddressToSockAddr(IoSocketTestLoopback(port), &remote);
        for (int tries = 0; tries < 32; ++tries) {
            const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(client, reinterpret_cast<sockaddr*>(&remote), bytes);
            clients.push_back(client);
            // A connect that does not complete within half a second hangs.
            pollfd entry = {client, POLLOUT, 0};
            if (!poll(&entry, 1, 500))
                return;
        }
        ADD_FAILURE() << "the backlog never filled";
    }
    ~CIoSocketTestFullListener() {
        for (int client : clients)
            close(client);
        close(fd);
    }
};

// What the owner of connections hears: events as letters ('c' connect,
// 'f' failed, 'a' accept, 'r' read, 'd' disconnect, 'l' listener removed),
// the records and the bytes read. It keeps a reference to every connection
// it takes and, when it goes, ends those still standing.
class CVeltaTestSink : public IVeltaSocketNotify {
public:
    // Answers of OnSocketConnect and OnSocketAccept.
    bool take = true;
    // Of the bytes after the header, how many OnSocketAccept uses.
    uint32_t acceptConsumes = 0;

    ~CVeltaTestSink() override {
        const std::vector<IVeltaSocket*> sockets = Sockets();
        if (Count('d') < sockets.size()) {
            for (IVeltaSocket* socket : sockets)
                socket->Disconnect();
            EXPECT_TRUE(WaitEvent('d', sockets.size())) << "the disconnects";
        }
        for (IVeltaSocket* socket : sockets)
            socket->Release();
    }

    bool OnSocketConnect(IVeltaSocket* socket, const VeltaConnectRecord& record) override {
        Keep(socket);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_connectRecords.push_back(record);
        return Record('c', take);
    }
    void OnSocketConnectFailed(const VeltaConnectRecord& record) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_connectRecords.push_back(record);
        Record('f', false);
    }
    bool OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) override {
        record->consumed = acceptConsumes;
        if (take)
            Keep(socket);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_acceptRecords.push_back(*record);
        m_afterHeader.emplace_back(static_cast<const char*>(record->data), record->bytes);
        return Record(take ? 'a' : 'x', take);
    }
    void OnListenerRemoved() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        Record('l', true);
    }
    void OnSocketDisconnect(IVeltaSocket*) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        Record('d', true);
    }
    bool OnSocketRead(IVeltaSocket*, uint32_t bytes, const void* data,
                      uint32_t* consumed) override {
        *consumed = bytes;
        std::lock_guard<std::mutex> hold(m_mutex);
        m_received.append(static_cast<const char*>(data), bytes);
        return Record('r', true);
    }

    // Waits until the event has come count times.
    bool WaitEvent(char event, size_t count = 1) {
        return Wait([&] { return CountHeld(event) >= count; });
    }
    bool WaitReceived(size_t bytes) {
        return Wait([&] { return m_received.size() >= bytes; });
    }

    size_t Count(char event) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return CountHeld(event);
    }
    std::string Events() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_events;
    }
    std::string Received() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received;
    }
    std::vector<VeltaConnectRecord> ConnectRecords() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_connectRecords;
    }
    std::vector<VeltaAcceptRecord> AcceptRecords() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_acceptRecords;
    }
    std::vector<std::string> AfterHeader() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_afterHeader;
    }
    std::vector<IVeltaSocket*> Sockets() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_sockets;
    }

private:
    // Mutex held.
    size_t CountHeld(char event) const {
        return size_t(std::count(m_events.begin(), m_events.end(), event));
    }
    template <class FDone>
    bool Wait(FDone done) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, done);
    }
    void Keep(IVeltaSocket* socket) {
        socket->AddRef();
        std::lock_guard<std::mutex> hold(m_mutex);
        m_sockets.push_back(socket);
    }
    // Mutex held.
    bool Record(char event, bool answer) {
        m_events += event;
        m_changed.notify_all();
        return answer;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_events;
    std::string m_received;
    std::vector<VeltaConnectRecord> m_connectRecords;
    std::vector<VeltaAcceptRecord> m_acceptRecords;
    std::vector<std::string> m_afterHeader;
    std::vector<IVeltaSocket*> m_sockets;
};
