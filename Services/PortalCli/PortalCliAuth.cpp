// Signing in and out: one attempt per sign-in, whose requests go ahead of
// the held queue and whose TLS client becomes the connection's filter, the
// stored session ticket, and the re-authentication after a dropped
// connection.

#include "Services/PortalCli/PortalCliAuth.h"
#include "Services/PortalCli/PortalCliInt.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/InetMsg/InetMsgInterface.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XParser.h"
#include "Services/Tls/Tls.h"
#include "Services/TlsActiveDirectory/TlsActiveDirectory.h"
#include "Services/TlsSessionTicket/TlsSessionTicket.h"
#include "Services/TlsSrp/TlsSrp.h"

#include <memory>
#include <utility>

namespace {

class CPortalCliAuth;

struct PortalCliAuthState {
    // Guards current, the stored ticket and the notify fields of every
    // attempt.
    CCritSect lock;
    CPortalCliAuth* current = nullptr;
    // Of the last successful sign-in, for re-authentication.
    TFArray<uint8_t> ticket;
    TFArray<uint8_t> ticketSecret;
};

PortalCliAuthState& PortalCliAuthGlobal() {
    static TImmortal<PortalCliAuthState> s_state;
    return s_state.Get();
}

void PortalCliAuthWipe(TFArray<uint8_t>* bytes) {
    MemSecureZero(bytes->Ptr(), bytes->Count());
    bytes->Free();
}

void PortalCliAuthCopy(TFArray<uint8_t>* to, const TFArray<uint8_t>& from) {
    PortalCliAuthWipe(to);
    to->Set(from.Ptr(), from.Count());
}

StsError PortalCliAuthRecord(int32_t code, int32_t line) {
    return {code, PORTAL_CLI_SERVER, PORTAL_CLI_AUTH_MODULE, line, nullptr};
}

void PortalCliAuthReport(IPortalCliTransNotify* notify, const StsError& result) {
    StsErrorPacked packed;
    StsErrorPack(result, &packed);
    notify->OnTransResult(packed);
    notify->OnTransFinished();
}

// The record of a fatal alert the service ended the handshake with.
StsError PortalCliAuthAlertRecord(unsigned description) {
    switch (description) {
    case TLS_ALERT_BAD_RECORD_MAC:
        return PortalCliAuthRecord(PORTAL_CLI_AUTH_ERR_BAD_RECORD_MAC, PORTAL_CLI_AUTH_LINE_BAD_RECORD_MAC);
    case 115:  // unknown_psk_identity: the service knows no such user
        return PortalCliAuthRecord(PORTAL_CLI_AUTH_ERR_UNKNOWN_USER, PORTAL_CLI_AUTH_LINE_UNKNOWN_USER);
    case 49:  // access_denied
        return PortalCliAuthRecord(PORTAL_CLI_AUTH_ERR_ACCESS_DENIED, PORTAL_CLI_AUTH_LINE_ACCESS_DENIED);
    default:
        return PortalCliAuthRecord(PORTAL_CLI_AUTH_ERR_ALERT, PORTAL_CLI_AUTH_LINE_ALERT);
    }
}

using FPortalCliAuthReply = void (CPortalCliAuth::*)(const StsError& error, IInetMsg* msg);

// One sign-in attempt, from StartTls until its connection closes.
class CPortalCliAuth final : public ITlsNotify,
                             public ITlsActiveDirectoryClientNotify,
                             public ITlsSessionTicketClientNotify {
public:
    CPortalCliAuth(IPortalCliLoginNotify* notify, unsigned status) : m_loginNotify(notify), m_status(status) {}
    CPortalCliAuth(const CPortalCliAuth&) = delete;
    CPortalCliAuth& operator=(const CPortalCliAuth&) = delete;

    void AddRef() { AtomicIncrement(&m_refCount); }
    void Release();
    void ClearPending() { AtomicSet(&m_pending, 0u); }

    void SetUserName(const char16_t* userName) {
        PortalCliCopyText(m_userName, sizeof(m_userName), userName, PORTAL_CLI_AUTH_NAME_CHARS - 1);
    }
    void SetPassword(const char16_t* password) {
        PortalCliCopyText(m_password, sizeof(m_password), password, PORTAL_CLI_AUTH_PASSWORD_CHARS - 1);
    }
    void SetKey(unsigned srpVersion, const uint8_t* key, unsigned keyBytes) {
        m_keyVersion = srpVersion;
        m_key.Set(key, keyBytes);
    }
    // The stored ticket (under the lock).
    void TakeStoredTicket(const PortalCliAuthState& state) {
        PortalCliAuthCopy(&m_ticket, state.ticket);
        PortalCliAuthCopy(&m_ticketSecret, state.ticketSecret);
    }
    // Under the lock: still signing in or signing out.
    bool IsBusy() const { return m_loginNotify || m_logoutNotify; }
    // Under the lock: ends a sign-in under way as cancelled; the notify to
    // tell (after the lock), or null when there is none.
    IPortalCliLoginNotify* Cancel();

    void SendStartTls();
    void SendLogout(IPortalCliTransNotify* notify);

    // ITlsNotify
    void OnAlert(unsigned level, unsigned description) override;
    void OnFailure(unsigned level, unsigned description) override { m_tls->SendAlert(level, description); }
    void OnReadyForChangeCipherSpec() override { m_tls->BeginChangeCipherSpec(); }
    void OnHandshakeComplete(unsigned cipherSuite) override;
    void OnClosed() override;

    // ITlsActiveDirectoryClientNotify
    void OnServerToken(const uint8_t* token, unsigned tokenBytes) override;

    // ITlsSessionTicketClientNotify
    void OnSessionTicket(const uint8_t* ticket, unsigned ticketBytes, const uint8_t* masterSecret,
                         unsigned masterSecretBytes) override {
        PortalCliAuthWipe(&m_ticket);
        PortalCliAuthWipe(&m_ticketSecret);
        m_ticket.Set(ticket, ticketBytes);
        m_ticketSecret.Set(masterSecret, masterSecretBytes);
    }

private:
    ~CPortalCliAuth();

    void Send(CInetMsgOut* msg, FPortalCliAuthReply handler);
    // A step of the sign-in, sent only while it is under way (not after a
    // cancel or failure, which would connect again to send it).
    void SendSignInStep(CInetMsgOut* msg, FPortalCliAuthReply handler);
    // Whether the sign-in is under way (it has its notify).
    bool IsSigningIn() const;
    void OnStartTlsReply(const StsError& error, IInetMsg* msg);
    void OnLoginFinishReply(const StsError& error, IInetMsg* msg);
    void OnLogoutReply(const StsError& error, IInetMsg* msg);
    // The key exchange the handshake offers; false after failing.
    bool ChooseAuthentication();
    bool SetUpDirectory();
    // What the reply's second-factor element asks; true to go on to the
    // user id.
    bool TakeSecondFactor(const RapidXml::IXElem* body);
    void SendLoginFinish();
    void SendWaitForAuthz(const char* requestId);
    void Succeed(const Guid& userId);
    void Fail(const StsError& error);
    void Fail(int32_t code, int32_t line) { Fail(PortalCliAuthRecord(code, line)); }
    // A notify slot that does not end the sign-in (under the lock).
    template <class F>
    void TellLoginNotify(F call);
    void WipeKeys();

    volatile uint32_t m_refCount = 0;
    volatile uint32_t m_pending = 0;
    IPortalCliLoginNotify* m_loginNotify;
    IPortalCliTransNotify* m_logoutNotify = nullptr;
    std::unique_ptr<ISspi> m_sspi;
    ITlsSocket* m_tls = nullptr;
    ITlsActiveDirectoryClient* m_directory = nullptr;
    TFArray<uint8_t> m_ticket;
    TFArray<uint8_t> m_ticketSecret;
    char m_userName[PortalUtf8Bytes(PORTAL_CLI_AUTH_NAME_CHARS)] = {};
    char m_password[PortalUtf8Bytes(PORTAL_CLI_AUTH_PASSWORD_CHARS)] = {};
    unsigned m_keyVersion = TLS_SRP_VERSION_NONE;
    TFArray<uint8_t> m_key;
    unsigned m_status;
};

// One request of an attempt.
class CPortalCliAuthTxn final : public IStsInetTransNotify {
public:
    CPortalCliAuthTxn(CPortalCliAuth* auth, FPortalCliAuthReply handler) : m_auth(auth), m_handler(handler) {
        m_auth->AddRef();
    }
    ~CPortalCliAuthTxn() override { m_auth->Release(); }
    CPortalCliAuthTxn(const CPortalCliAuthTxn&) = delete;
    CPortalCliAuthTxn& operator=(const CPortalCliAuthTxn&) = delete;

