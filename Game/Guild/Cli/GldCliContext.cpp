/*
 * Keeps one guild object for each guild group of the portal and links it to the portal, the
 * characters and the game server. Portal events enter through the handlers, which pass them to the
 * guild or the app-data store; app data that arrives before its guild is kept and replayed once
 * Ensure makes the object. AttachPortal starts this flow, DetachPortal ends it. A guild creation
 * waits in a pending list until its role names are decoded, then leaves through an exchangeable
 * sender. The context itself lives in a property slot, where message handlers and decode callbacks
 * look it up.
 */
#include "Game/Guild/Cli/GldCliContext.h"

#include "Core/Common/PropSlots.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Guild/Cli/GldCliContextInt.h"
#include "Game/Guild/Cli/GldCliMsg.h"
#include "Game/Guild/GldPackEvent.h"
#include "Game/Portal/PlGroup.h"
#include "Services/Msg/MsgPackBuffer.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace GuildClient {

namespace {

// The owner tag of the context's watch on the represented guild's group.
constexpr const char* GLD_CLI_WATCH_TAG = "Game/Guild/Cli/GldCliContext";

// The guild messages of the game connection.
class CMsgSender final : public ISender {
public:
    void SendCreateGuild(uint32_t requestId, const char16_t* name, const char16_t* tag,
                         const char16_t* const roleNames[GuildCommon::ROLE_DEFAULTS]) override {
        GldCliMsgSendCreateGuild(requestId, name, tag, roleNames);
    }
    void SendMotd(uint32_t requestId, const char16_t* motd) override { GldCliMsgSendMotd(requestId, motd); }
    void SendEmblem(uint32_t backgroundId, uint32_t foregroundId, const uint32_t (&colorIds)[3],
                    uint32_t flags) override {
        GldCliMsgSendEmblem(backgroundId, foregroundId, colorIds, flags);
    }
    void SendQueueUpgrade(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef) override {
        GldCliMsgSendQueueUpgrade(requestId, upgradeDef);
    }
    void SendActivateTechItem(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef) override {
        GldCliMsgSendActivateTechItem(requestId, upgradeDef);
    }
    void SendBoostUpgrade(uint32_t requestId, uint32_t queueItemId) override {
        GldCliMsgSendBoostUpgrade(requestId, queueItemId);
    }
    void SendQueueOrder(uint32_t requestId, const GldMsgQueueOrderEntry* entries, uint32_t count) override {
        GldCliMsgSendQueueOrder(requestId, entries, count);
    }
    void SendRoleNameAndIcon(uint32_t icon, const char16_t* newName, const char16_t* roleName) override {
        GldCliMsgSendRoleNameAndIcon(icon, newName, roleName);
    }
    void SendPermission(bool enabled, uint32_t permissionDefId, const char16_t* roleName) override {
        GldCliMsgSendPermission(enabled, permissionDefId, roleName);
    }
};

CMsgSender s_msgSender;

// A decode's user data: the creation's request id and the role default.
uint32_t GldRoleNameUserData(uint32_t requestId, uint32_t roleDefault) {
    // The role default takes the low two bits, the request id the rest: request 5 with default 2
    // gives 5 * 4 + 2 = 22, and 22 >> 2 and 22 & 3 give both back. The default must stay below 4
    // and the id below 2^30 to come back unchanged.
    return (requestId << 2) | roleDefault;
}

// A plain function, because the decoder takes a function pointer and a number. The destructor
// cancels by the same pair, so both places must build it alike. The answer goes to the thread's
// own context, even while a test has set another one.
void GldOnRoleNameDecoded(uint32_t userData, const char16_t* text) {
    if (CContext* context = GldCliContextOwn())
        context->OnRoleNameDecoded(userData >> 2, userData & 3, text);
}

std::u16string GldNumberText(uint32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// A name counts as empty with no characters, or one NUL.
bool GldRoleNameIsEmpty(const std::u16string& name) {
    return name.empty() || (name.size() == 1 && name[0] == u'\0');
}

void* GldContextCreate() {
    return new CContext;
}

void GldContextDestroy(void* value) {
    // The cast must name the type GldContextCreate made: CContext has several bases, and a void
    // pointer cast to one of them could yield a wrong address.
    delete static_cast<CContext*>(value);
}

// Not owned, and one for the whole process rather than one per thread.
IContext* s_gldTestContext = nullptr;

// The value carries nothing; its initializer hooks the client up along with the program's statics.
// The receiver is handed over as a function that looks the context up at each call, so no context
// has to exist yet.
const bool s_gldContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_GUILD_CLIENT, GldContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_GUILD_CLIENT, GldContextDestroy);
    GldCliMsgSetReceiver([]() -> IMsgReceiver* { return GldCliContextOwn(); });
    return true;
}();

}  // namespace

