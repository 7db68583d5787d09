// The collection manager of a player.

#include "Game/Char/Cli/ChCliCollection.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <algorithm>
#include <bit>

namespace CharClient {

namespace {

// The requests as character messages on the game connection.
class CCollectionProtocolRequests final : public ICollectionRequests {
public:
    // The four senders only pack their arguments in message order and pass on the result of
    // ChCliMsgSend. The parameters already have their wire widths, so the range checks have to
    // happen in the caller, before its casts.
    bool SendAddToCollection(uint16_t collectionId, uint16_t slotIndex, uint32_t itemId, uint8_t quantity) override {
        return ChCliMsgSend(ChMsgSendCollectionDeposit{{collectionId, slotIndex, itemId, quantity}});
    }
    bool SendRemoveFromCollection(uint16_t collectionId, uint16_t slotIndex, uint8_t locationType,
                                  uint16_t locationIndex, uint8_t quantity) override {
        return ChCliMsgSend(
            ChMsgSendCollectionWithdraw{{collectionId, slotIndex, locationType, locationIndex, quantity}});
    }
    bool SendMoveFromMiniDeck(uint16_t collectionId, uint16_t slotIndex, uint32_t deckItemId,
                              uint8_t deckSlotIndex) override {
        return ChCliMsgSend(ChMsgSendCollectionFromDeck{{collectionId, slotIndex, deckItemId, deckSlotIndex}});
    }
    bool SendMoveToMiniDeck(uint16_t collectionId, uint16_t slotIndex, uint32_t deckItemId,
                            uint8_t deckSlotIndex) override {
        return ChCliMsgSend(ChMsgSendCollectionToDeck{{collectionId, slotIndex, deckItemId, deckSlotIndex}});
    }
};

CCollectionProtocolRequests s_collectionProtocolRequests;
// The sends of the manager go through this pointer. It starts at the protocol object and
// ChCliCollectionMgrSetRequests swaps null for that same object, so it can be used without a null
// check.
ICollectionRequests* s_collectionRequests = &s_collectionProtocolRequests;

// A value's wire bound: asserted with its text, and false when broken.
bool ChCollectionHolds(bool holds, const char* text) {
    // The result is returned as well as asserted, so that the && chains of the callers stop before
    // a narrowing cast if execution goes on past the assert.
    ASSERTMSG(holds, text);
    return holds;
}

// The collection's id and the slot travel as words.
bool ChCollectionIdsFit(const Content::ICollectionDef* collectionDef, uint32_t slotIndex, const char* idText,
                        const char* slotText) {
    // Dereferences the definition, so it may only run after a Can... check has ruled out null. A
    // failing id ends the test before the slot is looked at, so at most one of the two texts is
    // asserted.
    return ChCollectionHolds(collectionDef->GetDataId() <= COLLECTION_WIRE_WORD_MAX, idText) &&
           ChCollectionHolds(slotIndex <= COLLECTION_WIRE_WORD_MAX, slotText);
}

// A transfer of nothing is not asked for; more than a byte holds is the
// caller's error.
bool ChCollectionQuantityFits(uint32_t quantity) {
    // A quantity of 0 fails quietly, while one that is too large also asserts.
    return quantity != 0 && ChCollectionHolds(quantity <= COLLECTION_WIRE_BYTE_MAX, "quantity <= MAX_BYTE");
}

// In such a collection the stored number does not limit a transfer: adding skips the maximum,
// removing skips the stock, and a stored count of 0 can still go into a deck.
bool ChCollectionUncounted(const Content::ICollectionDef* collectionDef) {
    return (collectionDef->GetFlags() & COLLECTION_FLAG_UNCOUNTED) != 0;
}

// The definition's collectible at a slot; a slot past the definition's
// index range has none.
const Content::ICollectible* ChCollectionCollectible(const Content::ICollectionDef* collectionDef, uint32_t slotIndex) {
    // The lookup takes a signed index. Without the bound a slot such as 0x80000000 would turn
    // negative in the cast. A null definition gives null as well, so callers need not test it
    // first.
    return collectionDef && slotIndex <= uint32_t(INT32_MAX)
               ? collectionDef->GetCollectibleBySlotIndex(int32_t(slotIndex))
               : nullptr;
}

const Content::IItemDef* ChCollectionItemAt(const Content::ICollectionDef* collectionDef, uint32_t slotIndex) {
    const Content::ICollectible* collectible = ChCollectionCollectible(collectionDef, slotIndex);
    return collectible ? collectible->GetItem() : nullptr;
}

// The deck part of an item whose definition is a mini deck.
ItemClient::IItemMiniDeck* ChCollectionDeckOf(ItemClient::IItem* deckItem) {
    // The item must not be null; both callers test it before they get here. The definition may be
    // null and then gives no deck.
    const Content::IItemDef* def = deckItem->GetDef();
    return def && def->GetItemType() == Content::ITEM_TYPE_MINI_DECK ? deckItem->GetItemMiniDeck() : nullptr;
}

// Whether the deck has the slot; *held: its miniature, null when empty.
bool ChCollectionDeckSlot(const ItemClient::IItemMiniDeck* deck, uint32_t deckSlotIndex,
                          const Content::IMinipetDef** held) {
    // On false *held is left untouched, so callers set it to null beforehand and read it only
    // after a true result.
    if (deckSlotIndex >= ConstItem::MINI_DECK_MAX_MINIPET_COUNT)
        return false;
    *held = deck->GetMinipet(deckSlotIndex);
    return true;
}

// Stores the k-th set bit's slot (bit i of word w is slot 32 * w + i) with
// the k-th count; what does not pair up is logged.
void ChCollectionPairSlots(TDictionary<uint32_t, uint8_t>* slots, uint32_t collectionDataId,
                           const uint32_t* slotWords, uint32_t wordCount, const uint8_t* counts, uint32_t countCount) {
    // Runs on across the words, since the counts form one list for the whole bit field. With words
    // {0x5, 0x1} and counts {3, 7, 2}, slot 0 gets 3, slot 2 gets 7 and slot 32 gets 2.
    uint32_t next = 0;
    for (uint32_t word = 0; word < wordCount; ++word) {
        // bits &= bits - 1 clears the lowest set bit, so 0b1100 becomes 0b1000 and then 0. The
        // slots come in ascending order, and a word of 0 is passed over.
        for (uint32_t bits = slotWords[word]; bits; bits &= bits - 1) {
            // Tested before counts[next] is read, which keeps the read inside the array, also when
            // countCount is 0. The slots paired so far stay stored.
            if (next == countCount) {
                LogMsg(LOG_SEVERITY_ERROR, "Collection %u: more slots than counts, the rest stays empty",
                       collectionDataId);
                return;
            }
            // A count of 0 is stored as an entry too. CanMoveToMiniDeck tells such an entry from a
            // slot without one, and GetCollectionSize includes it.
            slots->Set(32 * word + uint32_t(std::countr_zero(bits)), counts[next++]);
        }
    }
    if (next != countCount)
        LogMsg(LOG_SEVERITY_ERROR, "Collection %u: %u counts without a slot", collectionDataId, countCount - next);
}

}  // namespace

// Listeners should have left by now; those still registered are taken off after the assert. The
// dictionary holds plain pointers to the slot tables, which the manager owns, so each used place
// has to be deleted by hand.
CCollectionMgr::~CCollectionMgr() {
    ASSERTMSG(m_notify.IsEmpty(), "m_notify.IsEmpty()");
    m_notify.ForEach([this](ICollectionMgrNotify* notify) { m_notify.RemoveTag(notify); });
    for (unsigned index = 0; index < m_collections.Capacity(); ++index) {
        if (m_collections.IsUsed(index))
            delete m_collections.ValueAt(index);
    }
}

// Null means that no table is stored for the collection. The table stays the manager's own, and a
// pointer to it is good only until AddCollection replaces that collection.
CCollectionMgr::TSlotCounts* CCollectionMgr::FindCollection(uint32_t collectionDataId) const {
    TSlotCounts* const* found = m_collections.Find(collectionDataId);
    return found ? *found : nullptr;
}

// The common gate of the four Can... checks. Null, disabled and unstored collections all give
// null, but only a null definition asserts, with the caller's text. A result that is not null
// therefore also proves that collectionDef may be dereferenced.
CCollectionMgr::TSlotCounts* CCollectionMgr::TransferCollection(const Content::ICollectionDef* collectionDef,
                                                                const char* nullText) const {
    ASSERTMSG(collectionDef, nullText);
    if (!collectionDef || (collectionDef->GetFlags() & COLLECTION_FLAG_DISABLED))
        return nullptr;
    return FindCollection(collectionDef->GetDataId());
}

// The iterator is a place in the dictionary's storage, to be started at 0. With places 2 and 5
// used, the first call returns the definition at 2 and leaves 3, the second returns the one at 5
// and leaves 6, and the third returns null. A null result leaves the iterator as it was.
const Content::ICollectionDef* CCollectionMgr::GetNextCollection(uint32_t* iterator) const {
    const Content::CContext* content = CnContextGet();
    for (uint32_t index = *iterator; content && index < m_collections.Capacity(); ++index) {
        if (!m_collections.IsUsed(index))
            continue;
        // A stored collection without a definition in the content is passed over and does not end
        // the walk.
        if (const Content::ICollectionDef* def = content->GetCollection(m_collections.KeyAt(index))) {
            *iterator = index + 1;
            return def;
        }
    }
    return nullptr;
}

bool CCollectionMgr::CanAddToCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                        ItemClient::IItem* item, uint32_t quantity) const {
    const TSlotCounts* slots = TransferCollection(collectionDef, "targetCollection");
    if (!slots)
        return false;
    ASSERTMSG(item, "collectibleItem");
    const Content::IItemDef* itemDef = ChCollectionItemAt(collectionDef, slotIndex);
    // The definitions are compared by pointer: the item must be exactly the one the slot collects.
    if (!item || !itemDef || item->GetDef() != itemDef)
        return false;
    // The sum is made in 64 bits because quantity is not bounded yet. In 32 bits a stored 1 plus
    // 0xFFFFFFFF would wrap to 0 and pass.
    return ChCollectionUncounted(collectionDef) ||
           uint64_t(GetCollectibleCount(collectionDef->GetDataId(), slotIndex)) + quantity <= COLLECTION_COUNT_MAX;
}

