#pragma once
// The event status kind: the states of other events, one entry per event,
// sorted by event id. Before it is finalized every state the server sends
// adds an entry; afterwards a state changes the entry of its event.

#include "Core/Collections/Array.h"
#include "Game/Objective/Cli/ObCliObjectiveInt.h"

namespace ObjectiveClient {

enum : uint32_t {
    // m_eventStatusFlags: every event has its entry.
    OBJECTIVE_EVENT_STATUS_BIT_FINALIZED = 1u << 0,
    // The state of a new entry, before the first state is applied.
    OBJECTIVE_EVENT_STATUS_NEW_ENTRY_STATE = 3,
};

class CObjectiveEventStatus final : public IObjectiveEventStatus, public CObjective {
public:
    CObjectiveEventStatus(uint32_t uniqueId, uint32_t flags, const char16_t* name);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_EVENT_STATUS; }
    const IObjectiveEventStatus* AsEventStatus() const override { return this; }
    CObjectiveEventStatus* AsEventStatus() override { return this; }

    const char16_t* GetName() const override { return m_name.IsEmpty() ? nullptr : m_name.Get(); }
    uint32_t GetEntryCount() const override { return m_entries.Count(); }
    uint32_t GetCountInState2() const override { return CountInState(2); }
    uint32_t GetCountInState1() const override { return CountInState(1); }
    uint32_t GetEntryState(uint32_t index) const override;
    uint32_t GetEntryEventId(uint32_t index) const override;
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    uint32_t GetFlag1() const override { return ObjectiveFlagBit(m_flags, 1); }

    bool IsFinalized() const { return (m_eventStatusFlags & OBJECTIVE_EVENT_STATUS_BIT_FINALIZED) != 0; }
    // A changed state notifies. After finalization an event without an
    // entry asserts "data" and changes nothing.
    void SetEventState(uint32_t eventId, uint32_t state);
    // Once; a second time asserts. No notification.
    void Finalize();

private:
    // The key first, for the sorted lookups.
    struct CEntry {
        uint32_t eventId;
        uint32_t state;
    };

    uint32_t CountInState(uint32_t state) const;
    // The entry at index; a bad index asserts and answers null.
    const CEntry* EntryAt(uint32_t index) const;

    CObjectiveName m_name;
    uint32_t m_flags;
    TFArray<CEntry> m_entries;
    uint32_t m_eventStatusFlags = 0;
};

}  // namespace ObjectiveClient
