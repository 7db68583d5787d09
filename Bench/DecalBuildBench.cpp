// Building 1,000 decals on a heightfield of 65,536 triangles: the geometry
// builder on the triangles gathered for each decal (gathered once, outside
// the timing) against copying those same triangles, the floor of touching
// them once. With and without frames computed from the geometry.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Decal/DecalGeometry.h"
#include "Tests/DecalTestWorld.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Times DecalBuildGeometry over a fixed list of decals, with a memcpy of each decal's input as the
// yardstick. DecalBuildBenchDecals makes the list before the loop starts, and DecalBuildBenchRun
// hands BenchRatioLoop two callables that walk it in the same order. The two registered benchmarks
// differ only in the computeFrames flag passed through to the builder.
enum : uint32_t {
    DECAL_BUILD_BENCH_COLUMNS = 256,  // unit quads across
    DECAL_BUILD_BENCH_ROWS = 128,
    DECAL_BUILD_BENCH_DECALS = 1000,
};
// 256 * 128 is 32,768 quads of two triangles each. The printed title names 65,536, so a change of
// grid size has to stop here first.
static_assert(DECAL_BUILD_BENCH_COLUMNS * DECAL_BUILD_BENCH_ROWS * 2 == 65536);

struct DecalBuildBenchDecal {
    DecalFrame frame;
    std::vector<Vec3> triangles;
};

// Rolling ground; decals of 2 to 12 units turned about the vertical.
std::vector<DecalBuildBenchDecal> DecalBuildBenchDecals() {
    CDecalTestWorld world;
    world.AddTriangles(
        DecalTestHeightfield(DECAL_BUILD_BENCH_COLUMNS, DECAL_BUILD_BENCH_ROWS, 1, {0, 0},
                             [](float x, float y) { return 3 * std::sin(x * 0.13f) * std::cos(y * 0.11f); }));
    // The fixed seed gives each call the same decals, so the planar and computed-frame runs build
    // from equal input.
    std::mt19937 random(44);
    std::uniform_real_distribution<float> across(8, DECAL_BUILD_BENCH_COLUMNS - 8);
    std::uniform_real_distribution<float> along(8, DECAL_BUILD_BENCH_ROWS - 8);
    std::uniform_real_distribution<float> size(1, 6), turn(0, MATH_TWO_PI);
    std::vector<DecalBuildBenchDecal> decals(DECAL_BUILD_BENCH_DECALS);
    for (DecalBuildBenchDecal& d : decals) {
        const float angle = turn(random);
        // Two perpendicular unit vectors in the ground plane; their cross product is (0, 0, 1) at
        // any angle.
        const Vec3 x = {std::cos(angle), std::sin(angle), 0}, y = {-std::sin(angle), std::cos(angle), 0};
        // The ground stays within 3 units of zero, so a half height of 8 around z = 0 spans it at
        // every point.
        const Vec3 half = {size(random), size(random), 8};
        d.frame = {{across(random), along(random), 0}, half, x, y, MathCross(x, y)};
        // The larger half extent times the square root of 2 reaches the footprint's corners:
        // halves of 6 and 4 give 8.49, and the corner lies at 7.21.
        world.GatherTriangles(d.frame.centre, std::max(half.x, half.y) * 1.4142135f, {}, nullptr, 0, 0, &d.triangles);
    }
    return decals;
}

void DecalBuildBenchRun(benchmark::State& state, bool computeFrames) {
    const std::vector<DecalBuildBenchDecal> decals = DecalBuildBenchDecals();
    const DecalUvSet set = {{1, 1}, {0, 0}};
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Vec3> copy;
    size_t built = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (const DecalBuildBenchDecal& d : decals) {
                // clear keeps the capacity, so once the vectors have held the largest decal the
                // builder's appends need no new memory.
                vertices.clear();
                indices.clear();
                DecalBuildGeometry(d.frame, set, set, d.triangles, 0, &vertices, &indices, DECAL_PROJECTION_PLANAR,
                                   computeFrames);
                built += indices.size();
            }
        },
        [&] {
            for (const DecalBuildBenchDecal& d : decals) {
                copy.resize(d.triangles.size());
                std::memcpy(copy.data(), d.triangles.data(), d.triangles.size() * sizeof(Vec3));
                benchmark::DoNotOptimize(copy.data());
            }
        });
    benchmark::DoNotOptimize(built);
    state.counters["indices"] = double(indices.size());
}

void BM_DecalBuildPlanar(benchmark::State& state) { DecalBuildBenchRun(state, false); }
void BM_DecalBuildComputedFrames(benchmark::State& state) { DecalBuildBenchRun(state, true); }

BENCHMARK(BM_DecalBuildPlanar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecalBuildComputedFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "1,000 decals built on 65,536 triangles against copying the gathered triangles:");
}
