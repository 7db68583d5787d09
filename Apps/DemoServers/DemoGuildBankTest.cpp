// The guild vault of the demo game server: the session the keeper opens,
// and the deposits, withdrawals, moves and notes checked against the
// vault, the character's inventory and the member's role.

#include "Apps/DemoServers/DemoGuildBank.h"

#include "Apps/DemoServers/DemoGuildTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One of the world guild's members who never sign in: a Kindling.
constexpr char kDemoGuildBankKindlingId[] = "5B1E7C92-0A4D-4C3B-8E6F-19D2A7B4C8E1";

// Each test gets a fresh fixture, so the stocked vault and the inventory start the same whatever
// the other tests did. The members are built in the order declared: the guilds need the world, and
// the session keeps a pointer to the guilds.
class DemoGuildBankTest : public testing::Test {
protected:
    // Gives the character coins to deposit. The refusal texts further down count on exactly 1000
    // being carried at the start.
    DemoGuildBankTest() { m_inventory.ChangeCoins(1000); }

    // Sends the request through the decoder, as wire bytes, and not as a hand-filled struct, so a
    // wrong field order in a request shows up here too. The clock stands still, which keeps the
    // ages in the log predictable.
    DemoReply Send(const CDemoMsgWriter& wire) {
        return m_bank.Receive(DemoGuildDecoded(wire), &m_inventory, 1, kDemoGuildNow);
    }
    // A copy of the guild as it is now: it does not follow later requests, so call it again after
    // a change.
    DemoGuild World() const { return *m_guilds.Find(m_group); }
    // The coins of the vault and of the character, which no request makes or loses.
    uint64_t AllCoins() const {
        uint64_t coins = m_inventory.GetCoins();
        // The loop binds to a member of the returned copy, which keeps the whole copy alive until
        // the loop ends.
        for (const DemoGuildBankBag& bag : World().vault)
            coins += bag.coins;
        return coins;
    }

    const DemoWorld m_world = DemoGuildWorld();
    const Guid m_group = DemoGuildId(DEMO_GUILD_ID);
    CDemoGuilds m_guilds{DemoGuildOfWorld(m_world, kDemoGuildNow)};
    CDemoGuildBank m_bank{&m_guilds, DemoGuildId(kDemoGuildOwnId)};
    // Potions in slot 0 (item 202), the helm in slot 1 (item 203).
    CDemoInventory m_inventory{DemoFuzzCharacter(), nullptr};
};

// The meaning of the four bytes depends on the request: 3, 0, 0, 3 as a deposit takes inventory
// slot 0 to bag 0 slot 3, while 0, 1, 3, 9 as a withdrawal takes bag 0 slot 1 to inventory slot 9.
CDemoMsgWriter DemoGuildBankFour(uint16_t msgId, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return std::move(CDemoMsgWriter(msgId).Byte(a).Byte(b).Byte(c).Byte(d));
}

// The outer bytes trade places between the two requests: a deposit begins with the currency and
// ends with the bag, a withdrawal begins with the bag and ends with the currency. The coins go out
// as eight raw bytes between them.
CDemoMsgWriter DemoGuildBankCoins(uint16_t msgId, uint8_t first, uint64_t coins, uint8_t last) {
    return std::move(CDemoMsgWriter(msgId).Byte(first).Raw(&coins, sizeof(coins)).Byte(last));
}

}  // namespace

