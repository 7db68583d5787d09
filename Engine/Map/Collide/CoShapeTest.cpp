/*
 * Feeds seeded random rays, swept spheres and resting spheres to the scene's queries and to
 * Bullet, and compares the answers; hand-made cases then cover segment clipping, misses and the
 * order of hit lists. The fixture builds both worlds from the same meshes and a query space
 * limited to an inner box, so the sphere sweep clips its path to that box before giving it to
 * Bullet. Kit positions are multiplied by 32 and flipped in z before they are compared with game
 * positions.
 */
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"

#include "Tests/TestCollideWorlds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// The scene's casts against a plain Bullet world of the same triangles:
// hit or miss, layer, fraction, normal, the distance from the unclipped
// start and the game-unit positions agree.

using namespace MapCollide;
using namespace CoShapeTest;

namespace {

// Game units: x, y as kit * 32, z negated.
Vec3 CoShapeTestGame(const btVector3& kit) { return {kit.x() * 32.0f, kit.y() * 32.0f, -kit.z() * 32.0f}; }

void CoShapeTestNear(const Vec3& a, const Vec3& b, float tolerance, const char* what, int ray) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what << " ray " << ray;
    EXPECT_NEAR(a.y, b.y, tolerance) << what << " ray " << ray;
    EXPECT_NEAR(a.z, b.z, tolerance) << what << " ray " << ray;
}

struct CoShapeTestRay {
    Vec3 from, to;
};

// Rays from above and around the scene, many starting or ending outside
// the inner box of +-8.5 x +-4.5 x (-2, 5), which holds all the geometry.
std::vector<CoShapeTestRay> CoShapeTestRays(uint32_t count, uint32_t seed) {
    // A fixed seed gives the same rays on each run, so the ray number in a failure message leads
    // back to the same ray.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-12, 12), y(-6, 6), z(-3, 8);
    std::vector<CoShapeTestRay> rays;
    // Braced lists evaluate their elements left to right, which fixes which random draw becomes
    // which coordinate; plain function arguments would leave that order open.
    for (uint32_t i = 0; i < count; ++i)
        rays.push_back({{x(random), y(random), z(random)}, {x(random), y(random), z(random)}});
    return rays;
}

// These bounds shape m_space and are passed again to CollideClipSegment in the tests; both uses
// must agree, or the computed start offset would describe another cut.
const Vec3 CO_SHAPE_TEST_INNER_MIN = {-8.5f, -4.5f, -2.0f};
const Vec3 CO_SHAPE_TEST_INNER_MAX = {8.5f, 4.5f, 5.0f};

PhysPoint CoShapeTestPoint(const Vec3& v) { return {v.x, v.y, v.z, 0}; }
btVector3 CoShapeTestBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

class CoShapeBulletTest : public ::testing::Test {
protected:
    // Declared before m_space, whose initializer calls into it; members are initialized in
    // declaration order.
    CTestWorlds m_worlds{TestSceneMeshes()};
    CollideQuerySpace m_space = m_worlds.Space(CO_SHAPE_TEST_INNER_MIN, CO_SHAPE_TEST_INNER_MAX);
};

