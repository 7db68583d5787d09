// 1,000 glyph-sized rectangles (heights of four font sizes, widths up to
// their height) placed one at a time in a 512 x 512 sheet, as a glyph cache
// adds them: the rectangle sheet packer against stb_rect_pack on the same
// list, each call packing one rectangle. Both sides start from an empty
// sheet every iteration; the placed counts and fills (the placed texels over
// the sheet's) are reported beside the ratio, and the run fails unless ours
// fills at least as much as the peer.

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

uint64_t RectBenchArea(const NRectSheet::Size& size) {
    return uint64_t(size.width) * size.height;
}

void BM_RectSheetRatio(benchmark::State& state) {
    const std::vector<NRectSheet::Size> sizes = RectBenchSizes();
    std::vector<stbrp_node> nodes(RECT_BENCH_SHEET);
    unsigned oursPlaced = 0, peerPlaced = 0;
    uint64_t oursTexels = 0, peerTexels = 0;
    auto ours = [&] {
        IRectSheet* sheet = RectSheetCreate(RECT_BENCH_SHEET, RECT_BENCH_SHEET);
        oursPlaced = 0;
        oursTexels = 0;
        for (const NRectSheet::Size& size : sizes) {
            NRectSheet::Rect rect;
            const bool placed = sheet->Allocate(size, &rect) != nullptr;
            oursPlaced += placed;
            oursTexels += placed ? RectBenchArea(size) : 0;
        }
        sheet->Release();
    };
    auto peer = [&] {
        stbrp_context context;
        stbrp_init_target(&context, RECT_BENCH_SHEET, RECT_BENCH_SHEET, nodes.data(), int(nodes.size()));
        peerPlaced = 0;
        peerTexels = 0;
        for (const NRectSheet::Size& size : sizes) {
            stbrp_rect rect = {};
            rect.w = int(size.width);
            rect.h = int(size.height);
            const bool placed = stbrp_pack_rects(&context, &rect, 1) != 0;
            peerPlaced += placed;
            peerTexels += placed ? RectBenchArea(size) : 0;
        }
    };
    ours();
    peer();
    if (oursTexels < peerTexels) {
        state.SkipWithError("the sheet packer fills less than stb_rect_pack");
        return;
    }
    BenchRatioLoop(state, ours, peer);
    const double sheetTexels = double(RECT_BENCH_SHEET) * double(RECT_BENCH_SHEET);
    state.counters["ours_placed"] = oursPlaced;
    state.counters["peer_placed"] = peerPlaced;
    state.counters["ours_fill"] = double(oursTexels) / sheetTexels;
    state.counters["peer_fill"] = double(peerTexels) / sheetTexels;
}
BENCHMARK(BM_RectSheetRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to stb_rect_pack:");
}