ISender* GldCliDefaultSender() {
    return &s_msgSender;
}

IGuild* GldCliFindGuild(const IContext* context, const uint8_t* groupIdBytes) {
    if (!context || !groupIdBytes)
        return nullptr;
    // The caller must supply sizeof(Guid) bytes. They are copied instead of cast, as a byte
    // pointer need not have the alignment of a Guid.
    Guid groupId;
    std::memcpy(&groupId, groupIdBytes, sizeof(groupId));
    return context->FindGuild(groupId);
}

CContext::CContext() = default;

// The watch and both listener entries come off the portal first, so that it keeps no pointer to a
// dead context. The bank session goes before the guilds.
CContext::~CContext() {
    Unwatch();
    if (m_portalCli) {
        m_portalCli->RemoveNotify(this);
        m_portalCli->RemoveGroupNotify(this);
    }
    // Covers each role default of a waiting creation, answered or not. A late answer would
    // otherwise call back after this context is gone, and GldCliContextOwn could make a new one
    // just for it.
    for (const Creation& creation : m_pendingCreations) {
        for (uint32_t i = 0; i < GuildCommon::ROLE_DEFAULTS; ++i)
            TextDecodeCancel(GldOnRoleNameDecoded, GldRoleNameUserData(creation.requestId, i));
    }
    m_clientActiveBankSession.reset();
    m_guilds.clear();
}

PortalClient::IContext* CContext::Portal() const {
    // Once attached, the answer stays that context even if the thread's changes, so listeners are
    // removed from the portal they were added to.
    return m_portalCli ? m_portalCli : PlCliContextGet();
}

bool CContext::IsGuildGroup(PortalClient::IGroup* group) {
    ASSERTMSG(group, "group");
    return group && group->GetGroupType() == PortalCommon::PORTAL_GROUP_TYPE_GUILD;
}

// --- Guild objects -----------------------------------------------------------

CGuild* CContext::Find(const Guid& groupId) const {
    const auto found = m_guilds.find(groupId);
    return found == m_guilds.end() ? nullptr : found->second.get();
}

// The map holds unique_ptrs, so a guild keeps its address while others come and go. A new guild
// enters the map before its stored data is replayed and can thus be found by id while the data is
// applied.
CGuild* CContext::Ensure(const Guid& groupId) {
    ASSERTMSG(!PortalClient::PlGuidIsZero(groupId), "!groupId.IsZero()");
    if (PortalClient::PlGuidIsZero(groupId))
        return nullptr;
    if (CGuild* guild = Find(groupId))
        return guild;
    CGuild* guild = m_guilds.emplace(groupId, std::make_unique<CGuild>(this, groupId)).first->second.get();
    m_appData.ReplayAppData(guild);
    return guild;
}

