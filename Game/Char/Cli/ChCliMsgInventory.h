#pragma once
// The inventory family of the character protocol: the server's messages
// that change a character's inventory (every one names the character by its
// agent, except the two that concern the controlled character's), and the
// inventory's answer to the server's query. The handlers
// (ChCliMsgHandleInventory.cpp) turn item ids into items of the item
// context and call one update operation of CInventory each; what the update
// refuses is logged there and not applied.

#include "Game/Char/Cli/ChCliMsg.h"

enum : uint16_t {
    CH_MSG_RECV_INVENTORY_ADD            = 91,
    CH_MSG_RECV_INVENTORY_ITEM_SIGNAL    = 92,
    CH_MSG_RECV_INVENTORY_OVERFLOW_ADD   = 93,
    CH_MSG_RECV_INVENTORY_BAG_REMOVE     = 97,
    CH_MSG_RECV_INVENTORY_EQUIP          = 98,
    CH_MSG_RECV_INVENTORY_MOVE           = 99,
    CH_MSG_RECV_INVENTORY_REMOVE         = 100,
    CH_MSG_RECV_INVENTORY_ACCOUNT_SIZE   = 101,
    CH_MSG_RECV_INVENTORY_OUTFIT         = 102,
    CH_MSG_RECV_INVENTORY_GATHER_SLOT    = 103,
    CH_MSG_RECV_INVENTORY_WEAPON_SET     = 104,
    CH_MSG_RECV_INVENTORY_BAG_SET        = 105,
    CH_MSG_RECV_INVENTORY_BAG_SLOTS      = 106,
    CH_MSG_RECV_INVENTORY_COINS          = 107,
    CH_MSG_RECV_INVENTORY_SELECT_SET     = 108,
    CH_MSG_RECV_INVENTORY_SIZE           = 109,
    CH_MSG_RECV_INVENTORY_SUPPLY         = 110,
    CH_MSG_RECV_INVENTORY_BAG_SWAP       = 111,
    CH_MSG_RECV_INVENTORY_SWAP           = 112,
    CH_MSG_RECV_INVENTORY_UNEQUIP        = 113,
    CH_MSG_RECV_INVENTORY_BAG_TO_SLOT    = 114,
    CH_MSG_RECV_INVENTORY_ITEM_DEF       = 115,
    CH_MSG_RECV_INVENTORY_QUERY          = 123,
    CH_MSG_RECV_INVENTORY_RECEIVED       = 127,
    CH_MSG_RECV_INVENTORY_HIDDEN_SLOTS   = 581,

};

// The inventory's requests (the requests' number space).
enum : uint16_t {
    CH_MSG_SEND_INVENTORY_DYE            = 29,
    CH_MSG_SEND_INVENTORY_DESTROY        = 30,
    CH_MSG_SEND_INVENTORY_MOVE           = 31,
    CH_MSG_SEND_INVENTORY_SWAP_BAGS      = 32,
    CH_MSG_SEND_INVENTORY_OPTION         = 33,
    CH_MSG_SEND_INVENTORY_EQUIP_BAG      = 34,
    CH_MSG_SEND_INVENTORY_SOULBIND       = 35,
    CH_MSG_SEND_INVENTORY_TRANSMUTE      = 36,
    CH_MSG_SEND_INVENTORY_UNEQUIP_BAG    = 37,
    CH_MSG_SEND_INVENTORY_UPGRADE        = 38,
    CH_MSG_SEND_INVENTORY_USE            = 39,
    CH_MSG_SEND_INVENTORY_SALVAGE        = 40,
    CH_MSG_SEND_INVENTORY_QUERY_ANSWER   = 54,
    CH_MSG_SEND_INVENTORY_ITEM_VALUE     = 55,
    CH_MSG_SEND_INVENTORY_UNEQUIP_TO_SLOT = 56,
    CH_MSG_SEND_INVENTORY_HIDE_SLOT      = 167,
};

enum : uint32_t {
    // The hidden equipment slots' words of message 581.
    CH_MSG_INVENTORY_HIDDEN_WORDS = 4,
    // The colour slots of a dye request.
    CH_MSG_INVENTORY_COLOR_SLOTS = 4,
};

