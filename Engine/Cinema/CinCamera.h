#pragma once
// The camera of one sequence: picks the current camera among the
// sequence's camera contents and derives, once per advance, its position,
// orientation and field of view from that content's tracks. Camera targets
// register apart; while any has weight the camera aims at them.

#include "Core/Basics/Math.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <vector>

namespace Cinema {

class CContent;

inline constexpr float CIN_CAMERA_DEFAULT_FOV = 1.3f;

class CCameraManager {
public:
    CCameraManager() = default;
    virtual ~CCameraManager() = default;

    void RegisterCamera(CContent* camera);
    // A camera that was current is no longer current.
    void UnregisterCamera(CContent* camera);
    void RegisterTarget(CContent* target);
    void UnregisterTarget(CContent* target);
    // Camera cuts: the first camera named so (or of a solo group) that is
    // not hidden becomes current; a current solo camera stays.
    void SelectCamera(Token64 name);
    void Update();

    // Each out may be null; false while no camera gave a pose.
    bool GetFrame(Vec3* position, Vec3* lookAt, Vec3* up, float* fov);
    bool GetPose(Vec3* position, float* yaw, float* pitch, float* roll, float* fov);

    CContent* GetCurrentCamera() const { return m_current; }
    uint32_t GetTargetCount() const { return m_targetCount; }
    bool IsValid() const { return m_valid; }

private:
    void AimAtTargets();

    CContent* m_current = nullptr;
    std::vector<CContent*> m_cameras;
    std::vector<CContent*> m_targets;
    uint32_t m_targetCount = 0;
    Vec3 m_position = {0.0f, 0.0f, 0.0f};
    Vec3 m_lookAt = {0.0f, 1.0f, 0.0f};
    Vec3 m_up = {0.0f, 0.0f, -1.0f};
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_fov = CIN_CAMERA_DEFAULT_FOV;
    bool m_valid = false;
};

}  // namespace Cinema
