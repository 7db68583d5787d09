/*
 * Answers the account side of the game client: login, character list, deletion, selection,
 * configuration data, terms and the redirect to the game server. Bytes given to Receive go to
 * m_stream, which looks up definitions and names with the helpers below and calls Handle with one
 * record at a time; Handle picks a handler, and the handlers log the request and send any replies
 * through the same stream. The steps build on each other: login sets m_accountName, selection sets
 * m_chosen, and a redirect turns both into a join for the game server. m_accountKey and m_handedId
 * carry what the client was last given into that join. Accounts themselves are read again from the
 * world whenever they are needed.
 */
#include "Apps/DemoServers/DemoAuth.h"

#include "Apps/DemoServers/DemoGuild.h"

#include "Game/Mission/MsnState.h"
#include "Game/Net/GcAuth.h"
#include "Core/Platform/Common/Address.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/CryptRandom.h"

#include <algorithm>
#include <cstring>

namespace {

// What the server sends.
enum : uint16_t {
    DEMO_AUTH_ACTIVATE = 1,
    DEMO_AUTH_RESULT = 3,
    DEMO_AUTH_CHARACTER = 7,
    DEMO_AUTH_SERVER_REPLY = 8,
    DEMO_AUTH_REDIRECT_REPLY = 9,
    DEMO_AUTH_LOGIN_RECORD = 17,
    DEMO_AUTH_ACCOUNT_DATA = 22,
};

// The login record's account values, as the live service gives a demo
// account: its kind, its shard and value (the terms version it accepted is
// the account's own).
enum : uint32_t {
    DEMO_AUTH_ACCOUNT_KIND = 2,
    DEMO_AUTH_SHARD = 12,
    DEMO_AUTH_SERVER_VALUE = 77,
};
// The guilds' sharded data is scoped to the login's shard.
static_assert(uint32_t(DEMO_AUTH_SHARD) == uint32_t(DEMO_GUILD_SHARD), "the guilds' shard is the login's");

// The redirect request's values: the game type, a zero, the map id (0: the
// character's own) and a parameter.
enum : unsigned {
    // These are positions in the request's values array, not values themselves; HandleRedirect
    // reads just these two.
    DEMO_AUTH_REDIRECT_GAME_TYPE = 0,
    DEMO_AUTH_REDIRECT_MAP = 2,
};
// The join value the redirect's answer hands out (the demo's game server
// reads none).
enum : uint32_t { DEMO_AUTH_JOIN_VALUE = 1 };

struct DemoAuthName {
    uint16_t id;
    const char* name;
};
// Feeds the log lines alone. Dispatch goes by the ids in Handle, so an entry missing here changes
// a name in the log and nothing else.
constexpr DemoAuthName kDemoAuthNames[] = {
    {GC_AUTH_SEND_KEEP_ALIVE, "KeepAlive"},   {GC_AUTH_SEND_HELLO_NAMES, "HelloNames"},
    {GC_AUTH_SEND_HELLO_BUILD, "HelloBuild"}, {GC_AUTH_SEND_LOGIN, "Login"},
    {GC_AUTH_SEND_SELECT_CHAR, "SelectCharacter"}, {GC_AUTH_SEND_DELETE_CHAR, "DeleteCharacter"},
    {GC_AUTH_SEND_LOGOUT, "Logout"},           {GC_AUTH_SEND_CONFIG_BEGIN, "ConfigBegin"},
    {GC_AUTH_SEND_CONFIG_CHUNK, "ConfigChunk"},
    {GC_AUTH_SEND_SYSINFO, "SystemInfo"},     {GC_AUTH_SEND_LANGUAGE, "Language"},
    {GC_AUTH_SEND_BLOB_CRC, "ConfigBlobCrc"}, {GC_AUTH_SEND_TERMS, "AcceptTerms"},
    {GC_AUTH_SEND_REDIRECT, "Redirect"},
};

std::string DemoAuthMsgName(uint16_t id) {
    for (const DemoAuthName& name : kDemoAuthNames) {
        if (name.id == id)
            return name.name;
    }
    // An id without an entry still gets a usable name: 99, if not in the table, becomes
    // "Message99".
    return "Message" + std::to_string(id);
}

// Each definition is an array of fields whose first field holds the message id in param, so the
// search compares that one field. The result points into the table of GcAuthSendDefs and must not
// be freed; null means the id is not a client message of this protocol.
MsgFieldDef* DemoAuthClientDef(uint16_t id) {
    MsgFieldDef* const* defs = nullptr;
    const unsigned count = GcAuthSendDefs(&defs);
    for (unsigned i = 0; i < count; ++i) {
        if (defs[i][0].param == id)
            return defs[i];
    }
    return nullptr;
}

template <class T>
T DemoAuthField(const uint8_t* record, size_t offset) {
    // Copied with memcpy because the record is plain bytes and the offset need not suit T's
    // alignment. Nothing here knows the record's length: the caller must name a T and an offset
    // that lie inside it, and T must be trivially copyable.
    T value;
    memcpy(&value, record + offset, sizeof(T));
    return value;
}

// The 153 bytes of the character's record in the login reply, naming the
// guild it represents (zero: none).
std::vector<uint8_t> DemoAuthSummary(const DemoCharacter& character, const Guid& guildId) {
    // Works on a copy, so the guild id goes into the summary without altering the character passed
    // in.
    CharSelectSummaryFields fields = character.fields;
    static_assert(sizeof(fields.m_guildId) == sizeof(guildId));
    memcpy(fields.m_guildId, &guildId, sizeof(guildId));
    std::vector<uint8_t> summary(CHAR_SELECT_SUMMARY_BYTES);
    CharSelectSummaryWrite(fields, summary.data());
    return summary;
}

// The guild the account's characters represent: its first.
Guid DemoAuthGuildOf(const CDemoGuilds* guilds, const Guid& userId) {
    // A service without guilds passes null here; that and an account in no guild both end in the
    // zero Guid.
    const std::vector<DemoGuild> own = guilds ? guilds->GuildsOf(userId) : std::vector<DemoGuild>();
    return own.empty() ? Guid{} : own.front().id;
}

// "127.0.0.1:<port>" of a loopback address.
std::string DemoAuthAddressText(const NetAddress& address) {
    char text[64];
    AddressToString(address, text, sizeof(text), ADDRESS_FORMAT_WITH_PORT);
    return text;
}

// The name field of a log line.
std::string DemoAuthCharacterField(const std::u16string& name) {
    return "character=" + DemoLogField(DemoCharacterNameText(name));
}

}  // namespace

