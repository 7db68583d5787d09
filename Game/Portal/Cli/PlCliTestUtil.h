/*
 * Provides do-nothing implementations of the user, group, channel and context interfaces, meant as
 * bases for a test's own classes. Queries answer zero, false, null or empty, so loops over
 * members, roles or channels end at once. A little real state remains: the reference list head and
 * id of users and groups, and the type, name and spoken lines of a channel. The four classes do
 * not know each other; a test that needs a user in a group has to override both sides.
 */
#pragma once
// Stand-ins of the portal context, a portal user and a portal channel for the tests of other
// modules: every operation does nothing and answers nothing, so that a test
// overrides only what it uses.

#include "Core/Common/RefLink.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include <string>
#include <vector>

namespace PortalClient {

// Not final, so a test can derive from it and replace single answers. The answers are independent
// of each other: overriding IsInParty, for instance, leaves GetPartyChannel at null.
class CTestUser : public IUser {
public:
    // The list head is really stored, unlike the other state, because reference links to this
    // object are kept through this pair. Returning a constant null here would lose the links.
    TRefLink<IPortalObject>* GetRefList() override { return m_refs; }
    void SetRefList(TRefLink<IPortalObject>* head) override { m_refs = head; }
    void ClearPendingWatch() override {}
    uint32_t GetWatchFlags() override { return 0; }
    void AddWatch(uint32_t, const char*) override {}
    void RemoveWatch(uint32_t, const char*) override {}
    // Null on the first call ends the walk, and the caller's cursor is left untouched.
    IGroup* EnumGroups(uint32_t*) override { return nullptr; }
    IGroup* FindGroupInvite(uint32_t*) override { return nullptr; }
    IGroup* FindGroupMembership(uint32_t*) override { return nullptr; }
    // False means no entry, and neither the channel pointer nor the other outputs are written.
    // Callers must look at the return value before using them.
    bool EnumChannels(uint32_t*, IChannel**, uint32_t*) override { return false; }
    bool EnumChannelInvites(uint32_t*, IChannel**, uint32_t*) override { return false; }
    bool EnumChannelMemberships(uint32_t*, IChannel**, uint32_t*) override { return false; }
    IChannel* GetTeamChannel() override { return nullptr; }
    IChannel* GetSquadChannel() override { return nullptr; }
    IChannel* GetPartyChannel() override { return nullptr; }
    uint32_t GetSerial() override { return 0; }
    CharClient::IPlayer* GetPlayer() override { return nullptr; }
    uint32_t GetPlayerAgentId() override { return 0; }
    // Returns a reference to the public m_id, so a test can assign the id directly and later calls
    // see the change.
    const Guid& GetId() override { return m_id; }
    // An empty string rather than null, so code that reads the name without a check still works.
    // GetCharacterName and GetDisplayName below do answer null.
    const char16_t* GetName() override { return u""; }
    uint32_t GetStatus() override { return 0; }
    const char16_t* GetGroupRole(IGroup*) override { return nullptr; }
    uint32_t GetChannelRole(IChannel*) override { return 0; }
    // The text buffer is not written, so a caller that shows the reason has to initialise it.
    bool IsRemovable(char16_t*, uint32_t) override { return false; }
    bool IsInClientGuild() override { return false; }
    bool IsClient() override { return false; }
    bool HasPartyInvite() override { return false; }
    bool IsInParty() override { return false; }
    bool IsInClientParty() override { return false; }
    uint32_t InviteToParty() override { return 0; }
    uint32_t KickFromParty() override { return 0; }
    bool IsSquadLeader() override { return false; }
    int32_t GetCraftValueC() override { return 0; }
    uint32_t GetTrackedDiscipline(uint32_t) override { return 0; }
    uint32_t GetTrackedDisciplineLevel(uint32_t) override { return 0; }
    const uint8_t* GetGuildId() override { return nullptr; }
    uint32_t GetCraftValueA() override { return 0; }
    uint32_t GetM() override { return 0; }
    const char16_t* GetCharacterName() override { return nullptr; }
    void GetP(uint32_t*, uint32_t*) override {}
    uint32_t GetCraftValueB() override { return 0; }
    uint32_t GetS() override { return 0; }
    const char16_t* GetDisplayName() override { return nullptr; }
    uint32_t GetIE() override { return 0; }
    uint32_t GetHS() override { return 0; }
    const uint8_t* GetTRN() override { return nullptr; }

