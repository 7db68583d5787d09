#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliInventoryTestUtil.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Pref/Pref.h"
#include "Core/Common/Prop.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using ItemClient::CItem;

// An item with a definition and, for stacks, its own quantity.
class CInvTestItem final : public CItem {
public:
    // The definition is set here rather than by a content load, so the pointer must stay valid
    // while the inventory can still ask for it. The id is chosen by the caller and appears in
    // expected events as "#id" and in requests as the item id.
    CInvTestItem(uint32_t id, const Content::IItemDef* def, uint32_t quantity = 1) : CItem(id), m_quantity(quantity) {
        SetDef(def);
    }
    // Answers the fixed quantity given at construction, whatever the definition says. Nothing in a
    // test lowers it, so a stack still holds its full quantity after a request or a planned merge,
    // and a second query starts from the same number.
    uint32_t GetQuantity() const override { return m_quantity; }

private:
    uint32_t m_quantity;
};

// Also takes the bool arguments of some events, which convert to 1 or 0: gaining overflow is
// written "Overflow 1", losing it "Overflow 0".
std::string InvTestSlot(uint32_t value) {
    return std::to_string(value);
}

// Writes every event with its arguments; the owner is checked, not written.
class CInvTestRecorder final : public CharClient::IInventoryNotify {
public:
    // The owner is the one character whose events are expected here. The recorder does not
    // subscribe itself; whoever creates it has to add it to an inventory and remove it again.
    explicit CInvTestRecorder(CharClient::CCharacter* owner) : m_owner(owner) {}

    // Hands out the events so far and leaves an empty list behind. Tests also call it and drop the
    // result to discard the events of their own setup before the step under test.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

    void OnOverflowChanged(CharClient::CCharacter* o, bool has) override { Add(o, "Overflow " + InvTestSlot(has)); }
    void OnItemEquipped(CharClient::CCharacter* o, uint32_t slot) override { Add(o, "Equipped " + InvTestSlot(slot)); }
    // The item is passed along because its slot is empty by the time a reader could look it up;
    // the equip event above carries just the slot.
    void OnItemUnequipped(CharClient::CCharacter* o, CItem* item, uint32_t slot) override {
        Add(o, "Unequipped " + Id(item) + " " + InvTestSlot(slot));
    }
    // The numbers are written as location type, slot, then source. "Added #2 3 0 0" is item 2 put
    // in the inventory (3) at slot 0 from nowhere (0); the account is type 4 and the overflow type
    // 6.
    void OnItemAdded(CharClient::CCharacter* o, CItem* item, uint32_t type, uint32_t slot, uint32_t source) override {
        Add(o, "Added " + Id(item) + " " + InvTestSlot(type) + " " + InvTestSlot(slot) + " " + InvTestSlot(source));
    }
    void OnWeaponSwap(CharClient::CCharacter* o) override { Add(o, "WeaponSwap"); }
    void OnItemSignalled(CharClient::CCharacter* o, CItem* item) override { Add(o, "Signalled " + Id(item)); }
    void OnItemMoved(CharClient::CCharacter* o, uint32_t st, uint32_t ss, uint32_t dt, uint32_t ds) override {
        Add(o, "Moved " + Where(st, ss, dt, ds));
    }
    void OnItemRemoved(CharClient::CCharacter* o, CItem* item, uint32_t type, uint32_t slot) override {
        Add(o, "Removed " + Id(item) + " " + InvTestSlot(type) + " " + InvTestSlot(slot));
    }
    // The argument is the old quantity, as it is for the coins, outfit, gather slot and size
    // events. The supply event is different and carries the new value.
    void OnItemStackChanged(CharClient::CCharacter* o, ItemClient::IItem* item, uint32_t old) override {
        Add(o, "StackChanged " + Id(item) + " " + InvTestSlot(old));
    }
    void OnItemReceived(CharClient::CCharacter* o, CItem* item, uint32_t quantity) override {
        Add(o, "Received " + Id(item) + " " + InvTestSlot(quantity));
    }
    void OnItemsSwapped(CharClient::CCharacter* o, uint32_t st, uint32_t ss, uint32_t dt, uint32_t ds) override {
        Add(o, "Swapped " + Where(st, ss, dt, ds));
    }
    void OnBagChanged(CharClient::CCharacter* o, CItem* bag, uint32_t slot) override {
        Add(o, "BagChanged " + Id(bag) + " " + InvTestSlot(slot));
    }
    void OnBagSlotCountChanged(CharClient::CCharacter* o, uint32_t old, uint32_t now) override {
        Add(o, "BagSlotCount " + InvTestSlot(old) + " " + InvTestSlot(now));
    }
    void OnCoinsChanged(CharClient::CCharacter* o, uint32_t old) override { Add(o, "Coins " + InvTestSlot(old)); }
    void OnEquipSlotHiddenChanged(CharClient::CCharacter* o, uint32_t slot, bool hidden) override {
        Add(o, "Hidden " + InvTestSlot(slot) + " " + InvTestSlot(hidden));
    }
    void OnSelectedWeaponSetChanged(CharClient::CCharacter* o, uint32_t main, uint32_t off) override {
        Add(o, "Selected " + InvTestSlot(main) + " " + InvTestSlot(off));
    }
    void OnInventorySizeChanged(CharClient::CCharacter* o, uint32_t old) override { Add(o, "Size " + InvTestSlot(old)); }
    void OnActiveWeaponSetChanged(CharClient::CCharacter* o, uint32_t main, uint32_t off) override {
        Add(o, "Active " + InvTestSlot(main) + " " + InvTestSlot(off));
    }
    void OnInventoryDestroyed(CharClient::CCharacter* o) override { Add(o, "Destroyed"); }
    void OnEquipSlotBlockChanged(CharClient::CCharacter* o, uint32_t slot) override {
        Add(o, "Block " + InvTestSlot(slot));
    }
    void OnItemTimer(CharClient::CCharacter* o, ItemClient::IItem* item) override { Add(o, "Timer " + Id(item)); }
    void OnItemEvent3(CharClient::CCharacter* o, ItemClient::IItem* item, uint32_t a, uint32_t b) override {
        Add(o, "Event3 " + Id(item) + " " + InvTestSlot(a) + " " + InvTestSlot(b));
    }
    void OnItemTransmuted(CharClient::CCharacter* o, ItemClient::IItem* item) override {
        Add(o, "Transmuted " + Id(item));
    }
    void OnItemDefSignalled(CharClient::CCharacter* o, const Content::IItemDef* def) override {
        Add(o, std::string("DefSignalled ") + (def ? "def" : "null"));
    }
    void OnOutfitChanged(CharClient::CCharacter* o, uint32_t old) override { Add(o, "Outfit " + InvTestSlot(old)); }
    void OnGatherSlotChanged(CharClient::CCharacter* o, uint32_t old) override { Add(o, "Gather " + InvTestSlot(old)); }
    void OnSupplyChanged(CharClient::CCharacter* o, uint32_t supply) override {
        Add(o, "Supply " + InvTestSlot(supply));
    }

private:
    // A null item is a legal argument: taking a bag out of bag slot 1 is told as "BagChanged null
    // 1".
    static std::string Id(const ItemClient::IItem* item) { return item ? "#" + InvTestSlot(item->GetId()) : "null"; }
    // Source type and slot come first, then destination type and slot. An item going from
    // inventory slot 0 to slot 5 gives "3 0 3 5".
    static std::string Where(uint32_t st, uint32_t ss, uint32_t dt, uint32_t ds) {
        return InvTestSlot(st) + " " + InvTestSlot(ss) + " " + InvTestSlot(dt) + " " + InvTestSlot(ds);
    }
    // A wrong owner fails the test but the event is still recorded, so the following comparison of
    // the list shows the complete sequence as well. The event text is streamed into the failure to
    // tell which call had the wrong owner.
    void Add(CharClient::CCharacter* owner, std::string event) {
        EXPECT_EQ(owner, m_owner) << event;
        m_events.push_back(std::move(event));
    }

    CharClient::CCharacter* m_owner;
    std::vector<std::string> m_events;
};

// The definitions the cases use.
struct InvTestDefs {
    // Links the definitions to records that are members of the same object. A copy of this struct
    // would hold definitions that still point into the original's records, so the fixture keeps
    // one instance and passes addresses of its members.
    InvTestDefs() {
        bag20Record.m_Size = 20;
        bag10Record.m_Size = 10;
        Bag(&bag20, &bag20Record);
        Bag(&bag10, &bag10Record);
        stack.m_Type = Content::ITEM_TYPE_CRAFTING_MATERIAL;
        other.m_Type = Content::ITEM_TYPE_TROPHY;
        Weapon(&sword, &swordRecord, Content::ITEM_WEAPON_TYPE_SWORD);
        Weapon(&greatsword, &greatswordRecord, Content::ITEM_WEAPON_TYPE_GREATSWORD);
        Weapon(&bundle, &bundleRecord, Content::ITEM_WEAPON_TYPE_BUNDLE_SMALL);
        back.m_Type = Content::ITEM_TYPE_BACK;
    }
    // Type and variant have to be set together, since the variant pointer is read according to the
    // type. The definition stores just the address, so the record must live as long as the
    // definition is in use; other tests call this with their own records.
    static void Bag(Content::CItemDef* def, Content::CItemBag* record) {
        def->m_Type = Content::ITEM_TYPE_BAG;
        def->m_Variant = record;
    }
    // The weapon type decides the rules that the cases rely on: the greatsword takes both hands,
    // the sword one, and the small bundle is refused by the bags even when a slot is free.
    static void Weapon(Content::CItemDef* def, Content::CItemWeapon* record, uint32_t type) {
        def->m_Type = Content::ITEM_TYPE_WEAPON;
        def->m_Variant = record;
        record->m_Type = type;
    }

    // The braces give zeroed records and definitions, so a field that a case does not set reads as
    // 0 or null. The back item and the two stack-like definitions have no variant at all.
    Content::CItemBag bag20Record{}, bag10Record{};
    Content::CItemWeapon swordRecord{}, greatswordRecord{}, bundleRecord{};
    Content::CItemDef bag20{}, bag10{}, stack{}, other{}, sword{}, greatsword{}, bundle{}, back{};
};

// An inventory with a recording listener, owned by a test character.
class ChCliInventoryTest : public ::testing::Test {
protected:
    // With an item context in place, items that leave an inventory are given back to it, as the
    // release test further down shows. The items here belong to the fixture's own list, so the
    // setup stops the case if a context is left over.
    void SetUp() override {
        ASSERT_EQ(ItCliContextGet(), nullptr) << "the items here are the test's own";
        m_inventory.AddNotify(&m_recorder, m_moduleName);
    }
    // The recorder has to leave before the inventory is destroyed: an inventory that goes with a
    // listener still subscribed logs its module name and asserts.
    void TearDown() override { m_inventory.RemoveNotify(&m_recorder, m_moduleName); }

    // Ids count up from 1 in order of creation. A case that gives one bag first has that bag as #1
    // and its next item as #2, so adding or reordering a call shifts the ids in the expected
    // strings. The returned pointer does not own the item; it stays alive in the list until the
    // fixture goes, even after it has left the inventory.
    CInvTestItem* MakeItem(const Content::IItemDef* def, uint32_t quantity = 1) {
        m_items.push_back(std::make_unique<CInvTestItem>(static_cast<uint32_t>(m_items.size() + 1), def, quantity));
        return m_items.back().get();
    }
    // Bags of the given sizes in bag slots 0.., and the inventory slots
    // that cover their addresses.
    void GiveBags(std::initializer_list<const Content::IItemDef*> bags) {
        // The bags are created through the same item list and use up the first ids. The assertions
        // here return from this helper alone, so after a failure the calling test still goes on.
        uint32_t bagSlot = 0;
        for (const Content::IItemDef* bag : bags)
            ASSERT_TRUE(m_inventory.SetBag(bagSlot++, MakeItem(bag)));
        // Setting the count to its own current value is not idle. A new inventory already reports
        // 100 addresses, yet a lookup of slot 0 is past its table, as the query test shows; this
        // call creates the slots. It follows the bags so that items can be placed right after, and
        // the events of both steps are then dropped.
        ASSERT_TRUE(m_inventory.SetInventorySlotCount(m_inventory.GetInventorySlotCount()));
        m_recorder.Take();
    }

