// The collection manager over the thread's real character context, with
// content of five collections (one taking no transfers, one whose counts
// are not checked, two at the edges of the wire's words) and items made by
// the server's item messages: a key, a trophy, two miniatures and a mini
// deck whose slot 3 holds the wisp. The player owns a finalized character
// with an inventory of 20 account slots and no bags. Each case runs on a manager of its own
// over the same player; the requests go to a recorder.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// Collection values are the DataIds of s_collTestContent. Item values are ids of live items, and
// each is its definition's DataId plus 10, so item 12 is made from ItemDef 2, the Tooth; SetUp
// relies on that offset.
enum : uint32_t {
    COLL_TEST_WARDROBE = 1,
    COLL_TEST_SEALED = 2,     // takes no transfers
    COLL_TEST_BOUNDLESS = 3,  // counts are not checked
    // The greatest value a word holds, so it must still go out unchanged, as both a collection id
    // and a slot.
    COLL_TEST_EDGE = 65535,
    // Cut to 16 bits this would read 4464, so such an id has to be refused before it is narrowed
    // for a request.
    COLL_TEST_WIDE = 70000,     // past the wire's word
    COLL_TEST_UNKNOWN = 12345,  // no definition
    // Item ids.
    COLL_TEST_BANNER = 11,
    COLL_TEST_TOOTH = 12,
    COLL_TEST_WISP = 13,
    COLL_TEST_DECK = 14,
    COLL_TEST_MOTH = 15,
    // The valid account slots are 0 to 19; the value itself is used as the first index past the
    // end.
    COLL_TEST_INVENTORY_SLOTS = 20,
    // Reaches the wire as a byte; the expected text "remove 1 0 4 7 2" carries it as the 4.
    COLL_TEST_ACCOUNT = ConstItem::LOCATION_INVENTORY_ACCOUNT,
    // The deck's slot holding the wisp.
    COLL_TEST_DECK_WISP_SLOT = 3,
};

// Slots: the Wardrobe's 0 takes the tooth, 4 the banner, 9 the wisp (a
// miniature), 70000 the tooth again; 5 has no collectible.
const char* const s_collTestContent =
    "<SpeciesDef Name='Critter' DataId='1'/>"
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Tooth' DataId='2' Type='Trophy' Rarity='Basic'/>"
    "<ItemDef Name='Wisp' DataId='3' Type='Minipet' Rarity='Basic'><Minipet Minipet='Wisp Pet'/></ItemDef>"
    "<ItemDef Name='Deck' DataId='4' Type='MiniDeck' Rarity='Basic'/>"
    "<ItemDef Name='Moth' DataId='5' Type='Minipet' Rarity='Basic'><Minipet Minipet='Moth Pet'/></ItemDef>"
    "<MinipetDef Name='Wisp Pet' DataId='7' Species='Critter' Item='Wisp'/>"
    "<MinipetDef Name='Moth Pet' DataId='8' Species='Critter' Item='Moth'/>"
    "<CollectionDef Name='Wardrobe' DataId='1'><Collectible Item='Tooth' SlotIndex='0'/>"
    "<Collectible Item='Banner' SlotIndex='4'/><Collectible Item='Wisp' SlotIndex='9'/>"
    "<Collectible Item='Tooth' SlotIndex='70000'/></CollectionDef>"
    "<CollectionDef Name='Sealed' DataId='2' Flags='Disable'><Collectible Item='Tooth' SlotIndex='0'/>"
    "<Collectible Item='Wisp' SlotIndex='9'/></CollectionDef>"
    "<CollectionDef Name='Boundless' DataId='3' Flags='InfiniteWithdraw'><Collectible Item='Tooth' SlotIndex='0'/>"
    "<Collectible Item='Wisp' SlotIndex='9'/></CollectionDef>"
    "<CollectionDef Name='Edge' DataId='65535'><Collectible Item='Tooth' SlotIndex='65535'/></CollectionDef>"
    "<CollectionDef Name='Wide' DataId='70000'><Collectible Item='Tooth' SlotIndex='0'/></CollectionDef>";

// Stands in for the game connection. Each request becomes one text line, its kind followed by the
// values in the order of the interface's parameters, so a case can compare a whole request with
// one string.
class CCollTestRequests final : public ICollectionRequests {
public:
    bool SendAddToCollection(uint16_t collectionId, uint16_t slotIndex, uint32_t itemId, uint8_t quantity) override {
        return Add("add", {collectionId, slotIndex, itemId, quantity});
    }
    // The quantity comes last here, while RemoveFromCollection takes it third: taking 2 from slot
    // 0 of collection 1 to index 7 is recorded as "remove 1 0 4 7 2".
    bool SendRemoveFromCollection(uint16_t collectionId, uint16_t slotIndex, uint8_t locationType,
                                  uint16_t locationIndex, uint8_t quantity) override {
        return Add("remove", {collectionId, slotIndex, locationType, locationIndex, quantity});
    }
    bool SendMoveFromMiniDeck(uint16_t collectionId, uint16_t slotIndex, uint32_t deckItemId,
                              uint8_t deckSlotIndex) override {
        return Add("from-deck", {collectionId, slotIndex, deckItemId, deckSlotIndex});
    }
    bool SendMoveToMiniDeck(uint16_t collectionId, uint16_t slotIndex, uint32_t deckItemId,
                            uint8_t deckSlotIndex) override {
        return Add("to-deck", {collectionId, slotIndex, deckItemId, deckSlotIndex});
    }

