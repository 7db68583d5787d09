// 10,000 agent timers scheduled, rescheduled and fired through the agent
// timer heap, against Boost.Heap's mutable d_ary_heap (binary, with handles)
// doing the same: the same due times and keys, the same order, a virtual
// call per fired timer on both sides.

#include "Bench/BenchRatioReporter.h"
#include "Game/Agent/AgTimer.h"

#include <boost/heap/d_ary_heap.hpp>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint32_t TIMER_BENCH_COUNT = 10000;
constexpr uint32_t TIMER_BENCH_SPAN_MS = 20000;

// Each timer's first and second due time (relative to the round's start)
// and whether it is keyed like a command (every fourth, batched or not).
struct TimerBenchPlan {
    std::vector<uint32_t> first;
    std::vector<uint32_t> second;
    std::vector<uint32_t> sequence;  // 0: a plain timer
};

TimerBenchPlan TimerBenchMakePlan() {
    std::mt19937 random(79);
    std::uniform_int_distribution<uint32_t> due(1, TIMER_BENCH_SPAN_MS);
    TimerBenchPlan plan;
    for (uint32_t i = 0; i < TIMER_BENCH_COUNT; ++i) {
        plan.first.push_back(due(random));
        plan.second.push_back(due(random));
        plan.sequence.push_back(i % 4 ? 0 : i + 1);
    }
    return plan;
}

// What both sides' timers do when they fire: count and check the order.
struct TimerBenchTally {
    uint64_t fired = 0;
    uint64_t outOfOrder = 0;
    uint32_t lastDue = 0;
    void Fire(uint32_t due) {
        ++fired;
        outOfOrder += static_cast<int32_t>(due - lastDue) < 0 ? 1 : 0;
        lastDue = due;
    }
};

class CTimerBenchOurs final : public Agent::CAgentTimer {
public:
    TimerBenchTally* m_tally = nullptr;
    void OnTimer() override { m_tally->Fire(GetDueTime()); }
};

// One round of ours: schedule, reschedule, fire all.
void TimerBenchRoundOurs(Agent::CAgentTimerHeap& heap, std::vector<CTimerBenchOurs>& timers,
                         const TimerBenchPlan& plan, TimerBenchTally& tally) {
    const uint32_t start = heap.GetTime();
    tally.lastDue = start;
    for (uint32_t i = 0; i < TIMER_BENCH_COUNT; ++i)
        timers[i].ScheduleIn(plan.first[i]);
    for (uint32_t i = 0; i < TIMER_BENCH_COUNT; ++i) {
        if (plan.sequence[i])
            timers[i].ScheduleAtKey(start + plan.second[i], plan.sequence[i], i % 8 == 0);
        else
            timers[i].ScheduleAt(start + plan.second[i]);
    }
    heap.FireUntil(start + TIMER_BENCH_SPAN_MS);
}

// The peer: the same timer record with its heap handle.
class CTimerBenchPeer;

struct TimerBenchPeerEntry {
    uint32_t due;
    uint32_t key;
    CTimerBenchPeer* timer;
};

// Boost's heaps put the largest first: an entry is "less" when it fires later.
struct TimerBenchPeerLater {
    bool operator()(const TimerBenchPeerEntry& a, const TimerBenchPeerEntry& b) const {
        const int32_t difference = static_cast<int32_t>(a.due - b.due);
        return difference ? difference > 0 : a.key > b.key;
    }
};

using TimerBenchPeerHeap = boost::heap::d_ary_heap<TimerBenchPeerEntry, boost::heap::arity<2>,
                                                   boost::heap::mutable_<true>,
                                                   boost::heap::compare<TimerBenchPeerLater>>;

class CTimerBenchPeerBase {
public:
    virtual ~CTimerBenchPeerBase() = default;
    virtual void OnTimer(uint32_t due) = 0;
};

class CTimerBenchPeer final : public CTimerBenchPeerBase {
public:
    TimerBenchTally* m_tally = nullptr;
    TimerBenchPeerHeap::handle_type m_handle;
    bool m_scheduled = false;
    void OnTimer(uint32_t due) override { m_tally->Fire(due); }

    void Schedule(TimerBenchPeerHeap& heap, uint32_t due, uint32_t key) {
        if (m_scheduled) {
            heap.update(m_handle, {due, key, this});
            return;
        }
        m_handle = heap.push({due, key, this});
        m_scheduled = true;
    }
};

void TimerBenchRoundPeer(TimerBenchPeerHeap& heap, uint32_t& time, std::vector<CTimerBenchPeer>& timers,
                         const TimerBenchPlan& plan, TimerBenchTally& tally) {
    const uint32_t start = time;
    tally.lastDue = start;
    for (uint32_t i = 0; i < TIMER_BENCH_COUNT; ++i)
        timers[i].Schedule(heap, start + plan.first[i], Agent::AGENT_TIMER_KEY_PLAIN);
    for (uint32_t i = 0; i < TIMER_BENCH_COUNT; ++i) {
        const uint32_t sequence = plan.sequence[i];
        const uint32_t key = !sequence ? Agent::AGENT_TIMER_KEY_PLAIN
                             : i % 8 == 0 ? sequence & ~Agent::AGENT_TIMER_KEY_PLAIN
                                          : sequence | Agent::AGENT_TIMER_KEY_PLAIN;
        timers[i].Schedule(heap, start + plan.second[i], key);
    }
    time = start + TIMER_BENCH_SPAN_MS;
    while (!heap.empty() && static_cast<int32_t>(heap.top().due - time) <= 0) {
        const TimerBenchPeerEntry top = heap.top();
        heap.pop();
        top.timer->m_scheduled = false;
        top.timer->OnTimer(top.due);
    }
}

void BM_AgentTimerScheduleRescheduleFire(benchmark::State& state) {
    const TimerBenchPlan plan = TimerBenchMakePlan();
    TimerBenchTally ourTally, peerTally;

    Agent::CAgentTimerHeap heap;
    Agent::AgentTimerHeapSet(&heap);
    heap.FireUntil(0xFFFF0000u);  // the rounds cross the wrap of the clock
    std::vector<CTimerBenchOurs> ours(TIMER_BENCH_COUNT);
    for (CTimerBenchOurs& timer : ours)
        timer.m_tally = &ourTally;

    TimerBenchPeerHeap peerHeap;
    uint32_t peerTime = 0xFFFF0000u;
    std::vector<CTimerBenchPeer> peer(TIMER_BENCH_COUNT);
    for (CTimerBenchPeer& timer : peer)
        timer.m_tally = &peerTally;

    BenchRatioLoop(
        state, [&] { TimerBenchRoundOurs(heap, ours, plan, ourTally); },
        [&] { TimerBenchRoundPeer(peerHeap, peerTime, peer, plan, peerTally); });
    Agent::AgentTimerHeapSet(nullptr);
    if (ourTally.fired != peerTally.fired || ourTally.outOfOrder || peerTally.outOfOrder || !heap.IsEmpty() ||
        !peerHeap.empty())
        state.SkipWithError("the timer heap and the peer fired differently");
}

BENCHMARK(BM_AgentTimerScheduleRescheduleFire)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "10,000 timers scheduled, rescheduled and fired, the agent timer heap against "
                               "Boost.Heap's mutable d_ary_heap (AgentTimerScheduleRescheduleFire):");
}
