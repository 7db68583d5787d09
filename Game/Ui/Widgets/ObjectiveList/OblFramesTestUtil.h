/*
 * Gives tests a fake world for the tracker's entries and records what they send out. The sound
 * recorder, the notice recorder and the event context put themselves in place when constructed and
 * step back when destroyed, so their scope decides what the widgets see. Tests write the public
 * fields directly and then announce the change, with Tell for events or SetCount for objectives.
 * An event holds only the ids of its objectives; the objects themselves go into the thread's
 * objective context separately and have to be added under the same ids.
 */
#pragma once
// Test support of the tracker's event, announcement and story quest
// entries: events and an event context of the test's own (installed with
// EvtCliContextSet), the interface sounds played, the text announcements
// broadcast, objectives of a chosen kind in the thread's objective
// context, markers of events and the world-map objects that show them.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Audio/AuContext.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"
#include "Game/WorldMapModel/WmmTestUtil.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The public fields are the event's state and a write to them is silent: listeners learn of it
// only when the test calls COblTestEvents::Tell.
class COblTestEvent final : public EventClient::IEvent {
public:
    explicit COblTestEvent(uint32_t id) : m_id(id) {}

    bool IsStarted() const override { return true; }
    // Derived, not set: either dungeon or inGroup takes the event off the top level. The group
    // field does not, so a watcher event still counts as top level.
    bool IsTopLevel() const override { return !dungeon && !inGroup; }
    bool IsDungeonEvent() const override { return dungeon; }
    bool HasDungeonMark() const override { return false; }
    bool IsActive() const override { return active; }
    bool IsFlagged() const override { return false; }
    bool HasFlag04() const override { return false; }
    bool HasFlag10() const override { return false; }
    bool IsWatcherEvent() const override { return group; }
    const char16_t* GetName() const override { return name.c_str(); }
    // Null stands for no status line, apart from an empty one. Text put in status stays unseen
    // until hasStatus is true.
    const char16_t* GetStatusText() const override { return hasStatus ? status.c_str() : nullptr; }
    const char16_t* GetBannerText() const override { return u""; }
    uint32_t GetIconFileId() const override { return iconFileId; }
    uint32_t GetObjectiveId(uint32_t index) const override {
        // An index past the end answers 0 and does not read outside the vector.
        return index < objectives.size() ? objectives[index] : 0;
    }
    uint32_t GetObjectiveCount() const override { return uint32_t(objectives.size()); }
    uint8_t GetValue() const override { return 0; }
    uint32_t GetState() const override { return state; }
    uint32_t GetId() const override { return m_id; }

    std::u16string name = u"Wolves at the mill";
    std::u16string status;
    bool hasStatus = false;
    bool dungeon = false;
    bool group = false;
    bool inGroup = false;
    bool active = true;
    uint32_t iconFileId = 0;
    uint32_t state = EventClient::EVENT_STATE_ACTIVE;
    std::vector<uint32_t> objectives;

private:
    uint32_t m_id;
};

// Holds the test's events; installs itself for its life.
class COblTestEvents final : public EventClient::IContext {
public:
    COblTestEvents() { EvtCliContextSet(this); }
    // Leaves no context installed and does not bring back an earlier one, so keep one
    // COblTestEvents alive at a time.
    ~COblTestEvents() { EvtCliContextSet(nullptr); }

    // Adding an id a second time destroys the first event and ends references to it. References to
    // other events stay valid, since each event has its own allocation.
    COblTestEvent& Add(uint32_t id) {
        m_events[id] = std::make_unique<COblTestEvent>(id);
        return *m_events[id];
    }
    // The cursor is a position in id order, not in order of adding: start it at 0, and events 71
    // and 5 come out as 5, then 71. Adding a lower id halfway shifts the positions, so one event
    // would be seen twice.
    EventClient::IEvent* EnumEvents(uint32_t* cursor) override {
        if (!cursor || *cursor >= m_events.size())
            return nullptr;
        auto it = std::next(m_events.begin(), *cursor);
        ++*cursor;
        return it->second.get();
    }
    EventClient::IEvent* GetEvent(uint32_t id) override {
        const auto found = m_events.find(id);
        return found == m_events.end() ? nullptr : found->second.get();
    }
    const TFArray<EventClient::IEvent*>* GetWatchingEvents(uint32_t) override { return nullptr; }
    void Clear() override {
        // Only the listeners are told; the events stay in the map and GetEvent still finds them.
        // The loop runs over a copy of the list so that a listener can remove itself from inside
        // the call.
        for (EventClient::IEventBroadcastNotify* notify : std::vector(listeners))
            notify->OnEventContextCleared();
    }
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override {
        // A listener added twice is kept once, so each broadcast reaches it once and one
        // RemoveNotify is enough.
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    // Changes the field without a broadcast; an unknown id is ignored.
    void SetEventState(uint32_t id, uint32_t state) override {
        if (COblTestEvent* event = static_cast<COblTestEvent*>(GetEvent(id)))
            event->state = state;
    }
    const char16_t* GetDungeonText() override { return nullptr; }

    // Tells every listener, as the context's broadcasts do.
    template <class Op, class... Args>
    void Tell(Op op, Args... args) {
        // op is a pointer to a member of IEventBroadcastNotify. Again a copy is walked, so a
        // listener removed by another one during the broadcast is still called and must still
        // exist.
        for (EventClient::IEventBroadcastNotify* notify : std::vector(listeners))
            (notify->*op)(args...);
    }

    std::vector<EventClient::IEventBroadcastNotify*> listeners;

private:
    std::map<uint32_t, std::unique_ptr<COblTestEvent>> m_events;
};

// The interface sounds played, in order; installed for its life.
class COblTestSounds final : public IAuContext {
public:
    // Keeps the context it replaces and puts it back at the end, so recorders may nest as long as
    // they are destroyed in reverse order.
    COblTestSounds() : m_previous(AuContextSet(this)) {}
    ~COblTestSounds() { AuContextSet(m_previous); }
    void PlayUiSound(uint32_t sound) override { played.push_back(sound); }

