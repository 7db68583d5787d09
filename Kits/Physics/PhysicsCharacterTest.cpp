// The character proxy against static worlds checked by Bullet itself, its
// plane solver, the state framework, the movement utility and the
// velocity filter.

#include "Kits/Physics/PhysCharacter.h"
#include "Kits/Physics/PhysCharacterSolver.h"

#include "Core/Common/Random.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds small worlds, drives a capsule character through them in steps of 0.04 s and compares its
// position, support and velocity with numbers worked out by hand. A test describes triangles in a
// mesh, Build turns them into one fixed body and a matching Bullet world, MakeProxy places the
// character, and Step or Walk moves it while the Bullet world measures depth and crossings after
// the move. Where a test adds its bodies directly, no Bullet world exists and Step checks only
// that the position is finite. Collectors sit between the queries and the proxy and may rewrite or
// drop contacts, which several tests rely on. The later tests need no world: they feed tables to
// the plane solver, the velocity filter and the movement function, and log the calls that states
// receive.
constexpr float PHYS_CHAR_TEST_RADIUS = 0.8f;
constexpr float PHYS_CHAR_TEST_HEIGHT = 2.4f;
// The gap the proxy keeps from surfaces. A character at rest on the floor z = 0 therefore has its
// feet near z = 0.05, and a wall at x = 3 stops its position at 3 - 0.8 - 0.05 = 2.15.
constexpr float PHYS_CHAR_TEST_KEEP = 0.05f;
// The height a character climbs (24 game units).
constexpr float PHYS_CHAR_TEST_CLIMB = 0.75f;
// Pi / 180, which turns the degrees of the tables into radians.
constexpr float PHYS_CHAR_TEST_DEG = 0.017453292f;
const Vec3 PHYS_CHAR_TEST_GRAVITY = {0, 0, -20};

// Compares each axis on its own, so the tolerance bounds a box and not a distance. A tolerance of
// 0 demands equal values and is used where a value should only be passed through.
void PhysCharTestExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

btVector3 PhysCharTestBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// Triangles of a static world, one copy each (no shared vertices).
class CPhysCharTestMesh {
public:
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
        // Each corner becomes a new vertex, so the indices simply count 0, 1, 2 and so on. They
        // are 16 bits wide, which limits a mesh to 65536 vertices; a box takes 12 triangles and
        // thus 36 of them.
        for (const Vec3& v : {a, b, c}) {
            m_indices.push_back(static_cast<uint16_t>(m_vertices.size() / 3));
            m_vertices.insert(m_vertices.end(), {v.x, v.y, v.z});
        }
    }
    // The split runs along the diagonal from a to c. A sphere resting above that diagonal touches
    // both triangles, which is why some tests expect two contacts from one flat floor.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
    void AddBox(const Vec3& lo, const Vec3& hi) {
        // The lower four corners run counterclockwise seen from above, and p[i + 4] lies straight
        // above p[i]. The quads below depend on this numbering.
        const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        // The corner order of each quad makes its normal point out of the box. For this bottom
        // face, (p3 - p0) x (p2 - p0) points along -z; swapping two corners would turn the face
        // inwards.
        AddQuad(p[0], p[3], p[2], p[1]);
        AddQuad(p[4], p[5], p[6], p[7]);
        AddQuad(p[0], p[1], p[5], p[4]);
        AddQuad(p[1], p[2], p[6], p[5]);
        AddQuad(p[2], p[3], p[7], p[6]);
        AddQuad(p[3], p[0], p[4], p[7]);
    }
    // The level floor z = 0 over [-size, size]^2.
    void AddFloor(float size) { AddQuad({-size, -size, 0}, {size, -size, 0}, {size, size, 0}, {-size, size, 0}); }
    // The plane z = x tan(angle) over [-size, size]^2.
    void AddSlope(float angle, float size) {
        // The height at x = size, so the plane passes through the origin. With 30 degrees and a
        // size of 10 it runs from -5.77 to 5.77, and tests can place the character over the origin
        // without computing a height.
        const float rise = size * std::tan(angle);
        AddQuad({-size, -size, -rise}, {size, -size, rise}, {size, size, rise}, {-size, size, -rise});
    }

    const std::vector<float>& GetVertices() const { return m_vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    bool IsEmpty() const { return m_indices.empty(); }

private:
    std::vector<float> m_vertices;
    std::vector<uint16_t> m_indices;
};

// The same triangles in a bare Bullet collision world: the judge of every
// step.
class CPhysCharTestReference {
public:
    // The members are built in the order of their declaration, so the configuration, dispatcher
    // and broadphase exist before the world that points at them. Bullet's capsule height counts
    // only the cylinder between the two spheres: 2.4 - 2 x 0.8 = 0.8.
    explicit CPhysCharTestReference(const CPhysCharTestMesh& mesh)
        : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_config),
          m_capsule(PHYS_CHAR_TEST_RADIUS, PHYS_CHAR_TEST_HEIGHT - 2 * PHYS_CHAR_TEST_RADIUS) {
        const std::vector<float>& v = mesh.GetVertices();
        const std::vector<uint16_t>& idx = mesh.GetIndices();
        // Comparing i + 2 with the size keeps the unsigned arithmetic from wrapping when there are
        // no indices, which size() - 2 would do.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            auto at = [&](size_t k) { return btVector3(v[idx[k] * 3u], v[idx[k] * 3u + 1], v[idx[k] * 3u + 2]); };
            m_triangles.addTriangle(at(i), at(i + 1), at(i + 2));
        }
        // The shape keeps a pointer to m_triangles and builds its tree here, so the triangles must
        // be in place before this line and must live as long as the shape. Its vertices are
        // already world coordinates, which suits the identity transform that m_object starts with.
        m_shape = std::make_unique<btBvhTriangleMeshShape>(&m_triangles, true);
        m_object.setCollisionShape(m_shape.get());
        m_world.addCollisionObject(&m_object);
    }
    // m_object is declared after m_world and so is destroyed first. Taking it out here keeps the
    // world's own destructor from reaching an object that is already gone.
    ~CPhysCharTestReference() { m_world.removeCollisionObject(&m_object); }

    // The deepest penetration of the character's capsule standing at the
    // foot position (0 when none).
    float Penetration(const Vec3& foot) {
        struct CDeepest : btCollisionWorld::ContactResultCallback {
            btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                // Bullet reports overlap as a negative distance. A point at -0.03 raises the
                // result to 0.03, while one at +0.02 is merely near and leaves it unchanged, so
                // the result never falls below 0.
                deepest = std::max(deepest, -point.getDistance());
                return 0;
            }
            float deepest = 0.0f;
        } deepest;
        // A temporary object that is never added to the world; contactTest accepts it all the
        // same, so a measurement leaves the world as it was.
        btCollisionObject probe;
        probe.setCollisionShape(&m_capsule);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), PhysCharTestBt(Centre(foot))));
        m_world.contactTest(&probe, deepest);
        return deepest.deepest;
    }

    // Whether the line between the capsule centres of two positions passes
    // through a triangle.
    bool Crosses(const Vec3& fromFoot, const Vec3& toFoot) {
        // A single ray stands for the whole capsule. It catches a step that lands beyond a thin
        // wall, where the depth at the end position alone would be 0; overlap at the end position
        // is left to Penetration.
        const btVector3 from = PhysCharTestBt(Centre(fromFoot)), to = PhysCharTestBt(Centre(toFoot));
        // A ray needs a length. Moves shorter than a millionth of a unit, such as those of a
        // character at rest, count as crossing nothing.
        if (from.distance2(to) < 1e-12f)
            return false;
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        m_world.rayTest(from, to, ray);
        return ray.hasHit();
    }

private:
    // Bullet centres its capsule on the origin, whereas the proxy's position is at the feet, hence
    // the shift by half the height, 1.2.
    static Vec3 Centre(const Vec3& foot) { return foot + Vec3{0, 0, PHYS_CHAR_TEST_HEIGHT * 0.5f}; }

    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btCollisionWorld m_world;
    btTriangleMesh m_triangles;
    std::unique_ptr<btBvhTriangleMeshShape> m_shape;
    btCollisionObject m_object;
    btCapsuleShapeZ m_capsule;
};