    // Lines pile up until a test clears them; gtest builds a new fixture per test, so nothing
    // carries over from one test to the next.
    std::vector<std::string> sent;

private:
    // The words and bytes of the requests widen to uint32_t in the list, so bytes are printed as
    // numbers and not as characters.
    bool Add(std::string line, std::initializer_list<uint32_t> values) {
        for (uint32_t value : values)
            line += " " + std::to_string(value);
        sent.push_back(line);
        // Reports each request as queued, so a transfer that returns false was stopped by the
        // manager and not by the sender.
        return true;
    }
};

// Records each call as "collection slot previous new", so "1 0 3 0" means that slot 0 of
// collection 1 went from 3 to 0. It must be removed from a manager before that manager dies, or
// the destructor asserts.
class CCollTestListener final : public ICollectionMgrNotify {
public:
    void OnCollectibleCountChanged(ICollectionMgr*, const Content::ICollectionDef* collectionDef,
                                   const Content::ICollectible* collectible, uint8_t previousCount,
                                   uint8_t newCount) override {
        // The definition is used without a null check because listeners are told only when content
        // has it. The collectible may be null, and then "none" takes the place of the slot number.
        log.push_back(std::to_string(collectionDef->GetDataId()) + " " +
                      (collectible ? std::to_string(collectible->GetSlotIndex()) : "none") + " " +
                      std::to_string(previousCount) + " " + std::to_string(newCount));
    }
    std::vector<std::string> log;
};

// A slot and its count as the server lists them.
using CollTestSlots = std::map<uint32_t, uint8_t>;

// Builds the shared world once per test: items, the deck with its miniature, and the character's
// inventory, all made by dispatching wire messages as the server would send them. The managers
// under test are not part of it; each test constructs its own over m_player, so stored collections
// do not leak between cases.
class ChCliCollectionTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override { return s_collTestContent; }
    void SetUp() override {
        // The base goes first: the steps below use the player, character and content it provides.
        CChCliMsgPlayerTest::SetUp();
        // Has to come before the item messages below are dispatched.
        ItemClient::ItCliMsgRegisterTables();
        // Redirects the requests of all managers, not just one, so TearDown has to undo it.
        ChCliCollectionMgrSetRequests(&m_requests);
        // The second field is the definition's DataId, taken from the item id: 11 gives 1
        // (Banner), 15 gives 5 (Moth). The deck, 14, is left out of the list because it has a
        // message of its own.
        for (uint32_t id : {COLL_TEST_BANNER, COLL_TEST_TOOTH, COLL_TEST_WISP, COLL_TEST_MOTH})
            Receive(CDemoMsgWriter(ITEM_MSG_RECV_CREATE_GENERIC).Varint(id).Varint(id - 10).Byte(0));
        Receive(CDemoMsgWriter(ITEM_MSG_RECV_CREATE_MINI_DECK).Varint(COLL_TEST_DECK).Varint(4).Byte(0));
        // Puts the miniature with DataId 7, the Wisp Pet, into deck slot 3. The deck must exist by
        // now, as the message names it by item id.
        Receive(CDemoMsgWriter(ITEM_MSG_RECV_MINI_DECK_MINIPET)
                    .Varint(COLL_TEST_DECK)
                    .Byte(COLL_TEST_DECK_WISP_SLOT)
                    .Word(7));
        Receive(CDemoMsgWriter(CH_MSG_RECV_INVENTORY_CREATE).Varint(AGENT));
        // Gives the inventory its account slots and nothing else. With no bag added,
        // LOCATION_INVENTORY has no place to offer, which the taking-out cases count on.
        Receive(CDemoMsgWriter(CH_MSG_RECV_INVENTORY_ACCOUNT_SIZE).Varint(AGENT).Byte(COLL_TEST_INVENTORY_SLOTS));
        // A fatal failure in SetUp makes gtest skip the test body, so the cases do not run against
        // a character without an inventory. TearDown still runs.
        ASSERT_NE(m_character->GetInventory(), nullptr);
    }
    // Undoes SetUp in reverse: the inventory, the items, the request target, then the base, whose
    // context the earlier steps still need.
    void TearDown() override {
        Receive(CDemoMsgWriter(CH_MSG_RECV_INVENTORY_DESTROY).Varint(AGENT));
        ItCliContextGet()->DestroyAllItems();
        // The recorder is a member of the fixture and dies with it, so the global pointer has to
        // let go of it here.
        ChCliCollectionMgrSetRequests(nullptr);
        CChCliMsgPlayerTest::TearDown();
    }

    // Sends the bytes through the real dispatch, so the registered message tables parse them just
    // as they would parse server traffic. A failed dispatch prints the first two bytes as one
    // number, low byte first: 0x34 0x12 prints 4660. The failure is not fatal, and the test goes
    // on.
    void Receive(const CDemoMsgWriter& message) {
        const std::vector<uint8_t>& wire = message.Bytes();
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size())) << wire[0] + 256 * wire[1];
    }
    // Content hands out the same object for an id each time, which lets tests compare definitions
    // by pointer.
    static const Content::ICollectionDef* Collection(uint32_t dataId) { return CnContextGet()->GetCollection(dataId); }
    // Id 0 means no item and gives null without asking the item context.
    static ItemClient::IItem* Item(uint32_t itemId) { return itemId ? ItCliContextGet()->GetItem(itemId) : nullptr; }
    // The server's whole collection of the slots.
    static void Store(CCollectionMgr* mgr, uint32_t dataId, const CollTestSlots& slots) {
        std::vector<uint32_t> words;
        std::vector<uint8_t> counts;
        // The map walks its slots in ascending order, which is the order AddCollection pairs set
        // bits with counts. An unordered container here would attach counts to the wrong slots.
        for (const auto& [slot, count] : slots) {
            // Grows the words to reach the slot and never shrinks them; new words start at zero.
            // Slot 35 needs 35 / 32 + 1 = 2 words and sets bit 3 of the second.
            words.resize(std::max<size_t>(words.size(), slot / 32 + 1));
            words[slot / 32] |= 1u << (slot % 32);
            // A count of 0 still sets its bit and is sent, so the slot gets an entry holding 0.
            // That differs from leaving the slot out of the map.
            counts.push_back(count);
        }
        // With no slots both lengths are 0 and the collection is still stored, only empty. Several
        // tests need exactly that, since a transfer is refused for a collection that was not sent.
        mgr->AddCollection(dataId, words.data(), uint32_t(words.size()), counts.data(), uint32_t(counts.size()));
    }
    // The non-zero counts of slots 0 .. 1023.
    static CollTestSlots Stored(const CCollectionMgr& mgr, uint32_t dataId) {
        CollTestSlots slots;
        for (uint32_t slot = 0; slot < 1024; ++slot) {
            // An entry of 0 and a missing entry both read as 0, so neither appears in the result;
            // GetCollectionSize is what tells them apart.
            if (mgr.GetCollectibleCount(dataId, slot))
                slots[slot] = mgr.GetCollectibleCount(dataId, slot);
        }
        return slots;
    }

    // Its address is held by the collection managers' request target from SetUp to TearDown.
    CCollTestRequests m_requests;
};

