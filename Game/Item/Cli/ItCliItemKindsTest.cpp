// The item kinds over loaded content, driven by the server's item messages
// as wire bytes through the message layer: which parts each item type has,
// each message's effect and events per kind, the mended wire faults, the
// bag and armour colours and the owner's team colours.

#include "Game/Item/Cli/ItCliItemKinds.h"

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ItemClient {
namespace {

// The item ids double as the DataId values in the content below, so a number changed here must
// change there too. The enum is unscoped and 32 bits wide, which lets its values go straight into
// the message writers and compare with GetDataId. Items, teams and agents are numbered separately,
// so a value may serve two of them.
enum : uint32_t {
    IT_KIND_ARMOR = 1,
    IT_KIND_BACK = 2,
    IT_KIND_BAG = 3,
    IT_KIND_TONIC = 4,
    IT_KIND_CRATE = 5,  // stackable container
    IT_KIND_CHEST = 6,  // container without the stackable flag
    IT_KIND_ORE = 7,
    IT_KIND_PICK = 8,    // gathering tool with 50 uses
    IT_KIND_SICKLE = 9,  // gathering tool with unlimited uses
    IT_KIND_KIT = 10,    // stackable gizmo
    IT_KIND_LAMP = 11,   // gizmo without the stackable flag
    IT_KIND_KEY = 12,
    IT_KIND_DECK = 13,
    IT_KIND_PAGE = 15,
    IT_KIND_SALVAGER = 16,  // tool with 25 uses
    IT_KIND_RING = 18,
    IT_KIND_TOOTH = 19,
    IT_KIND_RUNE = 20,
    IT_KIND_SWORD = 21,
    IT_KIND_AXE = 22,
    IT_KIND_PLAIN_BAG = 23,  // a bag whose colour has no materials
    // No ItemDef carries this id. A skin message naming it has to report, while a creating
    // message's upgrade naming it has to become none in silence.
    IT_KIND_ABSENT = 99,
    IT_KIND_AGENT = 30,
    // Shares 15 with IT_KIND_PAGE without a clash, because this one matches the Uid of a TeamDef
    // and the other the DataId of an ItemDef.
    IT_KIND_TEAM = 15,  // a team id with a Team definition
};

// Colours 10 (Blue), 20 (Green), 30 (Red): the armour colour table is
// {10, 20, 30}, so dye 0 is Blue, 1 Green, 2 Red. Cloth brightness
// 0.25, 0.5 and 0.75; Plain has no material at all.
const char* const s_itKindContent =
    "<ColorDef Name='Red' DataId='30'><Material Type='Cloth' Brightness='224' Contrast='128' Saturation='128'"
    " Lightness='128'/></ColorDef>"
    "<ColorDef Name='Blue' DataId='10'><Material Type='Cloth' Brightness='160' Contrast='128' Saturation='128'"
    " Lightness='128'/></ColorDef>"
    "<ColorDef Name='Green' DataId='20'><Material Type='Cloth' Brightness='192' Contrast='128' Saturation='128'"
    " Lightness='128'/></ColorDef>"
    "<ColorDef Name='Plain' DataId='40'/>"
    "<ColorPaletteDef Name='Armor'><Color Name='Red'/><Color Name='Blue'/><Color Name='Green'/></ColorPaletteDef>"
    "<TeamDef Name='Dawn' Uid='15' ArmorColor1='Red' ArmorColor3='Plain'/>"
    "<ItemDef Name='Coat' DataId='1' Type='Armor' Rarity='Basic'><Armor Type='Boots' WeightClass='Heavy'/></ItemDef>"
    "<ItemDef Name='Cape' DataId='2' Type='Back' Rarity='Basic'><Back FileModel='cape.mdl'/></ItemDef>"
    "<ItemDef Name='Pouch' DataId='3' Type='Bag' Rarity='Basic'><Bag Color='Green' Size='10'/></ItemDef>"
    "<ItemDef Name='Tonic' DataId='4' Type='Consumable' Rarity='Basic'><Consumable Type='Generic'/></ItemDef>"
    "<ItemDef Name='Crate' DataId='5' Type='Container' Rarity='Basic'><Container Flags='Stackable'>"
    "<GuaranteedItem Count='2' Item='Tonic'/><GuaranteedItem Count='3' Item='Ore'/></Container></ItemDef>"
    "<ItemDef Name='Chest' DataId='6' Type='Container' Rarity='Basic'><Container/></ItemDef>"
    "<ItemDef Name='Ore' DataId='7' Type='CraftingMaterial' Rarity='Basic'/>"
    "<ItemDef Name='Pick' DataId='8' Type='Gathering' Rarity='Basic'>"
    "<Gathering Type='Mining' Charges='50' FileModel='pick.mdl'/></ItemDef>"
    "<ItemDef Name='Sickle' DataId='9' Type='Gathering' Rarity='Basic'><Gathering Type='Mining' Flags='UnlimitedUses'/></ItemDef>"
    "<ItemDef Name='Kit' DataId='10' Type='Gizmo' Rarity='Basic'><Gizmo Type='Default' Flags='Stackable'/></ItemDef>"
    "<ItemDef Name='Lamp' DataId='11' Type='Gizmo' Rarity='Basic'><Gizmo Type='Default'/></ItemDef>"
    "<ItemDef Name='Key' DataId='12' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Deck' DataId='13' Type='MiniDeck' Rarity='Basic'/>"
    "<ItemDef Name='Leaf' DataId='15' Type='Page' Rarity='Basic'/>"
    "<ItemDef Name='Salvager' DataId='16' Type='Tool' Rarity='Basic'><Tool Type='Crafting' Charges='25'/></ItemDef>"
    "<ItemDef Name='Ring' DataId='18' Type='Trinket' Rarity='Basic'><Trinket Type='Ring'/></ItemDef>"
    "<ItemDef Name='Tooth' DataId='19' Type='Trophy' Rarity='Basic'/>"
    "<ItemDef Name='Rune' DataId='20' Type='UpgradeComponent' Rarity='Basic'/>"
    "<ItemDef Name='Sword' DataId='21' Type='Weapon' Rarity='Basic'>"
    "<Weapon Type='Sword' DamageType='Physical' FileModel='sword.mdl'/></ItemDef>"
    "<ItemDef Name='Axe' DataId='22' Type='Weapon' Rarity='Basic'>"
    "<Weapon Type='Axe' DamageType='Physical' FileModel='axe.mdl'/></ItemDef>"
    "<ItemDef Name='Sack' DataId='23' Type='Bag' Rarity='Basic'><Bag Color='Plain' Size='20'/></ItemDef>";

// Writes each event with its values as one line.
class CItKindTestNotify final : public IItemNotify {
public:
    // Hands over the lines logged since the last call, in the order they came, and leaves the log
    // empty. The looping tests share one listener, so without the swap a case would also see the
    // events of the cases before it.
    std::vector<std::string> Take() {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }
    // Logs the new index, unlike the quantity and uses lines, which log the value before the
    // change: going from 2 to 4 gives "Animation 4".
    void OnItemAnimationIndexChanged(IItem*, uint32_t index) override { Log("Animation " + std::to_string(index)); }
    void OnItemBagColorChanged(IItem*) override { Log("BagColor"); }
    void OnItemDyesChanged(IItem*) override { Log("Dyes"); }
    void OnItemMiniDeckChanged(IItem*) override { Log("MiniDeck"); }
    // Logs the value before the change: a stack going from 5 to 9 gives "Quantity 5". The new
    // value has to be read from the item.
    void OnItemQuantityChanged(IItem*, uint32_t old) override { Log("Quantity " + std::to_string(old)); }
    void OnItemSkinChanged(IItem*) override { Log("Skin"); }
    // The listener takes itself off the item and logs nothing, so removing an item at the end of
    // one case puts no line into the next case's events.
    void OnItemDestroyed(IItem* item) override { item->RemoveNotify(this); }
    // The new id comes first and 0 stands for no upgrade: "Upgrade 20 0" is a first upgrade,
    // "Upgrade 12 20" replaces 20 with 12.
    void OnItemUpgradeChanged(IItem*, uint32_t newId, uint32_t oldId) override {
        Log("Upgrade " + std::to_string(newId) + " " + std::to_string(oldId));
    }
    void OnItemUsesChanged(IItem*, uint32_t old) override { Log("Uses " + std::to_string(old)); }

private:
    void Log(const std::string& event) { m_events.push_back(event); }
    std::vector<std::string> m_events;
};

// The creating messages as a server writes them.
CDemoMsgWriter ItKindCreate(uint16_t msgId, uint32_t itemId, uint32_t defId) {
    // The head shared by the creating messages: item id, definition id and one zero byte. The
    // writer is returned by value, so each caller appends the fields of its own message; the
    // fields are positional and must follow in wire order.
    return CDemoMsgWriter(msgId).Varint(itemId).Varint(defId).Byte(0);
}
CDemoMsgWriter ItKindStack(uint32_t itemId, uint32_t defId, uint32_t quantity) {
    // The message fixes only the layout, while the kind comes from the definition. That is why
    // this writer also serves to create items that have no stack.
    return ItKindCreate(ITEM_MSG_RECV_CREATE_STACKABLE, itemId, defId).Varint(quantity);
}
// The dyes are taken as a reference to an array of exactly four, so a longer list or an array of
// another size does not compile, while a shorter braced list is filled up with zeros. On the wire
// they stand between the skin and the upgrade.
CDemoMsgWriter ItKindArmor(uint32_t itemId, uint32_t skin, const uint16_t (&dyes)[4], uint32_t upgrade) {
    CDemoMsgWriter message = ItKindCreate(ITEM_MSG_RECV_CREATE_ARMOR, itemId, IT_KIND_ARMOR).Varint(skin);
    for (uint16_t dye : dyes)
        message.Word(dye);
    return message.Varint(upgrade);
}
// Here the upgrade follows the skin directly, then one byte of animation index, then the team. The
// definition is fixed to the sword, so a test that wants another weapon's looks passes it as the
// skin.
CDemoMsgWriter ItKindWeapon(uint32_t itemId, uint32_t skin, uint32_t upgrade, uint8_t animation, uint32_t team) {
    return ItKindCreate(ITEM_MSG_RECV_CREATE_WEAPON, itemId, IT_KIND_SWORD)
        .Varint(skin)
        .Varint(upgrade)
        .Byte(animation)
        .Varint(team);
}
// The head of a message to an existing item is its id alone; the value is appended by the caller
// in the width that message uses, such as a varint for a quantity, a byte for uses or a word for a
// bag colour.
CDemoMsgWriter ItKindOn(uint16_t msgId, uint32_t itemId) {
    return CDemoMsgWriter(msgId).Varint(itemId);
}

// A thread context with the test content, both message tables and a
// character with an inventory.
class ItCliItemKindsTest : public testing::Test {
protected:
    // The order matters: the pack is written before the content loads, the content is there before
    // items are created from it, and both message tables are registered before the first message
    // is dispatched.
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_itKindContent);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        // Two tables are needed because the fixture makes and destroys the inventory with
        // character messages, while the tests themselves send item messages.
        CharClient::ChCliMsgRegisterTables();
        ItCliMsgRegisterTables();
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_TRUE(m_character);
        // The inventory is made by message, and the message finds the character by agent id. The
        // id must therefore be the one m_agent was built with, or the check below fails.
        Receive(CDemoMsgWriter(CH_MSG_RECV_INVENTORY_CREATE).Varint(IT_KIND_AGENT));
        ASSERT_TRUE(m_character->GetInventory());
    }
    // Runs before the fixture's members are destroyed, so the inventory goes while the character,
    // the content and the thread context still exist.
    void TearDown() override { Receive(CDemoMsgWriter(CH_MSG_RECV_INVENTORY_DESTROY).Varint(IT_KIND_AGENT)); }

    // Expects the dispatch itself to succeed. This also holds for messages an item refuses: a
    // refusal shows up as a reported text, not as a failed dispatch, so the tests for unsupported
    // and out of range values can use the same helper.
    void Receive(const CDemoMsgWriter& message) {
        const std::vector<uint8_t>& wire = message.Bytes();
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()));
    }
    // Looks the item up by id on each call, so null tells that it is gone. Pointers kept from
    // before its removal must not be used for that.
    CItem* Item(uint32_t itemId) const { return ItCliContextGet()->GetItem(itemId); }
    // The item the message creates, with the listener.
    CItem* Make(const CDemoMsgWriter& message, uint32_t itemId) {
        // The listener is added only once the message has been handled, so it hears what happens
        // to the item afterwards and not what its creation might send. Null comes back when no
        // item was created, and callers check for it before going on.
        Receive(message);
        CItem* item = Item(itemId);
        if (item)
            item->AddNotify(&m_notify);
        return item;
    }
    void Equip(CItem* item) {
        item->SetInventoryLocation({ConstItem::LOCATION_EQUIPMENT, m_character->GetInventory(), 0});
    }
    // Reads the first of the colour floats, the brightness, which alone tells the three test
    // colours apart. The buffer starts at zero, which is also the brightness of the neutral
    // record.
    static float Brightness(IItemArmor* armor, uint32_t slot) {
        float color[ITEM_COLOR_FLOATS] = {};
        armor->GetDyeColor(0, slot, color);
        return color[0];
    }

    // Declared first, so it is set up before the packs and the agent and destroyed after them.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_agent{IT_KIND_AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_character = nullptr;
    CItKindTestNotify m_notify;
};

