/*
 * Accepts TCP connections on one thread and serves each on a thread of its own, with poll as the
 * place where both kinds of thread wait. Start opens the stop event and the listening socket and
 * then launches Accept, which makes a Connection and starts Serve on it. Serve passes received
 * bytes to the protocol object from the maker and sets done at its end; Reap or Stop then joins
 * the thread and closes the socket. The stop event is written but not read back, so it stays
 * readable and wakes every waiting thread.
 */
#include "Apps/DemoServers/DemoListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

struct CDemoListener::Connection {
    int socket = -1;
    unsigned number = 0;
    std::thread thread;
    std::atomic<bool> done{false};
};

namespace {

// A send may take only part of the data, so the loop moves on by what was taken: 1000 bytes with
// 600 sent leaves 400 for the next turn. MSG_NOSIGNAL turns a closed peer into an error return
// instead of a SIGPIPE that could end the process.
bool DemoListenerSendAll(int socket, const void* data, size_t bytes) {
    const auto* at = static_cast<const char*>(data);
    while (bytes) {
        const ssize_t sent = send(socket, at, bytes, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        at += sent;
        bytes -= size_t(sent);
    }
    return true;
}

}  // namespace

CDemoListener::CDemoListener(const char* service, CDemoLog* log, FDemoConnectionMaker maker)
    : m_service(service), m_log(log), m_maker(std::move(maker)) {}

CDemoListener::~CDemoListener() {
    Stop();
}

// The host as dotted text.
std::string DemoListenerHostText(uint32_t host) {
    // Each shift brings one byte down, highest first: 0x7F000001 gives 127, 0, 0 and 1.
    return std::to_string(host >> 24) + "." + std::to_string(host >> 16 & 255) + "." + std::to_string(host >> 8 & 255) +
           "." + std::to_string(host & 255);
}

bool CDemoListener::Start(uint16_t port, std::string* error, uint32_t host) {
    m_host = host;
    m_stop = eventfd(0, EFD_CLOEXEC);
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(port);
    socklen_t length = sizeof(address);
    // The chain stops at the first failure. When the rest succeeds, getsockname replaces a port of
    // 0 in address with the one the system chose.
    const bool listening = m_stop >= 0 && m_listen >= 0 &&
                           setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0 &&
                           bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                           listen(m_listen, 16) == 0 &&
                           getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (!listening) {
        *error = std::string(m_service) + ": cannot listen on " + DemoListenerHostText(host) + ":" +
                 std::to_string(port) + " (" +
                 std::strerror(errno) + ")";
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_log->Write(m_service, DEMO_LOG_NOTE, "Listen", DemoListenerHostText(m_host) + ":" + std::to_string(m_port));
    // The thread starts last because Accept and Serve read the descriptors set above without a
    // lock.
    m_acceptThread = std::thread([this] { Accept(); });
    return true;
}

void CDemoListener::Stop() {
    if (m_stop >= 0) {
        const uint64_t one = 1;
        if (write(m_stop, &one, sizeof(one)) != ssize_t(sizeof(one)))
            m_log->Write(m_service, DEMO_LOG_NOTE, "Stop", "the stop event failed");
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // With the accept thread joined, nothing else changes the list, so no lock is taken here.
    for (const auto& connection : m_connections) {
        connection->thread.join();
        close(connection->socket);
    }
    m_connections.clear();
    for (int* file : {&m_listen, &m_stop}) {
        if (*file >= 0)
            close(*file);
        *file = -1;
    }
}

void CDemoListener::Accept() {
    for (;;) {
        pollfd waits[2] = {{m_listen, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        if (waits[1].revents)
            return;
        if (!(waits[0].revents & POLLIN))
            continue;
        const int socket = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // Reap takes m_lock itself, so it has to run before the lock below; it also frees places
        // before the limit is checked.
        Reap();
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_connections.size() >= DEMO_LISTENER_CONNECTIONS) {
            m_log->Write(m_service, DEMO_LOG_NOTE, "Accept", "refused: too many connections");
            close(socket);
            continue;
        }
        const int on = 1;
        const timeval sendLimit = {DEMO_LISTENER_SEND_SECONDS, 0};
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof(sendLimit));
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->number = ++m_accepted;
        // The raw pointer stays good while the vector grows, since only the unique_ptr moves, not
        // the Connection.
        connection->thread = std::thread([this, raw = connection.get()] { Serve(raw); });
        m_connections.push_back(std::move(connection));
    }
}

void CDemoListener::Reap() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto connection = m_connections.begin(); connection != m_connections.end();) {
        if (!(*connection)->done) {
            ++connection;
            continue;
        }
        (*connection)->thread.join();
        // The socket is closed only after the join, so its number cannot be reused while Serve
        // still holds it.
        close((*connection)->socket);
        connection = m_connections.erase(connection);
    }
}

void CDemoListener::Serve(Connection* connection) {
    const unsigned number = connection->number;
    const int socket = connection->socket;
    std::unique_ptr<IDemoConnection> protocol =
        m_maker(number, [socket](const void* data, size_t bytes) { return DemoListenerSendAll(socket, data, bytes); });
    m_log->Write(m_service, DEMO_LOG_NOTE, "Accept", DemoServiceResult(number, "connected"));
    std::string why = "the client closed the connection";
    const auto idle = std::chrono::seconds(DEMO_LISTENER_IDLE_SECONDS);
    auto idleUntil = std::chrono::steady_clock::now() + idle;
    for (;;) {
        const long long idleLeft = std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(idleUntil - std::chrono::steady_clock::now())
                   .count());
        const int own = protocol->GetWaitMilliseconds();
        // A negative own wait means none. With 5000 ms of idle time left and an own wait of 200,
        // poll waits 200 and a timeout goes to OnTime; at equal times the idle limit wins.
        const bool ownFirst = own >= 0 && own < idleLeft;
        pollfd waits[2] = {{socket, POLLIN, 0}, {m_stop, POLLIN, 0}};
        const int ready = poll(waits, 2, ownFirst ? own : int(idleLeft));
        if (ready < 0 && errno == EINTR)
            continue;
        if (!ready && ownFirst) {
            if (!protocol->OnTime()) {
                why = "closed by the server";
                break;
            }
            continue;
        }
        if (ready <= 0) {
            why = "idle for too long";
            break;
        }
        if (waits[1].revents) {
            why = "the server stops";
            break;
        }
        char buffer[16384];
        const ssize_t got = recv(socket, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Only received bytes push the idle limit out; OnTime and sends do not.
        idleUntil = std::chrono::steady_clock::now() + idle;
        if (!protocol->Receive(buffer, size_t(got))) {
            why = "closed by the server";
            break;
        }
    }
    shutdown(socket, SHUT_RDWR);
    m_log->Write(m_service, DEMO_LOG_NOTE, "Close", DemoServiceResult(number, why));
    // The protocol goes before done is set, so a thread that Reap joins has only its return left.
    protocol.reset();
    connection->done = true;
}
