#include "Game/Ui/Widgets/User/UsrStatus.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/User/UsrTestUtil.h"

#include <gtest/gtest.h>

namespace {

using Ui::User::IStatus;
using Ui::User::USER_STATUS_NONE;

constexpr uint32_t kIcon = 0;
constexpr uint32_t kText = Ui::User::USER_STATUS_STYLE_NAME;
constexpr uint32_t kTextLong = Ui::User::USER_STATUS_STYLE_NAME | Ui::User::USER_STATUS_STYLE_LONG_OFFLINE;
constexpr uint32_t kNotRepresenting = Ui::User::USER_STATUS_FLAG_NOT_REPRESENTING;
constexpr uint32_t kEnemy = Ui::User::USER_STATUS_FLAG_ENEMY_WVW;

class UsrStatusTest : public CUserTestBase {
protected:
    static IStatus* Status(uint32_t frame) { return CtlInstanceFromFrame<IStatus>(frame); }
    // The status widget inside the frame's open tool tip, or 0.
    static uint32_t ToolTipStatus(uint32_t frame) {
        const uint32_t dialog = FrameGetChild(frame, Ui::User::USER_STATUS_CHILD_TOOL_TIP);
        uint32_t content = 0;
        if (dialog)
            FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        return content;
    }
    Vec2 CentreOf(uint32_t frame) const {
        const Vec2 size = FrameGetSize(frame);
        return FrameLocalToScreen(frame, {size.x / 2, size.y / 2});
    }
};

// Each status has its name; offline has a long form; a status the portal
// should never send (past the table) is named offline; the first flag set
// adds its note.
TEST_F(UsrStatusTest, NamesEachStatusWithTheNoteOfItsFirstFlag) {
    struct Case {
        uint32_t status;
        uint32_t flags;
        bool longOffline;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, false, "18138"},
        {0, 0, true, "181313"},
        {1, 0, false, "18141"},
        {1, 0, true, "18141"},
        {2, 0, false, "18139"},
        {3, 0, false, "49787(l1='Looking for Group')"},
        {4, 0, false, "18138"},
        {7, 0, false, "18138"},
        {0xFFFFFFFF, 0, true, "181313"},
        {2, kNotRepresenting, false, "18139+49787(l1=' (Not Representing)')"},
        {2, kEnemy, false, "18139+49787(l1=' (Enemy WVW Combatant)')"},
        {1, kNotRepresenting | kEnemy, false, "18141+49787(l1=' (Not Representing)')"},
        {2, 4, false, "18139"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " flags " << c.flags);
        EXPECT_EQ(Rendered(Ui::User::UserStatusNameText(c.status, c.flags, c.longOffline)), c.name);
    }
}

