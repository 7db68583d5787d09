// The polygon rasterizer against Cairo: 1,000 random 50-edge outlines filled
// into one 1024 x 1024 mask, ours (edges, a fill per outline, one copy into
// an 8-bit image) against Cairo's non-antialiased even-odd fill of the same
// outlines into an A8 surface. The two masks are compared before the times
// count.

#include "Bench/BenchCairoFill.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Services/Polygon/PolygonRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr uint32_t POLYGON_RASTER_BENCH_SIDE = 1024;
constexpr uint32_t POLYGON_RASTER_BENCH_OUTLINES = 1000;
constexpr uint32_t POLYGON_RASTER_BENCH_EDGES = 50;

using PolygonRasterBenchOutline = std::vector<PolygonRasterPoint>;

// A star-shaped (simple) outline of integer corners inside the raster:
// the edges at increasing angles round a random centre, random radii.
PolygonRasterBenchOutline PolygonRasterBenchStar(std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double side = POLYGON_RASTER_BENCH_SIDE;
    const double maxRadius = 20.0 + 180.0 * unit(random);
    const double cx = maxRadius + (side - 2 * maxRadius - 1) * unit(random);
    const double cy = maxRadius + (side - 2 * maxRadius - 1) * unit(random);
    std::vector<double> angles;
    for (uint32_t i = 0; i < POLYGON_RASTER_BENCH_EDGES; ++i)
        angles.push_back(2 * std::numbers::pi * (i + 0.8 * unit(random)) / POLYGON_RASTER_BENCH_EDGES);
    PolygonRasterBenchOutline outline;
    for (const double angle : angles) {
        const double radius = maxRadius * (0.3 + 0.7 * unit(random));
        outline.push_back({int32_t(std::lround(cx + radius * std::cos(angle))),
                           int32_t(std::lround(cy + radius * std::sin(angle)))});
    }
    return outline;
}

void PolygonRasterBenchOurs(CPolygonRasterizer* raster, const std::vector<PolygonRasterBenchOutline>& outlines,
                            std::vector<uint8_t>* image) {
    std::memset(image->data(), 0, image->size());
    raster->Clear();
    for (const PolygonRasterBenchOutline& outline : outlines) {
        for (size_t i = 0; i < outline.size(); ++i)
            raster->AddEdge(outline[i], outline[(i + 1) % outline.size()]);
        raster->Fill();
    }
    raster->CopyToImage(image->data(), image->size());
}

// The pixels where the masks differ. Ours takes a row's crossing at the
// edge's x at the top of the row (left column in, right column out), Cairo
// tests the pixel centre: each edge may differ by a pixel per row and per
// column it spans, and overlapping outlines by their parity (ours adds every
// fill to the mask, Cairo's operator adds every fill as well).
uint64_t PolygonRasterBenchDifferences(const std::vector<uint8_t>& ours, const CBenchCairoFill& peer) {
    uint64_t differences = 0;
    for (uint32_t y = 0; y < POLYGON_RASTER_BENCH_SIDE; ++y) {
        const uint8_t* row = peer.Row(y);
        for (uint32_t x = 0; x < POLYGON_RASTER_BENCH_SIDE; ++x)
            differences += (ours[size_t(y) * POLYGON_RASTER_BENCH_SIDE + x] != 0) != (row[x] != 0);
    }
    return differences;
}

// The outlines' edges as the sum of |dx| + |dy|: the bound on the pixels in
// which the two sampling rules may differ.
uint64_t PolygonRasterBenchManhattan(const std::vector<PolygonRasterBenchOutline>& outlines) {
    uint64_t length = 0;
    for (const PolygonRasterBenchOutline& outline : outlines) {
        for (size_t i = 0; i < outline.size(); ++i) {
            const PolygonRasterPoint& a = outline[i];
            const PolygonRasterPoint& b = outline[(i + 1) % outline.size()];
            length += uint64_t(std::abs(b.x - a.x)) + uint64_t(std::abs(b.y - a.y));
        }
    }
    return length;
}

void BM_PolygonRasterFill(benchmark::State& state) {
    std::mt19937 random(8364);
    std::vector<PolygonRasterBenchOutline> outlines;
    for (uint32_t i = 0; i < POLYGON_RASTER_BENCH_OUTLINES; ++i)
        outlines.push_back(PolygonRasterBenchStar(random));
    CPolygonRasterizer raster;
    if (!raster.Init({POLYGON_RASTER_BENCH_SIDE, POLYGON_RASTER_BENCH_SIDE})) {
        state.SkipWithError("the raster was refused");
        return;
    }
    std::vector<uint8_t> image(size_t(POLYGON_RASTER_BENCH_SIDE) * POLYGON_RASTER_BENCH_SIDE);
    CBenchCairoFill peer(POLYGON_RASTER_BENCH_SIDE);

    PolygonRasterBenchOurs(&raster, outlines, &image);
    peer.Fill(outlines);
    const uint64_t differences = PolygonRasterBenchDifferences(image, peer);
    const uint64_t covered = uint64_t(std::count_if(image.begin(), image.end(), [](uint8_t v) { return v != 0; }));
    if (covered == 0 || differences > PolygonRasterBenchManhattan(outlines)) {
        state.SkipWithError("the two masks differ beyond their sampling rules");
        return;
    }
    state.counters["covered"] = double(covered);
    state.counters["differ"] = double(differences);

    BenchRatioLoop(
        state, [&] { PolygonRasterBenchOurs(&raster, outlines, &image); }, [&] { peer.Fill(outlines); });
    benchmark::DoNotOptimize(image.data());
}

BENCHMARK(BM_PolygonRasterFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "1,000 random 50-edge outlines into a 1024 x 1024 mask against Cairo's "
                               "non-antialiased fill into an A8 surface (PolygonRasterFill):");
}