TEST_F(DemoGuildBankTest, TheKeeperOpensTheVaultWithItsBagsItemsNotesAndLog) {
    // Before the first open even a close is refused.
    EXPECT_EQ(Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_CLOSE_BANK)).result, "refused: no vault is open");
    const DemoReply opened = m_bank.Open("Signal(16)", m_group, kDemoGuildNow);
    // The result text shows a question mark for each space of a name or note, here and in the
    // checks below.
    EXPECT_EQ(opened.result, "ok the vault of Order?of?the?Ember?Tide opens");
    // The order is part of the check: each bag is followed by its coins, its filled slots and its
    // note, then comes the log, then ready. Bag 1 has an empty note and so sends no 606. The
    // indexes used below rest on this list, for example 7 for the note of bag 0 and 15 for the
    // last event.
    EXPECT_EQ(DemoMsgNames(opened.answers),
              (std::vector<std::string>{"GuildBankOpen(569)", "GuildBankBag(570)", "GuildBankCoins(571)",
                                        "GuildBankItem(572)", "GuildBankItem(572)", "GuildBankItem(572)",
                                        "GuildBankItem(572)", "GuildBagNote(606)", "GuildBankBag(570)",
                                        "GuildBankCoins(571)", "GuildBankItem(572)", "GuildBankEvent(452)",
                                        "GuildBankEvent(452)", "GuildBankEvent(452)", "GuildBankEvent(452)",
                                        "GuildBankEvent(452)", "GuildBankReady(573)"}));
    EXPECT_TRUE(m_bank.IsOpen());
    EXPECT_EQ(opened.answers[1].result, "ok bag 0 upgrade 1 Guild?Vault 50 slots");
    EXPECT_EQ(opened.answers[2].result, "ok bag 0 coins 25000");
    // Bag 0, slot 0, ten Minor Healing Potions (103).
    EXPECT_EQ(opened.answers[3].message.Bytes(),
              (std::vector<uint8_t>{uint8_t(DEMO_GUILD_BANK_MSG_ITEM & 0xFF), uint8_t(DEMO_GUILD_BANK_MSG_ITEM >> 8), 0,
                                    0, 103, 10, 0}));
    EXPECT_EQ(opened.answers[7].result, "ok bag 0 note=Potions?for?the?keep?raid.?Take?what?you?need.");
    // The log oldest first: the move between the bags is five minutes old.
    const std::vector<uint8_t>& moved = opened.answers[15].message.Bytes();
    // Stops the test here if the message is too short, since the iterators below would run past
    // its end.
    ASSERT_GT(moved.size(), 6u);
    // The age is packed seven bits to a byte, low bits first: 0xAC gives 44, 0x02 gives 2 * 128 =
    // 256, together the 300 seconds of five minutes.
    EXPECT_EQ(std::vector<uint8_t>(moved.begin() + 2, moved.begin() + 6), (std::vector<uint8_t>{0xAC, 0x02, 5, 4}))
        << "age 300 s, serial 5, type 4";

    const DemoReply again = m_bank.Open("Signal(16)", m_group, kDemoGuildNow);
    // Must be an ASSERT, as the next line reads the first answer.
    ASSERT_FALSE(again.answers.empty());
    EXPECT_EQ(again.answers[0].name, "GuildBankClosed(574)") << "the open session ends first";

    CDemoGuildBank outsider(&m_guilds, m_world.accounts[2].userId);
    const DemoReply refused = outsider.Open("Signal(16)", m_group, kDemoGuildNow);
    EXPECT_EQ(refused.result, "refused: the player's guild has no vault");
    // A refused open sends nothing and leaves the session closed.
    EXPECT_TRUE(refused.answers.empty());
    EXPECT_FALSE(outsider.IsOpen());
}

