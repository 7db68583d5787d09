// The collision scene's casts against the same casts on a plain Bullet
// world of the same triangles: 100,000 ray casts and 10,000 sphere casts
// (the cost of the scene's clipping, layers and hit records), and 100,000
// ray casts over one terrain tile's height field against Bullet's
// btHeightfieldTerrainShape over the same samples.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Tests/TestCollideWorlds.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

using namespace MapCollide;
using namespace CoShapeTest;

namespace {

// Runs the same list of casts through our scene and through Bullet, and fails the run when the two
// hit totals drift apart. A benchmark builds both worlds, draws its segments once with
// CollideBenchRays, and hands BenchRatioLoop one lambda per side that casts the whole list and
// leaves a hit count in a local. CollideBenchCheck then compares the two counts, so the ratio
// stands for two sides that met about the same number of things. Worlds, shapes and segments are
// made outside the lambdas, which keeps their cost out of the comparison.
enum : uint32_t { COLLIDE_BENCH_RAYS = 100000, COLLIDE_BENCH_SPHERES = 10000, COLLIDE_BENCH_SAMPLES = 65 };
// The ray benchmark draws its ends from a larger box (x -12..12, y -6..6, z -3..8), so many of its
// segments cross these bounds. The sphere benchmark draws its ends from exactly this box.
const Vec3 COLLIDE_BENCH_INNER_MIN = {-8.5f, -4.5f, -2.0f};
const Vec3 COLLIDE_BENCH_INNER_MAX = {8.5f, 4.5f, 5.0f};

struct CollideBenchRay {
    Vec3 from, to;
};

// The fixed seed gives the same segments on every run of one build. Braced lists evaluate left to
// right, so the numbers are drawn as x, y, z of from and then of to. On each axis lo must not
// exceed hi, as the distributions require.
std::vector<CollideBenchRay> CollideBenchRays(uint32_t count, const Vec3& lo, const Vec3& hi) {
    std::mt19937 random(177);
    std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y), z(lo.z, hi.z);
    std::vector<CollideBenchRay> rays;
    for (uint32_t i = 0; i < count; ++i)
        rays.push_back({{x(random), y(random), z(random)}, {x(random), y(random), z(random)}});
    return rays;
}

// Fails the run when the two sides met different numbers of things.
void CollideBenchCheck(benchmark::State& state, uint32_t ours, uint32_t peer, uint32_t count) {
    // Set before the test, so the counter is filled in on a failing run too.
    state.counters["hits"] = double(ours);
    // Totals are compared, not which ray hit. For 100,000 casts the sides may differ by 200 and
    // ours must hit at least 10,000 times; for 10,000 casts the limits are 20 and 1,000. The floor
    // keeps two sides that both hit nothing from passing as equal, and the signed 64-bit casts
    // keep the subtraction from wrapping when peer is the larger.
    if (std::abs(int64_t(ours) - int64_t(peer)) > int64_t(count / 500) || ours < count / 10)
        state.SkipWithError("the scene and Bullet hit on different casts");
}

// The scene's first-hit ray casts over the rays: how many hit.
uint32_t CollideBenchSceneRays(const CollideQuerySpace& space, const std::vector<CollideBenchRay>& rays,
                               uint32_t layerMask) {
    uint32_t hits = 0;
    for (const CollideBenchRay& ray : rays) {
        CollideHit hit;
        hits += CollideRayCastFirstHit(space, nullptr, {ray.from.x, ray.from.y, ray.from.z, 0},
                                       {ray.to.x, ray.to.y, ray.to.z, 0}, layerMask, &hit);
    }
    return hits;
}

// Bullet's closest-hit ray tests over the rays: how many hit.
uint32_t CollideBenchBulletRays(btCollisionWorld& world, const std::vector<CollideBenchRay>& rays) {
    uint32_t hits = 0;
    for (const CollideBenchRay& ray : rays) {
        // A closest-hit callback remembers its hit, so each ray gets a new one; a reused callback
        // would count an earlier ray's hit again.
        CTestBulletRay bullet(btVector3(ray.from.x, ray.from.y, ray.from.z), btVector3(ray.to.x, ray.to.y, ray.to.z),
                              0);
        world.rayTest(bullet.m_rayFromWorld, bullet.m_rayToWorld, bullet);
        hits += bullet.hasHit();
    }
    return hits;
}

