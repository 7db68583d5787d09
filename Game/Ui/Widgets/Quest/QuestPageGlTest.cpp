// The story page on EGL, through the capture-mode harness: the list with
// the personal story, a completed quest and the quest in progress, and the
// carousel resting on that quest's page: its header (the default art, not
// in the test's game data: the missing-art colour) under its name, and its
// first goal with its one visible step. The texts show the test decoder's
// "En <id>".

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"
#include "Game/Ui/Widgets/Quest/QuestInfo.h"
#include "Game/Ui/Widgets/Quest/QuestPage.h"
#include "Game/Ui/Widgets/Quest/QuestTestUtil.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>
#include <utility>

namespace {

constexpr uint32_t QUEST_GL_AGENT = 36;
constexpr uint32_t QUEST_GL_STEPS = 30;
constexpr Vec2 QUEST_GL_POS = {17, 34};
constexpr Vec2 QUEST_GL_SIZE = {990, 700};

class QuestPageGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        if (m_player) {
            CharClient::CQuestMgr* quests = static_cast<CharClient::CPlayer*>(CharClientContext()->GetControlledPlayer())->GetQuestMgrAny();
            if (quests->IsInitialized())
                quests->Reset();
            m_player.reset();
            PrefReinit();
        }
        CCtlReplayGameTest::ReleaseResources();
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    std::optional<ChCliTest::CChCliTestControlledPlayer> m_player;
};

TEST_F(QuestPageGlTest, TheQuestInProgressOnTheStoryPage) {
    StartGame(std::vector<FrameReplayTestStep>(QUEST_GL_STEPS));
    PrefReinit();
    m_packs.Write(ContentTestCommonSource(std::string(s_questTestContent) + s_charCreateTestMadLib));
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    ASSERT_TRUE(m_player.emplace(QUEST_GL_AGENT).Ready());
    CharClient::CQuestMgr* quests = static_cast<CharClient::CPlayer*>(CharClientContext()->GetControlledPlayer())->GetQuestMgrAny();
    const Content::IQuestDef* sequel = CnContextGet()->GetQuest(QUEST_TEST_SEQUEL);
    quests->AddCompletedQuests(&sequel, 1);
    quests->SetReported();
    quests->SetActiveQuest(CnContextGet()->GetQuest(QUEST_TEST_TALE), false);
    quests->AnnounceActiveQuest();
    quests->SetActiveGoal(QUEST_TEST_GATE);
    const uint32_t page = FrameCreate(m_screen, 0x10, 1, QuestPageFrameProc, nullptr);
    ASSERT_NE(page, 0u);
    FrameSetPosAndSize(page, QUEST_GL_POS, QUEST_GL_SIZE);
    RunReplay();
    const std::string picture = Capture(QUEST_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // The page's header art lies right of the list, near the top.
    EXPECT_NE(CtlReplayTestColourAt(picture, {QUEST_GL_POS.x + 600, QUEST_GL_POS.y + QUEST_GL_SIZE.y - 120}),
              ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Quest/Pictures/StoryPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
