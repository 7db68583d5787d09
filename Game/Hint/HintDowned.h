#pragma once
// The downed lesson: shown two seconds after the character went down; done
// when the character rallies by its own fight (revive kind 1); a defeat or
// any other revival closes it, so it shows again the next time.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintDowned final : public CHintCharacterKind {
public:
    explicit CHintDowned(CContext* context);
    ~CHintDowned() override;

    // CharClient::ICharacterNotify
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t kind) override;

protected:
    void Watch() override { WatchCharacter(); }
    void OnHintTimer(uint32_t id) override;
};

}  // namespace HintClient