bool CCollectionMgr::CanRemoveFromCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                             uint32_t quantity, uint32_t locationType, uint32_t locationIndex) const {
    TSlotCounts* slots = TransferCollection(collectionDef, "sourceCollection");
    const Content::IItemDef* itemDef = ChCollectionItemAt(collectionDef, slotIndex);
    if (!slots || !itemDef)
        return false;
    // A counted collection must hold at least the quantity asked for. An uncounted one passes even
    // without an entry for the slot.
    if (!ChCollectionUncounted(collectionDef)) {
        const uint8_t* stored = slots->Find(slotIndex);
        if (!stored || *stored < quantity)
            return false;
    }
    // The destination is judged by the inventory of the player's own character. Without a player,
    // character or inventory nothing can be taken out.
    CCharacter* own = m_player ? m_player->GetOwnedCharacter() : nullptr;
    const CInventory* inventory = own ? own->GetInventory() : nullptr;
    return inventory && inventory->CanAddItemToSlot(itemDef, quantity, locationType, locationIndex);
}

bool CCollectionMgr::CanMoveFromMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                         ItemClient::IItem* deckItem, uint32_t deckSlotIndex) const {
    if (!TransferCollection(collectionDef, "targetCollection"))
        return false;
    ASSERTMSG(deckItem, "sourceMiniDeck");
    if (!deckItem)
        return false;
    // One miniature moves at a time, so a single free place is enough. The stored count matters
    // only for a counted collection.
    if (!ChCollectionUncounted(collectionDef) &&
        GetCollectibleCount(collectionDef->GetDataId(), slotIndex) >= COLLECTION_COUNT_MAX)
        return false;
    const Content::IItemDef* itemDef = ChCollectionItemAt(collectionDef, slotIndex);
    const ItemClient::IItemMiniDeck* deck = ChCollectionDeckOf(deckItem);
    const Content::IMinipetDef* held = nullptr;
    // The order matters: the deck slot is looked up only with a deck at hand, and held is
    // dereferenced only once it is known to be filled. The miniature in it must belong to the very
    // item this slot collects.
    return itemDef && deck && ChCollectionDeckSlot(deck, deckSlotIndex, &held) && held && held->GetItem() == itemDef;
}

