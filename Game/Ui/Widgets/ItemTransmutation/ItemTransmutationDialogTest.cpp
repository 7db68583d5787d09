// The transmutation dialog over loaded content: what a drop does to the
// two sides (moves, replacements, refusals, the consumable's own look),
// which drags a drop area accepts and how it shows them, the picks of the
// panels and the result text and confirm button they give, the
// transmutation request, and the rules' reasons.
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDialog.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/ConstItem.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ui::ItemTransmutation;

enum : uint32_t {
    TRANS_SWORD = 1,
    TRANS_BLADE = 2,
    TRANS_AXE = 3,
    TRANS_COAT = 4,
    TRANS_KEY = 5,
    TRANS_STONE = 6,
    TRANS_SKIN = 7,
    TRANS_HIGH = 9,
};

constexpr uint32_t A = CHILD_DRAG_TARGET_A;
constexpr uint32_t B = CHILD_DRAG_TARGET_B;

class ItemTransmutationDialogTest : public CItemWidgetsTestBase {
protected:
    const char* TestContent() const override {
        return "<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Basic'>"
               "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
               "<ItemDef Name='Blade' DataId='2' Type='Weapon' Rarity='Uncommon'>"
               "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
               "<ItemDef Name='Axe' DataId='3' Type='Weapon' Rarity='Basic'>"
               "<Weapon Type='Axe' DamageType='Physical'/></ItemDef>"
               "<ItemDef Name='Coat' DataId='4' Type='Armor' Rarity='Basic'>"
               "<Armor Type='Coat' WeightClass='Light'/></ItemDef>"
               "<ItemDef Name='Key' DataId='5' Type='Key' Rarity='Basic'/>"
               "<ItemDef Name='Stone' DataId='6' Type='Consumable' Rarity='Rare'>"
               "<Consumable Type='Transmutation'><Transmutation MaxTransmuteLevel='80'/></Consumable></ItemDef>"
               "<ItemDef Name='Skin' DataId='7' Type='Consumable' Rarity='Rare'>"
               "<Consumable Type='Transmutation'><Transmutation ItemSkin='Sword'/></Consumable></ItemDef>"
               "<ItemDef Name='High' DataId='9' Type='Weapon' Rarity='Basic' RestrictionLevel='90'>"
               "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>";
    }

    void Open(uint32_t consumableDef) {
        m_consumable = Item(MakeItem(consumableDef));
        ItemClient::CItem* param = m_consumable;
        m_dialog = CtlDialogCreate(m_parent, 0x914, 1, 0, ItemTransmutationDialogProc, &param);
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {10, 10}, {520, 420});
        AdvanceBy(0.01f);
    }
    uint32_t Page() const { return CtlDialogGetPage(m_dialog); }
    CItemTrasmutationDialog* Dialog() const {
        return static_cast<CItemTrasmutationDialog*>(CtlInstanceFromFrame<Ui::IItemTrasmutationDialog>(Page()));
    }
    CDragTarget* Target(uint32_t code) const {
        return static_cast<CDragTarget*>(CtlInstanceFromFrame<IDragTarget>(FrameGetChild(Page(), code)));
    }
    void Drop(uint32_t code, ItemClient::CItem* item) { Dialog()->OnItemDropped(code, item); }
    // The two sides by item id, 0 for none.
    std::pair<uint32_t, uint32_t> Sides() const {
        const auto id = [](const ItemClient::CItem* item) { return item ? item->GetId() : 0u; };
        return {id(Dialog()->GetItemA()), id(Dialog()->GetItemB())};
    }
    bool ConfirmEnabled() const { return FrameIsEnabled(FrameGetChild(Page(), CHILD_CONFIRM)); }
    static std::u16string Decoded(uint32_t textFrame) {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(textFrame, &text);
        return std::u16string(text.begin(), text.end());
    }
    std::u16string ResultText() const { return Decoded(FrameGetChild(Page(), CHILD_RESULT_TEXT)); }
    // What a text control shows of the coded text.
    std::u16string Coded(const char16_t* coded) const {
        const CtlTextRecord record{coded};
        const uint32_t text = FrameCreate(m_parent, 0, 99, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
        std::u16string shown = Decoded(text);
        FrameDestroy(text);
        return shown;
    }

    ItemClient::CItem* m_consumable = nullptr;
    uint32_t m_dialog = 0;
    // A bag the inventory may hold until the character goes.
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
};

