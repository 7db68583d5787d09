#pragma once
// The collection family of the character protocol: the server's two
// messages that feed the controlled player's collection manager, and the
// manager's four transfer requests. The handlers
// (ChCliMsgHandleCollection.cpp) call one operation of the manager each.
//
//   51 AddCollection(collection, slot bit words, counts)
//   50 SetCollectibleCount(collection, slot, count)
//   20 into a collection from the inventory
//   21 out of a collection into an inventory slot
//   162 from a mini deck's slot into a collection
//   163 from a collection into a mini deck's slot

#include "Game/Char/Cli/ChCliMsg.h"

enum : uint16_t {
    CH_MSG_RECV_COLLECTIBLE_COUNT = 50,
    CH_MSG_RECV_COLLECTION_ADD = 51,
};

// The collection manager's requests (the requests' number space).
enum : uint16_t {
    CH_MSG_SEND_COLLECTION_DEPOSIT = 20,
    CH_MSG_SEND_COLLECTION_WITHDRAW = 21,
    CH_MSG_SEND_COLLECTION_FROM_DECK = 162,
    CH_MSG_SEND_COLLECTION_TO_DECK = 163,
};

enum : uint32_t {
    // The lists of the whole-collection message.
    CH_MSG_COLLECTION_SLOT_WORDS_MAX = 32,
    CH_MSG_COLLECTION_COUNTS_MAX = 255,
};

namespace CharClient {

template <class Fields, uint16_t Id>
using TChMsgCollection = TChMsgRecv<Fields, Id, EMsgFamily::COLLECTION, EMsgTarget::CONTROLLED_PLAYER>;

struct ChMsgCollectionAddFields {
    uint16_t collectionId = 0;
    // Bit i of word w: slot 32 * w + i is stored, with the next count.
    std::vector<ChMsgVarintItem> slotWords;  // at most CH_MSG_COLLECTION_SLOT_WORDS_MAX
    std::vector<ChMsgByte> counts;           // at most CH_MSG_COLLECTION_COUNTS_MAX
    template <class V> void Visit(V& v) {
        v.Word(collectionId), v.List(slotWords, CH_MSG_COLLECTION_SLOT_WORDS_MAX),
            v.List(counts, CH_MSG_COLLECTION_COUNTS_MAX);
    }
    bool operator==(const ChMsgCollectionAddFields&) const = default;
};
struct ChMsgCollectibleCountFields {
    uint16_t collectionId = 0;
    uint16_t slotIndex = 0;
    uint8_t count = 0;
    template <class V> void Visit(V& v) { v.Word(collectionId), v.Word(slotIndex), v.Byte(count); }
    bool operator==(const ChMsgCollectibleCountFields&) const = default;
};

using ChMsgCollectionAdd = TChMsgCollection<ChMsgCollectionAddFields, CH_MSG_RECV_COLLECTION_ADD>;
using ChMsgCollectibleCount = TChMsgCollection<ChMsgCollectibleCountFields, CH_MSG_RECV_COLLECTIBLE_COUNT>;

using ChMsgCollectionVariant = std::variant<ChMsgCollectionAdd, ChMsgCollectibleCount>;
// The family as the receiver takes it (declared ahead in ChCliMsg.h).
struct ChMsgCollectionFamily : ChMsgCollectionVariant {
    using ChMsgCollectionVariant::ChMsgCollectionVariant;
};

struct ChMsgCollectionDepositFields {
    uint16_t collectionId = 0;
    uint16_t slotIndex = 0;
    uint32_t itemId = 0;
    uint8_t quantity = 0;
    template <class V> void Visit(V& v) { v.Word(collectionId), v.Word(slotIndex), v.Varint(itemId), v.Byte(quantity); }
    bool operator==(const ChMsgCollectionDepositFields&) const = default;
};
struct ChMsgCollectionWithdrawFields {
    uint16_t collectionId = 0;
    uint16_t slotIndex = 0;
    uint8_t locationType = 0;
    uint16_t locationIndex = 0;
    uint8_t quantity = 0;
    template <class V> void Visit(V& v) {
        v.Word(collectionId), v.Word(slotIndex), v.Byte(locationType), v.Word(locationIndex), v.Byte(quantity);
    }
    bool operator==(const ChMsgCollectionWithdrawFields&) const = default;
};
struct ChMsgCollectionDeckFields {
    uint16_t collectionId = 0;
    uint16_t slotIndex = 0;
    uint32_t deckItemId = 0;
    uint8_t deckSlotIndex = 0;
    template <class V> void Visit(V& v) {
        v.Word(collectionId), v.Word(slotIndex), v.Varint(deckItemId), v.Byte(deckSlotIndex);
    }
    bool operator==(const ChMsgCollectionDeckFields&) const = default;
};

using ChMsgSendCollectionDeposit = TChMsgSend<ChMsgCollectionDepositFields, CH_MSG_SEND_COLLECTION_DEPOSIT>;
using ChMsgSendCollectionWithdraw = TChMsgSend<ChMsgCollectionWithdrawFields, CH_MSG_SEND_COLLECTION_WITHDRAW>;
using ChMsgSendCollectionFromDeck = TChMsgSend<ChMsgCollectionDeckFields, CH_MSG_SEND_COLLECTION_FROM_DECK>;
using ChMsgSendCollectionToDeck = TChMsgSend<ChMsgCollectionDeckFields, CH_MSG_SEND_COLLECTION_TO_DECK>;
using ChMsgCollectionRequest = std::variant<ChMsgSendCollectionDeposit, ChMsgSendCollectionWithdraw,
                                            ChMsgSendCollectionFromDeck, ChMsgSendCollectionToDeck>;

// Applies a decoded, checked message (ChCliMsgHandleCollection.cpp).
class CContext;
void MsgHandleCollection(CContext* context, const ChMsgCollectionFamily& msg);

}  // namespace CharClient
