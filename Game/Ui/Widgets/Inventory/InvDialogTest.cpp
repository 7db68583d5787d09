// The inventory window: its least size and the width that steps with whole
// slot columns, the side bar's bag slots (one per bag slot, added as the
// count grows, however far), side-bar clicks that open a bag's section, the
// page's one-grid and no-money styles, and the view's search and drops on
// its free area.

#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"
#include "Game/Ui/Widgets/Inventory/InvButtonBar.h"
#include "Game/Ui/Widgets/Inventory/InvDialog.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/InsetView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace InvDialogTests {

using Ui::Inventory::IBagSlotFrame;
using Ui::Inventory::CInventoryPage;
using Ui::Inventory::IBagContainerFrame;
using Ui::Inventory::IViewFrame;

constexpr uint32_t INV = ConstItem::LOCATION_INVENTORY;

class InvDialogTest : public CInvWindowTestBase {
protected:
    // The window with the player's inventory; its content frame.
    uint32_t OpenWindow() {
        m_dialog = CtlDialogCreate(m_parent, 0xD04, 5, 0, InvDialogProc, nullptr);
        const uint32_t content = CtlDialogGetPage(m_dialog);
        CtlInstanceFromFrame<Ui::IInventoryDialog>(content)->SetPlayer(&m_player);
        FrameSetPosAndSize(m_dialog, {50, 50}, {700, 600});
        Advance();
        return content;
    }
    static CInventoryPage* Page(uint32_t content) {
        return static_cast<CInventoryPage*>(
            CtlInstanceFromFrame<Ui::Inventory::IInventoryPage>(FrameGetChild(content, INV_DIALOG_CHILD_PAGE)));
    }
    static uint32_t InsetContent(uint32_t page) {
        return CtlInstanceFromFrame<Ui::IInsetView>(FrameGetChild(page, INV_PAGE_CHILD_INSET))->GetContentFrame();
    }
    uint32_t Entry(uint32_t bagIndex) const { return CtlDialogGetSidebarEntry(m_dialog, bagIndex); }
    static Vec2 Sized(uint32_t content, Vec2 proposal) {
        FrameSendMsg(content, CTL_DIALOG_PAGE_MSG_SIZING, &proposal, nullptr);
        return proposal;
    }

    uint32_t m_dialog = 0;
};

struct InvDialogSizeCase {
    Vec2 proposal;
    float minHeight;
};

// Below 250 x 350 the window snaps back; it is never lower than asked.
TEST_F(InvDialogTest, TheWindowKeepsItsLeastSize) {
    const uint32_t content = OpenWindow();
    const InvDialogSizeCase cases[] = {{{10, 10}, 350}, {{249, 349}, 350}, {{400, 500}, 500}, {{800, 900}, 900}};
    for (const InvDialogSizeCase& c : cases) {
        const Vec2 size = Sized(content, c.proposal);
        EXPECT_GE(size.x, INV_DIALOG_MIN_WIDTH) << c.proposal.x;
        EXPECT_GE(size.y, c.minHeight) << c.proposal.y;
    }
}

// The width is the page's fitted width: a few units more do not widen
// it, room for more slot columns does.
TEST_F(InvDialogTest, TheWidthStepsWithWholeSlotColumns) {
    const uint32_t content = OpenWindow();
    const float at600 = Sized(content, {600, 500}).x;
    EXPECT_LE(at600, 600);
    EXPECT_EQ(Sized(content, {603, 500}).x, at600);
    EXPECT_GT(Sized(content, {900, 500}).x, at600);
}

// One bag slot per bag slot of the inventory, each showing its bag.
TEST_F(InvDialogTest, TheSideBarHoldsOneBagSlotPerBagSlot) {
    OpenWindow();
    for (uint32_t bagIndex = 0; bagIndex < CharClient::CHAR_INVENTORY_BAG_SLOTS_INITIAL; ++bagIndex) {
        const uint32_t entry = Entry(bagIndex);
        ASSERT_NE(entry, 0u) << bagIndex;
        const auto* slot = CtlInstanceFromFrame<IBagSlotFrame>(entry);
        EXPECT_EQ(slot->GetBagIndex(), int32_t(bagIndex));
        EXPECT_EQ(slot->GetBag(), m_inventory->GetBagItem(bagIndex)) << bagIndex;
        EXPECT_EQ(FrameIsShown(FrameGetChild(entry, INV_BAG_SLOT_CHILD_IMAGE)), bagIndex < 2) << bagIndex;
    }
    EXPECT_EQ(Entry(CharClient::CHAR_INVENTORY_BAG_SLOTS_INITIAL), 0u);
}

