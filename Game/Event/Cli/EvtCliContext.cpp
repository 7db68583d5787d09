/*
 * Holds the events and watch groups in arrays sorted by id, so a failed lookup also yields the
 * position at which to insert. Events are owned here, while watch groups only borrow pointers to
 * them, which is why replacing an event must also remove it from the groups. Changes are stored
 * before the listeners are told, so a callback reads the new data. The context itself is made on
 * first use and kept in a property slot.
 */
#include "Game/Event/Cli/EvtCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Event/Cli/EvtCliContextInt.h"
#include "Game/Event/Cli/EvtCliMsg.h"
#include "Game/Objective/Cli/ObCliContext.h"
#include "Game/Objective/Cli/ObCliObjective.h"

namespace EventClient {

namespace {

enum : unsigned {
    EVENT_ARRAY_GROW = 32,
    WATCH_GROUP_ARRAY_GROW = 10,
};

void* EvtContextCreate() {
    return new CContext;
}

void EvtContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The value exists only to run the lambda during static initialisation, which registers the slot's
// procedures and the message tables.
const bool s_evtContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_EVENT_CLIENT, EvtContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_EVENT_CLIENT, EvtContextDestroy);
    EvtCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_evtTestContext = nullptr;

}  // namespace

CContext::CContext() {
    m_events.SetGrowSize(EVENT_ARRAY_GROW);
    m_watchGroups.SetGrowSize(WATCH_GROUP_ARRAY_GROW);
}

CContext::~CContext() {
    // An already empty context skips Clear, so listeners are not told a second time after an
    // explicit Clear.
    if (m_events.Count() || m_watchGroups.Count() || m_replaced.Count())
        Clear();
}

IEvent* CContext::EnumEvents(uint32_t* cursor) {
    ASSERTMSG(cursor, "index");
    // The cursor is a position, not an id. With events 5 and 9, adding 3 after the walk has
    // returned 5 moves 5 to position 1, and the walk answers it again.
    if (!cursor || *cursor >= m_events.Count())
        return nullptr;
    return m_events[(*cursor)++].event;
}

CEvent* CContext::FindEvent(uint32_t eventId) const {
    const EventEntry* entry = const_cast<TFArray<EventEntry>&>(m_events).SortedFind(eventId);
    return entry ? entry->event : nullptr;
}

const TFArray<IEvent*>* CContext::GetWatchingEvents(uint32_t eventId) {
    const EventWatchGroup* group = m_watchGroups.SortedFind(eventId);
    // A group outlives its last watcher, because ForgetWatcher empties the array without removing
    // the group. Callers must therefore check the count as well as null.
    return group ? group->watchers : nullptr;
}

void CContext::DestroyEvents() {
    for (const EventEntry& entry : m_events)
        delete entry.event;
    m_events.Free();
    for (CEvent* event : m_replaced)
        delete event;
    m_replaced.Free();
    for (const EventWatchGroup& group : m_watchGroups)
        delete group.watchers;
    m_watchGroups.Free();
}

void CContext::Clear() {
    // The events are already deleted when the listeners are called, so a lookup from the callback
    // finds nothing and an event pointer kept by a listener must not be used.
    DestroyEvents();
    TagListForEach(m_notifyList, &IEventBroadcastNotify::OnEventContextCleared);
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Front()");
}

void CContext::AddNotify(IEventBroadcastNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "!iterator.IsValid()");
}

void CContext::RemoveNotify(IEventBroadcastNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

void CContext::SetEventState(uint32_t eventId, uint32_t state) {
    if (CEvent* event = FindEvent(eventId))
        event->SetState(state);
}

CEvent* CContext::AddEvent(const EventCreate& create) {
    CEvent* event = new CEvent(this, create);
    unsigned index = 0;
    if (EventEntry* existing = m_events.SortedFind(create.eventId, &index)) {
        ASSERT_ALWAYS("This is probably because there is an event added multiple times to an event group.");
        CEvent* replaced = existing->event;
        existing->event = event;
        // The old event must fall silent, since it would broadcast objective updates under the id
        // that now belongs to the new one. Groups keyed by this id are left alone, so watchers of
        // the id carry over to the replacement.
        replaced->StopWatchingObjectives();
        ForgetWatcher(replaced);
        m_replaced.Push(replaced);
        return event;
    }
    m_events.Insert(index, EventEntry{create.eventId, event});
    return event;
}

void CContext::ForgetWatcher(const IEvent* event) {
    for (const EventWatchGroup& group : m_watchGroups) {
        TFArray<IEvent*>& watchers = *group.watchers;
        // Walking backwards keeps a deletion from shifting entries not yet visited, and there is
        // no early exit because a watcher can be listed more than once: [A, B, A] becomes [B].
        for (unsigned i = watchers.Count(); i-- > 0;) {
            if (watchers[i] == event)
                watchers.Delete(i);
        }
    }
}

TFArray<IEvent*>* CContext::EnsureWatchGroup(uint32_t watchedEventId) {
    unsigned index = 0;
    if (EventWatchGroup* group = m_watchGroups.SortedFind(watchedEventId, &index))
        return group->watchers;
    // The array is allocated separately so that its address stays valid when an insertion moves
    // the group entries. DestroyEvents deletes it.
    TFArray<IEvent*>* watchers = new TFArray<IEvent*>;
    m_watchGroups.Insert(index, EventWatchGroup{watchedEventId, watchers});
    return watchers;
}

void CContext::RegisterWatches(CEvent* watcher) {
    if (!watcher->IsWatcherEvent())
        return;
    ObjectiveClient::IContext* objectives = ObCliContextGet();
    for (uint32_t index = 0; index < watcher->GetObjectiveCount(); ++index) {
        const ObjectiveClient::CObjective* objective = objectives->FindObjective(watcher->GetObjectiveId(index));
        ASSERTMSG(objective, "objective");
        if (!objective || objective->GetType() != Content::OBJECTIVE_TYPE_EVENT_STATUS)
            continue;
        const ObjectiveClient::IObjectiveEventStatus* status = objective->AsEventStatus();
        // The watched event need not exist yet, as groups are keyed by id alone. Nothing filters
        // duplicates: an id listed twice adds the watcher twice.
        for (uint32_t entry = 0; status && entry < status->GetEntryCount(); ++entry)
            EnsureWatchGroup(status->GetEntryEventId(entry))->Push(watcher);
    }
}

void CContext::SetDungeonText(const char16_t* text) {
    m_dungeonText.Set(text);
    for (const EventEntry& entry : m_events) {
        if (!entry.event->IsStarted() && entry.event->IsDungeonEvent())
            entry.event->SetFlags(EVENT_FLAG_DUNGEON_MARK, true);
    }
    TagListForEach(m_notifyList, &IEventBroadcastNotify::OnDungeonTextChanged);
}

CContext* EvtCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_EVENT_CLIENT])
        PropSetSlot(PROP_SLOT_EVENT_CLIENT, EvtContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_EVENT_CLIENT]);
}

}  // namespace EventClient

EventClient::IContext* EvtCliContextGet() {
    // The test context is a single pointer shared by all threads, and EvtCliContextOwn does not
    // consult it.
    if (EventClient::s_evtTestContext)
        return EventClient::s_evtTestContext;
    return EventClient::EvtCliContextOwn();
}

void EvtCliContextSet(EventClient::IContext* context) {
    EventClient::s_evtTestContext = context;
}
