#pragma once
// The player's surveys and service sessions.
//
// The survey manager holds the surveys the server offers (message 225) in
// the order they came. A survey keeps one choice and one optional free
// text per question of its definition, a ten-minute answering window and
// the times of its first answer and of its completion; submitting sends
// every answer (request 67) and the timing (request 66), then drops the
// survey. The survey tray and form listen to the manager.
//
// The service-session manager maps each service the server opened for the
// player (a byte) to the agent offering it.
//
// Client context thread only. See docs/surveys.md.

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Collections/TagList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Content {
class ISurveyDef;
}

namespace CharClient {

enum : uint32_t {
    SURVEY_CONTENT_TYPE = 33,
    // A question's response type: a rating (required) or a free text.
    SURVEY_RESPONSE_RATING = 0,
    SURVEY_RESPONSE_TEXT = 1,
    // The answering window of a new survey.
    SURVEY_ANSWER_WINDOW_MS = 600000,
    // Characters of the offer's text and of a text answer, the terminator
    // counted (as the offer and the answer request carry them).
    SURVEY_CONTEXT_TEXT_CHARS = 128,
    SURVEY_TEXT_ANSWER_CHARS = 255,
    // The answer request names its question by a byte.
    SURVEY_REQUEST_QUESTIONS_MAX = 256,
    SURVEY_ARRAY_GROW_SIZE = 64,
    SERVICE_SESSION_CAPACITY = 8,
};

class ISurvey {
public:
    // Takes elapsedMs off the remaining time: answers the new remaining
    // time, or, when less was left, the time that was left (now 0).
    virtual uint32_t Advance(uint32_t elapsedMs) = 0;
    // Questions with a non-zero choice.
    virtual uint32_t GetAnsweredCount() const = 0;
    // Rating questions.
    virtual uint32_t GetRequiredCount() const = 0;
    virtual const Content::ISurveyDef* GetSurveyDef() const = 0;
    virtual uint32_t GetSurveyDataId() const = 0;
    // The id the server gave the offer.
    virtual uint32_t GetSurveyId() const = 0;
    virtual uint32_t GetQuestionCount() const = 0;
    virtual uint32_t GetStatus() const = 0;
    // Milliseconds from the offer to the first answer (0 while no choice
    // is answered), and from the first answer to completion (0 while the
    // survey is not complete).
    virtual uint32_t GetTimeToFirstAnswer() const = 0;
    virtual uint32_t GetAnsweringTime() const = 0;
    // 0 (unanswered) for an index at or beyond the question count.
    virtual uint32_t GetAnswer(uint32_t questionIndex) const = 0;
    // Null until set, and for an index at or beyond the question count.
    virtual const char16_t* GetTextAnswer(uint32_t questionIndex) const = 0;
    // Null when the offer carried no text.
    virtual const char16_t* GetContextText() const = 0;
    // Every rating question has a choice.
    virtual bool IsComplete() const = 0;
    virtual bool IsExpired() const = 0;
    virtual void SetStatus(uint32_t value) = 0;
    // An index at or beyond the question count is refused (asserted
    // "questionIndex < GetQuestionCount()"); false then.
    virtual bool SetAnswer(uint32_t questionIndex, uint32_t choice) = 0;
    // Keeps at most SURVEY_TEXT_ANSWER_CHARS - 1 characters; null is an
    // empty text. Refused like SetAnswer.
    virtual bool SetTextAnswer(uint32_t questionIndex, const char16_t* text) = 0;

protected:
    ~ISurvey() = default;
};

class ISurveyMgr;

// Listeners of the survey manager.
class ISurveyMgrNotify {
public:
    virtual void OnSurveyAdded(ISurvey* survey) = 0;
    // Just before the survey is deleted.
    virtual void OnSurveyRemoved(ISurvey* survey) = 0;
    // The manager goes away; listeners remove themselves here.
    virtual void OnSurveyMgrDestroyed(ISurveyMgr* mgr) = 0;

protected:
    ~ISurveyMgrNotify() = default;
};

class ISurveyMgr {
public:
    // Null and surveys the manager does not hold are ignored.
    virtual void RemoveSurvey(ISurvey* survey) = 0;
    // Answers the new survey; null (nothing added) while the "demo" flag is
    // set or when content has no survey definition of that data id.
    // contextText: null or empty for none; cut to
    // SURVEY_CONTEXT_TEXT_CHARS - 1 characters.
    virtual ISurvey* AddSurvey(uint32_t surveyDefDataId, uint32_t surveyId, const char16_t* contextText) = 0;
    // The longest waiting, or null.
    virtual ISurvey* GetFirstSurvey() = 0;
    virtual uint32_t GetSurveyCount() const = 0;
    virtual ISurvey* FindSurvey(uint32_t surveyId) = 0;
    // Sends one answer request per question in order, then the result
    // request, and removes the survey. Null is refused ("survey != NULL").
    virtual void SubmitSurvey(ISurvey* survey) = 0;
    // A listener is kept once; removing an absent one is ignored.
    virtual void AddNotify(ISurveyMgrNotify* notify) = 0;
    virtual void RemoveNotify(ISurveyMgrNotify* notify) = 0;

protected:
    ~ISurveyMgr() = default;
};

// Where the survey managers send their requests; the character protocol
// unless a test sets another (ChCliSurveyMgrSetRequests).
class ISurveyRequests {
public:
    virtual bool SendSurveyAnswer(uint32_t surveyId, uint8_t question, uint8_t answer, const char16_t* text) = 0;
    virtual bool SendSurveyResult(uint32_t surveyId, uint32_t timeToFirstAnswer, uint32_t answeringTime,
                                  uint32_t status) = 0;

protected:
    ~ISurveyRequests() = default;
};

class CSurvey final : public ISurvey {
public:
    // nowMs: the creation tick.
    CSurvey(const Content::ISurveyDef* surveyDef, uint32_t surveyId, const char16_t* contextText, uint32_t nowMs);
    CSurvey(const CSurvey&) = delete;
    CSurvey& operator=(const CSurvey&) = delete;