// Every item type builds its kind with the parts the kind has.
TEST_F(ItCliItemKindsTest, EachItemTypeHasItsParts) {
    struct Case {
        uint32_t defId;
        bool stack, upgrade, uses;
        uint32_t quantity;  // after a creating message of quantity 7
    };
    // All kinds get the same stackable creating message, so differences come from the definition
    // alone. Crate and chest, and likewise kit and lamp, share a class and differ in the Stackable
    // flag; pick and sickle share one too, but unlimited uses take the sickle's uses part away. A
    // kind without a stack ignores the 7 and answers 1.
    const Case cases[] = {
        {IT_KIND_ARMOR, false, true, false, 1},  {IT_KIND_BACK, false, true, false, 1},
        {IT_KIND_BAG, false, false, false, 1},   {IT_KIND_TONIC, true, false, false, 7},
        {IT_KIND_CRATE, true, false, false, 7},  {IT_KIND_CHEST, false, false, false, 1},
        {IT_KIND_ORE, true, false, false, 7},    {IT_KIND_PICK, false, true, true, 1},
        {IT_KIND_SICKLE, false, true, false, 1}, {IT_KIND_KIT, true, false, false, 7},
        {IT_KIND_LAMP, false, false, false, 1},  {IT_KIND_KEY, true, false, false, 7},
        {IT_KIND_DECK, false, false, false, 1},  {IT_KIND_PAGE, false, false, false, 1},
        {IT_KIND_SALVAGER, false, false, true, 1}, {IT_KIND_RING, false, true, false, 1},
        {IT_KIND_TOOTH, true, false, false, 7},  {IT_KIND_RUNE, true, false, false, 7},
        {IT_KIND_SWORD, false, true, false, 1},
    };
    // The items of this test stay alive side by side, so each needs an id of its own.
    uint32_t itemId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defId);
        // Set up before the item is created, so it also proves that a kind without a stack takes
        // the stackable creating message without a report.
        CAssertCatcher catcher;
        CItem* item = Make(ItKindStack(itemId, c.defId, 7), itemId);
        ASSERT_TRUE(item);
        ++itemId;
        EXPECT_EQ(item->GetItemStackable() != nullptr, c.stack);
        EXPECT_EQ(item->GetItemUpgradeable() != nullptr, c.upgrade);
        EXPECT_EQ(item->GetItemUses() != nullptr, c.uses);
        EXPECT_EQ(item->GetQuantity(), c.quantity);
        EXPECT_EQ(item->GetDef()->GetDataId(), c.defId);
        EXPECT_EQ(catcher.Count(), 0u);
        // The limit is asked for through the part, so only kinds that have a stack are checked;
        // their definitions set no limit of their own.
        if (IItemStackable* stack = item->GetItemStackable()) {
            EXPECT_EQ(stack->GetMaxQuantity(), ConstItem::MAX_STACK_QUANTITY);
        }
    }
}

