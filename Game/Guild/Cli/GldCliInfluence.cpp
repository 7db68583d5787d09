/*
 * Holds the client's copy of a guild's upgrade economy and answers from it whether an upgrade may
 * be queued or sped up. App data strings enter through OnAppData and OnIndexedAppData, which
 * choose a private setter by key, while running upgrades and the build queue have calls of their
 * own. The setters change the stored state first and call m_owner afterwards, so a listener that
 * reads back finds the new value. A queue update has to run from BeginQueueUpdate over
 * UpdateQueueItem to EndQueueUpdate, because the three share the bits in m_updatedQueueItems.
 */
#include "Game/Guild/Cli/GldCliInfluence.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GuildConst.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using GuildClient::CUpgradeQueued;

// The element at *enumIndex of a map, or null at the end; *enumIndex moves
// past it.
template <class TMap>
auto* GldInfluenceEnumMap(const TMap& map, uint32_t* enumIndex) {
    ASSERTMSG(enumIndex, "enumIndex");
    using TEntry = decltype(map.begin()->second.get());
    // The null is cast to TEntry because a function returning auto* must deduce the same pointer
    // type from both returns. At the end the index stays where it is, so further calls keep
    // returning null.
    if (!enumIndex || *enumIndex >= map.size())
        return TEntry(nullptr);
    // The index is a position and not a key: with two entries, 0 gives the first, 1 the second and
    // 2 null. Adding or removing entries between two calls shifts the positions, so the map must
    // not change during an enumeration. Map iterators step one by one, so each call walks from the
    // beginning again.
    auto iter = std::next(map.begin(), *enumIndex);
    ++*enumIndex;
    return iter->second.get();
}

// The effect of a running upgrade lasts this long (ms).
uint32_t GldInfluenceEffectDurationMs(const Content::IGuildUpgradeDef* upgradeDef) {
    // Boosts and consumables are the types with a duration here. Any other type counts as 0 ms,
    // which makes CActiveUpgrade::GetRemainingMs report 0 for it.
    switch (upgradeDef->GetUpgradeType()) {
        case Content::GUILD_UPGRADE_TYPE_BOOST: {
            const Content::IGuildUpgradeBoost* boost = upgradeDef->GetGuildUpgradeBoost();
            ASSERTMSG(boost, "boost");
            return boost ? uint32_t(Time64Get(boost->GetBuffDuration())) : 0;
        }
        case Content::GUILD_UPGRADE_TYPE_CONSUMABLE: {
            const Content::IGuildUpgradeConsumable* consumable = upgradeDef->GetGuildUpgradeConsumable();
            ASSERTMSG(consumable, "consumable");
            return consumable ? uint32_t(Time64Get(consumable->GetRechargeTime())) : 0;
        }
        default:
            ASSERT_SWITCH_DEFAULT(m_upgradeDef->GetUpgradeType());
            return 0;
    }
}

bool GldInfluenceIsEmpty(const char* value) {
    return !value || !*value;
}

}  // namespace

const Content::IGuildUpgradeDef* GldCliFindUpgradeDef(uint32_t dataId) {
    const Content::CContext* content = CnContextGet();
    // A data id of 0 stands for no upgrade and is answered with null without asking the content.
    return content && dataId ? content->GetGuildUpgrade(dataId) : nullptr;
}