// The id is copied first: a caller may name it by the guild's own key.
bool CContext::Delete(const Guid& groupIdRef) {
    // DeleteAll is such a caller: it passes the key inside the map node that the erase below
    // frees.
    const Guid groupId = groupIdRef;
    ASSERTMSG(!PortalClient::PlGuidIsZero(groupId), "!groupId.IsZero()");
    const auto found = m_guilds.find(groupId);
    if (found == m_guilds.end())
        return false;
    // Leaves the map before it is destroyed, so that a listener told of the destruction no longer
    // finds the guild by its id.
    std::unique_ptr<CGuild> guild = std::move(found->second);
    m_guilds.erase(found);
    guild.reset();
    m_appData.DropAppData(groupId);
    return true;
}

void CContext::DeleteAll() {
    // Starts from the first entry in each round, since the erase in Delete invalidates an iterator
    // to the deleted entry.
    while (!m_guilds.empty())
        Delete(m_guilds.begin()->first);
}

GuildCommon::IGuildBase* CContext::EnumGuilds(const Guid& groupId, uint32_t* enumIndex) {
    ASSERTMSG(enumIndex, "enumIndex");
    // An enumeration of at most one guild: index 0 becomes 1 and gives the guild, or null if it is
    // unknown; another index ends it.
    if (!enumIndex || *enumIndex)
        return nullptr;
    *enumIndex = 1;
    return Find(groupId);
}

// --- Watch -------------------------------------------------------------------

void CContext::Watch(PortalClient::IGroup* group) {
    // Releasing first keeps the watch on one group at most. A null group leaves nothing watched.
    Unwatch();
    m_watchedGroup = group;
    if (m_watchedGroup)
        m_watchedGroup->AddWatch(GUILD_WATCH_FLAGS, GLD_CLI_WATCH_TAG);
}

void CContext::Unwatch() {
    if (m_watchedGroup)
        m_watchedGroup->RemoveWatch(GUILD_WATCH_FLAGS, GLD_CLI_WATCH_TAG);
    m_watchedGroup = nullptr;
}

// --- IContext ----------------------------------------------------------------

void CContext::AttachPortal() {
    PortalClient::IContext* portal = Portal();
    ASSERTMSG(portal, "m_portalCli");
    if (!portal)
        return;
    // Picks up the groups the portal already has; later ones come through OnGroupAdded. A repeated
    // attach walks them too, and Ensure leaves existing guilds alone.
    for (PortalClient::IGroup* group = portal->EnumGroups(nullptr); group; group = portal->EnumGroups(group)) {
        if (IsGuildGroup(group))
            Ensure(group->GetId());
    }
    if (m_portalCli)
        return;
    m_portalCli = portal;
    m_portalCli->AddNotify(this);
    m_portalCli->AddGroupNotify(this);
}

void CContext::DetachPortal() {
    // The guilds go first, even if no portal is attached, and while m_portalCli is still set, so
    // Portal() answers the same context during their destruction. Their stored app data goes with
    // them.
    DeleteAll();
    if (!m_portalCli)
        return;
    Unwatch();
    m_portalCli->RemoveNotify(this);
    m_portalCli->RemoveGroupNotify(this);
    m_portalCli = nullptr;
}

void CContext::DestroyBankSession() {
    m_clientActiveBankSession.reset();
}

void CContext::AddNotify(GuildClient::IContextNotify* notify) {
    if (notify && !m_notify.Contains(notify))
        m_notify.Add(notify);
}

void CContext::RemoveNotify(GuildClient::IContextNotify* notify) {
    m_notify.Remove(notify);
}

bool CContext::HasPermission(uint32_t kind) const {
    const IRole* role = GetPlayerRole();
    return role && role->HasPermission(kind);
}

IGuild* CContext::GetControlledGuild() const {
    CharClient::CContext* characters = CharClientContext();
    CharClient::IPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    return player ? GetCharacterGuild(player) : nullptr;
}

