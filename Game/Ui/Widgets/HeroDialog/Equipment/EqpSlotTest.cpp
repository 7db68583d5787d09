// The equipment slot: its art and label per slot, following the worn item,
// the locked weapon set, the drag query and the drops (equip, the
// soul-binding confirmation, salvage), and the context menu's entries and
// commands (equip from the bags, unequip, hide the look).

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace InvSlotTest;
using Ui::Equipment::ISlotFrame;

// The unlock level of the second sets in the tests' configuration.
constexpr uint32_t EQP_SLOT_TEST_UNLOCK_LEVEL = 7;

Ui::Equipment::ISlotFrame* EqpSlotTestSlot(uint32_t frame) {
    return CtlInstanceFromFrame<ISlotFrame>(frame);
}

// Asks the slot what it would do with the dragged item and returns its answer. The effect starts
// as none and the slot writes through effectOut, so a slot that leaves it alone reads as a
// refusal.
uint32_t EqpSlotTestQuery(uint32_t slot, uint32_t kind, const ItemClient::IItem& item) {
    InvDragItem record = InvDragItemOf(item);
    uint32_t effect = MOUSE_OP_EFFECT_NONE;
    FrameDragMsg drag = {};
    drag.kind = kind;
    drag.data = &record;
    drag.effectOut = &effect;
    FrameDeliver(FrameIdGet(slot), FRAME_MSG_DRAG_TARGET_MOVE, &drag, nullptr);
    return effect;
}

// Here the effect is an input: the caller states which answer the drop arrives with. It need not
// match what EqpSlotTestQuery would return, so a test can deliver a drop that the slot ought to
// turn down.
void EqpSlotTestDrop(uint32_t slot, uint32_t kind, const ItemClient::IItem& item, uint32_t effect) {
    InvDragItem record = InvDragItemOf(item);
    FrameDragMsg drop = {};
    drop.kind = kind;
    drop.data = &record;
    drop.effectOut = &effect;
    FrameDeliver(FrameIdGet(slot), FRAME_MSG_DRAG_TARGET, &drop, nullptr);
}

// The commands of the slot's open context menu.
std::set<uint32_t> EqpSlotTestMenu(uint32_t slot) {
    // Finds the entries by probing the menu's children, since an entry's child code is its
    // command. The result is empty both when no menu is open and when an open menu has no entry in
    // the probed range.
    std::set<uint32_t> commands;
    const uint32_t menu = FrameGetChild(slot, EQP_SLOT_CHILD_CONTEXT_MENU);
    if (!menu)
        return commands;
    for (uint32_t command = 0; command <= EQP_SLOT_COMMAND_EQUIP_LAST; ++command) {
        if (FrameGetChild(menu, command))
            commands.insert(command);
    }
    return commands;
}

