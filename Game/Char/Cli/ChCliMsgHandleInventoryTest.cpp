// The inventory messages and the item messages over a thread context of the
// test's own, made as the client makes it: each message's wire bytes, as a
// server writes them, go through the message layer to the item context and
// the character context's handlers.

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
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using CharClient::CInventory;
using ItemClient::CItem;

// The KEY and SWORD values are definition ids and must match the DataId attributes in the content
// below. They are not item ids: item 3 is a key of definition 1, while items 1 and 2 are swords of
// definition 3.
enum : uint32_t {
    CH_INV_TEST_AGENT = 30,
    CH_INV_TEST_BARE_AGENT = 31,  // a character without an inventory
    CH_INV_TEST_KEY = 1,
    CH_INV_TEST_SWORD = 3,
    CH_INV_TEST_SLOTS = 20,
};

// The create messages name these definitions by DataId, so the document has to be loaded before
// the first item message is received.
const char* const s_chInvTestContent =
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Sword' DataId='3' Type='Weapon' Rarity='Basic'>"
    "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>";

// The server's messages.
CDemoMsgWriter ChInvTestWeapon(uint32_t itemId) {
    // Field order and widths are the wire format, so they must follow the message's own layout.
    // The byte after the definition id holds the item's flags, and zeros make a plain sword
    // without any.
    return CDemoMsgWriter(ITEM_MSG_RECV_CREATE_WEAPON)
                         .Varint(itemId)
                         .Varint(CH_INV_TEST_SWORD)
                         .Byte(0)
                         .Varint(0)
                         .Varint(0)
                         .Byte(0)
                         .Varint(0);
}
CDemoMsgWriter ChInvTestKey(uint32_t itemId) {
    return CDemoMsgWriter(ITEM_MSG_RECV_CREATE_GENERIC).Varint(itemId).Varint(CH_INV_TEST_KEY).Byte(0);
}
CDemoMsgWriter ChInvTestOfAgent(uint16_t msgId, uint32_t agentId = CH_INV_TEST_AGENT) {
    // The messages built here carry the agent id first, and the caller appends the remaining
    // fields in wire order. With the default agent, ChInvTestOfAgent(107).Varint(12345) addresses
    // the first character.
    return CDemoMsgWriter(msgId).Varint(agentId);
}