    // Not finalized: no received lines unless a case finalizes it.
    ChCliOrderTest::CChCliOrderTestCharacter m_character{false};
    // Points into the character declared just above. The recorder and the inventory below are
    // initialized from this pointer, so it has to stay ahead of them in the declaration order.
    CharClient::CCharacter* const m_owner = &m_character.character;
    const char* const m_moduleName = "ChCliInventoryTest";
    InvTestDefs m_defs;
    // Declared before the inventory on purpose of lifetime: members are destroyed in reverse
    // order, so the inventory goes first and its item pointers are still valid while it lets go of
    // them.
    std::vector<std::unique_ptr<CInvTestItem>> m_items;
    CInvTestRecorder m_recorder{m_owner};
    CharClient::CInventory m_inventory{m_owner};
};

}  // namespace

// A new inventory: five bag slots without bags, the address range of five
// bags, no capacity and no free slot; no weapon set, foraging, outfit 0.
TEST_F(ChCliInventoryTest, ANewInventoryIsEmptyWithFiveBagSlots) {
    // The address range comes from the bag slots, not from the bags: five slots of 20 positions
    // give 100 addresses, while capacity and free count stay 0 because no bag makes a position
    // usable.
    EXPECT_EQ(m_inventory.GetOwnerCharacter(), m_owner);
    EXPECT_EQ(m_inventory.GetBagSlotCount(), 5u);
    EXPECT_EQ(m_inventory.GetInventoryCapacity(), 0u);
    EXPECT_EQ(m_inventory.GetInventorySlotCount(), 100u);
    EXPECT_EQ(m_inventory.GetFreeInventorySlotCount(), 0u);
    uint32_t slot = 0;
    // The output is written on failure too. The variable starts at 0, which would be a valid slot,
    // and must read as the invalid slot afterwards.
    EXPECT_FALSE(m_inventory.FindFreeInventorySlot(&slot));
    EXPECT_EQ(slot, CharClient::CHAR_INVENTORY_INVALID_SLOT);
    // The count of weapon sets serves as the value for no set, and the count of equipment slots,
    // 59, as the value for no slot. Code that indexes by these results has to test for them first.
    EXPECT_EQ(m_inventory.GetActiveWeaponSet(), CHAR_WEAPON_SETS);
    EXPECT_EQ(m_inventory.GetSelectedWeaponSet(CharClient::CHAR_LOCALE_LAND), CHAR_WEAPON_SETS);
    EXPECT_EQ(m_inventory.GetSelectedWeaponSet(CharClient::CHAR_LOCALE_UNDERWATER), CHAR_WEAPON_SETS);
    EXPECT_EQ(m_inventory.GetActiveGatherSlot(), CHAR_EQUIP_SLOT_GATHER_FORAGING);
    EXPECT_EQ(m_inventory.GetActiveMainHandSlot(), CHAR_EQUIP_SLOTS);
    EXPECT_EQ(m_inventory.GetMainHandSlot(CharClient::CHAR_LOCALE_LAND), CHAR_EQUIP_SLOTS);
    EXPECT_EQ(m_inventory.GetOutfit(), 0u);
    EXPECT_EQ(m_inventory.GetCoins(), 0u);
    EXPECT_EQ(m_inventory.GetSupply(), 0u);
    EXPECT_FALSE(m_inventory.HasOverflowItems());
    EXPECT_TRUE(m_inventory.CanAddBagSlot());
}

// A 20-position bag in bag slot 0 and a 10-position one in bag slot 1:
// their addresses are usable, the rest of bag 1's range and the bag slots
// without a bag are holes.
TEST_F(ChCliInventoryTest, BagsMakeTheirPositionsUsableAndLeaveHoles) {
    // Addresses are bag slot times 20 plus position, whatever the bag's size. Bag 1 holds 10
    // positions, so its usable addresses are 20 to 29 and 30 to 39 are holes; 40 to 99 belong to
    // bag slots without a bag. The last row, 159, is the highest address that may be asked for
    // without an assertion.
    GiveBags({&m_defs.bag20, &m_defs.bag10});
    EXPECT_EQ(m_inventory.GetInventoryCapacity(), 30u);
    EXPECT_EQ(m_inventory.GetFreeInventorySlotCount(), 30u);
    EXPECT_EQ(m_inventory.GetBagSize(0), 20u);
    EXPECT_EQ(m_inventory.GetBagSize(1), 10u);
    EXPECT_EQ(m_inventory.GetBagSize(2), 0u);
    const struct {
        uint32_t slot;
        bool usable;
    } cases[] = {{0, true}, {19, true}, {20, true}, {29, true}, {30, false}, {39, false}, {40, false}, {99, false},
                 {159, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_inventory.IsInventorySlotUsable(c.slot), c.usable) << c.slot;

    // Fills bag 0 completely, so the search for a free slot has to go on into bag 1 and answers
    // 20, the first address there. Slot 25 belongs to bag 1 by division: 25 / 20 = 1.
    for (uint32_t slot = 0; slot < 20; ++slot)
        ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.other), slot, 3));
    m_recorder.Take();
    uint32_t free = 0;
    EXPECT_TRUE(m_inventory.FindFreeInventorySlot(&free));
    EXPECT_EQ(free, 20u);
    EXPECT_TRUE(m_inventory.BagHasItems(0));
    EXPECT_FALSE(m_inventory.BagHasItems(1));
    EXPECT_EQ(m_inventory.GetBagIndexOfSlot(25), 1u);

    // A lowered bag slot count leaves bag 1 in place but out of use.
    ASSERT_TRUE(m_inventory.SetBagSlotCount(1));
    // Bag 1's ten positions no longer count, and bag 0 is full, so the capacity of 20 leaves no
    // free slot even though ten addresses behind it hold nothing.
    EXPECT_EQ(m_inventory.GetInventoryCapacity(), 20u);
    EXPECT_FALSE(m_inventory.IsInventorySlotUsable(20));
    EXPECT_FALSE(m_inventory.FindFreeInventorySlot(&free));
    EXPECT_EQ(m_recorder.Take(), std::vector<std::string>{"BagSlotCount 5 1"});
    // Items left under a bag slot out of use do not make the free count wrap.
    ASSERT_TRUE(m_inventory.SetBagSlotCount(0));
    // Capacity is now 0 while 20 items are still held. A plain unsigned 0 - 20 would come out as
    // 4294967276, so the free count has to stop at 0.
    EXPECT_EQ(m_inventory.GetUsedInventorySlotCount(), 20u);
    EXPECT_EQ(m_inventory.GetFreeInventorySlotCount(), 0u);
}

// A bag's size counts up to one bag's addresses; a size below 1 is none.
TEST_F(ChCliInventoryTest, BagSizesStayWithinTheirAddresses) {
    // The content size is signed. A size of 25 is cut to the 20 addresses of one bag, so that it
    // cannot reach into the next bag's range, and -3 must count as 0 before it is treated as
    // unsigned, where it would be a huge number and end up as 20.
    const struct {
        int32_t size;
        uint32_t counted;
    } cases[] = {{25, 20}, {20, 20}, {1, 1}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        Content::CItemBag record{};
        record.m_Size = c.size;
        Content::CItemDef def{};
        InvTestDefs::Bag(&def, &record);
        CInvTestItem bag(1, &def);
        // A fresh inventory per row, without slots or a listener: the size and the capacity come
        // from the bag alone and do not need the address table to be set up.
        CharClient::CInventory inventory(m_owner);
        ASSERT_TRUE(inventory.SetBag(0, &bag));
        EXPECT_EQ(inventory.GetBagSize(0), c.counted) << c.size;
        EXPECT_EQ(inventory.GetInventoryCapacity(), c.counted) << c.size;
        // The bag is a local of this loop, so it is taken out before the row ends and no pointer
        // to it is left behind.
        ASSERT_TRUE(inventory.RemoveBag(&bag));
    }
}

// Acquiring a quantity tops up the stacks of its definition below 250 and
// needs a free slot per further 250 units.
TEST_F(ChCliInventoryTest, AcquiringTopsUpStacksThenNeedsFreeSlots) {
    GiveBags({&m_defs.bag10});
    // Leaves slots 8 and 9: slot 8 gets a stack of 200 and slot 9 stays free. Room for this
    // definition is therefore 50 on the stack plus 250 in the free slot, 300 in all.
    for (uint32_t slot = 0; slot < 8; ++slot)
        ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.other), slot, 3));
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.stack, 200), 8, 3));
    ASSERT_EQ(m_inventory.GetFreeInventorySlotCount(), 1u);
    // 300 units just fit and 301 do not. 49 fit on the stack without touching the free slot. A
    // back item takes the free slot; the bundle is refused although that slot is free, so the
    // cause is its type and not the room.
    const struct {
        const Content::IItemDef* def;
        uint32_t quantity;
        bool acquired;
    } cases[] = {{&m_defs.stack, 300, true}, {&m_defs.stack, 301, false}, {&m_defs.stack, 49, true},
                 {&m_defs.back, 1, true},    {&m_defs.bundle, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_inventory.CanAcquireItemDef(c.def, c.quantity), c.acquired) << c.quantity;

    // A stack of exactly 250 takes nothing more.
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.stack, 250), 9, 3));
    // With slot 9 holding a full stack there is no free slot, and the room is the 50 units missing
    // in slot 8. A non-stacking item therefore no longer fits at all.
    EXPECT_FALSE(m_inventory.CanAcquireItemDef(&m_defs.stack, 51));
    EXPECT_TRUE(m_inventory.CanAcquireItemDef(&m_defs.stack, 50));
    EXPECT_FALSE(m_inventory.CanAddItem(MakeItem(&m_defs.back)));
    // For a given slot the limit is that of the one stack: 200 + 50 = 250 fits in slot 8, one more
    // unit does not fit in the full slot 9, and slot 10 is refused because the bag ends at
    // position 9.
    EXPECT_TRUE(m_inventory.CanAddItemToSlot(&m_defs.stack, 50, ConstItem::LOCATION_INVENTORY, 8));
    EXPECT_FALSE(m_inventory.CanAddItemToSlot(&m_defs.stack, 1, ConstItem::LOCATION_INVENTORY, 9));
    EXPECT_FALSE(m_inventory.CanAddItemToSlot(&m_defs.stack, 1, ConstItem::LOCATION_INVENTORY, 10));
    // 200 + 250 = 450 units, which is the highest amount that may be asked for: having 450 holds,
    // removing 451 does not.
    EXPECT_EQ(m_inventory.CountItemDef(&m_defs.stack), 450u);
    EXPECT_TRUE(m_inventory.HasItemDef(&m_defs.stack, 450));
    EXPECT_FALSE(m_inventory.CanRemoveItemDef(&m_defs.stack, 451));
}

// Units are summed without wrapping.
TEST_F(ChCliInventoryTest, CountingUnitsSaturates) {
    GiveBags({&m_defs.bag10});
    // A wrapping sum of the highest value and 2 would give 1, and the inventory would seem nearly
    // empty. The second stack lies in the overflow, which shows that overflow items take part in
    // this count.
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.stack, UINT32_MAX), 0, 3));
    ASSERT_TRUE(m_inventory.AddOverflowItem(MakeItem(&m_defs.stack, 2), 0, 3));
    EXPECT_EQ(m_inventory.CountItemDef(&m_defs.stack), UINT32_MAX);
}

