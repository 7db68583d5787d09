// The surveys and their manager over a content set of three surveys: the
// answering window, the answers with their stamps and the completion rule,
// the refusal of a question index past the questions, the cut texts, the
// offers (dropped in the demonstration and without a definition), the
// submission's requests and the removals with their notifications; and the
// service-session table.

#include "Game/Char/Cli/ChCliSurvey.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Param/Param.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

// The ids repeat the DataId attributes of the content below; SURVEY_TEST_MISSING matches none of
// them, so an offer naming it finds no definition.
enum : uint32_t {
    SURVEY_TEST_RATINGS = 1,  // three rating questions
    SURVEY_TEST_MIXED = 2,    // rating, text, rating
    SURVEY_TEST_NOTES = 3,    // two text questions
    SURVEY_TEST_MISSING = 9,
};

// A question without a ResponseType loads as a rating: Mixed ends up with two required questions
// and Notes with none.
const char* const s_surveyTestContent =
    "<SurveyDef Name='Ratings' DataId='1'><TextName Id='50'/><Question><Text Id='51'/></Question>"
    "<Question><Text Id='52'/></Question><Question><Text Id='53'/></Question></SurveyDef>"
    "<SurveyDef Name='Mixed' DataId='2'><TextName Id='60'/><Question><Text Id='61'/></Question>"
    "<Question ResponseType='Text'><Text Id='62'/></Question><Question><Text Id='63'/></Question></SurveyDef>"
    "<SurveyDef Name='Notes' DataId='3'><TextName Id='70'/><Question ResponseType='Text'><Text Id='71'/></Question>"
    "<Question ResponseType='Text'><Text Id='72'/></Question></SurveyDef>";

// Time moves only when a test assigns it. SetUp puts it at 1000, so a survey added before the
// first change counts its first answer from 1000.
uint32_t s_surveyTestNow = 0;
uint32_t SurveyTestClock() {
    return s_surveyTestNow;
}

// Records the requests as "67 <survey> <question> <answer> <text>" and
// "66 <survey> <first> <answering> <status>".
class CSurveyTestRequests final : public ISurveyRequests {
public:
    // A null text is recorded like an empty one, and the separating space stays: such an answer
    // reads "67 300 0 4 " with the blank at the end. The text is narrowed one character at a time,
    // so tests should keep to ASCII.
    bool SendSurveyAnswer(uint32_t surveyId, uint8_t question, uint8_t answer, const char16_t* text) override {
        const std::u16string wide = text ? text : u"";
        sent.push_back("67 " + std::to_string(surveyId) + " " + std::to_string(question) + " " +
                       std::to_string(answer) + " " + std::string(wide.begin(), wide.end()));
        return true;
    }
    // The times are recorded as they arrive, so an expected line holds differences in milliseconds
    // and not clock readings.
    bool SendSurveyResult(uint32_t surveyId, uint32_t first, uint32_t answering, uint32_t status) override {
        sent.push_back("66 " + std::to_string(surveyId) + " " + std::to_string(first) + " " +
                       std::to_string(answering) + " " + std::to_string(status));
        return true;
    }
    std::vector<std::string> sent;
};

class CSurveyTestListener final : public ISurveyMgrNotify {
public:
    void OnSurveyAdded(ISurvey* survey) override { log.push_back("added " + std::to_string(survey->GetSurveyId())); }
    // The survey is still readable here because the manager deletes it after the call. The log
    // keeps the id as text, so a test can compare it once the survey is gone.
    void OnSurveyRemoved(ISurvey* survey) override {
        log.push_back("removed " + std::to_string(survey->GetSurveyId()));
    }
    void OnSurveyMgrDestroyed(ISurveyMgr* mgr) override {
        log.push_back("destroyed");
        // Leaving from inside the callback is what the manager expects of a listener. A test
        // clears the flag to keep a listener registered past the manager's last notification.
        if (leaveOnDestroyed)
            mgr->RemoveNotify(this);
    }
    std::vector<std::string> log;
    bool leaveOnDestroyed = true;
};

class ChCliSurveyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the test here when the content did not load, since every offer would then lack its
        // definition.
        ASSERT_TRUE(m_content.Loaded());
        // The clock is set before any manager exists, as a survey takes its creation stamp when it
        // is added.
        s_surveyTestNow = 1000;
        ChCliSurveyMgrSetClock(SurveyTestClock);
        ChCliSurveyMgrSetRequests(&m_requests);
        LogCatcherUnthrottle();
    }
    // The requests and the clock are global settings. m_requests dies with the fixture, so the
    // pointer to it has to be withdrawn before that.
    void TearDown() override {
        ChCliSurveyMgrSetRequests(nullptr);
        ChCliSurveyMgrSetClock(nullptr);
        LogSetThrottleClock(nullptr);
    }

    // Members are built in this order and destroyed in reverse, so the thread context is there
    // before the content loads and outlasts it.
    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content{ContentTestCommonSource(s_surveyTestContent)};
    CSurveyTestRequests m_requests;
};

// The answer has two meanings. 700000 off a window of 600000 answers the 600000 that were left,
// while exactly 600000 is covered and answers the new remainder, 0. In the last case the first
// step leaves 1, and the step of 2 answers that 1 and expires the survey.
TEST_F(ChCliSurveyTest, AdvanceTakesTimeOffTheWindowAndStopsAtZero) {
    const struct {
        std::vector<uint32_t> steps;
        uint32_t lastAnswer;
        uint32_t remaining;
    } cases[] = {
        {{700000}, 600000, 0},
        {{600000}, 0, 0},
        {{100000}, 500000, 500000},
        {{0}, 600000, 600000},
        {{599999, 2}, 1, 0},
    };
    for (const auto& c : cases) {
        // A new manager for each case gives each survey a full window; its destructor deletes the
        // survey.
        CSurveyMgr mgr;
        // The cast reaches GetRemainingMs, which ISurvey does not offer.
        auto* survey = static_cast<CSurvey*>(mgr.AddSurvey(SURVEY_TEST_RATINGS, 5, nullptr));
        ASSERT_NE(survey, nullptr);
        uint32_t answer = 0;
        for (uint32_t step : c.steps)
            answer = survey->Advance(step);
        EXPECT_EQ(answer, c.lastAnswer) << c.steps[0];
        EXPECT_EQ(survey->GetRemainingMs(), c.remaining) << c.steps[0];
        EXPECT_EQ(survey->IsExpired(), c.remaining == 0) << c.steps[0];
    }
}

// The survey is created at 1000 and first answered at 1400, so the time to the first answer is 400
// and stays so. Completion at 2000 gives 600, and the changed answer at 2500 gives 1100. Choice 0
// at 3000 takes the answer to question 0 back: the survey is incomplete again and its answering
// time returns to 0.
TEST_F(ChCliSurveyTest, AnswersStampTheFirstAnswerAndEachCompletion) {
    CSurveyMgr mgr;
    ISurvey* survey = mgr.AddSurvey(SURVEY_TEST_MIXED, 5, nullptr);
    ASSERT_NE(survey, nullptr);
    // Question 1 is a text and does not count, so choices for questions 0 and 2 complete the
    // survey.
    EXPECT_EQ(survey->GetRequiredCount(), 2u);
    EXPECT_FALSE(survey->IsComplete());
    EXPECT_EQ(survey->GetTimeToFirstAnswer(), 0u);
    // At each tick one call; then the complete flag and both times.
    const struct {
        uint32_t now;
        uint32_t question;
        uint32_t choice;
        bool complete;
        uint32_t toFirst;
        uint32_t answering;
    } steps[] = {
        {1400, 0, 3, false, 400, 0},  // not complete: no answering time yet
        {2000, 2, 5, true, 400, 600},
        {2500, 2, 4, true, 400, 1100},  // a changed answer stamps completion again
        {3000, 0, 0, false, 400, 0},
    };
    for (const auto& s : steps) {
        s_surveyTestNow = s.now;
        EXPECT_TRUE(survey->SetAnswer(s.question, s.choice));
        EXPECT_EQ(survey->IsComplete(), s.complete) << s.now;
        EXPECT_EQ(survey->GetTimeToFirstAnswer(), s.toFirst) << s.now;
        EXPECT_EQ(survey->GetAnsweringTime(), s.answering) << s.now;
    }
    // Taking back question 0 leaves the choice of question 2 in place, the one still counted.
    EXPECT_EQ(survey->GetAnswer(2), 4u);
    EXPECT_EQ(survey->GetAnsweredCount(), 1u);
}

