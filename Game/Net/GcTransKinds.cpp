/*
 * Runs the account, character, shard, redirect and join requests as queued transactions. A public
 * function constructs one and pumps the queue; Begin, where a class has its own, picks or opens
 * the connection, Send writes the request under m_transId, and the reply functions at the end find
 * the transaction by that id and fill its m_result. Complete then takes the error, updates the
 * shared GcAccount() state where needed and posts an event with the result. Logins also carry a
 * bit mask of the datacenters already tried, and a delayed timer asks the portal for a new game
 * token when a round of them has failed.
 */
#include "Game/Net/GcTransInt.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcGame.h"
#include "Services/IoTimer/IoTimer.h"

#include <cstring>
#include <mutex>

namespace {

// Index 0 stands for no choice, so the usable datacenters are 1 to 3, and their bits in a tried
// mask are 2, 4 and 8.
constexpr uint32_t kDatacenters = 4;
constexpr int32_t kReloginDelayMs = 2000;

GcPortalHooks s_portal;
// While set, a successful login leaves the stored server record as it is.
bool s_shareArchive;
std::mutex s_reloginLock;
// Guarded by s_reloginLock. Null means that no relogin is pending; whoever empties the slot has to
// delete the timer.
IoTimer* s_reloginTimer;

// Takes the pending relogin timer, if any, out of its slot.
IoTimer* GcTakeReloginTimer() {
    // Reading and clearing under one lock lets either the expiry or GcStopReloginTimer have the
    // timer, never both. The lock is released before the caller deletes it, because the callback
    // takes the same lock.
    std::lock_guard<std::mutex> hold(s_reloginLock);
    IoTimer* timer = s_reloginTimer;
    s_reloginTimer = nullptr;
    return timer;
}

// An empty slot means that the stop came first, and then no token is requested. The mask passed on
// is 0, so the next round may try every datacenter again.
int32_t GcReloginExpired(void*) {
    if (IoTimer* timer = GcTakeReloginTimer()) {
        IoTimerDelete(timer, 0);
        if (s_portal.requestGameToken)
            s_portal.requestGameToken(0);
    }
    return IO_TIMER_NEVER;
}

void GcTransPortalLogout() {
    if (s_portal.logout)
        s_portal.logout();
}

// The cast is unchecked: kind must be the one that T's constructor passes to GcTrans. A null
// result stays null through the cast.
template <class T>
T* GcTransWaiting(uint32_t transId, uint32_t kind) {
    return static_cast<T*>(GcTransFindWaiting(transId, kind));
}

// One login attempt at one datacenter. Failed hands the mask of tried datacenters to the portal's
// token hook, and a following GcAccountLogin can take it back in through datacenterBits, so the
// mask links attempts that are separate transactions.
class CTransAccountLogin : public Gc::GcTrans {
public:
    // A login counts as a relogin when a character is already selected. That is read here, and the
    // name copied, because Send clears the selection.
    CTransAccountLogin(const uint8_t portalUserId[16], const uint8_t gameToken[16],
                       const char16_t* loginName, uint32_t datacenterBits)
        : GcTrans(0x80000000 | GC_KIND_ACCOUNT_LOGIN, GC_PROTOCOL_AUTH),
          m_relogin(GcAccount().selectedName[0] != 0),
          m_datacenterBits(datacenterBits) {
        std::memcpy(m_portalUserId, portalUserId, 16);
        std::memcpy(m_gameToken, gameToken, 16);
        // Stopping one short of the array keeps the last character zero, as m_result starts out
        // zeroed. A null loginName leaves the name empty.
        for (unsigned i = 0; loginName && i + 1 < GC_LOGIN_NAME_CHARS && loginName[i]; ++i)
            m_result.loginName[i] = loginName[i];
        GcNameCopy(m_result.characterName, GcAccount().selectedName);
    }
    ~CTransAccountLogin() override {
        std::memset(m_gameToken, 0, sizeof(m_gameToken));
        std::memset(m_result.loginName, 0, sizeof(m_result.loginName));
    }

