#pragma once
// Test pieces for the skill bar's widgets: an item of a plain definition
// that a test character can hold in its weapon slots (the test owns it:
// the inventory's release leaves it alone; it must outlive the inventory),
// and the managers a character needs for the weapon swap button.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>

namespace SkillbarTest {

class CSkillbarTestItem final : public ItemClient::CItem {
public:
    explicit CSkillbarTestItem(uint32_t id) : CItem(id) { SetDef(&m_def); }
    uint32_t GetQuantity() const override { return 1; }
    void Destroy() override {}

private:
    Content::CItemDef m_def{};
};

// The character's new inventory (the set active), core stats of the level
// (profession 1) and skill bar.
inline CharClient::CInventory& SkillbarTestGiveManagers(CharClient::CCharacter* character, uint32_t weaponSet,
                                                       uint32_t level) {
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(character);
    inventory.SetActiveWeaponSet(weaponSet);
    CharClient::CCoreStats* stats = character->CreateCoreStats();
    stats->SetBasics(CharClient::CoreStatsBasics{{}, level, level, 1});
    character->NotifyCoreStatsCreated();
    character->CreateSkillbar();
    return inventory;
}

}  // namespace SkillbarTest