TEST_F(CoShapeBulletTest, RayCastsAgreeWithBulletsRayTest) {
    // A mask of 0 is not a mask that hits nothing: the straight-down ray of a later test hits
    // layer 11 with it. Five masks over 400 rays make 2000 casts.
    const uint32_t masks[] = {COLLIDE_DEFAULT_LAYER_MASK, 0x1000, 0x4800, 0x8, 0};
    const std::vector<CoShapeTestRay> rays = CoShapeTestRays(400, 77);
    uint32_t hits = 0, clipped = 0;
    for (const uint32_t mask : masks) {
        for (int r = 0; r < int(rays.size()); ++r) {
            const CoShapeTestRay& ray = rays[size_t(r)];
            CTestBulletRay bullet(CoShapeTestBt(ray.from), CoShapeTestBt(ray.to), mask);
            m_worlds.Bullet()->rayTest(bullet.m_rayFromWorld, bullet.m_rayToWorld, bullet);
            const bool bulletHit = bullet.hasHit();
            CollideHit hit;
            const bool ours = CollideRayCastFirstHit(m_space, nullptr, CoShapeTestPoint(ray.from),
                                                     CoShapeTestPoint(ray.to), mask, &hit);
            // This must stop the test on a mismatch, since the lines below read Bullet's
            // m_collisionObject, which is null when it hit nothing.
            ASSERT_EQ(ours, bulletHit) << "mask " << mask << " ray " << r;
            if (!ours) {
                EXPECT_EQ(hit.layer, 0);
                EXPECT_EQ(hit.distance, 0.0f);
                continue;
            }
            ++hits;
            EXPECT_EQ(hit.layer, bullet.m_collisionObject->getUserIndex()) << r;
            // Kit length times 32, so in game units. The tolerance below grows with it: a ray of
            // 10 kit units is 320 long and may differ by 0.64.
            const float length = MathLength(ray.to - ray.from) * 32.0f;
            EXPECT_NEAR(hit.distance, bullet.m_closestHitFraction * length, 2e-3f * length) << r;
            CoShapeTestNear(hit.position, CoShapeTestGame(bullet.m_hitPointWorld), 0.05f, "position", r);
            // A ray has no thickness, so contact and position are the same point; in the sphere
            // sweep they differ.
            EXPECT_EQ(hit.contact, hit.position);
            const btVector3 normal = bullet.m_hitNormalWorld.normalized();
            CoShapeTestNear(hit.normal, {normal.x(), normal.y(), -normal.z()}, 1e-3f, "normal", r);
            EXPECT_GE(hit.fraction, 0.0f);
            EXPECT_LE(hit.fraction, 1.0f);
            CollideSegment segment;
            CollideClipSegment(ray.from, ray.to, CO_SHAPE_TEST_INNER_MIN, CO_SHAPE_TEST_INNER_MAX, &segment);
            clipped += segment.startOffset > 0.0f;
        }
    }
    // The table must exercise hits and clipped starts.
    EXPECT_GT(hits, 200u);
    EXPECT_GT(clipped, 50u);
}

// The nearest entry of the full list must be as far away as the hit of the single cast, and both
// must agree on whether there is a hit.
TEST_F(CoShapeBulletTest, AllHitsHoldTheFirstHit) {
    const std::vector<CoShapeTestRay> rays = CoShapeTestRays(200, 78);
    for (int r = 0; r < int(rays.size()); ++r) {
        const CoShapeTestRay& ray = rays[size_t(r)];
        CollideHit first;
        std::vector<CollideHit> all;
        const bool hitFirst = CollideRayCastFirstHit(m_space, nullptr, CoShapeTestPoint(ray.from),
                                                     CoShapeTestPoint(ray.to), 0, &first);
        const bool hitAll = CollideRayCastAllHits(m_space, nullptr, CoShapeTestPoint(ray.from),
                                                  CoShapeTestPoint(ray.to), 0, &all);
        ASSERT_EQ(hitFirst, hitAll) << r;
        if (!hitAll)
            continue;
        // Searched for rather than read from the front, so this check does not rely on the list
        // being sorted.
        float nearest = all[0].distance;
        for (const CollideHit& hit : all)
            nearest = std::min(nearest, hit.distance);
        EXPECT_NEAR(nearest, first.distance, 1e-3f) << r;
    }
    // Hits are appended: a list that held one reports true after a miss.
    std::vector<CollideHit> held(1);
    EXPECT_TRUE(CollideRayCastAllHits(m_space, nullptr, {20, 20, 20, 0}, {21, 21, 21, 0}, 0, &held));
    EXPECT_EQ(held.size(), 1u);
}

