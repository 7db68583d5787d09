// One step of a 32 x 32 cloth hanging from its two top corners, 8 link
// iterations, through the cloth's advance (integration, links, normals and
// bounds) against Bullet's soft body with the same particles, links and
// iterations stepped by its own predict, solve and integrate.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrCloth.h"
#include "Tests/GrClothTestDefs.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <memory>
#include <vector>

namespace {

constexpr float kBenchGravity = -0.05f;  // 19.2 units a second squared
constexpr int32_t kBenchIterations = 8;

struct CGrClothBenchCloth {
    CGrClothBenchCloth() : mesh(GrClothTestBuild(GR_CLOTH_TEST_BENCH_DEF)), cloth(mesh.Create()) {
        GrClothSetParams(cloth, kBenchIterations, 0.1f, kBenchGravity, 1, 0, 0, 0, 1, 0);
        MathTransformIdentity(&world);
    }
    ~CGrClothBenchCloth() { GrClothRelease(cloth); }

    void Step() { GrClothAdvance(cloth, nullptr, GR_CLOTH_STEP, 0, {0, 0, 0}, world); }

    GrClothTestMesh mesh;
    CIGrCloth* cloth;
    Transform world;
};

// The same particles and links; the locked vertices get no mass.
struct CGrClothBenchBullet {
    explicit CGrClothBenchBullet(const GrClothTestMesh& mesh) {
        info.m_gravity = btVector3(0, 0, 384.0f * kBenchGravity);
        info.m_sparsesdf.Initialize();
        std::vector<btVector3> points;
        std::vector<btScalar> masses(mesh.vertexCount, 1);
        for (const Vec3& p : mesh.points)
            points.emplace_back(p.x, p.y, p.z);
        for (uint32_t v = 0; v < mesh.lockCount; ++v)
            masses[v] = 0;
        body = std::make_unique<btSoftBody>(&info, int(mesh.vertexCount), points.data(), masses.data());
        for (const GrClothLink& link : mesh.links)
            body->appendLink(link.vertIndexA, link.vertIndexB);
        for (size_t t = 0; t < mesh.indices.size(); t += 3)
            body->appendFace(mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]);
        body->m_cfg.piterations = kBenchIterations;
        body->m_cfg.kDP = 0.1f;
        body->m_cfg.collisions = 0;
    }

    void Step() {
        body->predictMotion(GR_CLOTH_STEP);
        body->solveConstraints();
        body->integrateMotion();
    }

    btSoftBodyWorldInfo info;
    std::unique_ptr<btSoftBody> body;
};

void BM_GrClothStep(benchmark::State& state) {
    CGrClothBenchCloth ours;
    CGrClothBenchBullet peer(ours.mesh);
    // Both hang settled before timing.
    for (uint32_t i = 0; i < 300; ++i) {
        ours.Step();
        peer.Step();
    }
    BenchRatioLoop(state, [&] { ours.Step(); }, [&] { peer.Step(); });
    const Vec3 bottom = ours.cloth->Level().positions[ours.mesh.vertexCount - 16];
    const btVector3 peerBottom = peer.body->m_nodes[int(ours.mesh.vertexCount) - 16].m_x;
    state.counters["ours_bottom_z"] = bottom.z;
    state.counters["peer_bottom_z"] = peerBottom.z();
}

}  // namespace

BENCHMARK(BM_GrClothStep)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "A 32 x 32 cloth, 8 iterations, one step against Bullet's soft body:");
}