class EqpSlotTest : public CCtlSkinTestBase {
public:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skipped base set-up leaves the world unbuilt and the dialog command unreplaced, which
        // is why TearDown makes the same check before it restores the command.
        if (IsSkipped())
            return;
        m_world.emplace(m_defs);
        // The dialog manager outlives the fixture, so the previous command is kept and put back in
        // TearDown; otherwise the manager would still point at the destroyed m_dialogs.
        m_oldCommand = UiDialogMgr()->SetCommand(&m_dialogs);
        preciousRecord = {};
        // A weapon definition of legendary rarity, used where equipping has to bind the item. The
        // drop test asserts WillSoulbind on it before relying on that.
        m_defs.Variant(&preciousSword, Content::ITEM_TYPE_WEAPON, &preciousRecord);
        preciousSword.m_Rarity = Content::ITEM_RARITY_LEGENDARY;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            UiDialogMgr()->SetCommand(m_oldCommand);
            m_dialogs.EndDialogs();
        }
        // Does nothing when the test has already reset the world itself to see how a slot reacts.
        m_world.reset();
        CCtlSkinTestBase::TearDown();
    }

    // Each slot gets its own child code but the same rectangle, so slots made in one test lie on
    // top of each other. The rectangle spans 100 to 164 and 300 to 364, which is why tests hover
    // at {130, 330}. Advance runs after the binding, so the slot is returned ready to use.
    uint32_t MakeSlot(CharClient::CInventory* inventory, uint32_t equipSlot) {
        const uint32_t frame = EqpSlotCreate(m_parent, 0, m_nextCode++);
        FrameSetRect(frame, {100, 300, 164, 364});
        EqpSlotSetSlot(frame, inventory, equipSlot);
        Advance();
        return frame;
    }
    // Moves to the slot's centre before pressing, then releases in the same place. The last
    // argument is the mask of held buttons: bit 2 while button 2 is down, 0 after the release.
    void RightClick(uint32_t slot) const {
        const FrameRect r = FrameGetRect(slot);
        const Vec2 at = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, 0);
        MouseAt(EVENT_OS_MOUSE_DOWN, 2, at, 1u << 2);
        MouseAt(EVENT_OS_MOUSE_UP, 2, at, 0);
    }
    // Sends the menu's chosen notification directly instead of clicking an entry, so a test can
    // also choose a command that the menu does not list. The fatal assertion leaves only this
    // helper; the calling test carries on.
    static void Choose(uint32_t slot, uint32_t command) {
        const uint32_t menu = FrameGetChild(slot, EQP_SLOT_CHILD_CONTEXT_MENU);
        ASSERT_TRUE(menu);
        FrameNotify(menu, CONTEXT_MENU_NOTIFY_CHOSEN, command, nullptr);
    }

    // Declared before m_world, which is built from these definitions, so they are destroyed after
    // it.
    InvSlotTestDefs m_defs;
    Content::CItemWeapon preciousRecord{};
    Content::CItemDef preciousSword{};
    CInvSlotTestEquipRules m_rules;
    CInvSlotTestRequests m_requests;
    std::optional<CInvSlotTestWorld> m_world;
    CDialogMgrTestCommand m_dialogs;
    Ui::IDialogMgrCommand* m_oldCommand = nullptr;
    uint32_t m_nextCode = 10;
};

}  // namespace

TEST(EqpSlotLookTest, ArtAndLabelPerSlot) {
    // The active and inactive frame art differ only for the weapon set slots in this table; the
    // toy slot and the rest have one frame for both states.
    const struct {
        uint32_t slot;
        uint32_t emptyArt, label, frameArtActive, frameArt;
    } cases[] = {
        {CHAR_EQUIP_SLOT_AQUATIC_HEAD, 156308, 47887, 156292, 156292},
        {CHAR_EQUIP_SLOT_ARMOR_HEAD, 156307, 48925, 156292, 156292},
        {CHAR_EQUIP_SLOT_CLOTHING_HEAD, 156307, 47305, 156292, 156292},
        {CHAR_EQUIP_SLOT_ARMOR_CHEST, 156297, 49143, 156292, 156292},
        {CHAR_EQUIP_SLOT_CHARM_SECONDARY, 156299, 48112, 156292, 156292},
        {CHAR_EQUIP_SLOT_FINGER_PRIMARY, 156301, 49071, 156292, 156292},
        {CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B, 156313, 46901, 156314, 156315},
        {CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY, 156316, 48473, 156317, 156318},
        {CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY, 156320, 47708, 156321, 156322},
        {CHAR_EQUIP_SLOT_WEAPON_TOY, 156312, 47327, 156292, 156292},
        {CHAR_EQUIP_SLOT_GATHER_LOGGING, 156304, 48682, 156292, 156292},
        // Competitive slots look like their twins.
        {CHAR_EQUIP_SLOT_PVP_ARMOR_SHOULDERS, 156311, 46916, 156292, 156292},
        {CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A, 156313, 46345, 156314, 156315},
        {CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_PRIMARY, 156316, 48458, 156317, 156318},
        {CHAR_EQUIP_SLOT_PVP_NECK, 156310, 47438, 156292, 156292},
    };
    // Catches asserts across the whole table, so a valid slot that falls into a default case fails
    // the count below even if its returned values happen to match.
    CAssertCatcher asserts;
    for (const auto& c : cases) {
        EXPECT_EQ(EqpSlotEmptyArt(c.slot), c.emptyArt) << c.slot;
        EXPECT_EQ(EqpSlotLabelText(c.slot), c.label) << c.slot;
        EXPECT_EQ(EqpSlotFrameArt(c.slot, true), c.frameArtActive) << c.slot;
        EXPECT_EQ(EqpSlotFrameArt(c.slot, false), c.frameArt) << c.slot;
    }
    EXPECT_EQ(asserts.Count(), 0u);
    // Values without a slot are reported and have neither art nor label.
    for (uint32_t slot : {10u, 38u, uint32_t(CHAR_EQUIP_SLOT_WEAPON_BUNDLE), uint32_t(CHAR_EQUIP_SLOTS)}) {
        EXPECT_EQ(EqpSlotEmptyArt(slot), 0u) << slot;
        EXPECT_EQ(EqpSlotLabelText(slot), 0u) << slot;
    }
    // Two different wordings are expected, so both must have been raised somewhere in the calls
    // above.
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_equipSlot'"));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'ECharEquipSlot'"));
}