namespace CharClient {

template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::CHARACTER>
using TChMsgInventory = TChMsgRecv<Fields, Id, EMsgFamily::INVENTORY, Target>;

struct ChMsgInventoryItemFields {
    uint32_t agentId = 0;
    uint32_t itemId = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(itemId); }
    bool operator==(const ChMsgInventoryItemFields&) const = default;
};
struct ChMsgInventoryItemByteFields {
    uint32_t agentId = 0;
    uint32_t itemId = 0;
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(itemId), v.Byte(value); }
    bool operator==(const ChMsgInventoryItemByteFields&) const = default;
};
struct ChMsgInventoryItemBytes2Fields {
    uint32_t agentId = 0;
    uint32_t itemId = 0;
    uint8_t a = 0;
    uint8_t b = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(itemId), v.Byte(a), v.Byte(b); }
    bool operator==(const ChMsgInventoryItemBytes2Fields&) const = default;
};
struct ChMsgInventoryAddFields {
    uint32_t agentId = 0;
    uint32_t itemId = 0;
    uint8_t slot = 0;
    uint32_t quiet = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(itemId), v.Byte(slot), v.Varint(quiet); }
    bool operator==(const ChMsgInventoryAddFields&) const = default;
};
struct ChMsgInventoryItemOnlyFields {
    uint32_t itemId = 0;
    template <class V> void Visit(V& v) { v.Varint(itemId); }
    bool operator==(const ChMsgInventoryItemOnlyFields&) const = default;
};
struct ChMsgInventoryHiddenFields {
    uint32_t agentId = 0;
    std::vector<ChMsgVarintItem> words;  // at most CH_MSG_INVENTORY_HIDDEN_WORDS
    template <class V> void Visit(V& v) { v.Agent(agentId), v.List(words, CH_MSG_INVENTORY_HIDDEN_WORDS); }
    bool operator==(const ChMsgInventoryHiddenFields&) const = default;
};

// item, byte slot, varint quiet: the listeners get it as the item's source
// (0: newly received, the received-item line may show).
using ChMsgInventoryAdd = TChMsgInventory<ChMsgInventoryAddFields, CH_MSG_RECV_INVENTORY_ADD>;
// The controlled character's inventory tells its listeners of the item.
using ChMsgInventoryItemSignal = TChMsgInventory<ChMsgInventoryItemOnlyFields, CH_MSG_RECV_INVENTORY_ITEM_SIGNAL,
                                                 EMsgTarget::CONTROLLED_PLAYER>;
// item, overflow slot (a), a byte the listeners get as the item's source
// (b, 0: newly received).
using ChMsgInventoryOverflowAdd = TChMsgInventory<ChMsgInventoryItemBytes2Fields, CH_MSG_RECV_INVENTORY_OVERFLOW_ADD>;
using ChMsgInventoryBagRemove = TChMsgInventory<ChMsgInventoryItemFields, CH_MSG_RECV_INVENTORY_BAG_REMOVE>;
// item, equipment slot.
using ChMsgInventoryEquip = TChMsgInventory<ChMsgInventoryItemByteFields, CH_MSG_RECV_INVENTORY_EQUIP>;
// item, destination location type (a) and slot (b).
using ChMsgInventoryMove = TChMsgInventory<ChMsgInventoryItemBytes2Fields, CH_MSG_RECV_INVENTORY_MOVE>;
using ChMsgInventoryRemove = TChMsgInventory<ChMsgInventoryItemFields, CH_MSG_RECV_INVENTORY_REMOVE>;
// The account slots grow to the count (never shrink).
using ChMsgInventoryAccountSize = TChMsgInventory<ChMsgAgentByte, CH_MSG_RECV_INVENTORY_ACCOUNT_SIZE>;
using ChMsgInventoryOutfit = TChMsgInventory<ChMsgAgentByte, CH_MSG_RECV_INVENTORY_OUTFIT>;
using ChMsgInventoryGatherSlot = TChMsgInventory<ChMsgAgentByte, CH_MSG_RECV_INVENTORY_GATHER_SLOT>;
using ChMsgInventoryWeaponSet = TChMsgInventory<ChMsgAgentByte, CH_MSG_RECV_INVENTORY_WEAPON_SET>;
// a: the bag slot, b: the bag item (0: none).
using ChMsgInventoryBagSet = TChMsgInventory<ChMsgAgentVarints2, CH_MSG_RECV_INVENTORY_BAG_SET>;
using ChMsgInventoryBagSlots = TChMsgInventory<ChMsgAgentByte, CH_MSG_RECV_INVENTORY_BAG_SLOTS>;
using ChMsgInventoryCoins = TChMsgInventory<ChMsgAgentVarint, CH_MSG_RECV_INVENTORY_COINS>;
// a: the character locale whose set it is, b: the weapon set.
using ChMsgInventorySelectSet = TChMsgInventory<ChMsgAgentBytes2, CH_MSG_RECV_INVENTORY_SELECT_SET>;
using ChMsgInventorySize = TChMsgInventory<ChMsgAgentVarint, CH_MSG_RECV_INVENTORY_SIZE>;
using ChMsgInventorySupply = TChMsgInventory<ChMsgAgentByte, CH_MSG_RECV_INVENTORY_SUPPLY>;
// a: the bag slot whose bag the item (b) replaces.
using ChMsgInventoryBagSwap = TChMsgInventory<ChMsgAgentVarints2, CH_MSG_RECV_INVENTORY_BAG_SWAP>;
// a: the source item, b: the destination item.
using ChMsgInventorySwap = TChMsgInventory<ChMsgAgentVarints2, CH_MSG_RECV_INVENTORY_SWAP>;
using ChMsgInventoryUnequip = TChMsgInventory<ChMsgInventoryItemFields, CH_MSG_RECV_INVENTORY_UNEQUIP>;
// a: the source bag slot, b: the inventory slot.
using ChMsgInventoryBagToSlot = TChMsgInventory<ChMsgAgentVarints2, CH_MSG_RECV_INVENTORY_BAG_TO_SLOT>;
using ChMsgInventoryItemDef = TChMsgInventory<ChMsgAgentVarint, CH_MSG_RECV_INVENTORY_ITEM_DEF>;
// The server asks the controlled character's inventory to answer (54).
using ChMsgInventoryQuery =
    TChMsgInventory<ChMsgNoFields, CH_MSG_RECV_INVENTORY_QUERY, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
