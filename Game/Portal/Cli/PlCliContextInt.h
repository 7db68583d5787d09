#pragma once
// The portal client context's class and what the user, contact, channel and
// group sides reach of it: the tables, the listener lists, request ids,
// serials and the watch manager. Records of the portal glue come in through
// HandleRecord; requests go out through IRequests (the glue and the game
// connection, or a test's recorder).

#include "Core/Common/RefLink.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Portal/Cli/PlCliContact.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/Cli/PlCliTransactionMgr.h"
#include "Game/Portal/Cli/PlCliUser.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/PortalHelpers/PortalRef.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace PortalClient {

// Where the context's requests go.
class IRequests {
public:
    virtual Guid GetAccountUserId() = 0;
    virtual bool IsPlayerConnected() = 0;
    virtual void ChannelInvite(uint32_t requestId, const PortalChannelRef& channel, int channelType,
                               const PortalUserRef& sender, const PortalUserRef& invitee) = 0;
    virtual void ChannelJoin(uint32_t requestId, const PortalChannelRef& channel, int channelType,
                             const PortalUserRef& user, int role) = 0;
    virtual void ChannelJoinExisting(uint32_t requestId, const PortalChannelRef& channel, int channelType,
                                     const PortalUserRef& user, int role) = 0;
    virtual void ChannelSetRole(uint32_t requestId, const char16_t* channelName, const Guid& userId, int role) = 0;
    virtual void ChannelTalk(const char16_t* channelName, const PortalUserRef& speaker, const char16_t* text) = 0;
    virtual void GroupGetInfo(const Guid& groupId, unsigned parts) = 0;
    virtual void GroupInvite(uint32_t requestId, const Guid& groupId, const Guid& inviteeId,
                             const char16_t* inviteeName, int groupType) = 0;
    virtual void GroupSetRole(const Guid& groupId, const Guid& userId, const char16_t* roleName) = 0;
    virtual void GroupRoleSetData(uint32_t requestId, const Guid& groupId, const char16_t* roleName,
                                  const char16_t* newRoleName, unsigned rank, unsigned flags) = 0;
    virtual void GroupSetWatch(int groupType, const Guid& groupId, unsigned parts, unsigned count,
                               const PortalWatchPair* pairs) = 0;
    virtual void PresGetUserInfo(uint32_t requestId, const PortalUserRef& user, unsigned parts) = 0;
    virtual void PresSetContactData(uint32_t requestId, const PortalUserRef& ownUser, const PortalUserRef& contact,
                                    const char16_t* nickname) = 0;
    virtual void PresSetContactRelation(uint32_t requestId, const PortalUserRef& ownUser,
                                        const PortalUserRef& contact, unsigned relation) = 0;
    virtual void PresSetStatus(uint32_t requestId, const PortalUserRef& user, int status) = 0;
    // One watch message for users (or channels, by name) of equal flags.
    virtual void WatchUsers(const Guid* userIds, uint32_t count, uint32_t watchFlags) = 0;
    virtual void WatchChannels(const char16_t* const* channelNames, uint32_t count, uint32_t watchFlags) = 0;
    // Game messages of the portal context.
    virtual void SendPartyJoinRequest(const Guid& userId) = 0;
    virtual void SendLookingForGroup(bool lookingForGroup) = 0;
    virtual void SendSquadRequest(uint32_t requestId) = 0;
    // A coded line on a chat channel (display type, no sender).
    virtual void ChatLine(uint32_t channel, uint32_t displayType, const char16_t* codedText) = 0;

protected:
    ~IRequests() = default;
};

// The glue and the game connection.
IRequests* PlCliRequestsGlue();

class CContext;
// The calling thread's own context (made on first use), never a test's
// stand-in: the target of the records and messages of the thread.
CContext* PlCliContextOwn();

