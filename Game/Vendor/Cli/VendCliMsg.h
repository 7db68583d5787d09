#pragma once
// The vendor protocol on the game channel (channel 0), one table of five
// requests and twelve server messages registered at static initialisation.
// Every field is a 4-byte integer unless named otherwise.
//
//   134 buy         vendor id, transaction id, item definition id, count, price
//   135 buy back    vendor id, transaction id, item id
//   137 sell        vendor id, transaction id, item id, quantity, total value
//   138 select tab  vendor id, service type, tab index
//   139 close       vendor id
//
//   486 service     vendor id, service type
//   487 tab         vendor id, service type, 4-byte integer (unused), cost
//                   type, cost item definition id, 1-byte value, UTF-16 name
//                   (64 characters with the end), UTF-16 description (512)
//   488 offer       vendor id, item definition id, count, price
//   489 buy-back    vendor id, item id, price, cost type
//   490 item type   vendor id, accepted item type
//   491 opened      vendor id
//   492 (unused)    vendor id, 4-byte integer
//   493 contents    vendor id, service type, tab index
//   494 vendor      vendor id
//   495 current tab vendor id, service type, tab index
//   496 closed      vendor id
//   497 result      vendor id, transaction id, result
//
// Every handler reads its record through a checked reader (a record that
// does not match is dropped with an Error line). Except 494, a message for
// another vendor than the active one, or while none is, is ignored
// silently. Every handler answers success. Client context thread only.

#include <cstdint>

enum : uint16_t {
    VEND_MSG_SEND_BUY        = 134,
    VEND_MSG_SEND_BUYBACK    = 135,
    VEND_MSG_SEND_SELL       = 137,
    VEND_MSG_SEND_SELECT_TAB = 138,
    VEND_MSG_SEND_CLOSE      = 139,

    VEND_MSG_RECV_SERVICE     = 486,
    VEND_MSG_RECV_TAB         = 487,
    VEND_MSG_RECV_OFFER       = 488,
    VEND_MSG_RECV_BUYBACK     = 489,
    VEND_MSG_RECV_ITEM_TYPE   = 490,
    VEND_MSG_RECV_OPENED      = 491,
    VEND_MSG_RECV_UNUSED      = 492,
    VEND_MSG_RECV_CONTENTS    = 493,
    VEND_MSG_RECV_VENDOR      = 494,
    VEND_MSG_RECV_CURRENT_TAB = 495,
    VEND_MSG_RECV_CLOSED      = 496,
    VEND_MSG_RECV_RESULT      = 497,
};

// The requests as the message layer packs them: the id, then `count`
// 4-byte integers.
#pragma pack(push, 1)
template <unsigned Count>
struct TVendMsgRequest {
    uint16_t msgId;
    uint32_t fields[Count];
};
#pragma pack(pop)

// Registers the table once (later calls do nothing).
void VendCliMsgRegisterTables();

// Where requests go: the game connection, or a test's sender (null
// restores the connection).
using FVendCliMsgSend = void (*)(const void* record, unsigned recordBytes);
void VendCliMsgSetSender(FVendCliMsgSend sender);

void VendCliMsgSendBuy(uint32_t vendorId, uint32_t transactionId, uint32_t itemDefId, uint32_t count, uint32_t price);
void VendCliMsgSendBuyback(uint32_t vendorId, uint32_t transactionId, uint32_t itemId);
void VendCliMsgSendSell(uint32_t vendorId, uint32_t transactionId, uint32_t itemId, uint32_t quantity,
                        uint32_t total);
void VendCliMsgSendSelectTab(uint32_t vendorId, uint32_t serviceType, uint32_t tabIndex);
void VendCliMsgSendClose(uint32_t vendorId);
