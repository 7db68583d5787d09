// The player's surveys and service sessions.

#include "Game/Char/Cli/ChCliSurvey.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Content/ContentContext.h"
#include "Game/Param/Param.h"

#include <algorithm>

namespace CharClient {

namespace {

class CSurveyProtocolRequests final : public ISurveyRequests {
public:
    bool SendSurveyAnswer(uint32_t surveyId, uint8_t question, uint8_t answer, const char16_t* text) override {
        // A question without a text answer arrives as null and goes out as an empty string, just
        // like a stored empty answer.
        return ChCliMsgSend(ChMsgSendSurveyAnswer{{surveyId, question, answer, text ? text : u""}});
    }
    bool SendSurveyResult(uint32_t surveyId, uint32_t timeToFirstAnswer, uint32_t answeringTime,
                          uint32_t status) override {
        return ChCliMsgSend(ChMsgSendSurveyResult{{surveyId, timeToFirstAnswer, answeringTime, status}});
    }
};

CSurveyProtocolRequests s_surveyProtocolRequests;
// Shared by all survey managers. The pointer does not own its target, so a replacement must
// outlive its use.
ISurveyRequests* s_surveyRequests = &s_surveyProtocolRequests;
FSurveyClock s_surveyClock = TimeGetMs;

// Texts are cut to these lengths when stored, so they must match the message's limits; changing
// one side alone stops the build.
static_assert(uint32_t(SURVEY_CONTEXT_TEXT_CHARS) == uint32_t(CH_MSG_SURVEY_TEXT_CHARS));
static_assert(uint32_t(SURVEY_TEXT_ANSWER_CHARS) == uint32_t(CH_MSG_SURVEY_ANSWER_TEXT_CHARS));

// At most chars - 1 characters of text (null: empty).
std::u16string SurveyCutText(const char16_t* text, uint32_t chars) {
    std::u16string cut;
    // The bound leaves room for a terminator: with chars 4, "abcde" becomes "abc". Testing i + 1 <
    // chars instead of i < chars - 1 keeps a chars of 0 from wrapping; it gives an empty text.
    for (uint32_t i = 0; text && text[i] && i + 1 < chars; ++i)
        cut.push_back(text[i]);
    return cut;
}

const Content::ISurveyDef* SurveyFindDef(uint32_t dataId) {
    const Content::CContext* content = CnContextGet();
    return content ? static_cast<const Content::ISurveyDef*>(content->FindByDataId(SURVEY_CONTENT_TYPE, dataId))
                   : nullptr;
}

}  // namespace

// CSurvey

CSurvey::CSurvey(const Content::ISurveyDef* surveyDef, uint32_t surveyId, const char16_t* contextText,
                 uint32_t nowMs)
    : m_surveyDef(surveyDef),
      m_surveyId(surveyId),
      m_contextText(SurveyCutText(contextText, SURVEY_CONTEXT_TEXT_CHARS)),
      m_createdMs(nowMs),
      m_answers(surveyDef->GetQuestionCount(), 0),
      m_textAnswers(surveyDef->GetQuestionCount()) {}

// Counts down and stops at 0. From 100, a step of 30 returns 70; a step of 80 then returns the 70
// that was left and stores 0; the next call returns 0.
uint32_t CSurvey::Advance(uint32_t elapsedMs) {
    if (m_remainingMs < elapsedMs) {
        const uint32_t left = m_remainingMs;
        m_remainingMs = 0;
        return left;
    }
    m_remainingMs -= elapsedMs;
    return m_remainingMs;
}

uint32_t CSurvey::GetAnsweredCount() const {
    // Choice 0 means unanswered, so setting a question back to 0 lowers the count. Text answers
    // are not counted.
    return uint32_t(std::count_if(m_answers.begin(), m_answers.end(), [](uint32_t choice) { return choice != 0; }));
}

uint32_t CSurvey::GetRequiredCount() const {
    uint32_t required = 0;
    for (uint32_t i = 0; i < GetQuestionCount(); ++i) {
        const Content::ISurveyQuestion* question = m_surveyDef->GetQuestion(i);
        if (question && question->GetResponseType() == SURVEY_RESPONSE_RATING)
            ++required;
    }
    return required;
}

uint32_t CSurvey::GetSurveyDataId() const {
    return m_surveyDef->GetDataId();
}

uint32_t CSurvey::GetTimeToFirstAnswer() const {
    // Created at 1000 and first answered at 4000 gives 3000. The unsigned difference stays right
    // if the millisecond clock wraps once between the stamps.
    return GetAnsweredCount() ? m_firstAnswerMs - m_createdMs : 0;
}

// Only a complete survey has a completion stamp later than its first
// answer; before, the difference would wrap.
uint32_t CSurvey::GetAnsweringTime() const {
    return GetAnsweredCount() && IsComplete() ? m_completedMs - m_firstAnswerMs : 0;
}

uint32_t CSurvey::GetAnswer(uint32_t questionIndex) const {
    return questionIndex < GetQuestionCount() ? m_answers[questionIndex] : 0;
}

// Null means no text was ever set; a text set as null or empty comes back as an empty string.
const char16_t* CSurvey::GetTextAnswer(uint32_t questionIndex) const {
    if (questionIndex >= GetQuestionCount() || !m_textAnswers[questionIndex])
        return nullptr;
    return m_textAnswers[questionIndex]->c_str();
}

const char16_t* CSurvey::GetContextText() const {
    return m_contextText.empty() ? nullptr : m_contextText.c_str();
}

// Must run before the answer is stored, because the first-answer stamp is taken only while the
// answered count is still 0. A bad index asserts and is refused, leaving the survey unchanged.
bool CSurvey::BeginAnswer(uint32_t questionIndex) {
    const bool valid = questionIndex < GetQuestionCount();
    ASSERTMSG(valid, "questionIndex < GetQuestionCount()");
    if (valid && !GetAnsweredCount())
        m_firstAnswerMs = s_surveyClock();
    return valid;
}

void CSurvey::EndAnswer() {
    // Runs after the answer is stored, so that IsComplete can take it into account. Changing an
    // answer of a complete survey moves the stamp later.
    if (IsComplete())
        m_completedMs = s_surveyClock();
}

bool CSurvey::SetAnswer(uint32_t questionIndex, uint32_t choice) {
    if (!BeginAnswer(questionIndex))
        return false;
    m_answers[questionIndex] = choice;
    EndAnswer();
    return true;
}

bool CSurvey::SetTextAnswer(uint32_t questionIndex, const char16_t* text) {
    if (!BeginAnswer(questionIndex))
        return false;
    m_textAnswers[questionIndex] = SurveyCutText(text, SURVEY_TEXT_ANSWER_CHARS);
    EndAnswer();
    return true;
}

// CSurveyMgr

CSurveyMgr::CSurveyMgr() {
    m_surveys.SetGrowSize(SURVEY_ARRAY_GROW_SIZE);
}

CSurveyMgr::~CSurveyMgr() {
    // Listeners get a removal event for each survey before the destroyed event, which is their
    // last chance to unsubscribe; those still listed trip the assertion and are then taken off.
    while (m_surveys.Count())
        RemoveSurvey(m_surveys[m_surveys.Count() - 1]);
    m_notifyList.Notify1Value(&ISurveyMgrNotify::OnSurveyMgrDestroyed, static_cast<ISurveyMgr*>(this));
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    m_notifyList.ForEach([this](ISurveyMgrNotify* notify) { m_notifyList.RemoveTag(notify); });
}

void CSurveyMgr::RemoveSurvey(ISurvey* survey) {
    for (uint32_t i = 0; survey && i < m_surveys.Count(); ++i) {
        if (m_surveys[i] != survey)
            continue;
        // Listeners are told while the survey still exists and is still in the array; after the
        // delete the pointer is dead.
        m_notifyList.Notify1Value(&ISurveyMgrNotify::OnSurveyRemoved, survey);
        delete m_surveys[i];
        m_surveys.Delete(i);
        return;
    }
}

ISurvey* CSurveyMgr::AddSurvey(uint32_t surveyDefDataId, uint32_t surveyId, const char16_t* contextText) {
    if (ParamGetFlag(PARAM_FLAG_DEMO))
        return nullptr;
    const Content::ISurveyDef* surveyDef = SurveyFindDef(surveyDefDataId);
    if (!surveyDef) {
        LogMsg(LOG_SEVERITY_ERROR, "Survey offer %u dropped: no survey definition of data id %u", surveyId,
               surveyDefDataId);
        return nullptr;
    }
    auto* survey = new CSurvey(surveyDef, surveyId, contextText, s_surveyClock());
    // Added before the event, so a listener can already reach it through FindSurvey. The manager
    // owns it until RemoveSurvey deletes it.
    m_surveys.Add(survey);
    m_notifyList.Notify1Value(&ISurveyMgrNotify::OnSurveyAdded, static_cast<ISurvey*>(survey));
    return survey;
}

ISurvey* CSurveyMgr::GetFirstSurvey() {
    return m_surveys.Count() ? m_surveys[0] : nullptr;
}

ISurvey* CSurveyMgr::FindSurvey(uint32_t surveyId) {
    for (CSurvey* survey : m_surveys) {
        if (survey->GetSurveyId() == surveyId)
            return survey;
    }
    return nullptr;
}

void CSurveyMgr::SubmitSurvey(ISurvey* survey) {
    ASSERTMSG(survey, "survey != NULL");
    if (!survey)
        return;
    const uint32_t surveyId = survey->GetSurveyId();
    const uint32_t questions = std::min<uint32_t>(survey->GetQuestionCount(), SURVEY_REQUEST_QUESTIONS_MAX);
    // Unanswered questions are sent too, as choice 0. Index and choice are narrowed to eight bits.
    for (uint32_t i = 0; i < questions; ++i)
        s_surveyRequests->SendSurveyAnswer(surveyId, uint8_t(i), uint8_t(survey->GetAnswer(i)),
                                           survey->GetTextAnswer(i));
    s_surveyRequests->SendSurveyResult(surveyId, survey->GetTimeToFirstAnswer(), survey->GetAnsweringTime(),
                                       survey->GetStatus());
    // Deletes the survey, so this must follow the last read of it, and the caller's pointer is
    // dead on return. The sends' results are not read: the survey goes either way.
    RemoveSurvey(survey);
}

// CServiceSessionMgr

uint32_t CServiceSessionMgr::GetAgentId(uint8_t service) {
    const uint32_t* agentId = m_sessions.Find(service);
    // 0 stands for no session of that service.
    return agentId ? *agentId : 0;
}

}  // namespace CharClient

void ChCliSurveyMgrSetRequests(CharClient::ISurveyRequests* requests) {
    // Null brings back the protocol sender, which lets a caller undo its replacement.
    CharClient::s_surveyRequests = requests ? requests : &CharClient::s_surveyProtocolRequests;
}

void ChCliSurveyMgrSetClock(FSurveyClock clock) {
    CharClient::s_surveyClock = clock ? clock : TimeGetMs;
}
