/*
 * Collects key, button and mouse input for the controlled character, derives whether the player is
 * idle, and passes walking, facing and camera requests on to the character and the world. Activate
 * resets the state, subscribes to preferences, selection and character, and seeds the facing from
 * the agent; Deactivate undoes this. Input handlers record what they get in m_keyState,
 * m_mouseButtons and m_flags and then refresh the idle state. Advance runs Update once per frame
 * while active, and UpdateNow runs it at once when an event cannot wait. Character events take
 * effect only when they come from the controlled character.
 */
#include "Game/Movement/MvMovementContext.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"

#include <algorithm>
#include <cmath>

namespace Movement {

namespace {

// GetKeys hands out a pointer to this list. It holds the same controls as the switch in OnKeyDown,
// so a control added there belongs here too. The order has nothing to do with the MV_KEY indices.
constexpr uint32_t s_mvKeys[] = {
    MV_CONTROL_AUTO_RUN,     MV_CONTROL_MOVE_DOWN_WALK, MV_CONTROL_MOVE_UP,        MV_CONTROL_STRAFE_LEFT,
    MV_CONTROL_STRAFE_RIGHT, MV_CONTROL_TURN_LEFT,      MV_CONTROL_TURN_RIGHT,     MV_CONTROL_WALK_BACKWARD,
    MV_CONTROL_WALK_FLIP,    MV_CONTROL_WALK_FORWARD,
};
constexpr uint32_t s_mvButtons[] = {MV_CONTROL_MOUSE_MOVE_UP};

// The facing events may carry anything the server sent.
bool MvFacingUsable(const Vec3& facing) {
    if (MathIsUnitVector(facing, 0.01f))
        return true;
    // A refused facing is logged and dropped; callers then keep the value they had.
    LogMsg(LOG_SEVERITY_ERROR, "Movement: facing %f %f %f is not a unit vector", facing.x, facing.y, facing.z);
    return false;
}

}  // namespace

CContext::CContext(IMvWorld* world) : m_world(world) {}

void CContext::Advance(float seconds) {
    if (!(m_flags & MV_FLAG_ACTIVE))
        return;
    // A new frame allows UpdateNow one forced update again.
    m_flags &= ~MV_FLAG_FORCED_THIS_FRAME;
    // MV_FLAG_FORCE is left by OnClientControlChanged while an action was running; this update
    // uses it up.
    Update(seconds, (m_flags & MV_FLAG_FORCE) != 0);
    m_flags &= ~MV_FLAG_FORCE;
}

bool CContext::RequestEvade() {
    if (!CanMove())
        return false;
    m_flags |= MV_FLAG_EVADE;
    return true;
}

void CContext::FaceAgent(IAgent* agent) {
    // Movement input has priority: while there is any, the character is not turned towards the
    // agent.
    if (!agent || !CanMove() || MathLengthSq(m_input) != 0.0f)
        return;
    const Vec3 from = m_controlledChar->GetAgent()->GetPosition();
    const Vec3 to = agent->GetPosition();
    // Height is dropped so the character turns only in the ground plane: an offset of (3, 4, 10)
    // becomes (0.6, 0.8, 0).
    const Vec3 direction = MathNormalizeCopy(Vec3{to.x - from.x, to.y - from.y, 0.0f}, 1e-6f);
    // An agent at the same spot or straight above gives no direction, and the facing stays as it
    // was.
    if (MathLengthSq(direction) <= 0.0001f)
        return;
    m_controlledChar->Face(direction);
    m_facing = direction;
}

void CContext::DeactivateIfActive() {
    if (m_flags & MV_FLAG_ACTIVE)
        Deactivate();
}

void CContext::Activate() {
    if (m_flags & MV_FLAG_ACTIVE) {
        LogMsg(LOG_SEVERITY_ERROR, "Movement: activated while active");
        // Ends the earlier activation first, so this object is not registered twice with the world
        // and the character.
        Deactivate();
    }
    // Must come before the character is taken and the active flag is set, because Reset clears
    // both.
    Reset();
    m_world->AddPrefNotify(this);
    m_world->AddSelectionNotify(this);
    m_controlledChar = m_world->GetControlledCharacter();
    if (m_controlledChar)
        m_controlledChar->AddNotify(this);
    SyncFromAgent();
    m_flags |= MV_FLAG_ACTIVE;
    // Keys and mouse buttons were just cleared, so only a stick that is already pushed can end the
    // idle state here.
    RefreshIdle();
}

void CContext::Deactivate() {
    if (!(m_flags & MV_FLAG_ACTIVE))
        return;
    if (m_controlledChar) {
        m_controlledChar->Stop();
        m_controlledChar->RemoveNotify(this);
    }
    m_world->RemovePrefNotify(this);
    m_world->RemoveSelectionNotify(this);
    m_controlledChar = nullptr;
    // Reset turns the facing back to the x axis; saving it keeps the last facing after gameplay
    // ends.
    const Vec3 facing = m_facing;
    Reset();
    m_facing = facing;
    m_flags &= ~MV_FLAG_ACTIVE;
}

void CContext::AddNotify(IMovementNotify* notify) {
    // A listener added twice would be told twice of each change, so the second add is refused.
    if (!notify || std::find(m_notifiers.begin(), m_notifiers.end(), notify) != m_notifiers.end()) {
        LogMsg(LOG_SEVERITY_ERROR, "Movement: listener missing or added twice");
        return;
    }
    m_notifiers.push_back(notify);
}

void CContext::RemoveNotify(IMovementNotify* notify) {
    const auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notify);
    if (!notify || it == m_notifiers.end()) {
        LogMsg(LOG_SEVERITY_ERROR, "Movement: removing a listener that is not there");
        return;
    }
    m_notifiers.erase(it);
}

