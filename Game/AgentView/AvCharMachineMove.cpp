// The animation machine's choice of the movement state each frame.

#include "Game/AgentView/AvCharMachine.h"

#include "Core/Common/Assert.h"

#include <limits>

namespace AgentView {

using namespace AvChar;

namespace {

// The table's entry, or no state (reported) for an index past its end.
template <size_t N>
uint32_t AvMoveStateAt(const std::array<uint32_t, N>& table, uint32_t index, const char* assertion) {
    if (index >= N) {
        ASSERTMSG(false, assertion);
        return CHAR_STATE_NONE;
    }
    return table[index];
}

}  // namespace

bool CAvCharMachine::CanChooseMovement() const {
    if (m_owner->IsDead())
        return false;
    // A queued action is about to replace the one playing, so when there is one its body coverage
    // decides.
    const bool fullBody =
        m_owner->IsActionQueued() ? m_owner->IsFullBodyActionQueued() : m_owner->IsFullBodyActionPlaying();
    if (fullBody || m_request.state != CHAR_STATE_NONE)
        return false;
    const bool stateFree = m_stateSlot.state == CHAR_STATE_NONE || StateSlotOver() ||
                           (m_stateSlot.flags & (CHAR_SLOT_MOVE_REPLACES_A | CHAR_SLOT_MOVE_REPLACES_B));
    const bool transitionFree = m_transitionSlot.state == CHAR_STATE_NONE || TransitionSlotOver() ||
                                (m_transitionSlot.options & (CHAR_SLOT_MOVE_REPLACES_A | CHAR_SLOT_MOVE_REPLACES_B));
    return stateFree && transitionFree;
}

// Tells the two replace bits apart. Either one lets movement replace a running state or
// transition, but under CHAR_SLOT_MOVE_REPLACES_B the standing idles must still wait: walking off
// interrupts it, standing still does not.
bool CAvCharMachine::IdlingAllowed() const {
    if (!StateSlotOver() && (m_stateSlot.flags & CHAR_SLOT_MOVE_REPLACES_B))
        return false;
    return !(m_transitionSlot.state != CHAR_STATE_NONE && !TransitionSlotOver() &&
             (m_transitionSlot.options & CHAR_SLOT_MOVE_REPLACES_B));
}

void CAvCharMachine::SetJumpFromCurrentDirection() {
    // With no current direction the index lies past the table, and the jump goes straight.
    m_jumpDirection = m_currentDirection2d < DIRECTIONS_2D ? s_jumpFromDirection2d[m_currentDirection2d]
                                                           : JUMP_DIRECTION_STRAIGHT;
}

uint32_t CAvCharMachine::ChooseAirState(const std::array<uint32_t, JUMP_DIRECTIONS>& table) {
    // The direction is taken once and then held through jump and fall; steering in the air does
    // not change it until OnLand unsets it.
    if (m_jumpDirection == JUMP_DIRECTION_UNSET)
        SetJumpFromCurrentDirection();
    return AvMoveStateAt(table, m_jumpDirection, "jumpDirection < JUMP_DIRECTIONS");
}

// The order is the priority: a pending jump beats limping, and limping ignores speed.
uint32_t CAvCharMachine::ChooseGroundMovingState() {
    if (m_owner->IsJumpPending()) {
        SetJumpFromCurrentDirection();
        return AvMoveStateAt(s_stateAirJumpPrepare, m_jumpDirection, "jumpDirection < JUMP_DIRECTIONS");
    }
    if (m_owner->HasCondition(CONDITION_LIMP))
        return AvMoveStateAt(s_stateGroundLimp, m_direction2d, "m_direction2d < arrsize(s_stateGroundLimp)");
    float runSpeed = PLAYER_RUN_SPEED;
    float sprintSpeed = PLAYER_SPRINT_SPEED;
    if (!m_owner->IsPlayer() && !m_owner->IsMonsterPlayerClone()) {
        // Infinity is above any finite speed, so a non-player never sprints, and without a
        // definition it never runs either. A definition speed of 100 puts the run at 120, so 119.9
        // still walks.
        sprintSpeed = std::numeric_limits<float>::infinity();
        float definitionSpeed = 0.0f;
        if (m_owner->GetDefinitionSpeed(&definitionSpeed)) {
            runSpeed = definitionSpeed + 20.0f;
        } else {
            ASSERTMSG(false, "speciesDef");
            runSpeed = std::numeric_limits<float>::infinity();
        }
    }
    // Sprint is tested first because a sprinting speed also passes the run test.
    if (m_speed >= sprintSpeed)
        return AvMoveStateAt(s_stateGroundSprint, m_direction2d, "m_direction2d < DIRECTIONS_2D");
    if (m_speed >= runSpeed)
        return AvMoveStateAt(s_stateGroundRun, m_direction2d, "m_direction2d < DIRECTIONS_2D");
    return AvMoveStateAt(s_stateGroundWalk, m_direction2d, "m_direction2d < DIRECTIONS_2D");
}

uint32_t CAvCharMachine::ChooseWaterStandingState(bool idling) const {
    // In water even the downed pose waits for idling, unlike on the ground.
    if (!idling)
        return CHAR_STATE_NONE;
    if (m_owner->IsDowned())
        return CHAR_STATE_WATER_DOWNED_ALERT;
    return m_owner->IsAlert() ? CHAR_STATE_WATER_ALERT : CHAR_STATE_WATER_IDLE;
}

// Downed, a jump and a turn are returned without regard to idling; the plain idle and alert states
// wait for it. Being downed hides a pending jump, which then leaves m_jumpDirection unchanged.
uint32_t CAvCharMachine::ChooseGroundStandingState(bool idling) {
    if (m_owner->IsDowned())
        return CHAR_STATE_GROUND_DOWNED_ALERT;
    if (m_owner->IsJumpPending()) {
        m_jumpDirection = JUMP_DIRECTION_STRAIGHT;
        return CHAR_STATE_AIR_JUMP_PREPARE;
    }
    const float turnRate = m_owner->GetTurnRate();
    if (turnRate > 0.0f)
        return CHAR_STATE_GROUND_TURN_LEFT;
    if (turnRate < 0.0f)
        return CHAR_STATE_GROUND_TURN_RIGHT;
    if (!idling)
        return CHAR_STATE_NONE;
    return m_owner->IsAlert() ? CHAR_STATE_GROUND_ALERT : CHAR_STATE_GROUND_IDLE;
}

// Asks the gate first, then maps the movement mode to a state. An unlisted mode, or a standing one
// while idling is not allowed, can reach the request with CHAR_STATE_NONE.
void CAvCharMachine::ChooseMovementState() {
    if (!CanChooseMovement())
        return;
    const bool idling = IdlingAllowed();
    uint32_t state = CHAR_STATE_NONE;
    switch (m_owner->GetMovementMode()) {
    case MOVE_MODE_GROUND_STANDING:
        state = ChooseGroundStandingState(idling);
        break;
    case MOVE_MODE_GROUND_SLIDING:
        state = AvMoveStateAt(s_stateGroundSlide, m_direction2d, "m_direction2d < arrsize(s_stateGroundSlide)");
        break;
    case MOVE_MODE_GROUND_MOVING:
        state = ChooseGroundMovingState();
        break;
    case MOVE_MODE_FALLING:
        // The tumble has no directions, so it leaves m_jumpDirection as it is; the ordinary fall
        // sets it on first use.
        state = m_owner->GetScaledMovement().z >= TUMBLE_SPEED ? CHAR_STATE_AIR_FALL_TUMBLE
                                                                : ChooseAirState(s_stateAirFall);
        break;
    case MOVE_MODE_JUMPING:
        state = ChooseAirState(s_stateAirJump);
        break;
    case MOVE_MODE_UNDERWATER_STANDING:
        state = ChooseWaterStandingState(idling);
        break;
    case MOVE_MODE_UNDERWATER_SWIMMING:
        // With this flag set the character takes the standing water states although its mode is
        // swimming.
        if (m_owner->IsActionFlag8())
            state = ChooseWaterStandingState(idling);
        else if (m_owner->HasCondition(CONDITION_LIMP) || m_owner->IsDowned())
            state = AvMoveStateAt(s_stateWaterLimp, m_direction3d, "m_direction3d < arrsize(s_stateWaterLimp)");
        else
            state = AvMoveStateAt(s_stateWaterSwim, m_direction3d, "m_direction3d < arrsize(s_stateWaterSwim)");
        break;
    case MOVE_MODE_SURFACE_STANDING:
        // No prepare state is chosen on the surface; the direction is stored for the jump states
        // that follow.
        if (m_owner->IsJumpPending())
            m_jumpDirection = JUMP_DIRECTION_STRAIGHT;
        if (idling)
            state = CHAR_STATE_WATER_SURFACE_IDLE;
        break;
    case MOVE_MODE_SURFACE_SWIMMING:
        if (m_owner->IsJumpPending())
            SetJumpFromCurrentDirection();
        state = AvMoveStateAt(s_stateWaterSurfaceSwim, m_direction2d,
                              "m_direction2d < arrsize(s_stateWaterSurfaceSwim)");
        break;
    default:
        break;
    }
    RequestMovementState(__LINE__, state);
}

}  // namespace AgentView