namespace GuildClient {

//============================================================================
// CActiveUpgrade
//============================================================================
CActiveUpgrade::CActiveUpgrade(CInfluence* parent, const Content::IGuildUpgradeDef* upgradeDef)
    : m_parent(parent), m_upgradeDef(upgradeDef) {}

uint32_t CActiveUpgrade::GetRemainingMs() const {
    ASSERTMSG(m_upgradeDef, "m_upgradeDef");
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    if (!m_upgradeDef || !heap)
        return 0;
    // The subtraction is unsigned, so a due time already passed wraps to a huge number instead of
    // going negative. With due time 1000 and heap time 1005 the result is 4294967291, which is
    // longer than the effect lasts and is therefore reported as 0.
    const uint32_t remaining = GetDueTime() - heap->GetTime();
    return remaining > GldInfluenceEffectDurationMs(m_upgradeDef) ? 0 : remaining;
}

// The parent deletes this object during the call, so nothing may touch a member after it returns.
void CActiveUpgrade::OnTimer() {
    ASSERTMSG(m_parent, "m_parent");
    if (m_parent)
        m_parent->OnActiveUpgradeExpired(this);
}

//============================================================================
// CUpgradeQueued
//============================================================================
CUpgradeQueued::CUpgradeQueued(uint32_t queueItemId, const Content::IGuildUpgradeDef* upgradeDef)
    : m_queueItemId(queueItemId), m_upgradeDef(upgradeDef) {
    ASSERTMSG(m_upgradeDef, "m_upgradeDef");
}

uint32_t CUpgradeQueued::GetRemainingMs() const {
    const uint32_t buildMs = uint32_t(Time64Get(m_upgradeDef->GetBuildTime()));
    // An item that is not being built has no end time to count from, so its full build time is
    // what remains.
    if (!m_building)
        return buildMs;
    // Same wrap-around test as for running upgrades, but against the tick count: a tick past
    // m_endTime gives a value far above buildMs and reads as 0. The tick count itself may wrap
    // without harm to the difference.
    const uint32_t remaining = m_endTime - TimeGetMs();
    return remaining > buildMs ? 0 : remaining;
}

void CUpgradeQueued::SetBuildSeconds(uint32_t seconds) {
    // The flag is kept apart from the end time because a wrapped tick sum can itself be 0. For
    // example, 30 seconds at tick 5000 gives an end time of 35000, and 0 seconds puts the item
    // back to waiting.
    m_building = seconds != 0;
    m_endTime = m_building ? TimeGetMs() + seconds * 1000u : 0;
}

//============================================================================
// CInfluence
//============================================================================
CInfluence::CInfluence(IInfluenceOwner* owner) : m_owner(owner) {}

CInfluence::~CInfluence() = default;

IActiveUpgrade* CInfluence::EnumActiveUpgrades(uint32_t* enumIndex) const {
    return GldInfluenceEnumMap(m_activeUpgrades, enumIndex);
}

IUpgradeQueued* CInfluence::EnumQueuedUpgrades(uint32_t* enumIndex) const {
    ASSERTMSG(enumIndex, "index");
    if (!enumIndex || *enumIndex >= m_queue.size())
        return nullptr;
    // The queue is a vector, so the index addresses the item directly. The pointer handed out
    // belongs to the queue and is valid until the item is removed; sorting moves only the owning
    // pointers, not the objects.
    return m_queue[(*enumIndex)++].queuedUpgrade.get();
}

ITechInventoryItem* CInfluence::EnumTechItems(uint32_t* enumIndex) const {
    return GldInfluenceEnumMap(m_techInventory, enumIndex);
}

uint32_t CInfluence::GetResearchLevel(uint32_t category) const {
    uint32_t index = 0;
    // Levels are stored under the research index, so the category is translated first. A category
    // without an index reads as level 0.
    if (!GldInfluenceGetResearchIndex(category, &index))
        return 0;
    const auto iter = m_researchLevels.find(index);
    return iter == m_researchLevels.end() ? 0 : iter->second.GetValue();
}

uint32_t CInfluence::GetTechItemCount(const Content::IGuildUpgradeDef* upgradeDef) const {
    const ITechInventoryItem* item = FindTechItem(upgradeDef);
    return item ? item->GetCount() : 0;
}

uint32_t CInfluence::GetOwnedCount(const Content::IGuildUpgradeDef* upgradeDef) const {
    ASSERTMSG(upgradeDef, "upgradeDef");
    // Both places count because a queued upgrade will be in stock once built: 2 queued and 1 in
    // stock make 3 owned.
    return CountQueued(upgradeDef) + GetTechItemCount(upgradeDef);
}

uint32_t CInfluence::CountQueued(const Content::IGuildUpgradeDef* upgradeDef) const {
    return uint32_t(std::count_if(m_queue.begin(), m_queue.end(), [&](const QueueItem& item) {
        // Upgrades are compared by the address of their definition, so the caller must pass the
        // definition object the queue items were created with.
        return item.queuedUpgrade->GetUpgradeDef() == upgradeDef;
    }));
}

bool CInfluence::ArePrerequisitesMet(const Content::IGuildUpgradeDef* upgradeDef) const {
    ASSERTMSG(upgradeDef, "upgradeDef");
    if (!upgradeDef)
        return false;
    // Both sides are widened to 64 bits so that the comparison does not depend on the signedness
    // of either type. An upgrade of level 2 needs a research level of 2 or more.
    if (int64_t(GetResearchLevel(upgradeDef->GetCategoryType())) < int64_t(upgradeDef->GetUpgradeLevel()))
        return false;
    for (uint32_t index = 0; index < upgradeDef->GetPrerequisiteCount(); ++index) {
        const Content::IGuildUpgradeDef* prerequisite = upgradeDef->GetPrerequisite(index);
        // Stock alone counts here: a prerequisite still in the build queue does not satisfy it. A
        // prerequisite that resolves to null fails the whole check instead of being skipped.
        if (!prerequisite || !GetTechItemCount(prerequisite))
            return false;
    }
    return true;
}

IActiveUpgrade* CInfluence::FindActiveUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const {
    ASSERTMSG(upgradeDef, "upgradeDef");
    if (!upgradeDef)
        return nullptr;
    const auto iter = m_activeUpgrades.find(upgradeDef->GetDataId());
    return iter == m_activeUpgrades.end() ? nullptr : iter->second.get();
}

ITechInventoryItem* CInfluence::FindTechItem(const Content::IGuildUpgradeDef* upgradeDef) const {
    ASSERTMSG(upgradeDef, "upgradeDef");
    if (!upgradeDef)
        return nullptr;
    const auto iter = m_techInventory.find(upgradeDef->GetDataId());
    return iter == m_techInventory.end() ? nullptr : iter->second.get();
}

bool CInfluence::CanQueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const {
    ASSERTMSG(upgradeDef, "upgradeDef");
    if (!upgradeDef || !m_owner->HasPermission(GuildConst::PERMISSION_KIND_QUEUE_UPGRADE))
        return false;
    // The cost is widened to the signed 64-bit type of the influence, and having exactly the cost
    // is enough: 100 influence pays for a cost of 100, 99 does not.
    if (GetInfluenceAvailable() < int64_t(uint32_t(upgradeDef->GetCost())))
        return false;
    if (m_queue.size() >= GuildConst::UPGRADE_QUEUE_MAX || !ArePrerequisitesMet(upgradeDef))
        return false;
    const uint32_t upgradeType = upgradeDef->GetUpgradeType();
    // A consumable may be owned several times, up to its maximum: with a maximum of 3, 2 owned
    // still allows one more and 3 does not. The other known types may be owned once, whether
    // queued or in stock. A type at or above GUILD_UPGRADE_TYPES gets no ownership check.
    if (upgradeType == Content::GUILD_UPGRADE_TYPE_CONSUMABLE) {
        const Content::IGuildUpgradeConsumable* consumable = upgradeDef->GetGuildUpgradeConsumable();
        ASSERTMSG(consumable, "consumable");
        if (!consumable || int64_t(GetOwnedCount(upgradeDef)) >= int64_t(consumable->GetMaxAvailable()))
            return false;
    } else if (upgradeType < Content::GUILD_UPGRADE_TYPES && GetOwnedCount(upgradeDef)) {
        return false;
    }
    return m_owner->IsControlledGuild();
}

bool CInfluence::CanBoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) const {
    ASSERTMSG(queuedUpgrade, "queuedUpgrade");
    const Content::IGuildUpgradeDef* upgradeDef = queuedUpgrade ? queuedUpgrade->GetUpgradeDef() : nullptr;
    ASSERTMSG(upgradeDef, "upgradeDef");
    if (!upgradeDef || !m_owner->HasPermission(GuildConst::PERMISSION_KIND_BOOST_UPGRADE))
        return false;
    // The price follows the time still left, so the answer for the same item can change from no to
    // yes while it is being built.
    return int64_t(GuildConstGetBoostCost(upgradeDef, queuedUpgrade->GetRemainingMs())) <= GetInfluenceAvailable();
}