void CContext::StopAutoMove() {
    // Ends only auto run and following; keys that are held keep their state.
    m_keyState[MV_KEY_AUTO_RUN] = 0;
    m_follow = nullptr;
    RefreshIdle();
}

void CContext::FaceInteractionPoint(const MvInteractionObject& object) {
    if (!m_controlledChar)
        return;
    const Vec3* point = (object.flags & 0x10000000) ? &object.secondPoint
                        : (object.flags & 0x2)      ? &object.firstPoint
                                                    : nullptr;
    if (point)
        m_controlledChar->GoToPoint(Vec4{point->x, point->y, point->z, 0.0f});
}

bool CContext::GoToMapPoint(uint32_t pointId) {
    Vec3 position{};
    Vec3 direction{};
    if (!m_controlledChar || !m_world->GetMapPoint(pointId, &position, &direction))
        return false;
    // The camera turns only if the character accepts the point.
    if (!m_controlledChar->GoToPoint(Vec4{position.x, position.y, position.z, 0.0f}))
        return false;
    // Yaw comes from x and y, pitch from the height against the flat length, with its sign turned.
    // Direction (0, 1, -1) gives a flat length of 1, a yaw of about 1.57 and a pitch of about
    // 0.79. atan2 also copes with a vertical direction, where the flat length is 0.
    const float flat = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    m_world->SetCameraAngles(std::atan2(direction.y, direction.x), -std::atan2(direction.z, flat));
    return true;
}

uint32_t CContext::GoToScreenPoint(const Vec2& screenPoint) {
    if (!m_controlledChar)
        return 0;
    Vec3 origin{};
    Vec3 direction{};
    m_world->GetWorldRay(screenPoint, &origin, &direction);
    // Normalised first, so the ray's reach does not depend on the length of the direction the
    // world returns.
    const Vec3 end = origin + MathNormalizeCopy(direction, 1e-6f) * 100000.0f;
    Vec3 hit{};
    if (!m_world->CastRay(origin, end, MV_SCREEN_RAY_MASK, &hit))
        return 0;
    return m_controlledChar->GoToPoint(Vec4{hit.x, hit.y, hit.z, 0.0f});
}

