/*
 * Joins what the client knows of one guild: the portal group behind its id, the roster, influence,
 * emblem, texts and history events. Incoming data is stored or handed to the part concerned, and
 * listeners are then told through Notify. Actions run the other way: they check the request, send
 * a message and leave the stored state alone until data comes back through the input methods. The
 * name, leader and member count are read from the portal group on each call and may be absent.
 */
#include "Game/Guild/Cli/GldCliGuild.h"

#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContextInt.h"
#include "Game/Net/GcTrans.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace GuildClient {

namespace {

// The tag whose guild shows the developers' icon (case-sensitive).
constexpr char16_t GUILD_DEVELOPER_TAG[] = u"Corvanth";
const uint32_t s_developerTagIcon[2] = {GUILD_DEVELOPER_TAG_ICON_FILE, 0};

// TEXT_PARAM_END closes the variable argument list; without it TextFormat would read past the
// arguments.
const char16_t* GldLiteralText(uint32_t textId, const char16_t* text) {
    return TextFormat(textId, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END);
}

}  // namespace

// The emblem and influence receive this while the guild is still being built, so their
// constructors may keep the pointer but must not call back through it.
CGuild::CGuild(CContext* context, const Guid& groupId) :
    m_context(context),
    m_emblem(std::make_unique<CEmblem>(this)),
    m_groupId(groupId),
    m_influence(std::make_unique<CInfluence>(this)),
    m_roster(this) {
    // Roles the portal group already has are entered now. Null starts the enumeration, and each
    // role passed back yields the next until null ends it. Without a group the roster starts with
    // none of them.
    if (PortalClient::IGroup* group = GetGroup()) {
        for (PortalClient::IRole* role = group->EnumRoles(nullptr); role; role = group->EnumRoles(role))
            m_roster.AddRole(role);
    }
}

CGuild::~CGuild() {
    // Told first, while the emblem, influence and events still exist, so a listener can still read
    // the guild during this call.
    Notify([this](IGuildNotify* notify) { notify->OnGuildDestroyed(this); });
    // The parts may still tell of what they remove while the listeners
    // are there.
    m_influence.reset();
    m_emblem.reset();
    m_events.clear();
}

// The value comes from a global call and not from this object, so it says nothing about the guild
// itself.
uint32_t CGuild::GetShardId() const {
    return GcGetShardId();
}

void CGuild::OnAppData(uint32_t key, const char* value) {
    // Null becomes an empty text, so the parsers and the influence never see null. For the message
    // of the day and the tag, an empty text is still parsed and stored, and listeners are told
    // even if the result equals the old value.
    const char* text = value ? value : "";
    if (key == GuildCommon::GUILD_APP_DATA_KEY_MOTD) {
        m_motd = GuildCommon::GldParseMotd(text);
        Notify([this](IGuildNotify* notify) { notify->OnMotdChanged(this); });
    } else if (key == GuildCommon::GUILD_APP_DATA_KEY_TAG) {
        m_tag = GuildCommon::GldParseTextEntry(text);
        Notify([this](IGuildNotify* notify) { notify->OnTagChanged(this); });
    }
    // Both parts get every key, including the two handled above, and pick out their own.
    m_influence->OnAppData(key, text);
    m_emblem->OnAppData(key, text);
}

void CGuild::OnIndexedAppData(uint32_t key, uint32_t index, const char* value) {
    m_influence->OnIndexedAppData(key, index, value ? value : "");
}

// Looked up anew on each call and not cached, so a group that appears or goes away later is
// noticed. Null means there is no portal context or it does not know this id; callers must handle
// that.
PortalClient::IGroup* CGuild::GetGroup() const {
    PortalClient::IContext* portal = m_context->Portal();
    return portal ? portal->FindGroup(m_groupId) : nullptr;
}

// The caller's index is a cursor that starts at 0 and ends up one past the event returned. With
// events of types 1, 2, 1 and listType 1, the calls return the first event (index 1), the third
// (index 3), then null. A replacing OnEventList shifts positions, so a cursor must not be kept
// across one.
const IGuildHistoryListEvent* CGuild::EnumHistoryEventsOfType(uint32_t* enumIndex, uint32_t listType) const {
    ASSERTMSG(enumIndex, "index");
    if (!enumIndex)
        return nullptr;
    while (*enumIndex < m_events.size()) {
        const CGuildHistoryListEvent* event = m_events[(*enumIndex)++].get();
        if (event->GetListType() == listType)
            return event;
    }
    return nullptr;
}

