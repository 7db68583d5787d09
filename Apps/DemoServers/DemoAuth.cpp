#include "Apps/DemoServers/DemoAuth.h"

#include "Game/Net/GcAuth.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"

#include <algorithm>
#include <cstring>

namespace {

// What the server sends.
enum : uint16_t {
    DEMO_AUTH_ACTIVATE = 1,
    DEMO_AUTH_RESULT = 3,
    DEMO_AUTH_CHARACTER = 7,
    DEMO_AUTH_SERVER_REPLY = 8,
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

struct DemoAuthName {
    uint16_t id;
    const char* name;
};
constexpr DemoAuthName kDemoAuthNames[] = {
    {GC_AUTH_SEND_KEEP_ALIVE, "KeepAlive"},   {GC_AUTH_SEND_HELLO_NAMES, "HelloNames"},
    {GC_AUTH_SEND_HELLO_BUILD, "HelloBuild"}, {GC_AUTH_SEND_LOGIN, "Login"},
    {GC_AUTH_SEND_SELECT_CHAR, "SelectCharacter"}, {GC_AUTH_SEND_DELETE_CHAR, "DeleteCharacter"},
    {GC_AUTH_SEND_LOGOUT, "Logout"},           {GC_AUTH_SEND_CONFIG_BEGIN, "ConfigBegin"},
    {GC_AUTH_SEND_CONFIG_CHUNK, "ConfigChunk"},
    {GC_AUTH_SEND_SYSINFO, "SystemInfo"},     {GC_AUTH_SEND_LANGUAGE, "Language"},
    {GC_AUTH_SEND_BLOB_CRC, "ConfigBlobCrc"}, {GC_AUTH_SEND_TERMS, "AcceptTerms"},
};

std::string DemoAuthMsgName(uint16_t id) {
    for (const DemoAuthName& name : kDemoAuthNames) {
        if (name.id == id)
            return name.name;
    }
    return "Message" + std::to_string(id);
}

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
    T value;
    memcpy(&value, record + offset, sizeof(T));
    return value;
}

// A text of an unpacked message: it points into the received bytes, at any
// address, so it is read unit by unit; at most limit units.
std::u16string DemoAuthText(const char16_t* text, size_t limit) {
    std::u16string result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; bytes && i < limit; ++i) {
        char16_t unit;
        memcpy(&unit, bytes + i * sizeof(unit), sizeof(unit));
        if (!unit)
            break;
        result.push_back(unit);
    }
    return result;
}

// A character's id: the first 16 bytes of SHA-1 over the account's user id
// and the character's name, the same at every login.
void DemoAuthCharacterId(const DemoAccount& account, const std::u16string& name, uint8_t id[16]) {
    std::vector<uint8_t> bytes(sizeof(Guid) + 2 * name.size());
    memcpy(bytes.data(), &account.userId, sizeof(Guid));
    memcpy(bytes.data() + sizeof(Guid), name.data(), 2 * name.size());
    uint8_t digest[CRYPT_SHA1_BYTES];
    CryptSha1(digest, unsigned(bytes.size()), bytes.data());
    memcpy(id, digest, 16);
}

// The 153 bytes of the character's record in the login reply.
std::vector<uint8_t> DemoAuthSummary(const DemoCharacter& character) {
    std::vector<uint8_t> summary(CHAR_SELECT_SUMMARY_BYTES);
    CharSelectSummaryWrite(character.fields, summary.data());
    return summary;
}

// The name field of a log line.
std::string DemoAuthCharacterField(const std::u16string& name) {
    return "character=" + DemoLogField(DemoCharacterNameText(name));
}

}  // namespace

void DemoAuthPrepareTables() {
    MsgFieldDef* const* defs = nullptr;
    const unsigned count = GcAuthSendDefs(&defs);
    for (unsigned i = 0; i < count; ++i)
        MsgDefPrepare(defs[i]);
}

CDemoAuthConnection::CDemoAuthConnection(unsigned connection, const DemoServiceContext& context, FDemoSend send)
    : m_connection(connection), m_context(context), m_send(std::move(send)) {}

