// The account's side of the demo game server: its world description
// lines, the achievements' build-up, the vault's deposits and withdrawals,
// the collections' stores and take-outs and the survey's timeline and
// answers (the road through a connection is DemoProtocolTest's).

#include "Apps/DemoServers/DemoAccountSide.h"
#include "Apps/DemoServers/DemoAchievements.h"
#include "Apps/DemoServers/DemoExchangeTestUtil.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = CDemoSurvey::Clock;

// Parses the given lines as a whole world description and hands back only its account side. A
// failed parse is a non-fatal failure that prints the parser's error; the function returns a
// value, so gtest's ASSERT macros, which need a void function, cannot stand here.
DemoWorldAccountSide DemoAccountSideTestLines(const std::string& lines) {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(lines, &world, &error)) << error;
    return world.accountSide;
}

// A character with the exchange's bag, potions and helm, and coins.
class DemoAccountSideTest : public ::testing::Test {
protected:
    // The tests count on exactly 500 coins here: a deposit of 10 must leave 490, and one of 501
    // must be refused.
    void SetUp() override { m_inventory.ChangeCoins(500); }

    // gtest builds a fresh fixture for each test, so coins spent or items stored in one test are
    // not missing in the next.
    CDemoInventory m_inventory{DemoExchangeCharacter(), nullptr};
};

}  // namespace

TEST(DemoAccountSideLinesTest, TheAccountSidesLinesAreReadAndWrittenBack) {
    const struct {
        std::string lines;
        // The start of the error that is expected; empty means that the lines must parse. The full
        // wording stands once for a key and shorter prefixes do for its other bad values.
        std::string reason;
    } cases[] = {
        {"achievements = yes\ncollections = yes\naccount-vault = 250 7\nbanker = 150 60\nsurvey = 3000", ""},
        {"account-vault = 1000000000 1000000000", ""},
        {"account-vault = 1000000001 0",
         "line 1: account-vault is the vault's coins and the account value, each from 0 to 1000000000"},
        {"account-vault = 0 1000000001", "line 1: account-vault is"},
        {"account-vault = 5", "line 1: account-vault is"},
        {"account-vault = 5 5 5", "line 1: account-vault is"},
        {"account-vault = 1 1\naccount-vault = 2 2", "line 2: account-vault stands twice"},
        {"achievements = maybe", "line 1: achievements is yes or no"},
        {"collections = no\ncollections = yes", "line 2: collections stands twice"},
        {"banker = 7000 0", "line 1: banker is x y from -6144 to 6144"},
        {"banker = 1 1\nbanker = 2 2", "line 2: banker stands twice"},
        {"survey = 99999", ""},
        {"survey = 100000", "line 1: survey is the milliseconds after the entry from 0 to 99999"},
        {"survey = 1 2", "line 1: survey is"},
        {"survey = 1\nsurvey = 2", "line 2: survey stands twice"},
        {"[account a]\nsurvey = 1", "line 2: unknown key survey"},
        {"biography = 4 27 46 49 52", ""},
        {"biography = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32", ""},
        {"biography = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33",
         "line 1: biography is 1 to 32 answer ids, each from 1 to 255"},
        {"biography = 0", "line 1: biography is"},
        {"biography = 256", "line 1: biography is"},
        {"biography =", "line 1: biography is"},
        {"biography = 4\nbiography = 5", "line 2: biography stands twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        DemoWorld world;
        std::string error;
        // Success is expected exactly when no reason is given, so one table holds both the
        // accepted and the rejected lines.
        EXPECT_EQ(DemoWorldParse(c.lines + "\n", &world, &error), c.reason.empty()) << error;
        // Only as many characters as the reason has are compared. For an accepted row that is an
        // empty string on both sides, so this check then holds by itself and the one above
        // decides.
        EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
    }
    const DemoWorldAccountSide side = DemoAccountSideTestLines(
        "achievements = yes\ncollections = yes\naccount-vault = 250 7\nbanker = 150 60\nsurvey = 3000\n"
        "biography = 4 27\n");
    // The values are positional: the switches for achievements, collections and the vault, the
    // vault's coins 250 and the account value 7, the banker's place, the survey's switch with its
    // 3000 milliseconds, and the biography's answers. A field added in the middle of the struct
    // shifts them.
    EXPECT_EQ(side, (DemoWorldAccountSide{true, true, true, 250, 7, DemoWorldVendor{true, 150.0f, 60.0f}, true, 3000,
                                          {4, 27}}));
    DemoWorld world;
    world.accountSide = side;
    DemoWorld again;
    std::string error;
    // The round trip compares the parsed structs and not the text, so the writer may lay its lines
    // out differently as long as they read back to the same values. The ASSERT stops before a
    // half-read world is compared.
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.accountSide, side);
    EXPECT_EQ(DemoWorldFormat(DemoWorld{}).find("achievements"), std::string::npos) << "nothing without the lines";
}

