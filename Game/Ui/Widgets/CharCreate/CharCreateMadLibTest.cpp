// The biography steps against a small biography set: which question and
// answers a page shows for the race and profession, the random answer of
// a first showing, what a click tells the scene, and the answer rows.
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"

#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CharCreateMadLibTest : public CCharCreateStepTest {
protected:
    // The step of page index, shown.
    uint32_t MakePage(uint32_t index) {
        const uint32_t step = MakeStep(CharCreateMadlibProc, 4 + index);
        CtlInstanceFromFrame<Ui::ICharCreateMadlib>(step)->SetQuestionIndex(index);
        FrameShow(step, true);
        Advance();
        return step;
    }
    static uint32_t Question(uint32_t step) {
        return FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_MADLIB_CHILD_QUESTION);
    }
    static Ui::CharCreate::CMadlibQuestion* QuestionOf(uint32_t step) {
        return static_cast<Ui::CharCreate::CMadlibQuestion*>(
            CtlInstanceFromFrame<Ui::CharCreate::IMadlibQuestion>(Question(step)));
    }
    // The ids of the answers the page's buttons show, in order.
    static std::vector<int32_t> ShownIds(uint32_t step) {
        std::vector<int32_t> ids;
        for (uint32_t code = Ui::CharCreate::CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER;
             const uint32_t button = FrameGetChild(Question(step), code); ++code) {
            const auto* shown = static_cast<Ui::CharCreate::CMadlibBtn*>(
                CtlInstanceFromFrame<Ui::CharCreate::IMadlibBtn>(button));
            ids.push_back(shown->GetShownAnswer() ? shown->GetShownAnswer()->GetId() : -1);
        }
        return ids;
    }
    static uint32_t Button(uint32_t step, int32_t answerId) {
        for (uint32_t code = Ui::CharCreate::CHAR_CREATE_QUESTION_CHILD_FIRST_ANSWER;
             const uint32_t button = FrameGetChild(Question(step), code); ++code) {
            const auto* shown = static_cast<Ui::CharCreate::CMadlibBtn*>(
                CtlInstanceFromFrame<Ui::CharCreate::IMadlibBtn>(button));
            if (shown->GetShownAnswer() && shown->GetShownAnswer()->GetId() == answerId)
                return button;
        }
        return 0;
    }
    static int32_t StoredId(uint32_t step) {
        const Content::IMadLibAnswer* answer = QuestionOf(step)->GetAnswer();
        return answer ? answer->GetId() : -1;
    }
};

}  // namespace

// Each page shows the first question its race and profession admit and
// only the answers they admit; the first showing stores one of those at
// random, and showing the page again keeps it.
TEST_F(CharCreateMadLibTest, PagesShowAdmittedAnswersAndDrawOneOnFirstShowing) {
    const struct {
        uint32_t race;
        uint32_t page;
        std::vector<int32_t> shown;
        int32_t questionId;
    } cases[] = {
        {CHAR_RACE_HUMAN, 0, {11, 12, 14, 15}, 1},
        {CHAR_RACE_KREVV, 0, {11, 12, 13, 14, 15}, 1},
        {CHAR_RACE_HUMAN, 1, {21, 22}, 2},
        {CHAR_RACE_KREVV, 2, {41}, 4},
    };
    for (const auto& c : cases) {
        CcContextGet()->SetRace(c.race);
        const uint32_t step = MakePage(c.page);
        ASSERT_NE(QuestionOf(step)->GetQuestion(), nullptr) << c.page;
        EXPECT_EQ(QuestionOf(step)->GetQuestion()->GetId(), c.questionId) << c.page;
        EXPECT_EQ(ShownIds(step), c.shown) << c.race << " " << c.page;
        const int32_t drawn = StoredId(step);
        EXPECT_NE(std::find(c.shown.begin(), c.shown.end(), drawn), c.shown.end()) << drawn;
        FrameShow(step, false);
        FrameShow(step, true);
        Advance();
        EXPECT_EQ(StoredId(step), drawn) << c.page;
        EXPECT_EQ(ShownIds(step), c.shown) << c.page;
        FrameDestroy(step);
        CcContextGet()->End();
        CcContextGet()->Begin();
        CcContextGet()->SetProfession(CHAR_PROFESSION_WARRIOR);
    }
}