// An empty hand of the active set shows the same hand of the other land
// set: a one-handed weapon always, a two-handed one only when this set's
// off hand is free for it. A two-handed main hand fills the off hand.
TEST_F(ChCliInventoryTest, ActiveHandsFallBackToTheOtherLandSet) {
    // Set 4 has its hands in slots 29 and 30, set 5 in 31 and 32, and set 0 its single hand in 24;
    // 59 is no slot. In the third row the one-handed item in 30 keeps the two-handed one of the
    // other set out, so the main hand stays at its own empty slot 29. In the fourth row the own
    // two-handed weapon makes both hands answer 29.
    const struct {
        const char* name;
        uint32_t activeSet;
        std::vector<std::pair<uint32_t, bool>> items;  // slot, two-handed
        uint32_t mainSlot;
        uint32_t offSlot;
    } cases[] = {
        {"one-handed in the other set", 4, {{31, false}}, 31, 30},
        {"two-handed, off hand free", 4, {{31, true}}, 31, 30},
        {"two-handed, off hand held", 4, {{31, true}, {30, false}}, 29, 30},
        {"own two-handed fills off hand", 4, {{29, true}}, 29, 29},
        {"empty off hand shows the other's", 5, {{31, false}, {30, false}}, 31, 30},
        {"aquatic set has no off hand", 0, {{24, true}}, 24, 24},
        {"no active set", 11, {{29, false}}, 59, 59},
    };
    for (const auto& c : cases) {
        // Declared before the item list, so it is destroyed after the items. That order is why the
        // loop at the end has to take each item off again.
        CharClient::CInventory inventory(m_owner);
        std::vector<std::unique_ptr<CInvTestItem>> items;
        for (const auto& [slot, twoHanded] : c.items) {
            items.push_back(std::make_unique<CInvTestItem>(slot, twoHanded ? &m_defs.greatsword : &m_defs.sword));
            ASSERT_TRUE(inventory.EquipItem(items.back().get(), slot)) << c.name;
        }
        // The row without an active set must skip this call: the count is not a valid set and
        // would be refused. A new inventory has no active set, so the row starts out right.
        if (c.activeSet != CHAR_WEAPON_SETS) {
            ASSERT_TRUE(inventory.SetActiveWeaponSet(c.activeSet));
        }
        EXPECT_EQ(inventory.GetActiveMainHandSlot(), c.mainSlot) << c.name;
        EXPECT_EQ(inventory.GetActiveOffHandSlot(), c.offSlot) << c.name;
        // Slot 59 is past the equipment table and looking it up would raise an assertion, so the
        // expected item for that row is written as null instead.
        EXPECT_EQ(inventory.GetActiveMainHandItem(), c.mainSlot == 59 ? nullptr : inventory.GetEquippedItem(c.mainSlot))
            << c.name;
        // The items are destroyed before the inventory here, and it must not be left with pointers
        // to them.
        for (auto& item : items)
            ASSERT_TRUE(inventory.UnequipItem(item.get()));
    }
}

// The selected sets of land and water: their hands, and the slots of the
// old hands in the change event. Only land and aquatic sets are selected.
TEST_F(ChCliInventoryTest, SelectingWeaponSetsPerLocale) {
    // Slot 29 is the main hand of the first land set and slot 24 that of the first aquatic set.
    // The second land set is left empty, so that selecting it later shows which queries fall back
    // to the other set.
    CItem* sword = MakeItem(&m_defs.sword);
    CItem* harpoon = MakeItem(&m_defs.greatsword);
    ASSERT_TRUE(m_inventory.EquipItem(sword, 29));
    ASSERT_TRUE(m_inventory.EquipItem(harpoon, 24));
    m_recorder.Take();

    ASSERT_TRUE(m_inventory.SelectWeaponSet(CharClient::CHAR_LOCALE_LAND, CHAR_WEAPON_SET_TERRESTRIAL_A));
    ASSERT_TRUE(m_inventory.SelectWeaponSet(CharClient::CHAR_LOCALE_UNDERWATER, CHAR_WEAPON_SET_AQUATIC_A));
    ASSERT_TRUE(m_inventory.SelectWeaponSet(CharClient::CHAR_LOCALE_WATER_SURFACE, CHAR_WEAPON_SET_TERRESTRIAL_B));
    // The events carry the hands from before the change. The first two locales had no selection,
    // hence 59 59. The third line names 29, the main hand of the set selected for land: the water
    // surface shares its selection with land, so this call replaces the land selection as well.
    EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"Selected 59 59", "Selected 59 59", "Selected 29 59"}));
    const struct {
        uint32_t locale;
        uint32_t mainSlot, offSlot;
        CItem* mainItem;
        CItem* offItem;
    } cases[] = {
        {CharClient::CHAR_LOCALE_LAND, 31, 32, sword, nullptr},
        {CharClient::CHAR_LOCALE_UNDERWATER, 24, 59, harpoon, harpoon},
        {CharClient::CHAR_LOCALE_WATER_SURFACE, 31, 32, sword, nullptr},
    };
    // Slot and item answers differ here. Land now answers slots 31 and 32, the selected set's own,
    // which are empty, while the main hand item is the sword from slot 29 of the other set. Under
    // water there is no off hand slot, yet the off hand item is the two-handed weapon that fills
    // both hands.
    for (const auto& c : cases) {
        EXPECT_EQ(m_inventory.GetMainHandSlot(c.locale), c.mainSlot) << c.locale;
        EXPECT_EQ(m_inventory.GetOffHandSlot(c.locale), c.offSlot) << c.locale;
        EXPECT_EQ(m_inventory.GetMainHandItem(c.locale), c.mainItem) << c.locale;
        EXPECT_EQ(m_inventory.GetOffHandItem(c.locale), c.offItem) << c.locale;
    }
    // The argument is an equipment slot, not a set number. 31 and 24 belong to the selected sets;
    // 29 belongs to the first land set, which was replaced by the call for the water surface.
    EXPECT_TRUE(m_inventory.IsWeaponSetSelected(31));
    EXPECT_TRUE(m_inventory.IsWeaponSetSelected(24));
    EXPECT_FALSE(m_inventory.IsWeaponSetSelected(29));

    CLogCatcher log;
    // Bundle and toy are real sets that cannot be selected, and the count is the value for none.
    // Each is logged as one error, and the selection from before must survive without an event.
    for (uint32_t set : {uint32_t{CHAR_WEAPON_SET_BUNDLE}, uint32_t{CHAR_WEAPON_SET_TOY}, uint32_t{CHAR_WEAPON_SETS}})
        EXPECT_FALSE(m_inventory.SelectWeaponSet(CharClient::CHAR_LOCALE_LAND, set)) << set;
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    EXPECT_EQ(m_inventory.GetSelectedWeaponSet(CharClient::CHAR_LOCALE_LAND), CHAR_WEAPON_SET_TERRESTRIAL_B);
    EXPECT_TRUE(m_recorder.Take().empty());
}

// Gathering tools count by the type of the tool in the type's slot;
// consumables by their type, in the bags only.
TEST_F(ChCliInventoryTest, GatheringToolsAndConsumablesAreFoundByType) {
    Content::CItemGathering loggingRecord{}, foragingRecord{};
    loggingRecord.m_Type = CHAR_GATHERING_TYPE_LOGGING;
    foragingRecord.m_Type = CHAR_GATHERING_TYPE_FORAGING;
    Content::CItemDef logging{}, foraging{};
    logging.m_Type = foraging.m_Type = Content::ITEM_TYPE_GATHERING;
    logging.m_Variant = &loggingRecord;
    foraging.m_Variant = &foragingRecord;
    CItem* axe = MakeItem(&logging);
    ASSERT_TRUE(m_inventory.EquipItem(axe, CHAR_EQUIP_SLOT_GATHER_LOGGING));
    // The foraging tool is put in the mining slot. Neither type counts then: the foraging slot is
    // empty, and the mining slot holds a tool of the wrong type. Looking at the slot alone or at
    // the tool alone would let one of the rows below pass wrongly.
    ASSERT_TRUE(m_inventory.EquipItem(MakeItem(&foraging), CHAR_EQUIP_SLOT_GATHER_MINING));
    const struct {
        uint32_t type;
        bool equipped;
    } cases[] = {{CHAR_GATHERING_TYPE_LOGGING, true}, {CHAR_GATHERING_TYPE_FORAGING, false},
                 {CHAR_GATHERING_TYPE_MINING, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_inventory.IsGatheringToolEquipped(c.type), c.equipped) << c.type;
    // The active tool is found through the active gather slot, so it is the axe as soon as the
    // logging slot is active.
    ASSERT_TRUE(m_inventory.SetActiveGatherSlot(CHAR_EQUIP_SLOT_GATHER_LOGGING));
    EXPECT_EQ(m_inventory.GetActiveGatheringTool(), axe);

    Content::CItemConsumable foodRecord{};
    foodRecord.m_Type = 5;
    Content::CItemDef food{};
    food.m_Type = Content::ITEM_TYPE_CONSUMABLE;
    food.m_Variant = &foodRecord;
    GiveBags({&m_defs.bag10});
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&food, 3), 0, 3));
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&food, 4), 5, 3));
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.stack, 9), 6, 3));
    // The overflow stack tells the two counts apart: consumables of the type give 3 + 4 = 7 from
    // the bags, while the count by definition includes the 2 in the overflow and gives 9. The
    // other stack of 9 is not a consumable and must not show up in either.
    ASSERT_TRUE(m_inventory.AddOverflowItem(MakeItem(&food, 2), 0, 3));
    EXPECT_EQ(m_inventory.CountConsumables(5), 7u);
    EXPECT_EQ(m_inventory.CountConsumables(4), 0u);
    EXPECT_EQ(m_inventory.CountItemDef(&food), 9u);
}

// Hidden slots: every changed bit is told in ascending order with its new
// value; bits past the words are clear.
TEST_F(ChCliInventoryTest, HiddenSlotChangesAreToldBitByBit) {
    // The steps build on each other, because an event comes from the difference to the words
    // before. Step two replaces bit 5 by bit 7 and tells both. In step three bit 2 of the second
    // word is slot 32 + 2 = 34, and the unchanged bit 7 stays silent. The last step passes no
    // words, which clears 7 and 34.
    const struct {
        std::vector<uint32_t> words;
        std::vector<std::string> events;
    } steps[] = {
        {{1u << 5}, {"Hidden 5 1"}},
        {{1u << 7}, {"Hidden 5 0", "Hidden 7 1"}},
        {{1u << 7, 1u << 2}, {"Hidden 34 1"}},
        {{}, {"Hidden 7 0", "Hidden 34 0"}},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(m_inventory.SetHiddenEquipSlots(step.words.data(), static_cast<uint32_t>(step.words.size())));
        EXPECT_EQ(m_recorder.Take(), step.events);
    }
    // Bit 26 of the second word is slot 32 + 26 = 58, the last equipment slot. Slot 200 lies past
    // the words that were set and has to answer false instead of reading beyond them.
    ASSERT_TRUE(m_inventory.SetHiddenEquipSlots(std::vector<uint32_t>{0, 1u << 26}.data(), 2));
    m_recorder.Take();
    EXPECT_TRUE(m_inventory.IsEquipSlotHidden(58));
    EXPECT_FALSE(m_inventory.IsEquipSlotHidden(5));
    EXPECT_FALSE(m_inventory.IsEquipSlotHidden(200));
}

// Crests of equipped items are counted per crest; unequipping lowers the
// count, whose entry stays at 0. Items elsewhere do not count.
TEST_F(ChCliInventoryTest, CrestsOfEquippedItemsAreCounted) {
    Content::CItemCrestDef fire{}, frost{};
    fire.m_header.m_name.m_full = CStrPtr::Make(u"Crests.Fire");
    frost.m_header.m_name.m_full = CStrPtr::Make(u"Crests.Frost");
    Content::CItemUpgradeComponent fireRecord{}, frostRecord{};
    fireRecord.m_Crest.m_ptr = &fire;
    frostRecord.m_Crest.m_ptr = &frost;
    Content::CItemDef fireDef{}, frostDef{};
    fireDef.m_Type = frostDef.m_Type = Content::ITEM_TYPE_UPGRADE_COMPONENT;
    fireDef.m_Variant = &fireRecord;
    frostDef.m_Variant = &frostRecord;
    GiveBags({&m_defs.bag10});

    CItem* fireA = MakeItem(&fireDef);
    CItem* fireB = MakeItem(&fireDef);
    ASSERT_TRUE(m_inventory.EquipItem(fireA, 19));
    ASSERT_TRUE(m_inventory.EquipItem(fireB, 20));
    // The frost item lies in a bag, so its crest must not count. At this point the table has no
    // frost entry at all, and asking for one answers 0.
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&frostDef), 0, 3));
    EXPECT_EQ(m_inventory.GetCrestCount(&fire), 2u);
    EXPECT_EQ(m_inventory.GetCrestCount(&frost), 0u);
    // The test is strict: with two fire crests the count is above 1 but not above 2. A crest with
    // a count of 0 is not above 0.
    EXPECT_TRUE(m_inventory.IsCrestCountAbove(&fire, 1));
    EXPECT_FALSE(m_inventory.IsCrestCountAbove(&fire, 2));
    EXPECT_FALSE(m_inventory.IsCrestCountAbove(&frost, 0));

    // Equipping frost while fire is still counted, then taking fire off, checks that each count
    // changes alone: fire ends at 0 and frost at 1.
    ASSERT_TRUE(m_inventory.EquipItem(MakeItem(&frostDef), 21));
    ASSERT_TRUE(m_inventory.UnequipItem(fireA));
    ASSERT_TRUE(m_inventory.UnequipItem(fireB));
    EXPECT_EQ(m_inventory.GetCrestCount(&fire), 0u);
    EXPECT_EQ(m_inventory.GetCrestCount(&frost), 1u);
}

