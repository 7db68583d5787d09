#pragma once
// An event context of the test's own events for the tracker's tests and
// benchmark: flags, states, names, objectives and watch groups as the test
// sets them; its listeners are told only what the test tells them, in the
// order they were added, and misuses of the listener list are counted.

#include "Core/Collections/Array.h"
#include "Game/Event/Cli/EvtCliContext.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An event whose every answer the test sets.
class COblTrackerEvent final : public EventClient::IEvent {
public:
    explicit COblTrackerEvent(uint32_t id, std::u16string name = u"") : id(id), name(std::move(name)) {}

    bool IsStarted() const override { return started; }
    bool IsTopLevel() const override { return !dungeon && !inGroup; }
    bool IsDungeonEvent() const override { return dungeon; }
    bool HasDungeonMark() const override { return marked; }
    bool IsActive() const override { return active; }
    bool IsFlagged() const override { return flagged; }
    bool HasFlag04() const override { return false; }
    bool HasFlag10() const override { return flag10; }
    bool IsWatcherEvent() const override { return watcher; }
    const char16_t* GetName() const override { return name.c_str(); }
    const char16_t* GetStatusText() const override { return nullptr; }
    const char16_t* GetBannerText() const override { return u""; }
    uint32_t GetIconFileId() const override { return 0; }
    uint32_t GetObjectiveId(uint32_t index) const override {
        return index < objectives.size() ? objectives[index] : 0;
    }
    uint32_t GetObjectiveCount() const override { return uint32_t(objectives.size()); }
    uint8_t GetValue() const override { return 0; }
    uint32_t GetState() const override { return state; }
    uint32_t GetId() const override { return id; }

    uint32_t id;
    std::u16string name;
    bool started = false, dungeon = false, marked = false, active = false, flagged = false, flag10 = false,
         watcher = false, inGroup = false;
    uint32_t state = 0;
    std::vector<uint32_t> objectives;
};

// The test's events in id order; listeners are told only what the test
// tells them.
class COblTrackerEvents final : public EventClient::IContext {
public:
    EventClient::IEvent* EnumEvents(uint32_t* cursor) override {
        if (!cursor || *cursor >= m_events.size())
            return nullptr;
        return m_events[(*cursor)++];
    }
    EventClient::IEvent* GetEvent(uint32_t eventId) override {
        const auto found = std::find_if(m_events.begin(), m_events.end(),
                                        [eventId](const COblTrackerEvent* event) { return event->id == eventId; });
        return found == m_events.end() ? nullptr : *found;
    }
    const TFArray<EventClient::IEvent*>* GetWatchingEvents(uint32_t eventId) override {
        const auto found = m_watching.find(eventId);
        return found == m_watching.end() ? nullptr : &found->second;
    }
    void Clear() override {
        Tell([](EventClient::IEventBroadcastNotify* notify) { notify->OnEventContextCleared(); });
    }
    // A second addition and the removal of a listener not listed are
    // counted, as the context asserts them.
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override {
        if (std::find(m_listeners.begin(), m_listeners.end(), notify) == m_listeners.end())
            m_listeners.push_back(notify);
        else
            ++m_misuses;
    }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override {
        if (std::erase(m_listeners, notify) == 0)
            ++m_misuses;
    }
    void SetEventState(uint32_t eventId, uint32_t state) override {
        auto* event = static_cast<COblTrackerEvent*>(GetEvent(eventId));
        if (!event || event->state == state)
            return;
        const uint32_t previous = std::exchange(event->state, state);
        Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventStateChanged(event, previous, state); });
    }
    const char16_t* GetDungeonText() override { return m_dungeonText.empty() ? nullptr : m_dungeonText.c_str(); }

    // The event joins in id order.
    COblTrackerEvent* Add(uint32_t id, std::u16string name = u"") {
        m_owned.push_back(std::make_unique<COblTrackerEvent>(id, std::move(name)));
        COblTrackerEvent* event = m_owned.back().get();
        m_events.insert(std::upper_bound(m_events.begin(), m_events.end(), event,
                                         [](const COblTrackerEvent* a, const COblTrackerEvent* b) { return a->id < b->id; }),
                        event);
        return event;
    }
    // The group watches the event.
    void Watch(COblTrackerEvent* group, COblTrackerEvent* event) {
        group->watcher = true;
        event->inGroup = true;
        m_watching[event->id].Add(group);
    }
    // Message 283 as the context applies it: active, state 2, then the
    // notice.
    void Activate(COblTrackerEvent* event) {
        event->active = true;
        SetEventState(event->id, EventClient::EVENT_STATE_ACTIVE);
        Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventActivated(event->id); });
    }
    void Tell(const std::function<void(EventClient::IEventBroadcastNotify*)>& call) {
        for (EventClient::IEventBroadcastNotify* notify : std::vector(m_listeners)) {
            if (std::find(m_listeners.begin(), m_listeners.end(), notify) != m_listeners.end())
                call(notify);
        }
    }
    size_t ListenerCount() const { return m_listeners.size(); }
    uint32_t Misuses() const { return m_misuses; }

    std::u16string m_dungeonText;

private:
    std::vector<std::unique_ptr<COblTrackerEvent>> m_owned;
    std::vector<COblTrackerEvent*> m_events;
    std::map<uint32_t, TFArray<EventClient::IEvent*>> m_watching;
    std::vector<EventClient::IEventBroadcastNotify*> m_listeners;
    uint32_t m_misuses = 0;
};
