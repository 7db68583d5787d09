#pragma once
// The keys of the scene's shape caches (boxes, capsules, spheres) and the
// conversion between game space and the kit's space. Game space is in game
// units with z pointing down; the kit's space is game space divided by 32
// with z pointing up.

#include "Core/Basics/Math.h"

#include <LinearMath/btVector3.h>

#include <cstdint>

namespace MapCollide {

inline constexpr float COLLIDE_GAME_UNITS_PER_KIT_UNIT = 32.0f;
inline constexpr float COLLIDE_KIT_UNITS_PER_GAME_UNIT = 1.0f / 32.0f;
// A box of radius r is the square prism whose horizontal half-diagonal is r.
inline constexpr float COLLIDE_BOX_DIAGONAL = 1.4142135f;

// Positions, velocities and lengths: scaled by 1/32, z negated.
btVector3 CollideKitFromGame(const Vec3& game);
Vec3 CollideGameFromKit(const btVector3& kit);
// Directions and normals: z negated only.
btVector3 CollideKitDirFromGame(const Vec3& game);
Vec3 CollideGameDirFromKit(const btVector3& kit);

// The hash of one float of a key.
uint32_t CollideKeyMix(float value);
// The hash of a key of two floats.
uint32_t CollideKeyHash(float first, float second);

struct CollideBoxKey {
    float width;
    float height;
    uint32_t hash;

    static CollideBoxKey FromSize(float size);
    static CollideBoxKey FromRadius(float radius, float height);
    // Half extents (width / 2, width / 2, height / 2).
    btVector3 HalfExtents() const;
    bool operator==(const CollideBoxKey& other) const {
        return width == other.width && height == other.height;
    }
};

// A capsule standing on the origin: from (0, 0, radius) to (0, 0, height - radius).
struct CollideCapsuleKey {
    float radius;
    float height;
    uint32_t hash;

    static CollideCapsuleKey Make(float radius, float height);
    bool operator==(const CollideCapsuleKey& other) const {
        return radius == other.radius && height == other.height;
    }
};

struct CollideSphereKey {
    float radius;
    uint32_t hash;

    static CollideSphereKey Make(float radius);
    bool operator==(const CollideSphereKey& other) const { return radius == other.radius; }
};

} // namespace MapCollide