    uint32_t Advance(uint32_t elapsedMs) override;
    uint32_t GetAnsweredCount() const override;
    uint32_t GetRequiredCount() const override;
    const Content::ISurveyDef* GetSurveyDef() const override { return m_surveyDef; }
    uint32_t GetSurveyDataId() const override;
    uint32_t GetSurveyId() const override { return m_surveyId; }
    uint32_t GetQuestionCount() const override { return uint32_t(m_answers.size()); }
    uint32_t GetStatus() const override { return m_status; }
    uint32_t GetTimeToFirstAnswer() const override;
    uint32_t GetAnsweringTime() const override;
    uint32_t GetAnswer(uint32_t questionIndex) const override;
    const char16_t* GetTextAnswer(uint32_t questionIndex) const override;
    const char16_t* GetContextText() const override;
    bool IsComplete() const override { return GetAnsweredCount() == GetRequiredCount(); }
    bool IsExpired() const override { return m_remainingMs == 0; }
    void SetStatus(uint32_t value) override { m_status = value; }
    bool SetAnswer(uint32_t questionIndex, uint32_t choice) override;
    bool SetTextAnswer(uint32_t questionIndex, const char16_t* text) override;

    uint32_t GetRemainingMs() const { return m_remainingMs; }

private:
    // Refuses an index past the questions; stamps the first answer.
    bool BeginAnswer(uint32_t questionIndex);
    // Stamps completion.
    void EndAnswer();

    const Content::ISurveyDef* m_surveyDef;
    uint32_t m_surveyId;
    std::u16string m_contextText;
    uint32_t m_remainingMs = SURVEY_ANSWER_WINDOW_MS;
    uint32_t m_status = 0;
    uint32_t m_createdMs;
    uint32_t m_firstAnswerMs = 0;
    uint32_t m_completedMs = 0;
    std::vector<uint32_t> m_answers;
    std::vector<std::optional<std::u16string>> m_textAnswers;
};

class CSurveyMgr final : public ISurveyMgr {
public:
    CSurveyMgr();
    // Removes every survey (listeners get OnSurveyRemoved), tells the
    // listeners OnSurveyMgrDestroyed, then requires that none is left
    // ("m_notifyList.IsEmpty()").
    ~CSurveyMgr();
    CSurveyMgr(const CSurveyMgr&) = delete;
    CSurveyMgr& operator=(const CSurveyMgr&) = delete;

    void RemoveSurvey(ISurvey* survey) override;
    ISurvey* AddSurvey(uint32_t surveyDefDataId, uint32_t surveyId, const char16_t* contextText) override;
    ISurvey* GetFirstSurvey() override;
    uint32_t GetSurveyCount() const override { return m_surveys.Count(); }
    ISurvey* FindSurvey(uint32_t surveyId) override;
    void SubmitSurvey(ISurvey* survey) override;
    void AddNotify(ISurveyMgrNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(ISurveyMgrNotify* notify) override { m_notifyList.RemoveTag(notify); }

private:
    TFArray<CSurvey*> m_surveys;
    TTagList<ISurveyMgrNotify> m_notifyList;
};

class IServiceSessionMgr {
public:
    virtual bool IsSessionActive(uint8_t service) = 0;

protected:
    ~IServiceSessionMgr() = default;
};

class CServiceSessionMgr final : public IServiceSessionMgr {
public:
    CServiceSessionMgr() = default;
    CServiceSessionMgr(const CServiceSessionMgr&) = delete;
    CServiceSessionMgr& operator=(const CServiceSessionMgr&) = delete;

    // Replaces an earlier entry of the service; agentId 0 without an agent.
    void StartServiceSession(uint8_t service, uint32_t agentId) { m_sessions.Set(service, agentId); }
    void EndServiceSession(uint8_t service) { m_sessions.Remove(service); }
    bool IsSessionActive(uint8_t service) override { return m_sessions.Contains(service); }
    // 0 when the service has no session or no agent.
    uint32_t GetAgentId(uint8_t service);

private:
    TDictionary<uint8_t, uint32_t> m_sessions{SERVICE_SESSION_CAPACITY};
};

}  // namespace CharClient

// Null: the character protocol on the game connection.
void ChCliSurveyMgrSetRequests(CharClient::ISurveyRequests* requests);
// The millisecond clock of the surveys' stamps; null: TimeGetMs.
using FSurveyClock = uint32_t (*)();
void ChCliSurveyMgrSetClock(FSurveyClock clock);
