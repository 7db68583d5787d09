/*
 * Calls the dialog manager's handlers directly and checks two results: the subscriptions it makes
 * and the dialog requests it sends. A small world of character, player and quest manager is put
 * into shared test contexts, whose add and remove calls land in m_contexts.log, while requests to
 * open or close dialogs are read from m_command. Reading either log empties it, so an expectation
 * covers only what happened since the last read. The world belongs to the fixture and outlives the
 * locals of a test body, so tests take their local items and quests out of it, or out of the
 * manager's subscriptions, before they end.
 */
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The controlled character with its inventory of four bag slots, its
// kennel and its player, and the player's quest manager.
struct CDialogMgrEventsTestWorld {
    // The player and the quest manager write to the log the contexts use, so one list shows the
    // order of subscriptions across all of them.
    explicit CDialogMgrEventsTestWorld(DialogMgrTestLog* log) : player(log, 1), questMgr(log) {
        inventory.SetBagSlotCount(4);
    }

    // Members are initialised in the order they are declared: the character takes the agent's
    // address, and the two references below are bound to parts of the character. Reordering them
    // would use objects that do not exist yet.
    ChCliTest::CChCliTestAgent agent{1, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter character{CharClientContext(), &agent};
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(&character);
    CharClient::CKennel& kennel = ChCliTest::ChCliTestAdoptKennel(&character);
    CDialogMgrTestPlayer player;
    CDialogMgrTestQuestMgr questMgr;
};

// m_mgr, m_contexts, m_command and m_timers come from the base. Most tests never attach, because
// the handlers can be called on an unattached manager.
class DialogMgrEventsTest : public DialogMgrTestBase {
protected:
    // The player is both the local player and the only entry in the player list, which is why
    // Attach logs "add Player 1". A test may still swap these pointers before it attaches, as the
    // one with the missing character does.
    void SetUp() override {
        m_contexts.charClient.character = &m_world.character;
        m_contexts.charClient.player = &m_world.player;
        m_contexts.charClient.players = {&m_world.player};
        Install();
    }
    // Runs after the test body, when its locals are already gone but m_world still exists.
    // Detaching here covers tests that end while attached; subscriptions to locals must have been
    // dropped by the test itself.
    void TearDown() override {
        if (m_attached)
            m_mgr.Detach();
        DialogMgrTestBase::TearDown();
    }
    // Tests attach through this wrapper and not through m_mgr, because TearDown relies on
    // m_attached to know whether a Detach is still due.
    void Attach() {
        m_mgr.Attach();
        m_attached = true;
    }
    void Detach() {
        m_mgr.Detach();
        m_attached = false;
    }
    // Moves the entries out and leaves the same vector empty in place, since the test objects keep
    // the address of that vector.
    std::vector<std::string> TakeLog() { return std::exchange(m_contexts.log, {}); }
    // A quest of the local player (or of player 2) with its own log name.
    CDialogMgrTestQuest MakeQuest(uint32_t id, CharClient::CPlayer* owner) {
        CDialogMgrTestQuest quest(&m_contexts.log, id);
        // The owner decides whether the manager may offer guest completion for this quest.
        quest.player = owner;
        return quest;
    }

    // The base part of the fixture is built first and destroyed last, so the log whose address is
    // passed here outlives the world.
    CDialogMgrEventsTestWorld m_world{&m_contexts.log};
    bool m_attached = false;
};

}  // namespace

