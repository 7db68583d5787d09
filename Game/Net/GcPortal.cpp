// The glue's start and stop, its sign-in state, the sign-in chain and the
// listener of the service's own messages.

#include "Game/Net/GcPortalInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Evt.h"
#include "Game/Const/ConstProduct.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcTrans.h"
#include "Game/Param/Param.h"
#include "Services/Base64/Base64.h"
#include "Services/InetMsg/InetMsgInterface.h"
#include "Services/IoAddress/IoAddress.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstring>
#include <mutex>

namespace {

constexpr const char16_t* kGcPortalGameCode = u"kx2";

// The work that GC_PORTAL_EVENT_CALL carries to the client context thread.
enum : uint32_t {
    GC_PORTAL_CALL_REQUEST_TOKEN = 1,
    GC_PORTAL_CALL_UPDATE_SIGNED_IN = 2,
};

// Travels as raw bytes in a queued event, so it must stay a plain struct without pointers; the
// dispatcher accepts exactly its 8 bytes.
struct GcPortalCall {
    uint32_t action;
    uint32_t value;
};

// The sign-in state: written by the listener and the chain on the portal
// client's threads, read by requests on the client context thread.
struct GcPortalState {
    // Guards every field below. It is not recursive, so no function that takes it may be called
    // while it is held.
    std::mutex lock;
    Guid portalId{};
    char16_t loginName[GC_PORTAL_LOGIN_NAME_CHARS] = {};
    // The alias picked by the last sign-in, empty after a logout.
    char16_t aliasInUse[PORTAL_CLI_ALIAS_CHARS] = {};
    // The alias of the last separate token request; a difference from aliasInUse means the account
    // has changed.
    char16_t lastAlias[PORTAL_CLI_ALIAS_CHARS] = {};
};

GcPortalState s_portalSignIn;
// GcPortalCancelLogin's calls: a chain made before the last one ends.
std::atomic<uint32_t> s_portalCancels{0};
// The line of a chain's cancelled record.
constexpr int16_t GC_PORTAL_LINE_CANCELLED = 1490;
// Set at start and cleared at release on one thread while portal threads load it to post, hence
// atomic.
std::atomic<Event::CContext*> s_portalContext{nullptr};

class CGcPortalContextPost final : public IGcPortalPost {
public:
    void Post(uint32_t code, uint32_t count, const uint32_t bytes[], const void* const data[]) override {
        EvtPostGather(s_portalContext.load(), 0, code, count, bytes, data);
    }
};

CGcPortalContextPost s_portalPoster;

// Hands work to the client context thread: the pair is queued as an event there and
// GcPortalDispatchCall acts on it.
void GcPortalPostCall(uint32_t action, uint32_t value) {
    const GcPortalCall call{action, value};
    GcPortalPost(GC_PORTAL_EVENT_CALL, &call, sizeof(call));
}

// Gives an empty view for a null message, a missing header or one without text, so callers need no
// checks. The view points at the message's own text and must not be kept after the callback.
std::string_view GcPortalHeader(IInetMsg* msg, const char* name) {
    IInetValue* value = msg ? msg->FindValue(name) : nullptr;
    return value && value->GetText() ? std::string_view(value->GetText(), value->GetBytes()) : std::string_view();
}

// Turns the service's callbacks into posts for the client context. Only the login and logout
// callbacks touch the sign-in state, and they do so under its lock.
class CGcPortalListener final : public IPortalCliEventNotify {
public:
    void OnPortalLogin(const Guid& userId) override {
        std::lock_guard<std::mutex> hold(s_portalSignIn.lock);
        s_portalSignIn.portalId = userId;
    }
    void OnPortalLogout() override {
        {
            std::lock_guard<std::mutex> hold(s_portalSignIn.lock);
            s_portalSignIn.portalId = Guid{};
            // lastAlias is left alone on purpose of the later comparison: signing in again with
            // the same alias is then no account change, a different one is.
            std::memset(s_portalSignIn.aliasInUse, 0, sizeof(s_portalSignIn.aliasInUse));
            MemSecureZero(s_portalSignIn.loginName, sizeof(s_portalSignIn.loginName));
        }
        // Posted after the inner scope has released the lock.
        GcPortalPostCall(GC_PORTAL_CALL_UPDATE_SIGNED_IN, 0);
    }
    void OnPortalReauth() override { GcPortalPostCall(GC_PORTAL_CALL_UPDATE_SIGNED_IN, 0); }
    void OnChannelInfo(IInetMsg*, const RapidXml::IXElem* body) override {
        // The buffer belongs to this one call, so callbacks on different threads share no packing
        // space.
        CMsgPackBuffer buffer;
        GcPortalPostChannelInfo(body, &buffer, &s_portalPoster);
    }
    void OnChannelTalk(IInetMsg* msg, const RapidXml::IXElem* body) override {
        CMsgPackBuffer buffer;
        GcPortalPostChannelTalk(GcPortalHeader(msg, "Via"), GcPortalHeader(msg, "From"),
                                GcPortalHeader(msg, "X-From-Game"), body, &buffer, &s_portalPoster);
    }
    void OnGroupInfo(IInetMsg*, const RapidXml::IXElem* body) override {
        CMsgPackBuffer buffer;
        GcPortalPostGroupInfo(body, &buffer, &s_portalPoster);
    }
    void OnPresenceBroadcast(IInetMsg* msg, const RapidXml::IXElem* body) override {
        CMsgPackBuffer buffer;
        GcPortalPostBroadcast(GcPortalHeader(msg, "From"), body, &buffer, &s_portalPoster);
    }
    void OnPresenceUserInfo(IInetMsg*, const RapidXml::IXElem* body) override {
        CMsgPackBuffer buffer;
        GcPortalPostUserInfo(body, &buffer, &s_portalPoster);
    }
    void OnPresenceWhisper(IInetMsg* msg, const RapidXml::IXElem* body) override {
        CMsgPackBuffer buffer;
        GcPortalPostWhisper(GcPortalHeader(msg, "From"), GcPortalHeader(msg, "X-From-Game"), body, &buffer,
                            &s_portalPoster);
    }
};

CGcPortalListener s_portalListener;

// The game-token request on the client context thread.
void GcPortalRequestGameTokenNow(uint32_t datacenterBits) {
    char16_t alias[PORTAL_CLI_ALIAS_CHARS];
    bool changed;
    {
        std::lock_guard<std::mutex> hold(s_portalSignIn.lock);
        // With "b" in use and "a" or nothing requested before, this is true; a second request for
        // "b" then finds both equal.
        changed = StrCmp(s_portalSignIn.aliasInUse, s_portalSignIn.lastAlias) != 0;
        StrCopy(s_portalSignIn.lastAlias, s_portalSignIn.aliasInUse, PORTAL_CLI_ALIAS_CHARS);
        // A local copy lets the request run without the lock, which the chain's callbacks take
        // themselves.
        StrCopy(alias, s_portalSignIn.aliasInUse, PORTAL_CLI_ALIAS_CHARS);
    }
    if (changed) {
        // Tells the transaction layer before the new request is made; the datacenter bits given
        // for the earlier account are not used for the new one.
        GcTransAccountChanged();
        datacenterBits = 0;
    }
    // The chain is not owned here: it deletes itself when its last request finishes.
    auto* chain = new Gc::CPortalLoginTransNotify(Gc::CPortalLoginTransNotify::STATE_REQUESTING_TOKEN,
                                                  datacenterBits);
    PortalCliRequestGameToken(kGcPortalGameCode, alias, chain);
}

// Sees every queued event, so it checks that one is a portal call before stopping it; others pass
// on untouched. The payload is an EvtPostHeader followed by the data.
void GcPortalDispatchCall(const EvtRecord* record, const void* payload) {
    EvtPostHeader header;
    if (record->bytes < sizeof(header))
        return;
    std::memcpy(&header, payload, sizeof(header));
    GcPortalCall call;
    // Both sizes are checked: the one the header states, and the record's real size, so the copy
    // below stays inside the payload.
    if (header.code != GC_PORTAL_EVENT_CALL || header.source || header.bytes != sizeof(call) ||
        record->bytes < sizeof(header) + sizeof(call))
        return;
    *record->stop = 1;
    // The event is already marked as stopped, so an unknown action is swallowed without effect.
    std::memcpy(&call, static_cast<const uint8_t*>(payload) + sizeof(header), sizeof(call));
    if (call.action == GC_PORTAL_CALL_REQUEST_TOKEN)
        GcPortalRequestGameTokenNow(call.value);
    else if (call.action == GC_PORTAL_CALL_UPDATE_SIGNED_IN)
        GcUpdateSignedIn();
}

void GcPortalKeepLoginName(const char16_t* name) {
    std::lock_guard<std::mutex> hold(s_portalSignIn.lock);
    // The whole buffer is cleared first because the token record later copies all of it, and the
    // end of a longer earlier name would go along. A null name leaves it empty.
    MemSecureZero(s_portalSignIn.loginName, sizeof(s_portalSignIn.loginName));
    if (name)
        StrCopy(s_portalSignIn.loginName, name, GC_PORTAL_LOGIN_NAME_CHARS);
}

// A new chain for a sign-in, after the queued transactions are cancelled.
Gc::CPortalLoginTransNotify* GcPortalNewSignIn() {
    GcCancelTransactions(GC_CANCEL_ALL_KEEP_GAME);
    return new Gc::CPortalLoginTransNotify(Gc::CPortalLoginTransNotify::STATE_SIGNING_IN, 0);
}

}  // namespace

