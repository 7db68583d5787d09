#pragma once
// Between the connection table and the router.

#include "Game/Net/GcConn.h"

#include <cstdint>

namespace Io {
class CIoSocketThunkNotify;
}

// Client context thread. A route's reference of connection connId: false
// when the object is gone (its connection ended before the route was
// made); else its socket.
bool GcConnAcquire(uint32_t connId, Io::CIoSocketThunkNotify** socket);
// Drops it, deleting the socket once its connection has ended.
void GcConnRelease(uint32_t connId);
// Tests: the id the next connection id follows.
void GcConnSetLastId(uint32_t lastId);
