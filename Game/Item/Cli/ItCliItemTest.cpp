// The item object over hand-built definitions: bind state and the flag
// tests, the flags message's events, locations and their events, the
// agent-world timer, listeners and teardown, the creating messages and the
// operations the plain item does not support.

#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Item/Cli/ItCliItem.h"

#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Item/ConstItem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ItemClient {
namespace {

// Drives one item through flag, location, timer and listener calls and compares what comes out of
// two recorders. The listener turns each callback into a line of text ending in the item's id, and
// Take returns the lines gathered since the last Take, so tests drain it before the step they
// measure. CAssertCatcher gathers the text of failed checks, which lets a test provoke a report
// and carry on. Definition, listener and timer heap belong to the fixture and are shared with the
// item by pointer or registration, so they have to outlive it.
enum : uint32_t {
    ITEM_TEST_ID = 7,
};

// An item of a key definition with a listener.
class ItCliItemTest : public testing::Test {
protected:
    void SetUp() override {
        m_item.SetDef(&m_def);
        m_item.AddNotify(&m_notify);
    }
    // A test may end with its timer still pending, as the restriction test does after
    // ScheduleIn(1000); this stops it before the members are destroyed.
    void TearDown() override { m_item.Unschedule(); }

    void SetFlags(uint8_t flags) { m_item.SetFlags({ITEM_TEST_ID, flags}); }

