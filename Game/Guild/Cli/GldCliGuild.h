/*
 * Declares the client's guild object, which gathers what the portal group, the app data and the
 * event history say about one guild and answers the game's queries about it. Portal data comes in
 * through OnIndexedAppData, OnAppData, OnRoleAppData and OnEventList, and results go out through
 * Notify to the listeners that AddNotify registered. The influence and emblem parts see the guild
 * only as IInfluenceOwner and IEmblemOwner, so their callbacks arrive here as well. Pointers
 * returned by the getters mostly lead into members, so they last no longer than the guild.
 */
#pragma once
// One guild the client knows: its portal group supplies name, members and
// roles; the group's app data its message of the day, tag, emblem and
// influence; its history lists the events. Every change goes to the
// guild's listeners.

#include "Core/Collections/NotifyList.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliEmblem.h"
#include "Game/Guild/Cli/GldCliHistoryList.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/Cli/GldCliMsg.h"
#include "Game/Guild/Cli/GldCliRoster.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GldPackEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace GuildClient {

class CContext;

class CGuild final : public GuildCommon::IGuildBase,
                     public IGuild,
                     public IInfluenceOwner,
                     public IEmblemOwner,
                     public IGuildMsgTarget {
public:
    // The roster takes the roles the portal group has now.
    CGuild(CContext* context, const Guid& groupId);
    // Tells OnGuildDestroyed first.
    ~CGuild();
    // Callers hold pointers into this object, such as the address of m_roster, so a guild has to
    // stay where it was built. Deleting the copies also keeps the compiler from supplying moves.
    CGuild(const CGuild&) = delete;
    CGuild& operator=(const CGuild&) = delete;

    // GuildCommon::IGuildBase
    const Guid& GetGroupId() const override { return m_groupId; }
    uint32_t GetShardId() const override;
    void OnIndexedAppData(uint32_t key, uint32_t index, const char* value) override;
    void OnAppData(uint32_t key, const char* value) override;
    // Empty because nothing in this class waits for the end of the app data.
    void OnAppDataComplete() override {}

    // IGuild
    PortalClient::IGroup* GetGroup() const override;
    const IGuildHistoryListEvent* EnumHistoryEventsOfType(uint32_t* enumIndex, uint32_t listType) const override;
    const IGuildHistoryListEvent* EnumHistoryEvents(uint32_t* enumIndex) const override;
    const char16_t* GetNameText() const override;
    const char16_t* GetTagText() const override;
    const char16_t* GetMotdText() const override;
    const char16_t* GetName() const override;
    // Points into m_tag, so the result goes stale as soon as the tag next changes; copy it to keep
    // it. The same holds for GetMotd and m_motd.
    const char16_t* GetTag() const override { return m_tag.c_str(); }
    const char16_t* GetMotd() const override { return m_motd.text.c_str(); }
    PortalClient::IUser* GetLeader() const override;
    uint32_t GetMemberCount() const override;
    const Guid& GetMotdAuthorId() const override { return m_motd.authorId; }
    const uint32_t* GetDeveloperTagIcon() const override;
    void AddNotify(IGuildNotify* notify) override;
    void RemoveNotify(IGuildNotify* notify) override;
    bool CanActivateTechItem(const CTechInventoryItem* techItem) const override;
    bool CanBoostUpgradeTime(const CUpgradeQueued* queuedUpgrade) const override;
    bool CanBoostUpgrades() const override;
    bool CanQueueUpgrades() const override;
    bool CanQueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const override;
    bool CanSetMotd() const override;
    uint32_t ActivateTechItem(const CTechInventoryItem* techItem) override;
    uint32_t BoostUpgradeTime(const CUpgradeQueued* queuedUpgrade) override;
    void SetEmblem(uint32_t backgroundId, uint32_t foregroundId, const uint32_t colorIds[3], uint32_t flags) override;
    uint32_t QueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) override;
    uint32_t SetUpgradeQueueOrder(uint32_t count, const uint32_t* queueItemIds) override;
    uint32_t SetMotd(const char16_t* motd) override;
    // Null when m_influence is empty. The guild keeps ownership, so the caller must not delete the
    // result; GetEmblem works the same way.
    const CInfluence* GetInfluence() const override { return m_influence.get(); }
    CInfluence* GetInfluence() override { return m_influence.get(); }
    const CEmblem* GetEmblem() const override { return m_emblem.get(); }
    CEmblem* GetEmblem() override { return m_emblem.get(); }
    // Never null, unlike the influence and the emblem, since the roster is a direct member.
    const IRoster* GetRoster() const override { return &m_roster; }
    IRoster* GetRoster() override { return &m_roster; }
    int64_t GetAvailableInfluence() const override;
    void WatchHistoryLists(uint32_t count, const uint32_t* listIds) override;
    void UnwatchHistoryLists(uint32_t count, const uint32_t* listIds) override;
    void AddWatch(uint32_t watchFlags, const char* owner) override;
    void RemoveWatch(uint32_t watchFlags, const char* owner) override;

    // IInfluenceOwner
    bool HasPermission(uint32_t permissionKind) const override;
    bool IsControlledGuild() const override;
    void OnActiveUpgradeAdded(const CActiveUpgrade* upgrade) override;
    void OnActiveUpgradeRemoved(const CActiveUpgrade* upgrade) override;
    void OnInfluenceChanged(int64_t previousValue) override;
    void OnResearchLevelChanged(uint32_t category, uint32_t previousLevel) override;
    void OnTechItemAdded(const CTechInventoryItem* item) override;
    void OnTechItemRemoved(const Content::IGuildUpgradeDef* upgradeDef) override;
    void OnTechItemChanged(const CTechInventoryItem* item, uint32_t previousCount) override;
    void OnQueuedUpgradeAdded(const CUpgradeQueued* upgrade) override;
    void OnQueuedUpgradeRemoved(const CUpgradeQueued* upgrade) override;
    void OnQueuedUpgradeUpdated(const CUpgradeQueued* upgrade) override;

    // IEmblemOwner
    void OnEmblemChanged() override;

    // IGuildMsgTarget: the game server renamed the tag.
    void SetTag(const char16_t* tag) override;

    // A raw pointer, which does not keep the context alive.
    CContext* GetContext() const { return m_context; }
    // The same object as GetRoster returns, but as the concrete class, for client code that needs
    // more than IRoster.
    CRoster& Roster() { return m_roster; }
    // A packed event list unpacked (GldPackEvent.h).
    void OnEventList(const GuildCommon::PackedEventList& list);
    // A role app-data entry of one of the guild's roles.
    void OnRoleAppData(PortalClient::IRole* portalRole, const uint8_t* bytes, uint32_t count);
    void OnRolePermissionsChanged(PortalClient::IRole* portalRole);
    // Tells every listener; the parts (influence, emblem) raise their events
    // through it.
    template <class F>
    void Notify(F f) {
        // The wrapper captures f by reference, so a walk must make its calls before Notify
        // returns. One f serves the whole walk: state it changes for one listener is seen by the
        // next.
        m_notify.Walk([&](IGuildNotify* notify) { f(notify); });
    }

private:
    // The group whose history lists are watched for the current shard; null
    // without lists, shard or group.
    PortalClient::IGroup* HistoryListGroup(uint32_t count, const uint32_t* listIds) const;

    CContext* m_context;
    // Text and author id sit in one value, so GetMotd and GetMotdAuthorId describe the same
    // message.
    GuildCommon::MotdValue m_motd;
    std::unique_ptr<CEmblem> m_emblem;
    // Held by pointer so that an event keeps its address when the vector grows or is reordered;
    // event pointers given to callers depend on that.
    std::vector<std::unique_ptr<CGuildHistoryListEvent>> m_events;
    // No member stores the IGroup itself, only this id, so code that needs the group has to ask
    // for it and be ready for null.
    Guid m_groupId;
    std::u16string m_tag;
    std::unique_ptr<CInfluence> m_influence;
    // Members die in reverse order, so this list is gone before m_influence, m_events and m_emblem
    // are destroyed. Their destructors must not raise events through Notify.
    TNotifyList<IGuildNotify> m_notify;
    // Declared last and therefore built last: m_context and m_groupId are already set when the
    // roster is constructed. Keep it below them.
    CRoster m_roster;
};

}  // namespace GuildClient
