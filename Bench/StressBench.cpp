// The hardware self-test's steps: a mixing step over one lane of 512 KiB
// (scattered reads, so the caches miss) and a refill of one lane. The view
// grants the test 5 ms a frame: 5 ms over a step's time is the steps a frame.

#include "Bench/BenchRatioReporter.h"
#include "Services/Stress/StressMix.h"
#include "Services/Stress/StressRunner.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

uint32_t BenchStressClock() {
    return 0;
}

void BenchStressMixStep(benchmark::State& state) {
    std::vector<double> lane(STRESS_LANE_VALUES);
    StressFillLane(lane.data());
    uint32_t word = 0;
    for (auto _ : state) {
        word = StressMixLane(lane.data(), word);
        benchmark::DoNotOptimize(word);
    }
}
BENCHMARK(BenchStressMixStep);

// Eight lanes in turn, as the test runs them: each step finds a cold lane.
void BenchStressRunnerStep(benchmark::State& state) {
    CStressRunner runner(BenchStressClock);
    for (uint32_t i = 0; i < STRESS_LANES; ++i)
        runner.Step();
    for (auto _ : state) {
        runner.Step();
        if (runner.HasFailed())
            state.SkipWithError("the self-test failed");
    }
}
BENCHMARK(BenchStressRunnerStep);

void BenchStressRefill(benchmark::State& state) {
    std::vector<double> lane(STRESS_LANE_VALUES);
    for (auto _ : state) {
        StressFillLane(lane.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BenchStressRefill);

}  // namespace

// No peer: the steps' times stand alone; a failed self-test fails the program.
int main(int argc, char** argv) {
    return BenchMainWithoutPeer(argc, argv);
}
