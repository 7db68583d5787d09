// The cameras of the character's states and special objects: dead, downed,
// map transition, mini-pet battle, owned turret and paper doll.

#include "Game/WorldView/WvControls.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraMath.h"
#include "Game/WorldView/WvTweaker.h"

#include <cmath>
#include <limits>

namespace WorldViewInt::Camera {

namespace {

// Lends the camera to a special state and hands it back afterwards. A constructor notes the camera
// values it will disturb and sets its own limits, Advance places the targets and ends with the
// camera's Update at the state's blend rate, and the destructor restores the distance range before
// anything clamped to it. What is noted is whatever the camera holds at that moment, so a second
// controller built before the first is destroyed would take the first one's values for the
// player's. The mini-pet and turret cameras also register with the tweaker and react to changed
// settings until they are destroyed.
constexpr float CONTROL_STATE_BLEND = 1.5f;
// Dead: an orbit after five idle seconds, 150..700 away, looking down more
// the farther the camera is.
constexpr float CONTROL_DEAD_IDLE = 5.0f;
// Radians per second; a full orbit takes about 157 seconds.
constexpr float CONTROL_DEAD_ORBIT_RATE = 0.04f;
constexpr float CONTROL_DEAD_MIN = 150.0f;
constexpr float CONTROL_DEAD_MAX = 700.0f;
constexpr float CONTROL_DEAD_RAISE = 36.0f;
constexpr float CONTROL_DEAD_BLEND = 0.5f;
constexpr float CONTROL_CURVE_NEAR_PITCH = -0.2617994f;
constexpr float CONTROL_CURVE_FAR_PITCH = -0.7853982f;
// Downed: close beside the character, tilted 6 degrees.
constexpr uint32_t CONTROL_RACE_LARGE = 1;
constexpr float CONTROL_DOWNED_DISTANCE_LARGE = 208.0f;
constexpr float CONTROL_DOWNED_DISTANCE = 128.0f;
constexpr float CONTROL_DOWNED_HEIGHT_LARGE = 50.0f;
constexpr float CONTROL_DOWNED_HEIGHT = 25.0f;
constexpr float CONTROL_DOWNED_SIDE = 20.0f;
// Up is negative z, so this is the largest z the centre may have: it stays at least 25 above zero.
constexpr float CONTROL_DOWNED_LOWEST_Z = -25.0f;
constexpr float CONTROL_DOWNED_ROLL = 0.10471976f;
// A tenth of a degree for each unit of mouse movement.
constexpr float CONTROL_DOWNED_LOOK_RATE = 0.0017453292f;
constexpr float CONTROL_DOWNED_BLEND = 1.2f;
// Map transition: out to 1000, straight down.
constexpr float CONTROL_TRANSITION_DISTANCE = 1000.0f;
constexpr float CONTROL_TRANSITION_PITCH = -1.5707964f;
// The flags the transition changes. The same mask is used to save, clear and restore them, so a
// flag added here is handled in all three places.
constexpr uint32_t CONTROL_TRANSITION_FLAGS = CAMERA_FLAGS_COLLIDE | CAMERA_FLAG_INPUT_HOLD;
constexpr float CONTROL_TRANSITION_BLEND = 5.0f;
// Owned turret: the attach point the camera looks from.
constexpr uint32_t CONTROL_TURRET_ATTACH_TOKEN = 52605987;
constexpr uint32_t CONTROL_TURRET_ATTACH_FLAGS = 0x10000000;
// Paper doll: 30..150 away, 85 at first, 60 on a bone, 10 degrees down.
constexpr uint64_t CONTROL_DOLL_HEIGHT_BONE = 132264;
constexpr float CONTROL_DOLL_MIN = 30.0f;
constexpr float CONTROL_DOLL_MAX = 150.0f;
constexpr float CONTROL_DOLL_DISTANCE = 85.0f;
constexpr float CONTROL_DOLL_FOCUS_DISTANCE = 60.0f;
constexpr float CONTROL_DOLL_PITCH = -0.17453292f;
constexpr float CONTROL_DOLL_HEIGHT_FRACTION = 0.55f;
constexpr float CONTROL_DOLL_FORWARD = 5.0f;
constexpr float CONTROL_DOLL_BLEND = 1.0f;

bool ControlStateStickMoved() {
    Vec2 stick = ControlGetEnvironment()->GetRightStick();
    return stick.x != 0.0f || stick.y != 0.0f;
}

// Looks down more the farther the camera is (15 degrees near, 45 far).
void ControlStateCurvePitch(CCamera* camera) {
    // Works on the distance target and the camera's present range, so the range has to be set
    // before. With the dead camera's 150..700, a target of 700 gives 45 degrees down.
    camera->ClampPitch(MathDistanceCurveAngle(camera->GetDistanceTarget(), camera->GetMinDistance(),
                                              CONTROL_CURVE_NEAR_PITCH, camera->GetMaxDistance(),
                                              CONTROL_CURVE_FAR_PITCH));
}

// The distance is not linked to the pitch here, because these cameras choose their own distances.
void ControlStateSticks(CCamera* camera, float seconds) {
    ControlStickPitch(camera, seconds, false);
    ControlStickYaw(camera, seconds);
}

bool ControlStateIsInfinite(const Vec3& point) {
    return std::isinf(point.x) || std::isinf(point.y) || std::isinf(point.z);
}

}  // namespace

// The idle time starts at its limit, so the orbit begins with the first frame instead of five
// seconds later. The saved values are read before the body changes the range and the targets.
CControlDead::CControlDead(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlBase(camera),
      m_viewpointAgent(viewpointAgent),
      m_idleTime(CONTROL_DEAD_IDLE),
      m_savedDistance(camera->GetDistanceTarget()),
      m_savedPitch(camera->GetPitchTarget()),
      m_savedYaw(camera->GetYawTarget()),
      m_orbitDirection(1.0f) {
    if (!ControlReportNoAgent("dead", viewpointAgent)) {
        float yaw = camera->GetYaw();
        float facingYaw = ControlYawOf(viewpointAgent->GetForward());
        // Picks the shorter way round to the agent's facing. From yaw 0 to facing 1 both tests are
        // true and the yaw rises. From -3 to 3 the gap is 6, more than pi, so the tests differ and
        // the yaw falls, crossing the half turn after only 0.28 rad.
        if ((yaw < facingYaw) != (std::fabs(facingYaw - yaw) < MATH_PI))
            m_orbitDirection = -1.0f;
    }
    // The range comes before the distance, which would otherwise be limited by the old maximum.
    camera->SetDistanceRange(CONTROL_DEAD_MIN, CONTROL_DEAD_MAX);
    camera->ClampDistance(CONTROL_DEAD_MAX);
    camera->SetFlags(CAMERA_FLAG_PINNED);
    // Drops a yaw change that is still blending, so the orbit starts from what is on screen.
    camera->SetYawTarget(camera->GetYaw());
}

CControlDead::~CControlDead() {
    CCamera* camera = m_controlledCamera;
    // The play range has to be back before the saved distance, or that would be clamped to
    // 150..700.
    ControlApplySettingsZoom(camera);
    camera->ClampDistance(m_savedDistance);
    camera->ClampPitch(m_savedPitch);
    camera->SetYawTarget(m_savedYaw);
    camera->ClearFlags(CAMERA_FLAG_PINNED);
}

// Any mouse look restarts the five second wait, even one without a button held.
void CControlDead::OnMouseLook(int buttons, const Vec2& delta) {
    CControlBase::OnMouseLook(buttons, delta);
    m_idleTime = 0.0f;
}

void CControlDead::OnMouseWheel(int notches) {
    CControlBase::OnMouseWheel(notches);
    m_idleTime = 0.0f;
}

void CControlDead::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    // The pitch curve runs only while orbiting, so a pitch the player has chosen stays until the
    // wait is over.
    if (m_idleTime >= CONTROL_DEAD_IDLE) {
        camera->SetYawTarget(camera->GetYawTarget() + m_orbitDirection * seconds * CONTROL_DEAD_ORBIT_RATE);
        ControlStateCurvePitch(camera);
    } else {
        m_idleTime += seconds;
    }
    if (IAgent* agent = m_viewpointAgent ? m_viewpointAgent->GetAgent() : nullptr) {
        Vec3 center = agent->GetPrevPosition();
        // Up is negative z, so subtracting lifts the centre above the agent's position.
        center.z -= CONTROL_DEAD_RAISE;
        camera->SetCenterTarget(center);
    }
    ControlStateSticks(camera, seconds);
    // Comes after the time was added above, so a held stick keeps the wait at zero.
    if (ControlStateStickMoved())
        m_idleTime = 0.0f;
    camera->Update(seconds, CONTROL_DEAD_BLEND, ControlGetEnvironment()->GetSmoothedFov());
}

CControlDownedGround::CControlDownedGround(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlBase(camera),
      m_viewpointAgent(viewpointAgent),
      m_autoPitch(true),
      m_savedDistance(camera->GetDistanceTarget()),
      m_heightOffset(CONTROL_DOWNED_HEIGHT) {
    ControlReportNoAgent("downed", viewpointAgent);
    // Asked even when the agent is null; the program's environment then answers 0, which gives the
    // ordinary size.
    bool large = ControlGetEnvironment()->GetRace(viewpointAgent) == CONTROL_RACE_LARGE;
    float distance = large ? CONTROL_DOWNED_DISTANCE_LARGE : CONTROL_DOWNED_DISTANCE;
    m_heightOffset = large ? CONTROL_DOWNED_HEIGHT_LARGE : CONTROL_DOWNED_HEIGHT;
    camera->SetFlags(CAMERA_FLAG_PINNED);
    // An equal minimum and maximum pin the distance, so the wheel cannot change it.
    camera->SetDistanceRange(distance, distance);
    camera->ClampDistance(distance);
}

CControlDownedGround::~CControlDownedGround() {
    CCamera* camera = m_controlledCamera;
    ControlApplySettingsZoom(camera);
    camera->ClampDistance(m_savedDistance);
    camera->ClearFlags(CAMERA_FLAG_PINNED);
    // Only the target is cleared, so the tilt is taken out by the camera's later updates and not
    // in one step.
    camera->SetRollTarget(0.0f);
}

void CControlDownedGround::OnMouseLook(int buttons, const Vec2& delta) {
    // Comes before the button test: moving the mouse is enough to end the automatic pitch, and
    // nothing in this controller turns it on again.
    m_autoPitch = false;
    if (!(buttons & CAMERA_MOUSE_LOOK_BUTTONS))
        return;
    CCamera* camera = m_controlledCamera;
    // Moving 100 units to the right turns the yaw by -10 degrees. Target and current yaw are set
    // together so the view follows the mouse without delay.
    float yaw = camera->GetYawTarget() - delta.x * CONTROL_DOWNED_LOOK_RATE;
    camera->SetYawTarget(yaw);
    camera->SetYaw(yaw);
    camera->SetPitch(camera->GetPitch() + delta.y * CONTROL_DOWNED_LOOK_RATE);
}

// The distance is pinned, so what the wheel changes here is that the automatic pitch ends.
void CControlDownedGround::OnMouseWheel(int notches) {
    CControlBase::OnMouseWheel(notches);
    m_autoPitch = false;
}

void CControlDownedGround::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    if (m_autoPitch)
        ControlStateCurvePitch(camera);
    if (IAgent* agent = m_viewpointAgent ? m_viewpointAgent->GetAgent() : nullptr) {
        Vec3 position = agent->GetPrevPosition();
        // The view direction is flattened and normalised, so the sideways offset below is 20
        // whatever the pitch.
        Vec3 look = camera->GetCenter() - camera->GetEye();
        look.z = 0.0f;
        MathNormalizeSafeInPlace(&look, 1e-6f);
        // (look.y, -look.x) is at right angles to the view: looking along +x moves the centre by
        // -20 in y, which puts the character beside the middle of the picture. In height, an
        // ordinary character at z -10 gives -35, while one at z 30 is held at -25.
        camera->SetCenterTarget({position.x + CONTROL_DOWNED_SIDE * look.y, position.y - CONTROL_DOWNED_SIDE * look.x,
                                 MathMin(position.z - m_heightOffset, CONTROL_DOWNED_LOWEST_Z)});
    }
    camera->SetRollTarget(CONTROL_DOWNED_ROLL);
    ControlStateSticks(camera, seconds);
    if (ControlStateStickMoved())
        m_autoPitch = false;
    camera->Update(seconds, CONTROL_DOWNED_BLEND, ControlGetEnvironment()->GetSmoothedFov());
}

// The start values are the current distance and pitch, not their targets, so the first
// OnTransition continues from what is on screen.
CControlMapTransition::CControlMapTransition(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlBase(camera),
      m_viewpointAgent(viewpointAgent),
      m_savedFlags(camera->GetFlags() & CONTROL_TRANSITION_FLAGS),
      m_startDistance(camera->GetDistance()),
      m_endDistance(CONTROL_TRANSITION_DISTANCE),
      m_startPitch(camera->GetPitch()),
      m_endPitch(CONTROL_TRANSITION_PITCH),
      m_savedDistance(camera->GetDistanceTarget()),
      m_savedMaximum(camera->GetMaxDistance()) {
    // Raises the maximum first; with the old one the way out to 1000 would be cut short.
    camera->SetDistanceRange(camera->GetMinDistance(), CONTROL_TRANSITION_DISTANCE);
    if (viewpointAgent)
        ControlFollow(camera, viewpointAgent);
    // With collision on, ceilings and walls could hold the camera back on its way up.
    camera->ClearFlags(CAMERA_FLAGS_COLLIDE);
    camera->SetFlags(CAMERA_FLAG_INPUT_HOLD);
}

CControlMapTransition::~CControlMapTransition() {
    CCamera* camera = m_controlledCamera;
    camera->SetDistanceRange(camera->GetMinDistance(), m_savedMaximum);
    camera->ClampDistance(m_savedDistance);
    camera->ClampPitch(m_startPitch);
    // Both flags are cleared before the saved ones are set, since setting alone would leave on a
    // flag that was off before the transition.
    camera->ClearFlags(CONTROL_TRANSITION_FLAGS);
    camera->SetFlags(m_savedFlags);
}

void CControlMapTransition::OnTransition(float t) {
    CCamera* camera = m_controlledCamera;
    // Computed from the start values and not from the last call, so repeated or uneven values of t
    // do no harm. From 150, t = 0.5 gives 575.
    camera->ClampDistance(m_startDistance + (m_endDistance - m_startDistance) * t);
    // Progress comes from t alone, so the current distance jumps along and is not blended a second
    // time.
    ControlJumpDistances(camera);
    camera->SetPitch(m_startPitch + t * (m_endPitch - m_startPitch));
}

void CControlMapTransition::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    Vec3 facing = ControlGetEnvironment()->GetControlledFacing();
    // Without a controlled agent the facing is zero, and the yaw target stays as it is.
    if (facing.x != 0.0f || facing.y != 0.0f)
        camera->SetYawTarget(ControlYawOf(facing));
    if (m_viewpointAgent)
        ControlFollow(camera, m_viewpointAgent);
    camera->Update(seconds, CONTROL_TRANSITION_BLEND, ControlGetEnvironment()->GetSmoothedFov());
}

CControlMinipetBattle::CControlMinipetBattle(CCamera* camera) : CControlBase(camera) {
    Vec2 range{0.0f, 0.0f};
    CameraSettings()->GetMinipetZoomRange(&range);
    camera->SetDistanceRange(range.x, range.y);
    ControlBattle battle{};
    // The battle is fetched here only to choose between placing and logging; PlaceCenter and
    // PlaceYaw fetch it again themselves, because the setting handlers call them later.
    if (ControlGetEnvironment()->GetBattle(&battle)) {
        PlaceCenter();
        PlaceYaw();
    } else {
        LogMsg(LOG_SEVERITY_ERROR, "Camera: the mini-pet battle camera without a battle keeps its centre and yaw");
    }
    camera->ClampPitch(CameraSettings()->GetMinipetPitch());
    camera->SetAgentVelocity({0.0f, 0.0f, 0.0f});
    PlaceDistance();
    // Registers last, so a changed setting finds the range, centre and distance already placed.
    TweakerRegister();
}

CControlMinipetBattle::~CControlMinipetBattle() {
    // Unregisters first, so no setting handler can move the camera while it is being handed back.
    TweakerUnregister();
    ControlApplySettingsZoom(m_controlledCamera);
}

void CControlMinipetBattle::PlaceDistance() {
    Vec2 range{0.0f, 0.0f};
    CameraSettings()->GetMinipetZoomRange(&range);
    float minimum = ControlGetEnvironment()->GetSmoothedZoomRange().x;
    m_controlledCamera->ClampDistance((range.y - range.x) * CameraSettings()->GetMinipetZoomFraction() + minimum);
}

void CControlMinipetBattle::PlaceCenter() {
    ControlBattle battle{};
    if (!ControlGetEnvironment()->GetBattle(&battle))
        return;
    Vec3 center = battle.position;
    // Up is negative z, so a larger height setting lifts the centre.
    center.z -= CameraSettings()->GetMinipetHeight();
    m_controlledCamera->SetCenterTarget(center);
}

// Without a battle the yaw target is left alone, as PlaceCenter does with the centre.
void CControlMinipetBattle::PlaceYaw() {
    ControlBattle battle{};
    if (!ControlGetEnvironment()->GetBattle(&battle))
        return;
    m_controlledCamera->SetYawTarget(battle.facingYaw - CameraSettings()->GetMinipetYawOffset());
}

void CControlMinipetBattle::Advance(float seconds) {
    m_controlledCamera->Update(seconds, CONTROL_STATE_BLEND, ControlGetEnvironment()->GetSmoothedFov());
}

// The handlers here ignore the old value they are given and read the setting again, so the tweaker
// has to hold the new value by the time it calls them.
void CControlMinipetBattle::OnParam21(const Vec2* previous) {
    Vec2 range{0.0f, 0.0f};
    CameraSettings()->GetMinipetZoomRange(&range);
    m_controlledCamera->SetDistanceRange(range.x, range.y);
}

void CControlMinipetBattle::OnParam22(float previous) {
    PlaceDistance();
}

void CControlMinipetBattle::OnParam23(float previous) {
    PlaceCenter();
}

void CControlMinipetBattle::OnParam24(float previous) {
    m_controlledCamera->ClampPitch(CameraSettings()->GetMinipetPitch());
}

void CControlMinipetBattle::OnParam25(float previous) {
    PlaceYaw();
}

CControlOwnedTurret::CControlOwnedTurret(CCamera* camera, IAvAgent* turret)
    : CControlBase(camera),
      m_turret(turret),
      m_savedYaw(camera->GetYawTarget()),
      m_savedPitch(camera->GetPitchTarget()),
      m_savedDistance(camera->GetDistanceTarget()) {
    // The yaw starts along the turret's; the player's own was saved in the initialisers and comes
    // back in the destructor.
    if (!ControlReportNoAgent("owned turret", turret))
        camera->SetYawTarget(turret->GetYaw());
    camera->ClampPitch(0.0f);
    ControlApplySettingsZoom(camera);
    TweakerRegister();
}

CControlOwnedTurret::~CControlOwnedTurret() {
    TweakerUnregister();
    CCamera* camera = m_controlledCamera;
    ControlApplySettingsZoom(camera);
    camera->SetYawTarget(m_savedYaw);
    camera->ClampPitch(m_savedPitch);
    camera->ClampDistance(m_savedDistance);
}

void CControlOwnedTurret::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    IAvGadget* gadget = m_turret ? m_turret->AsGadget() : nullptr;
    Vec3 point{0.0f, 0.0f, 0.0f};
    // The order of the tests matters: the point holds something to check only after
    // GetAttachPosition has succeeded. If any test fails, the centre and velocity of the last good
    // frame remain.
    if (gadget && ControlGetEnvironment()->GetAttachPosition(m_turret, CONTROL_TURRET_ATTACH_TOKEN,
                                                             CONTROL_TURRET_ATTACH_FLAGS, &point) &&
        !ControlStateIsInfinite(point)) {
        camera->SetCenterTarget(point);
        if (IAgent* agent = m_turret->GetAgent())
            camera->SetAgentVelocity(agent->GetVelocity());
    }
    camera->Update(seconds, CONTROL_STATE_BLEND, ControlGetEnvironment()->GetSmoothedFov());
}

