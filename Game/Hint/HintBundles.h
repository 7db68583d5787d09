#pragma once
// The bundle lesson: a carried bundle (equipment slot 26) shows it after a
// moment, and again thirty seconds after the player used a weapon skill
// while carrying it; done when the bundle is dropped or the weapon set
// changes.

#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintBundles final : public CHintCharacterKind, public CharClient::IInventoryNotify {
public:
    explicit CHintBundles(CContext* context);
    ~CHintBundles() override;

    // CharClient::ICharacterNotify
    void OnSkillBegin(CharClient::CCharacter* character, IAgent* target, Def skill) override;
    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) override;
    void OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override { Stop(); }

protected:
    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    bool IsCarrying() const;

    THintWatch<CharClient::CInventory, CharClient::IInventoryNotify> m_inventory{this, "HintBundles"};
};

}  // namespace HintClient
