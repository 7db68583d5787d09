// Geoset ray casts against Bullet's ray test over the same triangles, with
// back faces filtered on both sides.
#include "Engine/Gr/GrGeo.h"

#include "Engine/Gr/GrCastTestBullet.h"
#include "Engine/Gr/GrGeoTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

TEST(GrGeoCastTest, RayCastsMatchBulletOnATriangleSoup) {
    std::mt19937 random(36);
    std::uniform_real_distribution<float> coord(-10, 10);
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;
    GrCastTestSoup(random, 150, 10, 3, &positions, &indices);
    GrGeoTestPtr geoset = GrGeoTestMake(positions, indices);
    ASSERT_TRUE(geoset);
    CGrCastTestMesh mesh;
    mesh.AddPart(positions, indices);
    unsigned hits = 0;
    for (int ray = 0; ray < 3000; ++ray) {
        const Vec3 origin{coord(random) * 1.5f, coord(random) * 1.5f, coord(random) * 1.5f};
        const Vec3 direction = GrCastTestUnit(random);
        const float want = mesh.Cast(origin, direction).distance;
        float d = GR_CAST_TEST_LENGTH;
        const bool hit = GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, origin, direction, 0, &d);
        ASSERT_EQ(hit, std::isfinite(want)) << "ray " << ray;
        if (hit) {
            EXPECT_NEAR(d, want, 1e-3f * std::max(1.0f, want)) << "ray " << ray;
        }
        hits += hit;
    }
    EXPECT_GT(hits, 300u);  // the soup is hit often enough to compare distances
}
