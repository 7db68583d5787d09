/*
 * Runs one accepting thread and one thread per connection, and takes them down in a fixed order.
 * Accept registers each socket and starts Serve on it; Serve cuts the stream into request heads,
 * records them and passes each to the derived class's Answer. m_lock guards the sockets, threads
 * and heads while threads run, and the counters are atomic. Stop first ends accepting, then wakes
 * the connection threads, and closes their sockets only after joining them.
 */
#include "Tests/Peers/LoopbackHttpServer.h"

#include "Tests/TestLoopback.h"

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CLoopbackHttpServer::CLoopbackHttpServer() {
    m_listen = TestLoopbackListen(&m_port);
}

CLoopbackHttpServer::~CLoopbackHttpServer() {
    // Returns at once when the derived destructor has already stopped the server.
    Stop();
    close(m_listen);
}

void CLoopbackHttpServer::Start() {
    m_acceptThread = std::thread([this] { Accept(); });
}

void CLoopbackHttpServer::Stop() {
    // The exchange lets only the first call do the work, so Stop may be called again.
    if (m_stopping.exchange(true))
        return;
    OnStopping();
    shutdown(m_listen, SHUT_RDWR);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // shutdown wakes a thread blocked in recv or send. Closing here instead would free the
        // descriptor number for reuse while that thread still holds it.
        for (int socket : m_sockets)
            shutdown(socket, SHUT_RDWR);
    }
    // No lock is held: the accepting thread is gone, so the list no longer grows, and a Serve
    // waiting for m_lock to record a head could otherwise never finish.
    for (std::thread& thread : m_threads)
        thread.join();
    for (int socket : m_sockets)
        close(socket);
    m_threads.clear();
    m_sockets.clear();
}

std::string CLoopbackHttpServer::Host() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> CLoopbackHttpServer::RequestHeads() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_heads;
}

bool CLoopbackHttpServer::Send(int socket, const char* bytes, size_t count) {
    size_t at = 0;
    while (at < count) {
        const ssize_t sent = send(socket, bytes + at, count - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += size_t(sent);
    }
    return true;
}

bool CLoopbackHttpServer::Send(int socket, const std::string& bytes) {
    return Send(socket, bytes.data(), bytes.size());
}

void CLoopbackHttpServer::Accept() {
    while (!m_stopping) {
        pollfd watch{m_listen, POLLIN, 0};
        // The timeout of 100 ms brings the loop back to look at m_stopping even when no client
        // comes.
        if (poll(&watch, 1, 100) != 1)
            continue;
        const int socket = accept(m_listen, nullptr, nullptr);
        if (socket < 0)
            continue;
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        ++m_connections;
        std::lock_guard<std::mutex> hold(m_lock);
        // Checked again under the lock, so a connection that arrives as Stop begins is dropped
        // instead of getting a thread.
        if (m_stopping) {
            close(socket);
            return;
        }
        m_sockets.push_back(socket);
        m_threads.emplace_back([this, socket] { Serve(socket); });
    }
}

void CLoopbackHttpServer::Serve(int socket) {
    std::string received;
    char chunk[4096];
    for (;;) {
        // received keeps what came after the previous head, so requests sent back to back are
        // answered without another recv.
        const size_t end = received.find("\r\n\r\n");
        if (end == std::string::npos) {
            const ssize_t got = recv(socket, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return;
            received.append(chunk, size_t(got));
            continue;
        }
        const std::string head = received.substr(0, end + 4);
        received.erase(0, end + 4);
        ++m_requests;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_heads.push_back(head);
        }
        // The path lies between the first two spaces: in "GET /bytes/5 HTTP/1.1" it starts at 4
        // and the next space is at 12, which gives the 8 characters "/bytes/5".
        const size_t pathStart = head.find(' ') + 1;
        const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        if (!Answer(socket, head, path))
            return;
    }
}
