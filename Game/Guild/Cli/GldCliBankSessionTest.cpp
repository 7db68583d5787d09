// The guild vault session: bags, coins, items, notes and the log as the
// server fills them; events only once finalized; the checks of the
// player's requests and what each request sends.

#include "Game/Guild/Cli/GldCliBankSession.h"

#include "Game/Guild/Cli/GldCliMsgTestContent.h"
#include "Game/Guild/Cli/GldCliMsgTestUtil.h"
#include "Game/Guild/GuildConst.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace GuildClient;
using GuildConst::BANK_CURRENCY_TYPE_COINS;
using GuildConst::BANK_LOCATION_TYPE_INVENTORY;

// Writes each session event as one line; removes itself when closed.
class CGldTestBankNotify final : public IBankSessionNotify {
public:
    void OnBagAdded(IBankSession*, uint32_t bag) override { Log("bag " + std::to_string(bag)); }
    void OnBagCoinsChanged(IBankSession*, uint32_t bag) override { Log("coins " + std::to_string(bag)); }
    // The line gives the bag first and the item slot second, so "item 1 7" stands for slot 7 of
    // bag 1.
    void OnBagItemChanged(IBankSession*, uint32_t bag, uint32_t slot) override {
        Log("item " + std::to_string(bag) + " " + std::to_string(slot));
    }
    void OnBagNoteChanged(IBankSession*, uint32_t bag) override { Log("note " + std::to_string(bag)); }
    void OnBankEventAdded(IBankSession*, IBankEvent* event) override {
        Log("event " + std::to_string(event->GetEventType()));
    }
    void OnBankEventsCleared(IBankSession*) override { Log("cleared"); }
    void OnBankSessionClosed(IBankSession* session) override {
        Log("closed");
        // The session keeps plain listener pointers, so a listener takes itself off the list here.
        // The call arrives while the session is telling its listeners, so that walk has to bear
        // the list shrinking under it.
        session->RemoveNotify(this);
    }

    // Hands over the lines gathered so far and leaves the list empty, so each call tells only what
    // happened since the previous one.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    void Log(const std::string& line) { m_events.push_back(line); }
    std::vector<std::string> m_events;
};

class GldCliBankSessionTest : public ::testing::Test {
protected:
    GldCliBankSessionTest() {
        // The receiver acts as the session's owner and answers with this inventory. It holds only
        // the address, so a test can change m_inventory later and the next check sees the new
        // values.
        m_wire.receiver.inventory = &m_inventory;
        m_session = std::make_unique<CBankSession>(&m_wire.receiver);
    }

    static const Content::IGuildUpgradeDef* Upgrade(uint32_t dataId) { return CGldTestContent::Upgrade(dataId); }
    // Replaces the whole set of permissions and does not add to it; a test that wants to keep an
    // earlier kind has to name it again.
    void Grant(std::set<uint32_t> kinds) { m_wire.receiver.permissions = std::move(kinds); }
    // A finalized session with the permission vault in bag 0 and the open
    // one in bag 3.
    void Fill() {
        m_session->AddBag(0, Upgrade(GLD_TEST_VAULT));
        m_session->AddBag(3, Upgrade(GLD_TEST_OPEN_VAULT));
        m_session->Finalize();
    }

    // The order of these members matters: they are destroyed from last to first, so the session
    // goes while the receiver and the inventory it reaches through plain pointers still exist.
    CGldTestContent m_content;
    CGldTestWire m_wire;
    CGldTestInventory m_inventory;
    std::unique_ptr<CBankSession> m_session;
};

TEST_F(GldCliBankSessionTest, BagsAreEnumeratedInSlotOrderUpToNineteen) {
    // The slots are added out of order on purpose. The bags sit in a map keyed by slot, which
    // yields 0, 3, 19 whatever the order of arrival; 19 is the highest slot taken.
    for (uint32_t slot : {19u, 0u, 3u})
        m_session->AddBag(slot, Upgrade(GLD_TEST_OPEN_VAULT));
    std::vector<uint32_t> slots;
    uint32_t enumIndex = 0;
    uint32_t slot = 0;
    while (m_session->EnumBags(&enumIndex, &slot))
        slots.push_back(slot);
    EXPECT_EQ(slots, (std::vector<uint32_t>{0, 3, 19}));
    // The call that ends the loop also writes to slot, so it holds the count of bag slots, 20, and
    // not the last bag's 19.
    EXPECT_EQ(slot, 20u);
}

