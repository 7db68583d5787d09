#pragma once
// The instance protocol on the game channel (channel 0): one table of six
// requests and sixteen server messages, registered at static
// initialisation. "Compact" is a compact dword (7-bit groups, low first);
// positions are three 32-bit floats.
//
//   80  join              byte group index, word entry data id
//   81  leave             -
//   82  travel out        -
//   136 answer request    compact request id, byte answer (1 accept, 0 decline)
//   152 cancel request    -
//   153 request 153       -
//
//   78  join offer        byte group index, position, byte flag
//   310 offer entry       byte group index, word entry data id, name (128)
//   536 offer ready       byte group index
//   311 offer withdrawn   byte group index
//   312 instance info     byte flags, at most 32 boundary points (two floats)
//   613 entrance          position
//   308 / 309             instance flag 3 cleared / set
//   611 / 612             instance flag 2 set / cleared
//   313                   instance flag 1 set
//   328                   notice
//   537 request started   compact request id, compact map id, at most 8
//                         compact player ids
//   538 / 539             compact request id, compact player id: accepted /
//                         declined
//   540 request ended     compact request id
//
// A record that does not match its definition is dropped with an Error
// line. Every handler answers success. Client context thread only.

#include <cstdint>

enum : uint16_t {
    INS_MSG_SEND_JOIN           = 80,
    INS_MSG_SEND_LEAVE          = 81,
    INS_MSG_SEND_TRAVEL_OUT     = 82,
    INS_MSG_SEND_ANSWER_REQUEST = 136,
    INS_MSG_SEND_CANCEL_REQUEST = 152,
    INS_MSG_SEND_REQUEST_153    = 153,

    INS_MSG_RECV_JOIN_OFFER       = 78,
    INS_MSG_RECV_FLAG3_CLEARED    = 308,
    INS_MSG_RECV_FLAG3_SET        = 309,
    INS_MSG_RECV_OFFER_ENTRY      = 310,
    INS_MSG_RECV_OFFER_WITHDRAWN  = 311,
    INS_MSG_RECV_INSTANCE_INFO    = 312,
    INS_MSG_RECV_FLAG1_SET        = 313,
    INS_MSG_RECV_NOTICE           = 328,
    INS_MSG_RECV_OFFER_READY      = 536,
    INS_MSG_RECV_REQUEST_STARTED  = 537,
    INS_MSG_RECV_MEMBER_ACCEPTED  = 538,
    INS_MSG_RECV_MEMBER_DECLINED  = 539,
    INS_MSG_RECV_REQUEST_ENDED    = 540,
    INS_MSG_RECV_FLAG2_SET        = 611,
    INS_MSG_RECV_FLAG2_CLEARED    = 612,
    INS_MSG_RECV_ENTRANCE         = 613,
};

// The answers of message 136.
enum : uint8_t {
    INS_MSG_ANSWER_DECLINE = 0,
    INS_MSG_ANSWER_ACCEPT  = 1,
};

// Registers the table once (later calls do nothing).
void InsCliMsgRegisterTables();

// Where requests go: the game connection, or a test's sender (null
// restores the connection). The record is the one the message layer
// packs: the id, then the fields in order (packed, little-endian).
using FInsCliMsgSend = void (*)(const void* record, unsigned recordBytes);
void InsCliMsgSetSender(FInsCliMsgSend sender);

// A group index above 255 or a data id above 65535 is reported and not
// sent: narrowed, it would name another entry.
void InsCliMsgSendJoin(uint32_t instanceEntryGroupIndex, uint32_t instanceEntryDataId);
void InsCliMsgSendLeave();
void InsCliMsgSendTravelOut();
void InsCliMsgSendAnswerRequest(uint32_t requestId, uint8_t answer);
void InsCliMsgSendCancelRequest();
void InsCliMsgSendRequest153();
