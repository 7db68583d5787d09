// A quest page: the header's title, the completed quest's text and
// trophies, the quest in progress with its goals and steps as they change,
// an active goal the definition does not list, and the body's rebuild when
// the active quest changes.

#include "Game/Ui/Widgets/Quest/QuestInfo.h"

#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Quest/QuestTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <memory>
#include <utility>

namespace {

using namespace Ui::Quest;

class QuestInfoTest : public CQuestPageTestBase {
protected:
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            Advance();
        }
        m_book.reset();
        CQuestPageTestBase::TearDown();
    }
    // The data manager and an info frame showing the page, laid out.
    uint32_t Open(int32_t page) {
        m_book = std::make_unique<CQuestDataManager>();
        QuestBookRecord record{m_book.get()};
        m_info = FrameCreate(m_parent, 0x10, 3, QuestInfoFrameProc, &record);
        FrameSetPosAndSize(m_info, {0, 0}, {630, 600});
        QuestPageShow(m_info, page);
        Advance();
        return m_info;
    }
    uint32_t Header() const { return FrameGetChild(m_info, QUEST_INFO_CHILD_HEADER); }
    uint32_t Body() const { return FrameGetChild(m_info, QUEST_INFO_CHILD_BODY); }
    // The body's view content: the completed or the active view.
    uint32_t View() const {
        const uint32_t dialog = FrameGetChild(Body(), QUEST_BODY_CHILD_DIALOG);
        return dialog ? CtlViewGetContentFrameId(CtlDialogGetPage(dialog)) : 0;
    }
    uint32_t Goal(uint32_t index) const { return FrameGetChild(View(), index); }
    // The goal's visible steps by step index, and whether each is checked.
    std::vector<std::pair<uint32_t, bool>> Steps(uint32_t goal) const {
        std::vector<std::pair<uint32_t, bool>> steps;
        for (uint32_t index = 0; index < 4; ++index) {
            if (const uint32_t step = FrameGetChild(goal, QUEST_GOAL_CHILD_FIRST_STEP + index))
                steps.push_back({index, FrameGetChild(step, QUEST_STEP_CHILD_CHECK) != 0});
        }
        return steps;
    }
    static std::u16string Text(uint32_t id) { return CodedOf(Content::ContentTextGet(id)); }

    std::unique_ptr<CQuestDataManager> m_book;
    uint32_t m_info = 0;
};

// A completed quest: the title is its name; the text joins its goals'
// completion texts with the gap text after the empty start; its reward is
// one trophy. Both parts answer the page.
TEST_F(QuestInfoTest, ACompletedQuestShowsItsGoalsTextAndTrophies) {
    Report({QUEST_TEST_TALE});
    Open(1);
    EXPECT_EQ(Shown(m_info), 1);
    EXPECT_EQ(Coded(FrameGetChild(Header(), QUEST_HEADER_CHILD_TITLE)), Text(QUEST_TEST_TEXT_TALE));
    ASSERT_NE(View(), 0u);
    const char16_t* expected = TextGetCoded(QUEST_INFO_TEXT_EMPTY);
    expected = TextConcatCoded(expected, Content::ContentTextGet(QUEST_TEST_TEXT_GATE_DONE));
    expected = TextConcatId(expected, QUEST_INFO_TEXT_GOAL_GAP);
    expected = TextConcatCoded(expected, Content::ContentTextGet(QUEST_TEST_TEXT_HALL_DONE));
    EXPECT_EQ(Coded(FrameGetChild(View(), QUEST_COMPLETED_CHILD_TEXT)), CodedOf(expected));
    EXPECT_NE(FrameGetChild(View(), 1), 0u);
    EXPECT_EQ(FrameGetChild(View(), 2), 0u);
    // The trophy column stays free of the text.
    const FrameRect text = FrameGetRect(FrameGetChild(View(), QUEST_COMPLETED_CHILD_TEXT));
    const FrameRect trophy = FrameGetRect(FrameGetChild(View(), 1));
    EXPECT_LE(text.x1, trophy.x0);
}

// A completed quest without goals shows the empty text alone, no trophy,
// and the default header art.
TEST_F(QuestInfoTest, ACompletedQuestWithoutGoalsShowsTheEmptyText) {
    Report({QUEST_TEST_SEQUEL});
    Open(1);
    EXPECT_EQ(Coded(FrameGetChild(View(), QUEST_COMPLETED_CHILD_TEXT)), CodedOf(TextGetCoded(QUEST_INFO_TEXT_EMPTY)));
    EXPECT_EQ(FrameGetChild(View(), 1), 0u);
    EXPECT_EQ(QuestInfoHeaderArt(Def(QUEST_TEST_SEQUEL)), nullptr);
    Paint();
    EXPECT_EQ(Drawn(Header(), 0), 1u);
}