// The collision scene's rule for steps: a surface too steep to stand on
// whose contact lies no higher than the climbable height above the feet
// answers with a ramp normal against the movement, so the proxy climbs.
class CPhysCharTestStepCollector : public CPhysAllPointCollector {
public:
    // The maximum slope and the direction are read once, here. A collector therefore belongs to
    // one proxy and one walking direction, must not be used after that proxy is released, and has
    // to be made again when the direction changes.
    CPhysCharTestStepCollector(const CPhysCharacterProxy* proxy, const Vec3& moveDirection)
        : m_proxy(proxy), m_cosine(proxy->GetMaxSlopeCosine()) {
        const Vec3 back = MathNormalizeCopy({-moveDirection.x, -moveDirection.y, 0}, 1e-6f);
        // Half backwards and half up, which is a slope of 45 degrees. Moving along +x gives
        // (-0.707, 0, 0.707), and 0.707 is above the cosine 0.643 of the 50 degree limit, so the
        // rewritten contact counts as ground to stand on.
        m_stepNormal = MathNormalizeCopy(back + Vec3{0, 0, 1}, 1e-6f);
    }

    void AddPoint(const PhysContact& point) override {
        PhysContact kept = point;
        // Vertical walls and overhangs, with a normal z below 0.01, keep their normals and go on
        // blocking. The edge of a 0.7 step met from z = 0.05 has a normal z of about (0.85 - 0.7)
        // / 0.85 = 0.18 and falls in the range.
        const bool steep = point.normal.z >= 0.01f && point.normal.z <= m_cosine;
        // The feet are read anew for each point, so the limit rises with the character. At z =
        // 0.05 an edge at 0.7 is 0.65 above the feet and is rewritten; one at 0.9 is 0.85 above
        // them and is not.
        if (steep && point.position.z - m_proxy->GetPosition().z <= PHYS_CHAR_TEST_CLIMB)
            kept.normal = m_stepNormal;
        CPhysAllPointCollector::AddPoint(kept);
    }

private:
    const CPhysCharacterProxy* m_proxy;
    float m_cosine;
    Vec3 m_stepNormal = {0, 0, 1};
};

// Shared ground for the world tests: it owns one world, one proxy and the bodies a test adds. The
// usual order is geometry in m_mesh, Build, MakeProxy, then steps; table tests start each case
// with Reset, which runs the same teardown as the destructor. The world itself is never stepped
// here, so bodies stay where they were placed even when they have a velocity.
class PhysCharacterTest : public ::testing::Test {
protected:
    PhysCharacterTest() { m_world = CreateWorld(); }
    ~PhysCharacterTest() override { Clear(); }

    static CPhysWorld* CreateWorld() {
        PhysWorldInfo info;
        info.broadphase = {{-100, -100, -100}, {100, 100, 100}};
        return CPhysWorld::Create(info);
    }
    // Drops the test's own references. m_world still holds the old pointer afterwards, so a caller
    // that goes on must assign a new world at once, as Reset does; otherwise the destructor would
    // release it a second time.
    void Clear() {
        PhysRelease(m_proxy);
        // MakeProxy takes a non-null pointer to mean that a proxy must be replaced, so the pointer
        // may not outlive the release.
        m_proxy = nullptr;
        for (CPhysRefObject* object : m_owned)
            object->Release();
        m_owned.clear();
        m_world->Release();
        m_reference.reset();
        m_deepest = 0.0f;
    }
    // An empty world for the next case of a table.
    void Reset() {
        Clear();
        // Without this the next case would build its geometry on top of that of the last one.
        m_mesh = {};
        m_world = CreateWorld();
    }

    // The mesh as one fixed body, and its Bullet twin.
    void Build() {
        // To be called once the geometry is complete: triangles added to m_mesh later reach
        // neither world. In the tests that use it, the body made here is the first one and can be
        // found as m_owned[0].
        if (!m_mesh.IsEmpty()) {
            CPhysShape* shape = PhysShapeCreateMesh(m_mesh.GetIndices().data(),
                                                    static_cast<unsigned>(m_mesh.GetIndices().size()),
                                                    m_mesh.GetVertices().data(),
                                                    static_cast<unsigned>(m_mesh.GetVertices().size() / 3));
            AddBody(shape, {0, 0, 0}, PHYS_MOTION_FIXED, 0.0f);
        }
        m_reference = std::make_unique<CPhysCharTestReference>(m_mesh);
    }

    // Takes over the caller's reference to the shape. The body's first reference goes into m_owned
    // and is dropped by Clear, so the returned pointer is borrowed and must not be released by the
    // test.
    CPhysBody* AddBody(CPhysShape* shape, const Vec3& position, EPhysMotionType motion, float mass) {
        PhysBodyInfo info;
        info.shape = shape;
        info.position = position;
        info.motionType = motion;
        info.mass = mass;
        CPhysBody* body = CPhysBody::Create(info);
        shape->Release();
        m_world->AddBody(body);
        m_owned.push_back(body);
        return body;
    }

    CPhysBody* AddBoxBody(const Vec3& centre, const Vec3& half, EPhysMotionType motion = PHYS_MOTION_FIXED,
                          float mass = 0.0f) {
        // The half sizes extend to both sides of the centre: centre z = 1 with half z = 1 stands
        // on the floor and reaches up to 2.
        return AddBody(PhysShapeCreateBox(half), centre, motion, mass);
    }

    // A new proxy in place of the last one (whose phantom leaves the world).
    void MakeProxy(const Vec3& foot, PhysCharacterProxyInfo info = {}) {
        // The phantom has to be fetched and removed from the world while the old proxy still
        // exists. Left in the world, it would stay there beside the new one.
        if (m_proxy) {
            m_world->RemovePhantom(m_proxy->GetShapePhantom());
            PhysRelease(m_proxy);
        }
        // The end points lie at 0.8 and 1.6, so with the radius the capsule spans 0 to 2.4 and its
        // origin is at the feet. That makes the proxy's position the foot position throughout.
        CPhysShape* capsule = PhysShapeCreateCapsule({0, 0, PHYS_CHAR_TEST_RADIUS},
                                                     {0, 0, PHYS_CHAR_TEST_HEIGHT - PHYS_CHAR_TEST_RADIUS},
                                                     PHYS_CHAR_TEST_RADIUS);
        CPhysPhantom* phantom = CPhysPhantom::CreateShape(capsule, PHYS_TRANSFORM_IDENTITY, 1);
        capsule->Release();
        m_world->AddPhantom(phantom);
        info.shapePhantom = phantom;
        // Position, phantom and keep distance are always overwritten, so a test can't set these
        // through the info.
        info.position = foot;
        info.keepDistance = PHYS_CHAR_TEST_KEEP;
        // An unchanged default means that the test did not choose a slope, and 50 degrees takes
        // its place. A test that asks for exactly the default value gets 50 degrees as well.
        if (info.maxSlope == PhysCharacterProxyInfo{}.maxSlope)
            info.maxSlope = 50 * PHYS_CHAR_TEST_DEG;
        m_proxy = CPhysCharacterProxy::Create(info);
        // Leaves two references, the world's and the proxy's, the number that a test below counts.
        phantom->Release();
        ASSERT_NE(m_proxy, nullptr);
    }

    // One step at the velocity; Bullet checks the move when the test built
    // a reference.
    void Step(const Vec3& velocity, const Vec3& gravity, CPhysAllPointCollector* cast,
              CPhysAllPointCollector* start) {
        const Vec3 before = m_proxy->GetPosition();
        // The velocity is set before each step, so what the last step left over is used only if
        // the caller passes it back in. Walk does this for the vertical part, and the falling test
        // for the whole vector.
        m_proxy->SetLinearVelocity(velocity);
        m_proxy->Integrate(PhysStepInfo{}, gravity, cast, start);
        const Vec3 after = m_proxy->GetPosition();
        // Comes before the Bullet queries so that they never see a position that is not a number.
        // A failed ASSERT leaves only this function, which is why the longer loops also look at
        // HasFailure.
        ASSERT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
        if (!m_reference)
            return;
        const float depth = m_reference->Penetration(after);
        m_deepest = std::max(m_deepest, depth);
        // A loose bound for each step. The largest depth is kept as well, and tests of climbing
        // hold it to the tighter keep distance of 0.05 plus 0.001.
        EXPECT_LE(depth, 0.1f) << "at " << after.x << " " << after.y << " " << after.z;
        EXPECT_FALSE(m_reference->Crosses(before, after))
            << "from " << before.x << " " << before.y << " " << before.z << " to " << after.x << " " << after.y
            << " " << after.z;
    }