void CInfluence::OnAppData(uint32_t key, const char* value) {
    if (key == GuildCommon::GUILD_APP_DATA_KEY_INF_AVAILABLE)
        SetInfluence(value);
}

void CInfluence::OnIndexedAppData(uint32_t key, uint32_t index, const char* value) {
    if (key == GuildCommon::GUILD_APP_DATA_KEY_UPGRADE_LEVEL)
        SetResearchLevel(index, value);
    else if (key == GuildCommon::GUILD_APP_DATA_KEY_TECH_INVENTORY)
        SetTechItem(index, value);
}

void CInfluence::SetInfluence(const char* value) {
    ASSERTMSG(value, "value");
    GuildCommon::CInfluenceEntry entry;
    // The text is parsed into a local entry first, so a value that is refused here or below leaves
    // the stored influence untouched and raises no event.
    if (!entry.Set(value))
        return;
    if (entry.GetValue() < 0) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild influence '%s' refused: it is below 0", value);
        return;
    }
    // The old value is read before the assignment because the event carries it; the owner gets the
    // new one from GetInfluenceAvailable.
    const int64_t previous = m_influenceAvailable.GetValue();
    m_influenceAvailable = entry;
    m_owner->OnInfluenceChanged(previous);
}

void CInfluence::SetResearchLevel(uint32_t index, const char* value) {
    const uint32_t category = GldInfluenceGetResearchCategory(index);
    // An index outside the range maps to a category of at least RESEARCH_CATEGORIES. Stopping here
    // keeps such indexes out of m_researchLevels.
    if (category >= GuildConst::RESEARCH_CATEGORIES) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild research level of category %u ignored: the categories are 0 to 3",
               index);
        return;
    }
    const auto iter = m_researchLevels.find(index);
    // The previous level has to be read before the entry is erased or replaced. The event below
    // goes out for every accepted index, even when the level stays the same or there was none to
    // clear.
    const uint32_t previous = iter == m_researchLevels.end() ? 0 : iter->second.GetValue();
    if (GldInfluenceIsEmpty(value)) {
        if (iter != m_researchLevels.end())
            m_researchLevels.erase(iter);
    } else {
        m_researchLevels.insert_or_assign(index, GuildCommon::CUpgradeResearchLevel(value));
    }
    m_owner->OnResearchLevelChanged(category, previous);
}

