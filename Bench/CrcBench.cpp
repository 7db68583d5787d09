// CRC-32C through the processor's instruction and through the tables, and
// the table CRC-32, against zlib's crc32 on the same buffers, and the
// instruction against the limit of one dependency chain: 8 bytes per
// instruction latency (3 cycles), measured as a chain of instructions on a
// register alone. CrcCompute32C runs three chains side by side, so it passes
// that limit (about 2.7 times here, at 65,532 bytes). Ratios are timed in the same loop, alternating, so that
// they hold on a busy machine; they are printed at the end.

#include "Bench/BenchRatioReporter.h"
#include "Services/Crc/Crc.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using FBenchCrc = uint32_t (*)(uint32_t, const void*, size_t);

constexpr size_t BENCH_MAX_BYTES = 1 << 20;
constexpr size_t BENCH_RATIO_BYTES = 65532;  // the data of one archive block
constexpr double BENCH_MIN_SECONDS = 0.2;
constexpr double BENCH_LIMIT_BYTES_PER_CYCLE = 8.0 / 3.0;

const std::vector<uint8_t>& BenchBuffer() {
    static const std::vector<uint8_t> s_buffer = [] {
        std::vector<uint8_t> buffer(BENCH_MAX_BYTES);
        uint32_t state = 2463534242u;
        for (uint8_t& byte : buffer) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<uint8_t>(state);
        }
        return buffer;
    }();
    return s_buffer;
}

uint32_t BenchZlib(uint32_t crc, const void* data, size_t bytes) {
    return static_cast<uint32_t>(
        crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(bytes)));
}

#if defined(__x86_64__)
// The limit: one instruction per 8 bytes, each waiting for the one before,
// on a register alone (the data is not read).
__attribute__((target("sse4.2"))) uint32_t BenchChain(uint32_t crc, const void*, size_t bytes) {
    uint64_t reg = crc;
    for (size_t i = 0; i < bytes / 8; ++i)
        reg = _mm_crc32_u64(reg, i);
    return static_cast<uint32_t>(reg);
}
#endif

bool BenchNeedsInstruction(benchmark::State& state, bool needed) {
    if (needed && !CrcHasInstruction()) {
        state.SkipWithError("no SSE4.2 on this processor");
        return false;
    }
    return true;
}

void BM_Crc(benchmark::State& state, FBenchCrc crc, bool instruction) {
    if (!BenchNeedsInstruction(state, instruction))
        return;
    const size_t bytes = static_cast<size_t>(state.range(0));
    const uint8_t* data = BenchBuffer().data();
    uint32_t value = 0;
    for (auto _ : state) {
        value = crc(value, data, bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Times crc and its peer alternately on the same buffer; "speed" is the
// peer's time over crc's.
void BM_Ratio(benchmark::State& state, FBenchCrc crc, FBenchCrc peer, bool instruction) {
    if (!BenchNeedsInstruction(state, instruction))
        return;
    const uint8_t* data = BenchBuffer().data();
    uint32_t value = 0;
    BenchRatioLoop(
        state,
        [&] {
            value = crc(value, data, BENCH_RATIO_BYTES);
            benchmark::DoNotOptimize(value);
        },
        [&] {
            value = peer(value, data, BENCH_RATIO_BYTES);
            benchmark::DoNotOptimize(value);
        });
}

void BenchSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(64)->Arg(4096)->Arg(65532)->Arg(BENCH_MAX_BYTES)->MinTime(BENCH_MIN_SECONDS);
}

BENCHMARK_CAPTURE(BM_Crc, Crc32CInstruction, CrcCompute32C, true)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Crc, Crc32CTable, CrcCompute32CTable, false)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Crc, Crc32Table, CrcCompute, false)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Crc, ZlibCrc32, BenchZlib, false)->Apply(BenchSizes);

BENCHMARK_CAPTURE(BM_Ratio, Crc32CInstruction_vs_zlib, CrcCompute32C, BenchZlib, true)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, Crc32CTable_vs_zlib, CrcCompute32CTable, BenchZlib, false)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, Crc32Table_vs_zlib, CrcCompute, BenchZlib, false)
    ->MinTime(BENCH_MIN_SECONDS);
#if defined(__x86_64__)
BENCHMARK_CAPTURE(BM_Ratio, Crc32CInstruction_vs_limit, CrcCompute32C, BenchChain, true)
    ->MinTime(BENCH_MIN_SECONDS);
#endif

// Console output, then the ratios, and the instruction's bytes per cycle at
// the nominal clock.
class CCrcBenchReporter : public CBenchRatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.benchmark_name().rfind("BM_Crc/Crc32CInstruction/65532", 0) == 0)
                m_instructionRate = run.counters.at("bytes_per_second");
        }
        CBenchRatioReporter::ReportRuns(runs);
    }

    void PrintInstructionRate() const {
        const double hz = benchmark::CPUInfo::Get().cycles_per_second;
        if (m_instructionRate > 0 && hz > 0)
            printf("Instruction: %.2f GB/s, %.2f bytes per nominal cycle (limit %.2f)\n",
                   m_instructionRate / 1e9, m_instructionRate / hz, BENCH_LIMIT_BYTES_PER_CYCLE);
    }

private:
    double m_instructionRate = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const bool filtered = BenchHasFilter(argc, argv);
    benchmark::Initialize(&argc, argv);
    CCrcBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("Speed relative to the peer, " + std::to_string(BENCH_RATIO_BYTES) + "-byte buffers:");
    reporter.PrintInstructionRate();
    benchmark::Shutdown();
    return reporter.ReportFailures(!filtered) ? 0 : 1;
}