    // Before the item, which is a timer of its heap.
    CAgTestTimerHeap m_timers;
    // The item keeps the address of this definition, so a test can edit the fields after SetDef
    // and the item answers from the new values at once.
    Content::CItemDef m_def = ItCliTestItemDef(Content::ITEM_TYPE_KEY);
    CItCliTestItemNotify m_notify;
    // Declared after the definition and the listener as well, so it is destroyed before them: its
    // destructor still calls the registered listener.
    CItem m_item{ITEM_TEST_ID};
    // Placeholder location objects; only their addresses matter.
    int m_objects[2] = {};
};

// Makes a distinct inventory pointer out of an int's address. The result may be stored and
// compared but never dereferenced, as no inventory lives there.
CharClient::CInventory* ItCliTestInventory(int* object) {
    return reinterpret_cast<CharClient::CInventory*>(object);
}

TEST_F(ItCliItemTest, BindStateAndFlagBitsFollowTheFlagsByte) {
    struct Case {
        uint8_t flags;
        uint32_t bindState;
        bool bit0, bit4, bit5, bit5WithoutBit0;
    };
    // Bit 0x02 counts only together with 0x04: 0x02 alone gives bind state 0, 0x04 gives 1 and
    // 0x06 gives 2. The last two rows separate the plain bit 5 test from the combined one: 0x20
    // passes both, while 0x21 fails the combined one because bit 0 is set.
    const Case cases[] = {
        {0x00, 0, false, false, false, false}, {0x02, 0, false, false, false, false},
        {0x04, 1, false, false, false, false}, {0x06, 2, false, false, false, false},
        {0x01, 0, true, false, false, false},  {0x10, 0, false, true, false, false},
        {0x20, 0, false, false, true, true},   {0x21, 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        SetFlags(c.flags);
        EXPECT_EQ(m_item.GetFlags(), c.flags);
        // The cast makes a failure print the flags as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(m_item.GetBindState(), c.bindState) << int(c.flags);
        EXPECT_EQ(m_item.GetFlagBit0(), c.bit0) << int(c.flags);
        EXPECT_EQ(m_item.GetFlagBit4(), c.bit4) << int(c.flags);
        EXPECT_EQ(m_item.GetFlagBit5(), c.bit5) << int(c.flags);
        EXPECT_EQ(m_item.TestFlagBit5WithoutBit0(), c.bit5WithoutBit0) << int(c.flags);
    }
}

// The bind event comes when the bind state changes, the state event when
// TestBindAndTimer changes, the flags event always.
TEST_F(ItCliItemTest, TheFlagsMessageTellsWhatChanged) {
    struct Case {
        uint8_t from, to;
        std::vector<std::string> events;
    };
    // A bind line gives the old state, then the new one, and the order is bind, state, flags.
    // Going from 0x00 to 0x04 moves the bind state from 0 to 1, but TestBindAndTimer still passes,
    // so no state event comes. Going from 0x04 to 0x06 reaches bind state 2, where it fails, so
    // all three come. The last row sends an unchanged byte and still gets its flags event.
    const Case cases[] = {
        {0x00, 0x04, {"Bind 0 1 #7", "Flags #7"}},
        {0x04, 0x06, {"Bind 1 2 #7", "State #7", "Flags #7"}},
        {0x06, 0x00, {"Bind 2 0 #7", "State #7", "Flags #7"}},
        {0x00, 0x08, {"Flags #7"}},
        {0x02, 0x02, {"Flags #7"}},
    };
    for (const Case& c : cases) {
        SetFlags(c.from);
        // Drops the events of reaching the starting flags, which depend on the row before, so that
        // only the second change is compared.
        m_notify.Take();
        SetFlags(c.to);
        EXPECT_EQ(m_notify.Take(), c.events) << int(c.from) << " to " << int(c.to);
    }
}

// A restricted definition passes only while the timer runs; bind state 2
// never passes.
TEST_F(ItCliItemTest, TestBindAndTimerReadsTheRestrictionAndTheTimer) {
    EXPECT_FALSE(m_item.HasDefRestriction());
    EXPECT_TRUE(m_item.TestBindAndTimer());
    m_def.m_RestrictionFlags = ConstItem::ITEM_RESTRICT_SEX_MASK;
    EXPECT_TRUE(m_item.HasDefRestriction());
    EXPECT_FALSE(m_item.TestBindAndTimer());
    // The clock is never advanced here, so the timer stays active to the end and the last failure
    // can come only from bind state 2.
    m_item.ScheduleIn(1000);
    EXPECT_TRUE(m_item.IsTimerActive());
    EXPECT_TRUE(m_item.TestBindAndTimer());
    SetFlags(0x06);
    EXPECT_FALSE(m_item.TestBindAndTimer());
}

TEST_F(ItCliItemTest, TradingAndSoulbindingFollowDefinitionAndFlags) {
    struct Case {
        uint32_t defFlags;
        uint8_t flags;
        bool tradable, soulbinds;
    };
    // With plain definition flags, either 0x04 or 0x08 in the item's own byte is enough to stop
    // trading. The no-trade definition flag stops it too and makes the item soulbind, unless the
    // item carries 0x20: then it neither trades nor soulbinds.
    const Case cases[] = {
        {0, 0x00, true, false},
        {0, 0x04, false, false},
        {0, 0x08, false, false},
        {ConstItem::ITEM_FLAG_NO_TRADE, 0x00, false, true},
        {ConstItem::ITEM_FLAG_NO_TRADE, 0x20, false, false},
    };
    m_def.m_Type = Content::ITEM_TYPE_BAG;
    for (const Case& c : cases) {
        m_def.m_Flags = c.defFlags;
        SetFlags(c.flags);
        EXPECT_EQ(m_item.IsTradable(), c.tradable) << c.defFlags << " " << int(c.flags);
        EXPECT_EQ(m_item.IsTradableAlt1(), c.tradable);
        EXPECT_EQ(m_item.IsTradableAlt2(), c.tradable);
        EXPECT_EQ(m_item.WillSoulbind(), c.soulbinds) << c.defFlags << " " << int(c.flags);
    }
}

TEST_F(ItCliItemTest, PlainItemsAnswerTheirDefaults) {
    CAssertCatcher catcher;
    EXPECT_EQ(m_item.GetId(), ITEM_TEST_ID);
    EXPECT_EQ(m_item.GetDef(), &m_def);
    EXPECT_FALSE(m_item.CanUse());
    EXPECT_EQ(m_item.GetSkinDef(), nullptr);
    EXPECT_EQ(m_item.GetQuantity(), 1u);
    EXPECT_TRUE(m_item.GetModelFile().IsNull());
    EXPECT_EQ(m_item.GetLocationType(), ConstItem::LOCATION_NONE);
    EXPECT_EQ(m_item.GetReportedLocationType(), ConstItem::LOCATIONS);
    EXPECT_EQ(m_item.GetItemStackable(), nullptr);
    EXPECT_EQ(m_item.GetItemUpgradeable(), nullptr);
    EXPECT_EQ(m_item.GetItemUses(), nullptr);
    // Asking for a stack, upgrade or uses part that is absent is a normal question, answered with
    // null and no report. The kind getters differ: they report, as the last test shows.
    EXPECT_EQ(catcher.Count(), 0u);

    // Id 0 is reported but the object is still built. With no definition set, GetDef reports as
    // well and returns null, so callers can't count on a definition before SetDef.
    CItem bare(0);
    EXPECT_TRUE(catcher.Saw("itemId"));
    EXPECT_EQ(bare.GetDef(), nullptr);
    EXPECT_TRUE(catcher.Saw("m_itemDef"));
}

TEST_F(ItCliItemTest, InventoryLocationsTellTheOldPlace) {
    CharClient::CInventory* bag = ItCliTestInventory(&m_objects[0]);
    CharClient::CInventory* other = ItCliTestInventory(&m_objects[1]);
    struct Case {
        ItemInventoryLocation location;
        std::vector<std::string> events;
    };
    // The rows build on each other, so their order matters. Each event tells the place just left:
    // whether it had an inventory, its location type and its slot. The third row leaves inventory
    // slot 12 and gives "object 3 12"; the last leaves equipment slot 4094 and gives "object 2
    // 4094". Repeating the same place gives nothing, while a change of slot, type or inventory
    // alone is enough for an event.
    const Case cases[] = {
        {{ConstItem::LOCATION_INVENTORY, bag, 12}, {"Location none 0 0 #7"}},
        {{ConstItem::LOCATION_INVENTORY, bag, 12}, {}},
        {{ConstItem::LOCATION_INVENTORY, bag, 4094}, {"Location object 3 12 #7"}},
        {{ConstItem::LOCATION_EQUIPMENT, bag, 4094}, {"Location object 3 4094 #7"}},
        {{ConstItem::LOCATION_EQUIPMENT, other, 4094}, {"Location object 2 4094 #7"}},
    };
    for (const Case& c : cases) {
        m_item.SetInventoryLocation(c.location);
        EXPECT_EQ(m_notify.Take(), c.events) << c.location.slot;
        EXPECT_EQ(m_item.GetLocationType(), c.location.locationType);
        EXPECT_EQ(m_item.GetLocationSlot(), c.location.slot);
    }
    ItemInventoryLocation read{};
    m_item.GetEquipmentLocation(&read);
    EXPECT_EQ(read.inventory, other);
    EXPECT_EQ(read.slot, 4094u);
    // This getter takes the equipment place without being asked for that type by name, so the type
    // has to be read from the result.
    m_item.GetAnyInventoryLocation(&read);
    EXPECT_EQ(read.locationType, ConstItem::LOCATION_EQUIPMENT);

    // Clearing keeps the slot and tells nobody.
    m_item.ClearLocation();
    EXPECT_EQ(m_item.GetLocationType(), ConstItem::LOCATION_NONE);
    EXPECT_EQ(m_item.GetLocationSlot(), 4094u);
    EXPECT_TRUE(m_notify.Take().empty());
}

TEST_F(ItCliItemTest, BadLocationsAreReported) {
    CAssertCatcher catcher;
    // The bound is exclusive and 4095 already fails it; the test above uses 4094 as a valid slot.
    m_item.SetInventoryLocation({ConstItem::LOCATION_INVENTORY, ItCliTestInventory(&m_objects[0]), 4095});
    EXPECT_TRUE(catcher.Saw("locationSlot < ConstItem::LOCATION_MAX_SLOT"));
    m_item.SetInventoryLocation({ConstItem::LOCATION_INVENTORY, nullptr, 1});
    EXPECT_TRUE(catcher.Saw("inventory"));
    // Discards whatever the two inventory calls sent, so the empty list expected at the end speaks
    // for the vendor, loot and agent setters alone.
    m_notify.Take();
    m_item.SetVendor(nullptr);
    EXPECT_TRUE(catcher.Saw("vendor"));
    m_item.SetLootable(nullptr);
    EXPECT_TRUE(catcher.Saw("lootable"));
    m_item.SetItemAgent(nullptr);
    EXPECT_TRUE(catcher.Saw("itemAgent"));

    // Each getter asks for its own location type.
    m_item.SetLootable(reinterpret_cast<LootClient::CLootable*>(&m_objects[0]));
    catcher.Clear();
    ItemInventoryLocation location{};
    VendorClient::CVendor* vendor = nullptr;
    // Starts as null so that the later comparison proves GetLootable wrote the pointer.
    LootClient::CLootable* lootable = nullptr;
    m_item.GetInventoryLocation(&location);
    m_item.GetBagSlotLocation(&location);
    m_item.GetOverflowLocation(&location);
    m_item.GetVendor(&vendor);
    m_item.GetItemAgent();
    m_item.GetLootable(&lootable);
    // The item is now at a lootable, so the five getters for other places each report their own
    // type, in call order. GetLootable matches the current type and adds no sixth text.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{
                                   "GetLocationType() == ConstItem::LOCATION_INVENTORY",
                                   "GetLocationType() == ConstItem::LOCATION_INVENTORY_BAG_SLOT",
                                   "GetLocationType() == ConstItem::LOCATION_INVENTORY_OVERFLOW",
                                   "GetLocationType() == ConstItem::LOCATION_VENDOR",
                                   "GetLocationType() == ConstItem::LOCATION_AGENT",
                               }));
    EXPECT_EQ(lootable, reinterpret_cast<LootClient::CLootable*>(&m_objects[0]));
    EXPECT_EQ(m_item.GetLocationType(), ConstItem::LOCATION_LOOTABLE);
    EXPECT_TRUE(m_notify.Take().empty()) << "vendor, loot and agent places tell nobody";
}