// The crest table keeps its order and reports an uncount without a count.
TEST(ChCliInventoryCrestsTest, EntriesStaySortedAndAnUncountedCrestIsReported) {
    Content::CItemCrestDef crests[3] = {};
    // The names are out of order so that later entries have to be inserted ahead of earlier ones.
    // Adding the crest named c a second time must find its entry again: three entries in all, with
    // a count of 2 for c.
    const char16_t* names[] = {u"b", u"c", u"a"};
    for (int i = 0; i < 3; ++i)
        crests[i].m_header.m_name.m_full = CStrPtr::Make(names[i]);
    CharClient::CInventoryCrests table;
    for (const Content::IItemCrestDef* crest : {&crests[0], &crests[1], &crests[2], &crests[1]})
        table.Add(crest);
    EXPECT_EQ(table.GetEntryCount(), 3u);
    EXPECT_EQ(table.GetCount(&crests[1]), 2u);
    // Lowering a count to 0 keeps the entry, so the table still has three. The entry therefore
    // does not prove that a crest is counted, and the next removal must be reported by the count,
    // not by a missing entry.
    table.Remove(&crests[2]);
    EXPECT_EQ(table.GetEntryCount(), 3u);
    EXPECT_EQ(table.GetCount(&crests[2]), 0u);
    CAssertCatcher catcher;
    table.Remove(&crests[2]);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"crestSortKey"});
    // The reported removal left the other counts alone; in particular the count of 0 did not wrap
    // round or take a neighbour with it.
    EXPECT_EQ(table.GetCount(&crests[0]), 1u);
}

// Each update tells the listeners, in order, with its arguments.
TEST_F(ChCliInventoryTest, UpdatesTellTheirEvents) {
    GiveBags({&m_defs.bag20});
    // Needed for the account step, which uses slot 29: the account starts without slots and
    // refuses an index at or past its count.
    ASSERT_TRUE(m_inventory.GrowAccountSlots(30));
    // The bag above is #1, so the ids start at 2 here. The items are created before the table so
    // that their ids do not depend on the order of the steps.
    CItem* a = MakeItem(&m_defs.other);        // #2
    CItem* b = MakeItem(&m_defs.other);        // #3
    CItem* spill = MakeItem(&m_defs.other);    // #4
    CItem* great = MakeItem(&m_defs.greatsword);  // #5
    CItem* sword = MakeItem(&m_defs.sword);    // #6
    CItem* offSword = MakeItem(&m_defs.sword); // #7
    CItem* bag = MakeItem(&m_defs.bag10);      // #8
    CItem* stored = MakeItem(&m_defs.other);   // #9
    // The steps run on one inventory and depend on those before. For example, a goes from slot 0
    // to 5, b is added at 0, and moving a onto b swaps them, so b is later removed from slot 5.
    // Setting bag 1 tells the old capacity 20, taking it back tells 30. The second equal coin
    // value is told again, whereas choosing the gather slot that is already active tells nothing.
    const struct {
        const char* name;
        std::function<bool()> update;
        std::vector<std::string> events;
    } steps[] = {
        {"add", [&] { return m_inventory.AddInventoryItem(a, 0, 0); }, {"Added #2 3 0 0"}},
        {"account", [&] { return m_inventory.AddAccountItem(stored, 29, 4); }, {"Added #9 4 29 4"}},
        {"overflow", [&] { return m_inventory.AddOverflowItem(spill, 2, 0); }, {"Added #4 6 2 0", "Overflow 1"}},
        {"move to empty", [&] { return m_inventory.MoveItem(a, 3, 5); }, {"Moved 3 0 3 5"}},
        {"add b", [&] { return m_inventory.AddInventoryItem(b, 0, 3); }, {"Added #3 3 0 3"}},
        {"move onto b", [&] { return m_inventory.MoveItem(a, 3, 0); }, {"Swapped 3 5 3 0"}},
        {"overflow into bags", [&] { return m_inventory.MoveItem(spill, 3, 7); }, {"Moved 6 2 3 7", "Overflow 0"}},
        {"greatsword", [&] { return m_inventory.EquipItem(great, 29); }, {"Block 31", "Block 32", "Equipped 29"}},
        {"unequip", [&] { return m_inventory.UnequipItem(great); }, {"Unequipped #5 29"}},
        {"off sword", [&] { return m_inventory.EquipItem(offSword, 31); }, {"Block 29", "Equipped 31"}},
        {"sword", [&] { return m_inventory.EquipItem(sword, 29); }, {"Block 31", "Equipped 29"}},
        {"active", [&] { return m_inventory.SetActiveWeaponSet(4); }, {"Active 59 59"}},
        {"active again", [&] { return m_inventory.SetActiveWeaponSet(5); }, {"Active 29 59"}},
        {"bag from slot", [&] { return m_inventory.AddInventoryItem(bag, 3, 3) && m_inventory.SetBag(1, bag); },
         {"Added #8 3 3 3", "Removed #8 3 3", "BagChanged #8 1", "Size 20"}},
        {"bag to inventory", [&] { return m_inventory.MoveBagToInventory(1, 4); },
         {"BagChanged null 1", "Added #8 3 4 5", "Size 30"}},
        {"swap bag", [&] { return m_inventory.SwapBag(0, bag); }, {"BagChanged #8 0", "Added #1 3 4 3"}},
        {"remove", [&] { return m_inventory.RemoveItem(b); }, {"Removed #3 3 5"}},
        {"slot count", [&] { return m_inventory.SetInventorySlotCount(20); }, {"Size 100"}},
        {"bag slots", [&] { return m_inventory.SetBagSlotCount(6); }, {"BagSlotCount 5 6"}},
        {"coins", [&] { m_inventory.SetCoins(7); m_inventory.SetCoins(7); return true; }, {"Coins 0", "Coins 7"}},
        {"supply", [&] { m_inventory.SetSupply(3); return true; }, {"Supply 3"}},
        {"outfit", [&] { return m_inventory.SetOutfit(2); }, {"Outfit 0"}},
        {"gather same", [&] { return m_inventory.SetActiveGatherSlot(34); }, {}},
        {"gather", [&] { return m_inventory.SetActiveGatherSlot(36); }, {"Gather 34"}},
        {"signal", [&] { m_inventory.SignalItem(a); m_inventory.SignalItemDef(&m_defs.other); return true; },
         {"Signalled #2", "DefSignalled def"}},
    };
    // Taking the events after each step keeps them apart by step. A failed step does not stop the
    // loop, so the first failure is the one to read; those after it may just follow from the
    // changed state.
    for (const auto& step : steps) {
        EXPECT_TRUE(step.update()) << step.name;
        EXPECT_EQ(m_recorder.Take(), step.events) << step.name;
    }
    // The swap gave each item the other's place.
    EXPECT_EQ(m_inventory.GetInventorySlotItem(0), a);
    // The place is kept twice, in the slot table and in the item itself, and a swap has to update
    // both. The overflow also shrinks to no slots once its one item has left.
    EXPECT_EQ(a->GetLocationSlot(), 0u);
    EXPECT_EQ(m_inventory.GetOverflowSlotCount(), 0u);
    EXPECT_EQ(b->GetLocationType(), ConstItem::LOCATION_NONE);
    // After the swap the bag #8 is in bag slot 0 and the first bag, #1, took the inventory slot 4
    // that it came from.
    EXPECT_EQ(m_inventory.GetBagItem(0), bag);
    EXPECT_EQ(m_inventory.GetInventorySlotItem(4)->GetId(), 1u);
    // Account items count as contained; a bag in use in a bag slot does not.
    EXPECT_TRUE(m_inventory.ContainsItem(stored));
    EXPECT_FALSE(m_inventory.ContainsItem(bag));
    EXPECT_EQ(m_inventory.GetItemAt(ConstItem::LOCATION_EQUIPMENT, 29), sword);
}

// An item the server places again leaves its old place: no slot keeps a
// second pointer, and a replaced bag is no longer listened to.
TEST_F(ChCliInventoryTest, PlacingAHeldItemAgainLeavesItsOldPlace) {
    GiveBags({&m_defs.bag10});
    CItem* item = MakeItem(&m_defs.other);
    ASSERT_TRUE(m_inventory.AddInventoryItem(item, 2, 3));
    // The item is equipped without being removed first. Slot 2 must be cleared by the equip
    // itself, or the same item would be found in two places and be counted as used in the bags.
    ASSERT_TRUE(m_inventory.EquipItem(item, 19));
    EXPECT_EQ(m_inventory.GetInventorySlotItem(2), nullptr);
    EXPECT_EQ(m_inventory.GetUsedInventorySlotCount(), 0u);
    ASSERT_TRUE(m_inventory.AddOverflowItem(MakeItem(&m_defs.other), 0, 0));
    CItem* spilled = m_inventory.GetOverflowSlotItem(0);
    // The same from the overflow into the bags: taking its last item away also drops the
    // overflow's slots to 0.
    ASSERT_TRUE(m_inventory.AddInventoryItem(spilled, 1, 6));
    EXPECT_EQ(m_inventory.GetOverflowSlotCount(), 0u);
    EXPECT_EQ(m_inventory.GetInventorySlotItem(1), spilled);
    // Within the overflow the item changes places and the overflow stays.
    ASSERT_TRUE(m_inventory.AddOverflowItem(MakeItem(&m_defs.other), 0, 0));
    CItem* moving = m_inventory.GetOverflowSlotItem(0);
    // Moving from overflow slot 0 to 3 makes the overflow four slots long, with nulls before the
    // item. If the item left its old place first and the overflow were cut down after the new
    // index was checked, the item would end up at a wrong place or be lost.
    ASSERT_TRUE(m_inventory.AddOverflowItem(moving, 3, 6));
    EXPECT_EQ(m_inventory.GetOverflowSlotCount(), 4u);
    EXPECT_EQ(m_inventory.GetOverflowSlotItem(0), nullptr);
    EXPECT_EQ(m_inventory.GetOverflowSlotItem(3), moving);

    CItem* firstBag = m_inventory.GetBagItem(0);
    // Putting a bag that is in use into another bag slot moves it; bag slot 0 must not keep it, or
    // its positions would be counted twice.
    ASSERT_TRUE(m_inventory.SetBag(1, firstBag));
    EXPECT_EQ(m_inventory.GetBagItem(0), nullptr);
    EXPECT_EQ(m_inventory.GetBagItem(1), firstBag);
    CItem* newBag = MakeItem(&m_defs.bag20);
    // A bag may be set onto an occupied bag slot. The old bag then has no location, and the
    // capacity is that of the new one alone, 20 and not 30.
    ASSERT_TRUE(m_inventory.SetBag(1, newBag));
    EXPECT_EQ(firstBag->GetLocationType(), ConstItem::LOCATION_NONE);
    EXPECT_EQ(m_inventory.GetInventoryCapacity(), 20u);
    m_recorder.Take();
    // Changing the flags makes an item tell its listeners. The inventory must have stopped
    // listening to the replaced bag, which is still alive, and must be listening to the new one.
    // The events of the placement were dropped just before, so the checks see these two changes
    // alone.
    firstBag->SetFlags({firstBag->GetId(), ItemClient::ITEM_FLAG_BOUND});
    EXPECT_TRUE(m_recorder.Take().empty());
    newBag->SetFlags({newBag->GetId(), ItemClient::ITEM_FLAG_BOUND});
    EXPECT_FALSE(m_recorder.Take().empty());
}

