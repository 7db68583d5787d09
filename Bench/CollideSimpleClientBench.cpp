// 1,000 simple client characters walking path queues over the ground for
// 100 steps, against as many Bullet ghost objects (btPairCachingGhostObject)
// moved along the same paths and swept down to the ground each step.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Collide/CoSimpleClient.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/TestCollideWorlds.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace MapCollide;

namespace {

// Moves the same crowd along the same paths in our scene and in a bare Bullet collision world,
// then requires all feet to be on the ground. SimpleBenchStart and SimpleBenchPoint define the
// paths for both sides. Our characters get theirs as a queue through SetPath and are driven by the
// scene's Advance, while CSimpleBenchBullet follows the points itself in Step. The final heights
// of both go through SimpleBenchCheck, and Bullet's sweeps must all have hit.
enum : uint32_t { SIMPLE_BENCH_CHARACTERS = 1000, SIMPLE_BENCH_STEPS = 100, SIMPLE_BENCH_POINTS = 40 };
// Kit units: the ground's top at z 0 over x, y 0..192; 2 by 0.1 boxes.
constexpr float kSimpleBenchHalfHeight = 1.0f;
// Half extents, as Bullet's box shape takes them; the box is placed by its centre.
constexpr float kSimpleBenchHalfWidth = 0.05f;
// The farthest a ghost may move in one step: a speed of 7.625 kit units per second times the step
// time.
constexpr float kSimpleBenchBudget = 7.625f * COLLIDE_STEP_SECONDS;

// Rows of 40 characters, 25 rows in all: x runs from 5 to 141.5 and y from 10 to 154. Paths add at
// most 40 in x and 0.5 in y, so they end by x 181.5 and stay on the 192-unit ground. Character 41
// starts at x 8.5, y 16.
Vec3 SimpleBenchStart(uint32_t i) { return {5.0f + float(i % 40) * 3.5f, 10.0f + float(i / 40) * 6.0f, 0.5f}; }
// Path point k of character i: one kit unit apart along x, swaying in y.
Vec3 SimpleBenchPoint(uint32_t i, uint32_t k) {
    const Vec3 start = SimpleBenchStart(i);
    // The k + 1 puts point 0 a full unit ahead of the start, so the first step already has
    // somewhere to go.
    return {start.x + float(k + 1), start.y + std::sin(float(k)) * 0.5f, 0.5f};
}

// How many of the feet rest on the ground.
void SimpleBenchCheck(benchmark::State& state, const std::vector<float>& feet, const char* side) {
    uint32_t grounded = 0;
    for (float z : feet)
        grounded += std::fabs(z) < 0.05f;
    // One foot farther than 0.05 from z 0, above or below, fails the run; a NaN height is not
    // counted as grounded and fails it too.
    if (grounded != feet.size())
        state.SkipWithError(side);
}

// Bullet's side: ghosts over a static ground box, each moved along its path
// by the step's budget and swept straight down.
class CSimpleBenchBullet {
public:
    CSimpleBenchBullet() : m_ground(btVector3(96, 96, 1)), m_box(btVector3(kSimpleBenchHalfWidth, kSimpleBenchHalfWidth, kSimpleBenchHalfHeight)) {
        // Has to come before ghosts are added, since it is what passes overlapping pairs on to
        // them.
        m_broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&m_ghostPairs);
        m_groundObject.setCollisionShape(&m_ground);
        // The box is 1 unit thick either way from its centre, so a centre at z -1 puts its top at
        // 0.
        m_groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(96, 96, -1)));
        // The ground has group 1 and mask 2, the ghosts group 2 and mask 1. Ground and ghosts
        // therefore pair up, and ghosts do not pair with each other.
        m_world.addCollisionObject(&m_groundObject, 1, 2);
        for (uint32_t i = 0; i < SIMPLE_BENCH_CHARACTERS; ++i) {
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            ghost->setCollisionShape(&m_box);
            const Vec3 s = SimpleBenchStart(i);
            ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, s.y, kSimpleBenchHalfHeight)));
            ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            m_world.addCollisionObject(ghost.get(), 2, 1);
            m_ghosts.push_back(std::move(ghost));
            m_next.push_back(0);
        }
        // A ghost sweeps against what its box overlaps: the ground under
        // its feet, found by the first pass.
        m_world.performDiscreteCollisionDetection();
    }
    // The ghosts and the ground object are destroyed before m_world, whose own destructor still
    // walks its objects, so all of them are removed here.
    ~CSimpleBenchBullet() {
        for (auto& ghost : m_ghosts)
            m_world.removeCollisionObject(ghost.get());
        m_world.removeCollisionObject(&m_groundObject);
    }

    void Step() {
        for (uint32_t i = 0; i < SIMPLE_BENCH_CHARACTERS; ++i) {
            btVector3 at = m_ghosts[i]->getWorldTransform().getOrigin();
            // Past the last point a ghost stands still but is still swept, so the number of sweeps
            // per step stays the same.
            if (m_next[i] < SIMPLE_BENCH_POINTS) {
                const Vec3 p = SimpleBenchPoint(i, m_next[i]);
                // The target takes the ghost's own height, so the distance is measured on the
                // level and the path's z of 0.5 plays no part.
                btVector3 to(p.x, p.y, at.z());
                const btScalar d = (to - at).length();
                // A point within the budget is reached exactly and the rest of the budget is
                // dropped. A distance of 0 also comes this way, so the division below cannot meet
                // it.
                if (d <= kSimpleBenchBudget)
                    ++m_next[i];
                else
                    to = at + (to - at) * (kSimpleBenchBudget / d);
                at = to;
            }
            // With the centre at z 1 the sweep runs from 3.5 down to -1.5, taking the box's base
            // from 2.5 to -2.5 and through the ground's top at 0.
            const btTransform from(btQuaternion::getIdentity(), at + btVector3(0, 0, 2.5f));
            const btTransform down(btQuaternion::getIdentity(), at - btVector3(0, 0, 2.5f));
            btCollisionWorld::ClosestConvexResultCallback hit(from.getOrigin(), down.getOrigin());
            // The sweep meets what the ghost meets: the ground (the
            // callback's own filter, of group 1, would pass it by).
            const btBroadphaseProxy* proxy = m_ghosts[i]->getBroadphaseHandle();
            hit.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
            hit.m_collisionFilterMask = proxy->m_collisionFilterMask;
            // The ghost tests just the objects in its own overlap list, not the whole world, so
            // the list must be current.
            m_ghosts[i]->convexSweepTest(&m_box, from, down, hit);
            ++m_sweeps;
            if (hit.hasHit()) {
                ++m_hits;
                // The contact lies on the ground's top, near z 0, which puts the centre near 1 and
                // the base back on the ground.
                at.setZ(hit.m_hitPointWorld.z() + kSimpleBenchHalfHeight);
            }
            m_ghosts[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        }
        // Brings the overlap lists up to date after all moves, ready for the next call's sweeps.
        // The constructor does the same for the first call.
        m_world.performDiscreteCollisionDetection();
    }
    // Whether every sweep met the ground.
    bool EverySweepHit() const { return m_sweeps > 0 && m_hits == m_sweeps; }
    std::vector<float> Feet() const {
        std::vector<float> feet;
        for (const auto& ghost : m_ghosts)
            feet.push_back(float(ghost->getWorldTransform().getOrigin().z()) - kSimpleBenchHalfHeight);
        return feet;
    }

private:
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    btGhostPairCallback m_ghostPairs;
    // Built from the addresses of the three members above, so it must stay declared after them.
    btCollisionWorld m_world{&m_dispatcher, &m_broadphase, &m_configuration};
    btBoxShape m_ground;
    btBoxShape m_box;
    btCollisionObject m_groundObject;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> m_ghosts;
    // Index of the next path point for the ghost at the same position in m_ghosts;
    // SIMPLE_BENCH_POINTS means the path is finished.
    std::vector<uint32_t> m_next;
    // Sweeps and hits add up over all steps and passes, so a single miss at any time shows in
    // EverySweepHit.
    uint64_t m_sweeps = 0;
    uint64_t m_hits = 0;
};

