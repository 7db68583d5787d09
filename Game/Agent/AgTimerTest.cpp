/*
 * Checks the timer heap and the keyed timer queue without an agent world, by setting a heap of the
 * test's own for the thread and moving its time by hand with FireUntil. Probe timers log their
 * names as they fire, the test queue records its fired entries and params log their deletion, so
 * order, count and ownership can all be compared with expected lists. Several tests run a table of
 * cases, some on a fresh heap per case; those put the fixture's heap back before the local one
 * goes out of scope.
 */
#include "Game/Agent/AgTimer.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Agent {
namespace {

// A timer that logs its name when it fires and then runs its action.
class CAgTimerTestProbe : public CAgentTimer {
public:
    CAgTimerTestProbe(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void OnTimer() override {
        m_log->push_back(m_name);
        // Counted before the action runs, so an action that limits its repeats sees the current
        // firing included.
        ++m_fired;
        if (m_action)
            m_action(*this);
    }

    // May reschedule or even delete its own probe, since OnTimer touches no member after it.
    std::function<void(CAgTimerTestProbe&)> m_action;
    int m_fired = 0;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// A param that logs its tag when deleted.
class CAgTimerTestParam : public CAgentTimerQueue::IParam {
public:
    CAgTimerTestParam(int tag, std::vector<int>* deleted) : m_tag(tag), m_deleted(deleted) {}
    // The log is only borrowed and has to outlive the param; the order of its tags is the order of
    // deletion.
    ~CAgTimerTestParam() override { m_deleted->push_back(m_tag); }
    int m_tag;

private:
    std::vector<int>* m_deleted;
};

// A queue that logs each fired entry's id and its param's tag (-1 for none).
class CAgTimerTestQueue : public CAgentTimerQueue {
public:
    void OnQueuedTimer(uint32_t id, IParam* param) override {
        // The cast holds because these tests pass only CAgTimerTestParam objects or null. The tag
        // is copied now, as the queue deletes the param right after this call.
        const auto* tagged = static_cast<CAgTimerTestParam*>(param);
        m_fired.emplace_back(id, tagged ? tagged->m_tag : -1);
    }
    std::vector<std::pair<uint32_t, int>> m_fired;
};

// Sets its own heap for the thread before each test and returns to the world's afterwards. Probes
// and queues are locals of the test bodies, so they are gone before the heap and the logs they
// point to.
class AgTimerTest : public ::testing::Test {
protected:
    void SetUp() override { AgentTimerHeapSet(&m_heap); }
    void TearDown() override { AgentTimerHeapSet(nullptr); }

    std::unique_ptr<CAgTimerTestProbe> MakeProbe(const std::string& name) {
        return std::make_unique<CAgTimerTestProbe>(name, &m_log);
    }
    // The raw pointer is handed to a queue, which then owns it and deletes it.
    CAgTimerTestParam* MakeParam(int tag) { return new CAgTimerTestParam(tag, &m_deleted); }
    std::vector<uint32_t> FiredIds(const CAgTimerTestQueue& queue) const {
        std::vector<uint32_t> ids;
        for (const auto& fired : queue.m_fired)
            ids.push_back(fired.first);
        return ids;
    }

    CAgentTimerHeap m_heap;
    std::vector<std::string> m_log;
    std::vector<int> m_deleted;
};

// Selects the scheduling call: plain timers go through ScheduleAt, the other two through
// ScheduleAtKey with batched true or false.
enum AgTimerTestKind { AG_TIMER_TEST_PLAIN, AG_TIMER_TEST_BATCHED, AG_TIMER_TEST_COMMAND };

struct AgTimerTestSchedule {
    const char* name;
    uint32_t due;
    AgTimerTestKind kind;
    // Not used for plain timers, which all share one key.
    uint32_t sequence;
};

struct AgTimerTestOrderCase {
    const char* title;
    // The heap's time before anything is scheduled; the wrap case needs it close to the top of the
    // range.
    uint32_t start;
    std::vector<AgTimerTestSchedule> timers;  // in the order of scheduling
    uint32_t now;
    // Names in firing order; a timer missing here has to be still queued after the step.
    std::vector<std::string> fired;
};

TEST_F(AgTimerTest, FiresDueTimersInHeapOrder) {
    // In the bit 31 case 0x80000007 is masked to 7, which is below the plain key 0x80000000. In
    // the wrap case the step ends at 0x20: "before" at 0xFFFFFFF0 is 0x30 ms past, "after" at 0x10
    // is 0x10 ms past, and "notYet" at 0x21 is still 1 ms ahead and stays.
    const AgTimerTestOrderCase cases[] = {
        {"earliest first", 0,
         {{"c", 30, AG_TIMER_TEST_PLAIN, 0}, {"a", 10, AG_TIMER_TEST_PLAIN, 0}, {"b", 20, AG_TIMER_TEST_PLAIN, 0}},
         30, {"a", "b", "c"}},
        {"only the due ones", 0,
         {{"late", 31, AG_TIMER_TEST_PLAIN, 0}, {"due", 30, AG_TIMER_TEST_PLAIN, 0}}, 30, {"due"}},
        {"batched commands, then plain timers, then other commands", 0,
         {{"cmd3", 50, AG_TIMER_TEST_COMMAND, 3}, {"plain", 50, AG_TIMER_TEST_PLAIN, 0},
          {"batch5", 50, AG_TIMER_TEST_BATCHED, 5}, {"cmd1", 50, AG_TIMER_TEST_COMMAND, 1},
          {"batch2", 50, AG_TIMER_TEST_BATCHED, 2}},
         50, {"batch2", "batch5", "plain", "cmd1", "cmd3"}},
        {"a batched sequence with bit 31 set still fires first", 0,
         {{"plain", 50, AG_TIMER_TEST_PLAIN, 0}, {"batch", 50, AG_TIMER_TEST_BATCHED, 0x80000007u}}, 50,
         {"batch", "plain"}},
        {"the due time before the key", 0,
         {{"batchLater", 51, AG_TIMER_TEST_BATCHED, 1}, {"cmdEarlier", 50, AG_TIMER_TEST_COMMAND, 9}}, 60,
         {"cmdEarlier", "batchLater"}},
        {"across the wrap of the clock", 0xFFFFFF00u,
         {{"after", 0x10, AG_TIMER_TEST_PLAIN, 0}, {"before", 0xFFFFFFF0u, AG_TIMER_TEST_PLAIN, 0},
          {"notYet", 0x21, AG_TIMER_TEST_PLAIN, 0}},
         0x20, {"before", "after"}},
    };
    for (const AgTimerTestOrderCase& test : cases) {
        SCOPED_TRACE(test.title);
        CAgentTimerHeap heap;
        AgentTimerHeapSet(&heap);
        // With no timers yet, this only sets the clock.
        heap.FireUntil(test.start);
        m_log.clear();
        std::vector<std::unique_ptr<CAgTimerTestProbe>> probes;
        for (const AgTimerTestSchedule& schedule : test.timers) {
            probes.push_back(MakeProbe(schedule.name));
            if (schedule.kind == AG_TIMER_TEST_PLAIN)
                probes.back()->ScheduleAt(schedule.due);
            else
                probes.back()->ScheduleAtKey(schedule.due, schedule.sequence, schedule.kind == AG_TIMER_TEST_BATCHED);
        }
        heap.FireUntil(test.now);
        EXPECT_EQ(m_log, test.fired);
        EXPECT_EQ(heap.Count(), test.timers.size() - test.fired.size());
        EXPECT_EQ(heap.GetTime(), test.now);
        // No probe here has an action, so each fires at most once and is linked exactly when it
        // has not fired.
        for (const auto& probe : probes)
            EXPECT_EQ(probe->IsScheduled(), probe->m_fired == 0);
        // Destroying the probes that are still queued has to unlink them, which the empty heap
        // then proves.
        probes.clear();
        EXPECT_TRUE(heap.IsEmpty());
        AgentTimerHeapSet(&m_heap);
    }
}

TEST_F(AgTimerTest, ScheduleInCountsFromTheWorldTimeAndSameDueTimesFireTogether) {
    m_heap.FireUntil(1000);
    auto first = MakeProbe("first");
    auto second = MakeProbe("second");
    first->ScheduleIn(50);
    second->ScheduleIn(50);
    EXPECT_EQ(first->GetDueTime(), 1050u);
    EXPECT_EQ(first->GetKey(), AGENT_TIMER_KEY_PLAIN);
    m_heap.FireUntil(1049);
    EXPECT_TRUE(m_log.empty());
    m_heap.FireUntil(1050);
    // Only the count is checked: both timers have due time 1050 and the plain key, so neither
    // ranks higher and their order is left open.
    EXPECT_EQ(m_log.size(), 2u);
    EXPECT_EQ(first->m_fired, 1);
    EXPECT_EQ(second->m_fired, 1);
    EXPECT_TRUE(m_heap.IsEmpty());
}

struct AgTimerTestRepeatCase {
    uint32_t delay;
    int repeats;          // reschedules from inside OnTimer
    int firedInStep;      // fires within the one FireUntil(100)
    bool scheduledAfter;
    uint32_t dueAfter;
};

// Reschedules a probe from its own OnTimer. With delay 0 the firings 1, 2 and 3 each queue it
// again at 100 and the fourth does not, giving four in one step. With delay 10 the first firing
// moves it to 110, past the step's end, so it stays queued.
TEST_F(AgTimerTest, RescheduleFromInsideOnTimer) {
    const AgTimerTestRepeatCase cases[] = {
        {0, 3, 4, false, 0},  // at 0: again in the same step, until it stops
        {10, 3, 1, true, 110},
    };
    for (const AgTimerTestRepeatCase& test : cases) {
        SCOPED_TRACE(test.delay);
        CAgentTimerHeap heap;
        AgentTimerHeapSet(&heap);
        auto probe = MakeProbe("repeat");
        probe->m_action = [&test](CAgTimerTestProbe& self) {
            if (self.m_fired <= test.repeats)
                self.ScheduleIn(test.delay);
        };
        probe->ScheduleAt(100);
        heap.FireUntil(100);
        EXPECT_EQ(probe->m_fired, test.firedInStep);
        EXPECT_EQ(probe->IsScheduled(), test.scheduledAfter);
        // A timer that has left the heap keeps its last priority, so the stopped probe still
        // reports 100.
        EXPECT_EQ(probe->GetDueTime(), test.scheduledAfter ? test.dueAfter : 100u);
        probe.reset();
        AgentTimerHeapSet(&m_heap);
    }
}

// Moves a queued timer from one side of another, due at 200, to the other side. The second
// ScheduleAt finds the timer linked and changes its priority in place, so the count stays 2.
TEST_F(AgTimerTest, ReschedulingAQueuedTimerMovesItInItsHeap) {
    const uint32_t cases[][2] = {{100, 300}, {300, 100}};
    for (const auto& times : cases) {
        SCOPED_TRACE(times[1]);
        auto moved = MakeProbe("moved");
        auto other = MakeProbe("other");
        other->ScheduleAt(200);
        moved->ScheduleAt(times[0]);
        moved->ScheduleAt(times[1]);
        EXPECT_EQ(m_heap.Count(), 2u);
        EXPECT_EQ(m_heap.Top(), times[1] < 200 ? moved.get() : other.get());
        // In the second case the clock already stands at 300 and goes back to 199 here. That works
        // because FireUntil compares due times only with the time it is given.
        m_heap.FireUntil(199);
        EXPECT_EQ(moved->m_fired, times[1] < 200 ? 1 : 0);
        m_heap.FireUntil(300);
        EXPECT_EQ(moved->m_fired, 1);
        EXPECT_TRUE(m_heap.IsEmpty());
    }
}

TEST_F(AgTimerTest, ATimerDeletedInsideOnTimerNeverFires) {
    // Which timer the first one deletes: itself or one due later.
    const char* const victims[] = {"first", "second"};
    for (const char* victim : victims) {
        SCOPED_TRACE(victim);
        m_log.clear();
        std::unique_ptr<CAgTimerTestProbe> probes[3] = {MakeProbe("first"), MakeProbe("second"), MakeProbe("third")};
        const int doomed = std::string(victim) == "first" ? 0 : 1;
        // The action captures the array by reference, so it can reset the very probe that is
        // running it.
        probes[0]->m_action = [&probes, doomed](CAgTimerTestProbe&) { probes[doomed].reset(); };
        // Both cases share the fixture's heap, so times count from its clock: 10, 20 and 30 in the
        // first case, 110, 120 and 130 in the second.
        for (uint32_t i = 0; i < 3; ++i)
            probes[i]->ScheduleAt(m_heap.GetTime() + 10 * (i + 1));
        m_heap.FireUntil(m_heap.GetTime() + 100);
        // A probe that deletes itself has already logged its firing, so all three names appear;
        // deleting "second" takes it out of the heap before its turn.
        const std::vector<std::string> expected =
            doomed ? std::vector<std::string>{"first", "third"} : std::vector<std::string>{"first", "second", "third"};
        EXPECT_EQ(m_log, expected);
        EXPECT_EQ(probes[doomed], nullptr);
        EXPECT_TRUE(m_heap.IsEmpty());
    }
}

TEST_F(AgTimerTest, SchedulingWithoutAHeapOrTwiceAsserts) {
    auto probe = MakeProbe("lonely");
    {
        // With no heap set, the lookup falls back to the thread's agent world, and the test counts
        // on there being none.
        AgentTimerHeapSet(nullptr);
        CAssertCatcher catcher;
        probe->ScheduleIn(5);
        probe->ScheduleAt(5);
        // One text per call: ScheduleIn returns after its own assert and never reaches Schedule,
        // while the text for ScheduleAt comes from Schedule.
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"heap", "heap"}));
        EXPECT_FALSE(probe->IsScheduled());
        AgentTimerHeapSet(&m_heap);
    }
    probe->ScheduleAt(5);
    CAssertCatcher catcher;
    // Adds directly to the heap, since ScheduleAt would only re-sort a linked timer. The second
    // add is refused and the count stays 1.
    m_heap.Add(probe.get());
    EXPECT_TRUE(catcher.Saw("!priority->IsLinked()"));
    EXPECT_EQ(m_heap.Count(), 1u);
}