// The name scoped with the product's prefix ("kx2:" and the name) unless it
// has a ':' among its first 8 characters; at most chars - 1 characters
// (chars at least PORTAL_USER_LOCAL_NAME_LENGTH). Null gives "".
void PortalNameScope(const char16_t* name, char16_t* out, uint32_t chars);
bool PortalNameHasScope(const char16_t* name);
// The text after the scope's ':', or the whole name.
const char16_t* PortalNameUnscoped(const char16_t* name);

enum : uint32_t {
    // Agent-world milliseconds between two removal passes.
    PORTAL_REMOVE_UNUSED_INTERVAL_MS = 300000,
};

// The periodic removal pass runs on the context's agent timer, armed by Init.
class CContext final : public IContext, public Agent::CAgentTimer {
public:
    explicit CContext(IRequests* requests);
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;
    void DebugCommand(const char16_t* text, char16_t* out, uint32_t chars) override;
    void Advance(uint32_t elapsedMs) override;
    void Init() override;
    void Shutdown() override;
    void Reset() override;
    void SetClientUser() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;
    void PartyCliCommand(const char16_t* text) override;
    uint32_t SetStatus(uint32_t status) override;
    Guid GetAccountUserId() override;
    IUser* GetClientUser() override;
    IChannel* EnumChannels(IChannel* prev) override;
    IGroup* EnumGroups(IGroup* prev) override;
    IGroup* FindGroup(const Guid& groupId) override;
    void AddGroupNotify(IGroupNotify* notify) override;
    void RemoveGroupNotify(IGroupNotify* notify) override;
    void SetGroupWatch(const Guid& groupId, uint32_t watchFlags) override;
    uint32_t GroupInvite(const Guid& groupId, const Guid& userId, const char16_t* userName) override;
    void SetGroupMemberRole(const Guid& groupId, const Guid& userId, IRole* role) override;
    void SendPartyJoinRequest(IUser* user) override;
    void RepresentGroup(const Guid& groupId) override;
    uint32_t InviteToGuild(const char16_t* userName) override;
    uint32_t InviteToGuild(const Guid& userId) override;
    IUser* EnumUsers(IUser* prev) override;
    IUser* FindUserByPlayer(CharClient::IPlayer* player) override;
    IUser* FindUser(const Guid& userId) override;
    uint32_t GetUserInfo(const Guid& userId, uint32_t watchFlags) override;
    uint32_t GetUserInfoByName(const char16_t* name, uint32_t watchFlags) override;
    IChannel* GetPartyChannel() override;
    uint32_t GetPartyRole() override;
    void AddPartyNotify(IPartyNotify* notify) override;
    void RemovePartyNotify(IPartyNotify* notify) override;
    uint32_t CreateParty() override;
    uint32_t InviteToParty(const char16_t* userName) override;
    uint32_t InviteToParty(const Guid& userId) override;
    uint32_t JoinParty(const char16_t* userName) override;
    uint32_t JoinParty(const Guid& userId) override;
    uint32_t KickFromParty(const Guid& userId) override;
    IChannel* GetSquadChannel() override;
    uint32_t GetSquadRole() override;
    bool IsSquadLeader() override;
    void AddSquadNotify(ISquadNotify* notify) override;
    void RemoveSquadNotify(ISquadNotify* notify) override;
    uint32_t RequestSquad() override;
    uint32_t SquadInvite(const char16_t* userName) override;
    uint32_t SquadInvite(const Guid& userId) override;
    uint32_t LeaveSquad() override;
    IContact* EnumContacts(IContact* prev) override;
    IContact* FindContact(const Guid& userId) override;
    uint32_t AddFriend(const char16_t* userName) override;
    uint32_t AddFriend(const Guid& userId) override;
    uint32_t RemoveContact(const Guid& userId) override;
    uint32_t BlockUser(const Guid& userId) override;
    IObject* GetCurrentObject() override { return nullptr; }

    // One event-30 record of the portal glue (code and its bytes); bytes
    // from the network: anything that does not decode is dropped with a
    // Warning line.
    void HandleRecord(uint32_t code, const uint8_t* data, uint32_t bytes);
    // A request result (record 95 or game message 446).
    void HandleRequestResult(uint32_t requestId, uint64_t result);
    // The periodic removal pass of what nothing needs any more.
    void RemoveUnused();
    // The removal pass, then the timer again.
    void OnTimer() override;

