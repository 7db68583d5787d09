#pragma once
// The server side of a TLS 1.2 session on a connected socket, run by
// GnuTLS: SRP for one user over the 1024-bit group of RFC 5054 (the suites
// of "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3") and session tickets for
// resumption. The connection's reader feeds it the bytes it receives; what
// it writes goes out on the socket at once. Other user names get GnuTLS's
// made-up verifier, so they fail as a wrong password does.

#include <gnutls/gnutls.h>

#include <cstddef>
#include <mutex>
#include <string>

// What the sessions of one server share: the user and the ticket key.
class CGnutlsTestConfig {
public:
    CGnutlsTestConfig(const std::string& user, const std::string& password);
    ~CGnutlsTestConfig();
    CGnutlsTestConfig(const CGnutlsTestConfig&) = delete;
    CGnutlsTestConfig& operator=(const CGnutlsTestConfig&) = delete;

private:
    friend class CGnutlsTestSession;

    std::string m_user;
    std::string m_password;
    gnutls_srp_server_credentials_t m_credentials = nullptr;
    gnutls_datum_t m_ticketKey = {};
};

class CGnutlsTestSession {
public:
    CGnutlsTestSession(int socket, const CGnutlsTestConfig* config);
    ~CGnutlsTestSession();
    CGnutlsTestSession(const CGnutlsTestSession&) = delete;
    CGnutlsTestSession& operator=(const CGnutlsTestSession&) = delete;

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

private:
    friend class CGnutlsTestConfig;

    static int LookUpUser(gnutls_session_t session, const char* user, gnutls_datum_t* salt,
                          gnutls_datum_t* verifier, gnutls_datum_t* generator, gnutls_datum_t* prime);
    static ssize_t Push(gnutls_transport_ptr_t self, const void* data, size_t bytes);
    static ssize_t Pull(gnutls_transport_ptr_t self, void* data, size_t bytes);
    // Under the lock: runs the handshake on; false when it failed.
    bool Handshake();
    // Under the lock: reads the records fed so far; false when the session
    // ended.
    bool Receive(std::string* plain);

    int m_socket;
    const CGnutlsTestConfig* m_config;
    gnutls_session_t m_session = nullptr;
    mutable std::mutex m_lock;
    std::string m_received;  // fed, not yet pulled
    bool m_handshakeDone = false;
    bool m_resumed = false;
    int m_failure = 0;
};
