// The guest completion prompt: the texts of a step that completes the
// story (with and without a second title) and of any other step; yes and
// no answer; a withdrawn offer or a quest that goes closes it unanswered;
// nothing to ask without a quest; the controlled player's quest asked by
// default.

#include "Game/Ui/Widgets/Dialog/DlgQuestGuestCompletion.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ui::QuestGuestCompletion;

class DlgQuestGuestCompletionTest : public CGuildDialogTestBase {
protected:
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, 0x14, 46, 0, QuestGuestCompletionDialogProc, nullptr);
        if (FrameIsValid(m_dialog))
            FrameSetPosAndSize(m_dialog, {100, 100}, FrameGetNativeSize(m_dialog));
        Advance();
        m_page = FrameIsValid(m_dialog) ? CtlDialogGetPage(m_dialog) : 0;
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    std::string Label(uint32_t code) const {
        TFArray<char16_t> label;
        CtlBtnGetLabel(Child(code), &label);
        const std::u16string text = label.Count() ? std::u16string(label.Ptr()) : std::u16string();
        return std::string(text.begin(), text.end());
    }
    static bool IsOpen() { return UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_GUEST_COMPLETION); }

    CDlgTestGuestQuest m_quest;
    CDlgTestGuestQuestScope m_source{&m_quest};
    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};

