#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"

#include "Engine/Controls/CtlText.h"

#include "Game/Ui/Widgets/Contacts/CntSelectEntry.h"
#include "Game/Ui/Widgets/Contacts/CntTestUtil.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using Ui::Contacts::IStatusSelect;

constexpr uint32_t kBound = 0x190;
constexpr uint32_t kLogin = 0x2B0;

class CntStatusSelectTest : public CContactsTestBase {
protected:
    uint32_t MakeSelect(uint32_t style) {
        m_select = Make(StatusSelectProc, style);
        return m_select;
    }
    IStatusSelect* Select() const { return CtlInstanceFromFrame<IStatusSelect>(m_select); }
    uint32_t DropList() const { return FrameGetChild(m_select, Ui::Contacts::STATUS_SELECT_CHILD_DROP_LIST); }
    std::vector<uint32_t> Offered() const {
        std::vector<uint32_t> offered;
        for (uint32_t status = 0; status < 6; ++status) {
            if (CtlDropListHasEntry(DropList(), status))
                offered.push_back(status);
        }
        return offered;
    }
    // The user's pick in the popup: the drop list selects and says so.
    void Pick(uint32_t status) const {
        CtlDropListSelect(DropList(), status);
        FrameNotify(DropList(), CTL_DROP_LIST_NOTIFY_SELECTION, 1, nullptr);
    }

    uint32_t m_select = 0;
};