// A character's id: the first 16 bytes of SHA-1 over the account's user id
// and the character's name, the same at every login.
void DemoAuthCharacterId(const DemoAccount& account, const std::u16string& name, uint8_t id[16]) {
    // The hashed bytes are the raw user id followed by the name's UTF-16 units, two bytes each, so
    // a name of 5 units adds 10 bytes. The name is taken exactly as stored: another spelling or
    // letter case gives another id. Login, selection and redirect each compute the id anew and
    // must agree, so a change to this layout changes every character's id.
    std::vector<uint8_t> bytes(sizeof(Guid) + 2 * name.size());
    memcpy(bytes.data(), &account.userId, sizeof(Guid));
    memcpy(bytes.data() + sizeof(Guid), name.data(), 2 * name.size());
    uint8_t digest[CRYPT_SHA1_BYTES];
    CryptSha1(digest, unsigned(bytes.size()), bytes.data());
    // SHA-1 gives 20 bytes; the last 4 are dropped to fit the id.
    memcpy(id, digest, 16);
}

// Walks the same table DemoAuthClientDef searches, so after this call each definition the stream
// can be handed has been prepared.
void DemoAuthPrepareTables() {
    MsgFieldDef* const* defs = nullptr;
    const unsigned count = GcAuthSendDefs(&defs);
    for (unsigned i = 0; i < count; ++i)
        MsgDefPrepare(defs[i]);
}

// The handler callback captures this, so the connection must stay at one address, neither moved
// nor copied, for as long as its stream can call back.
CDemoAuthConnection::CDemoAuthConnection(unsigned connection, const DemoServiceContext& context, FDemoSend send)
    : m_context(context),
      m_stream(DemoMsgStreamSide{DEMO_AUTH_SERVICE, DEMO_AUTH_HEADER_BYTES, DemoAuthClientDef, DemoAuthMsgName},
               connection, context.log, std::move(send), [](const std::vector<uint8_t>&) { return StsErrorPacked{}; },
               [this](uint16_t msgId, const uint8_t* record) { return Handle(msgId, record); }) {}

