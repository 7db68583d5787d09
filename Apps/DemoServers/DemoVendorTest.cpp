/*
 * Tests the vendor by comparing whole replies, turned into log lines by DemoExchangeLines, and in
 * a few places the bytes of a message. The fixture's vendor and inventory live through one test,
 * so a walk's steps depend on those before; the refusal cases build a fresh pair each. Item ids
 * and slots come from DemoExchangeCharacter, whose bags hold 5 potions as item 201 in slot 0 and a
 * helm as 202 in slot 1. The last two tests leave the exchange and check the signal's bytes and
 * the world description's lines.
 */
#include "Apps/DemoServers/DemoExchangeTestUtil.h"
#include "Apps/DemoServers/DemoVendor.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kVendor = 12;

DemoVendorRequest DemoVendorTestRequest(uint16_t msgId, std::vector<uint32_t> fields) {
    DemoVendorRequest request;
    request.msgId = msgId;
    // Fields not given stay 0 and any past the five slots are dropped, so a close can be written
    // with the vendor id alone.
    for (size_t i = 0; i < fields.size() && i < 5; ++i)
        request.v[i] = fields[i];
    return request;
}

struct DemoVendorTestStep {
    DemoVendorRequest request;
    std::vector<std::string> lines;
};

class DemoVendorTest : public ::testing::Test {
protected:
    // The character starts with no coins, so this is the balance the tests count from: 2000 less
    // 1500 for the greatblade leaves 500.
    void SetUp() override { m_inventory.ChangeCoins(2000); }
    void Walk(const std::vector<DemoVendorTestStep>& steps) {
        for (const DemoVendorTestStep& step : steps) {
            SCOPED_TRACE(DemoVendorClientName(step.request.msgId));
            EXPECT_EQ(DemoExchangeLines(m_vendor.Receive(step.request, &m_inventory, 1)), step.lines);
        }
    }

    CDemoInventory m_inventory{DemoExchangeCharacter(), nullptr};
    CDemoVendor m_vendor{kVendor};
};

}  // namespace

// The interaction opens the exchange: the vendor, his three services and
// their tabs, then the opened message; a second one closes the first.
TEST_F(DemoVendorTest, TheInteractionOpensTheVendorAndASecondOneClosesTheFirst) {
    // The services and tabs follow the announcing order buy, sell, buyback, which is 0, 5, 1 and
    // not the order of the ids. The first line is the request's, the others one per message.
    const std::vector<std::string> opened = {
        "recv Signal(16) ok agent 1 talks to agent 12 Quartermaster Hale",
        "send VendorOpen(494) ok vendor 12 Quartermaster Hale",
        "send VendorService(486) ok vendor 12 service 0 buy",
        "send VendorService(486) ok vendor 12 service 5 sell",
        "send VendorService(486) ok vendor 12 service 1 buyback",
        "send VendorTab(487) ok vendor 12 service 0 tab 0 Wares, coins",
        "send VendorTab(487) ok vendor 12 service 5 tab 0 Sell, coins",
        "send VendorTab(487) ok vendor 12 service 1 tab 0 Buyback, coins",
        "send VendorOpened(491) ok vendor 12",
    };
    EXPECT_EQ(DemoExchangeLines(m_vendor.Interact("Signal(16)", 1)), opened);
    EXPECT_TRUE(m_vendor.IsOpen());
    // The second reply differs by one line, put at position 1: after the request's line and before
    // the new VendorOpen.
    std::vector<std::string> again = opened;
    again.insert(again.begin() + 1, "send VendorClosed(496) ok vendor 12 closed before it opens again");
    EXPECT_EQ(DemoExchangeLines(m_vendor.Interact("Signal(16)", 1)), again);
}

