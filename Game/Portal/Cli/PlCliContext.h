#pragma once
// The portal client context: the client's model of the portal service. It
// keeps the signed-in account's own portal user (the client user), every
// other user it knows of, the contacts, the portal groups and the portal
// channels; it turns the portal glue's event-30 records into updates of
// those objects, tells its listeners of every change and makes the requests
// widgets and other contexts ask for. One context per client context
// thread (slot 41); everything here runs on that thread.

#include "Core/Common/Guid.h"

#include <cstdint>
#include <cstring>

template <class T>
class TRefLink;

namespace CharClient {
class IPlayer;
}

namespace PortalClient {

enum : uint32_t {
    GROUP_GUILD_ID_BYTES = 16,
    // Characters of a user name in a request, with the NUL.
    PORTAL_USER_IDENTITY_NAME_CHARS = 72,
    // The least room a scoped user name is written into.
    PORTAL_USER_LOCAL_NAME_LENGTH = 64,
    // Request ids run 1..PORTAL_REQUEST_ID_MASK, never 0.
    PORTAL_REQUEST_ID_MASK = 0x1FFFFFFF,
};

// Presence statuses as the client shows them (EPortalStatus).
enum : uint32_t {
    PORTAL_STATUS_OFFLINE = 0,
    PORTAL_STATUS_AWAY = 1,
    PORTAL_STATUS_ONLINE = 2,
    PORTAL_STATUS_DEFAULT = PORTAL_STATUS_ONLINE,
    PORTAL_STATUS_LOOKING_FOR_GROUP = 3,
    PORTAL_STATUSES = 4,
};

// Presence statuses as the portal sends and takes them.
enum : uint32_t {
    PORTAL_NET_STATUS_ONLINE = 0,
    PORTAL_NET_STATUS_OFFLINE = 1,
    PORTAL_NET_STATUS_AWAY = 2,
};

// Portal channel kinds (EPortalChannelType); party, squad and team are
// exclusive: a user is member of at most one channel of each.
enum : uint32_t {
    PORTAL_CHANNEL_TYPE_ALL = 0,
    PORTAL_CHANNEL_TYPE_GUILD = 1,
    PORTAL_CHANNEL_TYPE_PARTY = 2,
    PORTAL_CHANNEL_TYPE_PVP = 3,
    PORTAL_CHANNEL_TYPE_SQUAD = 4,
    PORTAL_CHANNEL_TYPE_TEAM = 5,
    PORTAL_CHANNEL_TYPE_WVW = 6,
    PORTAL_CHANNEL_TYPES = 7,
};

// A user's role in a channel (EPortalChannelRole); member rank is member or leader.
enum : uint32_t {
    PORTAL_CHANNEL_ROLE_NONE = 0,
    PORTAL_CHANNEL_ROLE_SELF_INVITEE = 1,
    PORTAL_CHANNEL_ROLE_INVITEE = 2,
    PORTAL_CHANNEL_ROLE_MEMBER = 3,
    PORTAL_CHANNEL_ROLE_LEADER = 4,
};

// Kinds of portal objects (GetPortalObjectType).
enum : uint32_t {
    PORTAL_OBJECT_TYPE_CHANNEL = 1,
    PORTAL_OBJECT_TYPE_USER = 2,
    PORTAL_OBJECT_TYPE_GROUP = 3,
};

// The portal's contact relation bits.
enum : uint32_t {
    PORTAL_RELATION_NONE = 0,
    PORTAL_RELATION_KEEP = 1,
    PORTAL_RELATION_IGNORE = 2,
    PORTAL_RELATION_BLOCK = 4,
    PORTAL_RELATION_FOLLOW = 8,
    PORTAL_RELATION_INVITE = 16,
    PORTAL_RELATION_FOLLOWER = 32,
    PORTAL_RELATION_INVITER = 64,
};

// A contact's kind (EPortalContactKind), from its relation bits; kinds above
// follower are friendships.
enum : uint32_t {
    PORTAL_CONTACT_KIND_BLOCKED = 0,
    PORTAL_CONTACT_KIND_IGNORED = 1,
    PORTAL_CONTACT_KIND_NONE = 2,
    PORTAL_CONTACT_KIND_KEPT = 3,
    PORTAL_CONTACT_KIND_FOLLOWER = 4,
    PORTAL_CONTACT_KIND_FOLLOWING = 5,
    PORTAL_CONTACT_KIND_MUTUAL = 6,
};

// Watch bits of users (the portal's "Parts" children).
enum : uint32_t {
    PORTAL_USER_WATCH_STATUS = 0x1,
    PORTAL_USER_WATCH_ALIASES = 0x2,
    PORTAL_USER_WATCH_APP_DATA = 0x4,
    PORTAL_USER_WATCH_CONTACTS = 0x8,
    PORTAL_USER_WATCH_CHANNELS = 0x10,
    PORTAL_USER_WATCH_GROUPS = 0x20,
    PORTAL_USER_WATCH_TALK = 0x80,
    PORTAL_USER_WATCH_WHISPER = 0x100,
    // What the client user watches of itself.
    PORTAL_USER_WATCH_CLIENT = 445,
};

// Watch bits of channels and groups.
enum : uint32_t {
    PORTAL_WATCH_APP_DATA = 0x1,
    PORTAL_WATCH_MEMBERS = 0x2,
    PORTAL_WATCH_RULES = 0x4,
};

class IChannel;
class IContact;
class IGroup;
class IGroupNotify;
class IRole;
class IUser;

// Ids are compared as bytes; all zeros means none.
inline bool PlGuidEquals(const Guid& a, const Guid& b) {
    return std::memcmp(&a, &b, sizeof(Guid)) == 0;
}
inline bool PlGuidIsZero(const Guid& id) {
    return PlGuidEquals(id, Guid{});
}

// A user named in a request: a name (possibly empty) and an id (possibly zero).
struct PortalUserIdentity {
    char16_t name[PORTAL_USER_IDENTITY_NAME_CHARS];
    Guid id;
};

// Anything the portal service can be asked to watch: a user, a channel or a
// group. Objects are deleted through this interface; weak references
// (TRefLink<IPortalObject>) read null once the object is gone.
class IPortalObject {
public:
    virtual ~IPortalObject() = default;
    virtual TRefLink<IPortalObject>* GetRefList() = 0;
    virtual void SetRefList(TRefLink<IPortalObject>* head) = 0;
    // The watch manager sent the object's watch.
    virtual void ClearPendingWatch() = 0;
    virtual uint32_t GetPortalObjectType() = 0;
    // The watch bits that have at least one holder.
    virtual uint32_t GetWatchFlags() = 0;
    // tag names the holder (its source file); each bit counts its holders.
    virtual void AddWatch(uint32_t flags, const char* tag) = 0;
    virtual void RemoveWatch(uint32_t flags, const char* tag) = 0;
    virtual IChannel* AsChannel() { return nullptr; }
    virtual IGroup* AsGroup() { return nullptr; }
    virtual IUser* AsUser() { return nullptr; }
};

// A portal user: the client user or another account.
class IUser : public IPortalObject {
public:
    uint32_t GetPortalObjectType() override { return PORTAL_OBJECT_TYPE_USER; }
    IUser* AsUser() override { return this; }

