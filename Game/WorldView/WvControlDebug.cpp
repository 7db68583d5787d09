// The developers' cameras, driven by the manager's camera keys: scenic
// free flight, tracking of a character and travel with path recording.

#include "Game/WorldView/WvControls.h"

#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraMath.h"
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvTweaker.h"

#include <cmath>

namespace WorldViewInt::Camera {

namespace {

constexpr float CONTROL_DEBUG_BLEND = 1.5f;
constexpr float CONTROL_DEBUG_LOOK_RATE = 0.002094395f;
constexpr float CONTROL_DEBUG_WHEEL_DEGREES = 5.0f;
// Slightly less than pi, because a turn of exactly half a circle has no definite shorter
// direction.
constexpr float CONTROL_DEBUG_YAW_LIMIT = 3.1394982f;
constexpr float CONTROL_DEGREES = 57.29578f;
constexpr float CONTROL_RADIANS = 0.017453292f;
// Set while a debug camera flies freely; ControlDebugRestore clears them and sets the play flags
// that follow.
constexpr uint32_t CONTROL_DEBUG_FLAGS_FLY = CAMERA_FLAG_INPUT_HOLD | CAMERA_FLAG_PINNED;
constexpr uint32_t CONTROL_DEBUG_FLAGS_PLAY = CAMERA_FLAGS_COLLIDE | CAMERA_FLAG_LOOK_UP_FOV;
// Tracking replaces the rig's normal zoom range with this much wider one.
constexpr float CONTROL_DEBUG_TRACK_MIN = 1.0f;
constexpr float CONTROL_DEBUG_TRACK_MAX = 300000.0f;
// Travel: speeds up while a move key is held, slows down when released.
constexpr float CONTROL_TRAVEL_SPEED = 50.0f;
constexpr float CONTROL_TRAVEL_SPEED_MAX = 5000.0f;
// Rates per second. From 50 to the maximum of 5000 takes 4950 / 750 = 6.6 seconds with a key held,
// and the way back 4950 / 2500, about 2 seconds.
constexpr float CONTROL_TRAVEL_SPEED_UP = 750.0f;
constexpr float CONTROL_TRAVEL_SLOW_DOWN = 2500.0f;
constexpr float CONTROL_TRAVEL_VERTICAL = 0.2f;
// In radians: roll starts at 30 degrees a second and gains 50 a second for each second held,
// reaching its limit of 135 after 2.1 seconds.
constexpr float CONTROL_TRAVEL_ROLL_SPEED = 0.5235988f;
constexpr float CONTROL_TRAVEL_ROLL_SPEED_MAX = 2.3561945f;
constexpr float CONTROL_TRAVEL_ROLL_SPEED_UP = 0.87266463f;
constexpr uint32_t CONTROL_KEY_MOVES = CAMERA_KEY_FORWARD | CAMERA_KEY_BACK | CAMERA_KEY_LEFT | CAMERA_KEY_RIGHT |
                                       CAMERA_KEY_DOWN | CAMERA_KEY_UP;
constexpr uint32_t CONTROL_KEY_ROLLS = CAMERA_KEY_ROLL_LEFT | CAMERA_KEY_ROLL_RIGHT;

// Takes the getter as a member pointer, so one helper serves every range of this shape. The range
// is read afresh on each call, so a changed setting applies at once.
Vec2 ControlDebugRange(Vec2* (ICameraTweaker::*getter)(Vec2*) const) {
    Vec2 range{0.0f, 0.0f};
    (CameraSettings()->*getter)(&range);
    return range;
}

// 5 degrees of field of view a notch, within its range.
float ControlDebugWheelFov(float fov, int notches) {
    Vec2 limits = ControlDebugRange(&ICameraTweaker::GetFovRange);
    // The step is taken in degrees and turned back before clamping, since the limits are in
    // radians. Two notches at 60 degrees give 50.
    return MathClamp((fov * CONTROL_DEGREES - float(notches) * CONTROL_DEBUG_WHEEL_DEGREES) * CONTROL_RADIANS, limits.x,
                     limits.y);
}

// The roll keys: reset, then one way or the other by step.
void ControlDebugRollKeys(uint32_t keys, float step, float* roll) {
    // The reset comes first, so a roll key held with it still leaves one step of roll. Both roll
    // keys together cancel out.
    if (keys & CAMERA_KEY_ROLL_RESET)
        *roll = 0.0f;
    if (keys & CAMERA_KEY_ROLL_RIGHT)
        *roll += step;
    if (keys & CAMERA_KEY_ROLL_LEFT)
        *roll -= step;
}

// The move keys along the view: forward and back by step, sideways by step;
// bit 0x20 takes the vertical step from z, 0x40 adds it.
Vec3 ControlDebugMove(uint32_t keys, const CCamera* camera, float step, float verticalStep) {
    // The direction runs from the eye to the point looked at, so forward also climbs or sinks with
    // the pitch.
    Vec3 view = camera->GetCenter() - camera->GetEye();
    MathNormalizeSafeInPlace(&view, 1e-6f);
    Vec3 move{0.0f, 0.0f, 0.0f};
    if (keys & CAMERA_KEY_FORWARD)
        move = move + view * step;
    if (keys & CAMERA_KEY_BACK)
        move = move - view * step;
    // Sideways is the view turned a quarter circle in the horizontal plane: looking along (1, 0,
    // 0), left is (0, 1, 0). It keeps only the horizontal part of the view, so at a pitch of 60
    // degrees a sideways step is half as long.
    if (keys & CAMERA_KEY_LEFT)
        move = move + Vec3{-view.y, view.x, 0.0f} * step;
    if (keys & CAMERA_KEY_RIGHT)
        move = move + Vec3{view.y, -view.x, 0.0f} * step;
    if (keys & CAMERA_KEY_DOWN)
        move.z -= verticalStep;
    if (keys & CAMERA_KEY_UP)
        move.z += verticalStep;
    return move;
}

// The debug cameras collide and the rig's collision bits follow the tweaker.
void ControlDebugFollowCollision(CCamera* camera) {
    if (CameraSettings()->GetDebugCollision())
        camera->SetFlags(CAMERA_FLAGS_COLLIDE);
    else
        camera->ClearFlags(CAMERA_FLAGS_COLLIDE);
}

// Zoomed in to the settings' minimum at once.
void ControlDebugCloseIn(CCamera* camera) {
    // The clamp sets the target, and the jump then brings the current distances to it without
    // easing.
    camera->ClampDistance(ControlGetEnvironment()->GetSmoothedZoomRange().x);
    ControlJumpDistances(camera);
}

// The rig back to play: snapping at 150, collision and the look-up widening
// on, not held or pinned, the saved distance.
void ControlDebugRestore(CCamera* camera, float distance) {
    camera->SetSnapDistance(CAMERA_SNAP_DISTANCE_DEFAULT);
    camera->ClearFlags(CONTROL_DEBUG_FLAGS_FLY);
    camera->SetFlags(CONTROL_DEBUG_FLAGS_PLAY);
    camera->ClampDistance(distance);
    ControlJumpDistances(camera);
}

// Clears the caller's pointer as well, so a repeated call or a sphere that was never made does
// nothing.
void ControlDebugReleaseSphere(ICollideShapeSphere** sphere) {
    if (*sphere)
        (*sphere)->Release();
    *sphere = nullptr;
}

// The sphere is made once a map exists.
Vec3 ControlDebugSlide(ICollideShapeSphere** sphere, std::vector<CollideHit>* hits, const Vec3& from,
                       const Vec3& to) {
    ICameraWorld* world = ControlGetEnvironment()->GetWorld();
    // With no world the sphere stays null and creation is tried again on the next call; once made,
    // it is kept until the controller releases it.
    if (world && !*sphere)
        *sphere = world->CreateSphere(CONTROL_DEBUG_SPHERE_RADIUS);
    return ControlCollideSlide(world, *sphere, hits, from, to);
}

}  // namespace

// Starts from the rig's own values so that the view does not jump. The yaw is passed in because
// the derived cameras use it differently: the scenic one as the turn still to be made, starting at
// 0, the tracking one as the absolute angle to reach.
CControlDebugLook::CControlDebugLook(CCamera* camera, float yaw)
    : CControlBase(camera),
      m_fov(ControlGetEnvironment()->GetSmoothedFov()),
      m_pitch(camera->GetPitchTarget()),
      m_roll(camera->GetRollTarget()),
      m_yaw(yaw) {
    // Paired with TweakerUnregister in the destructor, so the tweaker does not call OnParam
    // handlers on a deleted controller.
    TweakerRegister();
}

CControlDebugLook::~CControlDebugLook() {
    TweakerUnregister();
}

void CControlDebugLook::OnMouseLook(int buttons, const Vec2& delta) {
    if (!(buttons & CAMERA_MOUSE_LOOK_BUTTONS))
        return;
    Vec2 limits = ControlDebugRange(&ICameraTweaker::GetPitchRange);
    // Moves only the goals; the rig follows when Advance eases towards them. Pitch is limited
    // here, but yaw is not.
    m_yaw -= delta.x * CONTROL_DEBUG_LOOK_RATE;
    m_pitch = MathClamp(m_pitch + delta.y * CONTROL_DEBUG_LOOK_RATE, limits.x, limits.y);
}

void CControlDebugLook::OnMouseWheel(int notches) {
    if (CameraSettings()->GetDebugWheelFov())
        m_fov = ControlDebugWheelFov(m_fov, notches);
}

void CControlDebugLook::OnParam14(float previous) {
    float fov = ControlGetEnvironment()->GetSmoothedFov();
    // Nothing to do when the rig already aims at this value, and m_fov keeps its own goal.
    if (fov == m_controlledCamera->GetFovTarget())
        return;
    m_fov = fov;
    // Zero seconds applies the new field of view without letting time pass for the rig.
    m_controlledCamera->Update(0.0f, CONTROL_DEBUG_BLEND, fov);
}

void CControlDebugLook::OnParam46(bool previous) {
    ControlDebugFollowCollision(m_controlledCamera);
}

// Eases pitch and roll towards their goals and writes them to the rig. The field of view is only
// returned, so the caller must hand it to Update itself.
float CControlDebugLook::TurnAndZoom(uint32_t keys, float speed, float seconds) {
    CCamera* camera = m_controlledCamera;
    ICameraTweaker* tweaker = CameraSettings();
    float rate = tweaker->GetDebugAngleRate();
    camera->SetPitch(MathLerpAngleRate(nullptr, camera->GetPitch(), m_pitch, rate, seconds));
    ControlDebugRollKeys(keys, speed * tweaker->GetDebugRollSpeed() * seconds, &m_roll);
    float roll = MathLerpAngleRate(nullptr, camera->GetRoll(), m_roll, rate, seconds);
    // Target and current roll get the same value, because the easing has already been done here.
    camera->SetRollTarget(roll);
    camera->SetRoll(roll);
    return MathLerpAngleRate(nullptr, camera->GetFov(), m_fov, tweaker->GetDebugFovRate(), seconds);
}

CControlDebugScenic::CControlDebugScenic(CCamera* camera)
    : CControlDebugLook(camera, 0.0f),
      m_sphere(nullptr),
      m_flyPosition(camera->GetCenterTarget()),
      m_printLatch(false),
      m_savedDistance(camera->GetDistanceTarget()) {
    // The saved distance was read in the initialiser list, before these calls change the zoom; the
    // destructor needs that earlier value.
    ControlApplySettingsZoom(camera);
    ControlDebugCloseIn(camera);
    camera->ClearFlags(CAMERA_FLAG_LOOK_UP_FOV);
    camera->SetFlags(CONTROL_DEBUG_FLAGS_FLY);
    // Turns snapping off for the flight; ControlDebugRestore sets the default again.
    camera->SetSnapDistance(0.0f);
    ControlDebugFollowCollision(camera);
    ControlGetEnvironment()->SetDebugMapModule(true);
}

// Each change the constructor made to the rig or the environment is undone here, so play resumes
// with the old distance and without the debug map module.
CControlDebugScenic::~CControlDebugScenic() {
    ControlDebugRestore(m_controlledCamera, m_savedDistance);
    ControlDebugReleaseSphere(&m_sphere);
    ControlGetEnvironment()->SetDebugMapModule(false);
}

void CControlDebugScenic::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    ICameraTweaker* tweaker = CameraSettings();
    IControlEnvironment* environment = ControlGetEnvironment();
    uint32_t keys = environment->GetDebugKeys();
    float speed = environment->GetDebugSpeed();
    float rate = tweaker->GetDebugAngleRate();

