/*
 * Reads every connection on a thread of its own and hands the results to the test's thread through
 * state guarded by m_lock. A reader sets the Connect request aside, queues later messages and only
 * counts pings, then signals m_changed, on which the Wait calls sleep. Sends run on the caller's
 * thread, straight to the socket or through the connection's TLS session once it has one.
 * Connections are kept in accept order until the destructor, so an index stays valid after its
 * connection has closed.
 */
#include "Tests/Peers/StsTestServer.h"

#include "Apps/DemoServers/DemoSts.h"
#include "Services/InetMsg/InetMsg.h"
#include "Tests/Peers/GnutlsTestSession.h"
#include "Tests/TestLoopback.h"

#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// Shared by the connection's reader thread and the test's thread. It is held by pointer, so the
// reader's raw pointer survives growth of m_connections.
struct CStsTestServer::Connection {
    unsigned index = 0;
    int socket = -1;
    std::thread thread;
    bool started = false;  // the first bytes were read
    // Set when the reader ends. The descriptor itself stays open until the destructor, so a late
    // Send cannot reach a reused descriptor number.
    bool closed = false;
    uint8_t typeByte = 0;
    StsTestMessage connect;
    std::unique_ptr<CGnutlsTestSession> tls;
    bool raw = false;
    std::string rawBytes;
};

namespace {

// Copies everything out, because Serve resets the parser right afterwards and reuses it for the
// next message.
StsTestMessage StsTestCopy(CInetMsg* msg, unsigned connection) {
    StsTestMessage copy;
    copy.connection = connection;
    // A reply's method stays empty, which is how StsTestIsPing tells requests from replies.
    if (msg->IsRequest())
        copy.method = msg->GetMethod();
    copy.protocol = msg->GetProtocol();
    copy.command = msg->GetCommand();
    copy.status = msg->GetStatusCode();
    copy.txnId = msg->GetTxnId();
    copy.timeout = msg->GetTimeout();
    copy.isReply = msg->IsReply();
    copy.final = msg->IsFinalReply();
    copy.replyNumber = msg->GetReplyNumber();
    for (CInetMsg::Header* header = msg->GetFirstHeader(); header; header = header->GetNext())
        copy.headers.emplace_back(std::string(header->GetName(), header->GetNameBytes()),
                                  msg->GetHeaderText(header));
    if (const uint8_t* body = msg->GetBody())
        copy.body.assign(reinterpret_cast<const char*>(body), msg->GetBodyBytes());
    return copy;
}

bool StsTestIsPing(const StsTestMessage& message) {
    return !message.method.empty() && message.protocol == "Sts" && message.command == "Ping";
}

// send may take only part of the bytes: if it takes 4 of 10, the next round sends the 6 from
// offset 4. An empty string succeeds without a send.
bool StsTestSendAll(int socket, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process.
        const ssize_t sent = send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += size_t(sent);
    }
    return true;
}

}  // namespace

// Names must match exactly, case included. An absent header and one with an empty value both give
// an empty string; HasHeader tells them apart.
std::string StsTestMessage::Header(const std::string& name) const {
    for (const auto& header : headers) {
        if (header.first == name)
            return header.second;
    }
    return std::string();
}

bool StsTestMessage::HasHeader(const std::string& name) const {
    for (const auto& header : headers) {
        if (header.first == name)
            return true;
    }
    return false;
}

CStsTestServer::CStsTestServer(bool typeByte, bool rawConnections)
    : m_typeByte(typeByte), m_raw(rawConnections) {
    // Listening comes before the thread starts, since Accept reads m_listen at once.
    m_listen = TestLoopbackListen(&m_port);
    m_acceptThread = std::thread([this] { Accept(); });
}

