// Building every reach of a 40-reach river: the vertex jobs (depth grid,
// vertices, flow image) and the index jobs (indices of level 0, validation)
// pushed on the river job group, a barrier between the two, synced as the
// map's frames do, against the same work done on one thread. The ratio is
// the cost of the split: above 1 the job group is faster.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Map/River/RiverBuild.h"
#include "Engine/Map/River/RiverJobs.h"
#include "Engine/Map/River/RiverTestUtil.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

enum : uint32_t { RIVER_BENCH_REACHES = 40 };
constexpr uint32_t kRiverBenchFvf = 889;  // position, normal, colour, tangents, two sets

// One reach's records and the memory its jobs write.
struct CRiverBenchReach {
    RiVertexJobRecord vertex;
    RiIndexJobRecord index;
    RiDepth depth;
    RiDepthFile fileDepth;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    JmJob* vertexJob = nullptr;
    JmJob* indexJob = nullptr;
};

// A river winding east over the map: 41 points 600 apart, widths 120 to 300.
RiverWriteRiver RiverBenchRiver() {
    RiverWriteRiver river;
    river.guid = 40;
    for (uint32_t i = 0; i <= RIVER_BENCH_REACHES; ++i) {
        const float x = -6000.0f + 290.0f * float(i);
        river.points.push_back({x, 900.0f * std::sin(0.4f * float(i)), 0.0f});
    }
    for (uint32_t i = 0; i < RIVER_BENCH_REACHES; ++i) {
        RiverWriteReach reach;
        reach.width = 120.0f + 45.0f * float(i % 5);
        river.reaches.push_back(reach);
    }
    return river;
}

class CRiverBenchBuild {
public:
    CRiverBenchBuild() {
        const RiverWriteRiver river = RiverBenchRiver();
        for (uint32_t i = 0; i < RIVER_BENCH_REACHES; ++i) {
            auto reach = std::make_unique<CRiverBenchReach>();
            Fill(river, i, reach.get());
            m_reaches.push_back(std::move(reach));
        }
    }
    ~CRiverBenchBuild() {
        for (auto& reach : m_reaches) {
            RiverJobFree(reach->vertexJob);
            RiverJobFree(reach->indexJob);
        }
    }

    // On the job group, as the reaches' build states push them.
    void OnTheJobGroup() {
        // A job record joins a group again once its procedure is set again.
        for (auto& reach : m_reaches) {
            reach->depth.Lock();
            JobManagerJobSetProc(reach->vertexJob, RiVertexJobProc);
            RiverJobPush(reach->vertexJob);
        }
        RiverPushSync(++m_frame);
        for (auto& reach : m_reaches) {
            JobManagerJobSetProc(reach->indexJob, RiIndexJobProc);
            RiverJobPush(reach->indexJob);
        }
        while (!RiverPushSync(++m_frame)) {
        }
    }
    void OnOneThread() {
        for (auto& reach : m_reaches) {
            RiVertexJobRun(reach->vertex);
            RiIndexJobRun(reach->index);
        }
    }
    // Both wrote the same indices.
    std::vector<uint16_t> AllIndices() const {
        std::vector<uint16_t> all;
        for (const auto& reach : m_reaches)
            all.insert(all.end(), reach->indices.begin(), reach->indices.end());
        return all;
    }

private:
    void Fill(const RiverWriteRiver& river, uint32_t i, CRiverBenchReach* reach) {
        const RiverWriteReach& stored = river.reaches[i];
        RiVertexJobRecord& v = reach->vertex;
        v.geometry = RiverWriteReachGeometry(river, i);
        v.cells = {RiCellCount(stored.width), RiCellCount(MathLength(river.points[i + 1] - river.points[i])),
                   RiCellCount(2.0f * stored.curveLength)};
        v.fvf = kRiverBenchFvf;
        v.vertexSize = GrFvfVertexSize(kRiverBenchFvf);
        v.widestWidth = 300.0f;
        const RiBuildCounts counts = RiBuildCountsFor(v.cells, v.geometry.nextAcross, v.geometry.successor);
        v.vertexCount = uint32_t(counts.vertices);
        reach->vertices.assign(size_t(counts.vertices) * v.vertexSize, 0);
        v.vertices = reach->vertices.data();
        reach->depth.Setup(v.geometry.box, v.geometry.start, v.geometry.bendEnd, stored.width, RIVER_DEPTH_MARGIN);
        reach->fileDepth.Setup(v.geometry.box, RIVER_DEPTH_MARGIN);
        reach->fileDepth.Poll();
        v.depth = &reach->depth;
        v.fileDepth = &reach->fileDepth;
        v.map = &m_world.m_map;
        v.flowScales = reach->depth.GetFlowTexelScales();
        RiIndexJobRecord& x = reach->index;
        x.cells = v.cells;
        x.successor = v.geometry.successor;
        x.predecessor = i > 0;
        x.nextAcross = v.geometry.nextAcross;
        x.width = stored.width;
        x.nextWidth = 2.0f * v.geometry.nextHalfWidth;
        reach->indices.assign(size_t(counts.indices), 0);
        x.indices = reach->indices.data();
        x.indexCount = uint32_t(counts.indices);
        x.vertices = v.vertices;
        x.vertexCount = v.vertexCount;
        x.vertexSize = v.vertexSize;
        x.origin = v.geometry.start;
        x.box = v.geometry.box;
        x.riverGuid = river.guid;
        x.reachIndex = i;
        reach->vertexJob = RiverJobCreate(RiVertexJobProc, &reach->vertex);
        reach->indexJob = RiverJobCreate(RiIndexJobProc, &reach->index);
    }

    CRiverTestMap m_world;
    std::vector<std::unique_ptr<CRiverBenchReach>> m_reaches;
    uint32_t m_frame = 0;
};

void BM_RiverBuildReaches(benchmark::State& state) {
    JmStartup(nullptr);
    RiverJobsAcquire();
    {
        CRiverBenchBuild build;
        build.OnOneThread();
        const std::vector<uint16_t> alone = build.AllIndices();
        BenchRatioLoop(state, [&] { build.OnTheJobGroup(); }, [&] { build.OnOneThread(); });
        build.OnTheJobGroup();
        if (JmGetWorkerCount() < 2)
            state.SkipWithError("the job manager has fewer than two workers");
        else if (build.AllIndices() != alone)
            state.SkipWithError("the job group and the one thread built different indices");
    }
    RiverJobsStop(10000);
    JmShutdown();
}

BENCHMARK(BM_RiverBuildReaches)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Every reach of a 40-reach river built on the river job group against the same "
                               "work on one thread (RiverBuildReaches):");
}