// The kind getters answer the kind's interface; the plain item's report.
TEST_F(ItCliItemKindsTest, KindGettersAnswerTheirKind) {
    const struct {
        uint32_t defId;
        bool (*has)(IItem&);
    } cases[] = {
        {IT_KIND_ARMOR, [](IItem& i) { return i.GetItemArmor() != nullptr; }},
        {IT_KIND_BAG, [](IItem& i) { return i.GetItemBag() != nullptr; }},
        {IT_KIND_CRATE, [](IItem& i) { return i.GetItemContainer() != nullptr; }},
        {IT_KIND_PICK, [](IItem& i) { return i.GetItemGathering() != nullptr; }},
        {IT_KIND_KIT, [](IItem& i) { return i.GetItemGizmo() != nullptr; }},
        {IT_KIND_DECK, [](IItem& i) { return i.GetItemMiniDeck() != nullptr; }},
        {IT_KIND_SWORD, [](IItem& i) { return i.GetItemWeapon() != nullptr; }},
    };
    // Ids are used in pairs, the item under test and a key next to it: 1 and 2, then 3 and 4, up
    // to 13 and 14.
    uint32_t itemId = 1;
    for (const auto& c : cases) {
        CItem* item = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_GENERIC, itemId, c.defId), itemId);
        ASSERT_TRUE(item);
        CAssertCatcher catcher;
        EXPECT_TRUE(c.has(*item)) << c.defId;
        EXPECT_EQ(catcher.Count(), 0u);
        // A key has none of the seven interfaces asked for here, so it stands for any other kind.
        // The getter must return null and report once, which takes the count from 0 to 1; creating
        // the key falls within the same catcher and so must be silent.
        CItem* key = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_GENERIC, itemId + 1, IT_KIND_KEY), itemId + 1);
        EXPECT_FALSE(c.has(*key)) << c.defId;
        EXPECT_EQ(catcher.Count(), 1u);
        itemId += 2;
    }
}