// A question whose answers the race may not take shows no buttons, keeps
// no answer and asks for no room.
TEST_F(CharCreateMadLibTest, QuestionWithoutAdmittedAnswersShowsNothing) {
    const uint32_t step = MakePage(2);
    EXPECT_TRUE(ShownIds(step).empty());
    EXPECT_EQ(StoredId(step), -1);
    EXPECT_EQ(FrameGetNativeSize(Question(step)).x, 0);
    EXPECT_EQ(FrameGetNativeSize(Question(step)).y, 0);
}

// Clicking the stored answer changes nothing on the character; another
// answer rebuilds it; a double click stores and completes the step. Each
// click asks for the pet again.
TEST_F(CharCreateMadLibTest, ClicksStoreTheAnswerAndTellTheScene) {
    const uint32_t step = MakePage(0);
    const int32_t drawn = StoredId(step);
    const int32_t other = drawn == 11 ? 12 : 11;
    m_scene.Take();

    PressOn(Button(step, drawn));
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"pet"}));
    PressOn(Button(step, other));
    EXPECT_EQ(StoredId(step), other);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"changed 45", "pet"}));
    PressOn(Button(step, 15), true);
    EXPECT_EQ(StoredId(step), 15);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"changed 45", "pet", "advance 4"}));
    EXPECT_EQ(m_sounds.Take(), (std::vector<uint32_t>(3, CHAR_CREATE_SOUND_SELECT)));
    const auto* selected = static_cast<Ui::CharCreate::CMadlibBtn*>(
        CtlInstanceFromFrame<Ui::CharCreate::IMadlibBtn>(Button(step, 15)));
    EXPECT_EQ(selected->GetHighlightTarget(), 1.0f);
}

// Four answers a row; a second row of n - 4 buttons (n all the question's
// answers) is centred under the first while n is below eight.
TEST_F(CharCreateMadLibTest, SecondRowIsCentredUnderFour) {
    const struct {
        uint32_t answers;
        float offset;
    } cases[] = {{3, 0}, {4, 256}, {5, 192}, {7, 64}, {8, 0}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Ui::CharCreate::CharCreateMadlibSecondRowOffset(c.answers, 128), c.offset) << c.answers;

    CcContextGet()->SetRace(CHAR_RACE_KREVV);
    const uint32_t step = MakePage(0);
    const FrameRect first = FrameGetRect(Button(step, 11));
    const FrameRect fourth = FrameGetRect(Button(step, 14));
    const FrameRect fifth = FrameGetRect(Button(step, 15));
    EXPECT_EQ(fourth.x0 - first.x0, 3 * Ui::CharCreate::CHAR_CREATE_MADLIB_BUTTON_SIZE);
    EXPECT_EQ(fifth.x0 - first.x0, 192);
    EXPECT_EQ(first.y0 - fifth.y0, Ui::CharCreate::CHAR_CREATE_MADLIB_BUTTON_SIZE);
}

// The icon darkens less the more it is highlighted; red not at all under
// the pointer.
TEST_F(CharCreateMadLibTest, IconColourFollowsHighlightAndPointer) {
    const struct {
        float highlight;
        bool hovered;
        uint32_t color;
    } cases[] = {
        {0, false, 0xFFBF3F00},
        {0, true, 0xFF003F00},
        {1, false, 0xFF000000},
        {0.5f, false, 0xFF5F1F00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ui::CharCreate::CharCreateMadlibIconColor(c.highlight, c.hovered), c.color)
            << c.highlight << " " << c.hovered;
}
