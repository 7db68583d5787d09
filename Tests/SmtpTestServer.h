#pragma once
// A one-connection SMTP server on loopback: answers every command with a
// 250 (a two-line one to the greeting), "data" with 354, and the message
// with dataReply (nothing: the connection is closed instead). A client that
// does not come, or falls silent, ends the server at the test deadline.

#include "Tests/TestLoopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

class CSmtpTestServer {
public:
    explicit CSmtpTestServer(std::string dataReply) : m_dataReply(std::move(dataReply)) {
        m_listen = TestLoopbackListen(&m_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CSmtpTestServer() {
        shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        close(m_listen);
    }
    std::string Server() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Everything received; complete once the job is done. A failure when the
    // server gave up waiting for the client.
    std::string Received() {
        if (m_thread.joinable())
            m_thread.join();
        if (m_lost)
            ADD_FAILURE() << "the SMTP test server waited " << TEST_WAIT_LIMIT.count() << " s for " << m_lost;
        return m_received;
    }

private:
    static bool TimedOut() { return errno == EAGAIN || errno == EWOULDBLOCK; }

    void Serve() {
        const int peer = accept(m_listen, nullptr, nullptr);
        if (peer < 0) {
            if (TimedOut())
                m_lost = "a connection";
            return;
        }
        TestSocketLimitWaits(peer);
        Reply(peer, "220-first\r\n220 ready\r\n");
        bool inData = false;
        char chunk[4096];
        size_t lineStart = 0;
        ssize_t got;
        while ((got = recv(peer, chunk, sizeof(chunk), 0)) > 0) {
            m_received.append(chunk, static_cast<size_t>(got));
            for (size_t end; (end = m_received.find("\r\n", lineStart)) != std::string::npos;) {
                const std::string line = m_received.substr(lineStart, end - lineStart);
                lineStart = end + 2;
                if (inData) {
                    if (line != ".")
                        continue;
                    inData = false;
                    if (m_dataReply.empty()) {
                        close(peer);
                        return;
                    }
                    Reply(peer, m_dataReply);
                } else if (line == "data") {
                    inData = true;
                    Reply(peer, "354 go on\r\n");
                } else if (line == "quit") {
                    Reply(peer, "221 bye\r\n");
                    close(peer);
                    return;
                } else {
                    Reply(peer, "250 ok\r\n");
                }
            }
        }
        if (got < 0 && TimedOut())
            m_lost = "the rest of the dialogue";
        close(peer);
    }
    static void Reply(int peer, const std::string& text) {
        (void)!send(peer, text.data(), text.size(), MSG_NOSIGNAL);
    }

    std::string m_dataReply;
    std::string m_received;
    const char* m_lost = nullptr;  // what the server gave up waiting for
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};