TEST_F(EqpSlotTest, ShowsTheWornItemAndItsFrameArtAsTheInventoryChanges) {
    // Needed because the out-of-range binding near the end raises an assert on purpose, which is
    // then looked up by its text.
    CAssertCatcher asserts;
    CharClient::CInventory& inventory = m_world->Inventory();
    const uint32_t slot = MakeSlot(&inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetItem(), nullptr);
    // With nothing worn, the slot shows the same art number that the table test expects from
    // EqpSlotEmptyArt for this slot.
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetSlotArt(), 156316u);

    CInvSlotTestItem* sword = m_world->Put(EQUIP, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY, &m_defs.sword);
    // There is no Advance after Put, so the slot has to pick up the item from the inventory's
    // change itself and not from a later frame update.
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetItem(), sword);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(slot, EQP_SLOT_CHILD_IMAGE)));
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetSlotArt(), uint32_t(EQP_SLOT_ART_FRAME_PRIMARY));
    // The worn item stays the same here; selecting its weapon set is enough to switch the frame
    // art to the active one.
    ASSERT_TRUE(inventory.SelectWeaponSet(CharClient::CHAR_LOCALE_LAND, CHAR_WEAPON_SET_TERRESTRIAL_A));
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetSlotArt(), uint32_t(EQP_SLOT_ART_FRAME_PRIMARY_ACTIVE));

    CInvSlotTestWorld::OwnItems([&] { ASSERT_TRUE(inventory.UnequipItem(sword)); });
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetItem(), nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(slot, EQP_SLOT_CHILD_IMAGE)));

    // Another slot of the inventory; a value past the table binds nothing.
    CInvSlotTestItem* helm = m_world->Put(EQUIP, CHAR_EQUIP_SLOT_ARMOR_HEAD, &m_defs.key);
    EqpSlotSetSlot(slot, &inventory, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetItem(), helm);
    EqpSlotSetSlot(slot, &inventory, 200);
    EXPECT_TRUE(asserts.Saw("equipSlot < CHAR_EQUIP_SLOTS"));
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetItem(), nullptr);
    // After the rejected 200 the slot reports CHAR_EQUIP_SLOTS, the value one past the table, and
    // the helm it showed before is gone too: a bad binding clears the old one instead of keeping
    // it.
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetEquipSlot(), uint32_t(CHAR_EQUIP_SLOTS));
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetSlotArt(), 0u);
}

TEST_F(EqpSlotTest, TheInventoryGoingLeavesTheSlotEmpty) {
    const uint32_t slot = MakeSlot(&m_world->Inventory(), CHAR_EQUIP_SLOT_ARMOR_HEAD);
    m_world->Put(EQUIP, CHAR_EQUIP_SLOT_ARMOR_HEAD, &m_defs.key);
    // The slot frame is still alive when the inventory goes. Unlike the slot column, which
    // destroys itself, a slot stays and drops its pointers, so it can still be queried and
    // destroyed afterwards.
    m_world.reset();
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetItem(), nullptr);
    EXPECT_EQ(EqpSlotTestSlot(slot)->GetInventory(), nullptr);
    FrameDestroy(slot);
}

