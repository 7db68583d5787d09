// The collections page's rules: which collections it lists, what a drag
// would store and how many items one take-out asks for.

#include "Game/Ui/Widgets/Collection/Collection.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"

#include <algorithm>

namespace Ui::Collection {

namespace {

// Turns a mouse drag into a CollectionDrop and passes that drop to the collection manager, either
// as a question or as a request. CollectionDropOf picks a reader by the drag's kind, and the
// reader looks up the dragged object again from the ids in the drag data. CollectionCanStore and
// CollectionStore then take the same drop, so the check and the request agree on slot and amount.
// Nothing is kept between calls: player, character and inventory are looked up each time and may
// be null.
constexpr uint32_t COLLECTION_CONTENT_TYPE_MINIPET = 22;

// The collectible's slot index as the manager takes it; false for a
// negative one.
bool CollectionSlotIndex(const Content::ICollectible& collectible, uint32_t* slotIndex) {
    // A negative index is still written out after the cast, -1 as 4294967295, so callers must test
    // the result before using the slot.
    const int32_t index = collectible.GetSlotIndex();
    *slotIndex = uint32_t(index);
    return index >= 0;
}

CollectionDrop CollectionDropOfItem(const Content::ICollectionDef& collectionDef, const void* data) {
    const CharClient::CInventory* inventory = CollectionInventory();
    ItemClient::CItem* item =
        inventory && data ? InvDragResolve(*static_cast<const InvDragItem*>(data), *inventory) : nullptr;
    if (!item)
        return {};
    // The item is returned even when the collection has no collectible for it; a null collectible
    // is what marks the drop as not storable.
    return {collectionDef.GetCollectibleByItem(item->GetDef()), item, item->GetQuantity(), false};
}

CollectionDrop CollectionDropOfMiniature(const Content::ICollectionDef& collectionDef, const void* data) {
    const auto* record = static_cast<const InvDragMiniDeck*>(data);
    const Content::CContext* content = CnContextGet();
    const auto* minipet = record && content ? static_cast<const Content::IMinipetDef*>(content->FindByDataId(
                                                  COLLECTION_CONTENT_TYPE_MINIPET, record->miniContentDefId))
                                            : nullptr;
    // A miniature without a definition leaves the deck null, so the test below stops before it
    // touches minipet.
    ItemClient::CItem* deck = minipet ? ItCliContextGet()->GetItem(record->sourceMiniDeckItemId) : nullptr;
    if (!deck || !minipet->GetItem())
        return {};
    // The collectible is found by the miniature's item, not by the deck's. The amount holds the
    // deck index here: a record with deckIndex 2 gives amount 2, meaning position and not
    // quantity.
    return {collectionDef.GetCollectibleByItem(minipet->GetItem()), deck, record->deckIndex, true};
}

}  // namespace

bool CollectionIsListed(const Content::ICollectionDef& collectionDef, bool locker) {
    const uint32_t flags = collectionDef.GetFlags();
    // Hidden collections fail in both modes. The flag is reduced to a bool first, because the raw
    // masked bit need not equal true.
    return !(flags & COLLECTION_DEF_FLAG_HIDDEN) && ((flags & COLLECTION_DEF_FLAG_COMPETITIVE) != 0) == locker;
}

uint32_t CollectionTakeOutQuantity(const Content::ICollectionDef& collectionDef,
                                   const Content::ICollectible& collectible, uint32_t stored) {
    if ((collectionDef.GetFlags() & COLLECTION_DEF_FLAG_ONE_AT_A_TIME) || !ItemDefIsStackable(collectible.GetItem()))
        return 1;
    // Seven stored gives 7 and 255 gives 250. Zero stored still gives 1, so this number alone
    // doesn't show that there is something to take out.
    return std::clamp<uint32_t>(stored, 1, COLLECTION_TAKE_OUT_MAX);
}

CharClient::ICollectionMgr* CollectionManager() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetCollectionMgr() : nullptr;
}

CharClient::CInventory* CollectionInventory() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

CollectionDrop CollectionDropOf(const Content::ICollectionDef& collectionDef, uint32_t kind, const void* data) {
    // The kind decides which record type data is cast to, so the two must belong together. A
    // collectible dragged out of a collection falls to the default and yields an empty drop.
    switch (kind) {
    case MOUSE_OP_CODE_MOVE_ITEM: return CollectionDropOfItem(collectionDef, data);
    case MOUSE_OP_CODE_MINI_DECK: return CollectionDropOfMiniature(collectionDef, data);
    default: return {};
    }
}

bool CollectionCanStore(CharClient::ICollectionMgr& manager, const Content::ICollectionDef& collectionDef,
                        const CollectionDrop& drop) {
    uint32_t slot = 0;
    if (!drop.collectible || !CollectionSlotIndex(*drop.collectible, &slot))
        return false;
    // The flag also settles how the amount is read: a deck index for the first call, a quantity
    // for the second.
    return drop.fromMiniDeck ? manager.CanMoveFromMiniDeck(&collectionDef, slot, drop.item, drop.amount)
                             : manager.CanAddToCollection(&collectionDef, slot, drop.item, drop.amount);
}

bool CollectionStore(CharClient::ICollectionMgr& manager, const Content::ICollectionDef& collectionDef,
                     const CollectionDrop& drop) {
    uint32_t slot = 0;
    if (!drop.collectible || !CollectionSlotIndex(*drop.collectible, &slot))
        return false;
    return drop.fromMiniDeck ? manager.MoveFromMiniDeck(&collectionDef, slot, drop.item, drop.amount)
                             : manager.AddToCollection(&collectionDef, slot, drop.item, drop.amount);
}

}  // namespace Ui::Collection
