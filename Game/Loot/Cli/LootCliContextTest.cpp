// The loot client: the exchange with the server, the player's requests and
// the messages read from the wire, with the requests caught as records.

#include "Game/Loot/Cli/LootCliContextInt.h"
#include "Game/Loot/Cli/LootCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace LootClient {
namespace {

// The ids differ from one another so that a swapped field shows up in the expected text lines.
enum : uint32_t {
    LOOT_TEST_PLAYER = 7,
    LOOT_TEST_OTHER = 9,
    LOOT_TEST_LOOTABLE = 10,
    LOOT_TEST_AGENT = 20,
};

// The sender is a plain function with no room for a test object, so the caught requests are kept
// at namespace scope. The fixture empties the list before each test.
std::vector<std::string> s_lootTestSent;

// A request as "id field field ...": 4-byte fields, the open flag a byte.
void LootTestCatch(const void* record, unsigned bytes) {
    const auto* at = static_cast<const uint8_t*>(record);
    uint16_t msgId = 0;
    // Fields are copied out with memcpy because those after the 2-byte id need not be aligned for
    // a direct 4-byte read.
    memcpy(&msgId, at, sizeof(msgId));
    std::string text = std::to_string(msgId);
    unsigned offset = sizeof(msgId);
    // Whole 4-byte fields are read as long as they fit. A 7-byte open request for lootable 10
    // gives the id 86, then 10 from offset 2; at offset 6 no full field is left, so the last byte
    // is added as the flag: "86 10 0".
    for (; offset + sizeof(uint32_t) <= bytes; offset += sizeof(uint32_t)) {
        uint32_t value = 0;
        memcpy(&value, at + offset, sizeof(value));
        text += " " + std::to_string(value);
    }
    if (offset < bytes)
        text += " " + std::to_string(at[offset]);
    s_lootTestSent.push_back(text);
}

// Matches FLootControlledPlayer, so the fixture's context gets a fixed player without asking the
// character client.
uint32_t LootTestPlayer() {
    return LOOT_TEST_PLAYER;
}

// Writes each event as one line.
class CLootTestNotify final : public IContextNotify {
public:
    void OnLootableAdded(ILootable* l) override { Log("added", l); }
    void OnLootableRemoved(ILootable* l) override { Log("removed", l); }
    void OnLootItemAdded(ILootable* l, uint32_t item, uint32_t player) override {
        Log("item " + std::to_string(item) + " " + std::to_string(player), l);
    }
    void OnLootingStarted(ILootable* l) override { Log("started", l); }
    void OnLootingStopped(ILootable* l) override { Log("stopped", l); }
    void OnLootableHasLootChanged(ILootable* l, uint32_t value) override { Log("has " + std::to_string(value), l); }
    void OnLootableOwnerChanged(ILootable* l, uint32_t owner) override { Log("owner " + std::to_string(owner), l); }
    void OnLootItemRemoved(ILootable* l, const LootItemEntry* e) override {
        Log("gone " + std::to_string(e->itemId) + " " + std::to_string(e->playerId), l);
    }
    void OnLootableFinished(ILootable* l) override { Log("finished", l); }
    void OnLootItemMarked(ILootable* l, uint32_t item, uint32_t flag) override {
        Log("marked " + std::to_string(item) + " " + std::to_string(flag), l);
    }
    void OnLootReset() override { events.push_back("reset"); }

    // Returns the lines and leaves the list empty, so each check sees just what happened since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;

private:
    void Log(const std::string& what, ILootable* l) {
        // The id is read from the lootable while the event runs, which also works for "removed"
        // because the object is deleted only after the listeners return.
        events.push_back(what + " @" + std::to_string(l->GetLootableId()));
    }
};

class LootCliContextTest : public ::testing::Test {
protected:
    LootCliContextTest() {
        LootCliMsgSetSender(LootTestCatch);
        s_lootTestSent.clear();
        m_context.AddNotify(&m_notify);
    }
    ~LootCliContextTest() override {
        // Members are destroyed in reverse order, so m_notify goes before m_context. Taking it off
        // the list here keeps the context from holding a pointer to a dead listener.
        m_context.RemoveNotify(&m_notify);
        LootCliMsgSetSender(nullptr);
    }