// Same cursor rule as above without the type filter; at the end the index stays put and null is
// returned.
const IGuildHistoryListEvent* CGuild::EnumHistoryEvents(uint32_t* enumIndex) const {
    ASSERTMSG(enumIndex, "index");
    if (!enumIndex || *enumIndex >= m_events.size())
        return nullptr;
    return m_events[(*enumIndex)++].get();
}

// A missing group gives an empty string here but null from GetNameText, so only the latter needs a
// null check.
const char16_t* CGuild::GetName() const {
    PortalClient::IGroup* group = GetGroup();
    return group ? group->GetName() : u"";
}

const char16_t* CGuild::GetNameText() const {
    PortalClient::IGroup* group = GetGroup();
    return group ? GldLiteralText(GUILD_TEXT_LITERAL, group->GetName()) : nullptr;
}

const char16_t* CGuild::GetTagText() const {
    return GldLiteralText(GUILD_TEXT_TAG, m_tag.c_str());
}

const char16_t* CGuild::GetMotdText() const {
    return GldLiteralText(GUILD_TEXT_LITERAL, m_motd.text.c_str());
}

PortalClient::IUser* CGuild::GetLeader() const {
    PortalClient::IGroup* group = GetGroup();
    return group ? group->GetLeader() : nullptr;
}

uint32_t CGuild::GetMemberCount() const {
    PortalClient::IGroup* group = GetGroup();
    return group ? group->CountMembers() : 0;
}

const uint32_t* CGuild::GetDeveloperTagIcon() const {
    return m_tag == GUILD_DEVELOPER_TAG ? s_developerTagIcon : nullptr;
}

// Null and repeated listeners are ignored, so a listener added twice is still called once per
// event, and a single RemoveNotify is enough.
void CGuild::AddNotify(IGuildNotify* notify) {
    if (notify && !m_notify.Contains(notify))
        m_notify.Add(notify);
}

void CGuild::RemoveNotify(IGuildNotify* notify) {
    m_notify.Remove(notify);
}

// --- Permissions and actions -------------------------------------------------

bool CGuild::HasPermission(uint32_t permissionKind) const {
    // The context is asked about the permission kind alone; this guild is not part of the
    // question.
    return m_context->HasPermission(permissionKind);
}

bool CGuild::IsControlledGuild() const {
    return m_context->GetControlledGuild() == this;
}

bool CGuild::CanActivateTechItem(const CTechInventoryItem* techItem) const {
    ASSERTMSG(techItem, "techItem");
    return techItem && HasPermission(GuildCommon::GUILD_PERMISSION_ACTIVATE_TECH);
}

// Null answers false without an assertion here, unlike CanActivateTechItem. The influence decides
// the rest.
bool CGuild::CanBoostUpgradeTime(const CUpgradeQueued* queuedUpgrade) const {
    return queuedUpgrade && m_influence->CanBoostUpgradeTime(queuedUpgrade);
}

bool CGuild::CanBoostUpgrades() const {
    return HasPermission(GuildCommon::GUILD_PERMISSION_BOOST_UPGRADES);
}

bool CGuild::CanQueueUpgrades() const {
    return HasPermission(GuildCommon::GUILD_PERMISSION_QUEUE_UPGRADES);
}

bool CGuild::CanQueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const {
    return upgradeDef && m_influence->CanQueueGuildUpgrade(upgradeDef);
}

bool CGuild::CanSetMotd() const {
    return HasPermission(GuildCommon::GUILD_PERMISSION_SET_MOTD);
}

// The request methods share this pattern: check, take a new id, send, return the id. A return of 0
// means the request was refused and nothing was sent. The check is repeated after the assertion so
// that a build that runs on past it still sends nothing.
uint32_t CGuild::ActivateTechItem(const CTechInventoryItem* techItem) {
    ASSERTMSG(CanActivateTechItem(techItem), "CanActivateTechItem(techItem)");
    if (!CanActivateTechItem(techItem))
        return 0;
    // The id is drawn only after the checks, so a refused call uses none up.
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Sender()->SendActivateTechItem(requestId, techItem->GetUpgradeDef());
    return requestId;
}

uint32_t CGuild::BoostUpgradeTime(const CUpgradeQueued* queuedUpgrade) {
    ASSERTMSG(CanBoostUpgradeTime(queuedUpgrade), "CanBoostUpgradeTime(queuedUpgrade)");
    if (!CanBoostUpgradeTime(queuedUpgrade))
        return 0;
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Sender()->SendBoostUpgrade(requestId, queuedUpgrade->GetQueueItemId());
    return requestId;
}

