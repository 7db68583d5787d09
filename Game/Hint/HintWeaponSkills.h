#pragma once
// The weapon-skills lesson: a minute after the character received a weapon
// of a type none of its weapon slots holds, it shows (out of combat); done
// when the player equips a weapon.

#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintWeaponSkills final : public CHintCharacterKind, public CharClient::IInventoryNotify {
public:
    explicit CHintWeaponSkills(CContext* context);
    ~CHintWeaponSkills() override;

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override { Stop(); }

protected:
    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    // A weapon that fits a weapon slot and whose type none of them holds.
    bool IsNewWeaponType(const ItemClient::CItem* item) const;

    THintWatch<CharClient::CInventory, CharClient::IInventoryNotify> m_inventory{this, "HintWeaponSwap"};
};

// The weapon group of an equipment slot (0 to 10; 11 for a slot that holds
// no weapon).
uint32_t HintWeaponGroup(uint32_t equipSlot);

}  // namespace HintClient
