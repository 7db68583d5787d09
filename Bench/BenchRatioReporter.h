#pragma once
// The ratios of a benchmark program that times its code against a peer.
// A run measures both sides itself (`BenchSetRatio`, `BenchRatioLoop`), or
// the program pairs two runs by name (`AddPairRow`). The reporter prints the
// console output, then every ratio under a title; with KX_BENCH_TABLE set it
// also appends the rows to that file, one tab-separated line each (program,
// benchmark, our seconds, the peer's seconds, ratio), for `make bench` to
// print as one table. Ratio = the peer's time over ours: above 1 we are faster.

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Sets a run's ratio counters from the total time of ours and the peer over
// all its iterations.
inline void BenchSetRatio(benchmark::State& state, double oursSeconds, double peerSeconds) {
    const double iterations = state.iterations() ? double(state.iterations()) : 1;
    state.counters["ours_s"] = oursSeconds / iterations;
    state.counters["peer_s"] = peerSeconds / iterations;
    state.counters["speed"] = oursSeconds > 0 ? peerSeconds / oursSeconds : 0;
}

class CBenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                m_failures.push_back(BenchRunName(run) + ": " + run.error_message);
                continue;
            }
            const std::string name = BenchRunName(run);
            m_seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto ours = run.counters.find("ours_s");
            const auto peer = run.counters.find("peer_s");
            if (ours != run.counters.end() && peer != run.counters.end())
                m_rows.push_back({name, ours->second.value, peer->second.value});
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A row from two runs of the same work (their names as `Rows` shows
    // them); nothing when either did not run (a run that failed is named
    // by ReportFailures).
    void AddPairRow(const std::string& row, const std::string& oursRun, const std::string& peerRun) {
        const auto ours = m_seconds.find(oursRun);
        const auto peer = m_seconds.find(peerRun);
        if (ours != m_seconds.end() && peer != m_seconds.end())
            m_rows.push_back({row, ours->second, peer->second});
    }

    // Names every run that could not compare with its peer on stderr; false
    // when there was one, or when a ratio was required and none measured.
    bool ReportFailures(bool ratioRequired) const {
        for (const std::string& failure : m_failures)
            fprintf(stderr, "%s: cannot compare %s\n", program_invocation_short_name, failure.c_str());
        const bool missing = ratioRequired && m_rows.empty();
        if (missing)
            fprintf(stderr, "%s: measured no ratio\n", program_invocation_short_name);
        return m_failures.empty() && !missing;
    }

    void PrintRatios(const std::string& title) const {
        printf("%s\n", title.c_str());
        for (const CRow& row : m_rows)
            printf("  %s: %.2f\n", row.name.c_str(), row.Ratio());
        AppendToTable();
    }

private:
    struct CRow {
        std::string name;
        double oursSeconds;
        double peerSeconds;

        double Ratio() const { return oursSeconds > 0 ? peerSeconds / oursSeconds : 0; }
    };

    // The run's function and arguments, without the bench's own settings
    // ("BM_" prefix, minimum time, real time), threads kept.
    static std::string BenchRunName(const Run& run) {
        std::string name = run.run_name.function_name;
        if (name.rfind("BM_", 0) == 0)
            name.erase(0, 3);
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        if (!run.run_name.threads.empty())
            name += "/" + run.run_name.threads;
        return name;
    }

    void AppendToTable() const {
        const char* path = getenv("KX_BENCH_TABLE");
        if (!path || !*path)
            return;
        FILE* file = fopen(path, "a");
        if (!file) {
            fprintf(stderr, "cannot append to the ratio table %s\n", path);
            return;
        }
        for (const CRow& row : m_rows)
            fprintf(file, "%s\t%s\t%.9g\t%.9g\t%.4f\n", program_invocation_short_name, row.name.c_str(), row.oursSeconds,
                    row.peerSeconds, row.Ratio());
        fclose(file);
    }

    std::map<std::string, double> m_seconds;
    std::vector<CRow> m_rows;
    std::vector<std::string> m_failures;
};

// Runs ours and the peer in turn in one loop (prepare, untimed, before
// each) and sets the ratio counters.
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
    BenchSetRatio(state, std::chrono::duration<double>(ourTime).count(),
                  std::chrono::duration<double>(peerTime).count());
}

template <class TOurs, class TPeer>
void BenchRatioLoop(benchmark::State& state, TOurs&& ours, TPeer&& peer) {
    BenchRatioLoop(state, ours, peer, [] {});
}

// Whether the command line narrows the runs (--benchmark_filter).
inline bool BenchHasFilter(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--benchmark_filter", 0) == 0)
            return true;
    }
    return false;
}

// Two runs of the same work, ours and the peer's, under a row's name.
struct CBenchPair {
    std::string row;
    std::string oursRun;
    std::string peerRun;
};

// Runs the benchmarks the command line selects on the reporter; false, with
// every run that could not compare named, when one failed, or when a ratio
// was required (ratioRequired, unless --benchmark_filter narrowed the runs)
// and none was measured.
inline bool BenchRunReported(int argc, char** argv, bool ratioRequired, const std::string& title,
                             const std::vector<CBenchPair>& pairs) {
    const bool filtered = BenchHasFilter(argc, argv);
    benchmark::Initialize(&argc, argv);
    CBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const CBenchPair& pair : pairs)
        reporter.AddPairRow(pair.row, pair.oursRun, pair.peerRun);
    if (ratioRequired)
        reporter.PrintRatios(title);
    benchmark::Shutdown();
    return reporter.ReportFailures(ratioRequired && !filtered);
}

// The main of a benchmark program: its runs' own ratios, then the pairs'.
// Exits 1, naming them, when a run could not compare with its peer, or when
// no ratio was measured although no --benchmark_filter narrowed the runs.
inline int BenchMainWithRatios(int argc, char** argv, const std::string& title,
                               const std::vector<CBenchPair>& pairs = {}) {
    return BenchRunReported(argc, argv, true, title, pairs) ? 0 : 1;
}

// The main of a benchmark program that has no peer (its times stand
// alone): exits 1, naming it, when a run failed (SkipWithError).
inline int BenchMainWithoutPeer(int argc, char** argv) {
    return BenchRunReported(argc, argv, false, {}, {}) ? 0 : 1;
}
