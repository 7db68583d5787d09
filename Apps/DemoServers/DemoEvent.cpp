/*
 * Keeps one event's progress and turns positions and defeats into the messages that tell it.
 * EntryMsgs belongs first, since the later messages name the event and objective ids it
 * introduces. PlayerAt then reports crossings of the area's edge, and Defeated counts creatures
 * until the event's count ends it. Both return an empty step when nothing changed, and m_ended
 * silences both for good.
 */
#include "Apps/DemoServers/DemoEvent.h"

#include "Engine/Text/Text.h"

#include <cmath>
#include <cstdio>

namespace {

std::string DemoEventOf(uint32_t eventId) {
    return "ok event " + std::to_string(eventId);
}

std::string DemoEventObjective() {
    return "ok objective " + std::to_string(DEMO_EVENT_OBJECTIVE_ID);
}

std::string DemoEventPoint(float x, float y) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f %.2f", double(x), double(y));
    return text;
}

}  // namespace

std::u16string DemoEventCodedText(uint32_t textId) {
    TextBuffer buffer;
    const char16_t* words = TextBufferSetIdNoParams(&buffer, textId);
    // A text id that yields no text or no valid coded string becomes an empty string, so the
    // message is still built.
    if (!words || !TextValidateCoded(words))
        return std::u16string();
    std::u16string coded(words);
    // Strictly less, which leaves one unit for the terminator.
    return coded.size() < EVENT_MSG_TEXT_CHARS ? coded : std::u16string();
}

// The event's x and y are offsets: a start x of 100 and an event x of 20 put the centre at 120.
// m_defeated gets one flag per creature.
CDemoEvent::CDemoEvent(const DemoWorldEvent& event, float startX, float startY, uint32_t firstAgent)
    : m_event(event),
      m_centreX(startX + event.x),
      m_centreY(startY + event.y),
      m_firstAgent(firstAgent),
      m_defeated(event.creatures.size(), false) {}

DemoMsgOut CDemoEvent::EventMsg(const char* name, uint16_t msgId, const std::string& result) const {
    CDemoMsgWriter message(msgId);
    message.Varint(m_event.id);
    return {name, message, DemoEventOf(m_event.id) + result};
}

DemoMsgOuts CDemoEvent::EntryMsgs() const {
    if (!IsPresent())
        return {};
    CDemoMsgWriter added(EVENT_MSG_RECV_ADD);
    added.Varint(m_event.id)
        .String(DemoEventCodedText(DEMO_EVENT_TEXT_BANNER))
        .String(DemoEventCodedText(DEMO_EVENT_TEXT_NAME))
        .Byte(DEMO_EVENT_LEVEL)
        .Byte(0)
        .Varint(0);
    CDemoMsgWriter counter(OBJ_MSG_RECV_COUNTER_CREATE);
    counter.Varint(DEMO_EVENT_OBJECTIVE_ID)
        .String(DemoEventCodedText(DEMO_EVENT_TEXT_COUNTER))
        .Varint(0)
        .Varint(m_event.count)
        .Varint(0)
        .Varint(0);
    CDemoMsgWriter objective(EVENT_MSG_RECV_OBJECTIVE);
    objective.Varint(m_event.id).Varint(DEMO_EVENT_OBJECTIVE_ID);
    // The counter stands before the objective message, which refers to it by
    // DEMO_EVENT_OBJECTIVE_ID.
    return {
        {"EventAdded(286)", added,
         DemoEventOf(m_event.id) + " Thornling Trouble level " + std::to_string(DEMO_EVENT_LEVEL) + " at " +
             DemoEventPoint(m_centreX, m_centreY) + " radius " + std::to_string(m_event.radius)},
        {"ObjectiveCounter(409)", counter, DemoEventObjective() + " counter 0 of " + std::to_string(m_event.count)},
        {"EventObjectiveAdded(294)", objective,
         DemoEventOf(m_event.id) + " objective " + std::to_string(DEMO_EVENT_OBJECTIVE_ID)},
        DemoWorldMapPositionMarker(m_event.id, DEMO_EVENT_MARKER_ID, DEMO_EVENT_MARKER_DEF, DEMO_EVENT_MARKER_TYPE,
                                   DemoWorldMapFloorAt(m_centreX, m_centreY),
                                   {m_centreX, m_centreY, DEMO_EVENT_MARKER_Z}, "event"),
    };
}

