// The item slots' drag rules: the effect of every kind of move drag on
// every kind of slot (move, merge, swap, refusals by filter, owner slot,
// vault restriction, equipment, bag slots and the overflow), apply drags,
// the requests the drops send (merge counts, whole stacks, unequips, bag
// changes, salvage), the Alt-drop's split, and drags whose item went or
// moved meanwhile.

#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"

#include "Game/Item/ConstItem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ItemClient::CItem;

using namespace InvSlotTest;
// The item restriction flag without its lifting bit.
constexpr uint8_t RESTRICTED = 0x20;

// The source of a drag and the slot it is over, as one case builds them.
struct InvDropScene {
    // The world of the case owns the item, so a scene must not be used once that world is gone.
    CItem* source;
    // Slot fills this once. An item placed later would not show in target.item, so a scene puts
    // its items down first.
    InvDropTarget target;
};

// Keeps the definitions, the equipment rules and the request sink for the whole test, while each
// case builds its own world on them. A scene is evaluated through a record made from its source,
// as a real drag would be. Requests end as text lines in m_requests, but putting an item on goes
// to m_rules.equipped. What one case leaves in either of these stays for the next unless it is
// taken or reset.
class InvDropTest : public CInvSlotTestBase {
public:
    InvDropTarget Slot(CInvSlotTestWorld& world, uint32_t locationType, uint32_t slot, uint32_t filters = 0) {
        // GetItemAt gives null for an empty slot, which is how the rules tell an empty target from
        // a taken one.
        return {&world.Inventory(), locationType, slot, filters,
                world.Inventory().GetItemAt(locationType, slot)};
    }
    static uint32_t Effect(const InvDropScene& scene, uint32_t kind = MOUSE_OP_CODE_MOVE_ITEM) {
        // The record is made from the item's current place, so the drag is up to date here. Stale
        // drags need a record made before the change, as AnItemThatWentOrMovedIsNotDropped does.
        const InvDragItem record = InvDragItemOf(*scene.source);
        return InvDropEvaluate(scene.target, kind, &record);
    }
    // The drop of the scene's source with the effect its evaluation gives.
    static InvDropOutcome Drop(const InvDropScene& scene, uint32_t modifiers = 0,
                               uint32_t kind = MOUSE_OP_CODE_MOVE_ITEM) {
        const InvDragItem record = InvDragItemOf(*scene.source);
        // The effect is worked out from the same record and target just before the drop, so the
        // two agree. A case for a drop with an outdated effect must call InvDropApply itself.
        return InvDropApply(scene.target, kind, &record, InvDropEvaluate(scene.target, kind, &record), modifiers);
    }
};

}  // namespace