TEST_F(CoShapeBulletTest, SphereCastsAgreeWithBulletsConvexSweep) {
    const float radius = 0.5f;
    CPhysShape* sphere = PhysShapeCreateSphere(radius);
    btSphereShape bulletSphere(radius);
    const std::vector<CoShapeTestRay> rays = CoShapeTestRays(300, 79);
    uint32_t hits = 0, same = 0;
    for (int r = 0; r < int(rays.size()); ++r) {
        const CoShapeTestRay& ray = rays[size_t(r)];
        CollideSegment segment;
        // The clip looks at the centre's path only, so a sphere whose centre stays outside the box
        // must miss even where its surface would reach in.
        if (!CollideClipSegment(ray.from, ray.to, CO_SHAPE_TEST_INNER_MIN, CO_SHAPE_TEST_INNER_MAX, &segment)) {
            CollideHit hit;
            EXPECT_FALSE(CollideShapeCastFirstHit(m_space, nullptr, sphere, {0, 0, 0, 1},
                                                  CoShapeTestPoint(ray.from), CoShapeTestPoint(ray.to),
                                                  COLLIDE_DEFAULT_LAYER_MASK, &hit));
            continue;
        }
        // Bullet sweeps the same clipped path.
        const btTransform from(btQuaternion::getIdentity(), CoShapeTestBt(segment.from));
        const btTransform to(btQuaternion::getIdentity(), CoShapeTestBt(segment.to));
        CTestBulletSweep bullet(from.getOrigin(), to.getOrigin(), COLLIDE_DEFAULT_LAYER_MASK);
        m_worlds.Bullet()->convexSweepTest(&bulletSphere, from, to, bullet);
        CollideHit hit;
        const bool ours = CollideShapeCastFirstHit(m_space, nullptr, sphere, {0, 0, 0, 1}, CoShapeTestPoint(ray.from),
                                                   CoShapeTestPoint(ray.to), COLLIDE_DEFAULT_LAYER_MASK, &hit);
        ASSERT_EQ(ours, bullet.hasHit()) << r;
        // The fast cast finds the same contact in kit space.
        Vec4 fastAt, fastNormal;
        ASSERT_EQ(CollideShapeCastFirstHitFast(m_space, nullptr, sphere, {0, 0, 0, 1}, ray.from, ray.to,
                                               COLLIDE_DEFAULT_LAYER_MASK, &fastAt, &fastNormal),
                  ours)
            << r;
        if (!ours) {
            // A miss must zero the contact rather than leave it unset.
            EXPECT_EQ(fastAt, (Vec4{0, 0, 0, 0}));
            continue;
        }
        CoShapeTestNear({fastAt.x * 32.0f, fastAt.y * 32.0f, -fastAt.z * 32.0f}, hit.contact, 1e-3f, "fast", r);
        EXPECT_NEAR(-fastNormal.z, hit.normal.z, 1e-5f) << r;
        ++hits;
        EXPECT_EQ(hit.layer, bullet.m_hitCollisionObject->getUserIndex()) << r;
        // Both fractions run along the clipped segment, as Bullet was given only that part of the
        // path.
        EXPECT_NEAR(hit.fraction, bullet.m_closestHitFraction, 1e-3f) << r;
        EXPECT_NEAR(hit.distance, (bullet.m_closestHitFraction + segment.startOffset) * 32.0f, 0.05f) << r;
        // hit.position is the sphere's centre at the moment of touch, while hit.contact is the
        // touched point on the surface.
        const btVector3 centre = from.getOrigin().lerp(to.getOrigin(), bullet.m_closestHitFraction);
        CoShapeTestNear(hit.position, CoShapeTestGame(centre), 0.05f, "centre", r);
        // Where the sphere meets two triangles of the ground at one fraction,
        // each side may report the other's contact and normal; most agree
        // exactly.
        const btVector3 normal = bullet.m_hitNormalWorld.normalized();
        const Vec3 bulletNormal = {normal.x(), normal.y(), -normal.z()};
        const Vec3 bulletContact = CoShapeTestGame(bullet.m_hitPointWorld);
        // Counts hits whose contacts lie within 0.05 game units and whose normals are less than
        // about 0.8 degrees apart.
        same += MathLength(hit.contact - bulletContact) < 0.05f && MathDot(hit.normal, bulletNormal) > 0.9999f;
    }
    EXPECT_GT(hits, 100u);
    // Integer arithmetic: 101 hits would need more than 80 such matches.
    EXPECT_GT(same, hits * 8 / 10) << same << " of " << hits;
    sphere->Release();
}

