#pragma once
// The game camera rig: the point looked at, the eye and the eye of the
// reverse view, distance, pitch, yaw, roll and field of view, each as a
// current value and a target. Controllers set the targets and call Update
// once a frame; Update moves the current values toward the targets, keeps
// the eyes out of walls and above the ground and computes the up vectors.
// The manager reads the two views (GetView, GetTargetView) into snapshots
// it owns. Radians; the world z axis points down, up is (0, 0, -1).

#include "Core/Basics/Math.h"
#include "Game/WorldView/WvCameraCollide.h"

#include <cstdint>
#include <limits>
#include <vector>

class IAgent;
class IAvAgent;

namespace WorldViewInt::Camera {

// Rig flags. The world collision bit (2) is set and cleared together with
// bit 0.
inline constexpr uint32_t CAMERA_FLAG_COLLIDE_BASE = 1;
inline constexpr uint32_t CAMERA_FLAG_COLLIDE = 2;
inline constexpr uint32_t CAMERA_FLAGS_COLLIDE = CAMERA_FLAG_COLLIDE_BASE | CAMERA_FLAG_COLLIDE;
// Mouse look in progress.
inline constexpr uint32_t CAMERA_FLAG_INPUT_HOLD = 4;
// No shake offsets.
inline constexpr uint32_t CAMERA_FLAG_PINNED = 8;
// Eyes at least CAMERA_GROUND_CLEARANCE above the map's height.
inline constexpr uint32_t CAMERA_FLAG_ABOVE_GROUND = 0x10;
// Widen the field of view when looking up.
inline constexpr uint32_t CAMERA_FLAG_LOOK_UP_FOV = 0x20;
inline constexpr uint32_t CAMERA_FLAGS_RESET = CAMERA_FLAGS_COLLIDE;

inline constexpr float CAMERA_FOV_DEFAULT = 1.3089969f;
inline constexpr float CAMERA_FOV_MIN = 0.017453292f;
inline constexpr float CAMERA_FOV_MAX = 3.1241393f;
inline constexpr float CAMERA_BLEND_RATE_DEFAULT = 1.5f;
inline constexpr float CAMERA_SNAP_DISTANCE_DEFAULT = 150.0f;
inline constexpr float CAMERA_SNAP_NEVER = std::numeric_limits<float>::infinity();
inline constexpr float CAMERA_FIRST_PERSON_DISTANCE = 5.0f;
inline constexpr float CAMERA_GROUND_CLEARANCE = 100.0f;
inline constexpr float CAMERA_FOV_RATE = 4.0f;
// Squared spacing of the recorded path's centres.
inline constexpr float CAMERA_PATH_SPACING_SQ = 62500.0f;

// One view: the manager keeps the last valid GetView and GetTargetView.
struct CameraView {
    Vec3 center{0.0f, 0.0f, 0.0f};
    Vec3 reverseEye{1.0f, 0.0f, 0.0f};
    Vec3 eye{1.0f, 0.0f, 0.0f};
    float fov = CAMERA_FOV_DEFAULT;
    Vec3 reverseUp{0.0f, 0.0f, -1.0f};
    Vec3 up{0.0f, 0.0f, -1.0f};
};

// What the manager adds to a view: the kick and shake offset (screen right,
// screen up), whether the reverse view is in force, and whether the water
// plane rule is off (camera mode 3).
struct CameraViewContext {
    Vec2 shakeOffset{0.0f, 0.0f};
    bool reverse = false;
    bool planeRuleOff = false;
};

// The output of a view.
struct CameraViewOut {
    Vec3 eye;
    Vec3 center;
    Vec3 up;
    float fov;
};

struct CameraPathRecord {
    Vec3 eye;
    Vec3 center;
    float fov;
};

// Tuning the rig reads each frame (the camera tweaker's current preset).
struct CameraRigTuning {
    Vec2 pitchRange;
    Vec2 lookUpPitchRange;
    float lookUpFov;
    float centerRate;
    float eyeRate;
    float focusHeightFactor;
    float airFocusRange;
    float airFocusBlend;
    float raceHeightScaleLarge;
    float raceHeightScaleSmall;
};
// The tweaker's current values (the defaults without a tweaker).
CameraRigTuning CameraRigTuningGet();
// The height scale of a character race (0 small, 1 and 3 large, 2, 4, 5
// one; another race is reported and gives one).
float CameraRaceHeightScale(uint32_t race, const CameraRigTuning& tuning);
// The focus of a character in the air at the position, with its visual's
// center: no higher than the center, following it down over the range.
Vec3 CameraAirFocusPoint(const Vec3& position, const Vec3& center, float range);
// The same rule over the range either side, blended back toward the
// position (0 the adjusted point, 1 the position).
Vec3 CameraAirFocusBlended(const Vec3& position, const Vec3& center, float range, float blend);

class CCamera {
public:
    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // The map side the rig sweeps against; null: the thread's map.
    void SetWorld(ICameraWorld* world);

