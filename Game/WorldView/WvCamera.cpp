// The camera rig: reset, look-at, clamps and the frame's update that moves
// the current values toward the targets.

#include "Game/WorldView/WvCamera.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvCameraMath.h"
#include "Game/WorldView/WvTweaker.h"

#include <cmath>
#include <utility>

namespace WorldViewInt::Camera {

namespace {

// Eases a follow camera toward the goals its callers set. Update first moves distance and angles,
// then the center, then derives both eye targets from those results, and finally the field of view
// and up vectors; each stage reads what the one before it wrote. Wall sweeps feed back into this
// state, because a blocked eye shortens the current distance that the next frame starts from. The
// collision spheres are made on first use and dropped by Reset and SetWorld, so they do not
// outlive a change of world made through SetWorld.
constexpr Vec3 WV_RIG_UP = {0.0f, 0.0f, -1.0f};
constexpr Vec3 WV_RIG_EYE = {1.0f, 0.0f, 0.0f};
constexpr float WV_RIG_MIN_LOOK_DISTANCE = 0.01f;
constexpr float WV_RIG_UP_MIN_SQ = 0.0001f;
constexpr float WV_RIG_UP_EPSILON = 1e-6f;

// Clearing the pointer makes a second release do nothing and lets MakeShape build a new sphere.
void WvRigReleaseShape(ICollideShapeSphere** shape) {
    if (*shape)
        (*shape)->Release();
    *shape = nullptr;
}

// The view direction of a pitch and yaw.
Vec3 WvRigDirection(float pitch, float yaw) {
    // The z axis points down, so the sine is negated: a positive pitch looks up. Pitch 0 and yaw 0
    // give (1, 0, 0).
    return {std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), -std::sin(pitch)};
}

// The unit vector v rotated about the unit axis by the angle.
Vec3 WvRigRotate(const Vec3& v, const Vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + MathCross(axis, v) * s + axis * (MathDot(axis, v) * (1.0f - c));
}

// The up vector of a view from the eye to the center, rolled; unchanged
// when the view has no up.
void WvRigUp(const Vec3& eye, const Vec3& center, float roll, Vec3* up) {
    Vec3 d = center - eye;
    // The double cross product is the part of world up perpendicular to the view, scaled by the
    // squared view length. It shrinks to zero as the view nears vertical or the two points meet,
    // and the caller's previous up then stays in force.
    Vec3 candidate = MathCross(d, MathCross(WV_RIG_UP, d));
    if (MathLengthSq(candidate) < WV_RIG_UP_MIN_SQ)
        return;
    MathNormalizeSafeInPlace(&candidate, WV_RIG_UP_EPSILON);
    if (roll != 0.0f && MathNormalizeSafeInPlace(&d, WV_RIG_UP_EPSILON))
        candidate = WvRigRotate(candidate, d, roll);
    *up = candidate;
}

bool WvRigFirstPerson() {
    return PrefGetFlag(PREF_FLAG_CAMERA_FIRST_PERSON) != 0;
}

}  // namespace

CameraRigTuning CameraRigTuningGet() {
    const ICameraTweaker* tweaker = CameraSettings();
    if (!tweaker) {
        // The initializer is positional, so its order must match the fields of CameraRigTuning;
        // two swapped floats would still compile.
        const CameraPreset preset = CameraPresetDefaults();
        return {preset.pitchRange,        preset.lookUpPitchRange,   preset.lookUpFov,
                preset.centerRate,        preset.eyeRate,            preset.focusHeightFactor,
                preset.airFocusRange,     preset.airFocusBlend,      preset.raceHeightScaleLarge,
                preset.raceHeightScaleSmall};
    }
    CameraRigTuning tuning;
    tweaker->GetPitchRange(&tuning.pitchRange);
    tweaker->GetLookUpPitchRange(&tuning.lookUpPitchRange);
    tuning.lookUpFov = tweaker->GetLookUpFov();
    tuning.centerRate = tweaker->GetCenterRate();
    tuning.eyeRate = tweaker->GetEyeRate();
    tuning.focusHeightFactor = tweaker->GetFocusHeightFactor();
    tuning.airFocusRange = tweaker->GetAirFocusRange();
    tuning.airFocusBlend = tweaker->GetAirFocusBlend();
    tuning.raceHeightScaleLarge = tweaker->GetRaceHeightScaleLarge();
    tuning.raceHeightScaleSmall = tweaker->GetRaceHeightScaleSmall();
    return tuning;
}