// Places a sphere at 300 random spots and compares the layers of what it overlaps, as sorted
// lists, with Bullet's contacts.
TEST_F(CoShapeBulletTest, PenetrationsAgreeWithBulletsContactTest) {
    const float radius = 0.75f;
    CPhysShape* sphere = PhysShapeCreateSphere(radius);
    btSphereShape bulletSphere(radius);
    std::mt19937 random(80);
    std::uniform_real_distribution<float> x(-7, 7), y(-3.5f, 3.5f), z(-1.5f, 4);
    uint32_t touching = 0, severalTiles = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec3 at = {x(random), y(random), z(random)};
        btCollisionObject probe;
        probe.setCollisionShape(&bulletSphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), CoShapeTestBt(at)));
        probe.setUserIndex(-1);
        CTestBulletContacts bullet;
        m_worlds.Bullet()->contactTest(&probe, bullet);
        std::vector<int32_t> expected;
        uint32_t tiles = 0;
        for (const btCollisionObject* object : bullet.bodies) {
            tiles += object->getUserIndex() == int(COLLIDE_LAYER_TERRAIN);
            // Bullet reports each terrain tile as its own body, but the scene is expected to
            // report the terrain once. So tiles is raised first and only the first tile is pushed:
            // two tiles and one other body leave two expected entries.
            if (object->getUserIndex() != int(COLLIDE_LAYER_TERRAIN) || tiles == 1)
                expected.push_back(object->getUserIndex());
        }
        std::vector<CollidePenetration> ours;
        const bool any = CollideShapeGetPenetrations(m_space, sphere, {0, 0, 0, 1}, at, &ours);
        std::vector<int32_t> layers;
        for (const CollidePenetration& p : ours)
            layers.push_back(p.layer);
        // The check is not about order, so both lists are sorted. Repeats from other layers stay
        // in, so a body reported twice or missed still fails.
        std::sort(layers.begin(), layers.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(layers, expected) << i;
        EXPECT_EQ(any, !expected.empty()) << i;
        EXPECT_EQ(CollideShapeHasPenetration(m_space, sphere, {0, 0, 0, 1}, at), !expected.empty()) << i;
        touching += any;
        severalTiles += tiles > 1;
    }
    EXPECT_GT(touching, 30u);
    EXPECT_GT(severalTiles, 0u);
    sphere->Release();
}

struct CoShapeClipCase {
    Vec3 from, to;
    bool kept;
    Vec3 clippedFrom, clippedTo;
    // The length cut off the start, not a fraction: from -3 to 0 with the face at -1 gives 2.
    float offset;
};

TEST(CoShapeClip, SegmentsAreCutToTheBoxBySlabs) {
    const Vec3 lo = {-1, -1, -1}, hi = {1, 1, 1};
    // In the last case x enters its slab at two thirds of the way, while y has already left its
    // slab at one third, so the two spans do not overlap.
    const CoShapeClipCase cases[] = {
        {{-0.5f, 0, 0}, {0.5f, 0, 0}, true, {-0.5f, 0, 0}, {0.5f, 0, 0}, 0},
        // On the faces counts as inside.
        {{-1, 1, 1}, {1, -1, -1}, true, {-1, 1, 1}, {1, -1, -1}, 0},
        {{-3, 0, 0}, {0, 0, 0}, true, {-1, 0, 0}, {0, 0, 0}, 2},
        {{-3, 0, 0}, {3, 0, 0}, true, {-1, 0, 0}, {1, 0, 0}, 2},
        {{0, 0, 5}, {0, 0, -5}, true, {0, 0, 1}, {0, 0, -1}, 4},
        // Wholly outside, parallel to a face, or passing a corner.
        {{-3, 2, 0}, {3, 2, 0}, false, {}, {}, 0},
        {{2, 0, 0}, {5, 0, 0}, false, {}, {}, 0},
        {{-3, 0, 0}, {0, 3, 0}, false, {}, {}, 0},
    };
    for (const CoShapeClipCase& c : cases) {
        CollideSegment segment = {};
        ASSERT_EQ(CollideClipSegment(c.from, c.to, lo, hi, &segment), c.kept) << c.from.x << " " << c.to.x;
        if (!c.kept)
            continue;
        EXPECT_NEAR(MathLength(segment.from - c.clippedFrom), 0.0f, 1e-5f);
        EXPECT_NEAR(MathLength(segment.to - c.clippedTo), 0.0f, 1e-5f);
        EXPECT_NEAR(segment.startOffset, c.offset, 1e-5f);
    }
}