TEST_F(InvDropTest, MoveDragsAreTakenByTheSlotRules) {
    using FScene = std::function<InvDropScene(InvDropTest&, CInvSlotTestWorld&, const InvSlotTestDefs&)>;
    struct Case {
        const char* name;
        // Runs once per case on a fresh world. It gets the fixture, world and definitions as
        // arguments, so the lambdas capture nothing and the table can be built before any world
        // exists.
        FScene scene;
        uint32_t effect;
    };
    const Case cases[] = {
        {"onto an empty slot",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             return InvDropScene{w.Put(INV, 0, &d.sword), t.Slot(w, INV, 5)};
         },
         MOUSE_OP_EFFECT_MOVE},
        {"onto its own slot",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The braces evaluate left to right, so Put runs before Slot and the target already
             // shows the sword. The other scenes that place their source in the same expression
             // rely on this order too.
             return InvDropScene{w.Put(INV, 3, &d.sword), t.Slot(w, INV, 3)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"onto a stack of its kind",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The lying stack has room for 250 - 100 = 150. That is less than the 200 dragged,
             // yet any room at all makes it a merge.
             w.Put(INV, 1, &d.ore, 100);
             return InvDropScene{w.Put(INV, 0, &d.ore, 200), t.Slot(w, INV, 1)};
         },
         MOUSE_OP_EFFECT_MERGE},
        {"onto a full stack of its kind",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // Room is 250 - 250 = 0, so a merge would move nothing and the two stacks change
             // places instead.
             w.Put(INV, 1, &d.ore, INV_DROP_STACK_MAX);
             return InvDropScene{w.Put(INV, 0, &d.ore, 5), t.Slot(w, INV, 1)};
         },
         MOUSE_OP_EFFECT_SWAP},
        {"onto another kind",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             w.Put(INV, 1, &d.wood, 10);
             return InvDropScene{w.Put(INV, 0, &d.ore, 10), t.Slot(w, INV, 1)};
         },
         MOUSE_OP_EFFECT_SWAP},
        {"onto a restricted vault item from the bags",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The dragged sword is free to move, but a swap would carry the restricted axe out of
             // the vault into the bags. The target's flag therefore counts as well as the
             // source's.
             w.Put(VAULT, 2, &d.axe)->SetTestFlags(RESTRICTED);
             return InvDropScene{w.Put(INV, 0, &d.sword), t.Slot(w, VAULT, 2)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"onto a restricted vault item from the vault",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // Same target as before, but the source lies in the vault too, so after the swap the
             // axe is still there.
             w.Put(VAULT, 2, &d.axe)->SetTestFlags(RESTRICTED);
             return InvDropScene{w.Put(VAULT, 0, &d.sword), t.Slot(w, VAULT, 2)};
         },
         MOUSE_OP_EFFECT_SWAP},
        {"a restricted vault item out of the vault",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // Kept in a variable of the test's item type, because SetTestFlags is not part of
             // CItem and the flag must be set before the scene is evaluated.
             CInvSlotTestItem* sword = w.Put(VAULT, 0, &d.sword);
             sword->SetTestFlags(RESTRICTED);
             return InvDropScene{sword, t.Slot(w, INV, 4)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"a restricted vault item within the vault",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             CInvSlotTestItem* sword = w.Put(VAULT, 0, &d.sword);
             sword->SetTestFlags(RESTRICTED);
             return InvDropScene{sword, t.Slot(w, VAULT, 7)};
         },
         MOUSE_OP_EFFECT_MOVE},
        {"refused by the slot's filter",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The sword's definition is a weapon, so a slot that filters for trophies refuses it
             // although it is empty.
             return InvDropScene{w.Put(INV, 0, &d.sword), t.Slot(w, INV, 5, ITEM_FILTER_TROPHY)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"passing the slot's filter",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             return InvDropScene{w.Put(INV, 0, &d.trophy), t.Slot(w, INV, 5, ITEM_FILTER_TROPHY)};
         },
         MOUSE_OP_EFFECT_MOVE},
        {"into an empty overflow slot",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The key fills slot 1, so the overflow is in use while slot 0 is still empty. The
             // refusal is then about the overflow itself, not about an occupied slot.
             w.Put(OVERFLOW, 1, &d.key);
             return InvDropScene{w.Put(INV, 0, &d.sword), t.Slot(w, OVERFLOW, 0)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"out of the equipment onto an empty slot",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             return InvDropScene{w.Put(EQUIP, 29, &d.sword), t.Slot(w, INV, 6)};
         },
         MOUSE_OP_EFFECT_MOVE},
        {"out of the equipment into the vault",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The vault slot is empty and would take the same sword from the bags. Being worn is
             // what makes the difference.
             return InvDropScene{w.Put(EQUIP, 29, &d.sword), t.Slot(w, VAULT, 6)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"out of the equipment onto an item its slot takes",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The fit stays in m_rules for the cases that follow, since the loop renews the world
             // but not the rules. The next equipment case uses the potion, for which nothing is
             // registered, so it is not affected.
             t.m_rules.Fit(&d.axe, 29);
             // The axe can go to slot 29, so the two may trade places. The effect is still a move
             // and not a swap, and InvDropApply later turns it into an equip request for the axe.
             w.Put(INV, 6, &d.axe);
             return InvDropScene{w.Put(EQUIP, 29, &d.sword), t.Slot(w, INV, 6)};
         },
         MOUSE_OP_EFFECT_MOVE},
        {"out of the equipment onto an item its slot refuses",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // No fit is registered for the potion, so it could not take the sword's place in slot
             // 29.
             w.Put(INV, 6, &d.potion);
             return InvDropScene{w.Put(EQUIP, 29, &d.sword), t.Slot(w, INV, 6)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"an empty bag onto an empty slot of another bag",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs&) {
             // Bag 1 covers inventory slots 20 to 29, so slot 5 belongs to bag 0 and the bag does
             // not end up inside itself.
             return InvDropScene{w.Bag(1), t.Slot(w, INV, 5)};
         },
         MOUSE_OP_EFFECT_MOVE},
        {"an empty bag into one of its own slots",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs&) {
             // Slot 22 is one of bag 1's own slots (20 to 29). The bag would have to lie inside
             // itself.
             return InvDropScene{w.Bag(1), t.Slot(w, INV, 22)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"a bag that holds items",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // Slot 25 is in bag 1, so one item is enough to make the bag non-empty and refuse a
             // target that an empty bag may use.
             w.Put(INV, 25, &d.key);
             return InvDropScene{w.Bag(1), t.Slot(w, INV, 5)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"an empty bag onto a bag",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The lying item is a bag and can take bag slot 1, so the two can change places. The
             // key in the next case cannot.
             w.Put(INV, 5, &d.bag20);
             return InvDropScene{w.Bag(1), t.Slot(w, INV, 5)};
         },
         MOUSE_OP_EFFECT_SWAP},
        {"an empty bag onto another item",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             w.Put(INV, 5, &d.key);
             return InvDropScene{w.Bag(1), t.Slot(w, INV, 5)};
         },
         MOUSE_OP_EFFECT_NONE},
        {"an empty bag into the vault",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs&) {
             return InvDropScene{w.Bag(1), t.Slot(w, VAULT, 5)};
         },
         MOUSE_OP_EFFECT_NONE},
    };
    for (const Case& c : cases) {
        // A new world per case keeps items of one case from filling slots of the next and starts
        // the item ids again at 1.
        CInvSlotTestWorld world(m_defs);
        const InvDropScene scene = c.scene(*this, world, m_defs);
        EXPECT_EQ(Effect(scene), c.effect) << c.name;
        // Take also empties the sink, so each case is judged on its own lines. A request sent
        // while the scene was set up would show here too.
        EXPECT_EQ(m_requests.Take(), std::vector<std::string>{}) << c.name << ": evaluating sends nothing";
    }
}

