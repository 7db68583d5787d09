// The generic context menu: its entries (one per command, no twins), the
// owner told of the chosen and the hovered command, a disabled entry, the
// menu closing itself after a choice, its size and its following texts
// that arrive late, its placement hanging down from the point and kept on
// the screen, a new menu in place of the old one, and a menu hosted in
// another. The entries on their own: what one without an owner tells its
// parent.

#include "Game/Ui/Widgets/ContextMenu/CmInt.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The notifications the owner heard of: {id, param}.
std::vector<std::pair<uint32_t, uint32_t>> s_cmIntTestHeard;

// Destroy notices are left out, because menus close themselves in these tests and the notices
// would spoil the exact lists of what was heard. Messages of all kinds still go on to the default
// procedure.
void CmIntTestOwnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId != FRAME_NOTIFY_DESTROY)
            s_cmIntTestHeard.push_back({notify->notifyId, notify->param});
    }
    FrameDefProc(hdr, param, out);
}

class CmIntTest : public CCtlSkinTestBase {
public:
    // The list of notifications is shared by the whole test program, so it is emptied before and
    // after each test.
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        s_cmIntTestHeard.clear();
        m_owner = FrameCreate(m_parent, 0, 4, CmIntTestOwnerProc, nullptr);
        FrameSetRect(m_owner, {0, 0, 400, 400});
    }
    void TearDown() override {
        s_cmIntTestHeard.clear();
        CCtlSkinTestBase::TearDown();
    }

    static void Hover(uint32_t entry, bool entered) {
        // The flag is sent as the pointer value itself, 1 or 0, which is how the entry tells
        // entering from leaving.
        FrameDeliver(FrameIdGet(entry), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(uintptr_t(entered)), nullptr);
    }
    static void Release(uint32_t entry) {
        FrameMouseMsg msg = {};
        // Without this mark the entry would take the release for one outside itself and ignore it.
        msg.inside = 1;
        FrameDeliver(FrameIdGet(entry), FRAME_MSG_MOUSE_UP, &msg, nullptr);
    }
    uint32_t Heard(uint32_t notifyId) const {
        uint32_t count = 0;
        // The comparison adds 1 for each notification with the wanted id, whatever its command.
        for (const auto& [id, param] : s_cmIntTestHeard)
            count += id == notifyId;
        return count;
    }

    uint32_t m_owner = 0;
};

}  // namespace

TEST_F(CmIntTest, EntriesTellTheOwnerTheirCommand) {
    const uint32_t menu = ContextMenuCreate(m_owner, 1);
    ContextMenuInit(menu, 7, TextGetCoded(1), 0);
    ContextMenuInit(menu, 2, TextGetCoded(2), CONTEXT_MENU_ENTRY_DISABLED);
    // A second entry for command 7, with another text, must be refused; that is why the count
    // below is 2 and not 3.
    ContextMenuInit(menu, 7, TextGetCoded(3), 0);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IContextMenu>(menu)->GetEntryCount(), 2u);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(menu, 2)));

    // Hanging down from the point means that the point's y becomes the menu's top edge, y1, and
    // the height is taken off below it.
    ContextMenuPlace(menu, {100, 300});
    Advance();
    const FrameRect placed = FrameGetRect(menu);
    const Vec2 size = FrameGetNativeSize(menu);
    EXPECT_EQ(placed.x0, 100);
    EXPECT_EQ(placed.y1, 300);
    EXPECT_EQ(placed.y0, 300 - size.y);
    // The first entry on top.
    EXPECT_GT(FrameGetRect(FrameGetChild(menu, 7)).y0, FrameGetRect(FrameGetChild(menu, 2)).y0);

    // This comes after the checks on rectangles, since the release destroys the menu and its
    // entries.
    Release(FrameGetChild(menu, 7));
    // Comparing the whole list also proves that the click brought no hover notice and told the
    // choice just once.
    EXPECT_EQ(s_cmIntTestHeard, (std::vector<std::pair<uint32_t, uint32_t>>{{CONTEXT_MENU_NOTIFY_CHOSEN, 7}}));
    // The menu closed itself after the choice.
    EXPECT_EQ(FrameGetChild(m_owner, 1), 0u);

    // A new menu replaces the old one.
    const uint32_t first = ContextMenuCreate(m_owner, 1);
    // Both menus use code 1 of the same owner, so making the second must invalidate the first and
    // start without entries.
    const uint32_t again = ContextMenuCreate(m_owner, 1);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(FrameGetChild(m_owner, 1), again);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IContextMenu>(again)->GetEntryCount(), 0u);
}

