// The change-password panel: its submit button's rule, Tab's order, and
// the submit's notification with both whole passwords, after which every
// field is empty.

#include "Game/Ui/Widgets/Account/ActLoginTestUtil.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kActPasswordTestTab = 22;  // the engine key of Tab

class ActLoginPasswordTest : public CActLoginTestBase {
protected:
    void SetUp() override {
        CActLoginTestBase::SetUp();
        m_dialog = CtlDialogCreate(m_parent, FRAME_STYLE_SIZE_TO_PARENT, 3, 0, ActChangePasswordProc, nullptr);
        FrameSetPosAndSize(m_dialog, {100, 100}, {0, 0});
        m_panel = CtlDialogGetPage(m_dialog);
        Advance();
    }
    void Clear() const {
        for (uint32_t code : {ACT_PASSWORD_CHILD_CURRENT, ACT_PASSWORD_CHILD_NEW, ACT_PASSWORD_CHILD_CONFIRM})
            CtlEditSetText(Part(code), u"");
    }
};

}  // namespace

TEST_F(ActLoginPasswordTest, SubmitNeedsAConfirmedNewPasswordOfSevenCharacters) {
    struct Case {
        std::u16string next, confirm;
        bool enabled;
    };
    const Case cases[] = {
        {u"seven77", u"seven77", true},
        {u"six666", u"six666", false},
        {u"seven77", u"Seven77", false},  // case matters
        {u"seven77", u"seven7", false},
        {u"a password well past sixteen characters", u"a password well past sixteen characters", true},
        {u"a password well past sixteen characters", u"a password well past sixteen charactersX", false},
    };
    EXPECT_FALSE(Enabled(ACT_PASSWORD_CHILD_SUBMIT)) << "at creation";
    EXPECT_TRUE(Focused(ACT_PASSWORD_CHILD_CURRENT));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next.size() << " characters");
        Clear();
        TypeInto(ACT_PASSWORD_CHILD_NEW, c.next);
        TypeInto(ACT_PASSWORD_CHILD_CONFIRM, c.confirm);
        EXPECT_EQ(Enabled(ACT_PASSWORD_CHILD_SUBMIT), c.enabled);
    }
}

TEST_F(ActLoginPasswordTest, TabGoesCurrentNewConfirmationAndShiftTabBack) {
    ASSERT_TRUE(Focused(ACT_PASSWORD_CHILD_CURRENT));
    for (uint32_t next : {ACT_PASSWORD_CHILD_NEW, ACT_PASSWORD_CHILD_CONFIRM, ACT_PASSWORD_CHILD_CURRENT}) {
        PressCode(kActPasswordTestTab);
        EXPECT_TRUE(Focused(next)) << next;
    }
    for (uint32_t back : {ACT_PASSWORD_CHILD_CONFIRM, ACT_PASSWORD_CHILD_NEW, ACT_PASSWORD_CHILD_CURRENT}) {
        PressCode(kActPasswordTestTab, EVT_OS_MOD_SHIFT);
        EXPECT_TRUE(Focused(back)) << back;
    }
}

// Both passwords arrive whole, however long; then the fields are empty,
// the button waits again and the current password has the focus.
TEST_F(ActLoginPasswordTest, SubmitHandsOnBothWholePasswordsAndEmptiesTheFields) {
    const std::u16string current = u"the current one of twenty-five";
    const std::u16string next = u"a new password well past sixteen characters";
    std::u16string heardCurrent, heardNext;
    s_ctlTextTestActions[ACT_PASSWORD_NOTIFY_SUBMIT] = [&] {
        const auto* change = static_cast<const ActPasswordChange*>(s_ctlTextTestData);
        heardCurrent = change->current;
        heardNext = change->next;
    };
    TypeInto(ACT_PASSWORD_CHILD_CURRENT, current);
    TypeInto(ACT_PASSWORD_CHILD_NEW, next);
    TypeInto(ACT_PASSWORD_CHILD_CONFIRM, next);
    ASSERT_TRUE(Enabled(ACT_PASSWORD_CHILD_SUBMIT));
    CtlBtnClick(Part(ACT_PASSWORD_CHILD_SUBMIT));
    EXPECT_EQ(heardCurrent, current);
    EXPECT_EQ(heardNext, next);
    for (uint32_t code : {ACT_PASSWORD_CHILD_CURRENT, ACT_PASSWORD_CHILD_NEW, ACT_PASSWORD_CHILD_CONFIRM})
        EXPECT_EQ(CtlGetMsg76(Part(code)), 0u) << code;
    EXPECT_FALSE(Enabled(ACT_PASSWORD_CHILD_SUBMIT));
    EXPECT_TRUE(Focused(ACT_PASSWORD_CHILD_CURRENT));
}

TEST_F(ActLoginPasswordTest, ThePanelIsAtLeastFourHundredWide) {
    EXPECT_GE(FrameGetNativeSize(m_panel).x, 400.0f);
}
