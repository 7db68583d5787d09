/*
 * Lets the shared equipment sums read a client character. Two small adapters present the character
 * and its inventory through the interfaces those sums expect; the public sum functions fetch the
 * core stats and inventory, give a zero result if either is missing, and otherwise pass a
 * temporary adapter on. The sidekick level is worked out here too and handed over through the
 * character adapter.
 */
#include "Game/Char/Cli/ChCliEquipmentStats.h"

#include "Game/Char/CharEquip.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSidekickMgr.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharEquip.h"
#include "Game/Item/Cli/ItCliItem.h"

namespace {

// The equipment sums' view of a character's inventory.
class CEquipmentStatsInventory final : public IConstCharInventory {
public:
    explicit CEquipmentStatsInventory(const CharClient::CInventory& inventory) : m_inventory(inventory) {}

    bool IsEquipSlotInUse(uint32_t slot) const override { return GetEquippedItem(slot) != nullptr; }
    const ItemClient::CItem* GetEquippedItem(uint32_t slot) const override {
        // The bound is tested first because the inventory asserts on a slot out of range; here
        // such a slot is simply empty.
        return slot < CHAR_EQUIP_SLOTS ? m_inventory.GetEquippedItem(slot) : nullptr;
    }
    const Content::IItemDef* GetEquippedItemDef(uint32_t slot) const override {
        return slot < CHAR_EQUIP_SLOTS ? m_inventory.GetEquippedItemDef(slot) : nullptr;
    }
    const ItemClient::CItem* GetActiveMainHandItem() const override { return m_inventory.GetActiveMainHandItem(); }
    const ItemClient::CItem* GetActiveOffHandItem() const override { return m_inventory.GetActiveOffHandItem(); }
    // Equipped items have no broken state yet: each counts.
    bool IsEquippedItemUsable(const ItemClient::CItem*) const override { return true; }

private:
    // Borrowed, so the adapter must not outlive the inventory.
    const CharClient::CInventory& m_inventory;
};

// The equipment sums' view of a character with core stats and inventory.
class CEquipmentStatsCharacter final : public IConstCharCharacter {
public:
    // Both levels are read once, here, so one sum works with the same levels throughout. A scaled
    // level of 0 stands for a character that is not sidekicked.
    CEquipmentStatsCharacter(const CharClient::CCharacter& character, const CharClient::CCoreStats& stats,
                             const CharClient::CInventory& inventory)
        : m_inventory(inventory), m_level(stats.GetLevel()), m_scaledLevel(CharComputeSidekickLevel(character)) {}

    const IConstCharInventory& GetInventory() const override { return m_inventory; }
    uint32_t GetLevel() const override { return m_level; }
    uint32_t GetScaledLevel() const override { return m_scaledLevel; }
    int32_t SidekickCalculateArmorDefensePower(const Content::IItemDef* def, uint32_t level,
                                               uint32_t scaledLevel) const override {
        // The :: picks the free function; the plain name would find this member, which takes its
        // arguments in another order.
        return int32_t(::SidekickCalculateArmorDefensePower(level, scaledLevel, def));
    }
    ItemStrength SidekickCalculateWeaponAttackPower(const Content::IItemDef* def, uint32_t level,
                                                    uint32_t scaledLevel) const override {
        return ::SidekickCalculateWeaponAttackPower(level, scaledLevel, def);
    }

private:
    CEquipmentStatsInventory m_inventory;
    uint32_t m_level;
    uint32_t m_scaledLevel;
};

}  // namespace

uint32_t CharComputeSidekickLevel(const CharClient::CCharacter& character) {
    const CharClient::CPlayer* player = character.GetPlayer();
    const CharClient::CSidekickMgr* sidekick = player ? player->GetSidekickMgr() : nullptr;
    const CharClient::CCoreStats* stats = character.GetCoreStats();
    // A character without a player, sidekick manager or core stats gets 0, the same as one that is
    // not sidekicked.
    return sidekick && sidekick->IsSidekicked() && stats ? stats->GetEffectiveLevel() : 0;
}

ItemStrength CharComputeEquipmentStrength(const CharClient::CCharacter& character, bool ignoreSidekick) {
    const CharClient::CCoreStats* stats = character.GetCoreStats();
    const CharClient::CInventory* inventory = character.GetInventory();
    // The adapter takes references, so both parts must exist before it is built.
    if (!stats || !inventory)
        return {0, 0};
    return ConstCharEquipmentGetAttackPowerScaled(CEquipmentStatsCharacter(character, *stats, *inventory),
                                                  ignoreSidekick);
}

int32_t CharComputeEquipmentDefense(const CharClient::CCharacter& character, bool ignoreSidekick) {
    const CharClient::CCoreStats* stats = character.GetCoreStats();
    const CharClient::CInventory* inventory = character.GetInventory();
    if (!stats || !inventory)
        return 0;
    // The temporary lives until the sum has returned, so the references it holds stay good for the
    // call.
    return ConstCharEquipmentGetDefenseScaled(CEquipmentStatsCharacter(character, *stats, *inventory),
                                              ignoreSidekick);
}