void CInfluence::SetTechItem(uint32_t upgradeDataId, const char* value) {
    const auto iter = m_techInventory.find(upgradeDataId);
    const bool existed = iter != m_techInventory.end();
    // The definition is looked up before the removal branch because the removal event carries it;
    // the item that held it is gone by then.
    const Content::IGuildUpgradeDef* upgradeDef = GldCliFindUpgradeDef(upgradeDataId);
    if (GldInfluenceIsEmpty(value)) {
        if (!existed)
            return;
        m_techInventory.erase(iter);
        m_owner->OnTechItemRemoved(upgradeDef);
        return;
    }
    if (!existed) {
        auto item = std::make_unique<CTechInventoryItem>(value, upgradeDef);
        // Ownership moves into the map on the next line, which leaves item null. The raw pointer
        // keeps the object reachable for the event.
        const CTechInventoryItem* added = item.get();
        m_techInventory.emplace(upgradeDataId, std::move(item));
        m_owner->OnTechItemAdded(added);
        return;
    }
    const uint32_t previous = iter->second->GetCount();
    iter->second->Set(value);
    m_owner->OnTechItemChanged(iter->second.get(), previous);
}

void CInfluence::SetActiveUpgrade(const Content::IGuildUpgradeDef* upgradeDef, uint32_t seconds) {
    ASSERTMSG(upgradeDef, "upgradeDef");
    if (!upgradeDef)
        return;
    // The lower bound keeps 0 seconds from scheduling a zero delay: 0 becomes 1 ms, 60 becomes
    // 60000 ms.
    const uint32_t delayMs = std::max(seconds * 1000u, 1u);
    const auto iter = m_activeUpgrades.find(upgradeDef->GetDataId());
    if (iter != m_activeUpgrades.end()) {
        // The existing object is kept and just its timer moves, so pointers handed out by
        // FindActiveUpgrade stay valid.
        iter->second->ScheduleIn(delayMs);
        return;
    }
    auto upgrade = std::make_unique<CActiveUpgrade>(this, upgradeDef);
    // Scheduled before the event so that a listener asking for the remaining time already gets the
    // right one.
    upgrade->ScheduleIn(delayMs);
    const CActiveUpgrade* added = upgrade.get();
    m_activeUpgrades.emplace(upgradeDef->GetDataId(), std::move(upgrade));
    m_owner->OnActiveUpgradeAdded(added);
}