    // Prefers the index of the pending authentication server, then the stored one, and otherwise
    // falls back to the first datacenter not yet tried.
    uint32_t Begin() override {
        GcAuthServerRecord pending{};
        GcServerRecord stored{};
        if (GcConnGetPendingAuth(&pending))
            m_datacenter = pending.index;
        else if (GcReadServerRecord(&stored))
            m_datacenter = stored.index;
        // The range test stands before the shift, so the shift count is at most 3.
        if (!m_datacenter || m_datacenter >= kDatacenters || (m_datacenterBits & (1u << m_datacenter))) {
            ASSERTMSG(MathBitCount(m_datacenterBits) < kDatacenters - 1,
                      "MathBitCount(m_datacenterBits) < DATACENTERS - 1");
            // With a mask of 2 and a stored index of 1, the search passes 1, stops at 2 and the
            // mask becomes 6. It ends at 3 at the latest, whether or not 3 was tried, which is why
            // the assertion wants fewer than three bits set.
            m_datacenter = 1;
            while (m_datacenter < kDatacenters - 1 && (m_datacenterBits & (1u << m_datacenter)))
                ++m_datacenter;
        }
        m_datacenterBits |= 1u << m_datacenter;
        GcServerRecord record{};
        GcReadServerRecord(&record);
        // A stored address belongs to its stored index only; for another datacenter the index goes
        // out with an empty address.
        GcAuthServerRecord select{record.index, record.address};
        if (m_datacenter != record.index)
            select = GcAuthServerRecord{m_datacenter, NetAddress{}};
        GcConnSelectAuthServer(select);
        return 1;
    }

    void Send() override {
        GcAuthMsgLogin msg{GC_AUTH_SEND_LOGIN, m_transId, {}, {}, m_result.characterName};
        std::memcpy(msg.portalUserId, m_portalUserId, 16);
        std::memcpy(msg.gameToken, m_gameToken, 16);
        GcAuthSend(&msg, sizeof(msg));
        std::memset(msg.gameToken, 0, sizeof(msg.gameToken));
        // The user id is kept for the header of a later game join and outlasts GcAccountClear. The
        // clear also wipes the selected name, so the message points at the copy in m_result.
        std::memcpy(GcAccount().portalUserId, m_portalUserId, 16);
        GcAccountClear();
        // Only a first login gets this flag. Failed takes it off again when another attempt is to
        // follow.
        if (!m_relogin)
            m_kindWord |= GC_TRANS_UPDATE_SIGNED_IN;
    }

    // GcTransLoginReply writes serverValue too, so the later of the two messages decides it.
    void SetServer(const NetAddress& address, uint32_t value) override {
        m_result.serverAddress = address;
        m_result.serverValue = value;
    }
    void Complete() override;

    GcLoginResult m_result{};
    GcAccountRecord m_records[GC_ACCOUNT_RECORDS_MAX] = {};
    uint32_t m_recordCount = 0;

private:
    void Succeeded();
    void Failed();

