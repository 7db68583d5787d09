#pragma once
// The lesson of switching the skills of a slot: when the player unlocks a
// second skill for the healing slot's kind of skills while it holds one
// (palette type 9), it shows, out of combat; done when the player changes
// one of the first five slots.

#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintSkillSwitch final : public CHintCharacterKind,
                               public CharClient::ISkillMgrNotify,
                               public CharClient::ISkillbarNotify {
public:
    explicit CHintSkillSwitch(CContext* context);
    ~CHintSkillSwitch() override;

    // CharClient::ISkillMgrNotify
    void OnSkillUnlocked(CharClient::ISkillMgr* skillMgr, const Content::ISkillDef* skillDef, bool hadProgress,
                         uint8_t value) override;
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override { Stop(); }
    // CharClient::ICharacterNotify
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;
    // CharClient::ISkillbarNotify
    void OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t skillbarSlot,
                            const Content::ISkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::CCharacter* character) override;

protected:
    void Watch() override { m_skillMgr.Set(HintControlledSkillMgr()); }
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    // Shown: the bar is watched for the lesson, the unlocks no more.
    void ShowAndWatchBar();
    void ShowOrWait();

    THintWatch<CharClient::CSkillMgr, CharClient::ISkillMgrNotify> m_skillMgr{this};
    THintWatch<CharClient::CSkillbar, CharClient::ISkillbarNotify> m_skillbar{this};
    uint32_t m_unlocks = 0;
};

}  // namespace HintClient
