#pragma once
// The client's portal glue: starts and stops the portal client, signs in
// (the chain sign-in, game accounts, game token that ends in code 91),
// makes the portal requests, and posts every result and every message the
// service sends on its own as an EVENT_QUEUED record (source 0) to the
// client context. Results and messages arrive on the portal client's
// threads; the requests are made on the client context thread.

#include "Core/Common/Guid.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

// Event-30 codes of the glue (the body records are in GcPortalBodies.h).
enum : uint32_t {
    GC_PORTAL_EVENT_LOGIN_FAILED = 14,  // the 352-byte GcLoginResult with only its error set
    GC_PORTAL_EVENT_PASSWORD = 19,      // StsErrorPacked
    GC_PORTAL_EVENT_SESSION = 90,       // GcPortalSessionRecord
    GC_PORTAL_EVENT_GAME_TOKEN = 91,    // GcPortalGameTokenRecord
    GC_PORTAL_EVENT_COOKIE = 95,        // GcPortalCookieRecord
    // The glue's own work for the client context thread; the glue's handler
    // takes it and no later handler sees it.
    GC_PORTAL_EVENT_CALL = 0x10000,
};

enum : unsigned { GC_PORTAL_LOGIN_NAME_CHARS = 64 };

#pragma pack(push, 1)
struct GcPortalGameTokenRecord {
    StsErrorPacked error;
    uint8_t portalUserId[16];
    uint8_t gameToken[16];
    uint32_t datacenterBits;
    char16_t loginName[GC_PORTAL_LOGIN_NAME_CHARS];
};
static_assert(sizeof(GcPortalGameTokenRecord) == 172);

struct GcPortalCookieRecord {
    uint32_t cookie;
    StsErrorPacked result;
};
static_assert(sizeof(GcPortalCookieRecord) == 12);

struct GcPortalSessionRecord {
    StsErrorPacked result;
    uint8_t sessionId[16];  // zero on failure
};
static_assert(sizeof(GcPortalSessionRecord) == 24);
#pragma pack(pop)

// ---- Start and stop (client context thread) ----

// Takes the calling thread's context as the target of every post and
// starts the portal client at the "portal" parameter's address (the portal
// gate when it is empty or not an address).
void GcPortalInitialize();
// Removes the listener and starts the portal client's clean-up.
void GcPortalStop();
// Stops the portal client and forgets the context.
void GcPortalRelease();

// ---- Sign-in ----

// status: an EPortalCliLoginStatus. Each cancels the queued transactions
// (the game connection is kept) and starts the chain.
void GcPortalLogin(const char16_t* name, const char16_t* password, unsigned status);
// keyText: the Base64 text of a credential that code 169 handed out.
void GcPortalLoginWithKey(const char16_t* name, unsigned srpVersion, const char16_t* keyText, unsigned status);
// Ends the sign-in under way: at the portal (StartTls, the TLS handshake,
// LoginFinish) the portal's connection closes; a chain past the portal's
// sign-in ends at its next step (the game accounts or the token). The
// chain posts code 14 with a cancel's record (code 1, GC_NET_CANCELLED),
// which the login screen shows nothing for.
void GcPortalCancelLogin();
// Not supported by the portal client: ends with code 14.
void GcPortalLoginWithToken(const char16_t* userId, const char16_t* token, const char16_t* tokenPassword,
                            unsigned kind);
// The chain from the game accounts on, for the signed-in user portalId.
void GcPortalListGameAccounts(const Guid& portalId);
// A new game token for the account alias in use; any thread (the request
// itself is made on the client context thread). A new alias resets the
// authentication error, sets the relogin flag and starts over with no
// data centre tried.
void GcPortalRequestGameToken(uint32_t datacenterBits);
void GcPortalLogout();
// The signed-in portal user, zero when signed out.
Guid GcPortalGetUserId();

// ---- Requests whose end posts code 95 with the caller's cookie ----

void GcPortalChannelInvite(uint32_t cookie, const PortalChannelRef& channel, int channelType,
                           const PortalUserRef& sender, const PortalUserRef& invitee);
void GcPortalChannelJoin(uint32_t cookie, const PortalChannelRef& channel, int channelType,
                         const PortalUserRef& user, int role);
void GcPortalChannelJoinExisting(uint32_t cookie, const PortalChannelRef& channel, int channelType,
                                 const PortalUserRef& user, int role);
void GcPortalChannelSetRole(uint32_t cookie, const char16_t* channelName, const Guid& userId, int role);
void GcPortalGroupInvite(uint32_t cookie, const Guid& groupId, const Guid& inviteeId, const char16_t* inviteeName,
                         int groupType, const char16_t* groupPassword, const char16_t* text);
void GcPortalGroupRoleSetData(uint32_t cookie, const Guid& groupId, const char16_t* roleName,
                              const char16_t* newRoleName, unsigned rank, unsigned flags);
// The reply becomes the user-information records instead of code 95.
void GcPortalPresGetUserInfo(uint32_t cookie, const PortalUserRef& user, unsigned parts);
void GcPortalPresSetContactData(uint32_t cookie, const PortalUserRef& ownUser, const PortalUserRef& contact,
                                unsigned dataCenter, const char16_t* nickname);
void GcPortalPresSetContactRelation(uint32_t cookie, const PortalUserRef& ownUser, const PortalUserRef& contact,
                                    unsigned dataCenter, unsigned relation, const char16_t* text);
void GcPortalPresSetStatus(uint32_t cookie, const PortalUserRef& user, int status);

// ---- Other requests ----

// A reply becomes the group records; failures are dropped.
void GcPortalGroupGetInfo(const Guid& groupId, unsigned parts);
void GcPortalGroupSetWatch(int groupType, const Guid& groupId, unsigned parts, unsigned count,
                           const PortalWatchPair* pairs);
// The result is dropped.
void GcPortalGroupSetRole(const Guid& groupId, const Guid& userId, const char16_t* roleName);
// Code 212.
void GcPortalChannelTalk(const char16_t* channelName, const PortalUserRef& speakingUser, const char16_t* text);
// Code 46.
void GcPortalPresWhisper(const PortalUserRef& user, const char16_t* text);
// Code 19.
void GcPortalChangePassword(const char16_t* oldPassword, const char16_t* newPassword);
// Code 90.
void GcPortalCreateSession();
