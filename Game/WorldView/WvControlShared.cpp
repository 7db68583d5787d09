// What the controllers share: the program's environment, the right-stick
// turns, the sliding sweep of the debug cameras and following an agent.

#include "Game/WorldView/WvControls.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraMath.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvSettings.h"
#include "Game/WorldView/WvTweaker.h"

#include <cmath>

namespace WorldViewInt::Camera {

namespace {

// Preference flag 19 turns the game pad's pitch around.
constexpr uint32_t CONTROL_PREF_INVERT_GAMEPAD_PITCH = PREF_FLAG_ACCOUNT_19;
// Stick pitch linked to the distance: 145 level, 300 from 16 degrees down.
constexpr float CONTROL_LINK_NEAR = 145.0f;
constexpr float CONTROL_LINK_FAR = 300.0f;
constexpr float CONTROL_LINK_FAR_PITCH = -0.27925268f;
// Units per radian, derived from the three values above: (300 - 145) / 0.27925268. Changing one of
// them alone makes the distance jump at 16 degrees down.
constexpr float CONTROL_LINK_SLOPE = 555.05286f;
// Seconds that have to pass both since the last input and since the last reset before a camera
// turns by itself.
constexpr float CONTROL_AUTO_TURN_DELAY = 0.25f;
// A slid sphere stays this far above the ground.
constexpr float CONTROL_SLIDE_CLEARANCE = 10.0f;

// Null when no character is controlled; the callers below test for it.
IAgent* ControlEnvControlledAgent() {
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    return character ? character->GetAgent() : nullptr;
}

// The program's own: the character client, the game pad, the preferences,
// the camera manager, the world view's settings (the tweaker's values
// without a world view) and the thread's map.
class CControlProgramEnvironment final : public IControlEnvironment {
public:
    // A zero vector stands for no agent. CControlMapTransition::Advance relies on this and keeps
    // its yaw when x and y are both zero.
    Vec3 GetControlledFacing() override {
        IAgent* agent = ControlEnvControlledAgent();
        return agent ? agent->GetFacing() : Vec3{0.0f, 0.0f, 0.0f};
    }
    Vec3 GetControlledMoveDirection() override {
        IAgent* agent = ControlEnvControlledAgent();
        return agent ? agent->GetMoveDirection() : Vec3{0.0f, 0.0f, 0.0f};
    }
    Vec2 GetRightStick() override {
        // Starts at rest, so the stick reads as untouched if the call fills nothing in.
        Vec2 stick{0.0f, 0.0f};
        FrameGetGamepadStick(1, &stick.x, &stick.y);
        return stick;
    }
    bool GetPrefFlag(uint32_t flag) override { return PrefGetFlag(flag) != 0; }
    uint32_t GetDebugKeys() override { return s_manager ? s_manager->GetKeyBits() : 0; }
    float GetDebugSpeed() override { return s_manager ? s_manager->GetDebugSpeed() : 1.0f; }
    void PrintCamera() override {
        if (s_manager)
            s_manager->DebugPrintCamera();
    }
    float GetSmoothedFov() override {
        CCameraSettings* settings = CCameraSettingsOfWorldView();
        return settings ? settings->GetFov() : CameraSettings()->GetFov();
    }
    Vec2 GetSmoothedZoomRange() override {
        if (CCameraSettings* settings = CCameraSettingsOfWorldView())
            return settings->GetZoomRange();
        Vec2 range{0.0f, 0.0f};
        CameraSettings()->GetZoomRange(&range);
        return range;
    }
    // The mini-pet battle client does not exist in this program yet.
    bool GetBattle(ControlBattle* battle) override { return false; }
    ICameraWorld* GetWorld() override { return CameraWorldOfMap(); }
    void SetDebugMapModule(bool on) override {}
    void SetViewport(float x0, float y0, float x1, float y1) override {
        if (!WorldViewExists())
            return;
        WorldViewRect rect{x0, y0, x1, y1};
        WorldView()->SetViewport(&rect);
    }
    void SetPathRecording(bool on) override {
        if (!s_manager)
            return;
        if (on)
            s_manager->BeginCameraPath();
        else
            s_manager->EndCameraPath();
    }
    IAvAgent* GetTrackedAgent() override {
        CharClient::CCharacter* tracked = CameraSettings()->GetDebugTrackCharacter();
        // A tracked character without a visual does not end the search; the controlled agent is
        // tried next, and null is the answer when that has none either.
        if (IAvCharacter* visual = tracked ? AgentViewFindAvCharacter(tracked->GetAgent()) : nullptr)
            return visual;
        IAgent* controlled = ControlEnvControlledAgent();
        return controlled ? AgentViewFindAvCharacter(controlled) : nullptr;
    }
    // Bones and attach points are model data of the character and gadget
    // visuals, which have none yet.
    bool GetBoneHeight(IAvAgent* agent, uint64_t token, float* height) override { return false; }
    bool GetBonePosition(IAvAgent* agent, uint64_t token, Vec3* position) override { return false; }
    bool GetAttachPosition(IAvAgent* agent, uint32_t token, uint32_t flags, Vec3* position) override {
        return false;
    }
    // Every link may be missing, the agent included, and the answer is then 0. The downed camera's
    // constructor depends on this, since it asks even without an agent, and 0 selects its ordinary
    // distance and height.
    uint32_t GetRace(IAvAgent* agent) override {
        IAgent* base = agent ? agent->GetAgent() : nullptr;
        CharClient::CCharacter* character = base ? CharClientContext()->GetCharacterByAgent(base) : nullptr;
        CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        return stats ? stats->GetRace() : 0;
    }
};

CControlProgramEnvironment s_controlProgramEnvironment;
// Never null: it starts at the program's own environment, and ControlSetEnvironment falls back to
// that.
IControlEnvironment* s_controlEnvironment = &s_controlProgramEnvironment;

}  // namespace

IControlEnvironment* ControlGetEnvironment() {
    return s_controlEnvironment;
}

// The environment is not owned, so the caller keeps it alive while it is set and can pass the
// returned one back later to restore it.
IControlEnvironment* ControlSetEnvironment(IControlEnvironment* environment) {
    IControlEnvironment* previous = s_controlEnvironment;
    s_controlEnvironment = environment ? environment : &s_controlProgramEnvironment;
    return previous;
}

void ControlStickYaw(CCamera* camera, float seconds) {
    float x = ControlGetEnvironment()->GetRightStick().x;
    if (x == 0.0f)
        return;
    // Squaring makes small deflections fine but loses the sign, which MathSign brings back,
    // negated. A stick of -0.5 at speed 2 turns by +0.5 rad in one second.
    float yaw = camera->GetYaw() + CameraSettings()->GetGamepadYawSpeed() * x * x * -MathSign(x) * seconds;
    // Target and current yaw are set together; with the target alone the camera would trail the
    // stick by its blending.
    camera->SetYawTarget(yaw);
    camera->SetYaw(yaw);
}

float ControlLinkedDistance(float pitch) {
    if (pitch >= 0.0f)
        return CONTROL_LINK_NEAR;
    if (pitch <= CONTROL_LINK_FAR_PITCH)
        return CONTROL_LINK_FAR;
    // The pitch is negative here, so subtracting adds distance: -0.1 rad gives 145 + 55.5, about
    // 200.5. Both ends join the fixed values without a step.
    return CONTROL_LINK_NEAR - CONTROL_LINK_SLOPE * pitch;
}

void ControlStickPitch(CCamera* camera, float seconds, bool linkDistance) {
    IControlEnvironment* environment = ControlGetEnvironment();
    float y = environment->GetRightStick().y;
    // In first person a resting stick goes on: the pitch gains nothing, but the distance is still
    // linked to it again.
    if (y == 0.0f && !environment->GetPrefFlag(PREF_FLAG_CAMERA_FIRST_PERSON))
        return;
    float sign = environment->GetPrefFlag(CONTROL_PREF_INVERT_GAMEPAD_PITCH) ? -1.0f : 1.0f;
    // Adds to the target, not to the current pitch, so a pitch change that is still blending is
    // kept in full.
    camera->SetPitch(camera->GetPitchTarget() + seconds * sign * y * CameraSettings()->GetGamepadPitchSpeed());
    if (!linkDistance)
        return;
    // Reads the target back from the camera, so the distance fits the pitch the camera really
    // took.
    camera->ClampDistance(ControlLinkedDistance(camera->GetPitchTarget()));
    ControlJumpDistances(camera);
}

// Copies the distance target, so the target has to be set before this call.
void ControlJumpDistances(CCamera* camera) {
    camera->SetDistance(camera->GetDistanceTarget());
    camera->SetReverseDistance(camera->GetDistanceTarget());
}

Vec3 ControlCollideSlide(ICameraWorld* world, ICollideShapeSphere* sphere, std::vector<CollideHit>* hits,
                         const Vec3& from, const Vec3& to) {
    // Without a map there is nothing to slide along.
    if (!world)
        return to;
    if (!sphere) {
        LogMsg(LOG_SEVERITY_ERROR, "Camera: a debug camera sweep without a collision sphere; not swept");
        return to;
    }
    // The list is the caller's and is reused between sweeps; hits left in it would be taken for
    // this one's.
    hits->clear();
    world->Sweep(sphere, from, to, hits);
    Vec3 result = to;
    // The first hit of a blocking kind decides the result, and later ones are not looked at.
    for (const CollideHit& hit : *hits) {
        if (!CameraCollideKindBlocks(hit.layer))
            continue;
        Vec3 center = world->HitCenter(hit);
        Vec3 rest = to - center;
        // For a unit normal the double cross product removes the part of the rest that points into
        // the surface. A rest of (3, 0, 4) against (0, 0, -1) leaves (3, 0, 0).
        Vec3 along = MathCross(hit.normal, MathCross(rest, hit.normal));
        result = center;
        // The slide has the full length of the rest, 5 in that example, so brushing a wall does
        // not slow the camera. Head-on there is no direction along the surface, and the sphere
        // stays at the contact.
        if (MathNormalizeSafeInPlace(&along, 1e-6f))
            result = center + along * MathLength(rest);
        break;
    }
    // Up is negative z, so the smaller value is the higher one: over ground at 0 the sphere stays
    // at -10 or above. This holds without a hit too.
    result.z = MathMin(result.z, world->GetHeight(result) - CONTROL_SLIDE_CLEARANCE);
    return result;
}

// The agent may not be null, so callers test it first. One without a base agent leaves the
// camera's centre and velocity as they were.
void ControlFollow(CCamera* camera, IAvAgent* agent) {
    IAgent* base = agent->GetAgent();
    if (!base)
        return;
    camera->ComputeFollowCenter(agent);
    camera->SetAgentVelocity(base->GetVelocity());
}

bool ControlAutoTurnAllowed(const CCamera* camera) {
    return camera->GetTimeSinceInput() >= CONTROL_AUTO_TURN_DELAY &&
           camera->GetTimeSinceReset() >= CONTROL_AUTO_TURN_DELAY;
}

// Callers that also restore a distance call this first, because ClampDistance works within the
// range set here.
void ControlApplySettingsZoom(CCamera* camera) {
    Vec2 range = ControlGetEnvironment()->GetSmoothedZoomRange();
    camera->SetDistanceRange(range.x, range.y);
}

// Radians from -pi to pi, with z ignored. A zero direction has no yaw, so a caller that may hold
// one has to test for it.
float ControlYawOf(const Vec3& direction) {
    return std::atan2(direction.y, direction.x);
}

// True means the agent is missing. It only logs, and the caller goes on and has to skip whatever
// needs the agent.
bool ControlReportNoAgent(const char* controller, const IAvAgent* agent) {
    if (agent)
        return false;
    LogMsg(LOG_SEVERITY_ERROR, "Camera: the %s camera without an agent follows nothing", controller);
    return true;
}

}  // namespace WorldViewInt::Camera
