// The guild upgrade's records by upgrade type, and the bank bag's coin
// limit, read as at most the largest signed 64-bit value.

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Game/Content/ContentClasses.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace Content {

namespace {

constexpr uint64_t GUILD_COINS_MAX = uint64_t(INT64_MAX);

// The definitions whose bank bag has been reported. Definitions are const
// and read by every thread without a lock, so the mark is kept here, under
// a lock of its own, keyed by the definition's address and full name: a
// definition loaded later at the address of a released one is reported
// again unless it has the same name, that is, the same content fault.
class CGuildCoinReports {
public:
    static CGuildCoinReports& Get() {
        static CGuildCoinReports s_reports;
        return s_reports;
    }

    // True the first time def is asked for.
    bool First(const IContentDef& def) {
        const CStrPtr name = def.GetFullName();
        CCritSectScope scope(m_lock);
        return m_reported.emplace(&def, name.m_str ? name.m_str : u"").second;
    }

private:
    CCritSect m_lock;
    std::set<std::pair<const void*, std::u16string>> m_reported;
};

void GuildReportCoinsOnce(const CGuildUpgradeDef& def, uint64_t coins) {
    if (coins <= GUILD_COINS_MAX || !CGuildCoinReports::Get().First(def))
        return;
    LogMsg(LOG_SEVERITY_ERROR,
           u"Content: Guild upgrade '%s': bank bag MaxCoins %llu is above MAX_INT64 (m_maxCoins <= MAX_INT64), "
           u"read as %llu",
           def.GetFullName().m_str, static_cast<unsigned long long>(coins),
           static_cast<unsigned long long>(GUILD_COINS_MAX));
}

// The variant's record when the upgrade type is the alternative's, else null.
template <class TRecord>
const TRecord* GuildUpgradeRecord(const CGuildUpgradeDef& def, uint32_t upgradeType) {
    return def.m_UpgradeType == upgradeType ? static_cast<const TRecord*>(def.m_Variant) : nullptr;
}

}  // namespace

// Every read of a bank bag comes through here, so this is where a coin
// limit the bag cannot hold is reported, once per definition.
const IGuildUpgradeBankBag* CGuildUpgradeDef::GetGuildUpgradeBankBag() const {
    const auto* bag = GuildUpgradeRecord<CGuildUpgradeBankBag>(*this, GUILD_UPGRADE_TYPE_BANK_BAG);
    if (bag)
        GuildReportCoinsOnce(*this, bag->m_MaxCoins);
    return bag;
}

const IGuildUpgradeBoost* CGuildUpgradeDef::GetGuildUpgradeBoost() const {
    return GuildUpgradeRecord<CGuildUpgradeBoost>(*this, GUILD_UPGRADE_TYPE_BOOST);
}

const IGuildUpgradeConsumable* CGuildUpgradeDef::GetGuildUpgradeConsumable() const {
    return GuildUpgradeRecord<CGuildUpgradeConsumable>(*this, GUILD_UPGRADE_TYPE_CONSUMABLE);
}

const IGuildUpgradeQueue* CGuildUpgradeDef::GetGuildUpgradeQueue() const {
    return GuildUpgradeRecord<CGuildUpgradeQueue>(*this, GUILD_UPGRADE_TYPE_QUEUE);
}

const IGuildUpgradeResearchLevel* CGuildUpgradeDef::GetGuildUpgradeResearchLevel() const {
    return GuildUpgradeRecord<CGuildUpgradeResearchLevel>(*this, GUILD_UPGRADE_TYPE_RESEARCH_LEVEL);
}

// A limit past the signed range comes from content, not from the caller:
// it is read as the largest signed value (reported by the upgrade's
// accessor), never asserted.
uint64_t CGuildUpgradeBankBag::GetMaxCoins() const {
    return m_MaxCoins <= GUILD_COINS_MAX ? m_MaxCoins : GUILD_COINS_MAX;
}

}  // namespace Content