// ---- Posts ----

void GcPortalPost(uint32_t code, const void* data, uint32_t bytes) {
    EvtPost(s_portalContext.load(), 0, code, data, bytes);
}

IGcPortalPost* GcPortalPoster() {
    return &s_portalPoster;
}

void GcPortalPostCookie(uint32_t cookie, const StsErrorPacked& result) {
    const GcPortalCookieRecord record{cookie, result};
    GcPortalPost(GC_PORTAL_EVENT_COOKIE, &record, sizeof(record));
}

// ---- The sign-in chain ----

namespace Gc {

// Notes the cancel count at birth. A chain made at 3 ends at its next step once a cancel raises
// the count to 4, while a chain made after that starts with 4 and runs on.
CPortalLoginTransNotify::CPortalLoginTransNotify(EState state, uint32_t datacenterBits)
    : m_state(state), m_datacenterBits(datacenterBits), m_cancels(s_portalCancels.load()) {}

// When this returns true the failure has already been posted, so the caller must just return.
bool CPortalLoginTransNotify::EndIfCancelled() {
    if (s_portalCancels.load() == m_cancels)
        return false;
    Fail(GcError(GC_NET_CANCELLED, GC_MODULE_PORTAL, GC_PORTAL_LINE_CANCELLED));
    return true;
}

// With two requests open, the first call takes the count from 2 to 1 and the second sees 1 and
// deletes. Nothing may touch the chain after that.
void CPortalLoginTransNotify::OnTransFinished() {
    // A step's next request starts before the step's own request finishes,
    // on another thread: the last one to finish deletes the chain.
    if (m_requests.fetch_sub(1) == 1)
        delete this;
}

// A success does nothing here, as the step's own callback carries the chain on.
void CPortalLoginTransNotify::OnTransResult(const StsErrorPacked& result) {
    if (result.code)
        Fail(result);
}

// Posts a zeroed login result with just the error filled in. The chain is not deleted here; it
// stays until its open requests have finished.
void CPortalLoginTransNotify::Fail(const StsErrorPacked& error) {
    GcLoginResult record{};
    record.error = error;
    GcPortalPost(GC_PORTAL_EVENT_LOGIN_FAILED, &record, sizeof(record));
    m_state = STATE_FAILED;
}

// The user id is not needed here, since the listener's OnPortalLogin stores it.
void CPortalLoginTransNotify::OnLoginSucceeded(const Guid&) {
    if (!EndIfCancelled())
        ListGameAccounts();
}

void CPortalLoginTransNotify::OnLoginKey(unsigned srpVersion, const uint8_t* credential, unsigned credentialBytes) {
    CMsgPackBuffer buffer;
    GcPortalPostLoginKey(srpVersion, credential, credentialBytes, &buffer, GcPortalPoster());
}

void CPortalLoginTransNotify::OnLoginChallenge(unsigned) {}

void CPortalLoginTransNotify::ListGameAccounts() {
    m_state = STATE_LISTING;
    // Raised before the request is made: otherwise the login request could finish in between,
    // bring the count to zero and delete the chain that the new request still points to.
    m_requests.fetch_add(1);
    PortalCliListGameAccounts(kGcPortalGameCode, this);
}

// Takes the aliases as strings placed one after another with an empty one at the end, picks one
// and goes on to the token. A null or empty list fails the sign-in.
void CPortalLoginTransNotify::OnGameAccounts(const char16_t* aliases) {
    if (EndIfCancelled())
        return;
    if (!aliases || !aliases[0]) {
        Fail(GcError(1038, GC_MODULE_PORTAL, 1419));
        return;
    }
    // Looks at the character after the first terminator: for "ab", "cd" that is index 3, which
    // holds 'c', so there are several; for "ab" alone it is the 0 that ends the list.
    const bool several = aliases[StrLen(aliases) + 1] != 0;
    // The configured alias counts only when there is a choice; with a single account the parameter
    // is ignored.
    const char16_t* alias = several && !ParamIsStringEmpty(PARAM_STRING_PORTALALIAS)
                                ? ParamGetString(PARAM_STRING_PORTALALIAS)
                                : aliases;
    char16_t chosen[PORTAL_CLI_ALIAS_CHARS];
    StrCopy(chosen, alias, PORTAL_CLI_ALIAS_CHARS);
    {
        std::lock_guard<std::mutex> hold(s_portalSignIn.lock);
        // Stored before the token is requested, so that later token requests ask for the same
        // account.
        StrCopy(s_portalSignIn.aliasInUse, chosen, PORTAL_CLI_ALIAS_CHARS);
    }
    RequestGameToken(chosen);
}

void CPortalLoginTransNotify::RequestGameToken(const char16_t* alias) {
    m_state = STATE_REQUESTING_TOKEN;
    // Counted before the call for the same reason as in ListGameAccounts.
    m_requests.fetch_add(1);
    PortalCliRequestGameToken(kGcPortalGameCode, alias, this);
}

void CPortalLoginTransNotify::OnGameToken(const Guid& token) {
    if (EndIfCancelled())
        return;
    GcPortalGameTokenRecord record{};
    record.error = GcError(GC_NET_SUCCESS, GC_MODULE_PORTAL, 1477);
    std::memcpy(record.gameToken, &token, sizeof(token));
    record.datacenterBits = m_datacenterBits;
    {
        std::lock_guard<std::mutex> hold(s_portalSignIn.lock);
        // Id and login name are read under one lock, so a logout in between cannot mix old and new
        // values.
        std::memcpy(record.portalUserId, &s_portalSignIn.portalId, sizeof(s_portalSignIn.portalId));
        std::memcpy(record.loginName, s_portalSignIn.loginName, sizeof(record.loginName));
    }
    GcPortalPost(GC_PORTAL_EVENT_GAME_TOKEN, &record, sizeof(record));
    // This copy holds the token and the login name. A plain memset on a local about to end could
    // be optimised away.
    MemSecureZero(&record, sizeof(record));
    m_state = STATE_DONE;
}

}  // namespace Gc

