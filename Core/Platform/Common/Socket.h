#pragma once
// TCP sockets and listeners. A socket (ISocket) is non-blocking; its
// connect, reads and writes complete on the Socket pool and reach its owner
// through an ISocketNotify, in this order: OnSocketConnect or
// OnSocketConnectFailed (a failed connect hears nothing more), then
// OnSocketRead calls, then OnSocketDisconnect exactly once, after the last
// operation of the socket has ended. A listener (IListener) is served by the
// thread "SocketListen", which accepts its connections (OnAccept runs there)
// and also ends connects that outlive their time limit.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class ISocket;

// One piece of data to send.
struct SocketBuffer {
    uint32_t bytes;
    const void* data;
};

// Size of the information that Duplicate writes for AcceptDuplicated.
enum : unsigned { SOCKET_DUPLICATE_INFO_BYTES = 372 };
// The read buffer of a socket with ISocket::FLAG_LARGE_READS (1,460 bytes
// without): the most one OnSocketRead carries and its sink may leave
// unprocessed.
enum : unsigned { SOCKET_LARGE_READ_BYTES = 64 * 1024 };

// The owner's sink of a socket. "addresses" points at two addresses: the
// remote one, then the local one (for a failed connect: the address the
// socket was bound to).
class ISocketNotify {
public:
    // Nonzero to start reading.
    virtual bool OnSocketConnect(ISocket* socket, const NetAddress* addresses) = 0;
    virtual void OnSocketConnectFailed(const NetAddress* addresses) = 0;
    virtual void OnSocketDisconnect(ISocket* socket) = 0;
    // The bytes received and not yet processed; *bytesProcessed tells how
    // many of them were used. The rest comes again, at the front of the data
    // of the next call. False stops reading.
    virtual bool OnSocketRead(ISocket* socket, uint32_t bytes, const void* data,
                              uint32_t* bytesProcessed) = 0;
    virtual ~ISocketNotify() = default;
};

// The sink of one SendNotify call.
class ISocketSendNotify {
public:
    // success is false for a write that could not be started. False
    // disconnects the socket.
    virtual bool OnSendComplete(ISocket* socket, bool success, uint32_t bytes,
                                const void* data) = 0;

protected:
    ~ISocketSendNotify() = default;
};

// A connection. It holds one reference of its own until it has
// disconnected; owners that keep it beyond the notifications AddRef it.
class ISocket : public IRefCount {
public:
    // Flags of SocketConnect and SocketCreateListener.
    enum : unsigned {
        FLAG_ENABLE_DUP = 1,  // may be handed to another process with Duplicate
        // SocketConnect only: reads up to SOCKET_LARGE_READ_BYTES at a time
        // instead of 1,460, so that a bulk download costs one receive and
        // one OnSocketRead per large piece.
        FLAG_LARGE_READS = 8,
    };

    // Closes the connection at once (the peer sees a reset).
    virtual void Disconnect() = 0;
    // false sends small writes at once (TCP_NODELAY).
    virtual void SetNagle(bool enable) = 0;
    // Sends in call order: at once when nothing is queued, else queued.
    // True when all were sent or queued.
    virtual bool SendBuffers(unsigned count, const SocketBuffer* buffers) = 0;
    virtual bool Send(uint32_t bytes, const void* data) = 0;
    // Writes the caller's data, which must stay valid until the sink's
    // OnSendComplete. False when the socket is closed or the write could
    // not be started.
    virtual bool SendNotify(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) = 0;
    // Writes SOCKET_DUPLICATE_INFO_BYTES bytes with which a listener of
    // process processId takes the connection over (AcceptDuplicated); the
    // socket then reads no more. Keep the socket open until it has. False
    // (info emptied) on failure.
    virtual bool Duplicate(TFArray<uint8_t>* info, uint32_t processId) = 0;
    // Closes the connection gracefully.
    virtual void Close() = 0;
    // Hooks with no effect.
    virtual void HookReserved() = 0;
    virtual void HookAfterSend() = 0;
};

class IListener;

// The sink of a listener.
class IListenerNotify {
public:
    // Runs on "SocketListen" (or the caller of AcceptDuplicated): the sink
    // of the new socket, or null to refuse it.
    virtual ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) = 0;
    // Once, when the listener's socket has been closed; the sink may free
    // itself here.
    virtual void OnListenerClosed() = 0;
    virtual ~IListenerNotify() = default;
};

class IListener : public IRefCount {
public:
    // Sizes of the accepted sockets' buffers; 0 leaves one as it is.
    virtual void SetBufferSizes(unsigned sendBytes, unsigned receiveBytes) = 0;
    // Stops listening; returns once the socket is closed and the sink has
    // heard OnListenerClosed. Releasing the last reference without Close
    // does the same in the background.
    virtual void Close() = 0;
    // Takes over a connection that another socket gave up with Duplicate,
    // with the bytes it had received and not processed.
    virtual bool AcceptDuplicated(unsigned sockInfoLen, const void* sockInfo, uint32_t initialBytes,
                                  const void* initialData) = 0;
    virtual uint16_t GetPort() const = 0;
};

// Starts a connect to remote (starting the platform when needed); the
// outcome always reaches notify on a Socket pool thread. The connect id is
// never 0. sendData goes out as soon as the connection stands. A time limit
// of 0 means 10,000 ms. The socket is bound to localAddress and localPort
// first (an empty address or another family: any address). Buffer sizes of
// 0 leave the system's.
void SocketConnect(uint32_t* connectId, const NetAddress& remote, ISocketNotify* notify,
                   uint32_t sendBytes, const void* sendData, uint32_t timeLimitMs,
                   const NetAddress& localAddress, uint16_t localPort, unsigned sendBufferSize,
                   unsigned receiveBufferSize, unsigned flags);
// Every pending connect with this id fails (OnSocketConnectFailed).
void SocketCancelConnect(uint32_t connectId);

// Listens on address and *port (0: a port of the system's choice, written
// back). An IPv4 address listens for IPv4 only; an empty address (or the
// unspecified IPv6 one) listens for IPv6 and IPv4. Accepted sockets get
// flags. On success *listener holds one reference; on failure it is null
// and *port 0.
bool SocketCreateListener(uint16_t* port, IListenerNotify* notify, IListener** listener,
                          unsigned sendBufferSize, unsigned receiveBufferSize,
                          const NetAddress& address, unsigned flags);

// Platform shut-down step: ends the pending connects, stops the socket
// threads and asserts that no connect or listener is left.
void SocketServiceShutdown();

// Test support: the millisecond clock of the time limits and the send
// backlog; null restores the tick.
using FSocketClock = uint32_t (*)();
void SocketSetClock(FSocketClock clock);
