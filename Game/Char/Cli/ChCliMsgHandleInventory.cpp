// The inventory messages: each finds its character by its rule and the
// character's inventory ("inventory" when it has none), turns the item ids
// it names into the item context's items ("item", "sourceItem",
// "destItem" when one is missing) and calls one update of the inventory,
// which refuses what would break the mirror. A message whose look-up fails
// is logged and not applied.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/ConstItem.h"

#include <type_traits>
#include <variant>

namespace CharClient {

namespace {

using ItemClient::CItem;

// The item of an id, or null with the message's report.
CItem* ChInvMsgItem(uint16_t msgId, uint32_t itemId, const char* check) {
    // An id of 0 counts as missing without asking the item context, and so does any id while there
    // is no item context. All three cases end in the same report, so a caller that gets null has
    // nothing left to log.
    ItemClient::CContext* items = ItCliContextGet();
    CItem* item = items && itemId ? items->GetItem(itemId) : nullptr;
    if (!item)
        ChCliMsgTargetReport(msgId, check);
    return item;
}

// The inventory that holds the item, or null.
const CInventory* ChInvMsgHolder(const CItem* item) {
    const uint32_t type = item->GetLocationType();
    // The range test relies on the inventory location types lying side by side, from
    // LOCATION_EQUIPMENT to LOCATION_INVENTORY_OVERFLOW. A location type added outside that range
    // would make its items count as held by no inventory.
    if (type < ConstItem::LOCATION_EQUIPMENT || type > ConstItem::LOCATION_INVENTORY_OVERFLOW)
        return nullptr;
    ItemClient::ItemInventoryLocation location{};
    item->GetAnyInventoryLocation(&location);
    return location.inventory;
}

// The item a message places into the inventory. One that another
// inventory holds stays there: two inventories would each let it go.
CItem* ChInvMsgPlaced(const CInventory* inv, uint16_t msgId, uint32_t itemId) {
    CItem* item = ChInvMsgItem(msgId, itemId, "item");
    // A missing item was already reported by the look-up, so it skips the holder test and comes
    // back as null without a second report.
    const CInventory* holder = item ? ChInvMsgHolder(item) : nullptr;
    // An item that inv itself already holds passes, as does one held nowhere; what happens to it
    // then is up to the inventory's own update.
    if (holder && holder != inv) {
        ChCliMsgTargetReport(msgId, "item held by another inventory");
        return nullptr;
    }
    return item;
}

// quiet 0 marks a newly received item.
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryAdd& m) {
    if (CItem* item = ChInvMsgPlaced(inv, m.ID, m.itemId))
        inv->AddInventoryItem(item, m.slot, m.quiet);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryItemSignal& m) {
    if (CItem* item = ChInvMsgItem(m.ID, m.itemId, "item"))
        inv->SignalItem(item);
}
// The extra byte goes to the listeners unchanged (0: newly received).
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryOverflowAdd& m) {
    if (CItem* item = ChInvMsgPlaced(inv, m.ID, m.itemId))
        inv->AddOverflowItem(item, m.a, m.b);
}
// Messages that place nothing use the plain look-up: the item is handed on whoever holds it, and
// the holder test of ChInvMsgPlaced does not run.
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryBagRemove& m) {
    if (CItem* item = ChInvMsgItem(m.ID, m.itemId, "item"))
        inv->RemoveBag(item);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryEquip& m) {
    if (CItem* item = ChInvMsgPlaced(inv, m.ID, m.itemId))
        inv->EquipItem(item, m.value);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryMove& m) {
    if (CItem* item = ChInvMsgItem(m.ID, m.itemId, "sourceItem"))
        inv->MoveItem(item, m.a, m.b);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryRemove& m) {
    if (CItem* item = ChInvMsgItem(m.ID, m.itemId, "item"))
        inv->RemoveItem(item);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryAccountSize& m) { inv->GrowAccountSlots(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryOutfit& m) { inv->SetOutfit(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryGatherSlot& m) { inv->SetActiveGatherSlot(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryWeaponSet& m) { inv->SetActiveWeaponSet(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryBagSet& m) {
    CItem* bag = nullptr;
    // An id of 0 is valid here and passes a null bag on to SetBag. A nonzero id that finds no
    // item, or one held elsewhere, must return instead: falling through would turn a failed
    // look-up into the message for no bag.
    if (m.b && !(bag = ChInvMsgPlaced(inv, m.ID, m.b)))
        return;
    inv->SetBag(m.a, bag);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryBagSlots& m) { inv->SetBagSlotCount(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryCoins& m) { inv->SetCoins(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventorySelectSet& m) { inv->SelectWeaponSet(m.a, m.b); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventorySize& m) { inv->SetInventorySlotCount(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventorySupply& m) { inv->SetSupply(m.value); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryBagSwap& m) {
    // Unlike in the bag set message above, an id of 0 is no special case here: it is reported as a
    // missing "bagItem" and nothing is swapped.
    if (CItem* item = ChInvMsgItem(m.ID, m.b, "bagItem"))
        inv->SwapBag(m.a, item);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventorySwap& m) {
    CItem* source = ChInvMsgItem(m.ID, m.a, "sourceItem");
    // The second look-up waits for the first, so a message reports at most one missing item. With
    // ids 12 and 0, where item 12 exists, "destItem" is reported and nothing moves.
    CItem* dest = source ? ChInvMsgItem(m.ID, m.b, "destItem") : nullptr;
    if (dest)
        inv->MoveItemToItem(source, dest);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryUnequip& m) {
    if (CItem* item = ChInvMsgItem(m.ID, m.itemId, "item"))
        inv->UnequipItem(item);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryBagToSlot& m) { inv->MoveBagToInventory(m.a, m.b); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryItemDef& m) {
    const Content::CContext* content = CnContextGet();
    // No content, an id of 0 and an id the content does not know all give null and share the one
    // report below.
    const Content::IItemDef* itemDef = content && m.value ? content->GetItem(m.value) : nullptr;
    if (!itemDef) {
        ChCliMsgTargetReport(m.ID, "itemDef");
        return;
    }
    inv->SignalItemDef(itemDef);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryQuery&) { inv->RequestWeaponSwap(); }
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryReceived& m) {
    CItem* item = ChInvMsgItem(m.ID, m.itemId, "item");
    // An owner that is not finalized yet drops the announcement without a report, while a missing
    // item has been reported by the look-up.
    if (item && inv->GetOwnerCharacter()->IsFinalized())
        inv->AnnounceItemReceived(item, m.value);
}
void ChInvMsgApply(CInventory* inv, const ChMsgInventoryHiddenSlots& m) {
    // The array starts at zero because the message may carry fewer words than it holds: the words
    // left out are passed as 0, not as leftover stack data. The loop is bounded on both sides, so
    // extra words are ignored.
    uint32_t words[CH_MSG_INVENTORY_HIDDEN_WORDS] = {};
    for (size_t i = 0; i < m.words.size() && i < CH_MSG_INVENTORY_HIDDEN_WORDS; ++i)
        words[i] = m.words[i].value;
    inv->SetHiddenEquipSlots(words, CH_MSG_INVENTORY_HIDDEN_WORDS);
}

// The character a message concerns: by its agent, or the controlled one.
template <class T>
CCharacter* ChInvMsgCharacter(CContext* context, const T& msg) {
    CMsgLookups lookups(context);
    // The choice must be made at compile time, since ChCliMsgFindTarget gives a character for this
    // target and a player for the others; a plain if would not compile for both.
    if constexpr (T::TARGET == EMsgTarget::CHARACTER) {
        return ChCliMsgFindTarget(msg, lookups);
    } else {
        CPlayer* player = ChCliMsgFindTarget(msg, lookups);
        CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
        // A player without a controlled character is reported for strict targets and passed over
        // silently for the rest. A missing player adds no report here.
        if (player && !character && CH_MSG_TARGET_STRICT<T::TARGET>)
            ChCliMsgTargetReport(T::ID, "character");
        return character;
    }
}

// Message 127 also needs a controlled player.
template <class T>
bool ChInvMsgNeedsPlayer(CContext* context, const T&) {
    // For other message types this test compiles away and the answer is true.
    if constexpr (T::ID == CH_MSG_RECV_INVENTORY_RECEIVED) {
        if (!context->GetControlledPlayer()) {
            ChCliMsgTargetReport(T::ID, "player");
            return false;
        }
    }
    return true;
}

}  // namespace

void MsgHandleInventory(CContext* context, const ChMsgInventoryFamily& msg) {
    std::visit(
        [context](const auto& one) {
            CCharacter* character = ChInvMsgCharacter(context, one);
            // The character is looked up first, so a message that lacks both a character and a
            // controlled player stops before the player check adds its report.
            if (!character || !ChInvMsgNeedsPlayer(context, one))
                return;
            CInventory* inventory = character->GetInventory();
            if (!inventory) {
                // The same strictness rule as for a missing character: a target that is not strict
                // lets the message go without a log line.
                if (CH_MSG_TARGET_STRICT<std::decay_t<decltype(one)>::TARGET>)
                    ChCliMsgTargetReport(one.ID, "inventory");
                return;
            }
            // The message's type picks the overload, so a type added to the variant needs its own
            // ChInvMsgApply before this compiles. Each overload can count on a non-null inventory.
            ChInvMsgApply(inventory, one);
        },
        static_cast<const ChMsgInventoryVariant&>(msg));
}

}  // namespace CharClient
