#pragma once
// The lesson of the world-versus-world score timer: the hint shows while
// the timer widget is visible and the controlled character is out of
// combat, and withdraws when the widget hides or combat begins; using the
// widget counts as learned.

#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintWvwScore final : public CHintKind, public CharClient::ICharacterNotify {
public:
    explicit CHintWvwScore(CContext* context);
    ~CHintWvwScore() override { Stop(); }

    void OnWvwScoreTimerVisible(bool visible) override;
    void OnWvwScoreTimerUsed() override;

    // CharClient::ICharacterNotify: the combat flag, and the end.
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;

private:
    void Watch() override;
    void Unwatch() override;

    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace HintClient