CCamera::CCamera() = default;

CCamera::~CCamera() {
    WvRigReleaseShape(&m_centerCollisionShape);
    WvRigReleaseShape(&m_eyeCollisionShape);
}

// The spheres came from the former world, so they are released before the pointer changes.
void CCamera::SetWorld(ICameraWorld* world) {
    WvRigReleaseShape(&m_centerCollisionShape);
    WvRigReleaseShape(&m_eyeCollisionShape);
    m_world = world;
}

ICameraWorld* CCamera::World() {
    return m_world ? m_world : CameraWorldOfMap();
}

// The distance range collapses to 0..0, so a caller has to set it again before a distance other
// than 0 survives ClampDistance. The world set by SetWorld is kept.
void CCamera::Reset() {
    WvRigReleaseShape(&m_centerCollisionShape);
    WvRigReleaseShape(&m_eyeCollisionShape);
    m_center = m_centerTarget = {0.0f, 0.0f, 0.0f};
    m_distance = m_reverseDistance = m_distanceTarget = 0.0f;
    m_eye = m_reverseEye = m_eyeTarget = m_reverseEyeTarget = WV_RIG_EYE;
    m_pitch = m_roll = m_yaw = 0.0f;
    m_pitchTarget = m_rollTarget = m_yawTarget = 0.0f;
    m_blendRate = CAMERA_BLEND_RATE_DEFAULT;
    m_up = m_reverseUp = m_upTarget = m_reverseUpTarget = WV_RIG_UP;
    m_agentVelocity = {0.0f, 0.0f, 0.0f};
    m_path.clear();
    m_pathRecording = false;
    m_flags = CAMERA_FLAGS_RESET;
    m_fov = m_fovTarget = CAMERA_FOV_DEFAULT;
    m_minDistance = m_maxDistance = 0.0f;
    m_hits.clear();
    m_snapDistance = CAMERA_SNAP_DISTANCE_DEFAULT;
    m_timeSinceInput = std::numeric_limits<float>::infinity();
    m_timeSinceReset = 0.0f;
}

void CCamera::LookAt(const Vec3& eye, const Vec3& center, float fov) {
    // Reset zeroes the zoom range, so it is saved here and put back afterwards.
    const float minimum = m_minDistance, maximum = m_maxDistance;
    Reset();
    m_minDistance = minimum;
    m_maxDistance = maximum;
    m_center = m_centerTarget = center;
    m_eye = eye;
    const Vec3 d = center - eye;
    // The minimum keeps the divisions below defined when eye and center coincide; pitch and yaw
    // then come out as 0.
    const float distance = MathMax(MathLength(d), WV_RIG_MIN_LOOK_DISTANCE);
    m_distance = m_reverseDistance = m_distanceTarget = distance;
    m_pitch = m_pitchTarget = -MathAsinClamped(d.z / distance);
    m_yaw = m_yawTarget = std::atan2(d.y, d.x);
    m_fov = m_fovTarget = fov;
    Vec2 horizontal = {d.x, d.y};
    MathNormalizeSafe2D(&horizontal, WV_RIG_UP_EPSILON);
    m_reverseEye = eye + Vec3{horizontal.x, horizontal.y, -d.z / distance};
}

void CCamera::SetCenter(const Vec3& point) {
    m_center = m_centerTarget = point;
}