// Each case drops items in turn, (side, definition; 0 drops the item the
// earlier drop of that index made), and ends with the sides' items.
TEST_F(ItemTransmutationDialogTest, DropsFillMoveAndReplaceTheSides) {
    struct Step {
        uint32_t side;
        uint32_t def;
        uint32_t again;  // 1-based index of an earlier step's item, 0 for a new one
    };
    const struct Case {
        const char* name;
        uint32_t consumable;
        std::vector<Step> steps;
        // The steps whose items end on A and B (1-based), 0 for none.
        std::pair<uint32_t, uint32_t> ends;
    } cases[] = {
        {"two swords", TRANS_STONE, {{A, TRANS_SWORD, 0}, {B, TRANS_BLADE, 0}}, {1, 2}},
        {"item A dropped on B moves", TRANS_STONE, {{A, TRANS_SWORD, 0}, {B, 0, 1}}, {0, 1}},
        {"an axe beside a sword clears the sword", TRANS_STONE, {{A, TRANS_SWORD, 0}, {B, TRANS_AXE, 0}}, {0, 2}},
        {"a coat replaces A and clears B", TRANS_STONE,
         {{A, TRANS_SWORD, 0}, {B, TRANS_BLADE, 0}, {A, TRANS_COAT, 0}}, {3, 0}},
        {"a key is not transmutable", TRANS_STONE, {{A, TRANS_KEY, 0}}, {0, 0}},
        {"the consumable's look is A; an axe is ignored", TRANS_SKIN, {{B, TRANS_AXE, 0}}, {0, 0}},
        {"the consumable's look takes a blade", TRANS_SKIN, {{B, TRANS_BLADE, 0}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.consumable);
        std::vector<ItemClient::CItem*> items;
        for (const Step& step : c.steps) {
            items.push_back(step.again ? items[step.again - 1] : Item(MakeItem(step.def)));
            Drop(step.side, items.back());
        }
        const auto idOf = [&](uint32_t step) { return step ? items[step - 1]->GetId() : 0u; };
        const uint32_t a = c.consumable == TRANS_SKIN ? m_consumable->GetId() : idOf(c.ends.first);
        EXPECT_EQ(Sides(), std::make_pair(a, idOf(c.ends.second)));
        EXPECT_EQ(Target(A)->HasItem(), a != 0);
        EXPECT_EQ(Target(B)->HasItem(), c.ends.second != 0);
        EXPECT_EQ(FrameGetChild(Page(), CHILD_ITEM_B_ART) != 0, c.ends.second != 0);
        FrameDestroy(std::exchange(m_dialog, 0));
    }
}

// A drag over a drop area always reports a move; the verdict is only its
// colour. Leaving forgets it.
TEST_F(ItemTransmutationDialogTest, ADragOverADropAreaIsAlwaysAMove) {
    Open(TRANS_STONE);
    Drop(A, Item(MakeItem(TRANS_SWORD)));
    const struct {
        uint32_t def;
        uint32_t verdict;
    } cases[] = {
        {TRANS_BLADE, DRAG_TARGET_ACCEPTED},
        {TRANS_AXE, DRAG_TARGET_REFUSED},
        {TRANS_KEY, DRAG_TARGET_REFUSED},
        {TRANS_HIGH, DRAG_TARGET_REFUSED},  // above the consumable's level limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def);
        InvDragItem drag{MakeItem(c.def), ConstItem::LOCATION_INVENTORY, 0};
        uint32_t effect = 0;
        FrameDragMsg msg{0, 0, MOUSE_OP_CODE_MOVE_ITEM, &drag, {}, 0, 0};
        msg.effectOut = &effect;
        const FrameMsgHdr hdr{};
        Target(B)->OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>{}, hdr, &msg, nullptr);
        EXPECT_EQ(effect, MOUSE_OP_EFFECT_MOVE);
        EXPECT_EQ(Target(B)->GetVerdict(), c.verdict);
        Target(B)->OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>{}, hdr, nullptr, nullptr);
        EXPECT_EQ(Target(B)->GetVerdict(), 0u);
    }
}