    void OnTransReply(const StsError& error, IInetMsg* msg) override {
        m_auth->ClearPending();
        (m_auth->*m_handler)(error, msg);
    }

private:
    CPortalCliAuth* m_auth;
    FPortalCliAuthReply m_handler;
};

// The login notify of a re-authentication: it tells the listeners.
class CPortalCliAuthReauthTxn final : public IPortalCliLoginNotify {
public:
    void OnTransResult(const StsErrorPacked&) override { PortalCliNotifyLogout(); }
    void OnLoginSucceeded(const Guid&) override { PortalCliNotifyReauth(); }
    void OnLoginKey(unsigned, const uint8_t*, unsigned) override {}
    void OnLoginChallenge(unsigned) override { PortalCliDisconnect(); }
};

// ---- Life ----

CPortalCliAuth::~CPortalCliAuth() {
    MemSecureZero(m_password, sizeof(m_password));
    WipeKeys();
    m_sspi.reset();
    IPortalCliTransNotify* loginNotify;
    IPortalCliTransNotify* logoutNotify;
    {
        PortalCliAuthState& state = PortalCliAuthGlobal();
        CCritSectScope hold(state.lock);
        if (state.current == this)
            state.current = nullptr;
        loginNotify = std::exchange(m_loginNotify, nullptr);
        logoutNotify = std::exchange(m_logoutNotify, nullptr);
    }
    if (loginNotify)
        loginNotify->OnTransFinished();
    if (logoutNotify)
        logoutNotify->OnTransFinished();
    PortalCliAuthWipe(&m_ticket);
    PortalCliAuthWipe(&m_ticketSecret);
}

void CPortalCliAuth::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (m_refCount && !AtomicDecrement(&m_refCount))
        delete this;
}

