/*
 * Runs the server side of TLS with SRP passwords over memory instead of a socket. Feed puts
 * received bytes into m_received, from which GnuTLS draws them through Pull, first for the
 * handshake and then for the records that Receive decrypts. Whatever GnuTLS wants to send, in the
 * handshake or from Write, goes out through Push to the sink. The config holds the credentials and
 * ticket key that its sessions use by pointer, so it must outlive them. m_lock guards a session's
 * state, and a nonzero m_failure ends its use for good.
 */
#include "Apps/DemoServers/DemoTls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Only SRP is left as key exchange. TLS 1.3 is taken out because SRP works only with earlier
// versions.
const char kDemoTlsPriority[] = "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3";

// A copy in memory that GnuTLS frees.
bool DemoTlsCopy(gnutls_datum_t* to, const void* data, size_t bytes) {
    // The memory must come from gnutls_malloc to match the library's own free. An empty value
    // still asks for 1 byte, so that a null pointer can only mean a failed allocation.
    to->data = static_cast<unsigned char*>(gnutls_malloc(bytes ? bytes : 1));
    to->size = unsigned(bytes);
    if (!to->data)
        return false;
    if (bytes)
        memcpy(to->data, data, bytes);
    return true;
}

}  // namespace

CDemoTlsConfig::CDemoTlsConfig(FDemoTlsLookUp lookUp) : m_lookUp(std::move(lookUp)) {
    m_ready = gnutls_srp_allocate_server_credentials(&m_credentials) == GNUTLS_E_SUCCESS &&
              gnutls_session_ticket_key_generate(&m_ticketKey) == GNUTLS_E_SUCCESS;
    // Tested apart from m_ready, since the credentials may exist even when making the ticket key
    // failed. The destructor checks the two separately for the same reason.
    if (m_credentials)
        gnutls_srp_set_server_credentials_function(m_credentials, &CDemoTlsSession::LookUpUser);
}

CDemoTlsConfig::~CDemoTlsConfig() {
    if (m_credentials)
        gnutls_srp_free_server_credentials(m_credentials);
    if (m_ticketKey.data) {
        // The key is wiped before its memory is given back. gnutls_memset is used because a plain
        // memset just before a free may be optimized away.
        gnutls_memset(m_ticketKey.data, 0, m_ticketKey.size);
        gnutls_free(m_ticketKey.data);
    }
}

CDemoTlsSession::CDemoTlsSession(FDemoTlsSink sink, const CDemoTlsConfig* config)
    : m_sink(std::move(sink)), m_config(config) {
    const bool ready = config->Ready() && gnutls_init(&m_session, GNUTLS_SERVER | GNUTLS_NONBLOCK) == GNUTLS_E_SUCCESS &&
                       gnutls_priority_set_direct(m_session, kDemoTlsPriority, nullptr) == GNUTLS_E_SUCCESS &&
                       gnutls_credentials_set(m_session, GNUTLS_CRD_SRP, config->m_credentials) == GNUTLS_E_SUCCESS &&
                       gnutls_session_ticket_enable_server(m_session, &config->m_ticketKey) == GNUTLS_E_SUCCESS;
    if (!ready) {
        // With m_failure set, Feed and Write refuse at once, so a session that was only partly set
        // up is never driven. The destructor still frees it if gnutls_init succeeded.
        m_failure = GNUTLS_E_INTERNAL_ERROR;
        return;
    }
    // The static callbacks get back to this object through these pointers, so it must stay at the
    // same address for as long as the session lives.
    gnutls_session_set_ptr(m_session, this);
    gnutls_transport_set_ptr(m_session, this);
    gnutls_transport_set_push_function(m_session, &CDemoTlsSession::Push);
    gnutls_transport_set_pull_function(m_session, &CDemoTlsSession::Pull);
}

CDemoTlsSession::~CDemoTlsSession() {
    if (m_session)
        gnutls_deinit(m_session);
}

int CDemoTlsSession::LookUpUser(gnutls_session_t session, const char* user, gnutls_datum_t* salt,
                                gnutls_datum_t* verifier, gnutls_datum_t* generator, gnutls_datum_t* prime) {
    const auto* self = static_cast<const CDemoTlsSession*>(gnutls_session_get_ptr(session));
    // An unknown user gets the group too and the answer 1: GnuTLS then
    // makes up a salt and verifier, and the handshake fails as a wrong
    // password's does, so names cannot be told apart.
    DemoTlsUser entry;
    // This runs inside gnutls_handshake, with m_lock held by Feed, so the look-up must not call
    // the session's locking methods.
    const bool known = self->m_config->m_lookUp(user, &entry);
    if (!DemoTlsCopy(generator, gnutls_srp_1024_group_generator.data, gnutls_srp_1024_group_generator.size) ||
        !DemoTlsCopy(prime, gnutls_srp_1024_group_prime.data, gnutls_srp_1024_group_prime.size))
        return -1;
    if (!known)
        return 1;
    const bool copied = DemoTlsCopy(salt, entry.salt.data(), entry.salt.size()) &&
                        DemoTlsCopy(verifier, entry.verifier.data(), entry.verifier.size());
    return copied ? 0 : -1;
}

