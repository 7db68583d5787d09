/*
 * Runs one survey from its offer to its result. Enter starts the clock, TakeDue hands out the
 * offer once GetWaitMilliseconds reaches 0, and Receive checks each request against the open
 * survey. m_offered stays set for good, while m_open lasts only from the offer to the accepted
 * result, so requests outside that span are refused. The tables describe the layouts of the
 * requests that Answer and Result read.
 */
#include "Apps/DemoServers/DemoSurvey.h"

#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoRequestTable.h"

#include <cstring>

namespace {

constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0) {
    return MsgFieldMake(kind, param);
}
constexpr MsgFieldDef kDemoSurveyEnd = MsgFieldMake(MP_END);

// Answer and Result read their records by hand in the order of these fields, so a change to a
// table needs the same change there.
MsgFieldDef s_demoSurveyAnswer[] = {F(MP_MSGID, DEMO_SURVEY_REQUEST_ANSWER), F(MP_VARINT), F(MP_BYTE), F(MP_BYTE),
                                    F(MP_STRING, DEMO_SURVEY_ANSWER_CHARS), kDemoSurveyEnd};
MsgFieldDef s_demoSurveyResult[] = {F(MP_MSGID, DEMO_SURVEY_REQUEST_RESULT), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT),
                                    F(MP_VARINT), kDemoSurveyEnd};

const DemoRequestDef kDemoSurveyRequests[] = {
    {s_demoSurveyAnswer, "SurveyAnswer(67)", 0},
    {s_demoSurveyResult, "SurveyResult(66)", 0},
};

// Reads the field at the offset and moves the offset past it. Fields lie packed without padding
// and may be unaligned, hence the memcpy. In an answer the survey is at offset 2, the question at
// 6, the rating at 7 and the text pointer at 8.
template <class T>
T DemoSurveyField(const uint8_t* record, size_t* at) {
    T value;
    std::memcpy(&value, record + *at, sizeof(T));
    *at += sizeof(T);
    return value;
}

}  // namespace

MsgFieldDef* DemoSurveyClientDef(uint16_t msgId) {
    return DemoRequestFieldDef(kDemoSurveyRequests, msgId);
}

std::string DemoSurveyClientName(uint16_t msgId) {
    return DemoRequestName(kDemoSurveyRequests, msgId);
}

void DemoSurveyPrepareTables() {
    DemoRequestPrepare(kDemoSurveyRequests);
}

void CDemoSurvey::Enter(Clock::time_point now) {
    if (m_started)
        return;
    m_started = true;
    m_startedAt = now;
}

int CDemoSurvey::GetWaitMilliseconds(Clock::time_point now) const {
    if (!m_placed || !m_started || m_offered)
        return -1;
    // The cast drops fractions: with a delay of 5000 ms, 1200.5 ms after entry gives 3799. Less
    // than a whole millisecond left therefore counts as due, and an overdue offer's negative rest
    // becomes 0.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_startedAt + std::chrono::milliseconds(m_afterMs) - now)
            .count();
    return left > 0 ? int(left) : 0;
}

DemoMsgOuts CDemoSurvey::TakeDue(Clock::time_point now) {
    if (GetWaitMilliseconds(now) != 0)
        return {};
    // From here on GetWaitMilliseconds gives -1, so a second call returns nothing, and Receive
    // starts to accept requests.
    m_offered = true;
    m_open = true;
    return {{"SurveyOffer(225)",
             CDemoMsgWriter(DEMO_SURVEY_MSG_OFFER).Varint(DEMO_SURVEY_ID).Varint(DEMO_SURVEY_DEF).String(u""),
             "ok survey " + std::to_string(DEMO_SURVEY_ID) + " of definition " + std::to_string(DEMO_SURVEY_DEF)}};
}

DemoReply CDemoSurvey::Receive(uint16_t msgId, const uint8_t* record) {
    // Any id but the answer's is read as a result, so the caller must pass only these two ids.
    return msgId == DEMO_SURVEY_REQUEST_ANSWER ? Answer(record) : Result(record);
}

DemoReply CDemoSurvey::Answer(const uint8_t* record) {
    size_t at = sizeof(uint16_t);
    const auto survey = DemoSurveyField<uint32_t>(record, &at);
    const auto question = DemoSurveyField<uint8_t>(record, &at);
    const auto answer = DemoSurveyField<uint8_t>(record, &at);
    const auto* text = DemoSurveyField<const char16_t*>(record, &at);
    const std::string line = "survey " + std::to_string(survey) + " question " + std::to_string(question) +
                             " answer " + std::to_string(answer) + ", a text of " +
                             std::to_string(DemoMsgText(text, DEMO_SURVEY_ANSWER_CHARS).size()) + " characters";
    const char* name = "SurveyAnswer(67)";
    if (!m_open || survey != DEMO_SURVEY_ID)
        return {name, "refused: " + line + ": no such survey open", {}};
    // Questions count from 0, so 0 to 2 pass and 3 is refused. Answers are not remembered, so a
    // question may be answered again while the survey is open.
    if (question >= DEMO_SURVEY_QUESTIONS || answer > DEMO_SURVEY_RATING_MAX)
        return {name, "refused: " + line + ": no such question or rating", {}};
    return {name, "ok " + line, {}};
}

DemoReply CDemoSurvey::Result(const uint8_t* record) {
    size_t at = sizeof(uint16_t);
    const auto survey = DemoSurveyField<uint32_t>(record, &at);
    const auto firstAnswerMs = DemoSurveyField<uint32_t>(record, &at);
    const auto answeringMs = DemoSurveyField<uint32_t>(record, &at);
    const auto status = DemoSurveyField<uint32_t>(record, &at);
    const std::string line = "survey " + std::to_string(survey) + " first answer after " +
                             std::to_string(firstAnswerMs) + " ms, answered in " + std::to_string(answeringMs) +
                             " ms, status " + std::to_string(status);
    const char* name = "SurveyResult(66)";
    if (!m_open || survey != DEMO_SURVEY_ID)
        return {name, "refused: " + line + ": no such survey open", {}};
    // A later answer or a second result is now refused.
    m_open = false;
    return {name, "ok " + line + ", closed", {}};
}
