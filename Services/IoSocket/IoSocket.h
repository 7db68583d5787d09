#pragma once
// Socket thunks: connections whose owner is one plain procedure that hears
// every event of the connection as a numbered code, and port listeners that
// hand their accepted connections to such a procedure or to the listener
// table (VeltaSocket.h).

#include "Services/IoSocket/VeltaSocket.h"

#include <cstdint>

namespace Io {
class CIoSocketThunkNotify;
class CPortListenerNotify;
}  // namespace Io

// Codes of a thunk procedure's calls, and the record each gets.
enum : uint32_t {
    IO_SOCKET_CONNECT_FAILED = 0,  // IoSocketConnectRecord; the thunk argument is null
    IO_SOCKET_CONNECTED      = 1,  // IoSocketConnectRecord
    IO_SOCKET_DISCONNECTED   = 2,  // no record
    IO_SOCKET_ACCEPTED       = 3,  // IoSocketAcceptRecord
    IO_SOCKET_DATA           = 4,  // IoSocketDataRecord
};

struct IoSocketConnectRecord {
    void* userValue;
    uint32_t connectId;
    NetAddress address;  // the target, or the peer once connected
    uint32_t connType;
};

struct IoSocketAcceptRecord {
    void* userValue;     // null
    uint32_t connectId;  // 0
    NetAddress peer;
    uint32_t connType;
    uint32_t buildId;
    uint32_t programId;
    uint32_t listenValue;
    const void* data;    // the bytes received after the header
    uint32_t bytes;
    uint32_t consumed;   // set by the procedure
};

struct IoSocketDataRecord {
    void* userValue;     // null
    uint32_t connectId;  // 0
    const void* data;
    uint32_t bytes;
    uint32_t consumed;   // set by the procedure: the bytes used; the rest comes again
};

// A thunk procedure, on a Socket pool thread: for IO_SOCKET_CONNECTED,
// IO_SOCKET_ACCEPTED and IO_SOCKET_DATA nonzero keeps the connection and 0
// ends it. userWord is a word of the thunk's own that the procedure may use.
using FIoSocketProc = uint32_t (*)(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                                   uint32_t* userWord);

// Starts a connection that sends initialData (its connect header first)
// once connected; its events reach proc. Answers the connect id (never 0),
// also written to *connectId when given. A failed connect (code 0) frees
// its thunk; otherwise the owner deletes the thunk after code 2.
uint32_t IoSocketConnect(uint32_t* connectId, FIoSocketProc proc, void* userValue,
                         const NetAddress& target, const NetAddress* localAddress,
                         uint32_t initialBytes, const void* initialData, unsigned sendBufferSize,
                         unsigned receiveBufferSize);
// Cancels proc's pending connect with connectId (0: all of proc's); each
// fails with code 0.
void IoSocketCancelConnect(FIoSocketProc proc, uint32_t connectId);
// False when the data could not be sent or queued.
bool IoSocketWrite(Io::CIoSocketThunkNotify* thunk, const void* data, uint32_t bytes);
// Ends the connection; code 2 follows.
void IoSocketDisconnect(Io::CIoSocketThunkNotify* thunk);
// 0 sends small writes at once.
void IoSocketSetNoDelay(Io::CIoSocketThunkNotify* thunk, bool flag);
// Frees a thunk whose connection has ended ("!m_connected").
void IoSocketDelete(Io::CIoSocketThunkNotify* thunk);

// Listens on *port of address (an empty address: every address; port 0:
// one the system chooses, written back). With proc every accepted
// connection gets a thunk of proc and is offered to it at once with code 3;
// without one accepted connections wait for their header and go to the
// listener table. listenValue goes to every accepted connection. Null when
// the port cannot be listened on.
Io::CPortListenerNotify* IoListenPort(uint32_t listenValue, FIoSocketProc proc, uint16_t* port,
                                      const NetAddress& address, unsigned sendBufferSize,
                                      unsigned receiveBufferSize);
// Stops listening and frees the port listener.
void IoListenPortClose(Io::CPortListenerNotify* portListener);
