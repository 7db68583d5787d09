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

enum : uint32_t {
    CH_INV_TEST_AGENT = 30,
    CH_INV_TEST_BARE_AGENT = 31,  // a character without an inventory
    CH_INV_TEST_KEY = 1,
    CH_INV_TEST_SWORD = 3,
    CH_INV_TEST_SLOTS = 20,
};

const char* const s_chInvTestContent =
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Sword' DataId='3' Type='Weapon' Rarity='Basic'>"
    "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>";

// The server's messages.
CDemoMsgWriter ChInvTestWeapon(uint32_t itemId) {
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
    return CDemoMsgWriter(msgId).Varint(agentId);
}

// A thread context with the test content, the character context's handlers
// and two characters, the first with an inventory, and items 1 and 2
// (swords) and 3 (a key) made by the server's messages.
class ChCliMsgHandleInventoryTest : public testing::Test {
protected:
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_chInvTestContent);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CharClient::ChCliMsgRegisterTables();
        ItemClient::ItCliMsgRegisterTables();
        LogCatcherUnthrottle();
        m_context = CharClientContext();
        m_character = m_context->CreateCharacter(&m_agent);
        ASSERT_TRUE(m_character && m_context->CreateCharacter(&m_bareAgent));
        ReceiveFresh();
        ASSERT_TRUE(m_character->GetInventory());
    }
    // The inventory lets its items go before the item context deletes them.
    void TearDown() override {
        Receive(ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_DESTROY));
        LogSetThrottleClock(nullptr);
    }

    void Receive(const CDemoMsgWriter& message) {
        const std::vector<uint8_t>& wire = message.Bytes();
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size())) << wire[0] + 256 * wire[1];
    }
    // The items, then an inventory of 20 slots without them.
    void ReceiveFresh() {
        for (const CDemoMsgWriter& message :
             {ChInvTestWeapon(1), ChInvTestWeapon(2), ChInvTestKey(3), ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_CREATE),
              ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_SIZE).Varint(CH_INV_TEST_SLOTS)})
            Receive(message);
    }
    CItem* Item(uint32_t itemId) const { return ItCliContextGet()->GetItem(itemId); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_agent{CH_INV_TEST_AGENT, CharClient::CHAR_KIND_MONSTER};
    ChCliTest::CChCliTestAgent m_bareAgent{CH_INV_TEST_BARE_AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CContext* m_context = nullptr;
    CharClient::CCharacter* m_character = nullptr;
};

std::u16string ChInvTestText(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// Each case's messages, then what the inventory shows and the Error lines:
// a message whose look-up fails or whose update is refused changes nothing.
TEST_F(ChCliMsgHandleInventoryTest, EachMessageReachesItsInventoryUpdate) {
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
             return inv->GetInventorySlotItem(0) == item(3) && inv->GetSlotOfItem(item(1), 3) == CharClient::CHAR_INVENTORY_INVALID_SLOT;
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
        // A fresh inventory with the three items out of it.
        Receive(ChInvTestOfAgent(CH_MSG_RECV_INVENTORY_DESTROY));
        ItCliContextGet()->DestroyAllItems();
        ReceiveFresh();
        CInventory* inventory = m_character->GetInventory();
        ASSERT_TRUE(inventory);
        CLogCatcher log;
        for (const CDemoMsgWriter& message : c.messages)
            Receive(message);
        EXPECT_TRUE(c.shows(inventory, [](uint32_t id) { return ItCliContextGet()->GetItem(id); }));
        std::vector<std::u16string> errors;
        for (const std::string& error : c.errors)
            errors.push_back(ChInvTestText(error));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), errors);
    }
}

// The creating messages make an item of the definition's kind with its
// definition and flags; the others find their item, and a missing one is
// the assertion "item" without effect.
TEST_F(ChCliMsgHandleInventoryTest, ItemMessagesCreateAndFindTheirItems) {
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
    EXPECT_EQ(sword->GetDef(), ItCliContextGet()->GetItemDef(CH_INV_TEST_SWORD));
    EXPECT_EQ(sword->GetFlags(), uint32_t{ItemClient::ITEM_FLAG_BOUND});
    EXPECT_EQ(catcher.Count(), 0u);

    CItCliTestItemNotify notify;
    sword->AddNotify(&notify);
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_FLAGS).Varint(7).Byte(0));
    EXPECT_EQ(sword->GetFlags(), 0u);
    EXPECT_EQ(notify.Take(), (std::vector<std::string>{"Bind 1 0 #7", "Flags #7"}));
    sword->RemoveNotify(&notify);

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
        CAssertCatcher seen;
        Receive(c.message);
        EXPECT_EQ(seen.Texts(), std::vector<std::string>{"item"});
    }
    // The location message: no item is no fault; an item without a
    // location goes, one in an inventory only keeps the byte.
    CAssertCatcher location;
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_LOCATION).Varint(8).Byte(3));
    Receive(ChInvTestOfAgent(91).Varint(1).Byte(0).Varint(1));
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_LOCATION).Varint(1).Byte(3));
    ASSERT_TRUE(Item(1));
    EXPECT_EQ(Item(1)->GetReportedLocationType(), 3u);
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_LOCATION).Varint(7).Byte(0));
    EXPECT_EQ(Item(7), nullptr);
    EXPECT_EQ(location.Count(), 0u);
    // What a kind does not support reports its text and changes nothing.
    CAssertCatcher unsupported;
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_TEAM).Varint(3).Varint(2));
    EXPECT_EQ(unsupported.Texts(), std::vector<std::string>{"Team setting not supported on this item."});
}