// A thread context with the test content, the character context's handlers
// and two characters, the first with an inventory, and items 1 and 2
// (swords) and 3 (a key) made by the server's messages.
class ChCliMsgHandleInventoryTest : public testing::Test {
protected:
    // The order matters: the content is written and loaded before the item messages refer to it,
    // the handler tables are registered before anything is dispatched, and both characters exist
    // before a message names their agents.
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_chInvTestContent);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CharClient::ChCliMsgRegisterTables();
        ItemClient::ItCliMsgRegisterTables();
        // Several cases expect the same Error text, such as the one for an occupied inventory
        // slot, so a throttled log would swallow lines the comparison needs. TearDown puts the
        // clock back.
        LogCatcherUnthrottle();
        m_context = CharClientContext();
        m_character = m_context->CreateCharacter(&m_agent);
        m_bare = m_context->CreateCharacter(&m_bareAgent);
        // Both pointers are used without a check from here on, so a failed creation ends the
        // set-up, and the test body does not run.
        ASSERT_TRUE(m_character && m_bare);
        ReceiveFresh();
        // Shows that the create message reached the first character, so a failure in the cases is
        // not one of the set-up.
        ASSERT_TRUE(m_character->GetInventory());
    }
    // The inventories let their items go before the item context deletes
    // them.
    void TearDown() override {
        // Runs while the thread context member is still alive, since the destroy messages are
        // dispatched through it.
        DestroyInventories();
        LogSetThrottleClock(nullptr);
    }
    void DestroyInventories() {
        // The first character is given an inventory by ReceiveFresh, so its destroy message is
        // sent without a check. The second has one only in the case that creates it, and is asked
        // first.
        Receive(ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_DESTROY));
        if (m_bare->GetInventory())
            Receive(ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_DESTROY, CH_INV_TEST_BARE_AGENT));
    }
    // A fresh inventory with the three items out of it; the other
    // character has none.
    void Restart() {
        DestroyInventories();
        // Ids 1 to 3 are created anew by each restart, so the old items have to be gone first, and
        // they may go only after the inventories have released them. Item pointers from before a
        // restart must not be used after it.
        ItCliContextGet()->DestroyAllItems();
        ReceiveFresh();
    }

    void Receive(const CDemoMsgWriter& message) {
        const std::vector<uint8_t>& wire = message.Bytes();
        // True means that the message was dispatched, not that it was applied: the cases with
        // expected Error lines pass here too. On failure the message id is printed from the first
        // two bytes, low byte first, so 581 arrives as 69 and 2, and 69 + 256 * 2 = 581.
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size())) << wire[0] + 256 * wire[1];
    }
    // The items, then an inventory of 20 slots without them.
    void ReceiveFresh() {
        // The size message has to follow the create message, because the slot count belongs to the
        // inventory just made. The items come first but are placed nowhere, so each case starts
        // with 20 empty slots.
        for (const CDemoMsgWriter& message :
             {ChInvTestWeapon(1), ChInvTestWeapon(2), ChInvTestKey(3), ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_CREATE),
              ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_SIZE).Varint(CH_INV_TEST_SLOTS)})
            Receive(message);
    }
    // Looks the item up anew at each call, so it gives null once an item has been deleted and
    // never a pointer kept from an earlier case.
    CItem* Item(uint32_t itemId) const { return ItCliContextGet()->GetItem(itemId); }

    // Members are destroyed in reverse order of declaration, so standing first keeps the thread
    // context alive until the agents and packs below are gone.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_agent{CH_INV_TEST_AGENT, CharClient::CHAR_KIND_MONSTER};
    ChCliTest::CChCliTestAgent m_bareAgent{CH_INV_TEST_BARE_AGENT, CharClient::CHAR_KIND_MONSTER};
    // These three are borrowed from the thread context: SetUp fills them and the fixture does not
    // delete them.
    CharClient::CContext* m_context = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCharacter* m_bare = nullptr;
};