// Keeps the limits in step with the zoom setting while the turret is in use; the distance range is
// fetched through the environment.
void CControlOwnedTurret::OnParam42(const Vec2* previous) {
    ControlApplySettingsZoom(m_controlledCamera);
}

CControlPaperdoll::CControlPaperdoll(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlBase(camera),
      m_viewpointAgent(viewpointAgent),
      m_focusToken(0),
      m_savedDistance(camera->GetDistanceTarget()),
      m_savedPitch(camera->GetPitchTarget()),
      m_savedYaw(camera->GetYawTarget()),
      m_savedCollision(camera->GetFlags() & CAMERA_FLAGS_COLLIDE),
      m_preFocusDistance(-1.0f) {
    ControlReportNoAgent("paper doll", viewpointAgent);
    camera->SetDistanceRange(CONTROL_DOLL_MIN, CONTROL_DOLL_MAX);
    camera->ClampDistance(CONTROL_DOLL_DISTANCE);
    camera->ClampPitch(CONTROL_DOLL_PITCH);
    camera->ClearFlags(CAMERA_FLAGS_COLLIDE);
    // Places the centre already here, so the target is right before the first Advance.
    PlaceCenter();
}

CControlPaperdoll::~CControlPaperdoll() {
    CCamera* camera = m_controlledCamera;
    ControlApplySettingsZoom(camera);
    camera->ClampDistance(m_savedDistance);
    // The constructor cleared the collision flags, so setting the saved ones is enough: those that
    // were off stay off.
    camera->SetFlags(m_savedCollision);
    camera->ClampPitch(m_savedPitch);
    camera->SetYawTarget(m_savedYaw);
}

void CControlPaperdoll::SetFocusToken(uint32_t low, uint32_t high) {
    // The two halves form one 64-bit token: high 1 and low 2 give 0x100000002. Zero as a whole
    // means no focus.
    uint64_t token = (uint64_t(high) << 32) | low;
    CCamera* camera = m_controlledCamera;
    // The distance is saved only when going from no focus to some. Going from 85 to a bone gives
    // 60, changing to another bone leaves both the 60 and the saved 85, and token 0 brings 85
    // back.
    if (m_focusToken == 0 && token != 0) {
        m_preFocusDistance = camera->GetDistanceTarget();
        camera->ClampDistance(CONTROL_DOLL_FOCUS_DISTANCE);
    } else if (m_focusToken != 0 && token == 0) {
        camera->ClampDistance(m_preFocusDistance);
        m_preFocusDistance = -1.0f;
    }
    m_focusToken = token;
}

// Uses m_viewpointAgent without a test; PlaceCenter has returned before this when it is null.
float CControlPaperdoll::FocusHeight() {
    float height = 0.0f;
    if (ControlGetEnvironment()->GetBoneHeight(m_viewpointAgent, CONTROL_DOLL_HEIGHT_BONE, &height))
        return height;
    IAgent* agent = m_viewpointAgent->GetAgent();
    return agent ? agent->GetHeight() : 0.0f;
}

// On false the point may hold an unusable position, so the caller has to overwrite it, as
// PlaceCenter does.
bool CControlPaperdoll::FocusPoint(Vec3* point) {
    if (m_focusToken == 0)
        return false;
    return ControlGetEnvironment()->GetBonePosition(m_viewpointAgent, m_focusToken, point) &&
           !ControlStateIsInfinite(*point);
}

void CControlPaperdoll::PlaceCenter() {
    if (!m_viewpointAgent)
        return;
    CCamera* camera = m_controlledCamera;
    float height = FocusHeight();
    Vec3 point{0.0f, 0.0f, 0.0f};
    if (!FocusPoint(&point)) {
        point = m_viewpointAgent->GetPosition() + m_viewpointAgent->GetForward() * CONTROL_DOLL_FORWARD;
        // Aims a little above the middle of the body: a height of 80 lifts the centre by 44.
        point.z -= CONTROL_DOLL_HEIGHT_FRACTION * height;
    }
    camera->SetCenterTarget(point);
    camera->SetAgentVelocity(m_viewpointAgent->GetVelocity());
}

void CControlPaperdoll::Advance(float seconds) {
    // Repeated each frame because the agent and the focused bone can move.
    PlaceCenter();
    ControlStickYaw(m_controlledCamera, seconds);
    ControlStickPitch(m_controlledCamera, seconds, false);
    // Uses the fixed field of view, so the player's setting does not change how the doll looks.
    m_controlledCamera->Update(seconds, CONTROL_DOLL_BLEND, CONTROL_FIXED_FOV);
}

}  // namespace WorldViewInt::Camera
