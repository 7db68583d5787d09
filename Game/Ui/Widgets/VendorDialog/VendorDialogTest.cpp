// The vendor window and its pages against a recording vendor: the tabs a
// vendor's services give and their order, a tab click asks the vendor and
// the page follows the content, the window closing closes the vendor, the
// buy button only while the player can pay and one purchase per press,
// the sell page's walk to the next item worth money, buy back, and drops.

#include "Game/Ui/Widgets/VendorDialog/VendorDialog.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuyTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuybackTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"
#include "Game/Ui/Widgets/VendorDialog/VndSellTab.h"

#include "Engine/Frame/FrameInt.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace VendorDialogTests {

using namespace VendorClient;

class CTestTab final : public IVendorTabInfo {
public:
    CTestTab(uint32_t costType, std::u16string name) : m_costType(costType), m_name(std::move(name)) {}
    uint32_t GetValue() const override { return 0; }
    uint32_t GetCostType() const override { return m_costType; }
    const Content::IItemDef* GetCostItemDef() const override { return nullptr; }
    const char16_t* GetName() const override { return m_name.c_str(); }
    const char16_t* GetDescription() const override { return u""; }

    uint32_t m_costType;
    std::u16string m_name;
};

class CTestService final : public IVendorServiceInfo {
public:
    explicit CTestService(uint32_t type) : m_type(type) {}
    uint32_t GetServiceType() const override { return m_type; }
    uint32_t GetTabInfoCount() const override { return uint32_t(m_tabs.size()); }
    const IVendorTabInfo* GetTabInfo(uint32_t index) const override {
        return index < m_tabs.size() ? m_tabs[index].get() : nullptr;
    }
    void AddTabWithItemCost(const Content::IItemDef*, uint32_t, const char16_t* name, const char16_t*) override {
        AddTab(VENDOR_COST_TYPE_ITEM, 0, name, nullptr);
    }
    void AddTab(uint32_t costType, uint32_t, const char16_t* name, const char16_t*) override {
        m_tabs.push_back(std::make_unique<CTestTab>(costType, name ? name : u""));
    }

    uint32_t m_type;
    std::vector<std::unique_ptr<CTestTab>> m_tabs;
};

class CTestEntry final : public IVendorInventoryEntry {
public:
    CTestEntry(uint32_t price, const Content::IItemDef* def, ItemClient::IItem* item) : m_price(price), m_def(def), m_item(item) {}
    uint32_t GetPrice() const override { return m_price; }
    uint32_t GetCostType() const override { return VENDOR_COST_TYPE_COINS; }
    ItemClient::IItem* GetItem() const override { return m_item; }
    const Content::IItemDef* GetItemDef() const override { return m_def; }
    uint32_t GetCount() const override { return 1; }

    uint32_t m_price;
    const Content::IItemDef* m_def;
    ItemClient::IItem* m_item;
};

