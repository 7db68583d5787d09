/*
 * Holds an obstacle's collision record and keeps its box in the scene's tree in step with it.
 * SetTransform records the old position, the new transform and its inverse; PlaceInScene then
 * computes the box and adds or moves the tree entry. SetScene and SetTransform may come in either
 * order, as the entry is made once the obstacle has both a scene and a place. The obstacle holds
 * one reference on its scene, which LeaveScene gives back, at the latest from the destructor.
 */
#include "Engine/Gr/GrObstacleInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrScene.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 GrObstacleTranslation(const Transform& m) {
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

// The radius of the shape before its transform's scale.
float GrObstacleLocalRadius(const GrObstacleData& obstacle) {
    switch (obstacle.type) {
    case GR_OBSTACLE_PLANE:
        // The half diagonal, which reaches the farthest corner: length 3 and width 4 give 5.
        return std::sqrt(obstacle.length * obstacle.length + obstacle.width * obstacle.width);
    case GR_OBSTACLE_SPHERE:
        return obstacle.radius;
    default:
        // Capsules and cylinders end here too: they assert, then use the bare radius, so a
        // capsule's height does not enter the box.
        ASSERT_SWITCH_DEFAULT(m_obstacle.obstacleData.type);
        return obstacle.radius;
    }
}

Vec3 GrObstacleMin(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vec3 GrObstacleMax(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

CIGrObstacle::~CIGrObstacle() {
    LeaveScene();
}

void CIGrObstacle::GetSphere(Vec3* center, float* radius) const {
    const Transform& m = m_obstacle.transform;
    *center = GrObstacleTranslation(m);
    *radius = m_obstacle.radius * MathTransformGetScale(m).x;
}

void CIGrObstacle::SetEnabled(bool enable) {
    const bool disabled = m_obstacle.flags & GR_OBSTACLE_FLAG_DISABLED;
    // The state changes when a disabled obstacle is enabled or an enabled one disabled; in both
    // cases the two bools are equal.
    const bool changed = disabled == enable;
    if (enable)
        m_obstacle.flags &= ~GR_OBSTACLE_FLAG_DISABLED;
    else
        m_obstacle.flags |= GR_OBSTACLE_FLAG_DISABLED;
    // A call that changes nothing clears this, so SetEnabled has to be repeated with the current
    // state before a move that should sweep.
    m_teleport = changed;
    if (changed)
        m_obstacle.flags |= GR_OBSTACLE_FLAG_TOGGLED;
    else
        m_obstacle.flags &= ~GR_OBSTACLE_FLAG_TOGGLED;
}

void CIGrObstacle::SetDimensions(float length, float width, float height, float radius) {
    m_obstacle.length = length;
    m_obstacle.width = width;
    m_obstacle.height = height;
    m_obstacle.radius = radius;
}

void CIGrObstacle::SetScene(CIGrScene* scene) {
    if (scene == m_scene)
        return;
    LeaveScene();
    m_scene = scene;
    if (!scene)
        return;
    scene->IncRef();
    if (m_placed)
        PlaceInScene();
}

void CIGrObstacle::SetTransform(const Transform& transform) {
    // Must run before the transform is overwritten below. A first placement or a teleport starts
    // at the new position, so its box spans no distance.
    if (m_placed && !m_teleport)
        m_obstacle.prevPosition = GrObstacleTranslation(m_obstacle.transform);
    else
        m_obstacle.prevPosition = GrObstacleTranslation(transform);
    m_obstacle.transform = transform;
    m_obstacle.inverse = transform;
    MathTransformInvert(&m_obstacle.inverse);
    m_placed = true;
    if (m_scene)
        PlaceInScene();
}

// The box spans the last move, grown by the radius under the largest
// column scale, so a rotated or unevenly scaled shape stays inside it.
void CIGrObstacle::UpdateBounds() {
    const Vec3 scale = MathTransformGetScale(m_obstacle.transform);
    const float r = GrObstacleLocalRadius(m_obstacle) * std::max({scale.x, scale.y, scale.z});
    const Vec3 position = GrObstacleTranslation(m_obstacle.transform);
    const Vec3 grow = {r, r, r};
    GrBoundSetBox(&m_bounds, GrObstacleMin(position, m_obstacle.prevPosition) - grow,
                  GrObstacleMax(position, m_obstacle.prevPosition) + grow);
}

// Needs a scene. The entry's value is the IGrObstacle pointer, since queries hand it back untyped
// and the class has a second base.
void CIGrObstacle::PlaceInScene() {
    UpdateBounds();
    if (m_sceneEntry)
        GrSceneUpdateObstacle(m_scene, m_sceneEntry, m_bounds);
    else
        m_sceneEntry = GrSceneAddObstacle(m_scene, m_bounds, static_cast<IGrObstacle*>(this));
}

void CIGrObstacle::LeaveScene() {
    if (!m_scene)
        return;
    // The entry goes while the obstacle's reference still keeps the scene alive; the DecRef below
    // may be the last.
    GrSceneRemoveObstacle(m_scene, m_sceneEntry);
    m_sceneEntry = nullptr;
    m_scene->DecRef();
    m_scene = nullptr;
}

IGrObstacle* GrObstacleCreate(uint32_t type, uint32_t response, uint32_t affinity, const float dimensions[4],
                              float dragCoef, float gravityCoef, uint32_t flags) {
    IGrObstacle* obstacle = GrObstacleCreateEmpty();
    obstacle->SetType(type);
    obstacle->SetResponse(response);
    obstacle->SetAffinity(affinity);
    obstacle->SetDimensions(dimensions[0], dimensions[1], dimensions[2], dimensions[3]);
    obstacle->SetDragCoef(dragCoef);
    obstacle->SetGravityCoef(gravityCoef);
    obstacle->SetFlags(flags);
    return obstacle;
}

IGrObstacle* GrObstacleCreateEmpty() {
    CIGrObstacle* obstacle = new CIGrObstacle;
    obstacle->AddRef();
    return obstacle;
}