TEST_F(CoShapeBulletTest, RaysOutsideTheBoxMissWithAZeroRecord) {
    CollideHit hit;
    // Filling with 0xAB first shows that a miss overwrites the whole record, since a fresh one
    // might be zero already.
    std::memset(&hit, 0xAB, sizeof(hit));
    EXPECT_FALSE(CollideRayCastFirstHit(m_space, nullptr, {-20, 0, 0, 0}, {-10, 0, 0, 0}, 0, &hit));
    const CollideHit zero = {};
    EXPECT_EQ(std::memcmp(&hit, &zero, sizeof(hit)), 0);
    CollideFastHit fast;
    std::memset(&fast, 0xAB, sizeof(fast));
    EXPECT_FALSE(CollideRayCastFirstHitFast(m_space, nullptr, {-20, 0, 0}, {-10, 0, 0}, 0, &fast));
    EXPECT_EQ(fast.fraction, 0.0f);
    EXPECT_EQ(fast.position, (Vec4{0, 0, 0, 0}));
    // A ray from far above the box straight down: the distance counts from
    // the caller's start.
    EXPECT_TRUE(CollideRayCastFirstHit(m_space, nullptr, {-2, -1, 20, 0}, {-2, -1, -5, 0}, 0, &hit));
    EXPECT_EQ(hit.layer, 11);
    // 17 kit units, or 544 game units. Counted from the clipped start at z = 5 it would be only
    // 64.
    EXPECT_NEAR(hit.distance, (20.0f - 3.0f) * 32.0f, 1e-2f);
    EXPECT_NEAR(hit.position.z, -3.0f * 32.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    EXPECT_TRUE(CollideRayCastFirstHitFast(m_space, nullptr, {-2, -1, 20}, {-2, -1, -5}, 0, &fast));
    // The fast record stays in kit space with z up, so the same hit reads 3 here and -96 above.
    EXPECT_NEAR(fast.position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(fast.normal.z, 1.0f, 1e-5f);
}

// Two planted entries, one farther and one nearer than the real hits, show that old and new hits
// are sorted together. Unlike the ray version, this cast returns false when it adds nothing to a
// list that already holds hits.
TEST_F(CoShapeBulletTest, ShapeCastAllHitsSortsTheWholeList) {
    CPhysShape* sphere = PhysShapeCreateSphere(0.25f);
    std::vector<CollideHit> hits(2);
    hits[0].distance = 1e6f;
    hits[1].distance = -1.0f;
    // Nothing added: false, the list as it was.
    EXPECT_FALSE(CollideShapeCastAllHits(m_space, nullptr, sphere, {0, 0, 0, 1}, {-20, 0, 0, 0}, {-10, 0, 0, 0},
                                         0, &hits));
    // Still in front, so a cast that adds nothing does not sort the list either.
    EXPECT_EQ(hits[0].distance, 1e6f);
    EXPECT_TRUE(CollideShapeCastAllHits(m_space, nullptr, sphere, {0, 0, 0, 1}, {-6, -1, 2, 0},
                                        {6, -1, 2, 0}, 0, &hits));
    ASSERT_GT(hits.size(), 2u);
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    EXPECT_EQ(hits.front().distance, -1.0f);
    EXPECT_EQ(hits.back().distance, 1e6f);
    sphere->Release();
}

} // namespace