// The held items' events reach the listeners; a removed item's do not.
TEST_F(ChCliInventoryTest, HeldItemsEventsAreRelayed) {
    GiveBags({&m_defs.bag10});
    CItem* item = MakeItem(&m_defs.other);
    ASSERT_TRUE(m_inventory.AddInventoryItem(item, 1, 3));
    m_recorder.Take();
    item->SetFlags({item->GetId(), ItemClient::ITEM_FLAG_BOUND});
    // The expected line is searched for instead of comparing the whole list, because one change of
    // flags may be told by more than one event. Its id is 2, since the bag is #1.
    const std::vector<std::string> events = m_recorder.Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "Event3 #2 0 1"), events.end());
    // Removal tells an event of its own, which is dropped before the flags change again; after
    // that silence proves that the inventory no longer listens to the item.
    ASSERT_TRUE(m_inventory.RemoveItem(item));
    m_recorder.Take();
    item->SetFlags({item->GetId(), 0});
    EXPECT_TRUE(m_recorder.Take().empty());
}

// What the server sends past a table, into an occupied place or about an
// item that is not where it says is logged and not applied.
TEST_F(ChCliInventoryTest, InconsistentServerUpdatesAreRefused) {
    GiveBags({&m_defs.bag10});
    // Three account slots make index 3 the first one past the end, which one of the rows below
    // uses.
    ASSERT_TRUE(m_inventory.GrowAccountSlots(3));
    CItem* held = MakeItem(&m_defs.other);
    CItem* loose = MakeItem(&m_defs.other);
    CItem* worn = MakeItem(&m_defs.sword);
    // Says it lies in an empty slot of this inventory.
    CItem* ghost = MakeItem(&m_defs.other);
    // The location is written into the item without the inventory's knowledge. Removal looks up
    // slot 1, finds it empty and has to notice that it does not hold this item, instead of
    // clearing whatever is there.
    ghost->SetInventoryLocation({ConstItem::LOCATION_INVENTORY, &m_inventory, 1});
    ASSERT_TRUE(m_inventory.AddInventoryItem(held, 0, 3));
    ASSERT_TRUE(m_inventory.EquipItem(worn, 29));
    m_recorder.Take();
    // Each row breaks one rule and keeps the others, so that the text names the right check. Index
    // 160 is past the highest possible address, 120 is a possible address but past the 100 in use,
    // and 0 is occupied. Shrinking to 0 slots is refused since the item in slot 0 would be lost.
    // The rows share one inventory, which works because a refusal changes nothing.
    const struct {
        const char* text;
        std::function<bool()> update;
    } cases[] = {
        {"slotIndex < CHAR_INVENTORY_SLOTS_MAX", [&] { return m_inventory.AddInventoryItem(loose, 160, 3); }},
        {"slotIndex < m_inventorySlots.Count()", [&] { return m_inventory.AddInventoryItem(loose, 120, 3); }},
        {"m_inventorySlots[slotIndex] == NULL", [&] { return m_inventory.AddInventoryItem(loose, 0, 3); }},
        {"item != NULL", [&] { return m_inventory.AddInventoryItem(nullptr, 1, 3); }},
        {"slotIndex < m_accountSlots.Count()", [&] { return m_inventory.AddAccountItem(loose, 3, 3); }},
        {"slotIndex < ConstItem::LOCATION_MAX_SLOT", [&] { return m_inventory.AddOverflowItem(loose, 0xfffffff0u, 0); }},
        {"(unsigned)equipSlot < arrsize(m_equipmentSlots)", [&] { return m_inventory.EquipItem(loose, 59); }},
        {"m_equipmentSlots[equipSlot] == NULL", [&] { return m_inventory.EquipItem(loose, 29); }},
        {"equipSlot != CHAR_EQUIP_SLOTS", [&] { return m_inventory.UnequipItem(held); }},
        {"*itemSlot == item", [&] { return m_inventory.RemoveItem(ghost); }},
        {"bagIndex != CHAR_INVENTORY_INVALID_SLOT", [&] { return m_inventory.RemoveBag(held); }},
        {"destination slot < its location's slot count", [&] { return m_inventory.MoveItem(held, 3, 500); }},
        {"destinationLocationType != ConstItem::LOCATION_EQUIPMENT", [&] { return m_inventory.MoveItem(held, 2, 30); }},
        {"No valid case for switch variable 'destinationLocationType'",
         [&] { return m_inventory.MoveItem(loose, 7, 0); }},
        {"bagSlot < GetBagSlotCount()", [&] { return m_inventory.SetBag(5, loose); }},
        {"m_bags[bagSlot] != NULL", [&] { return m_inventory.SwapBag(1, MakeItem(&m_defs.bag10)); }},
        {"sourceBagSlot < GetBagSlotCount()", [&] { return m_inventory.MoveBagToInventory(0x7fffffffu, 1); }},
        {"m_inventorySlots[destInventorySlot] == NULL", [&] { return m_inventory.MoveBagToInventory(0, 0); }},
        {"count <= CHAR_INVENTORY_BAGS_MAX", [&] { return m_inventory.SetBagSlotCount(9); }},
        {"count <= CHAR_INVENTORY_SLOTS_MAX", [&] { return m_inventory.SetInventorySlotCount(0xffffffffu); }},
        {"m_inventorySlots[slotIndex] == NULL", [&] { return m_inventory.SetInventorySlotCount(0); }},
        {"count <= CHAR_INVENTORY_ACCOUNT_SLOTS_MAX", [&] { return m_inventory.GrowAccountSlots(241); }},
        {"outfit != CHAR_OUTFITS", [&] { return m_inventory.SetOutfit(4); }},
        {"ConstCharEquipSlotToGatherType(gatherSlot) != Content::GATHERING_TYPES",
         [&] { return m_inventory.SetActiveGatherSlot(33); }},
        {"weaponSet != CHAR_WEAPON_SETS", [&] { return m_inventory.SetActiveWeaponSet(11); }},
        {"count <= CHAR_INVENTORY_HIDDEN_WORDS_MAX",
         [&] { return m_inventory.SetHiddenEquipSlots(std::vector<uint32_t>(5, ~0u).data(), 5); }},
    };
    for (const auto& c : cases) {
        // A catcher per row, so that the count of one error belongs to this row. A second error
        // would mean that the update went on after its first failed check.
        CLogCatcher log;
        EXPECT_FALSE(c.update()) << c.text;
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u) << c.text;
        const std::string text(c.text);
        // The texts are plain ASCII, so copying them character by character into 16-bit characters
        // gives the same text as the log.
        EXPECT_EQ(errors[0], u"Inventory update refused: " + std::u16string(text.begin(), text.end()));
        EXPECT_TRUE(m_recorder.Take().empty()) << c.text;
    }
    // No event is a weak proof by itself, so the tables are read as well: the two held items are
    // where they were, the sizes are unchanged, and the item that was offered in many rows still
    // has no location.
    EXPECT_EQ(m_inventory.GetInventorySlotItem(0), held);
    EXPECT_EQ(m_inventory.GetEquippedItem(29), worn);
    EXPECT_EQ(m_inventory.GetInventorySlotCount(), 100u);
    EXPECT_EQ(m_inventory.GetAccountSlotCount(), 3u);
    EXPECT_EQ(m_inventory.GetOverflowSlotCount(), 0u);
    EXPECT_EQ(loose->GetLocationType(), ConstItem::LOCATION_NONE);
}

// A caller's index past its table is asserted and answers nothing.
TEST_F(ChCliInventoryTest, QueriesPastTheirTablesAreAssertedAndAnswerNothing) {
    // No bags are given here, so the inventory, account and overflow tables are empty and slot 0
    // is already past their end. The two bag queries have different limits: the item query stops
    // at the current five bag slots, the size query at the highest possible number, eight.
    const struct {
        const char* text;
        std::function<bool()> empty;
    } cases[] = {
        {"equipSlot < arrsize(m_equipmentSlots)", [&] { return !m_inventory.GetEquippedItem(59); }},
        {"bagIndex < GetBagSlotCount()", [&] { return !m_inventory.GetBagItem(5); }},
        {"bagIndex < CHAR_INVENTORY_BAGS_MAX", [&] { return m_inventory.GetBagSize(8) == 0; }},
        {"inventorySlot < m_inventorySlots.Count()", [&] { return !m_inventory.GetInventorySlotItem(0); }},
        {"slotIndex < m_accountSlots.Count()", [&] { return !m_inventory.GetAccountSlotItem(0); }},
        {"slotIndex < CHAR_INVENTORY_SLOTS_MAX", [&] { return !m_inventory.IsInventorySlotUsable(160); }},
        {"No valid case for switch variable 'locationType'", [&] { return !m_inventory.GetItemAt(7, 0); }},
        {"slotIndex < the location's slot count", [&] { return !m_inventory.GetItemAt(6, 0); }},
        {"enumIndex", [&] { return !m_inventory.EnumInventoryItems(nullptr); }},
        {"No valid case for switch variable 'location'", [&] {
             // The output has to be a real variable: the point is the unknown location, and a null
             // pointer could fail for another reason.
             uint32_t slot = 0;
             return !m_inventory.FindFreeSlot(1, &slot);
         }},
    };
    for (const auto& c : cases) {
        // A new catcher per row keeps an assertion from one row from satisfying the next. Here it
        // is enough that the expected text is among those seen.
        CAssertCatcher catcher;
        EXPECT_TRUE(c.empty()) << c.text;
        EXPECT_TRUE(catcher.Saw(c.text)) << c.text;
    }
    // The overflow has no fixed size, so an index past its end is simply answered with null and
    // has no row in the table above. The highest index also checks that nothing is added to it
    // before the comparison.
    EXPECT_FALSE(m_inventory.GetOverflowSlotItem(0xffffffffu));
}

// Enumeration walks the held items in order and ends with null.
TEST_F(ChCliInventoryTest, EnumerationVisitsTheHeldItemsInOrder) {
    GiveBags({&m_defs.bag20, &m_defs.bag20});
    CItem* first = MakeItem(&m_defs.other);
    CItem* second = MakeItem(&m_defs.other);
    ASSERT_TRUE(m_inventory.AddInventoryItem(first, 3, 3));
    ASSERT_TRUE(m_inventory.AddInventoryItem(second, 25, 3));
    // The caller keeps the position. After an item the index stands one past its slot, so slot 3
    // gives 4 and the slot of the item is the index minus 1; the sort planner relies on this. The
    // next call goes on from there, skips the empty slots and finds 25.
    uint32_t index = 0;
    EXPECT_EQ(m_inventory.EnumInventoryItems(&index), first);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(m_inventory.EnumInventoryItems(&index), second);
    EXPECT_EQ(m_inventory.EnumInventoryItems(&index), nullptr);
    EXPECT_EQ(m_inventory.GetUsedInventorySlotCount(), 2u);
    // Two bags of 20 make 40 positions, less the two that are held.
    EXPECT_EQ(m_inventory.GetFreeInventorySlotCount(), 38u);
}

// Subscribing twice or removing a stranger is asserted; an inventory that
// goes with a listener still subscribed names its module.
TEST_F(ChCliInventoryTest, ListenersLeftAtDestructionAreNamed) {
    // Lives longer than the inner inventory below, because that one tells it of its own end.
    CInvTestRecorder late(m_owner);
    {
        CAssertCatcher catcher;
        // The recorder is already subscribed by the setup, so this is the second time; the other
        // one was never added. Both calls have to leave the list as it was, since the teardown
        // still removes the recorder once.
        m_inventory.AddNotify(&m_recorder, m_moduleName);
        m_inventory.RemoveNotify(&late, "Stranger");
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"!iterator.IsValid()", "iterator.IsValid()"}));
    }
    CLogCatcher log;
    // Both catchers are outside the inner block, because the log line and the assertion come from
    // the destructor at its end.
    CAssertCatcher catcher;
    {
        CharClient::CInventory inventory(m_owner);
        inventory.AddNotify(&late, "LateModule");
    }
    // The listener is told before the inventory reports it as left over, so it still gets its last
    // event and can drop its pointer.
    EXPECT_EQ(late.Take(), std::vector<std::string>{"Destroyed"});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Inventory Notification still registered for module 'LateModule'"});
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!m_notifyList.Head().IsValid()"});
}

