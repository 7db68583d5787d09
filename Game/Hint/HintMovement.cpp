/*
 * Waits for the player to stand idle and then shows the hint; a notice that the character moves
 * completes the lesson instead.
 */
#include "Game/Hint/HintMovement.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_MOVEMENT_IDLE_MS = 120000,
    HINT_MOVEMENT_PAUSED_RETRY_MS = 20000,
};

}  // namespace

CHintMovement::CHintMovement(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Movement") {}

CHintMovement::~CHintMovement() = default;

void CHintMovement::Watch() {
    m_movement.Set(MovementContextGet());
    // If the hint does not apply yet, no timer starts here; a later idle notice can start it.
    if (IsAvailable())
        AddTimer(0, HINT_MOVEMENT_IDLE_MS);
}

void CHintMovement::OnIdleChanged(bool idle) {
    if (StopWhenDone() || !IsAvailable())
        return;
    if (!idle) {
        Complete();
        return;
    }
    // A running timer is kept, so repeated idle notices do not put the hint off.
    if (!HasTimer(0))
        AddTimer(0, HINT_MOVEMENT_IDLE_MS);
}

void CHintMovement::OnHintTimer(uint32_t id) {
    if (StopWhenDone())
        return;
    if (IsPaused())
        AddTimer(0, HINT_MOVEMENT_PAUSED_RETRY_MS);
    else
        Show();
}

}  // namespace HintClient
