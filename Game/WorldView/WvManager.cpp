/*
 * Turns mode flags, agent links, input and time into the motion of one camera rig and the views
 * read from it. Changes to the mode or to the viewpoint, focus and dueling agents lead to
 * ChooseController, which throws the old controller away and builds another on the same rig.
 * Advance then runs shake, kick, controller and fade in that order, and GetView and GetTargetView
 * read the rig through a context made afresh for each read. Reset must follow construction,
 * because Advance and the mouse handlers use the controller without a null check. Controllers hold
 * plain agent pointers, so the manager keeps its own links beside them to notice when an agent has
 * gone.
 */
#include "Game/WorldView/WvManager.h"

#include "Core/Common/RefLink.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvModes.h"
#include "Game/WorldView/WvShake.h"
#include "Game/WorldView/WvTweaker.h"

#include <cmath>

namespace WorldViewInt::Camera {

// Lives outside the manager object, so a new manager would start with the flags of the one before
// it if Reset did not zero them.
int s_mode[CAMERA_MODE_FLAGS];
CManager* s_manager = nullptr;

namespace {

// The pitch of PlaceBehind (13 degrees down) and the lift of its center.
constexpr float s_placeBehindPitch = -0.2268928f;
// Subtracted from z, because a smaller z is higher in this world: a point at z -10 gets its center
// at z -90.
constexpr float s_placeBehindLift = 80.0f;
constexpr float s_debugSpeedStep = 1.3f;
constexpr float s_degreesPerRadian = 57.29578f;

// Modes whose wheel turns are the player's own distance, kept in the
// preference.
bool CameraManagerStoresWheelDistance(int mode) {
    // In modes left out here, such as default and mini-pet battle, the wheel still moves the rig
    // but the preference keeps its old value.
    return mode == CAMERA_MODE_NONE || mode == CAMERA_MODE_DUELING || mode == CAMERA_MODE_KEY_WALK ||
           mode == CAMERA_MODE_MOUSE_LOOK || mode == CAMERA_MODE_MOUSE_WALK;
}

// Null means that no character is controlled. AdvanceFade accepts that as a value like any other
// and still keeps the alpha current.
IAvAgent* CameraManagerControlledCharacter() {
    IAvCharacter* character = AgentViewContextGet()->GetControlledAvCharacter();
    return character ? static_cast<IAvAgent*>(character) : nullptr;
}

// The owned turret's visual of the viewpoint agent's character.
IAvAgent* CameraManagerOwnedTurret(IAvAgent* viewpoint) {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetCharacterByAgent(viewpoint->GetAgent()) : nullptr;
    if (!character) {
        LogMsg(LOG_SEVERITY_ERROR, "viewpointCharacter");
        return nullptr;
    }
    // Characters hold no pet agent yet: there is no turret to look from.
    LogMsg(LOG_SEVERITY_ERROR, "ownedTurret");
    return nullptr;
}

}  // namespace

// What the tuning asks of the camera, answered by the manager.
class CManagerTweakerCamera final : public ICameraTweakerCamera {
public:
    // May only store the pointer: it runs while CManager is still constructing m_data, so calling
    // a method of the manager from here would use data that does not exist yet.
    explicit CManagerTweakerCamera(CManager* manager) : m_manager(manager) {}
    // Deletes the running controller, so a controller pointer fetched before a tuning change must
    // not be used after it.
    void RefreshController() override { m_manager->ChooseController(); }
    void ApplyZoomRange(const Vec2& range) override { m_manager->ApplyZoomRange(range); }

private:
    CManager* m_manager;
};

class CManagerData {
public:
    explicit CManagerData(CManager* manager) : tweakerCamera(manager) {}

