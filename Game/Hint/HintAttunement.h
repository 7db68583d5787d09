#pragma once
// The attunement lesson of the profession that switches attunements: once
// the character has fought for more than five minutes in all (frame time in
// combat) and the fight ends, it shows; done when the player leaves the
// first attunement.

#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintAttunement final : public CHintCharacterKind,
                              public CharClient::IProfessionNotify,
                              public CharClient::ISkillbarNotify {
public:
    explicit CHintAttunement(CContext* context);
    ~CHintAttunement() override;

    void OnFrameTime(float seconds) override;

    // CharClient::ICharacterNotify
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;
    // CharClient::IProfessionNotify
    void OnProfessionStateChanged(CharClient::CCharacter* character, uint32_t oldState) override;
    void OnProfessionDestroyed(CharClient::CCharacter* character) override;
    // CharClient::ISkillbarNotify
    void OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t skillbarSlot,
                            const Content::ISkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::CCharacter* character) override;

    uint32_t GetCombatMs() const { return m_combatMs; }

protected:
    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    // The character and its profession, once the attunement slots are used.
    void WatchFighting();
    void ShowAndRestartCount();

    THintWatch<CharClient::CProfession, CharClient::IProfessionNotify> m_profession{this};
    THintWatch<CharClient::CSkillbar, CharClient::ISkillbarNotify> m_skillbar{this};
    bool m_inCombat = false;
    uint32_t m_combatMs = 0;
};

}  // namespace HintClient
