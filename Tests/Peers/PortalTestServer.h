#pragma once
// A scripted portal on loopback, on top of the STS test server. It answers
// the client's requests one at a time, each when the test asks for it, the
// way the portal does: StartTls (the connection then goes on in TLS with
// SRP for the portal's one user), LoginFinish with the user id, the game
// accounts (one alias), game tokens, the password change and the logout. A request can be
// refused with an error record instead. Every call blocks until the request
// came (at most until the test deadline), so a test runs them on a thread of
// its own while the client steps.

#include "Apps/DemoServers/DemoPortal.h"
#include "Core/Common/Guid.h"
#include "Services/StsLib/StsError.h"
#include "Tests/Peers/StsTestServer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

inline constexpr const auto& PORTAL_TEST_START_TLS = DEMO_PORTAL_START_TLS;
inline constexpr const auto& PORTAL_TEST_LOGIN_FINISH = DEMO_PORTAL_LOGIN_FINISH;
inline constexpr const auto& PORTAL_TEST_GAME_ACCOUNTS = DEMO_PORTAL_GAME_ACCOUNTS;
inline constexpr const auto& PORTAL_TEST_GAME_TOKEN = DEMO_PORTAL_GAME_TOKEN;
inline constexpr const auto& PORTAL_TEST_LOGOUT = DEMO_PORTAL_LOGOUT;
inline constexpr const auto& PORTAL_TEST_CHANGE_PASSWORD = DEMO_PORTAL_CHANGE_PASSWORD;

class CPortalTestServer {
public:
    // user, password: the SRP account of the sign-in's TLS sessions.
    CPortalTestServer(const std::string& user, const std::string& password);

    uint16_t GetPort() const { return m_sts.GetPort(); }
    // "127.0.0.1:<port>", as the client takes the portal's address.
    std::u16string GetAddressText() const;
    // The user LoginFinish signs in, and the token of every game-token
    // request.
    const Guid& GetUserId() const { return m_userId; }
    const Guid& GetGameToken() const { return m_gameToken; }

    // The next request of path (service "/" method) gets error instead of
    // its answer.
    void Refuse(const std::string& path, const StsError& error);

    // Waits for the next request, which must be path, and answers it. False
    // when none came in time, another came, the answer could not be sent,
    // or, for StartTls, the TLS handshake failed.
    bool Answer(const std::string& path);
    // StartTls, LoginFinish, the game accounts and the game token.
    bool AnswerSignIn();
    // Answers each request of path that comes until stop is set, counting
    // them in *answered; false when another request came or an answer
    // failed.
    bool AnswerUntil(const std::string& path, const std::atomic<bool>& stop, unsigned* answered);
    // The GnuTLS error that ended the session of the last StartTls, or 0.
    int TlsFailure();
    // Waits until the client closed the connection of the last StartTls.
    bool WaitClosed();

private:
    // The body that answers path; false when the portal has none.
    bool ReplyBody(const std::string& path, std::string* body) const;
    bool TakeRefusal(const std::string& path, StsError* error);

    CStsTestServer m_sts;
    const Guid m_userId;
    const Guid m_gameToken;
    std::mutex m_lock;
    std::map<std::string, StsError> m_refusals;
    std::atomic<unsigned> m_tlsConnection{0};
};