void CContext::GetButtons(uint32_t* buttonCount, const uint32_t** buttonArray) const {
    if (!buttonCount || !buttonArray)
        return;
    *buttonCount = static_cast<uint32_t>(std::size(s_mvButtons));
    *buttonArray = s_mvButtons;
}

void CContext::GetKeys(uint32_t* keyCount, const uint32_t** keyArray) const {
    if (!keyCount || !keyArray)
        return;
    *keyCount = static_cast<uint32_t>(std::size(s_mvKeys));
    *keyArray = s_mvKeys;
}

uint32_t CContext::OnButtonDown(uint32_t control) {
    if (control != MV_CONTROL_MOUSE_MOVE_UP)
        return 0;
    // The flag marks the press itself, while the key state lasts until release. Up and down
    // exclude each other, so down is cleared.
    m_flags |= MV_FLAG_JUMP;
    m_keyState[MV_KEY_UP] = 1;
    m_keyState[MV_KEY_DOWN_WALK] = 0;
    RefreshIdle();
    return 1;
}

uint32_t CContext::OnButtonUp(uint32_t control) {
    if (control != MV_CONTROL_MOUSE_MOVE_UP)
        return 0;
    m_keyState[MV_KEY_UP] = 0;
    RefreshIdle();
    return 1;
}

bool CContext::BothButtonsHeld() const {
    // The middle button does not matter: bits 0x7 count as both buttons, 0x3 do not.
    return (m_mouseButtons & (MV_MOUSE_LEFT | MV_MOUSE_RIGHT)) == (MV_MOUSE_LEFT | MV_MOUSE_RIGHT);
}

void CContext::RefreshIdle() {
    bool held = BothButtonsHeld();
    const Vec2 stick = m_world->GetStick(0);
    held = held || stick.x != 0.0f || stick.y != 0.0f;
    for (uint32_t state : m_keyState)
        held = held || state != 0;
    // A character that cannot move counts as idle even with keys held. The key states are kept, so
    // a later refresh can end the idle state without a new press.
    SetIdle(!CanMove() || !held);
}

void CContext::SetIdle(bool idle) {
    if (idle == ((m_flags & MV_FLAG_IDLE) != 0))
        return;
    // Changed before the listeners are told, so one that asks sees the new state, and a nested
    // call with the same value returns early.
    m_flags ^= MV_FLAG_IDLE;
    // A listener may remove itself while it is told.
    const std::vector<IMovementNotify*> notifiers = m_notifiers;
    for (IMovementNotify* notify : notifiers)
        notify->OnIdleChanged(idle);
}

bool CContext::IsTapPending(uint32_t index, uint32_t now) const {
    // Zero means no tap is waiting. The unsigned difference survives a clock wrap: a tap at
    // 0xFFFFFFFB seen at 5 is 10 ms old.
    return m_keyTapPending[index] != 0 && now - m_keyTapPending[index] < MV_DOUBLE_TAP_MS;
}

void CContext::DoubleTap(uint32_t index) {
    const uint32_t now = NowTick();
    if (!IsTapPending(index, now)) {
        // The first tap forgets those of other keys, so forward, left, forward is no double tap.
        m_keyTapPending.fill(0);
        m_keyTapPending[index] = now;
        return;
    }
    if (m_world->GetPrefFlag(MV_PREF_DOUBLE_TAP_EVADE))
        m_flags |= MV_FLAG_EVADE_TAP;
    // Cleared even when the preference is off, so a third quick press starts a new pair instead of
    // completing another.
    m_keyTapPending[index] = 0;
}