// ---- Start and stop ----

void GcPortalInitialize() {
    // Must come before the portal client starts, because its callbacks post to this context.
    s_portalContext = EvtGetContext();
    EvtAddHandler(EVENT_QUEUED, GcPortalDispatchCall, 1);
    GcTransSetPortalHooks({GcPortalRequestGameToken, GcPortalLogout, GcPortalGetUserId});
    const char16_t* address = ParamGetString(PARAM_STRING_PORTAL);
    // Parsed only as a check: the client is given the text itself, or null when it is empty or
    // does not parse.
    NetAddress parsed;
    if (!address[0] || !IoAddressParse(&parsed, address, PORTAL_CLI_PORT))
        address = nullptr;
    PortalCliStart(ConstGetProductId(), address, nullptr);
    PortalCliAddEventNotify(&s_portalListener);
}

// First half of the stop: it ends the notifications and begins the client's shutdown. The context
// and handler stay, so calls already queued are still dispatched until GcPortalRelease.
void GcPortalStop() {
    PortalCliRemoveEventNotify(&s_portalListener);
    PortalCliBeginStop();
}

void GcPortalRelease() {
    // Comes first, since a running client could still call back and post to the context cleared
    // below.
    PortalCliStop();
    GcTransSetPortalHooks({});
    EvtRemoveHandler(EVENT_QUEUED, GcPortalDispatchCall);
    s_portalContext = nullptr;
}