// Each message on the kinds that take it: the stored value and the events;
// a repeated value is silent.
TEST_F(ItCliItemKindsTest, MessagesChangeTheirKindsAndTellIt) {
    struct Case {
        const char* name;
        CDemoMsgWriter create;
        CDemoMsgWriter message;
        std::vector<std::string> events;
        uint32_t (*read)(CItem&);
        uint32_t value;
    };
    const uint16_t noDyes[4] = {0, 0, 0, 0};
    // Most messages come in pairs, one with a new value and one repeating the stored value, which
    // must send no event. Three differ: a skin is told even when it is the same, a team is stored
    // without an event, and a mini deck message naming 0 tells MiniDeck although the slot was
    // empty already.
    const Case cases[] = {
        {"quantity", ItKindStack(1, IT_KIND_TONIC, 5), ItKindOn(ITEM_MSG_RECV_QUANTITY, 1).Varint(9), {"Quantity 5"},
         [](CItem& i) { return i.GetQuantity(); }, 9},
        {"same quantity", ItKindStack(1, IT_KIND_TONIC, 5), ItKindOn(ITEM_MSG_RECV_QUANTITY, 1).Varint(5), {},
         [](CItem& i) { return i.GetQuantity(); }, 5},
        {"bag colour low byte", ItKindCreate(ITEM_MSG_RECV_CREATE_BAG, 1, IT_KIND_BAG).Byte(1),
         ItKindOn(ITEM_MSG_RECV_BAG_COLOR, 1).Word(0x0103), {"BagColor"},
         [](CItem& i) { return uint32_t(i.GetItemBag()->GetColorByte()); }, 3},
        {"same bag colour", ItKindCreate(ITEM_MSG_RECV_CREATE_BAG, 1, IT_KIND_BAG).Byte(3),
         ItKindOn(ITEM_MSG_RECV_BAG_COLOR, 1).Word(0x0203), {},
         [](CItem& i) { return uint32_t(i.GetItemBag()->GetColorByte()); }, 3},
        {"dyes", ItKindArmor(1, 0, noDyes, 0), ItKindOn(ITEM_MSG_RECV_COLORS, 1).Word(0).Word(2).Word(1).Word(0),
         {"Dyes"}, [](CItem& i) { return i.GetItemArmor()->GetDye(1) * 10 + i.GetItemArmor()->GetDye(2); }, 21},
        {"same dyes", ItKindArmor(1, 0, noDyes, 0), ItKindOn(ITEM_MSG_RECV_COLORS, 1).Word(0).Word(0).Word(0).Word(0),
         {}, [](CItem& i) { return i.GetItemArmor()->GetDye(1); }, 0},
        {"weapon animation", ItKindWeapon(1, 0, 0, 2, 0), ItKindOn(ITEM_MSG_RECV_ANIMATION_INDEX, 1).Byte(4),
         {"Animation 4"}, [](CItem& i) { return i.GetItemWeapon()->GetAnimationIndex(); }, 4},
        {"same animation", ItKindWeapon(1, 0, 0, 2, 0), ItKindOn(ITEM_MSG_RECV_ANIMATION_INDEX, 1).Byte(2), {},
         [](CItem& i) { return i.GetItemWeapon()->GetAnimationIndex(); }, 2},
        {"gathering animation", ItKindCreate(ITEM_MSG_RECV_CREATE_GATHERING, 1, IT_KIND_PICK).Byte(1).Byte(30),
         ItKindOn(ITEM_MSG_RECV_ANIMATION_INDEX, 1).Byte(6), {"Animation 6"},
         [](CItem& i) { return i.GetItemGathering()->GetAnimationIndex(); }, 6},
        {"team without event", ItKindWeapon(1, 0, 0, 0, 3), ItKindOn(ITEM_MSG_RECV_TEAM, 1).Varint(8), {},
         [](CItem& i) { return i.GetItemWeapon()->GetTeam(); }, 8},
        {"tool uses", ItKindCreate(ITEM_MSG_RECV_CREATE_TOOL, 1, IT_KIND_SALVAGER).Byte(20),
         ItKindOn(ITEM_MSG_RECV_USES, 1).Byte(19), {"Uses 20"}, [](CItem& i) { return i.GetItemUses()->GetUses(); },
         19},
        {"same uses", ItKindCreate(ITEM_MSG_RECV_CREATE_TOOL, 1, IT_KIND_SALVAGER).Byte(20),
         ItKindOn(ITEM_MSG_RECV_USES, 1).Byte(20), {}, [](CItem& i) { return i.GetItemUses()->GetUses(); }, 20},
        {"gathering uses", ItKindCreate(ITEM_MSG_RECV_CREATE_GATHERING, 1, IT_KIND_PICK).Byte(1).Byte(30),
         ItKindOn(ITEM_MSG_RECV_USES, 1).Byte(29), {"Uses 30"}, [](CItem& i) { return i.GetItemUses()->GetUses(); },
         29},
        {"upgrade", ItKindWeapon(1, 0, 0, 0, 0), ItKindOn(ITEM_MSG_RECV_UPGRADE, 1).Varint(IT_KIND_RUNE),
         {"Upgrade 20 0"}, [](CItem& i) { return i.GetItemUpgradeable()->GetUpgrade()->GetDataId(); }, IT_KIND_RUNE},
        {"upgrade of any type", ItKindCreate(ITEM_MSG_RECV_CREATE_TRINKET, 1, IT_KIND_RING).Varint(IT_KIND_RUNE),
         ItKindOn(ITEM_MSG_RECV_UPGRADE, 1).Varint(IT_KIND_KEY), {"Upgrade 12 20"},
         [](CItem& i) { return i.GetItemUpgradeable()->GetUpgrade()->GetDataId(); }, IT_KIND_KEY},
        {"same upgrade", ItKindArmor(1, 0, noDyes, IT_KIND_RUNE),
         ItKindOn(ITEM_MSG_RECV_UPGRADE, 1).Varint(IT_KIND_RUNE), {},
         [](CItem& i) { return i.GetItemUpgradeable()->GetUpgrade()->GetDataId(); }, IT_KIND_RUNE},
        {"skin, told also when the same", ItKindWeapon(1, IT_KIND_AXE, 0, 0, 0),
         ItKindOn(ITEM_MSG_RECV_SKIN, 1).Varint(IT_KIND_AXE), {"Skin"},
         [](CItem& i) { return i.GetSkinDef()->GetDataId(); }, IT_KIND_AXE},
        {"minipet of no definition", ItKindCreate(ITEM_MSG_RECV_CREATE_MINI_DECK, 1, IT_KIND_DECK),
         ItKindOn(ITEM_MSG_RECV_MINI_DECK_MINIPET, 1).Byte(3).Word(77), {"MiniDeck"},
         [](CItem& i) { return uint32_t(i.GetItemMiniDeck()->GetMinipet(3) != nullptr); }, 0},
        {"order of no definition", ItKindCreate(ITEM_MSG_RECV_CREATE_MINI_DECK, 1, IT_KIND_DECK),
         ItKindOn(ITEM_MSG_RECV_MINI_DECK_ORDER, 1).Byte(19).Word(77), {},
         [](CItem& i) { return uint32_t(i.GetItemMiniDeck()->GetOrder(19) != nullptr); }, 0},
        {"order cleared", ItKindCreate(ITEM_MSG_RECV_CREATE_MINI_DECK, 1, IT_KIND_DECK),
         ItKindOn(ITEM_MSG_RECV_MINI_DECK_ORDER, 1).Byte(0).Word(0), {"MiniDeck"},
         [](CItem& i) { return uint32_t(i.GetItemMiniDeck()->GetOrder(0) != nullptr); }, 0},
        {"mini deck message to another kind", ItKindStack(1, IT_KIND_KEY, 1),
         ItKindOn(ITEM_MSG_RECV_MINI_DECK_MINIPET, 1).Byte(3).Word(0), {"MiniDeck"},
         [](CItem& i) { return i.GetQuantity(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Covers creation and message together, so both must pass without a report for the check
        // of its texts below to hold.
        CAssertCatcher catcher;
        CItem* item = Make(c.create, 1);
        ASSERT_TRUE(item);
        Receive(c.message);
        // The two mini deck slots treat an unknown id differently. Id 77 in minipet slot 3 still
        // sends MiniDeck, while the same id in order slot 19 sends nothing. A key given a minipet
        // message sends MiniDeck as well, without a report.
        EXPECT_EQ(m_notify.Take(), c.events);
        // Values worth tracing: the bag keeps the low byte of its word, so 0x0103 reads as 3, and
        // 0x0203 sent to a bag holding 3 is no change. The dyes 0, 2, 1, 0 read as 2 * 10 + 1 =
        // 21, which would be 12 if slots 1 and 2 were swapped.
        EXPECT_EQ(c.read(*item), c.value);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{});
        // Taking the location away removes the item, which frees id 1 for the next case. The item
        // pointer is dead from here on, so every read of it has to come earlier.
        Receive(ItKindOn(ITEM_MSG_RECV_LOCATION, 1).Byte(0));
        EXPECT_EQ(Item(1), nullptr) << "an item without a location goes";
    }
}

// A message a kind does not take reports its text and changes nothing.
TEST_F(ItCliItemKindsTest, UnsupportedMessagesReportAndChangeNothing) {
    struct Case {
        CDemoMsgWriter create;
        CDemoMsgWriter message;
        const char* text;
    };
    // Having a part is not enough to take its message: the pick has an upgrade part and still
    // refuses the upgrade message, and the ring can be upgraded but takes no skin. The texts are
    // compared in full, so rewording one in the item code fails here.
    const Case cases[] = {
        {ItKindArmor(1, 0, {0, 0, 0, 0}, 0), ItKindOn(ITEM_MSG_RECV_ANIMATION_INDEX, 1).Byte(3),
         "Animation index reporting not supported on this item."},
        {ItKindStack(1, IT_KIND_KEY, 2), ItKindOn(ITEM_MSG_RECV_BAG_COLOR, 1).Word(3),
         "Bag color reporting not supported on this item."},
        {ItKindWeapon(1, 0, 0, 0, 0), ItKindOn(ITEM_MSG_RECV_COLORS, 1).Word(1).Word(1).Word(1).Word(1),
         "Color reporting not supported on this item."},
        {ItKindCreate(ITEM_MSG_RECV_CREATE_BAG, 1, IT_KIND_BAG).Byte(0), ItKindOn(ITEM_MSG_RECV_QUANTITY, 1).Varint(4),
         "Quantity reporting not supported on this item."},
        {ItKindArmor(1, 0, {0, 0, 0, 0}, 0), ItKindOn(ITEM_MSG_RECV_TEAM, 1).Varint(4),
         "Team setting not supported on this item."},
        {ItKindCreate(ITEM_MSG_RECV_CREATE_TRINKET, 1, IT_KIND_RING).Varint(0),
         ItKindOn(ITEM_MSG_RECV_SKIN, 1).Varint(IT_KIND_AXE), "Transmuting not supported on this item."},
        {ItKindCreate(ITEM_MSG_RECV_CREATE_GATHERING, 1, IT_KIND_PICK).Byte(0).Byte(5),
         ItKindOn(ITEM_MSG_RECV_UPGRADE, 1).Varint(IT_KIND_RUNE), "Upgrade reporting not supported on this item."},
        {ItKindStack(1, IT_KIND_TONIC, 2), ItKindOn(ITEM_MSG_RECV_USES, 1).Byte(4),
         "Uses reporting not supported on this item."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CItem* item = Make(c.create, 1);
        ASSERT_TRUE(item);
        // The state is taken before the message because it differs by case: the key and the tonic
        // start at 2, the others answer 1. The upgrade part points into the item and stays usable
        // until the item is removed at the end of the loop.
        const uint32_t quantity = item->GetQuantity();
        const IItemUpgradeable* upgrade = item->GetItemUpgradeable();
        const Content::IItemDef* oldUpgrade = upgrade ? upgrade->GetUpgrade() : nullptr;
        // Starts after creation, so the single text expected below can only come from the message.
        CAssertCatcher catcher;
        Receive(c.message);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(m_notify.Take(), std::vector<std::string>{});
        EXPECT_EQ(item->GetQuantity(), quantity);
        EXPECT_EQ(item->GetSkinDef(), nullptr);
        if (upgrade) {
            EXPECT_EQ(upgrade->GetUpgrade(), oldUpgrade);
        }
        Receive(ItKindOn(ITEM_MSG_RECV_LOCATION, 1).Byte(0));
    }
}

// Wire values past their limits: reported once, kept or ignored, never a
// write past a table.
TEST_F(ItCliItemKindsTest, OutOfRangeWireValuesAreReportedAndHandled) {
    struct Case {
        const char* name;
        CDemoMsgWriter create;
        CDemoMsgWriter message;
        std::vector<std::string> texts;
        std::vector<std::string> events;
        uint32_t (*read)(CItem&);
        uint32_t value;
    };
    // The quantities sit on both sides of the limit: 250 is silent, 251 is reported and stored all
    // the same. For the stack created with 100000 the message is a mere check, so its one report
    // comes from creation. The deck cases send slots 15 and 255 and then read slots 14 and 19,
    // which must still be empty.
    const Case cases[] = {
        {"quantity 250 is silent", ItKindStack(1, IT_KIND_ORE, 1), ItKindOn(ITEM_MSG_RECV_QUANTITY, 1).Varint(250),
         {}, {"Quantity 1"}, [](CItem& i) { return i.GetQuantity(); }, 250},
        {"quantity 251 is kept", ItKindStack(1, IT_KIND_ORE, 1), ItKindOn(ITEM_MSG_RECV_QUANTITY, 1).Varint(251),
         {"msg.quantity <= ConstItem::MAX_STACK_QUANTITY"}, {"Quantity 1"},
         [](CItem& i) { return i.GetQuantity(); }, 251},
        {"created above the stack limit", ItKindStack(1, IT_KIND_ORE, 100000), ItKindOn(ITEM_MSG_RECV_CHECK, 1),
         {"msg.quantity <= ConstItem::MAX_STACK_QUANTITY"}, {}, [](CItem& i) { return i.GetQuantity(); }, 100000},
        {"minipet slot past the deck", ItKindCreate(ITEM_MSG_RECV_CREATE_MINI_DECK, 1, IT_KIND_DECK),
         ItKindOn(ITEM_MSG_RECV_MINI_DECK_MINIPET, 1).Byte(15).Word(0),
         {"msg.slot < ConstItem::MINI_DECK_MAX_MINIPET_COUNT"}, {},
         [](CItem& i) { return uint32_t(i.GetItemMiniDeck()->GetMinipet(14) != nullptr); }, 0},
        {"order slot past the deck", ItKindCreate(ITEM_MSG_RECV_CREATE_MINI_DECK, 1, IT_KIND_DECK),
         ItKindOn(ITEM_MSG_RECV_MINI_DECK_ORDER, 1).Byte(255).Word(1),
         {"msg.slot < ConstItem::MINI_DECK_MAX_ORDER_COUNT"}, {},
         [](CItem& i) { return uint32_t(i.GetItemMiniDeck()->GetOrder(19) != nullptr); }, 0},
        {"skin naming no definition", ItKindWeapon(1, IT_KIND_AXE, 0, 0, 0),
         ItKindOn(ITEM_MSG_RECV_SKIN, 1).Varint(IT_KIND_ABSENT), {"itemDef"}, {"Skin"},
         [](CItem& i) { return uint32_t(i.GetSkinDef() != nullptr); }, 0},
        {"armour skin of a weapon", ItKindArmor(1, 0, {0, 0, 0, 0}, 0),
         ItKindOn(ITEM_MSG_RECV_SKIN, 1).Varint(IT_KIND_AXE),
         {"!m_artItemDef || m_artItemDef->GetItemType() == Content::ITEM_TYPE_ARMOR"}, {"Skin"},
         [](CItem& i) { return i.GetSkinDef()->GetDataId(); }, IT_KIND_AXE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to start before the item is made, since one of the cases expects its report from the
        // creating message.
        CAssertCatcher catcher;
        CItem* item = Make(c.create, 1);
        ASSERT_TRUE(item);
        Receive(c.message);
        EXPECT_EQ(catcher.Texts(), c.texts);
        // Reported does not mean dropped: an unknown skin clears the old one and a weapon's skin
        // on armour is kept, and both still send Skin. A refused deck slot sends nothing.
        EXPECT_EQ(m_notify.Take(), c.events);
        EXPECT_EQ(c.read(*item), c.value);
        Receive(ItKindOn(ITEM_MSG_RECV_LOCATION, 1).Byte(0));
    }
}

// The creating messages fill the kinds' own fields; an upgrade that is no
// upgrade component is reported and kept, an unknown one is none.
TEST_F(ItCliItemKindsTest, CreatingMessagesFillTheKindsFields) {
    CAssertCatcher catcher;
    CItem* weapon = Make(ItKindWeapon(1, IT_KIND_AXE, IT_KIND_RUNE, 5, 9), 1);
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->GetSkinDef()->GetDataId(), uint32_t{IT_KIND_AXE});
    EXPECT_EQ(weapon->GetItemUpgradeable()->GetUpgrade()->GetDataId(), uint32_t{IT_KIND_RUNE});
    EXPECT_EQ(weapon->GetItemWeapon()->GetAnimationIndex(), 5u);
    EXPECT_EQ(weapon->GetItemWeapon()->GetTeam(), 9u);
    EXPECT_EQ(std::string(weapon->GetModelFile().GetStr() ? "skin" : ""), "skin");

    // The skin comes first and is 0, then the upgrade with an id no definition has. An unknown
    // upgrade becomes none in silence, which the empty text list further down confirms; an unknown
    // skin would have been reported.
    CItem* back = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_BACK, 2, IT_KIND_BACK).Varint(0).Varint(IT_KIND_ABSENT), 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetItemUpgradeable()->GetUpgrade(), nullptr);
    EXPECT_EQ(back->GetSkinDef(), nullptr);

    // The two bytes are the animation index and the uses left. The most uses possible, 50, is not
    // in the message but comes from the Charges of the definition.
    CItem* gathering = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_GATHERING, 3, IT_KIND_PICK).Byte(7).Byte(40), 3);
    ASSERT_TRUE(gathering);
    EXPECT_EQ(gathering->GetItemGathering()->GetAnimationIndex(), 7u);
    EXPECT_EQ(gathering->GetItemUses()->GetUses(), 40u);
    EXPECT_EQ(gathering->GetItemUses()->GetMaxUses(), 50u);
    // Has to stand before the armour is created, as that item is meant to report.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{});

    // A key is no upgrade component, yet its definition exists, so it is stored and reported once.
    // Compare the back item above, whose upgrade id names nothing and is dropped.
    CItem* armor = Make(ItKindArmor(4, 0, {1, 2, 0, 2}, IT_KIND_KEY), 4);
    ASSERT_TRUE(armor);
    EXPECT_EQ(armor->GetItemUpgradeable()->GetUpgrade()->GetDataId(), uint32_t{IT_KIND_KEY});
    EXPECT_EQ(armor->GetItemArmor()->GetDye(3), 2u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{
                                   "!m_suffixUpgrade || m_suffixUpgrade->GetItemType() == "
                                   "Content::ITEM_TYPE_UPGRADE_COMPONENT"});
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{}) << "creating tells nothing";
}