CStsTestServer::~CStsTestServer() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Set under the same lock as the shutdowns: a connection accepted before this is shut down
        // here, and one accepted later is closed by Accept instead of being added.
        m_stopping = true;
        for (const auto& connection : m_connections)
            shutdown(connection->socket, SHUT_RDWR);
    }
    shutdown(m_listen, SHUT_RDWR);
    // Once the accept thread has ended, m_connections no longer changes, so the loop below needs
    // no lock. Holding it there would deadlock, because each reader takes m_lock before it ends.
    m_acceptThread.join();
    for (const auto& connection : m_connections) {
        connection->thread.join();
        close(connection->socket);
    }
    close(m_listen);
}

void CStsTestServer::Accept() {
    for (;;) {
        // The listening socket's waits end at the test deadline, and at once
        // when the destructor shuts it down.
        const int socket = accept(m_listen, nullptr, nullptr);
        // Taken only after accept returns, so the wait for a client does not block the other
        // threads.
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stopping) {
            if (socket >= 0)
                close(socket);
            return;
        }
        if (socket >= 0)
            AddConnection(socket);
    }
}

void CStsTestServer::AddConnection(int socket) {
    const int on = 1;
    // Without this, the system may hold back small writes and merge them, which would undo the
    // splitting of SendEveryByte.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    auto connection = std::make_unique<Connection>();
    connection->index = unsigned(m_connections.size());
    connection->socket = socket;
    // The reader gets its pointer directly, so it may start before the connection is in the
    // vector. The caller's lock keeps it from publishing anything until then.
    connection->thread = std::thread([this, raw = connection.get()] { Serve(raw); });
    m_connections.push_back(std::move(connection));
    m_changed.notify_all();
}

bool CStsTestServer::ReadFirstByte(Connection* connection) {
    uint8_t byte = 0;
    // Reads exactly one byte, so that the Connect request behind it stays in the socket for the
    // parser.
    if (recv(connection->socket, &byte, 1, 0) != 1)
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    connection->typeByte = byte;
    return true;
}

// The reader thread's loop. Each chunk is kept raw, decrypted and then parsed, or parsed as it
// came, depending on the connection's mode at that moment.
void CStsTestServer::Serve(Connection* connection) {
    bool awaitConnect = !m_raw;
    CInetMsg msg;
    std::vector<uint8_t> chunk(16384);
    std::string plain;
    bool reading = !m_typeByte || ReadFirstByte(connection);
    while (reading) {
        const ssize_t got = recv(connection->socket, chunk.data(), chunk.size(), 0);
        if (got <= 0)
            break;
        uint8_t* data = chunk.data();
        size_t bytes = size_t(got);
        if (KeepRaw(connection, data, bytes))
            continue;
        if (CGnutlsTestSession* tls = TlsOf(connection)) {
            plain.clear();
            // When Feed returns false, the plain text it delivered is still parsed below before
            // the loop ends.
            reading = tls->Feed(data, bytes, &plain);
            {
                // WaitTls looks at the session's own state, so it must be woken after each chunk.
                // Taking the lock keeps the signal from falling between its check and its sleep.
                std::lock_guard<std::mutex> hold(m_lock);
                m_changed.notify_all();
            }
            data = reinterpret_cast<uint8_t*>(plain.data());
            bytes = plain.size();
        }
        unsigned at = 0;
        // A chunk may hold several messages: with 300 bytes and a first message of 200, the second
        // round parses the remaining 100.
        while (at < bytes) {
            bool complete = false;
            unsigned used = 0;
            if (!msg.Parse(&complete, &used, data + at, unsigned(bytes) - at)) {
                ADD_FAILURE() << "the STS test server cannot read a message: "
                              << (msg.GetError() ? msg.GetError() : "");
                reading = false;
                break;
            }
            at += used;
            // The partial message stays in msg, which outlives the chunk, and the next chunk
            // continues it.
            if (!complete)
                break;
            StsTestMessage message = StsTestCopy(&msg, connection->index);
            msg.Reset();
            // Only the first message is treated as the Connect request. With raw connections, even
            // the first one goes to the queue.
            if (awaitConnect) {
                std::lock_guard<std::mutex> hold(m_lock);
                connection->connect = std::move(message);
                connection->started = true;
                awaitConnect = false;
                m_changed.notify_all();
            } else {
                Take(std::move(message));
            }
        }
    }
    std::lock_guard<std::mutex> hold(m_lock);
    connection->closed = true;
    m_changed.notify_all();
}