void CDemoAuthConnection::Log(const char* direction, const std::string& message, const std::string& result) {
    m_context.log->Write(DEMO_AUTH_SERVICE, direction, message, DemoServiceResult(m_connection, result));
}

bool CDemoAuthConnection::Receive(const void* data, size_t bytes) {
    const auto* at = static_cast<const uint8_t*>(data);
    if (m_stage != EStage::STREAM) {
        m_raw.insert(m_raw.end(), at, at + bytes);
        return ReceiveKeying();
    }
    const std::vector<uint8_t> plain = DemoMsgRun(m_ciphers.recv.get(), data, unsigned(bytes));
    m_plain.insert(m_plain.end(), plain.begin(), plain.end());
    return ReceiveMessages();
}

bool CDemoAuthConnection::ReceiveKeying() {
    for (;;) {
        const size_t need = m_stage == EStage::HEADER ? DEMO_AUTH_HEADER_BYTES
                            : m_stage == EStage::KEY_HEAD ? 2
                                                          : m_keyValueBytes;
        if (m_raw.size() < need)
            return true;
        if (m_stage == EStage::HEADER) {
            Log(DEMO_LOG_RECV, "ConnectHeader", "ok");
            m_stage = EStage::KEY_HEAD;
        } else if (m_stage == EStage::KEY_HEAD) {
            if (!DemoMsgKeyPacketValueBytes(m_raw.data(), &m_keyValueBytes)) {
                Log(DEMO_LOG_RECV, "KeyExchange", "refused: no key packet");
                return false;
            }
            m_stage = EStage::KEY_VALUE;
        } else {
            uint8_t secret[DEMO_MSG_SECRET_BYTES];
            unsigned paramBytes = 0;
            DemoMsgSharedSecret(MsgKeyExchangeDefaultParams(&paramBytes), DemoMsgBuiltInPrivate(), m_raw.data(),
                                m_keyValueBytes, secret);
            uint8_t key[DEMO_MSG_SECRET_BYTES];
            RandomFill(sizeof(key), key);
            const std::vector<uint8_t> reply = DemoMsgKeyReply(key, secret, &m_ciphers);
            memset(secret, 0, sizeof(secret));
            memset(key, 0, sizeof(key));
            Log(DEMO_LOG_RECV, "KeyExchange", "ok");
            Log(DEMO_LOG_SEND, "KeyExchange", "keyed");
            m_stage = EStage::STREAM;
            m_raw.erase(m_raw.begin(), m_raw.begin() + long(need));
            if (!m_send(reply.data(), reply.size()))
                return false;
            // What came after the key packet is already enciphered.
            std::vector<uint8_t> rest;
            rest.swap(m_raw);
            return rest.empty() || Receive(rest.data(), rest.size());
        }
        m_raw.erase(m_raw.begin(), m_raw.begin() + long(need));
    }
}

