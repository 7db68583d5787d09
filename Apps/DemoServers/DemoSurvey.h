#pragma once
// The survey the game server offers on map 15 (the world description's
// survey line, docs/demo-achievements.md): the demo content's survey 1,
// its milliseconds after the player's entry into the game, offered
// once (225: varint survey id, varint survey definition, wstr(128) text;
// both ids 1, no text). The client answers each question (67: varint
// survey, byte question, byte answer, wstr(255) text) and then sends the
// result (66: varint survey, varint milliseconds to the first answer,
// varint milliseconds answering, varint status), which closes the survey;
// each is logged, a request for no open survey or a question past the
// survey's three refused. Nothing is sent back.

#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Services/Msg/MsgDef.h"

#include <chrono>
#include <cstdint>
#include <string>

enum : uint16_t {
    DEMO_SURVEY_MSG_OFFER = 225,
    DEMO_SURVEY_REQUEST_RESULT = 66,
    DEMO_SURVEY_REQUEST_ANSWER = 67,
};

enum : uint32_t {
    DEMO_SURVEY_ID = 1,
    DEMO_SURVEY_DEF = 1,
    DEMO_SURVEY_QUESTIONS = 3,
    DEMO_SURVEY_ANSWER_CHARS = 255,
    // A rating's answers: 0 unanswered, 1 to 5.
    DEMO_SURVEY_RATING_MAX = 5,
};

// The requests' definitions (null for another id) and their names.
MsgFieldDef* DemoSurveyClientDef(uint16_t msgId);
std::string DemoSurveyClientName(uint16_t msgId);
void DemoSurveyPrepareTables();

class CDemoSurvey {
public:
    using Clock = std::chrono::steady_clock;

    // No survey line (or another map): nothing is offered.
    CDemoSurvey() = default;
    CDemoSurvey(bool placed, unsigned afterMs) : m_placed(placed), m_afterMs(afterMs) {}

    // The player's entry into the game: the offer falls due its
    // milliseconds later. A later entry changes nothing.
    void Enter(Clock::time_point now);
    // Milliseconds until the offer, 0 when it is due, -1 without one.
    int GetWaitMilliseconds(Clock::time_point now) const;
    // The offer once it is due (once), else nothing.
    DemoMsgOuts TakeDue(Clock::time_point now);
    // An answer or the result, logged against the open survey.
    DemoReply Receive(uint16_t msgId, const uint8_t* record);

private:
    DemoReply Answer(const uint8_t* record);
    DemoReply Result(const uint8_t* record);

    bool m_placed = false;
    unsigned m_afterMs = 0;
    bool m_started = false;
    Clock::time_point m_startedAt;
    bool m_offered = false;
    bool m_open = false;
};
