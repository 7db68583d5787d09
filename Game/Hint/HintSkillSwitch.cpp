/*
 * Runs the lesson on changing skills. An unlock of the right palette type shows the hint, waits
 * for a fight or a pause to end, or, while slot 1 has no skill, is counted. Showing it from here
 * swaps the skill manager watch for one on the skillbar, where a change in slots 0 to 4 teaches
 * the lesson.
 */
#include "Game/Hint/HintSkillSwitch.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Hint/HintSkillUnlocking.h"

namespace HintClient {

namespace {

enum : uint32_t {
    // The palette type of the skills the lesson is about, and their slot.
    HINT_SKILL_SWITCH_PALETTE_TYPE = 9,
    HINT_SKILL_SWITCH_SLOT = 1,
    // Slots below this are the ones the lesson teaches to change.
    HINT_SKILL_SWITCH_SLOTS_TAUGHT = 5,
    HINT_SKILL_SWITCH_RETRY_MS = 10000,
};

}  // namespace

CHintSkillSwitch::CHintSkillSwitch(CContext* context)
    : CHintCharacterKind(context, u"Kx2.Common.Hint.Switching Skills") {}

CHintSkillSwitch::~CHintSkillSwitch() = default;

void CHintSkillSwitch::Unwatch() {
    m_skillMgr.Clear();
    m_skillbar.Clear();
    m_unlocks = 0;
    CHintCharacterKind::Unwatch();
}

void CHintSkillSwitch::OnSkillUnlocked(CharClient::ISkillMgr* skillMgr, const Content::ISkillDef* skillDef, bool,
                                       uint8_t) {
    // A watched character means the end of a fight is already awaited, so further unlocks are
    // ignored.
    if (StopWhenDone() || !IsAvailable() || Character() || !skillMgr)
        return;
    if (skillMgr->GetSkillPaletteType(skillDef) != HINT_SKILL_SWITCH_PALETTE_TYPE)
        return;
    CharClient::CSkillbar* skillbar = HintControlledSkillbar();
    if (!skillbar || !skillbar->GetSlotSkill(HINT_SKILL_SWITCH_SLOT)) {
        // The first such unlock only raises the count; from the second on the bar is watched.
        if (++m_unlocks > 1)
            m_skillbar.Set(skillbar);
        return;
    }
    if (HintIsInCombat(HintControlledCharacter()))
        WatchCharacter();
    else
        ShowOrWait();
}

// The fight the lesson waited for ended.
void CHintSkillSwitch::OnFlag5Changed(CharClient::CCharacter*, uint32_t value) {
    if (StopWhenDone() || value)
        return;
    if (IsPaused()) {
        AddTimer(0, HINT_SKILL_SWITCH_RETRY_MS);
        return;
    }
    ShowAndWatchBar();
    m_character.Clear();
}

void CHintSkillSwitch::OnSlotSkillChanged(CharClient::CCharacter*, uint32_t skillbarSlot, const Content::ISkillDef*) {
    if (StopWhenDone() || skillbarSlot >= HINT_SKILL_SWITCH_SLOTS_TAUGHT)
        return;
    // A count of 2 or more means the bar is watched because of the unlocks, so this change starts
    // the timer. Zeroing the count lets the next one complete the lesson.
    if (m_unlocks > 1) {
        AddTimer(0, HINT_SKILL_SWITCH_RETRY_MS);
        m_unlocks = 0;
    } else {
        Complete();
    }
}

void CHintSkillSwitch::OnSkillbarDestroyed(CharClient::CCharacter*) {
    m_skillbar.Forget();
    Stop();
}

void CHintSkillSwitch::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    if (IsPaused())
        AddTimer(0, HINT_SKILL_SWITCH_RETRY_MS);
    else
        Show();
}

void CHintSkillSwitch::ShowOrWait() {
    if (IsPaused())
        AddTimer(0, HINT_SKILL_SWITCH_RETRY_MS);
    else
        ShowAndWatchBar();
}

void CHintSkillSwitch::ShowAndWatchBar() {
    Show();
    m_skillbar.Set(HintControlledSkillbar());
    m_skillMgr.Clear();
}

}  // namespace HintClient
