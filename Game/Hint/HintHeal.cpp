/*
 * Follows two objects, the controlled character and its health, and reacts to both. A loss
 * reported by the health may show the hint, a skill start from the character may complete it, and
 * a cleared flag 5 withdraws it.
 */
#include "Game/Hint/HintHeal.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

namespace {

constexpr float HINT_HEAL_HEALTH_SHARE = 0.5f;
constexpr uint32_t HINT_HEAL_SKILLBAR_SLOT = 0;

}  // namespace

CHintHeal::CHintHeal(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Healing") {}

CHintHeal::~CHintHeal() = default;

void CHintHeal::Watch() {
    if (WatchCharacter())
        m_health.Set(Character()->GetHealth());
}

void CHintHeal::Unwatch() {
    // The base class leaves only the character, so the health has to be left here.
    m_health.Clear();
    CHintCharacterKind::Unwatch();
}

// The health arrives after the character at times.
void CHintHeal::OnHealthCreated(CharClient::CCharacter* character) {
    if (!StopWhenDone())
        m_health.Set(character->GetHealth());
}

void CHintHeal::OnFlag5Changed(CharClient::CCharacter*, uint32_t value) {
    if (!StopWhenDone() && !value)
        Withdraw();
}

void CHintHeal::OnSkillStart(CharClient::CCharacter*, IAgent*, Def, uint32_t skillbarSlot,
                             const CharCommon::ISkillAnimationData*) {
    if (!StopWhenDone() && IsAvailable() && skillbarSlot == HINT_HEAL_SKILLBAR_SLOT)
        Complete();
}

// A health without a maximum is never below half of it.
void CHintHeal::OnHealthChanged(CharClient::CCharacter* character, float change, uint32_t, const Content::ISkillDef*,
                                IAgent*, uint32_t) {
    ASSERTMSG(character == Character(), "character == m_character");
    if (StopWhenDone() || !IsAvailable() || !character || character->IsDowned() || !m_health)
        return;
    const CharClient::CHealth* health = m_health.Get();
    const float maximum = health->GetHealthMax();
    // With a maximum of 10000 the limit is 5000: 4999 shows the hint, exactly 5000 does not. A
    // positive change is ignored even when the health is still below the limit.
    if (change <= 0 && maximum > 0 && health->GetHealth() < HINT_HEAL_HEALTH_SHARE * maximum && !IsPaused())
        Show();
}

void CHintHeal::OnHealthDestroyed(CharClient::CCharacter*) {
    m_health.Clear();
    Stop();
}

}  // namespace HintClient