// Completion compares the answered count with the required count, and with no rating question both
// are 0.
TEST_F(ChCliSurveyTest, ASurveyOfTextQuestionsOnlyIsCompleteBeforeAnyAnswer) {
    CSurveyMgr mgr;
    ISurvey* survey = mgr.AddSurvey(SURVEY_TEST_NOTES, 5, nullptr);
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(survey->GetRequiredCount(), 0u);
    EXPECT_TRUE(survey->IsComplete());
    EXPECT_EQ(survey->GetTextAnswer(1), nullptr);
    EXPECT_TRUE(survey->SetTextAnswer(1, u"fine"));
    EXPECT_EQ(std::u16string(survey->GetTextAnswer(1)), u"fine");
    // Setting one text leaves the others unset: null still tells a question never answered from
    // one answered with an empty text.
    EXPECT_EQ(survey->GetTextAnswer(0), nullptr);
}

TEST_F(ChCliSurveyTest, AQuestionIndexPastTheQuestionsIsRefused) {
    CSurveyMgr mgr;
    ISurvey* survey = mgr.AddSurvey(SURVEY_TEST_RATINGS, 5, nullptr);
    ASSERT_NE(survey, nullptr);
    CAssertCatcher asserts;
    // The survey has questions 0 to 2, so 3 is the first index refused; the largest value would
    // show a check that wraps around.
    for (const uint32_t index : {3u, 4u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(survey->SetAnswer(index, 2)) << index;
        EXPECT_FALSE(survey->SetTextAnswer(index, u"x")) << index;
        EXPECT_EQ(survey->GetAnswer(index), 0u) << index;
        EXPECT_EQ(survey->GetTextAnswer(index), nullptr) << index;
    }
    // Three indices times two setters make six assertions. The getters answer 0 or null for the
    // same indices without asserting.
    EXPECT_EQ(asserts.Count(), 6u);
    EXPECT_TRUE(asserts.Saw("questionIndex < GetQuestionCount()"));
    EXPECT_EQ(survey->GetAnsweredCount(), 0u);
    EXPECT_EQ(survey->GetTimeToFirstAnswer(), 0u);
}

TEST_F(ChCliSurveyTest, TextsAreCutToWhatTheMessagesCarry) {
    // 400 characters exceed both limits: the context text keeps 127 and the answer 254, one less
    // than each constant because the terminator is counted.
    const std::u16string longText(400, u'a');
    const struct {
        // An empty context counts as none, so GetContextText answers null for it as for a null
        // argument.
        const char16_t* context;
        const char16_t* expected;  // null: none
    } contexts[] = {{nullptr, nullptr}, {u"", nullptr}, {u"Lion's Arch", u"Lion's Arch"}};
    CSurveyMgr mgr;
    for (const auto& c : contexts) {
        ISurvey* survey = mgr.AddSurvey(SURVEY_TEST_NOTES, 5, c.context);
        ASSERT_NE(survey, nullptr);
        if (c.expected)
            EXPECT_EQ(std::u16string(survey->GetContextText()), c.expected);
        else
            EXPECT_EQ(survey->GetContextText(), nullptr);
    }
    ISurvey* survey = mgr.AddSurvey(SURVEY_TEST_NOTES, 6, longText.c_str());
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(std::u16string(survey->GetContextText()).size(), SURVEY_CONTEXT_TEXT_CHARS - 1);
    survey->SetTextAnswer(0, longText.c_str());
    EXPECT_EQ(std::u16string(survey->GetTextAnswer(0)).size(), SURVEY_TEXT_ANSWER_CHARS - 1);
    // Unlike the context, a null answer is stored as an empty text, so the getter no longer
    // answers null.
    survey->SetTextAnswer(1, nullptr);
    EXPECT_EQ(std::u16string(survey->GetTextAnswer(1)), u"");
}

TEST_F(ChCliSurveyTest, OffersAreKeptInOrderAndFoundById) {
    CSurveyMgr mgr;
    CSurveyTestListener listener;
    mgr.AddNotify(&listener);
    // The second registration has no effect; otherwise each entry of the log would appear twice.
    mgr.AddNotify(&listener);
    for (const uint32_t id : {11u, 12u, 13u})
        ASSERT_NE(mgr.AddSurvey(SURVEY_TEST_RATINGS, id, nullptr), nullptr);
    EXPECT_EQ(mgr.GetSurveyCount(), 3u);
    EXPECT_EQ(mgr.GetFirstSurvey()->GetSurveyId(), 11u);
    EXPECT_EQ(mgr.FindSurvey(12)->GetSurveyDataId(), uint32_t(SURVEY_TEST_RATINGS));
    EXPECT_EQ(mgr.FindSurvey(12)->GetQuestionCount(), 3u);
    EXPECT_EQ(mgr.FindSurvey(14), nullptr);
    mgr.RemoveSurvey(nullptr);
    CSurveyMgr other;
    // The foreign survey shares the id 12 with one that mgr holds. The count staying at 3 shows
    // that removal goes by the object and not by its id.
    ISurvey* foreign = other.AddSurvey(SURVEY_TEST_RATINGS, 12, nullptr);
    mgr.RemoveSurvey(foreign);
    EXPECT_EQ(mgr.GetSurveyCount(), 3u);
    mgr.RemoveSurvey(mgr.FindSurvey(11));
    EXPECT_EQ(mgr.GetFirstSurvey()->GetSurveyId(), 12u);
    EXPECT_EQ(mgr.FindSurvey(13)->GetSurveyId(), 13u);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"added 11", "added 12", "added 13", "removed 11"}));
    // Locals are destroyed in reverse, the listener before mgr. Without this line the manager's
    // destructor would notify a listener that no longer exists.
    mgr.RemoveNotify(&listener);
}

