/*
 * Decides what a dragged item would do on an inventory slot and, when it is dropped, sends the
 * matching request. A drag record holds an id and a place rather than a pointer, so evaluating and
 * applying both look the item up again before they branch into the move, apply or guild vault
 * path. Applying repeats the evaluation and goes on only if it still gives the effect the caller
 * passes in. The outcome says whether a request went out or names a step still open, such as a
 * stack split or a confirmation, for which nothing has been sent yet. Nothing is kept here between
 * calls.
 */
#include "Game/Ui/Widgets/Inventory/InvDrop.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentItem.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"

#include <algorithm>

namespace {

using ItemClient::CItem;

constexpr uint32_t INV_DROP_SOUND_MOVE = 0;
constexpr uint32_t INV_DROP_SOUND_SALVAGE = 2;
// Salvaging an item of this rarity or above asks the player first.
constexpr uint32_t INV_DROP_CONFIRM_RARITY = Content::ITEM_RARITY_EXOTIC;

// ITEM_TYPES stands for "no type": a null item or one without a definition matches no case in the
// switches below and ends in their default branch.
uint32_t InvDropItemType(const ItemClient::IItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    return def ? def->GetItemType() : Content::ITEM_TYPES;
}

// The count a move of the whole item sends: the stack, or the one item.
uint32_t InvDropWholeCount(const ItemClient::IItem& item) {
    return ItemDefIsStackable(item.GetDef()) ? item.GetQuantity() : 1u;
}

// An item flagged so that it may not leave the account vault for another
// place, nor be displaced into it.
bool InvDropIsRestricted(const ItemClient::IItem& item) {
    return item.TestFlagBit5WithoutBit0();
}

// Without an item context the answer is no, so a drop on an occupied slot is then judged as a swap
// instead of a merge.
bool InvDropCanStack(CItem* source, CItem* target) {
    ItemClient::CContext* items = ItCliContextGet();
    return items && items->CanStack(source, target);
}

// Whether the place exists in the inventory, so that looking there reports
// nothing.
bool InvDropPlaceExists(const CharClient::CInventory& inventory, uint32_t locationType, uint32_t slotIndex) {
    // Slot indices count from 0, so with 30 inventory slots index 29 exists and 30 does not. Any
    // location not listed, including the LOCATIONS placeholder from InvDragItemOf, counts as no
    // place.
    switch (locationType) {
    case ConstItem::LOCATION_EQUIPMENT:
        return slotIndex < CHAR_EQUIP_SLOTS;
    case ConstItem::LOCATION_INVENTORY:
        return slotIndex < inventory.GetInventorySlotCount();
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
        return slotIndex < inventory.GetAccountSlotCount();
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        return slotIndex < inventory.GetBagSlotCount();
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        return slotIndex < inventory.GetOverflowSlotCount();
    default:
        return false;
    }
}

// Both items must lie in this inventory. The tool has to be in the bags or the vault, while the
// target may also be worn equipment; neither may sit in the overflow or a bag slot. The null
// checks are needed because InvDropSalvage passes its pointers on unchecked.
bool InvDropCanSalvage(const CharClient::CInventory& inventory, CItem* tool, CItem* target) {
    if (!tool || !target || tool == target || !ConstItem::ItemIsSalvageItem(tool->GetDef()))
        return false;
    const uint32_t toolAt = tool->GetLocationType();
    const uint32_t targetAt = target->GetLocationType();
    return inventory.ContainsItem(tool) && inventory.ContainsItem(target) &&
           (toolAt == ConstItem::LOCATION_INVENTORY || toolAt == ConstItem::LOCATION_INVENTORY_ACCOUNT) &&
           (targetAt == ConstItem::LOCATION_INVENTORY || targetAt == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
            targetAt == ConstItem::LOCATION_EQUIPMENT);
}

// The comparison relies on the rarity constants rising with rarity. An item without a definition
// is not asked about.
bool InvDropAsksConfirmation(const Content::IItemDef* def) {
    return def && def->GetRarity() >= INV_DROP_CONFIRM_RARITY;
}

// Both pointers must be non-null; only the definitions are checked here. ItemCanApplyUpgrade takes
// the item to be upgraded first and the upgrade second.
bool InvDropUpgradeFits(const CItem* upgrade, const CItem* target) {
    const Content::IItemDef* upgradeDef = upgrade->GetDef();
    const Content::IItemDef* targetDef = target->GetDef();
    return upgradeDef && targetDef && ItemCanApplyUpgrade(targetDef, upgradeDef);
}

// The type of the dragged item picks the rule, and an empty slot has nothing to apply it to. Being
// a gizmo or a tool is not enough to salvage: InvDropCanSalvage also asks whether the definition
// is a salvage item.
uint32_t InvDropEvaluateApply(const InvDropTarget& target, CItem* source) {
    if (!target.item)
        return MOUSE_OP_EFFECT_NONE;
    switch (InvDropItemType(source)) {
    case Content::ITEM_TYPE_GIZMO:
    case Content::ITEM_TYPE_TOOL:
        return InvDropCanSalvage(*target.inventory, source, target.item) ? MOUSE_OP_EFFECT_APPLY
                                                                         : MOUSE_OP_EFFECT_NONE;
    case Content::ITEM_TYPE_UPGRADE_COMPONENT:
        return InvDropUpgradeFits(source, target.item) ? MOUSE_OP_EFFECT_APPLY : MOUSE_OP_EFFECT_NONE;
    default:
        return MOUSE_OP_EFFECT_NONE;
    }
}

// An item of the inventory's storage onto a storage slot.
uint32_t InvDropEvaluateStorageMove(const InvDropTarget& target, const InvDragItem& record, CItem* source) {
    // Has to come first: an item dropped back on its own slot would otherwise be compared with
    // itself and end as a merge or a swap.
    if (source == target.item)
        return MOUSE_OP_EFFECT_NONE;
    if (!target.item) {
        // The overflow only gives items back: nothing is put into its
        // empty slots.
        return target.locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW ? MOUSE_OP_EFFECT_NONE
                                                                             : MOUSE_OP_EFFECT_MOVE;
    }
    // Room for a single unit is enough to merge, as InvDropApplyMove cuts the count down to what
    // fits. A target that is already full falls through to the swap below.
    if (InvDropCanStack(source, target.item) && target.item->GetQuantity() < INV_DROP_STACK_MAX)
        return MOUSE_OP_EFFECT_MERGE;
    // A swap sends the target item to the place the dragged one came from. If that place is
    // outside the vault, a restricted vault item would leave it, so the swap is refused; inside
    // the vault both may change places.
    if (target.locationType == ConstItem::LOCATION_INVENTORY_ACCOUNT &&
        record.locationType != ConstItem::LOCATION_INVENTORY_ACCOUNT && InvDropIsRestricted(*target.item))
        return MOUSE_OP_EFFECT_NONE;
    return MOUSE_OP_EFFECT_SWAP;
}

uint32_t InvDropEvaluateMove(const InvDropTarget& target, const InvDragItem& record, CItem* source) {
    // The slot's filters judge the dragged item, whatever place it comes from, before any rule
    // about places is tried.
    if (!ItemPassesFilter(source, target.itemFilters, target.inventory))
        return MOUSE_OP_EFFECT_NONE;
    const CharClient::CInventory& inventory = *target.inventory;
    switch (record.locationType) {
    case ConstItem::LOCATION_EQUIPMENT:
        // Unequipping names an inventory slot only: the equipment goes to
        // the bags, never straight into the vault or the overflow.
        if (target.locationType != ConstItem::LOCATION_INVENTORY)
            return MOUSE_OP_EFFECT_NONE;
        if (!target.item)
            return MOUSE_OP_EFFECT_MOVE;
        // Dropping worn equipment on an occupied slot equips the item lying there in its stead, so
        // that item must fit the equipment slot the drag started from. The effect is still a move,
        // not a swap.
        return Ui::Inventory::InvIntEquipRules().CanEquipItemInSlot(inventory, target.item, record.slotIndex, nullptr)
                   ? MOUSE_OP_EFFECT_MOVE
                   : MOUSE_OP_EFFECT_NONE;
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
        // A restricted item can be rearranged within the vault but not dragged out of it.
        if (target.locationType != ConstItem::LOCATION_INVENTORY_ACCOUNT && InvDropIsRestricted(*source))
            return MOUSE_OP_EFFECT_NONE;
        return InvDropEvaluateStorageMove(target, record, source);
    case ConstItem::LOCATION_INVENTORY:
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        return InvDropEvaluateStorageMove(target, record, source);
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        // A bag comes off only when it is empty, and not into a slot it provides itself, since
        // that slot goes away with it. With a 20-slot bag 0 and a 10-slot bag 1, bag 1 covers
        // slots 20 to 29: dropping it on slot 22 is refused, on an empty slot 5 it is a move.
        if (target.locationType != ConstItem::LOCATION_INVENTORY || inventory.BagHasItems(record.slotIndex) ||
            inventory.GetBagIndexOfSlot(target.slotIndex) == record.slotIndex)
            return MOUSE_OP_EFFECT_NONE;
        if (!target.item)
            return MOUSE_OP_EFFECT_MOVE;
        // The item in the target slot would take the bag's place, so it has to be a bag too.
        return InvDropItemType(target.item) == Content::ITEM_TYPE_BAG ? MOUSE_OP_EFFECT_SWAP : MOUSE_OP_EFFECT_NONE;
    default:
        return MOUSE_OP_EFFECT_NONE;
    }
}

// A guild vault item dropped on an inventory slot is a withdrawal, as the
// open bank session allows it.
GuildClient::IBankSession* InvDropBankSession() {
    const GuildClient::IContext* guilds = GldCliContextGet();
    return guilds ? guilds->GetBankSession() : nullptr;
}

// Needs no inventory in the target: the bank session alone judges the vault entry and slot against
// the destination. A null record or a closed session refuses the drop.
uint32_t InvDropEvaluateWithdraw(const InvDropTarget& target, const void* data) {
    const auto* record = static_cast<const InvDragGuildBankItem*>(data);
    const GuildClient::IBankSession* session = InvDropBankSession();
    return record && session &&
                   session->CanWithdrawItem(record->vaultEntry, record->vaultSlot, target.locationType, target.slotIndex)
               ? MOUSE_OP_EFFECT_MOVE
               : MOUSE_OP_EFFECT_NONE;
}

InvDropOutcome InvDropApplyWithdraw(const InvDropTarget& target, const void* data, uint32_t effect) {
    // The source stays null, as the record names a vault entry and slot and no item is looked up
    // for it.
    InvDropOutcome outcome = {INV_DROP_ACTION_NONE, nullptr, target.item, 0};
    GuildClient::IBankSession* session = InvDropBankSession();
    if (effect != MOUSE_OP_EFFECT_MOVE || InvDropEvaluateWithdraw(target, data) != effect || !session)
        return outcome;
    const auto* record = static_cast<const InvDragGuildBankItem*>(data);
    session->WithdrawItem(record->vaultEntry, record->vaultSlot, target.locationType, target.slotIndex);
    outcome.action = INV_DROP_ACTION_SENT;
    return outcome;
}

const InvDragItem* InvDropRecord(uint32_t kind, const void* data) {
    ASSERTMSG(data, "opData");
    // Only these two kinds carry an InvDragItem. Casting the data of another kind would read a
    // different structure, so the others give null and the callers refuse the drag.
    return (kind == MOUSE_OP_CODE_MOVE_ITEM || kind == MOUSE_OP_CODE_APPLY_ITEM) ? static_cast<const InvDragItem*>(data)
                                                                                 : nullptr;
}

// Sends the request of a move drop and plays the source's sound.
InvDropOutcome InvDropApplyMove(const InvDropTarget& target, uint32_t effect, uint32_t modifiers,
                                const InvDragItem& record, CItem* source) {
    CharClient::CInventory& inventory = *target.inventory;
    InvDropOutcome outcome = {INV_DROP_ACTION_NONE, source, target.item, 0};
    bool sent = false;
    switch (record.locationType) {
    case ConstItem::LOCATION_EQUIPMENT:
        // With an item in the slot the request is made for that item, to be equipped where the
        // dragged one is worn; with an empty slot the dragged item itself is taken off into it.
        if (target.item)
            sent = Ui::Inventory::InvIntEquipRules().RequestEquip(inventory, target.item, record.slotIndex);
        else
            sent = inventory.RequestUnequipItemToSlot(source, target.slotIndex);
        break;
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        ASSERTMSG(target.locationType == ConstItem::LOCATION_INVENTORY,
                  "m_locationType == ConstItem::LOCATION_INVENTORY");
        // Set before the branches so that the soulbind outcome, which returns early, also tells
        // which bag slot the bag is meant for.
        outcome.bagIndex = record.slotIndex;
        if (!target.item) {
            sent = inventory.RequestUnequipBag(record.slotIndex, target.slotIndex);
        } else if (InvDropItemType(target.item) == Content::ITEM_TYPE_BAG) {
            // Equipping this bag would bind it, so no request is sent; the outcome hands the
            // decision back with the bag and its slot.
            if (target.item->WillSoulbind()) {
                outcome.action = INV_DROP_ACTION_SOULBIND_BAG;
                UiPlayItemSound(source->GetDef(), INV_DROP_SOUND_MOVE);
                return outcome;
            }
            sent = inventory.RequestEquipBag(target.item, record.slotIndex);
        }
        break;
    case ConstItem::LOCATION_INVENTORY:
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
    case ConstItem::LOCATION_INVENTORY_OVERFLOW: {
        // Alt must be the only modifier, and a single item has nothing to split, so both other
        // cases go on as a plain move. A split returns before any request or sound.
        if (modifiers == INV_DROP_MOD_ALT && source->GetQuantity() > 1) {
            outcome.action = INV_DROP_ACTION_STACK_SPLIT;
            return outcome;
        }
        const uint32_t whole = InvDropWholeCount(*source);
        // Capping the quantity at the maximum first keeps the unsigned subtraction from wrapping
        // around when a stack holds more than that.
        const uint32_t room = target.item ? INV_DROP_STACK_MAX - std::min(target.item->GetQuantity(), INV_DROP_STACK_MAX)
                                          : whole;
        // Only a merge is cut to the room left. Dragging 30 onto a stack that is 10 short of the
        // maximum sends 10 and leaves 20 behind; a move or swap sends the whole stack.
        const uint32_t count = effect == MOUSE_OP_EFFECT_MERGE ? std::min(whole, room) : whole;
        sent = count && inventory.RequestMoveItem(source, count, target.locationType, target.slotIndex);
        break;
    }
    default:
        ASSERTMSG(false, "No valid case for switch variable '\"\"'");
        return outcome;
    }
    UiPlayItemSound(source->GetDef(), INV_DROP_SOUND_MOVE);
    outcome.action = sent ? INV_DROP_ACTION_SENT : INV_DROP_ACTION_NONE;
    return outcome;
}

InvDropOutcome InvDropApplyItem(const InvDropTarget& target, CItem* source) {
    InvDropOutcome outcome = {INV_DROP_ACTION_NONE, source, target.item, 0};
    if (!target.item)
        return outcome;
    switch (InvDropItemType(source)) {
    case Content::ITEM_TYPE_GIZMO:
    case Content::ITEM_TYPE_TOOL:
        // The rarity that counts is the target's, not the tool's. The question must come before
        // InvDropSalvage, which sends its request without asking.
        if (InvDropAsksConfirmation(target.item->GetDef()))
            outcome.action = INV_DROP_ACTION_SALVAGE_CONFIRM;
        else if (InvDropSalvage(*target.inventory, source, target.item))
            outcome.action = INV_DROP_ACTION_SENT;
        return outcome;
    case Content::ITEM_TYPE_UPGRADE_COMPONENT:
        // No request is sent for an upgrade; the outcome only reports that it fits, with both
        // items.
        if (InvDropUpgradeFits(source, target.item))
            outcome.action = INV_DROP_ACTION_UPGRADE;
        return outcome;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'opData.item->GetDef()->GetItemType()'");
        return outcome;
    }
}

}  // namespace