void CContext::OnKeyDown(uint32_t control, uint32_t* keyConsumed) {
    uint32_t consumed = 1;
    // The last key pressed wins: its partner is switched off even if still held, and PairRelease
    // can bring it back.
    const auto pressPair = [this](uint32_t pressed, uint32_t partner) {
        m_keyState[pressed] = 1;
        m_keyState[partner] = 0;
        DoubleTap(pressed);
    };
    switch (control) {
    case MV_CONTROL_AUTO_RUN:
        // Each press toggles auto run, and releasing the key changes nothing. Pressing forward or
        // backward also ends it.
        m_keyState[MV_KEY_AUTO_RUN] ^= 1;
        m_keyState[MV_KEY_BACKWARD] = 0;
        break;
    case MV_CONTROL_WALK_FORWARD:
        m_keyState[MV_KEY_AUTO_RUN] = 0;
        pressPair(MV_KEY_FORWARD, MV_KEY_BACKWARD);
        break;
    case MV_CONTROL_WALK_BACKWARD:
        m_keyState[MV_KEY_AUTO_RUN] = 0;
        pressPair(MV_KEY_BACKWARD, MV_KEY_FORWARD);
        break;
    case MV_CONTROL_STRAFE_LEFT: pressPair(MV_KEY_STRAFE_LEFT, MV_KEY_STRAFE_RIGHT); break;
    case MV_CONTROL_STRAFE_RIGHT: pressPair(MV_KEY_STRAFE_RIGHT, MV_KEY_STRAFE_LEFT); break;
    case MV_CONTROL_TURN_LEFT: pressPair(MV_KEY_TURN_LEFT, MV_KEY_TURN_RIGHT); break;
    case MV_CONTROL_TURN_RIGHT: pressPair(MV_KEY_TURN_RIGHT, MV_KEY_TURN_LEFT); break;
    case MV_CONTROL_MOVE_UP:
        m_flags |= MV_FLAG_JUMP;
        m_keyState[MV_KEY_UP] = 1;
        m_keyState[MV_KEY_DOWN_WALK] = 0;
        break;
    case MV_CONTROL_MOVE_DOWN_WALK:
        m_keyState[MV_KEY_DOWN_WALK] = 1;
        m_keyState[MV_KEY_UP] = 0;
        break;
    case MV_CONTROL_WALK_FLIP:
        // The about-face is taken only with no mouse button held and a character that can move.
        // The control still counts as consumed when it is refused.
        if (CanMove() && !(m_mouseButtons & (MV_MOUSE_LEFT | MV_MOUSE_MIDDLE | MV_MOUSE_RIGHT))) {
            m_flags |= MV_FLAG_ABOUT_FACE;
            m_aboutFaceTime = NowTick();
        }
        break;
    default: consumed = 0; break;
    }
    if (keyConsumed)
        *keyConsumed = consumed;
    // Any movement control, even a refused about-face, ends following and cancels the character's
    // action.
    if (consumed && m_follow) {
        m_follow = nullptr;
        if (m_controlledChar)
            m_controlledChar->CancelAction();
    }
    RefreshIdle();
}

void CContext::PairRelease(uint32_t released, uint32_t partner, uint32_t partnerControl) {
    m_keyState[released] = 0;
    // Asks for the real state of the opposite key, since its press state was cleared. With left
    // held, pressing and releasing right makes left active again.
    m_keyState[partner] = m_world->IsControlHeld(partnerControl) ? 1 : 0;
}

void CContext::OnKeyUp(uint32_t control) {
    switch (control) {
    case MV_CONTROL_WALK_FORWARD: PairRelease(MV_KEY_FORWARD, MV_KEY_BACKWARD, MV_CONTROL_WALK_BACKWARD); break;
    case MV_CONTROL_WALK_BACKWARD: PairRelease(MV_KEY_BACKWARD, MV_KEY_FORWARD, MV_CONTROL_WALK_FORWARD); break;
    case MV_CONTROL_STRAFE_LEFT:
        PairRelease(MV_KEY_STRAFE_LEFT, MV_KEY_STRAFE_RIGHT, MV_CONTROL_STRAFE_RIGHT);
        break;
    case MV_CONTROL_STRAFE_RIGHT:
        PairRelease(MV_KEY_STRAFE_RIGHT, MV_KEY_STRAFE_LEFT, MV_CONTROL_STRAFE_LEFT);
        break;
    case MV_CONTROL_TURN_LEFT: PairRelease(MV_KEY_TURN_LEFT, MV_KEY_TURN_RIGHT, MV_CONTROL_TURN_RIGHT); break;
    case MV_CONTROL_TURN_RIGHT: PairRelease(MV_KEY_TURN_RIGHT, MV_KEY_TURN_LEFT, MV_CONTROL_TURN_LEFT); break;
    case MV_CONTROL_MOVE_UP: PairRelease(MV_KEY_UP, MV_KEY_DOWN_WALK, MV_CONTROL_MOVE_DOWN_WALK); break;
    case MV_CONTROL_MOVE_DOWN_WALK: PairRelease(MV_KEY_DOWN_WALK, MV_KEY_UP, MV_CONTROL_MOVE_UP); break;
    default: break;
    }
    RefreshIdle();
}

