/*
 * Turns a level gain into a hint with two timers: the level notice starts the show timer, and
 * showing the hint starts the one that completes the lesson. Both end in the same timer handler,
 * which tells them apart by id.
 */
#include "Game/Hint/HintLevelUp.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

namespace {

constexpr uint32_t HINT_LEVEL_UP_SHOW_MS = 1000;
constexpr uint32_t HINT_LEVEL_UP_RETRY_MS = 1000;
constexpr uint32_t HINT_LEVEL_UP_LEARNED_MS = 60000;

}  // namespace

CHintLevelUp::CHintLevelUp(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Leveling Up") {}

void CHintLevelUp::Watch() {
    CharClient::CCharacter* character = HintControlledCharacter();
    m_coreStats.Set(character ? character->GetCoreStats() : nullptr);
}

// Only a gain is a level-up; a level taken away teaches nothing.
void CHintLevelUp::OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) {
    ASSERTMSG(character->GetCoreStats() == m_coreStats.Get(), "character->GetCoreStats() == m_coreStats");
    // The stats already hold the new level here: a rise from 5 to 6 comes with previousLevel 5 and
    // passes, a drop from 6 to 5 returns.
    if (StopWhenDone() || !m_coreStats || m_coreStats.Get()->GetLevel() <= previousLevel)
        return;
    AddTimer(TIMER_SHOW, HINT_LEVEL_UP_SHOW_MS);
}

void CHintLevelUp::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character->GetCoreStats() == m_coreStats.Get(), "character->GetCoreStats() == m_coreStats");
    m_coreStats.Clear();
}

void CHintLevelUp::OnHintTimer(uint32_t id) {
    if (StopWhenDone())
        return;
    if (id == TIMER_COMPLETE) {
        Complete();
        return;
    }
    // A pause delays the showing by a second at a time, and the minute until completion moves with
    // it.
    if (IsPaused()) {
        AddTimer(TIMER_SHOW, HINT_LEVEL_UP_RETRY_MS);
        return;
    }
    Show();
    AddTimer(TIMER_COMPLETE, HINT_LEVEL_UP_LEARNED_MS);
}

}  // namespace HintClient
