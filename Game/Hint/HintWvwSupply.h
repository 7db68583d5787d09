#pragma once
// The lesson of world-versus-world supply: the hint shows when the supply
// counter widget is shown; carrying supply counts as learned; leaving
// combat withdraws it.

#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintWvwSupply final : public CHintKind,
                             public CharClient::ICharacterNotify,
                             public CharClient::IInventoryNotify {
public:
    explicit CHintWvwSupply(CContext* context);
    ~CHintWvwSupply() override { Stop(); }

    void OnWvwSupplyCounterShown() override;

    // CharClient::ICharacterNotify: the combat flag, and the end.
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;

    // CharClient::IInventoryNotify
    void OnSupplyChanged(CharClient::CCharacter* owner, uint32_t supply) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

private:
    void Watch() override;
    void Unwatch() override;

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
};

}  // namespace HintClient
