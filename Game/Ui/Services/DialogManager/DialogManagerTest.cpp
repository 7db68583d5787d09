#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameInt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a listener heard: "open 5", "close 5".
class CDialogMgrTestListener final : public Ui::IDialogMgrNotify {
public:
    void OnDialogOpened(uint32_t dialogId) override {
        m_heard.push_back("open " + std::to_string(dialogId));
        if (m_onNotify)
            m_onNotify();
    }
    void OnDialogClosed(uint32_t dialogId) override {
        m_heard.push_back("close " + std::to_string(dialogId));
        if (m_onNotify)
            m_onNotify();
    }
    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }

    std::vector<std::string> m_heard;
    std::function<void()> m_onNotify;
};

// The process's manager, as the dialog bases mark it.
class DialogMgrTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(UiDialogMgr()->GetOpenMask(), 0u) << "a test left a dialog open"; }
    static Ui::CDialogMgr* Mgr() { return UiDialogMgr(); }
};

// A widget of a game dialog, as the dialog widgets are built: its dialog
// base marks dialog 13 open while the frame's object lives.
class CDialogMgrTestWidget final : public TCtlInstance<CDialogMgrTestWidget>, public Ui::CDialogBase {
public:
    CDialogMgrTestWidget() : CDialogBase(13) {}
};

void DialogMgrTestScreenProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

}  // namespace

// Every id of the 64-bit mask, the high word included, is open exactly as
// long as its dialog base lives, and the listeners hear both ends.
TEST_F(DialogMgrTest, ADialogIsOpenWhileItsBaseLives) {
    CDialogMgrTestListener listener;
    Mgr()->AddNotify(&listener);
    for (const uint32_t id : {0u, 31u, 32u, 55u, 63u}) {
        SCOPED_TRACE(id);
        std::optional<Ui::CDialogBase> dialog(std::in_place, id);
        EXPECT_TRUE(Mgr()->IsDialogOpen(id));
        EXPECT_EQ(Mgr()->GetOpenMask(), uint64_t(1) << id);
        EXPECT_EQ(dialog->GetDialogId(), id);
        dialog.reset();
        EXPECT_FALSE(Mgr()->IsDialogOpen(id));
        EXPECT_EQ(listener.Take(), (std::vector<std::string>{"open " + std::to_string(id),
                                                             "close " + std::to_string(id)}));
    }
    Mgr()->RemoveNotify(&listener);
}

// An id past the mask and a second base of an open dialog are refused:
// neither marks nor clears anything.
TEST_F(DialogMgrTest, IdsPastTheMaskAndSecondOpensAreRefused) {
    CDialogMgrTestListener listener;
    Mgr()->AddNotify(&listener);
    {
        CAssertCatcher catcher;
        Ui::CDialogBase outside(64);
        EXPECT_TRUE(catcher.Saw("dialogId < DIALOG_ID_LIMIT"));
        EXPECT_EQ(Mgr()->GetOpenMask(), 0u);
    }
    EXPECT_TRUE(listener.Take().empty());
    {
        std::optional<Ui::CDialogBase> first(std::in_place, 7);
        {
            CAssertCatcher catcher;
            Ui::CDialogBase second(7);
            EXPECT_TRUE(catcher.Saw("!UiDialogMgr()->IsDialogOpen(dialogId)"));
        }
        EXPECT_TRUE(Mgr()->IsDialogOpen(7)) << "the refused second base closed the first's dialog";
        first.reset();
        EXPECT_FALSE(Mgr()->IsDialogOpen(7));
    }
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"open 7", "close 7"}));
    {
        CAssertCatcher catcher;
        EXPECT_FALSE(Mgr()->IsDialogOpen(64));
        EXPECT_TRUE(catcher.Saw("dialogId < DIALOG_ID_LIMIT"));
    }
    Mgr()->RemoveNotify(&listener);
}

// Listeners are told in the order they came; one that removes another
// during a notification keeps that one from hearing it, and a listener is
// added once.
TEST_F(DialogMgrTest, ListenersMayLeaveWhileTheyAreTold) {
    CDialogMgrTestListener first, second;
    Mgr()->AddNotify(&first);
    Mgr()->AddNotify(&second);
    Mgr()->AddNotify(&first);
    first.m_onNotify = [&] { Mgr()->RemoveNotify(&second); };
    {
        Ui::CDialogBase dialog(3);
    }
    EXPECT_EQ(first.Take(), (std::vector<std::string>{"open 3", "close 3"}));
    EXPECT_TRUE(second.Take().empty());
    Mgr()->RemoveNotify(&first);
    {
        Ui::CDialogBase dialog(3);
    }
    EXPECT_TRUE(first.Take().empty());
}

// A dialog widget's frame: destroying it closes the dialog in the same
// step, creating it again opens it.
TEST_F(DialogMgrTest, AWidgetsFrameKeepsItsDialogOpen) {
    FrameSystemStart(0);
    const uint32_t screen = FrameCreate(0, 0, 0, DialogMgrTestScreenProc, nullptr);
    for (int round = 0; round < 2; ++round) {
        const uint32_t id = FrameCreate(screen, 0, 1, TCtlInstance<CDialogMgrTestWidget>::FrameProc, nullptr);
        EXPECT_TRUE(Mgr()->IsDialogOpen(13));
        FrameDestroy(id);
        EXPECT_FALSE(Mgr()->IsDialogOpen(13));
    }
    FrameSystemStop();
}
