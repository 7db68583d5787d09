#include "Tests/Peers/HttpTestServer.h"

#include "Tests/TestLoopback.h"

#include <cstdio>
#include <cstdlib>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool HttpTestSend(int socket, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t sent = send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += size_t(sent);
    }
    return true;
}

std::string HttpTestHead(unsigned status, size_t bytes, bool close) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") +
           "\r\nContent-Length: " + std::to_string(bytes) + (close ? "\r\nConnection: close" : "") +
           "\r\n\r\n";
}

// The number after prefix in path, or -1.
long HttpTestNumber(const std::string& path, const std::string& prefix) {
    if (path.compare(0, prefix.size(), prefix))
        return -1;
    return strtol(path.c_str() + prefix.size(), nullptr, 10);
}

std::string HttpTestChunked(const std::string& body, size_t chunk) {
    std::string out;
    for (size_t at = 0; at < body.size(); at += chunk) {
        const std::string piece = body.substr(at, chunk);
        char size[32];
        snprintf(size, sizeof(size), "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

}  // namespace

std::string TestHttpBody(size_t bytes) {
    std::string body(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        body[i] = char('a' + i % 23);
    return body;
}

CHttpTestServer::CHttpTestServer() {
    m_listen = TestLoopbackListen(&m_port);
    m_acceptThread = std::thread([this] { Accept(); });
}

CHttpTestServer::~CHttpTestServer() {
    m_stopping = true;
    shutdown(m_listen, SHUT_RDWR);
    m_acceptThread.join();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (int socket : m_sockets)
            shutdown(socket, SHUT_RDWR);
    }
    for (std::thread& thread : m_threads)
        thread.join();
    for (int socket : m_sockets)
        close(socket);
    close(m_listen);
}

std::string CHttpTestServer::Host() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> CHttpTestServer::RequestHeads() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_heads;
}

void CHttpTestServer::Accept() {
    while (!m_stopping) {
        pollfd watch{m_listen, POLLIN, 0};
        if (poll(&watch, 1, 100) != 1)
            continue;
        const int socket = accept(m_listen, nullptr, nullptr);
        if (socket < 0)
            continue;
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        ++m_connections;
        std::lock_guard<std::mutex> hold(m_lock);
        m_sockets.push_back(socket);
        m_threads.emplace_back([this, socket] { Serve(socket); });
    }
}

void CHttpTestServer::Serve(int socket) {
    std::string received;
    char chunk[4096];
    for (;;) {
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
        const size_t pathStart = head.find(' ') + 1;
        const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        if (!Answer(socket, path))
            return;
    }
}

// False when the connection is to end.
bool CHttpTestServer::Answer(int socket, const std::string& path) {
    long n;
    if ((n = HttpTestNumber(path, "/bytes/")) >= 0)
        return HttpTestSend(socket, HttpTestHead(200, size_t(n), false) + TestHttpBody(size_t(n)));
    if ((n = HttpTestNumber(path, "/close/")) >= 0) {
        HttpTestSend(socket, HttpTestHead(200, size_t(n), true) + TestHttpBody(size_t(n)));
        shutdown(socket, SHUT_RDWR);
        return false;
    }
    if ((n = HttpTestNumber(path, "/chunked/")) >= 0) {
        const size_t slash = path.find('/', sizeof("/chunked/") - 1);
        const long piece = slash == std::string::npos ? 1 : HttpTestNumber(path.substr(slash), "/");
        return HttpTestSend(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                        HttpTestChunked(TestHttpBody(size_t(n)), piece > 0 ? size_t(piece) : 1));
    }
    if ((n = HttpTestNumber(path, "/trickle/")) >= 0) {
        const std::string reply = HttpTestHead(200, size_t(n), false) + TestHttpBody(size_t(n));
        for (char byte : reply) {
            if (!HttpTestSend(socket, std::string(1, byte)))
                return false;
        }
        return true;
    }
    if (path == "/stall")
        return true;
    if ((n = HttpTestNumber(path, "/drop/")) >= 0) {
        HttpTestSend(socket, HttpTestHead(200, size_t(n), false) + TestHttpBody(size_t(n) / 2));
        shutdown(socket, SHUT_RDWR);
        return false;
    }
    if ((n = HttpTestNumber(path, "/status/")) >= 0)
        return HttpTestSend(socket, HttpTestHead(unsigned(n), 5, false) + "error");
    return HttpTestSend(socket, HttpTestHead(404, 9, false) + "not found");
}