void CPortalCliAuth::WipeKeys() {
    PortalCliAuthWipe(&m_key);
}

template <class F>
void CPortalCliAuth::TellLoginNotify(F call) {
    CCritSectScope hold(PortalCliAuthGlobal().lock);
    if (m_loginNotify)
        call(m_loginNotify);
}

// ---- Requests ----

void CPortalCliAuth::Send(CInetMsgOut* msg, FPortalCliAuthReply handler) {
    AtomicSet(&m_pending, 1u);
    PortalCliSendAhead(msg, new CPortalCliAuthTxn(this, handler));
}

void CPortalCliAuth::SendSignInStep(CInetMsgOut* msg, FPortalCliAuthReply handler) {
    CCritSectScope hold(PortalCliAuthGlobal().lock);
    if (!m_loginNotify) {
        delete msg;
        return;
    }
    Send(msg, handler);
}

bool CPortalCliAuth::IsSigningIn() const {
    CCritSectScope hold(PortalCliAuthGlobal().lock);
    return m_loginNotify != nullptr;
}

IPortalCliLoginNotify* CPortalCliAuth::Cancel() {
    IPortalCliLoginNotify* notify = std::exchange(m_loginNotify, nullptr);
    if (!notify)
        return nullptr;
    PortalCliAuthGlobal().current = nullptr;
    // Closes the connection: the TLS client goes with it (OnClosed), and
    // a request still in flight ends without a notify to tell.
    PortalCliDisconnect();
    return notify;
}