    void Step(const Vec3& velocity, const Vec3& gravity = {0, 0, 0}) {
        // Plain collectors, new for this one step, so contact normals reach the proxy unchanged.
        CPhysAllPointCollector cast, start;
        Step(velocity, gravity, &cast, &start);
    }

    // Walking: the horizontal velocity each step, the vertical one kept.
    // With climbing, the collectors follow the scene's rule for steps.
    void Walk(const Vec3& horizontal, unsigned steps, bool climbing = true) {
        CPhysCharTestStepCollector stepCast(m_proxy, horizontal), stepStart(m_proxy, horizontal);
        CPhysAllPointCollector plainCast, plainStart;
        // Stops at the first failure; otherwise a character stuck in a wall would report the same
        // trouble for every step left.
        for (unsigned i = 0; i < steps && !HasFailure(); ++i) {
            // Passing the vertical speed back lets gravity build up over a fall and lets the
            // ground's answer to it persist. With 0 here the character would start to fall anew in
            // each step.
            const Vec3 v = m_proxy->GetLinearVelocity();
            Step({horizontal.x, horizontal.y, v.z}, PHYS_CHAR_TEST_GRAVITY, climbing ? &stepCast : &plainCast,
                 climbing ? &stepStart : &plainStart);
        }
    }

    PhysCharacterSurfaceInfo Support() {
        // A plain collector and a query straight down: the surface is judged by its true normal,
        // without the rule for steps.
        CPhysAllPointCollector collector;
        PhysCharacterSurfaceInfo info;
        m_proxy->CheckSupport({0, 0, -1}, &collector, &info);
        return info;
    }

    CPhysWorld* m_world;
    CPhysCharacterProxy* m_proxy = nullptr;
    // One reference to each body made by AddBody, kept even after a test removes the body from the
    // world.
    std::vector<CPhysRefObject*> m_owned;
    CPhysCharTestMesh m_mesh;
    std::unique_ptr<CPhysCharTestReference> m_reference;
    // The deepest penetration Bullet found after a step.
    float m_deepest = 0.0f;
};

// The foot position at which the capsule's lower sphere lies the gap away
// from a surface point along its normal.
Vec3 PhysCharTestFootOff(const Vec3& surfacePoint, const Vec3& normal, float gap) {
    // On flat ground with a gap of 0.05 this gives 0.85 - 0.8 = 0.05 above the point. On a 60
    // degree slope, with the normal (-0.866, 0, 0.5), the foot lies at (-0.736, 0, -0.375): below
    // the surface point, while the sphere still clears the slope by 0.05.
    return surfacePoint + normal * (PHYS_CHAR_TEST_RADIUS + gap) - Vec3{0, 0, PHYS_CHAR_TEST_RADIUS};
}

// ---------------------------------------------------------------------------
// Creation and the manifold

TEST_F(PhysCharacterTest, CreationNeedsAPhantomOfAConvexShape) {
    PhysCharacterProxyInfo info;
    EXPECT_EQ(CPhysCharacterProxy::Create(info), nullptr);
    const uint16_t indices[] = {0, 1, 2};
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // This time there is a phantom, but its shape is a triangle mesh and not convex, so creation
    // must be refused for a different reason than above.
    CPhysShape* mesh = PhysShapeCreateMesh(indices, 3, vertices, 3);
    CPhysPhantom* phantom = CPhysPhantom::CreateShape(mesh, PHYS_TRANSFORM_IDENTITY, 1);
    info.shapePhantom = phantom;
    EXPECT_EQ(CPhysCharacterProxy::Create(info), nullptr);
    phantom->Release();
    mesh->Release();
}

TEST_F(PhysCharacterTest, TheProxyHoldsItsPhantomAndMovesIt) {
    MakeProxy({1, 2, 3});
    CPhysPhantom* phantom = m_proxy->GetShapePhantom();
    EXPECT_EQ(phantom->GetRefCount(), 2);  // the world's and the proxy's
    // The phantom was created at the identity, so this position can only have come from the
    // proxy's info.
    PhysCharTestExpectNear(phantom->GetTransform().translation, {1, 2, 3}, 0.0f);
    m_proxy->SetPosition({4, 5, 6});
    PhysCharTestExpectNear(m_proxy->GetPosition(), {4, 5, 6}, 0.0f);
    PhysCharTestExpectNear(phantom->GetTransform().translation, {4, 5, 6}, 0.0f);
    m_proxy->SetLinearVelocity({1, 0, 0});
    PhysCharTestExpectNear(m_proxy->GetLinearVelocity(), {1, 0, 0}, 0.0f);
}

TEST_F(PhysCharacterTest, TheManifoldHoldsThePointsWithinTheTolerance) {
    m_mesh.AddFloor(10);
    Build();
    MakeProxy({0, 0, 0});
    struct Case {
        float footZ;
        unsigned points;
    };
    // Touching, within the tolerance of 0.1, beyond it.
    const Case cases[] = {{0.0f, 2}, {0.08f, 2}, {0.15f, 0}};
    CPhysAllPointCollector collector;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footZ);
        // Equal x and y put the sphere over the floor's diagonal, the edge shared by both
        // triangles. A position off it would touch the inside of just one triangle.
        m_proxy->SetPosition({0.3f, 0.3f, c.footZ});
        m_proxy->RefreshManifold(&collector);
        // Both floor triangles under the sphere touch it at the same point.
        ASSERT_EQ(m_proxy->GetManifoldPointCount(), c.points);
        for (unsigned i = 0; i < c.points; ++i) {
            const PhysContact& p = m_proxy->GetManifoldPoint(i);
            // The proxy's phantom is always a and the body touched is b, with the normal pointing
            // from the surface towards the character. Over a level floor the distance equals the
            // height of the feet.
            EXPECT_EQ(p.a, m_proxy->GetShapePhantom());
            EXPECT_EQ(p.b, m_owned[0]);
            EXPECT_NEAR(p.distance, c.footZ, 1e-3f);
            PhysCharTestExpectNear(p.normal, {0, 0, 1}, 1e-3f);
            EXPECT_TRUE(m_proxy->IsManifoldPointEnabled(i));
        }
    }
    // Past the end: the placeholder.
    EXPECT_EQ(m_proxy->GetManifoldPoint(5).b, nullptr);
    EXPECT_FALSE(m_proxy->IsManifoldPointEnabled(5));
    EXPECT_EQ(collector.GetPoint(7).b, nullptr);
}

TEST_F(PhysCharacterTest, WithoutAWorldNothingHoldsTheProxy) {
    MakeProxy({0, 0, 0});
    // With the phantom out of the world no query can return a contact, so the step is pure motion.
    m_world->RemovePhantom(m_proxy->GetShapePhantom());
    Step({1, 0, 0}, {0, 0, -10});
    // Gravity changes the velocity first and the new velocity moves the position: -10 x 0.04 =
    // -0.4, then -0.4 x 0.04 = -0.016. The other order would leave z at 0 after one step.
    PhysCharTestExpectNear(m_proxy->GetPosition(), {0.04f, 0, -0.016f}, 1e-5f);
    PhysCharTestExpectNear(Support().surfaceNormal, {0, 0, 1}, 0.0f);
    EXPECT_EQ(Support().supportedState, PHYS_SUPPORT_UNSUPPORTED);
}

// ---------------------------------------------------------------------------
// Support

