#pragma once
// Connections over the platform's TCP sockets. Every outgoing connection
// starts with a connect header (VeltaConnectHeader.h); a filter can sit
// between a connection and its platform socket and transform the bytes
// both ways; accepted connections without an owner wait for their header
// and are handed to the listener registered for its kind, connection type,
// build id and program id, or dropped when none is found or no header has
// come 10 seconds after the accept.
//
// Notifications run on Socket pool threads, in the platform's order:
// OnSocketConnect or OnSocketConnectFailed (or OnSocketAccept), then reads,
// then OnSocketDisconnect once.

#include "Core/Platform/Common/Socket.h"
#include "Services/IoSocket/VeltaConnectHeader.h"

#include <cstdint>

class IVeltaSocketNotify;
class IVeltaSocketFilter;

// The addresses of a connect (for a failed one, the target) and the
// connection type of its header.
struct VeltaConnectRecord {
    NetAddress peer;
    NetAddress local;
    uint32_t connType;
};

// An accepted connection as its header names it. data and bytes are the
// bytes received after the header; the taker sets consumed to those it used,
// and the rest comes again as a read.
struct VeltaAcceptRecord {
    NetAddress peer;
    NetAddress local;
    uint32_t buildId;
    uint32_t programId;
    uint32_t listenValue;
    uint32_t connType;
    uint32_t bytes;
    const void* data;
    uint32_t consumed;
};

// A connection. Its ISocket operations act on the platform socket (through
// the filter for sends, when one is set); each asserts "m_socket" until the
// connection stands. SendNotify hands the caller's data straight to the
// platform socket, so it may not be used with a filter ("!m_filter").
class IVeltaSocket : public ISocket {
public:
    // The sink of all later notifications; an accepted connection that was
    // waiting for its header stops waiting.
    virtual void SetNotify(IVeltaSocketNotify* notify) = 0;
    // Releases an earlier filter, keeps this one and attaches it.
    virtual void SetFilter(IVeltaSocketFilter* filter) = 0;
};

// The owner's sink of a connection.
class IVeltaSocketNotify {
public:
    // True to start reading.
    virtual bool OnSocketConnect(IVeltaSocket* socket, const VeltaConnectRecord& record) = 0;
    // Nothing follows.
    virtual void OnSocketConnectFailed(const VeltaConnectRecord& record) = 0;
    // True to take the connection.
    virtual bool OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) = 0;
    // The listener registered with this sink is gone.
    virtual void OnListenerRemoved() = 0;
    virtual void OnSocketDisconnect(IVeltaSocket* socket) = 0;
    // As ISocketNotify::OnSocketRead: *consumed of the bytes were used, the
    // rest comes again; false ends the connection.
    virtual bool OnSocketRead(IVeltaSocket* socket, uint32_t bytes, const void* data,
                              uint32_t* consumed) = 0;
    virtual ~IVeltaSocketNotify() = default;
};

// A transformation between a connection and its platform socket (a TLS
// session is one). It writes what it makes of sends to the platform socket
// and hands what it makes of reads to the notify.
class IVeltaSocketFilter : public IRefCount {
public:
    virtual void Attach(IVeltaSocket* socket, IVeltaSocketNotify* notify,
                        ISocket* platformSocket) = 0;
    virtual bool Send(ISocket* platformSocket, unsigned count, const SocketBuffer* buffers) = 0;
    // As IVeltaSocketNotify::OnSocketRead, for the bytes as received.
    virtual bool OnRead(IVeltaSocketNotify* notify, IVeltaSocket* socket, uint32_t bytes,
                        const void* data, uint32_t* consumed) = 0;
    // The connection has ended; the filter tells the notify.
    virtual void Detach(IVeltaSocketNotify* notify, IVeltaSocket* socket) = 0;
};

// Starts a connection to target that sends initialData (its connect header
// first) once connected; the outcome reaches notify. *connectId (when given)
// receives the platform's connect id. A null localAddress binds to any
// address; buffer sizes of 0 keep the system's.
void VeltaSocketConnect(uint32_t* connectId, IVeltaSocketNotify* notify, uint32_t initialBytes,
                        const void* initialData, const NetAddress& target,
                        const NetAddress* localAddress, unsigned sendBufferSize,
                        unsigned receiveBufferSize);

// For a platform listener's OnAccept: the connection over an accepted
// socket, or null when it is refused. addresses are the peer's and the
// local one. With a notify the connection is offered to it at once (no
// header is read); without one it waits for its header.
ISocketNotify* VeltaSocketCreateAccepted(ISocket* socket, uint32_t listenValue,
                                         const NetAddress* addresses, IVeltaSocketNotify* notify);

// Platform shut-down step, registered with the first connection that waits
// for its header: stops the no-data timer and drops the connections still
// waiting.
void VeltaSocketShutdown();

// Test support: how long an accepted connection may wait for its header
// (10,000 ms) and the least time between two checks (2,000 ms).
void VeltaSocketSetNoDataTimes(uint32_t waitMs, uint32_t minCheckMs);
// Test support: the accepted connections now waiting for their header.
unsigned VeltaSocketWaitingCount();

// ---------------------------------------------------------------------------
// Listeners. A listener takes the accepted connections whose header is of
// its kind and connection type and whose program id and build id are its
// own; a listener program id or build id of 0 takes any.

enum : unsigned {
    // VeltaListenerFind, VeltaListenerAccept: no second search with
    // connection type 0.
    VELTA_LISTENER_EXACT_TYPE = 1,
};

// Adds a listener; several may share one key. When it is gone (unregistered
// and released) notify hears OnListenerRemoved.
void VeltaListenerRegister(uint32_t kind, uint32_t connType, IVeltaSocketNotify* notify,
                           uint32_t buildId, uint32_t programId, const char16_t* name);
// Removes the first listener with exactly this key (0 matching only 0),
// notify and name.
void VeltaListenerUnregister(uint32_t kind, uint32_t connType, IVeltaSocketNotify* notify,
                             uint32_t buildId, uint32_t programId, const char16_t* name);
// The first listener, in registration order, for this header; unless
// VELTA_LISTENER_EXACT_TYPE is given, one registered for connection type 0
// when the type has none. The caller releases the answer; *notify receives
// its sink. Null when none matches.
IRefCount* VeltaListenerFind(uint32_t kind, uint32_t connType, uint32_t buildId,
                             uint32_t programId, unsigned flags, IVeltaSocketNotify** notify);
// Hands the connection to the listener for kind and the record's header
// (its notify becomes the connection's and hears OnSocketAccept); false when
// there is none or it refuses.
bool VeltaListenerAccept(IVeltaSocket* socket, uint32_t kind, VeltaAcceptRecord* record,
                         unsigned flags);
// Platform shut-down step, registered before the program starts: asserts
// that every listener was unregistered and waits until none is left.
void VeltaListenerShutdownWait();