namespace {

// One definition with data id 1. It is a key, neither a bag nor a weapon, and is used for the item
// in each kind of place.
const char* const s_invTestContent = "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>";

// An item of the context with the banner's definition.
ItemClient::CItem* InvTestContextItem(ItemClient::CContext* context, uint32_t itemId) {
    // The item belongs to the context, not to the test: it is found again by its id and goes away
    // through the context. A failed creation is handed on as null, so the definition is not set on
    // it.
    ItemClient::CItem* item = context->CreateItem(itemId, 1);
    if (item)
        item->SetDef(context->GetItemDef(1));
    return item;
}

}  // namespace

// Items of the item context go back to it when they leave and when the
// inventory goes.
TEST(ChCliInventoryReleaseTest, ItemsLeavingGoBackToTheItemContext) {
    // The content has to be written and loaded before the item context can answer the definition,
    // and these helpers have to outlive the context's use, so they stand first.
    CContentTestThreadContext thread;
    CContentTestPacks packs;
    ContentPackSource source = ContentTestSource();
    ContentTestSetDocument(&source, u"Kx2.Common", s_invTestContent);
    packs.Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    ItemClient::CContext* context = ItCliContextGet();
    ASSERT_NE(context, nullptr);
    CItCliTestContextNotify removed;
    context->AddNotify(&removed);
    {
        // An inventory without an owner, which shows that placing items and giving them back does
        // not need one.
        CharClient::CInventory inventory(nullptr);
        ASSERT_TRUE(inventory.SetBag(0, InvTestContextItem(context, 12)));
        // The definition in the bag slot is no bag and adds no positions. The addresses are
        // therefore created by an explicit count, which is enough for an item to be placed at slot
        // 0.
        ASSERT_TRUE(inventory.SetInventorySlotCount(20));
        ASSERT_TRUE(inventory.AddInventoryItem(InvTestContextItem(context, 10), 0, 3));
        ASSERT_TRUE(inventory.EquipItem(InvTestContextItem(context, 11), 19));
        // Removal gives the item back at once and not just at the end, and the context then no
        // longer finds it. A pointer to it must not be used after this call.
        ASSERT_TRUE(inventory.RemoveItem(context->GetItem(10)));
        EXPECT_EQ(removed.Take(), std::vector<std::string>{"Removed #10"});
        EXPECT_EQ(context->GetItem(10), nullptr);
    }
    // The destructor gives back what is left, the equipped item first and then the bag. The item
    // removed earlier does not appear a second time.
    EXPECT_EQ(removed.Take(), (std::vector<std::string>{"Removed #11", "Removed #12"}));
    EXPECT_EQ(context->GetItem(11), nullptr);
    EXPECT_EQ(context->GetItem(12), nullptr);
    // The listener is a local that is destroyed before the helpers above, so it leaves the context
    // first.
    context->RemoveNotify(&removed);
}

namespace {

// The inventory's requests as they would leave, kept instead of sent.
class CInvTestRequests final : public CharClient::IInventoryRequests {
public:
    // There is one place for the receiver of requests, and the destructor sets it to null instead
    // of restoring an earlier one. Two of these must not overlap: when the inner one goes, the
    // outer one would no longer receive anything.
    CInvTestRequests() { CharClient::ChCliInventorySetRequests(this); }
    ~CInvTestRequests() { CharClient::ChCliInventorySetRequests(nullptr); }
    // Answering true makes the inventory treat the request as sent, so a request method returns
    // true exactly when it came this far.
    bool SendInventoryRequest(const CharClient::ChMsgInventoryRequest& request) override {
        sent.push_back(request);
        return true;
    }
    std::vector<CharClient::ChMsgInventoryRequest> sent;
};

// A request, what it sends and the assertion it reports (empty: none).
struct InvTestRequestCase {
    // An empty list of messages also means that the request is expected to return false. The
    // assertion may be left out, which stands for a refusal, or a success, without any report.
    const char* name;
    std::function<bool()> request;
    std::vector<CharClient::ChMsgInventoryRequest> sent;
    const char* assertion = "";
};

// Each case with the bag display preferences at 0: it answers whether it
// sent, sends just its requests and reports just its assertion.
template <size_t N>
void InvTestCheckRequests(const InvTestRequestCase (&cases)[N]) {
    // The preferences are fixed for the whole table, because the bag requests change them as they
    // send.
    CInvTestBagPrefs prefs(0, 0);
    for (const InvTestRequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Receiver and catcher are made anew per case, so leftovers cannot hide a missing message.
        // They have to stand before the call.
        CInvTestRequests requests;
        CAssertCatcher asserts;
        // The return value is tied to the list: true if messages are expected, false if none are.
        // The message comparison gives just true or false on failure, and the trace above names
        // the case.
        EXPECT_EQ(c.request(), !c.sent.empty());
        EXPECT_TRUE(requests.sent == c.sent);
        if (*c.assertion)
            EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion});
        else
            EXPECT_EQ(asserts.Count(), 0u);
    }
}

// The request type takes any of the message types, so returning the message converts it. This lets
// a table row hold different messages in one list.
template <class T>
CharClient::ChMsgInventoryRequest InvTestRequest(T msg) {
    return msg;
}
// The order of the arguments is item id, quantity, location type and slot. The last three are
// bytes, as in the message, so a slot of 300 cannot be written here; the inventory has to refuse
// it.
CharClient::ChMsgInventoryRequest InvTestMove(uint32_t item, uint8_t quantity, uint8_t type, uint8_t slot) {
    CharClient::ChMsgSendInventoryMove msg;
    msg.itemId = item, msg.quantity = quantity, msg.destLocationType = type, msg.destSlotIndex = slot;
    return msg;
}
// T cannot be deduced from the two numbers and must be named by the caller. It works for messages
// whose fields are called a and b.
template <class T>
CharClient::ChMsgInventoryRequest InvTestPair(uint32_t a, uint32_t b) {
    T msg;
    msg.a = a, msg.b = b;
    return msg;
}

}  // namespace

// Each request tests its preconditions before it leaves: a stack moves
// whole for a quantity of 0 and never more than it holds; a failed test
// asserts its text and sends nothing.
TEST_F(ChCliInventoryTest, RequestsLeaveOnlyWhenTheirTestsHold) {
    // The two bags take the ids 1 and 2, so the first item made here is 3, the id in the expected
    // messages.
    GiveBags({&m_defs.bag20, &m_defs.bag10});
    CItem* stack = MakeItem(&m_defs.stack, 7);   // id 3
    CItem* sword = MakeItem(&m_defs.sword);      // id 4
    CItem* loose = MakeItem(&m_defs.other);      // id 5, held nowhere
    CItem* equipped = MakeItem(&m_defs.greatsword);  // id 6
    ASSERT_TRUE(m_inventory.AddInventoryItem(stack, 0, ConstItem::LOCATION_NONE));
    ASSERT_TRUE(m_inventory.AddInventoryItem(sword, 1, ConstItem::LOCATION_NONE));
    ASSERT_TRUE(m_inventory.EquipItem(equipped, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY));
    const uint32_t inventory = ConstItem::LOCATION_INVENTORY;
    const uint32_t overflow = ConstItem::LOCATION_INVENTORY_OVERFLOW;
    // Four colours, as the dye request wants them; in this test they are just there so that the
    // call fails on the item being a sword and not on its colours.
    const uint32_t colors[4] = {1, 2, 3, 4};
    using namespace CharClient;
    // A request changes nothing in the inventory, so the stack is still in slot 0 with 7 units for
    // each row. Quantity 0 becomes 7, or 1 for an item that is no stack; 8 is more than it holds.
    // Slot 300 would be sent as 300 - 256 = 44, which is why the message is compared with the
    // argument. A swap may go to the empty bag slot 3 but not start from the empty slot 2.
    const InvTestRequestCase cases[] = {
        {"the whole stack", [&] { return m_inventory.RequestMoveItem(stack, 0, inventory, 5); },
         {InvTestMove(3, 7, 3, 5)}, ""},
        {"part of the stack", [&] { return m_inventory.RequestMoveItem(stack, 7, inventory, 5); },
         {InvTestMove(3, 7, 3, 5)}, ""},
        {"more than the stack", [&] { return m_inventory.RequestMoveItem(stack, 8, inventory, 5); }, {},
         "(!stackableSrc && movementQuantity == 1) || (stackableSrc && 0 < movementQuantity && movementQuantity <= "
         "stackableSrc->GetQuantity())"},
        {"an item that is no stack moves alone", [&] { return m_inventory.RequestMoveItem(sword, 0, inventory, 6); },
         {InvTestMove(4, 1, 3, 6)}, ""},
        {"onto an empty overflow slot", [&] { return m_inventory.RequestMoveItem(sword, 1, overflow, 0); }, {},
         "destLocationType != ConstItem::LOCATION_INVENTORY_OVERFLOW || destItem"},
        {"into the equipment", [&] { return m_inventory.RequestMoveItem(sword, 1, ConstItem::LOCATION_EQUIPMENT, 29); },
         {}, "destLocationType == ConstItem::LOCATION_INVENTORY || destLocationType == "
             "ConstItem::LOCATION_INVENTORY_ACCOUNT || destLocationType == ConstItem::LOCATION_INVENTORY_OVERFLOW"},
        {"an item the inventory lacks", [&] { return m_inventory.RequestMoveItem(loose, 1, inventory, 6); }, {},
         "ContainsItem(sourceItem)"},
        {"a slot past a byte", [&] { return m_inventory.RequestMoveItem(sword, 1, inventory, 300); }, {},
         "message.destSlotIndex == destSlotIndex"},
        {"hand over part of a stack", [&] { return m_inventory.RequestDiscardItem(stack, 3); },
         {InvTestPair<ChMsgSendInventoryDestroy>(3, 3)}, ""},
        {"hand over two of one item", [&] { return m_inventory.RequestDiscardItem(sword, 2); }, {},
         "(!stackable && quantity == 1) || (stackable && 0 < quantity && quantity <= stackable->GetQuantity())"},
        {"dye a sword", [&] { return m_inventory.RequestDyeArmor(colors, 4, sword); }, {},
         "armorItem->GetDef()->GetItemType() == Content::ITEM_TYPE_ARMOR"},
        {"use an item held", [&] { return m_inventory.RequestUseItem(sword); },
         {InvTestRequest(ChMsgSendInventoryUse{{4}})}, ""},
        {"use an item held nowhere", [&] { return m_inventory.RequestUseItem(loose); }, {}, "ContainsItem(item)"},
        {"unequip into a slot", [&] { return m_inventory.RequestUnequipItemToSlot(equipped, 7); },
         {InvTestPair<ChMsgSendInventoryUnequipToSlot>(6, 7)}, ""},
        {"unequip what is not worn", [&] { return m_inventory.RequestUnequipItemToSlot(sword, 7); }, {},
         "sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT"},
        {"swap a bag", [&] { return m_inventory.RequestSwapBags(0, 3); },
         {InvTestPair<ChMsgSendInventorySwapBags>(0, 3)}, ""},
        {"swap an empty bag slot", [&] { return m_inventory.RequestSwapBags(2, 0); }, {},
         "m_bags[sourceBagSlot] != NULL"},
        {"swap past the bag slots", [&] { return m_inventory.RequestSwapBags(0, 5); }, {},
         "destBagSlot < GetBagSlotCount()"},
        {"hide an equipment slot", [&] { return m_inventory.RequestSetEquipSlotHidden(5, true); },
         {InvTestRequest(ChMsgSendInventoryHideSlot{{5, 1}})}, ""},
        {"an upgrade onto itself", [&] { return m_inventory.RequestApplyUpgrade(sword, sword); }, {},
         "targetItem != upgradeItem"},
    };
    InvTestCheckRequests(cases);
}