    // Memberships: *index starts at 0 and moves past the entry answered;
    // null (or false) at the end.
    virtual IGroup* EnumGroups(uint32_t* index) = 0;
    // Groups whose role is "invited".
    virtual IGroup* FindGroupInvite(uint32_t* index) = 0;
    // Groups of a real role (not "invited", "applied", "none" or empty).
    virtual IGroup* FindGroupMembership(uint32_t* index) = 0;
    virtual bool EnumChannels(uint32_t* index, IChannel** channel, uint32_t* role) = 0;
    // Roles self invitee and invitee.
    virtual bool EnumChannelInvites(uint32_t* index, IChannel** channel, uint32_t* role) = 0;
    // Roles member and leader.
    virtual bool EnumChannelMemberships(uint32_t* index, IChannel** channel, uint32_t* role) = 0;
    virtual IChannel* GetTeamChannel() = 0;
    virtual IChannel* GetSquadChannel() = 0;
    virtual IChannel* GetPartyChannel() = 0;
    virtual uint32_t GetSerial() = 0;
    // The user's player character while it is in the world; null otherwise.
    virtual CharClient::IPlayer* GetPlayer() = 0;
    virtual uint32_t GetPlayerAgentId() = 0;
    virtual const Guid& GetId() = 0;
    // The name as the portal gives it: a product scope, ':', the name; "..."
    // when the portal gave none.
    virtual const char16_t* GetName() = 0;
    // An EPortalStatus.
    virtual uint32_t GetStatus() = 0;
    // Empty when the user is not in the group.
    virtual const char16_t* GetGroupRole(IGroup* group) = 0;
    // PORTAL_CHANNEL_ROLE_NONE when the user is not in the channel.
    virtual uint32_t GetChannelRole(IChannel* channel) = 0;
    // reasons (may be null) gets one word per reason to keep the user.
    virtual bool IsRemovable(char16_t* reasons, uint32_t chars) = 0;
    virtual bool IsInClientGuild() = 0;
    // Whether this is the signed-in account's user.
    virtual bool IsClient() = 0;
    virtual bool HasPartyInvite() = 0;
    virtual bool IsInParty() = 0;
    virtual bool IsInClientParty() = 0;
    virtual uint32_t InviteToParty() = 0;
    virtual uint32_t KickFromParty() = 0;
    virtual bool IsSquadLeader() = 0;