    float yawStep = speed * tweaker->GetDebugYawSpeed() * seconds;
    if (keys & CAMERA_KEY_YAW_LEFT)
        m_yaw += yawStep;
    if (keys & CAMERA_KEY_YAW_RIGHT)
        m_yaw -= yawStep;
    // m_yaw is the turn still owed, not an angle. Keeping it below half a circle stops a fast drag
    // from reversing the direction of the turn.
    m_yaw = MathClamp(m_yaw, -CONTROL_DEBUG_YAW_LIMIT, CONTROL_DEBUG_YAW_LIMIT);
    float turned = 0.0f;
    float yaw = MathLerpAngleRate(&turned, camera->GetYaw(), camera->GetYaw() + m_yaw, rate, seconds);
    // Takes off what this frame turned: with 0.5 owed and 0.1 turned, 0.4 remains for later
    // frames.
    m_yaw -= turned;
    camera->SetYawTarget(yaw);
    camera->SetYaw(yaw);
    float fov = TurnAndZoom(keys, speed, seconds);

    // The keys move a goal position, and the centre trails behind it at the tweaker's rate, which
    // smooths the flight.
    m_flyPosition = m_flyPosition + ControlDebugMove(keys, camera, tweaker->GetDebugMoveSpeed() * speed * seconds,
                                                     tweaker->GetDebugVerticalSpeed() * speed * seconds);
    Vec3 center = MathLerpVec3Rate(camera->GetCenter(), m_flyPosition, tweaker->GetDebugMoveRate(), seconds);
    if (tweaker->GetDebugCollision()) {
        // Both positions slide from the last centre. Checking the eased centre keeps the camera
        // out of walls; checking the goal as well stops it from running on behind a wall while a
        // key is held.
        center = ControlDebugSlide(&m_sphere, &m_hits, camera->GetCenterTarget(), center);
        m_flyPosition = ControlDebugSlide(&m_sphere, &m_hits, camera->GetCenterTarget(), m_flyPosition);
    }
    camera->SetCenter(center);