CGnutlsTestSession* CStsTestServer::TlsOf(Connection* connection) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The lock covers just the pointer. The session can be used after it is released, because tls
    // is set once and not replaced.
    return connection->tls.get();
}

bool CStsTestServer::KeepRaw(Connection* connection, const uint8_t* data, size_t bytes) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!connection->raw)
        return false;
    connection->rawBytes.append(reinterpret_cast<const char*>(data), bytes);
    m_changed.notify_all();
    return true;
}

void CStsTestServer::Take(StsTestMessage message) {
    std::lock_guard<std::mutex> hold(m_lock);
    // Pings stay out of the queue, so their timing cannot disturb what WaitMessage and Pending
    // report.
    if (StsTestIsPing(message))
        ++m_pings;
    else
        m_messages.push_back(std::move(message));
    m_changed.notify_all();
}

unsigned CStsTestServer::Connections() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return unsigned(m_connections.size());
}

bool CStsTestServer::WaitConnect(unsigned connection, StsTestMessage* connect, uint8_t* typeByte) {
    std::unique_lock<std::mutex> hold(m_lock);
    const bool ready = m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
        // Waiting for closed as well lets a connection that ended before its Connect request fail
        // at once instead of at the time limit.
        return connection < m_connections.size() &&
               (m_connections[connection]->started || m_connections[connection]->closed);
    });
    // Tests started, not closed: a client that sent its Connect request and then left still
    // counts.
    if (!ready || !m_connections[connection]->started)
        return false;
    *connect = m_connections[connection]->connect;
    if (typeByte)
        *typeByte = m_connections[connection]->typeByte;
    return true;
}

bool CStsTestServer::WaitMessage(StsTestMessage* message) {
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return !m_messages.empty(); }))
        return false;
    *message = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

unsigned CStsTestServer::Pending() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return unsigned(m_messages.size());
}

unsigned CStsTestServer::Pings() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pings;
}

bool CStsTestServer::WaitClosed(unsigned connection) {
    std::unique_lock<std::mutex> hold(m_lock);
    // An index that has not been accepted yet is waited for too, within the same limit.
    return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
        return connection < m_connections.size() && m_connections[connection]->closed;
    });
}

CStsTestServer::Connection* CStsTestServer::Find(unsigned connection) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The pointer remains usable without the lock, since connections are removed only by the
    // server's destruction.
    return connection < m_connections.size() ? m_connections[connection].get() : nullptr;
}

bool CStsTestServer::Send(unsigned connection, const std::string& bytes) {
    Connection* target = Find(connection);
    if (!target)
        return false;
    // The write runs without m_lock, so a send that blocks does not stop the readers.
    if (CGnutlsTestSession* tls = TlsOf(target))
        return tls->Write(bytes);
    return StsTestSendAll(target->socket, bytes);
}

bool CStsTestServer::SendEveryByte(unsigned connection, const std::string& bytes) {
    for (char byte : bytes) {
        if (!Send(connection, std::string(1, byte)))
            return false;
    }
    return true;
}

bool CStsTestServer::SendInOrder(unsigned connection, const std::vector<std::string>& pieces,
                                 const std::vector<unsigned>& order) {
    // The order may repeat or omit pieces: {2, 0, 0} sends the third piece, then the first twice.
    // A failure stops the rest, but earlier pieces are already out.
    for (unsigned index : order) {
        if (index >= pieces.size() || !Send(connection, pieces[index]))
            return false;
    }
    return true;
}

