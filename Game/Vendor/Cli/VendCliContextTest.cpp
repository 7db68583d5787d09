// The vendor client: its transactions, tab requests, the sell rule and the
// server's messages, with the requests caught as records.

#include "Game/Content/ContentClasses.h"
#include "Game/Item/Cli/ItCliItemKinds.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Game/Item/ConstItem.h"
#include "Game/Net/GcConn.h"
#include "Game/Vendor/Cli/VendCliContextInt.h"
#include "Game/Vendor/Cli/VendCliMsg.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace VendorClient {
namespace {

using Content::VENDOR_SERVICE_TYPE_BUY;
using Content::VENDOR_SERVICE_TYPE_SELL;

// Both numbers turn up in the expected records: 40 is the first field of each request, 300 the
// item id in a sale.
enum : uint32_t {
    VEND_TEST_VENDOR = 40,
    VEND_TEST_ITEM = 300,
};

// At file level because the sender is a plain function without state of its own. All tests share
// it, so the fixture empties it first.
std::vector<std::string> s_vendTestSent;

// A request as "id field field ...".
void VendTestCatch(const void* record, unsigned bytes) {
    const auto* at = static_cast<const uint8_t*>(record);
    uint16_t msgId = 0;
    memcpy(&msgId, at, sizeof(msgId));
    std::string text = std::to_string(msgId);
    // The fields follow the two-byte id directly and so are not aligned, hence the memcpy. A
    // purchase has five fields in 2 + 5 x 4 = 22 bytes, read at offsets 2, 6, 10, 14 and 18, which
    // gives "134 40 1 77 1 10". A remainder shorter than four bytes is left out.
    for (unsigned offset = sizeof(msgId); offset + sizeof(uint32_t) <= bytes; offset += sizeof(uint32_t)) {
        uint32_t value = 0;
        memcpy(&value, at + offset, sizeof(value));
        text += " " + std::to_string(value);
    }
    s_vendTestSent.push_back(text);
}

// Listens to the context and to one instance at once and writes both kinds of event into one list,
// so a test also sees their order.
class CVendTestNotify final : public IVendorContextNotify, public IVendorInstanceNotify {
public:
    void OnVendorOpened(IVendorInstance* i) override { events.push_back("opened " + Id(i)); }
    void OnVendorClosed(IVendorInstance* i) override {
        events.push_back("closed " + Id(i));
        // The instance is deleted after this event, so this is the last moment to leave its list.
        // The test on watching is needed because removing an absent listener asserts, and not
        // every test watches its instance.
        if (watching == i) {
            i->RemoveNotify(this);
            watching = nullptr;
        }
    }
    void OnVendorContentsChanged(IVendorInstance* i) override { events.push_back("contents " + Id(i)); }
    void OnVendorTransactionResult(IVendorInstance* i, uint32_t result) override {
        events.push_back("result " + std::to_string(result));
    }
    void Watch(IVendorInstance* instance) {
        // Only the latest instance is remembered. The one before it must have been closed by then,
        // or this listener would stay in its list.
        watching = instance;
        instance->AddNotify(this);
    }
    // Returns the events and empties the list, so each check sees only what happened since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    IVendorInstance* watching = nullptr;

private:
    static std::string Id(IVendorInstance* i) { return std::to_string(i->GetVendorId()); }
};

// A definition worth `value` coins, of the item type and flags.
Content::CItemDef VendTestDef(int32_t value, uint32_t type = 0, uint32_t flags = 0) {
    Content::CItemDef def{};
    def.m_GoldScale = Content::ITEM_SCALE_MANUAL;
    def.m_Value = value;
    def.m_Type = type;
    def.m_Flags = flags;
    // The id that stands for this definition in the purchase records, as in "134 40 1 77 1 10".
    def.m_DataId = 77;
    return def;
}

class VendCliContextTest : public ::testing::Test {
protected:
    VendCliContextTest() {
        // Set before any vendor exists, so that every request of a test ends up as a record.
        VendCliMsgSetSender(VendTestCatch);
        s_vendTestSent.clear();
        m_context.AddNotify(&m_notify);
    }
    ~VendCliContextTest() override {
        // The order matters. Closing still reaches m_notify, which leaves the instance on that
        // event, and the instance's farewell still goes to the catcher. Only then may the listener
        // and the catcher be taken away. Left to the members' destructors, m_notify would be gone
        // before m_context closed its vendor.
        m_context.CloseVendor();
        m_context.RemoveNotify(&m_notify);
        VendCliMsgSetSender(nullptr);
    }