// A missing slot in a case's stored counts.
constexpr int COLL_TEST_ABSENT = -1;

// Turns a case's stored column into the map Store takes. The count is an int so that -1 can mean
// no entry at all, while 0 gives an entry holding 0; other values must fit a byte.
CollTestSlots CollTestSlot(uint32_t slot, int count) {
    return count == COLL_TEST_ABSENT ? CollTestSlots{} : CollTestSlots{{slot, uint8_t(count)}};
}

// The limit is on the sum: 250 + 5 = 255 passes and 250 + 6 = 256 does not, and a slot without an
// entry counts as 0. The unchecked collection accepts even 255 + 300, because the byte limit of
// the request belongs to the transfer and not to this check.
TEST_F(ChCliCollectionTest, AddingNeedsTheSlotsItemAndRoomUnlessCountsAreUnchecked) {
    const struct {
        uint32_t collection;
        uint32_t slot;
        int stored;
        uint32_t item;
        uint32_t quantity;
        bool can;
    } cases[] = {
        {COLL_TEST_WARDROBE, 0, 250, COLL_TEST_TOOTH, 5, true},
        {COLL_TEST_WARDROBE, 0, 250, COLL_TEST_TOOTH, 6, false},
        {COLL_TEST_WARDROBE, 0, COLL_TEST_ABSENT, COLL_TEST_TOOTH, 255, true},
        {COLL_TEST_WARDROBE, 0, COLL_TEST_ABSENT, COLL_TEST_TOOTH, 256, false},
        {COLL_TEST_BOUNDLESS, 0, 250, COLL_TEST_TOOTH, 6, true},
        {COLL_TEST_BOUNDLESS, 0, 255, COLL_TEST_TOOTH, 300, true},
        {COLL_TEST_WARDROBE, 0, 1, COLL_TEST_BANNER, 1, false},  // the slot takes the tooth
        {COLL_TEST_WARDROBE, 4, 1, COLL_TEST_BANNER, 1, true},
        {COLL_TEST_WARDROBE, 5, 1, COLL_TEST_BANNER, 1, false},  // no collectible there
        {COLL_TEST_SEALED, 0, 0, COLL_TEST_TOOTH, 1, false},
    };
    for (const auto& c : cases) {
        CCollectionMgr mgr(m_player);
        // Stores the collection in each case, the sealed one too, so a refusal there comes from
        // its flag and not from a collection that was never sent.
        Store(&mgr, c.collection, CollTestSlot(c.slot, c.stored));
        EXPECT_EQ(mgr.CanAddToCollection(Collection(c.collection), c.slot, Item(c.item), c.quantity), c.can)
            << c.collection << " " << c.slot << " " << c.stored << " " << c.quantity;
    }
    // Slot, item and quantity would all fit here, which leaves the unsent collection as the only
    // reason to refuse.
    CCollectionMgr empty(m_player);
    EXPECT_FALSE(empty.CanAddToCollection(Collection(COLL_TEST_WARDROBE), 0, Item(COLL_TEST_TOOTH), 1))
        << "a collection the server has not sent";
}

