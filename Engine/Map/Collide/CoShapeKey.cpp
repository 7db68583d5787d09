#include "Engine/Map/Collide/CoShapeKey.h"

#include <bit>

namespace MapCollide {

btVector3 CollideKitFromGame(const Vec3& game) {
    return btVector3(game.x * COLLIDE_KIT_UNITS_PER_GAME_UNIT, game.y * COLLIDE_KIT_UNITS_PER_GAME_UNIT,
                     -game.z * COLLIDE_KIT_UNITS_PER_GAME_UNIT);
}

Vec3 CollideGameFromKit(const btVector3& kit) {
    return {kit.x() * COLLIDE_GAME_UNITS_PER_KIT_UNIT, kit.y() * COLLIDE_GAME_UNITS_PER_KIT_UNIT,
            -kit.z() * COLLIDE_GAME_UNITS_PER_KIT_UNIT};
}

btVector3 CollideKitDirFromGame(const Vec3& game) { return btVector3(game.x, game.y, -game.z); }

Vec3 CollideGameDirFromKit(const btVector3& kit) { return {kit.x(), kit.y(), -kit.z()}; }

uint32_t CollideKeyMix(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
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

btVector3 CollideBoxKey::HalfExtents() const { return btVector3(width * 0.5f, width * 0.5f, height * 0.5f); }

CollideCapsuleKey CollideCapsuleKey::Make(float radius, float height) {
    return {radius, height, CollideKeyHash(radius, height)};
}

CollideSphereKey CollideSphereKey::Make(float radius) { return {radius, CollideKeyMix(radius)}; }

} // namespace MapCollide