// Colours and sort weights: online and looking for group first, then
// offline, away, and no status last; a status past the table is offline.
TEST_F(UsrStatusTest, ColoursAndWeightsByStatus) {
    struct Case {
        uint32_t status;
        uint32_t kept;
        uint32_t color;
        uint32_t weight;
    };
    const Case cases[] = {
        {0, 0, 0xFF808080, 10}, {1, 1, 0xFFFFA500, 20}, {2, 2, 0xFF00FF00, 0}, {3, 3, 0xFF2099F2, 0},
        {4, 4, 0x00000000, 30}, {5, 0, 0xFF808080, 10}, {0x80000000, 0, 0xFF808080, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(Ui::User::UserStatusClamp(c.status), c.kept);
        EXPECT_EQ(Ui::User::UserStatusColor(c.status), c.color);
        EXPECT_EQ(Ui::User::UserStatusSortWeight(c.status), c.weight);
    }
}

// Text mode shows the name of what it was given, keeps the flags and
// shows a status past the table as offline.
TEST_F(UsrStatusTest, TextModeShowsTheNameItWasGiven) {
    struct Case {
        uint32_t style;
        uint32_t status;
        uint32_t flags;
        uint32_t kept;
        const char* shown;
    };
    const Case cases[] = {
        {kText, 2, 0, 2, "18139"},
        {kText, 0, 0, 0, "18138"},
        {kTextLong, 0, 0, 0, "181313"},
        {kText, 9, 0, 0, "18138"},
        {kText, 3, kEnemy, 3, "49787(l1='Looking for Group')+49787(l1=' (Enemy WVW Combatant)')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const uint32_t frame = Make(UserStatusProc, c.style);
        EXPECT_EQ(Status(frame)->GetStatus(), USER_STATUS_NONE) << "no status before the first";
        Status(frame)->SetStatus(c.status, c.flags);
        Advance();
        EXPECT_EQ(Status(frame)->GetStatus(), c.kept);
        EXPECT_EQ(Status(frame)->GetFlags(), c.flags);
        EXPECT_EQ(Shown(FrameGetChild(frame, Ui::User::USER_STATUS_CHILD_NAME)), c.shown);
        EXPECT_GT(FrameGetNativeSize(frame).x, 0) << "as wide as its name";
        FrameDestroy(frame);
    }
}

// The icon is 16 by 16 and has no text; it hears the mouse only with a
// status, and its tool tip names the status (in the long form when the
// icon asks for it).
TEST_F(UsrStatusTest, IconOpensAToolTipNamingItsStatusOnlyWithAStatus) {
    struct Case {
        uint32_t style;
        uint32_t status;
        uint32_t flags;
        const char* tip;
    };
    const Case cases[] = {
        {kIcon, 2, 0, "18139"},
        {kIcon, 1, kNotRepresenting, "18141+49787(l1=' (Not Representing)')"},
        {Ui::User::USER_STATUS_STYLE_LONG_OFFLINE, 0, 0, "181313"},
        {kIcon, USER_STATUS_NONE, 0, nullptr},
        {kIcon, 6, 0, "18138"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const uint32_t icon = Make(UserStatusProc, c.style);
        EXPECT_EQ(FrameGetNativeSize(icon).x, Ui::User::USER_STATUS_ICON_SIZE);
        EXPECT_EQ(FrameGetNativeSize(icon).y, Ui::User::USER_STATUS_ICON_SIZE);
        EXPECT_FALSE(FrameGetChild(icon, Ui::User::USER_STATUS_CHILD_NAME));
        Status(icon)->SetStatus(c.status, c.flags);
        Move({1, 1});
        Advance();
        Move(CentreOf(icon));
        Advance();
        const uint32_t tip = ToolTipStatus(icon);
        if (!c.tip) {
            EXPECT_NE(FrameGetMouseOver(), icon) << "no status takes no mouse";
            EXPECT_FALSE(tip);
        } else {
            EXPECT_EQ(FrameGetMouseOver(), icon);
            ASSERT_TRUE(tip);
            EXPECT_TRUE(FrameTestStyles(tip, Ui::User::USER_STATUS_STYLE_NAME));
            EXPECT_EQ(Shown(FrameGetChild(tip, Ui::User::USER_STATUS_CHILD_NAME)), c.tip);
        }
        Move({1, 1});
        Advance();
        FrameDestroy(icon);
    }
}

// An open tool tip follows the icon's later statuses.
TEST_F(UsrStatusTest, OpenToolTipFollowsTheIcon) {
    const uint32_t icon = Make(UserStatusProc, kIcon);
    Status(icon)->SetStatus(2, 0);
    Move(CentreOf(icon));
    Advance();
    const uint32_t tip = ToolTipStatus(icon);
    ASSERT_TRUE(tip);
    Status(icon)->SetStatus(1, kEnemy);
    Advance();
    EXPECT_EQ(Status(tip)->GetStatus(), 1u);
    EXPECT_EQ(Status(tip)->GetFlags(), kEnemy);
    EXPECT_EQ(Shown(FrameGetChild(tip, Ui::User::USER_STATUS_CHILD_NAME)), "18141+49787(l1=' (Enemy WVW Combatant)')");
}

}  // namespace