// The build-up: the counters, the places' bit mask and the hollow's bit of
// the account-wide lifetimes, the explorer done once, the three totals
// and the slayer's event; then the vault, the collections and the
// biography.
TEST(DemoAccountSideLinesTest, TheBuildUpHandsOutTheAchievementsTheVaultAndTheCollections) {
    const CDemoAccountSide side(
        DemoAccountSideTestLines("achievements = yes\ncollections = yes\naccount-vault = 250 7\nbiography = 4 27\n"));
    // The 1 is the player id, which comes back in the points message as "player 1". The order of
    // the messages is part of what is checked: eight for the achievements, three for the vault,
    // two for the collections and one for the biography.
    const DemoMsgOuts entry = side.EntryMsgs(1);
    EXPECT_EQ(DemoExchangeLines(entry),
              (std::vector<std::string>{
                  "send ProgressCounter(195) ok progress 4 creatures defeated 3",
                  "send ProgressCounter(195) ok progress 5 points discovered 3",
                  "send ProgressCounter(195) ok progress 6 events completed 12",
                  "send ProgressBitMask(194) ok progress 7 5 places visited",
                  "send ProgressBit(193) ok progress 8 hollow entered",
                  "send AchievementDone(45) ok achievement 4 done once",
                  "send AchievementPoints(566) ok player 1 points 100 20 5 (125 in all)",
                  "send AchievementEvent(46) ok achievement 3",
                  "send AccountBankTabs(42) ok bank tabs 1",
                  "send AccountVaultCoins(43) ok vault coins 250",
                  "send AccountValue(44) ok account value 7",
                  "send Collection(51) ok collection 1 Recruit Wardrobe, 1 slots stored",
                  "send Collection(51) ok collection 2 Field Provisions, 1 slots stored",
                  "send Biography(129) ok 2 answers",
              }));
    // Fatal on purpose: the table below indexes up to entry 13, which would read past the end of a
    // shorter list.
    ASSERT_EQ(entry.size(), 14u);
    // Field by field: the wire the client's handlers read.
    const struct {
        // Position in the build-up. Entries 1 and 2 are left out; they are counters of the same
        // shape as entry 0, and the log lines above already check their values.
        size_t index;
        std::vector<uint8_t> bytes;
    } wires[] = {
        {0, CDemoMsgWriter(195).Varint(4).Byte(1).Varint(3).Bytes()},
        {3, CDemoMsgWriter(194).Varint(7).Byte(1).Varint(0x1F).Bytes()},
        {4, CDemoMsgWriter(193).Varint(8).Word(0x40).Bytes()},
        {5, CDemoMsgWriter(45).Varint(4).Byte(0).Bytes()},
        {6, CDemoMsgWriter(566).Varint(1).Varint(100).Varint(20).Varint(5).Bytes()},
        {7, CDemoMsgWriter(46).Varint(3).Bytes()},
        {8, CDemoMsgWriter(42).Byte(1).Bytes()},
        {9, CDemoMsgWriter(43).Varint(250).Bytes()},
        {10, CDemoMsgWriter(44).Varint(7).Bytes()},
        {11, CDemoMsgWriter(51).Word(1).Byte(1).Varint(0x2).Byte(1).Byte(1).Bytes()},
        {12, CDemoMsgWriter(51).Word(2).Byte(1).Varint(0x4).Byte(1).Byte(1).Bytes()},
        {13, CDemoMsgWriter(129).Byte(2).Byte(4).Byte(27).Bytes()},
    };
    // Some of the values are bit masks: 0x1F has five bits set for the five places, and 0x40 is
    // bit 6. Collection 2's mask 0x4 has bit 2 set, the same slot 2 from which the tests below
    // take the stored gauntlets.
    for (const auto& wire : wires)
        EXPECT_EQ(entry[wire.index].message.Bytes(), wire.bytes) << wire.index;
    EXPECT_TRUE(CDemoAccountSide(DemoWorldAccountSide{}).EntryMsgs(1).empty()) << "nothing without the lines";
}