void CContext::SetMouseButtons(uint32_t bits) {
    m_mouseButtons = bits;
    RefreshIdle();
    // Running with both buttons takes over from auto run and following. SetMouseButtonsQuiet
    // leaves those two alone.
    if (BothButtonsHeld())
        StopAutoMove();
}

void CContext::SetMouseButtonsQuiet(uint32_t bits) {
    m_mouseButtons = bits;
    RefreshIdle();
}

bool CContext::CanMove() {
    IMvCharacter* character = m_controlledChar;
    // A downed character may still move, but only in water.
    if (!character || (!character->IsAlive() && !(character->IsDowned() && character->IsInWater())))
        return false;
    // Checked before the agent questions below, which need an agent.
    if (!character->GetAgent())
        return false;
    return character->AgentCanMove() && !character->IsBusy() && !m_world->IsInMinipetBattle() &&
           character->AgentGetSpeed() != 0.0f;
}

void CContext::Reset() {
    m_keyState.fill(0);
    m_keyTapPending.fill(0);
    m_input = {};
    m_walk = 0;
    m_lastInput = {};
    m_lastWalk = 0;
    m_moving = {};
    // Only forgets the pointer and removes no listener, so Deactivate unsubscribes from the
    // character before calling this.
    m_controlledChar = nullptr;
    m_turn = m_steerTurn = m_lastTurn = m_turnTime = 0.0f;
    m_aboutFaceTime = m_sendTime = m_mouseButtons = 0;
    // Start values are unit vectors, so code that reads a direction before any input gets a usable
    // one.
    m_cameraForward = m_facing = m_sentMove = m_sentFacing = Vec3{1.0f, 0.0f, 0.0f};
    // Assigned as a whole: this drops the active flag and waiting one-shots, and sets idle without
    // telling the listeners.
    m_flags = MV_FLAG_IDLE;
    if (m_world->HasCamera()) {
        m_world->SetSteeringMode(5, false);
        m_world->SetSteeringMode(6, false);
    }
}

void CContext::SyncFromAgent() {
    IAgent* agent = m_controlledChar ? m_controlledChar->GetAgent() : nullptr;
    // Defaults come first, so a missing agent or an unusable facing leaves the x axis and no
    // movement.
    m_facing = Vec3{1.0f, 0.0f, 0.0f};
    m_moving = {};
    if (!agent)
        return;
    const Vec3 facing = agent->GetFacing();
    if (MvFacingUsable(facing))
        m_facing = facing;
    const Vec3 velocity = agent->GetVelocity();
    // Only movement the player steers is taken over. The limit is on the squared speed, so speeds
    // up to 0.01 count as standing still.
    if (m_controlledChar->AgentIsPlayerControlled() && !m_controlledChar->AgentIsScriptedMove() &&
        MathLengthSq(velocity) > 0.0001f)
        m_moving = MathNormalizeCopy(velocity, 1e-6f);
}

uint32_t CContext::NowTick() {
    // Never returns 0, because 0 in m_keyTapPending means that no tap is waiting.
    return std::max(m_world->GetTimeMs(), 1u);
}

