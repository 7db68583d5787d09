// The mip chain of a 2048 x 2048 "DXT5" image: band jobs spread over the
// job workers (four block rows each, a barrier between levels) against the
// same levels in one job. "speed" is the one job's time over the band
// jobs' (above 1: the bands are that much faster).

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/JobManager/JobManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr ImgDims BENCH_MIP_DIMS{2048, 2048};
constexpr double BENCH_MIP_MIN_SECONDS = 2.0;

// A DXT5 image of smooth colour and alpha ramps with some texture, all
// levels allocated; job workers for the time it lives.
class CBenchMipImage {
public:
    CBenchMipImage()
        : m_levels(ImgCalcLevelCount(GR_FORMAT_DXT5, BENCH_MIP_DIMS)),
          m_bits(ImgMemAllocDefault(GR_FORMAT_DXT5, BENCH_MIP_DIMS, m_levels, IMG_MEM_CATEGORY)) {
        JmStartup(nullptr);
        std::vector<uint32_t> argb(size_t{BENCH_MIP_DIMS.x} * BENCH_MIP_DIMS.y);
        for (uint32_t y = 0; y < BENCH_MIP_DIMS.y; ++y) {
            for (uint32_t x = 0; x < BENCH_MIP_DIMS.x; ++x) {
                const uint32_t texture = (x * 7 + y * 13) % 23;
                argb[size_t{y} * BENCH_MIP_DIMS.x + x] =
                    ((x / 8 + texture) & 0xFF) << 24 | ((x / 8) & 0xFF) << 16 | ((y / 8) & 0xFF) << 8 |
                    ((x + y) / 16 + texture) % 256;
            }
        }
        ImgCvtFindBlt(GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888, 0)
            ->Blt(m_bits[0], int(ImgCalcPitch(GR_FORMAT_DXT5, BENCH_MIP_DIMS.x, 0)),
                  reinterpret_cast<const uint8_t*>(argb.data()), int(BENCH_MIP_DIMS.x * 4), BENCH_MIP_DIMS);
    }
    ~CBenchMipImage() {
        JmShutdown();
        ImgMemFree(m_bits);
    }
    CBenchMipImage(const CBenchMipImage&) = delete;
    CBenchMipImage& operator=(const CBenchMipImage&) = delete;

    uint8_t* const* Bits() const { return m_bits; }
    unsigned Levels() const { return m_levels; }

private:
    unsigned m_levels;
    uint8_t** m_bits;
};

void BenchMipBands(const CBenchMipImage& image) {
    ImgMipGenerateBlocking(image.Bits(), GR_FORMAT_DXT5, BENCH_MIP_DIMS, nullptr, 1, image.Levels());
}

// The whole level loop as the single job runs it, on one worker.
struct BenchMipOneJobArgs {
    uint8_t* const* bits;
    unsigned levels;
};
static_assert(sizeof(BenchMipOneJobArgs) <= JM_JOB_DATA_BYTES);

void BenchMipOneJobProc(JmJob* job) {
    BenchMipOneJobArgs args;
    std::memcpy(&args, job->data, sizeof(args));
    ImgMipGenerateLevels(GR_FORMAT_DXT5, args.levels, BENCH_MIP_DIMS.x, BENCH_MIP_DIMS.y, args.bits, nullptr, 1);
}

void BenchMipOneJob(const CBenchMipImage& image) {
    JmGroup* group = JobManagerGroupCreate();
    JmJob* job = JobManagerJobCreate();
    JobManagerJobSetProc(job, BenchMipOneJobProc);
    const BenchMipOneJobArgs args{image.Bits(), image.Levels()};
    std::memcpy(job->data, &args, sizeof(args));
    JobManagerGroupAddJob(group, job);
    JobManagerGroupSync(group);
    JobManagerGroupDestroy(group);
    JobManagerJobFree(job);
}

void BenchMipSetPixels(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_MIP_DIMS.x * BENCH_MIP_DIMS.y);
}

void BM_ImgMipBandJobs(benchmark::State& state) {
    CBenchMipImage image;
    for (auto _ : state)
        BenchMipBands(image);
    BenchMipSetPixels(state);
}

void BM_ImgMipOneJob(benchmark::State& state) {
    CBenchMipImage image;
    for (auto _ : state)
        BenchMipOneJob(image);
    BenchMipSetPixels(state);
}

// Both in the same loop, alternating.
void BM_ImgMipRatio(benchmark::State& state) {
    CBenchMipImage image;
    BenchRatioLoop(state, [&] { BenchMipBands(image); }, [&] { BenchMipOneJob(image); });
}

BENCHMARK(BM_ImgMipBandJobs)->MinTime(BENCH_MIP_MIN_SECONDS)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImgMipOneJob)->MinTime(BENCH_MIP_MIN_SECONDS)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImgMipRatio)->MinTime(BENCH_MIP_MIN_SECONDS)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "2048 x 2048 DXT5 mip chain, band jobs against one job (one job / band jobs):");
}
