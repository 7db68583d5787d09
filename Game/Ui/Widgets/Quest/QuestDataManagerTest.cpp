// The story page's book: its pages for each state of the quest manager,
// selecting a page, the gliding position, the changes of the active quest
// and the quest manager's reset, told to the page widgets in order.

#include "Game/Ui/Widgets/Quest/QuestDataManager.h"

#include "Game/Char/Cli/ChCliQuestTestContent.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ui::Quest::CQuestDataManager;
using Ui::Quest::IQuestDataManagerNotify;

// Writes every event of the data manager as a line.
class CQuestBookRecorder final : public IQuestDataManagerNotify {
public:
    void OnActiveQuestChanged(CharClient::IQuest* previous) override {
        m_lines.push_back(previous ? "quest from set" : "quest from none");
    }
    void OnPageCountChanged(uint32_t pageCount) override { m_lines.push_back("count " + std::to_string(pageCount)); }
    void OnPageChanged(int32_t pageIndex) override { m_lines.push_back("page " + std::to_string(pageIndex)); }
    void OnFirstVisibleChanged(uint32_t previousFirst) override {
        m_lines.push_back("first " + std::to_string(previousFirst));
    }
    void OnPositionChanged(float previousPosition) override {
        m_lines.push_back("position " + std::to_string(previousPosition));
    }
    std::vector<std::string> Take() { return std::exchange(m_lines, {}); }

    std::vector<std::string> m_lines;
};

// A listener that leaves the data manager at its first event.
class CQuestBookLeaver final : public IQuestDataManagerNotify {
public:
    explicit CQuestBookLeaver(CQuestDataManager* book) : m_book(book) {}
    void OnPageChanged(int32_t) override {
        m_book->RemoveNotify(this);
        ++m_heard;
    }
    CQuestDataManager* m_book;
    int m_heard = 0;
};

class QuestDataManagerTest : public ChCliTest::CChCliQuestTest {
protected:
    void SetUp() override {
        CChCliQuestTest::SetUp();
        Control();
        ASSERT_EQ(m_context->GetControlledPlayer(), m_player);
    }
    void TearDown() override {
        if (m_book)
            m_book->RemoveNotify(&m_events);
        m_book.reset();
        CChCliQuestTest::TearDown();
    }
    // Reported, with the completed quests of the ids.
    void Report(std::initializer_list<uint32_t> completed) {
        Mgr()->SetReported();
        Mgr()->AddNotify(&m_recorder);
        std::vector<const Content::IQuestDef*> defs;
        for (uint32_t dataId : completed)
            defs.push_back(Def(dataId));
        Mgr()->AddCompletedQuests(defs.data(), uint32_t(defs.size()));
    }
    CQuestDataManager* Open() {
        m_book = std::make_unique<CQuestDataManager>();
        m_book->AddNotify(&m_events);
        return m_book.get();
    }

    std::unique_ptr<CQuestDataManager> m_book;
    CQuestBookRecorder m_events;
};