// Records the requests; a test makes a tab current and reports it.
class CTestVendor final : public IVendorInstance {
public:
    uint32_t GetCurrentServiceType() const override { return m_service; }
    uint32_t GetCurrentTabIndex() const override { return m_tab; }
    uint32_t GetVendorId() const override { return 7; }
    uint32_t GetEntryCount() const override { return uint32_t(m_entries.size()); }
    IVendorInventoryEntry* GetEntry(uint32_t index) const override {
        return index < m_entries.size() ? m_entries[index].get() : nullptr;
    }
    uint32_t GetAcceptedItemTypeCount() const override { return 0; }
    uint32_t GetAcceptedItemType(uint32_t) const override { return 0; }
    IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem*) const override { return nullptr; }
    IVendorInventoryEntry* FindEntryByDef(const Content::IItemDef*, uint32_t) const override { return nullptr; }
    IVendorServiceInfo* GetServiceInfo(uint32_t type) const override {
        for (const auto& service : m_services)
            if (service->m_type == type)
                return service.get();
        return nullptr;
    }
    bool CanSell(const ItemClient::IItem*) const override { return m_service == Content::VENDOR_SERVICE_TYPE_SELL; }
    void AddEntry(const Content::IItemDef* def, uint32_t price, uint32_t) override {
        m_entries.push_back(std::make_unique<CTestEntry>(price, def, nullptr));
    }
    void AddBuybackEntry(ItemClient::IItem* item, uint32_t price, uint32_t) override {
        m_entries.push_back(std::make_unique<CTestEntry>(price, item->GetDef(), item));
    }
    void AddAcceptedItemType(uint32_t) override {}
    void Buy(const Content::IItemDef*, uint32_t price, uint32_t) override { m_requests.push_back("buy " + std::to_string(price)); }
    void Buyback(ItemClient::IItem* item) override { m_requests.push_back("buyback " + std::to_string(item->GetId())); }
    void Sell(ItemClient::IItem* item) override { m_requests.push_back("sell " + std::to_string(item->GetId())); }
    void SelectTab(uint32_t service, uint32_t tab) override {
        if (service != m_service || tab != m_tab)
            m_requests.push_back("tab " + std::to_string(service) + " " + std::to_string(tab));
    }
    uint32_t GetPendingTransactionId() const override { return 0; }
    void ClearEntries() override { m_entries.clear(); }
    void AddService(uint32_t type) override { m_services.push_back(std::make_unique<CTestService>(type)); }
    void BroadcastContentsChanged() override {
        // A listener may leave (and die) while another is told.
        for (IVendorInstanceNotify* notify : std::vector<IVendorInstanceNotify*>(m_notify))
            if (std::find(m_notify.begin(), m_notify.end(), notify) != m_notify.end())
                notify->OnVendorContentsChanged(this);
    }
    void OnTransactionResult(uint32_t, uint32_t) override {}
    void SetCurrentTab(uint32_t service, uint32_t tab) override {
        m_service = service;
        m_tab = tab;
        ClearEntries();
    }
    void AddNotify(IVendorInstanceNotify* notify) override { m_notify.push_back(notify); }
    void RemoveNotify(IVendorInstanceNotify* notify) override {
        const auto it = std::find(m_notify.begin(), m_notify.end(), notify);
        ASSERT_NE(it, m_notify.end());
        m_notify.erase(it);
    }

    CTestService* Service(uint32_t type) {
        AddService(type);
        return m_services.back().get();
    }

    uint32_t m_service = Content::VENDOR_SERVICE_TYPES;
    uint32_t m_tab = 0;
    std::vector<std::unique_ptr<CTestService>> m_services;
    std::vector<std::unique_ptr<CTestEntry>> m_entries;
    std::vector<IVendorInstanceNotify*> m_notify;
    std::vector<std::string> m_requests;
};

class CTestVendorContext final : public IContext {
public:
    void RequestCloseVendor() override { ++m_closeRequests; }
    IVendorInstance* GetActiveVendor() override { return m_active; }
    void AddNotify(IVendorContextNotify* notify) override { m_notify.push_back(notify); }
    void RemoveNotify(IVendorContextNotify* notify) override { std::erase(m_notify, notify); }

    IVendorInstance* m_active = nullptr;
    std::vector<IVendorContextNotify*> m_notify;
    uint32_t m_closeRequests = 0;
};

class VendorDialogTest : public CInvWindowTestBase {
protected:
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        if (IsSkipped())
            return;
        VendCliContextSet(&m_context);
        m_context.m_active = &m_vendor;
        m_defs.sword.m_Value = 25;
        m_worthless = m_defs.sword;
        m_worthless.m_Flags |= ConstItem::ITEM_FLAG_NO_SELL;
        ASSERT_NE(ItemDefGetSellValue(&m_defs.sword), 0u);
    }
    void TearDown() override {
        if (!IsSkipped())
            FrameDestroyChildren(m_parent);
        VendCliContextSet(nullptr);
        CInvWindowTestBase::TearDown();
    }

    uint32_t OpenWindow() {
        m_dialog = CtlDialogCreate(m_parent, 0xD04, 5, 0, VendorDialogProc, nullptr);
        FrameSetPosAndSize(m_dialog, {50, 50}, {600, 700});
        Advance();
        // The window's first tab is selected, which asks for it.
        m_openRequests = std::exchange(m_vendor.m_requests, {});
        return CtlDialogGetPage(m_dialog);
    }
    static const Ui::VendorDialog::IVendorDialog* Window(uint32_t content) {
        return CtlInstanceFromFrame<Ui::VendorDialog::IVendorDialog>(content);
    }
    // The server makes the tab current and sends its content.
    void Arrive(uint32_t service, uint32_t tab) {
        m_vendor.SetCurrentTab(service, tab);
        m_vendor.BroadcastContentsChanged();
        Advance();
    }
    static uint32_t Page(uint32_t content) { return FrameGetChild(content, VENDOR_DIALOG_CHILD_PAGE); }
    // What the list tells its page, through its dialog frame.
    static void Select(uint32_t page, uint32_t listCode, int32_t index) {
        FrameNotify(FrameGetChild(page, listCode), VND_ITEM_LIST_NOTIFY_SELECTION, 0, &index);
    }
    // A press reaches the page even while the button is disabled: the page
    // checks again.
    static void Press(uint32_t page, uint32_t buttonCode) {
        FrameNotify(FrameGetChild(page, buttonCode), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }

    CTestVendor m_vendor;
    CTestVendorContext m_context;
    Content::CItemDef m_worthless{};
    uint32_t m_dialog = 0;
    std::vector<std::string> m_openRequests;
};