    std::vector<uint32_t> played;

private:
    IAuContext* m_previous;
};

// The text announcements broadcast while it lives: a frame of its own
// subscribed to Ui::ObjectiveList::OBL_NOTICE_MSG.
class COblTestNotices {
public:
    struct Notice {
        std::u16string text;
        uint32_t kind, anchor, flags, color;
    };
    COblTestNotices() {
        // Proc is static and gets no instance, so it finds the recorder through this pointer. A
        // second recorder would take over the first one's notices; use one at a time.
        s_current = this;
        m_frame = FrameCreate(0, 0, 0, Proc, nullptr);
        FrameRegisterMsg(m_frame, Ui::ObjectiveList::OBL_NOTICE_MSG);
    }
    ~COblTestNotices() {
        FrameDestroy(m_frame);
        s_current = nullptr;
    }

    std::vector<Notice> notices;

private:
    static void Proc(const FrameMsgHdr* hdr, void* param, void* out) {
        if (hdr && hdr->msgId == Ui::ObjectiveList::OBL_NOTICE_MSG && s_current && param) {
            const auto* msg = static_cast<const Ui::ObjectiveList::OblScreenNotice*>(param);
            // The record carries only a pointer to its text, so the text is copied to outlast the
            // broadcast. A null text is stored as an empty string.
            s_current->notices.push_back(
                {msg->codedText ? msg->codedText : u"", msg->kind, msg->anchor, msg->flags, msg->color});
            return;
        }
        FrameDefProc(hdr, param, out);
    }

    static inline COblTestNotices* s_current = nullptr;
    uint32_t m_frame = 0;
};

// An objective of the thread's objective context of a chosen kind; as a
// counter (kind 4) it answers its name, count and target.
class COblFramesTestObjective final : public ObjectiveClient::CObjective, public ObjectiveClient::IObjectiveCounter {
public:
    COblFramesTestObjective(uint32_t uniqueId, uint32_t type) : CObjective(uniqueId), m_type(type) {}
    ObjectiveClient::ObjectiveType GetType() const override { return m_type; }
    // The class always implements the counter interface, but only type 4 admits to it; for other
    // types the name, count and target are out of reach this way.
    const ObjectiveClient::IObjectiveCounter* AsCounter() const override { return m_type == 4 ? this : nullptr; }

    uint32_t GetFlag0() const override { return 0; }
    uint32_t GetFlag1() const override { return 0; }
    uint32_t GetFlag4() const override { return 0; }
    uint32_t GetFlag2() const override { return 0; }
    bool IsScaling() const override { return false; }
    const char16_t* GetName() const override { return name.c_str(); }
    uint32_t GetCount() const override { return count; }
    uint32_t GetValueB() const override { return 0; }
    // A fraction, not a number up to 100: 1 of 3 gives about 0.33. A target of 0 gives 0 to avoid
    // the division, and a count above the target goes past 1.
    float GetPercent() const override { return target ? float(count) / float(target) : 0.0f; }
    uint32_t GetTargetCount() const override { return target; }

    // Use this to have listeners hear of the change; writing count directly notifies nobody.
    void SetCount(uint32_t value) {
        count = value;
        NotifyUpdated();
    }

    std::u16string name = u"Wolves";
    uint32_t count = 0;
    uint32_t target = 3;

private:
    uint32_t m_type;
};

// Objectives added to the thread's objective context; Clear before the
// client context goes.
class COblFramesTestObjectives {
public:
    // The objective is handed to the context and nothing here deletes it. Treat the returned
    // pointer as ended once Remove or Clear has been called.
    COblFramesTestObjective* Add(uint32_t uniqueId, uint32_t type = 4) {
        auto* objective = new COblFramesTestObjective(uniqueId, type);
        ObjectiveClient::ObCliContextOwn()->AddObjective(objective);
        return objective;
    }
    void Remove(uint32_t uniqueId) { ObjectiveClient::ObCliContextOwn()->RemoveObjective(uniqueId); }
    static void Clear() { ObjectiveClient::ObCliContextOwn()->Clear(); }
};

// A world-map object that shows a marker (MkrCliTestUtil.h's), listed in
// the world-map model while it lives.
class COblTestMapObject final {
public:
    explicit COblTestMapObject(MarkerClient::IMarker* marker) : m_object(new WorldMapModel::CWmmTestMarker(marker)) {
        WorldMapModel::WmmContextGetOwn()->AddObject(m_object);
    }
    ~COblTestMapObject() { WorldMapModel::WmmContextGetOwn()->RemoveObject(m_object); }
    // A copy would remove the same map object from the model a second time in its destructor.
    COblTestMapObject(const COblTestMapObject&) = delete;
    COblTestMapObject& operator=(const COblTestMapObject&) = delete;

    uint32_t Highlight() const { return m_object->highlighted ? 1u : 0u; }

private:
    WorldMapModel::CWmmTestMarker* m_object;
};
