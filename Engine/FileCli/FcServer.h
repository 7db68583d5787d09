#pragma once
// The file client's server connections. A host adds candidate servers in
// three groups; each candidate says hello (the protocol GUID) and its
// response time is measured until the server answers. The fastest answered
// candidate becomes the current server once it answered within 200 ms or
// every group is ready, and replaces an earlier choice only when it is at
// least 50 ms faster; the other connections are then closed. Received bytes
// are acknowledged at the thresholds of the acknowledgement level.
//
// The connection lock is released around every call into the client.

#include "Engine/FileCli/FcWire.h"

#include "Core/Platform/Common/Socket.h"

#include <cstdint>

enum : uint32_t {
    FC_SERVER_GROUPS       = 3,
    FC_SERVER_MAX_CONNS    = 16,
    FC_SERVER_DEFAULT_PORT = 6112,
    // The one-byte connect header of a file-server connection.
    FC_SERVER_CONN_TYPE    = 'F',
    FC_SERVER_FAST_MS      = 200,   // an answer this fast is taken at once
    FC_SERVER_BETTER_MS    = 50,    // a replacement must be this much faster
    FC_SERVER_LOST_MIN_MS  = 3001,  // a candidate lost this long ago counts
    FC_SERVER_LOST_MAX_MS  = 9999,  // ... until this long ago
    FC_ACK_LEVELS          = 4,
    FC_ACK_LEVEL_DEFAULT   = 1,
};

// Bytes received before an acknowledgement, per level.
uint32_t FcServerAckThreshold(unsigned level);

// Connects a candidate server of a group (0 .. FC_SERVER_GROUPS - 1).
// False when the group is out of range or every record is taken.
bool FcServerAdd(const NetAddress& address, unsigned group);
// Closes every connection, waits until each has ended and frees them; the
// current server is dropped (FileCliSetServer with 0).
void FcServerShutdown();

// Sends the requests to the current server; false when there is none.
bool FcServerSendRequests(const FcRequest* requests, unsigned count);
// Set while requests are outstanding: a complete file is acknowledged at
// once only when none is.
void FcServerSetBusy(bool busy);
// The acknowledgement level (below FC_ACK_LEVELS) that chosen servers get.
void FcServerSetAckLevel(unsigned level);

// The port of the current server: FC_SERVER_DEFAULT_PORT until a server on
// another port was chosen; the last chosen server's port after that.
uint16_t FcGetServerPort();

// Test support: the millisecond clock of response times (null: the tick).
using FFcServerClock = uint32_t (*)();
void FcServerSetClock(FFcServerClock clock);
