// Shapes: the height field's split and sphere query against a brute-force
// model of the same triangles, meshes and their rejected data, and the list
// child and triangle indices that reach hit records.

#include "Kits/Physics/Physics.h"

#include "Core/Common/Random.h"
#include "Tests/LogCatcher.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks collision shapes by asking them questions whose answers are worked out another way: from
// a plain list of triangles, from a separate Bullet world or by hand. Height fields read their
// samples from the class below, and the triangle model is built from the same samples, so the two
// can differ only in how they split and measure the surface. Most tests go through a fixture that
// owns a world, places bodies in it and casts rays whose hits arrive in a collector. Random input
// comes from fixed seeds, so a failure repeats on the next run.
class CPhysTestHeights : public IPhysHeightSource {
public:
    // The same seed gives the same field. For random values between 0 and 1 the heights run from
    // -2 to 6, so samples below zero occur too.
    CPhysTestHeights(unsigned xRes, unsigned zRes, uint32_t seed) : m_xRes(xRes), m_heights(xRes * zRes) {
        CRandom random;
        random.Seed(seed);
        for (float& h : m_heights)
            h = random.GetFloat() * 8.0f - 2.0f;
    }
    // Samples lie row by row along x. In a 9 by 7 field the last one, (8, 6), is at 8 + 6 * 9 =
    // 62. There is no range check, so i and j must stay below the resolutions.
    float GetHeight(unsigned i, unsigned j) const override { return m_heights[i + j * m_xRes]; }

private:
    unsigned m_xRes;
    std::vector<float> m_heights;
};

struct PhysTestTriangle {
    Vec3 p[3];
    // The number a hit on this triangle is expected to report.
    int32_t index;
};

// The field's triangles as its documentation states them.
std::vector<PhysTestTriangle> PhysTestFieldTriangles(const PhysHeightFieldInfo& info) {
    std::vector<PhysTestTriangle> out;
    auto vertex = [&](unsigned i, unsigned j) {
        return Vec3{i * info.scale.x, info.source->GetHeight(i, j) * info.scale.y, j * info.scale.z};
    };
    // Written as j + 1 < zRes because the values are unsigned: zRes - 1 would wrap around for an
    // empty field.
    for (unsigned j = 0; j + 1 < info.zRes; ++j) {
        for (unsigned i = 0; i + 1 < info.xRes; ++i) {
            // A row has one cell fewer than it has samples, and two triangles to a cell. With 9
            // samples along x, cell (2, 3) starts at 2 * (2 + 3 * 8) = 52.
            const int32_t base = 2 * static_cast<int32_t>(i + j * (info.xRes - 1));
            // The cell is cut from (i + 1, j) to (i, j + 1), with the corner (i, j) in the even
            // triangle and the opposite one in the odd. Pushing them in this order makes a
            // triangle's index its place in the vector too, which the sphere query test relies on.
            out.push_back({{vertex(i, j), vertex(i + 1, j), vertex(i, j + 1)}, base});
            out.push_back({{vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)}, base + 1});
        }
    }
    return out;
}

// The first triangle a vertical ray down from (x, top, z) meets.
bool PhysTestDownHit(const std::vector<PhysTestTriangle>& triangles, float x, float z, float* y, int32_t* index) {
    // A height field has one surface above any point of the x-z plane, so the first triangle that
    // contains the point is the one hit and no heights need comparing.
    for (const PhysTestTriangle& t : triangles) {
        // Barycentric coordinates in the x-z plane.
        const float x0 = t.p[0].x, z0 = t.p[0].z;
        const float ax = t.p[1].x - x0, az = t.p[1].z - z0, bx = t.p[2].x - x0, bz = t.p[2].z - z0;
        // Twice the triangle's area in the plane, which for both halves of a cell is cell width
        // times cell depth. It is nonzero as long as neither scale is zero.
        const float det = ax * bz - az * bx;
        // The weights of the second and third corner. In a cell 3 wide and 2 deep, the point (1,
        // 0.5) has u = 2 / 6 and v = 1.5 / 6, which add up to less than 1, so it lies in the even
        // triangle.
        const float u = ((x - x0) * bz - (z - z0) * bx) / det;
        const float v = (ax * (z - z0) - az * (x - x0)) / det;
        // Points on an edge count as inside, so on a shared edge the triangle with the lower index
        // wins.
        if (u < 0 || v < 0 || u + v > 1)
            continue;
        *y = t.p[0].y + u * (t.p[1].y - t.p[0].y) + v * (t.p[2].y - t.p[0].y);
        *index = t.index;
        return true;
    }
    return false;
}

