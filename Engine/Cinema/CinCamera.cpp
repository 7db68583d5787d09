/*
 * Computes the camera pose of a sequence and stores it until the next Update. Contents register as
 * plain pointers that the manager does not own, so they must unregister before they die.
 * SelectCamera changes just the current camera; the pose follows with Update, which reads the
 * tracks and then lets AimAtTargets replace the look-at point, yaw, pitch and up. GetFrame and
 * GetPose return the stored pose and call Update themselves while there is none.
 */
#include "Engine/Cinema/CinCamera.h"

#include "Core/Basics/MathTransform.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/Content/CinContent.h"

#include <algorithm>

namespace Cinema {

namespace {

constexpr float CIN_LOOK_DISTANCE = 1000.0f;
constexpr Vec3 CIN_WORLD_UP = {0.0f, 0.0f, -1.0f};

Vec3 CinPositionOf(const CContent& content) {
    return {content.GetValue(TRACK_POSITION_X), content.GetValue(TRACK_POSITION_Y),
            content.GetValue(TRACK_POSITION_Z)};
}

bool CinIsSolo(const CContent& content) {
    return (content.GetFlags() & GROUP_FLAG_SOLO) != 0;
}

void CinRemove(std::vector<CContent*>& list, CContent* content) {
    list.erase(std::remove(list.begin(), list.end(), content), list.end());
}

}  // namespace

void CCameraManager::RegisterCamera(CContent* camera) {
    m_cameras.push_back(camera);
}

void CCameraManager::UnregisterCamera(CContent* camera) {
    CinRemove(m_cameras, camera);
    if (m_current == camera)
        m_current = nullptr;
}

void CCameraManager::RegisterTarget(CContent* target) {
    m_targets.push_back(target);
    ++m_targetCount;
}

void CCameraManager::UnregisterTarget(CContent* target) {
    // The size tells whether the target was in the list; without that check a second call would
    // wrap the unsigned count below 0.
    const size_t before = m_targets.size();
    CinRemove(m_targets, target);
    if (m_targets.size() != before)
        --m_targetCount;
}

void CCameraManager::SelectCamera(Token64 name) {
    if (m_current && CinIsSolo(*m_current))
        return;
    for (CContent* camera : m_cameras) {
        // The first camera in registration order that matches by name or solo flag ends the
        // search; if it is hidden, the current camera stays.
        if (camera->GetName() != name && !CinIsSolo(*camera))
            continue;
        if (!camera->IsHidden())
            m_current = camera;
        return;
    }
}

void CCameraManager::Update() {
    // Without cameras an earlier pose stays stored and valid.
    if (m_cameras.empty())
        return;
    // No cut has chosen a camera yet, or the current one was unregistered.
    if (!m_current)
        m_current = m_cameras.front();
    const CContent& camera = *m_current;
    m_position = CinPositionOf(camera);
    m_yaw = camera.GetValue(TRACK_YAW) * CIN_DEGREES_TO_RADIANS;
    m_pitch = camera.GetValue(TRACK_PITCH) * CIN_DEGREES_TO_RADIANS;
    m_roll = camera.GetValue(TRACK_ROLL) * CIN_DEGREES_TO_RADIANS;
    m_fov = camera.GetValue(TRACK_FIELD_OF_VIEW) * CIN_DEGREES_TO_RADIANS;

    Vec3 forward;
    CinemaContextGet()->AnglesToAxes(m_yaw, m_pitch, m_roll, &forward, &m_up, nullptr);
    m_lookAt = m_position + forward * CIN_LOOK_DISTANCE;
    AimAtTargets();
    m_valid = true;
}

// With targets that carry weight, the camera looks at the one target, or
// with several (when the camera asks for it) at their weighted centre.
void CCameraManager::AimAtTargets() {
    if (!m_targetCount || m_targets.empty())
        return;
    float summedWeight = 0.0f;
    for (const CContent* target : m_targets)
        summedWeight += target->GetValue(TRACK_CAMERA_WEIGHT);
    if (summedWeight == 0.0f)
        return;

    // The first target is the default, whatever its own weight.
    Vec3 lookAt = CinPositionOf(*m_targets.front());
    if (m_targets.size() > 1 && m_current->GetValue(TRACK_CAMERA_LOOK_AT) != 0.0f) {
        Vec3 sum = {0.0f, 0.0f, 0.0f};
        float weight = 0.0f;
        for (const CContent* target : m_targets) {
            const float w = target->GetValue(TRACK_CAMERA_WEIGHT);
            // A weight of 0 ends the sum: weights 1, 0.5, 0, 1 count the first two and divide by
            // 1.5. If the first is 0, the default above stands.
            if (w == 0.0f)
                break;
            sum = sum + CinPositionOf(*target) * w;
            weight += w;
        }
        if (weight != 0.0f)
            lookAt = sum / weight;
    }
    m_lookAt = lookAt;
    CinemaContextGet()->DirectionToAngles(m_position, m_lookAt, &m_yaw, &m_pitch);

    // The roll still comes from the camera's track. The double cross product takes the part of
    // world up at right angles to the view: looking along +x it gives (0, 0, -1), which is then
    // turned about the view by the roll.
    const Vec3 forward = MathNormalizeCopy(m_lookAt - m_position, 1e-6f);
    Vec3 up = MathNormalizeCopy(MathCross(forward, MathCross(CIN_WORLD_UP, forward)), 1e-6f);
    Transform roll;
    MathTransformRotation(&roll, forward, m_roll);
    m_up = MathTransformVector(roll, up);
}

bool CCameraManager::GetFrame(Vec3* position, Vec3* lookAt, Vec3* up, float* fov) {
    if (!m_valid)
        Update();
    if (!m_valid)
        return false;
    if (position)
        *position = m_position;
    if (lookAt)
        *lookAt = m_lookAt;
    if (up)
        *up = m_up;
    if (fov)
        *fov = m_fov;
    return true;
}

bool CCameraManager::GetPose(Vec3* position, float* yaw, float* pitch, float* roll, float* fov) {
    if (!m_valid)
        Update();
    if (!m_valid)
        return false;
    if (position)
        *position = m_position;
    if (yaw)
        *yaw = m_yaw;
    if (pitch)
        *pitch = m_pitch;
    if (roll)
        *roll = m_roll;
    if (fov)
        *fov = m_fov;
    return true;
}

}  // namespace Cinema
