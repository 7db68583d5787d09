// Visibility by the camera's frustum: each box corner goes through the
// object's test matrix and the inverse camera matrix; a box is culled when
// all eight corners lie outside one of the six planes.

#include "Kits/Occlusion/OcclusionKit.h"

namespace Umbra {

namespace {

constexpr uint32_t OCCLUSION_PLANES = 6;

// Row vector times matrix, translation in row 3.
Vec3 OcclusionTransform(const Matrix& m, const Vec3& p) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// How far a camera-space point lies outside each plane (positive: outside).
// Left and right, bottom and top bound the view at the near distance.
void OcclusionOutside(const Frustum& f, const Vec3& p, float out[OCCLUSION_PLANES]) {
    const bool ortho = f.type == FRUSTUM_ORTHOGRAPHIC;
    const float scale = ortho ? 1.0f : f.zNear;
    const float depth = ortho ? 1.0f : p.z;
    out[0] = f.left * depth - p.x * scale;
    out[1] = p.x * scale - f.right * depth;
    out[2] = f.bottom * depth - p.y * scale;
    out[3] = p.y * scale - f.top * depth;
    out[4] = f.zNear - p.z;
    out[5] = p.z - f.zFar;
}

bool OcclusionTouchesFrustum(const Frustum& frustum, const Matrix& worldToCamera, const Object& object) {
    const Model* model = object.GetModel();
    bool outside[OCCLUSION_PLANES] = {true, true, true, true, true, true};
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const Vec3 local = {corner & 1 ? model->m_max.x : model->m_min.x,
                            corner & 2 ? model->m_max.y : model->m_min.y,
                            corner & 4 ? model->m_max.z : model->m_min.z};
        const Vec3 world = OcclusionTransform(object.GetObjectToCellMatrix(), local);
        float distance[OCCLUSION_PLANES];
        OcclusionOutside(frustum, OcclusionTransform(worldToCamera, world), distance);
        for (uint32_t plane = 0; plane < OCCLUSION_PLANES; ++plane)
            outside[plane] = outside[plane] && distance[plane] > 0;
    }
    for (bool all : outside) {
        if (all)
            return false;
    }
    return true;
}

bool OcclusionIsCompute(const Object& object) {
    return object.GetUserPointer() & 1;
}

bool OcclusionIsVisible(const Frustum& frustum, const Matrix& worldToCamera, const Object& object) {
    if (!object.GetProperty(OBJECT_PROPERTY_ENABLED))
        return false;
    return object.GetProperty(OBJECT_PROPERTY_NEVER_CULLED) ||
           OcclusionTouchesFrustum(frustum, worldToCamera, object);
}

// Reports the visible objects of the cell whose compute kind is compute.
void OcclusionReport(const Cell* cell, const Frustum& frustum, const Matrix& worldToCamera,
                     Commander* commander, bool compute) {
    for (const Object* object = cell->Objects().Head(); object; object = cell->Objects().Next(object)) {
        if (OcclusionIsCompute(*object) != compute || !OcclusionIsVisible(frustum, worldToCamera, *object))
            continue;
        commander->SetInstance(object);
        commander->Command(COMMAND_INSTANCE_VISIBLE);
    }
    commander->SetInstance(nullptr);
}

}  // namespace

// A camera without a cell or with a singular matrix sees nothing; the
// passes are still given.
void Camera::ResolveVisibility(Commander* commander) const {
    Matrix worldToCamera = m_cameraToWorld;
    const Cell* cell = m_cell && MathMatrixInvert(&worldToCamera) ? m_cell : nullptr;
    commander->Command(COMMAND_DEPTH_PASS_BEGIN);
    if (cell)
        OcclusionReport(cell, m_frustum, worldToCamera, commander, true);
    commander->Command(COMMAND_DEPTH_PASS_END);
    commander->Command(COMMAND_COLOR_PASS_BEGIN);
    if (cell)
        OcclusionReport(cell, m_frustum, worldToCamera, commander, false);
    commander->Command(COMMAND_COLOR_PASS_END);
}

}  // namespace Umbra
