/*
 * Serves one client connection of the demo portal, from plain STS messages through the switch to
 * TLS to the signed-in requests. Received bytes enter at Receive, pass through the TLS session
 * once there is one, and are cut into messages by ReceivePlain; Handle and HandleRequest then pick
 * the action, and Answer or Refuse logs it and replies. A client connects, asks for StartTls,
 * completes the SRP handshake and sends LoginFinish, which sets the account and its social and
 * guild parts. Those three are set and cleared together, and the later requests depend on them.
 * Social notices go out after replies or from OnTime.
 */
#include "Apps/DemoServers/DemoPortal.h"

#include "Apps/DemoServers/DemoSts.h"
#include "Core/Basics/GuidText.h"
#include "Services/InetMsg/InetHeader.h"
#include "Services/Base64/Base64.h"
#include "Services/RapidXml/XParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr char DEMO_PORTAL_PING[] = "Sts/Ping";

std::string DemoPortalGuidText(const Guid& guid) {
    char text[40];
    GuidFormat(text, sizeof(text), guid);
    return text;
}

// Strict Base64: whole groups of the standard alphabet, "=" only as the
// last one or two characters.
bool DemoPortalIsBase64(const char* text, size_t chars) {
    // Empty text is refused here too, which also keeps the index arithmetic below from running
    // under zero.
    if (!chars || chars % 4)
        return false;
    // At most two fill characters are counted from the end. "AB==" has two and passes; in "A==="
    // the third one is left for the loop below, which refuses it.
    size_t fill = 0;
    while (fill < 2 && text[chars - 1 - fill] == '=')
        ++fill;
    for (size_t i = 0; i < chars - fill; ++i) {
        // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can
        // be.
        const char ch = text[i];
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '/')
            return false;
    }
    return true;
}

// One field's bytes; false with the reason when it is missing, not Base64
// or of a size outside [1, maxBytes] (exactly maxBytes when exact).
bool DemoPortalReadField(const RapidXml::IXElem* request, const char* name, size_t maxBytes, bool exact,
                         std::vector<uint8_t>* bytes, std::string* reason) {
    unsigned chars = 0;
    const char* text = request->ChildValue(name, -1, &chars);
    if (!text) {
        *reason = std::string("no ") + name;
        return false;
    }
    if (!DemoPortalIsBase64(text, chars)) {
        *reason = std::string(name) + " is not Base64";
        return false;
    }
    // The buffer first gets the size computed from the text length, then shrinks to the count the
    // decoder returns, so the checks below see the real number of bytes.
    bytes->resize(Base64DecodeSize(chars));
    bytes->resize(Base64Decode(bytes->data(), text, chars, unsigned(bytes->size())));
    if (bytes->empty() || bytes->size() > maxBytes || (exact && bytes->size() != maxBytes)) {
        *reason = std::string(name) + " of " + std::to_string(bytes->size()) + " bytes";
        return false;
    }
    return true;
}

// An XML reply body as the portal sends it, ending in a line feed.
std::string DemoPortalReply(const std::string& inner) {
    return "<Reply>" + inner + "</Reply>\n";
}

}  // namespace

std::string DemoPortalUserIdReply(const Guid& userId) {
    return DemoPortalReply("<UserId>" + DemoPortalGuidText(userId) + "</UserId>");
}

std::string DemoPortalAccountsReply(const std::string& alias) {
    return DemoPortalReply("<Account><Alias>" + alias + "</Alias></Account>");
}

std::string DemoPortalTokenReply(const Guid& token) {
    return DemoPortalReply("<Token>" + DemoPortalGuidText(token) + "</Token>");
}

// Reads the three fields in turn and stops at the first bad one, whose reason is reported. Fields
// read before that stay in change, so use it only after a true return.
bool DemoPortalReadPasswordChange(const uint8_t* body, size_t bytes, DemoPasswordChange* change,
                                  std::string* reason) {
    std::string text;
    RapidXml::CXParser parser(4096, 4096);
    const RapidXml::IXElem* request = DemoStsRequestBody(body, bytes, &parser, &text, reason);
    if (!request)
        return false;
    return DemoPortalReadField(request, "Salt", DEMO_PORTAL_SALT_MAX, false, &change->salt, reason) &&
           DemoPortalReadField(request, "Verifier", DEMO_PORTAL_VERIFIER_MAX, false, &change->verifier, reason) &&
           DemoPortalReadField(request, "OldPasswordHash", DEMO_PORTAL_PASSWORD_HASH_BYTES, true,
                               &change->oldPasswordHash, reason);
}

