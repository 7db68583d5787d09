#pragma once
// Plain sockets for the servers that tests run on loopback.

#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// accept and recv on the socket give up at the test deadline.
inline void TestSocketLimitWaits(int socket) {
    const timeval limit{TEST_WAIT_LIMIT.count(), 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
}

// A socket bound to a loopback port the system chooses (written to *port).
// Bound and not listening, it refuses connections for as long as it stays
// open, and no other program can take the port meanwhile (a port closed
// again could be).
inline int TestLoopbackBind(uint16_t* port) {
    const int bound = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    EXPECT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return bound;
}

// A refusing port for a scope.
class CTestRefusingPort {
public:
    CTestRefusingPort() : m_socket(TestLoopbackBind(&m_port)) {}
    ~CTestRefusingPort() { close(m_socket); }
    CTestRefusingPort(const CTestRefusingPort&) = delete;
    CTestRefusingPort& operator=(const CTestRefusingPort&) = delete;
    uint16_t Port() const { return m_port; }

private:
    uint16_t m_port = 0;
    int m_socket;
};

// A listening socket on a loopback port the system chooses (written to
// *port), its waits limited.
inline int TestLoopbackListen(uint16_t* port) {
    const int listening = TestLoopbackBind(port);
    EXPECT_EQ(listen(listening, 4), 0);
    TestSocketLimitWaits(listening);
    return listening;
}