// The timer runs in agent-world time; its expiry matters only to a bound
// item.
TEST_F(ItCliItemTest, TimerExpiryTellsOnlyBoundItems) {
    EXPECT_EQ(m_item.GetTimerRemaining(), 0u);
    // 500 less the 200 that pass leaves 300, and advancing by exactly those 300 expires the timer.
    // The item is unbound, so this happens silently.
    m_item.ScheduleIn(500);
    m_timers.Advance(200);
    EXPECT_EQ(m_item.GetTimerRemaining(), 300u);
    m_timers.Advance(300);
    EXPECT_FALSE(m_item.IsTimerActive());
    EXPECT_EQ(m_item.GetTimerRemaining(), 0u);
    EXPECT_TRUE(m_notify.Take().empty());

    SetFlags(0x04);
    // Removes the bind and flags events of becoming bound, leaving the expiry's state event alone
    // in the next Take.
    m_notify.Take();
    m_item.ScheduleIn(50);
    m_timers.Advance(50);
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"State #7"});
}

TEST_F(ItCliItemTest, ListenersJoinOnceAndLeaveOnDestruction) {
    CAssertCatcher catcher;
    m_item.AddNotify(&m_notify);
    EXPECT_TRUE(catcher.Saw("!iterator.IsValid()"));
    CItCliTestItemNotify absent;
    m_item.RemoveNotify(&absent);
    EXPECT_TRUE(catcher.Saw("iterator.IsValid()"));
    // 0x01 leaves the bind state alone and so causes one flags event per registered entry; a
    // second entry for the same listener would show as a second line.
    SetFlags(0x01);
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"Flags #7"}) << "one entry per listener";

    catcher.Clear();
    CItCliTestItemNotify leaving, staying;
    // This listener stays registered when told of the destruction. The item expects its list to be
    // empty after that call, so a real listener has to remove itself while handling it.
    staying.SetLeaveOnDestroy(false);
    // Made on the heap so that the test picks the moment of destruction, while the listeners and
    // the catcher are still there to record it.
    auto* item = new CItem(9);
    item->AddNotify(&leaving);
    item->ScheduleIn(100);
    delete item;
    EXPECT_EQ(leaving.Take(), std::vector<std::string>{"Destroyed #9"});
    EXPECT_EQ(catcher.Count(), 0u);
    m_timers.Advance(100);  // the timer went with its item

    item = new CItem(11);
    item->AddNotify(&staying);
    delete item;
    EXPECT_EQ(staying.Take(), std::vector<std::string>{"Destroyed #11"});
    EXPECT_TRUE(catcher.Saw("!m_notifyList.Front()"));
}

