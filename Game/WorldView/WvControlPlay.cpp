// The play cameras that follow the viewpoint agent: default, mouse look,
// key walk, mouse walk, game pad and duel.

#include "Game/WorldView/WvControls.h"

#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraMath.h"
#include "Game/WorldView/WvTweaker.h"

#include <cmath>

namespace WorldViewInt::Camera {

namespace {

// Blend given to the camera's update by the default and duel cameras, and by mouse look, which
// inherits its Advance.
constexpr float CONTROL_PLAY_BLEND = 1.5f;
constexpr float CONTROL_KEY_WALK_BLEND = 8.0f;
constexpr float CONTROL_MOUSE_WALK_BLEND = 0.8f;
// The game pad recentre looks 13 degrees down.
constexpr float CONTROL_RECENTER_PITCH = -0.2268928f;
// Taken off the recentre time, so that the turn is done 0.05 s before the countdown ends.
constexpr float CONTROL_RECENTER_MARGIN = 0.05f;
// Compared with a squared length, so a move shorter than 0.01 counts as standing still.
constexpr float CONTROL_STILL_MOVE_SQ = 0.0001f;

// Follows the agent and turns behind the controlled character's facing once
// the player has left the camera alone (and, when asked, is not holding it).
void ControlPlayWalk(CCamera* camera, IAvAgent* agent, float seconds, bool respectHold, float blend) {
    // Without an agent the centre is left as it is, but the update below still runs.
    if (agent)
        ControlFollow(camera, agent);
    bool held = respectHold && camera->TestFlags(CAMERA_FLAG_INPUT_HOLD);
    // A facing without a level part has no yaw. The yaw target is then left alone instead of
    // snapping to an arbitrary direction.
    Vec3 facing = ControlGetEnvironment()->GetControlledFacing();
    if (ControlAutoTurnAllowed(camera) && !held && (facing.x != 0.0f || facing.y != 0.0f))
        camera->SetYawTarget(ControlYawOf(facing));
    camera->Update(seconds, blend, ControlGetEnvironment()->GetSmoothedFov());
}

// The view from the viewpoint agent to the opponent: yaw and pitch.
Vec2 ControlPlayToOpponent(IAvAgent* viewpoint, IAvAgent* opponent) {
    // Both angles run from the viewpoint to the opponent. The yaw subtracts the viewpoint's point,
    // while the pitch helper takes the opponent's point first; swapping its arguments would turn
    // the sign.
    Vec3 a = CCamera::AgentFocusPoint(viewpoint);
    Vec3 b = CCamera::AgentFocusPoint(opponent);
    return {std::atan2(b.y - a.y, b.x - a.x), MathPitchBetween(b, a)};
}

// Opens the slack as far as the present error, within the two limits. With limits of 20 and 100
// degrees an error of 90 gives 90, an error of 5 gives 20. The smallest value wins if the limits
// cross.
float ControlPlaySlack(float smallest, float largest, float error) {
    return MathMax(smallest, MathMin(std::fabs(error), largest));
}

// Keeps an angle within the hard slack of the target: true with the clamped
// angle when it was outside.
bool ControlPlayHold(float angle, float target, float smallest, float* slack, float* out) {
    // Wrapped, so that angles on either side of the half-turn seam count as close. The slack can
    // then only shrink toward the error, never below the smallest: a slack of 90 with an error of
    // 30 becomes 30, and a later larger error does not widen it here.
    float error = MathWrapAngle(angle - target);
    *slack = MathMax(smallest, MathMin(*slack, std::fabs(error)));
    // With the target at 90 degrees, a slack of 20 and an angle of 0, the error is -90 and the
    // result 70. The result is not wrapped. When the angle is inside, it is left unwritten, so
    // callers may use it only after true.
    if (error > *slack)
        *out = target + *slack;
    else if (error < -*slack)
        *out = target - *slack;
    else
        return false;
    return true;
}

// Pulls an angle outside the soft slack back toward its edge at a rate.
bool ControlPlayPull(float angle, float target, float smallest, float rate, float seconds, float* slack,
                     float* out) {
    // Narrows the soft slack by the same rule as the hard one, so a player who turns toward the
    // opponent gives up the room behind.
    float error = MathWrapAngle(angle - target);
    *slack = MathMax(smallest, MathMin(*slack, std::fabs(error)));
    // An angle exactly on the edge counts as inside and is not pulled.
    if (std::fabs(error) <= *slack)
        return false;
    // The edge on the angle's own side of the target, so the pull never crosses the opponent. From
    // 0 with the target at 90 and a slack of 30, the edge is 60; rate 1 over 0.3 s gives 18.
    float edge = error > 0.0f ? target + *slack : target - *slack;
    *out = MathLerpAngleRate(nullptr, angle, edge, rate, seconds);
    return true;
}

// Sets the current yaw and its target together, so that the following update has no turn left to
// ease.
void ControlPlaySetYaw(CCamera* camera, float yaw) {
    camera->SetYawTarget(yaw);
    camera->SetYaw(yaw);
}

}  // namespace

// The registration made here is undone in the destructor; mouse look and key walk inherit both and
// must not register again.
CControlDefault::CControlDefault(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlBase(camera), m_viewpointAgent(viewpointAgent) {
    ControlApplySettingsZoom(m_controlledCamera);
    TweakerRegister();
}

// The zoom is applied from the settings again on the way out, so that the next controller starts
// from the player's zoom.
CControlDefault::~CControlDefault() {
    TweakerUnregister();
    ControlApplySettingsZoom(m_controlledCamera);
}

void CControlDefault::Advance(float seconds) {
    if (m_viewpointAgent)
        ControlFollow(m_controlledCamera, m_viewpointAgent);
    m_controlledCamera->Update(seconds, CONTROL_PLAY_BLEND, ControlGetEnvironment()->GetSmoothedFov());
}

// The argument is not read; the call just applies the zoom settings again.
void CControlDefault::OnParam42(const Vec2* previous) {
    ControlApplySettingsZoom(m_controlledCamera);
}

// Adds no behaviour of its own: following, zoom and registration all come from the default camera.
CControlMouseLook::CControlMouseLook(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlDefault(camera, viewpointAgent) {}

CControlKeyWalk::CControlKeyWalk(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlDefault(camera, viewpointAgent) {
    // The controller is built even without an agent; its Advance then updates the camera without
    // following.
    ControlReportNoAgent("key walk", viewpointAgent);
}

// The hold flag is respected here, so a player holding the camera keeps it from swinging behind
// the character.
void CControlKeyWalk::Advance(float seconds) {
    ControlPlayWalk(m_controlledCamera, m_viewpointAgent, seconds, true, CONTROL_KEY_WALK_BLEND);
}

// Built on the plain base and not on the default camera, so it applies the zoom itself and does
// not register with the tweaker.
CControlMouseWalk::CControlMouseWalk(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlBase(camera), m_viewpointAgent(viewpointAgent) {
    ControlReportNoAgent("mouse walk", viewpointAgent);
    ControlApplySettingsZoom(m_controlledCamera);
}

CControlMouseWalk::~CControlMouseWalk() {
    ControlApplySettingsZoom(m_controlledCamera);
}

// Unlike key walk, it turns behind the character even while the camera is held, and with a blend
// ten times smaller.
void CControlMouseWalk::Advance(float seconds) {
    ControlPlayWalk(m_controlledCamera, m_viewpointAgent, seconds, false, CONTROL_MOUSE_WALK_BLEND);
}

// Mouse movement, like the wheel below, is deliberately without effect in this mode.
void CControlMouseWalk::OnMouseLook(int buttons, const Vec2& delta) {}

void CControlMouseWalk::OnMouseWheel(int notches) {}

// A time left of 0 means that no recentre is running.
CControlGamepad::CControlGamepad(CCamera* camera, IAvAgent* viewpointAgent)
    : CControlBase(camera), m_viewpointAgent(viewpointAgent), m_recenterRate(0.0f), m_recenterTimeLeft(0.0f) {
    ControlReportNoAgent("game pad", viewpointAgent);
    ControlApplySettingsZoom(m_controlledCamera);
}

CControlGamepad::~CControlGamepad() {
    // Drops a turn still under way, so that the next controller does not go on with it.
    m_controlledCamera->SetYawTarget(m_controlledCamera->GetYaw());
    ControlApplySettingsZoom(m_controlledCamera);
}

int CControlGamepad::IsInputActive() {
    // The exact comparison works because Advance clamps the countdown to 0.
    return m_recenterTimeLeft != 0.0f ? 1 : 0;
}

// Starts a timed turn behind the controlled character. The targets are set here once; Advance then
// only runs the countdown and passes on the rate.
void CControlGamepad::OnCameraCommand(int command) {
    if (command != CAMERA_COMMAND_BUTTON)
        return;
    CCamera* camera = m_controlledCamera;
    float yaw = ControlYawOf(ControlGetEnvironment()->GetControlledFacing());
    camera->SetYawTarget(yaw);
    // The larger of the two turns sets the one rate that pitch and yaw share.
    float turn = MathMax(std::fabs(CONTROL_RECENTER_PITCH - camera->GetPitch()), std::fabs(yaw - camera->GetYaw()));
    float duration = CameraSettings()->GetGamepadRecenterTime();
    // Sets the pitch target within the camera's limits; the immediate turn below reads it back, so
    // this must come first.
    camera->ClampPitch(CONTROL_RECENTER_PITCH);
    // Written as a negation so that a duration that is not a number lands here too. Past this
    // point the divisor is above 0.
    if (!(duration - CONTROL_RECENTER_MARGIN > 0.0f)) {
        // No time to turn in: the camera faces the new way at once.
        LogMsg(LOG_SEVERITY_ERROR, "Camera: a game pad recentre of %g s is too short; turned at once", duration);
        camera->SetYaw(yaw);
        camera->SetPitch(camera->GetPitchTarget());
        m_recenterTimeLeft = 0.0f;
        return;
    }
    m_recenterTimeLeft = duration;
    // A turn of 1 radian in 0.55 s gives 1 / 0.5 = 2.
    m_recenterRate = turn / (duration - CONTROL_RECENTER_MARGIN);
}

void CControlGamepad::Advance(float seconds) {
    CCamera* camera = m_controlledCamera;
    if (m_viewpointAgent && m_viewpointAgent->GetAgent()) {
        camera->ComputeFollowCenter(m_viewpointAgent);
        // The centre is put on its target directly, so it does not lag behind the character.
        camera->SetCenter(camera->GetCenterTarget());
    }
    float blend = m_recenterRate;
    // During a recentre the stick and the movement direction are ignored. The frame that brings
    // the countdown to 0 still uses the recentre rate; following resumes on the next one.
    if (m_recenterTimeLeft != 0.0f) {
        m_recenterTimeLeft = MathMax(m_recenterTimeLeft - seconds, 0.0f);
    } else {
        ICameraTweaker* tweaker = CameraSettings();
        blend = tweaker->GetGamepadFollowRate();
        Vec3 move = ControlGetEnvironment()->GetControlledMoveDirection();
        if (MathLengthSq(move) <= CONTROL_STILL_MOVE_SQ || !MathNormalizeSafeInPlace(&move, 1e-6f)) {
            // Standing still cancels any turn left over from the last move.
            camera->SetYawTarget(camera->GetYaw());
        } else {
            float yaw = ControlYawOf(move);
            // The further the move points away from the view, the slower the camera follows. At
            // half the cutoff the rate is halved; at the cutoff or beyond it is 0, so walking
            // toward the camera does not swing it round. The cutoff is a divisor and must not be
            // 0.
            float off = std::fabs(MathWrapAngle(yaw - camera->GetYaw())) / tweaker->GetGamepadFollowCutoff();
            blend = tweaker->GetGamepadFollowRate() * (1.0f - MathSaturate(off));
            camera->SetYawTarget(yaw);
        }
        ControlStickYaw(camera, seconds);
        ControlStickPitch(camera, seconds, true);
    }
    camera->Update(seconds, blend, ControlGetEnvironment()->GetSmoothedFov());
}

CControlDueling::CControlDueling(CCamera* camera, IAvAgent* viewpointAgent, IAvAgent* duelingAgent)
    : CControlBase(camera), m_viewpointAgent(viewpointAgent), m_duelingAgent(duelingAgent) {
    ControlReportNoAgent("duel", viewpointAgent);
    ControlApplySettingsZoom(m_controlledCamera);
    // Measuring needs both agents, the same condition under which Advance makes use of the slacks.
    if (m_viewpointAgent && m_duelingAgent)
        UpdateDuelSlacks();
}

CControlDueling::~CControlDueling() {
    ControlApplySettingsZoom(m_controlledCamera);
}

// Takes the view as the player has left it for the new allowed error, within the limits. This is
// the only place where a slack can widen; the hold and pull helpers only narrow it.
void CControlDueling::UpdateDuelSlacks() {
    ICameraTweaker* tweaker = CameraSettings();
    Vec2 to = ControlPlayToOpponent(m_viewpointAgent, m_duelingAgent);
    float yawError = MathWrapAngle(m_controlledCamera->GetYaw() - to.x);
    float pitchError = MathWrapAngle(m_controlledCamera->GetPitch() - to.y);
    m_yawHardSlack = ControlPlaySlack(tweaker->GetDuelYawHardSlack(), tweaker->GetDuelYawSlackMax(), yawError);
    m_yawSoftSlack = ControlPlaySlack(tweaker->GetDuelYawSoftSlack(), tweaker->GetDuelYawSlackMax(), yawError);
    m_pitchHardSlack =
        ControlPlaySlack(tweaker->GetDuelPitchHardSlack(), tweaker->GetDuelPitchSlackMax(), pitchError);
    m_pitchSoftSlack =
        ControlPlaySlack(tweaker->GetDuelPitchSoftSlack(), tweaker->GetDuelPitchSlackMax(), pitchError);
}

void CControlDueling::OnCameraCommand(int command) {
    if (command != CAMERA_COMMAND_BUTTON || !m_viewpointAgent || !m_duelingAgent)
        return;
    Vec2 to = ControlPlayToOpponent(m_viewpointAgent, m_duelingAgent);
    // Yaw and pitch jump to the opponent at once. The slacks are not measured here, but with an
    // error of 0 the next hold and pull narrow them to their smallest values.
    ControlPlaySetYaw(m_controlledCamera, to.x);
    m_controlledCamera->SetPitch(to.y);
}

// Relies on the caller for two agents that are not null. Moves the centre first, then for yaw and
// for pitch clamps to the hard slack and pulls toward the soft one.
void CControlDueling::KeepOpponentInView(float seconds) {
    CCamera* camera = m_controlledCamera;
    ICameraTweaker* tweaker = CameraSettings();
    Vec2 to = ControlPlayToOpponent(m_viewpointAgent, m_duelingAgent);
    Vec3 between = MathLerp(CCamera::AgentHeadPoint(m_viewpointAgent), CCamera::AgentHeadPoint(m_duelingAgent),
                            tweaker->GetDuelCenterBlend());
    Vec3 center = MathLerpVec3Rate(camera->GetCenter(), between, tweaker->GetDuelCenterRate(), seconds);
    camera->SetCenter(center);
    // Without an agent behind the visual the camera keeps its earlier velocity.
    if (IAgent* agent = m_viewpointAgent->GetAgent())
        camera->SetAgentVelocity(agent->GetVelocity());
    float angle = 0.0f;
    if (ControlPlayHold(camera->GetYaw(), to.x, tweaker->GetDuelYawHardSlack(), &m_yawHardSlack, &angle))
        ControlPlaySetYaw(camera, angle);
    // The yaw is read again because the clamp above may have changed it, so the pull starts from
    // the clamped value.
    if (ControlPlayPull(camera->GetYaw(), to.x, tweaker->GetDuelYawSoftSlack(), tweaker->GetDuelYawSoftRate(),
                        seconds, &m_yawSoftSlack, &angle))
        ControlPlaySetYaw(camera, angle);
    if (ControlPlayHold(camera->GetPitch(), to.y, tweaker->GetDuelPitchHardSlack(), &m_pitchHardSlack, &angle))
        camera->SetPitch(angle);
    if (ControlPlayPull(camera->GetPitch(), to.y, tweaker->GetDuelPitchSoftSlack(),
                        tweaker->GetDuelPitchSoftRate(), seconds, &m_pitchSoftSlack, &angle))
        camera->SetPitch(angle);
}

void CControlDueling::Advance(float seconds) {
    // Without an opponent the camera stays where it is until the mode changes.
    if (!m_viewpointAgent || !m_duelingAgent)
        return;
    CCamera* camera = m_controlledCamera;
    // In first person the camera is not turned toward the opponent, but the sticks and the update
    // still run.
    bool firstPerson = ControlGetEnvironment()->GetPrefFlag(PREF_FLAG_CAMERA_FIRST_PERSON);
    if (ControlAutoTurnAllowed(camera) && !camera->TestFlags(CAMERA_FLAG_INPUT_HOLD) && !firstPerson)
        KeepOpponentInView(seconds);
    ControlStickYaw(camera, seconds);
    // Measured after the stick has turned the yaw, so that the player's own turn is accepted as
    // slack and not pulled straight back on the next frame.
    UpdateDuelSlacks();
    ControlStickPitch(camera, seconds, true);
    camera->Update(seconds, CONTROL_PLAY_BLEND, CONTROL_FIXED_FOV);
}

}  // namespace WorldViewInt::Camera
