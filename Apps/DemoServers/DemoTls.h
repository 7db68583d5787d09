#pragma once
// The server side of a TLS 1.2 session with SRP, run by GnuTLS: the suites
// of "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3" over the 1024-bit group of RFC 5054,
// and session tickets for resumption. The connection's reader feeds it the
// bytes it receives; what it writes goes to the sink at once. The
// configuration looks each user's salt and verifier up; unknown users get
// GnuTLS's made-up verifier, so they fail as a wrong password does.

#include <gnutls/gnutls.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct DemoTlsUser {
    std::vector<uint8_t> salt;
    std::vector<uint8_t> verifier;  // big-endian, below the group's prime
};

// False for a user the server does not know.
using FDemoTlsLookUp = std::function<bool(const std::string& user, DemoTlsUser* entry)>;
// Writes all the bytes; false when the connection is gone.
using FDemoTlsSink = std::function<bool(const void* data, size_t bytes)>;

// What the sessions of one server share: the users and the ticket key.
class CDemoTlsConfig {
public:
    explicit CDemoTlsConfig(FDemoTlsLookUp lookUp);
    ~CDemoTlsConfig();
    CDemoTlsConfig(const CDemoTlsConfig&) = delete;
    CDemoTlsConfig& operator=(const CDemoTlsConfig&) = delete;

    // Whether GnuTLS gave the credentials and the ticket key.
    bool Ready() const { return m_ready; }

private:
    friend class CDemoTlsSession;

    FDemoTlsLookUp m_lookUp;
    gnutls_srp_server_credentials_t m_credentials = nullptr;
    gnutls_datum_t m_ticketKey = {};
    bool m_ready = false;
};

class CDemoTlsSession {
public:
    CDemoTlsSession(FDemoTlsSink sink, const CDemoTlsConfig* config);
    ~CDemoTlsSession();
    CDemoTlsSession(const CDemoTlsSession&) = delete;
    CDemoTlsSession& operator=(const CDemoTlsSession&) = delete;

    // Bytes received from the client; the application data they complete
    // is appended to plain. False once the handshake failed (after GnuTLS
    // sent its alert) or the client ended the session.
    bool Feed(const void* data, size_t bytes, std::string* plain);
    // Application data to the client; false before the handshake is done.
    bool Write(const std::string& plain);

    bool HandshakeDone() const;
    bool Resumed() const;
    // The GnuTLS error that ended the session, or 0.
    int Failure() const;
    // The SRP user the handshake signed in, or empty.
    std::string UserName() const;

private:
    friend class CDemoTlsConfig;

    static int LookUpUser(gnutls_session_t session, const char* user, gnutls_datum_t* salt,
                          gnutls_datum_t* verifier, gnutls_datum_t* generator, gnutls_datum_t* prime);
    static ssize_t Push(gnutls_transport_ptr_t self, const void* data, size_t bytes);
    static ssize_t Pull(gnutls_transport_ptr_t self, void* data, size_t bytes);
    // Under the lock: runs the handshake on; false when it failed.
    bool Handshake();
    // Under the lock: reads the records fed so far; false when the session
    // ended.
    bool Receive(std::string* plain);

    FDemoTlsSink m_sink;
    const CDemoTlsConfig* m_config;
    gnutls_session_t m_session = nullptr;
    mutable std::mutex m_lock;
    std::string m_received;  // fed, not yet pulled
    bool m_handshakeDone = false;
    bool m_resumed = false;
    int m_failure = 0;
};
