// Sorting 50,000 submodel records of a front-to-back and a back-to-front
// group with the sort groups' quicksort against std::sort with the same
// comparison, on the same shuffled pointers.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

enum : uint32_t { BENCH_SORT_RECORDS = 50000 };

// Records of a few layers, shaders, materials and collages, each at its
// own depth.
class CBenchSortRecords {
public:
    // The records get their full number here and the vector never grows afterwards, so the
    // pointers taken below stay valid.
    CBenchSortRecords() : m_records(BENCH_SORT_RECORDS) {
        std::mt19937 random(12345);
        for (uint32_t i = 0; i < BENCH_SORT_RECORDS; ++i) {
            GrSubmodel& record = m_records[i];
            record.renderData = GrSubmodelRenderDataCreate();
            record.callerValue = random() % 4;
            record.shaderId = int32_t(random() % 64);
            record.collageId = int32_t(random() % 256);
            record.geometryId = int32_t(random() % 1024);
            // Depths run from 0 to 999.99 in steps of 0.01, and a draw can repeat.
            record.depth = float(random() % 100000) * 0.01f;
            // The shift puts the 32 possible values in bits 40 to 44 of the key and leaves the
            // rest zero.
            GrSubmodelSetShaderKey(record.renderData, uint64_t(random() % 32) << 40);
            m_shuffled.push_back(&record);
        }
        std::shuffle(m_shuffled.begin(), m_shuffled.end(), random);
    }
    ~CBenchSortRecords() {
        for (GrSubmodel& record : m_records)
            GrSubmodelRenderDataFree(record.renderData);
    }
    // A copy would free the same render data twice, and its pointers would still lead to the first
    // object's records.
    CBenchSortRecords(const CBenchSortRecords&) = delete;
    CBenchSortRecords& operator=(const CBenchSortRecords&) = delete;

    const std::vector<GrSubmodel*>& Shuffled() const { return m_shuffled; }

private:
    std::vector<GrSubmodel> m_records;
    std::vector<GrSubmodel*> m_shuffled;
};

void BM_GrDevSortRatio(benchmark::State& state) {
    // Static, so that both sort types and repeated calls work on one set of records, built at the
    // first call.
    static CBenchSortRecords records;
    const uint32_t sortType = uint32_t(state.range(0));
    std::vector<GrSubmodel*> items;
    // The last callable restores the shuffled order; without it, a side would be handed pointers
    // that are already sorted.
    BenchRatioLoop(
        state, [&] { GrDevSortSubmodels(items.data(), uint32_t(items.size()), sortType); },
        [&] {
            // std::sort asks whether a goes before b, which is the same as b sorting after a,
            // hence the swapped arguments.
            std::sort(items.begin(), items.end(), [sortType](const GrSubmodel* a, const GrSubmodel* b) {
                return GrDevSortsAfter(sortType, *b, *a);
            });
        },
        [&] { items = records.Shuffled(); });
}

BENCHMARK(BM_GrDevSortRatio)->ArgName("type")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to std::sort with the same comparison:");
}