InvDragItem InvDragItemOf(const ItemClient::IItem& item) {
    ItemClient::ItemInventoryLocation where = {ConstItem::LOCATIONS, nullptr, 0};
    const uint32_t locationType = item.GetLocationType();
    // A range test, so it relies on the order of the location constants. An item located elsewhere
    // keeps the LOCATIONS placeholder, and InvDragResolve later finds nothing for it.
    if (locationType >= ConstItem::LOCATION_EQUIPMENT && locationType <= ConstItem::LOCATION_INVENTORY_OVERFLOW)
        item.GetAnyInventoryLocation(&where);
    return {item.GetId(), where.locationType, where.slot};
}

CItem* InvDragResolve(const InvDragItem& record, const CharClient::CInventory& inventory) {
    if (!InvDropPlaceExists(inventory, record.locationType, record.slotIndex))
        return nullptr;
    CItem* item = inventory.GetItemAt(record.locationType, record.slotIndex);
    // Place and id must both match. If item 7 was dragged from slot 3 and item 9 lies there by
    // now, the result is null, even if item 7 still exists in another slot.
    return item && item->GetId() == record.itemId ? item : nullptr;
}

uint32_t InvDragSourceCursor(uint32_t kind, uint32_t effect) {
    // Relies on the order of the effect constants, where those from MERGE upward count as a move.
    // An apply drag keeps the default cursor whatever its effect.
    return kind == MOUSE_OP_CODE_MOVE_ITEM && effect >= MOUSE_OP_EFFECT_MERGE ? INV_DRAG_CURSOR_MOVE
                                                                               : INV_DRAG_CURSOR_DEFAULT;
}