// Attach subscribes in its order: the character context, its players, the
// controlled character, its inventory and kennel, then the other game
// contexts; Detach undoes it in its own order, and a second Attach after
// Detach subscribes the inventory and kennel again.
TEST_F(DialogMgrEventsTest, AttachAndDetachSubscribeInTheirOrder) {
    CDialogMgrTestQuest quest(&m_contexts.log, 4);
    // The chain from player to quest manager to active quest is linked before Attach, so that one
    // Attach has to walk it down to the quest.
    m_world.player.questMgr = &m_world.questMgr;
    m_world.questMgr.activeQuest = &quest;
    // The character, inventory, kennel and guild context write nothing to this log, so they are
    // checked through HasNotify and the listener list below.
    const std::vector<std::string> attach = {
        "add CharClient", "add Player 1", "add QuestMgr", "add Quest 4", "add Comm", "add Portal",
        "add Mission", "add Loot", "add Vendor", "add Instance", "add Event", "add Wvw",
    };
    // The second round expects exactly the same log, so anything the first Detach left behind
    // would show up as a missing or extra entry.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Attach();
        EXPECT_EQ(TakeLog(), attach);
        EXPECT_TRUE(m_world.character.HasNotify(&m_mgr));
        EXPECT_TRUE(m_world.inventory.HasNotify(&m_mgr));
        EXPECT_TRUE(m_world.kennel.HasNotify(&m_mgr));
        EXPECT_EQ(m_contexts.guilds.listeners, std::vector<GuildClient::IContextNotify*>{&m_mgr});
        // Compared with the full mask, because a plain truth test would already pass with one of
        // the two bits set.
        EXPECT_EQ(m_mgr.GetFlags() & (Ui::DIALOG_MGR_INVENTORY | Ui::DIALOG_MGR_KENNEL),
                  Ui::DIALOG_MGR_INVENTORY | Ui::DIALOG_MGR_KENNEL);
        Detach();
        EXPECT_TRUE(m_contexts.guilds.listeners.empty());
        // The player chain is released from the top down as it was added, but the other contexts
        // go in reverse: Wvw was added last and leaves first, Comm leaves last.
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                                 "remove CharClient", "remove Player 1", "remove QuestMgr", "remove Quest 4",
                                 "remove Wvw", "remove Event", "remove Instance", "remove Vendor", "remove Loot",
                                 "remove Mission", "remove Portal", "remove Comm"}));
        EXPECT_FALSE(m_world.character.HasNotify(&m_mgr));
        EXPECT_FALSE(m_world.inventory.HasNotify(&m_mgr));
        EXPECT_FALSE(m_world.kennel.HasNotify(&m_mgr));
        EXPECT_EQ(m_mgr.GetFlags() & (Ui::DIALOG_MGR_INVENTORY | Ui::DIALOG_MGR_KENNEL), 0u);
    }
    EXPECT_EQ(quest.list.Count(&m_mgr), 0u);
}

// A cleared event context loses the manager at once; Detach then leaves
// the other contexts and does not ask the event context again, and the
// next Attach listens to it anew.
TEST_F(DialogMgrEventsTest, AClearedEventContextIsLeftOnce) {
    Attach();
    // Drops the entries of Attach, so that the next read holds only what Clear causes.
    TakeLog();
    EXPECT_TRUE(m_mgr.GetFlags() & Ui::DIALOG_MGR_EVENTS);
    m_contexts.event.Clear();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"remove Event"});
    // List and flag have to agree: the manager is out of the list and its events bit is cleared,
    // both before Detach runs.
    EXPECT_EQ(m_contexts.event.list.Count(&m_mgr), 0u);
    EXPECT_FALSE(m_mgr.GetFlags() & Ui::DIALOG_MGR_EVENTS);
    Detach();
    const std::vector<std::string> detach = TakeLog();
    EXPECT_EQ(std::count(detach.begin(), detach.end(), "remove Event"), 0);
    // The Wvw entry is the control: it shows that Detach went on through the other contexts while
    // leaving out the event context.
    EXPECT_EQ(std::count(detach.begin(), detach.end(), "remove Wvw"), 1);
    Attach();
    // Exactly one entry, so a subscription made twice would fail here as well as one not made.
    EXPECT_EQ(m_contexts.event.list.Count(&m_mgr), 1u);
    Detach();
}

// Without a controlled character Attach and Detach assert; a character
// without the inventory or kennel the server never sent is reported (no
// assertion) and the part left out; nothing is listed twice afterwards.
TEST_F(DialogMgrEventsTest, AMissingCharacterPartIsRefused) {
    m_contexts.charClient.character = nullptr;
    {
        CAssertCatcher catcher;
        Attach();
        EXPECT_TRUE(catcher.Saw("character"));
        // Runs while the character is still null and inside the catcher's scope, because Detach
        // meets the same missing character as Attach.
        Detach();
    }
    ChCliTest::CChCliTestAgent bareAgent(2, CharClient::CHAR_KIND_MONSTER);
    // Built without the two adopt calls the fixture's world makes, so this character has neither
    // inventory nor kennel.
    CharClient::CCharacter bare(CharClientContext(), &bareAgent);
    m_contexts.charClient.character = &bare;
    {
        CAssertCatcher catcher;
        CLogCatcher log;
        Attach();
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // ASSERT and not EXPECT, because the next two lines index the vector and must not run with
        // fewer than two entries.
        ASSERT_EQ(errors.size(), 2u) << "the parts the server never sent are reported";
        EXPECT_NE(errors[0].find(u"no inventory"), std::u16string::npos);
        EXPECT_NE(errors[1].find(u"no kennel"), std::u16string::npos);
        EXPECT_EQ(m_mgr.GetFlags() & (Ui::DIALOG_MGR_INVENTORY | Ui::DIALOG_MGR_KENNEL), 0u);
        Detach();
        // The catcher was created before Attach, so a count of zero covers both calls: the missing
        // parts are logged as errors and never asserted.
        EXPECT_EQ(catcher.Count(), 0u) << "Detach asked for parts that Attach did not listen to";
    }
    // Detach must release the character itself too, even though its parts were skipped; bare is a
    // local and ends with this test.
    EXPECT_FALSE(bare.HasNotify(&m_mgr));
}