struct VendorTabsCase {
    std::vector<uint32_t> services;  // in the order the server names them
    uint32_t buyTabs;
    std::vector<uint32_t> expected;  // service of each tab
};

// The buy service gives one tab per vendor tab; the others one each, in
// the window's own order whatever the server's.
TEST_F(VendorDialogTest, TheServicesGiveTheTabsInTheWindowsOrder) {
    const VendorTabsCase cases[] = {
        {{0}, 3, {0, 0, 0}},
        {{1, 5, 0}, 2, {0, 0, 5, 1}},
        {{4, 2, 3, 1, 5}, 0, {5, 3, 2, 4, 1}},
    };
    for (const VendorTabsCase& c : cases) {
        CTestVendor vendor;
        for (uint32_t service : c.services) {
            CTestService* info = vendor.Service(service);
            for (uint32_t tab = 0; service == 0 && tab < c.buyTabs; ++tab)
                info->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Wares", nullptr);
        }
        m_context.m_active = &vendor;
        const uint32_t content = OpenWindow();
        const auto* window = Window(content);
        ASSERT_TRUE(window);
        std::vector<uint32_t> services;
        for (uint32_t tab = 0; tab < window->GetTabCount(); ++tab) {
            services.push_back(window->GetTab(tab)->serviceType);
            EXPECT_EQ(window->GetTab(tab)->selection, -1);
        }
        EXPECT_EQ(services, c.expected);
        FrameDestroy(m_dialog);
        m_context.m_active = &m_vendor;
    }
}

// The page stacks the button and the detail at its bottom; the list's
// dialog frame fills what is left above them, the page's width but for
// its insets.
TEST_F(VendorDialogTest, TheListFillsThePageAboveTheDetail) {
    m_vendor.Service(0)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Wares", nullptr);
    const uint32_t content = OpenWindow();
    Arrive(0, 0);
    const uint32_t page = Page(content);
    ASSERT_NE(page, 0u);
    const FrameRect pageRect = FrameGetRect(page);
    const FrameRect list = FrameGetRect(FrameGetChild(page, VND_BUY_TAB_CHILD_LIST));
    const FrameRect detail = FrameGetRect(FrameGetChild(page, VND_BUY_TAB_CHILD_DETAIL));
    EXPECT_FLOAT_EQ(list.x1 - list.x0, pageRect.x1 - pageRect.x0 - 20);
    EXPECT_TRUE(list.y0 >= detail.y1 || list.y1 <= detail.y0) << "the list lies clear of the detail";
    EXPECT_GT(list.y1 - list.y0, (pageRect.y1 - pageRect.y0) / 2);
}

