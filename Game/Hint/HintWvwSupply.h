#pragma once
// The lesson of world-versus-world supply: the hint shows when the supply
// counter widget is shown; carrying supply counts as learned; leaving
// combat withdraws it.

#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintWvwSupply final : public CHintCharacterKind, public CharClient::IInventoryNotify {
public:
    explicit CHintWvwSupply(CContext* context);

    void OnWvwSupplyCounterShown() override;

    // CharClient::ICharacterNotify: the combat flag.
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;

    // CharClient::IInventoryNotify
    void OnSupplyChanged(CharClient::CCharacter* owner, uint32_t supply) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

private:
    void Watch() override;
    void Unwatch() override;

    THintWatch<CharClient::CInventory, CharClient::IInventoryNotify> m_inventory{this, "HintWvwSupply"};
};

}  // namespace HintClient