// The picks of the panels, the result text and the confirm button: every
// part must be picked, a second click puts a pick back, and two items of
// one definition give the same-item reason.
TEST_F(ItemTransmutationDialogTest, PicksGiveTheResult) {
    const std::u16string placeholder = Coded(TextGetCoded(TRANSMUTATION_TEXT_PLACEHOLDER));
    const std::u16string good = Coded(ItemConstGetTransmutabilityText(ConstItem::TRANSMUTABILITY_GOOD));
    const std::u16string same = Coded(ItemConstGetTransmutabilityText(ConstItem::TRANSMUTABILITY_SAME_ITEM));
    const struct Case {
        const char* name;
        uint32_t defB;
        std::vector<uint32_t> clicks;
        std::u16string text;
        bool enabled;
    } cases[] = {
        {"nothing picked", TRANS_BLADE, {}, placeholder, false},
        {"art of A, stats of B", TRANS_BLADE, {CHILD_ITEM_A_ART, CHILD_ITEM_B_STATS}, good, true},
        {"stats of B, art of B then of A", TRANS_BLADE, {CHILD_ITEM_B_STATS, CHILD_ITEM_B_ART, CHILD_ITEM_A_ART}, good, true},
        {"art of A clicked again", TRANS_BLADE, {CHILD_ITEM_A_ART, CHILD_ITEM_B_STATS, CHILD_ITEM_A_ART}, placeholder,
         false},
        {"both parts of A", TRANS_BLADE, {CHILD_ITEM_A_ART, CHILD_ITEM_A_STATS}, same, false},
        {"one definition on both sides", TRANS_SWORD, {CHILD_ITEM_A_ART, CHILD_ITEM_B_STATS}, same, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(TRANS_STONE);
        Drop(A, Item(MakeItem(TRANS_SWORD)));
        Drop(B, Item(MakeItem(c.defB)));
        for (const uint32_t click : c.clicks)
            Dialog()->OnPartClicked(click);
        EXPECT_EQ(ResultText(), c.text);
        EXPECT_EQ(ConfirmEnabled(), c.enabled);
        FrameDestroy(std::exchange(m_dialog, 0));
    }
}

// With one item only, clicks pick nothing. The consumable's own look
// picks its look and B's statistics half a second after the drop.
TEST_F(ItemTransmutationDialogTest, PicksNeedBothItemsAndTheLookPicksItself) {
    Open(TRANS_STONE);
    Drop(A, Item(MakeItem(TRANS_SWORD)));
    Dialog()->OnPartClicked(CHILD_ITEM_A_ART);
    EXPECT_EQ(Dialog()->GetSelection(0).which, uint32_t(SELECTION_UNKNOWN));
    FrameDestroy(std::exchange(m_dialog, 0));

    Open(TRANS_SKIN);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Page(), CHILD_DRAG_TARGET_A)));
    EXPECT_NE(FrameGetChild(Page(), CHILD_ITEM_A_ART), 0u);
    EXPECT_EQ(FrameGetChild(Page(), CHILD_ITEM_A_STATS), 0u) << "the look shows only its art";
    Drop(B, Item(MakeItem(TRANS_BLADE)));
    EXPECT_EQ(Dialog()->GetSelection(0).which, uint32_t(SELECTION_UNKNOWN));
    AdvanceBy(0.6f);
    EXPECT_EQ(Dialog()->GetSelection(0).which, uint32_t(SELECTION_A));
    EXPECT_EQ(Dialog()->GetSelection(1).which, uint32_t(SELECTION_B));
    EXPECT_TRUE(ConfirmEnabled());
}

