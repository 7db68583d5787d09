// The survey offer over the thread's real character context and content:
// it becomes a survey of the controlled player's survey manager with its
// text (none when empty); without a controlled player it is skipped
// quietly, and an offer whose definition content lacks is dropped with an
// Error line. The offer and the answer request are the bytes the server
// reads and writes.

#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Char/Cli/ChCliMsgTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

enum : uint32_t { SURVEY_MSG_TEST_DEF = 4 };

class ChCliMsgHandleSurveyTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override {
        return "<SurveyDef Name='Visit' DataId='4'><TextName Id='50'/><Question><Text Id='51'/></Question>"
               "<Question ResponseType='Text'><Text Id='52'/></Question></SurveyDef>";
    }
    static ChMsgSurveyOffer Offer(uint32_t surveyId, uint32_t defId, const std::u16string& text) {
        ChMsgSurveyOffer offer;
        offer.surveyId = surveyId;
        offer.surveyDefDataId = defId;
        offer.text = text;
        return offer;
    }
    ISurveyMgr* Surveys() const { return m_player->GetSurveyMgr(); }
};

TEST_F(ChCliMsgHandleSurveyTest, AnOfferBecomesASurveyOfTheControlledPlayer) {
    Control();
    Send(Offer(70, SURVEY_MSG_TEST_DEF, u"After the dungeon"));
    Send(Offer(71, SURVEY_MSG_TEST_DEF, u""));
    ASSERT_EQ(Surveys()->GetSurveyCount(), 2u);
    const ISurvey* first = Surveys()->FindSurvey(70);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSurveyDataId(), uint32_t(SURVEY_MSG_TEST_DEF));
    EXPECT_EQ(first->GetQuestionCount(), 2u);
    EXPECT_EQ(std::u16string(first->GetContextText()), u"After the dungeon");
    EXPECT_EQ(Surveys()->FindSurvey(71)->GetContextText(), nullptr);
}

TEST_F(ChCliMsgHandleSurveyTest, AnOfferThatCannotApplyAddsNothing) {
    CLogCatcher log;
    Send(Offer(70, SURVEY_MSG_TEST_DEF, u""));
    EXPECT_EQ(Surveys()->GetSurveyCount(), 0u) << "no controlled player: skipped";
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    Control();
    Send(Offer(72, 99, u""));
    EXPECT_EQ(Surveys()->GetSurveyCount(), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(ChCliMsgHandleSurveyTest, TheOfferAndTheAnswerAreTheServersBytes) {
    std::vector<uint8_t> wire;
    ASSERT_TRUE(ChCliMsgToWire(Offer(200, 4, u"Hi"), &wire));
    EXPECT_EQ(wire, (std::vector<uint8_t>{0xE1, 0, 0xC8, 0x01, 4, 'H', 0, 'i', 0, 0, 0}));
    ASSERT_TRUE(ChCliMsgToWire(ChMsgSendSurveyAnswer{{300, 2, 5, u"ok"}}, &wire));
    EXPECT_EQ(wire, (std::vector<uint8_t>{0x43, 0, 0xAC, 0x02, 2, 5, 'o', 0, 'k', 0, 0, 0}));
    ASSERT_TRUE(ChCliMsgToWire(ChMsgSendSurveyResult{{300, 250, 128, 1}}, &wire));
    EXPECT_EQ(wire, (std::vector<uint8_t>{0x42, 0, 0xAC, 0x02, 0xFA, 0x01, 0x80, 0x01, 1}));
}

TEST_F(ChCliMsgHandleSurveyTest, TheLongestTextAnswerFitsItsRequest) {
    std::vector<uint8_t> wire;
    const std::u16string longest(SURVEY_TEXT_ANSWER_CHARS - 1, u'a');
    EXPECT_TRUE(ChCliMsgToWire(ChMsgSendSurveyAnswer{{1, 0, 0, longest}}, &wire));
    EXPECT_FALSE(ChCliMsgToWire(ChMsgSendSurveyAnswer{{1, 0, 0, longest + u'a'}}, &wire));
}

}  // namespace
}  // namespace CharClient