DemoEventStep CDemoEvent::PlayerAt(float x, float y) {
    DemoEventStep step;
    // A NaN distance would compare as outside and could send a deactivation, so such positions are
    // dropped with the state unchanged.
    if (!IsPresent() || m_ended || !std::isfinite(x) || !std::isfinite(y))
        return step;
    // A position exactly on the radius is inside.
    const bool inside = std::hypot(x - m_centreX, y - m_centreY) <= float(m_event.radius);
    if (inside == m_inside)
        return step;
    m_inside = inside;
    const std::string at = " the player at " + DemoEventPoint(x, y);
    if (inside) {
        // m_entered is never cleared, so a return after leaving activates the event again but
        // leaves firstEntry false.
        step.firstEntry = !m_entered;
        m_entered = true;
        step.messages.push_back(EventMsg("EventActivated(283)", EVENT_MSG_RECV_ACTIVATE, at + " inside its area"));
    } else {
        step.messages.push_back(EventMsg("EventDeactivated(287)", EVENT_MSG_RECV_DEACTIVATE, at + " left its area"));
    }
    return step;
}

DemoEventStep CDemoEvent::Defeated(uint32_t agentId) {
    DemoEventStep step;
    // The lower bound is tested before the unsigned subtraction, which would wrap below it. With
    // m_firstAgent 50 and three creatures, agents 50 to 52 count once each; 53, or a second report
    // of 51, changes nothing.
    if (!IsPresent() || m_ended || agentId < m_firstAgent || agentId - m_firstAgent >= m_defeated.size() ||
        m_defeated[agentId - m_firstAgent])
        return step;
    m_defeated[agentId - m_firstAgent] = true;
    ++m_count;
    CDemoMsgWriter count(OBJ_MSG_RECV_COUNTER_COUNT);
    count.Varint(DEMO_EVENT_OBJECTIVE_ID).Varint(m_count);
    step.messages.push_back({"ObjectiveCount(408)", count,
                             DemoEventObjective() + " count " + std::to_string(m_count) + " of " +
                                 std::to_string(m_event.count) + " (agent " + std::to_string(agentId) +
                                 " defeated)"});
    // The count may be below the number of creatures: with a count of 3 and five creatures, the
    // third defeat ends the event and a fourth sends nothing.
    if (m_count < m_event.count)
        return step;
    m_ended = true;
    step.ended = true;
    CDemoMsgWriter announcement(EVENT_MSG_RECV_ANNOUNCEMENT);
    announcement.Varint(m_event.id)
        .Varint(DEMO_EVENT_REWARD_EXPERIENCE)
        .Varint(DEMO_EVENT_REWARD_COINS)
        .Varint(DEMO_EVENT_REWARD_KARMA)
        .Byte(DEMO_EVENT_PARTICIPATION)
        .Byte(DEMO_EVENT_SUCCESS);
    CDemoMsgWriter ended(EVENT_MSG_RECV_END);
    ended.Varint(m_event.id).Byte(DEMO_EVENT_SUCCESS);
    step.messages.push_back({"EventAnnouncement(280)", announcement,
                             DemoEventOf(m_event.id) + " experience " + std::to_string(DEMO_EVENT_REWARD_EXPERIENCE) +
                                 " coins " + std::to_string(DEMO_EVENT_REWARD_COINS) + " karma " +
                                 std::to_string(DEMO_EVENT_REWARD_KARMA) + " participation " +
                                 std::to_string(DEMO_EVENT_PARTICIPATION) + " success"});
    step.messages.push_back(EventMsg("EventNotice(281)", EVENT_MSG_RECV_NOTICE, ""));
    step.messages.push_back({"EventEnded(282)", ended, DemoEventOf(m_event.id) + " success"});
    // Cleared here because PlayerAt now returns early and will not do it; IsInside stays false
    // from here on.
    m_inside = false;
    return step;
}