// The pages for each state: the personal story, the completed quests in
// order, and the quest in progress while it is not complete; the last page
// is selected and the position rests on it.
TEST_F(QuestDataManagerTest, PagesFollowTheQuestManager) {
    enum Active { NONE, IN_PROGRESS, COMPLETE };
    struct Case {
        std::vector<uint32_t> completed;
        Active active;
        std::vector<uint32_t> pageQuests;  // 0 for the personal story
    };
    const Case cases[] = {
        {{}, NONE, {0}},
        {{}, IN_PROGRESS, {0, ChCliTest::QUEST_TEST_TALE}},
        {{}, COMPLETE, {0}},
        {{ChCliTest::QUEST_TEST_CHORE, ChCliTest::QUEST_TEST_SEQUEL}, NONE,
         {0, ChCliTest::QUEST_TEST_CHORE, ChCliTest::QUEST_TEST_SEQUEL}},
        {{ChCliTest::QUEST_TEST_SEQUEL}, IN_PROGRESS, {0, ChCliTest::QUEST_TEST_SEQUEL, ChCliTest::QUEST_TEST_TALE}},
        {{ChCliTest::QUEST_TEST_SEQUEL}, COMPLETE, {0, ChCliTest::QUEST_TEST_SEQUEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.completed.size() << " completed, active " << c.active);
        Report({});
        std::vector<const Content::IQuestDef*> defs;
        for (uint32_t dataId : c.completed)
            defs.push_back(Def(dataId));
        Mgr()->AddCompletedQuests(defs.data(), uint32_t(defs.size()));
        if (c.active != NONE)
            StartQuest(ChCliTest::QUEST_TEST_TALE, c.active == COMPLETE);
        CQuestDataManager* book = Open();
        ASSERT_EQ(book->GetPageCount(), c.pageQuests.size());
        for (uint32_t page = 0; page < c.pageQuests.size(); ++page) {
            const Content::IQuestDef* def = book->GetPageQuestDef(int32_t(page));
            EXPECT_EQ(def ? def->GetDataId() : 0u, c.pageQuests[page]) << page;
        }
        const int32_t last = int32_t(c.pageQuests.size()) - 1;
        EXPECT_EQ(book->GetPageIndex(), last);
        EXPECT_EQ(book->GetPosition(), float(last));
        EXPECT_EQ(book->GetPositionTarget(), float(last));
        book->RemoveNotify(&m_events);
        m_book.reset();
        Mgr()->Reset();
    }
}

// A player whose quest state the server has not reported yet has the
// personal story alone.
TEST_F(QuestDataManagerTest, AnUnreportedQuestStateGivesThePersonalStoryAlone) {
    CQuestDataManager* book = Open();
    EXPECT_EQ(book->GetPageCount(), 1u);
    EXPECT_EQ(book->GetPageIndex(), 0);
    EXPECT_EQ(book->GetPageQuestDef(0), nullptr);
    EXPECT_EQ(book->GetQuestMgr(), nullptr);
}

// Selecting a page tells the page selected before and sets the glide's
// target; the page already selected, or one past the book, tells nothing.
TEST_F(QuestDataManagerTest, SelectingAPageTellsThePreviousOne) {
    Report({ChCliTest::QUEST_TEST_CHORE, ChCliTest::QUEST_TEST_SEQUEL});
    CQuestDataManager* book = Open();
    book->SetPage(0);
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"page 2"}));
    EXPECT_EQ(book->GetPageIndex(), 0);
    EXPECT_EQ(book->GetPositionTarget(), 0.0f);
    EXPECT_EQ(book->GetPosition(), 2.0f);
    book->SetPage(0);
    EXPECT_TRUE(m_events.Take().empty());
    {
        CAssertCatcher asserts;
        book->SetPage(3);
        EXPECT_TRUE(asserts.Saw("index < GetPageCount()"));
    }
    EXPECT_TRUE(m_events.Take().empty());
    EXPECT_EQ(book->GetPageIndex(), 0);
}

// The window of visible pages moves to show the selected page, within the
// book.
TEST_F(QuestDataManagerTest, TheVisibleWindowFollowsTheSelection) {
    Report({ChCliTest::QUEST_TEST_CHORE, ChCliTest::QUEST_TEST_SEQUEL});
    CQuestDataManager* book = Open();
    EXPECT_EQ(book->GetFirstVisible(), 0u);
    book->SetPage(1);
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"first 0", "page 2"}));
    EXPECT_EQ(book->GetFirstVisible(), 1u);
    book->SetPage(2);
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"first 1", "page 1"}));
    EXPECT_EQ(book->GetFirstVisible(), 2u);
    book->ScrollToShow(2);
    EXPECT_TRUE(m_events.Take().empty());
}