TEST_F(PhysCharacterTest, SupportFollowsTheSurfaceUnderTheFeet) {
    struct Case {
        const char* name;
        float slope;   // degrees, of the ground
        bool edge;     // a ledge at x = 0 instead of ground
        float angle;   // degrees from up: where the ledge's edge touches the sphere
        float gap;     // between the sphere and the surface
        EPhysSupportedState state;
    };
    // The limit is 50 degrees: normals of 0, 20 and 30 degrees hold the character, 60 and 70 let
    // it slide. For the edge it is the direction from the edge to the sphere that counts, not the
    // level top of the box.
    const Case cases[] = {
        {"flat", 0, false, 0, PHYS_CHAR_TEST_KEEP, PHYS_SUPPORT_SUPPORTED},
        {"gentle slope", 30, false, 0, PHYS_CHAR_TEST_KEEP, PHYS_SUPPORT_SUPPORTED},
        {"steep slope", 60, false, 0, PHYS_CHAR_TEST_KEEP, PHYS_SUPPORT_SLIDING},
        {"on the edge", 0, true, 20, PHYS_CHAR_TEST_KEEP, PHYS_SUPPORT_SUPPORTED},
        {"over the edge", 0, true, 70, PHYS_CHAR_TEST_KEEP, PHYS_SUPPORT_SLIDING},
        {"in the air", 0, false, 0, 1.0f, PHYS_SUPPORT_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Vec3 normal = {0, 0, 1}, foot;
        if (c.edge) {
            // The top edge of the box runs along y through the origin, so the origin serves as the
            // surface point for this case as for the slopes. Turning the normal by the angle moves
            // the sphere around that edge.
            m_mesh.AddBox({-10, -10, -1}, {0, 10, 0});
            normal = {std::sin(c.angle * PHYS_CHAR_TEST_DEG), 0, std::cos(c.angle * PHYS_CHAR_TEST_DEG)};
            foot = PhysCharTestFootOff({0, 0, 0}, normal, c.gap);
        } else {
            m_mesh.AddSlope(c.slope * PHYS_CHAR_TEST_DEG, 10);
            // The slope rises towards +x, so its normal leans towards -x.
            normal = {-std::sin(c.slope * PHYS_CHAR_TEST_DEG), 0, std::cos(c.slope * PHYS_CHAR_TEST_DEG)};
            foot = PhysCharTestFootOff({0, 0, 0}, normal, c.gap);
        }
        Build();
        MakeProxy(foot);
        const PhysCharacterSurfaceInfo info = Support();
        EXPECT_EQ(info.supportedState, c.state);
        if (c.state == PHYS_SUPPORT_UNSUPPORTED) {
            // In the air the normal is exactly up and the remaining fields are not looked at.
            PhysCharTestExpectNear(info.surfaceNormal, {0, 0, 1}, 0.0f);
            continue;
        }
        PhysCharTestExpectNear(info.surfaceNormal, normal, 2e-3f);
        // The excess counts from the keep distance, so a gap of just 0.05 reads as 0.
        EXPECT_NEAR(info.surfaceDistanceExcess, 0.0f, 2e-3f);
        EXPECT_FALSE(info.surfaceIsDynamic);
        PhysCharTestExpectNear(info.surfaceVelocity, {0, 0, 0}, 0.0f);
    }
}

TEST_F(PhysCharacterTest, SupportSeesTheNormalsTheCollectorKeeps) {
    m_mesh.AddBox({-10, -10, -1}, {0, 10, 0});
    Build();
    const Vec3 edge = {std::sin(70 * PHYS_CHAR_TEST_DEG), 0, std::cos(70 * PHYS_CHAR_TEST_DEG)};
    MakeProxy(PhysCharTestFootOff({0, 0, 0}, edge, PHYS_CHAR_TEST_KEEP));
    // With the plain collector, the edge at 70 degrees is beyond the 50 degree limit.
    EXPECT_EQ(Support().supportedState, PHYS_SUPPORT_SLIDING);
    // Walking back onto the ledge, the edge answers as a step.
    CPhysCharTestStepCollector steps(m_proxy, {-1, 0, 0});
    PhysCharacterSurfaceInfo info;
    m_proxy->CheckSupport({0, 0, -1}, &steps, &info);
    EXPECT_EQ(info.supportedState, PHYS_SUPPORT_SUPPORTED);
    const float h = std::sqrt(0.5f);
    PhysCharTestExpectNear(info.surfaceNormal, {h, 0, h}, 1e-5f);
}

TEST_F(PhysCharacterTest, SupportReportsAMovingSurfacesVelocity) {
    // A box from z = -1 to 0, so its top takes the place of the floor.
    CPhysBody* platform = AddBoxBody({0, 0, -0.5f}, {5, 5, 0.5f}, PHYS_MOTION_KEYFRAMED);
    platform->SetLinearVelocity({2, 0, 0});
    MakeProxy({0, 0, PHYS_CHAR_TEST_KEEP});
    const PhysCharacterSurfaceInfo info = Support();
    EXPECT_EQ(info.supportedState, PHYS_SUPPORT_SUPPORTED);
    // The flag is true for a keyframed body too, not only for one moved by forces; the fixed
    // ground of the table above gives false.
    EXPECT_TRUE(info.surfaceIsDynamic);
    PhysCharTestExpectNear(info.surfaceVelocity, {2, 0, 0}, 1e-4f);
}

// ---------------------------------------------------------------------------
// Integration

TEST_F(PhysCharacterTest, AFallEndsStandingOnTheFloor) {
    m_mesh.AddFloor(10);
    Build();
    MakeProxy({0, 0, 2});
    // The fall from 2 to the keep distance takes 11 steps, since 0.016 x 11 x 12 = 2.11 is the
    // first sum beyond 1.95. The other steps check that the character comes to rest and stays.
    for (int i = 0; i < 40; ++i)
        Step(m_proxy->GetLinearVelocity(), PHYS_CHAR_TEST_GRAVITY);
    EXPECT_GE(m_proxy->GetPosition().z, 0.0f);
    EXPECT_LE(m_proxy->GetPosition().z, 0.1f);
    EXPECT_NEAR(m_proxy->GetLinearVelocity().z, 0.0f, 1e-3f);
    EXPECT_EQ(Support().supportedState, PHYS_SUPPORT_SUPPORTED);
}

TEST_F(PhysCharacterTest, FastWalksDoNotPassThinWalls) {
    m_mesh.AddFloor(20);
    m_mesh.AddBox({3, -10, 0}, {3.1f, 10, 3});
    Build();
    MakeProxy({0, 0, PHYS_CHAR_TEST_KEEP});
    struct Case {
        Vec3 velocity;
        unsigned steps;
    };
    // 1.6 per step, straight and at an angle (short of the wall's end).
    const Case cases[] = {{{40, 0, 0}, 20}, {{30, 26, 0}, 5}};
    // The sweeps stop the keep distance short of the wall.
    const float stop = 3.0f - PHYS_CHAR_TEST_RADIUS - PHYS_CHAR_TEST_KEEP;
    for (const Case& c : cases) {
        m_proxy->SetPosition({0, 0, PHYS_CHAR_TEST_KEEP});
        m_proxy->SetLinearVelocity({0, 0, 0});
        for (unsigned i = 0; i < c.steps; ++i) {
            // One step per call, so that the position is checked after each move and a brief
            // excursion past the wall can't go unseen.
            Walk(c.velocity, 1);
            EXPECT_LE(m_proxy->GetPosition().x, stop + 0.005f);
        }
        // Rules out a character that met the other bound only by stopping early.
        EXPECT_GE(m_proxy->GetPosition().x, stop - 0.005f);
    }
}

// Points the cast collector does not keep stop no sweep.
class CPhysCharTestDropCollector : public CPhysAllPointCollector {
public:
    // Does not call the base class, so no point is stored and the proxy sees a sweep without hits.
    // The count shows that hits were offered all the same.
    void AddPoint(const PhysContact&) override { ++m_offered; }
    int m_offered = 0;
};

TEST_F(PhysCharacterTest, TheCastCollectorDecidesWhatStopsTheSweep) {
    m_mesh.AddBox({3, -10, 0}, {3.1f, 10, 3});
    Build();
    MakeProxy({0, 0, 0});
    CPhysCharTestDropCollector cast;
    CPhysAllPointCollector start;
    m_proxy->SetLinearVelocity({40, 0, 0});
    // Integrate is called directly because Step would report the crossing that is wanted here.
    // After the first 1.6 the capsule's front is at 2.4, still 0.6 from the wall and beyond the
    // manifold's reach, so only the sweep could have stopped the second move, which ends at 3.2.
    m_proxy->Integrate(PhysStepInfo{}, {0, 0, 0}, &cast, &start);
    m_proxy->Integrate(PhysStepInfo{}, {0, 0, 0}, &cast, &start);
    EXPECT_GT(cast.m_offered, 0);
    EXPECT_GT(m_proxy->GetPosition().x, 3.0f);
}

TEST_F(PhysCharacterTest, StepsBelowTheClimbableHeightAreClimbed) {
    struct Case {
        float height;
        bool rule;  // the collectors follow the scene's rule for steps
        bool climbed;
    };
    // Without the rule the step's edge is too steep to stand on.
    const Case cases[] = {{0.3f, true, true}, {0.7f, true, true}, {0.9f, true, false}, {1.5f, true, false},
                          {0.7f, false, false}};
    for (const Case& c : cases) {
        // The 10 marks a case without the rule: 10.7 is the step of 0.7 with plain collectors.
        SCOPED_TRACE(c.height + (c.rule ? 0.0f : 10.0f));
        Reset();
        m_mesh.AddFloor(20);
        m_mesh.AddBox({2, -10, 0}, {19, 10, c.height});
        Build();
        MakeProxy({0, 0, PHYS_CHAR_TEST_KEEP});
        // 50 steps at 4 ask for 8 units, which ends on top of the box and far from its other side
        // at 19.
        Walk({4, 0, 0}, 50, c.rule);
        // Climbing on the collector's normals sinks no deeper into the
        // edge than the keep distance.
        EXPECT_LE(m_deepest, PHYS_CHAR_TEST_KEEP + 1e-3f);
        const Vec3 p = m_proxy->GetPosition();
        if (c.climbed) {
            EXPECT_GT(p.x, 4.0f);
            EXPECT_NEAR(p.z, c.height, 0.1f);
        } else {
            // The character's side has not passed the face at x = 2, so its position is at most
            // 1.2.
            EXPECT_LE(p.x, 2.0f - PHYS_CHAR_TEST_RADIUS);
            EXPECT_LE(p.z, 0.1f);
        }
    }
}

TEST_F(PhysCharacterTest, ChangedNormalsLetTheProxySinkNoDeeperThanTheKeepDistance) {
    m_mesh.AddFloor(20);
    m_mesh.AddBox({2, -10, 0}, {19, 10, 0.7f});
    Build();
    struct Case {
        Vec3 ruleDirection;  // that the step normals lean against
    };
    // Walking at 20 into the step: the collector's normals against the
    // walk, and across it (so that the sweep does not run into them).
    const Case cases[] = {{{1, 0, 0}}, {{0, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ruleDirection.y);
        MakeProxy({0, 0, PHYS_CHAR_TEST_KEEP});
        // Both cases share one world and no Reset runs between them, so the largest depth of the
        // first would otherwise count for the second.
        m_deepest = 0.0f;
        CPhysCharTestStepCollector cast(m_proxy, c.ruleDirection), start(m_proxy, c.ruleDirection);
        for (int i = 0; i < 10; ++i)
            Step({20, 0, m_proxy->GetLinearVelocity().z}, PHYS_CHAR_TEST_GRAVITY, &cast, &start);
        EXPECT_LE(m_deepest, PHYS_CHAR_TEST_KEEP + 1e-3f);
    }
}

TEST_F(PhysCharacterTest, SlopesSteeperThanTheMaximumSlide) {
    struct Case {
        float slope;
        bool slides;
    };
    // 45 and 60 lie on either side of the 50 degree limit that MakeProxy sets.
    const Case cases[] = {{30, false}, {45, false}, {60, true}, {75, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        Reset();
        const float angle = c.slope * PHYS_CHAR_TEST_DEG;
        m_mesh.AddSlope(angle, 10);
        Build();
        const Vec3 normal = {-std::sin(angle), 0, std::cos(angle)};
        MakeProxy(PhysCharTestFootOff({0, 0, 0}, normal, PHYS_CHAR_TEST_KEEP));
        const Vec3 start = m_proxy->GetPosition();
        // Standing: gravity only while the ground does not hold the proxy.
        for (int i = 0; i < 10; ++i) {
            // Asked before each step, as a controller would. A held character gets neither
            // velocity nor gravity and must not creep; a sliding one keeps its velocity, so it
            // gathers speed down the slope.
            const bool held = Support().supportedState == PHYS_SUPPORT_SUPPORTED;
            EXPECT_EQ(held, !c.slides);
            Step(held ? Vec3{0, 0, 0} : m_proxy->GetLinearVelocity(), held ? Vec3{0, 0, 0} : PHYS_CHAR_TEST_GRAVITY);
        }
        const Vec3 rest = m_proxy->GetPosition();
        if (c.slides)
            EXPECT_LT(rest.z, start.z - 0.1f);
        else
            PhysCharTestExpectNear(rest, start, 1e-3f);
        // Walking uphill: the steep slopes hold the proxy back like walls.
        m_proxy->SetPosition(start);
        m_proxy->SetLinearVelocity({0, 0, 0});
        // The rule for steps has to be off. A 60 degree slope has a normal z of 0.5, which the
        // rule would turn into a ramp near the feet, and the character would climb what should
        // hold it back. The 20 steps ask for 2.4 along x, or 1.39 of height on the 30 degree
        // slope.
        Walk({3, 0, 0}, 20, false);
        if (c.slides)
            EXPECT_LT(m_proxy->GetPosition().z, start.z + 0.05f);
        else
            EXPECT_GT(m_proxy->GetPosition().z, start.z + 0.5f);
    }
}

TEST_F(PhysCharacterTest, UserPlanesHoldTheProxyBackUpToTheirCount) {
    PhysCharacterProxyInfo info;
    info.userPlanes = 9;
    MakeProxy({0, 0, 0}, info);
    // A request for 9 is cut to the limit at creation. The limit is 4, as the fifth plane is
    // refused further down.
    EXPECT_EQ(m_proxy->GetInfo().userPlanes, PHYS_CHARACTER_MAX_USER_PLANES);
    // x <= 2 and y >= -1, then two planes that hold nothing here.
    const PhysCharacterPlane planes[] = {{{-1, 0, 0}, {2, 0, 0}, {0, 0, 0}},
                                         {{0, 1, 0}, {0, -1, 0}, {0, 0, 0}},
                                         {{0, 0, 1}, {0, 0, -50}, {0, 0, 0}},
                                         {{0, 0, -1}, {0, 0, 50}, {0, 0, 0}}};
    for (const PhysCharacterPlane& plane : planes)
        EXPECT_TRUE(m_proxy->AddUserPlane(plane));
    EXPECT_FALSE(m_proxy->AddUserPlane(planes[0]));
    EXPECT_EQ(m_proxy->GetUserPlaneCount(), 4u);
    for (int i = 0; i < 40; ++i) {
        // Each step asks for 0.2 on both axes, so y reaches its plane after 5 steps and x after
        // 10. The rest press into the corner and must not drift through it.
        Step({5, -5, 0});
        EXPECT_LE(m_proxy->GetPosition().x, 2.0f + 1e-4f);
        EXPECT_GE(m_proxy->GetPosition().y, -1.0f - 1e-4f);
    }
    PhysCharTestExpectNear(m_proxy->GetPosition(), {2, -1, 0}, 1e-3f);
    m_proxy->ClearUserPlanes();
    Step({5, 0, 0});
    // From 2 the step of 5 x 0.04 goes through, which shows that the cleared planes no longer hold
    // anything.
    EXPECT_NEAR(m_proxy->GetPosition().x, 2.2f, 1e-3f);
}

// Counts the contacts that enter and leave the manifold and gives the same answer for each new
// one: false switches the contact off, so it stays in the manifold but does not push back. The
// body is checked because a placeholder point has a null b.
class CPhysCharTestListener : public IPhysCharacterListener {
public:
    explicit CPhysCharTestListener(bool enable) : m_enable(enable) {}
    bool OnContactAdded(CPhysCharacterProxy*, const PhysContact& point) override {
        EXPECT_NE(point.b, nullptr);
        ++m_added;
        return m_enable;
    }
    void OnContactRemoved(CPhysCharacterProxy*, const PhysContact&) override { ++m_removed; }

    bool m_enable;
    int m_added = 0;
    int m_removed = 0;
};

TEST_F(PhysCharacterTest, ContactsTheListenerDisablesGiveNoResponse) {
    // Added as a body and not through m_mesh, so there is no Bullet world to object when the
    // second case walks through the wall on purpose.
    AddBoxBody({2.25f, 0, 1.5f}, {0.25f, 5, 1.5f});
    struct Case {
        bool enable;
        bool passes;
    };
    const Case cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enable);
        MakeProxy({0, 0, 0});
        CPhysCharTestListener listener(c.enable);
        m_proxy->SetListener(&listener);
        for (int i = 0; i < 30; ++i)
            Step({5, 0, 0});
        // 30 steps at 0.2 are 6 units, which carries an unhindered character well past the wall's
        // far side at 2.5. The other one stops at 2 - 0.8 - 0.05 = 1.15.
        if (c.passes)
            EXPECT_GT(m_proxy->GetPosition().x, 3.0f);
        else
            EXPECT_NEAR(m_proxy->GetPosition().x, 2.0f - PHYS_CHAR_TEST_RADIUS - PHYS_CHAR_TEST_KEEP, 0.01f);
        // The wall joined the manifold once and left it once.
        EXPECT_EQ(listener.m_added, 1);
        // Both cases end away from the wall, one going on beyond it and one backing off, so the
        // contact must have left by then.
        for (int i = 0; i < 30; ++i)
            Step({c.passes ? 5.0f : -5.0f, 0, 0});
        EXPECT_EQ(listener.m_removed, 1);
    }
}

TEST_F(PhysCharacterTest, PenetrationsAreLeftAtTheRecoverySpeed) {
    m_mesh.AddFloor(10);
    Build();
    struct Case {
        float recovery;
        float rise;  // in one step, from 0.2 deep
    };
    // 1 a second for 0.04 s; 10 a second would do more than the 0.25 to
    // the keep distance, so it does that.
    const Case cases[] = {{1.0f, 0.04f}, {10.0f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recovery);
        PhysCharacterProxyInfo info;
        info.penetrationRecoverySpeed = c.recovery;
        MakeProxy({0, 0, -0.2f}, info);
        CPhysAllPointCollector cast, start;
        // Integrate is called directly: after the slow case the character is still 0.16 deep, more
        // than Step accepts when a Bullet world exists.
        m_proxy->Integrate(PhysStepInfo{}, {0, 0, 0}, &cast, &start);
        EXPECT_NEAR(m_proxy->GetPosition().z, -0.2f + c.rise, 2e-3f);
    }
}

TEST_F(PhysCharacterTest, FrictionActsAlongTheSurfacesThatHoldTheProxyBack) {
    AddBoxBody({2.5f, 0, 1.5f}, {0.5f, 10, 1.5f});
    struct Case {
        float staticFriction;
        float dynamicFriction;
        float along;  // speed left along the wall
    };
    // Running at (3, 3) into the wall takes 3 off along its normal.
    const Case cases[] = {{0, 1, 3}, {0, 0.5f, 1.5f}, {0.5f, 1, 3}, {1.5f, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dynamicFriction + c.staticFriction);
        PhysCharacterProxyInfo info;
        info.staticFriction = c.staticFriction;
        info.dynamicFriction = c.dynamicFriction;
        MakeProxy({2.0f - PHYS_CHAR_TEST_RADIUS - PHYS_CHAR_TEST_KEEP, 0, 0}, info);
        Step({3, 3, 0});
        PhysCharTestExpectNear(m_proxy->GetLinearVelocity(), {0, c.along, 0}, 1e-3f);
    }
}

TEST_F(PhysCharacterTest, TheProxyPushesDynamicBodiesWithinItsStrength) {
    struct Case {
        float mass;
        float strength;
        float boxSpeed;  // of a box of 10
    };
    // Walking at 5 into it: mass x 5, at most strength x 0.04.
    const Case cases[] = {{0, 1000, 0}, {2, 1000, 1.0f}, {2, 100, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength + c.mass);
        CPhysBody* box = AddBoxBody({2, 0, 1}, {0.5f, 0.5f, 1}, PHYS_MOTION_DYNAMIC, 10.0f);
        PhysCharacterProxyInfo info;
        info.characterMass = c.mass;
        info.characterStrength = c.strength;
        // The box's near face is at 1.5, so the character starts exactly at its keep distance and
        // the first step already pushes.
        MakeProxy({1.5f - PHYS_CHAR_TEST_RADIUS - PHYS_CHAR_TEST_KEEP, 0, 0}, info);
        Step({5, 0, 0});
        EXPECT_NEAR(box->GetLinearVelocity().x, c.boxSpeed, 1e-3f);
        EXPECT_NEAR(m_proxy->GetLinearVelocity().x, 0.0f, 1e-3f);
        // The next case puts its box in the same place, so this one must leave the world first.
        // Clear still drops the test's own reference later.
        m_world->RemoveBody(box);
    }
}

TEST_F(PhysCharacterTest, AStepOfNoTimeChangesNothing) {
    MakeProxy({1, 1, 1});
    m_proxy->SetLinearVelocity({3, 0, 0});
    CPhysAllPointCollector cast, start;
    PhysStepInfo step;
    step.deltaTime = 0.0f;
    // Gravity is passed as well, so the unchanged velocity shows that none of it was applied.
    m_proxy->Integrate(step, PHYS_CHAR_TEST_GRAVITY, &cast, &start);
    PhysCharTestExpectNear(m_proxy->GetPosition(), {1, 1, 1}, 0.0f);
    PhysCharTestExpectNear(m_proxy->GetLinearVelocity(), {3, 0, 0}, 0.0f);
}

// Random walls, boxes and slopes under random wishes and jumps: Bullet
// never finds the capsule deeper than 0.1 in the world, and no step passes
// through a surface.
TEST_F(PhysCharacterTest, RandomWalksNeitherSinkNorPassThroughTheWorld) {
    // A constant seed gives the same worlds and walks in each run, so a failing layout can be
    // repeated by its number. An added or removed draw changes everything that follows it.
    CRandom random(78);
    auto range = [&](float a, float b) { return a + random.GetFloat() * (b - a); };
    for (int layout = 0; layout < 16 && !HasFailure(); ++layout) {
        SCOPED_TRACE(layout);
        Reset();
        m_mesh.AddFloor(12);
        // Four walls, 4 high, close the arena with inner faces at 9.5, so that no walk can leave
        // the floor.
        for (const float s : {-1.0f, 1.0f}) {
            m_mesh.AddBox({s * 10 - 0.5f, -10, 0}, {s * 10 + 0.5f, 10, 4});
            m_mesh.AddBox({-10, s * 10 - 0.5f, 0}, {10, s * 10 + 0.5f, 4});
        }
        for (int i = 0; i < 8; ++i) {
            const float x = range(-8, 8), y = range(-8, 8);
            const float w = range(0.1f, 1.5f), d = range(0.1f, 1.5f);
            // Clear of the start.
            if (std::fabs(x) - w < 1.0f && std::fabs(y) - d < 1.0f)
                continue;
            m_mesh.AddBox({x - w, y - d, 0}, {x + w, y + d, range(0.2f, 2.5f)});
        }
        // A ramp of a random slope rising from the floor.
        const float angle = range(10, 75) * PHYS_CHAR_TEST_DEG, x0 = range(2, 6), y0 = range(-8, 4);
        const float top = 2.0f * std::tan(angle);
        m_mesh.AddQuad({x0, y0, 0}, {x0 + 2, y0, top}, {x0 + 2, y0 + 4, top}, {x0, y0 + 4, 0});
        Build();
        MakeProxy({0, 0, PHYS_CHAR_TEST_KEEP});
        Vec3 wish = {0, 0, 0};
        for (int step = 0; step < 200 && !HasFailure(); ++step) {
            Vec3 v = m_proxy->GetLinearVelocity();
            // A new wish every 0.4 s, at most 12 x 0.04 = 0.48 per step. That is long enough to
            // press into corners and slide along walls before turning.
            if (step % 10 == 0) {
                const float heading = range(0, 6.2831853f), speed = range(0, 12);
                wish = {std::cos(heading) * speed, std::sin(heading) * speed, 0};
                if (random.GetRange(0, 3) == 0)
                    v.z = 9.0f;
            }
            // Made anew in each step because the wish may have changed, and the rule's normal
            // leans against it.
            CPhysCharTestStepCollector cast(m_proxy, wish), start(m_proxy, wish);
            Step({wish.x, wish.y, v.z}, PHYS_CHAR_TEST_GRAVITY, &cast, &start);
        }
        EXPECT_LE(m_deepest, PHYS_CHAR_TEST_KEEP + 1e-3f);
    }
}

// A held world answers the queries at a placement already asked about
// from that query: the walk a collider steps with the world held (the
// manifold refreshed, the support checked, then the step) is the walk
// without, position for position.
TEST_F(PhysCharacterTest, AHeldWorldWalksAsAFreshOne) {
    CRandom random(41);
    auto range = [&](float a, float b) { return a + random.GetFloat() * (b - a); };
    m_mesh.AddFloor(12);
    for (int i = 0; i < 10; ++i) {
        const float x = range(-8, 8), y = range(-8, 8);
        if (std::fabs(x) < 2.0f && std::fabs(y) < 2.0f)
            continue;
        m_mesh.AddBox({x - 0.6f, y - 0.6f, 0}, {x + 0.6f, y + 0.6f, range(0.2f, 2.0f)});
    }
    m_mesh.AddQuad({3, -2, 0}, {5, -2, 1.2f}, {5, 2, 1.2f}, {3, 2, 0});
    // Built once for both walks, so they meet the same triangles.
    Build();
    std::vector<Vec3> walks[2];
    for (int held = 0; held < 2; ++held) {
        MakeProxy({0, 0, PHYS_CHAR_TEST_KEEP});
        // The same seed in both passes gives the same wishes. Only the calls to hold and release
        // the world differ.
        CRandom wishes(7);
        Vec3 wish = {0, 0, 0};
        for (int step = 0; step < 150; ++step) {
            if (step % 15 == 0) {
                const float heading = wishes.GetFloat() * 6.2831853f;
                wish = {std::cos(heading) * 6.0f, std::sin(heading) * 6.0f, 0};
            }
            CPhysCharTestStepCollector cast(m_proxy, wish), start(m_proxy, wish);
            PhysCharacterSurfaceInfo support;
            // The hold spans the refresh, the support check and the step, and ends before the next
            // round, so answers are reused only within one step. The pass without it makes the
            // same calls in the same order.
            if (held)
                m_proxy->HoldWorld();
            m_proxy->RefreshManifold(&start);
            m_proxy->CheckSupport({0, 0, -1}, &start, &support);
            Step({wish.x, wish.y, m_proxy->GetLinearVelocity().z}, PHYS_CHAR_TEST_GRAVITY, &cast, &start);
            if (held)
                m_proxy->ReleaseWorld();
            walks[held].push_back(m_proxy->GetPosition());
        }
    }
    ASSERT_EQ(walks[0].size(), walks[1].size());
    for (size_t i = 0; i < walks[0].size(); ++i) {
        SCOPED_TRACE(i);
        // Exact equality: a reused answer must be the same answer, and even a tiny difference
        // would grow over the 150 steps.
        PhysCharTestExpectNear(walks[1][i], walks[0][i], 0.0f);
    }
    // The walk went somewhere.
    EXPECT_GT(MathLength(walks[0].back() - walks[0].front()), 1.0f);
}

// Released, the proxy asks the world again: a body that came meanwhile is
// in the manifold.
TEST_F(PhysCharacterTest, ReleasingTheWorldForgetsTheQueries) {
    m_mesh.AddFloor(10);
    Build();
    MakeProxy({0, 0, 0});
    CPhysAllPointCollector collector;
    m_proxy->HoldWorld();
    m_proxy->RefreshManifold(&collector);
    // The origin lies on the floor's diagonal, so both triangles answer.
    EXPECT_EQ(m_proxy->GetManifoldPointCount(), 2u);
    m_proxy->ReleaseWorld();
    // The face is at 1.32 - 0.5 = 0.82, which is 0.02 from the capsule's side and within the
    // manifold's tolerance of 0.1. The character does not move, so a remembered answer for this
    // placement would miss the wall.
    CPhysBody* wall = AddBoxBody({PHYS_CHAR_TEST_RADIUS + 0.5f + 0.02f, 0, 1}, {0.5f, 2, 1});
    m_proxy->RefreshManifold(&collector);
    unsigned onWall = 0;
    for (unsigned i = 0; i < m_proxy->GetManifoldPointCount(); ++i)
        onWall += m_proxy->GetManifoldPoint(i).b == wall;
    EXPECT_GE(onWall, 1u);
}

// ---------------------------------------------------------------------------
// The plane solver

TEST(PhysCharacterSolverTest, FindsTheClosestVelocityWithinThePlanes) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        std::vector<PhysSolverPlane> planes;
        Vec3 wanted;
        Vec3 expected;
        bool solvable;
    };
    // A plane is a direction and the least speed along it: a velocity v is allowed when the normal
    // times v is at least the number. The wall at 45 degrees takes away only the part along its
    // normal, leaving (0.5, -0.5, 0). The squeezed case asks for x >= 1 and x <= -1 together,
    // which nothing meets.
    const Case cases[] = {
        {"free", {}, {1, 2, 3}, {1, 2, 3}, true},
        {"floor", {{{0, 0, 1}, 0}}, {1, 0, -1}, {1, 0, 0}, true},
        {"moving away", {{{0, 0, 1}, 0}}, {1, 0, 1}, {1, 0, 1}, true},
        {"corner", {{{-1, 0, 0}, 0}, {{0, -1, 0}, 0}}, {1, 1, 0}, {0, 0, 0}, true},
        {"wall at 45 degrees", {{{-h, -h, 0}, 0}}, {1, 0, 0}, {0.5f, -0.5f, 0}, true},
        {"floor and wall", {{{0, 0, 1}, 0}, {{-1, 0, 0}, 0}}, {1, 1, -1}, {0, 1, 0}, true},
        {"three pushes", {{{1, 0, 0}, 1}, {{0, 1, 0}, 1}, {{0, 0, 1}, 1}}, {0, 0, 0}, {1, 1, 1}, true},
        {"squeezed", {{{1, 0, 0}, 1}, {{-1, 0, 0}, 1}}, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 solved;
        // The free case passes a count of 0 with the data pointer of an empty vector, which may be
        // null. For the case without a solution only the return value counts.
        EXPECT_EQ(PhysCharacterSolve(c.planes.data(), static_cast<unsigned>(c.planes.size()), c.wanted, &solved),
                  c.solvable);
        if (c.solvable)
            PhysCharTestExpectNear(solved, c.expected, 1e-5f);
    }
}

