/*
 * Links one remembered skill to two sources of notices. An accepted unlock stores the definition
 * in m_skill and arms timer 0, and a later slot change completes the lesson only if that slot now
 * holds the same definition. The unlock, slot and timer handlers ask StopWhenDone first, and
 * Unwatch drops the stored skill with both watches.
 */
#include "Game/Hint/HintSkillUnlocking.h"


namespace HintClient {

namespace {

enum : uint32_t {
    HINT_SKILL_UNLOCKING_DELAY_MS = 1000,
    HINT_SKILL_UNLOCKING_RETRY_MS = 5000,
};

}  // namespace

CHintSkillUnlocking::CHintSkillUnlocking(CContext* context)
    : CHintKind(context, u"Kx2.Common.Hint.Skill Unlocking") {}

CHintSkillUnlocking::~CHintSkillUnlocking() = default;

void CHintSkillUnlocking::Watch() {
    m_skillMgr.Set(HintControlledSkillMgr());
    m_skillbar.Set(HintControlledSkillbar());
}

void CHintSkillUnlocking::Unwatch() {
    m_skillMgr.Clear();
    m_skillbar.Clear();
    m_skill = nullptr;
}

void CHintSkillUnlocking::OnSkillUnlocked(CharClient::ISkillMgr*, const Content::ISkillDef* skillDef,
                                          bool hadProgress, uint8_t) {
    if (StopWhenDone() || !hadProgress || !skillDef)
        return;
    // A later unlock replaces the earlier one, so placing the earlier skill no longer completes
    // the lesson.
    m_skill = skillDef;
    AddTimer(0, HINT_SKILL_UNLOCKING_DELAY_MS);
}

void CHintSkillUnlocking::OnSlotSkillChanged(CharClient::CCharacter*, uint32_t skillbarSlot,
                                             const Content::ISkillDef*) {
    if (StopWhenDone())
        return;
    const CharClient::CSkillbar* skillbar = m_skillbar.Get();
    if (m_skill && skillbar && skillbar->GetSlotSkill(skillbarSlot) == m_skill)
        Complete();
}

void CHintSkillUnlocking::OnSkillbarDestroyed(CharClient::CCharacter*) {
    m_skillbar.Forget();
    Stop();
}

void CHintSkillUnlocking::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    // Armed before the check, so a paused or unavailable hint is asked again; ClearTimers takes
    // this retry back once the hint shows.
    AddTimer(0, HINT_SKILL_UNLOCKING_RETRY_MS);
    if (!IsPaused() && IsAvailable()) {
        Show();
        ClearTimers();
    }
}

}  // namespace HintClient
