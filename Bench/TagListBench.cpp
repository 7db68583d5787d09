// A broadcast to 100 listeners, every tenth unsubscribing itself during its
// call, through the notifier list against Boost.Signals2 doing the same: a
// virtual call per listener on both sides. The listeners that left
// subscribe again, untimed, before each broadcast.

#include "Bench/BenchRatioReporter.h"
#include "Core/Collections/TagList.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t TAG_BENCH_LISTENERS = 100;
constexpr uint32_t TAG_BENCH_LEAVE_EVERY = 10;

class ITagBenchNotify {
public:
    virtual void OnValue(uint32_t value) = 0;

protected:
    ~ITagBenchNotify() = default;
};

// A listener of either side; every tenth leaves when it is told.
class CTagBenchListener final : public ITagBenchNotify {
public:
    void OnValue(uint32_t value) override {
        m_sum += value;
        if (m_leaves)
            Leave();
    }

    TTagList<ITagBenchNotify>* m_list = nullptr;
    boost::signals2::connection m_connection;
    bool m_leaves = false;
    uint64_t m_sum = 0;

private:
    void Leave() {
        if (m_list)
            m_list->RemoveTag(this);
        else
            m_connection.disconnect();
    }
};

void BM_TagListBroadcastWithLeavers(benchmark::State& state) {
    TTagList<ITagBenchNotify> list;
    boost::signals2::signal<void(uint32_t)> signal;
    std::vector<CTagBenchListener> ours(TAG_BENCH_LISTENERS), peer(TAG_BENCH_LISTENERS);
    for (uint32_t i = 0; i < TAG_BENCH_LISTENERS; ++i) {
        ours[i].m_list = &list;
        ours[i].m_leaves = peer[i].m_leaves = i % TAG_BENCH_LEAVE_EVERY == TAG_BENCH_LEAVE_EVERY - 1;
    }
    // Both sides end each broadcast with their leavers out; they come back.
    const auto rejoin = [&] {
        for (CTagBenchListener& listener : ours)
            list.AddUnique(&listener);
        for (CTagBenchListener& listener : peer) {
            if (!listener.m_connection.connected()) {
                CTagBenchListener* target = &listener;
                listener.m_connection = signal.connect([target](uint32_t value) { target->OnValue(value); });
            }
        }
    };
    uint32_t value = 1;
    BenchRatioLoop(
        state, [&] { list.Notify1(&ITagBenchNotify::OnValue, value); }, [&] { signal(value); }, rejoin);
    uint64_t ourSum = 0, peerSum = 0;
    for (uint32_t i = 0; i < TAG_BENCH_LISTENERS; ++i) {
        ourSum += ours[i].m_sum;
        peerSum += peer[i].m_sum;
    }
    const uint64_t expected = uint64_t(state.iterations()) * TAG_BENCH_LISTENERS;
    while (!list.IsEmpty())
        list.Remove(list.Head());
    signal.disconnect_all_slots();
    if (ourSum != expected || peerSum != expected)
        state.SkipWithError("the notifier list and the signal told the listeners differently");
}

BENCHMARK(BM_TagListBroadcastWithLeavers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "a broadcast to 100 listeners, every tenth leaving during its call, the notifier "
                               "list against Boost.Signals2 (TagListBroadcastWithLeavers):");
}