    // For the user, contact, channel and group sides.
    IRequests* Requests() { return m_requests; }
    uint32_t NextRequestId();
    uint32_t NextSerial();
    CWatchManager* WatchManager() { return &m_watchManager; }
    CUser* FindOrCreateUser(const Guid& userId, const char16_t* name);
    CUser* FindUserObject(const Guid& userId);
    CUser* ClientUser();
    // Tells OnUserRemoved, drops the user's group memberships and deletes it.
    void DeleteUser(CUser* user);
    CContact* FindContactObject(const Guid& userId);
    // The client user's identity (display name and id); empty without one.
    PortalUserRef ClientIdentity();
    // The account's identity: its portal user id and no name.
    PortalUserRef AccountIdentity();
    IChannel* FindChannel(const char16_t* name);
    // The context takes the channel (group) and tells OnChannelAdded.
    void AddChannel(std::unique_ptr<IChannel> channel);
    // Tells OnChannelRemoved and deletes the channel.
    void DeleteChannel(IChannel* channel);
    void AddGroup(std::unique_ptr<IGroup> group);
    void DeleteGroup(IGroup* group);
    // Sends the deferred party invitation once the party exists.
    void SendPendingInvite();

    // Listener walks: the callback gets each listener; a listener may
    // remove itself during the walk.
    template <class F>
    void Notify(F&& call) { WalkList(m_notifies, call); }
    template <class F>
    void NotifyGroups(F&& call) { WalkList(m_groupNotifies, call); }
    template <class F>
    void NotifyParty(F&& call) { WalkList(m_partyNotifies, call); }
    template <class F>
    void NotifySquad(F&& call) { WalkList(m_squadNotifies, call); }

private:
    template <class T, class F>
    static void WalkList(std::vector<T*>& list, F& call) {
        const std::vector<T*> walk = list;
        for (T* notify : walk) {
            if (std::find(list.begin(), list.end(), notify) != list.end())
                call(notify);
        }
    }
    void DeleteAll();
    uint32_t ContactRelation(const PortalUserRef& target, uint32_t relation);
    uint32_t SendInviteToParty(const PortalUserRef& invitee);
    uint32_t SetOwnRole(IChannel* channel, const Guid& userId);
    uint32_t SquadInviteRef(const PortalUserRef& invitee);
    uint32_t JoinPartyRef(const PortalUserRef& user);
    uint32_t GetUserInfoRef(const PortalUserRef& user, uint32_t watchFlags);
    void OnUserInfo(const uint8_t* data, uint32_t bytes);
    void OnUserEnd(const uint8_t* data, uint32_t bytes);
    void OnContact(const uint8_t* data, uint32_t bytes);
    void OnBroadcast(const uint8_t* data, uint32_t bytes);
    void OnChannelTalk(const uint8_t* data, uint32_t bytes);
    void OnChannelData(const uint8_t* data, uint32_t bytes);

    IRequests* m_requests;
    TRefLink<IPortalObject> m_clientUser;
    uint32_t m_pendingPartyRequestId = 0;
    std::vector<IContextNotify*> m_notifies;
    std::vector<IGroupNotify*> m_groupNotifies;
    std::vector<IPartyNotify*> m_partyNotifies;
    std::vector<ISquadNotify*> m_squadNotifies;
    uint32_t m_requestId = 0;
    uint32_t m_serial = 1;
    std::vector<std::unique_ptr<IChannel>> m_channels;
    std::vector<std::unique_ptr<IGroup>> m_groups;
    std::vector<std::unique_ptr<CUser>> m_users;
    std::vector<std::unique_ptr<CContact>> m_contacts;
    PortalUserRef m_pendingInvitee{};
    uint32_t m_pendingInviteRequestId = 0;
    CWatchManager m_watchManager;
    bool m_eventsRegistered = false;
};

}  // namespace PortalClient