// Finds the salt and verifier for a user name. When it returns false, entry is left as it was.
bool DemoPortalLookUp(const CDemoWorldStore& world, const std::string& user, DemoTlsUser* entry) {
    DemoAccount account;
    // A scripted player has no verifier to sign in with.
    if (!world.FindAccount(user, &account) || account.scripted)
        return false;
    entry->salt = account.salt;
    entry->verifier = account.verifier;
    return true;
}

CDemoPortalConnection::CDemoPortalConnection(unsigned connection, const DemoServiceContext& context,
                                             const CDemoTlsConfig* tls, FDemoSend send)
    : m_connection(connection), m_context(context), m_tlsConfig(tls), m_send(std::move(send)) {}

void CDemoPortalConnection::Log(const char* direction, const std::string& message, const std::string& result) {
    m_context.log->Write(DEMO_PORTAL_SERVICE, direction, message, DemoServiceResult(m_connection, result));
}

// The bytes belong to TLS as soon as the session exists, even while the handshake is still
// running. False means that the connection cannot go on; a refused request is not such a case.
bool CDemoPortalConnection::Receive(const void* data, size_t bytes) {
    if (m_tls)
        return ReceiveTls(data, bytes);
    // The message parser writes into the bytes it reads: it gets a copy.
    std::string copy(static_cast<const char*>(data), bytes);
    return ReceivePlain(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
}

bool CDemoPortalConnection::ReceiveTls(const void* data, size_t bytes) {
    // Remembered before Feed so that the sign-in is logged once, on the call that completes the
    // handshake.
    const bool wasDone = m_tls->HandshakeDone();
    std::string plain;
    const bool going = m_tls->Feed(data, bytes, &plain);
    if (!wasDone && m_tls->HandshakeDone()) {
        const std::string user = m_tls->UserName();
        Log(DEMO_LOG_RECV, DEMO_PORTAL_HANDSHAKE,
            std::string(m_tls->Resumed() ? "resumed" : "signed in") + " account=" + DemoLogField(user));
    }
    if (!going) {
        // The same failed Feed means two things: before the handshake is done it is a refused
        // sign-in, afterwards the end of the session.
        if (!m_tls->HandshakeDone())
            Log(DEMO_LOG_SEND, DEMO_PORTAL_HANDSHAKE,
                std::string("refused sign-in: ") + gnutls_strerror(m_tls->Failure()));
        else
            Log(DEMO_LOG_NOTE, "Close", "the client ended the TLS session");
        return false;
    }
    // One Feed can finish the handshake and also yield the first requests. With no plain text the
    // loop in ReceivePlain does nothing and returns true.
    return ReceivePlain(reinterpret_cast<uint8_t*>(plain.data()), plain.size());
}

// Handles as many messages as the bytes hold. With one and a half messages, the first is handled
// and reset; the parse of the half reports incomplete and returns true, and m_msg carries it until
// the next call brings the rest. It must therefore not be reset on that path.
bool CDemoPortalConnection::ReceivePlain(uint8_t* data, size_t bytes) {
    size_t at = 0;
    while (at < bytes) {
        bool complete = false;
        unsigned used = 0;
        if (!m_msg.Parse(&complete, &used, data + at, unsigned(bytes - at))) {
            Log(DEMO_LOG_RECV, "?", std::string("unreadable message: ") + (m_msg.GetError() ? m_msg.GetError() : "?"));
            return false;
        }
        at += used;
        if (!complete)
            return true;
        // Taken before Handle, since StartTls creates m_tls inside it; comparing the two shows
        // that this very message made the switch.
        const bool tlsBefore = m_tls != nullptr;
        const bool going = Handle(&m_msg);
        // Reset waits until Handle is done, because the handlers read the body and headers from
        // the message. It is needed before the next parse.
        m_msg.Reset();
        if (!going)
            return false;
        // What follows StartTls is the client's first TLS record.
        if (!tlsBefore && m_tls && at < bytes)
            return ReceiveTls(data + at, bytes - at);
    }
    return true;
}

// The first request marks the connection as open, whatever its path, and is neither acted on nor
// answered. Replies are logged and dropped, and do not count as that first request.
bool CDemoPortalConnection::Handle(CInetMsg* msg) {
    const std::string path = std::string(msg->GetProtocol()) + "/" + msg->GetCommand();
    if (!msg->IsRequest()) {
        Log(DEMO_LOG_RECV, path, "a reply, which the portal never asks for");
        return true;
    }
    if (!m_connected) {
        m_connected = true;
        Log(DEMO_LOG_RECV, path, "connected");
        return true;
    }
    return HandleRequest(path, msg);
}

// The order of the checks decides the error. Ping, StartTls and LoginFinish come first as they
// need no account; an unknown path is refused before the account check, so it gets the
// unknown-request code even from a client that has not signed in.
bool CDemoPortalConnection::HandleRequest(const std::string& path, CInetMsg* msg) {
    const uint32_t txnId = msg->GetTxnId();
    if (path == DEMO_PORTAL_PING) {
        Log(DEMO_LOG_RECV, path, "ok");
        return true;
    }
    if (path == DEMO_PORTAL_START_TLS)
        return StartTls(path, txnId);
    const bool tlsDone = m_tls && m_tls->HandshakeDone();
    if (path == DEMO_PORTAL_LOGIN_FINISH) {
        DemoAccount account;
        // The old sign-in is cleared before the new one is tried, so a LoginFinish that fails also
        // ends an earlier sign-in on this connection.
        m_account.reset();
        if (tlsDone && m_context.world->FindAccount(m_tls->UserName(), &account))
            m_account = account;
        m_social.reset();
        m_guild.reset();
        if (!m_account)
            return Refuse(path, txnId, DEMO_PORTAL_ERR_NOT_SIGNED_IN, "no TLS sign-in");
        m_social.emplace(m_context.world->GetWorld(), *m_account, m_context.guilds);
        m_guild.emplace(m_context.guilds, m_account->userId);
        // The user id reply goes out before the notices, and a failed send skips them.
        return Answer(path, txnId, DemoPortalUserIdReply(m_account->userId),
                      "signed in account=" + DemoLogField(m_account->name)) &&
               SendNotices(m_social->SignInNotices());
    }
    const bool social = DemoSocialIsRequest(path);
    const bool known = path == DEMO_PORTAL_GAME_ACCOUNTS || path == DEMO_PORTAL_GAME_TOKEN ||
                       path == DEMO_PORTAL_LOGOUT || path == DEMO_PORTAL_CHANGE_PASSWORD || social;
    if (!known)
        return Refuse(path, txnId, DEMO_PORTAL_ERR_UNKNOWN_REQUEST, "unknown request");
    if (!m_account)
        return Refuse(path, txnId, DEMO_PORTAL_ERR_NOT_SIGNED_IN, "not signed in");
    if (path == DEMO_PORTAL_GAME_ACCOUNTS)
        return Answer(path, txnId,
                      DemoPortalAccountsReply(DEMO_PORTAL_ALIAS),
                      "one game account");
    if (path == DEMO_PORTAL_CHANGE_PASSWORD)
        return ChangePassword(path, msg);
    if (social)
        return ServeSocial(path, msg);
    if (path == DEMO_PORTAL_GAME_TOKEN) {
        const Guid token = m_context.tokens->Issue(m_account->name, m_account->userId);
        return Answer(path, txnId, DemoPortalTokenReply(token),
                      "game token issued");
    }
    // Only the logout path gets this far, as the other known paths have returned above. The TLS
    // session stays, so a later LoginFinish can sign in again without a new handshake.
    m_account.reset();
    m_social.reset();
    m_guild.reset();
    return Answer(path, txnId, std::string(), "signed out");
}

bool CDemoPortalConnection::ServeSocial(const std::string& path, CInetMsg* msg) {
    const uint32_t txnId = msg->GetTxnId();
    const IInetValue* to = msg->FindValue(INET_TO);
    // The length is passed along, so the text need not end in a null. A missing header gives an
    // empty address, which the request reader then judges.
    const std::string address = to && to->GetText() ? std::string(to->GetText(), to->GetBytes()) : std::string();
    DemoSocialRequest request;
    std::string reason;
    if (!DemoSocialReadRequest(path, address, msg->GetBody(), msg->GetBodyBytes(), &request, &reason))
        return Refuse(path, txnId, DEMO_PORTAL_ERR_BAD_REQUEST, "malformed request: " + reason);
    // Group requests go to the guild part, which also gets the social part; other kinds go to the
    // social part with the current time. HandleRequest has checked the account, so both parts
    // exist here.
    const DemoSocialAnswer answer = request.kind == EDemoSocialKind::GROUP
                                        ? m_guild->Serve(request, *m_social)
                                        : m_social->Serve(request, std::chrono::steady_clock::now());
    // A code other than zero makes the answer a refusal. The notices follow in both cases, but
    // only once the reply was sent.
    const bool answered = answer.code ? Refuse(path, txnId, answer.code, answer.result)
                                      : Answer(path, txnId, answer.body, answer.result);
    return answered && SendNotices(answer.notices);
}

bool CDemoPortalConnection::SendNotices(const std::vector<DemoSocialNotice>& notices) {
    for (const DemoSocialNotice& notice : notices) {
        Log(DEMO_LOG_SEND, notice.protocol + "/" + notice.command, notice.result);
        if (!Send(DemoStsNotice(notice.protocol.c_str(), notice.command.c_str(), notice.headers, notice.body)))
            return false;
    }
    return true;
}

// A negative value means nothing to wait for. When either side is negative, the larger one is the
// real wait: -1 and 50 give 50, and -1 twice stays -1. Otherwise the sooner one counts: 200 and 50
// give 50.
int CDemoPortalConnection::GetWaitMilliseconds() const {
    const int social = m_social ? m_social->GetWaitMilliseconds(std::chrono::steady_clock::now()) : -1;
    const int guild = m_guild ? m_guild->GetWaitMilliseconds() : -1;
    return social < 0 || guild < 0 ? std::max(social, guild) : std::min(social, guild);
}

// True with nothing to do while nobody is signed in. Testing m_social covers m_guild as well,
// since the two are set and cleared together.
bool CDemoPortalConnection::OnTime() {
    return !m_social || (SendNotices(m_social->TakeDue(std::chrono::steady_clock::now())) &&
                         SendNotices(m_guild->TakeChanges(*m_social)));
}

// Both paths end in a refusal. The body is still read first, so that a malformed request gets its
// own code and reason.
bool CDemoPortalConnection::ChangePassword(const std::string& path, CInetMsg* msg) {
    DemoPasswordChange change;
    std::string reason;
    if (!DemoPortalReadPasswordChange(msg->GetBody(), msg->GetBodyBytes(), &change, &reason))
        return Refuse(path, msg->GetTxnId(), DEMO_PORTAL_ERR_BAD_REQUEST,
                      "malformed password change: " + reason + "; nothing stored");
    // The request carries a verifier of the client's older SRP (SHA-256,
    // little-endian numbers, an empty user name) and the old password's
    // hash of that SRP; the account's SRP-6a verifier can neither check
    // that hash nor be made from it, so a stored change would leave the
    // old password signing in.
    return Refuse(path, msg->GetTxnId(), DEMO_PORTAL_ERR_NOT_SERVED,
                  "password change not served for account=" + DemoLogField(m_account->name) +
                      ": the sign-in takes SRP-6a verifiers only; nothing stored");
}

bool CDemoPortalConnection::StartTls(const std::string& path, uint32_t txnId) {
    if (m_tls)
        return Refuse(path, txnId, DEMO_PORTAL_ERR_UNKNOWN_REQUEST, "already in TLS");
    Log(DEMO_LOG_RECV, path, "ok");
    // Ready before the reply goes out: the client's first record follows it
    // at once.
    m_tls = std::make_unique<CDemoTlsSession>(m_send, m_tlsConfig);
    Log(DEMO_LOG_SEND, path, "200 TLS follows");
    const std::string reply = DemoStsReply(txnId, true, 0, "");
    // Sent through m_send directly: Send would now hand the reply to the new TLS session, while
    // the client still expects it in plain. Unlike Answer, this replies for transaction id 0 too.
    return m_send(reply.data(), reply.size());
}

// A transaction id of 0 gets no reply: both lines are logged and the call returns true.
bool CDemoPortalConnection::Answer(const std::string& path, uint32_t txnId, const std::string& body,
                                   const std::string& result) {
    Log(DEMO_LOG_RECV, path, "ok");
    Log(DEMO_LOG_SEND, path, "200 " + result);
    return !txnId || Send(DemoStsReply(txnId, true, 0, body));
}

// Returns true once the error is sent, so the connection stays open after a refusal. As in Answer,
// id 0 is logged but not replied to.
bool CDemoPortalConnection::Refuse(const std::string& path, uint32_t txnId, int32_t code, const std::string& result) {
    Log(DEMO_LOG_RECV, path, "refused");
    Log(DEMO_LOG_SEND, path, "400 error " + std::to_string(code) + " " + result);
    StsError error{};
    error.code = code;
    error.server = DEMO_PORTAL_SERVER;
    error.module = DEMO_PORTAL_MODULE;
    return !txnId || Send(DemoStsErrorReply(txnId, error));
}

bool CDemoPortalConnection::Send(const std::string& reply) {
    // Replies and notices follow the connection's state: through the session once StartTls has
    // made one, as plain bytes before.
    if (m_tls)
        return m_tls->Write(reply);
    return m_send(reply.data(), reply.size());
}