// Each notice of the game contexts becomes its request.
TEST_F(DialogMgrEventsTest, GameNoticesOpenAndCloseTheirDialogs) {
    // These two pointers carry only an address. m_world is of neither type, so nothing may read
    // through them; the lootable is compared again after the loop.
    auto* lootable = reinterpret_cast<LootClient::ILootable*>(&m_world);
    auto* offer = reinterpret_cast<const InstanceClient::CInstanceJoinable*>(&m_world);
    GuildClient::CBankSession bank(nullptr);
    struct Case {
        std::string name;
        std::function<void(Ui::CDialogMgr&)> notice;
        std::vector<std::string> expected;
        // The default means that no dialog is open beforehand; rows that give only three values
        // get it.
        uint32_t openBefore = Ui::DIALOG_ID_LIMIT;
    };
    // A closing row names the dialog that has to be open first. "death" with dialog 28 open
    // expects "CloseDialog 28", while the last row sends the same notice with nothing open and
    // expects no request at all.
    const Case cases[] = {
        {"boundary start", [](Ui::CDialogMgr& m) { m.OnInstanceFlag3Set(); }, {"OpenInstanceBoundary"}},
        {"boundary end", [](Ui::CDialogMgr& m) { m.OnInstanceFlag3Cleared(); }, {"CloseDialog 17"}, 17},
        {"kick", [](Ui::CDialogMgr& m) { m.OnInstanceFlag2Set(); }, {"OpenInstanceKick"}},
        {"kick again", [](Ui::CDialogMgr& m) { m.OnInstanceFlag1Set(); }, {"OpenInstanceKick"}},
        {"join offer", [=](Ui::CDialogMgr& m) { m.OnInstanceJoinOffered(offer); }, {"OpenInstanceJoin"}},
        {"closing", [](Ui::CDialogMgr& m) { m.OnInstanceNotice(); }, {"OpenInstanceClosing"}},
        {"pending", [](Ui::CDialogMgr& m) { m.OnInstanceRequestStarted(1, 2); }, {"OpenInstancePending"}},
        {"bank session", [&](Ui::CDialogMgr& m) { m.OnBankSessionReady(&bank); }, {"OpenGuildBank"}},
        {"looting", [=](Ui::CDialogMgr& m) { m.OnLootingStarted(lootable); }, {"OpenLoot"}},
        {"communication", [](Ui::CDialogMgr& m) { m.OnCommStateChanged(); }, {"OpenContacts 1"}},
        {"queue position", [](Ui::CDialogMgr& m) { m.OnRedirectQueuePosition(); }, {"OpenRedirectQueue"}},
        {"redirect ready", [](Ui::CDialogMgr& m) { m.OnRedirectReady(); }, {"OpenRedirectQueueReady"}},
        {"vendor", [](Ui::CDialogMgr& m) { m.OnVendorOpened(nullptr); }, {"OpenVendor"}},
        {"upgrade start", [](Ui::CDialogMgr& m) { m.OnObjectiveUpgradeStart(); }, {"OpenWvwObjectiveUpgrade"}},
        {"upgrade end", [](Ui::CDialogMgr& m) { m.OnObjectiveUpgradeEnd(); }, {"CloseDialog 54"}, 54},
        {"death", [&](Ui::CDialogMgr& m) { m.OnDeath(&m_world.character, {}); }, {"CloseDialog 28"}, 28},
        {"downed", [&](Ui::CDialogMgr& m) { m.OnDowned(&m_world.character, {}); }, {"CloseDialog 28"}, 28},
        {"death without loot", [&](Ui::CDialogMgr& m) { m.OnDeath(&m_world.character, {}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog lives for one iteration only. The last row depends on this, since dialog 28
        // from the "downed" row must be gone by then.
        std::optional<CDialogMgrTestDialog> open;
        if (c.openBefore < Ui::DIALOG_ID_LIMIT)
            open.emplace(&m_mgr, c.openBefore);
        c.notice(m_mgr);
        EXPECT_EQ(m_command.Take(), c.expected);
    }
    // Checked after the whole table, so no row behind "looting" may record an argument of its own.
    // A new row that does so belongs before it.
    EXPECT_EQ(m_command.lastArg, lootable);
    // Created only now, so the table above runs without a catcher. This last notice has no dialog:
    // it ends in an assertion and sends no request.
    CAssertCatcher catcher;
    m_mgr.OnEventBroadcastHackBroadcast();
    EXPECT_TRUE(catcher.Saw("OnEventBroadcastHackBroadcast is no longer implemented."));
    EXPECT_TRUE(m_command.Take().empty());
}

// A bag that will soulbind (reason 3, definition type 2, not yet bound)
// goes into the first empty bag slot; with none empty, an item already
// bound, or any other item, nothing opens.
TEST_F(DialogMgrEventsTest, AnArrivingBagIsOfferedTheFirstEmptySlot) {
    // A definition that cannot be traded soulbinds on use.
    Content::CItemDef bagDef = DialogMgrTestItemDef(Content::ITEM_TYPE_BAG);
    bagDef.m_Flags = ConstItem::ITEM_FLAG_NO_TRADE;
    Content::CItemDef otherDef = DialogMgrTestItemDef(Content::ITEM_TYPE_BACK);
    otherDef.m_Flags = ConstItem::ITEM_FLAG_NO_TRADE;
    ItemClient::CItem bag(1), unflagged(2), other(3);
    bag.SetDef(&bagDef);
    unflagged.SetDef(&bagDef);
    // Shares its definition with bag and differs in this flag alone, so its empty result below
    // comes from the flag.
    unflagged.SetFlags({2, ItemClient::ITEM_FLAG_BIT5});
    other.SetDef(&otherDef);
    // These items only occupy bag slots; the index in the array is the slot each one goes into.
    ItemClient::CItem fillers[] = {ItemClient::CItem(11), ItemClient::CItem(12), ItemClient::CItem(13),
                                   ItemClient::CItem(14)};
    for (ItemClient::CItem& filler : fillers)
        filler.SetDef(&otherDef);
    CharClient::CInventory& inventory = m_world.inventory;
    // With slots 0 and 2 taken, slots 1 and 3 are free and the first of them is 1, which is the
    // last number in the expected "OpenItemSoulbind 5 1".
    inventory.SetBag(0, &fillers[0]);
    inventory.SetBag(2, &fillers[2]);
    struct Case {
        ItemClient::CItem* item;
        uint32_t locationType;
        std::vector<std::string> expected;
    };
    // Each row after the first changes one thing: the location type, the item's flag, or the type
    // in its definition. Each change alone is enough to suppress the request.
    const Case cases[] = {
        {&bag, 3, {"OpenItemSoulbind 5 1"}}, {&bag, 2, {}}, {&unflagged, 3, {}}, {&other, 3, {}},
    };
    for (const Case& c : cases) {
        m_mgr.OnItemAdded(&m_world.character, c.item, c.locationType, 0, 0);
        EXPECT_EQ(m_command.Take(), c.expected);
    }
    // Fills the two remaining slots, so the same bag that was offered slot 1 now finds none.
    inventory.SetBag(1, &fillers[1]);
    inventory.SetBag(3, &fillers[3]);
    m_mgr.OnItemAdded(&m_world.character, &bag, ConstItem::LOCATION_INVENTORY, 0, 0);
    EXPECT_TRUE(m_command.Take().empty()) << "a full inventory has no slot to offer";

    ChCliTest::CChCliTestAgent bareAgent(2, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter bare(CharClientContext(), &bareAgent);
    CAssertCatcher catcher;
    // The item and location are the ones that would open the dialog, so only the character's
    // missing inventory stops it, and this is asserted, unlike a full inventory.
    m_mgr.OnItemAdded(&bare, &bag, ConstItem::LOCATION_INVENTORY, 0, 0);
    EXPECT_TRUE(catcher.Saw("inventory"));
    EXPECT_TRUE(m_command.Take().empty());
    // The fillers are locals while the inventory belongs to the fixture, so they have to leave it
    // before they are destroyed.
    for (ItemClient::CItem& filler : fillers)
        inventory.RemoveBag(&filler);
}

// The controlled character's kennel asks for the companion dialog and its
// going ends the subscription; another character's kennel and inventory
// are refused.
TEST_F(DialogMgrEventsTest, OnlyTheControlledCharactersKennelAndInventoryCount) {
    Attach();
    m_mgr.OnKennelRequest(&m_world.kennel, 6);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenCompanionUnlocked 6"});

    ChCliTest::CChCliTestAgent otherAgent(3, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter otherCharacter(CharClientContext(), &otherAgent);
    // The other character gets an inventory and a kennel of its own, so the refusals below rest on
    // who owns them and not on a missing part.
    ChCliTest::ChCliTestAdoptInventory(&otherCharacter);
    CharClient::CKennel otherKennel(&otherCharacter);
    {
        CAssertCatcher catcher;
        m_mgr.OnKennelRequest(&otherKennel, 6);
        m_mgr.OnKennelRemoved(&otherKennel);
        // One assertion for each of the two kennel calls, counted before the inventory call adds
        // its own.
        EXPECT_EQ(catcher.Count(), 2u);
        EXPECT_TRUE(catcher.Saw("kennel->GetOwner() == CharClientContext()->GetControlledCharacter()"));
        m_mgr.OnInventoryDestroyed(&otherCharacter);
        EXPECT_TRUE(catcher.Saw("CharClientContext()->GetControlledCharacter() == character"));
    }
    EXPECT_TRUE(m_command.Take().empty());
    // The refused removals must not touch the controlled character's subscriptions, although they
    // are the same kind of notice as the ones that end them below.
    EXPECT_TRUE(m_world.kennel.HasNotify(&m_mgr));
    EXPECT_TRUE(m_world.inventory.HasNotify(&m_mgr));

    // Only the notices are sent; the kennel and inventory stay alive, so HasNotify can still be
    // asked. TearDown later detaches with both bits already clear.
    m_mgr.OnKennelRemoved(&m_world.kennel);
    m_mgr.OnInventoryDestroyed(&m_world.character);
    EXPECT_FALSE(m_world.kennel.HasNotify(&m_mgr));
    EXPECT_FALSE(m_world.inventory.HasNotify(&m_mgr));
    EXPECT_EQ(m_mgr.GetFlags() & (Ui::DIALOG_MGR_INVENTORY | Ui::DIALOG_MGR_KENNEL), 0u);
}

// The manager follows the players and their active quests as they come
// and go, and offers guest completion for the local player's quest when
// it becomes available.
TEST_F(DialogMgrEventsTest, ItFollowsPlayersAndTheirActiveQuests) {
    Attach();
    TakeLog();
    CDialogMgrTestPlayer other(&m_contexts.log, 2);
    CDialogMgrTestQuestMgr otherMgr(&m_contexts.log);
    m_mgr.OnPlayerAdded(&other);
    // Set only after the player was added, so the quest manager has to be picked up from the
    // report that follows. It has no active quest yet, hence no quest entry in the log.
    other.questMgr = &otherMgr;
    m_mgr.OnQuestMgrReported(&other);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"add Player 2", "add QuestMgr"}));

    CDialogMgrTestQuest first = MakeQuest(1, &m_world.player), second = MakeQuest(2, &m_world.player);
    CDialogMgrTestQuest foreign = MakeQuest(3, &other);
    m_world.player.questMgr = &m_world.questMgr;
    m_world.questMgr.activeQuest = &first;
    m_mgr.OnQuestMgrReported(&m_world.player);
    second.guestCompletion = true;
    // The new quest is stored before the notice, which carries only the old one. The manager
    // releases Quest 1 and then reads Quest 2 from the quest manager.
    m_world.questMgr.activeQuest = &second;
    m_mgr.OnActiveQuestChanged(&m_world.questMgr, &first);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"add QuestMgr", "add Quest 1", "remove Quest 1", "add Quest 2"}));
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenGuestCompletion"});

    // Another player's quest never offers guest completion.
    foreign.guestCompletion = true;
    // The manager does subscribe to this quest, as "add Quest 3" in the later log shows; only the
    // offer is withheld.
    otherMgr.activeQuest = &foreign;
    m_mgr.OnActiveQuestChanged(&otherMgr, nullptr);
    m_mgr.OnGuestCompletionChanged(&foreign, false, nullptr);
    EXPECT_TRUE(m_command.Take().empty());
    // The local quest's change offers it while it is available.
    second.guestCompletion = false;
    // The second argument does not decide the offer, the quest's own state does: true with the
    // completion unavailable opens nothing, while false and true both open it once it is
    // available.
    m_mgr.OnGuestCompletionChanged(&second, true, nullptr);
    EXPECT_TRUE(m_command.Take().empty()) << "withdrawn";
    second.guestCompletion = true;
    m_mgr.OnGuestCompletionChanged(&second, false, nullptr);
    m_mgr.OnGuestCompletionChanged(&second, true, nullptr);
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"OpenGuestCompletion", "OpenGuestCompletion"}))
        << "offered, then offered anew";

    // Taken apart from the bottom up: quest, quest manager, player. The pointer is cleared before
    // the player goes, and each subscription is expected to end exactly once.
    m_mgr.OnQuestDestroyed(&foreign);
    m_mgr.OnQuestMgrReset(&otherMgr);
    other.questMgr = nullptr;
    m_mgr.OnPlayerDestroyed(&other);
    // The first entry dates from the change to the foreign quest above, since the log has not been
    // read since then.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"add Quest 3", "remove Quest 3", "remove QuestMgr",
                                                   "remove Player 2"}));
    // The quest is a local, so the manager has to let go of it here, before TearDown detaches from
    // the player.
    m_world.questMgr.activeQuest = nullptr;
    m_mgr.OnActiveQuestChanged(&m_world.questMgr, &second);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"remove Quest 2"});
}