    // A lootable with entries {item, player}; the lines so far dropped.
    CLootable* Lootable(uint32_t kind, const std::vector<LootItemEntry>& entries) {
        m_context.AddLootable(LOOT_TEST_LOOTABLE, LOOT_TEST_AGENT, kind);
        CLootable* lootable = m_context.FindLootable(LOOT_TEST_LOOTABLE);
        for (const LootItemEntry& entry : entries)
            lootable->AddItem(entry.itemId, entry.playerId);
        // Adding the lootable and its entries has already produced events, and an open request for
        // kind 1. Dropping them lets a test state only the lines of its own steps.
        m_notify.Take();
        s_lootTestSent.clear();
        return lootable;
    }

    CAssertCatcher m_asserts;  // the test's items are not in the item context
    CLogCatcher m_log;
    CContext m_context{LootTestPlayer};
    CLootTestNotify m_notify;
};

// Added (kind 1 opens at once), filled, looted, taken, finished, stopped
// and removed.
TEST_F(LootCliContextTest, TheExchangeRunsFromAddToRemove) {
    m_context.AddLootable(LOOT_TEST_LOOTABLE, LOOT_TEST_AGENT, LOOT_KIND_OPEN_AT_ONCE);
    // The last field is the auto-loot preference, expected to be off here.
    EXPECT_EQ(s_lootTestSent, (std::vector<std::string>{"86 10 0"}));
    CLootable* lootable = m_context.FindLootable(LOOT_TEST_LOOTABLE);
    ASSERT_NE(lootable, nullptr);
    EXPECT_EQ(m_context.FindLootableByAgent(LOOT_TEST_AGENT), lootable);
    lootable->SetHasLoot(1);
    // The has-loot bit is set, nobody owns the lootable and no entry has come, so it waits; the
    // first AddItem below ends that.
    EXPECT_TRUE(lootable->IsWaitingForContents());
    lootable->AddItem(100, LOOT_TEST_PLAYER);
    EXPECT_FALSE(lootable->IsWaitingForContents());
    lootable->StartLooting(5);
    EXPECT_TRUE(lootable->IsLooting());
    EXPECT_TRUE(lootable->WasOpened());
    EXPECT_EQ(m_context.GetActiveLootable(), lootable);
    lootable->TakeItem(100);
    // Plays the server's answer: TakeItem has only sent the request, and the entry is still listed
    // until this call.
    lootable->RemoveItem(100);
    // Finishing clears the looting value but not the looting bit, which is why StopLooting still
    // has work to do and "stopped" follows "finished" in the events.
    lootable->Finish();
    EXPECT_EQ(lootable->GetLootingValue(), 0u);
    lootable->StopLooting();
    EXPECT_FALSE(lootable->IsLooting());
    EXPECT_EQ(m_context.GetActiveLootable(), nullptr);
    EXPECT_TRUE(lootable->WasOpened());
    m_context.RemoveLootable(LOOT_TEST_LOOTABLE);
    EXPECT_EQ(m_context.FindLootable(LOOT_TEST_LOOTABLE), nullptr);
    // The list was not emptied after the first check, so the open request appears again in front
    // of the take and finish requests.
    EXPECT_EQ(s_lootTestSent, (std::vector<std::string>{"86 10 0", "85 10 100", "84 10"}));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added @10", "has 1 @10", "item 100 7 @10", "started @10",
                                                          "gone 100 7 @10", "finished @10", "stopped @10",
                                                          "removed @10"}));
}

TEST_F(LootCliContextTest, KindZeroIsAddedWithoutOpening) {
    m_context.AddLootable(LOOT_TEST_LOOTABLE, LOOT_TEST_AGENT, 0);
    EXPECT_TRUE(s_lootTestSent.empty());
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added @10"}));
}

// Requests for entries up to the first one of another player, then done.
TEST_F(LootCliContextTest, TakeAllStopsAtAnotherPlayersEntry) {
    // Entry 102 is the player's own but stands behind 101, which is reserved for player 9. The
    // loop ends at 101, so only 100 is requested before the finish message.
    CLootable* lootable = Lootable(0, {{100, LOOT_TEST_PLAYER}, {101, LOOT_TEST_OTHER}, {102, LOOT_TEST_PLAYER}});
    lootable->TakeAll();
    EXPECT_EQ(s_lootTestSent, (std::vector<std::string>{"85 10 100", "84 10"}));
    EXPECT_TRUE(lootable->IsFinished());
}