    // An open vendor with a buy tab and a sell tab, the sell tab current.
    IVendorInstance* Vendor() {
        IVendorInstance* vendor = m_context.CreateVendorInstance(VEND_TEST_VENDOR);
        vendor->AddService(VENDOR_SERVICE_TYPE_BUY);
        vendor->AddService(VENDOR_SERVICE_TYPE_SELL);
        vendor->GetServiceInfo(VENDOR_SERVICE_TYPE_BUY)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Wares", u"");
        vendor->GetServiceInfo(VENDOR_SERVICE_TYPE_BUY)->AddTab(VENDOR_COST_TYPE_KARMA, 0, u"Rare", u"");
        vendor->GetServiceInfo(VENDOR_SERVICE_TYPE_SELL)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Sell", u"");
        // Has to follow the AddTab calls, since a tab index the service does not have yet is
        // refused.
        vendor->SetCurrentTab(VENDOR_SERVICE_TYPE_SELL, 0);
        m_notify.Watch(vendor);
        return vendor;
    }

    // The two catchers are declared before the context and so outlive it, which covers what its
    // destructor may report.
    CAssertCatcher m_asserts;
    CLogCatcher m_log;
    CContext m_context;
    CVendTestNotify m_notify;
};

TEST_F(VendCliContextTest, OneTransactionWaitsAtATimeAndIdsCount) {
    IVendorInstance* vendor = Vendor();
    const Content::CItemDef def = VendTestDef(10);
    vendor->Buy(&def, 10, 1);
    // Sends nothing, because transaction 1 still waits for its result; the single record below
    // proves it.
    vendor->Buy(&def, 10, 1);
    EXPECT_EQ(s_vendTestSent, (std::vector<std::string>{"134 40 1 77 1 10"}));
    // Transaction 2 was never begun, so its result neither ends the pending one nor reaches a
    // listener.
    vendor->OnTransactionResult(2, 0);
    EXPECT_EQ(vendor->GetPendingTransactionId(), 1u);
    EXPECT_TRUE(m_notify.Take().empty());
    vendor->OnTransactionResult(1, 3);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"result 3"}));
    s_vendTestSent.clear();
    vendor->Buy(&def, 10, 2);
    // The fields are vendor, transaction, definition, count and price. The price goes out as
    // given, 10 and not 2 x 10, and the refused purchase used up no id, so this is transaction 2.
    EXPECT_EQ(s_vendTestSent, (std::vector<std::string>{"134 40 2 77 2 10"}));
}

