// The side bar's bag slots: what a drag onto a bag slot would do by where
// the dragged item lies, whether it is a bag and how large, and what the
// drop asks of the server.

#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace InvBagSlotTests {

using Ui::Inventory::InvBagSlotDrop;
using Ui::Inventory::InvBagSlotEvaluate;

constexpr uint32_t INV = ConstItem::LOCATION_INVENTORY;
constexpr uint32_t EQUIP = ConstItem::LOCATION_EQUIPMENT;
constexpr uint32_t BAG_SLOT = ConstItem::LOCATION_INVENTORY_BAG_SLOT;
// Bag slot 0 holds the 20-slot bag, 1 the 10-slot bag, 2 is empty.
constexpr uint32_t BIG = 0;
// Its slots are 20 to 29 of the inventory, because the 20-slot bag before it takes 0 to 19.
constexpr uint32_t SMALL = 1;
constexpr uint32_t EMPTY = 2;

// Each test gets its own world with the two bags equipped, next to the item definitions and the
// request log of the base class.
class InvBagSlotTest : public CInvSlotTestBase {
public:
    void SetUp() override {
        CInvSlotTestBase::SetUp();
        // Built only after the base SetUp and dropped before the base TearDown, hence the
        // optional. The world is made from m_defs, so it must not outlive the base's teardown.
        m_world.emplace(m_defs);
    }
    void TearDown() override {
        m_world.reset();
        CInvSlotTestBase::TearDown();
    }
    CharClient::CInventory& Inventory() { return m_world->Inventory(); }
    // The record holds the item's id, location and slot as they are now. It does not follow the
    // item, so take a new one after the item has moved.
    static InvDragItem Drag(const ItemClient::IItem& item) { return InvDragItemOf(item); }
    uint32_t Evaluate(uint32_t bagIndex, const InvDragItem& drag) {
        return InvBagSlotEvaluate(Inventory(), bagIndex, MOUSE_OP_CODE_MOVE_ITEM, &drag);
    }

    std::optional<CInvSlotTestWorld> m_world;
};

// One row of the table: where the dragged item starts, what it is, the bag slot it is held over
// and the expected effect.
struct InvBagSlotCase {
    const char* what;
    uint32_t from;  // the dragged item's location
    // Slot within the location above. Neither is read for BAG_IN_SLOT_1, which takes the bag
    // already equipped.
    uint32_t slot;
    enum { POTION, BAG_OF_10, BAG_OF_20, SWORD, BAG_IN_SLOT_1 } kind;
    // Index of the bag slot under the mouse, not an inventory slot.
    uint32_t onto;
    uint32_t effect;
};

TEST_F(InvBagSlotTest, DragsOntoBagSlotsByKindSizeAndPlace) {
    // The size rows pin the rule at its border: 10 onto 20 is refused, while 10 onto 10 and 20
    // onto 10 are moves. An item that is no bag needs a bag in the target slot, so the potion gets
    // MOVE on SMALL and NONE on EMPTY. Index 7 stands for a bag slot the inventory does not have.
    const InvBagSlotCase cases[] = {
        {"an item goes into a bag", INV, 5, InvBagSlotCase::POTION, SMALL, MOUSE_OP_EFFECT_MOVE},
        {"an item has no bag to go into", INV, 5, InvBagSlotCase::POTION, EMPTY, MOUSE_OP_EFFECT_NONE},
        {"a small bag never replaces a larger one", INV, 5, InvBagSlotCase::BAG_OF_10, BIG, MOUSE_OP_EFFECT_NONE},
        {"a bag of the same size replaces", INV, 5, InvBagSlotCase::BAG_OF_10, SMALL, MOUSE_OP_EFFECT_MOVE},
        {"a larger bag replaces a smaller one", INV, 5, InvBagSlotCase::BAG_OF_20, SMALL, MOUSE_OP_EFFECT_MOVE},
        {"any bag fills an empty slot", INV, 5, InvBagSlotCase::BAG_OF_10, EMPTY, MOUSE_OP_EFFECT_MOVE},
        {"from the vault into a bag", ConstItem::LOCATION_INVENTORY_ACCOUNT, 3, InvBagSlotCase::POTION, BIG,
         MOUSE_OP_EFFECT_MOVE},
        {"worn equipment goes into a bag", EQUIP, 4, InvBagSlotCase::SWORD, BIG, MOUSE_OP_EFFECT_MOVE},
        {"worn equipment has no bag to go into", EQUIP, 4, InvBagSlotCase::SWORD, EMPTY, MOUSE_OP_EFFECT_NONE},
        {"two bag slots swap", BAG_SLOT, SMALL, InvBagSlotCase::BAG_IN_SLOT_1, BIG, MOUSE_OP_EFFECT_SWAP},
        {"a bag slot onto itself", BAG_SLOT, SMALL, InvBagSlotCase::BAG_IN_SLOT_1, SMALL, MOUSE_OP_EFFECT_NONE},
        {"a bag slot past the count", INV, 5, InvBagSlotCase::POTION, 7, MOUSE_OP_EFFECT_NONE},
    };
    for (const InvBagSlotCase& c : cases) {
        // A new world per row, so that an item put by one row can't fill a slot or change a bag
        // for the next.
        CInvSlotTestWorld world(m_defs);
        ItemClient::IItem* item = nullptr;
        switch (c.kind) {
        case InvBagSlotCase::POTION: item = world.Put(c.from, c.slot, &m_defs.potion); break;
        case InvBagSlotCase::BAG_OF_10: item = world.Put(c.from, c.slot, &m_defs.bag10); break;
        case InvBagSlotCase::BAG_OF_20: item = world.Put(c.from, c.slot, &m_defs.bag20); break;
        case InvBagSlotCase::SWORD: item = world.Put(c.from, c.slot, &m_defs.sword); break;
        case InvBagSlotCase::BAG_IN_SLOT_1: item = world.Bag(1); break;
        }
        // A row whose item could not be placed ends the whole test, since Drag would dereference
        // null. A wrong effect below only marks its row and lets the others run.
        ASSERT_NE(item, nullptr) << c.what;
        const InvDragItem drag = Drag(*item);
        EXPECT_EQ(InvBagSlotEvaluate(world.Inventory(), c.onto, MOUSE_OP_CODE_MOVE_ITEM, &drag), c.effect) << c.what;
    }
}

