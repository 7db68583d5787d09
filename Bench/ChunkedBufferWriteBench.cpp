// Overwriting 1 MiB held in a chunked buffer of 4,000-byte blocks
// (ChunkedBufferWriteAt walks the chain and copies block by block) against
// one memcpy of the same bytes into a single flat block.

#include "Bench/BenchRatioReporter.h"
#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned WRITE_BENCH_BYTES = 1u << 20;
constexpr unsigned WRITE_BENCH_BLOCK = 4000;

void BM_ChunkedBufferWriteAt(benchmark::State& state) {
    std::vector<uint8_t> source(WRITE_BENCH_BYTES);
    for (unsigned i = 0; i < WRITE_BENCH_BYTES; ++i)
        source[i] = uint8_t(i * 131u + 7u);
    CChunkedBuffer buffer(0, nullptr, WRITE_BENCH_BLOCK);
    const std::vector<uint8_t> zeros(WRITE_BENCH_BYTES);
    buffer.Append(zeros.data(), int(WRITE_BENCH_BYTES));
    std::vector<uint8_t> flat(WRITE_BENCH_BYTES);
    auto ours = [&] {
        ChunkedBufferWriteAt(&buffer, 0, WRITE_BENCH_BYTES, source.data());
        benchmark::ClobberMemory();
    };
    auto peer = [&] {
        std::memcpy(flat.data(), source.data(), WRITE_BENCH_BYTES);
        benchmark::ClobberMemory();
    };
    BenchRatioLoop(state, ours, peer);
    std::vector<uint8_t> written(WRITE_BENCH_BYTES);
    if (buffer.CopyOut(written.data(), 0, WRITE_BENCH_BYTES) != WRITE_BENCH_BYTES || written != flat)
        state.SkipWithError("the chunked buffer does not hold the bytes the flat block does");
    state.SetBytesProcessed(int64_t(state.iterations()) * WRITE_BENCH_BYTES);
}
BENCHMARK(BM_ChunkedBufferWriteAt);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to memcpy into one block:");
}