    uint32_t m_relogin;
    uint32_t m_datacenter = 0;
    uint32_t m_datacenterBits;
    uint8_t m_portalUserId[16];
    uint8_t m_gameToken[16];
};

void CTransAccountLogin::Complete() {
    LogMsg(LOG_SEVERITY_DEBUG, "Account login transaction result %u", unsigned(uint16_t(m_errInfo.code)));
    m_result.error = m_errInfo;
    if (m_errInfo.code == GC_NET_SUCCESS)
        Succeeded();
    else
        Failed();
}

void CTransAccountLogin::Succeeded() {
    GcAccountState& account = GcAccount();
    account.shardId = m_result.shardId;
    account.accountKind = m_result.accountKind;
    std::memcpy(account.accountKey, m_result.accountKey, 16);
    std::memcpy(account.selectedId, m_result.characterId, 16);
    GcAccountSetRecords(m_records, m_recordCount);
    GcAccountMaskLoginName(m_result.loginName);
    // The name the login asked for wins. If it was empty, the first listed character is selected,
    // and with no characters the selection stays empty; the count test keeps index 0 from being
    // read in an empty list.
    if (m_result.characterName[0] || !GcCharacters().Count())
        GcNameCopy(account.selectedName, m_result.characterName);
    else
        GcNameCopy(account.selectedName, GcCharacters()[0].name);
    GcAuthServerRecord pending{};
    if (GcConnGetPendingAuth(&pending) && !s_shareArchive)
        GcWriteServerRecord(GcServerRecord{pending.preferred, pending.index});
    account.relogin = 1;
    GcConnSetAuthError(GcError(GC_NET_SUCCESS, GC_MODULE_AUTH, 1150));
    // The slot is copied and cleared before the call, because GcGameJoin fills it again if the
    // connection does not count as signed in; clearing it afterwards would lose that join. The
    // account key and character id are set above since the join's Begin reads them.
    if (account.deferredJoin.pending) {
        const GcDeferredJoin join = account.deferredJoin;
        account.deferredJoin.pending = false;
        GcGameJoin(join.values[0], join.values[1], join.address, join.moreValues[0],
                   join.moreValues[1]);
    }
    // A relogin that succeeds posts no login event.
    if (!m_relogin)
        GcTransPost(GC_EVENT_LOGIN, &m_result, sizeof(m_result));
}

// Ends in one of three ways: the result is posted, the portal is asked for a token for the next
// datacenter, or the relogin timer is started.
void CTransAccountLogin::Failed() {
    GcAccountState& account = GcAccount();
    const int16_t code = m_errInfo.code;
    // This code turns a relogin into an ordinary failure, so it is logged out and reported below.
    if (code == 1032)
        m_relogin = 0;
    if (m_relogin) {
        GcAuthClearSignedIn();
        GcConnSetAuthError(GcError(GC_NET_SUCCESS, GC_MODULE_AUTH, 1150));
    }
    if (code == GC_NET_CANCELLED || code == 1032) {
        account.relogin = 0;
        GcAuthSendLogout();
        GcTransPortalLogout();
        account.relogin = 1;
        GcTransPost(GC_EVENT_LOGIN, &m_result, sizeof(m_result));
        return;
    }
    // Fewer than three bits means a datacenter is left. With a mask of 2, code 21 asks for a token
    // with that mask and posts nothing, while a first login failing with an unlisted code is
    // reported at once.
    if (MathBitCount(m_datacenterBits) < 3) {
        if (m_relogin || code == 21 || code == 58 || code == 192) {
            m_kindWord &= ~GC_TRANS_UPDATE_SIGNED_IN;
            if (s_portal.requestGameToken)
                s_portal.requestGameToken(m_datacenterBits);
            return;
        }
        GcTransPost(GC_EVENT_LOGIN, &m_result, sizeof(m_result));
        return;
    }
    if (account.relogin || m_relogin) {
        m_kindWord &= ~GC_TRANS_UPDATE_SIGNED_IN;
        // For a first login this sets relogin to 0, so it gets one more delayed round; if that
        // fails too with the flag still 0, the code below reports it.
        account.relogin = m_relogin;
        GcStartReloginTimer();
        return;
    }
    // A stored index of 0 makes the next Begin start its search from datacenter 1, unless a
    // pending server names another.
    GcWriteServerRecord(GcServerRecord{NetAddress{}, 0});
    GcTransPost(GC_EVENT_LOGIN, &m_result, sizeof(m_result));
}

// Precondition: bytes is at most GC_CONFIG_DATA_MAX_BYTES, the size of m_data. The data is copied,
// so the caller's buffer need not outlive the call, and with zero bytes data is not read.
class CTransSetConfigData : public Gc::GcTrans {
public:
    CTransSetConfigData(uint32_t bytes, const void* data)
        : GcTrans(0x80000000 | GC_KIND_SET_CONFIG_DATA, GC_PROTOCOL_AUTH), m_bytes(bytes) {
        if (bytes)
            std::memcpy(m_data, data, bytes);
    }
    void Send() override {
        GcAuthMsgTransU32 begin{GC_AUTH_SEND_CONFIG_BEGIN, m_transId, m_bytes};
        GcAuthSend(&begin, sizeof(begin));
        uint32_t offset = 0;
        // The body runs once even for zero bytes, so empty data still sends one empty chunk.
        // GC_CONFIG_CHUNK_BYTES + 1 bytes make two chunks, a full one and one of a single byte.
        do {
            const uint32_t chunk = m_bytes - offset < GC_CONFIG_CHUNK_BYTES ? m_bytes - offset
                                                                           : GC_CONFIG_CHUNK_BYTES;
            GcAuthMsgConfigChunk msg{GC_AUTH_SEND_CONFIG_CHUNK, m_transId, uint16_t(chunk),
                                     m_data + offset};
            GcAuthSend(&msg, sizeof(msg));
            offset += chunk;
        } while (offset < m_bytes);
    }
    void Complete() override {
        GcAccount().configDataError = m_errInfo.code;
        GcConfigDataResult result{m_errInfo};
        GcTransPost(GC_EVENT_CONFIG_DATA, &result, sizeof(result));
    }

private:
    uint32_t m_bytes;
    uint8_t m_data[GC_CONFIG_DATA_MAX_BYTES];
};

// Serves both setting and transferring a shard, which differ only in kind and message id. The
// account takes the new shard id on success only.
class CTransShard : public Gc::GcTrans {
public:
    CTransShard(uint32_t kind, uint16_t msgId, uint32_t shardId)
        : GcTrans(0x80000000 | kind, GC_PROTOCOL_AUTH), m_msgId(msgId), m_shardId(shardId) {}
    void Send() override {
        GcAuthMsgTransU32 msg{m_msgId, m_transId, m_shardId};
        GcAuthSend(&msg, sizeof(msg));
    }
    void Complete() override {
        if (m_errInfo.code == GC_NET_SUCCESS)
            GcAccount().shardId = m_shardId;
        GcShardResult result{m_errInfo, m_shardId};
        GcTransPost(GC_EVENT_SHARD, &result, sizeof(result));
    }

private:
    uint16_t m_msgId;
    uint32_t m_shardId;
};

class CTransCharacterDelete : public Gc::GcTrans {
public:
    explicit CTransCharacterDelete(const char16_t* name)
        : GcTrans(0x80000000 | GC_KIND_CHARACTER_DELETE, GC_PROTOCOL_AUTH) {
        GcNameCopy(m_result.name, name);
    }
    void Send() override {
        GcAuthMsgTransName msg{GC_AUTH_SEND_DELETE_CHAR, m_transId, m_result.name};
        GcAuthSend(&msg, sizeof(msg));
        // The selection goes when the request is sent, not when it is answered, so it stays
        // cleared even if the deletion fails.
        if (GcNameEquals(GcAccount().selectedName, m_result.name))
            GcAccountClearSelection();
    }
    void Complete() override {
        m_result.error = m_errInfo;
        GcTransPost(GC_EVENT_CHARACTER_DELETE, &m_result, sizeof(m_result));
        // A name that is not in the list is added here, so the returned pointer can be used
        // directly.
        if (m_errInfo.code == GC_NET_SUCCESS)
            GcCharacterFindOrAdd(m_result.name)->timerSeconds = 3600;
    }

private:
    GcCharacterDeleteResult m_result{};
};

class CTransCharacterSelect : public Gc::GcTrans {
public:
    explicit CTransCharacterSelect(const char16_t* name)
        : GcTrans(0x80000000 | GC_KIND_CHARACTER_SELECT, GC_PROTOCOL_AUTH) {
        GcNameCopy(m_result.name, name);
    }
    void Send() override {
        GcAuthMsgTransName msg{GC_AUTH_SEND_SELECT_CHAR, m_transId, m_result.name};
        GcAuthSend(&msg, sizeof(msg));
        // The old selection ends with the request; a successful Complete stores the id that
        // GcTransLoginReply put into m_result.
        GcAccountClearSelection();
    }
    void SetServer(const NetAddress& address, uint32_t value) override {
        m_result.address = address;
        m_result.serverValue = value;
    }
    void Complete() override {
        m_result.error = m_errInfo;
        if (m_errInfo.code == GC_NET_SUCCESS)
            std::memcpy(GcAccount().selectedId, m_result.characterId, 16);
        GcTransPost(GC_EVENT_CHARACTER_SELECT, &m_result, sizeof(m_result));
    }

