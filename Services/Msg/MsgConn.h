#pragma once
// Message connections: one socket connection carrying game messages. It
// opens with a Diffie-Hellman key exchange over a 512-bit group, after which
// both directions are enciphered with a stream cipher. Sent messages are
// packed into a send stage that is enciphered and written when it fills or
// is flushed; received bytes are deciphered, cut into messages and handed to
// the handlers of the connection's channel. Used on one thread only.

#include "Services/Msg/MsgDef.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

namespace Io {
class CIoSocketThunkNotify;
}

struct MsgConn;
struct MsgConnQueue;

enum : uint32_t {
    MSGCONN_MODE_SERVER       = 0,  // never created by the client
    MSGCONN_MODE_CLIENT_START = 1,  // raw packets until the key reply
    MSGCONN_MODE_ENCRYPTED    = 2,
};

enum : unsigned {
    MSG_KEY_PARAMS_BYTES = 136,  // version, generator, modulus, server value
    MSG_KEY_SECRET_BYTES = 20,
};

// Keeps the connection's player index in the thread's message context.
inline constexpr unsigned MSGCONN_KEEP_PROP = ~0u;

// Called once when the key reply or an error reply arrives, with the
// dispatch parameter and the status record (code 0: the stream is keyed).
using FMsgKeyCallback = MsgError (*)(void* dispatchParam, const StsErrorPacked& status);

// The built-in key-exchange block, or the setting "KX_MSG_KEY_PARAMS" (272
// hexadecimal digits) when it is set and well formed.
const uint8_t* MsgKeyExchangeDefaultParams(unsigned* bytes);

// A client connection on channel's client side, writing to socket (may be
// null), or null when nothing registered that channel. seedBytes of seed
// (a multiple of 4; 0: random) derive the private value.
MsgConn* MsgConnCreateClient(Io::CIoSocketThunkNotify* socket, uint32_t channel,
                             FMsgKeyCallback keyCallback, const void* params, unsigned paramBytes,
                             unsigned seedBytes, const void* seed);
// Releases the channel, deletes the socket thunk when asked (its connection
// must have ended), clears player index clearPlayerId of the thread's message
// context unless it is MSGCONN_KEEP_PROP, leaves its queue and frees it.
void MsgConnDestroy(MsgConn* conn, bool deleteSocket, unsigned clearPlayerId);

// Sends a full-form record of exactly its definition's size; a compact
// record of its description's layout. Before the key reply the message
// waits and leaves with the first flush after it.
void MsgConnSend(MsgConn* conn, const void* record, unsigned recordBytes);
void MsgConnSendCmds(MsgConn* conn, const void* record, unsigned recordBytes);

// Enciphers and writes the send stage; the second does nothing when it is
// empty.
void MsgConnFlush(MsgConn* conn);
void MsgConnFlushIfPending(MsgConn* conn);

// Feeds bytes the socket delivered. A failure ends the connection: every
// later call fails with "msgConn already closed".
MsgError MsgConnDispatch(MsgConn* conn, const void* bytes, unsigned count, void* dispatchParam);

void MsgConnSetNoDelay(MsgConn* conn, bool flag);
void MsgConnSetQueue(MsgConn* conn, MsgConnQueue* queue);
// At most maxFlushes flushes of a queue run in any periodMs.
void MsgConnSetFlushLimit(MsgConn* conn, uint32_t periodMs, unsigned maxFlushes);

uint32_t MsgConnGetMode(const MsgConn* conn);
bool MsgConnIsOpen(const MsgConn* conn);
// The 20-byte secret of the key exchange (tests).
const uint8_t* MsgConnGetSecret(const MsgConn* conn);

MsgConnQueue* MsgConnQueueCreate();
// Flushes every pending connection whose limit allows it.
void MsgConnQueueFlush(MsgConnQueue* queue);
void MsgConnQueueDestroy(MsgConnQueue* queue);

// Tests replace the millisecond clock (null: the platform's).
void MsgConnSetClock(uint32_t (*clock)());