// A transfer moves coins within what the giving side holds and the room of
// the receiving side (1,000,000,000 at most), answered with both balances.
TEST_F(DemoAccountSideTest, TheVaultsTransfersKeepBothSidesWithinTheirLimits) {
    const struct {
        const char* name;
        // The vault's coins before the transfer; the character starts every row with 500.
        unsigned vault;
        uint16_t msgId;
        uint32_t amount;
        const char* refusal;  // null when it goes
        // Both balances after the transfer. In a refused row they repeat the starting values,
        // which proves that a refusal moves nothing on either side.
        uint32_t vaultAfter, characterAfter;
    } cases[] = {
        {"a deposit", 250, DEMO_VAULT_REQUEST_DEPOSIT, 10, nullptr, 260, 490},
        {"all the character's coins", 250, DEMO_VAULT_REQUEST_DEPOSIT, 500, nullptr, 750, 0},
        {"more than the character's", 250, DEMO_VAULT_REQUEST_DEPOSIT, 501, "more coins than the giving side holds",
         250, 500},
        {"up to the vault's room", 999999990, DEMO_VAULT_REQUEST_DEPOSIT, 10, nullptr, 1000000000, 490},
        {"past the vault's room", 999999990, DEMO_VAULT_REQUEST_DEPOSIT, 20,
         "the receiving side would hold more than 1000000000 coins", 999999990, 500},
        {"no coins", 250, DEMO_VAULT_REQUEST_DEPOSIT, 0, "no coins", 250, 500},
        {"a withdrawal", 250, DEMO_VAULT_REQUEST_WITHDRAW, 250, nullptr, 0, 750},
        {"more than the vault's", 250, DEMO_VAULT_REQUEST_WITHDRAW, 251, "more coins than the giving side holds", 250,
         500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Inventory and vault are built anew for each row, so the rows do not depend on their
        // order and the fixture's own inventory keeps its 500 coins for the checks after the loop.
        CDemoInventory inventory(DemoExchangeCharacter(), nullptr);
        inventory.ChangeCoins(500);
        // Only the vault's switch and its coins are set. The coins are put in directly, without
        // the parser, so a row can start at 999999990: 10 more reach the limit of 1000000000
        // exactly and pass, 20 more would make 1000000010 and are refused.
        CDemoVault vault(DemoWorldAccountSide{false, false, true, c.vault, 0, {}, false, 0, {}});
        const DemoReply reply = vault.Transfer(c.msgId, c.amount, &inventory, 1);
        EXPECT_EQ(vault.GetCoins(), c.vaultAfter);
        EXPECT_EQ(inventory.GetCoins(), c.characterAfter);
        if (c.refusal) {
            // The refusal names the amount that was asked for, as in "refused: 501", next to the
            // cause checked below it.
            EXPECT_NE(reply.result.find(std::string("refused: ") + std::to_string(c.amount)), std::string::npos);
            EXPECT_NE(reply.result.find(c.refusal), std::string::npos) << reply.result;
            // A refusal shows only in the log result; no balance message goes out, as none has
            // changed.
            EXPECT_TRUE(reply.answers.empty());
            continue;
        }
        ASSERT_EQ(reply.answers.size(), 2u);
        // Both answers carry the new balance and not the difference: a deposit of 10 sends 490 for
        // the character and then 260 for the vault.
        EXPECT_EQ(reply.answers[0].message.Bytes(), CDemoMsgWriter(107).Varint(1).Varint(c.characterAfter).Bytes());
        EXPECT_EQ(reply.answers[1].message.Bytes(), CDemoMsgWriter(43).Varint(c.vaultAfter).Bytes());
    }
    EXPECT_EQ(DemoExchangeLines(CDemoVault(DemoAccountSideTestLines("account-vault = 40 0\n"))
                                    .Transfer(DEMO_VAULT_REQUEST_DEPOSIT, 10, &m_inventory, 1)),
              (std::vector<std::string>{"recv AccountDeposit(18) ok 10 coins into the vault",
                                        "send InventoryCoins(107) ok agent 1 coins 490",
                                        "send AccountVaultCoins(43) ok vault coins 50"}));
    // A default-built vault stands for an account without the account-vault line. It refuses even
    // though a character is given.
    EXPECT_NE(CDemoVault().Transfer(DEMO_VAULT_REQUEST_WITHDRAW, 1, &m_inventory, 1).result.find("refused"),
              std::string::npos)
        << "no vault";
}

// Storing takes the items out of their inventory slot into the
// collectible's slot; taking out puts them into the first free slot.
TEST_F(DemoAccountSideTest, TheCollectionsStoreAndTakeOutWithinTheirLimits) {
    // The collections do not start empty: slot 2 of collection 2 already holds one pair of
    // gauntlets, which the last refused row below relies on.
    CDemoCollections collections(true);
    // Storing names the item by its id. The two zeros fill the fields that only a take-out uses,
    // the target place and its slot.
    const auto store = [&](uint16_t collection, uint16_t slot, uint32_t item, uint8_t quantity) {
        DemoCollectionRequest request{DEMO_COLLECTIONS_REQUEST_STORE, collection, slot, item, 0, 0, quantity};
        return DemoExchangeLines(collections.Receive(request, &m_inventory, 1));
    };
    // A take-out names no item, hence the 0. The 3 is the target place that is accepted as the
    // inventory's slots and 7 is the slot asked for; the log repeats the 7, yet the item goes to
    // the first free slot, 0 in the check below.
    const auto take = [&](uint16_t collection, uint16_t slot, uint8_t quantity) {
        DemoCollectionRequest request{DEMO_COLLECTIONS_REQUEST_TAKE, collection, slot, 0, 3, 7, quantity};
        return DemoExchangeLines(collections.Receive(request, &m_inventory, 1));
    };
    // Two of the five potions, then the other three (the whole stack).
    EXPECT_EQ(store(2, 0, 201, 2),
              (std::vector<std::string>{
                  "recv CollectionStore(20) ok item 201 Minor Healing Potion slot 0 x2 -> collection 2 slot 0",
                  "send ItemQuantity(318) ok item 201 quantity 3", "send CollectibleCount(50) ok collection 2 slot 0 count 2"}));
    // 2 + 3 = 5: a second store adds to the slot's count, and the message carries the new total.
    // Only the last line is compared here.
    EXPECT_EQ(store(2, 0, 201, 3).back(), "send CollectibleCount(50) ok collection 2 slot 0 count 5");
    // Once the whole stack is stored, its item is gone from the inventory and does not stay behind
    // with a quantity of 0.
    EXPECT_EQ(m_inventory.Find(201), nullptr);
    EXPECT_EQ(collections.GetCount(2, 0), 5u);
    // The requests run while this table is being built, from top to bottom, and the loop below
    // only looks at their results. Each row therefore needs the earlier refusals to have changed
    // nothing: "the slot holds 5" is true only while the five potions are still stored.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* refusal;
    } refused[] = {
        {"the helm into the potions' slot", store(2, 0, 202, 1), "not the collectible's item"},
        {"an item the character lacks", store(2, 1, 999, 1), "not the collectible's item"},
        {"no such collectible", store(2, 3, 202, 1), "no such collectible"},
        {"no such collection", store(9, 0, 202, 1), "no such collectible"},
        {"no quantity", store(2, 1, 202, 0), "no quantity"},
        {"more than the stack", store(2, 1, 202, 2), "not that many in an inventory slot"},
        {"more than the slot holds", take(2, 0, 6), "the slot holds 5"},
        {"two gauntlets of the one stored", take(2, 2, 2), "the slot holds 1"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // The one line is the request's own log line; any message sent to the client would add
        // another.
        ASSERT_EQ(c.lines.size(), 1u) << "nothing sent";
        EXPECT_NE(c.lines[0].find("refused"), std::string::npos) << c.lines[0];
        EXPECT_NE(c.lines[0].find(c.refusal), std::string::npos) << c.lines[0];
    }
    // The potions come back as one stack into the first free slot.
    EXPECT_EQ(take(2, 0, 5),
              (std::vector<std::string>{"recv CollectionTake(21) ok collection 2 slot 0 Minor Healing Potion x5 -> slot 7",
                                        "send ItemCreateStackable(329) ok item 204 Minor Healing Potion definition 103 quantity 5",
                                        "send InventoryAdd(91) ok agent 1 item 204 slot 0",
                                        "send CollectibleCount(50) ok collection 2 slot 0 count 0"}));
    EXPECT_EQ(collections.GetCount(2, 0), 0u);
}

// A slot holds at most 255, a stack comes out at most 250 at a time and a
// single item one at a time.
TEST_F(DemoAccountSideTest, TheCollectionsCountsAndTakeOutsStayWithinTheirBounds) {
    CDemoCollections collections(true);
    std::string reason;
    DemoCharacter many = DemoExchangeCharacter();
    // Two full stacks of the potion's definition 103, which the requests below address as items
    // 203 and 204. Together with the five potions of item 201 they are enough to reach the slot's
    // limit.
    for (const char* line : {"slot 2 103 250", "slot 3 103 250"})
        ASSERT_TRUE(DemoItemsTakeInventoryLine(&many.items, &many.held, line, &reason)) << reason;
    CDemoInventory inventory(many, nullptr);
    // Returns just the result text, since this test is about which bound refuses a request and not
    // about the messages sent.
    const auto store = [&](uint32_t item, uint8_t quantity) {
        return collections.Receive({DEMO_COLLECTIONS_REQUEST_STORE, 2, 0, item, 0, 0, quantity}, &inventory, 1).result;
    };
    const auto take = [&](uint16_t slot, uint8_t quantity) {
        return collections.Receive({DEMO_COLLECTIONS_REQUEST_TAKE, 2, slot, 0, 3, 0, quantity}, &inventory, 1).result;
    };
    EXPECT_EQ(store(203, 250).substr(0, 2), "ok");
    // 250 + 6 = 256 is one too many. The 5 potions stored next make exactly 255, so both sides of
    // the limit are covered.
    EXPECT_NE(store(204, 6).find("the slot would hold more than 255"), std::string::npos);
    EXPECT_EQ(store(201, 5).substr(0, 2), "ok");
    EXPECT_EQ(collections.GetCount(2, 0), 255u);
    // The slot holds 255, so 251 would be there to take; only the bound on a single take-out can
    // refuse it.
    EXPECT_NE(take(0, 251).find("at most 250 at a time"), std::string::npos);
    EXPECT_EQ(take(0, 250).substr(0, 2), "ok");
    // 255 - 250 = 5: the rest stays in the slot for a later take-out.
    EXPECT_EQ(collections.GetCount(2, 0), 5u);
    // The gauntlets: one stored, and a single item comes out alone.
    EXPECT_NE(store(0, 1).find("refused"), std::string::npos);
    EXPECT_EQ(take(2, 1).substr(0, 2), "ok");
    EXPECT_EQ(collections.GetCount(2, 2), 0u);
    // Asks for one potion of the five left, so slot and quantity are in order and only the target
    // place, 4 where the others have 3, can be the cause of the refusal.
    const DemoCollectionRequest locker{DEMO_COLLECTIONS_REQUEST_TAKE, 2, 0, 0, 4, 0, 1};
    EXPECT_NE(collections.Receive(locker, &inventory, 1).result.find("not into the inventory's slots"),
              std::string::npos);
    // The same request meets two more refusals: default-built collections have none to offer, and
    // a null inventory is answered with "no character".
    EXPECT_NE(CDemoCollections().Receive(locker, &inventory, 1).result.find("no collections"), std::string::npos);
    EXPECT_NE(collections.Receive(locker, nullptr, 1).result.find("no character"), std::string::npos);
}

// The offer falls due its milliseconds after the entry, once; the
// answers and the result are read against the open survey, which the
// result closes.
TEST(DemoAccountSideLinesTest, TheSurveyIsOfferedOnceAfterTheFirstMoveAndClosedByItsResult) {
    CDemoSurvey survey(true, 1000);
    // The clock is read once and every later time is an offset from it, so the test does not sleep
    // and cannot fail on a slow machine.
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(survey.GetWaitMilliseconds(start), -1) << "before the entry";
    survey.Enter(start);
    // A second entry must not restart the wait. At 400 milliseconds the first entry leaves 1000 -
    // 400 = 600; a restart at 600 would leave 1200.
    survey.Enter(start + std::chrono::milliseconds(600));
    EXPECT_EQ(survey.GetWaitMilliseconds(start + std::chrono::milliseconds(400)), 600);
    EXPECT_TRUE(survey.TakeDue(start + std::chrono::milliseconds(999)).empty());
    // The offer is due at exactly 1000 milliseconds, while 999 was still too early. Taking it also
    // uses it up, so later calls return nothing.
    const DemoMsgOuts offer = survey.TakeDue(start + std::chrono::milliseconds(1000));
    EXPECT_EQ(DemoExchangeLines(offer), (std::vector<std::string>{"send SurveyOffer(225) ok survey 1 of definition 1"}));
    ASSERT_EQ(offer.size(), 1u);
    EXPECT_EQ(offer[0].message.Bytes(), CDemoMsgWriter(225).Varint(1).Varint(1).Word(0).Bytes());
    EXPECT_TRUE(survey.TakeDue(start + std::chrono::seconds(5)).empty()) << "once";
    // -1 means that there is nothing to wait for: before the entry, after the offer has gone out,
    // and for a survey that is not switched on.
    EXPECT_EQ(survey.GetWaitMilliseconds(start + std::chrono::seconds(5)), -1);
    CDemoSurvey none;
    none.Enter(start);
    EXPECT_EQ(none.GetWaitMilliseconds(start), -1);
}
