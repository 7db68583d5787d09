#pragma once
// What the creation of a collider checks before it builds anything: a size
// within bounds and a position inside the scene's broad-phase box.

#include "Core/Basics/Point3f.h"

namespace MapCollide {

class CCollideScene;

// Game units: the largest height or radius a collider is made with (1,024
// kit units), so that its box stays finite anywhere in a scene.
inline constexpr float COLLIDE_MAX_COLLIDER_SIZE = 32768.0f;

// Game units: whether a collider of the height and radius (or half width),
// each from 0 to the largest size, can be placed at the position (tagged
// points through their section's frame).
bool CollideColliderPlaceable(CCollideScene& scene, const Point3f& position, float height, float radius);

}  // namespace MapCollide
