#pragma once
// The process's link to the portal service: one STS manager with one
// connection to the portal gate, the requests of the portal's services as
// STS transactions, and the dispatch of the messages the service sends on
// its own to the registered listeners.
//
// Requests made before the connection (or before the sign-in releases the
// queue with the socket's UnblockMsgQueue) wait in the manager's queue.
// Every request reports through its notify, on a Socket pool thread, and
// ends with OnTransFinished; a null notify hears nothing.

#include "Services/PortalCli/PortalCliNotify.h"
#include "Services/PortalHelpers/PortalRef.h"

#include <cstdint>

class CInetMsgOut;
class IStsInetSocket;
class IStsInetTransNotify;

enum : uint32_t {
    PORTAL_CLI_PORT = 6600,
    PORTAL_CLI_REQUEST_TIMEOUT_MS = 30000,
    PORTAL_CLI_STOP_WAIT_MS = 15000,
    // Server and module of the client's own result records.
    PORTAL_CLI_SERVER = 1000,
    PORTAL_CLI_MODULE = 7005,
};

// Codes of the client's own failures.
enum : int32_t {
    PORTAL_CLI_ERR_NOT_RUNNING = 7,  // the client is not started
    PORTAL_CLI_ERR_BAD_REPLY = 63,   // the reply lacks what the request needs
    PORTAL_CLI_ERR_REFUSED = 87,     // an argument the protocol does not allow
};

// Counters, read with PortalCliGetCounter.
enum : unsigned {
    PORTAL_CLI_COUNTER_CONNECTIONS = 0,
    PORTAL_CLI_COUNTER_TRANSACTIONS = 1,
    PORTAL_CLI_COUNTER_BYTES_RECEIVED = 4,
    PORTAL_CLI_COUNTER_BYTES_SENT = 5,
    PORTAL_CLI_COUNTERS = 6,
};

// Storage of the request texts in characters, terminator included. Longer
// texts are cut, passwords are refused.
enum : unsigned {
    PORTAL_CLI_TEXT_CHARS = 500,
    PORTAL_CLI_GROUP_PASSWORD_CHARS = 20,
    PORTAL_CLI_ROLE_CHARS = 16,
    PORTAL_CLI_GAME_CODE_CHARS = 8,
    PORTAL_CLI_ALIAS_CHARS = 64,
    PORTAL_CLI_PASSWORD_CHARS = 16,
};

// ---- Life cycle ----

// address: a "host[:port]" text (port 6600 by default) or null to connect to
// the portal gate that the service host name resolves to. processName may
// be null.
void PortalCliStart(uint32_t productId, const char16_t* address, const char* processName);
// Sets the stopping flag and starts the manager's clean-up; called before
// PortalCliStop, once the caller's listener is removed.
void PortalCliBeginStop();
bool PortalCliIsStopping();
// Waits up to 15 s for the manager to become destroyable, then releases it.
// No listener may remain.
void PortalCliStop();

void PortalCliAddEventNotify(IPortalCliEventNotify* listener);
void PortalCliRemoveEventNotify(IPortalCliEventNotify* listener);
uint32_t PortalCliGetCounter(unsigned index);

// The current connection's socket, or null.
IStsInetSocket* PortalCliGetSocket();
// Drops the current connection and suspends its socket.
void PortalCliDisconnect();
// A built request as a transaction with the 30 s time-out.
void PortalCliSendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify);
// A built message, one-way.
void PortalCliSend(CInetMsgOut* msg);

// ---- The sign-in state, told to every listener ----

void PortalCliSetUserId(const Guid& userId);
Guid PortalCliGetUserId();
void PortalCliNotifyLogout();
void PortalCliNotifyReauth();

// ---- Requests ----

// A group's watched event lists: for each set bit of mask, the list of that
// number for key.
struct PortalWatchPair {
    uint32_t key;
    uint32_t mask;
};

void PortalCliCreateSession(IPortalCliSessionCreateNotify* notify);
void PortalCliListGameAccounts(const char16_t* gameCode, IPortalCliListGameAccountsNotify* notify);
void PortalCliRequestGameToken(const char16_t* gameCode, const char16_t* accountAlias,
                               IPortalCliRequestGameTokenNotify* notify);
void PortalCliChangePassword(const char16_t* oldPassword, const char16_t* newPassword,
                             IPortalCliTransNotify* notify);

void PortalCliGroupGetInfo(const Guid& groupId, unsigned parts, IPortalCliGroupGetInfoNotify* notify);
void PortalCliGroupInvite(const Guid& groupId, const Guid& inviteeId, const char16_t* inviteeName,
                          int groupType, const char16_t* groupPassword, const char16_t* text,
                          IPortalCliTransNotify* notify);
void PortalCliGroupSetRole(const Guid& groupId, const Guid& userId, const char16_t* roleName,
                           IPortalCliTransNotify* notify);
// newRoleName may be null. Flags with bit 0x100 set are not sent.
void PortalCliGroupRoleSetData(const Guid& groupId, const char16_t* roleName, const char16_t* newRoleName,
                               unsigned rank, unsigned flags, IPortalCliTransNotify* notify);
void PortalCliGroupSetWatch(int groupType, const Guid& groupId, unsigned parts, unsigned watchCount,
                            const PortalWatchPair* watches, IPortalCliTransNotify* notify);

void PortalCliChannelInvite(const PortalChannelRef& channel, int channelType, const PortalUserRef& sender,
                            const PortalUserRef& invitee, IPortalCliChannelInviteNotify* notify);
void PortalCliChannelJoin(const PortalChannelRef& channel, int channelType, const PortalUserRef& user,
                          int role, IPortalCliChannelJoinNotify* notify);
void PortalCliChannelJoinExisting(const PortalChannelRef& channel, int channelType, const PortalUserRef& user,
                                  int role, IPortalCliChannelJoinNotify* notify);
void PortalCliChannelSetRole(const char16_t* channelName, const Guid& userId, int role,
                             IPortalCliChannelSetRoleNotify* notify);
void PortalCliChannelTalk(const char16_t* channelName, const PortalUserRef& speaker, const char16_t* text,
                          IPortalCliTransNotify* notify);

void PortalCliPresGetUserInfo(const PortalUserRef& user, IPortalCliPresGetUserInfoNotify* notify,
                              unsigned parts);
void PortalCliPresSetStatus(const PortalUserRef& user, int status, IPortalCliPresSetStatusNotify* notify);
void PortalCliPresSetContactData(const PortalUserRef& ownUser, const PortalUserRef& contact, unsigned dataCenter,
                                 const char16_t* nickname, IPortalCliPresSetContactDataNotify* notify);
void PortalCliPresSetContactRelation(const PortalUserRef& ownUser, const PortalUserRef& contact,
                                     unsigned dataCenter, unsigned relation, const char16_t* text,
                                     IPortalCliPresSetContactRelationNotify* notify);
void PortalCliPresWhisper(const PortalUserRef& user, const char16_t* text, IPortalCliPresWhisperNotify* notify);