TEST_F(InvDropTest, DropsSendTheMoveTheEffectAsks) {
    using FScene = std::function<InvDropScene(InvDropTest&, CInvSlotTestWorld&, const InvSlotTestDefs&)>;
    struct Case {
        const char* name;
        FScene scene;
        uint32_t modifiers;
        uint32_t action;
        // The exact lines in the order sent, so an extra request fails as well. In a move line the
        // place reads location:slot, where 3 is the inventory and 4 the account vault.
        std::vector<std::string> sent;
    };
    // Item ids: 1 and 2 are the bags, the case's items follow.
    const Case cases[] = {
        {"a merge moves what the stack has room for",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The lying stack is made first and gets id 3, the dragged one id 4. With room for
             // 150, the request moves 150 of the 200 and 50 stay in slot 0.
             w.Put(INV, 1, &d.ore, 100);
             return InvDropScene{w.Put(INV, 0, &d.ore, 200), t.Slot(w, INV, 1)};
         },
         0, INV_DROP_ACTION_SENT, {"move #4 x150 -> 3:1"}},
        {"a merge of less than the room moves all",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The count is the smaller of the two: room for 150, but 30 dragged, so all 30 go.
             w.Put(INV, 1, &d.ore, 100);
             return InvDropScene{w.Put(INV, 0, &d.ore, 30), t.Slot(w, INV, 1)};
         },
         0, INV_DROP_ACTION_SENT, {"move #4 x30 -> 3:1"}},
        {"a swap moves the whole stack; the server swaps",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The 7 wood play no part in the count. A swap cannot leave some of the ore behind,
             // so all 200 are named.
             w.Put(INV, 1, &d.wood, 7);
             return InvDropScene{w.Put(INV, 0, &d.ore, 200), t.Slot(w, INV, 1)};
         },
         0, INV_DROP_ACTION_SENT, {"move #4 x200 -> 3:1"}},
        {"an item that is no stack moves alone into the vault",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             return InvDropScene{w.Put(INV, 0, &d.sword), t.Slot(w, VAULT, 9)};
         },
         0, INV_DROP_ACTION_SENT, {"move #3 x1 -> 4:9"}},
        {"an Alt-drop of a stack asks how many",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // Nothing is sent yet, as the count is still unknown. The outcome hands back the
             // stack so that the slot can ask for it.
             return InvDropScene{w.Put(INV, 0, &d.ore, 250), t.Slot(w, VAULT, 0)};
         },
         INV_DROP_MOD_ALT, INV_DROP_ACTION_STACK_SPLIT, {}},
        {"an Alt-drop of a single item moves it",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // A stack of one leaves nothing to split, so Alt has no effect.
             return InvDropScene{w.Put(INV, 0, &d.ore, 1), t.Slot(w, VAULT, 0)};
         },
         INV_DROP_MOD_ALT, INV_DROP_ACTION_SENT, {"move #3 x1 -> 4:0"}},
        {"Alt with Shift is no split",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The modifiers are 1 | 4 = 5, not plain Alt, so the whole stack of 40 moves without
             // a question.
             return InvDropScene{w.Put(INV, 0, &d.ore, 40), t.Slot(w, INV, 8)};
         },
         INV_DROP_MOD_ALT | INV_DROP_MOD_SHIFT, INV_DROP_ACTION_SENT, {"move #3 x40 -> 3:8"}},
        {"out of the equipment onto an empty slot unequips there",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             return InvDropScene{w.Put(EQUIP, 29, &d.sword), t.Slot(w, INV, 6)};
         },
         0, INV_DROP_ACTION_SENT, {"unequip #3 -> 6"}},
        {"an empty bag onto an empty slot unequips it there",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs&) {
             // The request names the bag by its bag slot, 1, not by its item id, which is 2.
             return InvDropScene{w.Bag(1), t.Slot(w, INV, 5)};
         },
         0, INV_DROP_ACTION_SENT, {"unequip bag 1 -> 5"}},
        {"an empty bag onto a bag puts that bag in its place",
         [](InvDropTest& t, CInvSlotTestWorld& w, const InvSlotTestDefs& d) {
             // The lying bag becomes item 3. The request names that bag and bag slot 1, so one
             // request makes both changes and the dragged bag is not mentioned.
             w.Put(INV, 5, &d.bag20);
             return InvDropScene{w.Bag(1), t.Slot(w, INV, 5)};
         },
         0, INV_DROP_ACTION_SENT, {"equip bag #3 -> 1"}},
    };
    for (const Case& c : cases) {
        CInvSlotTestWorld world(m_defs);
        const InvDropScene scene = c.scene(*this, world, m_defs);
        const InvDropOutcome outcome = Drop(scene, c.modifiers);
        EXPECT_EQ(outcome.action, c.action) << c.name;
        EXPECT_EQ(m_requests.Take(), c.sent) << c.name;
        if (c.action == INV_DROP_ACTION_STACK_SPLIT) {
            // Pointer equality shows that the very item of the scene comes back, not just one with
            // the same definition.
            EXPECT_EQ(outcome.item, scene.source) << c.name;
        }
    }
}