ssize_t CDemoTlsSession::Push(gnutls_transport_ptr_t self, const void* data, size_t bytes) {
    auto* session = static_cast<CDemoTlsSession*>(self);
    // The sink takes all the bytes or fails. It is called with m_lock held, so it must not call
    // back into Feed, Write or the getters. EPIPE makes the failure a lasting one for GnuTLS, not
    // a reason to retry.
    if (session->m_sink(data, bytes))
        return ssize_t(bytes);
    gnutls_transport_set_errno(session->m_session, EPIPE);
    return -1;
}

ssize_t CDemoTlsSession::Pull(gnutls_transport_ptr_t self, void* data, size_t bytes) {
    auto* session = static_cast<CDemoTlsSession*>(self);
    // An empty buffer must be reported as EAGAIN, because a return of 0 would mean the end of the
    // stream to GnuTLS.
    if (session->m_received.empty()) {
        gnutls_transport_set_errno(session->m_session, EAGAIN);
        return -1;
    }
    // GnuTLS may ask for less than is buffered: with 100 bytes held and 5 wanted, 95 stay for the
    // next call.
    const size_t taken = std::min(bytes, session->m_received.size());
    memcpy(data, session->m_received.data(), taken);
    session->m_received.erase(0, taken);
    return ssize_t(taken);
}

bool CDemoTlsSession::Feed(const void* data, size_t bytes, std::string* plain) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_failure)
        return false;
    m_received.append(static_cast<const char*>(data), bytes);
    if (!m_handshakeDone && !Handshake())
        return false;
    // The bytes that finish the handshake may already be followed by application data, so reading
    // goes on in the same call. An unfinished handshake counts as success with nothing added to
    // plain.
    return !m_handshakeDone || Receive(plain);
}

bool CDemoTlsSession::Handshake() {
    for (;;) {
        const int result = gnutls_handshake(m_session);
        if (result == GNUTLS_E_SUCCESS) {
            m_handshakeDone = true;
            m_resumed = gnutls_session_is_resumed(m_session) != 0;
            return true;
        }
        // Pull has run out of bytes, and the next Feed takes the handshake up again where it
        // stopped.
        if (result == GNUTLS_E_AGAIN)
            return true;
        if (gnutls_error_is_fatal(result)) {
            m_failure = result;
            gnutls_alert_send_appropriate(m_session, result);
            return false;
        }
    }
}

bool CDemoTlsSession::Receive(std::string* plain) {
    // Reads until Pull runs dry, since records left here would wait for the next Feed. Text
    // decrypted before a close or an error stays in plain even though the result is false.
    for (;;) {
        char buffer[16384];
        const ssize_t got = gnutls_record_recv(m_session, buffer, sizeof(buffer));
        if (got > 0) {
            plain->append(buffer, size_t(got));
            continue;
        }
        if (got == GNUTLS_E_AGAIN)
            return true;
        // A result of 0 is the peer's orderly close. It is stored as GNUTLS_E_SESSION_EOF because
        // 0 in m_failure means no failure.
        if (got == 0 || gnutls_error_is_fatal(int(got))) {
            m_failure = got ? int(got) : GNUTLS_E_SESSION_EOF;
            return false;
        }
    }
}

bool CDemoTlsSession::Write(const std::string& plain) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_handshakeDone || m_failure)
        return false;
    size_t at = 0;
    // One call may send only part of the text, so the loop goes on from the count returned. Empty
    // text sends nothing and succeeds.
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

bool CDemoTlsSession::HandshakeDone() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_handshakeDone;
}

bool CDemoTlsSession::Resumed() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_resumed;
}

int CDemoTlsSession::Failure() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_failure;
}

std::string CDemoTlsSession::UserName() const {
    std::lock_guard<std::mutex> hold(m_lock);
    // The name belongs to the GnuTLS session, so a copy is returned, made under the lock. It is
    // empty until the handshake is done.
    const char* user = m_handshakeDone ? gnutls_srp_server_get_username(m_session) : nullptr;
    return user ? user : "";
}