bool CCollectionMgr::CanMoveToMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                       ItemClient::IItem* deckItem, uint32_t deckSlotIndex) const {
    TSlotCounts* slots = TransferCollection(collectionDef, "sourceCollection");
    if (!slots)
        return false;
    ASSERTMSG(deckItem, "targetMiniDeck");
    const Content::IItemDef* itemDef = ChCollectionItemAt(collectionDef, slotIndex);
    if (!deckItem || !itemDef || itemDef->GetItemType() != Content::ITEM_TYPE_MINIPET)
        return false;
    const uint8_t* stored = slots->Find(slotIndex);
    // The slot needs an entry even in an uncounted collection; there an entry of 0 is enough,
    // while a counted one needs at least 1.
    if (!stored || (*stored == 0 && !ChCollectionUncounted(collectionDef)))
        return false;
    const ItemClient::IItemMiniDeck* deck = ChCollectionDeckOf(deckItem);
    const Content::IMinipetDef* held = nullptr;
    // The opposite of CanMoveFromMiniDeck: here the deck slot has to exist and be empty.
    return deck && ChCollectionDeckSlot(deck, deckSlotIndex, &held) && !held;
}

// Returns 0 for an unstored collection, for a slot without an entry and for an entry of 0 alike.
// Code that must tell these apart reads the table itself, as CanMoveToMiniDeck does.
uint8_t CCollectionMgr::GetCollectibleCount(uint32_t collectionDataId, uint32_t slotIndex) const {
    TSlotCounts* slots = FindCollection(collectionDataId);
    const uint8_t* count = slots ? slots->Find(slotIndex) : nullptr;
    return count ? *count : 0;
}

