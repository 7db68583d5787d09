/*
 * Tests the vendor list from its plain rules up to live frames. The first tests feed tables of
 * cases to free functions: service kinds, affordability, price colours, the choice of a neighbour
 * and the marking of rows. The fixture then sets up a character's inventory and a test vendor, and
 * its tests build list or detail frames and read back child codes, flags and frame classes. Vendor
 * and inventory have to be filled before a list is created, because CreateList rebuilds the rows
 * at once.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"

#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemDetail.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemIcon.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntry.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntryHeaderedList.h"
#include "Game/Ui/Widgets/VendorDialog/VndTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Ui::VendorDialog;

namespace {

constexpr uint32_t BUY = Content::VENDOR_SERVICE_TYPE_BUY;
constexpr uint32_t BUYBACK = Content::VENDOR_SERVICE_TYPE_BUYBACK;
constexpr uint32_t DONATE = Content::VENDOR_SERVICE_TYPE_DONATE;
constexpr uint32_t KARMA = Content::VENDOR_SERVICE_TYPE_KARMA;
constexpr uint32_t REWARD = Content::VENDOR_SERVICE_TYPE_REWARD;
constexpr uint32_t SELL = Content::VENDOR_SERVICE_TYPE_SELL;

// Each service is expected to be exactly one of the two kinds. Having no service at all counts as
// selling, which the last case pins down.
TEST(VndIntTest, ServicesSplitIntoSellLikeAndBuyLike) {
    struct Case {
        uint32_t service;
        bool sell, buy;
    } const cases[] = {{BUY, false, true},   {BUYBACK, false, true}, {DONATE, true, false}, {KARMA, false, true},
                       {REWARD, false, true}, {SELL, true, false},   {VND_INT_NO_SERVICE, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(VndIntIsSellService(c.service), c.sell) << c.service;
        EXPECT_EQ(VndIntIsBuyService(c.service), c.buy) << c.service;
    }
}

TEST(VndIntTest, AServiceTypePastTheLastAssertsAndIsNeither) {
    // Catches the assertion's text, so the bad value 7 can be passed in and the message checked
    // afterwards.
    CAssertCatcher errors;
    EXPECT_FALSE(VndIntIsSellService(7));
    EXPECT_FALSE(VndIntIsBuyService(7));
    EXPECT_TRUE(errors.Saw("No valid case for switch variable 'serviceType'"));
}

TEST(VndIntTest, PricesAreRedOnlyWhenABuyLikeServiceCannotBePaid) {
    // The amount and price feed VndIntCanPay, while the colour is asked for with the expected
    // canPay, so a failure in one check does not disturb the other. An amount equal to the price
    // pays, as with 100 for 100. The sell and donate cases cannot pay 500 from 0 and still expect
    // the affordable colour.
    struct Case {
        uint32_t service;
        uint64_t amount;
        uint32_t price;
        bool canPay;
        uint32_t color;
    } const cases[] = {
        {BUY, 99, 100, false, VND_INT_COLOR_UNAFFORDABLE},
        {BUY, 100, 100, true, VND_INT_COLOR_AFFORDABLE},
        {KARMA, 0, 1, false, VND_INT_COLOR_UNAFFORDABLE},
        // A 64-bit balance of 2^32 or more pays any price, though its low
        // word is small.
        {BUYBACK, 0x100000005ull, 0xFFFFFFFFu, true, VND_INT_COLOR_AFFORDABLE},
        {SELL, 0, 500, false, VND_INT_COLOR_AFFORDABLE},
        {DONATE, 0, 500, false, VND_INT_COLOR_AFFORDABLE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VndIntCanPay(c.amount, c.price), c.canPay) << c.service << " " << c.amount;
        EXPECT_EQ(VndIntPriceColor(c.service, c.canPay), c.color) << c.service << " " << c.amount;
    }
}

// The expected order of search is onwards in the same group, then the first row of a later open
// group, then back in the same group, then the last row of an earlier open group. Closed and empty
// groups are passed over: from row 1 of {1, 3}, the closed {21} and the empty group are skipped
// and 41 is picked. With nothing but the closed {21} behind it, the same row falls back to 1.
TEST(VndItemListTest, TheSelectionOfAVanishedRowGoesToTheNearestNeighbour) {
    using Groups = std::vector<VndItemListGroupRows>;
    struct Case {
        const char* name;
        Groups groups;
        // Indices of the row that vanished, not its code; the last two cases point past the end
        // and expect no result.
        size_t group, row;
        bool found;
        int32_t code;
    } const cases[] = {
        {"next in the group", {{true, {1, 3, 5}}}, 0, 1, true, 5},
        {"first of the next open group", {{true, {1, 3}}, {false, {21}}, {true, {}}, {true, {41, 42}}}, 0, 1, true, 41},
        {"previous in the group", {{true, {1, 3}}, {false, {21}}}, 0, 1, true, 1},
        {"last of the previous open group", {{true, {1, 3}}, {false, {25}}, {true, {44}}}, 2, 0, true, 3},
        {"none left", {{true, {7}}, {false, {21}}}, 0, 0, false, 0},
        {"no such row", {{true, {7}}}, 0, 4, false, 0},
        {"no such group", {{true, {7}}}, 3, 0, false, 0},
    };
    for (const Case& c : cases) {
        int32_t code = 0;
        EXPECT_EQ(VndItemListPickNeighbour(c.groups, c.group, c.row, &code), c.found) << c.name;
        // The code has no expected value when nothing was found, so it is compared just for the
        // other cases.
        if (c.found) {
            EXPECT_EQ(code, c.code) << c.name;
        }
    }
}

// Either failing, too little money or an unusable item, is enough for a mark on a buy-like row.
// The sell case fails on both counts and still expects none.
TEST(VndItemListTest, OnlyBuyLikeRowsTheBuyerCannotAffordOrUseAreMarked) {
    const uint32_t affordable = VND_ITEM_LIST_ENTRY_FLAG_AFFORDABLE;
    struct Case {
        uint32_t service, flags, usability;
        bool marked;
    } const cases[] = {
        {BUY, affordable, VND_ITEM_LIST_ENTRY_USABLE, false},
        {BUY, 0, VND_ITEM_LIST_ENTRY_USABLE, true},
        {BUY, affordable, VND_ITEM_LIST_ENTRY_NOT_USABLE, true},
        {REWARD, 0, VND_ITEM_LIST_ENTRY_USABLE, true},
        {SELL, 0, VND_ITEM_LIST_ENTRY_NOT_USABLE, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VndItemListEntryIsMarked(c.service, c.flags, c.usability), c.marked) << c.service << " " << c.flags;
}

// The controlled player's inventory (bag 0 of 20, bag 1 of 10) trading
// with the test's vendor.
class VndItemListFrameTest : public CInvWindowTestBase {
protected:
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        // The base may have skipped the test, and a return there does not stop this override, so
        // the character must not be touched.
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_character->AdoptCoreStats(new CharClient::CCoreStats(m_character)));
        m_context.active = &m_vendor;
    }
    void TearDown() override {
        // The context points at a member of this fixture, so the pointer is cleared before the
        // base takes the rest down.
        m_context.active = nullptr;
        CInvWindowTestBase::TearDown();
    }

    // The caller destroys the returned frame. The rows come from the explicit rebuild message, so
    // later changes to the vendor's entries need another one.
    uint32_t CreateList() {
        const uint32_t list = FrameCreate(m_parent, 48, 1, VndItemListProc, nullptr);
        FrameSendMsg(list, VND_ITEM_LIST_MSG_REBUILD, nullptr, nullptr);
        return list;
    }
    static std::vector<uint32_t> Items(uint32_t frameList) {
        CtlFrameListItems items(MEM_ARENA_DEFAULT);
        VndIntCollectListItems(frameList, &items);
        // Copies the frame ids out, because the collected array ends with this function.
        return std::vector<uint32_t>(items.Ptr(), items.Ptr() + items.Count());
    }
    static std::vector<uint32_t> TopItems(uint32_t list) {
        // Child 0 of the list is a view, and the frame list with the top items is that view's
        // content.
        return Items(CtlViewGetContentFrameId(FrameGetChild(list, 0)));
    }
    static std::vector<int32_t> Codes(const std::vector<uint32_t>& frames) {
        std::vector<int32_t> codes;
        // Child codes are stored unsigned; the cast brings negative ones back.
        for (uint32_t frame : frames)
            codes.push_back(int32_t(FrameGetChildCode(frame)));
        return codes;
    }
    static std::vector<bool> Affordable(uint32_t list) {
        std::vector<bool> flags;
        // The masked flag converts to bool on push_back, so any set bit becomes true.
        for (uint32_t row : TopItems(list))
            flags.push_back(CtlInstanceFromFrame<IVndItemListEntryFrame>(row)->GetFlags() &
                            VND_ITEM_LIST_ENTRY_FLAG_AFFORDABLE);
        return flags;
    }
    static std::vector<int32_t> GroupRows(uint32_t group) {
        return Codes(Items(CtlInstanceFromFrame<IVndItemListEntryHeaderedListFrame>(group)->GetListFrame()));
    }

    VndTest::Context m_context;
    VndTest::Vendor m_vendor;
};

// The prices fall from row to row, so one balance splits them: with 100 coins the prices 150, 100
// and 50 give no, yes, yes, and 150 coins pay for all three. With ore the prices are 3, 2 and 1,
// and the third piece tips the first row. In the karma case 1000 coins show nothing as affordable
// until the amount moves to 1001.
TEST_F(VndItemListFrameTest, BuyRowsKeepTheVendorsOrderAndFollowWhatThePlayerCanPay) {
    struct Case {
        const char* name;
        uint32_t service, costType;
        std::function<void()> before;
        std::vector<bool> affordable;
        std::function<void()> change;
        std::vector<bool> afterwards;
    };
    const Case cases[] = {
        {"coins", BUY, VendorClient::VENDOR_COST_TYPE_COINS, [&] { m_inventory->SetCoins(100); },
         {false, true, true}, [&] { m_inventory->SetCoins(150); }, {true, true, true}},
        {"currency items", BUY, VendorClient::VENDOR_COST_TYPE_ITEM, [&] { Put(0, &m_defs.ore), Put(1, &m_defs.ore); },
         {false, true, true}, [&] { Put(2, &m_defs.ore); }, {true, true, true}},
        // The second buy-like service hears of the amount only when it
        // changes.
        {"karma service", KARMA, VendorClient::VENDOR_COST_TYPE_COINS, [&] { m_inventory->SetCoins(1000); },
         {false, false, false}, [&] { m_inventory->SetCoins(1001); }, {true, true, true}},
    };
    for (const Case& c : cases) {
        // Assigned in place, so the context's pointer to the vendor stays valid while the previous
        // case's entries go.
        m_vendor = {};
        m_vendor.Offer(c.service, c.costType, &m_defs.ore);
        const bool items = c.costType == VendorClient::VENDOR_COST_TYPE_ITEM;
        m_vendor.entries = {{&m_defs.sword, items ? 3u : 150u}, {&m_defs.potion, items ? 2u : 100u},
                            {&m_defs.axe, items ? 1u : 50u}};
        c.before();
        const uint32_t list = CreateList();
        EXPECT_EQ(Codes(TopItems(list)), (std::vector<int32_t>{0, 1, 2})) << c.name;
        EXPECT_EQ(Affordable(list), c.affordable) << c.name;
        // Runs while the list is alive and without a rebuild, so the new flags have to come from
        // the rows following the change.
        c.change();
        EXPECT_EQ(Affordable(list), c.afterwards) << c.name;
        FrameDestroy(list);
    }
}

TEST_F(VndItemListFrameTest, TheSellListGroupsTheItemsTheVendorBuysByBagInSlotOrder) {
    // Slots count on across bags: bag 0 holds 0 to 19, so 21 and 22 lie in bag 1. Slot 3 is filled
    // before slot 1 to show that the order comes from the slots, not from the time of adding.
    Put(3, &m_defs.sword);
    Put(1, &m_defs.potion);
    Put(21, &m_defs.axe);
    // The refused item shares bag 1 with the axe, so that group is expected to hold 21 alone.
    m_vendor.refused.push_back(Put(22, &m_defs.ore));
    m_vendor.Offer(SELL);
    struct Case {
        const char* name;
        uint32_t noSellBag10;
        std::vector<int32_t> groups;
    } const cases[] = {{"both bags", 0, {0, 1}}, {"a bag kept from sale", 1, {0}}};
    for (const Case& c : cases) {
        m_defs.bag10Record.m_IsNoSellOrSort = c.noSellBag10;
        const uint32_t list = CreateList();
        const std::vector<uint32_t> groups = TopItems(list);
        // Stops the test on a mismatch, since groups[0] is read next and would be out of range in
        // an empty list.
        ASSERT_EQ(Codes(groups), c.groups) << c.name;
        EXPECT_EQ(GroupRows(groups[0]), (std::vector<int32_t>{1, 3})) << c.name;
        if (groups.size() > 1) {
            EXPECT_EQ(GroupRows(groups[1]), (std::vector<int32_t>{21})) << c.name;
        }
        FrameDestroy(list);
    }
    m_defs.bag10Record.m_IsNoSellOrSort = 0;
}

TEST_F(VndItemListFrameTest, SelectingACodeMarksOnlyThatRow) {
    Put(1, &m_defs.potion);
    Put(2, &m_defs.sword);
    m_vendor.Offer(SELL);
    const uint32_t list = CreateList();
    const uint32_t group = TopItems(list).at(0);
    const std::vector<uint32_t> rows = Items(CtlInstanceFromFrame<IVndItemListEntryHeaderedListFrame>(group)->GetListFrame());
    ASSERT_EQ(rows.size(), 2u);
    const auto selected = [&](size_t i) {
        return (CtlInstanceFromFrame<IVndItemListEntryFrame>(rows[i])->GetFlags() & VND_ITEM_LIST_ENTRY_FLAG_SELECTED) != 0;
    };
    // Rows stand in slot order, so index 0 is code 1 and index 1 is code 2. Selecting 2 and then 1
    // also shows that the earlier row loses its mark.
    for (int32_t code : {2, 1}) {
        FrameSendMsg(list, VND_ITEM_LIST_MSG_SELECT, &code, nullptr);
        EXPECT_EQ(selected(0), code == 1) << code;
        EXPECT_EQ(selected(1), code == 2) << code;
    }
    FrameDestroy(list);
}

// For a price of 100, 99 coins fall short and 100 suffice. The karma and account currency cases
// hold 1000 coins and still expect no, so coins must not count towards another currency.
TEST_F(VndItemListFrameTest, TheDetailShowsThePriceInTheTabsCurrencyAndWhetherItCanBePaid) {
    struct Case {
        const char* name;
        uint32_t costType;
        FFrameProc meter;
        uint32_t coins;
        bool canPay;
    } const cases[] = {
        {"coins short", VendorClient::VENDOR_COST_TYPE_COINS, MoneyMeterProc, 99, false},
        {"coins enough", VendorClient::VENDOR_COST_TYPE_COINS, MoneyMeterProc, 100, true},
        {"karma", VendorClient::VENDOR_COST_TYPE_KARMA, KarmaMeterProc, 1000, false},
        {"account currency", VendorClient::VENDOR_COST_TYPE_GLORY, CurrencyLabelAProc, 1000, false},
    };
    for (const Case& c : cases) {
        m_vendor = {};
        m_vendor.Offer(BUY, c.costType);
        m_vendor.entries = {{&m_defs.sword, 100}};
        m_inventory->SetCoins(c.coins);
        const uint32_t detail = FrameCreate(m_parent, 48, 2, VndItemDetailProc, nullptr);
        int32_t code = 0;
        FrameSendMsg(detail, VND_ITEM_DETAIL_MSG_SHOW, &code, nullptr);
        EXPECT_TRUE(FrameHasClass(FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_PRICE), c.meter)) << c.name;
        EXPECT_TRUE(FrameHasClass(FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_AMOUNT), c.meter)) << c.name;
        const uint32_t icon = FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_ICON);
        ASSERT_TRUE(icon) << c.name;
        EXPECT_EQ((CtlInstanceFromFrame<IVndItemIconFrame>(icon)->GetFlags() & VND_ITEM_ICON_FLAG_AFFORDABLE) != 0,
                  c.canPay)
            << c.name;
        // A null code clears the selection: the parts that describe the item are expected to go,
        // while the price and amount meters stay.
        FrameSendMsg(detail, VND_ITEM_DETAIL_MSG_SHOW, nullptr, nullptr);
        for (uint32_t child : {VND_ITEM_DETAIL_CHILD_ICON, VND_ITEM_DETAIL_CHILD_NAME, VND_ITEM_DETAIL_CHILD_DESCRIPTION,
                               VND_ITEM_DETAIL_CHILD_REQUIREMENTS})
            EXPECT_FALSE(FrameGetChild(detail, child)) << c.name << " " << child;
        EXPECT_TRUE(FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_PRICE)) << c.name;
        EXPECT_TRUE(FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_AMOUNT)) << c.name;
        FrameDestroy(detail);
    }
}

TEST_F(VndItemListFrameTest, TheDetailOfAVanishedSelectionShowsOnlyTheMeters) {
    m_vendor.Offer(BUY);
    m_vendor.entries = {{&m_defs.sword, 100}};
    const uint32_t detail = FrameCreate(m_parent, 48, 2, VndItemDetailProc, nullptr);
    // The vendor has one entry, so 0 is the sole valid code; these lie just past it, below it and
    // far beyond it.
    for (int32_t code : {1, -1, 5000}) {
        FrameSendMsg(detail, VND_ITEM_DETAIL_MSG_SHOW, &code, nullptr);
        EXPECT_FALSE(FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_ICON)) << code;
        EXPECT_TRUE(FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_PRICE)) << code;
    }
    m_vendor.serviceType = SELL;
    m_vendor.Offer(SELL);
    // Sell codes are inventory slots. Nothing was put in here, so 4 is a real but empty slot,
    // while -3 and 100000 lie outside the bags. The same detail frame is kept, so it must follow
    // the change of service.
    for (int32_t code : {4, -3, 100000}) {
        FrameSendMsg(detail, VND_ITEM_DETAIL_MSG_SHOW, &code, nullptr);
        EXPECT_FALSE(FrameGetChild(detail, VND_ITEM_DETAIL_CHILD_ICON)) << code;
    }
    FrameDestroy(detail);
}

}  // namespace