TEST_F(CmIntTest, ADisabledEntryGivesNoChoiceAndTheMenuStaysOpen) {
    const uint32_t menu = ContextMenuCreate(m_owner, 1);
    // The number serves as command and as flags at once, giving entries 0, 1 and 2. Entry 1 shows
    // that another flag bit does not disable; entry 2 is the disabled one.
    for (uint32_t flags : {0u, 1u, uint32_t(CONTEXT_MENU_ENTRY_DISABLED)})
        ContextMenuInit(menu, flags, TextGetCoded(1), flags);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(menu, 0)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(menu, 1)));
    Release(FrameGetChild(menu, CONTEXT_MENU_ENTRY_DISABLED));
    EXPECT_EQ(Heard(CONTEXT_MENU_NOTIFY_CHOSEN), 0u);
    // The menu closes itself as part of handling a click, so an entry that reports none must leave
    // it standing.
    EXPECT_EQ(FrameGetChild(m_owner, 1), menu);
}

TEST_F(CmIntTest, HoveringTellsTheOwnerOnEnteringOnly) {
    const uint32_t menu = ContextMenuCreate(m_owner, 1);
    ContextMenuInit(menu, 5, TextGetCoded(1), 0);
    const uint32_t entry = FrameGetChild(menu, 5);
    Hover(entry, true);
    // Leaving reaches the menu as well but is not passed on to the parent, so one notification is
    // expected for the two calls.
    Hover(entry, false);
    EXPECT_EQ(s_cmIntTestHeard, (std::vector<std::pair<uint32_t, uint32_t>>{{CONTEXT_MENU_NOTIFY_HOVER, 5}}));
    // The icon shows its hover art only while the mouse is over the entry.
    auto* icon = CtlInstanceFromFrame<Ui::ContextMenu::IIcon>(FrameGetChild(entry, 1));
    EXPECT_FALSE(icon->IsHover());
    // Entering again shows that the icon's flag follows the mouse in both directions, not just on
    // the first visit.
    Hover(entry, true);
    EXPECT_TRUE(icon->IsHover());
}

TEST_F(CmIntTest, AMenuIsAtLeast125WideAndStacksItsEntriesFiveApart) {
    const uint32_t menu = ContextMenuCreate(m_owner, 1);
    // An empty text brings out the lower limits: whatever the entry asks for, the menu starts from
    // 125 wide and the entry from 20 high.
    ContextMenuInit(menu, 1, u"", 0);
    EXPECT_EQ(FrameGetNativeSize(menu).x, CONTEXT_MENU_MIN_WIDTH);
    const float one = FrameGetNativeSize(menu).y;
    EXPECT_GE(one, CONTEXT_MENU_ENTRY_MIN_TEXT_HEIGHT);
    ContextMenuInit(menu, 2, u"", 0);
    ContextMenuInit(menu, 3, u"", 0);
    // Three entries have two gaps between them. With entries 20 high that is 3 * 20 + 2 * 5 = 70.
    EXPECT_EQ(FrameGetNativeSize(menu).y, 3 * one + 2 * CONTEXT_MENU_ENTRY_SPACING);

    ContextMenuPlace(menu, {10, 390});
    Advance();
    const FrameRect top = FrameGetRect(FrameGetChild(menu, 1));
    const FrameRect middle = FrameGetRect(FrameGetChild(menu, 2));
    // The upper entry's bottom edge is its y0 and the lower entry's top edge is its y1, so the gap
    // is the first minus the second.
    EXPECT_EQ(top.y0 - middle.y1, CONTEXT_MENU_ENTRY_SPACING);
    // The entry takes the menu's full width, 125, although its own minimum is 75.
    EXPECT_EQ(top.x1 - top.x0, CONTEXT_MENU_MIN_WIDTH);
}