    // Public so that a test can tell several users apart; until it is set, all of them share the
    // all-zero id.
    Guid m_id{};

private:
    TRefLink<IPortalObject>* m_refs = nullptr;
};

// A group without members, roles or channel. Its counts and its enumerations agree: CountMembers
// is 0 and EnumMembers ends at once, so an override of one usually calls for the other.
class CTestGroup : public IGroup {
public:
    TRefLink<IPortalObject>* GetRefList() override { return m_refs; }
    void SetRefList(TRefLink<IPortalObject>* head) override { m_refs = head; }
    void ClearPendingWatch() override {}
    uint32_t GetWatchFlags() override { return 0; }
    void AddWatch(uint32_t, const char*) override {}
    void RemoveWatch(uint32_t, const char*) override {}
    IChannel* GetChannel() override { return nullptr; }
    const Guid& GetId() override { return m_id; }
    const char16_t* GetName() override { return u""; }
    uint32_t GetGroupType() override { return 0; }
    IUser* GetLeader() override { return nullptr; }
    uint32_t CountMembers() override { return 0; }
    uint32_t CountOnlineMembers() override { return 0; }
    bool IsJoined() override { return false; }
    // Null means the user has no role here, so permission checks built on the role need their null
    // path.
    IRole* FindRoleOfUser(IUser*) override { return nullptr; }
    IRole* FindRole(const char16_t*) override { return nullptr; }
    bool IsRemovable(char16_t*, uint32_t) override { return false; }
    IUser* EnumMembers(uint32_t*) override { return nullptr; }
    IUser* EnumRealMembers(uint32_t*) override { return nullptr; }
    IRole* EnumRoles(IRole*) override { return nullptr; }
    void AddEventListWatch(uint32_t, uint32_t, const uint32_t*) override {}
    void RemoveEventListWatch(uint32_t, uint32_t, const uint32_t*) override {}
    // Returns a fresh empty list by value; watches passed to AddEventListWatch above are not
    // recorded and never show up in it.
    std::vector<PortalCommon::PortalEventListSpec> GetEventListSpecs() override { return {}; }
    // The channel is not kept, so GetChannel still answers null after this call.
    void SetChannel(IChannel*) override {}
    void RemoveMember(IUser*) override {}

    // As with the user, set this directly when a test looks groups up by id.
    Guid m_id{};

private:
    TRefLink<IPortalObject>* m_refs = nullptr;
};

class CTestChannel : public IChannel {
public:
    // The name is kept as a pointer and not copied, so a string passed here must outlive the
    // channel. The default is a literal and lives as long as the program.
    explicit CTestChannel(uint32_t type = PORTAL_CHANNEL_TYPE_ALL, const char16_t* name = u"kx2:test")
        : m_type(type), m_name(name) {}

    TRefLink<IPortalObject>* GetRefList() override { return m_refs; }
    void SetRefList(TRefLink<IPortalObject>* head) override { m_refs = head; }
    void ClearPendingWatch() override {}
    uint32_t GetWatchFlags() override { return 0; }
    void AddWatch(uint32_t, const char*) override {}
    void RemoveWatch(uint32_t, const char*) override {}
    IUser* EnumMembers(uint32_t*) override { return nullptr; }
    IUser* EnumInvitees(uint32_t*) override { return nullptr; }
    IUser* EnumMemberRanks(uint32_t*) override { return nullptr; }
    // Stays all zero because the member is private; a test for a channel of a group overrides this
    // method.
    const Guid& GetGroupId() override { return m_groupId; }
    uint32_t CountInvitees() override { return 0; }
    uint32_t CountMemberRanks() override { return 0; }
    IUser* GetLeader() override { return nullptr; }
    uint32_t GetSerial() override { return 0; }
    const char16_t* GetName() override { return m_name; }
    uint32_t GetType() override { return m_type; }
    bool IsClientInvited() override { return false; }
    // The one yes among the queries: the client counts as a member although GetMemberCount is 0
    // and the enumerations are empty. Override it to test a channel the client is outside of.
    bool IsClientMember() override { return true; }
    bool IsRemovable(char16_t*, uint32_t) override { return false; }
    uint32_t GetLinkCount() override { return 0; }
    // Matches the count of 0 above. The output link is left as it was, so an override that raises
    // the count must fill it as well.
    bool GetLink(uint32_t, PortalChannelLink*) override { return false; }
    uint32_t GetPartCount() override { return 0; }
    const PortalCommon::PortalChannelPart* GetPart(uint32_t) override { return nullptr; }
    uint32_t SetRole(IUser*, uint32_t) override { return 0; }
    uint32_t Invite() override { return 0; }
    uint32_t Leave() override { return 0; }
    // Copies the text into a string, so the caller's buffer may change afterwards. The pointer
    // must not be null, because the string is built from it.
    void Talk(const char16_t* text) override { m_said.push_back(text); }
    uint32_t GetMemberCount() override { return 0; }
    IUser* GetMember(uint32_t) override { return nullptr; }
    void RemoveMember(IUser*) override {}

