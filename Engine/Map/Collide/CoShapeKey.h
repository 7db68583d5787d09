#pragma once
// The keys of the scene's shape caches (boxes, capsules, spheres), in kit
// units. Equal keys share one kit shape.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace MapCollide {

// A box of radius r is the square prism whose horizontal half-diagonal is r.
inline constexpr float COLLIDE_BOX_DIAGONAL = 1.4142135f;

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
    Vec3 HalfExtents() const;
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