// Keeps the nearest hit. The fraction starts at 1 and only a smaller one replaces it, so callers
// read a value below 1 as a hit, and of two equal hits the first stays.
struct CPhysTestClosest : IPhysRayCollector {
    void AddHit(const PhysRayHit& hit) override {
        if (hit.fraction < m_fraction) {
            m_fraction = hit.fraction;
            m_hit = hit;
        }
    }
    // Shrinks with the nearest hit so far, which lets a cast skip whatever lies beyond it.
    float GetEarlyOutFraction() const override { return m_fraction; }
    float m_fraction = 1.0f;
    PhysRayHit m_hit = {};
};

struct CPhysTestAll : IPhysRayCollector {
    void AddHit(const PhysRayHit& hit) override { m_hits.push_back(hit); }
    // Stays at the full length, so no hit cuts the cast short and the ones behind it are reported
    // as well.
    float GetEarlyOutFraction() const override { return 1.0f; }
    std::vector<PhysRayHit> m_hits;
};

// A world holding one fixed body of the shape at the transform.
class PhysShapeTest : public ::testing::Test {
protected:
    PhysShapeTest() {
        PhysWorldInfo info;
        m_world = CPhysWorld::Create(info);
    }
    // Gives back the one reference per body that Place took on by creating it, then the world's.
    ~PhysShapeTest() override {
        for (CPhysBody* body : m_bodies)
            body->Release();
        m_world->Release();
    }
    // Takes over the caller's reference to the shape, so a freshly created shape can be passed
    // straight in. A caller that needs the shape afterwards must hold another reference.
    CPhysBody* Place(CPhysShape* shape, const PhysTransform& at, unsigned layer = 12) {
        PhysBodyInfo info;
        info.shape = shape;
        info.position = at.translation;
        info.rotation = at.rotation;
        info.layer = layer;
        CPhysBody* body = CPhysBody::Create(info);
        // Has to follow the body's creation, as it may be the last reference held outside the
        // body.
        shape->Release();
        m_world->AddBody(body);
        m_bodies.push_back(body);
        return body;
    }

    CPhysWorld* m_world;
    std::vector<CPhysBody*> m_bodies;
};

TEST_F(PhysShapeTest, HeightFieldRaysMeetTheStatedTriangles) {
    const CPhysTestHeights heights(9, 7, 77);
    const PhysHeightFieldInfo info = {9, 7, {3.0f, 0.5f, 2.0f}, &heights};
    const Vec3 offset = {10, 1, -5};
    Place(PhysShapeCreateHeightField(info), {{0, 0, 0, 1}, offset});
    const std::vector<PhysTestTriangle> triangles = PhysTestFieldTriangles(info);
    CRandom random;
    random.Seed(5);
    for (int n = 0; n < 400; ++n) {
        // Eight cells of 3 by six cells of 2 make a field of 24 by 12, so the samples cover it
        // from edge to edge.
        const float x = random.GetFloat() * 24.0f, z = random.GetFloat() * 12.0f;
        float y;
        int32_t index;
        ASSERT_TRUE(PhysTestDownHit(triangles, x, z, &y, &index));
        CPhysTestClosest closest;
        // The model lives in the field's own space, so the body's offset is added to the ray here
        // and to the height below. Heights reach at most from 0 to 4 in the world, well inside the
        // ray's span of 20 to -20.
        m_world->CastRay({{x + offset.x, 20, z + offset.z}, {x + offset.x, -20, z + offset.z}, 1u << 12}, &closest);
        SCOPED_TRACE(testing::Message() << x << " " << z);
        ASSERT_LT(closest.m_fraction, 1.0f);
        EXPECT_NEAR(closest.m_hit.position.y, y + offset.y, 1e-3f);
        EXPECT_EQ(closest.m_hit.triangleIndex, index);
        // The shape isn't part of a list, so there is no child to name.
        EXPECT_EQ(closest.m_hit.childIndex, -1);
        EXPECT_EQ(closest.m_hit.layer, 12u);
        EXPECT_GT(closest.m_hit.normal.y, 0.0f);
    }
}