// ---------------------------------------------------------------------------
// States, context and filter

class CPhysCharTestState : public CPhysCharacterState {
public:
    CPhysCharTestState(EPhysCharacterStateType type, std::vector<std::string>* log) : m_type(type), m_log(log) {}

    EPhysCharacterStateType GetType() const override { return m_type; }
    void Enter(CPhysCharacterContext&, EPhysCharacterStateType previous, const PhysCharacterInput&,
               PhysCharacterOutput&) override {
        m_log->push_back("enter " + std::to_string(m_type) + " from " + std::to_string(previous));
    }
    void Leave(CPhysCharacterContext&, EPhysCharacterStateType next, const PhysCharacterInput&,
               PhysCharacterOutput&) override {
        m_log->push_back("leave " + std::to_string(m_type) + " to " + std::to_string(next));
    }
    void Update(CPhysCharacterContext&, const PhysCharacterInput&, PhysCharacterOutput& output) override {
        m_log->push_back("update " + std::to_string(m_type));
        output.velocity = {static_cast<float>(m_type) + 1.0f, 0, 0};
    }
    void Change(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        m_log->push_back("change " + std::to_string(m_type));
        if (input.wantJump && m_type == PHYS_CHARACTER_ON_GROUND)
            context.SetState(PHYS_CHARACTER_JUMPING, input, output);
    }

private:
    EPhysCharacterStateType m_type;
    std::vector<std::string>* m_log;
};

