/*
 * Pins the hash values and the box geometry to fixed numbers, so a change to the mixing or to the
 * order of its operands shows up at once.
 */
#include "Engine/Map/Collide/CoShapeKey.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace MapCollide;

namespace {

struct CoShapeKeyMixCase {
    float value;
    uint32_t hash;
};

// Values worked out by hand from the float bit patterns.
TEST(CoShapeKey, MixHashesTheBitPattern) {
    const CoShapeKeyMixCase cases[] = {
        {1.0f, 0x417fc77eu}, {0.5f, 0x3f03cffcu}, {0.0f, 0u}, {-2.0f, 0xc00cc300u}};
    for (const CoShapeKeyMixCase& c : cases)
        EXPECT_EQ(CollideKeyMix(c.value), c.hash) << c.value;
    // A sphere's hash is the plain mix of its radius, with no pair step.
    EXPECT_EQ(CollideSphereKey::Make(0.5f).hash, 0x3f03cffcu);
}

struct CoShapeKeyPairCase {
    float first, second;
    uint32_t hash;
};

// The two mixed halves are shifted by different amounts, so (1, 2) and (2, 1) give 0xee6feb2d and
// 0x4e70d554.
TEST(CoShapeKey, PairHashDependsOnOrder) {
    const CoShapeKeyPairCase cases[] = {
        {1.0f, 2.0f, 0xee6feb2du}, {2.0f, 1.0f, 0x4e70d554u}, {0.4f, 1.8f, 0x66d94469u}};
    for (const CoShapeKeyPairCase& c : cases) {
        EXPECT_EQ(CollideKeyHash(c.first, c.second), c.hash) << c.first << " " << c.second;
        EXPECT_EQ(CollideCapsuleKey::Make(c.first, c.second).hash, c.hash);
    }
}

TEST(CoShapeKey, BoxKeysFromSizeAndRadius) {
    const CollideBoxKey cube = CollideBoxKey::FromSize(1.0f);
    EXPECT_FLOAT_EQ(cube.width, 1.4142135f);
    EXPECT_EQ(cube.width, cube.height);
    EXPECT_EQ(cube.hash, 0x2f31a059u);

    const CollideBoxKey prism = CollideBoxKey::FromRadius(2.0f, 3.0f);
    EXPECT_FLOAT_EQ(prism.width, 2.828427f);
    EXPECT_EQ(prism.height, 3.0f);
    EXPECT_EQ(prism.hash, CollideKeyHash(prism.width, 3.0f));
    const Vec3 half = prism.HalfExtents();
    // The horizontal half-diagonal is the radius.
    EXPECT_NEAR(half.x * half.x + half.y * half.y, 4.0f, 1e-5f);
    EXPECT_EQ(half.z, 1.5f);

    // A size of 1 and a radius of 1 with height 1.4142135 lead to the same key, whichever maker
    // built it.
    EXPECT_TRUE(CollideBoxKey::FromRadius(1.0f, 1.4142135f) == cube);
    EXPECT_FALSE(CollideBoxKey::FromRadius(1.0f, 2.0f) == cube);
}

} // namespace
