#pragma once
// The game server's item messages on the game channel: 25 messages the
// client only receives, registered as one table at static initialisation.
// The creating messages make an item of the definition's kind through the
// item context and hand the whole message to the kind's creating operation;
// every other message finds its item by id ("item" is asserted and the
// message ignored when there is none) and calls the item's operation. Every
// handler answers success. Client context thread only.

#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>

enum : uint16_t {
    ITEM_MSG_RECV_ANIMATION_INDEX = 314,
    ITEM_MSG_RECV_BAG_COLOR       = 315,
    ITEM_MSG_RECV_COLORS          = 316,
    ITEM_MSG_RECV_FLAGS           = 317,
    ITEM_MSG_RECV_QUANTITY        = 318,
    ITEM_MSG_RECV_TIMER           = 319,
    ITEM_MSG_RECV_CREATE_GENERIC  = 320,
    ITEM_MSG_RECV_CREATE_ARMOR    = 321,
    ITEM_MSG_RECV_CREATE_BAG      = 322,
    ITEM_MSG_RECV_CREATE_GATHERING = 323,
    ITEM_MSG_RECV_CREATE_MINI_DECK = 324,
    ITEM_MSG_RECV_MINI_DECK_MINIPET = 325,
    ITEM_MSG_RECV_MINI_DECK_ORDER = 326,
    ITEM_MSG_RECV_CHECK           = 327,
    ITEM_MSG_RECV_CREATE_STACKABLE = 329,
    ITEM_MSG_RECV_CREATE_TRINKET  = 330,
    ITEM_MSG_RECV_CREATE_TOOL     = 331,
    ITEM_MSG_RECV_CREATE_WEAPON   = 332,
    ITEM_MSG_RECV_SKIN            = 333,
    ITEM_MSG_RECV_UPGRADE         = 334,
    ITEM_MSG_RECV_LOCATION        = 335,
    ITEM_MSG_RECV_USES            = 336,
    ITEM_MSG_RECV_TEAM            = 567,
    ITEM_MSG_RECV_CREATE_BACK     = 589,
    ITEM_MSG_RECV_AGENT_TAG       = 596,
    ITEM_MSG_RECV_COUNT           = 25,
};

namespace ItemClient {

enum : uint32_t {
    ITEM_MSG_DYE_SLOTS = 4,
};

// What each message carries for the item's operation, after the fields
// every item reads (ItemMsgItem, ItemMsgCreate): the item kinds read their
// own fields from the message they are handed (static_cast to the record
// of the message id).
struct ItemMsgByte : ItemMsgItem {
    uint8_t value;  // animation index (314), uses (336)
};
struct ItemMsgWord : ItemMsgItem {
    uint16_t value;  // bag colour (315)
};
struct ItemMsgDword : ItemMsgItem {
    uint32_t value;  // quantity (318), team (567), skin (333), upgrade (334)
};
struct ItemMsgColors : ItemMsgItem {
    uint16_t dyes[ITEM_MSG_DYE_SLOTS];
};
struct ItemMsgMiniDeckSlot : ItemMsgItem {
    uint8_t slot;
    uint16_t id;  // minipet (325) or order (326); 0: empty
};
struct ItemMsgCreateArmor : ItemMsgCreate {
    uint32_t skinDefId;  // 0: none
    uint16_t dyes[ITEM_MSG_DYE_SLOTS];
    uint32_t upgradeDefId;  // 0: none
};
struct ItemMsgCreateBack : ItemMsgCreate {
    uint32_t skinDefId;
    uint32_t upgradeDefId;
};
struct ItemMsgCreateBag : ItemMsgCreate {
    uint8_t bagColor;
};
struct ItemMsgCreateGathering : ItemMsgCreate {
    uint8_t animationIndex;
    uint8_t uses;
};
struct ItemMsgCreateStackable : ItemMsgCreate {
    uint32_t quantity;
};
struct ItemMsgCreateTrinket : ItemMsgCreate {
    uint32_t upgradeDefId;
};
struct ItemMsgCreateTool : ItemMsgCreate {
    uint8_t uses;
};
struct ItemMsgCreateWeapon : ItemMsgCreate {
    uint32_t skinDefId;
    uint32_t upgradeDefId;
    uint8_t animationIndex;
    uint32_t team;
};

// Registers the table on the game channel unless the channel holds it;
// the item context's static initialiser calls it, and a test may.
void ItCliMsgRegisterTables();

}  // namespace ItemClient