TEST_F(DemoGuildBankTest, RequestsMoveItemsAndCoinsOrChangeNothing) {
    m_bank.Open("Signal(16)", m_group, kDemoGuildNow);
    // The stock's 25000 in bag 0 and the character's 1000, taken before the first step and
    // compared after each one.
    const uint64_t coins = AllCoins();
    const std::u16string longest(DEMO_GUILD_BAG_NOTE_CHARS, u'n');
    // The steps share one vault and one inventory and run in order, so a new or moved step shifts
    // the numbers after it. The character carries 1000 coins, 600 after the deposit of 400, 500
    // after the next 100 and 25900 after taking 25400 out; bag 0 goes from 25000 to 25400 and then
    // to 0, and bag 1 ends with 100.
    const struct {
        const char* what;
        CDemoMsgWriter wire;
        // Null leaves the result text unchecked, as for the longest note; the answers are still
        // compared.
        const char* result;
        // Empty for a refusal, which must send no message at all.
        std::vector<std::string> answers;
    } steps[] = {
        {"the potions into an empty bag slot", DemoGuildBankFour(DEMO_GUILD_REQUEST_DEPOSIT_ITEM, 3, 0, 0, 3),
         "ok item 202 slot 0 -> bag 0 slot 3",
         {"InventoryRemove(100)", "GuildBankItem(572)", "GuildBankEvent(452)"}},
        {"the helm onto the bag's potions", DemoGuildBankFour(DEMO_GUILD_REQUEST_DEPOSIT_ITEM, 3, 1, 0, 0),
         "refused: slot 1 -> bag 0 slot 0: the bag slot holds an item", {}},
        {"an empty inventory slot", DemoGuildBankFour(DEMO_GUILD_REQUEST_DEPOSIT_ITEM, 3, 9, 0, 4),
         "refused: slot 9 -> bag 0 slot 4: no item there, or no such bag slot", {}},
        {"into a bag the vault lacks", DemoGuildBankFour(DEMO_GUILD_REQUEST_DEPOSIT_ITEM, 3, 1, 7, 0),
         "refused: slot 1 -> bag 7 slot 0: no item there, or no such bag slot", {}},
        {"the vault's helm into slot 9", DemoGuildBankFour(DEMO_GUILD_REQUEST_WITHDRAW_ITEM, 0, 1, 3, 9),
         "ok bag 0 slot 1 -> slot 9",
         {"ItemCreateArmor(321)", "InventoryAdd(91)", "InventoryMove(99)", "GuildBankItem(572)",
          "GuildBankEvent(452)"}},
        {"onto the held helm", DemoGuildBankFour(DEMO_GUILD_REQUEST_WITHDRAW_ITEM, 0, 2, 3, 9),
         "refused: bag 0 slot 2 -> slot 9: the inventory slot holds an item", {}},
        {"a bag slot past the bag", DemoGuildBankFour(DEMO_GUILD_REQUEST_WITHDRAW_ITEM, 1, 20, 3, 10),
         "refused: bag 1 slot 20 -> slot 10: no item there, or no such inventory slot", {}},
        {"the potions into the armory", DemoGuildBankFour(DEMO_GUILD_REQUEST_SWAP_ITEMS, 0, 3, 1, 5),
         "ok bag 0 slot 3 <-> bag 1 slot 5", {"GuildBankItem(572)", "GuildBankItem(572)", "GuildBankEvent(452)"}},
        {"a move inside one bag is not logged", DemoGuildBankFour(DEMO_GUILD_REQUEST_SWAP_ITEMS, 0, 2, 0, 7),
         "ok bag 0 slot 2 <-> bag 0 slot 7", {"GuildBankItem(572)", "GuildBankItem(572)"}},
        {"an empty slot moves nothing", DemoGuildBankFour(DEMO_GUILD_REQUEST_SWAP_ITEMS, 0, 40, 0, 41),
         "refused: bag 0 slot 40 <-> bag 0 slot 41: no item there, or no other bag slot", {}},
        {"coins in", DemoGuildBankCoins(DEMO_GUILD_REQUEST_DEPOSIT_COINS, 3, 400, 0), "ok 400 coins -> bag 0",
         {"InventoryCoins(107)", "GuildBankCoins(571)", "GuildBankEvent(452)"}},
        {"more coins than carried", DemoGuildBankCoins(DEMO_GUILD_REQUEST_DEPOSIT_COINS, 3, 601, 0),
         "refused: 601 coins -> bag 0: the character carries 600, the bag has room for 974600", {}},
        {"coins into the armory", DemoGuildBankCoins(DEMO_GUILD_REQUEST_DEPOSIT_COINS, 3, 100, 1),
         "ok 100 coins -> bag 1", {"InventoryCoins(107)", "GuildBankCoins(571)", "GuildBankEvent(452)"}},
        {"another currency", DemoGuildBankCoins(DEMO_GUILD_REQUEST_DEPOSIT_COINS, 4, 1, 0),
         "refused: 1 coins -> bag 0: no such bag or currency, or no coins", {}},
        {"coins out", DemoGuildBankCoins(DEMO_GUILD_REQUEST_WITHDRAW_COINS, 0, 25400, 3), "ok bag 0 25400 coins ->",
         {"InventoryCoins(107)", "GuildBankCoins(571)", "GuildBankEvent(452)"}},
        {"more than the bag holds", DemoGuildBankCoins(DEMO_GUILD_REQUEST_WITHDRAW_COINS, 1, 101, 3),
         "refused: bag 1 101 coins ->: the bag holds 100, the character carries 25900", {}},
        {"no coins", DemoGuildBankCoins(DEMO_GUILD_REQUEST_WITHDRAW_COINS, 1, 0, 3),
         "refused: bag 1 0 coins ->: no such bag or currency, or no coins", {}},
        {"the longest note", std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_BAG_NOTE).Byte(1).String(longest)),
         nullptr, {"GuildBagNote(606)"}},
        {"no note", std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_BAG_NOTE).Byte(0).String(u"")), "ok bag 0 note=-",
         {"GuildBagNote(606)"}},
        {"a note of a missing bag", std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_BAG_NOTE).Byte(9).String(u"x")),
         "refused: bag 9 note=x: no such bag", {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const DemoReply reply = Send(step.wire);
        if (step.result) {
            EXPECT_EQ(reply.result, step.result);
        }
        EXPECT_EQ(DemoMsgNames(reply.answers), step.answers);
        // Checked after refusals as well as successes, so a request that changed only one side
        // before failing would be caught at its own step.
        EXPECT_EQ(AllCoins(), coins) << "no coins made or lost";
    }
    // Taken after the last step. The result texts say what a request claimed; these checks look at
    // what the vault really holds.
    const DemoGuild guild = World();
    EXPECT_EQ(guild.vault[1].items[5].dataId, 103u) << "the potions lie in the armory";
    // The count tells the character's five potions from the stock's ten of the same item, which
    // still lie in bag 0 slot 0. They came here by way of bag 0 slot 3.
    EXPECT_EQ(guild.vault[1].items[5].count, 5u);
    EXPECT_EQ(guild.vault[0].items[1].dataId, 0u) << "the helm left the vault";
    EXPECT_EQ(guild.vault[0].items[7].dataId, 110u) << "the satchel moved inside its bag";
    EXPECT_EQ(guild.vault[1].note, longest);
    EXPECT_TRUE(guild.vault[0].note.empty());
    // Zero means an empty slot: slot 9 was filled by the withdrawn helm, slot 0 was emptied by the
    // first deposit.
    EXPECT_NE(m_inventory.AtSlot(9), 0u);
    EXPECT_EQ(m_inventory.AtSlot(0), 0u);
    // The log: the stock's five, a deposit, a withdrawal, a move, two
    // deposits of coins and a withdrawal of coins, newest last.
    std::vector<unsigned> types;
    for (const DemoGuildBankEvent& event : guild.vaultLog)
        types.push_back(event.type);
    // Six of the steps add an event. The move inside bag 0, the notes and the refusals add none.
    EXPECT_EQ(types, (std::vector<unsigned>{2, 0, 1, 3, 4, 0, 1, 4, 2, 2, 3}));
    // Serials 1 to 5 belong to the stock and 6 to 11 to the steps; eleven events are far below the
    // cap, so none was dropped.
    EXPECT_EQ(guild.vaultLog.back().serial, 11u);

    const DemoReply closed = Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_CLOSE_BANK));
    EXPECT_EQ(DemoMsgNames(closed.answers), std::vector<std::string>{"GuildBankClosed(574)"});
    // The same move would find an item in bag 0 slot 0, so only the closed session can refuse it.
    EXPECT_EQ(Send(DemoGuildBankFour(DEMO_GUILD_REQUEST_SWAP_ITEMS, 0, 0, 0, 1)).result, "refused: no vault is open");
}

