#pragma once
// The demo game server's dynamic event on map 15 (the world description's
// event and event-creature lines): the demo content's "Thornling Trouble"
// (Apps/ContentPack/Demo/Demo.txt) with one objective, a counted counter of
// its creatures' defeats up to the event's count. Once the player is in the
// game the client hears the event (286: its banner and name as coded
// texts, its level in the value byte, no creation flags, no icon), the
// counter (409: from 0 to the count), that it is the event's objective
// (294) and its marker at the area's centre (367, the event's id as its
// content id, on the floor of that place). A reported position of the player's character within the radius of
// the area's centre (on the ground plane) activates the event (283), one
// outside it again deactivates it (287). Each defeat of one of the event's
// creatures is the counter's new count (408); at the count the event ends:
// its announcement (280: experience, coins and karma, the participation
// level, success), its notice (281) and its end (282, success); after that
// positions and defeats send nothing. Each message is a log line of the
// service; the event's state lives as long as the connection.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Apps/DemoServers/DemoWorldMap.h"
#include "Game/Event/Cli/EvtCliMsg.h"
#include "Game/Objective/Cli/ObCliMsg.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    // The demo content's event: its level (the value byte of 286), the
    // texts of its banner, name and counter.
    DEMO_EVENT_LEVEL = 11,
    DEMO_EVENT_TEXT_NAME = 61510,
    DEMO_EVENT_TEXT_BANNER = 61513,
    DEMO_EVENT_TEXT_COUNTER = 61512,
    // The counter's unique id in the objective context.
    DEMO_EVENT_OBJECTIVE_ID = 1,
    // The announcement: the three amounts (the content's rewards), the
    // participation level (1 to 3, 3 the highest medal) and the outcome.
    DEMO_EVENT_REWARD_EXPERIENCE = 350,
    DEMO_EVENT_REWARD_COINS = 120,
    DEMO_EVENT_REWARD_KARMA = 40,
    DEMO_EVENT_PARTICIPATION = 3,
    DEMO_EVENT_SUCCESS = 1,
    // The event's marker at its area's centre: its server marker id (after
    // the terrace's, DemoInstance.h), its definition's Uid ("Marker Event
    // Watch Post") and the marker type of an event's markers.
    DEMO_EVENT_MARKER_ID = 4,
    DEMO_EVENT_MARKER_DEF = 8804,
    DEMO_EVENT_MARKER_TYPE = 3,
};
// The height of the marker's place (z down), the valley floor's.
inline constexpr float DEMO_EVENT_MARKER_Z = -8.0f;

// The coded text of a text id without parameters, as the event and
// objective messages carry it (empty when it would not fit their strings,
// EVENT_MSG_TEXT_CHARS with the terminator).
std::u16string DemoEventCodedText(uint32_t textId);

// What a reported position or a defeat did: its messages, and whether the
// player came into the area for the first time or the event ended.
struct DemoEventStep {
    DemoMsgOuts messages;
    bool firstEntry = false;
    bool ended = false;
};

class CDemoEvent {
public:
    // No event: every call sends nothing.
    CDemoEvent() = default;
    // The world's event around the start point (startX, startY on the
    // map), counting the defeats of its creatures' agents, one each from
    // firstAgent on in the lines' order.
    CDemoEvent(const DemoWorldEvent& event, float startX, float startY, uint32_t firstAgent);

    bool IsPresent() const { return m_event.id != 0; }
    // Once the player is in the game: 286, 409, 294.
    DemoMsgOuts EntryMsgs() const;
    // The player's character reported itself at (x, y) of the map.
    DemoEventStep PlayerAt(float x, float y);
    // A creature's agent was defeated.
    DemoEventStep Defeated(uint32_t agentId);

    unsigned GetCount() const { return m_count; }
    bool IsInside() const { return m_inside; }
    bool IsEnded() const { return m_ended; }

private:
    DemoMsgOut EventMsg(const char* name, uint16_t msgId, const std::string& result) const;

    DemoWorldEvent m_event;
    float m_centreX = 0.0f;
    float m_centreY = 0.0f;
    uint32_t m_firstAgent = 0;
    // The creatures defeated, by their index from the first agent.
    std::vector<bool> m_defeated;
    unsigned m_count = 0;
    bool m_inside = false;
    bool m_entered = false;
    bool m_ended = false;
};