TEST_F(ItCliItemTest, MessagesForAnotherItemChangeNothing) {
    CAssertCatcher catcher;
    // Id 8 reaches item 7. The check comes before any field is used, so the flags stay 0, the
    // definition stays in place and no event is sent.
    m_item.CreateGeneric({ITEM_TEST_ID + 1, 5, 0x04});
    m_item.SetMiniDeckOrder({ITEM_TEST_ID + 1});
    m_item.CheckItem({ITEM_TEST_ID + 1});
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(3, "msg.itemId == GetId()"));
    EXPECT_EQ(m_item.GetFlags(), 0u);
    EXPECT_EQ(m_item.GetDef(), &m_def);
    EXPECT_TRUE(m_notify.Take().empty());

    // The same kind of message with the right id is accepted without a report, and the three calls
    // together give just two deck events.
    catcher.Clear();
    m_item.SetMiniDeckMinipet({ITEM_TEST_ID});
    m_item.SetMiniDeckOrder({ITEM_TEST_ID});
    m_item.CheckItem({ITEM_TEST_ID});
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"MiniDeck #7", "MiniDeck #7"}));
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(ItCliItemTest, UnsupportedOperationsReportAndChangeNothing) {
    // Carries the item's own id, so a report can't come from the id check and must come from the
    // unsupported operation itself.
    const ItemMsgItem msg{ITEM_TEST_ID};
    const struct {
        std::function<void()> call;
        // The kind getters report their qualified function name, the setters a sentence. Where
        // std::as_const is used, it selects the const overload, which has to report the same text
        // as the other one.
        const char* text;
    } cases[] = {
        {[&] { m_item.GetItemArmor(); }, "ItemClient::CItem::GetItemArmor"},
        {[&] { m_item.GetItemBag(); }, "ItemClient::CItem::GetItemBag"},
        {[&] { m_item.GetItemContainer(); }, "ItemClient::CItem::GetItemContainer"},
        {[&] { std::as_const(m_item).GetItemContainer(); }, "ItemClient::CItem::GetItemContainer"},
        {[&] { m_item.GetItemGathering(); }, "ItemClient::CItem::GetItemGathering"},
        {[&] { std::as_const(m_item).GetItemGathering(); }, "ItemClient::CItem::GetItemGathering"},
        {[&] { m_item.GetItemGizmo(); }, "ItemClient::CItem::GetItemGizmo"},
        {[&] { std::as_const(m_item).GetItemGizmo(); }, "ItemClient::CItem::GetItemGizmo"},
        {[&] { m_item.GetItemMiniDeck(); }, "ItemClient::CItem::GetItemMiniDeck"},
        {[&] { m_item.GetItemWeapon(); }, "ItemClient::CItem::GetItemWeapon"},
        {[&] { std::as_const(m_item).GetItemWeapon(); }, "ItemClient::CItem::GetItemWeapon"},
        {[&] { m_item.SetAnimationIndex(msg); }, "Animation index reporting not supported on this item."},
        {[&] { m_item.SetBagColor(msg); }, "Bag color reporting not supported on this item."},
        {[&] { m_item.SetColors(msg); }, "Color reporting not supported on this item."},
        {[&] { m_item.SetQuantity(msg); }, "Quantity reporting not supported on this item."},
        {[&] { m_item.SetTeam(msg); }, "Team setting not supported on this item."},
        {[&] { m_item.SetSkin(msg); }, "Transmuting not supported on this item."},
        {[&] { m_item.SetUpgrade(msg); }, "Upgrade reporting not supported on this item."},
        {[&] { m_item.SetUses(msg); }, "Uses reporting not supported on this item."},
    };
    for (const auto& c : cases) {
        // A fresh catcher for each row lets the comparison demand exactly one report, with nothing
        // carried over from the row before.
        CAssertCatcher catcher;
        c.call();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.text});
    }
    EXPECT_EQ(m_item.GetFlags(), 0u);
    EXPECT_TRUE(m_notify.Take().empty());
}

}  // namespace
}  // namespace ItemClient
