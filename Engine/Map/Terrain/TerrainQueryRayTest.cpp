#include "Engine/Map/Terrain/TerrainQuery.h"

#include "Tests/TestTerrainBullet.h"
#include "Tests/TestTerrainGround.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

// Ray and segment casts against Bullet's height field ray test on the same
// heights: the same hit or miss, fractions within 1e-4. Bullet's filter of
// back faces drops hits from below as the terrain's casts do.

using namespace NTerrain;

namespace {

// Hills and valleys with a rough surface, between about -420 and 260.
float TerrainQueryRayTestHeight(uint32_t column, uint32_t row) {
    const uint32_t hash = (column * 2654435761u) ^ (row * 40503u + 977u);
    const float rough = float(hash % 4096) / 4096.0f * 60.0f - 30.0f;
    return -180.0f * std::sin(float(column) * 0.13f + 0.4f) * std::cos(float(row) * 0.09f) -
           120.0f * std::sin(float(row + column) * 0.031f) + rough - 50.0f;
}

Vec3 TerrainQueryRayTestUnit(std::mt19937& random) {
    std::normal_distribution<float> normal;
    for (;;) {
        const Vec3 v = {normal(random), normal(random), normal(random)};
        if (MathLengthSq(v) > 1e-4f)
            return MathNormalizeCopy(v, 1e-6f);
    }
}

struct TerrainQueryRayTestCounts {
    unsigned hits = 0;
    unsigned misses = 0;
};

TEST(TerrainQueryRayTest, SegmentCastsMatchBulletsHeightField) {
    const CTestTerrainGround ground(3, 2, -4000.0f, 2500.0f, TerrainQueryRayTestHeight);
    const CTestTerrainBullet bullet(ground);
    ASSERT_TRUE(bullet.IsLaidOut());
    const MathRect& rect = ground.Rect();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(rect.x0 - 800, rect.x1 + 800);
    std::uniform_real_distribution<float> y(rect.y0 - 800, rect.y1 + 800);
    std::uniform_real_distribution<float> z(-700, 400);
    std::uniform_real_distribution<float> length(50, 9000);
    TerrainQueryRayTestCounts counts;
    unsigned fromBelow = 0;
    for (int i = 0; i < 4000; ++i) {
        // Every other segment ends at a point drawn like its start.
        const Vec3 start = {x(random), y(random), z(random)};
        const Vec3 end = i % 2 ? Vec3{x(random), y(random), z(random)}
                               : start + TerrainQueryRayTestUnit(random) * length(random);
        float fraction = 2.0f;
        const bool hit = TerrainQuerySegmentCast(ground.Get(), start, end, &fraction);
        const float expected = bullet.Cast(start, end);
        ASSERT_EQ(hit, expected >= 0) << i << ": " << start.x << " " << start.y << " " << start.z
                                      << " to " << end.x << " " << end.y << " " << end.z;
        ASSERT_EQ(TerrainQuerySegmentHits(ground.Get(), start, end), hit);
        if (hit) {
            ASSERT_NEAR(fraction, expected, 1e-4) << i;
            ++counts.hits;
        } else {
            ASSERT_EQ(fraction, 0.0f);
            ++counts.misses;
        }
        float groundZ;
        if (TerrainQueryAltitude(ground.Get(), {start.x, start.y}, &groundZ) && start.z > groundZ &&
            end.z < start.z)
            ++fromBelow;
    }
    // Both answers occur often, and many casts start under the ground.
    EXPECT_GT(counts.hits, 1000u);
    EXPECT_GT(counts.misses, 1000u);
    EXPECT_GT(fromBelow, 300u);
}

// Rays of 60000 units over a terrain 49152 units long are cut to 40000: they
// meet what Bullet meets on the first 40000 units.
TEST(TerrainQueryRayTest, LongRaysAreCutLikeBulletsSegmentOf40000) {
    const CTestTerrainGround ground(16, 1, 0.0f, 3072.0f, TerrainQueryRayTestHeight);
    const CTestTerrainBullet bullet(ground);
    ASSERT_TRUE(bullet.IsLaidOut());
    std::mt19937 random(9);
    std::uniform_real_distribution<float> y(200, 2800);
    std::uniform_real_distribution<float> drop(300, 700);
    std::uniform_real_distribution<float> reach(20000, 60000);
    TerrainQueryRayTestCounts counts;
    for (int i = 0; i < 300; ++i) {
        // From the west edge high above the hills, down at an angle that
        // reaches z = 400 below the start after about reach units.
        const Vec3 origin = {1.0f, y(random), -400.0f - drop(random)};
        const float down = (drop(random) + 400.0f) / reach(random);
        const Vec3 direction = MathNormalizeCopy({1.0f, 0.01f, down}, 1e-6f);
        float distance = 60000.0f;
        const bool hit = TerrainQueryRayCast(ground.Get(), origin, direction, &distance, 0.0f);
        const float expected = bullet.Cast(origin, origin + direction * TERRAIN_RAY_MAX_DISTANCE);
        ASSERT_EQ(hit, expected >= 0) << i;
        if (hit) {
            ASSERT_NEAR(distance / TERRAIN_RAY_MAX_DISTANCE, expected, 1e-4) << i;
            ++counts.hits;
        } else {
            ASSERT_EQ(distance, 60000.0f);
            ++counts.misses;
        }
    }
    EXPECT_GT(counts.hits, 50u);
    EXPECT_GT(counts.misses, 50u);
}

}  // namespace
