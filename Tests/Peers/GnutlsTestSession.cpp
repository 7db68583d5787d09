#include "Tests/Peers/GnutlsTestSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace {

const char kGnutlsTestPriority[] = "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3";
const unsigned kGnutlsTestSaltBytes = 16;

// A copy in memory that GnuTLS frees.
bool GnutlsTestCopy(gnutls_datum_t* to, const void* data, size_t bytes) {
    to->data = static_cast<unsigned char*>(gnutls_malloc(bytes));
    to->size = unsigned(bytes);
    if (!to->data)
        return false;
    memcpy(to->data, data, bytes);
    return true;
}

}  // namespace

CGnutlsTestConfig::CGnutlsTestConfig(const std::string& user, const std::string& password)
    : m_user(user), m_password(password) {
    EXPECT_EQ(gnutls_srp_allocate_server_credentials(&m_credentials), GNUTLS_E_SUCCESS);
    gnutls_srp_set_server_credentials_function(m_credentials, &CGnutlsTestSession::LookUpUser);
    EXPECT_EQ(gnutls_session_ticket_key_generate(&m_ticketKey), GNUTLS_E_SUCCESS);
}

CGnutlsTestConfig::~CGnutlsTestConfig() {
    gnutls_srp_free_server_credentials(m_credentials);
    if (m_ticketKey.data) {
        gnutls_memset(m_ticketKey.data, 0, m_ticketKey.size);
        gnutls_free(m_ticketKey.data);
    }
}

CGnutlsTestSession::CGnutlsTestSession(int socket, const CGnutlsTestConfig* config)
    : m_socket(socket), m_config(config) {
    EXPECT_EQ(gnutls_init(&m_session, GNUTLS_SERVER | GNUTLS_NONBLOCK), GNUTLS_E_SUCCESS);
    EXPECT_EQ(gnutls_priority_set_direct(m_session, kGnutlsTestPriority, nullptr), GNUTLS_E_SUCCESS);
    EXPECT_EQ(gnutls_credentials_set(m_session, GNUTLS_CRD_SRP, config->m_credentials), GNUTLS_E_SUCCESS);
    EXPECT_EQ(gnutls_session_ticket_enable_server(m_session, &config->m_ticketKey), GNUTLS_E_SUCCESS);
    gnutls_session_set_ptr(m_session, this);
    gnutls_transport_set_ptr(m_session, this);
    gnutls_transport_set_push_function(m_session, &CGnutlsTestSession::Push);
    gnutls_transport_set_pull_function(m_session, &CGnutlsTestSession::Pull);
}

CGnutlsTestSession::~CGnutlsTestSession() {
    gnutls_deinit(m_session);
}

int CGnutlsTestSession::LookUpUser(gnutls_session_t session, const char* user, gnutls_datum_t* salt,
                                   gnutls_datum_t* verifier, gnutls_datum_t* generator, gnutls_datum_t* prime) {
    const auto* self = static_cast<const CGnutlsTestSession*>(gnutls_session_get_ptr(session));
    const CGnutlsTestConfig& config = *self->m_config;
    if (config.m_user != user)
        return 1;
    unsigned char saltBytes[kGnutlsTestSaltBytes];
    for (unsigned i = 0; i < kGnutlsTestSaltBytes; ++i)
        saltBytes[i] = static_cast<unsigned char>(0xA0 + i);
    if (!GnutlsTestCopy(salt, saltBytes, sizeof(saltBytes)) ||
        !GnutlsTestCopy(generator, gnutls_srp_1024_group_generator.data, gnutls_srp_1024_group_generator.size) ||
        !GnutlsTestCopy(prime, gnutls_srp_1024_group_prime.data, gnutls_srp_1024_group_prime.size))
        return -1;
    return gnutls_srp_verifier(user, config.m_password.c_str(), salt, generator, prime, verifier) ? -1 : 0;
}

ssize_t CGnutlsTestSession::Push(gnutls_transport_ptr_t self, const void* data, size_t bytes) {
    return send(static_cast<CGnutlsTestSession*>(self)->m_socket, data, bytes, MSG_NOSIGNAL);
}

ssize_t CGnutlsTestSession::Pull(gnutls_transport_ptr_t self, void* data, size_t bytes) {
    auto* session = static_cast<CGnutlsTestSession*>(self);
    if (session->m_received.empty()) {
        gnutls_transport_set_errno(session->m_session, EAGAIN);
        return -1;
    }
    const size_t taken = std::min(bytes, session->m_received.size());
    memcpy(data, session->m_received.data(), taken);
    session->m_received.erase(0, taken);
    return ssize_t(taken);
}

bool CGnutlsTestSession::Feed(const void* data, size_t bytes, std::string* plain) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_failure)
        return false;
    m_received.append(static_cast<const char*>(data), bytes);
    if (!m_handshakeDone && !Handshake())
        return false;
    return !m_handshakeDone || Receive(plain);
}

bool CGnutlsTestSession::Handshake() {
    for (;;) {
        const int result = gnutls_handshake(m_session);
        if (result == GNUTLS_E_SUCCESS) {
            m_handshakeDone = true;
            m_resumed = gnutls_session_is_resumed(m_session) != 0;
            return true;
        }
        if (result == GNUTLS_E_AGAIN)
            return true;
        if (gnutls_error_is_fatal(result)) {
            m_failure = result;
            gnutls_alert_send_appropriate(m_session, result);
            return false;
        }
    }
}

bool CGnutlsTestSession::Receive(std::string* plain) {
    for (;;) {
        char buffer[16384];
        const ssize_t got = gnutls_record_recv(m_session, buffer, sizeof(buffer));
        if (got > 0) {
            plain->append(buffer, size_t(got));
            continue;
        }
        if (got == GNUTLS_E_AGAIN)
            return true;
        if (got == 0 || gnutls_error_is_fatal(int(got))) {
            m_failure = got ? int(got) : GNUTLS_E_SESSION_EOF;
            return false;
        }
    }
}

bool CGnutlsTestSession::Write(const std::string& plain) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_handshakeDone || m_failure)
        return false;
    size_t at = 0;
    while (at < plain.size()) {
        const ssize_t sent = gnutls_record_send(m_session, plain.data() + at, plain.size() - at);
        if (sent == GNUTLS_E_AGAIN || sent == GNUTLS_E_INTERRUPTED)
            continue;
        if (sent < 0)
            return false;
        at += size_t(sent);
    }
    return true;
}

bool CGnutlsTestSession::HandshakeDone() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_handshakeDone;
}

bool CGnutlsTestSession::Resumed() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_resumed;
}

int CGnutlsTestSession::Failure() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_failure;
}
