#include "Game/Ui/Widgets/Dialog/UiEula.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

using namespace Ui;

constexpr uint32_t UI_EULA_TEST_CODE = 12;

// The page in a dialog as the character select scene opens it.
class UiEulaTest : public CErrorSkinTest {
protected:
    void SetUp() override {
        CErrorSkinTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_dialog = CtlDialogCreate(m_parent, 6, UI_EULA_TEST_CODE, 16, UiEulaProc, nullptr);
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {10, 10}, {EULA_WIDTH, EULA_HEIGHT});
        m_page = CtlDialogGetPage(m_dialog);
        Advance();
        Notices();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    bool Enabled(uint32_t code) const { return FrameIsEnabled(Child(code)); }
    // What the scrolling box's view tells its owner.
    void Scroll(float fraction) {
        const uint32_t view = CtlDialogGetPage(Child(EULA_CHILD_TEXT_BOX));
        ASSERT_NE(view, 0u);
        FrameNotify(view, CTL_VIEW_NOTIFY_SCROLLED, std::bit_cast<uint32_t>(fraction), nullptr);
    }
    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};

}  // namespace

// Accept waits for the box; a text that fits the box (here the empty one)
// counts as read to its end once the box is laid out.
TEST_F(UiEulaTest, OnlyDeclineIsUsableAtFirst) {
    EXPECT_NE(Child(EULA_CHILD_TITLE), 0u);
    EXPECT_NE(Child(EULA_CHILD_TEXT_BOX), 0u);
    EXPECT_FALSE(Enabled(EULA_CHILD_ACCEPT));
    EXPECT_TRUE(Enabled(EULA_CHILD_CHECK));
    EXPECT_FALSE(CtlBtnIsChecked(Child(EULA_CHILD_CHECK)));
    EXPECT_TRUE(Enabled(EULA_CHILD_DECLINE));
    EXPECT_EQ(FrameGetNativeSize(m_page).x, EULA_WIDTH);
}

// The box can be ticked once the text was read to its end, accept only
// while it is ticked, and scrolling back clears it.
TEST_F(UiEulaTest, TheCheckBoxWaitsForTheEndOfTheText) {
    const struct {
        float scroll;  // below 0: no scroll, a click on the check box
        bool checkEnabled, checked, acceptEnabled;
    } steps[] = {
        {0.5f, false, false, false}, {-1, false, false, false}, {1.0f, true, false, false},
        {-1, true, true, true},      {1.0f, true, true, true},  {0.25f, false, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.scroll);
        if (step.scroll >= 0)
            Scroll(step.scroll);
        else
            CtlBtnClick(Child(EULA_CHILD_CHECK));
        EXPECT_EQ(Enabled(EULA_CHILD_CHECK), step.checkEnabled);
        EXPECT_EQ(CtlBtnIsChecked(Child(EULA_CHILD_CHECK)), step.checked);
        EXPECT_EQ(Enabled(EULA_CHILD_ACCEPT), step.acceptEnabled);
    }
}

TEST_F(UiEulaTest, AcceptTellsTheOwnerAndCloses) {
    Scroll(1.0f);
    CtlBtnClick(Child(EULA_CHILD_CHECK));
    Notices();
    CtlBtnClick(Child(EULA_CHILD_ACCEPT));
    EXPECT_EQ(Heard(), std::vector<uint32_t>{EULA_NOTIFY_ACCEPTED});
    AdvanceBy(5);
    EXPECT_EQ(FrameGetChild(m_parent, UI_EULA_TEST_CODE), 0u);
}

TEST_F(UiEulaTest, DeclineTellsTheOwnerAndStays) {
    CtlBtnClick(Child(EULA_CHILD_DECLINE));
    EXPECT_EQ(Heard(), std::vector<uint32_t>{EULA_NOTIFY_DECLINED});
    Advance();
    EXPECT_EQ(FrameGetChild(m_parent, UI_EULA_TEST_CODE), m_dialog);
}

// Without the agreement's pack the box stays empty, with an error line.
TEST_F(UiEulaTest, NoAgreementLeavesTheBoxEmpty) {
    const uint32_t view = CtlDialogGetPage(Child(EULA_CHILD_TEXT_BOX));
    const uint32_t content = CtlViewGetContentFrameId(view);
    ASSERT_NE(content, 0u);
    EXPECT_EQ(FrameGetChild(content, 0), 0u);
}
