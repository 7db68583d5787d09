#pragma once
// What the creation of a collider checks before it builds anything (a size
// within bounds and a position inside the scene's broad-phase box), and what
// the colliders' orders check before they change anything: no value that is
// not a number, infinite or off the world reaches the kit.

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

// Game units: whether the point (tagged points through their section's
// frame) lies inside the scene's broad-phase box.
bool CollidePointInside(CCollideScene& scene, const Point3f& point);
// Whether every coordinate is finite (directions, velocities, angles).
bool CollideFiniteVector(const Vec3& v);
// A finite value above zero (speeds and durations that must move), or a
// finite value of at least zero (speeds that may stop).
bool CollideFinitePositive(float value);
bool CollideFiniteNotNegative(float value);
// An order's check: asserts the text when the value fails, and answers
// whether the order may go on.
bool CollideOrderAccepts(bool valid, const char* text);

}  // namespace MapCollide
