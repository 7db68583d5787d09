#include "Game/Hint/HintJumping.h"

#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

namespace {

enum : uint32_t {
    // The movement states: sliding on the ground, rising in a jump; the
    // air's first state.
    HINT_JUMPING_STATE_SLIDING = 1,
    HINT_JUMPING_STATE_AIR_FIRST = 3,
    HINT_JUMPING_STATE_RISING = 4,
    HINT_JUMPING_JUMPS_TO_LEARN = 2,
};

}  // namespace

CHintJumping::CHintJumping(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Jumping") {}

CHintJumping::~CHintJumping() = default;

void CHintJumping::OnLandSplat(CharClient::CCharacter*) {
    if (!StopWhenDone())
        ShowUnlessPaused();
}

void CHintJumping::OnMovementStateChanged(CharClient::CCharacter* character, uint32_t) {
    if (!StopWhenDone() && character->GetMovementState() == HINT_JUMPING_STATE_SLIDING)
        ShowUnlessPaused();
}

// A jump: from the ground up into the rising state.
void CHintJumping::OnMovementRecord(CharClient::CCharacter*, const AgentCharStateChange& change) {
    if (StopWhenDone())
        return;
    if (change.newState != HINT_JUMPING_STATE_RISING || change.oldState >= HINT_JUMPING_STATE_AIR_FIRST)
        return;
    if (++m_jumps >= HINT_JUMPING_JUMPS_TO_LEARN) {
        m_jumps = 0;
        Complete();
    }
}

// Once shown, the next jump completes it.
void CHintJumping::ShowUnlessPaused() {
    if (!IsAvailable() || IsPaused())
        return;
    Show();
    m_jumps = HINT_JUMPING_JUMPS_TO_LEARN;
}

}  // namespace HintClient