TEST_F(LootCliContextTest, FinishTellsTheServerOnce) {
    CLootable* lootable = Lootable(0, {});
    lootable->StartLooting(3);
    m_notify.Take();
    lootable->Finish();
    // The second call returns at the finished bit, so neither a message nor an event is repeated.
    lootable->Finish();
    EXPECT_EQ(s_lootTestSent, (std::vector<std::string>{"84 10"}));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"finished @10"}));
}

// Another player's entry is not asked for: nothing is sent, one Warning.
TEST_F(LootCliContextTest, TakeItemAsksOnlyForThePlayersOwnListedEntries) {
    CLootable* lootable = Lootable(0, {{100, LOOT_TEST_PLAYER}, {101, LOOT_TEST_OTHER}});
    // The cases are an own entry, another player's entry and an unlisted item. They can share one
    // lootable because TakeItem leaves the list unchanged.
    const struct {
        uint32_t itemId;
        std::vector<std::string> sent;
        bool warned;
    } cases[] = {
        {100, {"85 10 100"}, false},
        {101, {}, true},
        {555, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemId);
        s_lootTestSent.clear();
        m_log.Clear();
        m_asserts.Clear();
        lootable->TakeItem(c.itemId);
        EXPECT_EQ(s_lootTestSent, c.sent);
        // The left side is true only for exactly one log line that starts with the warning text.
        // The count is tested first, so Lines()[0] is not read from an empty log.
        EXPECT_EQ(m_log.Count() == 1 && m_log.Lines()[0].text.starts_with(u"Warning:"), c.warned);
        EXPECT_EQ(m_asserts.Count(), 0u);
    }
}

// The displaced lootable goes as if removed (no longer active), then the
// new one comes and is opened.
TEST_F(LootCliContextTest, ASecondAddForAKnownIdReplacesTheOldLootable) {
    CLootable* old = Lootable(0, {{100, LOOT_TEST_PLAYER}});
    old->StartLooting(1);
    ASSERT_EQ(m_context.GetActiveLootable(), old);
    m_notify.Take();
    m_asserts.Clear();
    // Deletes the lootable behind old, so the pointer is not used from here on. The changed agent,
    // 21 instead of 20, is what tells the new lootable from the old one under the same id.
    m_context.AddLootable(LOOT_TEST_LOOTABLE, LOOT_TEST_AGENT + 1, LOOT_KIND_OPEN_AT_ONCE);
    EXPECT_TRUE(m_asserts.Saw("!m_lootables.Contains(lootableId)"));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"removed @10", "added @10"}));
    // The old lootable was active and is forgotten with its removal. The new one has only been
    // asked to open, and it becomes active in StartLooting.
    EXPECT_EQ(m_context.GetActiveLootable(), nullptr);
    EXPECT_EQ(m_context.GetLootableCount(), 1u);
    CLootable* fresh = m_context.FindLootable(LOOT_TEST_LOOTABLE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetAgentId(), uint32_t(LOOT_TEST_AGENT + 1));
    EXPECT_EQ(fresh->GetItemCount(), 0u);
    EXPECT_EQ(s_lootTestSent, (std::vector<std::string>{"86 10 0"}));
}

TEST_F(LootCliContextTest, TheOwnerIsAnotherOnlyWhenSetAndNotThePlayer) {
    CLootable* lootable = Lootable(0, {});
    // The order matters: owner 9 comes before both 7 and 0, so each of those has to clear a bit
    // that is set rather than find it clear already.
    const struct {
        uint32_t owner;
        bool other;
    } cases[] = {{LOOT_TEST_OTHER, true}, {LOOT_TEST_PLAYER, false}, {LOOT_TEST_OTHER, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        lootable->SetOwner(c.owner);
        EXPECT_EQ(lootable->IsOwnedByOther(), c.other);
        EXPECT_EQ(lootable->GetOwnerPlayerId(), c.owner);
    }
    lootable->SetHasLoot(1);
    // The lootable has the has-loot bit and no entries, so the owner alone keeps it from waiting
    // for contents.
    lootable->SetOwner(LOOT_TEST_PLAYER);
    EXPECT_FALSE(lootable->IsWaitingForContents());
}

TEST_F(LootCliContextTest, RemovingAnItemKeepsTheOrderAndAnUnlistedOneChangesNothing) {
    // The entries are reserved for players 1, 2 and 3, none of them the controlled player 7:
    // RemoveItem goes by item id and does not look at the reservation.
    CLootable* lootable = Lootable(0, {{100, 1}, {101, 2}, {102, 3}});
    lootable->RemoveItem(555);
    EXPECT_TRUE(m_notify.Take().empty());
    lootable->RemoveItem(101);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"gone 101 2 @10"}));
    ASSERT_EQ(lootable->GetItemCount(), 2u);
    EXPECT_EQ(lootable->GetItem(0), (LootItemEntry{100, 1}));
    EXPECT_EQ(lootable->GetItem(1), (LootItemEntry{102, 3}));
    m_asserts.Clear();
    // The index equals the count, the first one out of range. The empty entry comes back along
    // with the assertion.
    EXPECT_EQ(lootable->GetItem(2), (LootItemEntry{}));
    EXPECT_TRUE(m_asserts.Saw("index < m_itemList.Count()"));
}

