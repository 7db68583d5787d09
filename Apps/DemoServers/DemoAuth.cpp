#include "Apps/DemoServers/DemoAuth.h"

#include "Game/Net/GcAuth.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"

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
// account: its kind, the terms version it accepted, its shard and value.
enum : uint32_t {
    DEMO_AUTH_ACCOUNT_KIND = 2,
    DEMO_AUTH_TERMS_VERSION = 1,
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
    {GC_AUTH_SEND_SELECT_CHAR, "SelectCharacter"}, {GC_AUTH_SEND_LOGOUT, "Logout"},
    {GC_AUTH_SEND_SYSINFO, "SystemInfo"},     {GC_AUTH_SEND_LANGUAGE, "Language"},
    {GC_AUTH_SEND_BLOB_CRC, "ConfigBlobCrc"},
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

// Whether the account's characters include name.
bool DemoAuthHasCharacter(const DemoAccount& account, const std::u16string& name) {
    for (const std::u16string& character : account.characters) {
        if (character == name)
            return true;
    }
    return false;
}

// A character's id: the account's user id with the character's index in
// its last byte.
void DemoAuthCharacterId(const DemoAccount& account, unsigned index, uint8_t id[16]) {
    memcpy(id, &account.userId, 16);
    id[15] = uint8_t(id[15] ^ (index + 1));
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
        case GC_AUTH_SEND_SELECT_CHAR:
            return HandleSelect(record);
        case GC_AUTH_SEND_LOGOUT:
            m_account = nullptr;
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
    const bool redeemed = m_context.tokens->Redeem(userId, token, &accountName);
    m_account = redeemed ? m_context.world->Find(accountName) : nullptr;
    if (!m_account) {
        Log(DEMO_LOG_RECV, "Login", "refused: no game token of the portal's for this user");
        const StsErrorPacked refused = {int16_t(DEMO_AUTH_ERR_TOKEN_REFUSED), DEMO_AUTH_SERVER, DEMO_AUTH_MODULE,
                                        int16_t(__LINE__)};
        return Send("Result", CDemoMsgWriter(DEMO_AUTH_RESULT).Varint(login.transId).Error(refused),
                    "login refused");
    }
    Log(DEMO_LOG_RECV, "Login", "ok account=" + DemoLogField(m_account->name));
    if (!Send("AccountData", CDemoMsgWriter(DEMO_AUTH_ACCOUNT_DATA).Varint(login.transId).BufferLarge(nullptr, 0),
              "empty"))
        return false;
    uint8_t firstCharacter[16] = {};
    for (unsigned i = 0; i < m_account->characters.size(); ++i) {
        uint8_t id[16];
        DemoAuthCharacterId(*m_account, i, id);
        if (!i)
            memcpy(firstCharacter, id, sizeof(id));
        CDemoMsgWriter character(DEMO_AUTH_CHARACTER);
        character.Varint(login.transId).Raw(id, 16).Varint(0).String(m_account->characters[i]).BufferLarge(nullptr, 0);
        if (!Send("Character", character, "one of " + std::to_string(m_account->characters.size())))
            return false;
    }
    uint8_t accountKey[16];
    RandomFill(sizeof(accountKey), accountKey);
    // The first server data is the content key; the log says whether one
    // was handed out, never its bytes.
    const std::vector<uint8_t>& contentKey = m_context.world->contentKey;
    uint8_t serverData[DEMO_WORLD_CONTENT_KEY_BYTES] = {};
    const uint8_t noData[DEMO_WORLD_CONTENT_KEY_BYTES] = {};
    if (contentKey.size() == sizeof(serverData))
        memcpy(serverData, contentKey.data(), sizeof(serverData));
    CDemoMsgWriter loginRecord(DEMO_AUTH_LOGIN_RECORD);
    loginRecord.Varint(login.transId)
        .Raw(accountKey, 16)
        .Raw(firstCharacter, 16)
        .Varint(DEMO_AUTH_ACCOUNT_KIND)
        .Varint(DEMO_AUTH_TERMS_VERSION)
        .Varint(DEMO_AUTH_SHARD)
        .Varint(DEMO_AUTH_SERVER_VALUE)
        .Raw(serverData, sizeof(serverData))
        .Byte(0)
        .Raw(noData, sizeof(noData));
    memset(accountKey, 0, sizeof(accountKey));
    memset(serverData, 0, sizeof(serverData));
    const StsErrorPacked success = {0, DEMO_AUTH_SERVER, DEMO_AUTH_MODULE, 0};
    const char* keyNote = contentKey.empty() ? "ok, no content key in the world" : "ok, content key handed out";
    return Send("LoginRecord", loginRecord, keyNote) &&
           Send("Result", CDemoMsgWriter(DEMO_AUTH_RESULT).Varint(login.transId).Error(success), "login ok");
}

bool CDemoAuthConnection::HandleSelect(const uint8_t* record) {
    const GcAuthMsgTransName select = DemoAuthField<GcAuthMsgTransName>(record, 0);
    const std::u16string name = DemoAuthText(select.name, GC_CHAR_NAME_CHARS);
    const bool known = m_account && DemoAuthHasCharacter(*m_account, name);
    Log(DEMO_LOG_RECV, "SelectCharacter", known ? "ok" : "refused: no such character of a signed-in account");
    const NetAddress none{};
    const StsErrorPacked noServer = {int16_t(DEMO_AUTH_ERR_NO_GAME_SERVER), DEMO_AUTH_SERVER, DEMO_AUTH_MODULE,
                                     int16_t(__LINE__)};
    return Send("ServerReply",
                CDemoMsgWriter(DEMO_AUTH_SERVER_REPLY).Varint(select.transId).Varint(0).Raw(&none, sizeof(none)).Error(
                    noServer),
                "no game server in the demo");
}

bool CDemoAuthConnection::Send(const char* name, const CDemoMsgWriter& message, const std::string& result) {
    Log(DEMO_LOG_SEND, name, result);
    const std::vector<uint8_t> wire =
        DemoMsgRun(m_ciphers.send.get(), message.Bytes().data(), unsigned(message.Bytes().size()));
    return m_send(wire.data(), wire.size());
}