class PhysCharacterStateTest : public ::testing::Test {
protected:
    PhysCharacterStateTest() {
        m_manager = new CPhysCharacterStateManager;
        for (EPhysCharacterStateType type : {PHYS_CHARACTER_ON_GROUND, PHYS_CHARACTER_JUMPING, PHYS_CHARACTER_IN_AIR}) {
            auto* state = new CPhysCharTestState(type, &m_log);
            m_manager->RegisterState(type, state);
            // The manager holds its own reference from the registration, so the test gives up the
            // one from new.
            state->Release();
        }
    }
    // Runs before m_log is destroyed, so states that go with the manager still have a log to point
    // to.
    ~PhysCharacterStateTest() override { m_manager->Release(); }

    CPhysCharacterStateManager* m_manager;
    std::vector<std::string> m_log;
};

// Adds nothing to the base class, so the tests see the framework's own behaviour.
class CPhysCharTestContext : public CPhysCharacterContext {
public:
    using CPhysCharacterContext::CPhysCharacterContext;
};

TEST_F(PhysCharacterStateTest, TheManagerKeepsOneStatePerType) {
    auto* state = new CPhysCharTestState(PHYS_CHARACTER_FLYING, &m_log);
    EXPECT_TRUE(m_manager->RegisterState(PHYS_CHARACTER_FLYING, state));
    EXPECT_EQ(state->GetRefCount(), 2);
    EXPECT_EQ(m_manager->GetState(PHYS_CHARACTER_FLYING), state);
    auto* other = new CPhysCharTestState(PHYS_CHARACTER_FLYING, &m_log);
    EXPECT_TRUE(m_manager->RegisterState(PHYS_CHARACTER_FLYING, other));
    // Registering a second state for a type replaces the first and drops the manager's reference
    // to it; only the test's own is left.
    EXPECT_EQ(state->GetRefCount(), 1);
    EXPECT_EQ(m_manager->GetState(PHYS_CHARACTER_FLYING), other);
    // The end marker of the types is not a valid slot. The refusal must not touch the state, which
    // the test still owns and releases below.
    EXPECT_FALSE(m_manager->RegisterState(PHYS_CHARACTER_MAX_STATE_ID, state));
    EXPECT_EQ(m_manager->GetState(PHYS_CHARACTER_MAX_STATE_ID), nullptr);
    EXPECT_EQ(m_manager->GetState(PHYS_CHARACTER_CLIMBING), nullptr);
    state->Release();
    other->Release();
}

