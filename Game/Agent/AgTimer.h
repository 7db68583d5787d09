#pragma once
// Timers in agent-world milliseconds. A timer falls due when the world time
// reaches it, so timers pause while no map is loaded and keep in step with
// the server's commands. Every timer of a thread lives in one heap that the
// thread's agent world owns; the world fires the due ones in its step.
// Client context thread only.

#include "Core/Collections/List.h"
#include "Core/Collections/PriQ.h"

#include <cstdint>

namespace Agent {

// The secondary key of plain timers; commands carry the world's sequence
// number instead, with this bit clear when they are batched. At one due time
// batched commands fire first, then plain timers, then other commands.
inline constexpr uint32_t AGENT_TIMER_KEY_PLAIN = 0x80000000u;

// A timer's place in its heap: the due time (world ms), then the key.
struct AgentTimerDue {
    uint32_t due = 0;
    uint32_t key = 0;
};

class CAgentTimer;
using CAgentTimerPriority = TBasePriority<CAgentTimer, CAgentTimer, AgentTimerDue>;

class CAgentTimer : public CAgentTimerPriority {
public:
    // The heap order: the earlier due time by signed difference (so the
    // order survives the wrap of the clock), then the smaller key.
    static bool IsHigher(const CAgentTimer& a, const CAgentTimer& b);

    // Destruction unschedules the timer, so an owner may delete it at any
    // time, also from inside another timer's OnTimer.
    ~CAgentTimer() override = default;

    // Called when the timer fires; it is out of its heap by then and may
    // schedule itself again (with 0 it fires again in the same step).
    virtual void OnTimer() = 0;

    // A queued timer is re-sorted in the heap it is in; another joins the
    // calling thread's heap.
    void ScheduleIn(uint32_t delayMs);
    void ScheduleAt(uint32_t dueMs);
    void ScheduleAtKey(uint32_t dueMs, uint32_t sequence, bool batched);
    void Unschedule() { Unlink(); }
    bool IsScheduled() const { return IsLinked(); }
    uint32_t GetDueTime() const { return GetPriority().due; }
    uint32_t GetKey() const { return GetPriority().key; }

private:
    void Schedule(const AgentTimerDue& due);
};

// The timer heap of one agent world, with the world's time.
class CAgentTimerHeap {
public:
    CAgentTimerHeap();

    uint32_t GetTime() const { return m_time; }
    void Add(CAgentTimer* timer);
    // Advances the time to `now` and fires every timer due at or before it,
    // in heap order, popping each before its OnTimer (a timer rescheduled
    // at 0 fires again in this call).
    void FireUntil(uint32_t now);

    bool IsEmpty() const { return !m_queue.Count(); }
    CAgentTimer* Top() const { return m_queue.Top(); }
    uint32_t Count() const { return m_queue.Count(); }

private:
    TPriQ<CAgentTimer, CAgentTimer> m_queue;
    uint32_t m_time = 0;
};

// The calling thread's heap: the one set, else that of the thread
// context's agent world (which keeps its timers while no map runs), or null.
CAgentTimerHeap* AgentTimerHeapGet();
// A heap of the caller's (tests and tools); null returns to the world's.
void AgentTimerHeapSet(CAgentTimerHeap* heap);
// The heap set with AgentTimerHeapSet; null while the world's is used.
CAgentTimerHeap* AgentTimerHeapGetSet();

// A timer of many keyed entries, each with its own due time and an owned
// parameter, firing one entry per OnTimer. The timer is scheduled at the
// first entry's due time whenever there is an entry. Entries stay sorted by
// due time compared unsigned, so their order does not survive the wrap of
// the clock.
class CAgentTimerQueue : public CAgentTimer {
public:
    // The parameter objects of the entries derive from this.
    class IParam {
    public:
        virtual ~IParam() = default;
    };

    CAgentTimerQueue();
    ~CAgentTimerQueue() override;
    CAgentTimerQueue(const CAgentTimerQueue&) = delete;
    CAgentTimerQueue& operator=(const CAgentTimerQueue&) = delete;

    // Adds an entry, or moves the entry of that id to the new due time;
    // its old param is deleted when the new one differs. An entry goes
    // before those already due at the same time.
    void AddAt(uint32_t id, uint32_t dueMs, IParam* param);
    void AddIn(uint32_t id, uint32_t delayMs, IParam* param);
    // Removes the entry of that id and deletes its param; false without one.
    bool Remove(uint32_t id);
    bool Contains(uint32_t id) const;
    // Unschedules the timer and deletes every entry with its param.
    void Clear();

    // Fires the first entry.
    void OnTimer() override;
    // The param is only lent to the call.
    virtual void OnQueuedTimer(uint32_t id, IParam* param) = 0;

private:
    struct CEntry {
        uint32_t due = 0;
        uint32_t id = 0;
        IParam* param = nullptr;
        TLink<CEntry> link;
    };

    CEntry* Find(uint32_t id) const;
    // Before the first entry leaves: the timer follows the second.
    void ScheduleAfterHead();
    // Places an entry before the first other one due at or after it.
    void Sort(CEntry* entry);

    TList<CEntry> m_entries;
};

}  // namespace Agent