TEST_F(DlgQuestGuestCompletionTest, TheTextsFollowTheStep) {
    struct Case {
        const char* name;
        bool completesStory;
        bool secondTitle;
        const char* message;
        const char* yes;
        const char* no;
    };
    const Case cases[] = {
        {"another step", false, false, "49631", "48707", "47251"},
        {"the story's last step", true, false, "49038(s1=[8003],s2=[8001])", "47885(s1=[8001])", "48529(s1=[8003])"},
        {"the last step, titled", true, true, "49634(s1=[8002],s2=[8001])", "47885(s1=[8001])", "48529(s1=[8003])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_quest.completesStory = c.completesStory;
        m_quest.secondTitle = c.secondTitle;
        Open();
        EXPECT_TRUE(IsOpen());
        EXPECT_EQ(Decoded(Child(GUEST_COMPLETION_CHILD_TEXT)), c.message);
        EXPECT_EQ(Label(GUEST_COMPLETION_CHILD_YES), c.yes);
        EXPECT_EQ(Label(GUEST_COMPLETION_CHILD_NO), c.no);
        FrameDestroy(m_dialog);
        Advance();
        EXPECT_FALSE(IsOpen());
        EXPECT_TRUE(m_quest.notifies.empty());
    }
}

TEST_F(DlgQuestGuestCompletionTest, YesAndNoAnswerTheQuestAndClose) {
    const std::pair<uint32_t, bool> presses[] = {{GUEST_COMPLETION_CHILD_YES, true}, {GUEST_COMPLETION_CHILD_NO, false}};
    for (const auto& [button, answer] : presses) {
        SCOPED_TRACE(button);
        m_quest.answers.clear();
        Open();
        CtlBtnClick(Child(button));
        DlgTestSettle();
        EXPECT_EQ(m_quest.answers, std::vector<bool>{answer});
        EXPECT_FALSE(FrameIsValid(m_dialog));
        EXPECT_TRUE(m_quest.notifies.empty());
    }
}

// A changed quest that still offers it is asked about anew; a withdrawn
// offer or a quest that goes closes the prompt without an answer.
TEST_F(DlgQuestGuestCompletionTest, AWithdrawnOfferClosesUnanswered) {
    Open();
    m_quest.completesStory = true;
    m_quest.Notify([&](CharClient::IQuestNotify* n) { n->OnGuestCompletionChanged(&m_quest, true, nullptr); });
    Advance();
    EXPECT_EQ(Decoded(Child(GUEST_COMPLETION_CHILD_TEXT)), "49038(s1=[8003],s2=[8001])");
    m_quest.guestCompletion = false;
    m_quest.Notify([&](CharClient::IQuestNotify* n) { n->OnGuestCompletionChanged(&m_quest, true, nullptr); });
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    m_quest.guestCompletion = true;
    Open();
    m_quest.Notify([&](CharClient::IQuestNotify* n) { n->OnQuestDestroyed(&m_quest); });
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_EQ(m_quest.answers, std::vector<bool>{});
    EXPECT_TRUE(m_quest.notifies.empty());
}

// Without a quest that offers it the prompt closes at once.
TEST_F(DlgQuestGuestCompletionTest, NothingIsAskedWithoutAQuest) {
    CDlgTestGuestQuestScope::Set(nullptr);
    CAssertCatcher asserts;
    Open();
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(asserts.Count(), 1u);
}

// By default the prompt asks the controlled player's active quest while it
// offers guest completion (quest definitions carry no story: the step's
// texts); the answer goes to the quest, a withdrawn offer closes it.
TEST_F(DlgQuestGuestCompletionTest, TheDefaultSourceAsksTheControlledPlayersActiveQuest) {
    DlgQuestGuestCompletionSetSource(nullptr);
    CharClient::CPlayer player(5, u"", CharClient::PlayerGuid{}.bytes);
    CharClient::CQuestMgr* questMgr = player.GetQuestMgrAny();
    Content::CQuestDef def{};
    CharClient::CChCliQuestTestRequests requests;
    CharClientContext()->SetControlledPlayer(&player);
    questMgr->SetReported();
    questMgr->SetActiveQuest(&def, false);
    {
        CAssertCatcher asserts;
        Open();
        DlgTestSettle();
        EXPECT_FALSE(FrameIsValid(m_dialog)) << "not offered";
    }
    for (const auto& [button, answer] : {std::pair{GUEST_COMPLETION_CHILD_YES, "GuestCompletion 1"},
                                         std::pair{GUEST_COMPLETION_CHILD_NO, "GuestCompletion 0"}}) {
        questMgr->SetGuestCompletion(true, nullptr);
        Open();
        ASSERT_TRUE(FrameIsValid(m_dialog));
        EXPECT_EQ(Decoded(Child(GUEST_COMPLETION_CHILD_TEXT)), "49631");
        CtlBtnClick(Child(button));
        DlgTestSettle();
        EXPECT_EQ(requests.Take(), CharClient::ChCliQuestTestLog{answer});
        questMgr->SetGuestCompletion(false, nullptr);
    }
    questMgr->SetGuestCompletion(true, nullptr);
    Open();
    questMgr->SetGuestCompletion(false, nullptr);
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog)) << "withdrawn";
    EXPECT_TRUE(requests.Take().empty());
    questMgr->Reset();
    CharClientContext()->SetControlledPlayer(nullptr);
}

// At least 500 wide; the buttons side by side, 5 apart, centred below the
// text.
TEST_F(DlgQuestGuestCompletionTest, TheButtonsAreCentredBelowTheText) {
    Open();
    const FrameRect page = FrameGetRect(m_page);
    const FrameRect text = FrameGetRect(Child(GUEST_COMPLETION_CHILD_TEXT));
    const FrameRect yes = FrameGetRect(Child(GUEST_COMPLETION_CHILD_YES));
    const FrameRect no = FrameGetRect(Child(GUEST_COMPLETION_CHILD_NO));
    EXPECT_GE(page.x1 - page.x0, GUEST_COMPLETION_MIN_WIDTH);
    EXPECT_FLOAT_EQ(text.y0 - yes.y1, GUEST_COMPLETION_GAP);
    EXPECT_FLOAT_EQ(no.x0 - yes.x1, GUEST_COMPLETION_GAP);
    EXPECT_NEAR((yes.x0 + no.x1) / 2, (page.x0 + page.x1) / 2, 0.5f);
}

}  // namespace