// The upgrade slot of a gathering tool reached through its part reports.
TEST_F(ItCliItemKindsTest, GatheringToolsRefuseUpgradesThroughTheirPart) {
    CItem* sickle = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_GATHERING, 1, IT_KIND_SICKLE).Byte(0).Byte(0), 1);
    ASSERT_TRUE(sickle);
    EXPECT_TRUE(sickle->GetItemGathering()->HasUnlimitedUses());
    CAssertCatcher catcher;
    // Built by hand because the wire message cannot get here. The item and its upgrade part each
    // have a SetUpgrade, and the gathering kind does not join them: a dispatched message reaches
    // the item's and reports that upgrades are not supported, while a call through the part
    // reaches the other and gives the text below.
    ItemMsgDword msg{};
    msg.itemId = 1;
    msg.value = IT_KIND_RUNE;
    sickle->GetItemUpgradeable()->SetUpgrade(msg);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Can't upgrade gathering tools."});
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{});
}

TEST_F(ItCliItemKindsTest, ContainersCountTheirContents) {
    CItem* crate = Make(ItKindStack(1, IT_KIND_CRATE, 3), 1);
    CItem* chest = Make(ItKindStack(2, IT_KIND_CHEST, 3), 2);
    ASSERT_TRUE(crate && chest);
    // The sum of the guaranteed counts, 2 tonics and 3 ores. The stack of 3 crates does not
    // multiply it.
    EXPECT_EQ(crate->GetItemContainer()->GetContentCount(), 5u);
    EXPECT_TRUE(crate->GetItemContainer()->IsStackable());
    EXPECT_EQ(chest->GetItemContainer()->GetContentCount(), 0u);
    EXPECT_FALSE(chest->GetItemContainer()->IsStackable());
    EXPECT_EQ(chest->GetQuantity(), 1u) << "no stack part";
}

