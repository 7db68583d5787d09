// What every item grid shares: the slot's measures, the slot modes'
// targets, the item filter bits against items and empty slots, the overlay
// art of each slot state.

#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace InvSlotTest;

// The item definitions (m_defs) and the replaceable equipment rules (m_rules) used below come from
// the base fixture.
class InvIntTest : public CInvSlotTestBase {};

}  // namespace

// Needs no fixture, since the measures and the mode mapping depend on constants and arguments
// alone. The picture is the slot less 4: 54 - 4 = 50.
TEST(InvIntGeometryTest, SlotsAre54ApartBy5WithPicturesOf50) {
    EXPECT_EQ(InvIntGetSlotSize().x, 54.0f);
    EXPECT_EQ(InvIntGetSlotSize().y, 54.0f);
    EXPECT_EQ(InvIntGetSlotSpacing(), 5.0f);
    const Vec2 picture = UiPointMinus4(InvIntGetSlotSize());
    EXPECT_EQ(picture.x, 50.0f);
    EXPECT_EQ(picture.y, 50.0f);
    struct Case {
        uint32_t mode, location;
    };
    // The modes with no target location give LOCATIONS, and so does 17, a value outside the enum
    // that reaches the default case.
    const Case cases[] = {
        {ITEM_SLOT_MODE_TO_ACCOUNT, ConstItem::LOCATION_INVENTORY_ACCOUNT},
        {ITEM_SLOT_MODE_TO_COLLECTIONS, ConstItem::LOCATIONS},
        {ITEM_SLOT_MODE_TO_INVENTORY, ConstItem::LOCATION_INVENTORY},
        {ITEM_SLOT_MODE_USE, ConstItem::LOCATIONS},
        {17, ConstItem::LOCATIONS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvIntSlotModeToLocation(c.mode), c.location) << c.mode;
}

TEST_F(InvIntTest, FiltersPassByKindAndTheOwnersEquipment) {
    CInvSlotTestWorld world(m_defs);
    // The sword is the one definition fitted here, which is why the sword row passes EQUIPMENT and
    // the axe row does not.
    m_rules.Fit(&m_defs.sword, 29);
    struct Case {
        const Content::IItemDef* def;  // null: an empty slot
        uint32_t filters;
        bool passes;
    };
    const InvSlotTestDefs& d = m_defs;
    // Rows with two bits show that the bits add up: EMPTY | TROPHY passes a trophy and an empty
    // slot, but still refuses the sword.
    const Case cases[] = {
        {nullptr, ITEM_FILTER_NONE, true},
        {&d.key, ITEM_FILTER_NONE, true},
        {nullptr, ITEM_FILTER_EMPTY, true},
        {&d.key, ITEM_FILTER_EMPTY, false},
        {&d.trophy, ITEM_FILTER_EMPTY, false},
        {nullptr, ITEM_FILTER_EQUIPMENT, false},
        {&d.sword, ITEM_FILTER_EQUIPMENT, true},
        {&d.axe, ITEM_FILTER_EQUIPMENT, false},
        {&d.upgrade, ITEM_FILTER_EQUIPMENT, true},
        {&d.bag10, ITEM_FILTER_EQUIPMENT, false},
        {&d.ore, ITEM_FILTER_CRAFTING_MATERIAL, true},
        {&d.trophy, ITEM_FILTER_CRAFTING_MATERIAL, false},
        {&d.trophy, ITEM_FILTER_TROPHY, true},
        {&d.ore, ITEM_FILTER_TROPHY, false},
        {&d.trophy, ITEM_FILTER_EMPTY | ITEM_FILTER_TROPHY, true},
        {nullptr, ITEM_FILTER_EMPTY | ITEM_FILTER_TROPHY, true},
        {&d.sword, ITEM_FILTER_EMPTY | ITEM_FILTER_TROPHY, false},
        {&d.sword, ITEM_FILTER_TROPHY | ITEM_FILTER_EQUIPMENT, true},
    };
    for (const Case& c : cases) {
        // A row without a definition becomes a null item, which the filter reads as an empty slot.
        const CInvSlotTestItem* item = c.def ? world.Make(c.def) : nullptr;
        EXPECT_EQ(ItemPassesFilter(item, c.filters, &world.Inventory()), c.passes)
            << (c.def ? c.def->GetItemType() : 99) << " filters " << c.filters;
    }
    // With a null inventory the assertion is reported but the function still answers. The empty
    // slot passes by its bit before the inventory matters; the sword gets as far as the equipment
    // rules and is refused for want of an inventory.
    CAssertCatcher asserts;
    EXPECT_TRUE(ItemPassesFilter(nullptr, ITEM_FILTER_EMPTY, nullptr));
    EXPECT_FALSE(ItemPassesFilter(world.Make(&m_defs.sword), ITEM_FILTER_EQUIPMENT, nullptr));
    EXPECT_TRUE(asserts.Saw("inventory"));
}

// A drag over the slot decides the art whatever the mouse does; then the
// mouse over it, by whether it holds an item.
TEST(InvIntOverlayTest, TheDragOutranksTheHover) {
    struct Case {
        bool dragOver;
        uint32_t effect;
        bool mouseOver;
        bool hasItem;
        uint32_t art;
    };
    // The fourth row has a drag effect but no drag over the slot, so the effect is ignored and the
    // hover art is chosen. The last row shows that holding an item gives no art by itself.
    const Case cases[] = {
        {true, MOUSE_OP_EFFECT_MOVE, true, true, INV_INT_ART_DROP_ACCEPTED},
        {true, 0, true, true, INV_INT_ART_DROP_REFUSED},
        {true, 0, false, false, INV_INT_ART_DROP_REFUSED},
        {false, MOUSE_OP_EFFECT_MOVE, true, true, INV_INT_ART_HOVER_ITEM},
        {false, 0, true, false, INV_INT_ART_HOVER_EMPTY},
        {false, 0, false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvIntSlotOverlayArt(c.dragOver, c.effect, c.mouseOver, c.hasItem), c.art)
            << c.dragOver << c.effect << c.mouseOver << c.hasItem;
}