TEST_F(GldCliBankSessionTest, UpdatesBeforeFinalizingRaiseNothingAndListenersComeOnlyAfterwards) {
    // Catches the assertion of the early AddNotify, so the test can look at it and go on.
    CAssertCatcher asserts;
    CGldTestBankNotify notify;
    m_session->AddNotify(&notify);
    EXPECT_TRUE(asserts.Saw("m_isFinalized"));

    m_session->AddBag(1, Upgrade(GLD_TEST_OPEN_VAULT));
    m_session->SetBagCoins(1, 40);
    m_session->SetBagItem(1, 7, GldCliFindItemDef(GLD_TEST_ITEM), 2);
    m_session->SetBagNoteText(1, u"Ropes");
    m_session->AddEvent({});
    m_session->Finalize();
    // The early listener was refused, and finalizing only sets a flag: nothing stored before is
    // replayed. A listener that joins later has to read the present state itself, as the next
    // lines do.
    EXPECT_TRUE(notify.Take().empty());
    EXPECT_EQ(m_session->GetBagCoins(1), 40u);
    EXPECT_EQ(m_session->GetItemQuantity(1, 7), 2u);
    EXPECT_EQ(std::u16string(m_session->GetBagNote(1)), u"Ropes");

    m_session->AddNotify(&notify);
    // The second add must leave one entry; with two, each line expected below would appear twice.
    m_session->AddNotify(&notify);
    m_session->SetBagCoins(1, 41);
    m_session->SetBagItem(1, 7, nullptr, 0);
    m_session->SetBagItem(1, 8, nullptr, 0);  // an empty slot emptied: nothing
    m_session->SetBagNoteText(1, u"");
    m_session->AddEvent({0, 0, 9});
    m_session->ClearEvents();
    EXPECT_EQ(notify.Take(), (std::vector<std::string>{"coins 1", "item 1 7", "note 1", "event 9", "cleared"}));
    EXPECT_EQ(std::u16string(m_session->GetBagNote(1)), u"...");
    uint32_t enumIndex = 0;
    // The clearing drops the entry stored before finalizing as well as the one of type 9, so the
    // very first step finds none.
    EXPECT_EQ(m_session->EnumEvents(&enumIndex), nullptr);

    // The session has to end inside the test body. The listener is a local, while the fixture's
    // session would outlive it and call a destroyed object from its destructor.
    m_session.reset();
    EXPECT_EQ(notify.Take(), std::vector<std::string>{"closed"});
}

TEST_F(GldCliBankSessionTest, BadServerUpdatesAreRefusedAndChangeNothing) {
    CLogCatcher log;
    Fill();
    m_session->AddBag(0, Upgrade(GLD_TEST_OPEN_VAULT));  // slot taken
    m_session->AddBag(20, Upgrade(GLD_TEST_OPEN_VAULT));  // past the last slot
    m_session->AddBag(5, Upgrade(GLD_TEST_BOOST));       // no bank bag
    m_session->SetBagCoins(9, 5);
    m_session->SetBagItem(3, 1, GldCliFindItemDef(GLD_TEST_ITEM), 0);
    m_session->SetBagItem(3, 1, nullptr, 4);
    m_session->AddEvent({0, 0, GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES});
    // One Error line for each of the seven refused updates above; the two good bags from Fill add
    // none.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 7u);
    // The refused second bag for slot 0 has not replaced the definition of the first.
    EXPECT_EQ(m_session->GetBagUpgradeDef(0), Upgrade(GLD_TEST_VAULT)->GetGuildUpgradeBankBag());
    EXPECT_EQ(m_session->GetBagUpgradeDef(5), nullptr);
    EXPECT_EQ(m_session->GetItem(3, 1), nullptr);
    uint32_t enumIndex = 0;
    EXPECT_EQ(m_session->EnumEvents(&enumIndex), nullptr);
}

// A coin check and its answer.
struct CoinCase {
    const char* name;
    // Picks the check: true asks CanDepositCoins, false asks CanWithdrawCoins.
    bool deposit;
    uint32_t bag;
    uint64_t coins;
    uint64_t bagCoins;
    uint32_t inventoryCoins;
    bool expected;
    // Stands last with a default, so only the cases about another currency need to name one.
    uint32_t currency = BANK_CURRENCY_TYPE_COINS;
};

