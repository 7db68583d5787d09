/*
 * Adds up an elementalist's time in combat and shows the attunement lesson when a fight ends with
 * enough of it. Watching happens in two stages: Watch registers with the skill bar, and
 * WatchFighting adds the character and profession once the first attunement slot holds a skill or
 * a later slot change calls for it. OnFlag5Changed switches the counting in OnFrameTime on and
 * off, and a profession state other than the first completes the lesson.
 */
#include "Game/Hint/HintAttunement.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"

#include <cmath>

namespace HintClient {

namespace {

enum : uint32_t {
    // The skill-bar slots of the attunements.
    HINT_ATTUNEMENT_SLOT_FIRST = 13,
    HINT_ATTUNEMENT_SLOT_SECOND = 14,
    HINT_ATTUNEMENT_STATE_FIRST = 1,
    HINT_ATTUNEMENT_COMBAT_MS = 300000,
    HINT_ATTUNEMENT_PAUSED_RETRY_MS = 10000,
};

}  // namespace

CHintAttunement::CHintAttunement(CContext* context)
    : CHintCharacterKind(context, u"Kx2.Common.Hint.Virozuzorida Attunement") {}

CHintAttunement::~CHintAttunement() = default;

void CHintAttunement::Watch() {
    CharClient::CCharacter* character = HintControlledCharacter();
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    if (!profession || !profession->GetElemental())
        return;
    // Registered before the slot is tested, because a character with an empty slot needs
    // OnSlotSkillChanged to start the rest later.
    m_skillbar.Set(character->GetSkillbar());
    const CharClient::CSkillbar* skillbar = m_skillbar.Get();
    if (IsAvailable() && skillbar && skillbar->GetSlotSkill(HINT_ATTUNEMENT_SLOT_FIRST))
        WatchFighting();
}

void CHintAttunement::Unwatch() {
    m_profession.Clear();
    m_skillbar.Clear();
    // The combat flag is reset but m_combatMs is not, so time already gathered survives a new
    // watch.
    m_inCombat = false;
    CHintCharacterKind::Unwatch();
}

void CHintAttunement::WatchFighting() {
    if (!WatchCharacter())
        return;
    m_profession.Set(Character()->GetProfession());
}

// Fractions of a millisecond are dropped, as are steps that are not finite.
void CHintAttunement::OnFrameTime(float seconds) {
    if (!m_inCombat || !(seconds > 0) || !std::isfinite(seconds) || !IsAvailable())
        return;
    // Summed as double so that a huge total stops at UINT32_MAX instead of wrapping. A frame of
    // 0.0167 seconds adds 16 ms.
    const double total = double(m_combatMs) + std::trunc(double(seconds) * 1000.0);
    m_combatMs = total < double(UINT32_MAX) ? uint32_t(total) : UINT32_MAX;
}

void CHintAttunement::OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) {
    ASSERTMSG(character == Character(), "character == m_character");
    if (StopWhenDone())
        return;
    m_inCombat = value != 0;
    // Short fights add up, as the end of a fight leaves the count alone. Exactly 300000 ms is not
    // enough; 300001 is.
    if (m_inCombat || m_combatMs <= HINT_ATTUNEMENT_COMBAT_MS)
        return;
    if (IsPaused())
        AddTimer(0, HINT_ATTUNEMENT_PAUSED_RETRY_MS);
    else
        ShowAndRestartCount();
}

void CHintAttunement::OnProfessionStateChanged(CharClient::CCharacter* character, uint32_t) {
    ASSERTMSG(character && character->GetProfession() == m_profession.Get(),
              "character->GetProfession() == m_profession");
    if (StopWhenDone())
        return;
    const CharClient::CProfession* profession = m_profession.Get();
    if (profession && profession->GetState() != HINT_ATTUNEMENT_STATE_FIRST)
        Complete();
}

void CHintAttunement::OnProfessionDestroyed(CharClient::CCharacter*) {
    Stop();
}

void CHintAttunement::OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t skillbarSlot,
                                         const Content::ISkillDef*) {
    ASSERTMSG(character && character->GetSkillbar() == m_skillbar.Get(), "character->GetSkillbar() == m_skillbar");
    if (StopWhenDone())
        return;
    const bool attunementSlot = skillbarSlot == HINT_ATTUNEMENT_SLOT_FIRST || skillbarSlot == HINT_ATTUNEMENT_SLOT_SECOND;
    // A set m_profession means the fighting watch already runs, so a further slot change does not
    // start it twice.
    if (attunementSlot && IsAvailable() && !m_profession)
        WatchFighting();
}

// The bar took this listener off itself.
void CHintAttunement::OnSkillbarDestroyed(CharClient::CCharacter*) {
    m_skillbar.Forget();
    Stop();
}

void CHintAttunement::OnHintTimer(uint32_t) {
    ShowAndRestartCount();
    ClearTimers();
}

void CHintAttunement::ShowAndRestartCount() {
    Show();
    // Showing it again takes another full count of combat time.
    m_combatMs = 0;
}

}  // namespace HintClient
