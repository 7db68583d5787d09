#pragma once
// One dynamic event of the event context: its texts, flags, objectives and
// state. The context owns it; the event watches its objectives (in the
// objective context, by unique id) and passes their updates on to the
// context's listeners.

#include "Core/Collections/Array.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Objective/Cli/ObCliObjective.h"

#include <cstdint>

namespace EventClient {

class CContext;

// The event's flag bits.
enum : uint32_t {
    EVENT_FLAG_STARTED = 1u << 0,
    EVENT_FLAG_DUNGEON = 1u << 1,
    EVENT_FLAG_DUNGEON_MARK = 1u << 2,
    EVENT_FLAG_ACTIVE = 1u << 3,
    EVENT_FLAG_FLAGGED = 1u << 4,
    EVENT_FLAG_04 = 1u << 5,
    EVENT_FLAG_10 = 1u << 6,
    EVENT_FLAG_WATCHER = 1u << 7,
};

// The creation flags byte of message 286; its other bits are ignored.
enum : uint8_t {
    EVENT_CREATE_DUNGEON = 0x01,
    EVENT_CREATE_FLAG_04 = 0x04,
    EVENT_CREATE_FLAG_10 = 0x10,
    EVENT_CREATE_WATCHER = 0x20,
};

// An owned UTF-16 text: a copy with its terminator, or nothing (null).
class CEventText {
public:
    // A null text empties it.
    void Set(const char16_t* text);
    const char16_t* Get() const { return m_chars.Count() ? m_chars.Ptr() : nullptr; }
    void Free() { m_chars.Free(); }

private:
    TFArray<char16_t> m_chars;
};

// What message 286 creates an event from.
struct EventCreate {
    uint32_t eventId;
    const char16_t* bannerText;
    const char16_t* name;
    uint8_t value;
    uint8_t creationFlags;
    uint32_t iconFileId;
};

// The flag bits a creation flags byte sets.
uint32_t EvtCliEventFlagsFromCreation(uint8_t creationFlags);

class CEvent final : public IEvent, public ObjectiveClient::IObjectiveNotify {
public:
    CEvent(CContext* context, const EventCreate& create);
    // Stops watching its objectives.
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    bool IsStarted() const override { return TestFlag(EVENT_FLAG_STARTED); }
    bool IsTopLevel() const override;
    bool IsDungeonEvent() const override { return TestFlag(EVENT_FLAG_DUNGEON); }
    bool HasDungeonMark() const override { return TestFlag(EVENT_FLAG_DUNGEON_MARK); }
    bool IsActive() const override { return TestFlag(EVENT_FLAG_ACTIVE); }
    bool IsFlagged() const override { return TestFlag(EVENT_FLAG_FLAGGED); }
    bool HasFlag04() const override { return TestFlag(EVENT_FLAG_04); }
    bool HasFlag10() const override { return TestFlag(EVENT_FLAG_10); }
    bool IsWatcherEvent() const override { return TestFlag(EVENT_FLAG_WATCHER); }
    const char16_t* GetName() const override { return m_name.Get(); }
    const char16_t* GetStatusText() const override { return m_statusText.Get(); }
    const char16_t* GetBannerText() const override { return m_bannerText.Get(); }
    uint32_t GetIconFileId() const override { return m_iconFileId; }
    uint32_t GetObjectiveId(uint32_t index) const override;
    uint32_t GetObjectiveCount() const override { return m_objectiveArray.Count(); }
    uint8_t GetValue() const override { return m_value; }
    uint32_t GetState() const override { return m_state; }
    uint32_t GetId() const override { return m_eventId; }

    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t bits, bool on) { m_flags = on ? m_flags | bits : m_flags & ~bits; }
    // Stores the state; a change is broadcast as OnEventStateChanged.
    void SetState(uint32_t state);
    // Back to state 0 without a notice (message 279).
    void ResetState() { m_state = EVENT_STATE_NONE; }
    void SetStatusText(const char16_t* text) { m_statusText.Set(text); }
    // Message 279: each objective of the event that exists is reset and
    // given the scale.
    void ResetObjectives(uint8_t scale);
    // Message 294: appends the objective id and watches the objective when
    // it exists (once, however often the id comes).
    void AddObjective(uint32_t objectiveId);

    // Stops listening to every objective it watches.
    void StopWatchingObjectives();

    // ObjectiveClient::IObjectiveNotify: an update is passed on as
    // OnEventObjectiveUpdated; a destroyed objective is no longer watched;
    // state changes are ignored.
    void OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) override;
    void OnObjectiveUpdated(ObjectiveClient::IObjective* objective) override;

private:
    bool TestFlag(uint32_t bit) const { return (m_flags & bit) != 0; }

    CContext* m_context;
    CEventText m_bannerText;
    CEventText m_name;
    uint32_t m_flags;
    uint32_t m_iconFileId;
    uint8_t m_value;
    CEventText m_statusText;
    TFArray<uint32_t> m_objectiveArray;
    uint32_t m_eventId;
    uint32_t m_state = EVENT_STATE_NONE;
    // The objectives this event listens to, each once; they leave when they
    // are destroyed, so the event never looks up one that is gone (nor a
    // later objective under the same id).
    TFArray<ObjectiveClient::IObjective*> m_watched;
};

}  // namespace EventClient