void CDemoAuthConnection::Log(const char* direction, const std::string& message, const std::string& result) {
    m_stream.Log(direction, message, result);
}

bool CDemoAuthConnection::Receive(const void* data, size_t bytes) {
    return m_stream.Receive(data, bytes);
}

// The return value speaks of the connection, not of the request: false comes only from a send that
// failed. A refused request still returns true once its answer is out, or at once where the
// message gets no answer.
bool CDemoAuthConnection::Handle(uint16_t msgId, const uint8_t* record) {
    const std::string name = DemoAuthMsgName(msgId);
    switch (msgId) {
        case GC_AUTH_SEND_HELLO_NAMES:
            Log(DEMO_LOG_RECV, name, "ok");
            return true;
        case GC_AUTH_SEND_HELLO_BUILD:
            Log(DEMO_LOG_RECV, name, "ok");
            return Send("Activate", CDemoMsgWriter(DEMO_AUTH_ACTIVATE).Varint(0), "ok");
        case GC_AUTH_SEND_LOGIN:
            return HandleLogin(record);
        case GC_AUTH_SEND_DELETE_CHAR:
            return HandleDelete(record);
        case GC_AUTH_SEND_SELECT_CHAR:
            return HandleSelect(record);
        case GC_AUTH_SEND_REDIRECT:
            return HandleRedirect(record);
        case GC_AUTH_SEND_CONFIG_BEGIN:
            return HandleConfigBegin(record);
        case GC_AUTH_SEND_CONFIG_CHUNK:
            return HandleConfigChunk(record);
        case GC_AUTH_SEND_TERMS:
            return HandleTerms(record);
        case GC_AUTH_SEND_LOGOUT:
            // With the name empty, deletion, selection, redirect and terms are refused until the
            // next login. m_accountKey can stay, since no join is issued without an account and a
            // successful login fills it anew.
            m_accountName.clear();
            m_chosen.clear();
            memset(m_handedId, 0, sizeof(m_handedId));
            Log(DEMO_LOG_RECV, name, "signed out");
            return true;
        // Messages with a name but no case, such as the keep-alive or the language, are logged and
        // get no answer.
        default:
            Log(DEMO_LOG_RECV, name, "ok");
            return true;
    }
}