// The position glides to its target and snaps once it is within 0.0001 of
// it; each moving step tells the value before it, a position at rest tells
// nothing.
TEST_F(QuestDataManagerTest, ThePositionGlidesAndSnaps) {
    Report({ChCliTest::QUEST_TEST_CHORE, ChCliTest::QUEST_TEST_SEQUEL});
    CQuestDataManager* book = Open();
    book->Advance(0.1f);
    EXPECT_TRUE(m_events.Take().empty());
    book->SetPage(0);
    m_events.Take();
    book->Advance(0.1f);
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"position 2.000000"}));
    EXPECT_LT(book->GetPosition(), 2.0f);
    EXPECT_GT(book->GetPosition(), 0.0f);
    int steps = 0;
    while (book->GetPosition() != 0.0f && steps < 1000) {
        book->Advance(0.05f);
        ++steps;
    }
    EXPECT_EQ(book->GetPosition(), 0.0f);
    EXPECT_LT(steps, 1000);
    m_events.Take();
    book->Advance(0.05f);
    EXPECT_TRUE(m_events.Take().empty());
}

// A quest announced while the page is open: the quest, then the page count
// from before; the selected page stays. Its removal tells the same.
TEST_F(QuestDataManagerTest, AChangeOfActiveQuestIsTold) {
    Report({ChCliTest::QUEST_TEST_CHORE});
    CQuestDataManager* book = Open();
    StartQuest(ChCliTest::QUEST_TEST_TALE);
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"quest from none", "count 2"}));
    EXPECT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetPageIndex(), 1);
    ASSERT_NE(book->GetActiveQuest(), nullptr);
    EXPECT_EQ(book->GetPageQuestDef(2), Def(ChCliTest::QUEST_TEST_TALE));
    Mgr()->RemoveActiveQuest(ChCliTest::QUEST_TEST_TALE);
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"quest from set", "count 3"}));
    EXPECT_EQ(book->GetActiveQuest(), nullptr);
    EXPECT_EQ(book->GetPageCount(), 2u);
}

// The quest's completion is told as a change of page count.
TEST_F(QuestDataManagerTest, TheQuestsCompletionIsTold) {
    Report({});
    StartQuest(ChCliTest::QUEST_TEST_CHORE);
    CQuestDataManager* book = Open();
    ASSERT_EQ(book->GetPageCount(), 2u);
    Mgr()->SetActiveGoal(ChCliTest::QUEST_TEST_YARD);
    Mgr()->CompleteStep(ChCliTest::QUEST_TEST_SWEEP);
    ASSERT_TRUE(Quest()->IsComplete());
    const std::vector<std::string> lines = m_events.Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "count 0"), lines.end());
    EXPECT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageQuestDef(1), Def(ChCliTest::QUEST_TEST_CHORE));
}

// The quest manager's reset: the manager lets go of the quest and the
// quest manager, keeps the personal story, and leaves neither at its end.
TEST_F(QuestDataManagerTest, TheQuestManagersResetIsFollowed) {
    Report({ChCliTest::QUEST_TEST_CHORE});
    StartQuest(ChCliTest::QUEST_TEST_TALE);
    CQuestDataManager* book = Open();
    Mgr()->Reset();
    EXPECT_EQ(book->GetQuestMgr(), nullptr);
    EXPECT_EQ(book->GetActiveQuest(), nullptr);
    EXPECT_EQ(book->GetPageCount(), 1u);
    book->RemoveNotify(&m_events);
    CAssertCatcher asserts;
    m_book.reset();
    EXPECT_EQ(asserts.Count(), 0u);
}

// A listener that leaves during a broadcast: the others still hear it, and
// the leaver hears no more.
TEST_F(QuestDataManagerTest, AListenerMayLeaveDuringABroadcast) {
    Report({ChCliTest::QUEST_TEST_CHORE});
    CQuestDataManager* book = Open();
    book->RemoveNotify(&m_events);
    CQuestBookLeaver leaver(book);
    book->AddNotify(&leaver);
    book->AddNotify(&m_events);
    book->SetPage(0);
    book->SetPage(1);
    EXPECT_EQ(leaver.m_heard, 1);
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"page 1", "first 0", "page 0"}));
    EXPECT_FALSE(book->HasNotify(&leaver));
}

}  // namespace
