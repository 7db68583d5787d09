#pragma once
// The swimming lesson: shown fifteen seconds after the character went under
// water (asked again every five seconds until it shows), or at once when a
// fight starts under water; done when the player uses a skill under water;
// closed, with the wait cancelled, when the character leaves the water.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintUnderwater final : public CHintCharacterKind {
public:
    explicit CHintUnderwater(CContext* context);
    ~CHintUnderwater() override;

    // It watches the character even when done and stops on its first event.
    void Start() override;

    // CharClient::ICharacterNotify
    void OnMovementRecord(CharClient::CCharacter* character, const AgentCharStateChange& change) override;
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override;
    void OnSkillStart(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                      const CharCommon::ISkillAnimationData* anim) override;

protected:
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

private:
    bool m_underwater = false;
};

}  // namespace HintClient
