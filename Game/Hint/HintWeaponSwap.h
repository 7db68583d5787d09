#pragma once
// The weapon-swap lesson: once the character has a second weapon set, the
// second time it leaves its combat stance the lesson shows; done when the
// player swaps the weapon sets.

#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintWeaponSwap final : public CHintCharacterKind, public CharClient::IInventoryNotify {
public:
    explicit CHintWeaponSwap(CContext* context);
    ~CHintWeaponSwap() override;

    // CharClient::ICharacterNotify
    void OnLeaveCombatStance(CharClient::CCharacter* character) override;
    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) override;
    void OnWeaponSwap(CharClient::CCharacter* owner) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override { Stop(); }

protected:
    void Watch() override;
    void Unwatch() override;

private:
    THintWatch<CharClient::CInventory, CharClient::IInventoryNotify> m_inventory{this, "HintWeaponSwap"};
    bool m_secondSet = false;
    uint32_t m_stanceEnds = 0;
};

}  // namespace HintClient
