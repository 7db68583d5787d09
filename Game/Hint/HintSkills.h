#pragma once
// The skills lesson: ten seconds after the player locked on to a foe, with
// a weapon skill on the bar (skill-bar slot 5), it shows; done when any
// skill of the character finishes its activation.

#include "Game/AgentView/AvSelect.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintSkills final : public CHintCharacterKind, public IAgentSelectionNotify {
public:
    explicit CHintSkills(CContext* context);
    ~CHintSkills() override;

    // IAgentSelectionNotify
    void OnLockedSelectionChanged(IAgent* previous) override;
    // CharClient::ICharacterNotify
    void OnSkillEnd(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t value,
                    const CharCommon::ISkillAnimationData* anim) override;

protected:
    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    THintWatch<IAgentSelection, IAgentSelectionNotify> m_selection{this};
};

// Whether the controlled character's attitude toward the agent's character
// is the value; false for an agent that is not a character's.
bool HintIsAttitudeToward(const IAgent* agent, uint32_t attitude);

}  // namespace HintClient
