#pragma once
// The healing lesson: shown when damage leaves the character below half
// of its health (not while downed); done when the player uses the healing
// skill (skill-bar slot 0); closed when the fight ends.

#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintHeal final : public CHintCharacterKind, public CharClient::IHealthNotify {
public:
    explicit CHintHeal(CContext* context);
    ~CHintHeal() override;

    // CharClient::ICharacterNotify
    void OnHealthCreated(CharClient::CCharacter* character) override;
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;
    void OnSkillStart(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                      const CharCommon::ISkillAnimationData* anim) override;
    // CharClient::IHealthNotify
    void OnHealthChanged(CharClient::CCharacter* character, float change, uint32_t kind,
                         const Content::ISkillDef* skillDef, IAgent* sourceAgent, uint32_t flags) override;
    void OnHealthDestroyed(CharClient::CCharacter* character) override;

protected:
    void Watch() override;
    void Unwatch() override;

private:
    THintWatch<CharClient::CHealth, CharClient::IHealthNotify> m_health{this};
};

}  // namespace HintClient