    std::vector<std::u16string> m_said;

private:
    uint32_t m_type;
    const char16_t* m_name;
    Guid m_groupId{};
    TRefLink<IPortalObject>* m_refs = nullptr;
};

// A context that knows no users, groups, channels or contacts and sends no requests. Code under
// test gets the same answers before and after Init, Reset or Shutdown, since no call changes
// anything.
class CTestContext : public IContext {
public:
    // The listener is not kept, so no event ever reaches it through this class. A test that needs
    // events has to store the pointer in an override and call it.
    void AddNotify(IContextNotify*) override {}
    void RemoveNotify(IContextNotify*) override {}
    void DebugCommand(const char16_t*, char16_t*, uint32_t) override {}
    void Advance(uint32_t) override {}
    void Init() override {}
    void Shutdown() override {}
    void Reset() override {}
    void SetClientUser() override {}
    void RegisterEvents() override {}
    void UnregisterEvents() override {}
    void PartyCliCommand(const char16_t*) override {}
    // Requests that return an id answer 0 here, so code waiting for a result by id has no real
    // request to wait for.
    uint32_t SetStatus(uint32_t) override { return 0; }
    // The all-zero id, unlike CTestRequests, whose account id starts with 1.
    Guid GetAccountUserId() override { return {}; }
    // Null stands for a client user that is not known yet, so callers take the path they use
    // before the user arrives.
    IUser* GetClientUser() override { return nullptr; }
    IChannel* EnumChannels(IChannel*) override { return nullptr; }
    IGroup* EnumGroups(IGroup*) override { return nullptr; }
    IGroup* FindGroup(const Guid&) override { return nullptr; }
    void AddGroupNotify(IGroupNotify*) override {}
    void RemoveGroupNotify(IGroupNotify*) override {}
    void SetGroupWatch(const Guid&, uint32_t) override {}
    uint32_t GroupInvite(const Guid&, const Guid&, const char16_t*) override { return 0; }
    void SetGroupMemberRole(const Guid&, const Guid&, IRole*) override {}
    void SendPartyJoinRequest(IUser*) override {}
    void RepresentGroup(const Guid&) override {}
    uint32_t InviteToGuild(const char16_t*) override { return 0; }
    uint32_t InviteToGuild(const Guid&) override { return 0; }
    IUser* EnumUsers(IUser*) override { return nullptr; }
    IUser* FindUserByPlayer(CharClient::IPlayer*) override { return nullptr; }
    // Each lookup misses, whatever id is given, including the id from GetAccountUserId.
    IUser* FindUser(const Guid&) override { return nullptr; }
    uint32_t GetUserInfo(const Guid&, uint32_t) override { return 0; }
    uint32_t GetUserInfoByName(const char16_t*, uint32_t) override { return 0; }
    IChannel* GetPartyChannel() override { return nullptr; }
    uint32_t GetPartyRole() override { return 0; }
    void AddPartyNotify(IPartyNotify*) override {}
    void RemovePartyNotify(IPartyNotify*) override {}
    uint32_t CreateParty() override { return 0; }
    uint32_t InviteToParty(const char16_t*) override { return 0; }
    // The name and id forms are separate overloads. A derived class that overrides only one of
    // them hides the other for calls made through the derived type, though calls through IContext
    // still reach both.
    uint32_t InviteToParty(const Guid&) override { return 0; }
    uint32_t JoinParty(const char16_t*) override { return 0; }
    uint32_t JoinParty(const Guid&) override { return 0; }
    uint32_t KickFromParty(const Guid&) override { return 0; }
    IChannel* GetSquadChannel() override { return nullptr; }
    uint32_t GetSquadRole() override { return 0; }
    bool IsSquadLeader() override { return false; }
    void AddSquadNotify(ISquadNotify*) override {}
    void RemoveSquadNotify(ISquadNotify*) override {}
    uint32_t RequestSquad() override { return 0; }
    uint32_t SquadInvite(const char16_t*) override { return 0; }
    uint32_t SquadInvite(const Guid&) override { return 0; }
    uint32_t LeaveSquad() override { return 0; }
    IContact* EnumContacts(IContact*) override { return nullptr; }
    IContact* FindContact(const Guid&) override { return nullptr; }
    uint32_t AddFriend(const char16_t*) override { return 0; }
    uint32_t AddFriend(const Guid&) override { return 0; }
    uint32_t RemoveContact(const Guid&) override { return 0; }
    uint32_t BlockUser(const Guid&) override { return 0; }
    IObject* GetCurrentObject() override { return nullptr; }
};

}  // namespace PortalClient
