#pragma once
// The demo authentication server's side of one connection: the client's
// 16-byte connect header, the key exchange, then the enciphered messages of
// the account login, read with the client's own channel tables (so a
// message the client cannot send is refused as the client's reader would
// refuse it). It answers the hello with the connection's activation and
// the login with the account's records: the account data, one record per
// character with its 153-byte summary, the login record with the account's
// character slots and the result. The login must carry a game token the
// demo portal made for that user and that is not used up; otherwise the
// result refuses it. A deletion takes the character off the account and
// its world description; a selection of one of the account's characters
// is answered with the demo game server, and a redirect of that character
// with a join of it (CDemoJoins) that the game server takes.

#include "Apps/DemoServers/DemoJoins.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <string>
#include <vector>

inline constexpr char DEMO_AUTH_SERVICE[] = "auth";

enum : uint32_t {
    DEMO_AUTH_HEADER_BYTES = 16,
    // Result records: the authentication server and its login module.
    DEMO_AUTH_SERVER = 11,
    DEMO_AUTH_MODULE = 2,
    DEMO_AUTH_ERR_TOKEN_REFUSED = 5,
    // A deletion or selection of a character the signed-in account does
    // not have (or before the sign-in).
    DEMO_AUTH_ERR_NO_SUCH_CHARACTER = 6,
    // A deletion the world description's file could not take.
    DEMO_AUTH_ERR_NOT_STORED = 7,
    // A redirect before a character was chosen on the connection.
    DEMO_AUTH_ERR_NO_CHARACTER_CHOSEN = 8,
    // The login record's account record whose value is the account's
    // character slots beyond the five every account has.
    DEMO_AUTH_RECORD_EXTRA_SLOTS = 1,
};

// Makes the client's channel tables ready for unpacking; once, before
// connections are served.
void DemoAuthPrepareTables();

// A character's id: the first 16 bytes of SHA-1 over the account's user id
// and the character's name, the same at every login.
void DemoAuthCharacterId(const DemoAccount& account, const std::u16string& name, uint8_t id[16]);

class CDemoAuthConnection : public IDemoConnection {
public:
    CDemoAuthConnection(unsigned connection, const DemoServiceContext& context, FDemoSend send);

    bool Receive(const void* data, size_t bytes) override;

private:
    bool Handle(uint16_t msgId, const uint8_t* record);
    bool HandleLogin(const uint8_t* record);
    bool HandleDelete(const uint8_t* record);
    bool HandleSelect(const uint8_t* record);
    bool HandleRedirect(const uint8_t* record);
    bool HandleTerms(const uint8_t* record);
    bool RedirectToCreate(uint32_t transId, const DemoAccount& account);
    bool SendRedirectReply(uint32_t transId, const DemoJoin& join);
    bool HandleConfigBegin(const uint8_t* record);
    bool HandleConfigChunk(const uint8_t* record);
    // The signed-in account, fetched afresh; false before the sign-in.
    bool SignedInAccount(DemoAccount* account) const;
    // Keeps the configuration data that came on the signed-in account and
    // answers its transaction.
    bool FinishConfig();
    bool SendResult(uint32_t transId, int16_t code, int16_t line, const std::string& result);
    bool Send(const char* name, const CDemoMsgWriter& message, const std::string& result);
    void Log(const char* direction, const std::string& message, const std::string& result);

    DemoServiceContext m_context;
    CDemoMsgStream m_stream;
    std::string m_accountName;  // empty before the sign-in
    // The login's account key, which a join of this login carries.
    uint8_t m_accountKey[DEMO_JOIN_KEY_BYTES] = {};
    std::u16string m_chosen;  // the character the selection chose; empty before
    // The character id the client took last (the login's first character,
    // then the selection's): its connect header carries it.
    uint8_t m_handedId[16] = {};
    uint32_t m_configTransId = 0;
    uint32_t m_configLeft = 0;  // bytes of configuration data still to come
    uint32_t m_configAnnounced = 0;
    std::vector<uint8_t> m_config;  // what came of it, while it fits the account's room
};