void CContext::RefreshLock() {
    IAgent* target = m_world->GetAttackTarget();
    // Following is tied to the attack target and ends when that target changes or goes away.
    if (m_follow && m_follow != target)
        m_follow = nullptr;
    // Needs both a target and the preference, which is why a change of either one leads here.
    const bool lock = target && m_world->GetPrefFlag(MV_PREF_LOCK_TO_TARGET);
    if (m_world->HasCamera()) {
        m_world->SetCameraTarget(target);
        m_world->SetSteeringMode(4, lock);
    }
    m_flags = lock ? (m_flags | MV_FLAG_FACING_LOCKED) : (m_flags & ~MV_FLAG_FACING_LOCKED);
}

void CContext::OnAttackTargetChanged(IAgent* previous) {
    RefreshLock();
}

void CContext::OnPrefFlagChanged(uint32_t pref, int32_t value) {
    if (pref == MV_PREF_LOCK_TO_TARGET)
        RefreshLock();
}

bool CContext::IsOwnCharacter(CharClient::CCharacter* character) {
    if (m_controlledChar && character == m_controlledChar->GetCharacter())
        return true;
    // Also reached when no character is controlled, so callers may use m_controlledChar freely
    // after a true result.
    LogMsg(LOG_SEVERITY_ERROR, "Movement: an event of a character that is not the controlled one");
    return false;
}

void CContext::OnSetFacing(CharClient::CCharacter* character, const Vec3& facing) {
    if (IsOwnCharacter(character) && MvFacingUsable(facing))
        m_facing = facing;
}

void CContext::OnCharacterDestroyed(CharClient::CCharacter* character) {
    if (IsOwnCharacter(character))
        ReleaseCharacter();
}

// Another character is controlled now: the next update takes it.
void CContext::OnControlledChanged(CharClient::CCharacter* character, bool controlled) {
    // The flag is tested first, so the event of a newly controlled character is not logged as an
    // error.
    if (!controlled && IsOwnCharacter(character))
        ReleaseCharacter();
}

void CContext::ReleaseCharacter() {
    // Callers must have passed IsOwnCharacter, which proves the pointer is not null.
    m_controlledChar->RemoveNotify(this);
    m_controlledChar = nullptr;
    // Without a character CanMove is false, so this always ends in the idle state.
    RefreshIdle();
}

void CContext::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) {
    if (IsOwnCharacter(character))
        StopAutoMove();
}

void CContext::OnClientControlChanged(CharClient::CCharacter* character, uint32_t layer, bool enabled) {
    // Layer 1 is ignored before the ownership check, so it logs nothing.
    if (layer == 1 || !IsOwnCharacter(character))
        return;
    if (!enabled) {
        // Remembers that the player was moving or turning when control was taken away.
        if (MathLengthSq(m_input) != 0.0f || m_turn != 0.0f)
            m_flags |= MV_FLAG_INPUT_HELD_BACK;
        return;
    }
    m_flags &= ~MV_FLAG_INPUT_HELD_BACK;
    // During an action the forced update waits for the next Advance; otherwise it runs at once.
    if (m_controlledChar->IsActionInProgress())
        m_flags |= MV_FLAG_FORCE;
    else
        UpdateNow();
}

void CContext::UpdateNow() {
    if (m_flags & MV_FLAG_FORCED_THIS_FRAME)
        return;
    // Set before Update, so an event raised inside it cannot start another forced update.
    m_flags |= MV_FLAG_FORCED_THIS_FRAME;
    // Zero seconds, because the frame's time is counted by Advance.
    Update(0.0f, true);
}

void CContext::OnActiveOrderChanged(CharClient::CCharacter* character, CharClient::COrder* order) {
    if (IsOwnCharacter(character))
        RefreshIdle();
}

void CContext::OnOrderAborted(CharClient::CCharacter* character, CharClient::COrder* order) {
    if (!IsOwnCharacter(character) || !CanMove())
        return;
    // The immediate update takes the place of one still waiting for the next frame.
    m_flags &= ~MV_FLAG_FORCE;
    UpdateNow();
}

}  // namespace Movement