TEST(PhysHeightFieldTest, SphereQueryMeasuresFromTheSplitSurface) {
    const CPhysTestHeights heights(6, 6, 9);
    const PhysHeightFieldInfo info = {6, 6, {3.0f, 0.25f, 3.0f}, &heights};
    CPhysShape* field = PhysShapeCreateHeightField(info);
    const std::vector<PhysTestTriangle> triangles = PhysTestFieldTriangles(info);
    CRandom random;
    random.Seed(11);
    for (int n = 0; n < 200; ++n) {
        // Five cells of 3 make 15, the field's size in both directions. The centre can lie below
        // the surface as well as above it.
        const Vec3 centre = {random.GetFloat() * 15.0f, random.GetFloat() * 4.0f, random.GetFloat() * 15.0f};
        float y;
        int32_t index;
        ASSERT_TRUE(PhysTestDownHit(triangles, centre.x, centre.z, &y, &index));
        const PhysHeightFieldContact contact = PhysHeightFieldSphereQuery(field, centre, 0.5f);
        // The gap is measured straight down and not along the normal: a centre at 3 above a
        // surface at 1 with radius 0.5 gives 1.5. It turns negative once the sphere's lowest point
        // is under the surface.
        EXPECT_NEAR(contact.distance, centre.y - y - 0.5f, 1e-4f);
        // The normal is the triangle's.
        const PhysTestTriangle& t = triangles[static_cast<size_t>(index)];
        const Vec3 a = {t.p[1].x - t.p[0].x, t.p[1].y - t.p[0].y, t.p[1].z - t.p[0].z};
        const Vec3 b = {t.p[2].x - t.p[0].x, t.p[2].y - t.p[0].y, t.p[2].z - t.p[0].z};
        // The cross product of two edges. With this corner order its y is -9 for both halves of a
        // 3 by 3 cell, so it points down.
        Vec3 normal = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        // Flips the model's normal so that it points up, as the query's does.
        const float sign = normal.y < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(contact.normal.x, sign * normal.x / length, 1e-4f);
        EXPECT_NEAR(contact.normal.y, sign * normal.y / length, 1e-4f);
        EXPECT_NEAR(contact.normal.z, sign * normal.z / length, 1e-4f);
    }
    struct Outside {
        Vec3 centre;
    };
    // The far edge, at exactly 15, already counts as outside, while 0 would be inside. 1e30 is too
    // large to turn into a cell number, and NAN fails every ordered comparison, so a check that
    // looks only for "too small" or "too big" would let it through.
    for (const Outside& o : {Outside{{-0.1f, 0, 1}}, Outside{{1, 0, 15.0f}}, Outside{{15.0f, 0, 1}},
                             Outside{{1e30f, 0, 1}}, Outside{{1, 0, NAN}}}) {
        const PhysHeightFieldContact contact = PhysHeightFieldSphereQuery(field, o.centre, 0.5f);
        // Close to the largest float, so code that looks for small distances sees no contact.
        EXPECT_EQ(contact.distance, 3.4e38f);
        EXPECT_EQ(contact.normal, (Vec3{0, 1, 0}));
    }
    field->Release();
}