// Goes from the controlled character's guild to its portal group, asks that for the client user's
// role and looks up the roster's object for it. A gap in the chain gives null, which HasPermission
// takes as no permission. The cast holds because the guild comes out of m_guilds, which holds
// CGuild objects.
IRole* CContext::GetPlayerRole() const {
    IGuild* guild = GetControlledGuild();
    PortalClient::IContext* portal = Portal();
    PortalClient::IGroup* group = guild ? guild->GetGroup() : nullptr;
    PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
    PortalClient::IRole* portalRole = group && user ? group->FindRoleOfUser(user) : nullptr;
    return portalRole ? static_cast<CGuild*>(guild)->Roster().Find(portalRole) : nullptr;
}

// For another player the carried guild id is the answer, even if no such group is known here. The
// controlled character needs more: the portal must know the group, and the role of its portal user
// must be a real one, so a mere invitation gives the zero id.
Guid CContext::GetCharacterGuildId(CharClient::IPlayer* player) const {
    ASSERTMSG(player, "player");
    if (!player)
        return Guid{};
    Guid groupId;
    std::memcpy(&groupId, player->GetGuildGuid().bytes, sizeof(groupId));
    if (PortalClient::PlGuidIsZero(groupId))
        return groupId;
    CharClient::CContext* characters = CharClientContext();
    if (!characters || characters->GetControlledPlayer() != player)
        return groupId;
    PortalClient::IContext* portal = Portal();
    PortalClient::IGroup* group = portal ? portal->FindGroup(groupId) : nullptr;
    if (!group)
        return Guid{};
    PortalClient::IUser* user = portal->FindUserByPlayer(player);
    if (user && !PortalCommon::PortalConstIsReal(user->GetGroupRole(group)))
        return Guid{};
    return groupId;
}

IGuild* CContext::GetCharacterGuild(CharClient::IPlayer* player) const {
    const Guid groupId = GetCharacterGuildId(player);
    return PortalClient::PlGuidIsZero(groupId) ? nullptr : Find(groupId);
}

CBankSession* CContext::GetBankSession() const {
    // A session that is open but not finalized is withheld here; message handlers reach it through
    // GetOpenBankSession.
    CBankSession* session = m_clientActiveBankSession.get();
    return session && session->IsFinalized() ? session : nullptr;
}

// --- Guild creation ----------------------------------------------------------

uint32_t CContext::CreateGuild(const char16_t* name, const char16_t* tag) {
    const uint32_t requestId = NextRequestId();
    // Stored before the first decode starts, because a decoder may answer inside TextDecodeAsync
    // and OnRoleNameDecoded must find the entry then. No reference to it is kept over the loop, as
    // the last answer erases it.
    m_pendingCreations.push_back({requestId, {}, name ? name : u"", tag ? tag : u""});
    for (uint32_t i = 0; i < GuildCommon::ROLE_DEFAULTS; ++i) {
        const char16_t* coded = TextGetCoded(GuildCommon::GldGetRoleDefaultTextId(i));
        TextDecodeAsync(coded, GldOnRoleNameDecoded, GldRoleNameUserData(requestId, i));
    }
    return requestId;
}

void CContext::OnRoleNameDecoded(uint32_t requestId, uint32_t roleDefault, const char16_t* text) {
    // The two bits of the user data can say 3, while the role defaults end at 2.
    if (roleDefault >= GuildCommon::ROLE_DEFAULTS)
        return;
    const auto found = std::find_if(m_pendingCreations.begin(), m_pendingCreations.end(),
                                    [&](const Creation& creation) { return creation.requestId == requestId; });
    if (found == m_pendingCreations.end())
        return;
    found->roleNames[roleDefault] = text ? text : u"";
    // Answers may come in any order, so the creation is ready when no name is empty. A decode that
    // answers empty text holds it back until a later answer fills that name.
    for (const std::u16string& roleName : found->roleNames) {
        if (GldRoleNameIsEmpty(roleName))
            return;
    }
    // Moved out and erased before sending, so the request cannot go out twice and a creation
    // started by the sender cannot disturb a reference into the vector.
    Creation creation = std::move(*found);
    m_pendingCreations.erase(found);
    SendCreation(creation);
}