// A count that grows by three at once adds all three entries, each with
// its attention animation; a smaller count takes the entries past it away.
TEST_F(InvDialogTest, EveryNewBagSlotGetsItsEntry) {
    OpenWindow();
    ASSERT_TRUE(m_inventory->SetBagSlotCount(8));
    for (uint32_t bagIndex = 5; bagIndex < 8; ++bagIndex) {
        ASSERT_NE(Entry(bagIndex), 0u) << bagIndex;
        EXPECT_NE(FrameGetChild(Entry(bagIndex), INV_BAG_SLOT_CHILD_ATTENTION), 0u) << bagIndex;
    }
    EXPECT_EQ(FrameGetChild(Entry(0), INV_BAG_SLOT_CHILD_ATTENTION), 0u) << "an old slot stays calm";
    ASSERT_TRUE(m_inventory->SetBagSlotCount(6));
    EXPECT_NE(Entry(5), 0u);
    EXPECT_EQ(Entry(6), 0u);
    EXPECT_EQ(Entry(7), 0u);
}

struct InvSidebarClickCase {
    uint32_t entryCode;
    uint32_t notifyId;
    bool opens;
};

// A click (notification 3) on entries 0 to 7 opens that bag's section,
// which the preference remembers; other notifications and entries do
// nothing.
TEST_F(InvDialogTest, SideBarClicksOpenTheBagsSection) {
    const InvSidebarClickCase cases[] = {{1, INV_BAG_SLOT_NOTIFY_CLICKED, true},
                                         {0, INV_BAG_SLOT_NOTIFY_CLICKED, true},
                                         {1, INV_BAG_SLOT_NOTIFY_CLICKED + 1, false},
                                         {9, INV_BAG_SLOT_NOTIFY_CLICKED, false}};
    for (const InvSidebarClickCase& c : cases) {
        PrefSetValue(PREF_VALUE_BAG_STATE, 0);
        const uint32_t content = OpenWindow();
        const uint32_t bags = InsetContent(FrameGetChild(content, INV_DIALOG_CHILD_PAGE));
        const uint32_t section = FrameGetChild(bags, c.entryCode < 2 ? c.entryCode : 1);
        ASSERT_NE(section, 0u);
        ASSERT_EQ(CtlCollapsibleGetState(section), 0u) << "closed by the saved state";
        FrameNotifyMsg item = {Entry(1), c.entryCode, c.notifyId, 0, nullptr};
        FrameNotifyMsg relayed = {0, CHILD_LIST_SIDEBAR, CTL_FRAME_LIST_NOTIFY_ITEM, 0, &item};
        FrameSendMsg(content, CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY, &relayed, nullptr);
        Advance();
        EXPECT_EQ(CtlCollapsibleGetState(section), c.opens ? 1u : 0u) << c.entryCode << " " << c.notifyId;
        EXPECT_EQ(PrefGetValue(PREF_VALUE_BAG_STATE), c.opens ? 1 << c.entryCode : 0) << "the saved open state";
        FrameDestroy(m_dialog);
    }
}

// The top bar's check box sets the preference; the window rebuilds its
// page as one grid and back, keeping the player.
TEST_F(InvDialogTest, TheOneGridPreferenceRebuildsThePage) {
    const uint32_t content = OpenWindow();
    PrefSetFlag(PREF_FLAG_INVENTORY_ONE_BAG, 1);
    ASSERT_NE(Page(content)->GetGridView(), nullptr);
    EXPECT_EQ(Page(content)->GetGridView()->GetVisibleCount(), 30u);
    PrefSetFlag(PREF_FLAG_INVENTORY_ONE_BAG, 0);
    ASSERT_NE(Page(content)->GetBagContainer(), nullptr);
    EXPECT_NE(Page(content)->GetBagContainer()->GetSectionView(1), nullptr);
}

// A decoder whose text is the coded string itself: a formatted text shows
// its numbers.
class CInvCodedTextDecoder final : public ITextDecoder {
public:
    // Installed while it lives; then the fixture's decoder again.
    explicit CInvCodedTextDecoder(ITextDecoder* previous) : m_previous(previous) { TextSetDecoder(this); }
    ~CInvCodedTextDecoder() { TextSetDecoder(m_previous); }
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned,
               bool) override {
        resultFunc(userData, codedString);
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}

