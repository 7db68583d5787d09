#pragma once
// The lesson of the world-versus-world score timer: the hint shows while
// the timer widget is visible and the controlled character is out of
// combat, and withdraws when the widget hides or combat begins; using the
// widget counts as learned.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintWvwScore final : public CHintCharacterKind {
public:
    explicit CHintWvwScore(CContext* context);

    void OnWvwScoreTimerVisible(bool visible) override;
    void OnWvwScoreTimerUsed() override;

    // CharClient::ICharacterNotify: the combat flag.
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;

private:
    void Watch() override { WatchCharacter(); }
};

}  // namespace HintClient