// Below the unlock level the second land set's slot is locked: its art,
// its label with the level, and it refuses every item; at the level it
// opens.
TEST_F(EqpSlotTest, ALockedWeaponSetRefusesEveryItemAndTellsTheLevel) {
    CAssertCatcher asserts;
    // This test brings its own character in place of the fixture's world, because it has to set
    // the level: one below the unlock level at first, then exactly at it.
    ChCliOrderTest::CChCliOrderTestCharacter test(true);
    CharClient::CCharacter* character = &test.character;
    CharClient::CInventory& inventory =
        SkillbarTest::SkillbarTestGiveManagers(character, CHAR_WEAPON_SET_TERRESTRIAL_A, EQP_SLOT_TEST_UNLOCK_LEVEL - 1);
    SkillbarTest::CSkillbarTestItem axe(5);
    ASSERT_TRUE(inventory.SetInventorySlotCount(20));
    ASSERT_TRUE(inventory.AddInventoryItem(&axe, 0, 0));
    // The axe fits both slots, so the lock alone can explain why one refuses it and the other
    // accepts it.
    m_rules.Fit(axe.GetDef(), CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY);
    m_rules.Fit(axe.GetDef(), CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    const uint32_t locked = MakeSlot(&inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY);
    const uint32_t open = MakeSlot(&inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);

    uint32_t level = 0;
    EXPECT_TRUE(EqpSlotIsLocked(inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY, &level));
    // The reported level is the one that unlocks the slot, 7, and not the character's current 6.
    // The out pointer may be null, as the next call shows.
    EXPECT_EQ(level, EQP_SLOT_TEST_UNLOCK_LEVEL);
    EXPECT_FALSE(EqpSlotIsLocked(inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY, nullptr));
    EXPECT_EQ(EqpSlotTestSlot(locked)->GetSlotArt(), uint32_t(EQP_SLOT_ART_LOCKED));
    EXPECT_EQ(EqpSlotTestQuery(locked, MOUSE_OP_CODE_MOVE_ITEM, axe), uint32_t(MOUSE_OP_EFFECT_NONE));
    EXPECT_EQ(EqpSlotTestQuery(open, MOUSE_OP_CODE_MOVE_ITEM, axe), uint32_t(MOUSE_OP_EFFECT_MOVE));
    // The drop claims a move although the query just answered none, so this checks that the slot
    // tests the lock again when the drop arrives.
    EqpSlotTestDrop(locked, MOUSE_OP_CODE_MOVE_ITEM, axe, MOUSE_OP_EFFECT_MOVE);
    EXPECT_TRUE(m_rules.equipped.empty());

    // The tool tip is the locked label naming the level.
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {130, 330}, 0);
    Advance();
    // Both slots cover the hovered point; the tip is expected on the locked one, which was made
    // first.
    EXPECT_TRUE(FrameGetChild(locked, EQP_SLOT_CHILD_TOOL_TIP));

    // Reaching the unlock level is enough: 6 is locked and 7 is open. The slot made while locked
    // then changes its art and its answers without being bound again.
    character->GetCoreStats()->SetBasics(
        CharClient::CoreStatsBasics{{}, EQP_SLOT_TEST_UNLOCK_LEVEL, EQP_SLOT_TEST_UNLOCK_LEVEL, 1});
    EXPECT_FALSE(EqpSlotIsLocked(inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY, nullptr));
    EXPECT_EQ(EqpSlotTestSlot(locked)->GetSlotArt(), 156316u);
    EXPECT_EQ(EqpSlotTestQuery(locked, MOUSE_OP_CODE_MOVE_ITEM, axe), uint32_t(MOUSE_OP_EFFECT_MOVE));
    // The order matters: the slots go before the inventory they show, and the axe is taken out
    // before the inventory is destroyed, since it is a local object that the inventory must not
    // still hold.
    FrameDestroy(locked);
    FrameDestroy(open);
    ASSERT_TRUE(inventory.RemoveItem(&axe));
    ASSERT_TRUE(character->DestroyInventory());
    // The catcher holds back asserts, so any it collected are turned into test failures here with
    // their text.
    for (const std::string& text : asserts.Texts())
        ADD_FAILURE() << text;
}