    // No controller is built from this agent, yet changing it rebuilds the controller in force.
    TAvAgentRef focusAgent;
    CCamera camera;
    std::unique_ptr<CControlBase> controller;
    TAvAgentRef duelingAgent;
    // This link and fadeAlpha hold the result of the last fade step, and AdvanceFade compares
    // against both to see whether anything changed.
    TAvAgentRef fadedCharacter;
    uint8_t fadeAlpha = 255;
    int reverse = 0;
    // Kept apart from targetView so that reading one view does not disturb the snapshot that
    // belongs to the other.
    CameraView view;
    CameraView targetView;
    // The last result of CameraManagerPickMode. SetCameraMode compares against it so that a flag
    // which does not change the outcome does not restart the controller.
    int mode = CAMERA_MODE_NONE;
    // Points at one of the two shake members below or is null, so there is nothing to delete, and
    // only one shake runs at a time.
    IShake* activeShake = nullptr;
    CSimpleShake simpleShake;
    CSplineShake splineShake;
    KickSpring kick;
    TAvAgentRef viewpointAgent;
    // The agents the controller was built with (it keeps plain pointers).
    IAvAgent* builtViewpoint = nullptr;
    IAvAgent* builtDueling = nullptr;
    uint32_t keyBits = 0;
    float debugSpeed = 1.0f;
    CManagerTweakerCamera tweakerCamera;
};

// Leaves the controller null; Reset has to be called before the manager is used.
CManager::CManager() : m_data(std::make_unique<CManagerData>(this)) {
    CameraTweakerSetCamera(&m_data->tweakerCamera);
}

CManager::~CManager() {
    // Holds once Reset has run, since ChooseController does not return without a controller.
    ASSERT(m_data->controller);
    // Deleted ahead of the remaining data, while the rig and the agent links it worked with still
    // exist.
    m_data->controller.reset();
    // Another camera may have been registered since, and that registration has to stay. If it is
    // still ours, it must go, or the tweaker would keep a pointer into freed data.
    if (CameraTweakerGetCamera() == &m_data->tweakerCamera)
        CameraTweakerSetCamera(nullptr);
}

// Clears the flags directly and not through SetCameraMode, so listeners hear nothing of it.
void CManager::Reset() {
    CManagerData& d = *m_data;
    for (int& flag : s_mode)
        flag = 0;
    // Goes first, so that no controller is alive while the rig and the links under it are being
    // cleared.
    d.controller.reset();
    d.camera.Reset();
    d.focusAgent.Set(nullptr);
    d.duelingAgent.Set(nullptr);
    d.fadedCharacter.Set(nullptr);
    d.fadeAlpha = 255;
    d.reverse = 0;
    d.view = CameraView{};
    d.targetView = CameraView{};
    d.activeShake = nullptr;
    d.mode = CAMERA_MODE_NONE;
    d.viewpointAgent.Set(nullptr);
    // Has to come last: it reads the mode and the viewpoint, which are cleared by now, and so
    // builds CControlDefault with a null viewpoint.
    ChooseController();
}

namespace {

// Always returns a controller. Without a tweaker the type counts as travel, and an unknown type,
// such as 7, is logged and then leaves the switch to get the travel camera too.
std::unique_ptr<CControlBase> CameraManagerBuildDebug(CCamera* camera) {
    ICameraTweaker* tweaker = CameraSettings();
    const int32_t type = tweaker ? tweaker->GetDebugControllerType() : CAMERA_DEBUG_TRAVEL;
    switch (type) {
    case CAMERA_DEBUG_SCENIC:
        return std::make_unique<CControlDebugScenic>(camera);
    case CAMERA_DEBUG_TRACKING:
        return std::make_unique<CControlDebugTracking>(camera);
    case CAMERA_DEBUG_TRAVEL:
        break;
    default:
        LogMsg(LOG_SEVERITY_ERROR,
               "No valid case for switch variable 'CameraSettings()->GetDebugControllerType()' (%d)", type);
        break;
    }
    return std::make_unique<CControlDebugTravel>(camera);
}

// The controller of a mode that needs the viewpoint agent, or null.
std::unique_ptr<CControlBase> CameraManagerBuildFollowing(int mode, CCamera* camera, IAvAgent* viewpoint,
                                                          IAvAgent* dueling) {
    // Modes 0 and 1 have no case of their own. They get null from the default label, which makes
    // ChooseController build CControlDefault.
    switch (mode) {
    case CAMERA_MODE_DEAD:
        return std::make_unique<CControlDead>(camera, viewpoint);
    case CAMERA_MODE_DOWNED:
        return std::make_unique<CControlDownedGround>(camera, viewpoint);
    case CAMERA_MODE_DUELING:
        // Until an opponent is set, a duel runs on the default controller; SetDuelingAgent then
        // rebuilds and this case succeeds.
        return dueling ? std::make_unique<CControlDueling>(camera, viewpoint, dueling) : nullptr;
    case CAMERA_MODE_GAMEPAD:
        return std::make_unique<CControlGamepad>(camera, viewpoint);
    case CAMERA_MODE_KEY_WALK:
        return std::make_unique<CControlKeyWalk>(camera, viewpoint);
    case CAMERA_MODE_MAP_TRANSITION:
        return std::make_unique<CControlMapTransition>(camera, viewpoint);
    case CAMERA_MODE_MOUSE_LOOK:
        return std::make_unique<CControlMouseLook>(camera, viewpoint);
    case CAMERA_MODE_MOUSE_WALK:
        return std::make_unique<CControlMouseWalk>(camera, viewpoint);
    case CAMERA_MODE_OWNED_TURRET: {
        IAvAgent* turret = CameraManagerOwnedTurret(viewpoint);
        return turret ? std::make_unique<CControlOwnedTurret>(camera, turret) : nullptr;
    }
    case CAMERA_MODE_PAPERDOLL:
        return std::make_unique<CControlPaperdoll>(camera, viewpoint);
    default:
        return nullptr;
    }
}

}  // namespace

// Debug and mini-pet battle are tried first because they work without a viewpoint. The other modes
// need one, and whatever yields no controller falls through to CControlDefault, so the controller
// is not null on return.
void CManager::ChooseController() {
    CManagerData& d = *m_data;
    // The old controller is gone before the next is constructed. Construction can write to the
    // shared rig, as the default controller does with the zoom limits, and nothing of the old one
    // may come after that.
    d.controller.reset();
    IAvAgent* viewpoint = d.viewpointAgent.Get();
    IAvAgent* dueling = d.duelingAgent.Get();
    if (d.mode == CAMERA_MODE_DEBUG)
        d.controller = CameraManagerBuildDebug(&d.camera);
    else if (d.mode == CAMERA_MODE_MINIPET_BATTLE)
        d.controller = std::make_unique<CControlMinipetBattle>(&d.camera);
    else if (viewpoint)
        d.controller = CameraManagerBuildFollowing(d.mode, &d.camera, viewpoint, dueling);
    if (!d.controller)
        d.controller = std::make_unique<CControlDefault>(&d.camera, viewpoint);
    // The controllers of these two modes are not given the viewpoint, so losing that agent need
    // not rebuild them.
    const bool usesViewpoint = d.mode != CAMERA_MODE_DEBUG && d.mode != CAMERA_MODE_MINIPET_BATTLE;
    d.builtViewpoint = usesViewpoint ? viewpoint : nullptr;
    // After a rebuild caused by a lost agent, the link reads null and null is recorded, which
    // keeps Advance from rebuilding again on every later frame.
    d.builtDueling = d.mode == CAMERA_MODE_DUELING ? dueling : nullptr;
}

void CManager::SetCameraMode(uint32_t index, int on) {
    // The index is unsigned, so a negative argument wraps to a huge value and is refused here as
    // well.
    if (index >= CAMERA_MODE_FLAGS) {
        LogMsg(LOG_SEVERITY_ERROR, "mode < arrsize(s_mode) (%u)", index);
        return;
    }
    // Read before the store below overwrites it, as the notification depends on the old state.
    const bool wasOn = s_mode[index] != 0;
    s_mode[index] = on;
    // Looks at the whole set of flags, so switching key walk off while debug is on leaves mode 3
    // and its controller untouched.
    const int mode = CameraManagerPickMode(s_mode);
    if (mode != m_data->mode) {
        m_data->mode = mode;
        ChooseController();
    }
    // Compares on with off, not the raw values: going from 1 to 5 is silent. It tells the flag
    // index, 6 for key walk, and not mode 7, and does so even when the mode in force stayed the
    // same. The new controller is already in place by then.
    if (wasOn != (on != 0))
        WorldViewNotifyCameraModeChanged(static_cast<int>(index), on);
}

void CManager::SetViewpointAgent(IAvAgent* agent) {
    CManagerData& d = *m_data;
    if (agent == d.viewpointAgent.Get())
        return;
    // Taken before the link changes; it decides below whether the distance jumps or blends.
    const bool hadAgent = d.viewpointAgent.Get() != nullptr;
    d.viewpointAgent.Set(agent);
    // Comes before the distance is clamped, because building a controller can set the zoom range
    // that ClampDistance works with.
    ChooseController();
    if (!agent)
        return;
    float distance = CameraManagerStoredDistance();
    // With nothing stored, a tall race starts at 150 + 75 = 225.
    if (CCamera::RaceHeightScale(agent) > 1.0f)
        distance += CAMERA_TALL_RACE_DISTANCE;
    d.camera.ClampDistance(distance);
    // The first agent puts the camera at its distance at once. When one agent replaces another,
    // only the target changes and the current distance is left to catch up.
    if (!hadAgent) {
        d.camera.SetDistance(d.camera.GetDistanceTarget());
        d.camera.SetReverseDistance(d.camera.GetDistanceTarget());
    }
}

void CManager::SetFocusAgent(IAvAgent* agent) {
    if (agent == m_data->focusAgent.Get())
        return;
    m_data->focusAgent.Set(agent);
    ChooseController();
}

void CManager::SetDuelingAgent(IAvAgent* agent) {
    if (agent == m_data->duelingAgent.Get())
        return;
    m_data->duelingAgent.Set(agent);
    // Only the duel controller uses the opponent. In other modes the link is just kept for a duel
    // mode that may follow.
    if (m_data->mode == CAMERA_MODE_DUELING)
        ChooseController();
}

IAvAgent* CManager::GetViewpointAgent() const {
    return m_data->viewpointAgent.Get();
}

IAvAgent* CManager::GetFocusAgent() const {
    return m_data->focusAgent.Get();
}

IAvAgent* CManager::GetDuelingAgent() const {
    return m_data->duelingAgent.Get();
}

IAvAgent* CManager::GetFadedCharacter() const {
    return m_data->fadedCharacter.Get();
}

void CManager::Advance(float gameSeconds, float realSeconds) {
    CManagerData& d = *m_data;
    // A controller keeps plain pointers to its agents: one whose agent went
    // away is rebuilt before it runs.
    if ((d.builtViewpoint && !d.viewpointAgent.Get()) || (d.builtDueling && !d.duelingAgent.Get()))
        ChooseController();
    ICameraTweaker* tweaker = CameraSettings();
    // Real time is used when there is no tweaker.
    const float dt = tweaker && tweaker->GetUseGameTime() ? gameSeconds : realSeconds;
    // A shake returns false when it has ended, and dropping the pointer stops it from adding to
    // the view.
    if (d.activeShake && !d.activeShake->Advance(dt))
        d.activeShake = nullptr;
    KickUpdate(&d.kick, dt);
    d.controller->Advance(dt);
    // Follows the controller so that the fade is worked out from this frame's distance.
    AdvanceFade();
}

void CManager::AdvanceFade() {
    CManagerData& d = *m_data;
    // The fade must match the side the camera looks from: with a distance of 30 but a reverse
    // distance of 5, the reverse camera gives alpha 0 where the normal one gives 146.
    const float distance = d.reverse ? d.camera.GetReverseDistance() : d.camera.GetDistance();
    const uint8_t alpha = CameraManagerFadeAlpha(distance);
    IAvAgent* character = CameraManagerControlledCharacter();
    if (character == d.fadedCharacter.Get() && alpha == d.fadeAlpha)
        return;
    // The visual character's model takes the opacity (1 for the one that
    // stops being faded, alpha / 255 for the new one) once visual
    // characters have models.
    d.fadedCharacter.Set(character);
    d.fadeAlpha = alpha;
}

namespace {

using FCameraManagerView = void (CCamera::*)(const CameraViewContext&, bool, CameraView*, CameraViewOut*);

// One of the rig's views through its snapshot into the caller's outputs; all
// four must be given.
void CameraManagerReadView(CCamera& camera, FCameraManagerView read, const CameraViewContext& context,
                           int useReverse, CameraView* snapshot, Vec3* eye, Vec3* center, Vec3* up, float* fov) {
    // Tested before the rig is read, so a refused call changes neither the given outputs nor the
    // snapshot.
    if (!eye || !center || !up || !fov) {
        LogMsg(LOG_SEVERITY_ERROR, "center && up && eye && fov: a view output is missing");
        return;
    }
    CameraViewOut out;
    (camera.*read)(context, useReverse != 0, snapshot, &out);
    *eye = out.eye;
    *center = out.center;
    *up = out.up;
    *fov = out.fov;
}

}  // namespace

CameraViewContext CManager::ViewContext() const {
    const CManagerData& d = *m_data;
    CameraViewContext context;
    // With the preference off or the rig pinned, the offset keeps its initial value, though shakes
    // and kick still run on in Advance.
    if (PrefGetFlag(PREF_FLAG_CAMERA_SHAKE) && !d.camera.TestFlags(CAMERA_FLAG_PINNED)) {
        Vec2 kick = {0.0f, 0.0f};
        KickGetOffset(d.kick, &kick);
        Vec2 shake = {0.0f, 0.0f};
        if (d.activeShake)
            d.activeShake->GetOffset(&shake);
        // Kick and shake are independent and add up, so both can move the view at once.
        context.shakeOffset = {kick.x + shake.x, kick.y + shake.y};
    }
    // Only half of the condition: the reverse eye is used when this is set and the caller also
    // passes useReverse.
    context.reverse = d.reverse != 0;
    context.planeRuleOff = d.mode == CAMERA_MODE_DEBUG;
    return context;
}

void CManager::GetView(int useReverse, Vec3* eye, Vec3* center, Vec3* up, float* fov) {
    CameraManagerReadView(m_data->camera, &CCamera::GetView, ViewContext(), useReverse, &m_data->view, eye, center,
                          up, fov);
}

void CManager::GetTargetView(int useReverse, Vec3* eye, Vec3* center, Vec3* up, float* fov) {
    CameraManagerReadView(m_data->camera, &CCamera::GetTargetView, ViewContext(), useReverse, &m_data->targetView,
                          eye, center, up, fov);
}

void CManager::OnMouseWheel(int notches) {
    CManagerData& d = *m_data;
    d.controller->OnMouseWheel(notches);
    // The preference holds hundredths, cut toward zero: a target of 412.345 is stored as 41234.
    // The target is saved and not the current distance, which may still be on its way there.
    if (CameraManagerStoresWheelDistance(d.mode))
        PrefSetValue(PREF_VALUE_CAMERA_DISTANCE, static_cast<int32_t>(std::trunc(d.camera.GetDistanceTarget() * 100.0f)));
    d.camera.SetTimeSinceInput(0.0f);
}

void CManager::OnMouseLook(int buttons, const Vec2& delta) {
    m_data->controller->OnMouseLook(buttons, delta);
    m_data->camera.SetTimeSinceInput(0.0f);
}

void CManager::OnCameraCommand(int command) {
    m_data->controller->OnCameraCommand(command);
}

void CManager::OnCameraKeyDown(int control, int* handled) {
    int local = 0;
    // Lets the rest of the method write the result without asking each time whether the caller
    // wants it.
    if (!handled)
        handled = &local;
    *handled = 0;
    if (!s_mode[CAMERA_FLAG_DEBUG])
        return;
    CManagerData& d = *m_data;
    // Keys with a rule are dealt with here and do not reach the switch. A rule can set a bit and
    // still report the key as not handled, as control 0 does.
    if (const CameraKeyBitsRule* rule = CameraModeFindKeyRule(control)) {
        // Clearing comes after setting, so opposite directions replace each other: with left (0x8)
        // held, right gives 0x18, and removing 0x8 leaves 0x10.
        d.keyBits = (d.keyBits | rule->set) & ~rule->clear;
        *handled = rule->handled;
        return;
    }
    ICameraTweaker* tweaker = CameraSettings();
    if (!tweaker)
        return;
    *handled = 1;
    switch (control) {
    case 1:
        tweaker->SetDebugWheelFov(!tweaker->GetDebugWheelFov());
        break;
    case 7:
        // The steps multiply and have no limit here: two presses give 1.69, and one press of
        // control 8 returns to 1.3.
        d.debugSpeed *= s_debugSpeedStep;
        break;
    case 8:
        d.debugSpeed /= s_debugSpeedStep;
        break;
    // Controls 49, 50 and 51 choose presets 0, 1 and 2.
    case 49:
    case 50:
    case 51:
        tweaker->SetPreset(control - 49);
        break;
    case 67:
        tweaker->SetDebugCollision(!tweaker->GetDebugCollision());
        break;
    case 75:
        // Goes from 1 to 2 and from anything else to 1, while control 86 goes from 2 to 0 and from
        // anything else to 2. From type 0, then, this key leads to 1 and the other to 2.
        tweaker->SetDebugControllerType(tweaker->GetDebugControllerType() == 1 ? 2 : 1);
        break;
    case 85: {
        FrameSetCacheEnabled(!FrameIsCacheEnabled());
        // Read back after the switch, so the cursor follows the state that is really in force.
        const bool enabled = FrameIsCacheEnabled();
        if (FrameIsCursorShown() != enabled)
            FrameShowCursor(enabled);
        break;
    }
    case 86:
        tweaker->SetDebugControllerType(tweaker->GetDebugControllerType() == 2 ? 0 : 2);
        break;
    default:
        *handled = 0;
        break;
    }
}

// Works without the debug flag, so a key held while debug mode ends can still release its bit.
// Bits that the press had cleared do not come back.
void CManager::OnCameraKeyUp(int control) {
    if (const CameraKeyBitsRule* rule = CameraModeFindKeyRule(control))
        m_data->keyBits &= ~rule->set;
}

// The simple shake leaves a unused and the spline shake leaves c unused. A new shake takes over
// from a running one, while an unknown method leaves the running one alone.
void CManager::StartShake(int method, float amplitude, float a, float b, float c) {
    CManagerData& d = *m_data;
    switch (method) {
    case CAMERA_SHAKE_SIMPLE:
        d.simpleShake.Start(amplitude, b, c);
        d.activeShake = &d.simpleShake;
        break;
    case CAMERA_SHAKE_SPLINE:
        d.splineShake.Start(amplitude, a, b);
        d.activeShake = &d.splineShake;
        break;
    default:
        LogMsg(LOG_SEVERITY_ERROR, "No valid case for switch variable 'method' (%d)", method);
        break;
    }
}

void CManager::StartKick(float velocity, const Vec2& direction, float stiffness, float damping) {
    KickStart(&m_data->kick, velocity, direction, stiffness, damping);
}

void CManager::ApplyZoomRange(const Vec2& range) {
    m_data->camera.ApplyZoomRange(range);
}

// Works backward from the center along the view direction. For point (100, 50, -10), yaw 1 and a
// stored distance of 200, the center is at z -90, the z part of the direction is about 0.225, and
// the eye ends at z -135, which is 45 higher.
void CManager::PlaceBehind(const Vec3& point, float yaw) {
    const Vec3 center = {point.x, point.y, point.z - s_placeBehindLift};
    const float level = std::cos(s_placeBehindPitch);
    const Vec3 dir = {level * std::cos(yaw), level * std::sin(yaw), -std::sin(s_placeBehindPitch)};
    const float distance = CameraManagerStoredDistance();
    const Vec3 eye = {center.x - dir.x * distance, center.y - dir.y * distance, center.z - dir.z * distance};
    m_data->camera.LookAt(eye, center, CAMERA_FOV_DEFAULT);
}

void CManager::SetCameraAngles(float yaw, float pitch) {
    CCamera& camera = m_data->camera;
    // Target and current yaw are set together, which leaves no turn to blend.
    camera.SetYawTarget(yaw);
    camera.SetYaw(yaw);
    camera.SetPitch(pitch);
}

void CManager::RotateCamera(float radians) {
    CCamera& camera = m_data->camera;
    // Adds to the target, not to the current yaw, so a turn still in progress is completed at
    // once: a target of 1.0 turned by 0.5 gives 1.5 for both.
    camera.SetYawTarget(camera.GetYawTarget() + radians);
    camera.SetYaw(camera.GetYawTarget());
}

// A level direction of length 1; the pitch has no influence.
Vec3 CManager::GetCameraForward() const {
    const float yaw = m_data->camera.GetYaw();
    return {std::cos(yaw), std::sin(yaw), 0.0f};
}

void CManager::BeginCameraPath() {
    m_data->camera.BeginCameraPath(ControlGetEnvironment()->GetControlledFacing());
}

void CManager::EndCameraPath() {
    m_data->camera.EndCameraPath();
}

void CManager::DebugPrintCamera() {
    const CCamera& camera = m_data->camera;
    const Vec3& center = camera.GetCenter();
    const Vec3& eye = camera.GetEye();
    // The printed yaw and pitch come from the two points, not from the angles the rig stores.
    const Vec3 d = {center.x - eye.x, center.y - eye.y, center.z - eye.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float yaw = std::atan2(d.y, d.x);
    // The sign is turned because z grows downward, so looking down prints a negative pitch. With
    // eye and center at the same place, the test avoids a division by zero.
    const float pitch = length > 0.0f ? -std::asin(d.z / length) : 0.0f;
    LogMsg(LOG_SEVERITY_DEBUG,
           "CameraCenter: (%.0f, %.0f, %.0f)    CameraEye: (%.0f, %.0f, %.0f)    Yaw: (%.0f)    Pitch: (%.0f)    "
           "Roll: (%.0f)    ViewDistance: (%.0f)    Fov: (%.0f)",
           center.x, center.y, center.z, eye.x, eye.y, eye.z, yaw * s_degreesPerRadian, pitch * s_degreesPerRadian,
           camera.GetRoll() * s_degreesPerRadian, camera.GetDistance(), camera.GetFov() * s_degreesPerRadian);
}

// Switching off works in debug mode too, and a reverse camera that was already on stays on when
// debug mode begins.
void CManager::SetReverseCamera(int on) {
    if (on && s_mode[CAMERA_FLAG_DEBUG])
        return;
    m_data->reverse = on;
}

int CManager::GetReverseCamera() const {
    return m_data->reverse;
}

CCamera& CManager::GetCamera() {
    return m_data->camera;
}

CControlBase* CManager::GetController() const {
    return m_data->controller.get();
}

int CManager::GetMode() const {
    return m_data->mode;
}

uint8_t CManager::GetFadeAlpha() const {
    return m_data->fadeAlpha;
}

uint32_t CManager::GetKeyBits() const {
    return m_data->keyBits;
}

float CManager::GetDebugSpeed() const {
    return m_data->debugSpeed;
}

void CameraManagerCreate() {
    if (s_manager) {
        LogMsg(LOG_SEVERITY_ERROR, "!s_manager");
        return;
    }
    s_manager = new CManager();
    // Builds the first controller, which the constructor does not.
    s_manager->Reset();
}

void CameraManagerDestroy() {
    if (!s_manager) {
        LogMsg(LOG_SEVERITY_ERROR, "s_manager");
        return;
    }
    delete s_manager;
    s_manager = nullptr;
}

}  // namespace WorldViewInt::Camera