    bool print = (keys & CAMERA_KEY_PRINT) != 0;
    // The latch gives one print per key press; it follows the key each frame, so letting go arms
    // it again.
    if (print && !m_printLatch)
        environment->PrintCamera();
    m_printLatch = print;

    camera->Update(seconds, CONTROL_DEBUG_BLEND, fov);
    // Written after Update, so the tweaker gets the eased value the rig was just given, not the
    // goal m_fov.
    tweaker->SetFov(fov);
}

// Applies the settings' zoom range again and closes in to its minimum, as the constructor does.
void CControlDebugScenic::OnParam42(const Vec2* previous) {
    ControlApplySettingsZoom(m_controlledCamera);
    ControlDebugCloseIn(m_controlledCamera);
}

CControlDebugTracking::CControlDebugTracking(CCamera* camera)
    : CControlDebugLook(camera, camera->GetYawTarget()),
      m_distance(CameraSettings()->GetDebugTrackDistance()),
      m_savedDistance(camera->GetDistanceTarget()) {
    // The range must be widened before the clamp, or the tracking distance would be cut to the
    // normal zoom range.
    camera->SetDistanceRange(CONTROL_DEBUG_TRACK_MIN, CONTROL_DEBUG_TRACK_MAX);
    camera->ClampDistance(m_distance);
    ControlJumpDistances(camera);
    ControlDebugFollowCollision(camera);
    PlaceViewport();
}