void BM_CollideSimpleClientWalk(benchmark::State& state) {
    PhysMemoryStart();
    std::unique_ptr<CCollideScene> scene(CollideSceneNew(nullptr, CollideTest::COLLIDE_TEST_SETUP));
    CoShapeTest::CTestEntity groundEntity(COLLIDE_LAYER_TERRAIN);
    // The same slab as Bullet's ground: half extents 96, 96, 1 centred at z -1, with its top at 0.
    CPhysShape* groundShape = PhysShapeCreateBox({96, 96, 1});
    PhysBodyInfo info;
    info.layer = COLLIDE_LAYER_TERRAIN;
    info.shape = groundShape;
    info.position = {96, 96, -1};
    CPhysBody* ground = CPhysBody::Create(info);
    groundShape->Release();
    ground->SetUserData(CollideEntityUserData(&groundEntity));
    scene->AddEntity(ground);
    std::vector<std::string> log;
    CollideTest::CTestAgentWorld agent(&log, "bench");
    std::vector<CColliderCharacterSimpleClient*> characters;
    for (uint32_t i = 0; i < SIMPLE_BENCH_CHARACTERS; ++i) {
        const Vec3 s = SimpleBenchStart(i);
        // The start lies 0.5 above the ground, as do the path points, yet the check wants feet
        // within 0.05 of it. The scene has to bring the characters down itself.
        auto* c = CollideCreateCharacterSimpleClient(scene.get(), 0, PhysPointToGame({s.x, s.y, s.z, 0}), 64.0f,
                                                     16.0f, 45.0f, &agent);
        c->EnterScene();
        std::vector<Point3f> path;
        for (uint32_t k = 0; k < SIMPLE_BENCH_POINTS; ++k) {
            const Vec3 p = SimpleBenchPoint(i, k);
            path.push_back(PhysPointToGame({p.x, p.y, p.z, 0}));
        }
        c->SetPath(path, 0);
        characters.push_back(c);
    }
    CSimpleBenchBullet bullet;
    BenchRatioLoop(
        state,
        [&] {
            for (uint32_t step = 0; step < SIMPLE_BENCH_STEPS; ++step)
                scene->Advance(COLLIDE_STEP_SECONDS);
        },
        [&] {
            for (uint32_t step = 0; step < SIMPLE_BENCH_STEPS; ++step)
                bullet.Step();
        });
    std::vector<float> feet;
    for (CColliderCharacterSimpleClient* c : characters)
        feet.push_back(PhysVecFromGame(c->GetWorldPosition()).z);
    SimpleBenchCheck(state, feet, "a simple client character is off the ground");
    SimpleBenchCheck(state, bullet.Feet(), "a Bullet ghost is off the ground");
    if (!bullet.EverySweepHit())
        state.SkipWithError("a Bullet ghost's sweep missed the ground");
    // groundEntity, log and agent are declared after the scene and so die before it. The
    // characters and the ground body must leave the scene here, while what they refer to still
    // exists.
    for (CColliderCharacterSimpleClient* c : characters)
        c->Destroy();
    scene->RemoveEntityUnbatched(ground);
    ground->Release();
}

BENCHMARK(BM_CollideSimpleClientWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "1,000 simple client characters walking path queues for 100 steps against as many "
                               "Bullet ghost objects swept down to the ground each step (CollideSimpleClientWalk):");
}
