// 100,000 page lookups of a paged image with eviction: 4,096 pages of
// 64 x 64 "ARGB 8888" on one level, a budget of 256 pages, keys drawn at
// random, each lookup finding the page in the page table and touching it
// (moved to the newest end, or counted in and the oldest page evicted);
// against finding the same keys in a std::unordered_map. The image's pages
// carry no textures (the bench's form loads nothing), so both sides do the
// bookkeeping of a lookup only.

#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Services/PagedImage/PagedImageBase.h"
#include "Engine/Services/PagedImage/PagedImageData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t BENCH_PAGED_SIDE = 64;   // pages a row and rows
constexpr uint32_t BENCH_PAGED_BUDGET_PAGES = 256;
constexpr uint32_t BENCH_PAGED_PAGE_KB = 16;
constexpr unsigned BENCH_PAGED_LOOKUPS = 100000;

// The run-time image with pages that load nothing.
class CBenchPagedImage final : public CPagedImageBase {
public:
    CBenchPagedImage() : CPagedImageBase(0, MEM_ARENA_DEFAULT) {}

    // The page's key: whether the table has it (and it was touched).
    bool Lookup(uint32_t x, uint32_t y) {
        CPagedImagePage* page = FindPage(0, {x, y});
        if (page)
            TouchPage(page);
        return page != nullptr;
    }

    void* LockPageBits(unsigned, ImgDims, uint32_t*, uint32_t) override { return nullptr; }
    bool ReadPageBits(unsigned, ImgDims, const ImgRect&, void*, uint32_t) override { return false; }
    void UnlockPageBits(unsigned, ImgDims, bool) override {}
    CIGrTexture* GetPageTexture(unsigned, ImgDims) override { return nullptr; }
    bool IsPageLoaded(unsigned, ImgDims, bool) override { return false; }
    uint8_t** GetPageBits(unsigned, ImgDims) override { return nullptr; }
    bool IsTexture() const override { return false; }
    CIGrTexture* AcquirePageTexture(unsigned, ImgDims) override { return nullptr; }
    void TouchPage(CPagedImagePage* page) override {
        if (page->lruLink.IsLinked())
            MoveToNewest(page);
        else
            LoadPage(page);
    }
    void LoadPage(CPagedImagePage* page) override { JoinLoaded(page); }

private:
    ~CBenchPagedImage() override = default;
};

CBenchPagedImage* BenchPagedImageCreate() {
    SPagedImagePackTable table;
    table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    table.layers = {{64, 64, PAGED_IMAGE_FOURCC_RGBA}};
    for (uint32_t y = 0; y < BENCH_PAGED_SIDE; ++y) {
        for (uint32_t x = 0; x < BENCH_PAGED_SIDE; ++x) {
            SPagedImagePackPage page;
            page.x = x;
            page.y = y;
            page.filename = u"Maps/Page.qtex";
            table.pages.push_back(page);
        }
    }
    std::vector<uint8_t> bytes;
    PagedImagePackWriteTable(table, &bytes);
    IPackFile* file = PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data());
    file->Filter(PAGED_IMAGE_FILTERS, PagedImageFilters, nullptr);
    auto* image = new CBenchPagedImage;
    image->AddRef();
    image->ReadTable(file, u"Maps/Bench.pgtb");
    file->Release();
    image->SetBudget(BENCH_PAGED_BUDGET_PAGES * BENCH_PAGED_PAGE_KB);
    return image;
}

struct BenchPagedKeyHash {
    size_t operator()(uint64_t key) const { return std::hash<uint64_t>()(key); }
};

void PagedImageLookups(benchmark::State& state) {
    CBenchPagedImage* image = BenchPagedImageCreate();
    std::unordered_map<uint64_t, uint32_t, BenchPagedKeyHash> peer;
    for (uint32_t y = 0; y < BENCH_PAGED_SIDE; ++y)
        for (uint32_t x = 0; x < BENCH_PAGED_SIDE; ++x)
            peer[uint64_t(y) << 32 | x] = y * BENCH_PAGED_SIDE + x;
    std::vector<std::pair<uint32_t, uint32_t>> keys(BENCH_PAGED_LOOKUPS);
    uint32_t seed = 12345;
    for (auto& key : keys) {
        seed = seed * 1664525u + 1013904223u;
        key = {(seed >> 8) % BENCH_PAGED_SIDE, (seed >> 20) % BENCH_PAGED_SIDE};
    }
    unsigned found = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (const auto& [x, y] : keys)
                found += image->Lookup(x, y);
        },
        [&] {
            for (const auto& [x, y] : keys)
                found += peer.find(uint64_t(y) << 32 | x) != peer.end();
        });
    benchmark::DoNotOptimize(found);
    state.counters["allocatedKb"] = image->GetAllocated();
    image->Release();
}
BENCHMARK(PagedImageLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Paged image lookups with eviction against std::unordered_map");
}