// Bags: slots from the bag part, the cloth record of its colour, neutral
// when the colour has no material to read.
TEST_F(ItCliItemKindsTest, BagsTellTheirSlotsAndColour) {
    CItem* pouch = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_BAG, 1, IT_KIND_BAG).Byte(4), 1);
    CItem* sack = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_BAG, 2, IT_KIND_PLAIN_BAG).Byte(0), 2);
    ASSERT_TRUE(pouch && sack);
    EXPECT_EQ(pouch->GetItemBag()->GetSlotCount(), 10u);
    EXPECT_EQ(sack->GetItemBag()->GetSlotCount(), 20u);
    // The byte from the message and the colour from the definition are separate: this pouch stores
    // 4, while GetColor below still answers with the Green of its definition.
    EXPECT_EQ(pouch->GetItemBag()->GetColorByte(), 4u);
    float color[ITEM_COLOR_FLOATS] = {};
    pouch->GetItemBag()->GetColor(color);
    // Green has brightness 192 and contrast 128, which come out as (192 - 128) / 128 = 0.5 and 128
    // / 128 = 1.
    EXPECT_FLOAT_EQ(color[0], 0.5f);
    EXPECT_FLOAT_EQ(color[1], 1.0f);
    // The buffer still holds the pouch's colour, so the comparison of all its floats also proves
    // that the neutral record is written in full; a float left alone would show as 0.5 in the
    // first place.
    sack->GetItemBag()->GetColor(color);
    EXPECT_EQ(std::vector<float>(color, color + ITEM_COLOR_FLOATS), (std::vector<float>{0, 1, 0, 1, 1}));
}