// ---- Sign-in ----

void GcPortalLogin(const char16_t* name, const char16_t* password, unsigned status) {
    // Kept before the login starts, because the chain reads it back when the token arrives.
    GcPortalKeepLoginName(name);
    PortalCliLogin(name, password, status, GcPortalNewSignIn());
}

void GcPortalLoginWithKey(const char16_t* name, unsigned srpVersion, const char16_t* keyText, unsigned status) {
    GcPortalKeepLoginName(name);
    Gc::CPortalLoginTransNotify* chain = GcPortalNewSignIn();
    // Stays empty for a null key text, and the login is then made with a key of zero bytes.
    TFArray<uint8_t> key;
    if (keyText)
        Base64DecodeWToArray(keyText, -1, &key);
    PortalCliLoginWithKey(name, srpVersion, key.Ptr(), key.Count(), status, chain);
    // Clears the decoded key before the array frees its memory; the check skips an array that
    // holds nothing.
    if (key.Count())
        MemSecureZero(key.Ptr(), key.Count());
}

void GcPortalCancelLogin() {
    // The chains under way end at their next step (the game accounts or
    // the token), so no account login follows the cancel.
    s_portalCancels.fetch_add(1);
    // Follows the raised count, so a callback set off by this cancel already finds its chain
    // cancelled.
    PortalCliCancelLogin();
}