// The buy tab's offers, a purchase, its sale and its buyback: the item and
// the coins move with the inventory's updates, then the result.
TEST_F(DemoVendorTest, BuyingSellingAndBuyingBackMoveTheItemAndTheCoins) {
    m_vendor.Interact("Signal(16)", 1);
    // The coins go 2000 - 1500 = 500, + 375 = 875, - 375 = 500. The weapon takes id 203 and slot
    // 2, the first free after the character's own two, and gets both back on the buyback. The tab
    // choice before the buyback cannot be left out, because it creates the item for the client and
    // makes it available to Buyback; that is why the buyback itself sends no ItemCreateWeapon. The
    // last purchase would be valid but for the close before it.
    Walk({
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELECT_TAB, {kVendor, 0, 0}),
         {"recv VendorSelectTab(138) ok vendor 12 service 0 tab 0",
          "send VendorCurrentTab(495) ok vendor 12 service 0 tab 0",
          "send VendorOffer(488) ok vendor 12 item 112 Veteran Greatblade x1 for 1500",
          "send VendorOffer(488) ok vendor 12 item 103 Minor Healing Potion x1 for 80",
          "send VendorOffer(488) ok vendor 12 item 110 Leather Satchel x1 for 300",
          "send VendorContents(493) ok vendor 12 service 0 tab 0"}},
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUY, {kVendor, 1, 112, 1, 1500}),
         {"recv VendorBuy(134) ok vendor 12 transaction 1 item 112 Veteran Greatblade x1 for 1500",
          "send ItemCreateWeapon(332) ok item 203 Veteran Greatblade definition 112",
          "send InventoryAdd(91) ok agent 1 item 203 slot 2", "send InventoryCoins(107) ok agent 1 coins 500",
          "send VendorResult(497) ok vendor 12 transaction 1 result 0 done"}},
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELECT_TAB, {kVendor, 5, 0}),
         {"recv VendorSelectTab(138) ok vendor 12 service 5 tab 0",
          "send VendorCurrentTab(495) ok vendor 12 service 5 tab 0",
          "send VendorContents(493) ok vendor 12 service 5 tab 0"}},
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELL, {kVendor, 2, 203, 1, 375}),
         {"recv VendorSell(137) ok vendor 12 transaction 2 item 203 Veteran Greatblade x1 for 375",
          "send InventoryRemove(100) ok agent 1 item 203", "send InventoryCoins(107) ok agent 1 coins 875",
          "send VendorResult(497) ok vendor 12 transaction 2 result 0 done"}},
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELECT_TAB, {kVendor, 1, 0}),
         {"recv VendorSelectTab(138) ok vendor 12 service 1 tab 0",
          "send VendorCurrentTab(495) ok vendor 12 service 1 tab 0",
          "send ItemCreateWeapon(332) ok item 203 Veteran Greatblade definition 112",
          "send VendorBuybackOffer(489) ok vendor 12 item 203 Veteran Greatblade x1 for 375",
          "send VendorContents(493) ok vendor 12 service 1 tab 0"}},
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUYBACK, {kVendor, 3, 203}),
         {"recv VendorBuyback(135) ok vendor 12 transaction 3 item 203 Veteran Greatblade x1 for 375",
          "send InventoryAdd(91) ok agent 1 item 203 slot 2", "send InventoryCoins(107) ok agent 1 coins 500",
          "send VendorResult(497) ok vendor 12 transaction 3 result 0 done"}},
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_CLOSE, {kVendor}), {"recv VendorClose(139) ok vendor 12 closed"}},
        {DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUY, {kVendor, 4, 103, 1, 80}),
         {"recv VendorBuy(134) ignored: vendor 12 is not open"}},
    });
    EXPECT_EQ(m_inventory.AtSlot(2), 203u);
    EXPECT_EQ(m_inventory.GetCoins(), 500u);
}