    // Rig operations.
    void Reset();
    void LookAt(const Vec3& eye, const Vec3& center, float fov);
    void SetCenter(const Vec3& point);
    void ClampDistance(float distance);
    void ClampPitch(float pitch);
    void SetPitch(float pitch);
    // The zoom range changes; the distance target keeps its place in it.
    void ApplyZoomRange(const Vec2& range);
    void Update(float seconds, float blend, float fov);
    // The follow center of the viewpoint agent becomes the center target.
    void ComputeFollowCenter(IAvAgent* viewpointAgent);
    // The eye sphere swept from one point to another; the free end.
    Vec3 CollideEye(const Vec3& from, const Vec3& to);
    // A sphere swept through the world's camera-blocking hits.
    Vec3 CollideSweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to);
    void UpdateUps();

    // View outputs; the snapshot keeps the last valid view.
    void GetView(const CameraViewContext& context, bool useReverse, CameraView* snapshot,
                 CameraViewOut* out);
    void GetTargetView(const CameraViewContext& context, bool useReverse, CameraView* snapshot,
                       CameraViewOut* out);

    // Path recording; facing is the controlled character's facing.
    void BeginCameraPath(const Vec3& facing);
    void EndCameraPath();
    bool IsRecordingPath() const { return m_pathRecording; }
    const std::vector<CameraPathRecord>& GetPath() const { return m_path; }

    // Current values.
    const Vec3& GetCenter() const { return m_center; }
    float GetDistance() const { return m_distance; }
    void SetDistance(float distance) { m_distance = distance; }
    float GetReverseDistance() const { return m_reverseDistance; }
    void SetReverseDistance(float distance) { m_reverseDistance = distance; }
    const Vec3& GetEye() const { return m_eye; }
    void SetEye(const Vec3& eye) { m_eye = eye; }
    const Vec3& GetReverseEye() const { return m_reverseEye; }
    void SetReverseEye(const Vec3& eye) { m_reverseEye = eye; }
    float GetPitch() const { return m_pitch; }
    float GetRoll() const { return m_roll; }
    void SetRoll(float roll) { m_roll = roll; }
    float GetBlendRate() const { return m_blendRate; }
    void SetBlendRate(float rate) { m_blendRate = rate; }
    const Vec3& GetUp() const { return m_up; }
    const Vec3& GetReverseUp() const { return m_reverseUp; }
    float GetYaw() const { return m_yaw; }
    void SetYaw(float yaw) { m_yaw = yaw; }
    const Vec3& GetAgentVelocity() const { return m_agentVelocity; }
    void SetAgentVelocity(const Vec3& velocity) { m_agentVelocity = velocity; }
    float GetFov() const { return m_fov; }
    void SetFov(float fov) { m_fov = fov; }

    // Flags.
    uint32_t GetFlags() const { return m_flags; }
    bool TestFlags(uint32_t flags) const { return (m_flags & flags) != 0; }
    void SetFlags(uint32_t flags) { m_flags |= flags; }
    void ClearFlags(uint32_t flags) { m_flags &= ~flags; }

    // Zoom range and smoothing.
    float GetMinDistance() const { return m_minDistance; }
    float GetMaxDistance() const { return m_maxDistance; }
    void SetDistanceRange(float minimum, float maximum) {
        m_minDistance = minimum;
        m_maxDistance = maximum;
    }
    float GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(float distance) { m_snapDistance = distance; }
    float GetTimeSinceInput() const { return m_timeSinceInput; }
    void SetTimeSinceInput(float seconds) { m_timeSinceInput = seconds; }
    float GetTimeSinceReset() const { return m_timeSinceReset; }

