// The polygon tests against their peers: 10,000 points tested against a
// 1,000-vertex outline, ours against Boost.Geometry's within; 10,000 convex
// outlines clipped to every 64-unit cell they reach, ours against Clipper's
// intersection.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Services/Polygon/GridWindow.h"
#include "Engine/Services/Polygon/Polygon.h"

#include "Tests/PolygonReference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

namespace bg = boost::geometry;

enum : uint32_t { POLYGON_BENCH_POINTS = 10000, POLYGON_BENCH_VERTICES = 1000, POLYGON_BENCH_OUTLINES = 10000 };

using PolygonBenchBoostPoint = bg::model::d2::point_xy<float>;
using PolygonBenchBoostPolygon = bg::model::polygon<PolygonBenchBoostPoint>;

// Builds one outline and one set of points from a fixed seed, hands both libraries the same
// floats, and compares how many points each side counted inside in its last pass. The counts may
// differ by at most 10000 / 1000 = 10 points; beyond that the run is reported as an error.
void BM_PolygonPointInside(benchmark::State& state) {
    std::mt19937 random(162);
    const std::vector<Vec2> outline = PolygonReferenceStar(random, POLYGON_BENCH_VERTICES, {0, 0}, 200.0f, 1000.0f);
    PolygonBenchBoostPolygon polygon;
    for (const Vec2& p : outline)
        polygon.outer().push_back({p.x, p.y});
    // Boost's default polygon expects a closed, clockwise ring. This closes the ring and reverses
    // it if needed; without it within could give wrong answers for the same outline.
    bg::correct(polygon);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    std::vector<Vec2> points;
    for (uint32_t i = 0; i < POLYGON_BENCH_POINTS; ++i)
        points.push_back({coordinate(random), coordinate(random)});

    // Declared outside the loop so that the last pass of each side can still be compared
    // afterwards. Each pass starts again from zero, so the counts don't grow with the number of
    // passes.
    uint32_t ourInside = 0, peerInside = 0;
    BenchRatioLoop(
        state,
        [&] {
            ourInside = 0;
            for (const Vec2& p : points)
                ourInside += PolygonPointInside2D(p, outline.data(), uint32_t(outline.size())) != 0;
            benchmark::DoNotOptimize(ourInside);
        },
        [&] {
            peerInside = 0;
            for (const Vec2& p : points)
                peerInside += bg::within(PolygonBenchBoostPoint(p.x, p.y), polygon);
            benchmark::DoNotOptimize(peerInside);
        });
    // Points within the winding test's band of an edge may differ.
    if (std::abs(int(ourInside) - int(peerInside)) > int(POLYGON_BENCH_POINTS / 1000))
        state.SkipWithError("the two tests found different points inside");
    state.counters["inside"] = ourInside;
}

BENCHMARK(BM_PolygonPointInside)->Unit(benchmark::kMillisecond);

// An outline and a cell its bounds reach.
struct PolygonBenchClip {
    // Index into both outlines and paths, which are filled in step.
    uint32_t outline;
    AreaRect cell;
};

// Clips each outline to every cell its bounding box reaches and sums the areas, so that the two
// libraries are compared by area and not by vertex lists, whose order or starting corner may
// differ.
void BM_PolygonClipToCells(benchmark::State& state) {
    std::mt19937 random(8162);
    std::uniform_real_distribution<float> position(0.0f, 1024.0f);
    std::uniform_real_distribution<float> radius(8.0f, 60.0f);
    // 16 x 16 cells of 64 units, covering the 0 to 1024 square the centres are drawn from.
    const GridCellArea grid = {64.0f, {0, 0, 16, 16}};
    std::vector<std::vector<Vec2>> outlines;
    std::vector<ClipperLib::Path> paths;
    std::vector<PolygonBenchClip> clips;
    for (uint32_t i = 0; i < POLYGON_BENCH_OUTLINES; ++i) {
        // Between 8 and 16 vertices: 8 plus a remainder of 0 to 8.
        const std::vector<Vec2> outline = PolygonReferenceConvex(random, 8 + random() % 9,
                                                                 {position(random), position(random)},
                                                                 radius(random), radius(random));
        AreaRect bounds = {outline[0].x, outline[0].y, outline[0].x, outline[0].y};
        for (const Vec2& p : outline)
            bounds = {std::min(bounds.x0, p.x), std::min(bounds.y0, p.y), std::max(bounds.x1, p.x),
                      std::max(bounds.y1, p.y)};
        const GridCellRect cells = GridCellsOfRect(grid, bounds);
        // The last cell of the range is included, while the grid's own end is excluded: an outline
        // near 1024 can reach past the edge, and cells from 16 on are dropped. Cell x = 3, y = 2
        // becomes the rectangle 192, 128 to 256, 192.
        for (int32_t y = cells.y0; y <= cells.y1 && y < grid.rect.y1; ++y)
            for (int32_t x = cells.x0; x <= cells.x1 && x < grid.rect.x1; ++x)
                clips.push_back({i, {x * grid.size, y * grid.size, (x + 1) * grid.size, (y + 1) * grid.size}});
        outlines.push_back(outline);
        paths.push_back(PolygonReferenceToClipper(outline));
    }
    // Runs parallel to clips, one path per entry. Converting the cells here keeps that work out of
    // the peer's measured time.
    std::vector<ClipperLib::Path> cellPaths;
    for (const PolygonBenchClip& clip : clips)
        cellPaths.push_back(PolygonReferenceRectPath(clip.cell));

    double ourArea = 0, peerArea = 0;
    BenchRatioLoop(
        state,
        [&] {
            ourArea = 0;
            // One output array serves every clip of a pass, so its area has to be read before the
            // next call.
            TFArray<Vec2> out;
            for (const PolygonBenchClip& clip : clips) {
                const std::vector<Vec2>& outline = outlines[clip.outline];
                PolygonClipToRect(outline.data(), uint32_t(outline.size()), clip.cell, &out);
                ourArea += std::fabs(PolygonReferenceSignedArea({out.Ptr(), out.Count()}));
            }
        },
        [&] {
            peerArea = 0;
            for (size_t i = 0; i < clips.size(); ++i)
                peerArea += PolygonReferenceClipperArea(paths[clips[i].outline], cellPaths[i]);
        });
    // The tolerance is relative to Clipper's total: for a total of 1,000,000 the sums may differ
    // by 100.
    if (std::fabs(ourArea - peerArea) > 1e-4 * peerArea)
        state.SkipWithError("the two clips cover different areas");
    // Counts outline and cell pairs per pass, so a cell reached by several outlines counts once
    // for each.
    state.counters["cells"] = double(clips.size());
}

BENCHMARK(BM_PolygonClipToCells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "10,000 points in a 1,000-vertex outline against Boost.Geometry's within "
                               "(PolygonPointInside); 10,000 outlines clipped to cells against Clipper "
                               "(PolygonClipToCells):");
}