// What one deposit can take of a stack.
TEST_F(ChCliCollectionTest, ADepositTakesWhatTheSlotHasRoomFor) {
    // The expected value is the least of the quantity, 255 and, for a checked collection, the room
    // left. A stack of 10 on a count of 250 gives 5, and 300 on an absent slot gives 255. The
    // wrong item, a full slot, a quantity of 0 and the sealed collection each give 0.
    const struct {
        uint32_t collection;
        int stored;
        uint32_t item;
        uint32_t quantity;
        uint32_t addable;
    } cases[] = {
        {COLL_TEST_WARDROBE, 250, COLL_TEST_TOOTH, 10, 5},
        {COLL_TEST_WARDROBE, 3, COLL_TEST_TOOTH, 10, 10},
        {COLL_TEST_WARDROBE, COLL_TEST_ABSENT, COLL_TEST_TOOTH, 300, 255},
        {COLL_TEST_WARDROBE, 255, COLL_TEST_TOOTH, 1, 0},
        {COLL_TEST_WARDROBE, 3, COLL_TEST_TOOTH, 0, 0},
        {COLL_TEST_WARDROBE, 3, COLL_TEST_BANNER, 10, 0},
        {COLL_TEST_BOUNDLESS, 255, COLL_TEST_TOOTH, 300, 255},
        {COLL_TEST_SEALED, 0, COLL_TEST_TOOTH, 1, 0},
    };
    for (const auto& c : cases) {
        CCollectionMgr mgr(m_player);
        // The slot is fixed at 0, which takes the tooth in the three collections used; that is why
        // the banner case yields 0.
        Store(&mgr, c.collection, CollTestSlot(0, c.stored));
        EXPECT_EQ(ChCliCollectionAddableCount(mgr, Collection(c.collection), 0, Item(c.item), c.quantity), c.addable)
            << c.collection << " " << c.stored << " " << c.item << " " << c.quantity;
    }
}

// Two conditions meet here: the count, where 5 of 5 passes and 6 of 5 fails, and the destination,
// where index 20 is one past the last account slot. The unchecked collection gives out an item
// even from a slot without an entry, but it still needs a place to put it.
TEST_F(ChCliCollectionTest, TakingOutNeedsTheCountAndRoomInTheOwnInventory) {
    const struct {
        uint32_t collection;
        uint32_t slot;
        int stored;
        uint32_t quantity;
        uint32_t locationType;
        uint32_t locationIndex;
        bool can;
    } cases[] = {
        {COLL_TEST_WARDROBE, 0, 5, 5, COLL_TEST_ACCOUNT, 3, true},
        {COLL_TEST_WARDROBE, 0, 5, 6, COLL_TEST_ACCOUNT, 3, false},
        {COLL_TEST_WARDROBE, 0, COLL_TEST_ABSENT, 1, COLL_TEST_ACCOUNT, 3, false},
        {COLL_TEST_BOUNDLESS, 0, COLL_TEST_ABSENT, 1, COLL_TEST_ACCOUNT, 3, true},
        {COLL_TEST_WARDROBE, 5, 5, 1, COLL_TEST_ACCOUNT, 3, false},  // no collectible there
        {COLL_TEST_WARDROBE, 0, 5, 1, COLL_TEST_ACCOUNT, COLL_TEST_INVENTORY_SLOTS, false},
        {COLL_TEST_WARDROBE, 0, 5, 1, ConstItem::LOCATION_INVENTORY, 3, false},  // no bag
        {COLL_TEST_WARDROBE, 0, 5, 1, ConstItem::LOCATION_EQUIPMENT, 3, false},
        {COLL_TEST_SEALED, 0, 5, 1, COLL_TEST_ACCOUNT, 3, false},
    };
    for (const auto& c : cases) {
        CCollectionMgr mgr(m_player);
        Store(&mgr, c.collection, CollTestSlot(c.slot, c.stored));
        EXPECT_EQ(
            mgr.CanRemoveFromCollection(Collection(c.collection), c.slot, c.quantity, c.locationType, c.locationIndex),
            c.can)
            << c.collection << " " << c.slot << " " << c.stored << " " << c.quantity << " " << c.locationIndex;
    }
    // A null player is allowed at construction. The slot holds 5 and only 1 is asked for, so the
    // missing character alone causes the refusal.
    CCollectionMgr ownerless(nullptr);
    Store(&ownerless, COLL_TEST_WARDROBE, {{0, 5}});
    EXPECT_FALSE(ownerless.CanRemoveFromCollection(Collection(COLL_TEST_WARDROBE), 0, 1, COLL_TEST_ACCOUNT, 3))
        << "no own character takes the items";
}