private:
    ITextDecoder* m_previous;
};

// The top bar counts used slots out of the bags' slots as items come and
// go; its sort button asks the inventory to sort.
TEST_F(InvDialogTest, TheTopBarCountsAndSorts) {
    const CInvCodedTextDecoder decoder(&m_decoder);
    const uint32_t content = OpenWindow();
    const uint32_t bar = FrameGetChild(content, INV_DIALOG_CHILD_TOP_BAR);
    const auto shown = [bar] {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(FrameGetChild(bar, INV_BUTTON_BAR_CHILD_COUNT), &text);
        return std::u16string(text.Ptr(), text.Count() && !text[text.Count() - 1] ? text.Count() - 1 : text.Count());
    };
    const auto count = [](uint32_t used, uint32_t total) {
        return std::u16string(TextFormat(INV_BUTTON_BAR_TEXT_COUNT, TEXT_PARAM_NUMERIC1, used, TEXT_PARAM_NUMERIC1 + 1,
                                         total, TEXT_PARAM_END));
    };
    EXPECT_EQ(shown(), count(0, 30));
    Put(7, &m_defs.potion);
    Put(22, &m_defs.ore);
    EXPECT_EQ(shown(), count(2, 30));
    EXPECT_NE(shown(), count(0, 30));
    CtlBtnClick(FrameGetChild(bar, INV_BUTTON_BAR_CHILD_SORT));
    const std::vector<std::string> sent = m_requests.Take();
    EXPECT_FALSE(sent.empty()) << "the sort's moves";
    for (const std::string& line : sent)
        EXPECT_EQ(line.rfind("move #", 0), 0u) << line;
    FrameDestroy(m_dialog);
}

struct InvBagSlotMouseCase {
    const char* what;
    uint32_t bagIndex;
    float moveBy;  // between the press and the release
    bool clicks;
};

// Hovering a bag slot shows its tool tip (an empty slot's too); a press
// released without moving more than the square root of 10 tells the parent
// of a click (the side bar then scrolls to the bag); a longer move is a
// drag, not a click.
TEST_F(InvDialogTest, BagSlotsShowTipsAndTellOfClicks) {
    const InvBagSlotMouseCase cases[] = {{"a click", 1, 0, true},
                                         {"a small wobble", 1, 3, true},
                                         {"a drag", 1, 8, false},
                                         {"a click on an empty slot", 2, 0, true}};
    for (const InvBagSlotMouseCase& c : cases) {
        const uint32_t slot = FrameCreate(m_parent, 0, 9, InvBagSlotProc, nullptr);
        FrameSetRect(slot, {300, 300, 344, 344});
        const InvBagSlotSet set = {m_character, c.bagIndex, 0};
        FrameSendMsg(slot, INV_BAG_SLOT_MSG_SET_BAG, const_cast<InvBagSlotSet*>(&set), nullptr);
        Advance();
        const Vec2 at = {322, 322};
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, 0);
        Advance();
        EXPECT_NE(FrameGetChild(slot, INV_BAG_SLOT_CHILD_TOOL_TIP), 0u) << c.what;
        s_ctlTextTestNotified.clear();
        MouseAt(EVENT_OS_MOUSE_DOWN, 0, at, 1);
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {at.x + c.moveBy, at.y}, 1);
        MouseAt(EVENT_OS_MOUSE_UP, 0, {at.x + c.moveBy, at.y}, 0);
        Advance();
        const bool clicked = std::find(s_ctlTextTestNotified.begin(), s_ctlTextTestNotified.end(),
                                       CtlTextTestNotify{INV_BAG_SLOT_NOTIFY_CLICKED, 0}) !=
                             s_ctlTextTestNotified.end();
        EXPECT_EQ(clicked, c.clicks) << c.what;
        FrameDestroy(slot);
        Advance();
    }
}

