// 200 characters walking 1,000 steps each over hills with props: the
// character collider over the kit's proxy against Bullet's
// btKinematicCharacterController doing the same walks in a plain Bullet
// world of the same triangles. On the open tile Bullet's characters walk
// off its edges and fall, while the scene holds its own inside its bounds;
// on the fenced tile both walk, slide along the fence and stay on the
// ground, which the run checks.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Tests/TestCollideWorlds.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace MapCollide;
using namespace CoShapeTest;

namespace {

// Walks the same characters over the same meshes in two worlds and compares the time taken.
// CharBenchMeshes and CharBenchWalkers give plain data in kit units, from which CCharBenchScene
// and CCharBenchBullet each build their world in the constructor. CharBenchWalk then calls Step
// 1,000 times per pass on either side, and on the fenced tile reads Feet from both for
// CharBenchCheck. Positions live in the two worlds and are not reset, so a further pass would walk
// on from where the last one ended.
enum : uint32_t { CHAR_BENCH_CHARACTERS = 200, CHAR_BENCH_STEPS = 1000, CHAR_BENCH_CELLS = 60 };
// Radius and height are in kit units. Our side multiplies them by 32 for game units, giving 16 and
// 64.
constexpr float kCharBenchRadius = 0.5f;
constexpr float kCharBenchHeight = 2.0f;

// Distance from the tile's edge to the fence's inner face. CharBenchMeshes builds the walls from
// it and CharBenchCheck tests against it, so both stay in agreement.
constexpr float kCharBenchFenceInner = 2.0f;

std::vector<CTestMesh> CharBenchMeshes(bool fenced) {
    std::vector<CTestMesh> meshes = {TestGroundTile(0, 0, CHAR_BENCH_CELLS, 1.0f)};
    for (int i = 0; i < 8; ++i) {
        // The blocks start at x 6, 12 and so on up to 48, in two rows. At widths of 2 and 3 they
        // leave gaps of 4 and 3 units, enough for a character 1 unit wide. Their bases at z -1 lie
        // below the ground, which is no lower than 0.05 * 6 - 0.6 = -0.3 there.
        const float x = 6.0f + 6.0f * float(i);
        meshes.push_back(TestBlock(COLLIDE_LAYER_PROP, {x, 10, -1}, {x + 2, 14, 3.5f}));
        meshes.push_back(TestBlock(COLLIDE_LAYER_PROP, {x, 30, -1}, {x + 3, 33, 3.0f}));
    }
    if (fenced) {
        // Walls higher than a step, their inner faces 2 units inside the tile.
        const float lo = kCharBenchFenceInner, hi = float(CHAR_BENCH_CELLS) - kCharBenchFenceInner;
        // The two walls across x run from y 1 to 59 and the two across y fill x 2 to 58 between
        // them, so the corners are closed. The ground stays between -0.6 and 3.6, so a base at -2
        // leaves no gap beneath and a top at 8 stands at least 4.4 above it.
        meshes.push_back(TestBlock(COLLIDE_LAYER_PROP, {lo - 1, lo - 1, -2}, {lo, hi + 1, 8}));
        meshes.push_back(TestBlock(COLLIDE_LAYER_PROP, {hi, lo - 1, -2}, {hi + 1, hi + 1, 8}));
        meshes.push_back(TestBlock(COLLIDE_LAYER_PROP, {lo, lo - 1, -2}, {hi, lo, 8}));
        meshes.push_back(TestBlock(COLLIDE_LAYER_PROP, {lo, hi, -2}, {hi, hi + 1, 8}));
    }
    return meshes;
}

// The ground's height at a point (as the tile's vertices give it).
float CharBenchGround(float x, float y) {
    // Has to keep the same formula as the tile's vertices. Between vertices the triangles are flat
    // while this surface curves, so the two differ slightly there.
    return 0.6f * std::sin(x * 0.35f) * std::cos(y * 0.27f) + 0.05f * x;
}

// The start is the point at the feet, and the direction is level and of unit length, so the speed
// alone sets the stride.
struct CharBenchWalker {
    Vec3 start;
    Vec3 direction;
};

std::vector<CharBenchWalker> CharBenchWalkers() {
    std::vector<CharBenchWalker> walkers;
    for (uint32_t i = 0; i < CHAR_BENCH_CHARACTERS; ++i) {
        // A grid of 20 by 10: x runs from 5 to 52.5 and y from 5 to 50, all inside the fence.
        // Walker 25 has column 5 and row 1, which gives x 17.5 and y 10. The integer division i /
        // 20 gives the row.
        const float x = 5.0f + float(i % 20) * 2.5f, y = 5.0f + float(i / 20) * 5.0f;
        const float angle = float(i) * 0.7f;
        // Walkers start 1.5 above the ground and have to fall before they walk on it.
        walkers.push_back({{x, y, CharBenchGround(x, y) + 1.5f}, {std::cos(angle), std::sin(angle), 0}});
    }
    return walkers;
}

// Our side: the collision scene with the meshes' bodies and the characters.
class CCharBenchScene {
public:
    CCharBenchScene(const std::vector<CTestMesh>& meshes, const std::vector<CharBenchWalker>& walkers) {
        PhysMemoryStart();
        // The 60 cells make 1,920 game units. The setup's first two rectangles use that size,
        // while its last box is in kit units.
        const float size = float(CHAR_BENCH_CELLS) * 32.0f;
        const CollideSceneSetup setup = {{0, 0, size, size}, {0, 0, size, size}, {0, 0, -10}, {60, 60, 10}};
        m_scene.reset(CollideSceneNew(nullptr, setup));
        for (const CTestMesh& mesh : meshes) {
            // The body is given the entity's address, so entities are held by pointer and stay put
            // when the vector grows.
            m_entities.push_back(std::make_unique<CTestEntity>(mesh.layer));
            m_bodies.push_back(TestKitBody(mesh, m_entities.back().get()));
            m_scene->AddEntity(m_bodies.back());
        }
        for (const CharBenchWalker& walker : walkers) {
            CharacterSetup character;
            character.position = PhysPointToGame({walker.start.x, walker.start.y, walker.start.z, 0});
            character.radius = kCharBenchRadius * 32.0f;
            character.height = kCharBenchHeight * 32.0f;
            auto* collider = new CColliderCharacter(m_scene.get(), nullptr, character);
            m_characters.push_back(collider);
            // The collider enters the scene before it gets its direction, which then stays the
            // same for the whole walk.
            collider->EnterScene();
            collider->SetMoveDirection({walker.direction.x, walker.direction.y, 0}, 0);
        }
    }
    // The scene goes first, while the bodies and entities it refers to still exist. Then this
    // side's references to the bodies are given up, and the entities go last, with the members.
    // The character pointers are dead once the scene is reset.
    ~CCharBenchScene() {
        m_scene.reset();
        for (CPhysBody* body : m_bodies)
            body->Release();
    }
    void Step() { m_scene->Advance(COLLIDE_STEP_SECONDS); }
    std::vector<Vec3> Feet() const {
        std::vector<Vec3> feet;
        for (const CColliderCharacter* character : m_characters)
            feet.push_back(character->GetKitWorldPosition());
        return feet;
    }

private:
    // The scene owns them.
    std::vector<CColliderCharacter*> m_characters;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
    std::vector<CPhysBody*> m_bodies;
    std::unique_ptr<CCollideScene> m_scene;
};

// Bullet's side: a plain Bullet world of the same triangles and a
// kinematic character controller per walker, stepped as a dynamics world
// steps its actions.
class CCharBenchBullet {
public:
    CCharBenchBullet(const std::vector<CTestMesh>& meshes, const std::vector<CharBenchWalker>& walkers)
        : m_worlds(meshes) {
        // Must be set before the first ghost is added, or the ghosts would not be told of their
        // overlaps.
        m_worlds.Bullet()->getBroadphase()->getOverlappingPairCache()->setInternalGhostPairCallback(&m_ghostCallback);
        // Bullet's capsule height leaves out the two round ends: 2.0 - 2 * 0.5 = 1.0 for the
        // straight part. All walkers share this one shape.
        m_capsule = std::make_unique<btCapsuleShapeZ>(kCharBenchRadius, kCharBenchHeight - 2 * kCharBenchRadius);
        for (const CharBenchWalker& walker : walkers)
            AddWalker(walker);
    }
    // The ghosts are destroyed before m_worlds, so they are taken out here; otherwise the world
    // would be left with pointers to freed objects.
    ~CCharBenchBullet() {
        for (auto& ghost : m_ghosts)
            m_worlds.Bullet()->removeCollisionObject(ghost.get());
    }
    void Step() {
        btCollisionWorld* world = m_worlds.Bullet();
        // Refreshes the ghosts' overlaps first, because the controllers sweep against what their
        // ghosts overlap.
        world->performDiscreteCollisionDetection();
        for (auto& controller : m_controllers)
            controller->updateAction(world, COLLIDE_STEP_SECONDS);
    }
    std::vector<Vec3> Feet() const {
        std::vector<Vec3> feet;
        for (const auto& ghost : m_ghosts) {
            // Bullet places a capsule by its centre, so half the height, 1.0, comes off to give
            // the feet. AddWalker adds the same amount at the start.
            const btVector3& centre = ghost->getWorldTransform().getOrigin();
            feet.push_back({centre.x(), centre.y(), centre.z() - kCharBenchHeight * 0.5f});
        }
        return feet;
    }

private:
    void AddWalker(const CharBenchWalker& walker) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3(walker.start.x, walker.start.y,
                                                       walker.start.z + kCharBenchHeight * 0.5f)));
        ghost->setCollisionShape(m_capsule.get());
        ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        auto controller =
            std::make_unique<btKinematicCharacterController>(ghost.get(), m_capsule.get(), CHARACTER_STEP_HEIGHT,
                                                             btVector3(0, 0, 1));
        controller->setGravity(btVector3(0, 0, CHARACTER_DEFAULT_GRAVITY));
        // The controller takes the displacement for one step, not a velocity, so the speed is
        // multiplied by the step time.
        const float stride = CHARACTER_DEFAULT_MOVE_SPEED * COLLIDE_STEP_SECONDS;
        controller->setWalkDirection(btVector3(walker.direction.x, walker.direction.y, 0) * stride);
        // The mask lacks the character group, so these ghosts pass through one another.
        m_worlds.Bullet()->addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                                              btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        m_ghosts.push_back(std::move(ghost));
        m_controllers.push_back(std::move(controller));
    }

    // Outlives the world, whose pair cache calls it to the end.
    btGhostPairCallback m_ghostCallback;
    CTestWorlds m_worlds;
    std::unique_ptr<btCapsuleShapeZ> m_capsule;
    // Ghosts and controllers hold raw pointers to the capsule, and controllers to their ghosts.
    // Members are destroyed in reverse order, so the users go before what they use.
    std::vector<std::unique_ptr<btPairCachingGhostObject>> m_ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> m_controllers;
};

