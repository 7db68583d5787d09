#pragma once
// The defeat lesson: shown twenty seconds after the character was
// defeated; done when the character is revived at a waypoint (revive kind
// 4); any other revival closes it and cancels the wait.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintDeath final : public CHintCharacterKind {
public:
    explicit CHintDeath(CContext* context);
    ~CHintDeath() override;

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t kind) override;

protected:
    void Watch() override { WatchCharacter(); }
    void OnHintTimer(uint32_t id) override;
};

}  // namespace HintClient