bool CDemoAuthConnection::HandleLogin(const uint8_t* record) {
    const GcAuthMsgLogin login = DemoAuthField<GcAuthMsgLogin>(record, 0);
    Guid userId;
    Guid token;
    memcpy(&userId, login.portalUserId, sizeof(userId));
    memcpy(&token, login.gameToken, sizeof(token));
    std::string accountName;
    DemoAccount account;
    // Cleared before the check, so a failed second login on the same connection also ends the
    // first one's session.
    m_accountName.clear();
    m_chosen.clear();
    // The order matters: Redeem supplies the account name that FindAccount looks up, and the short
    // circuit skips the lookup when the token is refused. Both failures give the client the same
    // error.
    if (!m_context.tokens->Redeem(userId, token, &accountName) || !m_context.world->FindAccount(accountName, &account)) {
        Log(DEMO_LOG_RECV, "Login", "refused: no game token of the portal's for this user");
        return SendResult(login.transId, int16_t(DEMO_AUTH_ERR_TOKEN_REFUSED), int16_t(__LINE__), "login refused");
    }
    m_accountName = account.name;
    Log(DEMO_LOG_RECV, "Login", "ok account=" + DemoLogField(account.name));
    const std::vector<uint8_t>& config = account.config;
    // Goes out ahead of the characters. The length is narrowed to 16 bits, so stored data may not
    // exceed 65535 bytes: 70000 would be announced as 4464.
    if (!Send("AccountData",
              CDemoMsgWriter(DEMO_AUTH_ACCOUNT_DATA).Varint(login.transId).BufferLarge(config.data(),
                                                                                      uint16_t(config.size())),
              config.empty() ? "empty" : std::to_string(config.size()) + " bytes"))
        return false;
    // Stays zero for an account without characters, and is then what the login record and
    // m_handedId hold.
    uint8_t firstCharacter[16] = {};
    const std::string count = std::to_string(account.characters.size());
    const Guid guildId = DemoAuthGuildOf(m_context.guilds, account.userId);
    for (size_t i = 0; i < account.characters.size(); ++i) {
        const DemoCharacter& character = account.characters[i];
        uint8_t id[16];
        DemoAuthCharacterId(account, character.name, id);
        if (!i)
            memcpy(firstCharacter, id, sizeof(id));
        const std::vector<uint8_t> summary = DemoAuthSummary(character, guildId);
        CDemoMsgWriter message(DEMO_AUTH_CHARACTER);
        message.Varint(login.transId).Raw(id, 16).Varint(0).String(character.name).BufferLarge(summary.data(),
                                                                                             uint16_t(summary.size()));
        // The first failed send ends the login here, with no login record and no result. The log
        // counts from one: "1 of 3" is index 0.
        if (!Send("Character", message,
                  std::to_string(i + 1) + " of " + count + " " + DemoAuthCharacterField(character.name) + ", summary of " +
                      std::to_string(summary.size()) + " bytes"))
            return false;
    }
    // A new key for each login. It must be filled before the login record below is written,
    // because the client gets it there and later joins carry the same bytes to the game server.
    CryptRandomFill(sizeof(m_accountKey), m_accountKey);
    // The first server data is the content key; the log says whether one
    // was handed out, never its bytes.
    const std::vector<uint8_t> contentKey = m_context.world->GetContentKey();
    // Starts as zeros so that the record keeps its fixed length when the world has no content key.
    uint8_t serverData[DEMO_WORLD_CONTENT_KEY_BYTES] = {};
    const uint8_t noData[DEMO_WORLD_CONTENT_KEY_BYTES] = {};
    if (contentKey.size() == sizeof(serverData))
        memcpy(serverData, contentKey.data(), sizeof(serverData));
    // Remembered for a redirect into character creation, which may come without any selection.
    memcpy(m_handedId, firstCharacter, sizeof(m_handedId));
    // The fields are written in wire order and carry no names, so their order and widths are the
    // format. The one account record holds the slots beyond DEMO_WORLD_SLOTS_MIN: an account at
    // the minimum sends 0, one with two more sends 2. The difference is unsigned 16-bit, so
    // account.slots must not be below the minimum.
    CDemoMsgWriter loginRecord(DEMO_AUTH_LOGIN_RECORD);
    loginRecord.Varint(login.transId)
        .Raw(m_accountKey, sizeof(m_accountKey))
        .Raw(firstCharacter, 16)
        .Varint(DEMO_AUTH_ACCOUNT_KIND)
        .Varint(account.terms)
        .Varint(DEMO_AUTH_SHARD)
        .Varint(DEMO_AUTH_SERVER_VALUE)
        .Raw(serverData, sizeof(serverData))
        // One account record: {key, value, three numbers}.
        .Byte(1)
        .Word(DEMO_AUTH_RECORD_EXTRA_SLOTS)
        .Word(uint16_t(account.slots - DEMO_WORLD_SLOTS_MIN))
        .Varint(0)
        .Varint(0)
        .Varint(0)
        .Raw(noData, sizeof(noData));
    memset(serverData, 0, sizeof(serverData));
    const std::string keyNote = contentKey.empty() ? "ok, no content key in the world" : "ok, content key handed out";
    // The zero result closes the login's transaction and so comes last, after the account data,
    // the characters and this record; it is skipped when the record could not be sent.
    return Send("LoginRecord", loginRecord, keyNote + ", " + std::to_string(account.slots) + " character slots") &&
           SendResult(login.transId, 0, 0, "login ok");
}

// Reads the account from the world on each call instead of keeping a copy from the login, so
// characters deleted or terms accepted since then are seen. An empty name means nobody is signed
// in; on false the output must not be used.
bool CDemoAuthConnection::SignedInAccount(DemoAccount* account) const {
    return !m_accountName.empty() && m_context.world->FindAccount(m_accountName, account);
}