// An entry of 0 and no entry part ways here. For the unchecked collection an entry of 0 is enough,
// but a slot with no entry is refused; for the Wardrobe the entry of 0 is refused too. Deck slots
// are valid up to MINI_DECK_MAX_MINIPET_COUNT - 1.
TEST_F(ChCliCollectionTest, MovingToADeckNeedsAStoredMiniatureAndAnEmptyUsableDeckSlot) {
    const struct {
        uint32_t collection;
        uint32_t slot;
        int stored;
        uint32_t deckItem;
        uint32_t deckSlot;
        bool can;
    } cases[] = {
        {COLL_TEST_WARDROBE, 9, 2, COLL_TEST_DECK, 0, true},
        {COLL_TEST_WARDROBE, 9, 2, COLL_TEST_DECK, COLL_TEST_DECK_WISP_SLOT, false},  // held
        {COLL_TEST_WARDROBE, 9, 2, COLL_TEST_DECK, ConstItem::MINI_DECK_MAX_MINIPET_COUNT - 1, true},
        {COLL_TEST_WARDROBE, 9, 2, COLL_TEST_DECK, ConstItem::MINI_DECK_MAX_MINIPET_COUNT, false},
        {COLL_TEST_WARDROBE, 9, 0, COLL_TEST_DECK, 0, false},
        {COLL_TEST_BOUNDLESS, 9, 0, COLL_TEST_DECK, 0, true},
        {COLL_TEST_BOUNDLESS, 9, COLL_TEST_ABSENT, COLL_TEST_DECK, 0, false},
        {COLL_TEST_WARDROBE, 0, 2, COLL_TEST_DECK, 0, false},    // the tooth is no miniature
        {COLL_TEST_WARDROBE, 9, 2, COLL_TEST_BANNER, 0, false},  // no deck
        {COLL_TEST_SEALED, 9, 2, COLL_TEST_DECK, 0, false},
    };
    for (const auto& c : cases) {
        CCollectionMgr mgr(m_player);
        Store(&mgr, c.collection, CollTestSlot(c.slot, c.stored));
        EXPECT_EQ(mgr.CanMoveToMiniDeck(Collection(c.collection), c.slot, Item(c.deckItem), c.deckSlot), c.can)
            << c.collection << " " << c.slot << " " << c.stored << " " << c.deckItem << " " << c.deckSlot;
    }
}

// The slot needs room for just one more: 254 passes, 255 fails, and a missing entry counts as 0.
// The unchecked collection takes the miniature even at 255.
TEST_F(ChCliCollectionTest, MovingFromADeckNeedsTheDeckSlotToHoldTheCollectiblesMiniature) {
    // Fills deck slot 4 with a miniature other than the one slot 9 collects. Without it the slot 4
    // case would only repeat the empty slot case.
    Receive(CDemoMsgWriter(ITEM_MSG_RECV_MINI_DECK_MINIPET).Varint(COLL_TEST_DECK).Byte(4).Word(8));  // the moth
    const struct {
        uint32_t collection;
        uint32_t slot;
        int stored;
        uint32_t deckItem;
        uint32_t deckSlot;
        bool can;
    } cases[] = {
        {COLL_TEST_WARDROBE, 9, 1, COLL_TEST_DECK, COLL_TEST_DECK_WISP_SLOT, true},
        {COLL_TEST_WARDROBE, 9, COLL_TEST_ABSENT, COLL_TEST_DECK, COLL_TEST_DECK_WISP_SLOT, true},
        {COLL_TEST_WARDROBE, 9, 254, COLL_TEST_DECK, COLL_TEST_DECK_WISP_SLOT, true},
        {COLL_TEST_WARDROBE, 9, 255, COLL_TEST_DECK, COLL_TEST_DECK_WISP_SLOT, false},
        {COLL_TEST_BOUNDLESS, 9, 255, COLL_TEST_DECK, COLL_TEST_DECK_WISP_SLOT, true},
        {COLL_TEST_WARDROBE, 9, 1, COLL_TEST_DECK, 4, false},  // the moth
        {COLL_TEST_WARDROBE, 9, 1, COLL_TEST_DECK, 0, false},  // empty
        {COLL_TEST_WARDROBE, 9, 1, COLL_TEST_DECK, ConstItem::MINI_DECK_MAX_MINIPET_COUNT, false},
        {COLL_TEST_WARDROBE, 9, 1, COLL_TEST_WISP, COLL_TEST_DECK_WISP_SLOT, false},  // no deck
        {COLL_TEST_SEALED, 9, 1, COLL_TEST_DECK, COLL_TEST_DECK_WISP_SLOT, false},
    };
    for (const auto& c : cases) {
        CCollectionMgr mgr(m_player);
        Store(&mgr, c.collection, CollTestSlot(c.slot, c.stored));
        EXPECT_EQ(mgr.CanMoveFromMiniDeck(Collection(c.collection), c.slot, Item(c.deckItem), c.deckSlot), c.can)
            << c.collection << " " << c.slot << " " << c.stored << " " << c.deckItem << " " << c.deckSlot;
    }
}