//============================================================================
// The timer queue
//============================================================================

struct AgTimerTestEntry {
    uint32_t id;
    uint32_t due;
};

struct AgTimerTestFire {
    uint32_t now;
    std::vector<uint32_t> ids;  // fired by FireUntil(now), in order
};

struct AgTimerTestQueueOrderCase {
    const char* title;
    uint32_t start;
    std::vector<AgTimerTestEntry> adds;  // AddAt in this order
    std::vector<AgTimerTestFire> steps;
};

TEST_F(AgTimerTest, QueueFiresOneEntryPerOnTimerInListOrder) {
    // A new entry goes before equal ones, so adding 1, 2 and 3 at 100 fires 3, 2, 1. In the wrap
    // case the timer follows entry 2 at 0x10, which is still 0x20 ms ahead at 0xFFFFFFF0, so
    // nothing fires. At 0x10 entry 2 fires, the timer moves to 0xFFFFFFF0, now in the past, and
    // entry 1 fires in the same step.
    const AgTimerTestQueueOrderCase cases[] = {
        {"by due time, all in one step", 0, {{1, 300}, {2, 100}, {3, 200}}, {{300, {2, 3, 1}}}},
        {"equal due times in reverse order of addition", 0, {{1, 100}, {2, 100}, {3, 100}}, {{100, {3, 2, 1}}}},
        {"a moved head makes way for the next", 0, {{1, 100}, {2, 200}, {1, 300}},
         {{250, {2}}, {300, {1}}}},
        {"a moved entry becomes the head", 0, {{1, 100}, {2, 200}, {2, 50}}, {{60, {2}}, {100, {1}}}},
        {"only the due ones", 0, {{1, 100}, {2, 200}}, {{150, {1}}, {199, {}}, {200, {2}}}},
        // Entries sort unsigned, so one due after the wrap goes first and
        // holds back one due before it.
        {"across the wrap of the clock", 0xFFFFFF00u, {{1, 0xFFFFFFF0u}, {2, 0x10}},
         {{0xFFFFFFF0u, {}}, {0x10, {2, 1}}}},
    };
    for (const AgTimerTestQueueOrderCase& test : cases) {
        SCOPED_TRACE(test.title);
        CAgentTimerHeap heap;
        AgentTimerHeapSet(&heap);
        heap.FireUntil(test.start);
        CAgTimerTestQueue queue;
        for (const AgTimerTestEntry& add : test.adds)
            queue.AddAt(add.id, add.due, nullptr);
        // However many entries the queue holds, the heap sees a single timer.
        EXPECT_EQ(heap.Count(), 1u);
        for (const AgTimerTestFire& step : test.steps) {
            queue.m_fired.clear();
            heap.FireUntil(step.now);
            EXPECT_EQ(FiredIds(queue), step.ids) << "at " << step.now;
        }
        EXPECT_FALSE(queue.IsScheduled());
        AgentTimerHeapSet(&m_heap);
    }
}