void CPortalCliAuth::SendStartTls() {
    auto* msg = new CInetMsgOut;
    PhAuthStart(msg, PH_AUTH_START_TLS);
    PhBeginRequest(msg);
    PhEndRequest(msg);
    Send(msg, &CPortalCliAuth::OnStartTlsReply);
}

void CPortalCliAuth::SendLoginFinish() {
    auto* msg = new CInetMsgOut;
    PhAuthStart(msg, PH_AUTH_LOGIN_FINISH);
    PhBeginRequest(msg);
    if (m_status != PORTAL_CLI_LOGIN_NONE)
        PhWriteTextAlways(msg, "Status", PhStatusToStr(int(m_status)));
    PhEndRequest(msg);
    SendSignInStep(msg, &CPortalCliAuth::OnLoginFinishReply);
}

void CPortalCliAuth::SendWaitForAuthz(const char* requestId) {
    auto* msg = new CInetMsgOut;
    PhAuth2fStart(msg, PH_AUTH2F_WAIT_FOR_AUTHZ);
    PhBeginRequest(msg);
    PhWriteTextAlways(msg, "RequestId", requestId);
    PhEndRequest(msg);
    SendSignInStep(msg, &CPortalCliAuth::OnLoginFinishReply);
}

void CPortalCliAuth::SendLogout(IPortalCliTransNotify* notify) {
    m_logoutNotify = notify;
    auto* msg = new CInetMsgOut;
    PhAuthStart(msg, PH_AUTH_LOGOUT_MY_CLIENT);
    PhBeginRequest(msg);
    PhEndRequest(msg);
    Send(msg, &CPortalCliAuth::OnLogoutReply);
}

// ---- StartTls and the handshake ----

void CPortalCliAuth::OnStartTlsReply(const StsError& error, IInetMsg*) {
    if (error.code)
        return Fail(error);
    // Cancelled while the reply was on its way: no TLS starts.
    if (!IsSigningIn())
        return;
    // The session's reference, released when the client closes.
    AddRef();
    m_tls = TlsClientSocketCreate(this, CryptRandomFill);
    if (!PortalCliSetFilter(m_tls->GetFilter())) {
        // No connection to put it on: closing it ends the attempt.
        m_tls->GetFilter()->Release();
        return;
    }
    TlsStClientSetup(m_tls, this, m_ticket.Ptr(), m_ticket.Count(), m_ticketSecret.Ptr(), m_ticketSecret.Count());
    if (ChooseAuthentication())
        m_tls->StartHandshake();
}

bool CPortalCliAuth::ChooseAuthentication() {
    if (m_ticket.Count()) {
        TlsSrpAddResumeSuites(m_tls);
        TlsAdAddResumeSuite(m_tls);
    } else if (StrChr(m_userName, '\\')) {
        return SetUpDirectory();
    } else if (m_key.Count()) {
        TlsSrpClientSetupStored(m_tls, ETlsSrpVersion(m_keyVersion), m_userName, m_key.Ptr(), m_key.Count(),
                                CryptRandomFill);
    } else {
        TlsSrpClientSetupPassword(m_tls, m_userName, m_password, CryptRandomFill);
    }
    return true;
}

bool CPortalCliAuth::SetUpDirectory() {
    m_sspi.reset(CSspiCreate("NTLM", true));
    if (!m_sspi) {
        Fail(PORTAL_CLI_AUTH_ERR_UNSUPPORTED, PORTAL_CLI_AUTH_LINE_NO_PACKAGE);
        return false;
    }
    // "domain\account", the account ending at ';' when there is one.
    char domain[sizeof(m_userName)];
    StrCopy(domain, m_userName, sizeof(domain));
    char* account = domain + (StrChr(domain, '\\') - domain);
    *account++ = 0;
    if (const char* end = StrChr(account, ';'))
        account[end - account] = 0;
    if (const unsigned result = m_sspi->AcquireCredentials(domain, account, m_password)) {
        Fail(int32_t(result), PORTAL_CLI_AUTH_LINE_CREDENTIALS);
        return false;
    }
    TFArray<uint8_t> token;
    bool done = false;
    if (const unsigned result = m_sspi->Step(nullptr, 0, token, &done)) {
        Fail(int32_t(result), PORTAL_CLI_AUTH_LINE_FIRST_TOKEN);
        return false;
    }
    m_directory = TlsAdClientSetup(m_tls, m_userName, token.Ptr(), token.Count(), this);
    return true;
}