std::u16string ChInvTestText(const std::string& text) {
    // Each char becomes one UTF-16 unit without any decoding, which is right for the ASCII texts
    // used here but not for UTF-8 beyond them.
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// Each case's messages, then what the inventory shows and the Error lines:
// a message whose look-up fails or whose update is refused changes nothing.
TEST_F(ChCliMsgHandleInventoryTest, EachMessageReachesItsInventoryUpdate) {
    // A case is a list of messages received in order, a predicate on the inventory afterwards, and
    // the complete list of Error lines in order; an empty list demands that there be none. The
    // predicate gets a look-up function instead of item pointers, because the items are recreated
    // after this table is built.
    const struct {
        const char* name;
        std::vector<CDemoMsgWriter> messages;
        std::function<bool(CInventory*, CItem* (*)(uint32_t))> shows;
        std::vector<std::string> errors;
    } cases[] = {
        {"equip a sword in the first land set's main hand",
         {ChInvTestOfAgent(98).Varint(1).Byte(CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) { return inv->GetEquippedItem(29) == item(1); },
         {}},
        {"equip an item the context lacks",
         {ChInvTestOfAgent(98).Varint(9).Byte(29)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return !inv->GetEquippedItem(29); },
         {"Character message InventoryEquip(98) not applied: item"}},
        {"equip past the equipment slots",
         {ChInvTestOfAgent(98).Varint(1).Byte(CHAR_EQUIP_SLOTS)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) { return inv->GetEquipSlotOfItem(item(1)) == CHAR_EQUIP_SLOTS; },
         {"Inventory update refused: (unsigned)equipSlot < arrsize(m_equipmentSlots)"}},
        {"a character without an inventory",
         {ChInvTestOfAgent(98, CH_INV_TEST_BARE_AGENT).Varint(1).Byte(29)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return !inv->GetEquippedItem(29); },
         {"Character message InventoryEquip(98) not applied: inventory"}},
        {"an agent without a character",
         {ChInvTestOfAgent(98, 99).Varint(1).Byte(29)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return !inv->GetEquippedItem(29); },
         {"Character message InventoryEquip(98) not applied: character"}},
        {"the weapon set makes the main hand active",
         {ChInvTestOfAgent(98).Varint(1).Byte(29),
          ChInvTestOfAgent(104).Byte(CHAR_WEAPON_SET_TERRESTRIAL_A)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // Equipping and activating are separate messages. The first puts item 1 into slot 29,
             // the main hand of this set, and only the second makes the set active, which lets the
             // active main hand resolve to that item.
             return inv->GetActiveWeaponSet() == CHAR_WEAPON_SET_TERRESTRIAL_A && inv->GetActiveMainHandItem() == item(1);
         },
         {}},
        {"no weapon set past the sets",
         {ChInvTestOfAgent(104).Byte(CHAR_WEAPON_SETS)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return inv->GetActiveWeaponSet() == CHAR_WEAPON_SETS; },
         {"Inventory update refused: weaponSet != CHAR_WEAPON_SETS"}},
        {"an occupied inventory slot keeps its item",
         {ChInvTestOfAgent(91).Varint(3).Byte(0).Varint(0),
          ChInvTestOfAgent(91).Varint(1).Byte(0).Varint(0)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // Item 3 arrived first and stays. Item 1 must also report no slot, which shows that
             // the refused message did not record a place it never got.
             return inv->GetInventorySlotItem(0) == item(3) && inv->GetSlotOfItem(item(1), 3) == CharClient::CHAR_INVENTORY_INVALID_SLOT;
         },
         {"Inventory update refused: m_inventorySlots[slotIndex] == NULL"}},
        {"an inventory slot past the slot count",
         {ChInvTestOfAgent(91).Varint(3).Byte(CH_INV_TEST_SLOTS).Varint(1)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // With 20 slots the valid indices are 0 to 19, so 20 is the first one out of range
             // and tests the exact edge.
             return inv->GetSlotOfItem(item(3), 3) == CharClient::CHAR_INVENTORY_INVALID_SLOT;
         },
         {"Inventory update refused: slotIndex < m_inventorySlots.Count()"}},
        {"an inventory slot past every bag",
         {ChInvTestOfAgent(91).Varint(3).Byte(CharClient::CHAR_INVENTORY_SLOTS_MAX).Varint(1)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // This index is past the limit for any inventory, not just past the present count.
             // One Error line is expected, so the fixed limit has to answer before the comparison
             // with the count is reached.
             return inv->GetSlotOfItem(item(3), 3) == CharClient::CHAR_INVENTORY_INVALID_SLOT;
         },
         {"Inventory update refused: slotIndex < CHAR_INVENTORY_SLOTS_MAX"}},
        {"an occupied equipment slot keeps its item",
         {ChInvTestOfAgent(98).Varint(1).Byte(29), ChInvTestOfAgent(98).Varint(2).Byte(29)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // For an item that is not equipped, GetEquipSlotOfItem gives CHAR_EQUIP_SLOTS, the
             // value one past the last slot. Item 2 has to show that while item 1 keeps slot 29.
             return inv->GetEquippedItem(29) == item(1) && inv->GetEquipSlotOfItem(item(2)) == CHAR_EQUIP_SLOTS;
         },
         {"Inventory update refused: m_equipmentSlots[equipSlot] == NULL"}},
        {"an occupied overflow slot keeps its item",
         {ChInvTestOfAgent(93).Varint(3).Byte(0).Byte(0), ChInvTestOfAgent(93).Varint(1).Byte(0).Byte(0)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // The count is checked as well as the slot, since a refused add that still counted
             // its item would leave the overflow at 2.
             return inv->GetOverflowSlotItem(0) == item(3) && inv->GetOverflowSlotCount() == 1;
         },
         {"Inventory update refused: !m_overflowSlots[slotIndex]"}},
        {"a bag past the bag slots",
         {ChInvTestOfAgent(105).Varint(CharClient::CHAR_INVENTORY_BAG_SLOTS_INITIAL).Varint(3)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // The first invalid bag slot is the initial bag slot count itself. The capacity stays
             // 0 although the size message gave 20 slots, so that message alone does not raise it;
             // a bag wrongly accepted could.
             return item(3)->GetLocationType() == ConstItem::LOCATION_NONE && inv->GetInventoryCapacity() == 0;
         },
         {"Inventory update refused: bagSlot < GetBagSlotCount()"}},
        {"a bag slot past every bag",
         {ChInvTestOfAgent(106).Byte(CharClient::CHAR_INVENTORY_BAGS_MAX + 1),
          ChInvTestOfAgent(105).Varint(1000).Varint(3)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // The refused first message must leave the bag slot count at its initial value, and
             // the second is then measured against that unchanged count. Both refusals are
             // reported, in message order.
             return inv->GetBagSlotCount() == CharClient::CHAR_INVENTORY_BAG_SLOTS_INITIAL &&
                    item(3)->GetLocationType() == ConstItem::LOCATION_NONE;
         },
         {"Inventory update refused: count <= CHAR_INVENTORY_BAGS_MAX",
          "Inventory update refused: bagSlot < GetBagSlotCount()"}},
        {"an empty bag slot taken out past the bag slots",
         {ChInvTestOfAgent(114).Varint(CharClient::CHAR_INVENTORY_BAG_SLOTS_INITIAL).Varint(0)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return !inv->GetInventorySlotItem(0); },
         {"Inventory update refused: sourceBagSlot < GetBagSlotCount()"}},
        {"a move to a slot past the account slots",
         {ChInvTestOfAgent(91).Varint(3).Byte(0).Varint(1),
          ChInvTestOfAgent(99).Varint(3).Byte(ConstItem::LOCATION_INVENTORY_ACCOUNT).Byte(0)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) { return inv->GetInventorySlotItem(0) == item(3); },
         {"Inventory update refused: destination slot < its location's slot count"}},
        {"a shrink over an occupied slot",
         {ChInvTestOfAgent(91).Varint(3).Byte(12).Varint(1), ChInvTestOfAgent(109).Varint(10)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // Shrinking from 20 to 10 slots would cut off slot 12, which holds item 3, so the
             // item has to be there still. The refusal has the same text as an add into an
             // occupied slot.
             return inv->GetInventorySlotItem(12) == item(3);
         },
         {"Inventory update refused: m_inventorySlots[slotIndex] == NULL"}},
        {"an item leaves its slot",
         {ChInvTestOfAgent(91).Varint(3).Byte(4).Varint(1), ChInvTestOfAgent(100).Varint(3)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return !inv->GetInventorySlotItem(4); },
         {}},
        {"two items swap their slots",
         {ChInvTestOfAgent(91).Varint(3).Byte(0).Varint(1),
          ChInvTestOfAgent(91).Varint(1).Byte(1).Varint(1), ChInvTestOfAgent(112).Varint(3).Varint(1)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) {
             // Before the swap item 3 is in slot 0 and item 1 in slot 1. Both slots are checked,
             // so a move that lost or doubled one of the items would fail.
             return inv->GetInventorySlotItem(0) == item(1) && inv->GetInventorySlotItem(1) == item(3);
         },
         {}},
        {"a swap with a missing destination",
         {ChInvTestOfAgent(91).Varint(3).Byte(0).Varint(1), ChInvTestOfAgent(112).Varint(3).Varint(9)},
         [](CInventory* inv, CItem* (*item)(uint32_t)) { return inv->GetInventorySlotItem(0) == item(3); },
         {"Character message InventorySwap(112) not applied: destItem"}},
        {"the account slots never shrink",
         {ChInvTestOfAgent(101).Byte(10), ChInvTestOfAgent(101).Byte(5)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return inv->GetAccountSlotCount() == 10; },
         {}},
        {"coins",
         {ChInvTestOfAgent(107).Varint(12345)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return inv->GetCoins() == 12345; },
         {}},
        {"outfit past the outfits",
         {ChInvTestOfAgent(102).Byte(2), ChInvTestOfAgent(102).Byte(4)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return inv->GetOutfit() == 2; },
         {"Inventory update refused: outfit != CHAR_OUTFITS"}},
        {"fewer hidden-slot words clear the missing words' bits",
         {ChInvTestOfAgent(581).Byte(4).Varint(1u << 5).Varint(1u << 1).Varint(0).Varint(0),
          ChInvTestOfAgent(581).Byte(1).Varint(1u << 5)},
         [](CInventory* inv, CItem* (*)(uint32_t)) { return inv->IsEquipSlotHidden(5) && !inv->IsEquipSlotHidden(33); },
         {}},
        {"an item definition that is none",
         {ChInvTestOfAgent(115).Varint(77)},
         [](CInventory*, CItem* (*)(uint32_t)) { return true; },
         {"Character message InventoryItemDef(115) not applied: itemDef"}},
        {"an item received without a controlled player",
         {ChInvTestOfAgent(127).Varint(3).Byte(2)},
         [](CInventory*, CItem* (*)(uint32_t)) { return true; },
         {"Character message InventoryReceived(127) not applied: player"}},
        {"the query without a controlled player is quiet",
         {CDemoMsgWriter(123)},
         [](CInventory*, CItem* (*)(uint32_t)) { return true; },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh inventory, so no case depends on what an earlier one
        // placed.
        Restart();
        // Taken after the restart, which destroys the previous inventory and makes another; a
        // pointer fetched once before the loop would be stale.
        CInventory* inventory = m_character->GetInventory();
        ASSERT_TRUE(inventory);
        // Starts after the restart, so only lines caused by the case's own messages are compared.
        CLogCatcher log;
        for (const CDemoMsgWriter& message : c.messages)
            Receive(message);
        // The lambda captures nothing, which is what lets it convert to the plain function pointer
        // that the predicates take.
        EXPECT_TRUE(c.shows(inventory, [](uint32_t id) { return ItCliContextGet()->GetItem(id); }));
        std::vector<std::u16string> errors;
        for (const std::string& error : c.errors)
            errors.push_back(ChInvTestText(error));
        // The whole list is compared, so an unexpected extra Error line fails the case just as a
        // missing one does.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), errors);
    }
}

// An item one inventory holds is not placed into another: both would let
// it go. Each placing message is reported and changes neither inventory.
TEST_F(ChCliMsgHandleInventoryTest, AnItemOfAnotherInventoryStaysThere) {
    // The name is more than a label: it is set into the expected Error line, so it must be the
    // message's name and number exactly as the log writes them.
    const struct {
        const char* name;
        CDemoMsgWriter message;
    } cases[] = {
        {"InventoryAdd(91)", ChInvTestOfAgent(91).Varint(3).Byte(1).Varint(1)},
        {"InventoryOverflowAdd(93)", ChInvTestOfAgent(93).Varint(3).Byte(0).Byte(1)},
        {"InventoryEquip(98)", ChInvTestOfAgent(98).Varint(3).Byte(29)},
        {"InventoryBagSet(105)", ChInvTestOfAgent(105).Varint(0).Varint(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Gives the second character an inventory and puts item 3 into its slot 4. The size
        // message must come before the add, because an index is refused while it is not below the
        // slot count.
        for (const CDemoMsgWriter& message :
             {ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_CREATE, CH_INV_TEST_BARE_AGENT),
              ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_SIZE, CH_INV_TEST_BARE_AGENT).Varint(CH_INV_TEST_SLOTS),
              ChInvTestOfAgent(91, CH_INV_TEST_BARE_AGENT).Varint(3).Byte(4).Varint(1)})
            Receive(message);
        // Read only now, because the second character has no inventory until the messages above
        // have been received.
        CInventory* other = m_bare->GetInventory();
        ASSERT_TRUE(other);
        // Without this the test could pass on an item that nobody held.
        ASSERT_EQ(other->GetInventorySlotItem(4), Item(3));
        // Starts after the preparation, so the only line expected is the one from the message
        // under test.
        CLogCatcher log;
        Receive(c.message);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{ChInvTestText(std::string("Character message ") + c.name +
                                                            " not applied: item held by another inventory")});
        EXPECT_EQ(other->GetInventorySlotItem(4), Item(3));
        // The item keeps its own record of its place, which must agree with the slot. The cases
        // aim at slots 1, 0, 29 and 0, so a 4 here can only be the old place.
        EXPECT_EQ(Item(3)->GetLocationSlot(), 4u);
        EXPECT_FALSE(m_character->GetInventory()->ContainsItem(Item(3)));
        // Bag slot 0 is asked for separately because that is where the InventoryBagSet case tried
        // to put the item.
        EXPECT_EQ(m_character->GetInventory()->GetBagItem(0), nullptr);
    }
}

namespace {

// The added items as the listeners hear of them.
class CChInvTestAdded final : public CharClient::IInventoryNotify {
public:
    void OnItemAdded(CharClient::CCharacter*, CItem* item, uint32_t locationType, uint32_t slotIndex,
                     uint32_t sourceLocationType) override {
        // Written as item id, location type, slot and source, so "Added 1 3 7 0" is item 1 in
        // location type 3, slot 7, from source 0.
        events.push_back("Added " + std::to_string(item->GetId()) + " " + std::to_string(locationType) + " " +
                         std::to_string(slotIndex) + " " + std::to_string(sourceLocationType));
    }
    void OnOverflowChanged(CharClient::CCharacter*, bool hasOverflow) override {
        // The bool is written as 0 or 1.
        events.push_back("Overflow " + std::to_string(hasOverflow));
    }
    // Both callbacks append to this one list, so their order relative to each other is checked
    // too, not just that they came.
    std::vector<std::string> events;
};

}  // namespace

// The last field of the add messages reaches the listeners as the item's
// source unchanged: 0 marks a newly received item.
TEST_F(ChCliMsgHandleInventoryTest, AddedItemsTellTheListenersTheirSource) {
    // In the wide case 300 does not fit a byte, so it arrives whole only if no step on the way
    // narrows the source. The overflow case also fixes the order of the calls: the item is
    // announced before the overflow change.
    const struct {
        const char* name;
        CDemoMsgWriter message;
        std::vector<std::string> events;
    } cases[] = {
        {"quiet add", ChInvTestOfAgent(91).Varint(3).Byte(2).Varint(1), {"Added 3 3 2 1"}},
        {"received add", ChInvTestOfAgent(91).Varint(1).Byte(7).Varint(0), {"Added 1 3 7 0"}},
        {"a wide quiet value", ChInvTestOfAgent(91).Varint(3).Byte(0).Varint(300), {"Added 3 3 0 300"}},
        {"overflow with its extra byte", ChInvTestOfAgent(93).Varint(3).Byte(1).Byte(7),
         {"Added 3 6 1 7", "Overflow 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CInventory* inventory = m_character->GetInventory();
        ASSERT_TRUE(inventory);
        // Made anew for each case, so its events start empty.
        CChInvTestAdded listener;
        inventory->AddNotify(&listener, __FILE__);
        Receive(c.message);
        // The inventory outlives the listener, which ends with this pass of the loop, so it has to
        // be taken off before the next restart destroys the inventory.
        inventory->RemoveNotify(&listener, __FILE__);
        EXPECT_EQ(listener.events, c.events);
    }
}

// The requests leave with their fields in the order the server reads them.
TEST_F(ChCliMsgHandleInventoryTest, EachRequestsWireBytesAreTheServersFields) {
    using namespace CharClient;
    // Serves the requests whose two fields are called a and b. The message is taken by value,
    // filled and returned, so a temporary can be passed straight from the table.
    const auto pair = []<class T>(T msg, uint32_t a, uint32_t b) {
        msg.a = a, msg.b = b;
        return msg;
    };
    ChMsgSendInventoryDye dye;
    // Gives the colours 10, 110, 210 and 310. Distinct values make a swapped or skipped colour
    // visible in the bytes; the item id follows them on the wire.
    for (uint32_t i = 0; i < CH_MSG_INVENTORY_COLOR_SLOTS; ++i)
        dye.colors[i].value = 10 + i * 100;
    dye.itemId = 7;
    ChMsgSendInventoryMove move;
    // Only the item id is a varint here; the other three travel as single bytes. An id of 300
    // would be cut if it were written as a byte too.
    move.itemId = 300, move.quantity = 5, move.destLocationType = 6, move.destSlotIndex = 9;
    ChMsgSendInventoryOption option;
    option.value = 1;
    ChMsgSendInventorySoulbind soulbind;
    soulbind.itemId = 4;
    ChMsgSendInventoryTransmute transmute;
    transmute.transmuteItemId = 1, transmute.artItemId = 2, transmute.statItemId = 3, transmute.upgradeItemId = 0;
    ChMsgSendInventoryUse use;
    use.itemId = 129;
    ChMsgSendInventoryHideSlot hide;
    hide.equipSlot = 5, hide.hidden = 1;
    // The request is a variant, so a single table can hold every message type. The expected bytes
    // are built field by field and do not come from the code under test.
    const struct {
        ChMsgInventoryRequest request;
        CDemoMsgWriter wire;
    } cases[] = {
        {dye, CDemoMsgWriter(29).Varint(10).Varint(110).Varint(210).Varint(310).Varint(7)},
        {pair(ChMsgSendInventoryDestroy{}, 7, 3), CDemoMsgWriter(30).Varint(7).Varint(3)},
        {move, CDemoMsgWriter(31).Varint(300).Byte(5).Byte(6).Byte(9)},
        {pair(ChMsgSendInventorySwapBags{}, 0, 4), CDemoMsgWriter(32).Varint(0).Varint(4)},
        {option, CDemoMsgWriter(33).Byte(1)},
        {pair(ChMsgSendInventoryEquipBag{}, 8, 2), CDemoMsgWriter(34).Varint(8).Varint(2)},
        {soulbind, CDemoMsgWriter(35).Varint(4)},
        {transmute, CDemoMsgWriter(36).Varint(1).Varint(2).Varint(3).Varint(0)},
        {pair(ChMsgSendInventoryUnequipBag{}, 2, 6), CDemoMsgWriter(37).Varint(2).Varint(6)},
        {pair(ChMsgSendInventoryUpgrade{}, 5, 6), CDemoMsgWriter(38).Varint(5).Varint(6)},
        {use, CDemoMsgWriter(39).Varint(129)},
        {pair(ChMsgSendInventorySalvage{}, 5, 6), CDemoMsgWriter(40).Varint(5).Varint(6)},
        {ChMsgSendInventoryQueryAnswer{}, CDemoMsgWriter(54)},
        {pair(ChMsgSendInventoryItemValue{}, 2, 29), CDemoMsgWriter(55).Varint(2).Varint(29)},
        {pair(ChMsgSendInventoryUnequipToSlot{}, 9, 7), CDemoMsgWriter(56).Varint(9).Varint(7)},
        {hide, CDemoMsgWriter(167).Byte(5).Byte(1)},
    };
    for (const auto& c : cases) {
        // A new buffer for each case keeps the bytes of one request out of the next comparison.
        std::vector<uint8_t> wire;
        std::visit([&](const auto& msg) { EXPECT_TRUE(ChCliMsgToWire(msg, &wire)); }, c.request);
        // The number printed on a mismatch is the message id, put together from the first two
        // bytes, low byte first.
        EXPECT_EQ(wire, c.wire.Bytes()) << c.wire.Bytes()[0] + 256 * c.wire.Bytes()[1];
    }
}

// The creating messages make an item of the definition's kind with its
// definition and flags; the others find their item, and a missing one is
// the assertion "item" without effect.
TEST_F(ChCliMsgHandleInventoryTest, ItemMessagesCreateAndFindTheirItems) {
    // This test runs on the items from SetUp without a restart: 1 to 3 exist, 7 is created here,
    // and 8 is never created, so that it can stand for a missing item.
    CAssertCatcher catcher;
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_CREATE_WEAPON)
                          .Varint(7)
                          .Varint(CH_INV_TEST_SWORD)
                          .Byte(ItemClient::ITEM_FLAG_BOUND)
                          .Varint(0)
                          .Varint(0)
                          .Byte(2)
                          .Varint(5));
    CItem* sword = Item(7);
    ASSERT_TRUE(sword);
    // The same definition object is expected, not merely an equal one.
    EXPECT_EQ(sword->GetDef(), ItCliContextGet()->GetItemDef(CH_INV_TEST_SWORD));
    EXPECT_EQ(sword->GetFlags(), uint32_t{ItemClient::ITEM_FLAG_BOUND});
    EXPECT_EQ(catcher.Count(), 0u);

    CItCliTestItemNotify notify;
    // Added after the creation, so only what the flags message causes is recorded.
    sword->AddNotify(&notify);
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_FLAGS).Varint(7).Byte(0));
    EXPECT_EQ(sword->GetFlags(), 0u);
    // Clearing the bound flag is told twice, first as a change of binding and then as a change of
    // flags, and the order is part of the check.
    EXPECT_EQ(notify.Take(), (std::vector<std::string>{"Bind 1 0 #7", "Flags #7"}));
    // A location message further down deletes item 7, so the listener has to come off while this
    // pointer is still valid.
    sword->RemoveNotify(&notify);

    // Each message is complete apart from naming item 8, so it gets through to the handler and
    // fails at the item look-up rather than on its way there.
    const struct {
        const char* name;
        CDemoMsgWriter message;
    } missing[] = {
        {"flags", CDemoMsgWriter(ITEM_MSG_RECV_FLAGS).Varint(8).Byte(0)},
        {"quantity", CDemoMsgWriter(ITEM_MSG_RECV_QUANTITY).Varint(8).Varint(3)},
        {"timer", CDemoMsgWriter(ITEM_MSG_RECV_TIMER).Varint(8).Varint(1000)},
        {"check", CDemoMsgWriter(ITEM_MSG_RECV_CHECK).Varint(8)},
        {"colours", CDemoMsgWriter(ITEM_MSG_RECV_COLORS).Varint(8).Word(1).Word(2).Word(3).Word(4)},
        {"mini deck", CDemoMsgWriter(ITEM_MSG_RECV_MINI_DECK_ORDER).Varint(8).Byte(1).Word(2)},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.name);
        // A catcher for each case, so that exactly one assertion is required from each message.
        CAssertCatcher seen;
        Receive(c.message);
        EXPECT_EQ(seen.Texts(), std::vector<std::string>{"item"});
    }
    // The location message: no item is no fault; an item without a
    // location goes, one in an inventory only keeps the byte.
    CAssertCatcher location;
    // Item 8 does not exist, yet unlike the messages in the table above this one must pass without
    // an assertion.
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_LOCATION).Varint(8).Byte(3));
    // Puts item 1 into an inventory slot, which sets it apart from item 7, which has no location.
    Receive(ChInvTestOfAgent(91).Varint(1).Byte(0).Varint(1));
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_LOCATION).Varint(1).Byte(3));
    ASSERT_TRUE(Item(1));
    // Item 1 survives because an inventory holds it; the byte 3 is only remembered as the reported
    // location type.
    EXPECT_EQ(Item(1)->GetReportedLocationType(), 3u);
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_LOCATION).Varint(7).Byte(0));
    // Item 7 was in no inventory, so the message deleted it, and the sword pointer from above must
    // not be used any more.
    EXPECT_EQ(Item(7), nullptr);
    // Covers the location messages and the add between them together.
    EXPECT_EQ(location.Count(), 0u);
    // What a kind does not support reports its text and changes nothing.
    CAssertCatcher unsupported;
    // Item 3 is the key made in SetUp, a generic item that takes no team.
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_TEAM).Varint(3).Varint(2));
    EXPECT_EQ(unsupported.Texts(), std::vector<std::string>{"Team setting not supported on this item."});
}
