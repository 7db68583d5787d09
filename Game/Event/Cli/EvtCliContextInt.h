#pragma once
// The event context itself: the events by id, the watch groups by watched
// id and the listeners.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Event/Cli/EvtCliEvent.h"

#include <cstdint>

namespace EventClient {

// One owned event under its id (the sort key comes first).
struct EventEntry {
    uint32_t eventId;
    CEvent* event;
};

// The events that watch one event id, in registration order.
struct EventWatchGroup {
    uint32_t watchedEventId;
    TFArray<IEvent*>* watchers;
};

class CContext final : public IContext {
public:
    CContext();
    // A context that still holds events or watch groups is cleared first.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IEvent* EnumEvents(uint32_t* cursor) override;
    IEvent* GetEvent(uint32_t eventId) override { return FindEvent(eventId); }
    const TFArray<IEvent*>* GetWatchingEvents(uint32_t eventId) override;
    void Clear() override;
    void AddNotify(IEventBroadcastNotify* notify) override;
    void RemoveNotify(IEventBroadcastNotify* notify) override;
    void SetEventState(uint32_t eventId, uint32_t state) override;
    const char16_t* GetDungeonText() override { return m_dungeonText.Get(); }

    // The server's messages.
    CEvent* FindEvent(uint32_t eventId) const;
    // A second event of an id replaces the first (an assertion) in lookups
    // and walks: the first stops watching its objectives, leaves every
    // watch group and is kept, still valid for whoever holds it, until
    // Clear.
    CEvent* AddEvent(const EventCreate& create);
    // Message 58: a watcher event joins the watch group of every event its
    // event-status objectives list.
    void RegisterWatches(CEvent* watcher);
    // Message 296: stores the text and marks the dungeon events that have
    // not started.
    void SetDungeonText(const char16_t* text);
    uint32_t GetEventCount() const { return m_events.Count(); }
    const TFArray<EventWatchGroup>& GetWatchGroups() const { return m_watchGroups; }

    // Calls the operation of every listener with the arguments.
    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifyList.NotifyAll(method, args...);
    }

private:
    TFArray<IEvent*>* EnsureWatchGroup(uint32_t watchedEventId);
    void ForgetWatcher(const IEvent* event);
    void DestroyEvents();

    CEventText m_dungeonText;
    TFArray<EventEntry> m_events;
    TFArray<EventWatchGroup> m_watchGroups;
    TTagList<IEventBroadcastNotify> m_notifyList;
    // Events replaced under their id, destroyed by Clear.
    TFArray<CEvent*> m_replaced;
};

// The calling thread's context itself (made on first use).
CContext* EvtCliContextOwn();

}  // namespace EventClient
