#pragma once
// The sender of the character requests: checks a request's bounds, builds
// its record and queues it on the game connection. A request is queued only
// while the connection is in its encrypted mode; otherwise it is dropped
// with an Error line. Every sender answers whether it queued the request.
// Client context thread only.

#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgCheck.h"

struct MsgConn;

namespace CharClient {

// Queues the record on the connection when it is in its encrypted mode.
bool ChCliMsgSendRecord(MsgConn* conn, const CChMsgRecord& record);

template <class T>
bool ChCliMsgSendOn(MsgConn* conn, const T& msg) {
    static_assert(T::TO_SERVER);
    CChMsgRecord record;
    return ChCliMsgCheckRequest(msg) && ChCliMsgEncode(msg, &record) && ChCliMsgSendRecord(conn, record);
}

// On the game connection (GcGetGameConn).
MsgConn* ChCliMsgGameConn();
template <class T>
bool ChCliMsgSend(const T& msg) {
    return ChCliMsgSendOn(ChCliMsgGameConn(), msg);
}

// The client is ready (69).
bool ChCliMsgSendClientReady();
// The character preference blob (147): at most CH_MSG_PREF_DATA_MAX_BYTES
// bytes ("data" asserts a null pointer with bytes).
bool ChCliMsgSendCharacterPrefs(const uint8_t* data, uint32_t bytes);

}  // namespace CharClient
