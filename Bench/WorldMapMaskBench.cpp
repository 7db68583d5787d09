// The world map's discovery mask against Cairo: 200 sector polygons (random
// star-shaped 24-point outlines in map units) drawn into the floor's 1024 x
// 1024 mask, ours (each point converted from map units to mask pixels, the
// edges through the polygon rasterizer, one copy into the mask) against
// Cairo's non-antialiased even-odd fill of the same mask-pixel polygons into
// an A8 surface. The two masks are compared before the times count.

#include "Bench/BenchCairoFill.h"
#include "Bench/BenchRatioReporter.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace WorldMap;

constexpr uint32_t WORLD_MAP_MASK_BENCH_SECTORS = 200;
constexpr uint32_t WORLD_MAP_MASK_BENCH_POINTS = 24;
constexpr uint32_t WORLD_MAP_MASK_BENCH_SIDE = WORLD_MAP_MASK_SIZE;

// One map over the whole 16384 x 16384 floor, 20,000 map units wide, with
// the sectors as records point into.
struct SWorldMapMaskBenchFloor {
    std::vector<std::vector<Vec2>> polygons;
    std::vector<WorldMapSectorRecord> sectors;
    WorldMapMapRecord map{};
    WorldMapFloorRecord floor{};
    TFArray<uint32_t> bits;
};

void WorldMapMaskBenchBuild(SWorldMapMaskBenchFloor* out) {
    std::mt19937 random(4417);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double side = 20000.0;
    for (uint32_t i = 0; i < WORLD_MAP_MASK_BENCH_SECTORS; ++i) {
        const double maxRadius = 300.0 + 1500.0 * unit(random);
        const double cx = maxRadius + (side - 2 * maxRadius) * unit(random);
        const double cy = maxRadius + (side - 2 * maxRadius) * unit(random);
        std::vector<Vec2> polygon;
        for (uint32_t k = 0; k < WORLD_MAP_MASK_BENCH_POINTS; ++k) {
            const double angle = 2 * std::numbers::pi * (k + 0.8 * unit(random)) / WORLD_MAP_MASK_BENCH_POINTS;
            const double radius = maxRadius * (0.3 + 0.7 * unit(random));
            polygon.push_back({float(cx + radius * std::cos(angle)), float(cy + radius * std::sin(angle))});
        }
        out->polygons.push_back(std::move(polygon));
    }
    for (uint32_t i = 0; i < WORLD_MAP_MASK_BENCH_SECTORS; ++i) {
        out->sectors.push_back({out->polygons[i].data(), WORLD_MAP_MASK_BENCH_POINTS, {}, i});
    }
    out->map = {{0, 0, float(side), float(side)}, {0, 0, 16384, 16384}, out->sectors.data(),
                WORLD_MAP_MASK_BENCH_SECTORS, 1};
    out->floor.width = 16384;
    out->floor.height = 16384;
    out->floor.maps = &out->map;
    out->floor.mapCount = 1;
    for (uint32_t w = 0; w < (WORLD_MAP_MASK_BENCH_SECTORS + 31) / 32; ++w) {
        out->bits.Add(~0u);
    }
}

void BM_WorldMapMaskSectors(benchmark::State& state) {
    SWorldMapMaskBenchFloor floor;
    WorldMapMaskBenchBuild(&floor);
    // The peer fills the mask pixels ours converts the points to.
    std::vector<std::vector<PolygonRasterPoint>> pixels;
    uint64_t manhattan = 0;
    for (const auto& polygon : floor.polygons) {
        std::vector<PolygonRasterPoint> outline;
        for (const Vec2& point : polygon) {
            PolygonRasterPoint pixel{};
            WorldMapMapToMaskPixel(&pixel, point, floor.floor, floor.map);
            outline.push_back(pixel);
        }
        for (size_t i = 0; i < outline.size(); ++i) {
            const PolygonRasterPoint& a = outline[i];
            const PolygonRasterPoint& b = outline[(i + 1) % outline.size()];
            manhattan += uint64_t(std::abs(b.x - a.x)) + uint64_t(std::abs(b.y - a.y));
        }
        pixels.push_back(std::move(outline));
    }
    CPolygonRasterizer raster;
    raster.Init({WORLD_MAP_MASK_BENCH_SIDE, WORLD_MAP_MASK_BENCH_SIDE});
    std::vector<uint8_t> image(size_t(WORLD_MAP_MASK_BENCH_SIDE) * WORLD_MAP_MASK_BENCH_SIDE);
    const TFArray<uint32_t> none;
    CBenchCairoFill peer(WORLD_MAP_MASK_BENCH_SIDE);

    const WorldMapMaskUpdate update = WorldMapMaskDraw(floor.floor, floor.bits, none, true, &raster, image.data());
    peer.Fill(pixels);
    // Ours sums the sectors (overlaps stay covered), Cairo's OVER does too;
    // the sampling rules may differ by a pixel a unit of the outlines.
    uint64_t differences = 0;
    for (uint32_t y = 0; y < WORLD_MAP_MASK_BENCH_SIDE; ++y) {
        const uint8_t* row = peer.Row(y);
        for (uint32_t x = 0; x < WORLD_MAP_MASK_BENCH_SIDE; ++x) {
            differences += (image[size_t(y) * WORLD_MAP_MASK_BENCH_SIDE + x] != 0) != (row[x] != 0);
        }
    }
    const uint64_t covered = uint64_t(std::count(image.begin(), image.end(), uint8_t(255)));
    if (update.drawn != WORLD_MAP_MASK_BENCH_SECTORS || covered == 0 || differences > manhattan) {
        state.SkipWithError("the two masks differ beyond their sampling rules");
        return;
    }
    state.counters["covered"] = double(covered);
    state.counters["differ"] = double(differences);
    BenchRatioLoop(
        state, [&] { WorldMapMaskDraw(floor.floor, floor.bits, none, true, &raster, image.data()); },
        [&] { peer.Fill(pixels); });
    benchmark::DoNotOptimize(image.data());
}

BENCHMARK(BM_WorldMapMaskSectors)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "200 sector polygons into the world map's 1024 x 1024 discovery mask against "
                               "Cairo's non-antialiased fill into an A8 surface (WorldMapMaskSectors):");
}
