#pragma once
// The demo portal's side of one connection: the STS/1.0 Connect request,
// then StartTls (the connection goes on in TLS with SRP against the world's
// verifiers), LoginFinish with the signed-in account's user id, the game
// accounts (one alias), game tokens and the logout. A request before the
// sign-in it needs, or one the portal does not serve, gets an error record.
// The social requests of the signed-in account (presence, contacts,
// channels, whispers) are served by DemoSocial.h, its group requests by
// DemoGuildPortal.h; their records follow the sign-in, and the
// connection's timer sends their later ones and its guilds' changes. A failed handshake (a wrong password or an unknown account alike) ends
// in GnuTLS's alert and the connection's close. A password change is read
// and refused: its verifier is of the client's older SRP, which the
// portal's SRP-6a sign-in cannot take (docs/demo-servers.md).

#include "Apps/DemoServers/DemoGuildPortal.h"
#include "Apps/DemoServers/DemoService.h"
#include "Apps/DemoServers/DemoSocial.h"
#include "Apps/DemoServers/DemoTls.h"

#include "Services/InetMsg/InetMsg.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr char DEMO_PORTAL_SERVICE[] = "portal";
inline constexpr char DEMO_PORTAL_HANDSHAKE[] = "TlsHandshake";
inline constexpr char DEMO_PORTAL_ALIAS[] = "main";
inline constexpr char DEMO_PORTAL_START_TLS[] = "Auth/StartTls";
inline constexpr char DEMO_PORTAL_LOGIN_FINISH[] = "Auth/LoginFinish";
inline constexpr char DEMO_PORTAL_GAME_ACCOUNTS[] = "Auth/ListMyGameAccounts";
inline constexpr char DEMO_PORTAL_GAME_TOKEN[] = "Auth/RequestGameToken";
inline constexpr char DEMO_PORTAL_LOGOUT[] = "Auth/LogoutMyClient";
inline constexpr char DEMO_PORTAL_CHANGE_PASSWORD[] = "Auth/ChangeMyPassword";

enum : uint32_t {
    DEMO_PORTAL_SERVER = 2000,
    DEMO_PORTAL_MODULE = 1,
    DEMO_PORTAL_ERR_UNKNOWN_REQUEST = 1,
    DEMO_PORTAL_ERR_BAD_REQUEST = 2,
    DEMO_PORTAL_ERR_NOT_SERVED = 3,
    DEMO_PORTAL_ERR_NOT_SIGNED_IN = 5,
};

// The sizes a password change's fields may have, in bytes.
enum : size_t {
    DEMO_PORTAL_SALT_MAX = 64,
    DEMO_PORTAL_VERIFIER_MAX = 128,
    DEMO_PORTAL_PASSWORD_HASH_BYTES = 32,
};

// The body of Auth/ChangeMyPassword: three Base64 fields of <Request>.
struct DemoPasswordChange {
    std::vector<uint8_t> salt;
    std::vector<uint8_t> verifier;
    std::vector<uint8_t> oldPasswordHash;
};

// Reads a password change's body; false with the reason (which never
// holds the fields' values) when a field is missing, not strict Base64 or
// of a size out of range.
bool DemoPortalReadPasswordChange(const uint8_t* body, size_t bytes, DemoPasswordChange* change,
                                  std::string* reason);

// The XML reply bodies as the portal sends them, each ending in a line
// feed: LoginFinish's, the game accounts' and a game token's.
std::string DemoPortalUserIdReply(const Guid& userId);
std::string DemoPortalAccountsReply(const std::string& alias);
std::string DemoPortalTokenReply(const Guid& token);

// The users of the world's accounts, for the portal's TLS configuration.
bool DemoPortalLookUp(const CDemoWorldStore& world, const std::string& user, DemoTlsUser* entry);

class CDemoPortalConnection : public IDemoConnection {
public:
    CDemoPortalConnection(unsigned connection, const DemoServiceContext& context, const CDemoTlsConfig* tls,
                          FDemoSend send);

    bool Receive(const void* data, size_t bytes) override;
    int GetWaitMilliseconds() const override;
    bool OnTime() override;

private:
    bool ReceiveTls(const void* data, size_t bytes);
    bool ReceivePlain(uint8_t* data, size_t bytes);
    // False when the connection is to close.
    bool Handle(CInetMsg* msg);
    bool HandleRequest(const std::string& path, CInetMsg* msg);
    bool ChangePassword(const std::string& path, CInetMsg* msg);
    bool ServeSocial(const std::string& path, CInetMsg* msg);
    bool SendNotices(const std::vector<DemoSocialNotice>& notices);
    bool StartTls(const std::string& path, uint32_t txnId);
    bool Answer(const std::string& path, uint32_t txnId, const std::string& body, const std::string& result);
    bool Refuse(const std::string& path, uint32_t txnId, int32_t code, const std::string& result);
    // In TLS once StartTls went out.
    bool Send(const std::string& reply);
    void Log(const char* direction, const std::string& message, const std::string& result);

    unsigned m_connection;
    DemoServiceContext m_context;
    const CDemoTlsConfig* m_tlsConfig;
    FDemoSend m_send;
    CInetMsg m_msg;
    bool m_connected = false;  // the Connect request came
    std::unique_ptr<CDemoTlsSession> m_tls;
    std::optional<DemoAccount> m_account;  // signed in by LoginFinish
    std::optional<CDemoSocial> m_social;   // from LoginFinish
    std::optional<CDemoGuildPortal> m_guild;  // from LoginFinish
};
