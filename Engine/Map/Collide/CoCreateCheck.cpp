/*
 * Answers whether a collider may be created at a place and whether an order's values may be used.
 * Positions go through their section's frame to the world, then to kit units, and are tested
 * against the broad-phase box.
 */
#include "Engine/Map/Collide/CoCreateCheck.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CollideSceneInt.h"

#include <cmath>

namespace MapCollide {

bool CollideColliderPlaceable(CCollideScene& scene, const Point3f& position, float height, float radius) {
    // Comparisons with NaN are false, so this refuses NaN as well as infinity without a separate
    // check.
    const auto bounded = [](float size) { return size >= 0.0f && size <= COLLIDE_MAX_COLLIDER_SIZE; };
    if (!bounded(height) || !bounded(radius))
        return false;
    return CollidePointInside(scene, position);
}

bool CollidePointInside(CCollideScene& scene, const Point3f& point) {
    Vec3 world;
    scene.ToWorldPoint(&world, point);
    return scene.BroadphaseContains(PhysVecFromGame(world));
}

bool CollideFiniteVector(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool CollideFinitePositive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

bool CollideFiniteNotNegative(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

bool CollideOrderAccepts(bool valid, const char* text) {
    ASSERTMSG(valid, text);
    return valid;
}

}  // namespace MapCollide
