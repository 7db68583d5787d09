#pragma once
// The mail protocol on the game channel (channel 0): one table of thirteen
// requests and fifteen server messages registered at static initialisation.
// Parcel, item, definition and request ids, coins, flags and values travel
// as compact dwords (variable-length integers); counts as words, the
// response as a byte, texts as UTF-16 strings bounded as below (characters
// with the NUL), the recipient id as 16 raw bytes.
//
//   92  delete         parcel id, request id
//   93  mark read      parcel id
//   94  pay cod        parcel id, request id
//   95  return         parcel id, request id
//   96  request 96     parcel id, request id
//   97  take coins     parcel id, request id
//   178 take amount    parcel id, request id          (the second amount)
//   98  take item      parcel id, request id, item id
//   99  sell item      request id, item id, word count, unit price
//   100 send items     request id, array (byte count, at most 5) of
//                      {item id, byte count}
//   101 send body      string 512 body
//   102 send address   16 bytes recipient id, string 20 recipient name,
//                      string 32 subject, coins (bit 31 cash on delivery)
//   122 take pickup    0
//
//   345 parcel item    parcel id, item id, item definition id, item data,
//                      word count
//   346 parcel body    parcel id, string 576 body
//   347 parcel sku     parcel id, sku id
//   348 parcel done    parcel id, coins, flags, value, string 20 sender,
//                      string 64 subject                 (a player's parcel)
//   615 template done  parcel id, template id, coins, second amount, flags,
//                      value                             (a template parcel)
//   349 parcel gone    parcel id
//   350 coins taken    parcel id
//   590 amount taken   parcel id
//   351 item taken     parcel id, item id
//   353 item count     parcel id, item id, word count
//   352 response       request id, byte response, value
//   617 pickup item    item id, item definition id, item data, word count
//   618 pickup coins   coins
//   619 pickup gone    item id
//   363 pickup count   item id, word count
//
// A new parcel is 100, 101 and 102 in that order under one request id; the
// server answers it with 352. A parcel arrives as any of 345-347 followed by
// 348 or 615; each of 345-347 names the parcel being assembled.
//
// Every handler reads its record through a checked reader: a record that
// does not match its definition is dropped with an Error line. A message for
// a parcel that is not listed is ignored with a Warning line. Every handler
// answers success. Client context thread only.

#include "Services/Msg/MsgDef.h"

#include <cstdint>

enum : uint16_t {
    MAIL_MSG_SEND_DELETE        = 92,
    MAIL_MSG_SEND_MARK_READ     = 93,
    MAIL_MSG_SEND_PAY_COD       = 94,
    MAIL_MSG_SEND_RETURN        = 95,
    MAIL_MSG_SEND_REQUEST_96    = 96,
    MAIL_MSG_SEND_TAKE_COINS    = 97,
    MAIL_MSG_SEND_TAKE_ITEM     = 98,
    MAIL_MSG_SEND_SELL_ITEM     = 99,
    MAIL_MSG_SEND_ITEMS         = 100,
    MAIL_MSG_SEND_BODY          = 101,
    MAIL_MSG_SEND_ADDRESS       = 102,
    MAIL_MSG_SEND_TAKE_PICKUP   = 122,
    MAIL_MSG_SEND_TAKE_AMOUNT   = 178,

    MAIL_MSG_RECV_PARCEL_ITEM   = 345,
    MAIL_MSG_RECV_PARCEL_BODY   = 346,
    MAIL_MSG_RECV_PARCEL_SKU    = 347,
    MAIL_MSG_RECV_PARCEL_DONE   = 348,
    MAIL_MSG_RECV_PARCEL_GONE   = 349,
    MAIL_MSG_RECV_COINS_TAKEN   = 350,
    MAIL_MSG_RECV_ITEM_TAKEN    = 351,
    MAIL_MSG_RECV_RESPONSE      = 352,
    MAIL_MSG_RECV_ITEM_COUNT    = 353,
    MAIL_MSG_RECV_PICKUP_COUNT  = 363,
    MAIL_MSG_RECV_AMOUNT_TAKEN  = 590,
    MAIL_MSG_RECV_TEMPLATE_DONE = 615,
    MAIL_MSG_RECV_PICKUP_ITEM   = 617,
    MAIL_MSG_RECV_PICKUP_COINS  = 618,
    MAIL_MSG_RECV_PICKUP_GONE   = 619,
};