// item, byte count: announced once the character is finalized.
using ChMsgInventoryReceived = TChMsgInventory<ChMsgInventoryItemByteFields, CH_MSG_RECV_INVENTORY_RECEIVED>;
using ChMsgInventoryHiddenSlots = TChMsgInventory<ChMsgInventoryHiddenFields, CH_MSG_RECV_INVENTORY_HIDDEN_SLOTS>;

using ChMsgInventoryVariant =
    std::variant<ChMsgInventoryAdd, ChMsgInventoryItemSignal, ChMsgInventoryOverflowAdd, ChMsgInventoryBagRemove,
                 ChMsgInventoryEquip, ChMsgInventoryMove, ChMsgInventoryRemove, ChMsgInventoryAccountSize,
                 ChMsgInventoryOutfit, ChMsgInventoryGatherSlot, ChMsgInventoryWeaponSet, ChMsgInventoryBagSet,
                 ChMsgInventoryBagSlots, ChMsgInventoryCoins, ChMsgInventorySelectSet, ChMsgInventorySize,
                 ChMsgInventorySupply, ChMsgInventoryBagSwap, ChMsgInventorySwap, ChMsgInventoryUnequip,
                 ChMsgInventoryBagToSlot, ChMsgInventoryItemDef, ChMsgInventoryQuery, ChMsgInventoryReceived,
                 ChMsgInventoryHiddenSlots>;
// The family as the receiver takes it (declared ahead in ChCliMsg.h).
struct ChMsgInventoryFamily : ChMsgInventoryVariant {
    using ChMsgInventoryVariant::ChMsgInventoryVariant;
};

struct ChMsgInventoryDyeFields {
    std::array<ChMsgVarintItem, CH_MSG_INVENTORY_COLOR_SLOTS> colors{};
    uint32_t itemId = 0;
    template <class V> void Visit(V& v) { v.Fixed(colors), v.Varint(itemId); }
    bool operator==(const ChMsgInventoryDyeFields&) const = default;
};
struct ChMsgInventoryMoveFields {
    uint32_t itemId = 0;
    uint8_t quantity = 0;
    uint8_t destLocationType = 0;
    uint8_t destSlotIndex = 0;
    template <class V> void Visit(V& v) { v.Varint(itemId), v.Byte(quantity), v.Byte(destLocationType), v.Byte(destSlotIndex); }
    bool operator==(const ChMsgInventoryMoveFields&) const = default;
};
struct ChMsgInventoryVarints2Fields {
    uint32_t a = 0;
    uint32_t b = 0;
    template <class V> void Visit(V& v) { v.Varint(a), v.Varint(b); }
    bool operator==(const ChMsgInventoryVarints2Fields&) const = default;
};
struct ChMsgInventoryTransmuteFields {
    uint32_t transmuteItemId = 0;
    uint32_t artItemId = 0;
    uint32_t statItemId = 0;
    uint32_t upgradeItemId = 0;  // 0: none
    template <class V> void Visit(V& v) {
        v.Varint(transmuteItemId), v.Varint(artItemId), v.Varint(statItemId), v.Varint(upgradeItemId);
    }
    bool operator==(const ChMsgInventoryTransmuteFields&) const = default;
};
struct ChMsgInventoryHideSlotFields {
    uint8_t equipSlot = 0;
    uint8_t hidden = 0;
    template <class V> void Visit(V& v) { v.Byte(equipSlot), v.Byte(hidden); }
    bool operator==(const ChMsgInventoryHideSlotFields&) const = default;
};
struct ChMsgInventoryItemIdFields {
    uint32_t itemId = 0;
    template <class V> void Visit(V& v) { v.Varint(itemId); }
    bool operator==(const ChMsgInventoryItemIdFields&) const = default;
};

