/*
 * Implements a single event, which stores its objectives twice: as ids in arrival order, and as
 * pointers to those it listens to. Ids serve queries and resets, while the pointers let it
 * unsubscribe without another lookup. Objective updates and state changes go out through the
 * owning context's broadcast, so that context must outlive the event.
 */
#include "Game/Event/Cli/EvtCliEvent.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Game/Event/Cli/EvtCliContextInt.h"
#include "Game/Objective/Cli/ObCliContext.h"

#include <algorithm>

namespace EventClient {

void CEventText::Set(const char16_t* text) {
    if (!text) {
        m_chars.Free();
        return;
    }
    // The extra element is the terminator. An empty text thus still stores one character, and Get
    // answers an empty string for it, not null.
    m_chars.Set(text, StrLen(text) + 1);
}

uint32_t EvtCliEventFlagsFromCreation(uint8_t creationFlags) {
    uint32_t flags = 0;
    // The two layouts differ, so each bit is translated separately: creation flags 0x21 give 0x82,
    // dungeon and watcher.
    if (creationFlags & EVENT_CREATE_DUNGEON)
        flags |= EVENT_FLAG_DUNGEON;
    if (creationFlags & EVENT_CREATE_FLAG_04)
        flags |= EVENT_FLAG_04;
    if (creationFlags & EVENT_CREATE_FLAG_10)
        flags |= EVENT_FLAG_10;
    if (creationFlags & EVENT_CREATE_WATCHER)
        flags |= EVENT_FLAG_WATCHER;
    return flags;
}

CEvent::CEvent(CContext* context, const EventCreate& create)
    : m_context(context),
      m_flags(EvtCliEventFlagsFromCreation(create.creationFlags)),
      m_iconFileId(create.iconFileId),
      m_value(create.value),
      m_eventId(create.eventId) {
    m_bannerText.Set(create.bannerText);
    m_name.Set(create.name);
    m_objectiveArray.SetGrowSize(64);
}

CEvent::~CEvent() {
    StopWatchingObjectives();
}

void CEvent::StopWatchingObjectives() {
    for (ObjectiveClient::IObjective* objective : m_watched)
        objective->RemoveNotify(this);
    // Emptying the list makes a repeated call harmless, as when a replaced event is later
    // destroyed.
    m_watched.Free();
}

bool CEvent::IsTopLevel() const {
    const TFArray<IEvent*>* watchers = m_context->GetWatchingEvents(m_eventId);
    return !IsDungeonEvent() && (!watchers || !watchers->Count());
}

uint32_t CEvent::GetObjectiveId(uint32_t index) const {
    ASSERTMSG(index < m_objectiveArray.Count(), "index < m_objectiveArray.Count()");
    return index < m_objectiveArray.Count() ? m_objectiveArray.Ptr()[index] : 0;
}

void CEvent::ResetObjectives(uint8_t scale) {
    ObjectiveClient::IContext* objectives = ObCliContextGet();
    // This goes by id, so it also reaches an objective that was created after its id arrived and
    // is not being watched.
    for (const uint32_t objectiveId : m_objectiveArray) {
        if (ObjectiveClient::CObjective* objective = objectives->FindObjective(objectiveId)) {
            objective->Reset();
            objective->SetScale(scale);
        }
    }
}

void CEvent::AddObjective(uint32_t objectiveId) {
    // The id is kept even when no objective is found or it is already listed. Adding an existing
    // objective 70 twice gives a count of 2 but one subscription.
    m_objectiveArray.Push(objectiveId);
    ObjectiveClient::CObjective* objective = ObCliContextGet()->FindObjective(objectiveId);
    if (!objective || std::find(m_watched.begin(), m_watched.end(), objective) != m_watched.end())
        return;
    objective->AddNotify(this);
    m_watched.Push(objective);
}

void CEvent::OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) {
    for (unsigned index = m_watched.Count(); index-- > 0;) {
        if (m_watched[index] == objective)
            m_watched.Delete(index);
    }
}

void CEvent::OnObjectiveUpdated(ObjectiveClient::IObjective* objective) {
    m_context->Broadcast(&IEventBroadcastNotify::OnEventObjectiveUpdated, m_eventId, objective->GetUniqueId());
}

void CEvent::SetState(uint32_t state) {
    const uint32_t previous = m_state;
    // Storing first means a listener that calls GetState sees the new value. Going from 0 to 3 and
    // setting 3 again broadcasts once.
    m_state = state;
    if (previous != state)
        m_context->Broadcast(&IEventBroadcastNotify::OnEventStateChanged, static_cast<IEvent*>(this), previous,
                             state);
}

}  // namespace EventClient
