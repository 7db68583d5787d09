#pragma once
// The adrenaline lesson of the profession that builds adrenaline: shown
// once the third adrenaline stage has lasted thirty seconds; done when the
// player uses the profession's burst skill (skill-bar slot 12); closed when
// the stage drops.

#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintAdrenaline final : public CHintCharacterKind, public CharClient::IProfessionNotify {
public:
    explicit CHintAdrenaline(CContext* context);
    ~CHintAdrenaline() override;

    // CharClient::ICharacterNotify
    void OnSkillStart(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                      const CharCommon::ISkillAnimationData* anim) override;
    // CharClient::IProfessionNotify
    void OnProfessionStateChanged(CharClient::CCharacter* character, uint32_t oldState) override;
    void OnProfessionDestroyed(CharClient::CCharacter* character) override;

protected:
    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    bool IsFull() const;

    THintWatch<CharClient::CProfession, CharClient::IProfessionNotify> m_profession{this};
};

}  // namespace HintClient