TEST_F(VendCliContextTest, SelectTabAsksOnlyForAnotherExistingTab) {
    IVendorInstance* vendor = Vendor();
    // In order: the tab already current, which needs no request; another tab that exists; the
    // first index past the two buy tabs; and a service the vendor was never given. The last two
    // assert and send nothing. The one record, "138 40 0 1", carries vendor, service and tab but
    // no transaction id.
    const struct {
        uint32_t service;
        uint32_t tab;
        std::vector<std::string> sent;
        const char* assertion;
    } cases[] = {
        {VENDOR_SERVICE_TYPE_SELL, 0, {}, nullptr},
        {VENDOR_SERVICE_TYPE_BUY, 1, {"138 40 0 1"}, nullptr},
        {VENDOR_SERVICE_TYPE_BUY, 2, {}, "tabIndex < serviceInfo->GetTabInfoCount()"},
        {Content::VENDOR_SERVICE_TYPE_KARMA, 0, {}, "serviceInfo != NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.service) + " " + std::to_string(c.tab));
        s_vendTestSent.clear();
        m_asserts.Clear();
        vendor->SelectTab(c.service, c.tab);
        EXPECT_EQ(s_vendTestSent, c.sent);
        EXPECT_EQ(m_asserts.Count(), c.assertion ? 1u : 0u);
        if (c.assertion) {
            EXPECT_TRUE(m_asserts.Saw(c.assertion));
        }
    }
    // Even the valid request left the sell tab current, because only SetCurrentTab, the server's
    // answer, changes it.
    EXPECT_EQ(vendor->GetCurrentServiceType(), uint32_t(VENDOR_SERVICE_TYPE_SELL));
}

TEST_F(VendCliContextTest, CanSellByServiceLocationDefinitionAndAcceptedTypes) {
    IVendorInstance* vendor = Vendor();
    // The first row meets every condition, and each refused row breaks just one of them, so a
    // failure points at its rule.
    const struct {
        const char* name;
        uint32_t service;
        uint32_t location;
        int32_t value;
        uint32_t flags;
        std::vector<uint32_t> accepted;
        bool can;
    } cases[] = {
        {"in the inventory", VENDOR_SERVICE_TYPE_SELL, ConstItem::LOCATION_INVENTORY, 5, 0, {}, true},
        {"of an accepted type", VENDOR_SERVICE_TYPE_SELL, ConstItem::LOCATION_INVENTORY, 5, 0, {9, 3}, true},
        {"of another type", VENDOR_SERVICE_TYPE_SELL, ConstItem::LOCATION_INVENTORY, 5, 0, {9}, false},
        {"in a bag slot", VENDOR_SERVICE_TYPE_SELL, ConstItem::LOCATION_INVENTORY_BAG_SLOT, 5, 0, {}, false},
        {"in the shared inventory", VENDOR_SERVICE_TYPE_SELL, ConstItem::LOCATION_INVENTORY_ACCOUNT, 5, 0, {}, false},
        {"on the buy tab", VENDOR_SERVICE_TYPE_BUY, ConstItem::LOCATION_INVENTORY, 5, 0, {}, false},
        {"worth nothing", VENDOR_SERVICE_TYPE_SELL, ConstItem::LOCATION_INVENTORY, 0, 0, {}, false},
        {"never sold", VENDOR_SERVICE_TYPE_SELL, ConstItem::LOCATION_INVENTORY, 5, ConstItem::ITEM_FLAG_NO_SELL, {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A context for each row, so that accepted types and the current tab of one row do not
        // leak into the next.
        CContext context;
        IVendorInstance* fresh = context.CreateVendorInstance(VEND_TEST_VENDOR);
        fresh->AddService(c.service);
        fresh->GetServiceInfo(c.service)->AddTab(VENDOR_COST_TYPE_COINS, 0, u"Tab", u"");
        fresh->SetCurrentTab(c.service, 0);
        for (uint32_t type : c.accepted)
            fresh->AddAcceptedItemType(type);
        // The definition is of type 3: the list {9, 3} accepts it through its second element, the
        // list {9} does not.
        const Content::CItemDef def = VendTestDef(c.value, 3, c.flags);
        ItemClient::CItemCraftingMaterial item(VEND_TEST_ITEM);
        item.SetDef(&def);
        item.SetInventoryLocation({c.location, nullptr, 0});  // no inventory object: asserts, kept
        EXPECT_EQ(fresh->CanSell(&item), c.can);
    }
    // The rows filled the lists of their own instances; the fixture's vendor has its own and it
    // stayed empty.
    EXPECT_EQ(vendor->GetAcceptedItemTypeCount(), 0u);
}

// Quantity times value in 64 bits: a total past 32 bits is not sent and
// takes no transaction.
TEST_F(VendCliContextTest, SellSendsTheTotalOnlyWhenItFits) {
    IVendorInstance* vendor = Vendor();
    const Content::CItemDef def = VendTestDef(0x7FFFFFFF);
    ItemClient::CItemCraftingMaterial item(VEND_TEST_ITEM);
    item.SetDef(&def);
    // 3 x 2147483647 = 6442450941, which is more than the 4294967295 that 32 bits can hold.
    const ItemClient::ItemMsgDword three{{VEND_TEST_ITEM}, 3};
    item.SetQuantity(three);
    vendor->Sell(&item);
    EXPECT_TRUE(s_vendTestSent.empty());
    // The refusal shows as one logged error; no listener hears of it, and no transaction is left
    // pending to block the next sale.
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(vendor->GetPendingTransactionId(), 0u);
    // 2 x 2147483647 = 4294967294 is the largest total this definition can reach within 32 bits,
    // one below the limit.
    const ItemClient::ItemMsgDword two{{VEND_TEST_ITEM}, 2};
    item.SetQuantity(two);
    vendor->Sell(&item);
    // The fields are vendor, transaction, item, quantity and total. The id is 1, so the refused
    // sale took none.
    EXPECT_EQ(s_vendTestSent, (std::vector<std::string>{"137 40 1 300 2 4294967294"}));
}

// Closed by the player: 139 twice (the request and the instance's end); by
// the server once; a second vendor closes the first.
TEST_F(VendCliContextTest, ClosingTellsTheListenersAndTheServer) {
    Vendor();
    m_context.RequestCloseVendor();
    EXPECT_EQ(s_vendTestSent, (std::vector<std::string>{"139 40", "139 40"}));
    // The server is told twice, but the listeners hear of the closing only once.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"closed 40"}));
    EXPECT_EQ(m_context.GetActiveVendor(), nullptr);
    Vendor();
    // Drops the two records of the first half, so that the next check sees only what the
    // replacement sends.
    s_vendTestSent.clear();
    IVendorInstance* second = m_context.CreateVendorInstance(41);
    // Nobody asked for this closing, so the single message comes from the deletion of the first
    // instance and names vendor 40, not 41.
    EXPECT_EQ(s_vendTestSent, (std::vector<std::string>{"139 40"}));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"closed 40"}));
    EXPECT_EQ(m_context.GetActiveVendor(), second);
}