// The records as the message layer packs them (variable parts as pointers,
// array counts in front of them). Requests first, then the server's.
#pragma pack(push, 1)
struct MailMsgOne {  // 93, 122 (0), 349, 350, 590, 618 (coins), 619 (item id)
    uint16_t msgId;
    uint32_t value;
};
struct MailMsgParcelRequest {  // 92, 94-97, 178
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t requestId;
};
struct MailMsgTakeItem {  // 98
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t requestId;
    uint32_t itemId;
};
struct MailMsgSellItem {  // 99
    uint16_t msgId;
    uint32_t requestId;
    uint32_t itemId;
    uint16_t count;
    uint32_t unitPrice;
};
struct MailMsgItemEntry {
    uint32_t itemId;
    uint8_t count;
};
struct MailMsgItems {  // 100
    uint16_t msgId;
    uint32_t requestId;
    uint8_t entryCount;
    const MailMsgItemEntry* entries;
};
struct MailMsgBody {  // 101
    uint16_t msgId;
    const char16_t* body;
};
struct MailMsgAddress {  // 102
    uint16_t msgId;
    uint8_t recipientId[16];
    const char16_t* recipientName;
    const char16_t* subject;
    uint32_t coins;
};

struct MailMsgParcelItem {  // 345
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t itemId;
    uint32_t itemDefId;
    uint32_t itemData;
    uint16_t count;
};
struct MailMsgParcelBody {  // 346
    uint16_t msgId;
    uint32_t parcelId;
    const char16_t* body;
};
struct MailMsgParcelSku {  // 347
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t skuId;
};
struct MailMsgParcelDone {  // 348
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t coins;
    uint32_t flags;
    uint32_t value;
    const char16_t* sender;
    const char16_t* subject;
};
struct MailMsgTemplateDone {  // 615
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t templateId;
    uint32_t coins;
    uint32_t secondAmount;
    uint32_t flags;
    uint32_t value;
};
struct MailMsgItemTaken {  // 351
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t itemId;
};
struct MailMsgItemCount {  // 353
    uint16_t msgId;
    uint32_t parcelId;
    uint32_t itemId;
    uint16_t count;
};
struct MailMsgResponse {  // 352
    uint16_t msgId;
    uint32_t requestId;
    uint8_t response;
    uint32_t value;
};
struct MailMsgPickupItem {  // 617
    uint16_t msgId;
    uint32_t itemId;
    uint32_t itemDefId;
    uint32_t itemData;
    uint16_t count;
};
struct MailMsgPickupCount {  // 363
    uint16_t msgId;
    uint32_t itemId;
    uint16_t count;
};
#pragma pack(pop)

// Registers the table once (later calls do nothing).
void MailCliMsgRegisterTables();

// The definition of one of the table's messages (sent or received), null
// for another id.
MsgFieldDef* MailCliMsgDef(uint16_t msgId);

// Where requests go: the game connection, or a test's sender (null
// restores the connection).
using FMailCliMsgSend = void (*)(const void* record, unsigned recordBytes);
void MailCliMsgSetSender(FMailCliMsgSend sender);

void MailCliMsgSendMarkRead(uint32_t parcelId);
void MailCliMsgSendParcelRequest(uint16_t msgId, uint32_t parcelId, uint32_t requestId);
void MailCliMsgSendTakeItem(uint32_t parcelId, uint32_t requestId, uint32_t itemId);
void MailCliMsgSendSellItem(uint32_t requestId, uint32_t itemId, uint16_t count, uint32_t unitPrice);
void MailCliMsgSendItems(uint32_t requestId, const MailMsgItemEntry* entries, uint8_t entryCount);
void MailCliMsgSendBody(const char16_t* body);
void MailCliMsgSendAddress(const uint8_t (&recipientId)[16], const char16_t* recipientName,
                           const char16_t* subject, uint32_t coins);
void MailCliMsgSendTakePickup();
