/*
 * Drives the loot service and an inventory directly, with no network, and compares the text lines
 * that each exchange produces. A drop comes first and creates the item and the lootable, then
 * open, take and finish or close requests act on it. DemoExchangeLines turns the answers into log
 * lines, so one comparison covers the request's verdict and the messages sent after it, in order.
 * The last test leaves the services aside and checks the bytes of requests and of one outgoing
 * message.
 */
#include "Apps/DemoServers/DemoExchangeTestUtil.h"
#include "Apps/DemoServers/DemoLoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What value holds depends on the request: the item id for a take, the flag for an open. Finish
// and close leave it at 0.
DemoLootRequest DemoLootTestRequest(uint16_t msgId, uint32_t lootableId, uint32_t value = 0) {
    DemoLootRequest request;
    request.msgId = msgId;
    request.lootableId = lootableId;
    request.value = value;
    return request;
}

// GoogleTest builds a new fixture for each test, so lootable ids start at 1 and item ids at 1000
// every time.
class DemoLootTest : public ::testing::Test {
protected:
    std::vector<std::string> Send(const DemoLootRequest& request) {
        return DemoExchangeLines(m_loot.Receive(request, &m_inventory, 1));
    }

    CDemoInventory m_inventory{DemoExchangeCharacter(), nullptr};
    CDemoLoot m_loot;
};

}  // namespace

// The creature's drop, its opening, the take of its item and its finish
// (or close), line by line: the item goes into the first free slot, the
// coins come with the end.
TEST_F(DemoLootTest, ADefeatedCreaturesLootIsOpenedTakenAndFinished) {
    for (const uint16_t end : {DEMO_LOOT_REQUEST_FINISH, DEMO_LOOT_REQUEST_CLOSE}) {
        SCOPED_TRACE(end);
        // Each ending gets its own inventory and loot. With shared ones the second pass would find
        // slot 2 filled, 250 coins in the purse and other ids.
        CDemoInventory inventory(DemoExchangeCharacter(), nullptr);
        CDemoLoot loot;
        EXPECT_EQ(DemoExchangeLines(loot.Drop(4)),
                  (std::vector<std::string>{
                      "send ItemCreateArmor(321) ok item 1000 Thornhide Gauntlets definition 113",
                      "send LootableAdd(337) ok lootable 1 of agent 4 kind 1, 1 items and 250 coins"}));
        const auto send = [&](const DemoLootRequest& request) {
            return DemoExchangeLines(loot.Receive(request, &inventory, 1));
        };
        EXPECT_EQ(send(DemoLootTestRequest(DEMO_LOOT_REQUEST_OPEN, 1, 0)),
                  (std::vector<std::string>{"recv LootOpen(86) ok lootable 1",
                                            "send LootItem(339) ok lootable 1 item 1000 Thornhide Gauntlets for player 1",
                                            "send LootStart(340) ok lootable 1 coins 250"}));
        EXPECT_EQ(send(DemoLootTestRequest(DEMO_LOOT_REQUEST_TAKE, 1, 1000)),
                  (std::vector<std::string>{"recv LootTake(85) ok lootable 1 item 1000 Thornhide Gauntlets",
                                            "send InventoryAdd(91) ok agent 1 item 1000 slot 2",
                                            "send LootItemGone(344) ok lootable 1 item 1000 taken"}));
        const std::string request = end == DEMO_LOOT_REQUEST_FINISH ? "recv LootFinish(84) ok lootable 1 finished"
                                                                    : "recv LootClose(83) ok lootable 1 closed";
        // Both endings pay the 250 coins and remove the lootable; only the line for the request
        // itself differs.
        EXPECT_EQ(send(DemoLootTestRequest(end, 1)),
                  (std::vector<std::string>{request, "send InventoryCoins(107) ok agent 1 coins 250",
                                            "send LootStop(603) ok lootable 1",
                                            "send LootableRemove(338) ok lootable 1 gone"}));
        EXPECT_EQ(inventory.AtSlot(2), 1000u);
        EXPECT_EQ(inventory.GetCoins(), 250u);
        EXPECT_EQ(loot.GetLootableCount(), 0u);
    }
}