bool CDemoAuthConnection::HandleDelete(const uint8_t* record) {
    const GcAuthMsgTransName request = DemoAuthField<GcAuthMsgTransName>(record, 0);
    const std::u16string name = DemoMsgText(request.name, GC_CHAR_NAME_CHARS);
    const std::string field = DemoAuthCharacterField(name);
    std::string reason;
    // Without a signed-in account the world is not asked, and the request takes the same refusal
    // as an unknown name.
    const EDemoDelete deleted = m_accountName.empty() ? EDemoDelete::NO_SUCH_CHARACTER
                                                      : m_context.world->DeleteCharacter(m_accountName, name, &reason);
    if (deleted == EDemoDelete::NO_SUCH_CHARACTER) {
        Log(DEMO_LOG_RECV, "DeleteCharacter", "refused: no such character of a signed-in account " + field);
        return SendResult(request.transId, int16_t(DEMO_AUTH_ERR_NO_SUCH_CHARACTER), int16_t(__LINE__),
                          "character not deleted");
    }
    if (deleted == EDemoDelete::NOT_STORED) {
        Log(DEMO_LOG_RECV, "DeleteCharacter", "refused: " + DemoLogField(reason) + " " + field);
        return SendResult(request.transId, int16_t(DEMO_AUTH_ERR_NOT_STORED), int16_t(__LINE__),
                          "character not deleted");
    }
    // Reached by any result other than the two refusals above, so a new EDemoDelete value for a
    // failure needs its own branch before this.
    Log(DEMO_LOG_RECV, "DeleteCharacter", "ok account=" + DemoLogField(m_accountName) + " " + field);
    return SendResult(request.transId, 0, 0, "character deleted " + field);
}

// The account's configuration data: once its announced bytes have arrived
// the signed-in account keeps them and the transaction is answered, as the
// client waits for that answer before its next request. Data longer than
// the login's account data message could hand back is taken, not kept.
bool CDemoAuthConnection::HandleConfigBegin(const uint8_t* record) {
    const GcAuthMsgTransU32 begin = DemoAuthField<GcAuthMsgTransU32>(record, 0);
    // A new announcement replaces one still under way: its collected bytes are dropped and its
    // transaction id is forgotten. m_configLeft counts down with the chunks, while
    // m_configAnnounced keeps the total for the comparison in FinishConfig.
    m_configTransId = begin.transId;
    m_configLeft = begin.value;
    m_configAnnounced = begin.value;
    m_config.clear();
    Log(DEMO_LOG_RECV, "ConfigBegin", "ok " + std::to_string(begin.value) + " bytes");
    // With 0 bytes announced no chunk would ever complete the transfer, so it is finished at once;
    // empty data counts as whole and is offered to the account.
    return m_configLeft ? true : FinishConfig();
}

bool CDemoAuthConnection::HandleConfigChunk(const uint8_t* record) {
    const GcAuthMsgConfigChunk chunk = DemoAuthField<GcAuthMsgConfigChunk>(record, 0);
    // A chunk of another transaction, or one after the last announced byte, is logged and dropped
    // without an answer.
    if (chunk.transId != m_configTransId || !m_configLeft) {
        Log(DEMO_LOG_RECV, "ConfigChunk", "refused: no configuration data announced");
        return true;
    }
    // Bytes beyond the announcement are cut off: with 1000 announced, two chunks of 600 count as
    // 600 and 400.
    const uint32_t taken = std::min<uint32_t>(m_configLeft, chunk.bytes);
    m_configLeft -= taken;
    // A chunk that would pass the limit is not stored, but it was already counted above. The
    // countdown therefore still reaches zero and the client gets its answer, while m_config ends
    // shorter than announced, which is how FinishConfig notices.
    if (m_config.size() + taken <= DEMO_WORLD_CONFIG_MAX_BYTES)
        m_config.insert(m_config.end(), chunk.data, chunk.data + taken);
    Log(DEMO_LOG_RECV, "ConfigChunk", "ok " + std::to_string(chunk.bytes) + " bytes");
    return m_configLeft ? true : FinishConfig();
}

bool CDemoAuthConnection::FinishConfig() {
    // The starting text covers the case where KeepConfig is never called for lack of an account;
    // KeepConfig can replace it, and data over the limit does so below.
    std::string reason = "no account is signed in";
    const bool whole = m_config.size() == m_configAnnounced;
    const bool kept = whole && !m_accountName.empty() && m_context.world->KeepConfig(m_accountName, m_config, &reason);
    if (!whole)
        reason = "over " + std::to_string(DEMO_WORLD_CONFIG_MAX_BYTES) + " bytes";
    // The code is 0 whether or not the data was kept; the difference shows in the log text only.
    return SendResult(m_configTransId, 0, 0,
                      kept ? "configuration data kept" : "configuration data taken, not kept: " + reason);
}