TEST_F(LootCliContextTest, ResetTellsTheListenersAndForgetsEverything) {
    Lootable(0, {{100, 1}})->StartLooting(1);
    m_notify.Take();
    m_context.Reset();
    // One line is expected although a lootable was active and being looted: Reset reports neither
    // "stopped" nor "removed".
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"reset"}));
    EXPECT_EQ(m_context.GetLootableCount(), 0u);
    EXPECT_EQ(m_context.GetActiveLootable(), nullptr);
}

// The thread's context through the wire: the exchange, a lootable that is
// not known, and a record short of its fields.
class LootCliMsgTest : public LootCliContextTest {
protected:
    // Dispatched messages reach the thread's own context and not m_context, so the listener is
    // added there as well.
    LootCliMsgTest() { LootCliContextOwn()->AddNotify(&m_notify); }
    ~LootCliMsgTest() override {
        // The listener leaves before Reset and so gets no "reset" line. The thread's context
        // outlives the test, and the reset keeps its lootables from showing up in the next one.
        LootCliContextOwn()->RemoveNotify(&m_notify);
        LootCliContextOwn()->Reset();
    }
    static bool Dispatch(uint16_t msgId, std::vector<uint8_t> body) {
        return MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.data(), body.size());
    }
};

TEST_F(LootCliMsgTest, TheServersMessagesDriveTheThreadsLootables) {
    // Each byte in these bodies makes a whole field: {11, 21, 0} is lootable 11 on agent 21 with
    // kind 0, which is not opened on arrival.
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_ADD, {11, 21, 0}));
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_HAS_LOOT, {11, 1}));
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_ITEM, {11, 100, 0}));
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_ITEM_MARK, {11, 100, 1}));
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_OWNER, {11, 5}));
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_START, {11, 2}));
    // No take request comes before this: the server can withdraw an entry on its own, and the
    // event carries the entry as it was added, item 100 for player 0.
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_ITEM_GONE, {11, 100}));
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_STOP, {11}));
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_REMOVE, {11}));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added @11", "has 1 @11", "item 100 0 @11", "marked 100 1 @11",
                                                          "owner 5 @11", "started @11", "gone 100 0 @11",
                                                          "stopped @11", "removed @11"}));
    EXPECT_EQ(LootCliContextOwn()->GetLootableCount(), 0u);
}

TEST_F(LootCliMsgTest, AMessageForAnUnknownLootableIsIgnored) {
    // Dispatch still succeeds, since the record itself is complete; the unknown id 12 shows up as
    // an assertion and no event reaches the listener.
    EXPECT_TRUE(Dispatch(LOOT_MSG_RECV_ITEM, {12, 100, 0}));
    EXPECT_TRUE(m_asserts.Saw("lootable"));
    EXPECT_TRUE(m_notify.Take().empty());
}

TEST_F(LootCliMsgTest, ARecordShortOfItsFieldsAddsNothing) {
    // An add needs three fields and this body ends after two. The result of the dispatch is left
    // open; what counts is that no lootable 13 exists and no listener was told.
    Dispatch(LOOT_MSG_RECV_ADD, {13, 21});
    EXPECT_EQ(LootCliContextOwn()->FindLootable(13), nullptr);
    EXPECT_TRUE(m_notify.Take().empty());
}

}  // namespace
}  // namespace LootClient