// colours of the four slots, then the armour item.
using ChMsgSendInventoryDye = TChMsgSend<ChMsgInventoryDyeFields, CH_MSG_SEND_INVENTORY_DYE>;
// a: the item, b: the quantity handed over.
using ChMsgSendInventoryDestroy = TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_DESTROY>;
using ChMsgSendInventoryMove = TChMsgSend<ChMsgInventoryMoveFields, CH_MSG_SEND_INVENTORY_MOVE>;
// a: the source bag slot, b: the destination bag slot.
using ChMsgSendInventorySwapBags = TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_SWAP_BAGS>;
using ChMsgSendInventoryOption = TChMsgSend<ChMsgByte, CH_MSG_SEND_INVENTORY_OPTION>;
// a: the bag item, b: the destination bag slot.
using ChMsgSendInventoryEquipBag = TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_EQUIP_BAG>;
using ChMsgSendInventorySoulbind = TChMsgSend<ChMsgInventoryItemIdFields, CH_MSG_SEND_INVENTORY_SOULBIND>;
using ChMsgSendInventoryTransmute = TChMsgSend<ChMsgInventoryTransmuteFields, CH_MSG_SEND_INVENTORY_TRANSMUTE>;
// a: the source bag slot, b: the inventory slot.
using ChMsgSendInventoryUnequipBag = TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_UNEQUIP_BAG>;
// a: the target item, b: the upgrade component.
using ChMsgSendInventoryUpgrade = TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_UPGRADE>;
using ChMsgSendInventoryUse = TChMsgSend<ChMsgInventoryItemIdFields, CH_MSG_SEND_INVENTORY_USE>;
// a: the salvage kit, b: the target item.
using ChMsgSendInventorySalvage = TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_SALVAGE>;
using ChMsgSendInventoryQueryAnswer = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_INVENTORY_QUERY_ANSWER>;
// a: the item, b: the value, sent unchanged (the equip request's
// equipment slot).
using ChMsgSendInventoryItemValue = TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_ITEM_VALUE>;
// a: the equipped item, b: the inventory slot.
using ChMsgSendInventoryUnequipToSlot =
    TChMsgSend<ChMsgInventoryVarints2Fields, CH_MSG_SEND_INVENTORY_UNEQUIP_TO_SLOT>;
using ChMsgSendInventoryHideSlot = TChMsgSend<ChMsgInventoryHideSlotFields, CH_MSG_SEND_INVENTORY_HIDE_SLOT>;
using ChMsgInventoryRequest =
    std::variant<ChMsgSendInventoryDye, ChMsgSendInventoryDestroy, ChMsgSendInventoryMove, ChMsgSendInventorySwapBags,
                 ChMsgSendInventoryOption, ChMsgSendInventoryEquipBag, ChMsgSendInventorySoulbind,
                 ChMsgSendInventoryTransmute, ChMsgSendInventoryUnequipBag, ChMsgSendInventoryUpgrade,
                 ChMsgSendInventoryUse, ChMsgSendInventorySalvage, ChMsgSendInventoryQueryAnswer,
                 ChMsgSendInventoryItemValue, ChMsgSendInventoryUnequipToSlot, ChMsgSendInventoryHideSlot>;

// Where the inventory's requests go: the game connection, or a test's
// sink (null restores the connection).
class IInventoryRequests {
public:
    virtual bool SendInventoryRequest(const ChMsgInventoryRequest& request) = 0;

protected:
    ~IInventoryRequests() = default;
};
void ChCliInventorySetRequests(IInventoryRequests* requests);
bool ChCliInventorySendRequest(const ChMsgInventoryRequest& request);

// The senders whose fields are narrower than their arguments: a value that
// does not fit is the caller's error, asserted with its text, and the
// request is not sent. The colour count of a dye must be the four slots.
bool ChCliMsgSendInventoryDye(const uint32_t* colors, uint32_t dyeCount, uint32_t itemId);
bool ChCliMsgSendInventoryMove(uint32_t itemId, uint32_t movementQuantity, uint32_t destLocationType,
                               uint32_t destSlotIndex);
bool ChCliMsgSendInventoryHideSlot(uint32_t equipSlot, uint32_t hidden);

// Applies a decoded, checked message (ChCliMsgHandleInventory.cpp).
class CContext;
void MsgHandleInventory(CContext* context, const ChMsgInventoryFamily& msg);

}  // namespace CharClient
