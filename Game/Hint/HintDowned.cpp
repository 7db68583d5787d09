/*
 * Runs a short timer from OnDowned to OnHintTimer, which shows the hint; OnRally and OnDeath then
 * decide whether it is completed or merely closed.
 */
#include "Game/Hint/HintDowned.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_DOWNED_DELAY_MS = 2000,
    // The revival that teaches the lesson: the character rallied itself.
    HINT_DOWNED_REVIVE_KIND_RALLY = 1,
};

}  // namespace

CHintDowned::CHintDowned(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Downed") {}

CHintDowned::~CHintDowned() = default;

void CHintDowned::OnDowned(CharClient::CCharacter*, const CharClient::CharacterLifeEvent&) {
    if (!StopWhenDone() && IsAvailable())
        AddTimer(0, HINT_DOWNED_DELAY_MS);
}

void CHintDowned::OnDeath(CharClient::CCharacter*, const CharClient::CharacterLifeEvent&) {
    if (!StopWhenDone())
        Withdraw();
}

void CHintDowned::OnRally(CharClient::CCharacter*, uint32_t, uint8_t kind) {
    if (StopWhenDone())
        return;
    if (kind == HINT_DOWNED_REVIVE_KIND_RALLY)
        Complete();
    else
        Withdraw();
}

void CHintDowned::OnHintTimer(uint32_t) {
    // Returning here queues no new entry, so a hint that is paused when the timer fires is skipped
    // until OnDowned runs again.
    if (StopWhenDone() || IsPaused() || !IsAvailable())
        return;
    Show();
    ClearTimers();
}

}  // namespace HintClient
