// The message-of-the-day editor: the send button follows the text; a send
// reaches the represented guild only with the right; the text's limit;
// the layout.

#include "Game/Ui/Widgets/Dialog/DlgGuildMotd.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditInt.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::DialogGuildMotd;

class DlgGuildMotdTest : public CGuildDialogTestBase {
protected:
    void SetUp() override {
        CGuildDialogTestBase::SetUp();
        if (IsSkipped())
            return;
        Represent(&m_guild);
    }
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, 0x15, 3, 0, DlgGuildMotdProc, nullptr);
        FrameSetPosAndSize(m_dialog, {100, 100}, FrameGetNativeSize(m_dialog));
        Advance();
        m_page = CtlDialogGetPage(m_dialog);
        FrameSetFocus(Edit());
    }
    uint32_t Edit() const { return FrameGetChild(FrameGetChild(m_page, GUILD_MOTD_CHILD_EDIT), CTL_EDIT_BOX_CHILD_EDIT); }
    uint32_t Send() const { return FrameGetChild(m_page, GUILD_MOTD_CHILD_SEND); }
    void Erase(uint32_t count) const {
        for (uint32_t i = 0; i < count; ++i)
            Press(CTL_EDIT_KEY_BACKSPACE);
    }

    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};

TEST_F(DlgGuildMotdTest, TheSendButtonIsUsableWhileThereIsText) {
    Open();
    EXPECT_FALSE(FrameIsEnabled(Send())) << "empty";
    Type(u"M");
    EXPECT_TRUE(FrameIsEnabled(Send())) << "the first character";
    Type(u"uster");
    Erase(6);
    EXPECT_EQ(Text(Edit()), u"");
    EXPECT_FALSE(FrameIsEnabled(Send())) << "emptied again";
}

// With the right the text goes to the guild; without it or without a
// guild it is dropped; the dialog closes every time.
TEST_F(DlgGuildMotdTest, ASendReachesTheGuildOnlyWithTheRight) {
    struct Case {
        const char* name;
        bool guild;
        bool right;
        std::vector<std::u16string> sent;
    };
    const Case cases[] = {
        {"the right", true, true, {u"Muster at the docks."}},
        {"no right", true, false, {}},
        {"no guild", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_guild.motdsSet.clear();
        m_guild.canSetMotd = c.right;
        Represent(c.guild ? &m_guild : nullptr);
        Open();
        Type(u"Muster at the docks.");
        CtlBtnClick(Send());
        DlgTestSettle();
        EXPECT_EQ(m_guild.motdsSet, c.sent);
        EXPECT_FALSE(FrameIsValid(m_dialog));
    }
}

// The edit line keeps 255 characters (256 elements with the terminator),
// all of which are sent.
TEST_F(DlgGuildMotdTest, TheTextIsCutAtTheLimit) {
    m_guild.canSetMotd = true;
    Open();
    Type(std::u16string(300, u'a'));
    EXPECT_EQ(Text(Edit()).size(), size_t(GUILD_MOTD_MAX_CHARS - 1));
    CtlBtnClick(Send());
    Advance();
    ASSERT_EQ(m_guild.motdsSet.size(), 1u);
    EXPECT_EQ(m_guild.motdsSet[0], std::u16string(GUILD_MOTD_MAX_CHARS - 1, u'a'));
}

// The edit line at 230 x 150 at the top, centred; the button centred 5
// below it.
TEST_F(DlgGuildMotdTest, TheEditLineHasAFixedSizeAboveTheButton) {
    Open();
    const FrameRect page = FrameGetRect(m_page);
    const FrameRect edit = FrameGetRect(FrameGetChild(m_page, GUILD_MOTD_CHILD_EDIT));
    const FrameRect send = FrameGetRect(Send());
    EXPECT_FLOAT_EQ(edit.x1 - edit.x0, GUILD_MOTD_EDIT_WIDTH);
    EXPECT_FLOAT_EQ(edit.y1 - edit.y0, GUILD_MOTD_EDIT_HEIGHT);
    EXPECT_FLOAT_EQ(page.y1 - edit.y1, 0);
    EXPECT_FLOAT_EQ(edit.y0 - send.y1, GUILD_MOTD_GAP);
    EXPECT_FLOAT_EQ((edit.x0 + edit.x1) / 2, (page.x0 + page.x1) / 2);
    EXPECT_FLOAT_EQ((send.x0 + send.x1) / 2, (page.x0 + page.x1) / 2);
}

}  // namespace
