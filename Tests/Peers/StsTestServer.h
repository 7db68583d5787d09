#pragma once
// A scripted STS/1.0 server on loopback. It accepts connections, reads each
// one's first bytes (the connection type's byte when told to expect one,
// then the Connect request) and then its messages, and lets the test answer
// them from its own thread with messages built by the program's message
// builder: final replies and series, error records, fragments in any order,
// bytes split at every byte, late replies, or a dropped connection. A
// connection can go on in TLS (a GnuTLS server session with SRP) after a
// reply, as the portal's StartTls does.

#include "Services/StsLib/StsError.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CGnutlsTestConfig;
class CGnutlsTestSession;

// A received message, copied out of the parser.
struct StsTestMessage {
    unsigned connection = 0;  // in accept order, from 0
    std::string method;       // empty for a reply
    std::string protocol;
    std::string command;
    unsigned status = 0;  // of a reply
    uint32_t txnId = 0;
    uint32_t timeout = 0;
    bool isReply = false;
    bool final = false;
    uint32_t replyNumber = 0;
    // Headers as received (compact letters where the header has one).
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value text of the header, or empty.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class CStsTestServer {
public:
    // typeByte: every connection starts with one byte ahead of its Connect
    // request. rawConnections: no Connect request comes first.
    explicit CStsTestServer(bool typeByte = false, bool rawConnections = false);
    ~CStsTestServer();
    CStsTestServer(const CStsTestServer&) = delete;
    CStsTestServer& operator=(const CStsTestServer&) = delete;

    uint16_t GetPort() const { return m_port; }
    unsigned Connections() const;
    // Waits for the connection's Connect request (and its type byte, when
    // one is expected); false when the connection ended or none came in time.
    bool WaitConnect(unsigned connection, StsTestMessage* connect, uint8_t* typeByte = nullptr);
    // Waits for the next message of any connection (pings excepted).
    bool WaitMessage(StsTestMessage* message);
    // Messages read but not yet taken, pings received.
    unsigned Pending() const;
    unsigned Pings() const;
    // Waits until the client closed the connection or it broke.
    bool WaitClosed(unsigned connection);

    bool Send(unsigned connection, const std::string& bytes);
    // One send per byte.
    bool SendEveryByte(unsigned connection, const std::string& bytes);
    // Sends the pieces in the given order of their indexes.
    bool SendInOrder(unsigned connection, const std::vector<std::string>& pieces,
                     const std::vector<unsigned>& order);
    // Closes the connection at once, as a server that vanishes.
    void Drop(unsigned connection);

    // The SRP user of the TLS sessions.
    void SetTlsUser(const std::string& user, const std::string& password);
    // Sends bytes (a StartTls reply); from then on the connection speaks
    // TLS: its bytes both ways pass through a server session, and Send
    // writes application data.
    bool SendAndStartTls(unsigned connection, const std::string& bytes);
    // Waits for the connection's TLS handshake to end; true when it
    // succeeded (and *resumed tells whether it resumed a session).
    bool WaitTls(unsigned connection, bool* resumed = nullptr);
    // The GnuTLS error that ended the connection's session, or 0.
    int TlsFailure(unsigned connection);
    // Sends bytes; from then on what the connection receives is kept as
    // it came (a TLS client's records to a server that answers by hand).
    bool SendAndReadRaw(unsigned connection, const std::string& bytes);
    // Waits until at least that many bytes were kept.
    bool WaitRaw(unsigned connection, size_t bytes);
    // The bytes kept so far.
    size_t RawBytes(unsigned connection) const;

private:
    struct Connection;

    void Accept();
    // Under the lock.
    void AddConnection(int socket);
    void Serve(Connection* connection);
    bool ReadFirstByte(Connection* connection);
    // The connection's TLS session, or null.
    CGnutlsTestSession* TlsOf(Connection* connection);
    // Keeps the bytes when the connection reads raw; false when it does
    // not.
    bool KeepRaw(Connection* connection, const uint8_t* data, size_t bytes);
    void Take(StsTestMessage message);
    Connection* Find(unsigned connection);

    bool m_typeByte;
    bool m_raw;
    int m_listen = -1;
    uint16_t m_port = 0;
    bool m_stopping = false;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    // Outlives the connections' sessions.
    std::unique_ptr<CGnutlsTestConfig> m_tlsConfig;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::deque<StsTestMessage> m_messages;
    unsigned m_pings = 0;
    std::thread m_acceptThread;
};

// Messages as the server sends them, built by the program's builder.
// A reply: final ("R") or one of a series ("r"), numbered when number is not
// 0, with that status and body.
std::string StsTestReply(uint32_t txnId, bool final, uint32_t number, const std::string& body,
                         unsigned status = 200);
// A status 400 reply whose body is the error record.
std::string StsTestErrorReply(uint32_t txnId, const StsError& error, bool final = true,
                              uint32_t number = 0);
// The reply's body cut into fragments of at most pieceBytes, each with its
// "Content-Range".
std::vector<std::string> StsTestReplyFragments(uint32_t txnId, bool final, uint32_t number,
                                               const std::string& body, unsigned pieceBytes,
                                               unsigned status = 200);
// A request (or a one-way message with txnId 0) from the server.
std::string StsTestRequest(const char* protocol, const char* command, uint32_t txnId,
                           const std::string& body = std::string());