// Requests out of turn or for what is not there change nothing and send
// nothing.
TEST_F(DemoLootTest, RequestsOutOfTurnAreRefusedWithNothingSent) {
    m_loot.Drop(4);
    const struct {
        const char* what;
        bool open;  // the lootable is opened first
        DemoLootRequest request;
        const char* line;
    } cases[] = {
        {"an unknown lootable", true, DemoLootTestRequest(DEMO_LOOT_REQUEST_TAKE, 9, 1000),
         "recv LootTake(85) refused: lootable 9: no such lootable"},
        {"a take before the opening", false, DemoLootTestRequest(DEMO_LOOT_REQUEST_TAKE, 1, 1000),
         "recv LootTake(85) refused: lootable 1 item 1000: not looted, or no such item"},
        {"an item the lootable lacks", true, DemoLootTestRequest(DEMO_LOOT_REQUEST_TAKE, 1, 202),
         "recv LootTake(85) refused: lootable 1 item 202: not looted, or no such item"},
        {"a second opening", true, DemoLootTestRequest(DEMO_LOOT_REQUEST_OPEN, 1, 1),
         "recv LootOpen(86) refused: lootable 1: looted already"},
        {"a finish of an unknown lootable", true, DemoLootTestRequest(DEMO_LOOT_REQUEST_FINISH, 2),
         "recv LootFinish(84) refused: lootable 2: no such lootable"},
    };
    // Each case starts from one fresh drop, so the lootable is number 1 and holds item 1000,
    // whatever the case before it did.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDemoLoot loot;
        CDemoInventory inventory(DemoExchangeCharacter(), nullptr);
        loot.Drop(4);
        if (c.open)
            loot.Receive(DemoLootTestRequest(DEMO_LOOT_REQUEST_OPEN, 1), &inventory, 1);
        // Comparing with a list of exactly one line also proves that no message follows the
        // refusal.
        EXPECT_EQ(DemoExchangeLines(loot.Receive(c.request, &inventory, 1)), std::vector<std::string>{c.line});
        // Slot 2 is where an accepted take would put the item, and the lootable must outlast the
        // refused request.
        EXPECT_EQ(inventory.AtSlot(2), 0u);
        EXPECT_EQ(loot.GetLootableCount(), 1u);
    }
}

// A taken item is gone from the lootable: a second take and a reopening
// leave it out.
TEST_F(DemoLootTest, ATakenItemIsNotOfferedOrTakenAgain) {
    m_loot.Drop(4);
    Send(DemoLootTestRequest(DEMO_LOOT_REQUEST_OPEN, 1));
    Send(DemoLootTestRequest(DEMO_LOOT_REQUEST_TAKE, 1, 1000));
    EXPECT_EQ(Send(DemoLootTestRequest(DEMO_LOOT_REQUEST_TAKE, 1, 1000)),
              std::vector<std::string>{"recv LootTake(85) refused: lootable 1 item 1000: not looted, or no such item"});
    // The first take filled slot 2, so a second copy would show up in slot 3.
    EXPECT_EQ(m_inventory.AtSlot(3), 0u);
}

// The lootables that lie at once are bounded; each creature's has its own
// id and items.
TEST_F(DemoLootTest, EachDropHasItsOwnLootableUpToTheLimit) {
    for (uint32_t i = 0; i < DEMO_LOOT_LOOTABLES_MAX; ++i)
        EXPECT_EQ(m_loot.Drop(4 + i).size(), 2u);
    // Past the limit a drop yields no messages, and the count checked next stays at the maximum.
    EXPECT_TRUE(m_loot.Drop(5).empty());
    EXPECT_EQ(m_loot.GetLootableCount(), size_t(DEMO_LOOT_LOOTABLES_MAX));
    const std::vector<std::string> second = DemoExchangeLines(
        m_loot.Receive(DemoLootTestRequest(DEMO_LOOT_REQUEST_OPEN, 2), &m_inventory, 1));
    // Index 0 is the line of the request itself. Item ids run on across drops, so the first drop
    // has 1000 and the second 1001.
    EXPECT_EQ(second.at(1), "send LootItem(339) ok lootable 2 item 1001 Thornhide Gauntlets for player 1");
}

// The requests read as the client packs them: variable-length ids, the
// open's flag a byte.
TEST(DemoLootWire, RequestsReadTheirFields) {
    DemoLootPrepareTables();
    // A decoded record has fixed-width little-endian fields: two bytes of message id, four of
    // lootable id, then the value. E8 03 00 00 is 0x03E8, or 1000.
    const uint8_t take[] = {85, 0, 1, 0, 0, 0, 0xE8, 0x03, 0, 0};
    const uint8_t open[] = {86, 0, 7, 0, 0, 0, 1};
    DemoLootRequest request;
    ASSERT_TRUE(DemoLootDecode(DEMO_LOOT_REQUEST_TAKE, take, &request));
    EXPECT_EQ(request.lootableId, 1u);
    EXPECT_EQ(request.value, 1000u);
    ASSERT_TRUE(DemoLootDecode(DEMO_LOOT_REQUEST_OPEN, open, &request));
    EXPECT_EQ(request.lootableId, 7u);
    EXPECT_EQ(request.value, 1u);
    // An id that is not a loot request is refused, even with a well-formed record behind it.
    EXPECT_FALSE(DemoLootDecode(87, open, &request));
    EXPECT_EQ(DemoLootClientDef(DEMO_LOOT_REQUEST_OPEN)->defSize, 2u + 4 + 1);
    const DemoMsgOuts drop = CDemoLoot().Drop(4);
    // The outgoing message is packed: 0x51 0x01 is 0x0151, or 337, then lootable 1, agent 4 and
    // kind 1 take one byte each.
    EXPECT_EQ(drop.back().message.Bytes(), (std::vector<uint8_t>{0x51, 0x01, 1, 4, 1}));
}