// Onto an item its slot takes, the equipment's item is put on in its
// place: the two change places.
TEST_F(InvDropTest, EquipmentDroppedOnAnItemWearsThatItem) {
    CInvSlotTestWorld world(m_defs);
    // Without this fit the drop would be refused, as in the potion case above.
    m_rules.Fit(&m_defs.axe, 29);
    CItem* axe = world.Put(INV, 6, &m_defs.axe);
    const InvDropScene scene{world.Put(EQUIP, 29, &m_defs.sword), Slot(world, INV, 6)};
    EXPECT_EQ(Drop(scene).action, INV_DROP_ACTION_SENT);
    // The axe is the item named, not the dragged sword: wearing the axe in slot 29 is what frees
    // the sword.
    EXPECT_EQ(m_rules.equipped, std::vector<std::string>{"equip #" + std::to_string(axe->GetId()) + " 29"});
    // The equip request goes through the equipment rules, so the inventory's own sink must stay
    // empty. An unequip sent as well would show here.
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{});
}

// The drag carries the item's id and place: an item that went or moved
// meanwhile is refused and nothing is sent.
TEST_F(InvDropTest, AnItemThatWentOrMovedIsNotDropped) {
    CInvSlotTestWorld world(m_defs);
    CInvSlotTestItem* sword = world.Put(INV, 0, &m_defs.sword);
    CInvSlotTestItem* ore = world.Put(INV, 1, &m_defs.ore, 20);
    // Both records are made before the items change, so they hold the old places: slot 0 for the
    // sword and slot 1 for the ore.
    const InvDragItem swordRecord = InvDragItemOf(*sword);
    const InvDragItem oreRecord = InvDragItemOf(*ore);
    EXPECT_EQ(swordRecord.itemId, sword->GetId());
    EXPECT_EQ(swordRecord.locationType, INV);
    EXPECT_EQ(swordRecord.slotIndex, 0u);
    // Run without an item context, so nothing takes back the sword when the inventory lets it go.
    // The world still owns the object and frees it later.
    CInvSlotTestWorld::OwnItems([&] { EXPECT_TRUE(world.Inventory().RemoveItem(sword)); });
    // An assertion that stops the test: if the ore stayed in slot 1, its record would still be
    // valid and the checks below would fail for the wrong reason.
    ASSERT_TRUE(world.Inventory().MoveItem(ore, INV, 9));
    // An empty slot without a filter, which would accept either item from the bags. The refusals
    // below can then come from the records alone.
    const InvDropTarget target = Slot(world, INV, 5);
    // Covers both ways to be out of date: the sword's id is no longer in the inventory, while the
    // ore's id is there but in slot 9 instead of slot 1.
    for (const InvDragItem& record : {swordRecord, oreRecord}) {
        EXPECT_EQ(InvDragResolve(record, world.Inventory()), nullptr);
        EXPECT_EQ(InvDropEvaluate(target, MOUSE_OP_CODE_MOVE_ITEM, &record), MOUSE_OP_EFFECT_NONE);
        // Passes a move although evaluation now refuses, like a drop whose effect was settled
        // before the item changed. InvDropApply has to look the item up itself.
        EXPECT_EQ(InvDropApply(target, MOUSE_OP_CODE_MOVE_ITEM, &record, MOUSE_OP_EFFECT_MOVE, 0).action,
                  INV_DROP_ACTION_NONE);
    }
    // A place past the inventory's tables is looked at without a report.
    CAssertCatcher asserts;
    // The ore's id is real, so the place decides. The vault has 30 slots and 200 is far past them.
    EXPECT_EQ(InvDragResolve({ore->GetId(), VAULT, 200}, world.Inventory()), nullptr);
    EXPECT_EQ(InvDragResolve({ore->GetId(), ConstItem::LOCATION_INVENTORY_BAG_SLOT, 8}, world.Inventory()), nullptr);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{});
}

