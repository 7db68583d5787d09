#pragma once
// The portal context's messages on the game channel (channel 0):
//
//   123 squad request    varint request id
//   128 portal note      varint request id, 16 raw bytes, 16 raw bytes,
//                        UTF-16 text (120 characters with the end)
//   130 party join       16 raw bytes user id
//   140 looking for group byte: 1 when looking
//
//   446 request result   varint request id, 8-byte result: handed to the
//                        thread's portal context as a request result
//
// A server message that does not match its fields is dropped with an Error
// line. Client context thread only.

#include "Core/Common/Guid.h"

#include <cstdint>

enum : uint16_t {
    PL_MSG_SEND_SQUAD_REQUEST = 123,
    PL_MSG_SEND_PORTAL_NOTE = 128,
    PL_MSG_SEND_PARTY_JOIN = 130,
    PL_MSG_SEND_LOOKING_FOR_GROUP = 140,
    PL_MSG_RECV_REQUEST_RESULT = 446,
};

enum : uint32_t { PL_MSG_NOTE_CHARS = 120 };

// Registers the table once (later calls do nothing).
void PlCliMsgRegisterTables();

// Where requests go: the game connection, or a test's sender (null
// restores the connection). The record is the message layer's unpacked form.
using FPlCliMsgSend = void (*)(const void* record, unsigned recordBytes);
void PlCliMsgSetSender(FPlCliMsgSend sender);

void PlCliMsgSendSquadRequest(uint32_t requestId);
void PlCliMsgSendPortalNote(uint32_t requestId, const Guid& first, const Guid& second, const char16_t* text);
void PlCliMsgSendPartyJoin(const Guid& userId);
void PlCliMsgSendLookingForGroup(bool lookingForGroup);

struct MsgFieldDef;

// The definition of a message of the table; null for other ids.
MsgFieldDef* PlCliMsgDef(uint16_t msgId);