// The instance-leave button comes when a quest leads out of an instance
// map (type 4): a step completed on the current map while the quest's
// active goal lies elsewhere (or there is none), or a completed quest
// whose last step is on the current map.
TEST_F(DialogMgrEventsTest, TheLeaveButtonComesWhenAQuestLeadsOutOfTheInstance) {
    // Both maps have id 7 and differ only in type, so the "not an instance" row fails on the type
    // alone.
    const Content::CMapDef instance = DialogMgrTestMap(7, Content::MAP_TYPE_INSTANCE);
    const Content::CMapDef open = DialogMgrTestMap(7, 1);
    CDialogMgrTestQuest quest = MakeQuest(1, &m_world.player);
    // Step 0 and goal 0 lie on map 7, the current one; step 1 and goal 1 lie on map 8.
    quest.def.SetStepMaps({7, 8});
    const Content::IQuestStep* here = quest.def.Step(0);
    const Content::IQuestStep* elsewhere = quest.def.Step(1);
    const Content::CQuestStep stranger{};  // in no goal of the quest
    const Content::IQuestGoal* goalHere = quest.def.def.GetGoal(0);
    const Content::IQuestGoal* goalElsewhere = quest.def.def.GetGoal(1);
    struct Case {
        std::string name;
        const Content::IMapDef* map;
        const Content::IQuestStep* completed;
        const Content::IQuestGoal* active;
        bool expected;
    };
    // In the first row the step was completed on map 7 and the active goal is on map 8, so the way
    // leads out and the button comes. With the goal on map 7 as well there is still something to
    // do here, and it does not.
    const Case steps[] = {
        {"active goal elsewhere", &instance, here, goalElsewhere, true},
        {"no active goal", &instance, here, nullptr, true},
        {"active goal here", &instance, here, goalHere, false},
        {"completed elsewhere", &instance, elsewhere, nullptr, false},
        {"completed step in no goal", &instance, &stranger, nullptr, false},
        {"no step", &instance, nullptr, nullptr, false},
        {"not an instance", &open, here, nullptr, false},
        {"no map", nullptr, here, nullptr, false},
    };
    const std::vector<std::string> button = {"OpenInstanceLeaveButton"};
    for (const Case& c : steps) {
        SCOPED_TRACE(c.name);
        m_contexts.mission.map = c.map;
        // The handler gets only the quest and the step; it takes the current map from the mission
        // context and the active goal from the quest, so both are set before the call.
        quest.activeGoal = c.active;
        m_mgr.OnStepCompleted(&quest, c.completed);
        EXPECT_EQ(m_command.Take(), c.expected ? button : std::vector<std::string>{});
    }

    struct Completion {
        std::string name;
        bool complete;
        std::vector<uint32_t> stepMaps;
        bool expected;
    };
    // Only the last map in the list counts: {8, 7} ends on the current map 7 and opens the button,
    // {7, 8} ends on 8 and does not. An empty list has no last step and opens nothing.
    const Completion completions[] = {
        {"last step here", true, {8, 7}, true},
        {"last step elsewhere", true, {7, 8}, false},
        {"not complete", false, {7}, false},
        {"no steps", true, {}, false},
    };
    m_contexts.mission.map = &instance;
    for (const Completion& c : completions) {
        SCOPED_TRACE(c.name);
        quest.complete = c.complete;
        quest.def.SetStepMaps(c.stepMaps);
        m_mgr.OnQuestCompleted(&quest);
        EXPECT_EQ(m_command.Take(), c.expected ? button : std::vector<std::string>{});
    }
    // The wish outlasts the request: the last three completions opened nothing, yet the earlier
    // ones still hold the button wanted.
    EXPECT_TRUE(m_mgr.IsLeaveButtonWanted());
}