// The quest in progress lists the goals reached: the active goal's steps
// without the one without UI and the hidden one until it is revealed; a
// completed step gets its check mark; the next goal appends its frame and
// the first then shows its completion text instead of its steps.
TEST_F(QuestInfoTest, TheQuestInProgressFollowsItsGoalsAndSteps) {
    Report({});
    StartQuest(QUEST_TEST_TALE, QUEST_TEST_GATE);
    Open(1);
    ASSERT_NE(Goal(0), 0u);
    EXPECT_EQ(Goal(1), 0u);
    EXPECT_EQ(Coded(FrameGetChild(Goal(0), QUEST_GOAL_CHILD_DESCRIPTION)), Text(QUEST_TEST_TEXT_GATE_ACTIVE));
    using Listed = std::vector<std::pair<uint32_t, bool>>;
    EXPECT_EQ(Steps(Goal(0)), (Listed{{0, false}}));
    Quests()->RevealStep(QUEST_TEST_PEEK);
    EXPECT_EQ(Steps(Goal(0)), (Listed{{0, false}, {1, false}}));
    Quests()->CompleteStep(QUEST_TEST_KNOCK);
    EXPECT_EQ(Steps(Goal(0)), (Listed{{0, true}, {1, false}}));
    EXPECT_EQ(FrameGetChild(Goal(0), QUEST_GOAL_CHILD_COMPLETION), 0u);
    Quests()->SetActiveGoal(QUEST_TEST_HALL);
    Advance();
    ASSERT_NE(Goal(1), 0u);
    EXPECT_EQ(Coded(FrameGetChild(Goal(1), QUEST_GOAL_CHILD_DESCRIPTION)), Text(QUEST_TEST_TEXT_HALL_ACTIVE));
    EXPECT_EQ(Steps(Goal(1)), (Listed{{0, false}}));
    EXPECT_EQ(Steps(Goal(0)), Listed{});
    EXPECT_EQ(Coded(FrameGetChild(Goal(0), QUEST_GOAL_CHILD_COMPLETION)), Text(QUEST_TEST_TEXT_GATE_DONE));
    // The goals stack from the top, the first above the second.
    EXPECT_GT(FrameGetRect(Goal(0)).y0, FrameGetRect(Goal(1)).y1);
}

// A quest whose active goal its definition does not list: the view shows
// the goals the quest counts as reached, after the report.
class CQuestInfoStrayQuest final : public CharClient::CChCliTestQuest {
public:
    bool IsGoalComplete(const Content::IQuestGoal* goal) override { return goal == reached; }
    const Content::IQuestGoal* reached = nullptr;
};

TEST_F(QuestInfoTest, AnActiveGoalMissingFromTheDefinitionShowsTheGoalsReached) {
    const Content::IQuestDef* tale = Def(QUEST_TEST_TALE);
    const Content::IQuestDef* chore = Def(QUEST_TEST_CHORE);
    struct Case {
        const Content::IQuestGoal* reached;
        uint32_t goalFrames;
    };
    for (const Case& c : {Case{nullptr, 0}, Case{tale->GetGoal(0), 1}, Case{tale->GetGoal(1), 2}}) {
        SCOPED_TRACE(c.goalFrames);
        CQuestInfoStrayQuest quest;
        quest.questDef = tale;
        quest.activeGoal = chore->GetGoal(0);
        quest.reached = c.reached;
        CAssertCatcher asserts;
        const uint32_t view = FrameCreate(m_parent, 0x30, 4, QuestActiveProc, &quest);
        EXPECT_TRUE(asserts.Saw("Unable to find goal"));
        for (uint32_t index = 0; index < 2; ++index)
            EXPECT_EQ(FrameGetChild(view, index) != 0, index < c.goalFrames) << index;
        FrameDestroy(view);
        EXPECT_TRUE(quest.notifies.empty());
    }
}

// A change of active quest rebuilds the body: the quest's page shows the
// completed view once the quest is no longer in progress.
TEST_F(QuestInfoTest, TheBodyRebuildsWhenTheActiveQuestChanges) {
    Report({});
    StartQuest(QUEST_TEST_CHORE, QUEST_TEST_YARD);
    Open(1);
    ASSERT_NE(Goal(0), 0u);
    EXPECT_EQ(FrameGetChild(View(), QUEST_COMPLETED_CHILD_TEXT), Goal(0));
    EXPECT_FALSE(FrameHasClass(View(), QuestCompletedProc));
    Quests()->CompleteStep(QUEST_TEST_SWEEP);
    ASSERT_TRUE(Quests()->GetActiveCQuest()->IsComplete());
    Quests()->RemoveActiveQuest(QUEST_TEST_CHORE);
    Advance();
    ASSERT_NE(View(), 0u);
    EXPECT_TRUE(FrameHasClass(View(), QuestCompletedProc));
    EXPECT_EQ(Shown(m_info), 1);
}

}  // namespace