void CPortalCliAuth::OnServerToken(const uint8_t* token, unsigned tokenBytes) {
    TFArray<uint8_t> answer;
    bool done = false;
    if (const unsigned result = m_sspi->Step(token, tokenBytes, answer, &done)) {
        OnFailure(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
        return Fail(int32_t(result), PORTAL_CLI_AUTH_LINE_SERVER_TOKEN);
    }
    TFArray<uint8_t> sessionKey;
    if (const unsigned result = m_sspi->GetSessionKey(sessionKey)) {
        OnFailure(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
        return Fail(int32_t(result), PORTAL_CLI_AUTH_LINE_SESSION_KEY);
    }
    uint8_t preMasterSecret[CRYPT_SHA256_BYTES];
    CryptSha256(preMasterSecret, sessionKey.Count(), sessionKey.Ptr());
    PortalCliAuthWipe(&sessionKey);
    m_directory->SetKeyExchange(answer.Ptr(), answer.Count(), preMasterSecret, sizeof(preMasterSecret));
    MemSecureZero(preMasterSecret, sizeof(preMasterSecret));
}

void CPortalCliAuth::OnHandshakeComplete(unsigned cipherSuite) {
    m_sspi.reset();
    const ETlsSrpVersion version = TlsSrpSuiteVersion(cipherSuite);
    TFArray<uint8_t> credential;
    if (version != TLS_SRP_VERSION_NONE && m_password[0])
        TlsSrpClientMakeCredential(credential, version, m_userName, m_password, CryptRandomFill);
    else if (version == m_keyVersion && m_key.Count())
        credential.Set(m_key.Ptr(), m_key.Count());
    TellLoginNotify([&](IPortalCliLoginNotify* notify) {
        notify->OnLoginKey(version, credential.Ptr(), credential.Count());
    });
    MemSecureZero(m_password, sizeof(m_password));
    WipeKeys();
    PortalCliAuthWipe(&credential);
    SendLoginFinish();
}

void CPortalCliAuth::OnAlert(unsigned level, unsigned description) {
    if (level != TLS_ALERT_FATAL || AtomicAdd(&m_pending, 0u))
        return;
    LogMsg(LOG_SEVERITY_ERROR, "PortalCli: the service ended the sign-in with TLS alert %u", description);
    Fail(PortalCliAuthAlertRecord(description));
}

void CPortalCliAuth::OnClosed() {
    m_sspi.reset();
    m_tls = nullptr;
    m_directory = nullptr;
    {
        PortalCliAuthState& state = PortalCliAuthGlobal();
        CCritSectScope hold(state.lock);
        if (!m_loginNotify && state.current == this) {
            // A signed-in connection ended.
            state.current = nullptr;
            if (state.ticket.Count() && !PortalCliIsStopping())
                PortalCliReauthenticate();
            else
                PortalCliNotifyLogout();
        } else {
            Fail(PORTAL_CLI_AUTH_ERR_CLOSED, PORTAL_CLI_AUTH_LINE_CLOSED);
        }
    }
    Release();
}

// ---- LoginFinish and WaitForAuthz ----

void CPortalCliAuth::OnLoginFinishReply(const StsError& error, IInetMsg* msg) {
    if (error.code)
        return Fail(error);
    const RapidXml::IXElem* body = msg ? msg->GetXml() : nullptr;
    if (!TakeSecondFactor(body))
        return;
    const char* userIdText = body ? body->ChildValue("UserId") : nullptr;
    Guid userId;
    if (!userIdText || !GuidFromStr(userIdText, &userId)) {
        LogMsg(LOG_SEVERITY_ERROR, "PortalCli: the sign-in's reply holds no user id");
        return Fail(PORTAL_CLI_AUTH_ERR_BAD_REPLY, PORTAL_CLI_AUTH_LINE_NO_USER_ID);
    }
    Succeed(userId);
}

bool CPortalCliAuth::TakeSecondFactor(const RapidXml::IXElem* body) {
    const char* authType = body ? body->ChildValue("AuthType") : nullptr;
    if (!authType)
        return true;
    const int secondFactor = PhAuthTypeFromStr(authType);
    switch (secondFactor) {
    case PORTAL_AUTH_TYPE_NONE:
        return true;
    case PORTAL_AUTH_TYPE_SMARTPHONE:
        if (const char* requestId = body->ChildValue("RequestId")) {
            SendWaitForAuthz(requestId);
            TellLoginNotify([](IPortalCliLoginNotify* notify) { notify->OnLoginChallenge(PORTAL_CLI_2F_SMARTPHONE); });
            return false;
        }
        LogMsg(LOG_SEVERITY_ERROR, "PortalCli: a smartphone challenge without a request id");
        Fail(PORTAL_CLI_AUTH_ERR_BAD_REPLY, PORTAL_CLI_AUTH_LINE_NO_REQUEST_ID);
        return false;
    case PORTAL_AUTH_TYPE_SMS:
    case PORTAL_AUTH_TYPE_VASCO:
        // Nothing answers these here: the sign-in ends rather than wait.
        TellLoginNotify([&](IPortalCliLoginNotify* notify) { notify->OnLoginChallenge(unsigned(secondFactor)); });
        Fail(PORTAL_CLI_AUTH_ERR_UNSUPPORTED, PORTAL_CLI_AUTH_LINE_NO_ANSWER);
        return false;
    default:
        LogMsg(LOG_SEVERITY_ERROR, "PortalCli: the sign-in asks for an unknown second factor");
        Fail(PORTAL_CLI_AUTH_ERR_BAD_REPLY, PORTAL_CLI_AUTH_LINE_UNKNOWN_FACTOR);
        return false;
    }
}

void CPortalCliAuth::Succeed(const Guid& userId) {
    IPortalCliLoginNotify* notify;
    {
        PortalCliAuthState& state = PortalCliAuthGlobal();
        CCritSectScope hold(state.lock);
        notify = std::exchange(m_loginNotify, nullptr);
        if (!notify)
            return;
        PortalCliAuthCopy(&state.ticket, m_ticket);
        PortalCliAuthCopy(&state.ticketSecret, m_ticketSecret);
        PortalCliAuthWipe(&m_ticket);
        PortalCliAuthWipe(&m_ticketSecret);
    }
    notify->OnLoginSucceeded(userId);
    notify->OnTransFinished();
    PortalCliSetUserId(userId);
    PortalCliReleaseQueue();
}

void CPortalCliAuth::Fail(const StsError& error) {
    IPortalCliLoginNotify* notify;
    {
        PortalCliAuthState& state = PortalCliAuthGlobal();
        CCritSectScope hold(state.lock);
        if (!m_loginNotify || AtomicAdd(&m_pending, 0u))
            return;
        notify = std::exchange(m_loginNotify, nullptr);
        if (state.current == this) {
            state.current = nullptr;
            PortalCliDisconnect();
        }
    }
    PortalCliAuthReport(notify, error);
}

// ---- Logout ----

void CPortalCliAuth::OnLogoutReply(const StsError& error, IInetMsg*) {
    PortalCliAuthState& state = PortalCliAuthGlobal();
    CCritSectScope hold(state.lock);
    if (IPortalCliTransNotify* notify = std::exchange(m_logoutNotify, nullptr))
        PortalCliAuthReport(notify, error);
    // A new sign-in may have replaced this one meanwhile.
    if (error.code || state.current != this)
        return;
    state.current = nullptr;
    PortalCliDisconnect();
    PortalCliNotifyLogout();
}

// A new attempt replaces the current one.
void PortalCliAuthBegin(CPortalCliAuth* auth) {
    auth->AddRef();
    {
        PortalCliAuthState& state = PortalCliAuthGlobal();
        CCritSectScope hold(state.lock);
        if (state.current)
            PortalCliDisconnect();
        state.current = auth;
    }
    auth->SendStartTls();
    auth->Release();
}

// Refuses what the protocol does not allow, before anything is sent: texts
// over their limit, an unknown status, a credential of no known version.
bool PortalCliAuthAllowed(const char16_t* userName, const char16_t* password, unsigned status, bool keyKnown,
                          IPortalCliLoginNotify* notify) {
    if (PortalCliTextFits(userName, PORTAL_CLI_AUTH_NAME_CHARS) &&
        PortalCliTextFits(password, PORTAL_CLI_AUTH_PASSWORD_CHARS) && status <= PORTAL_CLI_LOGIN_NONE && keyKnown)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "PortalCli: sign-in refused: a name or password over its limit, status %u or an "
           "unknown credential", status);
    PortalCliAuthReport(notify, PortalCliAuthRecord(PORTAL_CLI_ERR_REFUSED, PORTAL_CLI_AUTH_LINE_REFUSED));
    return false;
}

}  // namespace