// Entering gameplay offers the guild of the first group the guild client
// knows that the player has not joined, once until the view is reset, and
// only to a player without a guild; a group member change offers it when
// it concerns the local user.
TEST_F(DialogMgrEventsTest, GuildInvitationsAtTheFirstGameplayViewAndOnMemberChanges) {
    // Group 1 is joined and group 2 has no known guild, so group 3 is the first that qualifies;
    // group 4 would qualify too but comes later.
    CDialogMgrTestGroup joined(true, 1), unknown(false, 2), known(false, 3), alsoKnown(false, 4);
    CDialogMgrTestGuild guild, otherGuild;
    m_contexts.portal.groups = {&joined, &unknown, &known, &alsoKnown};
    // Group 1 has a known guild as well, so it is passed over for being joined. Groups 3 and 4 map
    // to different guilds, so lastArg tells which one was picked.
    m_contexts.guilds.known = {{1, &otherGuild}, {3, &guild}, {4, &otherGuild}};
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenGuildInvite"});
    EXPECT_EQ(m_command.lastArg, &guild);
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    EXPECT_TRUE(m_command.Take().empty()) << "the check runs once until the view is reset";
    m_mgr.OnViewReset();
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenGuildInvite"});
    m_world.player.SetGuildGuid(CharClient::PlayerGuid{{0, 0, 0, 0, 0, 9}});
    m_mgr.OnViewReset();
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    EXPECT_TRUE(m_command.Take().empty()) << "a player in a guild is not invited";
    // The check counts as done even though it invited nobody.
    EXPECT_TRUE(m_mgr.GetFlags() & Ui::DIALOG_MGR_GUILD_CHECKED);

    CDialogMgrTestUser local(true), stranger(false);
    // Each of these three fails on one point: the user is not the local one, the group is already
    // joined, or its guild is not known.
    m_mgr.OnGroupMemberInvited(&known, &stranger);
    m_mgr.OnGroupMemberInvited(&joined, &local);
    m_mgr.OnGroupMemberInvited(&unknown, &local);
    EXPECT_TRUE(m_command.Take().empty());
    // The player still has the guild set above, and the offer comes all the same: having no guild
    // is a condition of the gameplay check only.
    m_mgr.OnGroupMemberInvited(&alsoKnown, &local);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenGuildInvite"});
    EXPECT_EQ(m_command.lastArg, &otherGuild);
}

