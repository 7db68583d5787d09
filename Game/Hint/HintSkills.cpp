/*
 * Waits on timer 0 while the player keeps a foe selected, then shows the hint if the bar can
 * already be used. The selection watch drives the timer and the character watch brings OnSkillEnd,
 * which completes the lesson whether or not the hint has shown.
 */
#include "Game/Hint/HintSkills.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillbar.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_SKILLS_DELAY_MS = 10000,
    HINT_SKILLS_WEAPON_SLOT = 5,
    HINT_SKILLS_ATTITUDE_FOE = 1,
};

}  // namespace

bool HintIsAttitudeToward(const IAgent* agent, uint32_t attitude) {
    CharClient::CContext* characters = CharClientContext();
    const CharClient::CCharacter* character = agent && characters ? characters->GetCharacterByAgent(agent) : nullptr;
    return character && character->GetAttitudeTowardControlled() == attitude;
}

CHintSkills::CHintSkills(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Skills") {}

CHintSkills::~CHintSkills() = default;

void CHintSkills::Watch() {
    WatchCharacter();
    m_selection.Set(AgentSelectionContextGet());
}

void CHintSkills::Unwatch() {
    m_selection.Clear();
    CHintCharacterKind::Unwatch();
}

void CHintSkills::OnLockedSelectionChanged(IAgent*) {
    if (StopWhenDone() || !IsAvailable() || !Character() || !m_selection)
        return;
    // A new selection cancels the running wait, so going from one foe to another starts the ten
    // seconds afresh, and selecting nothing or a non-foe leaves no timer.
    RemoveTimer(0);
    if (HintIsAttitudeToward(m_selection.Get()->GetSelection(), HINT_SKILLS_ATTITUDE_FOE))
        AddTimer(0, HINT_SKILLS_DELAY_MS);
}

void CHintSkills::OnSkillEnd(CharClient::CCharacter*, IAgent*, Def, uint32_t, const CharCommon::ISkillAnimationData*) {
    if (!StopWhenDone())
        Complete();
}

void CHintSkills::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    const CharClient::CSkillbar* skillbar = Character() ? Character()->GetSkillbar() : nullptr;
    if (!IsPaused() && skillbar && skillbar->GetSlotSkill(HINT_SKILLS_WEAPON_SLOT)) {
        Show();
        // With the selection no longer watched, another target can't arm the timer again; the
        // character stays watched so that OnSkillEnd can still complete the lesson.
        m_selection.Clear();
    } else {
        AddTimer(0, HINT_SKILLS_DELAY_MS);
    }
}

}  // namespace HintClient