void PortalCliLogin(const char16_t* userName, const char16_t* password, unsigned status,
                    IPortalCliLoginNotify* notify) {
    if (!PortalCliAuthAllowed(userName, password, status, true, notify))
        return;
    auto* auth = new CPortalCliAuth(notify, status);
    auth->SetUserName(userName);
    auth->SetPassword(password);
    PortalCliAuthBegin(auth);
}

void PortalCliLoginWithKey(const char16_t* userName, unsigned srpVersion, const uint8_t* credential,
                           unsigned credentialBytes, unsigned status, IPortalCliLoginNotify* notify) {
    const bool keyKnown = !credentialBytes || srpVersion < TLS_SRP_VERSION_NONE;
    if (!PortalCliAuthAllowed(userName, nullptr, status, keyKnown, notify))
        return;
    auto* auth = new CPortalCliAuth(notify, status);
    auth->SetUserName(userName);
    auth->SetKey(srpVersion, credential, credentialBytes);
    PortalCliAuthBegin(auth);
}

void PortalCliLoginUnsupported(const char16_t*, const char16_t*, const char16_t*, unsigned,
                               IPortalCliLoginNotify* notify) {
    PortalCliAuthReport(notify, PortalCliAuthRecord(PORTAL_CLI_AUTH_ERR_UNSUPPORTED, PORTAL_CLI_AUTH_LINE_UNSUPPORTED));
}