// Only item moves count; a record whose item moved on is refused.
TEST_F(InvBagSlotTest, OtherDragsAndStaleRecordsAreRefused) {
    ItemClient::IItem* potion = m_world->Put(INV, 5, &m_defs.potion);
    const InvDragItem drag = Drag(*potion);
    // The same valid drag is refused under another operation code, so the code alone decides here.
    EXPECT_EQ(InvBagSlotEvaluate(Inventory(), BIG, MOUSE_OP_CODE_GUILD_INFLUENCE, &drag), MOUSE_OP_EFFECT_NONE);
    EXPECT_EQ(InvBagSlotEvaluate(Inventory(), BIG, MOUSE_OP_CODE_MOVE_ITEM, nullptr), MOUSE_OP_EFFECT_NONE);
    // The id is right but the potion lies in slot 5, not 6. Evaluate must compare the record with
    // the inventory and not trust the id alone.
    const InvDragItem stale = {drag.itemId, INV, 6};
    EXPECT_EQ(Evaluate(BIG, stale), MOUSE_OP_EFFECT_NONE);
}

// An item lands in the bag's first free slot (bag 1 starts at 20); a bag
// is equipped into the slot; two bag slots swap.
TEST_F(InvBagSlotTest, DropsSendTheMoveTheDragShowed) {
    ItemClient::IItem* potion = m_world->Put(INV, 5, &m_defs.potion);
    // Takes the first slot of bag 1, so the potion has to land in slot 21 and not 20.
    m_world->Put(INV, 20, &m_defs.ore);
    InvDragItem drag = Drag(*potion);
    EXPECT_TRUE(InvBagSlotDrop(Inventory(), SMALL, MOUSE_OP_CODE_MOVE_ITEM, &drag));
    // Take also has to empty the log: the last check of this test expects one request, although
    // three drops were made by then.
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"move #" + std::to_string(drag.itemId) + " x1 -> 3:21"});

    ItemClient::IItem* bag = m_world->Put(INV, 6, &m_defs.bag20);
    drag = Drag(*bag);
    EXPECT_TRUE(InvBagSlotDrop(Inventory(), EMPTY, MOUSE_OP_CODE_MOVE_ITEM, &drag));
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"equip bag #" + std::to_string(drag.itemId) + " -> 2"});

    // Dragging an equipped bag asks for a swap, so nothing is compared by size, although the
    // 10-slot bag goes onto the 20-slot one.
    drag = Drag(*m_world->Bag(1));
    EXPECT_TRUE(InvBagSlotDrop(Inventory(), BIG, MOUSE_OP_CODE_MOVE_ITEM, &drag));
    EXPECT_EQ(m_requests.Take().size(), 1u) << "the swap request";
}

// A refused drop and an item for a full bag send nothing.
TEST_F(InvBagSlotTest, RefusedDropsAndFullBagsSendNothing) {
    ItemClient::IItem* small = m_world->Put(INV, 5, &m_defs.bag10);
    InvDragItem drag = Drag(*small);
    EXPECT_FALSE(InvBagSlotDrop(Inventory(), BIG, MOUSE_OP_CODE_MOVE_ITEM, &drag));
    // Fills all ten slots of bag 1, 20 to 29.
    for (uint32_t slot = 20; slot < 30; ++slot)
        m_world->Put(INV, slot, &m_defs.ore);
    // Slot 5 still holds the small bag, so the potion goes into 6.
    ItemClient::IItem* potion = m_world->Put(INV, 6, &m_defs.potion);
    drag = Drag(*potion);
    // The table accepts a potion over this bag slot, so the false comes from the bag having no
    // free slot.
    EXPECT_FALSE(InvBagSlotDrop(Inventory(), SMALL, MOUSE_OP_CODE_MOVE_ITEM, &drag));
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{});
}

}  // namespace InvBagSlotTests