uint32_t InvDropEvaluate(const InvDropTarget& target, uint32_t kind, const void* data) {
    // Handled before the record is read, because a guild vault drag carries a different structure
    // and does not depend on the target's inventory.
    if (kind == MOUSE_OP_CODE_GUILD_BANK_ITEM)
        return InvDropEvaluateWithdraw(target, data);
    const InvDragItem* record = InvDropRecord(kind, data);
    if (!record || !target.inventory)
        return MOUSE_OP_EFFECT_NONE;
    CItem* source = InvDragResolve(*record, *target.inventory);
    if (!source)
        return MOUSE_OP_EFFECT_NONE;
    return kind == MOUSE_OP_CODE_APPLY_ITEM ? InvDropEvaluateApply(target, source)
                                            : InvDropEvaluateMove(target, *record, source);
}

InvDropOutcome InvDropApply(const InvDropTarget& target, uint32_t kind, const void* data, uint32_t effect,
                            uint32_t modifiers) {
    const InvDropOutcome nothing = {INV_DROP_ACTION_NONE, nullptr, target.item, 0};
    switch (kind) {
    case MOUSE_OP_CODE_APPLY_ITEM:
    case MOUSE_OP_CODE_MOVE_ITEM:
        break;
    case MOUSE_OP_CODE_GUILD_BANK_ITEM:
        return InvDropApplyWithdraw(target, data, effect);
    // The client keeps no collections or mini decks yet: their drags are
    // refused before they are dropped.
    case MOUSE_OP_CODE_COLLECTION_ITEM:
    case MOUSE_OP_CODE_MINI_DECK:
        return nothing;
    default:
        ASSERTMSG(false, "No valid case for switch variable '\"\"'");
        return nothing;
    }
    const InvDragItem* record = InvDropRecord(kind, data);
    // Looked up again: the item may have gone since the drag was last
    // evaluated.
    CItem* source = record && target.inventory ? InvDragResolve(*record, *target.inventory) : nullptr;
    // Keeps the drop to what the drag last showed. If it showed a merge and the target stack has
    // filled up since, the evaluation now gives a swap, and nothing happens instead of a swap the
    // player did not expect.
    if (!source || InvDropEvaluate(target, kind, data) != effect)
        return nothing;
    return kind == MOUSE_OP_CODE_APPLY_ITEM ? InvDropApplyItem(target, source)
                                            : InvDropApplyMove(target, effect, modifiers, *record, source);
}

// Checks the pair itself, so it can also be called apart from a drop, for instance after a
// confirmation during which the items may have moved. The target's sound plays only once the
// request has been accepted.
bool InvDropSalvage(CharClient::CInventory& inventory, CItem* tool, CItem* target) {
    if (!InvDropCanSalvage(inventory, tool, target) || !inventory.RequestSalvage(tool, target))
        return false;
    UiPlayItemSound(target->GetDef(), INV_DROP_SOUND_SALVAGE);
    return true;
}
