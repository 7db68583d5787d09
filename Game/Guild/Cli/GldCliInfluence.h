#pragma once
// A guild's economy: the influence it can spend, the upgrades running
// (timed effects), the queue of upgrades being built, the research level
// of each category and the tech inventory (built upgrades in stock).
// Influence, research and tech inventory come from the guild's app data;
// running upgrades and the queue from the game server. The influence tells
// its guild of every change (IInfluenceOwner), and the guild tells its
// listeners. Client context thread only.

#include "Game/Agent/AgTimer.h"
#include "Game/Guild/GldInfluence.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Content {
class IGuildUpgradeDef;
}

namespace GuildClient {

class CActiveUpgrade;
class CInfluence;
class CTechInventoryItem;
class CUpgradeQueued;

// An upgrade whose effect is running.
class IActiveUpgrade {
public:
    // Milliseconds until the effect ends; 0 once it is past its due time
    // (or further off than the effect lasts).
    virtual uint32_t GetRemainingMs() const = 0;
    virtual const Content::IGuildUpgradeDef* GetUpgradeDef() const = 0;

protected:
    ~IActiveUpgrade() = default;
};

// An upgrade in the build queue.
class IUpgradeQueued {
public:
    // The queue item id the server gave it.
    virtual uint32_t GetQueueItemId() const = 0;
    // The whole build time while it waits; while it is built, the time
    // left (0 past its end).
    virtual uint32_t GetRemainingMs() const = 0;
    virtual bool IsBuilding() const = 0;
    virtual const Content::IGuildUpgradeDef* GetUpgradeDef() const = 0;

protected:
    ~IUpgradeQueued() = default;
};

// A built upgrade held in stock.
class ITechInventoryItem {
public:
    virtual uint32_t GetCount() const = 0;
    // Null when the content does not know the upgrade's data id.
    virtual const Content::IGuildUpgradeDef* GetUpgradeDef() const = 0;

protected:
    ~ITechInventoryItem() = default;
};

class IInfluence {
public:
    // The next element from *enumIndex on (start with 0); *enumIndex moves
    // past it. Null at the end.
    virtual IActiveUpgrade* EnumActiveUpgrades(uint32_t* enumIndex) const = 0;
    virtual IUpgradeQueued* EnumQueuedUpgrades(uint32_t* enumIndex) const = 0;  // queue order
    virtual ITechInventoryItem* EnumTechItems(uint32_t* enumIndex) const = 0;   // data-id order
    virtual uint32_t GetServerByte() const = 0;
    virtual int64_t GetInfluenceAvailable() const = 0;
    virtual uint32_t GetQueueCount() const = 0;
    // 0 for a category without level.
    virtual uint32_t GetResearchLevel(uint32_t category) const = 0;
    virtual uint32_t GetTechItemCount(const Content::IGuildUpgradeDef* upgradeDef) const = 0;
    // Queued plus in stock.
    virtual uint32_t GetOwnedCount(const Content::IGuildUpgradeDef* upgradeDef) const = 0;
    virtual uint32_t CountQueued(const Content::IGuildUpgradeDef* upgradeDef) const = 0;
    // The category's research level reaches the upgrade's, and every
    // prerequisite upgrade is in stock.
    virtual bool ArePrerequisitesMet(const Content::IGuildUpgradeDef* upgradeDef) const = 0;
    virtual IActiveUpgrade* FindActiveUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const = 0;
    virtual ITechInventoryItem* FindTechItem(const Content::IGuildUpgradeDef* upgradeDef) const = 0;

protected:
    ~IInfluence() = default;
};

// The guild that holds an influence: what the checks ask of it, and the
// changes it passes on to its listeners (as IGuildNotify events with the
// guild first). An element passed to a removal event is deleted after the
// call.
class IInfluenceOwner {
public:
    // The client's role in this guild has the permission kind.
    virtual bool HasPermission(uint32_t permissionKind) const = 0;
    // This guild is the controlled character's guild.
    virtual bool IsControlledGuild() const = 0;

