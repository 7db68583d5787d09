#pragma once
// The skill-unlocking lesson: a second after the player unlocked a skill
// it shows (asked again every five seconds until it does); done when that
// skill is placed on the skill bar.

#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintSkillUnlocking final : public CHintKind,
                                  public CharClient::ISkillMgrNotify,
                                  public CharClient::ISkillbarNotify {
public:
    explicit CHintSkillUnlocking(CContext* context);
    ~CHintSkillUnlocking() override;

    // CharClient::ISkillMgrNotify
    void OnSkillUnlocked(CharClient::ISkillMgr* skillMgr, const Content::ISkillDef* skillDef, bool hadProgress,
                         uint8_t value) override;
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override { Stop(); }
    // CharClient::ISkillbarNotify
    void OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t skillbarSlot,
                            const Content::ISkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::CCharacter* character) override;

protected:
    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    THintWatch<CharClient::CSkillMgr, CharClient::ISkillMgrNotify> m_skillMgr{this};
    THintWatch<CharClient::CSkillbar, CharClient::ISkillbarNotify> m_skillbar{this};
    const Content::ISkillDef* m_skill = nullptr;
};

}  // namespace HintClient