bool CDemoAuthConnection::ReceiveMessages() {
    while (m_plain.size() >= 2) {
        const uint16_t msgId = DemoAuthField<uint16_t>(m_plain.data(), 0);
        MsgFieldDef* def = DemoAuthClientDef(msgId);
        if (!def) {
            Log(DEMO_LOG_RECV, DemoAuthMsgName(msgId), "refused: the client sends no such message");
            return false;
        }
        std::vector<uint8_t> record(def[0].defSize);
        CMsgUnpackAllocator allocator;
        const uint8_t* wire = m_plain.data();
        bool bad = false;
        if (!Msg::MsgUnpack(def, &wire, m_plain.data() + m_plain.size(), record.data(), &allocator, &bad)) {
            if (bad || m_plain.size() > DEMO_AUTH_PENDING_MAX_BYTES) {
                Log(DEMO_LOG_RECV, DemoAuthMsgName(msgId), "refused: malformed");
                return false;
            }
            return true;
        }
        // The record's strings point into the wire bytes: handled before
        // they go.
        const bool going = Handle(msgId, record.data());
        m_plain.erase(m_plain.begin(), m_plain.begin() + (wire - m_plain.data()));
        if (!going)
            return false;
    }
    return true;
}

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
        case GC_AUTH_SEND_CONFIG_BEGIN:
            return HandleConfigBegin(record);
        case GC_AUTH_SEND_CONFIG_CHUNK:
            return HandleConfigChunk(record);
        case GC_AUTH_SEND_TERMS:
            return HandleTerms(record);
        case GC_AUTH_SEND_LOGOUT:
            m_accountName.clear();
            Log(DEMO_LOG_RECV, name, "signed out");
            return true;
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
    m_accountName.clear();
    if (!m_context.tokens->Redeem(userId, token, &accountName) || !m_context.world->FindAccount(accountName, &account)) {
        Log(DEMO_LOG_RECV, "Login", "refused: no game token of the portal's for this user");
        return SendResult(login.transId, int16_t(DEMO_AUTH_ERR_TOKEN_REFUSED), int16_t(__LINE__), "login refused");
    }
    m_accountName = account.name;
    Log(DEMO_LOG_RECV, "Login", "ok account=" + DemoLogField(account.name));
    if (!Send("AccountData", CDemoMsgWriter(DEMO_AUTH_ACCOUNT_DATA).Varint(login.transId).BufferLarge(nullptr, 0),
              "empty"))
        return false;
    uint8_t firstCharacter[16] = {};
    const std::string count = std::to_string(account.characters.size());
    for (size_t i = 0; i < account.characters.size(); ++i) {
        const DemoCharacter& character = account.characters[i];
        uint8_t id[16];
        DemoAuthCharacterId(account, character.name, id);
        if (!i)
            memcpy(firstCharacter, id, sizeof(id));
        const std::vector<uint8_t> summary = DemoAuthSummary(character);
        CDemoMsgWriter message(DEMO_AUTH_CHARACTER);
        message.Varint(login.transId).Raw(id, 16).Varint(0).String(character.name).BufferLarge(summary.data(),
                                                                                             uint16_t(summary.size()));
        if (!Send("Character", message,
                  std::to_string(i + 1) + " of " + count + " " + DemoAuthCharacterField(character.name) + ", summary of " +
                      std::to_string(summary.size()) + " bytes"))
            return false;
    }
    uint8_t accountKey[16];
    RandomFill(sizeof(accountKey), accountKey);
    // The first server data is the content key; the log says whether one
    // was handed out, never its bytes.
    const std::vector<uint8_t> contentKey = m_context.world->GetContentKey();
    uint8_t serverData[DEMO_WORLD_CONTENT_KEY_BYTES] = {};
    const uint8_t noData[DEMO_WORLD_CONTENT_KEY_BYTES] = {};
    if (contentKey.size() == sizeof(serverData))
        memcpy(serverData, contentKey.data(), sizeof(serverData));
    CDemoMsgWriter loginRecord(DEMO_AUTH_LOGIN_RECORD);
    loginRecord.Varint(login.transId)
        .Raw(accountKey, 16)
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
    memset(accountKey, 0, sizeof(accountKey));
    memset(serverData, 0, sizeof(serverData));
    const std::string keyNote = contentKey.empty() ? "ok, no content key in the world" : "ok, content key handed out";
    return Send("LoginRecord", loginRecord, keyNote + ", " + std::to_string(account.slots) + " character slots") &&
           SendResult(login.transId, 0, 0, "login ok");
}

bool CDemoAuthConnection::SignedInAccount(DemoAccount* account) const {
    return !m_accountName.empty() && m_context.world->FindAccount(m_accountName, account);
}

bool CDemoAuthConnection::HandleDelete(const uint8_t* record) {
    const GcAuthMsgTransName request = DemoAuthField<GcAuthMsgTransName>(record, 0);
    const std::u16string name = DemoAuthText(request.name, GC_CHAR_NAME_CHARS);
    const std::string field = DemoAuthCharacterField(name);
    std::string reason;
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
    Log(DEMO_LOG_RECV, "DeleteCharacter", "ok account=" + DemoLogField(m_accountName) + " " + field);
    return SendResult(request.transId, 0, 0, "character deleted " + field);
}

