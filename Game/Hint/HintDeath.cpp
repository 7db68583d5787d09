/*
 * Turns a defeat into a delayed hint: OnDeath queues entry 0, OnHintTimer shows the hint when it
 * falls due, and OnRally completes or withdraws it.
 */
#include "Game/Hint/HintDeath.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_DEATH_DELAY_MS = 20000,
    HINT_DEATH_REVIVE_KIND_WAYPOINT = 4,
};

}  // namespace

CHintDeath::CHintDeath(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Death") {}

CHintDeath::~CHintDeath() = default;

void CHintDeath::OnDeath(CharClient::CCharacter*, const CharClient::CharacterLifeEvent&) {
    if (!StopWhenDone() && IsAvailable())
        AddTimer(0, HINT_DEATH_DELAY_MS);
}

void CHintDeath::OnRally(CharClient::CCharacter*, uint32_t, uint8_t kind) {
    if (StopWhenDone())
        return;
    if (kind == HINT_DEATH_REVIVE_KIND_WAYPOINT) {
        Complete();
        return;
    }
    Withdraw();
    ClearTimers();
}

void CHintDeath::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    // While hints are paused the full 20000 ms wait starts over, so the hint is postponed rather
    // than dropped.
    if (IsPaused())
        AddTimer(0, HINT_DEATH_DELAY_MS);
    else
        Show();
}

}  // namespace HintClient