// If the range is reversed, the minimum wins.
void CCamera::ClampDistance(float distance) {
    m_distanceTarget = MathMax(m_minDistance, MathMin(distance, m_maxDistance));
}

void CCamera::ClampPitch(float pitch) {
    const Vec2 range = CameraRigTuningGet().pitchRange;
    m_pitchTarget = MathMax(range.x, MathMin(pitch, range.y));
}

void CCamera::SetPitch(float pitch) {
    ClampPitch(pitch);
    m_pitch = m_pitchTarget;
}

void CCamera::ApplyZoomRange(const Vec2& range) {
    // The place must be taken before the old range is overwritten. A target of 300 in 100..500 is
    // at 0.5, which becomes 600 in 200..1000.
    const float place = MathInverseLerp(m_minDistance, m_maxDistance, m_distanceTarget);
    m_minDistance = range.x;
    m_maxDistance = range.y;
    ClampDistance(range.x + (range.y - range.x) * place);
}

void CCamera::Update(float seconds, float blend, float fov) {
    const CameraRigTuning tuning = CameraRigTuningGet();
    const bool firstPerson = WvRigFirstPerson();
    // Clamped again each frame because SetDistanceRange changes the limits without touching the
    // target. The first-person distance is set after the clamp, so it may lie outside the range.
    ClampDistance(m_distanceTarget);
    if (firstPerson)
        m_distanceTarget = CAMERA_FIRST_PERSON_DISTANCE;

    // Only the default rate is eased in; another rate applies at once. From 3.0 with a step of 0.1
    // s, the rate becomes 3.0 + (1.5 - 3.0) * 0.1 = 2.85. Saturating the step keeps a long frame
    // from overshooting.
    if (blend == CAMERA_BLEND_RATE_DEFAULT)
        m_blendRate += (CAMERA_BLEND_RATE_DEFAULT - m_blendRate) * MathSaturate(seconds);
    else
        m_blendRate = blend;

    if (firstPerson) {
        m_distance = m_reverseDistance = m_distanceTarget;
    } else {
        m_distance = MathLerpRate(m_distance, m_distanceTarget, m_blendRate, seconds);
        m_reverseDistance = MathLerpRate(m_reverseDistance, m_distanceTarget, m_blendRate, seconds);
    }
    m_pitch = MathLerpAngleRate(nullptr, m_pitch, m_pitchTarget, m_blendRate, seconds);
    m_roll = MathLerpAngleRate(nullptr, m_roll, m_rollTarget, m_blendRate, seconds);
    m_yaw = MathLerpAngleRate(nullptr, m_yaw, m_yawTarget, m_blendRate, seconds);

    if (TestFlags(CAMERA_FLAG_LOOK_UP_FOV)) {
        // An empty look-up range widens nothing.
        const float s = MathSaturate(
            MathInverseLerp(tuning.lookUpPitchRange.x, tuning.lookUpPitchRange.y, m_pitch));
        // Uses the pitch already moved this frame. Halfway through the look-up range, 1.3 with a
        // look-up value of 1.5 gives 1.4.
        fov += (tuning.lookUpFov - fov) * s;
    }

    // Decided once, before the center moves, so that center and eyes jump together. With the
    // default of 150, a gap of 200 snaps and one of 100 is eased; a snap distance of 0 snaps every
    // frame.
    const bool snapped = m_snapDistance != CAMERA_SNAP_NEVER &&
                         MathLengthSq(m_centerTarget - m_center) >= m_snapDistance * m_snapDistance;
    if (snapped)
        m_center = m_centerTarget;
    else
        m_center = MathLerpVec3Rate(m_center, m_centerTarget, tuning.centerRate, seconds);

    MoveEyeTargets();
    if (snapped) {
        m_eye = m_eyeTarget;
        m_reverseEye = m_reverseEyeTarget;
    } else {
        m_eye = MathLerpVec3Rate(m_eye, m_eyeTarget, tuning.eyeRate, seconds);
        m_reverseEye = MathLerpVec3Rate(m_reverseEye, m_reverseEyeTarget, tuning.eyeRate, seconds);
    }

    m_fovTarget = fov;
    m_fov = MathLerpAngleRate(nullptr, m_fov, fov, CAMERA_FOV_RATE, seconds);
    UpdateUps();
    m_timeSinceInput += seconds;
    m_timeSinceReset += seconds;
    RecordPath();
}