    // Published user data.
    virtual int32_t GetCraftValueC() = 0;
    virtual uint32_t GetTrackedDiscipline(uint32_t index) = 0;
    virtual uint32_t GetTrackedDisciplineLevel(uint32_t index) = 0;
    virtual const uint8_t* GetGuildId() = 0;
    virtual uint32_t GetCraftValueA() = 0;
    virtual uint32_t GetM() = 0;
    // Null when the user publishes none.
    virtual const char16_t* GetCharacterName() = 0;
    virtual void GetP(uint32_t* first, uint32_t* second) = 0;
    virtual uint32_t GetCraftValueB() = 0;
    virtual uint32_t GetS() = 0;
    // The character name when the user publishes one, else the name.
    virtual const char16_t* GetDisplayName() = 0;
    virtual uint32_t GetIE() = 0;
    virtual uint32_t GetHS() = 0;
    virtual const uint8_t* GetTRN() = 0;
};

// The client user's relation to another user.
class IContact {
public:
    virtual ~IContact() = default;
    virtual uint32_t GetSerial() = 0;
    // The target user, null when the context does not know it.
    virtual IUser* GetUser() = 0;
    virtual const Guid& GetTargetUserId() = 0;
    virtual const char16_t* GetContactName() = 0;
    virtual const char16_t* GetNickname() = 0;
    // An EPortalContactKind.
    virtual uint32_t GetKind() = 0;
    // The record's first number.
    virtual uint32_t GetValue() = 0;
    // The nickname, else the target's name without its scope, else "<unknown>".
    virtual const char16_t* GetDisplayName() = 0;
    // The target user's EPortalStatus; offline when the user is not known.
    virtual uint32_t GetUserStatus() = 0;
    // Asks the portal to store the nickname; answers the request id.
    virtual uint32_t SetNickname(const char16_t* nickname) = 0;
};

// Listeners of the context; every operation has an empty default.
class IContextNotify {
public:
    virtual void OnChannelAdded(IChannel* channel) {}
    virtual void OnChannelRemoved(IChannel* channel) {}
    // A known channel was bound to the group (a nonzero id).
    virtual void OnChannelGroup(IChannel* channel, const Guid& groupId) {}
    // A line said in a channel; the names and text as the record gives them.
    virtual void OnChannelMessage(IChannel* channel, const Guid& senderId, const char16_t* senderName,
                                  const char16_t* secondName, const char16_t* text) {}
    virtual void OnChannelData(IChannel* channel, uint64_t value) {}
    virtual void OnChannelMemberPending(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnChannelMemberJoined(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnChannelMemberLeft(IChannel* channel, IUser* user, uint32_t role) {}
    // Before OnChannelMessage when the sender is a known user.
    virtual void OnChannelMessageFrom(IChannel* channel, IUser* user, const char16_t* text) {}
    // The channel's member link changed.
    virtual void OnChannelChanged(IChannel* channel, uint32_t link) {}
    virtual void OnReset() {}
    virtual void OnClientMembershipJoined(IChannel* channel, IUser* user, uint32_t role) {}
    // The client user left a channel in which it was member or leader.
    virtual void OnClientMembershipLeft(IChannel* channel, uint32_t role) {}
    // The client user's player character changed; group is the portal group
    // of the guild the new character represents, null for none.
    virtual void OnPlayerUserChanged(IGroup* group) {}
    virtual void OnContactAdded(IContact* contact) {}
    virtual void OnContactRemoved(IContact* contact) {}
    virtual void OnContactUpdated(IContact* contact) {}
    virtual void OnBroadcast(const Guid& senderId, const char16_t* senderName, const char16_t* text) {}
    virtual void OnRoleAppData(IGroup* group, IRole* role, const uint8_t* data, uint32_t bytes) {}
    virtual void OnRolePermissionsChanged(IGroup* group, IRole* role, uint32_t oldPermissions) {}
    virtual void OnRoleRankChanged(IGroup* group, IRole* role, uint32_t oldRank) {}
    virtual void OnUserCraftValueC(IUser* user) {}
    virtual void OnUserDisciplinesChanged(IUser* user) {}
    virtual void OnUserGuildChanged(IUser* user) {}
    virtual void OnUserCraftValueA(IUser* user) {}
    virtual void OnUserCharacterNameChanged(IUser* user, const char16_t* oldName) {}
    virtual void OnUserCraftValueB(IUser* user) {}
    virtual void OnUserAdded(IUser* user) {}
    virtual void OnUserRemoved(IUser* user) {}
    virtual void OnUserPlayerChanged(IUser* user, CharClient::IPlayer* player) {}
    virtual void OnUserHsChanged(IUser* user) {}
    virtual void OnUserInfoResult(uint32_t value, IUser* user) {}
    virtual void OnUserIeCleared(IUser* user, uint32_t oldIe) {}
    virtual void OnUserIeSet(IUser* user, uint32_t ie) {}
    virtual void OnUserMsChanged(IUser* user) {}
    virtual void OnUserNameChanged(IUser* user) {}
    virtual void OnUserStatusChanged(IUser* user) {}
    virtual void OnUserPlayerAttached(IUser* user) {}
    virtual void OnUserPlayerDetached(IUser* user) {}
    // A portal or game-server result for a request id; result is the
    // portal's 8-byte result (four 16-bit words, the first one the code).
    virtual void OnRequestResult(uint32_t requestId, uint64_t result) {}

protected:
    ~IContextNotify() = default;
};

// Listeners of the client user's party channel.
class IPartyNotify {
public:
    virtual void OnPartyJoined(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnPartyChanged(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnPartyLeft(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnPartyMemberPending(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnPartyMemberJoined(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnPartyMemberLeft(IChannel* channel, IUser* user, uint32_t role) {}

protected:
    ~IPartyNotify() = default;
};

// Listeners of the client user's squad channel.
class ISquadNotify {
public:
    virtual void OnSquadJoined(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnSquadLeft(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnSquadMemberJoined(IChannel* channel, IUser* user, uint32_t role) {}
    virtual void OnSquadMemberLeft(IChannel* channel, IUser* user, uint32_t role) {}

protected:
    ~ISquadNotify() = default;
};

// The object the portal client works on; it prepares itself before the
// dialog that shows it opens.
class IObject {
public:
    virtual void Prepare() = 0;

protected:
    ~IObject() = default;
};

// Where an operation answers a request id, it is the id the result will
// carry (OnRequestResult); 0 when nothing was sent.
class IContext {
public:
    // A listener already listed is not listed again.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // The "\.portalclient" command; out gets the reply (at most chars).
    virtual void DebugCommand(const char16_t* text, char16_t* out, uint32_t chars) = 0;
    // Per frame: sends the due watch batches.
    virtual void Advance(uint32_t elapsedMs) = 0;
    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    // Tells OnReset, then forgets every user, channel, group and contact.
    virtual void Reset() = 0;
    // Takes the account's portal user as the client user once it is known.
    virtual void SetClientUser() = 0;
    virtual void RegisterEvents() = 0;
    // Also resets the context.
    virtual void UnregisterEvents() = 0;
    // The "/.partycli" command.
    virtual void PartyCliCommand(const char16_t* text) = 0;
    // status: an EPortalStatus; 0 when it is the client user's already.
    virtual uint32_t SetStatus(uint32_t status) = 0;
    virtual Guid GetAccountUserId() = 0;
    // The signed-in account's user; null when there is none.
    virtual IUser* GetClientUser() = 0;
    // Enumerations: the entry after prev (the first for null), null at the end.
    virtual IChannel* EnumChannels(IChannel* prev) = 0;
    virtual IGroup* EnumGroups(IGroup* prev) = 0;
    // Null for a zero id.
    virtual IGroup* FindGroup(const Guid& groupId) = 0;
    virtual void AddGroupNotify(IGroupNotify* notify) = 0;
    virtual void RemoveGroupNotify(IGroupNotify* notify) = 0;
    virtual void SetGroupWatch(const Guid& groupId, uint32_t watchFlags) = 0;
    virtual uint32_t GroupInvite(const Guid& groupId, const Guid& userId, const char16_t* userName) = 0;
    // role null: "none".
    virtual void SetGroupMemberRole(const Guid& groupId, const Guid& userId, IRole* role) = 0;
    // Game message 130 with the user's id (zero without a user).
    virtual void SendPartyJoinRequest(IUser* user) = 0;
    // The same game message with a guild group's id: the client user's
    // character represents that guild (accepting an invitation to it); the
    // zero id represents none.
    virtual void RepresentGroup(const Guid& groupId) = 0;
    virtual uint32_t InviteToGuild(const char16_t* userName) = 0;
    virtual uint32_t InviteToGuild(const Guid& userId) = 0;
    virtual IUser* EnumUsers(IUser* prev) = 0;
    // The portal user of a player of the game; null when there is none.
    virtual IUser* FindUserByPlayer(CharClient::IPlayer* player) = 0;
    virtual IUser* FindUser(const Guid& userId) = 0;
    virtual uint32_t GetUserInfo(const Guid& userId, uint32_t watchFlags) = 0;
    virtual uint32_t GetUserInfoByName(const char16_t* name, uint32_t watchFlags) = 0;
    virtual IChannel* GetPartyChannel() = 0;
    virtual uint32_t GetPartyRole() = 0;
    virtual void AddPartyNotify(IPartyNotify* notify) = 0;
    virtual void RemovePartyNotify(IPartyNotify* notify) = 0;
    virtual uint32_t CreateParty() = 0;
    virtual uint32_t InviteToParty(const char16_t* userName) = 0;
    virtual uint32_t InviteToParty(const Guid& userId) = 0;
    virtual uint32_t JoinParty(const char16_t* userName) = 0;
    virtual uint32_t JoinParty(const Guid& userId) = 0;
    virtual uint32_t KickFromParty(const Guid& userId) = 0;
    virtual IChannel* GetSquadChannel() = 0;
    virtual uint32_t GetSquadRole() = 0;
    virtual bool IsSquadLeader() = 0;
    virtual void AddSquadNotify(ISquadNotify* notify) = 0;
    virtual void RemoveSquadNotify(ISquadNotify* notify) = 0;
    // Game message 123 when the client user has no squad.
    virtual uint32_t RequestSquad() = 0;
    virtual uint32_t SquadInvite(const char16_t* userName) = 0;
    virtual uint32_t SquadInvite(const Guid& userId) = 0;
    virtual uint32_t LeaveSquad() = 0;
    virtual IContact* EnumContacts(IContact* prev) = 0;
    // The contact whose target is that user; null for none.
    virtual IContact* FindContact(const Guid& userId) = 0;
    virtual uint32_t AddFriend(const char16_t* userName) = 0;
    virtual uint32_t AddFriend(const Guid& userId) = 0;
    virtual uint32_t RemoveContact(const Guid& userId) = 0;
    virtual uint32_t BlockUser(const Guid& userId) = 0;
    // Null when there is none.
    virtual IObject* GetCurrentObject() = 0;

protected:
    ~IContext() = default;
};

}  // namespace PortalClient

// The calling thread's context (or the one a test set).
PortalClient::IContext* PlCliContextGet();
// A test's context answers PlCliContextGet until null restores the thread's.
void PlCliContextSet(PortalClient::IContext* context);