TEST_F(CmIntTest, AMenuFollowsItsEntriesTextsThatArriveLate) {
    const uint32_t menu = ContextMenuCreate(m_owner, 1);
    ContextMenuInit(menu, 1, u"", 0);
    ContextMenuInit(menu, 2, u"", 0);
    ContextMenuPlace(menu, {40, 350});
    Advance();
    const FrameRect before = FrameGetRect(menu);
    // Makes sure the menu really was placed at the minimum width, so that the growth further down
    // is due to the new text.
    EXPECT_EQ(before.x1 - before.x0, CONTEXT_MENU_MIN_WIDTH);
    // The entry's text shows a long text only now.
    CtlTextSetRawText(FrameGetChild(FrameGetChild(menu, 2), 2), u"A much longer entry text than the menu was placed for");
    Advance();
    Advance();
    const FrameRect after = FrameGetRect(menu);
    EXPECT_GT(after.x1 - after.x0, CONTEXT_MENU_MIN_WIDTH);
    // Half a pixel is also the difference the menu itself accepts before it changes its rectangle.
    EXPECT_NEAR(after.x1 - after.x0, FrameGetNativeSize(menu).x, 0.5f);
    // The left edge and the top edge hold still, so any growth goes to the right and down.
    EXPECT_EQ(after.x0, before.x0);
    EXPECT_EQ(after.y1, before.y1) << "its top-left corner stays";
    // The entry is laid out from 0 within the menu, while the menu stands at x 40; the right edges
    // can be compared because FrameGetRect gives both in the same coordinates.
    EXPECT_EQ(FrameGetRect(FrameGetChild(menu, 2)).x1, after.x1) << "the entries as wide as the menu";
}

TEST_F(CmIntTest, AHostedMenuIsNoPopupOfItsOwnAndReplacesTheOldOne) {
    // The host uses the recording procedure too, since a menu tells its direct parent, here the
    // host and not the owner.
    const uint32_t host = FrameCreate(m_owner, 0, 2, CmIntTestOwnerProc, nullptr);
    const uint32_t first = ContextMenuCreateChild(host, 0);
    const uint32_t menu = ContextMenuCreateChild(host, 0);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(FrameGetChild(host, 0), menu);
    EXPECT_FALSE(FrameTestStyles(menu, FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL));
    ContextMenuInit(menu, 4, TextGetCoded(1), 0);
    Release(FrameGetChild(menu, 4));
    EXPECT_EQ(s_cmIntTestHeard, (std::vector<std::pair<uint32_t, uint32_t>>{{CONTEXT_MENU_NOTIFY_CHOSEN, 4}}));
    // A hosted menu closes itself after a choice just like a popup, so the host is left without a
    // child of this code.
    EXPECT_EQ(FrameGetChild(host, 0), 0u);
}

