/*
 * Times how long a warrior stays at the third adrenaline stage and shows a lesson when the wait
 * runs out. Watch registers with the character and its profession; state changes start or cancel
 * the timer, and OnHintTimer decides what to show. Skill starts from the character complete the
 * lesson.
 */
#include "Game/Hint/HintAdrenaline.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_ADRENALINE_FULL_MS = 30000,
    HINT_ADRENALINE_BURST_SLOT = 12,
};

}  // namespace

CHintAdrenaline::CHintAdrenaline(CContext* context)
    : CHintCharacterKind(context, u"Kx2.Common.Hint.Warrior Adrenaline") {}

CHintAdrenaline::~CHintAdrenaline() = default;

void CHintAdrenaline::Watch() {
    CharClient::CCharacter* character = HintControlledCharacter();
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    // Other professions are never registered here, so the lesson stays idle for them.
    if (!profession || !profession->GetWarrior())
        return;
    WatchCharacter();
    m_profession.Set(profession);
}

void CHintAdrenaline::Unwatch() {
    m_profession.Clear();
    CHintCharacterKind::Unwatch();
}

bool CHintAdrenaline::IsFull() const {
    const CharClient::CProfession* profession = m_profession.Get();
    // Without a watched profession this answers false, so callers need no null check.
    return profession && profession->GetState() == CharClient::CHAR_PROFESSION_STATE_ADRENALINE_3;
}

void CHintAdrenaline::OnProfessionStateChanged(CharClient::CCharacter* character, uint32_t) {
    ASSERTMSG(character && character->GetProfession() == m_profession.Get(),
              "character->GetProfession() == m_profession");
    if (StopWhenDone() || !IsAvailable())
        return;
    if (IsFull()) {
        AddTimer(0, HINT_ADRENALINE_FULL_MS);
        return;
    }
    // Leaving the full stage closes the lesson and drops the wait, so the thirty seconds cannot be
    // pieced together from several spells.
    Withdraw();
    ClearTimers();
}

void CHintAdrenaline::OnProfessionDestroyed(CharClient::CCharacter*) {
    Stop();
}

void CHintAdrenaline::OnSkillStart(CharClient::CCharacter*, IAgent*, Def, uint32_t skillbarSlot,
                                   const CharCommon::ISkillAnimationData*) {
    if (!StopWhenDone() && skillbarSlot == HINT_ADRENALINE_BURST_SLOT)
        Complete();
}

void CHintAdrenaline::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    // The stage is read again when the timer fires.
    if (IsFull())
        Show();
    else
        Withdraw();
    ClearTimers();
}

}  // namespace HintClient