// Looking for group is offered only in the game, connected, outside the
// login scene; the selection starts at the client user's status when bound,
// at the default status otherwise, and at the default status for a status
// not offered (the login panel's stored 3).
TEST_F(CntStatusSelectTest, OffersAndStartsByTheSceneTheConnectionAndTheStyle) {
    struct Case {
        const char* name;
        uint32_t scene;
        bool connected;
        uint32_t style;
        uint32_t ownStatus;
        std::vector<uint32_t> offered;
        uint32_t selected;
    };
    const Case cases[] = {
        {"login panel, stored 3", VIEW_LOGIN, true, kLogin, 3, {0, 1, 2}, 2},
        {"contacts in the game", VIEW_GAMEPLAY, true, kBound, 3, {0, 1, 2, 3}, 3},
        {"contacts, not connected", VIEW_GAMEPLAY, false, kBound, 3, {0, 1, 2}, 2},
        {"contacts, own status 1", VIEW_GAMEPLAY, true, kBound, 1, {0, 1, 2, 3}, 1},
        {"unbound ignores the own status", VIEW_GAMEPLAY, true, 0x10, 0, {0, 1, 2, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScene(c.scene);
        MsCliSetPlayerConnected(c.connected);
        m_portal.own.status = c.ownStatus;
        MakeSelect(c.style);
        EXPECT_EQ(Offered(), c.offered);
        EXPECT_EQ(Select()->GetStatus(), c.selected);
        EXPECT_EQ(Select()->GetSelectedEntry(), c.selected);
        EXPECT_EQ(m_portal.listeners.size(), (c.style & Ui::Contacts::STATUS_SELECT_STYLE_BOUND) ? 1u : 0u);
        FrameDestroy(m_select);
        EXPECT_TRUE(m_portal.listeners.empty()) << "the selector stopped listening";
        EXPECT_TRUE(m_portal.Take().empty()) << "the first selection sends nothing";
    }
}

TEST_F(CntStatusSelectTest, BoundWithoutClientUserAssertsAndStartsAtTheDefault) {
    m_portal.clientUser = nullptr;
    CAssertCatcher asserts;
    MakeSelect(kBound);
    EXPECT_TRUE(asserts.Saw("clientUser"));
    EXPECT_EQ(Select()->GetStatus(), PortalClient::PORTAL_STATUS_DEFAULT);
}

// A pick sets the player's status only when bound and only when it
// differs; the owner hears of every pick.
TEST_F(CntStatusSelectTest, PicksSetTheStatusOnlyWhenBoundAndChanged) {
    struct Case {
        const char* name;
        uint32_t style;
        uint32_t pick;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"bound, new status", kBound, 1, {"SetStatus 1"}},
        {"bound, the status it has", kBound, 2, {}},
        {"unbound", kLogin, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSelect(c.style);
        Notices();
        Pick(c.pick);
        EXPECT_EQ(m_portal.Take(), c.requests);
        EXPECT_EQ(Notices(), (CtlDialogTestNotices{{Ui::Contacts::STATUS_SELECT_NOTIFY_PICKED, c.pick}}));
        // A selection by the program is no pick.
        CtlDropListSelect(DropList(), 0);
        EXPECT_TRUE(m_portal.Take().empty());
        EXPECT_TRUE(Notices().empty());
        FrameDestroy(m_select);
    }
}

// The bound selector follows the portal's reports of the client user, and
// of no other user.
TEST_F(CntStatusSelectTest, BoundSelectorFollowsTheClientUser) {
    MsCliSetPlayerConnected(true);
    MakeSelect(kBound);
    CContactsTestUser other(false, u"Kx2:Bob.1", 0);
    m_portal.Changed(&other);
    EXPECT_EQ(Select()->GetStatus(), 2u);
    m_portal.own.status = 0;
    m_portal.Changed(&m_portal.own);
    EXPECT_EQ(Select()->GetStatus(), 0u);
    m_portal.own.status = 3;
    m_portal.Changed(&m_portal.own);
    EXPECT_EQ(Select()->GetStatus(), 3u);
    EXPECT_TRUE(m_portal.Take().empty()) << "following the portal sends nothing back";
    EXPECT_TRUE(Notices().empty());
}

// Entries and statuses that are not offered are refused and change
// nothing.
TEST_F(CntStatusSelectTest, EntriesAndStatusesOutsideTheListAreRefused) {
    SetScene(VIEW_LOGIN);
    MakeSelect(kLogin);
    Select()->SelectEntry(1);
    EXPECT_EQ(Select()->GetStatus(), 1u);
    EXPECT_EQ(Select()->GetSelectedEntry(), 1u);
    Select()->SetStatus(0);
    EXPECT_EQ(Select()->GetSelectedEntry(), 0u);
    CAssertCatcher asserts;
    Select()->SelectEntry(3);
    Select()->SetStatus(3);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index < m_count", "status is offered"}));
    EXPECT_EQ(Select()->GetStatus(), 0u);
}

// An entry shows the icon, and the name unless it is a full-size
// selector's label; only the popup's entries take the mouse, and they
// report hovering and the choice to the drop list.
TEST_F(CntStatusSelectTest, EntryChildrenAndMouseFollowItsStyle) {
    struct Case {
        uint32_t style;
        bool name;
        bool mouse;
    };
    const Case cases[] = {{0, true, true}, {0x200, true, true}, {0x100, false, false}, {0x300, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Ui::Contacts::SelectEntryRecord record{1};
        const uint32_t entry = Make(SelectEntryProc, c.style, &record);
        const uint32_t icon = FrameGetChild(entry, Ui::Contacts::SELECT_ENTRY_CHILD_ICON);
        const uint32_t name = FrameGetChild(entry, Ui::Contacts::SELECT_ENTRY_CHILD_NAME);
        ASSERT_TRUE(icon);
        EXPECT_EQ(CtlInstanceFromFrame<Ui::User::IStatus>(icon)->GetStatus(), 1u);
        EXPECT_FALSE(FrameTestStyles(icon, Ui::User::USER_STATUS_STYLE_NAME));
        EXPECT_EQ(name != 0, c.name);
        if (name) {
            EXPECT_EQ(CtlInstanceFromFrame<Ui::User::IStatus>(name)->GetStatus(), 1u);
            EXPECT_TRUE(FrameTestStyles(name, Ui::User::USER_STATUS_STYLE_NAME));
        }
        // The icon takes no pointer: its tool tip would close the popup.
        const FrameRect iconRect = FrameLocalToScreenRect(icon, {0, 0, FrameGetSize(icon).x, FrameGetSize(icon).y});
        Move({(iconRect.x0 + iconRect.x1) / 2, (iconRect.y0 + iconRect.y1) / 2});
        EXPECT_NE(FrameGetMouseOver(), icon);
        const FrameRect rect = FrameLocalToScreenRect(entry, {0, 0, FrameGetSize(entry).x, FrameGetSize(entry).y});
        Move({1, 1});
        Notices();
        Click({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
        const CtlDialogTestNotices heard = Notices();
        const bool picked = std::count(heard.begin(), heard.end(), CtlTextTestNotify{3, 0}) == 1;
        const bool hovered = std::count(heard.begin(), heard.end(), CtlTextTestNotify{4, 1}) == 1;
        EXPECT_EQ(picked, c.mouse);
        EXPECT_EQ(hovered, c.mouse);
        FrameDestroy(entry);
    }
}

// The drop list's popup hangs below the box, above it when the screen has
// no room below, and a pick in it reaches the owner as the user's.
TEST_F(CntStatusSelectTest, PopupHangsWhereTheScreenHasRoom) {
    struct Case {
        const char* name;
        float y;
        bool below;
    };
    const Case cases[] = {{"room below", 500, true}, {"at the bottom", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSelect(kLogin);
        FrameSetPosAndSize(m_select, {100, c.y}, {0, 0});
        Advance();
        const FrameRect box = FrameLocalToScreenRect(DropList(), {0, 0, FrameGetSize(DropList()).x,
                                                                  FrameGetSize(DropList()).y});
        Click({(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2});
        Advance();
        ASSERT_TRUE(CtlDropListIsOpen(DropList()));
        const uint32_t popup = FrameGetChild(DropList(), CTL_DROP_LIST_CHILD_POPUP);
        const Vec2 size = FrameGetSize(popup);
        const FrameRect rect = FrameLocalToScreenRect(popup, {0, 0, size.x, size.y});
        EXPECT_EQ(rect.y1 <= box.y0 + 0.5f, c.below);
        EXPECT_EQ(rect.y0 >= box.y1 - 0.5f, !c.below);
        EXPECT_GE(rect.x1 - rect.x0, box.x1 - box.x0 - 0.5f);
        FrameDestroy(m_select);
    }
}

}  // namespace

// A status's name tells the frames that size to it when its text changes:
// the drop list's label, made with the login panel, takes its name's width
// even when the name's text comes after the first layout (its decode
// waits for the text data on a busy machine).
TEST_F(CntStatusSelectTest, AStatusNameThatChangesResizesWhatHoldsIt) {
    const uint32_t status = Make(UserStatusProc, uint32_t(Ui::User::USER_STATUS_STYLE_NAME) |
                                                     FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT);
    const float first = FrameGetNativeSizeFit(status, {1000, 1000}).x;
    CtlTextSetRawText(FrameGetChild(status, 0), u"A name that came late and is long");
    EXPECT_GT(FrameGetNativeSizeFit(status, {1000, 1000}).x, first + 50);
}