// The account's configuration data: the demo keeps none, but answers the
// transaction once its announced bytes have arrived, as the client waits
// for that answer before its next request.
bool CDemoAuthConnection::HandleConfigBegin(const uint8_t* record) {
    const GcAuthMsgTransU32 begin = DemoAuthField<GcAuthMsgTransU32>(record, 0);
    m_configTransId = begin.transId;
    m_configLeft = begin.value;
    Log(DEMO_LOG_RECV, "ConfigBegin", "ok " + std::to_string(begin.value) + " bytes");
    return m_configLeft ? true : SendResult(begin.transId, 0, 0, "configuration data taken");
}

bool CDemoAuthConnection::HandleConfigChunk(const uint8_t* record) {
    const GcAuthMsgConfigChunk chunk = DemoAuthField<GcAuthMsgConfigChunk>(record, 0);
    if (chunk.transId != m_configTransId || !m_configLeft) {
        Log(DEMO_LOG_RECV, "ConfigChunk", "refused: no configuration data announced");
        return true;
    }
    m_configLeft -= std::min<uint32_t>(m_configLeft, chunk.bytes);
    Log(DEMO_LOG_RECV, "ConfigChunk", "ok " + std::to_string(chunk.bytes) + " bytes");
    return m_configLeft ? true : SendResult(chunk.transId, 0, 0, "configuration data taken");
}

// The agreement the player accepted: recorded on the signed-in account.
bool CDemoAuthConnection::HandleTerms(const uint8_t* record) {
    const unsigned version = DemoAuthField<uint8_t>(record, sizeof(uint16_t));
    const std::string field = " version=" + std::to_string(version);
    if (m_accountName.empty()) {
        Log(DEMO_LOG_RECV, "AcceptTerms", "refused: no account is signed in" + field);
        return true;
    }
    std::string reason;
    const bool stored = m_context.world->AcceptTerms(m_accountName, version, &reason);
    Log(DEMO_LOG_RECV, "AcceptTerms",
        (stored ? "ok account=" + DemoLogField(m_accountName) : "refused: " + DemoLogField(reason)) + field);
    return true;
}

bool CDemoAuthConnection::HandleSelect(const uint8_t* record) {
    const GcAuthMsgTransName select = DemoAuthField<GcAuthMsgTransName>(record, 0);
    const std::u16string name = DemoAuthText(select.name, GC_CHAR_NAME_CHARS);
    const std::string field = DemoAuthCharacterField(name);
    DemoAccount account;
    const bool known = SignedInAccount(&account) && account.FindCharacter(name);
    Log(DEMO_LOG_RECV, "SelectCharacter",
        known ? "ok account=" + DemoLogField(account.name) + " " + field
              : "refused: no such character of a signed-in account " + field);
    const NetAddress none{};
    const StsErrorPacked answer = {int16_t(known ? DEMO_AUTH_ERR_NO_GAME_SERVER : DEMO_AUTH_ERR_NO_SUCH_CHARACTER),
                                   DEMO_AUTH_SERVER, DEMO_AUTH_MODULE, int16_t(__LINE__)};
    return Send("ServerReply",
                CDemoMsgWriter(DEMO_AUTH_SERVER_REPLY).Varint(select.transId).Varint(0).Raw(&none, sizeof(none)).Error(
                    answer),
                known ? "no game server in the demo" : "no such character");
}

bool CDemoAuthConnection::SendResult(uint32_t transId, int16_t code, int16_t line, const std::string& result) {
    const StsErrorPacked error = {code, DEMO_AUTH_SERVER, DEMO_AUTH_MODULE, line};
    return Send("Result", CDemoMsgWriter(DEMO_AUTH_RESULT).Varint(transId).Error(error), result);
}

bool CDemoAuthConnection::Send(const char* name, const CDemoMsgWriter& message, const std::string& result) {
    Log(DEMO_LOG_SEND, name, result);
    const std::vector<uint8_t> wire =
        DemoMsgRun(m_ciphers.send.get(), message.Bytes().data(), unsigned(message.Bytes().size()));
    return m_send(wire.data(), wire.size());
}