CControlDebugTracking::~CControlDebugTracking() {
    CCamera* camera = m_controlledCamera;
    // The normal range comes back before the saved distance is clamped, so the rig leaves with a
    // distance valid for play.
    ControlApplySettingsZoom(camera);
    camera->ClampDistance(m_savedDistance);
    // Collision goes back on here, whatever the tweaker's debug setting says.
    camera->SetFlags(CAMERA_FLAGS_COLLIDE);
    ControlJumpDistances(camera);
    ControlGetEnvironment()->SetViewport(-1.0f, -1.0f, 1.0f, 1.0f);
}

// The middle of the tracking frame lands in the middle of the screen.
void CControlDebugTracking::PlaceViewport() {
    MathRect frame{};
    CameraSettings()->GetDebugTrackFrame(&frame);
    float cx = 0.5f * (frame.x0 + frame.x1);
    float cy = 0.5f * (frame.y0 + frame.y1);
    // Shifts a rectangle of full size (2 by 2) by minus the frame's middle. A frame from (0, 0) to
    // (1, 1) has its middle at 0.5, which gives -1.5 to 0.5 on both axes.
    ControlGetEnvironment()->SetViewport(-cx - 1.0f, -cy - 1.0f, -cx + 1.0f, -cy + 1.0f);
}

