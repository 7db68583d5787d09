/*
 * Keeps the states of a group of events in a table sorted by event id, which is first filled and
 * then only changed. Until Finalize sets its bit, SetEventState inserts an entry on each call;
 * afterwards it must find one. Readers go by index through EntryAt, and a bad index reads as 0.
 */
#include "Game/Objective/Cli/ObCliEventStatus.h"

#include "Core/Common/Assert.h"

namespace ObjectiveClient {

namespace {

enum : unsigned { EVENT_STATUS_GROWTH = 32 };

}  // namespace

CObjectiveEventStatus::CObjectiveEventStatus(uint32_t uniqueId, uint32_t flags, const char16_t* name)
    : CObjective(uniqueId), m_name(name), m_flags(flags) {
    m_entries.SetGrowSize(EVENT_STATUS_GROWTH);
}

const CObjectiveEventStatus::CEntry* CObjectiveEventStatus::EntryAt(uint32_t index) const {
    const bool valid = index < m_entries.Count();
    ASSERTMSG(valid, "index < m_entries.Count()");
    return valid ? &m_entries[index] : nullptr;
}

uint32_t CObjectiveEventStatus::GetEntryState(uint32_t index) const {
    const CEntry* entry = EntryAt(index);
    return entry ? entry->state : 0;
}

uint32_t CObjectiveEventStatus::GetEntryEventId(uint32_t index) const {
    const CEntry* entry = EntryAt(index);
    return entry ? entry->eventId : 0;
}

uint32_t CObjectiveEventStatus::CountInState(uint32_t state) const {
    uint32_t count = 0;
    for (const CEntry& entry : m_entries)
        count += entry.state == state ? 1 : 0;
    return count;
}

void CObjectiveEventStatus::SetEventState(uint32_t eventId, uint32_t state) {
    CEntry* data = nullptr;
    if (!IsFinalized()) {
        unsigned index = 0;
        m_entries.SortedFind(eventId, &index);
        // A new entry starts in state 3 and then takes the same path as an old one. A first state
        // of 1 therefore differs and notifies, while a first state of 3 adds the entry without
        // telling anyone.
        m_entries.Insert(index, CEntry{eventId, OBJECTIVE_EVENT_STATUS_NEW_ENTRY_STATE});
        data = &m_entries[index];
    } else {
        data = m_entries.SortedFind(eventId);
        ASSERTMSG(data, "data");
        if (!data)
            return;
    }
    if (data->state == state)
        return;
    data->state = state;
    NotifyUpdated();
}

void CObjectiveEventStatus::Finalize() {
    ASSERTMSG(!IsFinalized(), "!m_eventStatusFlags.TestBit(BIT_FINALIZED)");
    m_eventStatusFlags |= OBJECTIVE_EVENT_STATUS_BIT_FINALIZED;
}

}  // namespace ObjectiveClient