TEST_F(GldCliBankSessionTest, CoinsMoveWithinTheBagsCapacityThePurseAndTheInventoryCap) {
    Fill();
    Grant({GLD_TEST_KIND_DEPOSIT, GLD_TEST_KIND_WITHDRAW});
    // The limits themselves are allowed. Bag 0 holds 1000 coins: 600 + 400 fits, 600 + 401 does
    // not. The inventory stops at 1000000000: 999999000 + 1000 fits, one more does not. The amount
    // 4294967296 would become 0 if cut to 32 bits, so it has to be compared in full width.
    const CoinCase cases[] = {
        {"deposit all the inventory holds", true, 3, 500, 0, 500, true},
        {"deposit one more than it holds", true, 3, 501, 0, 500, false},
        {"deposit past 32 bits", true, 3, 4294967296ull, 0, 4000000000u, false},
        {"deposit up to the capacity", true, 0, 400, 600, 500, true},
        {"deposit past the capacity", true, 0, 401, 600, 500, false},
        {"deposit nothing", true, 3, 0, 0, 500, false},
        {"deposit another currency", true, 3, 5, 0, 500, false, 2},
        {"deposit into no bag", true, 4, 5, 0, 500, false},
        {"withdraw to exactly the cap", false, 3, 1000, 5000, 999999000, true},
        {"withdraw one past the cap", false, 3, 1001, 5000, 999999000, false},
        {"withdraw more than the bag holds", false, 3, 5001, 5000, 0, false},
        {"withdraw nothing", false, 3, 0, 5000, 0, false},
        {"withdraw another currency", false, 3, 5, 5000, 0, false, 4},
    };
    for (const CoinCase& c : cases) {
        // Both balances are set anew in each round, so no case depends on the one before. For bag
        // 4, which does not exist, this update is refused and the check still has to answer false.
        m_session->SetBagCoins(c.bag, c.bagCoins);
        m_inventory.coins = c.inventoryCoins;
        const bool allowed = c.deposit ? m_session->CanDepositCoins(c.currency, c.coins, c.bag)
                                       : m_session->CanWithdrawCoins(c.bag, c.coins, c.currency);
        EXPECT_EQ(allowed, c.expected) << c.name;
    }
    // An owner without a ready character gives null, which the check must answer with a refusal.
    m_wire.receiver.inventory = nullptr;
    EXPECT_FALSE(m_session->CanDepositCoins(BANK_CURRENCY_TYPE_COINS, 5, 3)) << "no player";
}

TEST_F(GldCliBankSessionTest, PermissionsOfTheBagDecideDepositsWithdrawalsAndSwaps) {
    Fill();
    const uint32_t item = GLD_TEST_ITEM;
    m_session->SetBagItem(0, 1, GldCliFindItemDef(item), 1);
    m_session->SetBagItem(3, 1, GldCliFindItemDef(item), 1);
    EXPECT_TRUE(m_session->CanDepositToBag(3)) << "a bag without permissions takes anyone's";
    EXPECT_FALSE(m_session->CanDepositToBag(0));
    EXPECT_FALSE(m_session->CanDepositToBag(4)) << "no bag";

    // Occupied source into an empty slot: withdraw from the source and
    // deposit into the target only.
    Grant({GLD_TEST_KIND_WITHDRAW});
    // Bag 0 grants the withdrawal through the permission, and bag 3 asks for none, so the missing
    // deposit permission does not matter in this direction.
    EXPECT_TRUE(m_session->CanSwapItems(0, 1, 3, 2));
    EXPECT_FALSE(m_session->CanSwapItems(3, 1, 0, 2)) << "the vault needs the deposit permission";
    // Slot 1 of bag 3 is occupied, so its item would travel back into bag 0, and that is a deposit
    // there.
    EXPECT_FALSE(m_session->CanSwapItems(0, 1, 3, 1)) << "an occupied target also needs deposit on the source";
    Grant({GLD_TEST_KIND_WITHDRAW, GLD_TEST_KIND_DEPOSIT});
    EXPECT_TRUE(m_session->CanSwapItems(0, 1, 3, 1));
    EXPECT_TRUE(m_session->CanSwapItems(3, 5, 0, 6)) << "an empty source moves nothing";
    EXPECT_FALSE(m_session->CanSwapItems(3, 1, 7, 1)) << "no such bag";
}

