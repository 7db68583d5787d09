#pragma once
// The client's connections to the authentication server and to a game
// server. Socket notifications (on Socket pool threads) and address lookups
// (on Compute pool threads) only post EVENT_QUEUED records to the client
// context; on the client context thread the router hands those records to
// one procedure per protocol, which owns the message connection.
//
// Records posted between threads carry full 64-bit values (see
// docs/network.md).

#include "Core/Platform/Common/Address.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

namespace Event {
class CContext;
}
namespace Io {
class CIoSocketThunkNotify;
}
struct MsgConnQueue;

// Protocols: the same numbers as their message channels.
enum : uint32_t {
    GC_PROTOCOL_GAME = 0,
    GC_PROTOCOL_AUTH = 3,
    GC_PROTOCOLS     = 4,
};

// Status records of the layer: {code, GC_ERROR_SERVER, module, line}.
enum : int16_t {
    GC_NET_SUCCESS           = 0,
    GC_NET_PENDING           = -1,
    GC_NET_CANCELLED         = 1,   // cancelled or closed by the client
    GC_NET_GAME_UNREACHABLE  = 5,   // the game-server connection could not be made
    GC_NET_CONNECTION_LOST   = 7,   // lost or replaced
    GC_NET_NO_AUTH_ADDRESS   = 26,  // no address known for the authentication server
    GC_NET_CONNECT_FAILED    = 58,  // the attempt failed or the connection dropped before use
};
inline constexpr uint16_t GC_ERROR_SERVER = 11;
// Modules named by the layer's records.
enum : uint16_t {
    GC_MODULE_TRANS = 1,
    GC_MODULE_AUTH  = 2,
    GC_MODULE_GAME  = 3,
    GC_MODULE_PORTAL = 4,
    GC_MODULE_CONN  = 5,
};

inline StsErrorPacked GcError(int16_t code, uint16_t module, int16_t line) {
    return StsErrorPacked{code, GC_ERROR_SERVER, module, line};
}

// Event-30 codes of the layer, posted to the client context.
enum : uint32_t {
    GC_NET_EVENT_CONNECT_FAILED = 4,   // source 0; u32 protocol
    GC_NET_EVENT_CONNECTED      = 5,   // source 0; GcConnectedRecord
    GC_NET_EVENT_DISCONNECTED   = 6,   // source connection id
    GC_NET_EVENT_DESTROYED      = 7,   // source connection id (posted by the router)
    GC_NET_EVENT_DATA           = 8,   // source connection id; the received bytes
    GC_NET_EVENT_AUTH_RESOLVED  = 9,   // source 0
    GC_NET_EVENT_GAME_DROPPED   = 31,  // source 0; GcGameDropRecord (GcGame.h)
    GC_NET_EVENT_PING           = 162, // source 0; none
};

// Payload of GC_NET_EVENT_CONNECTED (64 bytes, no padding). The connection
// object is named by its id; the router takes its own reference.
#pragma pack(push, 4)
struct GcConnectedRecord {
    uint64_t socket;      // the Io::CIoSocketThunkNotify, as a full 64-bit value
    NetAddress address;
    uint32_t protocol;
    uint32_t connId;
    uint8_t seed[20];     // the client's key-exchange seed
};
#pragma pack(pop)
static_assert(sizeof(GcConnectedRecord) == 64);

// Connect headers.
enum : uint32_t {
    GC_AUTH_HEADER_BYTES = 16,
    GC_GAME_HEADER_BYTES = 84,
    GC_BUILD_ID          = 14058,
    GC_PROGRAM_ID        = 101,
};

// Authentication server groups: 1 to 3; 4 means "keep the current one".
enum : uint32_t {
    GC_AUTH_INDEX_FIRST = 1,
    GC_AUTH_INDEX_KEEP  = 4,
};

struct GcAuthServerRecord {
    uint32_t index;
    NetAddress preferred;  // all zero: none
};

// ---- Connections (GcConn*.cpp) ----

