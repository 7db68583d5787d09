#include "Game/Char/Cli/ChCliMadLibMgr.h"

#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace CharClient {
namespace {

// Two questions: a warrior's of humans (answers 11 and 12) and one for all
// (answers 21 and 22).
const char* const s_madLibTestBio =
    "<MadLibDef Name='Bio'>"
    "<Question Id='1' Name='Calling' Flags='ShowHuman ShowWarrior'>"
    "<Answer Id='11' Name='Soldier'><TextAnswer Id='111'/><TextMadLib Id='121'/></Answer>"
    "<Answer Id='12' Name='Guard'><TextAnswer Id='112'/><TextMadLib Id='122'/></Answer>"
    "</Question>"
    "<Question Id='2' Name='Nature'"
    " Flags='ShowTiblet ShowKrevv ShowHuman ShowJotvar ShowFernling ShowAllProfessions'>"
    "<Answer Id='21' Name='Kind'><TextAnswer Id='131'/><TextMadLib Id='141'/></Answer>"
    "<Answer Id='22' Name='Cruel'><TextAnswer Id='132'/><TextMadLib Id='142'/></Answer>"
    "</Question>"
    "</MadLibDef>";

class ChCliMadLibMgrTest : public testing::Test {
protected:
    const Content::IMadLibQuestion* Question(uint32_t index) const {
        return ChCliMadLibFindDef()->GetQuestion(index);
    }
    // The biography part of one answer, as the text composes it.
    static std::u16string Part(const char16_t* text, uint32_t madLibText, uint32_t answerText) {
        const char16_t* part = TextConcat(text, madLibText, TEXT_PARAM_SEGMENT1, TextGetCoded(answerText), TEXT_PARAM_END);
        return TextConcatId(part, MAD_LIB_TEXT_SEPARATOR);
    }

    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content{ContentTestCommonSource(s_madLibTestBio)};
    CMadLibMgr m_mgr;
};

// Answer ids are kept in their order, each under its question; an id that
// names no answer is left out, and new answers replace the old.
TEST_F(ChCliMadLibMgrTest, AnswersAreKeptInTheirOrderAndUnknownIdsLeftOut) {
    ASSERT_TRUE(m_content.Loaded());
    const uint8_t ids[] = {21, 200, 11};
    m_mgr.SetAnswers(ids, 3);
    EXPECT_EQ(m_mgr.GetAnswerCount(), 2u);
    ASSERT_NE(m_mgr.GetAnswer(Question(0)), nullptr);
    EXPECT_EQ(m_mgr.GetAnswer(Question(0))->GetId(), 11);
    EXPECT_EQ(m_mgr.GetAnswer(Question(1))->GetId(), 21);
    EXPECT_EQ(m_mgr.GetAnswerByName(u"Calling")->GetId(), 11);
    EXPECT_EQ(m_mgr.GetAnswerByName(u"Nature")->GetId(), 21);
    EXPECT_EQ(m_mgr.GetAnswerByName(u"Home"), nullptr);

    const uint8_t other[] = {22};
    m_mgr.SetAnswers(other, 1);
    EXPECT_EQ(m_mgr.GetAnswerCount(), 1u);
    EXPECT_EQ(m_mgr.GetAnswer(Question(0)), nullptr);
    EXPECT_EQ(m_mgr.GetAnswerByName(u"Nature")->GetId(), 22);

    CAssertCatcher asserts;
    EXPECT_EQ(m_mgr.GetAnswerByName(nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("questionLocalName"));
}

// The biography runs through the answered questions that admit the race
// and the profession: a question for warriors is left out of another
// profession's, answered or not.
TEST_F(ChCliMadLibMgrTest, TheBiographyTellsTheAnswersOfTheQuestionsThatAdmitTheCharacter) {
    ASSERT_TRUE(m_content.Loaded());
    const uint8_t ids[] = {11, 21};
    m_mgr.SetAnswers(ids, 2);
    const std::u16string start = TextGetCoded(MAD_LIB_TEXT_START);
    const std::u16string warrior = Part(Part(start.c_str(), 121, 111).c_str(), 141, 131);
    const std::u16string thief = Part(start.c_str(), 141, 131);
    EXPECT_EQ(std::u16string(m_mgr.BuildBiographyText(CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR)), warrior);
    EXPECT_EQ(std::u16string(m_mgr.BuildBiographyText(CHAR_RACE_HUMAN, CHAR_PROFESSION_THIEF)), thief);

    CMadLibMgr none;
    EXPECT_EQ(std::u16string(none.BuildBiographyText(CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR)), start);
}

// Without the biography definition the answers are refused.
TEST(ChCliMadLibMgrNoContentTest, WithoutTheDefinitionNoAnswerIsKept) {
    CContentTestThreadContext thread;
    CContentTestLoaded content{ContentTestCommonSource("")};
    ASSERT_TRUE(content.Loaded());
    CAssertCatcher asserts;
    CMadLibMgr mgr;
    const uint8_t ids[] = {11};
    mgr.SetAnswers(ids, 1);
    EXPECT_EQ(mgr.GetAnswerCount(), 0u);
    EXPECT_EQ(mgr.BuildBiographyText(CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR), nullptr);
    EXPECT_TRUE(asserts.Saw("madLib"));
}

}  // namespace
}  // namespace CharClient