void CStsTestServer::Drop(unsigned connection) {
    // Shuts down without closing: this wakes the reader, which marks the connection closed, and
    // the destructor closes the descriptor.
    if (Connection* target = Find(connection))
        shutdown(target->socket, SHUT_RDWR);
}

// Must come before SendAndStartTls, which fails without a config. Sessions are given a raw pointer
// to it, so it has to stay in place while they live.
void CStsTestServer::SetTlsUser(const std::string& user, const std::string& password) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_tlsConfig = std::make_unique<CGnutlsTestConfig>(user, password);
}

bool CStsTestServer::SendAndStartTls(unsigned connection, const std::string& bytes) {
    Connection* target = Find(connection);
    if (!target)
        return false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_tlsConfig || target->tls)
            return false;
        // Ready before the reply goes out: the client's first record
        // follows it at once.
        target->tls = std::make_unique<CGnutlsTestSession>(target->socket, m_tlsConfig.get());
    }
    // Goes straight to the socket, because Send would already encrypt this reply, which the client
    // still expects in the clear.
    return StsTestSendAll(target->socket, bytes);
}

bool CStsTestServer::WaitTls(unsigned connection, bool* resumed) {
    std::unique_lock<std::mutex> hold(m_lock);
    const auto ended = [&] {
        if (connection >= m_connections.size())
            return false;
        const Connection& target = *m_connections[connection];
        // A failed handshake or a closed connection ends the wait too, so the caller learns of it
        // before the limit.
        return target.closed || (target.tls && (target.tls->HandshakeDone() || target.tls->Failure()));
    };
    if (!m_changed.wait_for(hold, TEST_WAIT_LIMIT, ended))
        return false;
    const Connection& target = *m_connections[connection];
    // A handshake that completed counts even if the connection has closed since. *resumed is
    // written only on success.
    if (!target.tls || !target.tls->HandshakeDone())
        return false;
    if (resumed)
        *resumed = target.tls->Resumed();
    return true;
}

bool CStsTestServer::SendAndReadRaw(unsigned connection, const std::string& bytes) {
    Connection* target = Find(connection);
    if (!target)
        return false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Set before the reply goes out, so the client's answer to it cannot reach the parser.
        target->raw = true;
    }
    return StsTestSendAll(target->socket, bytes);
}

bool CStsTestServer::WaitRaw(unsigned connection, size_t bytes) {
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
        return connection < m_connections.size() && m_connections[connection]->rawBytes.size() >= bytes;
    });
}

size_t CStsTestServer::RawBytes(unsigned connection) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return connection < m_connections.size() ? m_connections[connection]->rawBytes.size() : 0;
}

int CStsTestServer::TlsFailure(unsigned connection) {
    Connection* target = Find(connection);
    CGnutlsTestSession* tls = target ? TlsOf(target) : nullptr;
    // An unknown connection and one without TLS also give 0, so 0 alone does not show that a
    // session exists.
    return tls ? tls->Failure() : 0;
}

// This and the builders below touch no server state: they return bytes, which go out only when the
// test passes them to a sending call.
std::string StsTestReply(uint32_t txnId, bool final, uint32_t number, const std::string& body,
                         unsigned status) {
    return DemoStsReply(txnId, final, number, body, status);
}

std::string StsTestErrorReply(uint32_t txnId, const StsError& error, bool final, uint32_t number) {
    return DemoStsErrorReply(txnId, error, final, number);
}

// The result fits the pieces of SendInOrder, which lets a test deliver the fragments out of order.
std::vector<std::string> StsTestReplyFragments(uint32_t txnId, bool final, uint32_t number,
                                               const std::string& body, unsigned pieceBytes,
                                               unsigned status) {
    return DemoStsReplyFragments(txnId, final, number, body, pieceBytes, status);
}

std::string StsTestRequest(const char* protocol, const char* command, uint32_t txnId,
                           const std::string& body) {
    return DemoStsRequest(protocol, command, txnId, body);
}
