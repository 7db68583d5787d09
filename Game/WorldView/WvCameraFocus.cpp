// Where the camera aims at an agent: its focus points (with the rule for
// agents in the air), its race's height scale and the follow center, which
// leans with the pitch and is swept out from the agent's center.

#include "Game/WorldView/WvCamera.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/WorldView/WvCameraMath.h"

#include <cmath>

namespace WorldViewInt::Camera {

namespace {

// Agents in this medium are jumping or falling.
constexpr uint32_t WV_FOCUS_MEDIUM_AIR = 1;
// Where the pitch shift starts, as fractions of the pitch limits.
constexpr float WV_FOCUS_DOWN_START = 0.4f;
constexpr float WV_FOCUS_UP_START = 0.25f;
constexpr float WV_FOCUS_DOWN_SHIFT = 0.2f;
constexpr float WV_FOCUS_UP_SHIFT = 0.25f;
constexpr float WV_FOCUS_SHIFT_MAX = 50.0f;

// The visual's center while its agent is a character in the air.
bool WvFocusAirCenter(IAvAgent* agent, Vec3* center) {
    IAgent* base = agent->GetAgent();
    if (!base || !base->AsChar() || base->GetMedium() != WV_FOCUS_MEDIUM_AIR)
        return false;
    *center = agent->GetCenter();
    return true;
}

// The visual's position (the origin without a visual), and whether the air
// rule applies, with the visual's center.
bool WvFocusInAir(IAvAgent* agent, Vec3* position, Vec3* center) {
    ASSERT(agent);
    *position = agent ? agent->GetPosition() : Vec3{0.0f, 0.0f, 0.0f};
    return agent && WvFocusAirCenter(agent, center);
}

// The race of a character agent's client character; false when it has none.
bool WvFocusRace(IAgent* agent, uint32_t* race) {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetCharacterByAgent(agent) : nullptr;
    CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!stats)
        return false;
    *race = stats->GetRace();
    return true;
}

}  // namespace

float CameraRaceHeightScale(uint32_t race, const CameraRigTuning& tuning) {
    switch (race) {
        case 0:
            return tuning.raceHeightScaleSmall;
        case 1:
        case 3:
            return tuning.raceHeightScaleLarge;
        case 2:
        case 4:
        case 5:
            return 1.0f;
        default:
            ASSERT_SWITCH_DEFAULT(race);
            return 1.0f;
    }
}

Vec3 CameraAirFocusPoint(const Vec3& position, const Vec3& center, float range) {
    Vec3 point = position;
    const float d = position.z - center.z;
    if (d < 0.0f)
        point.z = center.z;
    else if (d < range)
        point.z -= (1.0f - d / range) * d;
    return point;
}

Vec3 CameraAirFocusBlended(const Vec3& position, const Vec3& center, float range, float blend) {
    const float d = position.z - center.z;
    const float u = std::fabs(d) / range;
    if (!(u < 1.0f))
        return position;
    Vec3 adjusted = position;
    adjusted.z -= (1.0f - u) * d;
    return MathLerp(adjusted, position, blend);
}

Vec3 CCamera::AgentFocusPoint(IAvAgent* agent) {
    Vec3 position, center;
    if (!WvFocusInAir(agent, &position, &center))
        return position;
    return CameraAirFocusPoint(position, center, CameraRigTuningGet().airFocusRange);
}

Vec3 CCamera::AgentFocusBlended(IAvAgent* agent) {
    Vec3 position, center;
    if (!WvFocusInAir(agent, &position, &center))
        return position;
    const CameraRigTuning tuning = CameraRigTuningGet();
    return CameraAirFocusBlended(position, center, tuning.airFocusRange, tuning.airFocusBlend);
}

float CCamera::RaceHeightScale(IAvAgent* agent) {
    ASSERTMSG(agent, "avAgent");
    IAgent* base = agent ? agent->GetAgent() : nullptr;
    uint32_t race = 0;
    if (!base || !base->AsChar() || !WvFocusRace(base, &race))
        return 1.0f;
    return CameraRaceHeightScale(race, CameraRigTuningGet());
}

Vec3 CCamera::AgentHeadPoint(IAvAgent* agent) {
    Vec3 point = AgentFocusPoint(agent);
    if (agent && agent->GetAgent())
        point.z -= RaceHeightScale(agent) * agent->GetAgent()->GetHeight() * CameraRigTuningGet().focusHeightFactor;
    return point;
}

float CCamera::PitchShift(const CameraRigTuning& tuning) const {
    const float lo = tuning.pitchRange.x, hi = tuning.pitchRange.y, q = m_pitchTarget;
    const float down = WV_FOCUS_DOWN_START * lo, up = WV_FOCUS_UP_START * hi;
    // Empty ranges (a limit at 0) shift nothing.
    if (q < down)
        return MathSquare(MathInverseLerp(down, lo, q)) * MathMin(WV_FOCUS_DOWN_SHIFT * m_distance, WV_FOCUS_SHIFT_MAX);
    if (q > up)
        return -MathSquare(MathInverseLerp(up, hi, q)) * MathMin(WV_FOCUS_UP_SHIFT * m_distance, WV_FOCUS_SHIFT_MAX);
    return 0.0f;
}

void CCamera::ComputeFollowCenter(IAvAgent* viewpointAgent) {
    ASSERTMSG(viewpointAgent, "agent");
    IAgent* agent = viewpointAgent ? viewpointAgent->GetAgent() : nullptr;
    if (!agent)
        return;
    const CameraRigTuning tuning = CameraRigTuningGet();
    Vec3 point = AgentFocusBlended(viewpointAgent);
    point.z -= RaceHeightScale(viewpointAgent) * agent->GetHeight() * tuning.focusHeightFactor;
    const float shift = PitchShift(tuning);
    if (shift != 0.0f)
        point = point + Vec3{std::cos(m_yawTarget), std::sin(m_yawTarget), 0.0f} * shift;

    ICollideShapeSphere* sphere = MakeShape(&m_centerCollisionShape, CAMERA_CENTER_RADIUS);
    if (!sphere) {
        m_centerTarget = point;
        return;
    }
    ASSERTMSG(sphere->GetRadius() < agent->GetRadius(),
              "m_centerCollisionShape->GetRadius() < viewpointAgent->GetAgentBase()->GetRadiusCollision()");
    m_centerTarget = CollideSweep(sphere, MathPosition4ToWorld(agent->GetRenderCenterPosition4()), point);
}

}  // namespace WorldViewInt::Camera