    GcCharacterSelectResult m_result{};
};

class CTransGameRedirect : public Gc::GcTrans {
public:
    CTransGameRedirect(const uint32_t values[4], const uint8_t characterId[16])
        : GcTrans(0xC0000000 | GC_KIND_GAME_REDIRECT, GC_PROTOCOL_AUTH) {
        std::memcpy(m_result.values, values, sizeof(m_result.values));
        std::memcpy(m_result.characterId, characterId, 16);
    }
    void Send() override {
        GcAuthMsgRedirect msg{GC_AUTH_SEND_REDIRECT, m_transId, {}};
        std::memcpy(msg.values, m_result.values, sizeof(msg.values));
        GcAuthSend(&msg, sizeof(msg));
    }
    // The address argument is not taken, as GcTransRedirectReply brings the address.
    void SetServer(const NetAddress& address, uint32_t value) override {
        m_result.serverValue = value;
    }
    void Complete() override {
        m_result.error = m_errInfo;
        GcTransPost(GC_EVENT_REDIRECT, &m_result, sizeof(m_result));
    }

    GcRedirectResult m_result{};
};

class CTransGameJoin : public Gc::GcTrans {
public:
    explicit CTransGameJoin(const GcDeferredJoin& join)
        : GcTrans(0xC0000000 | GC_KIND_GAME_JOIN, GC_PROTOCOL_GAME) {
        std::memcpy(m_result.values, join.values, sizeof(m_result.values));
        m_result.address = join.address;
        std::memcpy(m_result.moreValues, join.moreValues, sizeof(m_result.moreValues));
    }
    uint32_t Begin() override {
        // A game connection that already has a transaction makes this return before anything is
        // built or connected.
        if (GcGameGetTransId())
            return 0;
        GcClearPing();
        GcGameJoinHeader join{};
        join.joinValues[0] = m_result.values[0];
        join.joinValues[1] = m_result.values[1];
        join.joinValues[2] = m_result.moreValues[0];
        join.joinValues[3] = m_result.moreValues[1];
        // The identity is read now and not in the constructor, so the header carries the account
        // state at the time of connecting.
        std::memcpy(join.accountKey, GcAccount().accountKey, 16);
        std::memcpy(join.characterId, GcAccount().selectedId, 16);
        std::memcpy(join.portalUserId, GcAccount().portalUserId, 16);
        uint8_t header[GC_GAME_HEADER_BYTES];
        GcGameBuildHeader(join, header);
        GcGameConnect(m_transId, m_result.address, GC_GAME_HEADER_BYTES, header);
        return 1;
    }
    // Nothing is left to send: the request travels as the header given to GcGameConnect.
    void Send() override {}
    void Complete() override {
        m_result.error = m_errInfo;
        GcTransPost(GC_EVENT_JOIN, &m_result, sizeof(m_result));
    }

private:
    GcJoinResult m_result{};
};

}  // namespace