// Entering gameplay on a map not yet announced schedules the new-map
// message 5000 ms of world time ahead; leaving gameplay first cancels it,
// the same map is not announced twice, and after Detach it is again.
TEST_F(DialogMgrEventsTest, TheNewMapMessageFollowsAgentTime) {
    const Content::CMapDef map = DialogMgrTestMap(21, 1);
    m_contexts.mission.map = &map;
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    EXPECT_FALSE(m_mgr.IsScheduled()) << "the mission client did not ask for the announcement";
    m_contexts.mission.announce = true;
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    // One millisecond short of the delay, so the message must not have come yet.
    m_timers.Advance(Ui::DIALOG_MGR_MAP_DELAY_MS - 1);
    EXPECT_TRUE(m_command.Take().empty());
    m_mgr.OnViewChanged(VIEW_GAMEPLAY, VIEW_GAME_LOAD);
    // Goes well past the moment the message was due, so a timer that survived the view change
    // would fire here.
    m_timers.Advance(Ui::DIALOG_MGR_MAP_DELAY_MS);
    EXPECT_TRUE(m_command.Take().empty()) << "leaving gameplay cancels the announcement";

    // Entering again starts a full new delay; the time that passed before the cancellation does
    // not count.
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    m_timers.Advance(Ui::DIALOG_MGR_MAP_DELAY_MS);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenNewMapMessage"});
    EXPECT_EQ(m_mgr.GetAnnouncedMap(), 21);
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    EXPECT_FALSE(m_mgr.IsScheduled()) << "the map was announced already";

    Attach();
    Detach();
    // Detach sets the announced map back to -1, which no longer matches map 21, so the next entry
    // schedules the message again.
    EXPECT_EQ(m_mgr.GetAnnouncedMap(), -1);
    m_mgr.OnViewChanged(VIEW_GAME_LOAD, VIEW_GAMEPLAY);
    EXPECT_TRUE(m_mgr.IsScheduled());
    m_mgr.OnViewChanged(VIEW_GAMEPLAY, VIEW_BLANK);
    EXPECT_FALSE(m_mgr.IsScheduled());
}

