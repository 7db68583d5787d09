// The game camera's frames over a hilly map with props: each frame follows
// a walking agent (one sweep of the center sphere), updates the rig (the
// two eye sweeps) and reads its view (the two eye sweeps again), against
// the same sweeps made with Bullet's convexSweepTest directly on a plain
// Bullet world of the same triangles.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraTestScene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

namespace Wv = WorldViewInt::Camera;

enum : uint32_t {
    CAMERA_BENCH_TILES = 3,
    CAMERA_BENCH_CELLS = 32,
    CAMERA_BENCH_FRAMES = 3000,
    CAMERA_BENCH_PROPS = 80,
    CAMERA_BENCH_WALLS = 12,
};
constexpr float CAMERA_BENCH_KIT = 32.0f;  // game units per kit unit

// Kit units: the ground's height at a point.
float CameraBenchHill(float x, float y) {
    return 3.0f * std::sin(x * 0.15f) * std::cos(y * 0.11f) + 1.5f * std::sin((x + y) * 0.05f);
}

CoShapeTest::CTestMesh CameraBenchGroundTile(float x0, float y0) {
    CoShapeTest::CTestMesh mesh{12, {}, {}};
    const uint32_t cells = CAMERA_BENCH_CELLS;
    for (uint32_t j = 0; j <= cells; ++j) {
        for (uint32_t i = 0; i <= cells; ++i) {
            const float x = x0 + float(i), y = y0 + float(j);
            mesh.vertices.insert(mesh.vertices.end(), {x, y, CameraBenchHill(x, y)});
        }
    }
    for (uint32_t j = 0; j < cells; ++j) {
        for (uint32_t i = 0; i < cells; ++i) {
            const uint16_t a = uint16_t(j * (cells + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + cells + 1),
                           d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    return mesh;
}

// The ground tiles, props (kind 11) and walls (kind 14) standing on it.
std::vector<CoShapeTest::CTestMesh> CameraBenchMeshes() {
    std::vector<CoShapeTest::CTestMesh> meshes;
    for (uint32_t ty = 0; ty < CAMERA_BENCH_TILES; ++ty) {
        for (uint32_t tx = 0; tx < CAMERA_BENCH_TILES; ++tx)
            meshes.push_back(CameraBenchGroundTile(float(tx * CAMERA_BENCH_CELLS), float(ty * CAMERA_BENCH_CELLS)));
    }
    std::mt19937 random(121);
    std::uniform_real_distribution<float> place(12.0f, 84.0f), size(1.0f, 3.0f), tall(2.0f, 6.0f);
    for (uint32_t i = 0; i < CAMERA_BENCH_PROPS + CAMERA_BENCH_WALLS; ++i) {
        const bool wall = i >= CAMERA_BENCH_PROPS;
        const float x = place(random), y = place(random), w = size(random), h = tall(random);
        const float length = wall ? 4.0f * w : w, ground = CameraBenchHill(x, y);
        meshes.push_back(CoShapeTest::TestBlock(wall ? 14 : 11, {x, y, ground - 1.0f}, {x + w, y + length, ground + h}));
    }
    return meshes;
}

// The visual's position and center at frame f of the walk: a loop over the
// middle of the map on the ground.
void CameraBenchWalk(WvCameraTest::CWvTestVisual* visual, uint32_t frame) {
    const float t = float(frame) * 0.002f;
    const float x = 48.0f + 24.0f * std::cos(t), y = 48.0f + 20.0f * std::sin(1.3f * t);
    visual->m_position = {x * CAMERA_BENCH_KIT, y * CAMERA_BENCH_KIT, -CameraBenchHill(x, y) * CAMERA_BENCH_KIT};
    visual->m_agent.m_center = visual->m_position - Vec3{0.0f, 0.0f, 40.0f};
}

struct CameraBenchSweep {
    float radius;
    Vec3 from, to;
};

// The scene's world with the hills' ground; it can note every sweep.
class CCameraBenchWorld final : public Wv::CCameraSceneWorld {
public:
    explicit CCameraBenchWorld(MapCollide::CCollideScene* scene) : CCameraSceneWorld(scene) {}

    float GetHeight(const Vec3& point) override {
        return -CameraBenchHill(point.x / CAMERA_BENCH_KIT, point.y / CAMERA_BENCH_KIT) * CAMERA_BENCH_KIT;
    }
    void Sweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
               std::vector<CollideHit>* hits) override {
        if (m_notes)
            m_notes->push_back({sphere->GetRadius(), from, to});
        CCameraSceneWorld::Sweep(sphere, from, to, hits);
    }

    std::vector<CameraBenchSweep>* m_notes = nullptr;
};

// The frames of the walk through the rig: how many eye or center results
// a sweep moved off the end it aimed at.
uint32_t CameraBenchFrames(Wv::CCamera& rig, WvCameraTest::CWvTestVisual& visual) {
    rig.Reset();
    rig.SetDistanceRange(75.0f, 450.0f);
    rig.SetFlags(Wv::CAMERA_FLAG_ABOVE_GROUND);
    rig.ClampDistance(300.0f);
    rig.SetPitch(-0.35f);
    CameraBenchWalk(&visual, 0);
    rig.SetCenter(visual.m_position);
    Wv::CameraView snapshot;
    Wv::CameraViewOut out;
    uint32_t moved = 0;
    for (uint32_t frame = 0; frame < CAMERA_BENCH_FRAMES; ++frame) {
        CameraBenchWalk(&visual, frame);
        rig.SetYawTarget(float(frame) * 0.004f);
        rig.ComputeFollowCenter(&visual);
        rig.Update(1.0f / 60.0f, Wv::CAMERA_BLEND_RATE_DEFAULT, Wv::CAMERA_FOV_DEFAULT);
        rig.GetView({}, false, &snapshot, &out);
        moved += rig.GetDistance() < rig.GetDistanceTarget() - 1.0f;
    }
    return moved;
}

// Bullet's sweeps of the same paths: how many hit.
uint32_t CameraBenchBullet(btCollisionWorld& world, const std::vector<CameraBenchSweep>& sweeps, Vec3* sum) {
    btSphereShape center(Wv::CAMERA_CENTER_RADIUS / CAMERA_BENCH_KIT), eye(Wv::CAMERA_EYE_RADIUS / CAMERA_BENCH_KIT);
    uint32_t hits = 0;
    btVector3 total(0, 0, 0);
    for (const CameraBenchSweep& sweep : sweeps) {
        const btTransform from(btQuaternion::getIdentity(), btVector3(sweep.from.x, sweep.from.y, -sweep.from.z) /
                                                                 CAMERA_BENCH_KIT);
        const btTransform to(btQuaternion::getIdentity(), btVector3(sweep.to.x, sweep.to.y, -sweep.to.z) /
                                                              CAMERA_BENCH_KIT);
        CoShapeTest::CTestBulletSweep result(from.getOrigin(), to.getOrigin(), Wv::CAMERA_BLOCKING_KINDS);
        world.convexSweepTest(sweep.radius == Wv::CAMERA_EYE_RADIUS ? &eye : &center, from, to, result);
        hits += result.hasHit();
        total += from.getOrigin().lerp(to.getOrigin(), result.hasHit() ? result.m_closestHitFraction : 1.0f);
    }
    *sum = {total.x(), total.y(), total.z()};
    return hits;
}

// Our hits of the same paths, through the rig's sweep.
uint32_t CameraBenchOurHits(Wv::CCamera& rig, Wv::ICameraWorld& world, const std::vector<CameraBenchSweep>& sweeps) {
    ICollideShapeSphere* center = world.CreateSphere(Wv::CAMERA_CENTER_RADIUS);
    ICollideShapeSphere* eye = world.CreateSphere(Wv::CAMERA_EYE_RADIUS);
    uint32_t hits = 0;
    for (const CameraBenchSweep& sweep : sweeps) {
        const Vec3 end = rig.CollideSweep(sweep.radius == Wv::CAMERA_EYE_RADIUS ? eye : center, sweep.from, sweep.to);
        hits += !(end == sweep.to);
    }
    center->Release();
    eye->Release();
    return hits;
}

void BM_CameraFrameSweeps(benchmark::State& state) {
    PrefInit();
    const std::vector<CoShapeTest::CTestMesh> meshes = CameraBenchMeshes();
    const WvCameraTest::CWvTestScene scene(meshes, float(CAMERA_BENCH_TILES * CAMERA_BENCH_CELLS) * CAMERA_BENCH_KIT,
                                           -20.0f, 40.0f);
    CoShapeTest::CTestWorlds bullet(meshes);
    CCameraBenchWorld world(scene.Get());
    Wv::CCamera rig;
    rig.SetWorld(&world);
    WvCameraTest::CWvTestVisual visual;
    visual.m_agent.m_height = 80.0f;

    // The paths the frames sweep, noted once.
    std::vector<CameraBenchSweep> sweeps;
    world.m_notes = &sweeps;
    CameraBenchFrames(rig, visual);
    world.m_notes = nullptr;
    const uint32_t ourHits = CameraBenchOurHits(rig, world, sweeps);
    Vec3 sum;
    const uint32_t peerHits = CameraBenchBullet(*bullet.Bullet(), sweeps, &sum);
    state.counters["sweeps"] = double(sweeps.size());
    state.counters["hits"] = double(ourHits);
    if (sweeps.size() != 5u * CAMERA_BENCH_FRAMES || ourHits < sweeps.size() / 50 ||
        std::abs(int64_t(ourHits) - int64_t(peerHits)) > int64_t(sweeps.size() / 200)) {
        state.SkipWithError("the rig and Bullet did not sweep the same paths to the same hits");
        return;
    }
    uint32_t moved = 0;
    BenchRatioLoop(
        state, [&] { moved = CameraBenchFrames(rig, visual); },
        [&] { benchmark::DoNotOptimize(CameraBenchBullet(*bullet.Bullet(), sweeps, &sum)); });
    benchmark::DoNotOptimize(moved);
}

BENCHMARK(BM_CameraFrameSweeps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "The camera's frames over a hilly map with props (3,000 frames of a follow, an "
                               "update and a view: five sphere sweeps each) against the same sweeps with "
                               "Bullet's convexSweepTest (CameraFrameSweeps):");
}