// The number of slots with an entry, not the sum of their counts: slots holding 3 and 7 give 2.
uint32_t CCollectionMgr::GetCollectionSize(uint32_t collectionDataId) const {
    const TSlotCounts* slots = FindCollection(collectionDataId);
    return slots ? slots->Count() : 0;
}

bool CCollectionMgr::AddToCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                     ItemClient::IItem* item, uint32_t quantity) {
    // CanAddToCollection has to come first, as it rules out the null definition and item that the
    // later terms dereference. The range checks then come before the casts, which would otherwise
    // cut the values silently. The stored count is not touched here; it changes through
    // SetCollectibleCount.
    return CanAddToCollection(collectionDef, slotIndex, item, quantity) &&
           ChCollectionIdsFit(collectionDef, slotIndex, "targetCollectionId <= MAX_WORD",
                              "targetCollectibleId <= MAX_WORD") &&
           ChCollectionQuantityFits(quantity) &&
           s_collectionRequests->SendAddToCollection(uint16_t(collectionDef->GetDataId()), uint16_t(slotIndex),
                                                     item->GetId(), uint8_t(quantity));
}

bool CCollectionMgr::RemoveFromCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                          uint32_t quantity, uint32_t locationType, uint32_t locationIndex) {
    // Same order as in AddToCollection, with the inventory location checked for its wire width as
    // well: the type travels as a byte and the index as a word. True means that the request was
    // sent, not that the items have moved.
    return CanRemoveFromCollection(collectionDef, slotIndex, quantity, locationType, locationIndex) &&
           ChCollectionIdsFit(collectionDef, slotIndex, "sourceCollectionId <= MAX_WORD",
                              "sourceCollectibleId <= MAX_WORD") &&
           ChCollectionQuantityFits(quantity) &&
           ChCollectionHolds(locationType <= COLLECTION_WIRE_BYTE_MAX, "locationType <= MAX_BYTE") &&
           ChCollectionHolds(locationIndex <= COLLECTION_WIRE_WORD_MAX, "destInventorySlot <= MAX_WORD") &&
           s_collectionRequests->SendRemoveFromCollection(uint16_t(collectionDef->GetDataId()), uint16_t(slotIndex),
                                                          uint8_t(locationType), uint16_t(locationIndex),
                                                          uint8_t(quantity));
}

bool CCollectionMgr::MoveFromMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                      ItemClient::IItem* deckItem, uint32_t deckSlotIndex) {
    // There is no quantity to check, as the request moves one miniature. The deck slot has already
    // been held below MINI_DECK_MAX_MINIPET_COUNT by CanMoveFromMiniDeck.
    return CanMoveFromMiniDeck(collectionDef, slotIndex, deckItem, deckSlotIndex) &&
           ChCollectionIdsFit(collectionDef, slotIndex, "targetCollectionId <= MAX_WORD",
                              "targetCollectibleId <= MAX_WORD") &&
           s_collectionRequests->SendMoveFromMiniDeck(uint16_t(collectionDef->GetDataId()), uint16_t(slotIndex),
                                                      deckItem->GetId(), uint8_t(deckSlotIndex));
}