// Client context thread: remembers the calling thread's event context and
// the port of lookups and game connections, creates the layer's message
// queue, seeds the generator, makes index 4 current.
void GcConnInitialize(uint32_t defaultPort);
// A fixed authentication server ("address[:port]", port 6112 by default);
// an unparsable text clears the fixed-server flag and changes nothing else.
void GcConnSetAuthServer(const char16_t* text);
// Whether the server index changed; starts resolving or connecting.
bool GcConnSelectAuthServer(const GcAuthServerRecord& record);
// The index and address of the current authentication connection object.
bool GcConnGetPendingAuth(GcAuthServerRecord* record);
// Pending while a lookup or an authentication connect is outstanding, else
// 58 when addresses are known, else 26; never success.
StsErrorPacked GcConnGetAuthStatus();
// The authentication error the connection layer and the protocol keep.
StsErrorPacked GcConnGetAuthError();
void GcConnSetAuthError(const StsErrorPacked& error);
// Opens a connection of the protocol to address (its port replaced by the
// default port) that sends data first, with two retries. 1 without
// connecting in a replay context, else 0.
uint32_t GcConnConnectGame(uint32_t protocol, const NetAddress& address, const void* data,
                           uint32_t bytes);
// Disconnects (or cancels the connect of) every connection of the protocol.
void GcConnDisconnectProtocol(uint32_t protocol);
// Cancels connects and lookups, forgets the client context and disconnects
// every connection; then GcConnWaitIdle waits for the outstanding callbacks
// and frees the message queue.
void GcConnShutdown();
void GcConnWaitIdle();
// The client context the layer posts to (null before start and after
// shutdown).
Event::CContext* GcConnGetContext();
// The layer's message queue; GcFlushMessages flushes it (every frame).
MsgConnQueue* GcConnGetQueue();
void GcFlushMessages();

// ---- Whole layer (GcApi.cpp) ----

// Client context thread. Starts the queue, the transactions, both channels,
// the connections and the router, then selects the stored authentication
// server (which starts resolving or connecting). defaultPort is the port of
// lookups and game connections.
void GcApiInitialize(uint32_t defaultPort);
// Drops queued transactions without a result, flushes, disconnects and
// waits for every outstanding callback, then undoes the start.
void GcApiShutdown();

// ---- Router (GcRoute*.cpp) ----

// Codes of a protocol procedure's calls.
enum : uint32_t {
    GC_PROC_CONNECT_FAILED = 0,  // no socket, no data
    GC_PROC_CONNECTED      = 1,  // data: GcConnectedRecord
    GC_PROC_DISCONNECTED   = 2,
    GC_PROC_DESTROYED      = 3,
    GC_PROC_DATA           = 4,  // data: the received bytes
};

// A protocol's procedure, on the client context thread. socket is null in a
// replay context. userData is the route's word of the protocol's own (null
// for GC_PROC_CONNECT_FAILED). For GC_PROC_CONNECTED and GC_PROC_DATA a zero
// result disconnects the socket. The layer deletes the socket once its
// connection has ended: a procedure never does.
using FGcProtocolProc = uint32_t (*)(uint32_t code, Io::CIoSocketThunkNotify* socket,
                                     uint32_t bytes, const void* data, uintptr_t* userData);
void GcSrvSetProtocolProc(uint32_t protocol, FGcProtocolProc proc);

// What the router asks of the transactions: advance the queue after each
// network event; finish the waiting transaction transId with result (false
// when no such transaction waits). Null hooks do nothing / answer false.
using FGcPumpTransactions = void (*)();
using FGcFinishTransaction = bool (*)(uint32_t transId, const StsErrorPacked& result);
void GcSrvSetTransactionHooks(FGcPumpTransactions pump, FGcFinishTransaction finish);
void GcSrvPumpTransactions();
bool GcSrvFinishTransaction(uint32_t transId, const StsErrorPacked& result);

// Registers the router for EVENT_QUEUED (priority 1) on the calling thread.
void GcSrvInitialize();
// Disconnects the socket of every route.
void GcSrvDisconnectAll();
// Destroys every route (procedure code 3, connection released) and removes
// the router's handler.
void GcSrvDestroyAll();
// The socket of a connection's route, or null (also in a replay context).
Io::CIoSocketThunkNotify* GcSrvGetSocket(uint32_t connId);