void GcTransSetPortalHooks(const GcPortalHooks& hooks) {
    s_portal = hooks;
}

// Without a hook the id is all zeros, which GcUpdateSignedIn takes as signed out.
void GcGetPortalUserId(uint8_t id[16]) {
    const Guid userId = s_portal.userId ? s_portal.userId() : Guid{};
    static_assert(sizeof(userId) == 16);
    std::memcpy(id, &userId, 16);
}

void GcTransAccountChanged() {
    GcConnSetAuthError(GcError(GC_NET_SUCCESS, GC_MODULE_AUTH, 1150));
    GcAccount().relogin = 1;
}

// The lock is held across the creation, so a callback that fires at once waits until the slot is
// filled. A second start while one is pending changes nothing, and the first due time stands.
void GcStartReloginTimer() {
    std::lock_guard<std::mutex> hold(s_reloginLock);
    if (!s_reloginTimer)
        IoTimerCreate(&s_reloginTimer, GcReloginExpired, kReloginDelayMs, "GcRelogin", nullptr);
}

void GcStopReloginTimer() {
    if (IoTimer* timer = GcTakeReloginTimer())
        IoTimerDelete(timer, IO_TIMER_DELETE_WAIT);
}

void GcTransSetShareArchive(bool shared) {
    s_shareArchive = shared;
}

