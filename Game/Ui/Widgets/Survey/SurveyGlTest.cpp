// The survey form on EGL, through the capture-mode harness: a survey of
// two rating questions (the first rated 4) and a text question with its
// answer, over the form's, questions' and rating buttons' backgrounds; the
// texts show the test decoder's "En <id>".

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/Survey/SurveyFrames.h"
#include "Game/Ui/Widgets/Survey/SurveyTestUtil.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>
#include <utility>

namespace {

constexpr Vec2 SURVEY_GL_POS = {150, 60};
constexpr uint32_t SURVEY_GL_STEPS = 30;

class SurveyGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        if (m_form)
            FrameDestroy(std::exchange(m_form, 0));
        m_controlled.reset();
        CAsDemoArtGlTest::ReleaseResources();
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    std::optional<ChCliTest::CChCliTestControlledPlayer> m_controlled;
    uint32_t m_form = 0;
};

TEST_F(SurveyGlTest, TheSurveyForm) {
    StartGame(std::vector<FrameReplayTestStep>(SURVEY_GL_STEPS));
    m_packs.Write(ContentTestCommonSource(SurveyTestContent()));
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    m_controlled.emplace(31);
    ASSERT_TRUE(m_controlled->Ready());
    CharClient::ISurvey* survey = SurveyMgrGet()->AddSurvey(SURVEY_TEST_MIXED, 40, nullptr);
    ASSERT_NE(survey, nullptr);
    survey->SetAnswer(0, 4);
    survey->SetTextAnswer(1, u"More maps");
    m_form = FrameCreate(m_screen, SURVEY_CHILD_STYLE, 0, SurveyFormProc, nullptr);
    ASSERT_NE(m_form, 0u);
    CtlInstanceFromFrame<Ui::ISurveyFormFrame>(m_form)->SetSurvey(40);
    FrameSetPosAndSize(m_form, SURVEY_GL_POS, FrameGetNativeSizeFit(m_form, {SURVEY_FORM_MAX_WIDTH, 0}));
    const std::string picture = CaptureWhenArtIn(SURVEY_GL_STEPS);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Survey/Pictures/SurveyForm.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