TEST_F(PhysCharacterStateTest, UpdateChangesStateThenRunsTheNewStatesRuleThenTheFilter) {
    auto* context = new CPhysCharTestContext(m_manager, PHYS_CHARACTER_ON_GROUND);
    PhysCharacterInput input;
    input.wantJump = true;
    PhysCharacterOutput output;
    context->Update(input, output);
    // On the ground is 0 and jumping is 1. The old state's Change runs first, and the switch
    // inside it calls Leave and then Enter before Update runs on the new state; the ground's
    // Update never appears.
    const std::vector<std::string> expected = {"change 0", "leave 0 to 1", "enter 1 from 0", "update 1"};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(context->GetState(), PHYS_CHARACTER_JUMPING);
    EXPECT_EQ(context->GetPreviousState(), PHYS_CHARACTER_ON_GROUND);
    PhysCharTestExpectNear(output.velocity, {2, 0, 0}, 0.0f);
    // With the filter on, at most 10 x 0.04 of change.
    context->SetFilterParameters({1.0f, 32.0f, 10.0f});
    context->SetFilterEnable(true);
    // Already jumping, so the wish to jump changes nothing, and the state again writes 2. From the
    // input's velocity the filter lets only 0.4 of that through.
    context->Update(input, output);
    PhysCharTestExpectNear(output.velocity, {0.4f, 0, 0}, 1e-6f);
    context->Release();
}