TEST_F(ChCliSurveyTest, AnOfferWithoutItsDefinitionOrInTheDemonstrationAddsNothing) {
    CSurveyMgr mgr;
    CSurveyTestListener listener;
    mgr.AddNotify(&listener);
    {
        CLogCatcher log;
        // A missing definition is logged as one error, and no listener hears of the offer.
        EXPECT_EQ(mgr.AddSurvey(SURVEY_TEST_MISSING, 5, u"text"), nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
    // The arguments are writable arrays because argv takes char* and not pointers to literals.
    char program[] = "kx2";
    char demo[] = "-demo";
    char* argv[] = {program, demo};
    ParamSetProcessArgs(2, argv);
    ParamInit();
    EXPECT_EQ(mgr.AddSurvey(SURVEY_TEST_RATINGS, 6, nullptr), nullptr);
    // Parameters are global too, so the flag is cleared before it can make later tests drop their
    // offers.
    ParamReset();
    EXPECT_EQ(mgr.GetSurveyCount(), 0u);
    EXPECT_TRUE(listener.log.empty());
    mgr.RemoveNotify(&listener);
}

// Created at 1000, first answered at 1250 and completed at 4000, the survey reports 250 and 2750.
// The text question is sent as well, with choice 0, and the rating questions go with an empty
// text.
TEST_F(ChCliSurveyTest, SubmittingSendsEveryAnswerThenTheResultAndDropsTheSurvey) {
    CSurveyMgr mgr;
    CSurveyTestListener listener;
    mgr.AddNotify(&listener);
    ISurvey* survey = mgr.AddSurvey(SURVEY_TEST_MIXED, 300, nullptr);
    ASSERT_NE(survey, nullptr);
    s_surveyTestNow = 1250;
    survey->SetAnswer(0, 4);
    survey->SetTextAnswer(1, u"more maps");
    s_surveyTestNow = 4000;
    survey->SetAnswer(2, 1);
    survey->SetStatus(2);
    // The survey is deleted in this call, so the pointer must not be used afterwards.
    mgr.SubmitSurvey(survey);
    EXPECT_EQ(m_requests.sent,
              (std::vector<std::string>{"67 300 0 4 ", "67 300 1 0 more maps", "67 300 2 1 ", "66 300 250 2750 2"}));
    EXPECT_EQ(mgr.GetSurveyCount(), 0u);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"added 300", "removed 300"}));
    mgr.RemoveNotify(&listener);
}