void BM_CollideRayCast(benchmark::State& state) {
    CTestWorlds worlds(TestSceneMeshes());
    const CollideQuerySpace space = worlds.Space(COLLIDE_BENCH_INNER_MIN, COLLIDE_BENCH_INNER_MAX);
    const std::vector<CollideBenchRay> rays = CollideBenchRays(COLLIDE_BENCH_RAYS, {-12, -6, -3}, {12, 6, 8});
    uint32_t oursHits = 0, peerHits = 0;
    // Both lambdas assign a total that starts from 0 inside the called function, so the counts are
    // right however often the loop runs them.
    BenchRatioLoop(
        state, [&] { oursHits = CollideBenchSceneRays(space, rays, 0); },
        [&] { peerHits = CollideBenchBulletRays(*worlds.Bullet(), rays); });
    CollideBenchCheck(state, oursHits, peerHits, COLLIDE_BENCH_RAYS);
}

void BM_CollideSphereCast(benchmark::State& state) {
    CTestWorlds worlds(TestSceneMeshes());
    const CollideQuerySpace space = worlds.Space(COLLIDE_BENCH_INNER_MIN, COLLIDE_BENCH_INNER_MAX);
    // Inside the inner box, so that both sides sweep the same path.
    const std::vector<CollideBenchRay> rays =
        CollideBenchRays(COLLIDE_BENCH_SPHERES, COLLIDE_BENCH_INNER_MIN, COLLIDE_BENCH_INNER_MAX);
    // Both spheres have radius 0.5. Ours is reference counted and is released after the loop;
    // Bullet's lives on the stack.
    CPhysShape* sphere = PhysShapeCreateSphere(0.5f);
    btSphereShape bulletSphere(0.5f);
    uint32_t oursHits = 0, peerHits = 0;
    BenchRatioLoop(
        state,
        [&] {
            // The count is captured by reference and added to below, so it has to restart here or
            // a second pass would double it.
            oursHits = 0;
            for (const CollideBenchRay& ray : rays) {
                CollideHit hit;
                oursHits += CollideShapeCastFirstHit(space, nullptr, sphere, {0, 0, 0, 1},
                                                     {ray.from.x, ray.from.y, ray.from.z, 0},
                                                     {ray.to.x, ray.to.y, ray.to.z, 0}, 0, &hit);
            }
        },
        [&] {
            peerHits = 0;
            for (const CollideBenchRay& ray : rays) {
                const btTransform from(btQuaternion::getIdentity(), btVector3(ray.from.x, ray.from.y, ray.from.z));
                const btTransform to(btQuaternion::getIdentity(), btVector3(ray.to.x, ray.to.y, ray.to.z));
                CTestBulletSweep bullet(from.getOrigin(), to.getOrigin(), 0);
                worlds.Bullet()->convexSweepTest(&bulletSphere, from, to, bullet);
                peerHits += bullet.hasHit();
            }
        });
    sphere->Release();
    CollideBenchCheck(state, oursHits, peerHits, COLLIDE_BENCH_SPHERES);
}

// A tile of 65 x 65 samples 0.5 kit units apart with rolling heights.
class CCollideBenchHeights final : public IPhysHeightSource {
public:
    // The result stays within 1.5 + 0.3 = 1.8 of zero, well inside the z range of -4..4 that the
    // terrain rays are drawn from. Both height fields take their samples from this function.
    float GetHeight(unsigned i, unsigned j) const override {
        return 1.5f * std::sin(float(i) * 0.21f) * std::cos(float(j) * 0.17f) + 0.3f * std::sin(float(i + j) * 0.9f);
    }
};

