#pragma once
// The jumping lesson: shown after a hard landing or when the character
// starts sliding; two jumps before it ever showed, or one after, make it
// done. The demo build never makes it.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintJumping final : public CHintCharacterKind {
public:
    explicit CHintJumping(CContext* context);
    ~CHintJumping() override;

    // CharClient::ICharacterNotify
    void OnLandSplat(CharClient::CCharacter* character) override;
    void OnMovementStateChanged(CharClient::CCharacter* character, uint32_t previousState) override;
    void OnMovementRecord(CharClient::CCharacter* character, const AgentCharStateChange& change) override;

protected:
    void Watch() override { WatchCharacter(); }

private:
    void ShowUnlessPaused();

    uint32_t m_jumps = 0;
};

}  // namespace HintClient