TEST_F(PhysCharacterStateTest, StatesWithoutARegistrationAreRefused) {
    auto* context = new CPhysCharTestContext(m_manager, PHYS_CHARACTER_ON_GROUND);
    PhysCharacterInput input;
    input.velocity = {7, 8, 9};
    PhysCharacterOutput output;
    // A refused switch calls neither Leave nor Enter, as the empty log below shows, and keeps the
    // current state.
    EXPECT_FALSE(context->SetState(PHYS_CHARACTER_CLIMBING, input, output));
    EXPECT_FALSE(context->SetState(PHYS_CHARACTER_MAX_STATE_ID, input, output));
    EXPECT_EQ(context->GetState(), PHYS_CHARACTER_ON_GROUND);
    EXPECT_TRUE(m_log.empty());
    context->Release();
    // A context in a state nobody registered keeps the input's velocity.
    context = new CPhysCharTestContext(m_manager, PHYS_CHARACTER_FLYING);
    context->Update(input, output);
    PhysCharTestExpectNear(output.velocity, {7, 8, 9}, 0.0f);
    EXPECT_TRUE(m_log.empty());
    context->Release();
}

TEST_F(PhysCharacterStateTest, TheContextHoldsItsManager) {
    auto* context = new CPhysCharTestContext(m_manager, PHYS_CHARACTER_IN_AIR);
    EXPECT_EQ(m_manager->GetRefCount(), 2);
    EXPECT_EQ(context->GetStateManager(), m_manager);
    EXPECT_EQ(context->GetCharacterType(), PHYS_CHARACTER_PROXY);
    context->Release();
    // The context gives its reference back when it goes, leaving the fixture's own.
    EXPECT_EQ(m_manager->GetRefCount(), 1);
}

TEST(PhysVelocityFilterTest, CapsTheChangeAndTheSpeed) {
    struct Case {
        const char* name;
        PhysVelocityFilter filter;
        Vec3 current;
        Vec3 wanted;
        Vec3 expected;
    };
    // About 32 / 36.06 = 0.887. The wanted change of 20 is within 800 x 0.04 = 32, so only the
    // speed cap acts, and it shortens the whole vector to (26.6, 17.7) without turning it.
    const float scale = 32.0f / std::sqrt(30.0f * 30.0f + 20.0f * 20.0f);
    // The filter's numbers are gain, maximum speed and maximum acceleration. One case raises the
    // speed cap to 64 so that its result of 32 can only come from the acceleration cap of 800 x
    // 0.04.
    const Case cases[] = {
        {"within the caps", {1, 32, 800}, {1, 0, 0}, {3, 2, 0}, {3, 2, 0}},
        {"half the change at gain 0.5", {0.5f, 32, 800}, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}},
        {"acceleration 100 for 0.04 s", {1, 32, 100}, {0, 0, 0}, {0, 20, 0}, {0, 4, 0}},
        {"acceleration 800 for 0.04 s", {1, 64, 800}, {0, 0, 0}, {0, 0, 50}, {0, 0, 32}},
        {"speed 32", {1, 32, 800}, {30, 0, 0}, {30, 20, 0}, {30 * scale, 20 * scale, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysCharTestExpectNear(PhysVelocityFilterApply(c.filter, c.current, c.wanted, PHYS_STEP_SECONDS),
                               c.expected, 1e-4f);
    }
    // The defaults are the character's.
    const PhysVelocityFilter defaults;
    EXPECT_EQ(defaults.gain, 1.0f);
    EXPECT_EQ(defaults.maxVelocity, 32.0f);
    EXPECT_EQ(defaults.maxAcceleration, 800.0f);
}

TEST(PhysMovementTest, MovesTowardsTheDesiredVelocityAlongTheSurface) {
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec3 forward;
        Vec3 normal;
        Vec3 current;
        Vec3 desired;
        Vec3 surfaceVelocity;
        float gain;
        float maxDelta;
        Vec3 expected;
    };
    // The desired velocity is in the character's own frame, where -x is ahead and +y is left: (-4,
    // 0, 0) facing +x gives (4, 0, 0), and 3 to the left facing +y gives -3 along x. A gain of 0.5
    // goes half way, 2 + 0.5 x (4 - 2) = 3. The platform's speed is added, 1 + 4 = 5. When forward
    // runs along up there is no heading, and the current velocity comes back unchanged.
    const Case cases[] = {
        {"ahead", {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {-4, 0, 0}, {0, 0, 0}, 1, 1e30f, {4, 0, 0}},
        {"to the left", {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 3, 0}, {0, 0, 0}, 1, 1e30f, {-3, 0, 0}},
        {"half way", {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, {-4, 0, 0}, {0, 0, 0}, 0.5f, 1e30f, {3, 0, 0}},
        {"change capped", {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {-4, 0, 0}, {0, 0, 0}, 1, 1, {1, 0, 0}},
        {"speed off the surface kept", {1, 0, 0}, {0, 0, 1}, {0, 0, -2}, {-4, 0, 0}, {0, 0, 0}, 1, 1e30f, {4, 0, -2}},
        {"up a 45 degree slope", {1, 0, 0}, {-s, 0, s}, {0, 0, 0}, {-4, 0, 0}, {0, 0, 0}, 1, 1e30f, {4 * s, 0, 4 * s}},
        {"on a moving platform", {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {-4, 0, 0}, {1, 0, 0}, 1, 1e30f, {5, 0, 0}},
        {"forward along up", {0, 0, 1}, {0, 0, 1}, {1, 2, 3}, {-4, 0, 0}, {0, 0, 0}, 1, 1e30f, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysMovementInput input;
        input.forward = c.forward;
        input.surfaceNormal = c.normal;
        input.currentVelocity = c.current;
        input.desiredVelocity = c.desired;
        input.surfaceVelocity = c.surfaceVelocity;
        input.gain = c.gain;
        input.maxVelocityDelta = c.maxDelta;
        PhysCharTestExpectNear(PhysCharacterCalculateMovement(input), c.expected, 1e-5f);
    }
}

}  // namespace