// A refused transaction sends its result alone and changes neither the
// inventory nor the coins.
TEST_F(DemoVendorTest, ARefusedTransactionSendsItsResultAlone) {
    // Each case breaks one condition. The two sales of item 201 stand just past a limit: 6 from a
    // stack of 5, and 500001 where 5 x 100000 is the most. The coins of 1499 are one short of
    // 1500. Where the text lacks a name, no item or definition was found, as for id 999 and for
    // the worn item 1.
    const struct {
        const char* what;
        uint32_t coins;  // the character's before the request
        DemoVendorRequest request;
        const char* line;
        uint32_t result;
    } cases[] = {
        {"too few coins", 1499, DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUY, {kVendor, 1, 112, 1, 1500}),
         "refused: vendor 12 transaction 1 item 112 Veteran Greatblade x1 for 1500: not enough coins",
         DEMO_VENDOR_RESULT_NO_COINS},
        {"a price of its own", 2000, DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUY, {kVendor, 1, 112, 1, 1}),
         "refused: vendor 12 transaction 1 item 112 Veteran Greatblade x1 for 1: no such offer or item",
         DEMO_VENDOR_RESULT_UNKNOWN},
        {"an item the vendor lacks", 2000, DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUY, {kVendor, 1, 999, 1, 80}),
         "refused: vendor 12 transaction 1 item 999 x1 for 80: no such offer or item", DEMO_VENDOR_RESULT_UNKNOWN},
        {"the worn greatblade", 0, DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELL, {kVendor, 1, 1, 1, 10}),
         "refused: vendor 12 transaction 1 item 1 x1 for 10: no such offer or item", DEMO_VENDOR_RESULT_UNKNOWN},
        {"more potions than the stack", 0, DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELL, {kVendor, 1, 201, 6, 30}),
         "refused: vendor 12 transaction 1 item 201 Minor Healing Potion x6 for 30: no such offer or item",
         DEMO_VENDOR_RESULT_UNKNOWN},
        {"nothing for it", 0, DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELL, {kVendor, 1, 202, 1, 0}),
         "refused: vendor 12 transaction 1 item 202 Recruit Helm x1 for 0: no such offer or item",
         DEMO_VENDOR_RESULT_UNKNOWN},
        {"past the unit's limit", 0,
         DemoVendorTestRequest(DEMO_VENDOR_REQUEST_SELL, {kVendor, 1, 201, 5, 5 * DEMO_VENDOR_SELL_UNIT_MAX + 1}),
         "refused: vendor 12 transaction 1 item 201 Minor Healing Potion x5 for 500001: no such offer or item",
         DEMO_VENDOR_RESULT_UNKNOWN},
        {"an item never sold", 2000, DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUYBACK, {kVendor, 1, 202}),
         "refused: vendor 12 transaction 1 item 202 x0: no such offer or item", DEMO_VENDOR_RESULT_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pair for each case, so no earlier case can have left coins, items or sold
        // entries behind.
        CDemoInventory inventory(DemoExchangeCharacter(), nullptr);
        inventory.ChangeCoins(c.coins);
        CDemoVendor vendor(kVendor);
        vendor.Interact("Signal(16)", 1);
        const DemoReply reply = vendor.Receive(c.request, &inventory, 1);
        EXPECT_EQ(reply.result, c.line);
        ASSERT_EQ(reply.answers.size(), 1u);
        // rfind with position 0 tests for a prefix. The space after the code ends the number, so 1
        // could not pass for 10.
        EXPECT_EQ(reply.answers[0].result.rfind("ok vendor 12 transaction 1 result " + std::to_string(c.result) + " ", 0),
                  0u);
        EXPECT_EQ(reply.answers[0].message.Bytes(),
                  CDemoMsgWriter(DEMO_VENDOR_MSG_RESULT).Dword(kVendor).Dword(1).Dword(c.result).Bytes());
        // Both slots, the stack of 5 and the coins must be as before; slot 2, where a purchase
        // would land, reads 0 for empty.
        EXPECT_EQ(inventory.GetCoins(), c.coins);
        EXPECT_EQ(inventory.AtSlot(0), 201u);
        EXPECT_EQ(inventory.Find(201)->count, 5u);
        EXPECT_EQ(inventory.AtSlot(1), 202u);
        EXPECT_EQ(inventory.AtSlot(2), 0u);
    }
}

// The bags are full: the purchase is refused and the coins stay.
TEST_F(DemoVendorTest, APurchaseWithoutRoomIsRefused) {
    // Slots 0 and 1 are taken, so 18 items fill 2 to 19, one to a slot. Each Receive is asserted,
    // as the refusal below proves nothing unless the bags really are full.
    for (uint32_t slot = 2; slot < 20; ++slot)
        ASSERT_TRUE(m_inventory.Receive(DemoItemFindId(106), 1, 0).accepted);
    m_vendor.Interact("Signal(16)", 1);
    const DemoReply reply =
        m_vendor.Receive(DemoVendorTestRequest(DEMO_VENDOR_REQUEST_BUY, {kVendor, 1, 103, 1, 80}), &m_inventory, 1);
    // The 80 coins are there, so the answer can only come from the room check, which Deliver makes
    // after the coins.
    EXPECT_EQ(DemoExchangeLines(reply),
              (std::vector<std::string>{
                  "recv VendorBuy(134) refused: vendor 12 transaction 1 item 103 Minor Healing Potion x1 for 80: no "
                  "room in the bags",
                  "send VendorResult(497) ok vendor 12 transaction 1 result 2 no room in the bags"}));
    EXPECT_EQ(m_inventory.GetCoins(), 2000u);
}