bool CCollectionMgr::MoveToMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                    ItemClient::IItem* deckItem, uint32_t deckSlotIndex) {
    return CanMoveToMiniDeck(collectionDef, slotIndex, deckItem, deckSlotIndex) &&
           ChCollectionIdsFit(collectionDef, slotIndex, "sourceCollectionId <= MAX_WORD",
                              "sourceCollectibleId <= MAX_WORD") &&
           s_collectionRequests->SendMoveToMiniDeck(uint16_t(collectionDef->GetDataId()), uint16_t(slotIndex),
                                                    deckItem->GetId(), uint8_t(deckSlotIndex));
}

void CCollectionMgr::AddCollection(uint32_t collectionDataId, const uint32_t* slotWords, uint32_t wordCount,
                                   const uint8_t* counts, uint32_t countCount) {
    // The dictionary still holds the deleted pointer until Set below overwrites it, so no lookup
    // of this collection may come in between. The new table replaces the old one whole; counts are
    // not merged, and listeners are not told.
    if (TSlotCounts* stored = FindCollection(collectionDataId)) {
        LogMsg(LOG_SEVERITY_ERROR, "Collection %u sent again: the stored one is replaced", collectionDataId);
        delete stored;
    }
    // A missing array counts as empty, whatever length came with it. Set bits without counts then
    // end in the pairing's log line and an empty table, not in a read through null.
    if (!slotWords)
        wordCount = 0;
    if (!counts)
        countCount = 0;
    // Room for twice the counts (a message holds at most 255), at least the default.
    const uint32_t expected = std::min<uint32_t>(countCount, CH_MSG_COLLECTION_COUNTS_MAX);
    // The limit on expected affects only the room reserved here; the pairing below still gets the
    // full countCount. For 40 counts the table asks for 80 places, or the default if that is
    // larger.
    auto* slots = new TSlotCounts(std::max<uint32_t>(TSlotCounts::DEFAULT_CAPACITY, 2 * expected));
    m_collections.Set(collectionDataId, slots);
    ChCollectionPairSlots(slots, collectionDataId, slotWords, wordCount, counts, countCount);
}

void CCollectionMgr::SetCollectibleCount(uint32_t collectionDataId, uint32_t slotIndex, uint8_t count) {
    // A count for a collection that is not stored is dropped: only AddCollection creates tables.
    TSlotCounts* slots = FindCollection(collectionDataId);
    if (!slots)
        return;
    // Has to be read before the table changes, since the listeners are given both the old and the
    // new count.
    const uint8_t previous = GetCollectibleCount(collectionDataId, slotIndex);
    // A count of 0 removes the entry, so that GetCollectionSize goes down with it.
    if (count)
        slots->Set(slotIndex, count);
    else
        slots->Remove(slotIndex);
    const Content::CContext* content = CnContextGet();
    const Content::ICollectionDef* collectionDef = content ? content->GetCollection(collectionDataId) : nullptr;
    // The table is already up to date when the listeners run, so asking the manager gives them the
    // new count. They are called even if the count stayed the same, but not without a definition;
    // the collectible they get is null when the slot has none.
    if (collectionDef)
        m_notify.Notify5(&ICollectionMgrNotify::OnCollectibleCountChanged, static_cast<ICollectionMgr*>(this),
                         collectionDef, ChCollectionCollectible(collectionDef, slotIndex), previous, count);
}

uint32_t ChCliCollectionAddableCount(const ICollectionMgr& mgr, const Content::ICollectionDef* collectionDef,
                                     uint32_t slotIndex, ItemClient::IItem* item, uint32_t quantity) {
    // Asks for a single item to learn whether the slot takes this item at all. A yes also means
    // that the definition is not null and that a counted slot is below its maximum, so the
    // subtraction below cannot wrap.
    if (!quantity || !mgr.CanAddToCollection(collectionDef, slotIndex, item, 1))
        return 0;
    const uint32_t most = std::min<uint32_t>(quantity, COLLECTION_WIRE_BYTE_MAX);
    if (ChCollectionUncounted(collectionDef))
        return most;
    const uint32_t room = COLLECTION_COUNT_MAX - mgr.GetCollectibleCount(collectionDef->GetDataId(), slotIndex);
    // With 3 places left and 10 items offered the answer is 3; with 50 places left it is 10.
    return std::min(most, room);
}

}  // namespace CharClient

// Null brings back the protocol requests. The object is only pointed to, not owned, so it must
// outlive its use here or be replaced first. The setting is shared by all managers.
void ChCliCollectionMgrSetRequests(CharClient::ICollectionRequests* requests) {
    CharClient::s_collectionRequests = requests ? requests : &CharClient::s_collectionProtocolRequests;
}