struct AgTimerTestRemoveCase {
    const char* title;
    uint32_t id;
    bool removed;
    bool scheduled;
    uint32_t due;
    // Tags deleted by Remove alone, compared before the queue's destructor deletes the rest.
    std::vector<int> deleted;
};

TEST_F(AgTimerTest, QueueRemoveReschedulesTheTimer) {
    const AgTimerTestRemoveCase cases[] = {
        {"the first: the timer follows the second", 1, true, true, 200, {1}},
        {"another: the timer stays", 2, true, true, 100, {2}},
        {"an absent id: nothing", 9, false, true, 100, {}},
    };
    for (const AgTimerTestRemoveCase& test : cases) {
        SCOPED_TRACE(test.title);
        // The previous case's queue logged its remaining params when it was destroyed, so the list
        // has to start empty again.
        m_deleted.clear();
        CAgTimerTestQueue queue;
        queue.AddAt(1, 100, MakeParam(1));
        queue.AddAt(2, 200, MakeParam(2));
        EXPECT_EQ(queue.Remove(test.id), test.removed);
        EXPECT_EQ(m_deleted, test.deleted);
        EXPECT_FALSE(queue.Contains(test.id));
        // The two bools add up to the number of entries left.
        EXPECT_EQ(queue.Contains(1) + queue.Contains(2), test.removed ? 1 : 2);
        EXPECT_EQ(queue.IsScheduled(), test.scheduled);
        EXPECT_EQ(queue.GetDueTime(), test.due);
    }
    // Removing the sole entry leaves no second one to follow, so the timer has to leave the heap.
    CAgTimerTestQueue queue;
    queue.AddIn(7, 10, nullptr);
    EXPECT_TRUE(queue.Remove(7));
    EXPECT_FALSE(queue.IsScheduled());
    EXPECT_TRUE(m_heap.IsEmpty());
}