// Prepares like the other sign-ins, cancelling queued transactions and making a new chain, so the
// outcome is reported in the same way.
void GcPortalLoginWithToken(const char16_t* userId, const char16_t* token, const char16_t* tokenPassword,
                            unsigned kind) {
    PortalCliLoginUnsupported(userId, token, tokenPassword, kind, GcPortalNewSignIn());
}

void GcPortalListGameAccounts(const Guid& portalId) {
    const Guid signedIn = GcPortalGetUserId();
    ASSERTMSG(!std::memcmp(&portalId, &signedIn, sizeof(portalId)), "portalId == s_portalId");
    // The chain does more than list: its OnGameAccounts picks an alias and requests a token, so a
    // successful call ends in a game-token event.
    PortalCliListGameAccounts(kGcPortalGameCode,
                              new Gc::CPortalLoginTransNotify(Gc::CPortalLoginTransNotify::STATE_LISTING, 0));
}

// Only queues the request and returns; GcPortalRequestGameTokenNow makes it when the client
// context handles the event.
void GcPortalRequestGameToken(uint32_t datacenterBits) {
    GcPortalPostCall(GC_PORTAL_CALL_REQUEST_TOKEN, datacenterBits);
}

// Returns a copy taken under the lock; it is a default Guid before a login and after a logout.
Guid GcPortalGetUserId() {
    std::lock_guard<std::mutex> hold(s_portalSignIn.lock);
    return s_portalSignIn.portalId;
}