TEST_F(VendCliContextTest, ATabOutOfRangeKeepsTheCurrentTabAndItsOffers) {
    IVendorInstance* vendor = Vendor();
    const Content::CItemDef def = VendTestDef(10);
    vendor->AddEntry(&def, 10, 1);
    // The buy service has tabs 0 and 1, so index 5 is refused before anything changes: the
    // service, the tab and the offer all stay.
    vendor->SetCurrentTab(VENDOR_SERVICE_TYPE_BUY, 5);
    EXPECT_EQ(vendor->GetCurrentServiceType(), uint32_t(VENDOR_SERVICE_TYPE_SELL));
    ASSERT_EQ(vendor->GetEntryCount(), 1u);
    // Compares addresses: the search has to return the very offer that was added, matched by
    // definition and count.
    EXPECT_EQ(vendor->FindEntryByDef(&def, 1), vendor->GetEntry(0));
    vendor->AddAcceptedItemType(4);
    // A tab that exists is taken over and empties the offers, but the accepted type added just
    // before remains.
    vendor->SetCurrentTab(VENDOR_SERVICE_TYPE_BUY, 1);
    EXPECT_EQ(vendor->GetEntryCount(), 0u);
    EXPECT_EQ(vendor->GetAcceptedItemTypeCount(), 1u);
}

