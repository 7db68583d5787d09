// The device front end's cost: 100,000 state and clear commands recorded
// into its queues and executed on a counting driver, against the same
// commands handed to that driver directly: by calls the compiler inlines
// (BM_GrDevRatio), and by calls through the driver's interface, as from
// another module (BM_GrDevRatioCalls). "speed" is the direct calls' time
// over the front end's (below 1: the front end costs that much more).
// Each side runs once before the timing starts, so that the queue has
// grown to its size (its first growth is no part of a frame's cost) and
// the driver's counters and code are warm.

#include "Bench/BenchGrDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"

#include <benchmark/benchmark.h>


namespace {

enum : uint32_t {
    BENCH_GR_COMMANDS = 100000,
    BENCH_GR_CLEAR_COLOR = 0xFF203040,
};

constexpr double BENCH_GR_MIN_SECONDS = 0.5;

// The command mix: a clear, a viewport and a global vector in turn.
void BenchGrRecord(uint32_t i) {
    switch (i % 3) {
        case 0: {
            const uint32_t color = BENCH_GR_CLEAR_COLOR;
            GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &color);
            break;
        }
        case 1:
            GrDevSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
            break;
        default:
            GrDevSetGlobalVector({float(i), 1.0f, 2.0f});
            break;
    }
}

void BenchGrFrontEnd() {
    for (uint32_t i = 0; i < BENCH_GR_COMMANDS; ++i)
        BenchGrRecord(i);
    GrDevFlush();
}

// Hands each record to the driver by a plain call; the compiler sees the
// test driver's methods and inlines their bodies into the loop.
struct BenchGrHandInline {
    uint32_t operator()(IGrDdiDriver& driver, const GrCmdClear& cmd) const { return driver.Clear(cmd); }
    uint32_t operator()(IGrDdiDriver& driver, const GrCmdSetViewport& cmd) const {
        return driver.SetViewport(cmd);
    }
    uint32_t operator()(IGrDdiDriver& driver, const GrCmdGlobalVector& cmd) const {
        return driver.SetGlobalVector(cmd);
    }
};

// Hands each record through member pointers the compiler cannot see
// through: every command is a call through the driver's interface, as from
// a caller in another module.
struct BenchGrHandCalls {
    uint32_t (IGrDdiDriver::*clear)(const GrCmdClear&) = &IGrDdiDriver::Clear;
    uint32_t (IGrDdiDriver::*viewport)(const GrCmdSetViewport&) = &IGrDdiDriver::SetViewport;
    uint32_t (IGrDdiDriver::*vector)(const GrCmdGlobalVector&) = &IGrDdiDriver::SetGlobalVector;

    uint32_t operator()(IGrDdiDriver& driver, const GrCmdClear& cmd) const { return (driver.*clear)(cmd); }
    uint32_t operator()(IGrDdiDriver& driver, const GrCmdSetViewport& cmd) const {
        return (driver.*viewport)(cmd);
    }
    uint32_t operator()(IGrDdiDriver& driver, const GrCmdGlobalVector& cmd) const {
        return (driver.*vector)(cmd);
    }
};

// The same mix as records built on the stack and handed to the driver.
template <class Hand>
void BenchGrDirect(IGrDdiDriver& driver, const Hand& hand) {
    for (uint32_t i = 0; i < BENCH_GR_COMMANDS; ++i) {
        switch (i % 3) {
            case 0: {
                GrCmdClear cmd{{sizeof(GrCmdClear), GR_CMD_CLEAR}, GR_CLEAR_COLOR | GR_CLEAR_DEPTH,
                               BENCH_GR_CLEAR_COLOR};
                benchmark::DoNotOptimize(hand(driver, cmd));
                break;
            }
            case 1: {
                GrCmdSetViewport cmd{{sizeof(GrCmdSetViewport), GR_CMD_SET_VIEWPORT}, 0.0f, 0.0f, 1.0f, 1.0f, 1};
                benchmark::DoNotOptimize(hand(driver, cmd));
                break;
            }
            default: {
                GrCmdGlobalVector cmd{{sizeof(GrCmdGlobalVector), GR_CMD_SET_GLOBAL_VECTOR}, float(i), 1.0f, 2.0f, 0.0f};
                benchmark::DoNotOptimize(hand(driver, cmd));
                break;
            }
        }
    }
}

void BenchGrDirect(IGrDdiDriver& driver) {
    BenchGrDirect(driver, BenchGrHandInline{});
}

void BenchGrDirectCalls(IGrDdiDriver& driver) {
    BenchGrHandCalls hand;
    benchmark::DoNotOptimize(hand);
    BenchGrDirect(driver, hand);
}

void BM_GrDevFrontEnd(benchmark::State& state) {
    CBenchGrDevice device;
    BenchGrFrontEnd();
    for (auto _ : state)
        BenchGrFrontEnd();
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_GR_COMMANDS);
}

void BM_GrDevDirect(benchmark::State& state) {
    CBenchGrDevice device;
    BenchGrDirect(device.Driver());
    for (auto _ : state)
        BenchGrDirect(device.Driver());
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_GR_COMMANDS);
}

// Both in the same loop, alternating, after a run of each; each side must
// hand the driver every command, and nothing else.
template <class TDirect>
void BenchGrRatio(benchmark::State& state, TDirect&& direct) {
    CBenchGrDevice device;
    const uint64_t start = device.Driver().AnsweredCount();
    BenchGrFrontEnd();
    const uint64_t frontEnd = device.Driver().AnsweredCount() - start;
    direct(device.Driver());
    const uint64_t directCalls = device.Driver().AnsweredCount() - start - frontEnd;
    if (frontEnd != BENCH_GR_COMMANDS || directCalls != BENCH_GR_COMMANDS) {
        state.SkipWithError("the front end and the direct calls handed the driver different records");
        return;
    }
    BenchRatioLoop(state, [] { BenchGrFrontEnd(); }, [&] { direct(device.Driver()); });
}

void BM_GrDevRatio(benchmark::State& state) {
    BenchGrRatio(state, [](IGrDdiDriver& driver) { BenchGrDirect(driver); });
}

// The same against calls through the driver's interface.
void BM_GrDevRatioCalls(benchmark::State& state) {
    BenchGrRatio(state, [](IGrDdiDriver& driver) { BenchGrDirectCalls(driver); });
}

BENCHMARK(BM_GrDevFrontEnd)->MinTime(BENCH_GR_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrDevDirect)->MinTime(BENCH_GR_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrDevRatio)->MinTime(BENCH_GR_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrDevRatioCalls)->MinTime(BENCH_GR_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Device front end against direct driver calls (direct time / front-end time):");
}
