// The cost of the texture file's block layer: reading a 1024 x 1024 "DXT5"
// file (runs of constant-alpha blocks, raw first halves, endpoints and
// index words) against a plain copy of its 1 MB of blocks. "speed" is the
// copy's time over the read's (below 1: the read costs that much more).

#include "Bench/BenchImgDecode.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr ImgDims BENCH_QTEX_DIMS = {1024, 1024};
constexpr double BENCH_QTEX_MIN_SECONDS = 0.5;

// One level of blocks: a quarter opaque (alpha 255), the rest varied.
class CBenchQtexImage {
public:
    CBenchQtexImage() : m_blocks(ImgCalcLevelBytes(GR_FORMAT_DXT5, BENCH_QTEX_DIMS, 0)) {
        uint32_t seed = 1;
        for (size_t block = 0; block * 16 < m_blocks.size(); ++block) {
            uint8_t* bits = m_blocks.data() + block * 16;
            for (unsigned i = 0; i < 16; ++i) {
                seed = seed * 1103515245u + 12345;
                bits[i] = uint8_t(seed >> 16);
            }
            if (block % 4 == 0)
                ImgDxtMakeSolidAlphaBlock(bits, 255);
        }
        const uint8_t* levels[] = {m_blocks.data()};
        TFArray<uint8_t> file;
        ImgQtexSave(levels, GR_FORMAT_DXT5, BENCH_QTEX_DIMS, 1, &file, TARGET_PLATFORM_WIN32, 0);
        m_file.assign(file.begin(), file.end());
        m_levelBits = ImgMemAllocDefault(GR_FORMAT_DXT5, BENCH_QTEX_DIMS, 1, IMG_MEM_CATEGORY);
    }
    ~CBenchQtexImage() { ImgMemFree(m_levelBits); }

    void Read() {
        BenchImgDecode(m_file, m_levelBits, 1);
        benchmark::DoNotOptimize(m_levelBits[0][0]);
    }
    void Copy() {
        memcpy(m_levelBits[0], m_blocks.data(), m_blocks.size());
        benchmark::DoNotOptimize(m_levelBits[0][0]);
    }
    size_t Bytes() const { return m_blocks.size(); }

private:
    std::vector<uint8_t> m_blocks;
    std::vector<uint8_t> m_file;
    uint8_t** m_levelBits;
};

void BM_ImgQtexRead(benchmark::State& state) {
    CBenchQtexImage image;
    for (auto _ : state)
        image.Read();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.Bytes()));
}

void BM_ImgQtexCopy(benchmark::State& state) {
    CBenchQtexImage image;
    for (auto _ : state)
        image.Copy();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.Bytes()));
}

// Both in the same loop, alternating.
void BM_ImgQtexRatio(benchmark::State& state) {
    CBenchQtexImage image;
    BenchRatioLoop(state, [&] { image.Read(); }, [&] { image.Copy(); });
}

BENCHMARK(BM_ImgQtexRead)->MinTime(BENCH_QTEX_MIN_SECONDS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImgQtexCopy)->MinTime(BENCH_QTEX_MIN_SECONDS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImgQtexRatio)->MinTime(BENCH_QTEX_MIN_SECONDS)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Texture file read against a copy of its blocks (copy time / read time):");
}