void CControlDebugTracking::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    ICameraTweaker* tweaker = CameraSettings();
    IControlEnvironment* environment = ControlGetEnvironment();
    uint32_t keys = environment->GetDebugKeys();
    float speed = environment->GetDebugSpeed();

    // Here m_yaw is the absolute angle to reach, so nothing is subtracted after the step.
    float yaw = MathLerpAngleRate(nullptr, camera->GetYaw(), m_yaw, tweaker->GetDebugAngleRate(), seconds);
    camera->SetYawTarget(yaw);
    camera->SetYaw(yaw);
    float fov = TurnAndZoom(keys, speed, seconds);

    float zoom = speed * tweaker->GetDebugMoveSpeed() * seconds;
    // Forward and back change the distance to the tracked character instead of moving the centre.
    if (keys & CAMERA_KEY_FORWARD)
        m_distance -= zoom;
    if (keys & CAMERA_KEY_BACK)
        m_distance += zoom;
    m_distance = MathClamp(m_distance, camera->GetMinDistance(), camera->GetMaxDistance());
    float distance = MathLerpRate(camera->GetDistance(), m_distance, tweaker->GetDebugMoveRate(), seconds);
    // The eased distance goes to the tweaker rather than to the rig; OnParam43 is what copies the
    // tweaker's distance to the rig. The writes stop once the goal is reached.
    if (distance != m_distance)
        tweaker->SetDebugTrackDistance(distance);

    // With no tracked agent the centre is not computed again and the rig keeps the one it has.
    if (IAvAgent* tracked = environment->GetTrackedAgent())
        camera->ComputeFollowCenter(tracked);
    camera->Update(seconds, CONTROL_DEBUG_BLEND, fov);
}

void CControlDebugTracking::OnParam27(int32_t previous) {
    PlaceViewport();
    // Sets only the target, whereas OnParam43 also makes the current distances jump.
    m_controlledCamera->ClampDistance(CameraSettings()->GetDebugTrackDistance());
}