// A salvage kit is applied to items only, with a confirmation first for
// precious ones; other drags than item drags are refused by item slots.
TEST_F(InvDropTest, ApplyDragsSalvageItemsOnly) {
    CInvSlotTestWorld world(m_defs);
    CInvSlotTestItem* kit = world.Put(INV, 0, &m_defs.salvageKit);
    CInvSlotTestItem* sword = world.Put(INV, 1, &m_defs.sword);
    CInvSlotTestItem* precious = world.Put(INV, 2, &m_defs.precious);
    // The kit, sword and precious item get ids 3, 4 and 5, after the two bags.
    EXPECT_EQ(Effect({kit, Slot(world, INV, 5)}, MOUSE_OP_CODE_APPLY_ITEM), MOUSE_OP_EFFECT_NONE) << "an empty slot";
    EXPECT_EQ(Effect({kit, Slot(world, INV, 0)}, MOUSE_OP_CODE_APPLY_ITEM), MOUSE_OP_EFFECT_NONE) << "itself";
    // The precious item could be salvaged, so the refusal comes from the sword not being a tool.
    EXPECT_EQ(Effect({sword, Slot(world, INV, 2)}, MOUSE_OP_CODE_APPLY_ITEM), MOUSE_OP_EFFECT_NONE) << "no tool";

    const InvDropOutcome salvaged = Drop({kit, Slot(world, INV, 1)}, 0, MOUSE_OP_CODE_APPLY_ITEM);
    EXPECT_EQ(salvaged.action, INV_DROP_ACTION_SENT);
    // The line names the salvaged item first and the tool second: sword 4 with kit 3.
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"salvage #4 with #3"});

    // The sink just records the salvage and changes nothing in the inventory, so the kit still
    // lies in slot 0 and can be used again.
    const InvDropOutcome asked = Drop({kit, Slot(world, INV, 2)}, 0, MOUSE_OP_CODE_APPLY_ITEM);
    EXPECT_EQ(asked.action, INV_DROP_ACTION_SALVAGE_CONFIRM);
    // In a confirmation, item is the tool and target is what it would destroy. Mixing them up
    // would ask about the kit.
    EXPECT_EQ(asked.item, kit);
    EXPECT_EQ(asked.target, precious);
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{});

    // With the move code, this record and empty slot 5 would give a move, so the drag code is the
    // reason for each refusal below.
    const InvDragItem record = InvDragItemOf(*sword);
    for (const uint32_t kind : {MOUSE_OP_CODE_COLLECTION_ITEM, MOUSE_OP_CODE_GUILD_BANK_ITEM,
                                MOUSE_OP_CODE_GUILD_INFLUENCE, MOUSE_OP_CODE_DRAG_INGREDIENT,
                                MOUSE_OP_CODE_MINI_DECK})
        EXPECT_EQ(InvDropEvaluate(Slot(world, INV, 5), kind, &record), MOUSE_OP_EFFECT_NONE) << kind;
}

