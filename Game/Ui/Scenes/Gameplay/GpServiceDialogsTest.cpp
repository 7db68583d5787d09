// The gameplay scene's service dialogs: the controlled player's service
// sessions open and close their dialogs through the dialog manager.

#include "Game/Ui/Scenes/Gameplay/GpServiceDialogs.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Gp = Ui::Gameplay;

// The process's dialog manager with a recording command target (a test
// has no scene's), and a controlled player.
class GpServiceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_command.makeDialogs = UiDialogMgr();
        UiDialogMgr()->SetCommand(&m_command);
        CharClientContext()->SetControlledPlayer(&m_player);
    }
    void TearDown() override {
        CharClientContext()->SetControlledPlayer(nullptr);
        m_command.EndDialogs();
        UiDialogMgr()->SetCommand(nullptr);
    }

    CAssertCatcher m_asserts;
    CDialogMgrTestCommand m_command;
    CharClient::CPlayer m_player{5, u"", CharClient::PlayerGuid{}.bytes};
};

}  // namespace

// Each kind names its dialog and the opener of it; kinds past the table
// name none.
TEST(GpServiceDialogOfTest, EachKindNamesItsDialog) {
    const struct {
        uint32_t kind;
        bool known;
        uint32_t dialogId;
    } cases[] = {
        {0, true, Ui::DIALOG_ID_ACCOUNT_STORAGE}, {1, true, Ui::DIALOG_ID_COMMERCE}, {2, true, Ui::DIALOG_ID_EMBLEM},
        {3, true, Ui::DIALOG_ID_VORLAITH},        {4, true, Ui::DIALOG_ID_GAME_BROWSER}, {5, true, Ui::DIALOG_ID_LOCKER},
        {6, true, Ui::DIALOG_ID_COMMERCE},        {7, false, 0},                         {0xFFFFFFFF, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Gp::ServiceDialog dialog{0, nullptr};
        EXPECT_EQ(Gp::GpServiceDialogOf(c.kind, &dialog), c.known);
        if (c.known) {
            EXPECT_EQ(dialog.dialogId, c.dialogId);
        }
    }
}

// The banker's session opens the account storage; a second session while
// it is open starts it afresh; the session's end asks it to close; an
// unknown kind and another player's end change nothing.
TEST_F(GpServiceDialogsTest, ASessionOpensItsDialogAfreshAndItsEndClosesIt) {
    {
        Gp::CServiceDialogs services;
        services.OnCreate();
        m_player.ReceiveServiceSessionAdded(15, 0);
        EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenAccountStorage"});
        EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT_STORAGE));
        m_player.ReceiveServiceSessionAdded(15, 0);
        EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"DestroyDialog 1", "OpenAccountStorage"}));
        m_player.ReceiveServiceSessionAdded(15, 9);
        m_player.ReceiveServiceSessionRemoved(9);
        EXPECT_TRUE(m_command.Take().empty()) << "no dialog of kind 9";
        m_player.ReceiveServiceSessionRemoved(0);
        EXPECT_EQ(m_command.Take(), std::vector<std::string>{"CloseDialog 1"});
        EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT_STORAGE));
        m_player.ReceiveServiceSessionRemoved(0);
        EXPECT_TRUE(m_command.Take().empty()) << "nothing open to close";
        // The controlled player's change: the former one's sessions open
        // nothing.
        CharClient::CPlayer other(6, u"", CharClient::PlayerGuid{}.bytes);
        CharClientContext()->SetControlledPlayer(&other);
        m_player.ReceiveServiceSessionAdded(15, 1);
        EXPECT_TRUE(m_command.Take().empty());
        other.ReceiveServiceSessionAdded(15, 1);
        EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenCommerce"});
        CharClientContext()->SetControlledPlayer(nullptr);
    }
    m_player.ReceiveServiceSessionAdded(15, 0);
    EXPECT_TRUE(m_command.Take().empty()) << "it lets go with itself";
    EXPECT_EQ(m_asserts.Count(), 0u) << (m_asserts.Count() ? m_asserts.Texts()[0] : "");
}
