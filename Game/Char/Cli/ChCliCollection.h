#pragma once
// The collection manager of a player: the client's copy of the account's
// collections. For each collection the server sent (by the collection
// definition's data id) it keeps how many items lie in each collectible
// slot, at most 255 each; a slot without an entry holds none. The server
// sends a whole collection, then one slot count at a time; nothing removes
// a collection while the player lives.
//
// Before a transfer is asked for, its check runs here: putting an item of
// the inventory into a collection, taking items out into the inventory,
// and moving miniatures between a collection and a mini-deck item. A
// transfer sends its request only when its check passes and changes no
// count by itself: the server answers with the slot's new count. Client
// context thread only.

#include "Core/Collections/Dictionary.h"
#include "Core/Collections/TagList.h"

#include <cstdint>

namespace Content {
class ICollectible;
class ICollectionDef;
}  // namespace Content

namespace ItemClient {
class IItem;
}

namespace CharClient {

class ICollectionMgr;
class IPlayer;

enum : uint32_t {
    // A slot holds at most this many items.
    COLLECTION_COUNT_MAX = 255,
    // Collection definition flags: bit 0, the collection takes no
    // transfers at all; bit 1, counts are not checked (no 255 limit on
    // adding, no stored count needed to take out or move to a deck).
    COLLECTION_FLAG_DISABLED = 0x1,
    COLLECTION_FLAG_UNCOUNTED = 0x2,
    // Ids and slots travel as words, counts and deck slots as bytes.
    COLLECTION_WIRE_WORD_MAX = 0xFFFF,
    COLLECTION_WIRE_BYTE_MAX = 0xFF,
};

// Listeners of the collection manager.
class ICollectionMgrNotify {
public:
    // A slot's count came from the server, also when it did not change.
    // collectible: the definition's collectible at the slot, null when it
    // has none there.
    virtual void OnCollectibleCountChanged(ICollectionMgr* collectionMgr, const Content::ICollectionDef* collectionDef,
                                           const Content::ICollectible* collectible, uint8_t previousCount,
                                           uint8_t newCount) = 0;

protected:
    ~ICollectionMgrNotify() = default;
};

class ICollectionMgr {
public:
    // The next stored collection's definition from *iterator (start with
    // 0), which the call advances; null when none is left (the iterator
    // is then unchanged). A stored id whose definition content lacks is
    // skipped.
    virtual const Content::ICollectionDef* GetNextCollection(uint32_t* iterator) const = 0;
    // The checks: false for a collection that takes no transfers, one the
    // server has not sent, or a transfer the counts or items do not allow;
    // a null definition or item is the caller's error (asserted).
    //
    // item: of the inventory, its definition the slot's collectible's item;
    // the slot's count plus quantity stays within COLLECTION_COUNT_MAX.
    virtual bool CanAddToCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                    ItemClient::IItem* item, uint32_t quantity) const = 0;
    // The slot holds at least quantity, and the inventory of the player's
    // own character accepts them at (locationType, locationIndex).
    virtual bool CanRemoveFromCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                         uint32_t quantity, uint32_t locationType, uint32_t locationIndex) const = 0;
    // The deck slot holds the miniature of the slot's collectible, and the
    // slot is not full.
    virtual bool CanMoveFromMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                     ItemClient::IItem* deckItem, uint32_t deckSlotIndex) const = 0;
    // The slot's collectible is a miniature the slot holds, and the deck
    // slot is usable and empty.
    virtual bool CanMoveToMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                   ItemClient::IItem* deckItem, uint32_t deckSlotIndex) const = 0;
    // 0 when the collection or the slot is not stored.
    virtual uint8_t GetCollectibleCount(uint32_t collectionDataId, uint32_t slotIndex) const = 0;
    // The slots stored for the collection; 0 when it is not stored.
    virtual uint32_t GetCollectionSize(uint32_t collectionDataId) const = 0;
    // The transfers: each runs its check with the same arguments and, when
    // it passes and the values fit their wire fields (ids and slots words,
    // quantities and deck slots bytes, a quantity of at least 1), sends its
    // request. True when the request was sent.
    virtual bool AddToCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                 ItemClient::IItem* item, uint32_t quantity) = 0;
    virtual bool RemoveFromCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                      uint32_t quantity, uint32_t locationType, uint32_t locationIndex) = 0;
    virtual bool MoveFromMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                  ItemClient::IItem* deckItem, uint32_t deckSlotIndex) = 0;
    virtual bool MoveToMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                                ItemClient::IItem* deckItem, uint32_t deckSlotIndex) = 0;
    // A listener is listed once, at the tail, however often it is added.
    virtual void AddNotify(ICollectionMgrNotify* notify) = 0;
    virtual void RemoveNotify(ICollectionMgrNotify* notify) = 0;

protected:
    ~ICollectionMgr() = default;
};