// Sections exist for equipped bags only, over each bag's slots.
TEST_F(InvDialogTest, TheBagContainerHasASectionPerEquippedBag) {
    const uint32_t content = OpenWindow();
    IBagContainerFrame* bags = Page(content)->GetBagContainer();
    ASSERT_NE(bags, nullptr);
    EXPECT_EQ(Page(content)->GetGridView(), nullptr);
    ASSERT_NE(bags->GetSectionView(0), nullptr);
    ASSERT_NE(bags->GetSectionView(1), nullptr);
    EXPECT_EQ(bags->GetSectionView(0)->GetVisibleCount(), 20u);
    EXPECT_EQ(bags->GetSectionView(1)->GetVisibleCount(), 10u);
    EXPECT_EQ(bags->GetSectionView(2), nullptr);
    EXPECT_TRUE(Ui::Inventory::InvBagRectIsValid(bags->GetSectionScreenRect(1)));
    EXPECT_FALSE(Ui::Inventory::InvBagRectIsValid(bags->GetSectionScreenRect(2)));
}

// The one-grid page shows all usable slots in one view; its search
// reaches that view; no money row with style 0x200.
TEST_F(InvDialogTest, AOneGridPageShowsEverySlotInOneView) {
    const uint32_t frame = FrameCreate(m_parent, INV_PAGE_STYLE_ONE_GRID | INV_PAGE_STYLE_NO_MONEY, 3, InvPageProc,
                                       nullptr);
    auto* page = static_cast<CInventoryPage*>(CtlInstanceFromFrame<Ui::Inventory::IInventoryPage>(frame));
    page->SetLocation(INV);
    page->SetPlayer(&m_player);
    IViewFrame* grid = page->GetGridView();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(page->GetBagContainer(), nullptr);
    EXPECT_EQ(grid->GetVisibleCount(), 30u);
    page->ScrollToBag(1);
    EXPECT_EQ(FrameGetChild(frame, INV_PAGE_CHILD_MONEY), 0u);
    EXPECT_EQ(FrameGetChild(frame, INV_PAGE_CHILD_MERITS), 0u);
}

class InvViewTest : public CInvWindowTestBase {
protected:
    // A view over bag 1's slots (20 to 29).
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        if (IsSkipped())
            return;
        m_frame = FrameCreate(m_parent, 0, 4, InvViewProc, nullptr);
        m_view = CtlInstanceFromFrame<Ui::Inventory::CViewFrame>(m_frame);
        m_view->SetInventory(m_inventory);
        m_view->SetRange(20, 30, INV);
    }
    // The effect the drag shows over the free area, then the drop.
    uint32_t Drop(const ItemClient::IItem& item) {
        const InvDragItem drag = InvDragItemOf(item);
        const uint32_t effect = m_view->EvaluateDrop(MOUSE_OP_CODE_MOVE_ITEM, &drag);
        EXPECT_EQ(m_view->DropOnFreeArea(MOUSE_OP_CODE_MOVE_ITEM, &drag), effect != MOUSE_OP_EFFECT_NONE &&
                                                                               m_view->FindFreeSlot() >= 0);
        return effect;
    }

    uint32_t m_frame = 0;
    Ui::Inventory::CViewFrame* m_view = nullptr;
};

// An item from elsewhere lands in the first free slot of the range; one
// from inside the range is refused; a full range takes nothing.
TEST_F(InvViewTest, DropsOnTheFreeAreaFillTheFirstFreeSlot) {
    ItemClient::CItem* outside = Put(3, &m_defs.potion);
    ItemClient::CItem* inside = Put(20, &m_defs.ore);
    EXPECT_EQ(m_view->FindFreeSlot(), 21);
    EXPECT_EQ(Drop(*outside), uint32_t(MOUSE_OP_EFFECT_MOVE));
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"move #" + std::to_string(outside->GetId()) + " x1 -> 3:21"});
    EXPECT_EQ(Drop(*inside), uint32_t(MOUSE_OP_EFFECT_NONE));
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{});
    for (uint32_t slot = 21; slot < 30; ++slot)
        Put(slot, &m_defs.wood);
    EXPECT_EQ(m_view->FindFreeSlot(), -1);
    Drop(*outside);
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{});
}

// A search no item name holds hides every slot; clearing it shows them
// again; slots past the bag's size are never shown.
TEST_F(InvViewTest, TheSearchAndTheBagSizeHideSlots) {
    EXPECT_EQ(m_view->GetVisibleCount(), 10u);
    m_view->SetSearchText(u"no such item");
    EXPECT_EQ(m_view->GetVisibleCount(), 0u);
    m_view->SetSearchText(u"");
    EXPECT_EQ(m_view->GetVisibleCount(), 10u);
    m_view->SetRange(20, 40, INV);
    EXPECT_EQ(m_view->GetVisibleCount(), 10u) << "the 10-slot bag";
}

}  // namespace InvDialogTests