// The requests read as the client packs them (every field 4 bytes), and a
// tab's message carries its texts with their ends.
TEST(DemoVendorWire, RequestsAndTabsAreTheClientsFields) {
    DemoVendorPrepareTables();
    // Two bytes of id, then five little-endian integers, 22 bytes in all; the last is 0x05DC,
    // 1500. Each has another value, so swapped fields would show.
    const uint8_t buy[] = {134, 0, 12, 0, 0, 0, 7, 0, 0, 0, 112, 0, 0, 0, 1, 0, 0, 0, 0xDC, 0x05, 0, 0};
    DemoVendorRequest request;
    ASSERT_TRUE(DemoVendorDecode(DEMO_VENDOR_REQUEST_BUY, buy, &request));
    EXPECT_EQ(std::vector<uint32_t>(request.v, request.v + 5), (std::vector<uint32_t>{12, 7, 112, 1, 1500}));
    EXPECT_FALSE(DemoVendorDecode(140, buy, &request));
    // The sizes are the id's 2 bytes and 4 for each field: 22 for a sale, 6 for a close. They must
    // agree with the counts DemoVendorDecode copies by.
    EXPECT_EQ(DemoVendorClientDef(DEMO_VENDOR_REQUEST_SELL)->defSize, 2u + 5 * 4);
    EXPECT_EQ(DemoVendorClientDef(DEMO_VENDOR_REQUEST_CLOSE)->defSize, 2u + 4);

    CDemoVendor vendor(kVendor);
    const DemoReply opened = vendor.Interact("Signal(16)", 1);
    // Answer 0 is VendorOpen and 1 to 3 are the services, so 4 is the first tab, the buy tab. On a
    // first opening there is no VendorClosed, which would move every index by one.
    const std::vector<uint8_t>& tab = opened.answers.at(4).message.Bytes();
    CDemoMsgWriter wanted(DEMO_VENDOR_MSG_TAB);
    wanted.Dword(kVendor).Dword(0).Dword(0).Dword(0).Dword(0).Byte(0).String(u"Wares").String(
        u"Arms and supplies for the road.");
    EXPECT_EQ(tab, wanted.Bytes());
}

// The interaction signal names the vendor's agent: code 39 or 45 and the
// agent id, five bytes.
TEST(DemoVendorWire, OnlyAnInteractionWithTheVendorOpensIt) {
    // The first three refused rows each change one thing: another code, another agent, a sixth
    // byte. The last names agent 0 on both sides and still fails, because 0 means no vendor.
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t vendor;
        bool opens;
    } cases[] = {
        {{39, 12, 0, 0, 0}, 12, true},  {{45, 12, 0, 0, 0}, 12, true},     {{54, 12, 0, 0, 0}, 12, false},
        {{39, 4, 0, 0, 0}, 12, false},  {{39, 12, 0, 0, 0, 0}, 12, false}, {{39, 0, 0, 0, 0}, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DemoVendorIsInteraction(c.bytes.data(), uint32_t(c.bytes.size()), c.vendor), c.opens)
            << int(c.bytes[0]) << " " << int(c.bytes[1]) << " " << c.bytes.size();
}

// The vendor, coins and creature-loot lines: read, refused when out of
// range or twice, and written back.
TEST(DemoVendorWorld, TheVendorCoinsAndLootLinesAreReadAndWrittenBack) {
    const std::string account = "[account a]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\nverifier = 02\n";
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse("vendor = 150 -60\ncoins = 5000\ncreature-loot = yes\n" + account, &world, &error))
        << error;
    EXPECT_EQ(world.vendor, (DemoWorldVendor{true, 150.0f, -60.0f}));
    EXPECT_EQ(world.coins, 5000u);
    EXPECT_TRUE(world.creatureLoot);
    DemoWorld again;
    // Formatted and parsed again, so the writer and the reader are checked against each other, not
    // against one fixed text.
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.vendor, world.vendor);
    EXPECT_EQ(again.coins, world.coins);
    EXPECT_TRUE(again.creatureLoot);
    // The most coins the line names are read, not only numbers of five
    // digits.
    DemoWorld rich;
    ASSERT_TRUE(DemoWorldParse("coins = 2000000000\n" + account, &rich, &error)) << error;
    EXPECT_EQ(rich.coins, 2000000000u);

    const struct {
        const char* lines;
        const char* reason;
    } refused[] = {
        {"vendor = 150\n", "line 1: vendor is x y from -6144 to 6144"},
        {"vendor = 7000 0\n", "line 1: vendor is x y from -6144 to 6144"},
        {"vendor = 1 2\nvendor = 3 4\n", "line 2: vendor stands twice"},
        {"coins = 2000000001\n", "line 1: coins is a number from 0 to 2000000000"},
        {"coins = 1\ncoins = 2\n", "line 2: coins stands twice"},
        {"creature-loot = maybe\n", "line 1: creature-loot is yes or no"},
    };
    for (const auto& c : refused) {
        DemoWorld bad;
        EXPECT_FALSE(DemoWorldParse(std::string(c.lines) + account, &bad, &error)) << c.lines;
        EXPECT_EQ(error, c.reason) << c.lines;
    }
}