// Fails the run when a side's character left the fenced tile or ended
// under its ground.
void CharBenchCheck(benchmark::State& state, const std::vector<Vec3>& feet, const char* side) {
    const float lo = kCharBenchFenceInner, hi = float(CHAR_BENCH_CELLS) - kCharBenchFenceInner;
    for (const Vec3& foot : feet) {
        // Written as a negated conjunction so that a NaN coordinate, for which every comparison is
        // false, fails as well. Height is tested from below with 0.25 of slack, so standing on a
        // prop is allowed.
        if (!(foot.x > lo && foot.x < hi && foot.y > lo && foot.y < hi &&
              foot.z > CharBenchGround(foot.x, foot.y) - 0.25f)) {
            state.SkipWithError(side);
            return;
        }
    }
}

void CharBenchWalk(benchmark::State& state, bool fenced) {
    const std::vector<CTestMesh> meshes = CharBenchMeshes(fenced);
    const std::vector<CharBenchWalker> walkers = CharBenchWalkers();
    CCharBenchScene ours(meshes, walkers);
    CCharBenchBullet peer(meshes, walkers);
    // Building the meshes and both worlds happens above, so the lambdas hold nothing but steps.
    BenchRatioLoop(
        state,
        [&] {
            for (uint32_t i = 0; i < CHAR_BENCH_STEPS; ++i)
                ours.Step();
        },
        [&] {
            for (uint32_t i = 0; i < CHAR_BENCH_STEPS; ++i)
                peer.Step();
        });
    state.counters["characters"] = double(CHAR_BENCH_CHARACTERS);
    if (!fenced)
        return;
    CharBenchCheck(state, ours.Feet(), "a character collider left the fenced ground");
    CharBenchCheck(state, peer.Feet(), "a Bullet character left the fenced ground");
}

void BM_CollideCharacterWalk(benchmark::State& state) {
    CharBenchWalk(state, false);
}

void BM_CollideCharacterFencedWalk(benchmark::State& state) {
    CharBenchWalk(state, true);
}

BENCHMARK(BM_CollideCharacterWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CollideCharacterFencedWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "200 characters walking 1,000 steps over hills with props, the character "
                               "collider against Bullet's btKinematicCharacterController, on the open tile "
                               "(CollideCharacterWalk) and inside a fence (CollideCharacterFencedWalk):");
}
