// The change-password panel: its submit button's rule, Tab's order, the
// fields that take as much of a password as the portal's change, and the
// submit's notification with both passwords, after which every field is
// empty.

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
        {u"fifteen-chars-1", u"fifteen-chars-1", true},
        {u"fifteen-chars-1", u"fifteen-chars-", false},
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

// Both passwords arrive whole, the longest the portal changes too; then the
// fields are empty, the button waits again and the current password has
// the focus.
TEST_F(ActLoginPasswordTest, SubmitHandsOnBothWholePasswordsAndEmptiesTheFields) {
    const std::u16string current = u"current-fifteen";
    const std::u16string next = u"the new fifteen";
    ASSERT_EQ(next.size(), ACT_PASSWORD_CHARS - 1u);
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

// The portal refuses a password change over its limit: each field takes
// no more, so what the panel hands on is never refused for its length.
TEST_F(ActLoginPasswordTest, EachFieldTakesNoMoreThanThePortalChanges) {
    ASSERT_EQ(ACT_PASSWORD_CHARS, uint32_t(PORTAL_CLI_PASSWORD_CHARS));
    const std::u16string typed = u"a password well past the portal's fifteen characters";
    const std::u16string taken = typed.substr(0, PORTAL_CLI_PASSWORD_CHARS - 1);
    for (uint32_t code : {ACT_PASSWORD_CHILD_CURRENT, ACT_PASSWORD_CHILD_NEW, ACT_PASSWORD_CHILD_CONFIRM}) {
        SCOPED_TRACE(code);
        TypeInto(code, typed);
        EXPECT_EQ(CtlGetMsg76(Part(code)), taken.size());
    }
    std::u16string heardCurrent, heardNext;
    s_ctlTextTestActions[ACT_PASSWORD_NOTIFY_SUBMIT] = [&] {
        const auto* change = static_cast<const ActPasswordChange*>(s_ctlTextTestData);
        heardCurrent = change->current;
        heardNext = change->next;
    };
    ASSERT_TRUE(Enabled(ACT_PASSWORD_CHILD_SUBMIT));
    CtlBtnClick(Part(ACT_PASSWORD_CHILD_SUBMIT));
    EXPECT_EQ(heardCurrent, taken);
    EXPECT_EQ(heardNext, taken);
}

TEST_F(ActLoginPasswordTest, ThePanelIsAtLeastFourHundredWide) {
    EXPECT_GE(FrameGetNativeSize(m_panel).x, 400.0f);
}