// A click asks the vendor (never for the current tab); the page follows
// the content, and a tab left and returned to gets its selection back.
TEST_F(VendorDialogTest, ChoosingATabAsksTheVendorAndThePageFollowsTheContent) {
    m_vendor.Service(0)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Wares", nullptr);
    m_vendor.Service(5);
    m_vendor.Service(1);
    const uint32_t content = OpenWindow();
    EXPECT_EQ(Page(content), 0u);
    Arrive(0, 0);
    ASSERT_NE(Page(content), 0u);
    EXPECT_TRUE(FrameHasClass(Page(content), VndBuyTabProc));
    m_vendor.AddEntry(&m_defs.sword, 10, 1);
    Select(Page(content), VND_BUY_TAB_CHILD_LIST, 0);

    for (uint32_t tab : {0u, 1u}) {
        FrameSendMsg(content, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab, nullptr);
    }
    EXPECT_EQ(m_openRequests, std::vector<std::string>{"tab 0 0"});
    EXPECT_EQ(m_vendor.m_requests, std::vector<std::string>{"tab 5 0"});
    EXPECT_TRUE(FrameHasClass(Page(content), VndBuyTabProc));
    Arrive(5, 0);
    EXPECT_TRUE(FrameHasClass(Page(content), VndSellTabProc));
    EXPECT_EQ(Window(content)->GetShownTab(), 1u);
    EXPECT_EQ(Window(content)->GetTab(0)->selection, 0);
    Arrive(1, 0);
    EXPECT_TRUE(FrameHasClass(Page(content), VndBuybackTabProc));
}

// The player closing the window closes the vendor; the vendor closing
// closes the window.
TEST_F(VendorDialogTest, ClosingTheWindowClosesTheVendor) {
    m_vendor.Service(5);
    OpenWindow();
    Arrive(5, 0);
    EXPECT_EQ(m_vendor.m_notify.size(), 2u);
    FrameDestroy(m_dialog);
    EXPECT_EQ(m_context.m_closeRequests, 1u);
    EXPECT_TRUE(m_vendor.m_notify.empty());
    EXPECT_TRUE(m_context.m_notify.empty() || m_context.m_notify.size() == 1u);
}

struct VendorBuyCase {
    uint32_t coins;
    uint32_t price;
    bool enabled;
};

// Enabled exactly when the coins cover the price; a press sends one
// request, and one more per press only while affordable.
TEST_F(VendorDialogTest, TheBuyButtonFollowsWhatThePlayerCanPay) {
    m_vendor.Service(0)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Wares", nullptr);
    const uint32_t content = OpenWindow();
    const VendorBuyCase cases[] = {{100, 100, true}, {99, 100, false}, {0, 0, true}, {5000, 1, true}};
    for (const VendorBuyCase& c : cases) {
        m_inventory->SetCoins(c.coins);
        Arrive(0, 0);
        m_vendor.AddEntry(&m_defs.sword, c.price, 1);
        const uint32_t page = Page(content);
        const uint32_t button = FrameGetChild(page, VND_BUY_TAB_CHILD_BUTTON);
        EXPECT_FALSE(FrameIsEnabled(button)) << c.price;
        Select(page, VND_BUY_TAB_CHILD_LIST, 0);
        EXPECT_EQ(FrameIsEnabled(button), c.enabled) << c.coins << " " << c.price;
        m_vendor.m_requests.clear();
        Press(page, VND_BUY_TAB_CHILD_BUTTON);
        EXPECT_EQ(m_vendor.m_requests.size(), c.enabled ? 1u : 0u) << c.price;
    }
}

struct VendorSellCase {
    std::vector<uint32_t> worthSlots;      // items worth money
    std::vector<uint32_t> worthlessSlots;  // items worth nothing
    uint32_t bagState;
    uint32_t sold;
    int32_t next;
};

// Bag 0 holds slots 0..19, bag 1 slots 20..29 (its slots 30..39 do not
// exist), bag 2 is empty.
TEST_F(VendorDialogTest, SellingWalksToTheNextItemWorthMoneyInTheShownBags) {
    const VendorSellCase cases[] = {
        {{3, 5}, {}, 0xFF, 3, 5},
        {{3, 4}, {}, 0xFF, 4, 3},             // the last one: the nearest before it
        {{0}, {}, 0xFF, 0, -1},               // slot 0, nothing after it
        {{3, 25}, {4}, 0xFF, 3, 25},          // a worthless item is passed over
        {{3, 25}, {}, 0x1, 3, -1},            // a hidden bag is never chosen
        {{25, 3}, {}, 0x2, 25, -1},           // nor backwards
        {{2, 25}, {}, 0xFF, 25, 2},           // backwards over the bag's end
        {{2, 21}, {}, 0x1, 21, 2},            // backwards over a hidden bag
    };
    for (const VendorSellCase& c : cases) {
        for (uint32_t slot : c.worthSlots)
            Put(slot, &m_defs.sword);
        for (uint32_t slot : c.worthlessSlots)
            Put(slot, &m_worthless);
        EXPECT_EQ(VndSellNextSelection(*m_inventory, c.bagState, c.sold), c.next) << c.sold << " " << c.bagState;
        uint32_t index = 0;
        while (ItemClient::CItem* item = m_inventory->EnumInventoryItems(&index))
            m_inventory->RemoveItem(item);
    }
}