// Each transfer sends what its check allows and its wire fields hold; a
// refused one sends nothing. Ids and slots up to 65535 pass.
TEST_F(ChCliCollectionTest, TransfersSendTheirRequestWithinTheWiresBounds) {
    CCollectionMgr mgr(m_player);
    // These counts set the limits of the cases below: adding 253 to slot 0 would make 256, taking
    // 4 from it exceeds the 3 stored, and slot 9 has one miniature to give to a deck.
    Store(&mgr, COLL_TEST_WARDROBE, {{0, 3}, {9, 1}});
    // Empty but stored, so that the checks pass and the wire bounds are what decides. An add of
    // 256 gets past the check only because this collection's counts are not checked.
    Store(&mgr, COLL_TEST_BOUNDLESS, {});
    Store(&mgr, COLL_TEST_EDGE, {});
    Store(&mgr, COLL_TEST_WIDE, {});
    const Content::ICollectionDef* wardrobe = Collection(COLL_TEST_WARDROBE);
    const uint32_t inventory = COLL_TEST_ACCOUNT;
    // A case expects an assertion for a null argument or a value too large for its field. A plain
    // refusal, such as a quantity of 0 or too little room, returns false without one.
    const struct {
        const char* what;
        // Held as a function so that the call runs inside the loop, after the recorder is cleared
        // and the assertion catcher is in place.
        std::function<bool()> transfer;
        const char* sent;      // null: nothing
        const char* asserted;  // null: no assertion
    } cases[] = {
        {"add", [&] { return mgr.AddToCollection(wardrobe, 0, Item(COLL_TEST_TOOTH), 5); }, "add 1 0 12 5", nullptr},
        {"add nothing", [&] { return mgr.AddToCollection(wardrobe, 0, Item(COLL_TEST_TOOTH), 0); }, nullptr, nullptr},
        {"add past the room", [&] { return mgr.AddToCollection(wardrobe, 0, Item(COLL_TEST_TOOTH), 253); }, nullptr,
         nullptr},
        {"add past a byte",
         [&] { return mgr.AddToCollection(Collection(COLL_TEST_BOUNDLESS), 0, Item(COLL_TEST_TOOTH), 256); }, nullptr,
         "quantity <= MAX_BYTE"},
        {"add at the edge",
         [&] { return mgr.AddToCollection(Collection(COLL_TEST_EDGE), 65535, Item(COLL_TEST_TOOTH), 1); },
         "add 65535 65535 12 1", nullptr},
        {"add past the id's word",
         [&] { return mgr.AddToCollection(Collection(COLL_TEST_WIDE), 0, Item(COLL_TEST_TOOTH), 1); }, nullptr,
         "targetCollectionId <= MAX_WORD"},
        {"add past the slot's word", [&] { return mgr.AddToCollection(wardrobe, 70000, Item(COLL_TEST_TOOTH), 1); },
         nullptr, "targetCollectibleId <= MAX_WORD"},
        {"add no item", [&] { return mgr.AddToCollection(wardrobe, 0, nullptr, 1); }, nullptr, "collectibleItem"},
        {"add to no collection", [&] { return mgr.AddToCollection(nullptr, 0, Item(COLL_TEST_TOOTH), 1); }, nullptr,
         "targetCollection"},
        {"remove", [&] { return mgr.RemoveFromCollection(wardrobe, 0, 2, inventory, 7); }, "remove 1 0 4 7 2", nullptr},
        {"remove more than stored", [&] { return mgr.RemoveFromCollection(wardrobe, 0, 4, inventory, 7); }, nullptr,
         nullptr},
        {"remove from no collection", [&] { return mgr.RemoveFromCollection(nullptr, 0, 1, inventory, 7); }, nullptr,
         "sourceCollection"},
        {"to a deck", [&] { return mgr.MoveToMiniDeck(wardrobe, 9, Item(COLL_TEST_DECK), 0); }, "to-deck 1 9 14 0",
         nullptr},
        {"to no deck", [&] { return mgr.MoveToMiniDeck(wardrobe, 9, nullptr, 0); }, nullptr, "targetMiniDeck"},
        {"from a deck",
         [&] { return mgr.MoveFromMiniDeck(wardrobe, 9, Item(COLL_TEST_DECK), COLL_TEST_DECK_WISP_SLOT); },
         "from-deck 1 9 14 3", nullptr},
        {"from no deck", [&] { return mgr.MoveFromMiniDeck(wardrobe, 9, nullptr, 0); }, nullptr, "sourceMiniDeck"},
    };
    // The cases share one manager and do not disturb each other, because a transfer that is sent
    // leaves the stored counts alone.
    for (const auto& c : cases) {
        m_requests.sent.clear();
        CAssertCatcher asserts;
        // The result has to agree with the recorder: true exactly when a request is expected.
        EXPECT_EQ(c.transfer(), c.sent != nullptr) << c.what;
        // Compares the whole list, so a second request or an unexpected one fails as well.
        EXPECT_EQ(m_requests.sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(asserts.Texts(), c.asserted ? std::vector<std::string>{c.asserted} : std::vector<std::string>{})
            << c.what;
    }
    // An add of 5 and a removal of 2 have been sent for this slot by now, and the count is still
    // the one first stored.
    EXPECT_EQ(mgr.GetCollectibleCount(COLL_TEST_WARDROBE, 0), 3u) << "the server answers with the new count";
}

// The k-th set bit of the words takes the k-th count; what does not pair
// up is logged and the pairs that did are kept.
TEST_F(ChCliCollectionTest, AWholeCollectionPairsSetBitsWithCounts) {
    // In the first case 0x15 sets bits 0, 2 and 4, and 0x8 in the second word sets bit 3, which is
    // slot 32 + 3 = 35. The counts 5, 0, 7 and 9 therefore go to slots 0, 2, 4 and 35. In the
    // second case the zero word between the others still takes up slots 32 to 63, so the last bit
    // is slot 64.
    const struct {
        std::vector<uint32_t> words;
        std::vector<uint8_t> counts;
        CollTestSlots slots;  // the non-zero ones
        // Counts entries, zero ones included, so it can exceed the number of slots listed: the
        // first case has 4 entries and 3 non-zero counts.
        uint32_t size;
        const char16_t* error;  // null: none
    } cases[] = {
        {{0x15, 0x8}, {5, 0, 7, 9}, {{0, 5}, {4, 7}, {35, 9}}, 4, nullptr},
        {{0x80000000u, 0, 0x1}, {4, 6}, {{31, 4}, {64, 6}}, 2, nullptr},
        {{0x7}, {1, 2}, {{0, 1}, {1, 2}}, 2, u"Collection 1: more slots than counts, the rest stays empty"},
        {{0x1}, {1, 2, 3}, {{0, 1}}, 1, u"Collection 1: 2 counts without a slot"},
        {{}, {}, {}, 0, nullptr},
    };
    for (const auto& c : cases) {
        CCollectionMgr mgr(m_player);
        CLogCatcher log;
        // Called directly because Store builds one count per set bit and so cannot produce a
        // mismatch.
        mgr.AddCollection(COLL_TEST_WARDROBE, c.words.data(), uint32_t(c.words.size()), c.counts.data(),
                          uint32_t(c.counts.size()));
        EXPECT_EQ(Stored(mgr, COLL_TEST_WARDROBE), c.slots) << c.counts.size();
        EXPECT_EQ(mgr.GetCollectionSize(COLL_TEST_WARDROBE), c.size) << c.counts.size();
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  c.error ? std::vector<std::u16string>{c.error} : std::vector<std::u16string>{})
            << c.counts.size();
        // The walk starts at 0 and must find the collection even in the last case, which sends no
        // words and no counts.
        uint32_t iterator = 0;
        EXPECT_EQ(mgr.GetNextCollection(&iterator), Collection(COLL_TEST_WARDROBE)) << "stored, even empty";
    }
}