// Unlike the other requests this returns no id, so the caller has nothing to match an answer with.
// m_emblem is not touched here; it changes when emblem data arrives. colorIds must point to three
// readable values, since the 3 in the parameter is not enforced by the language.
void CGuild::SetEmblem(uint32_t backgroundId, uint32_t foregroundId, const uint32_t colorIds[3], uint32_t flags) {
    ASSERTMSG(colorIds, "colorIds");
    if (!colorIds)
        return;
    const uint32_t colors[3] = {colorIds[0], colorIds[1], colorIds[2]};
    m_context->Sender()->SendEmblem(backgroundId, foregroundId, colors, flags);
}

uint32_t CGuild::QueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) {
    ASSERTMSG(CanQueueGuildUpgrade(upgradeDef), "CanQueueGuildUpgrade(upgradeDef)");
    if (!CanQueueGuildUpgrade(upgradeDef))
        return 0;
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Sender()->SendQueueUpgrade(requestId, upgradeDef);
    return requestId;
}

uint32_t CGuild::SetUpgradeQueueOrder(uint32_t count, const uint32_t* queueItemIds) {
    // A null list is accepted when count is 0; an empty order is then sent.
    if (count && !queueItemIds)
        return 0;
    std::vector<GldMsgQueueOrderEntry> entries;
    // An id's place in the array becomes its position: ids 7, 9, 4 are sent as (7, 0), (9, 1), (4,
    // 2).
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back({queueItemIds[i], i});
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Sender()->SendQueueOrder(requestId, entries.data(), count);
    return requestId;
}

// m_motd keeps its old text after this call; OnAppData replaces it and tells the listeners.
uint32_t CGuild::SetMotd(const char16_t* motd) {
    ASSERTMSG(CanSetMotd(), "CanSetMotd()");
    ASSERTMSG(motd, "motd");
    if (!motd || !CanSetMotd())
        return 0;
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Sender()->SendMotd(requestId, motd);
    return requestId;
}

int64_t CGuild::GetAvailableInfluence() const {
    return m_influence->GetInfluenceAvailable();
}

// --- Watches ---------------------------------------------------------------

PortalClient::IGroup* CGuild::HistoryListGroup(uint32_t count, const uint32_t* listIds) const {
    // Shared by both history watch calls so that they accept the same input. Null, meaning do
    // nothing, results from a zero count, a null list, a shard id of 0 or a missing group.
    ASSERTMSG(count, "eventListIdsCount");
    ASSERTMSG(listIds, "eventListIds");
    return count && listIds && GetShardId() ? GetGroup() : nullptr;
}

void CGuild::WatchHistoryLists(uint32_t count, const uint32_t* listIds) {
    if (PortalClient::IGroup* group = HistoryListGroup(count, listIds))
        group->AddEventListWatch(GetShardId(), count, listIds);
}

void CGuild::UnwatchHistoryLists(uint32_t count, const uint32_t* listIds) {
    if (PortalClient::IGroup* group = HistoryListGroup(count, listIds))
        group->RemoveEventListWatch(GetShardId(), count, listIds);
}

// The guild keeps no record of watches, so the caller has to pair this with RemoveWatch. Zero
// flags are reported and dropped; a missing group is passed over silently.
void CGuild::AddWatch(uint32_t watchFlags, const char* owner) {
    ASSERTMSG(watchFlags, "watchFlags.Get()");
    PortalClient::IGroup* group = GetGroup();
    if (watchFlags && group)
        group->AddWatch(watchFlags, owner);
}

void CGuild::RemoveWatch(uint32_t watchFlags, const char* owner) {
    ASSERTMSG(watchFlags, "watchFlags.Get()");
    PortalClient::IGroup* group = GetGroup();
    if (watchFlags && group)
        group->RemoveWatch(watchFlags, owner);
}

// --- Inputs from the context ---------------------------------------------

void CGuild::SetTag(const char16_t* tag) {
    // A second way in for the tag besides OnAppData: the text is taken as it is, without parsing,
    // and null clears it.
    m_tag = tag ? tag : u"";
    Notify([this](IGuildNotify* notify) { notify->OnTagChanged(this); });
}