// The agreement the player accepted: recorded on the signed-in account.
bool CDemoAuthConnection::HandleTerms(const uint8_t* record) {
    // The version is a single byte behind the record's leading 16-bit field, hence the offset of
    // 2.
    const unsigned version = DemoAuthField<uint8_t>(record, sizeof(uint16_t));
    const std::string field = " version=" + std::to_string(version);
    if (m_accountName.empty()) {
        Log(DEMO_LOG_RECV, "AcceptTerms", "refused: no account is signed in" + field);
        return true;
    }
    std::string reason;
    // The outcome is logged and not sent to the client; an accepted version shows up in
    // account.terms, which later login records carry.
    const bool stored = m_context.world->AcceptTerms(m_accountName, version, &reason);
    Log(DEMO_LOG_RECV, "AcceptTerms",
        (stored ? "ok account=" + DemoLogField(m_accountName) : "refused: " + DemoLogField(reason)) + field);
    return true;
}

// A selection of one of the account's characters: the login record of the
// selection carries the character's id, and the server reply names the
// game server (the redirect's answer names it again).
bool CDemoAuthConnection::HandleSelect(const uint8_t* record) {
    const GcAuthMsgTransName select = DemoAuthField<GcAuthMsgTransName>(record, 0);
    const std::u16string name = DemoMsgText(select.name, GC_CHAR_NAME_CHARS);
    const std::string field = DemoAuthCharacterField(name);
    DemoAccount account;
    // The account is filled by the first call, so the character can be looked up only after it
    // succeeded.
    const bool known = SignedInAccount(&account) && account.FindCharacter(name);
    Log(DEMO_LOG_RECV, "SelectCharacter",
        known ? "ok account=" + DemoLogField(account.name) + " " + field
              : "refused: no such character of a signed-in account " + field);
    // The refusal travels in the error of the ServerReply, with a zero address, and not in a
    // Result message. m_chosen is left alone, so an earlier valid selection still stands.
    if (!known) {
        const NetAddress none{};
        const StsErrorPacked refusal = {int16_t(DEMO_AUTH_ERR_NO_SUCH_CHARACTER), DEMO_AUTH_SERVER, DEMO_AUTH_MODULE,
                                        int16_t(__LINE__)};
        return Send("ServerReply",
                    CDemoMsgWriter(DEMO_AUTH_SERVER_REPLY).Varint(select.transId).Varint(0).Raw(&none, sizeof(none))
                        .Error(refusal),
                    "no such character");
    }
    m_chosen = name;
    const NetAddress game = m_context.joins->GetGameAddress();
    uint8_t id[16];
    DemoAuthCharacterId(account, name, id);
    // Keeps pace with the id the record below gives the client, so that a later character creation
    // join is bound to the right one.
    memcpy(m_handedId, id, sizeof(m_handedId));
    const uint8_t noData[DEMO_WORLD_CONTENT_KEY_BYTES] = {};
    const uint8_t noKey[DEMO_JOIN_KEY_BYTES] = {};
    // Same field order as the login's record, but with a count of 0 account records, so none
    // follow the count. The key field is not a new key: joins go on using the m_accountKey of the
    // login.
    CDemoMsgWriter chosen(DEMO_AUTH_LOGIN_RECORD);
    chosen.Varint(select.transId)
        .Raw(noKey, sizeof(noKey))
        .Raw(id, sizeof(id))
        .Varint(DEMO_AUTH_ACCOUNT_KIND)
        .Varint(account.terms)
        .Varint(DEMO_AUTH_SHARD)
        .Varint(DEMO_AUTH_SERVER_VALUE)
        .Raw(noData, sizeof(noData))
        .Byte(0)
        .Raw(noData, sizeof(noData));
    return Send("LoginRecord", chosen, "the chosen character's id " + field) &&
           Send("ServerReply",
                CDemoMsgWriter(DEMO_AUTH_SERVER_REPLY).Varint(select.transId).Varint(DEMO_AUTH_SERVER_VALUE)
                    .Raw(&game, sizeof(game))
                    .Error(StsErrorPacked{}),
                "ok game server " + DemoAuthAddressText(game) + " " + field);
}