TEST_F(GldCliBankSessionTest, ItemsMoveBetweenTheInventoryAndEmptySlots) {
    Fill();
    // Maps an inventory slot to whether its item may go into a vault: slot 2 holds one that may,
    // slot 4 one that may not, and other slots are empty. Bag 3 needs no permission, so nothing is
    // granted.
    m_inventory.slots = {{2, true}, {4, false}};
    m_session->SetBagItem(3, 6, GldCliFindItemDef(GLD_TEST_ITEM), 3);
    EXPECT_TRUE(m_session->CanDepositItem(BANK_LOCATION_TYPE_INVENTORY, 2, 3, 0));
    EXPECT_FALSE(m_session->CanDepositItem(BANK_LOCATION_TYPE_INVENTORY, 2, 3, 6)) << "the slot is taken";
    EXPECT_FALSE(m_session->CanDepositItem(BANK_LOCATION_TYPE_INVENTORY, 4, 3, 0)) << "the item may not go";
    EXPECT_FALSE(m_session->CanDepositItem(BANK_LOCATION_TYPE_INVENTORY, 5, 3, 0)) << "no item there";
    EXPECT_FALSE(m_session->CanDepositItem(2, 2, 3, 0)) << "another location";
    EXPECT_TRUE(m_session->CanWithdrawItem(3, 6, BANK_LOCATION_TYPE_INVENTORY, 9));
    EXPECT_FALSE(m_session->CanWithdrawItem(3, 6, BANK_LOCATION_TYPE_INVENTORY, 2)) << "the inventory slot is taken";
    EXPECT_FALSE(m_session->CanWithdrawItem(3, 7, BANK_LOCATION_TYPE_INVENTORY, 9)) << "an empty vault slot";
}

TEST_F(GldCliBankSessionTest, RequestsAreSentOnlyWhenAllowedAndNotesOnlyOfOneToSeventyFiveCharacters) {
    CAssertCatcher asserts;
    Fill();
    m_inventory.coins = 300;
    m_inventory.slots = {{2, true}};
    m_session->DepositCoins(BANK_CURRENCY_TYPE_COINS, 300, 3);
    // Sending a request leaves the local inventory at 300, so this one fails because 301 is more
    // than 300, not because the first request spent the coins. It accounts for the single
    // assertion counted below.
    m_session->DepositCoins(BANK_CURRENCY_TYPE_COINS, 301, 3);
    m_session->DepositItem(BANK_LOCATION_TYPE_INVENTORY, 2, 3, 4);
    m_session->CloseSession();
    EXPECT_EQ(asserts.Count(), 1u);
    const std::vector<std::vector<uint8_t>> sent = m_wire.Take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], CMsgTestBytes().U16(173).U8(3).U64(300).U8(3).Vector());
    // A 16-bit message number, low byte first, then the arguments in the order of the call:
    // location, inventory slot, bag, item slot.
    EXPECT_EQ(sent[1], (std::vector<uint8_t>{174, 0, 3, 2, 3, 4}));
    EXPECT_EQ(sent[2], (std::vector<uint8_t>{181, 0}));

    const std::u16string longest(GuildConst::BANK_BAG_NOTE_MAX_LENGTH, u'n');
    m_session->SetBagNote(3, u"");
    m_session->SetBagNote(3, (longest + u"n").c_str());
    m_session->SetBagNote(3, longest.c_str());
    const std::vector<std::vector<uint8_t>> notes = m_wire.Take();
    ASSERT_EQ(notes.size(), 1u);
    // The note follows the bag slot as 16-bit characters with a closing zero and no length in
    // front. With 75 characters that makes 2 + 1 + 150 + 2 = 155 bytes.
    CMsgTestBytes expected = CMsgTestBytes().U16(74).U8(3);
    for (char16_t c : longest)
        expected.U16(c);
    EXPECT_EQ(notes[0], expected.U16(0).Vector());
}

TEST_F(GldCliBankSessionTest, ALogEventGivesItsItemAndQuantity) {
    GuildCommon::CBankEvent event;
    event.eventType = 2;
    event.itemDefId = GLD_TEST_ITEM;
    event.itemQuantity = 4;
    event.coins = 12;
    const CBankEvent bankEvent(event);
    const Content::IItemDef* itemDef = nullptr;
    uint32_t quantity = 0;
    bankEvent.GetItem(&itemDef, &quantity);
    EXPECT_EQ(itemDef, GldCliFindItemDef(GLD_TEST_ITEM));
    EXPECT_EQ(quantity, 4u);
    EXPECT_EQ(bankEvent.GetCoins(), 12u);

    // The wrapper keeps its own copy of the event, so a changed id needs a new wrapper. Id 0 must
    // overwrite the definition left in itemDef by the earlier call with null.
    event.itemDefId = 0;
    CBankEvent(event).GetItem(&itemDef, &quantity);
    EXPECT_EQ(itemDef, nullptr);
}

}  // namespace