void BM_CollideTerrainTileRayCast(benchmark::State& state) {
    const CCollideBenchHeights heights;
    const PhysHeightFieldInfo info = {COLLIDE_BENCH_SAMPLES, COLLIDE_BENCH_SAMPLES, {0.5f, 1.0f, 0.5f}, &heights};
    CPhysShape* field = PhysShapeCreateHeightField(info);
    // Nothing but the field has been asked for yet, so this early return has nothing to release.
    if (!field) {
        state.SkipWithError("the kit made no height field");
        return;
    }
    // The field's up axis is its y: a quarter turn about x stands it on z.
    const float half = std::sqrt(0.5f);
    // The quaternion (0.707, 0, 0, 0.707) takes a field point (x, h, z) to (x, -z, h). The far
    // corner sample i = j = 64 lies at x = z = 32 and so lands at x 32, y -32.
    const Quat rotation = {half, 0, 0, half};
    PhysWorldInfo worldInfo;
    worldInfo.broadphase = {{-100, -100, -100}, {100, 100, 100}};
    CPhysWorld* world = CPhysWorld::Create(worldInfo);
    PhysBodyInfo bodyInfo;
    bodyInfo.layer = COLLIDE_LAYER_TERRAIN;
    bodyInfo.shape = field;
    bodyInfo.rotation = rotation;
    CPhysBody* body = CPhysBody::Create(bodyInfo);
    CTestEntity entity(COLLIDE_LAYER_TERRAIN);
    // The user data refers to a stack object, so entity has to live until the world and the body
    // are released below.
    body->SetUserData(CollideEntityUserData(&entity));
    world->AddBody(body);

    // Bullet's own field over the same samples, placed as the kit places it.
    std::vector<float> samples;
    float low = 0, high = 0;
    for (unsigned j = 0; j < COLLIDE_BENCH_SAMPLES; ++j) {
        for (unsigned i = 0; i < COLLIDE_BENCH_SAMPLES; ++i) {
            // With i in the inner loop, sample (i, j) lands at index j * 65 + i, the row order
            // Bullet reads. Its shape keeps the pointer instead of copying, so the vector must
            // stay alive and unchanged while bulletField is in use.
            samples.push_back(heights.GetHeight(i, j));
            // The sample is already pushed, so a size of 1 marks the first one, which seeds both
            // limits.
            low = samples.size() > 1 ? std::min(low, samples.back()) : samples.back();
            high = samples.size() > 1 ? std::max(high, samples.back()) : samples.back();
        }
    }
    btHeightfieldTerrainShape bulletField{int(COLLIDE_BENCH_SAMPLES), int(COLLIDE_BENCH_SAMPLES), samples.data(),
                                          low, high, 1, false};
    bulletField.setLocalScaling(btVector3(0.5f, 1.0f, 0.5f));
    // 65 samples span 64 gaps of 0.5, which makes 32 units.
    const float extent = 0.5f * float(COLLIDE_BENCH_SAMPLES - 1);
    btCollisionObject object;
    object.setCollisionShape(&bulletField);
    // Bullet centres a height field on its own origin, in height on the middle of low and high.
    // The right-hand transform applies first and moves the corner sample to the origin: 16 along x
    // and z, and up by the mean height. The turn then stands the field up exactly as the kit's
    // body. With the two swapped, the shift would run along the wrong axes.
    object.setWorldTransform(btTransform(btQuaternion(half, 0, 0, half)) *
                             btTransform(btQuaternion::getIdentity(),
                                         btVector3(0.5f * extent, 0.5f * (low + high), 0.5f * extent)));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    // The world keeps pointers to the object, dispatcher and broadphase and uses them in its
    // destructor, so it is declared after them.
    btCollisionWorld bullet(&dispatcher, &broadphase, &configuration);
    bullet.addCollisionObject(&object);

    // The tile covers x 0..32, y -32..0 after the turn.
    const CollideQuerySpace space = {world, {-1, -33, -5}, {33, 1, 5}};
    // The ends cover the tile's footprint exactly and reach above and below its heights. The query
    // box is a unit wider on all sides, so no segment leaves it.
    const std::vector<CollideBenchRay> rays = CollideBenchRays(COLLIDE_BENCH_RAYS, {0, -32, -4}, {32, 0, 4});
    uint32_t oursHits = 0, peerHits = 0;
    BenchRatioLoop(
        state, [&] { oursHits = CollideBenchSceneRays(space, rays, 1u << COLLIDE_LAYER_TERRAIN); },
        [&] { peerHits = CollideBenchBulletRays(bullet, rays); });
    // Released from holder to held: the world, then the body in it, then the body's shape.
    world->Release();
    body->Release();
    field->Release();
    CollideBenchCheck(state, oursHits, peerHits, COLLIDE_BENCH_RAYS);
}

// Iterations(1) fixes the number of passes through the state loop, which the library would
// otherwise choose by itself.
BENCHMARK(BM_CollideRayCast)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CollideSphereCast)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CollideTerrainTileRayCast)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "The collision scene's casts against Bullet's on the same triangles: 100,000 "
                               "rays (CollideRayCast), 10,000 spheres (CollideSphereCast), 100,000 rays over "
                               "a terrain tile against btHeightfieldTerrainShape (CollideTerrainTileRayCast):");
}
