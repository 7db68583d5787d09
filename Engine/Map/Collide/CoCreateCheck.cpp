#include "Engine/Map/Collide/CoCreateCheck.h"

#include "Engine/Map/Collide/CollideSceneInt.h"

namespace MapCollide {

bool CollideColliderPlaceable(CCollideScene& scene, const Point3f& position, float height, float radius) {
    const auto bounded = [](float size) { return size >= 0.0f && size <= COLLIDE_MAX_COLLIDER_SIZE; };
    if (!bounded(height) || !bounded(radius))
        return false;
    Vec3 world;
    scene.ToWorldPoint(&world, position);
    return scene.BroadphaseContains(PhysVecFromGame(world));
}

}  // namespace MapCollide