TEST_F(VendCliContextTest, TabTextsAreCutToFitAndTerminated) {
    IVendorInstance* vendor = Vendor();
    const std::u16string name(100, u'n');
    const std::u16string description(600, u'd');
    IVendorServiceInfo* buy = vendor->GetServiceInfo(VENDOR_SERVICE_TYPE_BUY);
    buy->AddTab(VENDOR_COST_TYPE_GLORY, 9, name.c_str(), description.c_str());
    // Index 2, because Vendor() has already given the buy service two tabs.
    const IVendorTabInfo* tab = buy->GetTabInfo(2);
    ASSERT_NE(tab, nullptr);
    // Of 100 characters 63 remain, and of the 600 below 511; the last place of each array is the
    // terminator's. Building the strings from the bare pointers also relies on that terminator.
    EXPECT_EQ(std::u16string(tab->GetName()), name.substr(0, VENDOR_TAB_NAME_CHARS - 1));
    EXPECT_EQ(std::u16string(tab->GetDescription()), description.substr(0, VENDOR_TAB_DESCRIPTION_CHARS - 1));
    EXPECT_EQ(tab->GetValue(), 9u);
}

// The thread's context through the wire.
class VendCliMsgTest : public VendCliContextTest {
protected:
    // The messages act on the thread's own context and not on m_context, so the listener has to
    // join that one too.
    VendCliMsgTest() { VendCliContextOwn()->AddNotify(&m_notify); }
    // Runs before the base destructor, so the catcher is still set while the vendor closes. The
    // thread's context outlives the test, and without this the next one would find an open vendor
    // and a listener that no longer exists.
    ~VendCliMsgTest() override {
        VendCliContextOwn()->CloseVendor();
        VendCliContextOwn()->RemoveNotify(&m_notify);
    }
    // Each field is sent as four bytes. The message id goes separately and is not part of the
    // body.
    static void Dispatch(uint16_t msgId, std::vector<uint32_t> fields) {
        std::vector<uint8_t> body(fields.size() * sizeof(uint32_t));
        memcpy(body.data(), fields.data(), body.size());
        MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.data(), body.size());
    }
};

TEST_F(VendCliMsgTest, TheServerOpensFillsAndClosesTheVendor) {
    Dispatch(VEND_MSG_RECV_VENDOR, {VEND_TEST_VENDOR});
    Dispatch(VEND_MSG_RECV_SERVICE, {VEND_TEST_VENDOR, VENDOR_SERVICE_TYPE_BUY});
    Dispatch(VEND_MSG_RECV_SERVICE, {VEND_TEST_VENDOR, 6});
    // Names vendor 99 while 40 is active, so it is dropped and the sell service stays null below.
    Dispatch(VEND_MSG_RECV_SERVICE, {99, VENDOR_SERVICE_TYPE_SELL});
    // Creating the instance and adding services raised no event; only this message makes the
    // listeners hear of the vendor.
    Dispatch(VEND_MSG_RECV_OPENED, {VEND_TEST_VENDOR});
    IVendorInstance* vendor = VendCliContextOwn()->GetActiveVendor();
    ASSERT_NE(vendor, nullptr);
    EXPECT_NE(vendor->GetServiceInfo(VENDOR_SERVICE_TYPE_BUY), nullptr);
    EXPECT_EQ(vendor->GetServiceInfo(VENDOR_SERVICE_TYPE_SELL), nullptr);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"opened 40"}));
    // A second vendor closes the first: its listeners hear it, 139 once.
    Dispatch(VEND_MSG_RECV_VENDOR, {41});
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"closed 40"}));
    EXPECT_EQ(s_vendTestSent, (std::vector<std::string>{"139 40"}));
    // Vendor 40 has already been replaced, so a late closing message for it must not close vendor
    // 41.
    Dispatch(VEND_MSG_RECV_CLOSED, {VEND_TEST_VENDOR});
    EXPECT_NE(VendCliContextOwn()->GetActiveVendor(), nullptr);
    Dispatch(VEND_MSG_RECV_CLOSED, {41});
    EXPECT_EQ(VendCliContextOwn()->GetActiveVendor(), nullptr);
    // Vendor 41 was never announced as opened, yet its closing is still reported.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"closed 41"}));
}

}  // namespace
}  // namespace VendorClient
