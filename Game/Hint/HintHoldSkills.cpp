/*
 * Judges a finished skill by the charge stage it reached: the last one completes the hint, falling
 * short shows it or, in combat or while paused, sets m_pending so that OnFlag5Changed can show it
 * later.
 */
#include "Game/Hint/HintHoldSkills.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"

namespace HintClient {

CHintHoldSkills::CHintHoldSkills(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Hold Skills") {}

CHintHoldSkills::~CHintHoldSkills() = default;

void CHintHoldSkills::Unwatch() {
    m_pending = false;
    CHintCharacterKind::Unwatch();
}

// A skill without charge stages, or without its animation, teaches nothing.
void CHintHoldSkills::OnSkillEnd(CharClient::CCharacter* character, IAgent*, Def, uint32_t chargeStage,
                                 const CharCommon::ISkillAnimationData* anim) {
    ASSERTMSG(character == Character(), "character == m_character");
    if (StopWhenDone() || !IsAvailable() || m_pending)
        return;
    const CharCommon::PackAnimSequenceData* sequence = anim ? anim->GetAnimationData() : nullptr;
    const uint32_t stages = sequence ? sequence->chargeStages.Count() : 0;
    if (!stages)
        return;
    // With three stages the last is index 2; a skill with a single stage leaves this null, so it
    // can show the hint but not complete it.
    const CharCommon::PackAnimSequenceChargeStage* last = stages > 1 ? anim->GetChargeStage(stages - 1) : nullptr;
    if (last && chargeStage >= last->endingChargeLevel) {
        Complete();
        return;
    }
    if (!HintIsInCombat(character) && !IsPaused())
        Show();
    else
        m_pending = true;
}

void CHintHoldSkills::OnFlag5Changed(CharClient::CCharacter*, uint32_t value) {
    // A pause at this moment keeps m_pending set, so the next clearing of the flag tries again.
    if (StopWhenDone() || value || !m_pending || IsPaused())
        return;
    Show();
    m_pending = false;
}

}  // namespace HintClient