void PortalCliLogout(IPortalCliTransNotify* notify) {
    PortalCliAuthState& state = PortalCliAuthGlobal();
    CCritSectScope hold(state.lock);
    if (!state.current) {
        PortalCliAuthReport(notify,
                            PortalCliAuthRecord(PORTAL_CLI_AUTH_ERR_CLOSED, PORTAL_CLI_AUTH_LINE_NOT_SIGNED_IN));
        return;
    }
    if (state.current->IsBusy()) {
        PortalCliAuthReport(notify, StsError{});
        PortalCliDisconnect();
        return;
    }
    state.current->SendLogout(notify);
}

void PortalCliCancelLogin() {
    IPortalCliLoginNotify* notify = nullptr;
    {
        PortalCliAuthState& state = PortalCliAuthGlobal();
        CCritSectScope hold(state.lock);
        if (state.current)
            notify = state.current->Cancel();
    }
    if (notify)
        PortalCliAuthReport(notify, PortalCliAuthRecord(PORTAL_CLI_AUTH_ERR_CANCELLED, PORTAL_CLI_AUTH_LINE_CANCELLED));
}

void PortalCliReauthenticate() {
    if (PortalCliIsStopping())
        return;
    auto* auth = new CPortalCliAuth(new CPortalCliAuthReauthTxn, PORTAL_CLI_LOGIN_NONE);
    {
        CCritSectScope hold(PortalCliAuthGlobal().lock);
        auth->TakeStoredTicket(PortalCliAuthGlobal());
    }
    PortalCliAuthBegin(auth);
}