// Dyes index the armour colour table {Blue, Green, Red}; an index past it
// and a colour without materials give the neutral record.
TEST_F(ItCliItemKindsTest, ArmorDyesPickTheirColours) {
    CItem* armor = Make(ItKindArmor(1, 0, {0, 2, 4464, 1}, 0), 1);
    ASSERT_TRUE(armor);
    IItemArmor* dyed = armor->GetItemArmor();
    CAssertCatcher catcher;
    // Slot by slot: dye 0 is Blue with 0.25, dye 2 is Red with 0.75, 4464 lies past the three
    // entries and gives the neutral 0, and dye 1 is Green with 0.5.
    const float expected[] = {0.25f, 0.75f, 0.0f, 0.5f};
    for (uint32_t slot = 0; slot < ConstItem::COLOR_SLOTS; ++slot)
        EXPECT_FLOAT_EQ(Brightness(dyed, slot), expected[slot]) << slot;
    // Slot 4 is the first past the four an armour has. It is reported and reads as neutral, where
    // a valid slot would give its dye.
    EXPECT_FLOAT_EQ(Brightness(dyed, 4), 0.0f);
    EXPECT_TRUE(catcher.Saw("colorSlot < ConstItem::COLOR_SLOTS"));

    // Filled with 1 so that a write would be noticed. The count passed is 3, and since it must
    // equal the number of slots exactly, even a smaller one that would fit is refused.
    uint32_t ids[ConstItem::COLOR_SLOTS] = {1, 1, 1, 1};
    dyed->GetDyeColorIds(0, ids, 3);
    EXPECT_TRUE(catcher.Saw("destCount == ConstItem::COLOR_SLOTS"));
    EXPECT_EQ(ids[0], 1u) << "a wrong count writes nothing";
}

