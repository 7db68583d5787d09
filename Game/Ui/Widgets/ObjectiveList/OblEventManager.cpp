/*
 * Turns the event context's broadcasts into sounds, join notices and a stack of result records.
 * Each handler first resolves the key or searches the manager's own lists, then updates them.
 * Joining and leaving share two lists: the keys joined now, which decide whether a join is the
 * first, and the leave times, which can silence its notice. Results take a separate path:
 * OnEventAnnouncement pushes a heap record, OnEventNotice tells the target that one is waiting,
 * and PopAnnouncement hands over the newest and frees it.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblEventManager.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"

#include <new>

namespace Ui::ObjectiveList {

namespace {

constexpr uint32_t EVENT_MANAGER_GROW_QUEUE = 64;
constexpr uint32_t EVENT_MANAGER_GROW_LAST_LEFT = 32;
constexpr uint32_t EVENT_MANAGER_GROW_NAME = 128;
constexpr uint32_t EVENT_MANAGER_FLAG_DUNGEON_MAP = 1u << 0;
constexpr uint32_t EVENT_MANAGER_SOUND_JOINED = 61;
constexpr uint32_t EVENT_MANAGER_SOUND_LEFT = 62;
constexpr uint32_t EVENT_MANAGER_TEXT_JOINED = 47637;
constexpr uint32_t EVENT_MANAGER_TEXT_JOINED_DUNGEON = 48359;
constexpr uint32_t EVENT_MANAGER_NOTICE_KIND_JOINED = 7;

FEventManagerClock s_eventManagerClock = nullptr;

// Every time used here comes through this function, so leave times and the quiet-time check share
// one clock.
uint32_t EventManagerNow() {
    return s_eventManagerClock ? s_eventManagerClock() : TimeGetMs();
}

OblEventAnnouncement* EventManagerNewRecord() {
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(OblEventAnnouncement), alignof(OblEventAnnouncement), false,
                            __FILE__, __LINE__, 0, 0);
    auto* record = new (memory) OblEventAnnouncement;
    record->eventName.SetGrowSize(EVENT_MANAGER_GROW_NAME);
    return record;
}

// Counterpart of EventManagerNewRecord: placement new needs the explicit destructor call before
// the raw memory is returned.
void EventManagerFreeRecord(OblEventAnnouncement* record) {
    record->~OblEventAnnouncement();
    MemFree(record);
}

}  // namespace

void OblEventManagerSetClock(FEventManagerClock clock) {
    s_eventManagerClock = clock;
}

CEventManager::CEventManager() {
    m_announcements.SetGrowSize(EVENT_MANAGER_GROW_QUEUE);
    m_joinedEvents.SetGrowSize(EVENT_MANAGER_GROW_QUEUE);
    m_lastLeft.SetGrowSize(EVENT_MANAGER_GROW_LAST_LEFT);
    // Read once, at construction; it only selects the wording of the join notice.
    if (const Content::IMapDef* mapDef = MsCliGetMapDef(); mapDef && (mapDef->GetFlags() & 1))
        m_flags |= EVENT_MANAGER_FLAG_DUNGEON_MAP;
    m_context = EvtCliContextGet();
    if (m_context)
        m_context->AddNotify(this);
}

CEventManager::~CEventManager() {
    // Already null if OnEventContextCleared ran, so the manager is not removed twice.
    if (m_context)
        m_context->RemoveNotify(this);
    for (OblEventAnnouncement* record : m_announcements)
        EventManagerFreeRecord(record);
}

const OblEventAnnouncement* CEventManager::GetAnnouncement(unsigned index) const {
    return index < m_announcements.Count() ? m_announcements[index] : nullptr;
}

bool CEventManager::IsJoined(uint32_t eventKey) const {
    return FindJoined(eventKey) >= 0;
}

uint32_t CEventManager::GetLastLeftMs(uint32_t eventKey) const {
    const LastLeft* entry = FindLastLeft(eventKey);
    return entry ? entry->timeMs : 0;
}

int CEventManager::FindJoined(uint32_t eventKey) const {
    for (unsigned i = 0; i < m_joinedEvents.Count(); ++i) {
        if (m_joinedEvents[i] == eventKey)
            return int(i);
    }
    return -1;
}

CEventManager::LastLeft* CEventManager::FindLastLeft(uint32_t eventKey) {
    for (LastLeft& entry : m_lastLeft) {
        if (entry.eventKey == eventKey)
            return &entry;
    }
    return nullptr;
}

const CEventManager::LastLeft* CEventManager::FindLastLeft(uint32_t eventKey) const {
    // The cast is harmless because the other overload only searches and writes nothing.
    return const_cast<CEventManager*>(this)->FindLastLeft(eventKey);
}

// Unlike ListedEvent, this lets events inside a group through, so their results can be queued.
const EventClient::IEvent* CEventManager::AnnouncedEvent(uint32_t eventKey) const {
    const EventClient::IEvent* event = m_context ? m_context->GetEvent(eventKey) : nullptr;
    ASSERTMSG(event, "event");
    return event && !event->IsDungeonEvent() ? event : nullptr;
}

const EventClient::IEvent* CEventManager::ListedEvent(uint32_t eventKey) const {
    const EventClient::IEvent* event = m_context ? m_context->GetEvent(eventKey) : nullptr;
    ASSERTMSG(event, "event");
    return event && event->IsTopLevel() ? event : nullptr;
}

void CEventManager::PopAnnouncement() {
    if (!m_announcements.Count())
        return;
    OblEventAnnouncement* record = m_announcements[m_announcements.Count() - 1];
    // The record leaves the array before the target is called, so the target already sees the
    // reduced count. It is freed right after the call, which means the target must copy whatever
    // it wants to keep. With no target set, the record is dropped unseen.
    m_announcements.SetCount(m_announcements.Count() - 1);
    if (m_target)
        m_target->ShowAnnouncement(record);
    EventManagerFreeRecord(record);
}

// A result the player earned (a participation level) waits for its notice.
void CEventManager::OnEventAnnouncement(uint32_t eventKey, uint32_t amountC, uint32_t amountA, uint32_t amountB,
                                        uint8_t participationLevel, uint8_t outcome) {
    const EventClient::IEvent* event = AnnouncedEvent(eventKey);
    if (!event || participationLevel == EVENT_PARTICIPATION_NONE)
        return;
    OblEventAnnouncement* record = EventManagerNewRecord();
    // Any nonzero byte is stored as 1, so an outcome of 7 becomes 1.
    record->outcome = outcome ? 1 : 0;
    record->amountA = amountA;
    record->amountB = amountB;
    record->amountC = amountC;
    record->eventKey = eventKey;
    const char16_t* name = event->GetName();
    unsigned length = 0;
    while (name && name[length])
        ++length;
    if (length)
        record->eventName.Add(name, length);
    // Pushed even when the name is null or empty, so readers always find a terminated string.
    record->eventName.Push(u'\0');
    record->participationLevel = participationLevel;
    m_announcements.Push(record);
}

void CEventManager::OnEventNotice(uint32_t eventKey) {
    if (!AnnouncedEvent(eventKey) || !m_target)
        return;
    // Stops at the first match, so several records of one event cause a single call. The key need
    // not belong to the record popped next: with results queued for 41 and then 42, a notice for
    // 41 is followed by a pop of 42.
    for (const OblEventAnnouncement* record : m_announcements) {
        if (record->eventKey == eventKey) {
            m_target->OnAnnouncementReady(eventKey);
            return;
        }
    }
}

void CEventManager::OnEventContextCleared() {
    if (m_context)
        m_context->RemoveNotify(this);
    m_context = nullptr;
}

// Works from the key alone, without asking the context for the event. No leave time is recorded,
// so an ended event starts no quiet time.
void CEventManager::OnEventEnded(uint32_t eventKey, uint8_t) {
    const int index = FindJoined(eventKey);
    if (index >= 0)
        m_joinedEvents.DeleteUnordered(unsigned(index));
}

// Joining plays its sound always; the notice shows for the first event
// joined, unless the player left that one moments ago.
void CEventManager::OnEventActivated(uint32_t eventKey) {
    if (!ListedEvent(eventKey))
        return;
    AuPlayUiSound(EVENT_MANAGER_SOUND_JOINED);
    // Must be tested before the push below, or the list would never be empty here. A repeated
    // activation plays the sound again but keeps one key.
    if (!m_joinedEvents.Count())
        ShowJoinNotice(eventKey);
    if (!IsJoined(eventKey))
        m_joinedEvents.Push(eventKey);
}

void CEventManager::ShowJoinNotice(uint32_t eventKey) {
    // Unsigned subtraction stays correct when the millisecond counter wraps. For an event left at
    // 100000, joining at 120000 gives 20000 and stays quiet, while 120001 gives 20001 and shows
    // the notice.
    if (EventManagerNow() - GetLastLeftMs(eventKey) < EVENT_MANAGER_REJOIN_QUIET_MS)
        return;
    const uint32_t text = (m_flags & EVENT_MANAGER_FLAG_DUNGEON_MAP) ? EVENT_MANAGER_TEXT_JOINED_DUNGEON
                                                                     : EVENT_MANAGER_TEXT_JOINED;
    OblShowScreenNotice(
        {0, TextGetCoded(text), EVENT_MANAGER_NOTICE_KIND_JOINED, OBL_NOTICE_ANCHOR, 0, OBL_NOTICE_COLOR});
}

void CEventManager::OnEventDeactivated(uint32_t eventKey) {
    if (!ListedEvent(eventKey))
        return;
    const int index = FindJoined(eventKey);
    if (index >= 0)
        m_joinedEvents.DeleteUnordered(unsigned(index));
    AuPlayUiSound(EVENT_MANAGER_SOUND_LEFT);
    const uint32_t now = EventManagerNow();
    // An existing entry is overwritten, so the list grows by distinct events, not by departures.
    // The time is stored even if the key was not in the joined list.
    if (LastLeft* entry = FindLastLeft(eventKey))
        entry->timeMs = now;
    else
        m_lastLeft.Push({eventKey, now});
}

}  // namespace Ui::ObjectiveList