TEST_F(AgTimerTest, QueueAddAtOfAnExistingIdReplacesOrKeepsItsParam) {
    const bool sameParam[] = {false, true};
    for (bool same : sameParam) {
        SCOPED_TRACE(same);
        m_deleted.clear();
        CAgTimerTestQueue queue;
        CAgTimerTestParam* old = MakeParam(1);
        queue.AddAt(5, 100, old);
        // Passing the same param again must not delete it, since the entry goes on using it; a
        // different one replaces and deletes the old.
        queue.AddAt(5, 150, same ? old : MakeParam(2));
        EXPECT_EQ(m_deleted, same ? std::vector<int>{} : std::vector<int>{1});
        EXPECT_EQ(queue.GetDueTime(), 150u);
        m_heap.FireUntil(150);
        const int tag = same ? 1 : 2;
        EXPECT_EQ(queue.m_fired, (std::vector<std::pair<uint32_t, int>>{{5, tag}}));
        // The fired param is deleted once the callback has returned, so its tag comes last in
        // either case.
        EXPECT_EQ(m_deleted.back(), tag);
        EXPECT_FALSE(queue.Contains(5));
    }
}

TEST_F(AgTimerTest, QueueClearAndDestructionDeleteEveryParam) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        m_deleted.clear();
        auto queue = std::make_unique<CAgTimerTestQueue>();
        queue->AddIn(1, 10, MakeParam(1));
        queue->AddIn(2, 20, MakeParam(2));
        if (destroy)
            queue.reset();
        else
            queue->Clear();
        // Clear deletes from the head on, so the tags come in due order, and the destructor does
        // the same through Clear.
        EXPECT_EQ(m_deleted, (std::vector<int>{1, 2}));
        EXPECT_TRUE(m_heap.IsEmpty());
        // After destruction the pointer is null, so the first operand keeps Contains from being
        // called on it.
        EXPECT_TRUE(destroy || !queue->Contains(1));
    }
}

TEST_F(AgTimerTest, QueueOnTimerWithoutEntriesAssertsAndDoesNothing) {
    CAgTimerTestQueue queue;
    CAssertCatcher catcher;
    // Called directly, because an empty queue is not scheduled and the heap would not fire it.
    queue.OnTimer();
    EXPECT_TRUE(catcher.Saw("node"));
    EXPECT_TRUE(queue.m_fired.empty());
    EXPECT_FALSE(queue.IsScheduled());
}

}  // namespace
}  // namespace Agent