namespace {

// The inventory's chat lines, kept instead of shown.
class CInvTestChat final : public ChatClient::IContext {
public:
    struct Line {
        uint32_t channel;
        uint32_t kind;
        std::u16string text;
        bool operator==(const Line&) const = default;
    };
    // The lines' texts are built in a property context of the test's.
    CInvTestChat() : m_previous(PropContextGet()), m_props(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        // The current property context was saved by the member initializers before this replaces
        // it. The chat is hooked in last, when its lines can already be built.
        PropContextSet(m_props);
        CharClient::ChCliInventorySetChat(this);
    }
    ~CInvTestChat() {
        // The reverse of the constructor: first no more lines, then the earlier context is current
        // again, and after that the test's own one is destroyed. Destroying it first would leave a
        // dead context as the current one.
        CharClient::ChCliInventorySetChat(nullptr);
        PropContextSet(m_previous);
        PropContextDestroy(m_props);
    }
    void AddLine(uint32_t channel, uint32_t kind, const char16_t* text, const char16_t* name,
                 const uint8_t* userId) override {
        // The inventory's lines are messages of the game, so they carry neither a sender's name
        // nor a user id.
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(userId, nullptr);
        // A null text is stored as an empty string, since building a string from null is not
        // allowed.
        lines.push_back({channel, kind, text ? text : u""});
    }
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(ChatClient::IContextNotify*) override {}
    void RemoveNotify(ChatClient::IContextNotify*) override {}
    std::vector<Line> lines;

private:
    // Members are initialized in the order of declaration, so the current context is read before
    // the new one is created.
    PropContext* m_previous;
    PropContext* m_props;
};

CInvTestChat::Line InvTestReceivedLine(uint32_t quantity, uint32_t nameText) {
    // Builds the text the same way as the inventory's line, with the quantity and the coded name.
    // It has to run while the test chat exists, whose property context the texts need.
    return {7, 17,
            TextFormat(CharClient::CHAR_INVENTORY_TEXT_RECEIVED, TEXT_PARAM_NUMERIC1, quantity, TEXT_PARAM_SEGMENT1,
                       TextGetCoded(nameText), TEXT_PARAM_END)};
}

}  // namespace

// The requests added to the bag moves, the hiding rule, the transmutation
// roles and the unequip search: what each sends, or that it sends nothing.
TEST_F(ChCliInventoryTest, MoreRequestsSendWhatTheirRulesAllow) {
    GiveBags({&m_defs.bag20, &m_defs.bag10});
    Content::CItemDef armorDef{};
    armorDef.m_Type = Content::ITEM_TYPE_ARMOR;
    CItem* stack = MakeItem(&m_defs.stack, 37);      // id 3
    CItem* sword = MakeItem(&m_defs.sword);          // id 4
    CItem* worn = MakeItem(&m_defs.greatsword);      // id 5
    CItem* inBag1 = MakeItem(&m_defs.other);         // id 6
    CItem* armor = MakeItem(&armorDef);              // id 7
    ASSERT_TRUE(m_inventory.AddInventoryItem(stack, 0, 3));
    ASSERT_TRUE(m_inventory.AddInventoryItem(sword, 1, 3));
    ASSERT_TRUE(m_inventory.EquipItem(worn, 29));
    ASSERT_TRUE(m_inventory.AddInventoryItem(inBag1, 20, 3));
    ASSERT_TRUE(m_inventory.AddInventoryItem(armor, 2, 3));
    // Bag 1 (10 positions) is full but for position 5.
    for (uint32_t slot = 21; slot < 30; ++slot) {
        if (slot != 25) {
            ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.other), slot, 3));
        }
    }
    const uint32_t colors[4] = {11, 0, 13, 0};
    CharClient::ChMsgSendInventoryDye dye;
    // The request is given four colours of which two are 0. The expected message has the two
    // others at the same places, 0 and 2, and the remaining ones at their defaults, so the places
    // must not be closed up.
    dye.colors[0].value = 11, dye.colors[2].value = 13, dye.itemId = 7;
    using namespace CharClient;
    // None of these rows names an assertion, so the refusals have to be silent, unlike those of
    // the table before. An item going to the bag it is already in sends nothing. A worn item
    // cannot be moved and is unequipped into the found slot instead. Slots 0 to 2 are taken, so
    // the plain unequip goes to 3.
    const InvTestRequestCase cases[] = {
        {"a stack to another bag", [&] { return m_inventory.RequestMoveItemToBag(stack, 0, 1); },
         {InvTestMove(3, 37, 3, 25)}},
        {"an item to the bag it is in", [&] { return m_inventory.RequestMoveItemToBag(sword, 0, 0); }, {}},
        {"a worn item to a bag", [&] { return m_inventory.RequestMoveItemToBag(worn, 0, 1); },
         {InvTestPair<ChMsgSendInventoryUnequipToSlot>(5, 25)}},
        {"to a bag slot without a bag", [&] { return m_inventory.RequestMoveItemToBag(sword, 0, 3); }, {}},
        {"dye the armour", [&] { return m_inventory.RequestDyeArmor(colors, 4, armor); }, {InvTestRequest(dye)}},
        {"hide the chest", [&] { return m_inventory.RequestSetEquipSlotHidden(2, true); }, {}},
        {"hide the aquatic head", [&] { return m_inventory.RequestSetEquipSlotHidden(0, true); }, {}},
        {"show the shoulders", [&] { return m_inventory.RequestSetEquipSlotHidden(7, false); },
         {InvTestRequest(ChMsgSendInventoryHideSlot{{7, 0}})}},
        {"swap a bag slot with itself", [&] { return m_inventory.RequestSwapBags(1, 1); }, {}},
        {"equip no bag", [&] { return m_inventory.RequestEquipBag(nullptr, 2); }, {}},
        {"outfit", [&] { return m_inventory.RequestOutfit(1); }, {InvTestRequest(ChMsgSendInventoryOption{{1}})}},
        {"soulbind nothing", [&] { return m_inventory.RequestSoulbind(nullptr); }, {}},
        {"transmute with a role missing", [&] { return m_inventory.RequestTransmute(stack, sword, nullptr, sword); },
         {}},
        {"unequip to the first free slot", [&] { return m_inventory.RequestUnequipItem(worn); },
         {InvTestPair<ChMsgSendInventoryUnequipToSlot>(5, 3)}},
        {"unequip what is not held", [&] { return m_inventory.RequestUnequipItem(MakeItem(&m_defs.sword)); }, {}},
        {"use nothing", [&] { return m_inventory.RequestUseItem(nullptr); }, {}},
        {"salvage without a kit", [&] { return m_inventory.RequestSalvage(nullptr, sword); }, {}},
        {"upgrade without a component", [&] { return m_inventory.RequestApplyUpgrade(sword, nullptr); }, {}},
    };
    InvTestCheckRequests(cases);
    // A full bag takes nothing: fill its last free position.
    ASSERT_TRUE(m_inventory.AddInventoryItem(MakeItem(&m_defs.other), 25, 3));
    // The helper has removed its own receiver by now, so a new one is needed to see that the
    // request to the full bag sends nothing.
    CInvTestRequests requests;
    EXPECT_FALSE(m_inventory.RequestMoveItemToBag(stack, 0, 1));
    EXPECT_TRUE(requests.sent.empty());
}

// The art, stat and upgrade roles take exactly two items.
TEST_F(ChCliInventoryTest, TransmutationRolesNeedExactlyTwoItems) {
    GiveBags({&m_defs.bag20});
    CItem* kit = MakeItem(&m_defs.stack, 3);
    CItem* a = MakeItem(&m_defs.sword);
    CItem* b = MakeItem(&m_defs.greatsword);
    // The id is used as the slot, which gives three different free slots, 2 to 4, without counting
    // them separately.
    for (CItem* item : {kit, a, b})
        ASSERT_TRUE(m_inventory.AddInventoryItem(item, item->GetId(), 3));
    // The first row has one item in all roles, the second has three different ones, and both break
    // the rule. The other three rows are the ways to spread two items over three roles. They get
    // as far as the test of the kit, which is a crafting material here, and the text of that later
    // rule shows it.
    const struct {
        CItem *art, *stat, *upgrade;
        const char* assertion;
    } cases[] = {
        {a, a, a, "artItem != statItem || statItem != upgradeItem"},
        {a, b, kit, "artItem == statItem || statItem == upgradeItem || upgradeItem == artItem"},
        // Two items: the next rule stops it (the kit is no transmutation
        // consumable), so the roles passed.
        {a, a, b, "transmuteDef->GetItemType() == Content::ITEM_TYPE_CONSUMABLE"},
        {a, b, b, "transmuteDef->GetItemType() == Content::ITEM_TYPE_CONSUMABLE"},
        {a, b, a, "transmuteDef->GetItemType() == Content::ITEM_TYPE_CONSUMABLE"},
    };
    for (const auto& c : cases) {
        CInvTestRequests requests;
        CAssertCatcher asserts;
        EXPECT_FALSE(m_inventory.RequestTransmute(kit, c.art, c.stat, c.upgrade));
        EXPECT_TRUE(requests.sent.empty());
        // Exactly one text: the request stops at its first failed rule and does not go on to
        // report others.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion});
    }
}

