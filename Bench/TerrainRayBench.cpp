// The terrain's ray casts against Bullet's height field ray test on the same
// heights: a million rays of 8,000 units from random points above a terrain
// of 16 x 16 chunks (513 x 513 samples) in random directions, about half of
// them meeting the ground.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Terrain/TerrainQuery.h"

#include "Tests/TestTerrainBullet.h"
#include "Tests/TestTerrainGround.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

enum : uint32_t { TRN_RAY_BENCH_RAYS = 1000000, TRN_RAY_BENCH_CHUNKS = 16 };
constexpr float TRN_RAY_BENCH_LENGTH = 8000.0f;

// Rolling hills between about -500 and 100 with a rough surface.
float TrnRayBenchHeight(uint32_t column, uint32_t row) {
    const uint32_t hash = (column * 2654435761u) ^ (row * 40503u + 977u);
    const float rough = float(hash % 4096) / 4096.0f * 40.0f - 20.0f;
    return -220.0f * std::sin(float(column) * 0.05f) * std::cos(float(row) * 0.04f) -
           100.0f * std::sin(float(column + row) * 0.013f) + rough - 200.0f;
}

struct TrnRayBenchRay {
    Vec3 origin, direction;
};

// Origins inside the map 50 to 450 units above the ground, directions
// uniform over the sphere.
std::vector<TrnRayBenchRay> TrnRayBenchRays(const CTestTerrainGround& ground) {
    std::mt19937 random(75);
    const MathRect& rect = ground.Rect();
    std::uniform_real_distribution<float> x(rect.x0, rect.x1);
    std::uniform_real_distribution<float> y(rect.y0, rect.y1);
    std::uniform_real_distribution<float> height(50.0f, 450.0f);
    std::normal_distribution<float> normal;
    std::vector<TrnRayBenchRay> rays;
    while (rays.size() < TRN_RAY_BENCH_RAYS) {
        const Vec2 at = {x(random), y(random)};
        float z = 0.0f;
        const Vec3 direction = {normal(random), normal(random), normal(random)};
        if (!NTerrain::TerrainQueryAltitude(ground.Get(), at, &z) || MathLengthSq(direction) < 1e-4f)
            continue;
        rays.push_back({{at.x, at.y, z - height(random)}, MathNormalizeCopy(direction, 1e-6f)});
    }
    return rays;
}

void BM_TerrainRayCast(benchmark::State& state) {
    const CTestTerrainGround ground(TRN_RAY_BENCH_CHUNKS, TRN_RAY_BENCH_CHUNKS, -24576.0f, 24576.0f,
                                    TrnRayBenchHeight);
    const CTestTerrainBullet bullet(ground);
    if (!bullet.IsLaidOut()) {
        state.SkipWithError("Bullet's height field is not laid out as the terrain");
        return;
    }
    const std::vector<TrnRayBenchRay> rays = TrnRayBenchRays(ground);
    uint32_t oursHits = 0, peerHits = 0;
    BenchRatioLoop(
        state,
        [&] {
            oursHits = 0;
            for (const TrnRayBenchRay& ray : rays) {
                float distance = TRN_RAY_BENCH_LENGTH;
                oursHits += NTerrain::TerrainQueryRayCast(ground.Get(), ray.origin, ray.direction,
                                                          &distance, 0.0f);
            }
        },
        [&] {
            peerHits = 0;
            for (const TrnRayBenchRay& ray : rays)
                peerHits +=
                    bullet.Cast(ray.origin, ray.origin + ray.direction * TRN_RAY_BENCH_LENGTH) >= 0;
        });
    state.counters["hits"] = double(oursHits);
    // The two agree ray for ray in the tests; a handful of grazing rays may
    // round apart over a million.
    if (std::abs(int64_t(oursHits) - int64_t(peerHits)) > 10 || oursHits < TRN_RAY_BENCH_RAYS / 3 ||
        oursHits > TRN_RAY_BENCH_RAYS * 2 / 3)
        state.SkipWithError("the terrain and Bullet met the ground on different rays");
}

BENCHMARK(BM_TerrainRayCast)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "1,000,000 ray casts of 8,000 units over 16 x 16 terrain chunks, the "
                               "terrain's against Bullet's height field ray test (TerrainRayCast):");
}
