#pragma once
// The event notices and the queue of event results. The tracker embeds one
// CEventManager and names itself its IEventCompleteNotify: joining an
// event plays a sound and shows a short screen notice, leaving plays a
// sound, and an event result the player earned (a participation level of
// 1 to 3) waits as an announcement record until the event context says it
// may be shown; then the tracker is told (OnAnnouncementReady) and pops
// one record at a time into an announcement frame (OblEventAnnouncement.h).
// Dungeon events are never announced. Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/Event/Cli/EvtCliContext.h"

#include <cstdint>

namespace Ui::ObjectiveList {

enum : uint32_t {
    // Participation levels: none (no record is made), then the medals.
    EVENT_PARTICIPATION_NONE = 0,
    EVENT_PARTICIPATION_BRONZE = 1,
    EVENT_PARTICIPATION_SILVER = 2,
    EVENT_PARTICIPATION_GOLD = 3,
    // A rejoin within this many milliseconds of leaving shows no notice.
    EVENT_MANAGER_REJOIN_QUIET_MS = 20001,
};

// One event result, in the order of the event context's broadcast. The
// event manager owns it; the announcement frame reads it at creation.
struct OblEventAnnouncement {
    uint32_t outcome = 0;  // 1: the event succeeded
    uint32_t amountA = 0;  // coins
    uint32_t amountB = 0;
    uint32_t amountC = 0;
    uint32_t eventKey = 0;
    TFArray<char16_t> eventName;  // coded text with its terminating zero
    uint32_t participationLevel = 0;
};

class IEventCompleteNotify {
public:
    // A queued result of the event may be shown now.
    virtual void OnAnnouncementReady(uint32_t eventKey) = 0;
    // Shows the announcement (creates the announcement frame with it).
    virtual void ShowAnnouncement(const OblEventAnnouncement* announcement) = 0;

protected:
    ~IEventCompleteNotify() = default;
};

// The clock of the join notices (TimeGetMs); null restores it.
using FEventManagerClock = uint32_t (*)();
void OblEventManagerSetClock(FEventManagerClock clock);

class CEventManager final : public EventClient::IEventBroadcastNotify {
public:
    // Subscribes to the event context.
    CEventManager();
    // Leaves the event context and frees every queued record.
    ~CEventManager();
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    void SetAnnouncementTarget(IEventCompleteNotify* target) { m_target = target; }
    // Shows the record queued last, if any, then frees it.
    void PopAnnouncement();

    unsigned GetAnnouncementCount() const { return m_announcements.Count(); }
    const OblEventAnnouncement* GetAnnouncement(unsigned index) const;
    bool IsJoined(uint32_t eventKey) const;
    unsigned GetJoinedCount() const { return m_joinedEvents.Count(); }
    // The time (TimeGetMs) the player last left the event; 0 when never.
    uint32_t GetLastLeftMs(uint32_t eventKey) const;
    unsigned GetLastLeftCount() const { return m_lastLeft.Count(); }
    bool IsSubscribed() const { return m_context != nullptr; }

    // EventClient::IEventBroadcastNotify
    void OnEventAnnouncement(uint32_t eventKey, uint32_t amountC, uint32_t amountA, uint32_t amountB,
                             uint8_t participationLevel, uint8_t outcome) override;
    void OnEventNotice(uint32_t eventKey) override;
    void OnEventContextCleared() override;
    void OnEventEnded(uint32_t eventKey, uint8_t value) override;
    void OnEventActivated(uint32_t eventKey) override;
    void OnEventDeactivated(uint32_t eventKey) override;

private:
    struct LastLeft {
        uint32_t eventKey;
        uint32_t timeMs;
    };

    // The event of the key when it is to be announced: known (asserted)
    // and no dungeon event.
    const EventClient::IEvent* AnnouncedEvent(uint32_t eventKey) const;
    // The event of the key when it has a frame of its own.
    const EventClient::IEvent* ListedEvent(uint32_t eventKey) const;
    void ShowJoinNotice(uint32_t eventKey);
    int FindJoined(uint32_t eventKey) const;
    LastLeft* FindLastLeft(uint32_t eventKey);
    const LastLeft* FindLastLeft(uint32_t eventKey) const;

    EventClient::IContext* m_context = nullptr;
    TFArray<OblEventAnnouncement*> m_announcements;
    TFArray<uint32_t> m_joinedEvents;
    TFArray<LastLeft> m_lastLeft;
    uint32_t m_flags = 0;
    IEventCompleteNotify* m_target = nullptr;
};

}  // namespace Ui::ObjectiveList