    // Targets.
    const Vec3& GetCenterTarget() const { return m_centerTarget; }
    void SetCenterTarget(const Vec3& center) { m_centerTarget = center; }
    float GetDistanceTarget() const { return m_distanceTarget; }
    const Vec3& GetEyeTarget() const { return m_eyeTarget; }
    const Vec3& GetReverseEyeTarget() const { return m_reverseEyeTarget; }
    float GetPitchTarget() const { return m_pitchTarget; }
    float GetRollTarget() const { return m_rollTarget; }
    void SetRollTarget(float roll) { m_rollTarget = roll; }
    const Vec3& GetUpTarget() const { return m_upTarget; }
    const Vec3& GetReverseUpTarget() const { return m_reverseUpTarget; }
    float GetYawTarget() const { return m_yawTarget; }
    void SetYawTarget(float yaw) { m_yawTarget = yaw; }
    float GetFovTarget() const { return m_fovTarget; }
    void SetFovTarget(float fov) { m_fovTarget = fov; }

    // Focus points of visual agents, used by the controllers and the manager.
    static Vec3 AgentFocusPoint(IAvAgent* agent);
    static Vec3 AgentFocusBlended(IAvAgent* agent);
    static Vec3 AgentHeadPoint(IAvAgent* agent);
    static float RaceHeightScale(IAvAgent* agent);

    // The eyes held off the water plane z = 0 (GetView's plane rule).
    static void KeepOffPlane(Vec3* center, Vec3* eye, Vec3* reverseEye);

private:
    ICameraWorld* World();
    // The shape, made on first use; null while no camera can be placed.
    ICollideShapeSphere* MakeShape(ICollideShapeSphere** shape, float radius);
    void MoveEyeTargets();
    void KeepAboveGround(Vec3* eye);
    // The map tool's view when it drives the camera.
    bool ToolView(CameraViewOut* out);
    void RecordPath();
    // How far the follow center leans along the yaw target with the pitch.
    float PitchShift(const CameraRigTuning& tuning) const;

    ICollideShapeSphere* m_centerCollisionShape = nullptr;
    ICollideShapeSphere* m_eyeCollisionShape = nullptr;
    Vec3 m_center{0.0f, 0.0f, 0.0f};
    float m_distance = 0.0f;
    float m_reverseDistance = 0.0f;
    Vec3 m_eye{1.0f, 0.0f, 0.0f};
    Vec3 m_reverseEye{1.0f, 0.0f, 0.0f};
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_blendRate = CAMERA_BLEND_RATE_DEFAULT;
    Vec3 m_up{0.0f, 0.0f, -1.0f};
    Vec3 m_reverseUp{0.0f, 0.0f, -1.0f};
    float m_yaw = 0.0f;
    Vec3 m_agentVelocity{0.0f, 0.0f, 0.0f};
    std::vector<CameraPathRecord> m_path;
    bool m_pathRecording = false;
    uint32_t m_flags = CAMERA_FLAGS_RESET;
    // +infinity until the first Reset.
    float m_fov = std::numeric_limits<float>::infinity();
    float m_fovTarget = std::numeric_limits<float>::infinity();
    float m_maxDistance = 0.0f;
    float m_minDistance = 0.0f;
    std::vector<CollideHit> m_hits;
    float m_snapDistance = CAMERA_SNAP_DISTANCE_DEFAULT;
    float m_timeSinceInput = std::numeric_limits<float>::infinity();
    float m_timeSinceReset = 0.0f;
    Vec3 m_centerTarget{0.0f, 0.0f, 0.0f};
    float m_distanceTarget = 0.0f;
    Vec3 m_eyeTarget{1.0f, 0.0f, 0.0f};
    Vec3 m_reverseEyeTarget{1.0f, 0.0f, 0.0f};
    float m_pitchTarget = 0.0f;
    float m_rollTarget = 0.0f;
    Vec3 m_upTarget{0.0f, 0.0f, -1.0f};
    Vec3 m_reverseUpTarget{0.0f, 0.0f, -1.0f};
    float m_yawTarget = 0.0f;
    ICameraWorld* m_world = nullptr;
};

}  // namespace WorldViewInt::Camera