// The bag requests keep both display preferences with their bags before
// the request leaves; a swap of a slot with itself changes nothing.
TEST_F(ChCliInventoryTest, BagRequestsKeepTheDisplayBitsWithTheirBags) {
    GiveBags({&m_defs.bag20, &m_defs.bag10});
    // One more bag slot than at the start, so that the bits of slots 0 to 5 belong to slots in
    // use.
    ASSERT_TRUE(m_inventory.SetBagSlotCount(6));
    CItem* loose = MakeItem(&m_defs.bag10);
    // Each number is a mask with one bit per bag slot, and the pair holds the two preferences.
    // Swapping 1 and 0 leaves 0b0011 as it is and turns 0b0010 into 0b0001. Equipping into 4 sets
    // bit 4 in both masks, so 0b0001 becomes 0b10001. Unequipping 1 clears bit 1, so 0b0011
    // becomes 0b0001.
    const struct {
        const char* name;
        std::function<bool()> request;
        std::pair<int32_t, int32_t> before, after;
    } cases[] = {
        {"swap 0 and 3", [&] { return m_inventory.RequestSwapBags(0, 3); }, {0b0001, 0b1000}, {0b1000, 0b0001}},
        {"swap 1 and 0", [&] { return m_inventory.RequestSwapBags(1, 0); }, {0b0011, 0b0010}, {0b0011, 0b0001}},
        {"swap 2 and 2", [&] { return m_inventory.RequestSwapBags(2, 2); }, {0b0100, 0b0000}, {0b0100, 0b0000}},
        {"equip into 4", [&] { return m_inventory.RequestEquipBag(loose, 4); }, {0, 0b0001}, {16, 0b10001}},
        {"unequip 1", [&] { return m_inventory.RequestUnequipBag(1, 50); }, {0b0011, 0b0010}, {0b0001, 0b0000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInvTestBagPrefs prefs(c.before.first, c.before.second);
        std::vector<std::pair<int32_t, int32_t>> atSend;
        // Reads the preferences at the moment of sending. Comparing them after the call would not
        // show whether they were changed before or after the request left.
        class CAtSend final : public CharClient::IInventoryRequests {
        public:
            explicit CAtSend(std::vector<std::pair<int32_t, int32_t>>* seen) : m_seen(seen) {
                CharClient::ChCliInventorySetRequests(this);
            }
            ~CAtSend() { CharClient::ChCliInventorySetRequests(nullptr); }
            bool SendInventoryRequest(const CharClient::ChMsgInventoryRequest&) override {
                m_seen->push_back(CInvTestBagPrefs::Get());
                return true;
            }

        private:
            std::vector<std::pair<int32_t, int32_t>>* m_seen;
        } requests(&atSend);
        const bool sent = c.request();
        EXPECT_EQ(CInvTestBagPrefs::Get(), c.after);
        // The swap with itself is the one row whose masks stay equal and whose name matches, so it
        // gives false; the other rows must have been sent.
        EXPECT_EQ(sent, c.before != c.after || std::string(c.name) != "swap 2 and 2");
        // The masks seen while sending must already be the final ones, and one entry means that
        // the request was sent once.
        if (sent)
            EXPECT_EQ(atSend, (std::vector<std::pair<int32_t, int32_t>>{c.after}));
        else
            EXPECT_TRUE(atSend.empty());
    }
}

// An equip request that fits goes out; one refused because of the owner's
// state says so in the chat; the weapon swap request tells the listeners.
TEST_F(ChCliInventoryTest, EquipAndWeaponSwapRequests) {
    GiveBags({&m_defs.bag20});
    CItem* sword = MakeItem(&m_defs.sword);  // id 2
    ASSERT_TRUE(m_inventory.AddInventoryItem(sword, 0, 3));
    // Drops the event of adding the sword, so that the last check of this test also shows that the
    // equip requests told the listeners nothing.
    m_recorder.Take();
    CInvTestChat chat;
    {
        CInvTestRequests requests;
        EXPECT_TRUE(m_inventory.RequestEquipItem(sword, 29));
        EXPECT_TRUE(requests.sent == std::vector<CharClient::ChMsgInventoryRequest>{
                                         InvTestPair<CharClient::ChMsgSendInventoryItemValue>(2, 29)});
        // A sword does not go to the chest: silent.
        EXPECT_FALSE(m_inventory.RequestEquipItem(sword, 2));
        // Still the one request from before. The wrong slot is refused without a chat line, in
        // contrast to the refusal because of the owner below.
        EXPECT_EQ(requests.sent.size(), 1u);
        EXPECT_TRUE(chat.lines.empty());
    }
    // The same item and slot as in the request that went out above; just the owner's flag has
    // changed, so the refusal and its chat line come from that alone.
    m_owner->SetFlags(CharClient::CHAR_FLAG_5, true);
    uint32_t flags = 0;
    EXPECT_FALSE(m_inventory.CanEquipItem(sword, 29, &flags));
    EXPECT_EQ(flags, CharClient::CHAR_EQUIP_FAIL_OWNER);
    {
        CInvTestRequests requests;
        EXPECT_FALSE(m_inventory.RequestEquipItem(sword, 29));
        EXPECT_TRUE(requests.sent.empty());
        EXPECT_EQ(chat.lines, (std::vector<CInvTestChat::Line>{
                                  {4, 6, TextGetCoded(CharClient::CHAR_INVENTORY_TEXT_CANNOT_EQUIP)}}));
    }
    m_owner->SetFlags(CharClient::CHAR_FLAG_5, false);
    {
        CInvTestRequests requests;
        EXPECT_TRUE(m_inventory.RequestWeaponSwap());
        EXPECT_TRUE(requests.sent == std::vector<CharClient::ChMsgInventoryRequest>{
                                         InvTestRequest(CharClient::ChMsgSendInventoryQueryAnswer{})});
        // The event comes from sending the request itself, since no server answers here.
        EXPECT_EQ(m_recorder.Take(), std::vector<std::string>{"WeaponSwap"});
    }
}

// Only a finalized owner shows received items: an item that is no stack
// added from nowhere, an overflow item with its quantity, an announcement.
TEST_F(ChCliInventoryTest, ReceivedItemsAreShownOnceTheOwnerIsFinalized) {
    GiveBags({&m_defs.bag20});
    // Copies of the fixture's definitions with a name text, because the chat line contains the
    // name. They have no variant record, so copying them is enough.
    Content::CItemDef named = m_defs.back;
    named.m_TextName = 1002;
    Content::CItemDef namedStack = m_defs.stack;
    namedStack.m_TextName = 1004;
    // Has to exist before the table: its expected lines are formatted while the table is built and
    // need the property context that this object sets up.
    CInvTestChat chat;
    // The items are created when a row runs, so their ids follow the rows from 2 on. An item shows
    // a line if it comes from source 0, but not from source 4. A stack added to the bags shows
    // none by itself; its line comes with the announcement, which gives the quantity received, 4,
    // and not the 5 it holds. In the overflow the stack's own 9 is shown.
    const struct {
        const char* name;
        bool finalized;
        std::function<bool()> update;
        std::vector<CInvTestChat::Line> lines;
        std::vector<std::string> events;
    } cases[] = {
        {"before finalizing", false, [&] { return m_inventory.AddInventoryItem(MakeItem(&named), 0, 0); }, {},
         {"Added #2 3 0 0"}},
        {"an item", true, [&] { return m_inventory.AddInventoryItem(MakeItem(&named), 1, 0); },
         {InvTestReceivedLine(1, 1002)}, {"Added #3 3 1 0"}},
        {"a stack", true, [&] { return m_inventory.AddInventoryItem(MakeItem(&namedStack, 5), 2, 0); }, {},
         {"Added #4 3 2 0"}},
        {"an item moved in", true, [&] { return m_inventory.AddInventoryItem(MakeItem(&named), 3, 4); }, {},
         {"Added #5 3 3 4"}},
        {"an overflow stack", true, [&] { return m_inventory.AddOverflowItem(MakeItem(&namedStack, 9), 0, 0); },
         {InvTestReceivedLine(9, 1004)}, {"Added #6 6 0 0", "Overflow 1"}},
        {"announced", true,
         [&] {
             m_inventory.AnnounceItemReceived(m_inventory.GetInventorySlotItem(2), 4);
             return true;
         },
         {InvTestReceivedLine(4, 1004)}, {"Received #4 4"}},
        {"announced before finalizing", false,
         [&] {
             m_inventory.AnnounceItemReceived(m_inventory.GetInventorySlotItem(2), 4);
             return true;
         },
         {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set or cleared for each row, so the last one runs with an owner that is no longer
        // finalized. The announcement then gives neither a line nor an event, while adding an item
        // in the first row still tells its event.
        m_owner->SetFlags(CharClient::FLAG_CREATE_FINALIZED, c.finalized);
        chat.lines.clear();
        EXPECT_TRUE(c.update());
        EXPECT_EQ(chat.lines, c.lines);
        EXPECT_EQ(m_recorder.Take(), c.events);
    }
}

namespace {

// Definitions with a worth and a rarity for the sort, and a bag that keeps
// its positions out of it.
struct InvSortTestDefs {
    // Cheap and rare have the same worth and differ in rarity, so the second criterion decides
    // between them. The unsellable item has the highest value, 900, and would come first if its
    // flag were not taken into account.
    InvSortTestDefs() {
        Worth(&cheap, 5, 1);
        Worth(&valuable, 500, 1);
        Worth(&rare, 5, 4);
        Worth(&noSell, 900, 4);
        noSell.m_Flags = ConstItem::ITEM_FLAG_NO_SELL;
        lockedRecord.m_Size = 20;
        lockedRecord.m_IsNoSellOrSort = 1;
        InvTestDefs::Bag(&locked, &lockedRecord);
    }
    static void Worth(Content::CItemDef* def, int32_t value, uint32_t rarity) {
        def->m_Type = Content::ITEM_TYPE_TROPHY;
        def->m_Value = value;
        def->m_Rarity = rarity;
    }
    // The locked bag points to the record next to it, so this object is used in place and not
    // copied.
    Content::CItemDef cheap{}, valuable{}, rare{}, noSell{}, locked{};
    Content::CItemBag lockedRecord{};
};

}  // namespace

// The planner's moves for each method: the most valuable first, then the
// rarest, then in the current order; merged stacks; bags kept out.
TEST_F(ChCliInventoryTest, SortPlansTheMovesOfItsMethod) {
    InvSortTestDefs defs;
    using CharClient::InventorySortMove;
    const uint32_t byWorth = CharClient::CHAR_INVENTORY_SORT_BY_WORTH;
    const uint32_t compact = CharClient::CHAR_INVENTORY_SORT_COMPACT;
    // Where an item is put before the sort. The slot also gives the item its id, 100 plus the
    // slot, by which the planned moves are matched later.
    struct Placed {
        uint32_t slot;
        const Content::IItemDef* def;
        uint32_t quantity;
    };
    // Moves name the item by the slot it was placed in.
    struct Move {
        // Without the item pointer, so that expected moves can be written before the items exist.
        // Comparable by value, as the check compares whole lists, including their order.
        uint32_t fromSlot, quantity, destSlot;
        bool operator==(const Move&) const = default;
    };
    // In the merge row the stack of 200 takes 50 of the 100 and both are then placed, 250 at 0 and
    // 50 at 1. With three stacks of 100 the first takes 100 and 50, the emptied one gets no move,
    // and the rest of 50 follows. An item already at its target still gets a move. The locked bag
    // covers 20 to 39, so its item at 20 stays out of the order.
    const struct {
        const char* name;
        std::vector<const Content::IItemDef*> bags;
        uint32_t method;
        std::vector<Placed> items;
        std::vector<Move> moves;
    } cases[] = {
        {"worth", {&m_defs.bag20}, byWorth, {{1, &defs.cheap, 1}, {2, &defs.valuable, 1}}, {{2, 1, 0}, {1, 1, 1}}},
        {"rarity after worth, then the current order; no worth unsold",
         {&m_defs.bag20},
         byWorth,
         {{0, &defs.cheap, 1}, {3, &defs.rare, 1}, {5, &defs.cheap, 1}, {7, &defs.noSell, 1}},
         // The unsellable item is worth nothing.
         {{3, 1, 0}, {0, 1, 1}, {5, 1, 2}, {7, 1, 3}}},
        {"merge then pack",
         {&m_defs.bag20},
         compact,
         {{0, &m_defs.stack, 200}, {5, &m_defs.stack, 100}},
         {{5, 50, 0}, {0, 250, 0}, {5, 50, 1}}},
        {"a stack emptied by the merge is not moved",
         {&m_defs.bag20},
         compact,
         {{2, &m_defs.stack, 100}, {4, &defs.cheap, 1}, {6, &m_defs.stack, 100}},
         {{6, 100, 2}, {2, 200, 0}, {4, 1, 1}}},
        {"no unit is merged twice",
         {&m_defs.bag20},
         compact,
         {{0, &m_defs.stack, 100}, {1, &m_defs.stack, 100}, {2, &m_defs.stack, 100}},
         {{1, 100, 0}, {2, 50, 0}, {0, 250, 0}, {2, 50, 1}}},
        {"a locked bag is left alone",
         {&m_defs.bag10, &defs.locked, &m_defs.bag10},
         byWorth,
         {{9, &defs.cheap, 1}, {20, &defs.valuable, 1}, {45, &defs.valuable, 1}},
         {{45, 1, 0}, {9, 1, 1}}},
        {"an unknown method plans nothing", {&m_defs.bag20}, 2, {{3, &defs.cheap, 1}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CharClient::CInventory inventory(m_owner);
        // Declared after the inventory and so destroyed before it; the loop at the end of the case
        // has to empty the inventory first.
        std::vector<std::unique_ptr<CInvTestItem>> items;
        uint32_t bagSlot = 0;
        for (const Content::IItemDef* bag : c.bags) {
            // Bag ids start at 1000, far from the items' 100 plus slot, so a bag that got into the
            // plan would show up as an impossible slot.
            items.push_back(std::make_unique<CInvTestItem>(1000 + bagSlot, bag));
            ASSERT_TRUE(inventory.SetBag(bagSlot++, items.back().get()));
        }
        ASSERT_TRUE(inventory.SetInventorySlotCount(inventory.GetInventorySlotCount()));
        for (const Placed& placed : c.items) {
            items.push_back(std::make_unique<CInvTestItem>(100 + placed.slot, placed.def, placed.quantity));
            ASSERT_TRUE(inventory.AddInventoryItem(items.back().get(), placed.slot, 3));
        }
        // Also covers the later call that sorts through the inventory, which meets the unknown
        // method again. The count is checked before that call and so belongs to the planner alone.
        CAssertCatcher asserts;
        TFArray<InventorySortMove> planned(MEM_ARENA_DEFAULT);
        CharClient::ChCliInventoryPlanSort(inventory, c.method, &planned);
        std::vector<Move> moves;
        for (const InventorySortMove& move : planned)
            moves.push_back({move.item->GetId() - 100, move.quantity, move.destSlot});
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(asserts.Count(), c.method > compact ? 1u : 0u);
        CInvTestRequests requests;
        // The inventory's own sort must answer the number of moves and send one request for each,
        // those onto an item's own place included. Nothing moves locally, so the same plan comes
        // out as in the call above.
        EXPECT_EQ(inventory.SortInventory(c.method), c.moves.size());
        EXPECT_EQ(requests.sent.size(), c.moves.size());
        // The item's own location tells which removal fits: what is not in the inventory here is a
        // bag. The bags come first in the list and are taken out while items still lie in their
        // address ranges, which does not hinder the removal of those items afterwards.
        for (const auto& placed : items) {
            if (placed->GetLocationType() == ConstItem::LOCATION_INVENTORY)
                ASSERT_TRUE(inventory.RemoveItem(placed.get()));
            else
                ASSERT_TRUE(inventory.RemoveBag(placed.get()));
        }
    }
}