// Later names equal to an earlier one get " 1", " 2", ... appended.
void CContext::SendCreation(Creation& creation) {
    auto& names = creation.roleNames;
    // Rank, Rank, Rank becomes Rank, Rank 1, Rank 2 in the first pass. The second pass matters
    // when an appended name meets a decoded one: Rank, Rank, Rank 1 turns into Rank, Rank 1, Rank
    // 1 and then into Rank, Rank 1, Rank 1 1.
    for (uint32_t i = 0; i + 1 < GuildCommon::ROLE_DEFAULTS; ++i) {
        uint32_t counter = 1;
        for (uint32_t j = i + 1; j < GuildCommon::ROLE_DEFAULTS; ++j) {
            if (names[j] == names[i])
                names[j] += u" " + GldNumberText(counter++);
        }
    }
    // Taken after the renaming, since appending can move a string's buffer. The pointers last as
    // long as creation, so a sender that needs the names later must copy them.
    const char16_t* roleNames[GuildCommon::ROLE_DEFAULTS] = {names[0].c_str(), names[1].c_str(), names[2].c_str()};
    m_sender->SendCreateGuild(creation.requestId, creation.name.c_str(), creation.tag.c_str(), roleNames);
}

// --- Message side -------------------------------------------------------------

void CContext::BroadcastRequestResult(uint32_t requestId, uint64_t result) {
    // Listeners hear the results of other callers' requests too, so each has to compare the id
    // with the one it was given.
    m_notify.Walk([&](GuildClient::IContextNotify* notify) { notify->OnRequestResult(requestId, result); });
}

CBankSession* CContext::CreateBankSession(std::unique_ptr<CBankSession> session) {
    ASSERTMSG(!m_clientActiveBankSession, "!m_clientActiveBankSession");
    m_clientActiveBankSession = std::move(session);
    return m_clientActiveBankSession.get();
}

void CContext::DestroyBankSessionChecked() {
    ASSERTMSG(m_clientActiveBankSession, "m_clientActiveBankSession");
    m_clientActiveBankSession.reset();
}

void CContext::BroadcastBankSessionReady(CBankSession* session) {
    ASSERTMSG(m_clientActiveBankSession.get() == session, "m_clientActiveBankSession == bankSession");
    // A session other than the open one is not announced. It has to be finalized by now, or
    // GetBankSession would answer null to a listener that asks during the call.
    if (!session || m_clientActiveBankSession.get() != session)
        return;
    ASSERTMSG(session->IsFinalized(), "m_clientActiveBankSession->IsFinalized()");
    m_notify.Walk([&](GuildClient::IContextNotify* notify) { notify->OnBankSessionReady(session); });
}

void CContext::SetSender(ISender* sender) {
    // Keeps m_sender from being null, so it is called without a check. The context does not own
    // the sender, which must live until it is replaced.
    m_sender = sender ? sender : GldCliDefaultSender();
}

// --- Portal group events -------------------------------------------------------

void CContext::OnGroupAppData(PortalClient::IGroup* group, const uint8_t* data, uint32_t bytes) {
    if (!IsGuildGroup(group))
        return;
    m_appData.StoreAppData(group->GetId(), data, bytes);
}

void CContext::OnGroupAdded(PortalClient::IGroup* group) {
    if (IsGuildGroup(group))
        Ensure(group->GetId());
}

void CContext::OnGroupRemoved(PortalClient::IGroup* group) {
    if (!IsGuildGroup(group))
        return;
    // Comes before Delete, so that listeners told of the guild's end see no watched group any
    // more.
    if (group == m_watchedGroup)
        Unwatch();
    const Guid groupId = group->GetId();
    Delete(groupId);
    // Delete drops stored data only if there was a guild object; this call covers a group that had
    // none.
    m_appData.DropAppData(groupId);
}

