/*
 * Orders timers by due time and key in a heap, and builds on them a keyed queue that needs just
 * one heap timer for its whole list. Scheduling looks up the calling thread's heap, either the one
 * set for the thread or the agent world's, and links the timer there; FireUntil then pops the due
 * timers and calls them. The queue keeps its timer at the due time of its first entry, so the
 * timer has to move whenever that entry changes or leaves.
 */
#include "Game/Agent/AgTimer.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgWorld.h"

#include <cstddef>

namespace Agent {

namespace {

thread_local CAgentTimerHeap* s_agTimerHeap = nullptr;

}  // namespace

CAgentTimerHeap* AgentTimerHeapGet() {
    if (s_agTimerHeap)
        return s_agTimerHeap;
    CWorld* world = AgentWorldGet();
    return world ? world->GetTimers() : nullptr;
}

void AgentTimerHeapSet(CAgentTimerHeap* heap) {
    s_agTimerHeap = heap;
}

CAgentTimerHeap* AgentTimerHeapGetSet() {
    return s_agTimerHeap;
}

//============================================================================
// CAgentTimer
//============================================================================

bool CAgentTimer::IsHigher(const CAgentTimer& a, const CAgentTimer& b) {
    const AgentTimerDue& first = a.GetPriority();
    const AgentTimerDue& second = b.GetPriority();
    // The unsigned subtraction wraps, so 0x10 against 0xFFFFFFF0 gives 0x20, which is positive,
    // and the time past the wrap counts as later. This holds while the two times lie less than
    // 2^31 ms apart.
    const int32_t difference = static_cast<int32_t>(first.due - second.due);
    if (difference)
        return difference < 0;
    return first.key < second.key;
}

void CAgentTimer::ScheduleIn(uint32_t delayMs) {
    CAgentTimerHeap* heap = AgentTimerHeapGet();
    ASSERTMSG(heap, "heap");
    if (heap)
        Schedule({heap->GetTime() + delayMs, AGENT_TIMER_KEY_PLAIN});
}

void CAgentTimer::ScheduleAt(uint32_t dueMs) {
    Schedule({dueMs, AGENT_TIMER_KEY_PLAIN});
}

void CAgentTimer::ScheduleAtKey(uint32_t dueMs, uint32_t sequence, bool batched) {
    // Bit 31 forms the groups: a batched sequence 5 stays 5, a plain timer has 0x80000000 and an
    // unbatched sequence 1 becomes 0x80000001.
    const uint32_t key = batched ? sequence & ~AGENT_TIMER_KEY_PLAIN : sequence | AGENT_TIMER_KEY_PLAIN;
    Schedule({dueMs, key});
}

void CAgentTimer::Schedule(const AgentTimerDue& due) {
    // A linked timer stays in the heap it joined, even if the thread's heap was switched since,
    // and needs no lookup.
    if (IsLinked()) {
        SetPriority(due);
        return;
    }
    CAgentTimerHeap* heap = AgentTimerHeapGet();
    ASSERTMSG(heap, "heap");
    if (!heap)
        return;
    SetPriority(due);
    heap->Add(this);
}

//============================================================================
// CAgentTimerHeap
//============================================================================

CAgentTimerHeap::CAgentTimerHeap() : m_queue(PriQBaseOffset<CAgentTimer, CAgentTimer>()) {}

void CAgentTimerHeap::Add(CAgentTimer* timer) {
    m_queue.Add(timer);
}

void CAgentTimerHeap::FireUntil(uint32_t now) {
    // Set before the callbacks, so a ScheduleIn inside OnTimer counts from now and not from the
    // timer's own, perhaps earlier, due time.
    m_time = now;
    while (CAgentTimer* timer = m_queue.Top()) {
        if (static_cast<int32_t>(timer->GetDueTime() - now) > 0)
            return;
        m_queue.PopTop();
        timer->OnTimer();
    }
}

//============================================================================
// CAgentTimerQueue
//============================================================================

CAgentTimerQueue::CAgentTimerQueue() : m_entries(offsetof(CEntry, link)) {}

CAgentTimerQueue::~CAgentTimerQueue() {
    Clear();
}

CAgentTimerQueue::CEntry* CAgentTimerQueue::Find(uint32_t id) const {
    for (CEntry* entry = m_entries.Head(); entry; entry = entry->link.Next()) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

void CAgentTimerQueue::ScheduleAfterHead() {
    const CEntry* head = m_entries.Head();
    const CEntry* second = head ? head->link.Next() : nullptr;
    if (second)
        ScheduleAt(second->due);
    else
        Unschedule();
}

void CAgentTimerQueue::Sort(CEntry* entry) {
    // The entry itself is passed over: an entry moved later must not stop
    // at its own old place, ahead of entries due before it.
    CEntry* place = m_entries.Head();
    while (place && (place == entry || place->due < entry->due))
        place = place->link.Next();
    if (place)
        m_entries.InsertBefore(entry, place);
    else
        m_entries.InsertTail(entry);
}

void CAgentTimerQueue::AddAt(uint32_t id, uint32_t dueMs, IParam* param) {
    CEntry* entry = Find(id);
    if (entry) {
        // The timer has to leave the head's time while the head's neighbour can still be read.
        // With 1 due at 100 and 2 at 200, moving 1 to 300 puts the timer at 200 here; 2 is then
        // the head, so the check at the end leaves it there.
        if (entry == m_entries.Head())
            ScheduleAfterHead();
        if (entry->param != param)
            delete entry->param;
    } else {
        entry = new CEntry;
        entry->id = id;
    }
    entry->param = param;
    entry->due = dueMs;
    Sort(entry);
    if (entry == m_entries.Head())
        ScheduleAt(dueMs);
}

void CAgentTimerQueue::AddIn(uint32_t id, uint32_t delayMs, IParam* param) {
    const CAgentTimerHeap* heap = AgentTimerHeapGet();
    ASSERTMSG(heap, "heap");
    if (heap)
        AddAt(id, heap->GetTime() + delayMs, param);
}

bool CAgentTimerQueue::Remove(uint32_t id) {
    CEntry* entry = Find(id);
    if (!entry)
        return false;
    if (entry == m_entries.Head())
        ScheduleAfterHead();
    delete entry->param;
    delete entry;
    return true;
}

bool CAgentTimerQueue::Contains(uint32_t id) const {
    return Find(id) != nullptr;
}

void CAgentTimerQueue::Clear() {
    if (!m_entries.IsEmpty())
        Unschedule();
    // Deleting an entry also takes it off the list, which is what moves this loop on.
    while (CEntry* entry = m_entries.Head()) {
        delete entry->param;
        delete entry;
    }
}

void CAgentTimerQueue::OnTimer() {
    CEntry* entry = m_entries.Head();
    ASSERTMSG(entry, "node");
    if (!entry)
        return;
    // Rescheduling comes before the call, so it cannot overwrite what the call does to the timer.
    // If the second entry is due too, the same FireUntil fires it.
    ScheduleAfterHead();
    entry->link.Unlink();
    // The entry is ours alone now: the call may add, remove or clear.
    OnQueuedTimer(entry->id, entry->param);
    delete entry->param;
    delete entry;
}

}  // namespace Agent