void CCamera::MoveEyeTargets() {
    const Vec3 forward = WvRigDirection(m_pitch, m_yaw);
    // Only the horizontal part is reversed, so before ground and wall corrections the reverse eye
    // stands across the center at the same height when both distances are equal.
    const Vec3 backward = {-forward.x, -forward.y, forward.z};
    m_eyeTarget = m_centerTarget - forward * m_distance;
    m_reverseEyeTarget = m_centerTarget - backward * m_reverseDistance;
    // Raising the eyes comes before the sweep, so that the sweep tests the raised position.
    if (TestFlags(CAMERA_FLAG_ABOVE_GROUND)) {
        KeepAboveGround(&m_eyeTarget);
        KeepAboveGround(&m_reverseEyeTarget);
    }
    if (!TestFlags(CAMERA_FLAG_COLLIDE))
        return;
    const std::pair<Vec3*, float*> eyes[] = {{&m_eyeTarget, &m_distance},
                                             {&m_reverseEyeTarget, &m_reverseDistance}};
    // The distance is only ever shortened here: an eye stopped at 200 of 500 leaves 200, and later
    // frames ease outward again from there.
    for (const auto& [eye, distance] : eyes) {
        *eye = CollideEye(m_centerTarget, *eye);
        *distance = MathMin(*distance, MathLength(*eye - m_centerTarget));
    }
}

void CCamera::KeepAboveGround(Vec3* eye) {
    // Smaller z is higher. With ground at -50 the limit is -150: an eye at -100 is raised to -150,
    // while one at -300 stays.
    eye->z = MathMin(eye->z, World()->GetHeight(*eye) - CAMERA_GROUND_CLEARANCE);
}

void CCamera::UpdateUps() {
    WvRigUp(m_eyeTarget, m_centerTarget, m_rollTarget, &m_upTarget);
    WvRigUp(m_reverseEyeTarget, m_centerTarget, m_rollTarget, &m_reverseUpTarget);
    WvRigUp(m_eye, m_center, m_roll, &m_up);
    WvRigUp(m_reverseEye, m_center, m_roll, &m_reverseUp);
}

// The radius counts only when the sphere is created; later calls return the existing one. While no
// camera is available the result stays null and the next call tries again.
ICollideShapeSphere* CCamera::MakeShape(ICollideShapeSphere** shape, float radius) {
    if (*shape)
        return *shape;
    ICameraWorld* world = World();
    const bool available = world->IsCameraAvailable();
    ASSERTMSG(available, "WorldView()->IsCameraAvailable()");
    if (available)
        *shape = world->CreateSphere(radius);
    return *shape;
}

Vec3 CCamera::CollideEye(const Vec3& from, const Vec3& to) {
    ICollideShapeSphere* sphere = MakeShape(&m_eyeCollisionShape, CAMERA_EYE_RADIUS);
    // Without a sphere the eye goes to the wanted point unswept.
    return sphere ? CollideSweep(sphere, from, to) : to;
}

Vec3 CCamera::CollideSweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to) {
    ASSERTMSG(sphere, "collideShape");
    if (!sphere)
        return to;
    ICameraWorld* world = World();
    // The hit list is shared by all sweeps of the rig, so it holds just the latest sweep's hits
    // and must be emptied first.
    m_hits.clear();
    world->Sweep(sphere, from, to, &m_hits);
    return CameraCollideResolve(world, m_hits, from, to);
}

}  // namespace WorldViewInt::Camera
