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

    CH_MSG_SEND_INVENTORY_QUERY_ANSWER   = 54,
};

enum : uint32_t {
    // The hidden equipment slots' words of message 581.
    CH_MSG_INVENTORY_HIDDEN_WORDS = 4,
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

// item, byte slot, varint quiet (0: the received-item line may show).
using ChMsgInventoryAdd = TChMsgInventory<ChMsgInventoryAddFields, CH_MSG_RECV_INVENTORY_ADD>;
// The controlled character's inventory tells its listeners of the item.
using ChMsgInventoryItemSignal = TChMsgInventory<ChMsgInventoryItemOnlyFields, CH_MSG_RECV_INVENTORY_ITEM_SIGNAL,
                                                 EMsgTarget::CONTROLLED_PLAYER>;
// item, overflow slot (a), a byte the server keeps (b).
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

using ChMsgSendInventoryQueryAnswer = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_INVENTORY_QUERY_ANSWER>;

// Applies a decoded, checked message (ChCliMsgHandleInventory.cpp).
class CContext;
void MsgHandleInventory(CContext* context, const ChMsgInventoryFamily& msg);

}  // namespace CharClient