TEST_F(ChCliCollectionTest, ACollectionSentAgainReplacesTheStoredOne) {
    CCollectionMgr mgr(m_player);
    Store(&mgr, COLL_TEST_WARDROBE, {{0, 3}, {4, 1}});
    // Created after the first Store, so it sees only what the second one logs.
    CLogCatcher log;
    // Leaves out slot 0, which shows that the new collection is not merged into the old: slot 0
    // must be gone and the size must drop to 1.
    Store(&mgr, COLL_TEST_WARDROBE, {{4, 2}});
    EXPECT_EQ(Stored(mgr, COLL_TEST_WARDROBE), (CollTestSlots{{4, 2}}));
    EXPECT_EQ(mgr.GetCollectionSize(COLL_TEST_WARDROBE), 1u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Collection 1 sent again: the stored one is replaced"});
}

// A count of 0 removes the slot's entry; every count the server sends is
// told, unchanged ones too, once per listener however often it was added.
TEST_F(ChCliCollectionTest, ASlotsCountFromTheServerIsStoredAndTold) {
    CCollectionMgr mgr(m_player);
    CCollTestListener listener;
    mgr.AddNotify(&listener);
    mgr.AddNotify(&listener);
    Store(&mgr, COLL_TEST_WARDROBE, {{0, 3}, {4, 1}});
    // Storing does not depend on content: this id has no definition, yet its counts are kept and
    // can be read.
    Store(&mgr, COLL_TEST_UNKNOWN, {{0, 1}});
    // The listener's first line comes from here, since the two Store calls above tell it nothing.
    // The entry goes away, so the size falls from 2 to 1.
    mgr.SetCollectibleCount(COLL_TEST_WARDROBE, 0, 0);
    EXPECT_EQ(mgr.GetCollectibleCount(COLL_TEST_WARDROBE, 0), 0u);
    EXPECT_EQ(mgr.GetCollectionSize(COLL_TEST_WARDROBE), 1u);
    // The count is 1 already; the listener still gets "1 4 1 1" and the size stays the same.
    mgr.SetCollectibleCount(COLL_TEST_WARDROBE, 4, 1);
    // Slot 5 has no collectible in the Wardrobe, but the count is stored all the same and told as
    // "1 none 0 7". The previous count of a slot without an entry is 0.
    mgr.SetCollectibleCount(COLL_TEST_WARDROBE, 5, 7);
    EXPECT_EQ(mgr.GetCollectionSize(COLL_TEST_WARDROBE), 2u);
    mgr.SetCollectibleCount(COLL_TEST_WARDROBE, 9, 255);
    mgr.SetCollectibleCount(COLL_TEST_BOUNDLESS, 0, 4);  // not stored: ignored
    mgr.SetCollectibleCount(COLL_TEST_UNKNOWN, 0, 6);    // stored, but content lacks it: not told
    EXPECT_EQ(mgr.GetCollectibleCount(COLL_TEST_BOUNDLESS, 0), 0u);
    EXPECT_EQ(mgr.GetCollectionSize(COLL_TEST_BOUNDLESS), 0u);
    EXPECT_EQ(mgr.GetCollectibleCount(COLL_TEST_UNKNOWN, 0), 6u);
    EXPECT_EQ(Stored(mgr, COLL_TEST_WARDROBE), (CollTestSlots{{4, 1}, {5, 7}, {9, 255}}));
    // Four lines for six calls, each written once although the listener was added twice.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"1 0 3 0", "1 4 1 1", "1 none 0 7", "1 9 0 255"}));
    // One removal is enough after two adds. It is also needed before the manager dies, as its
    // destructor asserts that no listener is left.
    mgr.RemoveNotify(&listener);
    mgr.SetCollectibleCount(COLL_TEST_WARDROBE, 4, 2);
    EXPECT_EQ(listener.log.size(), 4u) << "removed";
}

// Stored ids whose definition content lacks are passed over; past the
// end the iterator stays where it is.
TEST_F(ChCliCollectionTest, TheCollectionsAreWalkedByIterator) {
    CCollectionMgr mgr(m_player);
    // Four collections are stored, and the one without a definition must not end the walk early or
    // show up in it.
    for (uint32_t dataId : {COLL_TEST_WARDROBE, COLL_TEST_UNKNOWN, COLL_TEST_SEALED, COLL_TEST_BOUNDLESS})
        Store(&mgr, dataId, {{0, 1}});
    std::vector<uint32_t> walked;
    uint32_t iterator = 0;
    while (const Content::ICollectionDef* def = mgr.GetNextCollection(&iterator)) {
        walked.push_back(def->GetDataId());
        // Stops the loop if the iterator ever fails to advance, which would otherwise make the
        // test run forever.
        ASSERT_LE(walked.size(), 3u);
    }
    // The order in which stored collections come out is not part of the contract, so the ids are
    // sorted before the comparison.
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, (std::vector<uint32_t>{COLL_TEST_WARDROBE, COLL_TEST_SEALED, COLL_TEST_BOUNDLESS}));
    const uint32_t end = iterator;
    EXPECT_EQ(mgr.GetNextCollection(&iterator), nullptr);
    EXPECT_EQ(iterator, end);
    // An iterator far beyond the stored range must give null and stay untouched too, not just one
    // that stopped at the end.
    iterator = 1000000;
    EXPECT_EQ(mgr.GetNextCollection(&iterator), nullptr);
    EXPECT_EQ(iterator, 1000000u);
}

// The listener and the catcher are declared outside the inner block, so both outlive the manager
// and the assertion its destructor raises is caught.
TEST_F(ChCliCollectionTest, AListenerLeftBehindIsReported) {
    CCollTestListener listener;
    CAssertCatcher asserts;
    {
        // No player is needed, because adding a listener and destroying the manager do not use it.
        CCollectionMgr mgr(nullptr);
        mgr.AddNotify(&listener);
    }
    // The caught text is the asserted condition as it is spelled in the destructor, so renaming
    // that member or rewording the condition changes this expectation.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_notify.IsEmpty()"});
}

}  // namespace
}  // namespace CharClient