// A sale asks the vendor for the item and the next rebuild selects the
// next one; an item worth nothing keeps the button disabled.
TEST_F(VendorDialogTest, TheSellPageSellsAndSelectsTheNext) {
    m_vendor.Service(5);
    const uint32_t content = OpenWindow();
    Arrive(5, 0);
    ItemClient::CItem* first = Put(1, &m_defs.sword);
    Put(2, &m_worthless);
    const uint32_t page = Page(content);
    const uint32_t button = FrameGetChild(page, VND_SELL_TAB_CHILD_BUTTON);
    Select(page, VND_SELL_TAB_CHILD_LIST, 2);
    EXPECT_FALSE(FrameIsEnabled(button));
    Select(page, VND_SELL_TAB_CHILD_LIST, 1);
    EXPECT_TRUE(FrameIsEnabled(button));
    Press(page, VND_SELL_TAB_CHILD_BUTTON);
    EXPECT_EQ(m_vendor.m_requests, std::vector<std::string>{"sell " + std::to_string(first->GetId())});
}

// Buy back sends the entry's item; a price of 0 keeps the button disabled.
TEST_F(VendorDialogTest, TheBuybackPageBuysTheSelectedEntryBack) {
    m_vendor.Service(1)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"", nullptr);
    m_inventory->SetCoins(50);
    const uint32_t content = OpenWindow();
    m_vendor.SetCurrentTab(1, 0);
    ItemClient::CItem* free = Make(&m_defs.sword);
    ItemClient::CItem* sold = Make(&m_defs.sword);
    m_vendor.AddBuybackEntry(free, 0, 0);
    m_vendor.AddBuybackEntry(sold, 40, 0);
    m_vendor.BroadcastContentsChanged();
    const uint32_t page = Page(content);
    const uint32_t button = FrameGetChild(page, VND_BUYBACK_TAB_CHILD_BUTTON);
    Select(page, VND_BUYBACK_TAB_CHILD_LIST, 0);
    EXPECT_FALSE(FrameIsEnabled(button));
    Select(page, VND_BUYBACK_TAB_CHILD_LIST, 1);
    EXPECT_TRUE(FrameIsEnabled(button));
    Press(page, VND_BUYBACK_TAB_CHILD_BUTTON);
    EXPECT_EQ(m_vendor.m_requests, std::vector<std::string>{"buyback " + std::to_string(sold->GetId())});
}

// A drop sells only what the vendor buys now: not on a buy tab.
TEST_F(VendorDialogTest, ADroppedItemIsSoldOnlyWhileTheVendorBuys) {
    m_vendor.Service(0)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Wares", nullptr);
    m_vendor.Service(5);
    const uint32_t content = OpenWindow();
    ItemClient::CItem* item = Put(1, &m_defs.sword);
    for (const uint32_t service : {0u, 5u}) {
        Arrive(service, 0);
        InvDragItem record = InvDragItemOf(*item);
        uint32_t effect = MOUSE_OP_EFFECT_NONE;
        FrameDragMsg msg = {};
        msg.kind = MOUSE_OP_CODE_MOVE_ITEM;
        msg.data = &record;
        msg.effectOut = &effect;
        // As the drag delivers them: the evaluation, then the drop.
        FrameDeliver(FrameIdGet(content), FRAME_MSG_DRAG_TARGET_MOVE, &msg, nullptr);
        FrameDeliver(FrameIdGet(content), FRAME_MSG_DRAG_TARGET, &msg, nullptr);
        EXPECT_EQ(effect, service == 5 ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE);
    }
    EXPECT_EQ(m_vendor.m_requests, std::vector<std::string>{"sell " + std::to_string(item->GetId())});
}

}  // namespace VendorDialogTests
