// The survey tray and form: a waiting survey fades in out of combat, the
// form's heading, questions and buttons, the submit rule, ratings and text
// answers going to the survey, submitting and dismissing with the fade-out
// and the next survey, the form's width, a survey of more questions than
// the form has places for, and a manager that goes first.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Ui/Widgets/Survey/SurveyTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

// Drives the real tray and form frames through mouse, button and edit messages, then checks the
// frames, the survey's stored answers and the recorded requests. A test usually offers surveys
// first, creates the tray with MakeTray and uses Settle when a fade has to finish. The helpers
// find each frame by child code from the tray downwards on every call, so they follow the tray
// when one form replaces another. The base fixture supplies the content, the controlled player and
// the request recorder.
class SurveyTrayTest : public CSurveyTestBase {
protected:
    void MakeTray() {
        m_tray = SurveyTrayCreate(m_parent);
        ASSERT_NE(m_tray, 0u);
        // One advance lets the new frames process their first messages; the fade-in has only begun
        // after it.
        Advance();
    }
    Ui::ISurveyTrayFrame* Tray() const { return CtlInstanceFromFrame<Ui::ISurveyTrayFrame>(m_tray); }
    uint32_t Form() const { return FrameGetChild(m_tray, SURVEY_TRAY_CHILD_FORM); }
    uint32_t FormSurvey() const {
        // A missing form and a form that has let go of its survey both read as SURVEY_ID_NONE, so
        // tests that care also check Form().
        return Form() ? CtlInstanceFromFrame<Ui::ISurveyFormFrame>(Form())->GetSurveyId() : SURVEY_ID_NONE;
    }
    uint32_t Question(uint32_t index) const {
        return FrameGetChild(Form(), SURVEY_FORM_CHILD_QUESTION_FIRST + index);
    }
    uint32_t Rating(uint32_t index) const { return FrameGetChild(Question(index), SURVEY_QUESTION_CHILD_RATING); }
    // Ratings start at 1 and child codes at 0: the button for rating 4 has code 3.
    uint32_t RatingButton(uint32_t index, uint32_t value) const { return FrameGetChild(Rating(index), value - 1); }
    bool SubmitEnabled() const { return FrameIsEnabled(FrameGetChild(Form(), SURVEY_FORM_CHILD_SUBMIT)); }
    // The player presses the rating button of the value.
    void Press(uint32_t index, uint32_t value) {
        FrameMouseMsg mouse{};
        mouse.inside = 1;
        // The rating is taken on mouse down, so no release is delivered.
        FrameDeliver(FrameIdGet(RatingButton(index, value)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
        Advance();
    }
    // The values whose buttons are selected.
    std::vector<uint32_t> Selected(uint32_t index) const {
        std::vector<uint32_t> values;
        for (uint32_t value = 1; value <= SURVEY_RATING_MAX; ++value) {
            if (CtlInstanceFromFrame<Ui::ISurveyRatingButtonFrame>(RatingButton(index, value))->IsSelected())
                values.push_back(value);
        }
        return values;
    }
    void Click(uint32_t childCode) {
        CtlBtnClick(FrameGetChild(Form(), childCode));
        Advance();
    }
    // The player types into a text question's box.
    void Type(uint32_t index, const char16_t* text) {
        const uint32_t box = FrameGetChild(Question(index), SURVEY_QUESTION_CHILD_TEXT_BOX);
        CtlEditSetText(box, text);
        // The change notification is delivered by hand after the text is set, so that the question
        // handles the new text as an edit.
        FrameNotify(box, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
        Advance();
    }
    void SetCombat(bool inCombat) {
        // The flag is changed on the character itself, so the tray hears of it through its own
        // character notification.
        m_controlled->Character()->UpdateFlag5(inCombat ? 1 : 0);
        Advance();
    }

    uint32_t m_tray = 0;
};

TEST_F(SurveyTrayTest, AWaitingSurveyFadesInWithItsHeadingQuestionsAndButtons) {
    Offer(40, SURVEY_TEST_RATINGS);
    MakeTray();
    EXPECT_EQ(FrameGetChild(m_parent, 23), m_tray);
    EXPECT_EQ(FrameGetLayer(m_tray), 500021);
    ASSERT_NE(Form(), 0u);
    EXPECT_EQ(FormSurvey(), 40u);
    EXPECT_EQ(Tray()->GetFadeState(), uint32_t(SURVEY_TRAY_FADE_IN));
    // Only the advance in MakeTray has passed, so the opacity must still be in the lower half.
    EXPECT_LT(FrameGetOpacity(Form()), 0.5f);
    Settle();
    EXPECT_FLOAT_EQ(FrameGetOpacity(Form()), 1.0f);
    EXPECT_EQ(Tray()->GetFadeState(), uint32_t(SURVEY_TRAY_FADE_IDLE));
    // Code 1 is the heading, 2 to 4 are the three questions, and 18 and 19 are the two buttons.
    EXPECT_EQ(Codes(Form(), 20), (std::vector<uint32_t>{1, 2, 3, 4, 18, 19}));
    EXPECT_EQ(Decoded(FrameGetChild(FrameGetChild(Form(), SURVEY_FORM_CHILD_HEADING), 0)), "50");
    EXPECT_EQ(Decoded(FrameGetChild(Question(1), SURVEY_QUESTION_CHILD_PROMPT)), "52");
    EXPECT_EQ(Decoded(FrameGetChild(RatingButton(0, 4), SURVEY_RATING_BUTTON_CHILD_NUMBER)), "49780(n1=4)");
    // The third question has child code 4 and is expected on layer 4 as well.
    EXPECT_EQ(FrameGetLayer(Question(2)), 4);
    const FrameRect form = FrameGetRect(Form());
    const FrameRect tray = FrameGetRect(m_tray);
    EXPECT_NEAR(form.x1, tray.x1, 0.01f) << "the form's right edge is the tray's";
    EXPECT_NEAR(form.y0, tray.y0, 0.01f) << "the form's bottom edge is the tray's";
}

TEST_F(SurveyTrayTest, TheSurveysOwnTextGoesIntoItsTitleAndPrompts) {
    Offer(40, SURVEY_TEST_RATINGS, u"Harbour");
    MakeTray();
    EXPECT_EQ(Decoded(FrameGetChild(FrameGetChild(Form(), SURVEY_FORM_CHILD_HEADING), 0)),
              "50(s1=[49787(l1='Harbour')])");
    EXPECT_EQ(Decoded(FrameGetChild(Question(0), SURVEY_QUESTION_CHILD_PROMPT)), "51(s1=[49787(l1='Harbour')])");
}

TEST_F(SurveyTrayTest, ASurveyTextThatIsNoLiteralIsLeftOut) {
    // The hex escape ends at H, which is no hex digit, so the text is a control character followed
    // by Harbour.
    Offer(40, SURVEY_TEST_RATINGS, u"\x01Harbour");
    // The catcher must exist before the tray, because the form builds its texts, and logs the
    // error, while MakeTray runs.
    CLogCatcher log;
    MakeTray();
    EXPECT_EQ(Decoded(FrameGetChild(FrameGetChild(Form(), SURVEY_FORM_CHILD_HEADING), 0)), "50");
    EXPECT_EQ(Decoded(FrameGetChild(Question(0), SURVEY_QUESTION_CHILD_PROMPT)), "51");
    EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(SurveyTrayTest, ASurveyThatArrivesInCombatIsOfferedWhenTheCharacterLeavesCombat) {
    MakeTray();
    SetCombat(true);
    Offer(40, SURVEY_TEST_RATINGS);
    Advance();
    EXPECT_EQ(Form(), 0u);
    // Setting the flag again while it is already set must not count as leaving combat.
    SetCombat(true);
    EXPECT_EQ(Form(), 0u);
    SetCombat(false);
    EXPECT_EQ(FormSurvey(), 40u);
}

TEST_F(SurveyTrayTest, SubmitStaysDisabledUntilEveryRatingQuestionHasARating) {
    Offer(40, SURVEY_TEST_MIXED);
    MakeTray();
    ASSERT_NE(FrameGetChild(Question(1), SURVEY_QUESTION_CHILD_TEXT_BOX), 0u);
    EXPECT_EQ(Rating(1), 0u) << "a text question has no rating";
    const struct {
        uint32_t index;
        uint32_t value;
        bool enabled;
    } presses[] = {{0, 2, false}, {2, 5, true}, {0, 1, true}};
    EXPECT_FALSE(SubmitEnabled());
    for (const auto& p : presses) {
        Press(p.index, p.value);
        EXPECT_EQ(Surveys()->FindSurvey(40)->GetAnswer(p.index), p.value);
        EXPECT_EQ(SubmitEnabled(), p.enabled) << p.index << " " << p.value;
    }
    EXPECT_EQ(Surveys()->FindSurvey(40)->GetTextAnswer(1), nullptr) << "the text question needs no answer";
}

TEST_F(SurveyTrayTest, PressingThreeOnARatingShowingFiveLeavesOnlyThreeSelected) {
    CharClient::ISurvey* survey = Offer(40, SURVEY_TEST_RATINGS);
    // The answer is stored before the form exists, so the rating has to read it from the survey
    // when it is created.
    survey->SetAnswer(1, 5);
    MakeTray();
    EXPECT_EQ(Selected(1), std::vector<uint32_t>{5});
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ISurveyRatingFrame>(Rating(1))->GetRating(), 5u);
    Press(1, 3);
    EXPECT_EQ(Selected(1), std::vector<uint32_t>{3});
    EXPECT_EQ(survey->GetAnswer(1), 3u);
}

TEST_F(SurveyTrayTest, AClearedTextBoxKeepsTheTextAnswerStoredEarlier) {
    CharClient::ISurvey* survey = Offer(40, SURVEY_TEST_MIXED);
    MakeTray();
    Type(1, u"more dragons");
    ASSERT_NE(survey->GetTextAnswer(1), nullptr);
    EXPECT_EQ(std::u16string(survey->GetTextAnswer(1)), u"more dragons");
    Type(1, u"");
    // An empty box does not overwrite the answer, so the earlier text is still what the survey
    // holds.
    EXPECT_EQ(std::u16string(survey->GetTextAnswer(1)), u"more dragons");
}

TEST_F(SurveyTrayTest, SubmittingFadesTheFormOutAndTheNextSurveyInAfterTheFadeOut) {
    Offer(40, SURVEY_TEST_RATINGS);
    Offer(41, SURVEY_TEST_MIXED);
    MakeTray();
    Settle();
    for (uint32_t i = 0; i < 3; ++i)
        Press(i, i + 1);
    ASSERT_TRUE(SubmitEnabled());
    Click(SURVEY_FORM_CHILD_SUBMIT);
    // The order matters: each answer is sent before the result that closes the survey.
    EXPECT_EQ(m_requests.sent, (std::vector<std::string>{"67 40 0 1", "67 40 1 2", "67 40 2 3", "66 40"}));
    EXPECT_EQ(Tray()->GetFadeState(), uint32_t(SURVEY_TRAY_FADE_OUT));
    EXPECT_EQ(FormSurvey(), SURVEY_ID_NONE);
    EXPECT_NE(Question(0), 0u) << "the frames stay during the fade-out";
    Settle();
    EXPECT_EQ(FormSurvey(), 41u) << "the next survey once the fade-out ended";
    EXPECT_EQ(Tray()->GetFadeState(), uint32_t(SURVEY_TRAY_FADE_IN));
    // The first pass ended the old form's fade-out and left the new form fading in; a second pass
    // is needed to reach full opacity.
    Settle();
    EXPECT_FLOAT_EQ(FrameGetOpacity(Form()), 1.0f);
}

TEST_F(SurveyTrayTest, DismissingRemovesTheSurveyAndSendsNothing) {
    Offer(40, SURVEY_TEST_RATINGS);
    MakeTray();
    Click(SURVEY_FORM_CHILD_DISMISS);
    // The survey leaves the manager at the click, while the form stays until its fade-out has
    // ended.
    EXPECT_EQ(Surveys()->GetSurveyCount(), 0u);
    EXPECT_TRUE(m_requests.sent.empty());
    Settle();
    EXPECT_EQ(Form(), 0u);
}

// The survey's own text makes a prompt long enough to wrap.
TEST_F(SurveyTrayTest, AskedWithAWidthOf500AFormMeasuresWithin294) {
    std::u16string words;
    for (int i = 0; i < 12; ++i)
        words += u"harbour ";
    Offer(40, SURVEY_TEST_WORDY, words.c_str());
    MakeTray();
    const uint32_t question = Question(0);
    const float wide = FrameGetNativeSizeFit(Form(), {500, 0}).y;
    // Widths of 500 and 300 must give the same height, which shows that the extra width is not
    // used.
    EXPECT_FLOAT_EQ(wide, FrameGetNativeSizeFit(Form(), {300, 0}).y);
    EXPECT_GT(FrameGetNativeSizeFit(Form(), {200, 0}).y, wide) << "a narrower form wraps its prompt";
    EXPECT_GT(FrameGetNativeSizeFit(question, {1000, 0}).x, 300) << "the prompt would be wider unwrapped";
    const float questionHeight = FrameGetNativeSizeFit(question, {294, 0}).y;
    const float headingHeight = FrameGetNativeSizeFit(FrameGetChild(Form(), SURVEY_FORM_CHILD_HEADING), {294, 0}).y;
    const float buttons = FrameGetNativeSize(FrameGetChild(Form(), SURVEY_FORM_CHILD_SUBMIT)).y;
    // Heading and question are measured at 294, the width the form leaves them. The fixed gaps are
    // 1 + 2 + 5 + 10 + 8 = 26, added to the heights of heading, question and buttons.
    EXPECT_FLOAT_EQ(wide, 1 + headingHeight + 2 + questionHeight + 5 + 10 + buttons + 8);
}

TEST_F(SurveyTrayTest, AFormShowsTheFirstFifteenQuestionsAndLogsOnce) {
    Offer(40, SURVEY_TEST_LONG);
    CLogCatcher log;
    MakeTray();
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    std::vector<uint32_t> expected = {1};
    // Seventeen questions would take codes 2 to 18, and 18 belongs to the submit button. Fifteen
    // end at code 16.
    for (uint32_t code = 2; code <= 16; ++code)
        expected.push_back(code);
    expected.push_back(SURVEY_FORM_CHILD_SUBMIT);
    expected.push_back(SURVEY_FORM_CHILD_DISMISS);
    EXPECT_EQ(Codes(Form(), 30), expected);
    // The submit code must still name a button, not a question frame that took its place.
    EXPECT_TRUE(FrameHasClass(FrameGetChild(Form(), SURVEY_FORM_CHILD_SUBMIT), CtlBtnBaseProc));
}

TEST_F(SurveyTrayTest, AGoneSurveyLeavesTheFormAndItsQuestionsUnchanged) {
    CharClient::ISurvey* survey = Offer(40, SURVEY_TEST_RATINGS);
    MakeTray();
    auto* question = CtlInstanceFromFrame<Ui::ISurveyQuestionFrame>(Question(0));
    // Survey 99 does not exist, and survey 40 has only the questions 0 to 2, so both calls must
    // leave the question as it is.
    question->SetQuestion(99, 0);
    question->SetQuestion(40, 7);
    EXPECT_EQ(Selected(0), std::vector<uint32_t>{});
    CtlInstanceFromFrame<Ui::ISurveyFormFrame>(Form())->SetSurvey(99);
    EXPECT_EQ(FormSurvey(), 40u);
    EXPECT_EQ(survey->GetAnsweredCount(), 0u);
}

TEST_F(SurveyTrayTest, ATrayOutlivingTheSurveyManagerLetsGoOfIt) {
    Offer(40, SURVEY_TEST_RATINGS);
    MakeTray();
    CAssertCatcher asserts;
    // The player and its survey manager go while the tray is still alive. The reset in TearDown
    // then finds the optional empty and does nothing.
    m_controlled.reset();
    Settle();
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_EQ(Form(), 0u) << "the removed survey's form faded out";
}

}  // namespace