// The placement is arithmetic on its arguments alone, so this needs no frames and no fixture.
TEST(CmIntPlacementTest, MenusHangDownRightAndStayOnTheScreen) {
    struct Case {
        const char* name;
        Vec2 point;
        Vec2 size;
        FrameRect expected;
    };
    const Vec2 screen = {800, 600};
    // Expected rectangles are {x0, y0, x1, y1} with y pointing up. For the bottom right corner,
    // 780 + 150 is past 800, so x0 = 630, and 10 - 80 is below 0, so y1 = 90. The exact fit
    // reaches 800 and 0 without passing them and is not moved. The menu 750 wide would turn to x =
    // -650 and is held at 0.
    const Case cases[] = {
        {"inside", {100, 500}, {150, 80}, {100, 420, 250, 500}},
        {"right edge: to the left", {700, 500}, {150, 80}, {550, 420, 700, 500}},
        {"bottom edge: above", {100, 40}, {150, 80}, {100, 40, 250, 120}},
        {"bottom right corner", {780, 10}, {150, 80}, {630, 10, 780, 90}},
        {"exactly fits", {650, 80}, {150, 80}, {650, 0, 800, 80}},
        {"wider than the point's left side: at the left edge", {100, 300}, {750, 80}, {0, 220, 750, 300}},
        {"larger than the screen: its top-left in sight", {400, 300}, {900, 700}, {0, -100, 900, 600}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as all cases share the same four checks.
        SCOPED_TRACE(c.name);
        const FrameRect placed = ContextMenuPlacement(c.point, c.size, screen);
        EXPECT_EQ(placed.x0, c.expected.x0);
        EXPECT_EQ(placed.y0, c.expected.y0);
        EXPECT_EQ(placed.x1, c.expected.x1);
        EXPECT_EQ(placed.y1, c.expected.y1);
    }
}

TEST_F(CmIntTest, PlacingTheChildOfACodeNeedsAParent) {
    const uint32_t menu = ContextMenuCreate(m_owner, 3);
    ContextMenuInit(menu, 1, TextGetCoded(1), 0);
    // The menu is found through its parent and code 3; its own id is not passed.
    ContextMenuPlaceChild(m_owner, 3, {50, 200});
    Advance();
    EXPECT_EQ(FrameGetRect(menu).x0, 50);
    // No child of the code: nothing happens.
    ContextMenuPlaceChild(m_owner, 9, {50, 200});
    // From here on asserts are expected. The missing child above is tried before the catcher
    // exists, since it is not supposed to assert.
    CAssertCatcher catcher;
    ContextMenuPlaceChild(0, 3, {50, 200});
    // After the assert the function must also return, as there is no frame with id 0 to measure or
    // move.
    ContextMenuPlace(0, {50, 200});
    EXPECT_TRUE(catcher.Saw("parentFrameId"));
    EXPECT_TRUE(catcher.Saw("menuFrameId"));
}

TEST_F(CmIntTest, AnEntryWithoutAnOwnerTellsItsParent) {
    ContextMenuEntryContent content = {TextGetCoded(1), CONTEXT_MENU_ART_ICON, CONTEXT_MENU_ART_ICON_HOVER};
    // Style 0 has no notify bit, so the create parameter is read as the entry's content and not as
    // an owner.
    const uint32_t entry = FrameCreate(m_owner, 0, 6, ContextMenuEntryProc, &content);
    Hover(entry, true);
    Hover(entry, false);
    Release(entry);
    // The second number is 6, the entry's own child code under the owner. Nobody closes the entry
    // after the click, so its size can still be read below.
    EXPECT_EQ(s_cmIntTestHeard, (std::vector<std::pair<uint32_t, uint32_t>>{{CONTEXT_MENU_ENTRY_NOTIFY_ENTERED, 6},
                                                                            {CONTEXT_MENU_ENTRY_NOTIFY_LEFT, 6},
                                                                            {CONTEXT_MENU_ENTRY_NOTIFY_CLICKED, 6}}));
    // Its natural size: the icon, the text between two margins, at least 75
    // by 20.
    const Vec2 size = FrameGetNativeSize(entry);
    EXPECT_GE(size.x, CONTEXT_MENU_ENTRY_MIN_WIDTH);
    EXPECT_GE(size.y, CONTEXT_MENU_ENTRY_MIN_TEXT_HEIGHT);

    CAssertCatcher catcher;
    // With neither an owner nor a content the entry asserts and stays without parts.
    FrameCreate(m_owner, 0, 8, ContextMenuEntryProc, nullptr);
    EXPECT_TRUE(catcher.Saw("msg.createParam"));
    // 80 is neither of the two highlight messages, 72 and 73, so it must reach the assert.
    FrameSendMsg(entry, 80, nullptr, nullptr);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'hdr.msgId'"));
}
