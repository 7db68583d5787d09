#pragma once
// The dynamic-event client: the world and dungeon events the game server
// has announced to this client, with their objectives, state and texts,
// and the current instance's dungeon text. The context applies the
// server's event messages (EvtCliMsg.h), links events that watch other
// events (meta events built from event-status objectives) and tells its
// listeners of every change. One context per client context thread
// (slot 25); everything runs on that thread.

#include "Core/Collections/Array.h"

#include <cstdint>

namespace EventClient {

// The states an event passes through; message 297 may set any byte value.
enum : uint32_t {
    EVENT_STATE_NONE = 0,
    EVENT_STATE_ACTIVE = 2,
};

// A dynamic event the server announced (message 286).
class IEvent {
public:
    // Message 279 arrived (cleared by 282).
    virtual bool IsStarted() const = 0;
    // Not a dungeon event, and no watcher event lists this one.
    virtual bool IsTopLevel() const = 0;
    virtual bool IsDungeonEvent() const = 0;
    // Given by message 296 to dungeon events that had not started.
    virtual bool HasDungeonMark() const = 0;
    // The player takes part (283; cleared by 282 and 287).
    virtual bool IsActive() const = 0;
    // Set by 284, cleared by 288.
    virtual bool IsFlagged() const = 0;
    // Creation flags 0x4 and 0x10, stored as received.
    virtual bool HasFlag04() const = 0;
    virtual bool HasFlag10() const = 0;
    // The event watches other events through its event-status objectives.
    virtual bool IsWatcherEvent() const = 0;
    // Coded texts (at most 8 characters). The name is what event markers
    // show; the status text is null until message 614.
    virtual const char16_t* GetName() const = 0;
    virtual const char16_t* GetStatusText() const = 0;
    virtual const char16_t* GetBannerText() const = 0;
    // Content file id of the icon; 0 for none.
    virtual uint32_t GetIconFileId() const = 0;
    // Unique ids of the event's objectives, in arrival order; out of range
    // an assertion and 0.
    virtual uint32_t GetObjectiveId(uint32_t index) const = 0;
    virtual uint32_t GetObjectiveCount() const = 0;
    // The creation value byte, as received.
    virtual uint8_t GetValue() const = 0;
    virtual uint32_t GetState() const = 0;
    virtual uint32_t GetId() const = 0;

protected:
    ~IEvent() = default;
};

// Listeners of the event context, called in the order they were added; a
// listener may remove itself during a call. Every operation has an empty
// default.
class IEventBroadcastNotify {
public:
    // 279: the event (re)started.
    virtual void OnEventStarted(uint32_t eventId) {}
    // 280: the event's result for the player: three amounts, the
    // participation level and the outcome, as received.
    virtual void OnEventAnnouncement(uint32_t eventId, uint32_t valueA, uint32_t valueB, uint32_t valueC,
                                     uint8_t participation, uint8_t outcome) {}
    // 281: the result may be shown.
    virtual void OnEventNotice(uint32_t eventId) {}
    // Every event is gone; each listener removes itself here.
    virtual void OnEventContextCleared() {}
    // 282, with the server's value byte.
    virtual void OnEventEnded(uint32_t eventId, uint8_t value) {}
    // 283: the player joined the event.
    virtual void OnEventActivated(uint32_t eventId) {}
    // 284.
    virtual void OnEventFlagged(uint32_t eventId) {}
    // 285: a retired broadcast.
    virtual void OnEventBroadcastHackBroadcast() {}
    // 286: a new event.
    virtual void OnEventAdded(uint32_t eventId) {}
    // 287: the player left the event.
    virtual void OnEventDeactivated(uint32_t eventId) {}
    // Never sent by the context; listeners treat it as a refresh.
    virtual void OnEventUpdated(uint32_t eventId) {}
    // 614: the status text changed.
    virtual void OnEventTextChanged(uint32_t eventId) {}
    // 294: an objective joined the event.
    virtual void OnEventObjectiveAdded(uint32_t eventId, uint32_t objectiveId) {}
    // An objective of the event reported an update.
    virtual void OnEventObjectiveUpdated(uint32_t eventId, uint32_t objectiveId) {}
    // 295: the player earned credit (the event is active).
    virtual void OnEventCredit(uint32_t eventId) {}
    // The event's state changed (previous differs from state).
    virtual void OnEventStateChanged(IEvent* event, uint32_t previous, uint32_t state) {}
    // 296.
    virtual void OnDungeonTextChanged() {}

protected:
    ~IEventBroadcastNotify() = default;
};

// The events of the client context thread.
class IContext {
public:
    // The event at *cursor in id order, advancing the cursor; null at the
    // end (cursor unchanged). A null cursor asserts and answers null.
    virtual IEvent* EnumEvents(uint32_t* cursor) = 0;
    // The event with the id, or null.
    virtual IEvent* GetEvent(uint32_t eventId) = 0;
    // The events that watch the id (message 58 of each watcher), or null.
    virtual const TFArray<IEvent*>* GetWatchingEvents(uint32_t eventId) = 0;
    // Destroys every event and watch group, then tells the listeners, who
    // must all remove themselves. The dungeon text stays. Run when the
    // game connection ends.
    virtual void Clear() = 0;
    // A listener already listed asserts and is kept once.
    virtual void AddNotify(IEventBroadcastNotify* notify) = 0;
    // A listener not listed asserts.
    virtual void RemoveNotify(IEventBroadcastNotify* notify) = 0;
    // Sets the state of the event with the id; nothing for an unknown id.
    virtual void SetEventState(uint32_t eventId, uint32_t state) = 0;
    // Message 296's text; null before the first.
    virtual const char16_t* GetDungeonText() = 0;

protected:
    ~IContext() = default;
};

}  // namespace EventClient

// The calling thread's event context (slot 25, made on first use), or the
// one a test set.
EventClient::IContext* EvtCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void EvtCliContextSet(EventClient::IContext* context);
