#pragma once
// The life-force lesson of the profession that gathers life force: polled
// every second, shown once the resource has stayed full for two minutes;
// done when the player uses the profession's skill (skill-bar slot 12);
// closed while the resource is not full. A hint closed from the tray starts
// the polls again.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintLifeForce final : public CHintCharacterKind, public IHintContextNotify {
public:
    explicit CHintLifeForce(CContext* context);
    ~CHintLifeForce() override;

    // CharClient::ICharacterNotify
    void OnSkillStart(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                      const CharCommon::ISkillAnimationData* anim) override;
    // IHintContextNotify
    void OnHintClosed(uint32_t hintIndex, bool dismissOnly) override;
    void OnHintContextDestroyed() override { Stop(); }

protected:
    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    bool IsFull() const;

    THintWatch<CContext, IHintContextNotify> m_hints{this};
};

}  // namespace HintClient