void CGuild::OnEventList(const GuildCommon::PackedEventList& list) {
    // Types outside the known range are dropped before anything is removed or announced.
    if (list.listType >= GuildCommon::GUILD_HISTORY_LIST_TYPES)
        return;
    const uint32_t listType = list.listType;
    if (list.replace) {
        // Only events of this type are destroyed; the others keep their order. Pointers to the
        // removed events are already dangling when OnHistoryListReset is raised, so listeners must
        // drop them without reading them.
        m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                      [&](const auto& event) { return event->GetListType() == listType; }),
                       m_events.end());
        Notify([&](IGuildNotify* notify) { notify->OnHistoryListReset(this, listType); });
    }
    // A null event array counts as empty whatever eventCount says, so a replacing list without
    // events just clears its type.
    for (uint32_t i = 0; i < list.eventCount && list.events; ++i) {
        const GuildCommon::PackedHistoryEvent& packed = list.events[i];
        std::unique_ptr<CGuildHistoryListEvent> event =
            GldCliHistoryEventCreate(listType, packed.changeId, packed.time, packed.value);
        // An entry that yields no event is skipped and the rest of the list is still added.
        if (!event)
            continue;
        // The raw pointer is taken before the move, which leaves event null. It stays valid as the
        // vector grows, because only the owning pointers are relocated.
        const CGuildHistoryListEvent* added = event.get();
        m_events.push_back(std::move(event));
        Notify([&](IGuildNotify* notify) { notify->OnHistoryEventAdded(this, added); });
    }
}

// The roster applies the bytes first and returns a mask in which bit n stands for key n. One
// message can therefore raise both events, icon before permissions, and listeners see the new
// values in either. If the role is not in the roster nobody is told.
void CGuild::OnRoleAppData(PortalClient::IRole* portalRole, const uint8_t* bytes, uint32_t count) {
    const uint32_t changed = m_roster.ApplyAppData(portalRole, bytes, count);
    CRole* role = m_roster.Find(portalRole);
    if (!role)
        return;
    if (changed & (1u << GuildCommon::ROLE_APP_DATA_KEY_ICON))
        Notify([&](IGuildNotify* notify) { notify->OnRoleIconChanged(this, role); });
    if (changed & (1u << GuildCommon::ROLE_APP_DATA_KEY_PERMISSIONS))
        Notify([&](IGuildNotify* notify) { notify->OnRolePermissionsChanged(this, role); });
}

// Raised without applying any data to the roster; a role the roster does not hold is ignored.
void CGuild::OnRolePermissionsChanged(PortalClient::IRole* portalRole) {
    if (CRole* role = m_roster.Find(portalRole))
        Notify([&](IGuildNotify* notify) { notify->OnRolePermissionsChanged(this, role); });
}

// --- The influence's and emblem's events ---------------------------------

void CGuild::OnActiveUpgradeAdded(const CActiveUpgrade* upgrade) {
    // From here on the parts' events are passed to the listeners with this guild as first
    // argument, so one listener can serve several guilds.
    Notify([&](IGuildNotify* notify) { notify->OnActiveUpgradeAdded(this, upgrade); });
}

void CGuild::OnActiveUpgradeRemoved(const CActiveUpgrade* upgrade) {
    Notify([&](IGuildNotify* notify) { notify->OnActiveUpgradeRemoved(this, upgrade); });
}

void CGuild::OnInfluenceChanged(int64_t previousValue) {
    Notify([&](IGuildNotify* notify) { notify->OnInfluenceChanged(this, previousValue); });
}

void CGuild::OnResearchLevelChanged(uint32_t category, uint32_t previousLevel) {
    Notify([&](IGuildNotify* notify) { notify->OnResearchLevelChanged(this, category, previousLevel); });
}

void CGuild::OnTechItemAdded(const CTechInventoryItem* item) {
    Notify([&](IGuildNotify* notify) { notify->OnTechItemAdded(this, item); });
}

// Gives the upgrade definition where the added and changed events give the item itself.
void CGuild::OnTechItemRemoved(const Content::IGuildUpgradeDef* upgradeDef) {
    Notify([&](IGuildNotify* notify) { notify->OnTechItemRemoved(this, upgradeDef); });
}

void CGuild::OnTechItemChanged(const CTechInventoryItem* item, uint32_t previousCount) {
    Notify([&](IGuildNotify* notify) { notify->OnTechItemChanged(this, item, previousCount); });
}

void CGuild::OnQueuedUpgradeAdded(const CUpgradeQueued* upgrade) {
    Notify([&](IGuildNotify* notify) { notify->OnQueuedUpgradeAdded(this, upgrade); });
}

void CGuild::OnQueuedUpgradeRemoved(const CUpgradeQueued* upgrade) {
    Notify([&](IGuildNotify* notify) { notify->OnQueuedUpgradeRemoved(this, upgrade); });
}

void CGuild::OnQueuedUpgradeUpdated(const CUpgradeQueued* upgrade) {
    Notify([&](IGuildNotify* notify) { notify->OnQueuedUpgradeUpdated(this, upgrade); });
}

// Called by the emblem after its images, flags and colours are all in place, so listeners may use
// its getters at once.
void CGuild::OnEmblemChanged() {
    Notify([this](IGuildNotify* notify) { notify->OnEmblemChanged(this); });
}

}  // namespace GuildClient