TEST(PhysMeshTest, BadTriangleDataIsRefusedWithAnErrorLine) {
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    struct Case {
        std::vector<uint16_t> indices;
        unsigned vertexCount;
    };
    // An index past the last vertex, a triangle cut short, one index too many, no indices at all,
    // and no vertices. Each must give null and exactly one error line.
    const Case cases[] = {{{0, 1, 3}, 3}, {{0, 1}, 3}, {{0, 1, 2, 0}, 3}, {{}, 3}, {{0, 1, 2}, 0}};
    for (const Case& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(PhysShapeCreateMesh(c.indices.data(), static_cast<unsigned>(c.indices.size()), vertices,
                                      c.vertexCount),
                  nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
}

// Two unit squares in the x-y plane at z = 0, two triangles each.
CPhysShape* PhysTestSquare(float x) {
    const float vertices[] = {x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0};
    // Both triangles share the diagonal from the first corner to the third: triangle 0 lies below
    // it, where y is less than x - the square's left edge, and triangle 1 above it.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    return PhysShapeCreateMesh(indices, 6, vertices, 4);
}

TEST_F(PhysShapeTest, HitsNameTheListChildAndTheTriangle) {
    CPhysShape* children[] = {PhysTestSquare(0), PhysTestSquare(2), PhysShapeCreateBox({0.25f, 0.25f, 0.25f})};
    CPhysShape* list = PhysShapeCreateList(children, 3);
    // The list keeps its children alive by itself, so the creation references can go before the
    // list is used.
    for (CPhysShape* child : children)
        child->Release();
    CPhysBody* body = Place(list, {{0, 0, 0, 1}, {0, 0, 4}});
    struct Case {
        float x, y;
        int32_t child, triangle;
    };
    // The box child sits at the list's origin, beside the squares' corner.
    const Case cases[] = {{0.8f, 0.2f, 0, 0}, {0.2f, 0.8f, 0, 1}, {2.8f, 0.2f, 1, 0},
                          {2.2f, 0.7f, 1, 1}, {0.0f, -0.1f, 2, -1}};
    // For example, (2.2, 0.7) is (0.2, 0.7) within the second square and above its diagonal, hence
    // child 1 and triangle 1. The last ray passes just under the first square and meets only the
    // box, which has no triangles and so reports -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        CPhysTestClosest closest;
        m_world->CastRay({{c.x, c.y, 2.0f}, {c.x, c.y, 6.0f}, 0xFFFFFFFFu}, &closest);
        ASSERT_LT(closest.m_fraction, 1.0f);
        EXPECT_EQ(closest.m_hit.collidable, body);
        EXPECT_EQ(closest.m_hit.childIndex, c.child);
        EXPECT_EQ(closest.m_hit.triangleIndex, c.triangle);
    }
}

TEST_F(PhysShapeTest, ScaledMeshesShareOneMeshAtTheirOwnScale) {
    CPhysShape* mesh = PhysTestSquare(0);
    CPhysShape* twice = PhysShapeCreateScaledMesh(mesh, 2.0f);
    CPhysShape* thrice = PhysShapeCreateScaledMesh(mesh, 3.0f);
    // The test's own reference plus one for each scaled shape. That is why the mesh can be
    // released next and still be hit through both of them.
    EXPECT_EQ(mesh->GetRefCount(), 3);
    mesh->Release();
    Place(twice, {{0, 0, 0, 1}, {0, 0, 0}});
    Place(thrice, {{0, 0, 0, 1}, {10, 0, 0}});
    struct Case {
        float x;
        bool hit;
    };
    // The unit square grows to 0..2 at the origin and to 10..13 at the second body. Rays 0.1
    // either side of both far edges show that neither shape picked up the other's scale.
    for (const Case& c : {Case{1.9f, true}, Case{2.1f, false}, Case{12.9f, true}, Case{13.1f, false}}) {
        CPhysTestClosest closest;
        m_world->CastRay({{c.x, 0.5f, -1}, {c.x, 0.5f, 1}, 0xFFFFFFFFu}, &closest);
        EXPECT_EQ(closest.m_fraction < 1.0f, c.hit) << c.x;
    }
}

TEST_F(PhysShapeTest, MeshAtAScaleIsTheMeshOrAScaledOne) {
    const float vertices[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    const uint16_t indices[] = {0, 1, 2};
    CPhysShape* plain = PhysShapeCreateMeshScaled(indices, 3, vertices, 3, 1.0f);
    CPhysShape* scaled = PhysShapeCreateMeshScaled(indices, 3, vertices, 3, 4.0f);
    EXPECT_EQ(plain->GetType(), PHYS_SHAPE_MESH);
    EXPECT_EQ(scaled->GetType(), PHYS_SHAPE_SCALED_MESH);
    // The corner at x = 1 lands at 4, and the tolerance leaves room for padding of the bounds.
    EXPECT_NEAR(scaled->GetAabb(PHYS_TRANSFORM_IDENTITY).max.x, 4.0f, 0.1f);
    // Two indices are no triangle, and asking for a scale doesn't get round that check.
    EXPECT_EQ(PhysShapeCreateMeshScaled(indices, 2, vertices, 3, 4.0f), nullptr);
    plain->Release();
    scaled->Release();
}

TEST_F(PhysShapeTest, MeshRaysAndSweepsAgreeWithAPlainBulletWorld) {
    // A bumpy grid of 16-bit triangles, in the kit and in Bullet's own world.
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    CRandom random;
    random.Seed(3);
    const unsigned n = 6;
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
            vertices.insert(vertices.end(), {float(i), random.GetFloat(), float(j)});
    for (unsigned j = 0; j + 1 < n; ++j) {
        for (unsigned i = 0; i + 1 < n; ++i) {
            // The cell's corners as vertex numbers: cell (1, 2) has 13, 14, 19 and 20. Both
            // triangles are wound so that they face up, and the grid comes to 50 triangles.
            const uint16_t a = uint16_t(i + j * n), b = uint16_t(a + 1), c = uint16_t(a + n), d = uint16_t(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    const Vec3 at = {3, -1, 2};
    CPhysBody* body = Place(PhysShapeCreateMesh(indices.data(), unsigned(indices.size()), vertices.data(), n * n),
                            {{0, 0, 0, 1}, at});

    // Bullet keeps these pointers and doesn't copy the data, so the two vectors must stay
    // unchanged while the reference shape is in use.
    btIndexedMesh part;
    part.m_numTriangles = int(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    // Three 16-bit indices to a triangle, as the vertex stride below is three floats.
    part.m_triangleIndexStride = 6;
    part.m_numVertices = int(n * n);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 12;
    part.m_indexType = PHY_SHORT;
    btTriangleIndexVertexArray reference;
    // The type has to be passed here too: the call overwrites the part's own index type, and the
    // default is 32-bit.
    reference.addIndexedMesh(part, PHY_SHORT);
    btBvhTriangleMeshShape referenceShape(&reference, true);
    btCollisionObject referenceObject;
    referenceObject.setCollisionShape(&referenceShape);
    referenceObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    world.addCollisionObject(&referenceObject);
    btSphereShape referenceSphere(0.3f);
    CPhysShape* sphere = PhysShapeCreateSphere(0.3f);

    for (int k = 0; k < 100; ++k) {
        // Starts reach half a unit past the grid on each side, so some rays miss and agreement on
        // misses is tested as well.
        const Vec3 from = {at.x + random.GetFloat() * 6 - 0.5f, 3, at.z + random.GetFloat() * 6 - 0.5f};
        const Vec3 to = {from.x + random.GetFloat() - 0.5f, -3, from.z + random.GetFloat() - 0.5f};
        SCOPED_TRACE(k);
        btCollisionWorld::ClosestRayResultCallback ray(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
        world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        CPhysTestClosest closest;
        m_world->CastRay({from, to, 0xFFFFFFFFu}, &closest);
        // Ends the test on a disagreement, since comparing fractions and normals makes sense only
        // when both sides hit.
        ASSERT_EQ(closest.m_fraction < 1.0f, ray.hasHit());
        if (ray.hasHit()) {
            EXPECT_EQ(closest.m_hit.collidable, body);
            EXPECT_NEAR(closest.m_fraction, ray.m_closestHitFraction, 1e-5f);
            EXPECT_NEAR(closest.m_hit.normal.x, ray.m_hitNormalWorld.x(), 1e-4f);
            EXPECT_NEAR(closest.m_hit.normal.y, ray.m_hitNormalWorld.y(), 1e-4f);
            EXPECT_NEAR(closest.m_hit.normal.z, ray.m_hitNormalWorld.z(), 1e-4f);
        }
        btCollisionWorld::ClosestConvexResultCallback sweep(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
        // The same start, end and radius go through Bullet's sweep and the kit's, without
        // rotation. Tolerances are wider than for the rays.
        world.convexSweepTest(&referenceSphere, btTransform(btQuaternion::getIdentity(), sweep.m_convexFromWorld),
                              btTransform(btQuaternion::getIdentity(), sweep.m_convexToWorld), sweep);
        CPhysTestClosest swept;
        m_world->LinearCast(sphere, {{0, 0, 0, 1}, from}, to, 0xFFFFFFFFu, &swept);
        ASSERT_EQ(swept.m_fraction < 1.0f, sweep.hasHit());
        if (sweep.hasHit()) {
            EXPECT_NEAR(swept.m_fraction, sweep.m_closestHitFraction, 1e-4f);
            EXPECT_NEAR(swept.m_hit.position.y, sweep.m_hitPointWorld.y(), 1e-3f);
        }
    }
    // Takes the object out while it, its shape and the world all still exist. The world doesn't
    // own it.
    world.removeCollisionObject(&referenceObject);
    sphere->Release();
}

TEST(PhysHeightFieldTest, TooFewSamplesAreRefused) {
    const CPhysTestHeights heights(2, 2, 1);
    // One case for each way to fail: a single sample along x, none along z, and no source although
    // the size is enough.
    for (const PhysHeightFieldInfo& info : {PhysHeightFieldInfo{1, 2, {1, 1, 1}, &heights},
                                            PhysHeightFieldInfo{2, 0, {1, 1, 1}, &heights},
                                            PhysHeightFieldInfo{2, 2, {1, 1, 1}, nullptr}}) {
        CLogCatcher log;
        EXPECT_EQ(PhysShapeCreateHeightField(info), nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
}

TEST_F(PhysShapeTest, RaysKeepToTheirLayersAndReportEveryHit) {
    Place(PhysShapeCreateBox({1, 1, 1}), {{0, 0, 0, 1}, {0, 0, 0}}, 11);
    Place(PhysShapeCreateBox({1, 1, 1}), {{0, 0, 0, 1}, {5, 0, 0}}, 13);
    struct Case {
        uint32_t mask;
        size_t hits;
    };
    // The mask has one bit per layer, so bit 12 finds neither box and a full mask finds both.
    for (const Case& c : {Case{0xFFFFFFFFu, 2}, Case{1u << 11, 1}, Case{1u << 13, 1}, Case{1u << 12, 0}}) {
        CPhysTestAll all;
        m_world->CastRay({{-5, 0, 0}, {10, 0, 0}, c.mask}, &all);
        EXPECT_EQ(all.m_hits.size(), c.hits) << c.mask;
        for (const PhysRayHit& hit : all.m_hits)
            EXPECT_TRUE((c.mask >> hit.layer) & 1u);
    }
    // The sweep of a sphere stops where it touches the first box.
    CPhysShape* sphere = PhysShapeCreateSphere(0.5f);
    CPhysTestClosest closest;
    m_world->LinearCast(sphere, {{0, 0, 0, 1}, {-5, 0, 0}}, {10, 0, 0}, 0xFFFFFFFFu, &closest);
    // The sphere's centre stops at -1 - 0.5 = -1.5, which is 3.5 along a path of 15. The normal
    // points back at the sphere.
    EXPECT_NEAR(closest.m_fraction, 3.5f / 15.0f, 1e-3f);
    EXPECT_NEAR(closest.m_hit.normal.x, -1.0f, 1e-3f);
    sphere->Release();
}

}  // namespace
