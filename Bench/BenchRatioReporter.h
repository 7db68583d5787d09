#pragma once
// The main of a benchmark program that times its code against a peer:
// console output, then each run's "speed" counter (the peer's time over
// ours: above 1 we are faster) under a title.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class CBenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto speed = run.counters.find("speed");
            if (run.error_occurred || speed == run.counters.end())
                continue;
            const std::string name = run.benchmark_name();
            m_lines.push_back(name.substr(0, name.find("/min_time")) + ": " +
                              std::to_string(speed->second));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios(const std::string& title) const {
        printf("%s\n", title.c_str());
        for (const std::string& line : m_lines)
            printf("  %s\n", line.c_str());
    }

private:
    std::vector<std::string> m_lines;
};

// Runs ours and the peer in turn in one loop (prepare, untimed, before
// each) and sets the "speed" counter to the peer's time over ours.
template <class TOurs, class TPeer, class TPrepare>
void BenchRatioLoop(benchmark::State& state, TOurs&& ours, TPeer&& peer, TPrepare&& prepare) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ourTime{}, peerTime{};
    for (auto _ : state) {
        prepare();
        const Clock::time_point ourStart = Clock::now();
        ours();
        ourTime += Clock::now() - ourStart;
        prepare();
        const Clock::time_point peerStart = Clock::now();
        peer();
        peerTime += Clock::now() - peerStart;
    }
    state.counters["speed"] = ourTime.count() ? double(peerTime.count()) / double(ourTime.count()) : 0;
}

template <class TOurs, class TPeer>
void BenchRatioLoop(benchmark::State& state, TOurs&& ours, TPeer&& peer) {
    BenchRatioLoop(state, ours, peer, [] {});
}

inline int BenchMainWithRatios(int argc, char** argv, const std::string& title) {
    benchmark::Initialize(&argc, argv);
    CBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(title);
    benchmark::Shutdown();
    return 0;
}
