/*
 * Builds the keys under which the shape caches find boxes, capsules and spheres. Each maker takes
 * dimensions in kit units and stores beside them a hash mixed from their raw float bits.
 */
#include "Engine/Map/Collide/CoShapeKey.h"

#include <bit>

namespace MapCollide {

uint32_t CollideKeyMix(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    // Folding the high half down matters because round values such as 1.0f (0x3f800000) have zero
    // low bits; the result there is 0x417fc77e.
    const uint32_t t = (bits ^ (bits >> 16)) * 1025u;
    return t ^ (t >> 6);
}

uint32_t CollideKeyHash(float first, float second) {
    const uint32_t c = CollideKeyMix(first);
    const uint32_t d = CollideKeyMix(second);
    return (((((c << 4) + (d >> 4)) ^ (c << 10)) + (c >> 6)) ^ (d >> 3)) + (d << 5);
}

CollideBoxKey CollideBoxKey::FromSize(float size) {
    const float side = size * COLLIDE_BOX_DIAGONAL;
    return {side, side, CollideKeyHash(side, side)};
}

CollideBoxKey CollideBoxKey::FromRadius(float radius, float height) {
    const float width = radius * COLLIDE_BOX_DIAGONAL;
    return {width, height, CollideKeyHash(width, height)};
}

Vec3 CollideBoxKey::HalfExtents() const { return {width * 0.5f, width * 0.5f, height * 0.5f}; }

CollideCapsuleKey CollideCapsuleKey::Make(float radius, float height) {
    return {radius, height, CollideKeyHash(radius, height)};
}

CollideSphereKey CollideSphereKey::Make(float radius) { return {radius, CollideKeyMix(radius)}; }

} // namespace MapCollide
