#pragma once
// The drag vocabulary of every item widget (item slots, bag slots, views,
// equipment, bank, collection, guild bank, mail and forge slots): the drag
// codes and their user data, the effects, and the rules by which an item
// slot evaluates a drag and what it requests when the drag is dropped.
// Item drags carry the item's id and where it was taken from, never the
// item's object: each evaluation and the drop look the item up again and
// refuse an item that went or moved meanwhile (its source slot then ends
// the drag). Client context thread only.

#include <cstdint>

namespace CharClient {
class CInventory;
}

namespace ItemClient {
class CItem;
class IItem;
}  // namespace ItemClient

// Drag codes (FrameDragBegin's kind).
enum : uint32_t {
    MOUSE_OP_CODE_APPLY_ITEM = 0,       // InvDragItem; dropped on the next press
    MOUSE_OP_CODE_COLLECTION_ITEM = 1,  // InvDragCollectionItem
    MOUSE_OP_CODE_GUILD_BANK_ITEM = 2,  // InvDragGuildBankItem
    MOUSE_OP_CODE_GUILD_INFLUENCE = 3,  // one influence value; no item slot takes it
    MOUSE_OP_CODE_DRAG_INGREDIENT = 4,  // a crafting ingredient; no inventory slot takes it
    MOUSE_OP_CODE_MOVE_ITEM = 5,        // InvDragItem; dropped on release
    MOUSE_OP_CODE_MINI_DECK = 6,        // InvDragMiniDeck
};

// Drag effects; 0 refuses the drop.
enum : uint32_t {
    MOUSE_OP_EFFECT_NONE = 0,
    MOUSE_OP_EFFECT_APPLY = 2,
    MOUSE_OP_EFFECT_MERGE = 3,
    MOUSE_OP_EFFECT_MOVE = 4,
    MOUSE_OP_EFFECT_SWAP = 5,
};

// Drop key modifiers.
enum : uint32_t {
    INV_DROP_MOD_ALT = 1,
    INV_DROP_MOD_CTRL = 2,
    INV_DROP_MOD_SHIFT = 4,
};

// Units of one stack.
inline constexpr uint32_t INV_DROP_STACK_MAX = 250;

// The cursors a drag source shows.
enum : uint32_t {
    INV_DRAG_CURSOR_DEFAULT = 0,
    INV_DRAG_CURSOR_MOVE = 2,
};

// An item drag: the item and the place it was taken from (its location
// type and slot: inventory slot, account slot, overflow slot, equipment
// slot or bag index).
struct InvDragItem {
    uint32_t itemId;
    uint32_t locationType;
    uint32_t slotIndex;
};

// A collectible taken out of a collection.
struct InvDragCollectionItem {
    uint32_t collectionDefId;
    uint32_t collectibleId;
};

// An item of a guild bank vault: its definition, bag slot and item slot.
// An inventory slot takes it as a withdrawal through the open bank session.
struct InvDragGuildBankItem {
    uint32_t itemDefId;
    uint32_t vaultEntry;
    uint32_t vaultSlot;
};

// A mini taken out of a mini deck.
struct InvDragMiniDeck {
    uint32_t miniContentDefId;
    uint32_t sourceMiniDeckItemId;
    uint32_t deckIndex;
};

// The slot a drag is evaluated or dropped on.
struct InvDropTarget {
    CharClient::CInventory* inventory;
    uint32_t locationType;
    uint32_t slotIndex;
    uint32_t itemFilters;
    ItemClient::CItem* item;  // the item the slot shows; null when empty
};

// What the slot does after a drop besides the requests sent.
enum : uint32_t {
    INV_DROP_ACTION_NONE = 0,
    // A request went to the inventory.
    INV_DROP_ACTION_SENT = 1,
    // The player is asked how many of outcome.item to move here.
    INV_DROP_ACTION_STACK_SPLIT = 2,
    // The player confirms salvaging outcome.target with outcome.item.
    INV_DROP_ACTION_SALVAGE_CONFIRM = 3,
    // The upgrade outcome.item is offered for outcome.target.
    INV_DROP_ACTION_UPGRADE = 4,
    // The bag outcome.target soulbinds once slotted into bag slot
    // outcome.bagIndex: the player confirms first.
    INV_DROP_ACTION_SOULBIND_BAG = 5,
};

struct InvDropOutcome {
    uint32_t action;
    ItemClient::CItem* item;
    ItemClient::CItem* target;
    uint32_t bagIndex;
};

// The record of a drag of the item from where it lies now.
InvDragItem InvDragItemOf(const ItemClient::IItem& item);
// The item of the record while it still lies in the inventory where the
// drag took it; null when it went, moved or lies in another inventory.
ItemClient::CItem* InvDragResolve(const InvDragItem& record, const CharClient::CInventory& inventory);
// The cursor of a drag's source for the target's effect.
uint32_t InvDragSourceCursor(uint32_t kind, uint32_t effect);

// The effect of dropping the drag (code and user data) on the slot.
uint32_t InvDropEvaluate(const InvDropTarget& target, uint32_t kind, const void* data);
// Carries out the drop (FRAME_MSG_DRAG_TARGET) on the slot: sends the
// requests and says what the slot still has to show. A drag whose item went
// or moved meanwhile, or that would now have another effect, sends nothing.
// kind and data: the drag's; effect: the drop's final effect; modifiers:
// INV_DROP_MOD_... at the drop.
InvDropOutcome InvDropApply(const InvDropTarget& target, uint32_t kind, const void* data, uint32_t effect,
                            uint32_t modifiers);
// Salvages target with the tool when the inventory may (and plays the
// item's sound); true when sent.
bool InvDropSalvage(CharClient::CInventory& inventory, ItemClient::CItem* tool, ItemClient::CItem* target);