    virtual void OnActiveUpgradeAdded(const CActiveUpgrade* upgrade) = 0;
    virtual void OnActiveUpgradeRemoved(const CActiveUpgrade* upgrade) = 0;
    virtual void OnInfluenceChanged(int64_t previousValue) = 0;
    virtual void OnResearchLevelChanged(uint32_t category, uint32_t previousLevel) = 0;
    virtual void OnTechItemAdded(const CTechInventoryItem* item) = 0;
    // upgradeDef is null when the content does not know the data id.
    virtual void OnTechItemRemoved(const Content::IGuildUpgradeDef* upgradeDef) = 0;
    virtual void OnTechItemChanged(const CTechInventoryItem* item, uint32_t previousCount) = 0;
    virtual void OnQueuedUpgradeAdded(const CUpgradeQueued* upgrade) = 0;
    virtual void OnQueuedUpgradeRemoved(const CUpgradeQueued* upgrade) = 0;
    virtual void OnQueuedUpgradeUpdated(const CUpgradeQueued* upgrade) = 0;

protected:
    ~IInfluenceOwner() = default;
};

class CActiveUpgrade final : public IActiveUpgrade, public Agent::CAgentTimer {
public:
    CActiveUpgrade(CInfluence* parent, const Content::IGuildUpgradeDef* upgradeDef);
    uint32_t GetRemainingMs() const override;
    const Content::IGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    void OnTimer() override;

private:
    CInfluence* m_parent;
    const Content::IGuildUpgradeDef* m_upgradeDef;
};

class CUpgradeQueued final : public IUpgradeQueued {
public:
    CUpgradeQueued(uint32_t queueItemId, const Content::IGuildUpgradeDef* upgradeDef);
    uint32_t GetQueueItemId() const override { return m_queueItemId; }
    uint32_t GetRemainingMs() const override;
    bool IsBuilding() const override { return m_building; }
    const Content::IGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    // Being built for seconds more from now (tick count), or waiting for 0.
    void SetBuildSeconds(uint32_t seconds);

private:
    uint32_t m_endTime = 0;
    bool m_building = false;
    uint32_t m_queueItemId;
    const Content::IGuildUpgradeDef* m_upgradeDef;
};

class CTechInventoryItem final : public ITechInventoryItem {
public:
    CTechInventoryItem(const char* value, const Content::IGuildUpgradeDef* upgradeDef)
        : m_entry(value), m_upgradeDef(upgradeDef) {}
    uint32_t GetCount() const override { return m_entry.GetValue(); }
    const Content::IGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    void Set(const char* value) { m_entry = GuildCommon::CTechInventoryEntry(value); }

private:
    GuildCommon::CTechInventoryEntry m_entry;
    const Content::IGuildUpgradeDef* m_upgradeDef;
};

class CInfluence final : public IInfluence {
public:
    explicit CInfluence(IInfluenceOwner* owner);
    ~CInfluence();
    CInfluence(const CInfluence&) = delete;
    CInfluence& operator=(const CInfluence&) = delete;

    IActiveUpgrade* EnumActiveUpgrades(uint32_t* enumIndex) const override;
    IUpgradeQueued* EnumQueuedUpgrades(uint32_t* enumIndex) const override;
    ITechInventoryItem* EnumTechItems(uint32_t* enumIndex) const override;
    uint32_t GetServerByte() const override { return m_serverByte; }
    int64_t GetInfluenceAvailable() const override { return m_influenceAvailable.GetValue(); }
    uint32_t GetQueueCount() const override { return uint32_t(m_queue.size()); }
    uint32_t GetResearchLevel(uint32_t category) const override;
    uint32_t GetTechItemCount(const Content::IGuildUpgradeDef* upgradeDef) const override;
    uint32_t GetOwnedCount(const Content::IGuildUpgradeDef* upgradeDef) const override;
    uint32_t CountQueued(const Content::IGuildUpgradeDef* upgradeDef) const override;
    bool ArePrerequisitesMet(const Content::IGuildUpgradeDef* upgradeDef) const override;
    IActiveUpgrade* FindActiveUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const override;
    ITechInventoryItem* FindTechItem(const Content::IGuildUpgradeDef* upgradeDef) const override;

    // The guild's checks of its upgrade actions.
    bool CanQueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const;
    bool CanBoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) const;

    // App data of the guild: key 5 (the available influence); other keys
    // are not the influence's. A negative value is refused with an Error
    // line and the influence keeps its value.
    void OnAppData(uint32_t key, const char* value);
    // Keys 8 (tech inventory by upgrade data id) and 9 (research level by
    // research index; an index outside 0..3 is ignored with a Warning
    // line). An empty value removes the entry.
    void OnIndexedAppData(uint32_t key, uint32_t index, const char* value);

    // The game server's updates.
    void SetServerByte(uint32_t value) { m_serverByte = value; }
    // A running upgrade: its effect ends in seconds (at least 1 ms);
    // an upgrade already running is rescheduled without an event.
    void SetActiveUpgrade(const Content::IGuildUpgradeDef* upgradeDef, uint32_t seconds);
    // A queue update: begin, the items sent, end. Items not sent in an
    // update leave the queue at its end; the queue is then sorted by
    // queue index. An item sent twice in one update is refused with an
    // Error line.
    void BeginQueueUpdate();
    void UpdateQueueItem(uint32_t queueItemId, uint32_t queueIndex, const Content::IGuildUpgradeDef* upgradeDef,
                         uint32_t seconds);
    void EndQueueUpdate();

    // The timer of a running upgrade ran out: it leaves the table and is
    // deleted.
    void OnActiveUpgradeExpired(CActiveUpgrade* upgrade);

private:
    struct QueueItem {
        uint32_t queueIndex = 0;
        std::unique_ptr<CUpgradeQueued> queuedUpgrade;
    };

    void SetInfluence(const char* value);
    void SetResearchLevel(uint32_t index, const char* value);
    void SetTechItem(uint32_t upgradeDataId, const char* value);

    IInfluenceOwner* m_owner;
    uint32_t m_updatedQueueItems = 0;
    std::map<uint32_t, std::unique_ptr<CActiveUpgrade>> m_activeUpgrades;
    uint32_t m_serverByte = 0;
    GuildCommon::CInfluenceEntry m_influenceAvailable;
    std::vector<QueueItem> m_queue;
    std::map<uint32_t, GuildCommon::CUpgradeResearchLevel> m_researchLevels;
    std::map<uint32_t, std::unique_ptr<CTechInventoryItem>> m_techInventory;
};

}  // namespace GuildClient

// The guild upgrade of a data id in the thread's content, or null.
const Content::IGuildUpgradeDef* GldCliFindUpgradeDef(uint32_t dataId);
