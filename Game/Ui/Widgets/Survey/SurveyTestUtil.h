#pragma once
// The survey frames' tests: the skin fixture with the structure decoder
// (a text shows as "id(s1=[...])", CErrorSkinTest), content of four
// surveys, a controlled player whose survey manager the frames use, and a
// recorder of the survey requests. Every global goes back as it was.

#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSurvey.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Widgets/Survey/SurveyFrames.h"
#include "Tests/LogCatcher.h"

#include <optional>
#include <string>
#include <vector>

enum : uint32_t {
    SURVEY_TEST_RATINGS = 1,  // three rating questions, texts 51 to 53
    SURVEY_TEST_MIXED = 2,    // rating, text, rating
    SURVEY_TEST_LONG = 3,     // seventeen rating questions
    SURVEY_TEST_WORDY = 4,    // one rating question with a long prompt
};

inline std::string SurveyTestContent() {
    std::string lengthy;
    for (uint32_t i = 0; i < 17; ++i)
        lengthy += "<Question><Text Id='" + std::to_string(80 + i) + "'/></Question>";
    return "<SurveyDef Name='Ratings' DataId='1'><TextName Id='50'/><Question><Text Id='51'/></Question>"
           "<Question><Text Id='52'/></Question><Question><Text Id='53'/></Question></SurveyDef>"
           "<SurveyDef Name='Mixed' DataId='2'><TextName Id='60'/><Question><Text Id='61'/></Question>"
           "<Question ResponseType='Text'><Text Id='62'/></Question><Question><Text Id='63'/></Question>"
           "</SurveyDef><SurveyDef Name='Long' DataId='3'><TextName Id='70'/>" +
           lengthy +
           "</SurveyDef><SurveyDef Name='Wordy' DataId='4'><TextName Id='90'/><Question><Text Id='91'/>"
           "</Question></SurveyDef>";
}

// Records the requests: "67 <survey> <question> <answer>", "66 <survey>".
class CSurveyTestRequests final : public CharClient::ISurveyRequests {
public:
    CSurveyTestRequests() { ChCliSurveyMgrSetRequests(this); }
    ~CSurveyTestRequests() { ChCliSurveyMgrSetRequests(nullptr); }
    CSurveyTestRequests(const CSurveyTestRequests&) = delete;
    CSurveyTestRequests& operator=(const CSurveyTestRequests&) = delete;

    bool SendSurveyAnswer(uint32_t surveyId, uint8_t question, uint8_t answer, const char16_t*) override {
        sent.push_back("67 " + std::to_string(surveyId) + " " + std::to_string(question) + " " +
                       std::to_string(answer));
        return true;
    }
    bool SendSurveyResult(uint32_t surveyId, uint32_t, uint32_t, uint32_t) override {
        sent.push_back("66 " + std::to_string(surveyId));
        return true;
    }
    std::vector<std::string> sent;
};

class CSurveyTestBase : public CErrorSkinTest {
protected:
    void SetUp() override {
        CErrorSkinTest::SetUp();
        if (IsSkipped())
            return;
        m_packs.Write(ContentTestCommonSource(SurveyTestContent()));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_controlled.emplace(31);
        ASSERT_TRUE(m_controlled->Ready());
        LogCatcherUnthrottle();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            Advance();
            m_controlled.reset();
            LogSetThrottleClock(nullptr);
        }
        CErrorSkinTest::TearDown();
    }

    static CharClient::ISurveyMgr* Surveys() { return SurveyMgrGet(); }
    static CharClient::ISurvey* Offer(uint32_t surveyId, uint32_t defId, const char16_t* text = nullptr) {
        return Surveys()->AddSurvey(defId, surveyId, text);
    }
    static std::vector<uint32_t> Codes(uint32_t frameId, uint32_t below) {
        std::vector<uint32_t> codes;
        for (uint32_t code = 0; code < below; ++code) {
            if (FrameGetChild(frameId, code))
                codes.push_back(code);
        }
        return codes;
    }
    // Long enough for any fade to end.
    static void Settle() { DlgTestPass(2.0f); }

    CContentTestPacks m_packs;
    std::optional<ChCliTest::CChCliTestControlledPlayer> m_controlled;
    CSurveyTestRequests m_requests;
};
