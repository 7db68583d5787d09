#pragma once
// The loot protocol on the game channel (channel 0), one table of four
// requests and nine server messages registered at static initialisation.
// Lootable, agent, item and player ids travel as compact dwords (variable-
// length integers); kinds, flags and values of one byte as bytes.
//
//   83  close      lootable id
//   84  finish     lootable id
//   85  take item  lootable id, item id
//   86  open       lootable id, byte auto-loot flag (0 or 1)
//
//   337 add        lootable id, agent id, byte kind
//   338 remove     lootable id
//   339 item       lootable id, item id, player id
//   340 start      lootable id, looting value
//   341 has loot   lootable id, byte value
//   342 owner      lootable id, owner player id (0: nobody)
//   344 item gone  lootable id, item id
//   520 item mark  lootable id, item id, byte flag
//   603 stop       lootable id
//
// Every handler reads its record through a checked reader: a record that
// does not match its definition is dropped with an Error line. A message for
// an unknown lootable reports "lootable" and is ignored. Every handler
// answers success. Client context thread only.

#include <cstdint>

enum : uint16_t {
    LOOT_MSG_SEND_CLOSE  = 83,
    LOOT_MSG_SEND_FINISH = 84,
    LOOT_MSG_SEND_TAKE   = 85,
    LOOT_MSG_SEND_OPEN   = 86,

    LOOT_MSG_RECV_ADD        = 337,
    LOOT_MSG_RECV_REMOVE     = 338,
    LOOT_MSG_RECV_ITEM       = 339,
    LOOT_MSG_RECV_START      = 340,
    LOOT_MSG_RECV_HAS_LOOT   = 341,
    LOOT_MSG_RECV_OWNER      = 342,
    LOOT_MSG_RECV_ITEM_GONE  = 344,
    LOOT_MSG_RECV_ITEM_MARK  = 520,
    LOOT_MSG_RECV_STOP       = 603,
};

// The requests as the message layer packs them.
#pragma pack(push, 1)
struct LootMsgLootable {
    uint16_t msgId;
    uint32_t lootableId;
};
struct LootMsgTake {
    uint16_t msgId;
    uint32_t lootableId;
    uint32_t itemId;
};
struct LootMsgOpen {
    uint16_t msgId;
    uint32_t lootableId;
    uint8_t flag;
};
#pragma pack(pop)

// Registers the table once (later calls do nothing).
void LootCliMsgRegisterTables();

// Where requests go: the game connection, or a test's sender (null
// restores the connection).
using FLootCliMsgSend = void (*)(const void* record, unsigned recordBytes);
void LootCliMsgSetSender(FLootCliMsgSend sender);

void LootCliMsgSendClose(uint32_t lootableId);
void LootCliMsgSendFinish(uint32_t lootableId);
void LootCliMsgSendTake(uint32_t lootableId, uint32_t itemId);
void LootCliMsgSendOpen(uint32_t lootableId, bool autoLoot);