TEST_F(ChCliSurveyTest, SubmittingNoSurveyIsRefusedAndSendsNothing) {
    CSurveyMgr mgr;
    CAssertCatcher asserts;
    mgr.SubmitSurvey(nullptr);
    EXPECT_TRUE(asserts.Saw("survey != NULL"));
    EXPECT_TRUE(m_requests.sent.empty());
}

// Surveys go from the newest to the oldest, and "destroyed" comes after the last of them. The
// listener that stays registered sets off the assertion on the list.
TEST_F(ChCliSurveyTest, TheManagerRemovesItsSurveysThenSaysItGoes) {
    CSurveyTestListener leaving;
    CSurveyTestListener staying;
    staying.leaveOnDestroyed = false;
    // The catcher and both listeners stand outside the block because the notifications and the
    // assertion come from the manager's destructor at its end.
    CAssertCatcher asserts;
    {
        CSurveyMgr mgr;
        mgr.AddSurvey(SURVEY_TEST_RATINGS, 1, nullptr);
        mgr.AddSurvey(SURVEY_TEST_RATINGS, 2, nullptr);
        mgr.AddNotify(&leaving);
        mgr.AddNotify(&staying);
    }
    const std::vector<std::string> expected = {"removed 2", "removed 1", "destroyed"};
    EXPECT_EQ(leaving.log, expected);
    EXPECT_EQ(staying.log, expected);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_notifyList.IsEmpty()"});
}

// The steps build on each other, and after each one service 4 is checked. An agent of 0 does not
// mean an ended session: after the second step the session is active without an agent. The table
// needs no content, hence no fixture.
TEST(ChCliServiceSessionTest, ASessionIsActiveFromItsStartToItsEnd) {
    CServiceSessionMgr sessions;
    const struct {
        bool start;
        uint8_t service;
        uint32_t agentId;
        bool active4;
        uint32_t agent4;
    } steps[] = {
        {true, 4, 17, true, 17},   // started
        {true, 4, 0, true, 0},     // replaced, without an agent
        {true, 255, 9, true, 0},   // another service
        {false, 4, 0, false, 0},   // ended
        {false, 4, 0, false, 0},   // ended again: nothing
    };
    for (const auto& s : steps) {
        if (s.start)
            sessions.StartServiceSession(s.service, s.agentId);
        else
            sessions.EndServiceSession(s.service);
        EXPECT_EQ(sessions.IsSessionActive(4), s.active4);
        EXPECT_EQ(sessions.GetAgentId(4), s.agent4);
    }
    // Ending service 4 twice leaves the entry of 255, the largest service a byte can name, with
    // its agent.
    EXPECT_TRUE(sessions.IsSessionActive(255));
    EXPECT_EQ(sessions.GetAgentId(255), 9u);
    EXPECT_FALSE(sessions.IsSessionActive(0));
}

}  // namespace
}  // namespace CharClient
