// Recording of the camera's path: a record each time the center has moved
// far enough from the last record's.

#include "Game/WorldView/WvCamera.h"

namespace WorldViewInt::Camera {

void CCamera::BeginCameraPath(const Vec3& facing) {
    m_path.clear();
    m_path.push_back({m_eye, m_center - facing * m_distance, m_fov});
    m_path.push_back({m_eye, m_center, m_fov});
    m_pathRecording = true;
}

void CCamera::EndCameraPath() {
    m_pathRecording = false;
}

void CCamera::RecordPath() {
    if (!m_pathRecording || (!m_path.empty() && MathLengthSq(m_center - m_path.back().center) < CAMERA_PATH_SPACING_SQ))
        return;
    m_path.push_back({m_eye, m_center, m_fov});
}

}  // namespace WorldViewInt::Camera
