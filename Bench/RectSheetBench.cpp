// 1,000 glyph-sized rectangles (heights of four font sizes, widths up to
// their height) placed one at a time in a 512 x 512 sheet, as a glyph cache
// adds them: the rectangle sheet packer against stb_rect_pack on the same
// list, each call packing one rectangle. Both sides start from an empty
// sheet every iteration; the placed counts are reported beside the ratio.

#include "Bench/BenchRatioReporter.h"
#include "Services/RectSheet/RectSheet.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include <random>
#include <vector>

namespace {

enum : uint32_t { RECT_BENCH_SHEET = 512, RECT_BENCH_COUNT = 1000 };

std::vector<NRectSheet::Size> RectBenchSizes() {
    static const uint32_t s_heights[] = {11, 14, 18, 24};
    std::mt19937 random(38);
    std::vector<NRectSheet::Size> sizes;
    for (uint32_t i = 0; i < RECT_BENCH_COUNT; ++i) {
        const uint32_t height = s_heights[random() % 4];
        sizes.push_back({3 + uint32_t(random() % (height - 2)), height});
    }
    return sizes;
}

void BM_RectSheetRatio(benchmark::State& state) {
    const std::vector<NRectSheet::Size> sizes = RectBenchSizes();
    std::vector<stbrp_node> nodes(RECT_BENCH_SHEET);
    unsigned oursPlaced = 0, peerPlaced = 0;
    auto ours = [&] {
        IRectSheet* sheet = RectSheetCreate(RECT_BENCH_SHEET, RECT_BENCH_SHEET);
        oursPlaced = 0;
        for (const NRectSheet::Size& size : sizes) {
            NRectSheet::Rect rect;
            oursPlaced += sheet->Allocate(size, &rect) != nullptr;
        }
        sheet->Release();
    };
    auto peer = [&] {
        stbrp_context context;
        stbrp_init_target(&context, RECT_BENCH_SHEET, RECT_BENCH_SHEET, nodes.data(), int(nodes.size()));
        peerPlaced = 0;
        for (const NRectSheet::Size& size : sizes) {
            stbrp_rect rect = {};
            rect.w = int(size.width);
            rect.h = int(size.height);
            peerPlaced += stbrp_pack_rects(&context, &rect, 1) != 0;
        }
    };
    BenchRatioLoop(state, ours, peer);
    state.counters["ours_placed"] = oursPlaced;
    state.counters["peer_placed"] = peerPlaced;
}
BENCHMARK(BM_RectSheetRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to stb_rect_pack:");
}