void GcTransMakeConfigData(uint32_t bytes, const void* data) {
    // The pointer is not kept: construction puts the transaction in the queue, and the pump gets
    // it going when its turn comes.
    new CTransSetConfigData(bytes, data);
    GcPumpTransactions();
}

void GcAccountLogin(const uint8_t portalUserId[16], const uint8_t gameToken[16],
                    const char16_t* loginName, uint32_t datacenterBits) {
    new CTransAccountLogin(portalUserId, gameToken, loginName, datacenterBits);
    GcPumpTransactions();
}

void GcSetShard(uint32_t shardId) {
    new CTransShard(GC_KIND_SET_SHARD, GC_AUTH_SEND_SET_SHARD, shardId);
    GcPumpTransactions();
}

void GcTransferShard(uint32_t shardId) {
    new CTransShard(GC_KIND_TRANSFER_SHARD, GC_AUTH_SEND_TRANSFER, shardId);
    GcPumpTransactions();
}

void GcDeleteCharacter(const char16_t* name) {
    new CTransCharacterDelete(name);
    GcPumpTransactions();
}

void GcSelectCharacter(const char16_t* name) {
    new CTransCharacterSelect(name);
    GcPumpTransactions();
}

// The selection is set before the server answers, whereas GcGameRedirectDefault leaves it alone.
void GcGameRedirect(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3,
                    const char16_t* characterName, const uint8_t characterId[16]) {
    GcCancelTransactions(GC_CANCEL_GAME);
    GcNameCopy(GcAccount().selectedName, characterName);
    std::memcpy(GcAccount().selectedId, characterId, 16);
    const uint32_t values[4] = {value0, value1, value2, value3};
    new CTransGameRedirect(values, characterId);
    GcPumpTransactions();
}

void GcGameRedirectDefault() {
    GcCancelTransactions(GC_CANCEL_GAME);
    const uint32_t values[4] = {1, 0, 0, 0};
    const uint8_t noId[16] = {};
    new CTransGameRedirect(values, noId);
    GcPumpTransactions();
}

// Earlier game transactions are cancelled even if this join has to wait for the sign-in. There is
// one slot, so a newer deferred join replaces the older; CTransAccountLogin::Succeeded plays it
// back.
void GcGameJoin(uint32_t value0, uint32_t value1, const NetAddress& address, uint32_t value2,
                uint32_t value3) {
    GcCancelTransactions(GC_CANCEL_GAME_CLOSE);
    const GcDeferredJoin join{true, {value0, value1}, address, {value2, value3}};
    if (!GcAuthIsSignedIn()) {
        GcAccount().deferredJoin = join;
        return;
    }
    new CTransGameJoin(join);
    GcPumpTransactions();
}

void GcLogout() {
    GcCancelTransactions(GC_CANCEL_EVERYTHING);
    // The pump comes before GcAccountClear, so anything a cancelled transaction's Complete writes
    // into the account state at this point is cleared after it.
    GcPumpTransactions();
    GcAuthSendLogout();
    GcAccountClear();
    GcTransPortalLogout();
    GcCharacters().Free();
}

