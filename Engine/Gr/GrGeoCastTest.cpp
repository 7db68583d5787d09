// Geoset ray casts against Bullet's ray test over the same triangles, with
// back faces filtered on both sides.
#include "Engine/Gr/GrGeo.h"

#include "Engine/Gr/GrGeoTestUtil.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr float GR_GEO_CAST_TEST_LENGTH = 100;

class CGrGeoCastTestNearest : public btTriangleRaycastCallback {
public:
    CGrGeoCastTestNearest(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3&, btScalar hitFraction, int, int) override {
        m_nearest = std::min(m_nearest, float(hitFraction));
        return hitFraction;
    }
    float m_nearest = INFINITY;
};

// The nearest front-face hit along a ray of the test length, or infinity.
float GrGeoCastTestBullet(btBvhTriangleMeshShape* shape, const Vec3& origin, const Vec3& direction) {
    const btVector3 from(origin.x, origin.y, origin.z);
    const btVector3 to = from + btVector3(direction.x, direction.y, direction.z) * GR_GEO_CAST_TEST_LENGTH;
    CGrGeoCastTestNearest nearest(from, to);
    shape->performRaycast(&nearest, from, to);
    return nearest.m_nearest * GR_GEO_CAST_TEST_LENGTH;
}

Vec3 GrGeoCastTestUnit(std::mt19937& random) {
    std::normal_distribution<float> normal;
    for (;;) {
        const Vec3 v{normal(random), normal(random), normal(random)};
        if (MathLength(v) > 0.01f)
            return v / MathLength(v);
    }
}

}  // namespace

TEST(GrGeoCastTest, RayCastsMatchBulletOnATriangleSoup) {
    std::mt19937 random(36);
    std::uniform_real_distribution<float> coord(-10, 10);
    std::uniform_real_distribution<float> corner(-3, 3);
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;
    for (uint16_t t = 0; t < 150; ++t) {
        const Vec3 centre{coord(random), coord(random), coord(random)};
        for (uint16_t i = 0; i < 3; ++i) {
            positions.push_back(centre + Vec3{corner(random), corner(random), corner(random)});
            indices.push_back(uint16_t(t * 3 + i));
        }
    }
    GrGeoTestPtr geoset = GrGeoTestMake(positions, indices);
    ASSERT_TRUE(geoset);
    btTriangleIndexVertexArray mesh;
    btIndexedMesh part;
    part.m_numTriangles = int(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint16_t);
    part.m_numVertices = int(positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    mesh.addIndexedMesh(part, PHY_SHORT);
    btBvhTriangleMeshShape shape(&mesh, true);
    unsigned hits = 0;
    for (int ray = 0; ray < 3000; ++ray) {
        const Vec3 origin{coord(random) * 1.5f, coord(random) * 1.5f, coord(random) * 1.5f};
        const Vec3 direction = GrGeoCastTestUnit(random);
        const float want = GrGeoCastTestBullet(&shape, origin, direction);
        float d = GR_GEO_CAST_TEST_LENGTH;
        const bool hit = GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, origin, direction, 0, &d);
        ASSERT_EQ(hit, std::isfinite(want)) << "ray " << ray;
        if (hit) {
            EXPECT_NEAR(d, want, 1e-3f * std::max(1.0f, want)) << "ray " << ray;
        }
        hits += hit;
    }
    EXPECT_GT(hits, 300u);  // the soup is hit often enough to compare distances
}
