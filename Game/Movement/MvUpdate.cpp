// The per-frame update of the movement context: input, facing and move,
// jump, evade and about-face, and the limited hand-over to the character.

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Movement/MvMovementContext.h"

#include <cmath>
#include <limits>

namespace Movement {

namespace {

// Radians per second, 120 degrees: a full circle takes 3 s at turn 1.
constexpr float s_mvTurnSpeed = 2.0943952f;

// The direction constants, computed once from their angles.
struct MvAngles {
    float cos30, sin30, cos45, sin45, cos7_5, cos1;
};

float MvCosDeg(double degrees) {
    return static_cast<float>(std::cos(degrees * 3.14159265358979323846 / 180.0));
}

// The sines come from the complementary cosine: sin 30 is cos 60, sin 45 is cos 45. The dot
// product of two unit vectors falls as their angle grows, so "below cos1" means more than one
// degree apart.
const MvAngles s_mvAngles = {MvCosDeg(30.0), MvCosDeg(60.0), MvCosDeg(45.0),
                             MvCosDeg(45.0), MvCosDeg(7.5),  MvCosDeg(1.0)};

// The limit is on the squared length, so vectors up to 0.01 long count as zero.
bool MvIsZero(const Vec3& v) {
    return MathLengthSq(v) <= 0.0001f;
}

// Share of the full turn speed after turnTime seconds of turning while moving. An infinite time
// gives 1.
float MvTurnRamp(float turnTime) {
    if (turnTime < 0.5f)
        return 0.425f;
    if (turnTime < 0.75f)
        return 0.565f;
    if (turnTime < 1.0f)
        return 0.752f;
    return 1.0f;
}

// Keeps a direction the character can take: a unit vector reported and
// replaced by the fallback when it is not one.
Vec3 MvCheckedUnit(const Vec3& v, const Vec3& fallback, const char* what) {
    if (MathIsUnitVector(v, 0.01f))
        return v;
    LogMsg(LOG_SEVERITY_ERROR, "Movement: %s %f %f %f is not a unit vector", what, v.x, v.y, v.z);
    return fallback;
}

}  // namespace

// Follow comes before input because a followed agent replaces the controls, and input before evade
// and move because both read m_input and m_turn of this frame.
void CContext::Update(float seconds, bool force) {
    // Character notifications can ask for an update while one is running; the nested call returns
    // here.
    if (m_flags & MV_FLAG_UPDATING)
        return;
    if (!m_controlledChar) {
        // Between characters: wait for the next one to be controlled.
        m_controlledChar = m_world->GetControlledCharacter();
        if (!m_controlledChar)
            return;
        m_controlledChar->AddNotify(this);
        SyncFromAgent();
        RefreshIdle();
    }
    m_flags |= MV_FLAG_UPDATING;
    UpdateFollow();
    UpdateInput(seconds);
    // The request lasts one update: a jump that is not possible now is dropped, not kept for
    // later.
    if (m_flags & MV_FLAG_JUMP) {
        if (CanMove() && m_controlledChar->IsVisualReady())
            m_controlledChar->Jump();
        m_flags &= ~MV_FLAG_JUMP;
    }
    if (m_flags & (MV_FLAG_EVADE | MV_FLAG_EVADE_TAP)) {
        Evade(m_input, m_turn, (m_flags & MV_FLAG_EVADE) != 0);
        m_flags &= ~(MV_FLAG_EVADE | MV_FLAG_EVADE_TAP);
    }
    // These defaults matter when MoveStep does not run: mode 5 stays as it is and steering mode 6
    // ends, unless the about-face hold keeps it on.
    MoveOut out{false, (m_flags & MV_FLAG_STEER_MODE_5) != 0};
    bool heldBack = false;
    if (m_flags & MV_FLAG_INPUT_HELD_BACK) {
        // Held-back input is freed only by letting go: from (0, 1, 0) to zero counts, from forward
        // to forward with a strafe does not. Stopping a turn also counts.
        const bool released = (!MvIsZero(m_lastInput) && MathLengthSq(m_input) == 0.0f) ||
                              (m_lastTurn != 0.0f && m_turn == 0.0f);
        if (released)
            m_flags &= ~MV_FLAG_INPUT_HELD_BACK;
        else
            heldBack = true;
    }
    if (heldBack) {
        SyncFromAgent();
    } else if (CanMove()) {
        if (m_flags & MV_FLAG_ABOUT_FACE)
            AboutFace();
        else
            out = MoveStep(seconds, force);
    } else {
        const Vec3 forward = CameraForward(true);
        float distanceSq = 0.0f;
        const Vec3 target = TargetDirection(&distanceSq);
        // The returned move is dropped. The call is made because WantedMove clears m_input when no
        // move results, and then the action below is not cancelled.
        WantedMove(WantedFacing(seconds, target, forward), target, distanceSq);
        if (MathLengthSq(m_input) != 0.0f || m_turn != 0.0f) {
            m_controlledChar->CancelAction();
            // With the last input zeroed, a key still held counts as changed input once the
            // character can move again.
            m_lastInput = {};
            m_lastTurn = 0.0f;
        }
        SyncFromAgent();
    }
    UpdateCamera(out);
    m_flags &= ~MV_FLAG_UPDATING;
}

void CContext::UpdateFollow() {
    IAgent* chase = m_world->GetActionChaseTarget();
    // A null chase target ends the follow, and the controls count again in this same update.
    if (chase != m_follow)
        m_follow = chase;
}

void CContext::UpdateInput(float seconds) {
    m_input = {};
    m_turn = 0.0f;
    // Full forward is enough to follow, since WantedFacing points the character at the agent.
    // m_walk and the turn timers keep their values meanwhile.
    if (m_follow) {
        m_input = Vec3{0.0f, 1.0f, 0.0f};
        return;
    }
    const auto& k = m_keyState;
    // Auto-run, the forward key and both buttons give one forward together, so a single back key
    // cancels them to 0.
    const float forward = (k[MV_KEY_AUTO_RUN] || k[MV_KEY_FORWARD] || BothButtonsHeld()) ? 1.0f : 0.0f;
    const Vec2 stick = m_world->GetStick(0);
    Vec3 in{static_cast<float>(k[MV_KEY_STRAFE_RIGHT]) - static_cast<float>(k[MV_KEY_STRAFE_LEFT]) + stick.x,
            forward - static_cast<float>(k[MV_KEY_BACKWARD]) + stick.y, 0.0f};
    const uint32_t mode = m_controlledChar->GetMovementMode();
    if (mode == MV_MODE_UNDER_WATER || mode == MV_MODE_WATER_SURFACE) {
        m_walk = 0;
        // Positive z is down: WantedMove passes it on as the move's z and drops negative values at
        // the surface. In water the walk control means down, so walking is switched off.
        in.z = static_cast<float>(k[MV_KEY_DOWN_WALK]) - static_cast<float>(k[MV_KEY_UP]);
    } else if (m_flags & MV_FLAG_STEER_MODE_5) {
        // The stick walks below 0.7 of its travel (0.49 squared): (0.5, 0.4) gives 0.41 and walks.
        m_walk = (stick.x * stick.x + stick.y * stick.y) < 0.49f ? 1 : 0;
    } else {
        m_walk = k[MV_KEY_DOWN_WALK];
    }
    const float turnKeys = static_cast<float>(k[MV_KEY_TURN_RIGHT]) - static_cast<float>(k[MV_KEY_TURN_LEFT]);
    // Turn keys strafe while the facing is locked or steered with the right button. Otherwise they
    // turn, and a standing character turns only if it can do so in place.
    if ((m_flags & MV_FLAG_FACING_LOCKED) || (RightButtonHeld() && !m_world->IsCameraInputActive())) {
        in.x += turnKeys;
    } else if (in.x != 0.0f || in.y != 0.0f || m_controlledChar->AgentCanTurnInPlace()) {
        // A positive turn raises the facing angle in WantedFacing, so the right key gives a
        // negative one.
        m_turn = -turnKeys;
        if (m_world->GetPrefFlag(MV_PREF_CAMERA_TURN))
            m_turn -= m_world->GetStick(1).x;
    }
    // Key and stick add up, so a strafe key with a full stick would reach 2 without the clamp.
    in.x = MathClamp(in.x, -1.0f, 1.0f);
    in.y = MathClamp(in.y, -1.0f, 1.0f);
    in.z = MathClamp(in.z, -1.0f, 1.0f);
    m_turn = MathClamp(m_turn, -1.0f, 1.0f);
    // A turn key held while camera input was active goes on as a strafe when that input ends,
    // until the turn keys change or another strafe takes over.
    if (m_world->GetPrefFlag(MV_PREF_LOCK_TO_TARGET)) {
        if (m_world->IsCameraInputActive())
            m_steerTurn = turnKeys;
        else if (in.x == 0.0f && m_steerTurn != 0.0f && m_steerTurn == turnKeys)
            in.x = m_steerTurn;
        else
            m_steerTurn = 0.0f;
    }
    // Full input on both axes keeps length 1: (1, 1) becomes (0.5, 0.866) and (1, -1) becomes
    // (0.707, -0.707).
    if (in.x != 0.0f && in.y != 0.0f) {
        if (in.y > 0.0f) {
            in.y *= s_mvAngles.cos30;
            in.x *= s_mvAngles.sin30;
        } else {
            in.y *= s_mvAngles.cos45;
            in.x *= s_mvAngles.sin45;
        }
    }
    if (m_turn == 0.0f) {
        m_turnTime = 0.0f;
    } else if (in.x == 0.0f && in.y == 0.0f) {
        // Turning in place runs at full speed, and infinity keeps it there when the character
        // starts to move in the middle of the turn.
        m_turnTime = std::numeric_limits<float>::infinity();
    } else {
        m_turn *= MvTurnRamp(m_turnTime);
        m_turnTime += seconds;
    }
    m_input = in;
}

// A double tap (requested false) needs movement input; a request evades without any. Returns
// whether the evade was handed to the character.
bool CContext::Evade(const Vec3& input, float turn, bool requested) {
    if (!CanMove() || m_controlledChar->AgentGetMode() == MV_MODE_UNDER_WATER ||
        m_controlledChar->GetMovementMode() == MV_MODE_WATER_SURFACE)
        return false;
    if (input.x == 0.0f && input.y == 0.0f && !requested)
        return false;
    float x = input.x;
    float y = input.y;
    // A right turn is negative, so it adds to x, which points right.
    if (turn < 0.0f)
        x += 1.0f;
    else if (turn > 0.0f)
        x -= 1.0f;
    // Also reached when a strafe and the opposite turn cancel out.
    if (x == 0.0f && y == 0.0f)
        y = -1.0f;
    // In the last case y is 0 and x cannot be, so a non-negative x means right.
    uint32_t direction;
    if (y > 0.0f)
        direction = x < 0.0f ? CHAR_EVADE_FORWARD_LEFT : x > 0.0f ? CHAR_EVADE_FORWARD_RIGHT : CHAR_EVADE_FORWARD;
    else if (y < 0.0f)
        direction = x < 0.0f ? CHAR_EVADE_BACK_LEFT : x > 0.0f ? CHAR_EVADE_BACK_RIGHT : CHAR_EVADE_BACK;
    else
        direction = x < 0.0f ? CHAR_EVADE_LEFT : CHAR_EVADE_RIGHT;
    m_controlledChar->Evade(direction);
    return true;
}

// Falls back to the last good direction without a camera, or when the view has no usable length,
// as when looking straight down with flatten set. The result is stored either way, flattened or
// not.
Vec3 CContext::CameraForward(bool flatten) {
    if (!m_world->HasCamera())
        return m_cameraForward;
    Vec3 position{};
    Vec3 target{};
    m_world->GetCameraPositionAndTarget(&position, &target);
    Vec3 forward = target - position;
    if (flatten)
        forward.z = 0.0f;
    if (MvIsZero(forward))
        return m_cameraForward;
    m_cameraForward = MvCheckedUnit(MathNormalizeCopy(forward, 1e-6f), m_cameraForward, "camera forward");
    return m_cameraForward;
}

// Gives a zero vector and distance 0 when there is no target or own agent, or when the two are too
// close. The distance includes height even where the direction is levelled.
Vec3 CContext::TargetDirection(float* distanceSq) {
    *distanceSq = 0.0f;
    IAgent* target = m_world->GetAttackTarget();
    IAgent* own = m_controlledChar->GetAgent();
    if (!target || !own)
        return {};
    Vec3 direction = target->GetPosition() - own->GetPosition();
    const float lengthSq = MathLengthSq(direction);
    if (m_controlledChar->GetMovementMode() != MV_MODE_UNDER_WATER)
        direction.z = 0.0f;
    if (lengthSq <= 0.0001f || MvIsZero(direction))
        return {};
    *distanceSq = lengthSq;
    return MathNormalizeCopy(direction, 1e-6f);
}

// Order of choice: the player's turn, then the lock on the target unless the right button is held,
// then the followed agent, then the camera.
Vec3 CContext::WantedFacing(float seconds, const Vec3& targetDirection, const Vec3& cameraForward) {
    Vec3 facing = m_facing;
    if (!m_follow && m_turn != 0.0f) {
        // Example: facing along x, turn -0.425 and 0.1 s change the angle by -0.089 rad, about 5
        // degrees to the right.
        const float a = std::atan2(m_facing.y, m_facing.x) + m_turn * seconds * s_mvTurnSpeed;
        facing = Vec3{std::cos(a), std::sin(a), 0.0f};
    } else if (!(m_flags & MV_FLAG_FACING_LOCKED) || RightButtonHeld()) {
        if (m_follow) {
            const Vec3 toFollow = MathNormalizeCopy(m_follow->GetPosition() - m_controlledChar->GetAgent()->GetPosition(), 1e-6f);
            if (!MvIsZero(toFollow))
                facing = toFollow;
        } else if (!m_aboutFaceTime && !m_world->IsCameraInputActive() &&
                   (!(m_flags & MV_FLAG_STEER_MODE_6) || (m_flags & MV_FLAG_STEER_MODE_5))) {
            facing = cameraForward;
        }
    } else {
        facing = MvIsZero(targetDirection) ? cameraForward : targetDirection;
    }
    const uint32_t mode = m_controlledChar->GetMovementMode();
    // Under water the facing may tilt, except for purely vertical input. At the surface it tilts
    // only when it points at least 30 degrees down and the input is not upward.
    bool keepZ = false;
    if (mode == MV_MODE_UNDER_WATER)
        keepZ = !(m_input.z != 0.0f && m_input.x == 0.0f && m_input.y == 0.0f);
    else if (mode == MV_MODE_WATER_SURFACE)
        keepZ = m_input.z >= 0.0f && facing.z >= s_mvAngles.sin30;
    if (!keepZ && facing.z != 0.0f) {
        facing.z = 0.0f;
        facing = MathNormalizeCopy(facing, 1e-6f);
        // A vertical facing has no level part, so the previous one is kept.
        if (MvIsZero(facing))
            facing = m_facing;
    }
    return facing;
}

// Turns the input into a world direction. When nothing is left of the move it also clears m_input,
// which callers read afterwards to tell whether the character moves.
Vec3 CContext::WantedMove(const Vec3& facing, const Vec3& targetDirection, float targetDistanceSq) {
    if (m_follow)
        return facing;
    Vec3 in = m_input;
    if (m_controlledChar->GetMovementMode() == MV_MODE_WATER_SURFACE && in.z < 0.0f)
        in.z = 0.0f;
    Vec3 move{};
    if (in.x != 0.0f || in.y != 0.0f || in.z != 0.0f) {
        // The second vector is the facing's right side. Facing (1, 0, 0) with input (0.5, 0.866)
        // gives (0.866, -0.5, 0).
        move = facing * in.y + Vec3{facing.y, -facing.x, 0.0f} * in.x;
        if (in.z != 0.0f)
            move.z = in.z;
        move = MathNormalizeCopy(move, 1e-6f);
        if (!MathIsUnitVector(move, 0.01f))
            LogMsg(LOG_SEVERITY_ERROR, "Movement: facing: %f %f %f moving: %f %f %f inputMove: %f %f %f", facing.x,
                   facing.y, facing.z, move.x, move.y, move.z, in.x, in.y, in.z);
    }
    if (!MvIsZero(move) && m_world->GetPrefFlag(MV_PREF_STOP_AT_RANGE) && !MvIsZero(targetDirection)) {
        // The target exists here, since a non-zero targetDirection is only computed from one.
        IAgent* target = m_world->GetAttackTarget();
        const float r = target->GetRadius() + m_controlledChar->GetAgent()->GetRadius();
        // With radii adding up to 50, a move within 30 degrees of the target stops at distances
        // above 75 up to 100. Closer in, or moving aside, it goes on.
        const bool inBand = targetDistanceSq > (r + 25.0f) * (r + 25.0f) && targetDistanceSq <= (r + 50.0f) * (r + 50.0f);
        if (inBand && MathDot(move, targetDirection) > s_mvAngles.cos30)
            move = {};
    }
    if (MvIsZero(move)) {
        move = {};
        m_input = {};
    }
    return move;
}

CContext::MoveOut CContext::MoveStep(float seconds, bool force) {
    MoveOut out{false, m_world->GetPrefFlag(MV_PREF_KEEP_DIRECTION)};
    const bool cameraTurn = m_world->GetPrefFlag(MV_PREF_CAMERA_TURN);
    const Vec3 forward = CameraForward(false);
    float distanceSq = 0.0f;
    const Vec3 target = TargetDirection(&distanceSq);
    Vec3 facing = WantedFacing(seconds, target, forward);
    Vec3 move = WantedMove(facing, target, distanceSq);
    if (m_walk != m_lastWalk) {
        if (m_walk)
            m_controlledChar->WalkOn();
        else
            m_controlledChar->WalkOff();
    }
    // Must come after WantedMove, which may have cleared m_input to stop the character.
    const bool moving = MathLengthSq(m_input) != 0.0f;
    const bool turning = m_turn != 0.0f;
    const bool inputChanged = !(m_input == m_lastInput) || m_walk != m_lastWalk;
    const bool wasActive = MathLengthSq(m_lastInput) != 0.0f || m_lastTurn != 0.0f;
    if (!moving && !turning) {
        if (wasActive) {
            m_controlledChar->Stop();
            // The next start is a change whatever its direction.
            m_sendTime = 0;
        }
        // A standing character is turned to the camera only once they are more than 7.5 degrees
        // apart, so small camera movements do not turn it.
        if (cameraTurn && !m_aboutFaceTime && MathDot(m_facing, forward) < s_mvAngles.cos7_5) {
            const Vec3 flat = MathNormalizeCopy(Vec3{forward.x, forward.y, 0.0f}, 1e-6f);
            if (!MvIsZero(flat)) {
                m_controlledChar->Face(flat);
                m_facing = flat;
            }
        }
        m_lastInput = m_input;
        m_lastWalk = m_walk;
        m_lastTurn = m_turn;
        m_moving = {};
        return out;
    }
    const bool noTarget = m_world->GetAttackTarget() == nullptr;
    if (!cameraTurn) {
        // With mode 5 and no target, moving the camera does not bend the path: the last direction
        // is kept. Otherwise the character faces where it runs.
        if (out.mode5 && noTarget && m_world->IsCameraInputActive() && !MvIsZero(m_moving)) {
            move = m_moving;
            facing = m_facing;
        } else if (out.mode5 && noTarget && !MvIsZero(move)) {
            facing = move;
        }
    } else {
        if (turning)
            m_world->RotateCameraYaw(2.0f * m_turn * s_mvTurnSpeed * seconds);
        // During the about-face hold the camera is still swinging round, so its direction would
        // undo the turn.
        if (!m_aboutFaceTime)
            facing = MathNormalizeCopy(Vec3{forward.x, forward.y, 0.0f}, 1e-6f);
    }
    // Turning in place sends only a turn rate, and only when it changes; the move and facing are
    // not handed over.
    if (!moving) {
        if (m_turn != m_lastTurn)
            m_controlledChar->SetTurnRate(m_turn);
    } else if (force) {
        HandOverNow(move, facing, true);
    } else {
        HandOverWhenChanged(move, facing, inputChanged);
    }
    // Stored even if the hand-over was held off. The change is not lost, because later frames
    // compare with the last sent move and facing.
    m_lastInput = m_input;
    m_lastWalk = m_walk;
    m_lastTurn = m_turn;
    m_facing = MvCheckedUnit(facing, m_facing, "facing");
    m_moving = move;
    out.cameraSteer = turning || (moving && !RightButtonHeld());
    return out;
}

// Both hand-over paths end here, so the sent values and the time match what the character last
// got.
void CContext::HandOver(const Vec3& move, const Vec3& facing) {
    m_sendTime = NowTick();
    m_sentMove = move;
    m_sentFacing = facing;
    m_controlledChar->SetMoveAndFacing(move, facing);
}

void CContext::HandOverNow(const Vec3& move, const Vec3& facing, bool forced) {
    if (forced || MathDot(move, m_sentMove) < s_mvAngles.cos1 || MathDot(facing, m_sentFacing) < s_mvAngles.cos1)
        HandOver(move, facing);
}

void CContext::HandOverWhenChanged(const Vec3& move, const Vec3& facing, bool inputChanged) {
    // The first move after a stop goes over at once, even in the direction
    // last handed over.
    if (!m_sendTime) {
        HandOver(move, facing);
        return;
    }
    // The unsigned difference stays right when the tick counter wraps. Sent at 1000, the next
    // hand-over is possible at 1120.
    const bool due = NowTick() - m_sendTime >= MV_SEND_INTERVAL_MS;
    const bool changed = due && (inputChanged || MathDot(move, m_sentMove) < s_mvAngles.cos1 ||
                                 MathDot(facing, m_sentFacing) < s_mvAngles.cos1);
    if (changed)
        HandOver(move, facing);
}

// Runs in place of MoveStep for one update. If the camera looks straight up or down there is no
// level direction to take, and the request ends without a turn.
void CContext::AboutFace() {
    Vec3 back = -CameraForward(false);
    if (m_controlledChar->GetMovementMode() != MV_MODE_UNDER_WATER)
        back.z = 0.0f;
    back = MathNormalizeCopy(back, 1e-6f);
    if (!MvIsZero(back)) {
        m_controlledChar->Face(back);
        m_facing = back;
        if (!m_controlledChar->AgentIsScriptedMove())
            m_moving = back;
    }
    m_flags &= ~MV_FLAG_ABOUT_FACE;
}

void CContext::UpdateCamera(const MoveOut& out) {
    bool steer = out.cameraSteer;
    // The hold overrides the move step's choice: 499 ms after the about-face the camera still
    // steers, at 500 ms the hold ends.
    if (m_aboutFaceTime) {
        if (NowTick() - m_aboutFaceTime < MV_ABOUT_FACE_HOLD_MS)
            steer = true;
        else
            m_aboutFaceTime = 0;
    }
    // The flags stay untouched without a camera, so a pending mode change is made once there is
    // one.
    if (!m_world->HasCamera())
        return;
    // The flags mirror the modes set in the world, so each mode is sent only when it changes.
    if (steer != ((m_flags & MV_FLAG_STEER_MODE_6) != 0)) {
        m_world->SetSteeringMode(6, steer);
        m_flags ^= MV_FLAG_STEER_MODE_6;
    }
    if (out.mode5 != ((m_flags & MV_FLAG_STEER_MODE_5) != 0)) {
        m_world->SetSteeringMode(5, out.mode5);
        m_flags ^= MV_FLAG_STEER_MODE_5;
    }
}

}  // namespace Movement