// Where the collection managers send their requests; each answers whether
// it was queued. The manager has checked the values' wire bounds.
class ICollectionRequests {
public:
    // Request 20.
    virtual bool SendAddToCollection(uint16_t collectionId, uint16_t slotIndex, uint32_t itemId, uint8_t quantity) = 0;
    // Request 21.
    virtual bool SendRemoveFromCollection(uint16_t collectionId, uint16_t slotIndex, uint8_t locationType,
                                          uint16_t locationIndex, uint8_t quantity) = 0;
    // Request 162.
    virtual bool SendMoveFromMiniDeck(uint16_t collectionId, uint16_t slotIndex, uint32_t deckItemId,
                                      uint8_t deckSlotIndex) = 0;
    // Request 163.
    virtual bool SendMoveToMiniDeck(uint16_t collectionId, uint16_t slotIndex, uint32_t deckItemId,
                                    uint8_t deckSlotIndex) = 0;

protected:
    ~ICollectionRequests() = default;
};

class CCollectionMgr final : public ICollectionMgr {
public:
    // The player owns the manager; its own character's inventory takes
    // what comes out of a collection.
    explicit CCollectionMgr(IPlayer* player) : m_player(player) {}
    // Every listener must have removed itself (asserted).
    ~CCollectionMgr();
    CCollectionMgr(const CCollectionMgr&) = delete;
    CCollectionMgr& operator=(const CCollectionMgr&) = delete;

    // ICollectionMgr
    const Content::ICollectionDef* GetNextCollection(uint32_t* iterator) const override;
    bool CanAddToCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex, ItemClient::IItem* item,
                            uint32_t quantity) const override;
    bool CanRemoveFromCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex, uint32_t quantity,
                                 uint32_t locationType, uint32_t locationIndex) const override;
    bool CanMoveFromMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                             ItemClient::IItem* deckItem, uint32_t deckSlotIndex) const override;
    bool CanMoveToMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex,
                           ItemClient::IItem* deckItem, uint32_t deckSlotIndex) const override;
    uint8_t GetCollectibleCount(uint32_t collectionDataId, uint32_t slotIndex) const override;
    uint32_t GetCollectionSize(uint32_t collectionDataId) const override;
    bool AddToCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex, ItemClient::IItem* item,
                         uint32_t quantity) override;
    bool RemoveFromCollection(const Content::ICollectionDef* collectionDef, uint32_t slotIndex, uint32_t quantity,
                              uint32_t locationType, uint32_t locationIndex) override;
    bool MoveFromMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex, ItemClient::IItem* deckItem,
                          uint32_t deckSlotIndex) override;
    bool MoveToMiniDeck(const Content::ICollectionDef* collectionDef, uint32_t slotIndex, ItemClient::IItem* deckItem,
                        uint32_t deckSlotIndex) override;
    void AddNotify(ICollectionMgrNotify* notify) override { m_notify.AddUnique(notify); }
    void RemoveNotify(ICollectionMgrNotify* notify) override { m_notify.RemoveTag(notify); }

    // The server's whole collection: the k-th set bit of the words (in
    // ascending slot order) takes the k-th count; a count of 0 is stored as
    // an entry. More set bits than counts, or counts left over, are logged
    // at Error and the pairs that matched are kept. A collection sent again
    // replaces the stored one (logged at Error). No listener is told.
    void AddCollection(uint32_t collectionDataId, const uint32_t* slotWords, uint32_t wordCount, const uint8_t* counts,
                       uint32_t countCount);
    // The server's count of one slot: 0 removes the slot's entry. Ignored
    // for a collection not stored; the listeners are told when content has
    // the collection's definition.
    void SetCollectibleCount(uint32_t collectionDataId, uint32_t slotIndex, uint8_t count);

private:
    using TSlotCounts = TDictionary<uint32_t, uint8_t>;

    TSlotCounts* FindCollection(uint32_t collectionDataId) const;
    // The stored collection of a definition that takes transfers; null
    // otherwise (a null definition is asserted with nullText).
    TSlotCounts* TransferCollection(const Content::ICollectionDef* collectionDef, const char* nullText) const;

    // The dictionary's look-ups allocate its table at first use.
    mutable TDictionary<uint32_t, TSlotCounts*> m_collections;
    TTagList<ICollectionMgrNotify> m_notify;
    IPlayer* m_player;
};

// How many of quantity one deposit into the slot can take: at most what a
// request's byte holds and, unless the collection's counts are not
// checked, the slot's room; 0 when the deposit check refuses even one.
uint32_t ChCliCollectionAddableCount(const ICollectionMgr& mgr, const Content::ICollectionDef* collectionDef,
                                     uint32_t slotIndex, ItemClient::IItem* item, uint32_t quantity);

}  // namespace CharClient

// Where the collection managers send their requests: null (the start) is
// the character protocol on the game connection.
void ChCliCollectionMgrSetRequests(CharClient::ICollectionRequests* requests);