// An equipped piece shows the owner's team colour where the team has one
// for the slot, else its dye; a team colour without materials is neutral.
TEST_F(ItCliItemKindsTest, EquippedArmorWearsItsOwnersTeamColours) {
    CItem* armor = Make(ItKindArmor(1, 0, {0, 0, 1, 1}, 0), 1);
    ASSERT_TRUE(armor);
    IItemArmor* dyed = armor->GetItemArmor();
    // No composite data: the channel modes report and read cloth.
    CAssertCatcher catcher;
    struct Case {
        uint32_t team;
        bool equipped;
        float brightness[ConstItem::COLOR_SLOTS];
    };
    // ArmorColor1 stands for slot 0 and ArmorColor3 for slot 2. Equipped, the team gives Red with
    // 0.75 in slot 0 and Plain, which has no material, in slot 2, so that reads 0 and does not
    // fall back to the dye. Slots 1 and 3 keep Blue and Green. When carried, or with team 16,
    // which has no definition, or 0, the dyes show in all four.
    const Case cases[] = {
        {IT_KIND_TEAM, true, {0.75f, 0.25f, 0.0f, 0.5f}},
        {IT_KIND_TEAM, false, {0.25f, 0.25f, 0.5f, 0.5f}},
        {16, true, {0.25f, 0.25f, 0.5f, 0.5f}},
        {0, true, {0.25f, 0.25f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.team) + (c.equipped ? " equipped" : " carried"));
        m_character->SetWvwTeam(c.team);
        // The inventory is what links the piece to its owner, and so to the team. It is passed in
        // both branches, so the carried case differs in the kind of location alone.
        armor->SetInventoryLocation(
            {c.equipped ? ConstItem::LOCATION_EQUIPMENT : ConstItem::LOCATION_INVENTORY, m_character->GetInventory(), 0});
        for (uint32_t slot = 0; slot < ConstItem::COLOR_SLOTS; ++slot)
            EXPECT_FLOAT_EQ(Brightness(dyed, slot), c.brightness[slot]) << slot;
    }
    // Undoes the last case while the character is intact, so the piece no longer sits in the
    // inventory when TearDown destroys it.
    armor->ClearLocation();
    m_character->SetWvwTeam(0);
}

TEST_F(ItCliItemKindsTest, MiniDeckIndexesPastTheDeckAreReported) {
    CItem* deck = Make(ItKindCreate(ITEM_MSG_RECV_CREATE_MINI_DECK, 1, IT_KIND_DECK), 1);
    ASSERT_TRUE(deck);
    CAssertCatcher catcher;
    // 15 and 20 are the first indexes past the two tables. Unlike a message with such a slot, a
    // getter has to answer, and it answers null along with the report.
    EXPECT_EQ(deck->GetItemMiniDeck()->GetMinipet(15), nullptr);
    EXPECT_EQ(deck->GetItemMiniDeck()->GetOrder(20), nullptr);
    // Compared as a whole list, in call order, so it has to come before the two calls below, which
    // add texts of their own.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"index < ConstItem::MINI_DECK_MAX_MINIPET_COUNT",
                                                         "index < ConstItem::MINI_DECK_MAX_ORDER_COUNT"}));
    // A null item or source deck is reported under the parameter's own name. The slots passed are
    // valid, so the null is what these two calls put to the test.
    deck->GetItemMiniDeck()->PlaceMiniItem(nullptr, 0);
    deck->GetItemMiniDeck()->MoveMiniItem(nullptr, 0, 0, 1);
    EXPECT_TRUE(catcher.Saw("miniItem != NULL"));
    EXPECT_TRUE(catcher.Saw("sourceDeck != NULL"));
}

}  // namespace
}  // namespace ItemClient
