/*
 * Turns the character's movement records into a timed wait and a flag for being in the water.
 * Entering arms timer 0, leaving clears it and withdraws the hint, and the fight, skill and timer
 * handlers act only while the flag is set. Each handler asks StopWhenDone first, so a finished
 * lesson goes no further.
 */
#include "Game/Hint/HintUnderwater.h"

namespace HintClient {

namespace {

enum : uint32_t {
    // The medium of the water's states (deep water and the surface).
    HINT_UNDERWATER_MEDIUM_WATER = 2,
    HINT_UNDERWATER_DELAY_MS = 15000,
    HINT_UNDERWATER_RETRY_MS = 5000,
};

}  // namespace

CHintUnderwater::CHintUnderwater(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Underwater") {}

CHintUnderwater::~CHintUnderwater() = default;

void CHintUnderwater::Start() {
    Stop();
    if (FindDef())
        WatchCharacter();
}

void CHintUnderwater::Unwatch() {
    m_underwater = false;
    CHintCharacterKind::Unwatch();
}

void CHintUnderwater::OnMovementRecord(CharClient::CCharacter*, const AgentCharStateChange& change) {
    if (StopWhenDone())
        return;
    const bool wasIn = change.oldMedium == HINT_UNDERWATER_MEDIUM_WATER;
    const bool isIn = change.newMedium == HINT_UNDERWATER_MEDIUM_WATER;
    // Only crossing into or out of the medium counts: a record with medium 2 on both sides leaves
    // the running wait alone.
    if (isIn && !wasIn) {
        m_underwater = true;
        AddTimer(0, HINT_UNDERWATER_DELAY_MS);
    } else if (wasIn && !isIn) {
        ClearTimers();
        Withdraw();
        m_underwater = false;
    }
}

// A fight under water shows it at once.
void CHintUnderwater::OnFlag5Changed(CharClient::CCharacter*, uint32_t value) {
    if (!StopWhenDone() && value && m_underwater && !IsPaused())
        Show();
}

void CHintUnderwater::OnSkillStart(CharClient::CCharacter*, IAgent*, Def, uint32_t,
                                   const CharCommon::ISkillAnimationData*) {
    if (!StopWhenDone() && m_underwater)
        Complete();
}

void CHintUnderwater::OnHintTimer(uint32_t) {
    if (StopWhenDone() || !m_underwater)
        return;
    // The next try is armed before the checks, so a pause at 15 seconds leads to another look at
    // 20; after Show it is cleared again.
    AddTimer(0, HINT_UNDERWATER_RETRY_MS);
    if (!IsPaused() && IsAvailable()) {
        Show();
        ClearTimers();
    }
}

}  // namespace HintClient
