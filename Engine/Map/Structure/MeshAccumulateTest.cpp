#include "Engine/Map/Structure/MeshAccumulate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MeshAccumulate, RoughRootStartsFromExactPowersOfTwo) {
    // 1 and 4: the bit-pattern estimate is exact (1 and 0.5), and the
    // refinement keeps it.
    EXPECT_EQ(MathRsqrtRough(1.0f), 1.0f);
    EXPECT_EQ(MathRsqrtRough(4.0f), 0.5f);
    EXPECT_EQ(MathRsqrtRough(0.25f), 2.0f);
}

TEST(MeshAccumulate, FaceNormalIsAreaWeightedAndZeroForDegenerateTriangles) {
    const Vec3 p[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    const struct {
        uint32_t i0, i1, i2;
        Vec3 added;
    } cases[] = {
        {0, 1, 2, {0, 0, 1}},
        {0, 2, 1, {0, 0, -1}},  // the winding picks the side
        {3, 4, 5, {0, 0, 0}},   // collinear: zero area adds nothing
        {1, 1, 2, {0, 0, 0}},   // a repeated corner
    };
    for (const auto& c : cases) {
        Vec3 normals[6] = {};
        normals[c.i0] = {0.5f, 0, 0};
        MathAccumulateFaceNormal(c.i0, c.i1, c.i2, p, normals);
        EXPECT_EQ(normals[c.i0], (Vec3{0.5f, 0, 0} + c.added * (c.i1 == c.i0 ? 2.0f : 1.0f)))
            << c.i0 << c.i1 << c.i2;
        EXPECT_EQ(normals[c.i2], c.added);
    }
    Vec3 big[3] = {};
    const Vec3 scaled[3] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
    MathAccumulateFaceNormal(0, 1, 2, scaled, big);
    EXPECT_EQ(big[1], (Vec3{0, 0, 9}));  // not normalised: nine times the unit triangle's
}

// (u, v) pairs behind a 4-byte field, 12 bytes apart.
struct MeshUvRecord {
    float tag;
    float u, v;
};

TEST(MeshAccumulate, TangentFrameFollowsTheTextureAxesAtTheGivenStride) {
    const Vec3 p[3] = {{1, 1, 0}, {3, 1, 0}, {1, 4, 0}};
    const MeshUvRecord uv[3] = {{-1, 0, 0}, {-1, 1, 0}, {-1, 0, 1}};
    Vec3 tangents[3] = {}, bitangents[3] = {};
    MathAccumulateTangents(0, 1, 2, p, &uv[0].u, sizeof(MeshUvRecord), tangents, bitangents);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_NEAR(tangents[i].x, 1.0f, 0.01f) << i;
        EXPECT_EQ(tangents[i].y, 0.0f) << i;
        EXPECT_NEAR(bitangents[i].y, 1.0f, 0.01f) << i;
        EXPECT_EQ(bitangents[i].x, 0.0f) << i;
    }
}

TEST(MeshAccumulate, DegenerateTextureMappingStaysFinite) {
    // Texture coordinates on a line: du1 dv2 = dv1 du2, so the divisor is the
    // constant 1e-6 alone, and the frame is still a finite unit pair.
    const Vec3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float uv[6] = {0, 0, 1, 1, 2, 2};
    Vec3 tangents[3] = {}, bitangents[3] = {};
    MathAccumulateTangents(0, 1, 2, p, uv, 2 * sizeof(float), tangents, bitangents);
    // T = (dv2 e1 - dv1 e2) / d = (2, -1, 0) / 1e-6, B = (du1 e2 - du2 e1) / d = (-2, 1, 0) / 1e-6.
    const float root5 = std::sqrt(5.0f);
    EXPECT_NEAR(tangents[1].x, 2 / root5, 0.02f);
    EXPECT_NEAR(tangents[1].y, -1 / root5, 0.02f);
    EXPECT_NEAR(bitangents[2].x, -2 / root5, 0.02f);
    EXPECT_NEAR(bitangents[2].y, 1 / root5, 0.02f);
    for (const Vec3& t : tangents)
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && t.z == 0.0f);
}

}  // namespace