// A redirect of the chosen character to a map (the request's map id, or
// the character's own map for none): a join the game server takes, and
// its address.
bool CDemoAuthConnection::HandleRedirect(const uint8_t* record) {
    const GcAuthMsgRedirect redirect = DemoAuthField<GcAuthMsgRedirect>(record, 0);
    DemoAccount account;
    const DemoCharacter* character = nullptr;
    const bool signedIn = SignedInAccount(&account);
    // Looked up again by name, so a character deleted after its selection is no longer found and
    // the redirect is refused.
    if (signedIn)
        character = account.FindCharacter(m_chosen);
    // Tested before the character, because an account without characters has none to choose and
    // must still be able to create one.
    if (signedIn && redirect.values[DEMO_AUTH_REDIRECT_GAME_TYPE] == MSN_GAME_TYPE_CHARCREATE)
        return RedirectToCreate(redirect.transId, account);
    if (!character) {
        Log(DEMO_LOG_RECV, "Redirect", "refused: no character chosen on this connection");
        return SendResult(redirect.transId, int16_t(DEMO_AUTH_ERR_NO_CHARACTER_CHOSEN), int16_t(__LINE__),
                          "no redirect");
    }
    DemoJoin join;
    join.account = account.name;
    join.character = m_chosen;
    DemoAuthCharacterId(account, m_chosen, join.characterId);
    memcpy(join.accountKey, m_accountKey, sizeof(join.accountKey));
    join.userId = account.userId;
    join.gameType = redirect.values[DEMO_AUTH_REDIRECT_GAME_TYPE];
    // A request for map 0 with a character on map 15 joins map 15; a request for map 50 joins 50
    // wherever the character is.
    join.mapId = redirect.values[DEMO_AUTH_REDIRECT_MAP] ? redirect.values[DEMO_AUTH_REDIRECT_MAP]
                                                          : character->fields.m_mapId;
    const std::string fields = "account=" + DemoLogField(account.name) + " " + DemoAuthCharacterField(m_chosen) +
                               " game type " + std::to_string(join.gameType) + " map " + std::to_string(join.mapId);
    Log(DEMO_LOG_RECV, "Redirect", "ok " + fields);
    return SendRedirectReply(redirect.transId, join);
}

// A redirect into character creation: a join without a map or character,
// bound to the character id the client took last (its connect header
// carries it), answered as any redirect.
bool CDemoAuthConnection::RedirectToCreate(uint32_t transId, const DemoAccount& account) {
    DemoJoin join;
    join.account = account.name;
    // The first character's id after a login, the chosen one's after a selection, and zeros for an
    // account that has no characters. The character name and the map keep DemoJoin's defaults.
    memcpy(join.characterId, m_handedId, sizeof(join.characterId));
    memcpy(join.accountKey, m_accountKey, sizeof(join.accountKey));
    join.userId = account.userId;
    join.gameType = MSN_GAME_TYPE_CHARCREATE;
    Log(DEMO_LOG_RECV, "Redirect", "ok account=" + DemoLogField(account.name) + " character creation");
    return SendRedirectReply(transId, join);
}

bool CDemoAuthConnection::SendRedirectReply(uint32_t transId, const DemoJoin& join) {
    // The join is issued before the reply is built, so it already exists when the client learns
    // its key and connects to the game server with it.
    const uint32_t joinKey = m_context.joins->Issue(join);
    const NetAddress game = m_context.joins->GetGameAddress();
    return Send("RedirectReply",
                CDemoMsgWriter(DEMO_AUTH_REDIRECT_REPLY)
                    .Varint(transId)
                    .Varint(joinKey)
                    .Varint(join.mapId)
                    .Varint(DEMO_AUTH_JOIN_VALUE)
                    .Raw(&game, sizeof(game))
                    .Varint(0),
                "ok join to game server " + DemoAuthAddressText(game) + " map " + std::to_string(join.mapId));
}

bool CDemoAuthConnection::SendResult(uint32_t transId, int16_t code, int16_t line, const std::string& result) {
    const StsErrorPacked error = {code, DEMO_AUTH_SERVER, DEMO_AUTH_MODULE, line};
    return Send("Result", CDemoMsgWriter(DEMO_AUTH_RESULT).Varint(transId).Error(error), result);
}

bool CDemoAuthConnection::Send(const char* name, const CDemoMsgWriter& message, const std::string& result) {
    return m_stream.Send(name, message, result);
}