void CControlDebugTracking::OnParam43(float previous) {
    m_controlledCamera->ClampDistance(CameraSettings()->GetDebugTrackDistance());
    ControlJumpDistances(m_controlledCamera);
}

void CControlDebugTracking::OnParam45(const MathRect* previous) {
    PlaceViewport();
}

// Derives directly from CControlBase, so mouse look is the immediate default one, and it does not
// register with the tweaker as the other two debug cameras do.
CControlDebugTravel::CControlDebugTravel(CCamera* camera)
    : CControlBase(camera),
      m_sphere(nullptr),
      m_speed(CONTROL_TRAVEL_SPEED),
      m_rollSpeed(CONTROL_TRAVEL_ROLL_SPEED),
      m_savedDistance(camera->GetDistanceTarget()) {
    ControlDebugCloseIn(camera);
    camera->SetSnapDistance(0.0f);
    // The rig's own collision is off during travel; Advance slides the centre itself when the
    // debug collision setting is on.
    camera->ClearFlags(CONTROL_DEBUG_FLAGS_PLAY);
    camera->SetFlags(CONTROL_DEBUG_FLAGS_FLY);
    ControlGetEnvironment()->SetPathRecording(true);
}

CControlDebugTravel::~CControlDebugTravel() {
    ControlDebugRestore(m_controlledCamera, m_savedDistance);
    ControlDebugReleaseSphere(&m_sphere);
    ControlGetEnvironment()->SetPathRecording(false);
}

void CControlDebugTravel::OnMouseWheel(int notches) {
    ICameraTweaker* tweaker = CameraSettings();
    // Keeps no field of view of its own: the wheel changes the tweaker's value, and Advance passes
    // on the smoothed one from the environment.
    if (tweaker->GetDebugWheelFov())
        tweaker->SetFov(ControlDebugWheelFov(tweaker->GetFov(), notches));
}

void CControlDebugTravel::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    IControlEnvironment* environment = ControlGetEnvironment();
    uint32_t keys = environment->GetDebugKeys();
    // Repeated every frame, so the rig stays at the minimum distance even if the zoom range
    // changes during the flight.
    ControlDebugCloseIn(camera);

    // Moves at the speed reached by the previous frame, so the first frame of a key press uses the
    // starting speed of 50.
    Vec3 center = camera->GetCenterTarget() + ControlDebugMove(keys, camera, m_speed * seconds,
                                                               CONTROL_TRAVEL_VERTICAL * m_speed * seconds);
    if (CameraSettings()->GetDebugCollision())
        center = ControlDebugSlide(&m_sphere, &m_hits, camera->GetCenterTarget(), center);
    camera->SetCenterTarget(center);

    float roll = camera->GetRoll();
    ControlDebugRollKeys(keys, m_rollSpeed * seconds, &roll);
    camera->SetRoll(roll);
    camera->SetRollTarget(roll);

    // All move keys share one speed, so changing direction keeps it. Two seconds held give 50 +
    // 1500 = 1550, and one second released brings that back to the floor of 50.
    if (keys & CONTROL_KEY_MOVES)
        m_speed = MathMin(m_speed + CONTROL_TRAVEL_SPEED_UP * seconds, CONTROL_TRAVEL_SPEED_MAX);
    else
        m_speed = MathMax(m_speed - CONTROL_TRAVEL_SLOW_DOWN * seconds, CONTROL_TRAVEL_SPEED);
    // Unlike the move speed, the roll speed falls back to its start as soon as both roll keys are
    // up.
    if (keys & CONTROL_KEY_ROLLS)
        m_rollSpeed = MathMin(m_rollSpeed + CONTROL_TRAVEL_ROLL_SPEED_UP * seconds, CONTROL_TRAVEL_ROLL_SPEED_MAX);
    else
        m_rollSpeed = CONTROL_TRAVEL_ROLL_SPEED;
    camera->Update(seconds, CONTROL_DEBUG_BLEND, environment->GetSmoothedFov());
}

}  // namespace WorldViewInt::Camera