TEST_F(DemoGuildBankTest, AMemberWithoutTheDepositPermissionOnlyWithdraws) {
    // A second session on the same guilds, for a member with another role. It works on the
    // fixture's inventory, so the role is what differs from the deposits accepted above.
    CDemoGuildBank kindling(&m_guilds, DemoGuildId(kDemoGuildBankKindlingId));
    // Opening needs no deposit permission, and without an open session the refusals below would
    // have another reason.
    ASSERT_FALSE(kindling.Open("Signal(16)", m_group, kDemoGuildNow).answers.empty());
    const auto send = [&](const CDemoMsgWriter& wire) {
        return kindling.Receive(DemoGuildDecoded(wire), &m_inventory, 1, kDemoGuildNow);
    };
    // The same request succeeds as the first step of the test above: the potions are there and bag
    // 0 slot 3 is empty.
    EXPECT_EQ(send(DemoGuildBankFour(DEMO_GUILD_REQUEST_DEPOSIT_ITEM, 3, 0, 0, 3)).result,
              "refused: slot 0 -> bag 0 slot 3: the member's role may not deposit");
    // Ten coins are well within the 1000 carried and the bag's room, which leaves the role as the
    // reason.
    EXPECT_EQ(send(DemoGuildBankCoins(DEMO_GUILD_REQUEST_DEPOSIT_COINS, 3, 10, 0)).result,
              "refused: 10 coins -> bag 0: the member's role may not deposit");
    // Shows that the session works for this member and that the missing permission stops deposits
    // only.
    EXPECT_EQ(send(DemoGuildBankCoins(DEMO_GUILD_REQUEST_WITHDRAW_COINS, 0, 10, 3)).result, "ok bag 0 10 coins ->");
    EXPECT_NE(m_inventory.AtSlot(0), 0u) << "the refused deposit left the potions";
}