void CInfluence::OnActiveUpgradeExpired(CActiveUpgrade* upgrade) {
    const auto iter = m_activeUpgrades.find(upgrade->GetUpgradeDef()->GetDataId());
    // The entry must be this very object; an upgrade that is not the one stored under its data id
    // changes nothing.
    if (iter == m_activeUpgrades.end() || iter->second.get() != upgrade)
        return;
    // Taken out of the map but kept alive in a local: during the event the upgrade can no longer
    // be found, yet its pointer is still valid. It is deleted when this function returns.
    std::unique_ptr<CActiveUpgrade> expired = std::move(iter->second);
    m_activeUpgrades.erase(iter);
    m_owner->OnActiveUpgradeRemoved(expired.get());
}

void CInfluence::BeginQueueUpdate() {
    m_updatedQueueItems = 0;
}

void CInfluence::UpdateQueueItem(uint32_t queueItemId, uint32_t queueIndex,
                                 const Content::IGuildUpgradeDef* upgradeDef, uint32_t seconds) {
    // Each item sent marks one bit, so item 4 sets bit 4, which is 16. EndQueueUpdate keeps the
    // items whose bit is set.
    const uint32_t bit = 1u << (queueItemId % 32);
    if (m_updatedQueueItems & bit) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild upgrade queue item %u refused: it was sent twice in one update",
               queueItemId);
        return;
    }
    auto iter = std::find_if(m_queue.begin(), m_queue.end(), [&](const QueueItem& item) {
        return item.queuedUpgrade->GetQueueItemId() == queueItemId;
    });
    const bool added = iter == m_queue.end();
    // A definition is needed just to create an item. A known item keeps the one it has, so null is
    // accepted for it. The refusal comes before the bit is set and leaves no mark.
    if (added && !upgradeDef) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild upgrade queue item %u refused: its upgrade is not known", queueItemId);
        return;
    }
    m_updatedQueueItems |= bit;
    if (added) {
        m_queue.push_back({queueIndex, std::make_unique<CUpgradeQueued>(queueItemId, upgradeDef)});
        // push_back may move the vector's storage and invalidate iter, so it is taken anew.
        iter = std::prev(m_queue.end());
    }
    iter->queuedUpgrade->SetBuildSeconds(seconds);
    // Only the number is stored here. The vector keeps its old order until EndQueueUpdate sorts
    // it.
    iter->queueIndex = queueIndex;
    if (added)
        m_owner->OnQueuedUpgradeAdded(iter->queuedUpgrade.get());
    else
        m_owner->OnQueuedUpgradeUpdated(iter->queuedUpgrade.get());
}

void CInfluence::EndQueueUpdate() {
    if (m_queue.empty())
        return;
    std::vector<std::unique_ptr<CUpgradeQueued>> removed;
    // Walking backwards makes the swap with the last element correct: whatever comes from the back
    // has already been checked, so no item is skipped.
    for (size_t index = m_queue.size(); index-- > 0;) {
        if (m_updatedQueueItems & (1u << (m_queue[index].queuedUpgrade->GetQueueItemId() % 32)))
            continue;
        removed.push_back(std::move(m_queue[index].queuedUpgrade));
        std::swap(m_queue[index], m_queue.back());
        m_queue.pop_back();
    }
    m_updatedQueueItems = 0;
    std::sort(m_queue.begin(), m_queue.end(),
              [](const QueueItem& a, const QueueItem& b) { return a.queueIndex < b.queueIndex; });
    // The events wait until the queue is complete and sorted, so listeners see its final state.
    // The removed upgrades live in the local vector until the function returns.
    for (const std::unique_ptr<CUpgradeQueued>& upgrade : removed)
        m_owner->OnQueuedUpgradeRemoved(upgrade.get());
}

}  // namespace GuildClient
