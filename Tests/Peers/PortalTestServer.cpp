/*
 * Answers the portal requests of a client one at a time, in the order the test expects them.
 * Answer waits for the next message, compares its path with the expected one, and sends a queued
 * refusal, starts TLS or sends the body that ReplyBody finds. AnswerSignIn and AnswerUntil are
 * sequences of such steps. m_lock guards only the refusals, so Refuse may be called while another
 * thread is answering. The connection that last asked for TLS is remembered for TlsFailure and
 * WaitClosed.
 */
#include "Tests/Peers/PortalTestServer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr Guid kPortalTestUserId = {0x5E55A001, 0x0B0B, 0x4C4C, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
constexpr Guid kPortalTestGameToken = {0x70CE4001, 0x1A1A, 0x4D4D, {0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98}};

}  // namespace

CPortalTestServer::CPortalTestServer(const std::string& user, const std::string& password)
    : m_userId(kPortalTestUserId), m_gameToken(kPortalTestGameToken) {
    m_sts.SetTlsUser(user, password);
}

std::u16string CPortalTestServer::GetAddressText() const {
    const std::string text = "127.0.0.1:" + std::to_string(GetPort());
    // Copying character by character is enough to widen the text, as it is plain ASCII.
    return std::u16string(text.begin(), text.end());
}

void CPortalTestServer::Refuse(const std::string& path, const StsError& error) {
    std::lock_guard<std::mutex> hold(m_lock);
    // One refusal is held per path, so a second call before it is used replaces the first.
    m_refusals[path] = error;
}

bool CPortalTestServer::TakeRefusal(const std::string& path, StsError* error) {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_refusals.find(path);
    if (found == m_refusals.end())
        return false;
    *error = found->second;
    // A refusal works once; the next request for the same path gets its normal answer.
    m_refusals.erase(found);
    return true;
}

bool CPortalTestServer::ReplyBody(const std::string& path, std::string* body) const {
    // Logout and password change have an empty body as their proper answer, so success is told by
    // the return value and not by the body.
    const std::pair<const char*, std::string> answers[] = {
        {PORTAL_TEST_LOGIN_FINISH, DemoPortalUserIdReply(m_userId)},
        {PORTAL_TEST_GAME_ACCOUNTS, DemoPortalAccountsReply(DEMO_PORTAL_ALIAS)},
        {PORTAL_TEST_GAME_TOKEN, DemoPortalTokenReply(m_gameToken)},
        {PORTAL_TEST_LOGOUT, std::string()},
        {PORTAL_TEST_CHANGE_PASSWORD, std::string()},
    };
    for (const auto& answer : answers) {
        if (path == answer.first) {
            *body = answer.second;
            return true;
        }
    }
    return false;
}

bool CPortalTestServer::Answer(const std::string& path) {
    StsTestMessage request;
    // Takes whichever message comes next, so a request out of order is consumed and reported as a
    // mismatch. ADD_FAILURE marks the test as failed but does not stop it; the false result is
    // what ends the caller's sequence.
    if (!m_sts.WaitMessage(&request)) {
        ADD_FAILURE() << "the portal waited in vain for " << path;
        return false;
    }
    const std::string received = request.protocol + "/" + request.command;
    if (received != path) {
        ADD_FAILURE() << "the portal expected " << path << " and received " << received;
        return false;
    }
    StsError refusal{};
    // Looked up before the TLS case, so starting TLS can be refused too. A refusal that was sent
    // counts as answered, and AnswerSignIn then goes on to wait for the next request.
    if (TakeRefusal(path, &refusal))
        return m_sts.Send(request.connection, StsTestErrorReply(request.txnId, refusal));
    if (path == PORTAL_TEST_START_TLS) {
        // Stored before the handshake, so that TlsFailure can ask about this connection when
        // WaitTls fails.
        m_tlsConnection = request.connection;
        return m_sts.SendAndStartTls(request.connection, StsTestReply(request.txnId, true, 0, "")) &&
               m_sts.WaitTls(request.connection);
    }
    std::string body;
    if (!ReplyBody(path, &body)) {
        ADD_FAILURE() << "the portal has no answer to " << path;
        return false;
    }
    return m_sts.Send(request.connection, StsTestReply(request.txnId, true, 0, body));
}

bool CPortalTestServer::AnswerSignIn() {
    // The order is the one the client must follow; && stops at the first step that fails, and
    // later requests are left unread.
    return Answer(PORTAL_TEST_START_TLS) && Answer(PORTAL_TEST_LOGIN_FINISH) && Answer(PORTAL_TEST_GAME_ACCOUNTS) &&
           Answer(PORTAL_TEST_GAME_TOKEN);
}

bool CPortalTestServer::AnswerUntil(const std::string& path, const std::atomic<bool>& stop, unsigned* answered) {
    *answered = 0;
    while (!stop) {
        // Answer would block waiting for a message, so it is called only when one is pending;
        // otherwise the loop yields and looks at stop again.
        if (!m_sts.Pending()) {
            std::this_thread::yield();
            continue;
        }
        if (!Answer(path))
            return false;
        // Counts only successful answers, so after a failure *answered holds the number before it.
        // A stop raised during an answer takes effect after that answer is counted.
        ++*answered;
    }
    return true;
}

int CPortalTestServer::TlsFailure() {
    return m_sts.TlsFailure(m_tlsConnection);
}

bool CPortalTestServer::WaitClosed() {
    return m_sts.WaitClosed(m_tlsConnection);
}