// The confirm button sends the transmutation of the picked items to the
// controlled character's inventory and closes the dialog.
TEST_F(ItemTransmutationDialogTest, ConfirmSendsTheTransmutation) {
    CInvSlotTestRequests requests;
    ASSERT_TRUE(m_inventory->SetBag(0, &m_bag));
    ASSERT_TRUE(m_inventory->SetInventorySlotCount(m_inventory->GetInventorySlotCount()));
    Open(TRANS_STONE);
    ItemClient::CItem* sword = Item(MakeItem(TRANS_SWORD));
    ItemClient::CItem* blade = Item(MakeItem(TRANS_BLADE));
    uint32_t slot = 0;
    for (ItemClient::CItem* item : {m_consumable, sword, blade})
        ASSERT_TRUE(m_inventory->AddInventoryItem(item, slot++, 0));
    Drop(A, sword);
    Drop(B, blade);
    Dialog()->OnPartClicked(CHILD_ITEM_B_ART);
    Dialog()->OnPartClicked(CHILD_ITEM_A_STATS);
    ASSERT_TRUE(ConfirmEnabled());
    FrameNotify(FrameGetChild(Page(), CHILD_CONFIRM), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(requests.Take(), std::vector<std::string>{"message " + std::to_string(CharClient::ChMsgSendInventoryTransmute::ID)});
    EXPECT_FALSE(ConfirmEnabled());
    EXPECT_EQ(CtlDialogTestObject(m_dialog)->GetWipe().m_state, WIPE_STATE_WIPING_OUT);
}

// The rules: a missing item alone, else every reason of the pair, and an
// upgrade that does not fit the statistics item.
TEST_F(ItemTransmutationDialogTest, TheRulesReasons) {
    const Content::IItemDef* sword = Item(MakeItem(TRANS_SWORD))->GetDef();
    const Content::IItemDef* blade = Item(MakeItem(TRANS_BLADE))->GetDef();
    const Content::IItemDef* axe = Item(MakeItem(TRANS_AXE))->GetDef();
    const Content::IItemDef* coat = Item(MakeItem(TRANS_COAT))->GetDef();
    const Content::IItemDef* skin = Item(MakeItem(TRANS_SKIN))->GetDef();
    const struct {
        const char* name;
        const Content::IItemDef *art, *stats;
        uint32_t result;
    } cases[] = {
        {"art missing", nullptr, sword, ConstItem::TRANSMUTABILITY_INVALID_SELECTION},
        {"stats missing", sword, nullptr, ConstItem::TRANSMUTABILITY_INVALID_SELECTION},
        {"two swords", sword, blade, ConstItem::TRANSMUTABILITY_GOOD},
        {"one sword", sword, sword, ConstItem::TRANSMUTABILITY_SAME_ITEM},
        {"a sword and an axe", sword, axe, ConstItem::TRANSMUTABILITY_SUBTYPE_MISMATCH},
        {"a sword and a coat", sword, coat, ConstItem::TRANSMUTABILITY_TYPE_MISMATCH},
        {"the look of a sword on a blade", skin, blade, ConstItem::TRANSMUTABILITY_GOOD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemTransmutationResult(c.art, c.stats, blade, nullptr), c.result);
    }
    EXPECT_EQ(ItemTransmutationResult(sword, blade, nullptr, nullptr), ConstItem::TRANSMUTABILITY_INVALID_SELECTION);
    EXPECT_EQ(ItemTransmutationResult(sword, blade, blade, axe) & ConstItem::TRANSMUTABILITY_UPGRADE_MISMATCH,
              ConstItem::TRANSMUTABILITY_UPGRADE_MISMATCH)
        << "a weapon is no upgrade component";
}

}  // namespace