// The blank and loading views drop a wanted leave button.
TEST_F(DialogMgrEventsTest, LoadingForgetsTheLeaveButton) {
    for (const uint32_t view : {VIEW_BLANK, VIEW_GAME_LOAD}) {
        m_mgr.OpenInstanceLeaveButton();
        // The control step: a change to the gameplay view keeps the button wanted, so the loss
        // below is due to the view entered.
        m_mgr.OnViewChanged(VIEW_GAMEPLAY, VIEW_GAMEPLAY);
        EXPECT_TRUE(m_mgr.IsLeaveButtonWanted());
        m_mgr.OnViewChanged(VIEW_GAMEPLAY, view);
        EXPECT_FALSE(m_mgr.IsLeaveButtonWanted());
    }
}

// RestorePendingDialogs opens what the game states call for, in its order;
// the redirect-ready window wins over the queue position.
TEST_F(DialogMgrEventsTest, RestorePendingDialogsOpensWhatTheGameStatesCallFor) {
    // The baseline: with the fixture's untouched states nothing is pending, so each request below
    // comes from a state set in this test.
    m_mgr.RestorePendingDialogs();
    EXPECT_TRUE(m_command.Take().empty());

    CDialogMgrTestQuest quest = MakeQuest(1, &m_world.player);
    quest.guestCompletion = true;
    m_world.player.questMgr = &m_world.questMgr;
    m_world.questMgr.activeQuest = &quest;
    m_contexts.instance.bits[2] = true;
    m_mgr.OpenInstanceLeaveButton();
    // Opening the button sends a request of its own; it is discarded so that the next list holds
    // only what the restore opens.
    m_command.Take();
    ItemClient::CItem waiting(20);
    m_world.inventory.AddOverflowItem(&waiting, 0, 0);
    // Ready time and queue position are both set, yet only "OpenRedirectQueueReady" is expected.
    m_contexts.mission.readyTime = 30000;
    m_contexts.mission.queuePosition = 4;
    m_mgr.RestorePendingDialogs();
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"OpenInstanceKick", "OpenInstanceLeaveButton",
                                                          "OpenGuestCompletion", "OpenOverflow",
                                                          "OpenRedirectQueueReady"}));
    m_contexts.instance.bits[2] = false;
    // Bit 1 leads to the same kick dialog as bit 2, just as the two flag notices do.
    m_contexts.instance.bits[1] = true;
    m_contexts.mission.readyTime = 0;
    // The waiting item is still in the overflow, but without a controlled character there is no
    // inventory to look in, so "OpenOverflow" drops out of the list without an assertion being
    // expected.
    m_contexts.charClient.character = nullptr;
    m_world.questMgr.activeQuest = nullptr;
    // Entering the loading view drops the wanted leave button. With the ready time at 0, queue
    // position 4 now opens the queue window.
    m_mgr.OnViewChanged(VIEW_GAMEPLAY, VIEW_GAME_LOAD);
    m_mgr.RestorePendingDialogs();
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"OpenInstanceKick", "OpenRedirectQueue"}));
    // The item is a local and must leave the fixture's inventory before it is destroyed.
    m_world.inventory.RemoveItem(&waiting);
}
