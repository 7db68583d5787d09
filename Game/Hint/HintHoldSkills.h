#pragma once
// The lesson of holding skills to charge them: a charged skill released
// before its last charge stage shows it (out of combat; after the fight
// otherwise); released at its last stage it teaches it.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintHoldSkills final : public CHintCharacterKind {
public:
    explicit CHintHoldSkills(CContext* context);
    ~CHintHoldSkills() override;

    // CharClient::ICharacterNotify
    void OnSkillEnd(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t chargeStage,
                    const CharCommon::ISkillAnimationData* anim) override;
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;

protected:
    void Watch() override { WatchCharacter(); }
    void Unwatch() override;

private:
    bool m_pending = false;
};

}  // namespace HintClient