// Needs no fixture, since the cursor follows from the two codes alone, without an item or
// inventory.
TEST(InvDragSourceCursorTest, MoveDragsShowTheMoveCursorForMergeMoveAndSwap) {
    struct Case {
        uint32_t kind, effect, cursor;
    };
    // Covers each effect for a move drag. Apply keeps the default cursor for both drag codes, so
    // the move cursor stands for drops that put the item somewhere else.
    const Case cases[] = {
        {MOUSE_OP_CODE_MOVE_ITEM, MOUSE_OP_EFFECT_NONE, INV_DRAG_CURSOR_DEFAULT},
        {MOUSE_OP_CODE_MOVE_ITEM, MOUSE_OP_EFFECT_APPLY, INV_DRAG_CURSOR_DEFAULT},
        {MOUSE_OP_CODE_MOVE_ITEM, MOUSE_OP_EFFECT_MERGE, INV_DRAG_CURSOR_MOVE},
        {MOUSE_OP_CODE_MOVE_ITEM, MOUSE_OP_EFFECT_MOVE, INV_DRAG_CURSOR_MOVE},
        {MOUSE_OP_CODE_MOVE_ITEM, MOUSE_OP_EFFECT_SWAP, INV_DRAG_CURSOR_MOVE},
        {MOUSE_OP_CODE_APPLY_ITEM, MOUSE_OP_EFFECT_APPLY, INV_DRAG_CURSOR_DEFAULT},
    };
    // The cases have no names, so a failure prints the drag code and the effect to find the row.
    for (const Case& c : cases)
        EXPECT_EQ(InvDragSourceCursor(c.kind, c.effect), c.cursor) << c.kind << " " << c.effect;
}
