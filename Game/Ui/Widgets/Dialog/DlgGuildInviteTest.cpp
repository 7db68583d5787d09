// The guild invitation prompt: the guild's name and tag, followed; the
// two buttons; the guild going; the dialog counted open while it lives.

#include "Game/Ui/Widgets/Dialog/DlgGuildInvite.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::DialogGuildInvite;

class DlgGuildInviteTest : public CGuildDialogTestBase {
protected:
    void SetUp() override {
        CGuildDialogTestBase::SetUp();
        if (IsSkipped())
            return;
        m_previous = UiDialogMgr()->SetCommand(&m_command);
    }
    void TearDown() override {
        if (!IsSkipped())
            UiDialogMgr()->SetCommand(m_previous);
        CGuildDialogTestBase::TearDown();
    }
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, 0x14, 13, 0, GuildInviteDialogProc, &m_guild);
        FrameSetPosAndSize(m_dialog, {100, 100}, FrameGetNativeSize(m_dialog));
        Advance();
        m_page = CtlDialogGetPage(m_dialog);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    static bool IsOpen() { return UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_GUILD_INVITE); }

    CDialogMgrTestCommand m_command;
    Ui::IDialogMgrCommand* m_previous = nullptr;
    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};

TEST_F(DlgGuildInviteTest, TheTextNamesTheGuildAndFollowsIt) {
    Open();
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Decoded(Child(GUILD_INVITE_CHILD_TEXT)), "48761(l1='Ember',l2='EMBR')");
    m_guild.tag = u"EMB2";
    m_guild.RaiseTagChanged();
    Advance();
    EXPECT_EQ(Decoded(Child(GUILD_INVITE_CHILD_TEXT)), "48761(l1='Ember',l2='EMB2')");
}

// The guild window button asks for the guild window; either button then
// closes the prompt, which lets go of the guild.
TEST_F(DlgGuildInviteTest, TheButtonsCloseThePrompt) {
    struct Case {
        uint32_t button;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {GUILD_INVITE_CHILD_CLOSE, {}},
        {GUILD_INVITE_CHILD_OPEN_GUILD, {"OpenGuild"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open();
        CtlBtnClick(Child(c.button));
        DlgTestSettle();
        EXPECT_EQ(m_command.Take(), c.calls);
        EXPECT_FALSE(FrameIsValid(m_dialog));
        EXPECT_FALSE(IsOpen());
        EXPECT_TRUE(m_guild.listeners.empty());
    }
}

TEST_F(DlgGuildInviteTest, TheGuildGoingClosesThePrompt) {
    Open();
    m_guild.RaiseDestroyed();
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(m_guild.listeners.empty());
}

// The text on top; below it the guild window button left of the close
// button at the right, 3 apart.
TEST_F(DlgGuildInviteTest, TheButtonsSitBelowTheTextAtTheRight) {
    Open();
    const FrameRect page = FrameGetRect(m_page);
    const FrameRect text = FrameGetRect(Child(GUILD_INVITE_CHILD_TEXT));
    const FrameRect close = FrameGetRect(Child(GUILD_INVITE_CHILD_CLOSE));
    const FrameRect open = FrameGetRect(Child(GUILD_INVITE_CHILD_OPEN_GUILD));
    EXPECT_FLOAT_EQ(page.y1, text.y1);
    EXPECT_FLOAT_EQ(text.y0 - close.y1, GUILD_INVITE_GAP);
    EXPECT_FLOAT_EQ(close.x1, page.x1);
    EXPECT_FLOAT_EQ(close.x0 - open.x1, GUILD_INVITE_GAP);
    EXPECT_FLOAT_EQ(open.y1, close.y1);
}

// Without a guild the prompt has nothing to name: it asserts and closes.
TEST_F(DlgGuildInviteTest, WithoutAGuildThePromptCloses) {
    CAssertCatcher asserts;
    m_dialog = CtlDialogCreate(m_parent, 0x14, 13, 0, GuildInviteDialogProc, nullptr);
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_FALSE(IsOpen());
    EXPECT_GE(asserts.Count(), 1u);
}

}  // namespace