void GcTransServerSignOff() {
    GcAuthSendLogout();
    GcTransPortalLogout();
    GcAccount().relogin = 0;
}

// Signed in needs both a portal user and a signed-in authentication connection. The event is
// posted on a change only: losing the portal user posts 0 once, and a second call then returns
// early.
void GcUpdateSignedIn() {
    static const uint8_t kZero[16] = {};
    uint8_t portalUserId[16];
    GcGetPortalUserId(portalUserId);
    const bool signedIn = std::memcmp(portalUserId, kZero, 16) && GcAuthIsSignedIn();
    if (signedIn)
        ASSERTMSG(GcAccount().configDataError == GC_NET_SUCCESS, "s_configDataError == NET_SUCCESS");
    const uint32_t value = signedIn ? 1 : 0;
    if (value == GcAccount().lastSignedIn)
        return;
    GcAccount().lastSignedIn = value;
    GcTransPost(GC_EVENT_SIGNED_IN, &value, sizeof(value));
}

// Fills the record but does not finish the transaction; the result arrives separately. The same
// message answers a character select, which takes nothing but the character id.
void GcTransLoginReply(uint32_t transId, const uint8_t accountKey[16], const uint8_t characterId[16],
                       uint32_t accountKind, uint32_t termsVersion, uint32_t shardId,
                       uint32_t serverValue, const uint8_t* serverData,
                       const GcAccountRecord* records, uint32_t recordCount,
                       const uint8_t* serverData2) {
    if (auto* select = GcTransWaiting<CTransCharacterSelect>(transId, GC_KIND_CHARACTER_SELECT)) {
        std::memcpy(select->m_result.characterId, characterId, 16);
        return;
    }
    auto* login = GcTransWaiting<CTransAccountLogin>(transId, GC_KIND_ACCOUNT_LOGIN);
    if (!login)
        return;
    GcLoginResult& result = login->m_result;
    std::memcpy(result.accountKey, accountKey, 16);
    std::memcpy(result.characterId, characterId, 16);
    result.accountKind = accountKind;
    // Only the low byte is kept: 0x103 becomes 3.
    result.termsVersion = uint8_t(termsVersion);
    result.shardId = shardId;
    result.serverValue = serverValue;
    std::memcpy(result.serverData, serverData, sizeof(result.serverData));
    std::memcpy(result.serverData2, serverData2, sizeof(result.serverData2));
    // Surplus records are dropped so the copy fits m_records, and with a count of zero the records
    // pointer is not read.
    login->m_recordCount = recordCount < GC_ACCOUNT_RECORDS_MAX ? recordCount : GC_ACCOUNT_RECORDS_MAX;
    if (login->m_recordCount)
        std::memcpy(login->m_records, records, login->m_recordCount * sizeof(GcAccountRecord));
}

void GcTransLoginValues(uint32_t transId, uint32_t value0, uint32_t value1) {
    if (auto* login = GcTransWaiting<CTransAccountLogin>(transId, GC_KIND_ACCOUNT_LOGIN)) {
        login->m_result.extraValues[0] = value0;
        login->m_result.extraValues[1] = value1;
    }
}

void GcTransRedirectReply(uint32_t transId, const uint32_t values[3], const NetAddress& address,
                          uint32_t replyValue) {
    Gc::GcTrans* trans = GcTransFind(transId);
    if (!trans || trans->Kind() != GC_KIND_GAME_REDIRECT)
        return;
    GcRedirectResult& result = static_cast<CTransGameRedirect*>(trans)->m_result;
    // The reply has three values, so the fourth keeps what the request sent: 1, 2, 3, 4 answered
    // by 11, 12, 13 gives 11, 12, 13, 4. No error comes with this message, hence Finish gets the
    // transaction's own m_errInfo.
    std::memcpy(result.values, values, 3 * sizeof(uint32_t));
    result.address = address;
    result.replyValue = replyValue;
    trans->Finish(trans->m_errInfo);
}