void CContext::OnGroupEventList(PortalClient::IGroup* group, const uint8_t* data, uint32_t bytes) {
    if (!IsGuildGroup(group))
        return;
    CGuild* guild = Find(group->GetId());
    // Unlike app data, an event list is not kept for a guild without an object.
    if (!guild || !data || !bytes)
        return;
    CMsgPackBuffer buffer;
    GuildCommon::PackedEventList list;
    if (!GuildCommon::GldUnpackEventList(&buffer, data, bytes, &list)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild event list of %u bytes skipped: it does not unpack",
               unsigned(bytes));
        return;
    }
    guild->OnEventList(list);
}

void CContext::OnGroupMembersUpdated(PortalClient::IGroup* group) {
    // Purges what the store holds as stale; the mark is set by OnGroupRefresh when a refresh
    // covers app data.
    if (IsGuildGroup(group))
        m_appData.PurgeStaleAppData(group->GetId());
}

void CContext::OnGroupRefresh(PortalClient::IGroup* group, uint32_t flags) {
    if (IsGuildGroup(group) && (flags & PortalClient::PORTAL_WATCH_APP_DATA))
        m_appData.MarkAppDataStale(group->GetId());
}

void CContext::OnGroupRoleAdded(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!IsGuildGroup(group))
        return;
    if (CGuild* guild = Find(group->GetId()))
        guild->Roster().AddRole(role);
}

void CContext::OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!IsGuildGroup(group))
        return;
    if (CGuild* guild = Find(group->GetId()))
        guild->Roster().RemoveRole(role);
}

void CContext::OnGroupMemberJoined(PortalClient::IGroup* group, PortalClient::IUser* user) {
    ASSERTMSG(group, "group");
    ASSERTMSG(user, "user");
    // The watch starts when the client's own user joins the group whose id its character carries.
    // A group already watched is left alone, which saves releasing and retaking the same watch.
    if (!group || !user || !user->IsClient() || group == m_watchedGroup)
        return;
    CharClient::IPlayer* player = user->GetPlayer();
    if (!player || std::memcmp(player->GetGuildGuid().bytes, &group->GetId(), sizeof(Guid)) != 0)
        return;
    Watch(group);
}

// --- Portal context events ---------------------------------------------------

void CContext::OnReset() {
    // Only the watch goes; guild objects and listener entries stay until DetachPortal.
    Unwatch();
}

void CContext::OnPlayerUserChanged(PortalClient::IGroup* group) {
    Watch(group);
}

void CContext::OnRoleAppData(PortalClient::IGroup* group, PortalClient::IRole* role, const uint8_t* data,
                             uint32_t bytes) {
    ASSERTMSG(role, "portalRole");
    if (!role || !IsGuildGroup(group))
        return;
    if (CGuild* guild = Find(group->GetId()))
        guild->OnRoleAppData(role, data, bytes);
}

void CContext::OnRolePermissionsChanged(PortalClient::IGroup* group, PortalClient::IRole* role, uint32_t) {
    ASSERTMSG(role, "role");
    if (!role || !IsGuildGroup(group))
        return;
    if (CGuild* guild = Find(group->GetId()))
        guild->OnRolePermissionsChanged(role);
}

CContext* GldCliContextOwn() {
    PropContext* props = GetContextSafe();
    // Made on first use, then kept in the slot, so later calls answer the same object.
    if (!props->slots[PROP_SLOT_GUILD_CLIENT])
        PropSetSlot(PROP_SLOT_GUILD_CLIENT, GldContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_GUILD_CLIENT]);
}

}  // namespace GuildClient

GuildClient::IContext* GldCliContextGet() {
    // Checked first, so that asking while another context is set does not create the thread's own.
    if (GuildClient::s_gldTestContext)
        return GuildClient::s_gldTestContext;
    return GuildClient::GldCliContextOwn();
}

void GldCliContextSet(GuildClient::IContext* context) {
    GuildClient::s_gldTestContext = context;
}