TEST_F(EqpSlotTest, TheDragQueryAnswersByKindAndItem) {
    CharClient::CInventory& inventory = m_world->Inventory();
    CInvSlotTestItem* worn = m_world->Put(EQUIP, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY, &m_defs.sword);
    CInvSlotTestItem* axe = m_world->Put(INV, 0, &m_defs.axe);
    CInvSlotTestItem* ore = m_world->Put(INV, 1, &m_defs.ore);
    CInvSlotTestItem* kit = m_world->Put(INV, 2, &m_defs.salvageKit);
    // The worn sword is registered as fitting, so its refusal in the table comes from being in
    // that slot already. The ore is registered nowhere and stands for an item that does not fit.
    m_rules.Fit(&m_defs.sword, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    m_rules.Fit(&m_defs.axe, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    const uint32_t slot = MakeSlot(&inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    // Nothing is put in the head slot, which gives the salvage kit a slot with no target.
    const uint32_t empty = MakeSlot(&inventory, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    const struct {
        const char* name;
        uint32_t slot;
        uint32_t kind;
        const ItemClient::IItem* item;
        uint32_t effect;
    } cases[] = {
        {"a fitting weapon moves in", slot, MOUSE_OP_CODE_MOVE_ITEM, axe, MOUSE_OP_EFFECT_MOVE},
        {"the worn item onto its own slot", slot, MOUSE_OP_CODE_MOVE_ITEM, worn, MOUSE_OP_EFFECT_NONE},
        {"an item the slot does not take", slot, MOUSE_OP_CODE_MOVE_ITEM, ore, MOUSE_OP_EFFECT_NONE},
        {"a salvage kit on the worn item", slot, MOUSE_OP_CODE_APPLY_ITEM, kit, MOUSE_OP_EFFECT_APPLY},
        {"a salvage kit on an empty slot", empty, MOUSE_OP_CODE_APPLY_ITEM, kit, MOUSE_OP_EFFECT_NONE},
        {"ore applied to the worn item", slot, MOUSE_OP_CODE_APPLY_ITEM, ore, MOUSE_OP_EFFECT_NONE},
        {"another drag kind", slot, MOUSE_OP_CODE_MINI_DECK, axe, MOUSE_OP_EFFECT_NONE},
    };
    // Queries change nothing in the inventory, so the cases share one set-up and their order does
    // not matter.
    for (const auto& c : cases)
        EXPECT_EQ(EqpSlotTestQuery(c.slot, c.kind, *c.item), c.effect) << c.name;
}

TEST_F(EqpSlotTest, DropsEquipConfirmSoulbindingAndSalvage) {
    CharClient::CInventory& inventory = m_world->Inventory();
    CInvSlotTestItem* worn = m_world->Put(EQUIP, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY, &m_defs.sword);
    CInvSlotTestItem* axe = m_world->Put(INV, 0, &m_defs.axe);
    CInvSlotTestItem* precious = m_world->Put(INV, 1, &preciousSword);
    CInvSlotTestItem* kit = m_world->Put(INV, 2, &m_defs.salvageKit);
    for (const Content::IItemDef* def : {static_cast<const Content::IItemDef*>(&m_defs.axe),
                                         static_cast<const Content::IItemDef*>(&preciousSword)})
        m_rules.Fit(def, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    const uint32_t slot = MakeSlot(&inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);

    EqpSlotTestDrop(slot, MOUSE_OP_CODE_MOVE_ITEM, *axe, MOUSE_OP_EFFECT_MOVE);
    EXPECT_EQ(m_rules.equipped, std::vector<std::string>{"equip #" + std::to_string(axe->GetId()) + " 29"});
    // Cleared so that the emptiness checks below speak only of the drops that follow.
    m_rules.equipped.clear();

    // Binding on equip asks first, naming the item and the slot.
    ASSERT_TRUE(precious->WillSoulbind());
    EqpSlotTestDrop(slot, MOUSE_OP_CODE_MOVE_ITEM, *precious, MOUSE_OP_EFFECT_MOVE);
    EXPECT_TRUE(m_rules.equipped.empty());
    EXPECT_EQ(m_dialogs.calls, std::vector<std::string>{"OpenItemSoulbind 2 29"});
    // The dialog is handed this very item object, not just its number.
    EXPECT_EQ(m_dialogs.lastArg, precious);

    // A drop whose answer no longer holds sends nothing.
    EqpSlotTestDrop(slot, MOUSE_OP_CODE_MOVE_ITEM, *worn, MOUSE_OP_EFFECT_MOVE);
    EXPECT_TRUE(m_rules.equipped.empty());

    EqpSlotTestDrop(slot, MOUSE_OP_CODE_APPLY_ITEM, *kit, MOUSE_OP_EFFECT_APPLY);
    // The request names the worn item as the target and the kit as the tool, in that order.
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"salvage #" + std::to_string(worn->GetId()) + " with #" +
                                                          std::to_string(kit->GetId())});
}

TEST_F(EqpSlotTest, TheContextMenuOffersFittingBagItemsUnequipAndHide) {
    CharClient::CInventory& inventory = m_world->Inventory();
    m_world->Put(EQUIP, CHAR_EQUIP_SLOT_ARMOR_HEAD, &m_defs.sword);
    CInvSlotTestItem* axe = m_world->Put(INV, 3, &m_defs.axe);
    m_world->Put(INV, 4, &m_defs.ore);
    // Only the axe at place 3 is registered for the head slot. The ore at place 4 is there to show
    // that bag items that do not fit are left out of the menu.
    m_rules.Fit(&m_defs.axe, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    const uint32_t head = MakeSlot(&inventory, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    const uint32_t ring = MakeSlot(&inventory, CHAR_EQUIP_SLOT_FINGER_PRIMARY);

    RightClick(head);
    // An equip command is EQP_SLOT_COMMAND_EQUIP_FIRST plus the bag place, so the axe at place 3
    // appears as first + 3, and first + 4 for the ore is absent.
    EXPECT_EQ(EqpSlotTestMenu(head), (std::set<uint32_t>{EQP_SLOT_COMMAND_UNEQUIP, EQP_SLOT_COMMAND_TOGGLE_HIDDEN,
                                                         EQP_SLOT_COMMAND_EQUIP_FIRST + 3}));
    // An empty slot has nothing to unequip or hide.
    RightClick(ring);
    EXPECT_TRUE(EqpSlotTestMenu(ring).empty());

    Choose(head, EQP_SLOT_COMMAND_EQUIP_FIRST + 3);
    EXPECT_EQ(m_rules.equipped, std::vector<std::string>{"equip #" + std::to_string(axe->GetId()) + " 5"});
    EXPECT_FALSE(FrameGetChild(head, EQP_SLOT_CHILD_CONTEXT_MENU));
    // A bag place that holds no item any more does nothing.
    RightClick(head);
    // Place 7 was never filled, so the menu has no such entry; the notification stands for an item
    // that left the bag while the menu was open.
    Choose(head, EQP_SLOT_COMMAND_EQUIP_FIRST + 7);
    EXPECT_EQ(m_rules.equipped.size(), 1u);
    // Discards whatever was recorded so far, so the list taken below holds just the hide and
    // unequip requests.
    m_requests.Take();
    RightClick(head);
    Choose(head, EQP_SLOT_COMMAND_TOGGLE_HIDDEN);
    // Choosing a command closes the menu, so it has to be opened again before the next choice.
    RightClick(head);
    Choose(head, EQP_SLOT_COMMAND_UNEQUIP);
    const std::vector<std::string> sent = m_requests.Take();
    ASSERT_EQ(sent.size(), 2u);
    // rfind with position 0 tests only the start of the text. Hiding the look goes out as a
    // message and unequipping as a request of its own, in the order chosen.
    EXPECT_EQ(sent[0].rfind("message ", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1].rfind("unequip #", 0), 0u) << sent[1];
}

TEST_F(EqpSlotTest, TheUnequipEntryIsMissingWhenTheBagsAreFull) {
    CharClient::CInventory& inventory = m_world->Inventory();
    m_world->Put(EQUIP, CHAR_EQUIP_SLOT_ARMOR_SHOULDERS, &m_defs.sword);
    // Fills every bag place so the worn item has nowhere to go. The ore fits no slot, so it adds
    // no equip entries either.
    for (uint32_t place = 0; place < inventory.GetInventorySlotCount(); ++place)
        m_world->Put(INV, place, &m_defs.ore);
    const uint32_t back = MakeSlot(&inventory, CHAR_EQUIP_SLOT_ARMOR_SHOULDERS);
    RightClick(back);
    // Hiding needs no bag space and stays on offer.
    EXPECT_EQ(EqpSlotTestMenu(back), (std::set<uint32_t>{EQP_SLOT_COMMAND_TOGGLE_HIDDEN}));
}

// Hovering lights the slot (another light with an item) and opens its tool
// tip; a press and a move past the threshold drag the worn item out as an
// item move from its equipment slot.
TEST_F(EqpSlotTest, HoverLightsTheSlotAndAPressAndMoveDragsTheWornItem) {
    CharClient::CInventory& inventory = m_world->Inventory();
    const uint32_t slot = MakeSlot(&inventory, CHAR_EQUIP_SLOT_ARMOR_HEAD);
    // Reads the highlight child's current image name. A null name becomes an empty string, because
    // building a std::u16string from a null pointer is undefined.
    const auto highlight = [&] {
        const char16_t* name = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(
                                   FrameGetChild(slot, EQP_SLOT_CHILD_HIGHLIGHT))
                                   ->GetImageName();
        return std::u16string(name ? name : u"");
    };
    EXPECT_EQ(highlight(), u"");
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {130, 330}, 0);
    Advance();
    EXPECT_EQ(highlight(), std::u16string(CUiArtName(EQP_SLOT_ART_HOVER_EMPTY).Get()));
    EXPECT_TRUE(FrameGetChild(slot, EQP_SLOT_CHILD_TOOL_TIP));
    // The item arrives while the pointer rests on the slot, and the light must change at once,
    // with no further mouse move or Advance.
    CInvSlotTestItem* helm = m_world->Put(EQUIP, CHAR_EQUIP_SLOT_ARMOR_HEAD, &m_defs.sword);
    EXPECT_EQ(highlight(), std::u16string(CUiArtName(EQP_SLOT_ART_HOVER_ITEM).Get()));

    MouseAt(EVENT_OS_MOUSE_DOWN, 0, {130, 330}, 1);
    // One unit each way from the press point must not start a drag; ten units each way must. The
    // threshold lies between the two.
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {131, 331}, 1);
    EXPECT_FALSE(FrameIsDragSource(slot));
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {140, 340}, 1);
    EXPECT_TRUE(FrameIsDragSource(slot));
    EXPECT_EQ(InvDragItemOf(*helm).locationType, uint32_t(EQUIP));
    MouseAt(EVENT_OS_MOUSE_UP, 0, {140, 340}, 0);
}

// The anchor point the slot publishes is usable while the slot holds it.
TEST_F(EqpSlotTest, TheAnchorPointIsUsableWhileTheSlotHoldsIt) {
    constexpr uint32_t ANCHOR = 50;
    const uint32_t slot = MakeSlot(&m_world->Inventory(), CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY);
    // The point starts with no flags, so the usable flag below can only come from the slot.
    EXPECT_EQ(AnchorPointGetFlags(ANCHOR), 0u);
    EqpSlotSetAnchor(slot, ANCHOR);
    EXPECT_EQ(AnchorPointGetFlags(ANCHOR), uint32_t(ANCHOR_POINT_FLAG_USABLE));
    // ANCHOR_POINTS, one past the valid points, serves as no anchor: setting it releases the point
    // held before.
    EqpSlotSetAnchor(slot, ANCHOR_POINTS);
    EXPECT_EQ(AnchorPointGetFlags(ANCHOR), 0u);
    // Taken again so that destroying the slot has a point to release, the second way of giving it
    // up.
    EqpSlotSetAnchor(slot, ANCHOR);
    FrameDestroy(slot);
    EXPECT_EQ(AnchorPointGetFlags(ANCHOR), 0u);
}
