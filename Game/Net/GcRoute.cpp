/*
 * Routes queued network events to the protocol handler that owns each connection.
 * GcSrvDispatchNetEvent accepts the records and GcRouteOnEvent passes them on, either to the
 * handler registered for the protocol or through the GcRoute entry found by connection id. An
 * entry is made on connect, marked on disconnect and deleted by a separate destroyed event. After
 * each accepted event the transaction queue is pumped through a hook, since the event may have
 * changed what its head waits for. Handlers must be registered before their connections arrive.
 */
#include "Game/Net/GcConn.h"
#include "Game/Net/GcConnInt.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Engine/Event/Evt.h"
#include "Services/IoSocket/IoSocket.h"

#include <cstring>

namespace {

// The router's entry for a connected socket.
class GcRoute : public THashKeyVal<unsigned> {
public:
    GcRoute(unsigned connId, Io::CIoSocketThunkNotify* socket, bool holdsConn, FGcProtocolProc proc)
        : THashKeyVal<unsigned>(connId), m_socket(socket), m_holdsConn(holdsConn), m_proc(proc) {}

    Io::CIoSocketThunkNotify* m_socket;
    bool m_holdsConn;  // holds a reference of the connection object
    // The handler's own slot: it gets the address with each call for this connection, and nothing
    // here reads or frees the value.
    uintptr_t m_userData = 0;
    FGcProtocolProc m_proc;
    bool m_ended = false;  // the disconnect was seen
};

struct GcRouteState {
    THashTable<GcRoute, THashKeyVal<unsigned>> routes;
    FGcProtocolProc procs[GC_PROTOCOLS] = {};
    FGcPumpTransactions pump = nullptr;
    FGcFinishTransaction finish = nullptr;
};

GcRouteState s_route;

FGcProtocolProc GcRouteProcOf(uint32_t protocol) {
    if (protocol == GC_PROTOCOL_GAME || protocol == GC_PROTOCOL_AUTH) {
        ASSERT(s_route.procs[protocol]);
        return s_route.procs[protocol];
    }
    ASSERT_ALWAYS("No valid case for switch variable 'protocol'");
    return nullptr;
}

void GcRouteDisconnect(GcRoute* route) {
    // A replayed connection has no socket, and one whose disconnect was seen needs no second
    // request.
    if (route->m_socket && !route->m_ended)
        IoSocketDisconnect(route->m_socket);
}

void GcRouteOnConnectFailed(const void* data, uint32_t bytes) {
    uint32_t protocol = 0;
    if (bytes != sizeof(protocol))
        return;
    memcpy(&protocol, data, sizeof(protocol));
    // A failed connect never got a route, so the handler receives neither a socket nor a user data
    // slot.
    if (FGcProtocolProc proc = GcRouteProcOf(protocol))
        proc(GC_PROC_CONNECT_FAILED, nullptr, 0, nullptr, nullptr);
}

void GcRouteOnConnected(const void* data, uint32_t bytes) {
    GcConnectedRecord record;
    if (bytes != sizeof(record))
        return;
    memcpy(&record, data, sizeof(record));
    FGcProtocolProc proc = GcRouteProcOf(record.protocol);
    if (!proc)
        return;
    // A replayed record names no live connection.
    const bool live = !EvtIsReplay();
    Io::CIoSocketThunkNotify* socket = nullptr;
    // A connection that can no longer be acquired is dropped before a route exists, so the handler
    // never hears of it. In a replay the socket stays null and no reference is taken, which
    // m_holdsConn records for GcRouteDestroy.
    if (live && !GcConnAcquire(record.connId, &socket))
        return;
    if (!s_route.routes.SlotCount())
        s_route.routes.Init();
    auto* route = new GcRoute(record.connId, socket, live, proc);
    // Added before the handler runs, so that GcSrvGetSocket already finds the connection from
    // inside it.
    s_route.routes.Add(route);
    // A refusal only asks for the disconnect; the route stays until the destroyed event or
    // GcSrvDestroyAll removes it.
    if (!proc(GC_PROC_CONNECTED, socket, sizeof(record), &record, &route->m_userData))
        GcRouteDisconnect(route);
}

void GcRouteDestroy(GcRoute* route) {
    // The handler is told first, while the connection reference is still held and its user data
    // slot still exists.
    route->m_proc(GC_PROC_DESTROYED, route->m_socket, 0, nullptr, &route->m_userData);
    route->m_ended = true;
    if (route->m_holdsConn)
        GcConnRelease(route->GetKey());
    s_route.routes.Remove(route);
    delete route;
}

void GcRouteOnEvent(uint32_t code, uint32_t source, const void* data, uint32_t bytes) {
    if (code == GC_NET_EVENT_CONNECT_FAILED) {
        GcRouteOnConnectFailed(data, bytes);
        return;
    }
    if (code == GC_NET_EVENT_CONNECTED) {
        GcRouteOnConnected(data, bytes);
        return;
    }
    // The table is initialized by the first connect; until then its slot count is zero and it must
    // not be searched.
    GcRoute* route = s_route.routes.SlotCount() ? s_route.routes.Find(source) : nullptr;
    if (!route)
        return;
    if (code == GC_NET_EVENT_DISCONNECTED) {
        route->m_ended = true;
        route->m_proc(GC_PROC_DISCONNECTED, route->m_socket, 0, nullptr, &route->m_userData);
        // Deletion is left to a record of its own, so the route outlives the disconnect handling.
        // The same source lets that record find the route again.
        EvtPost(EvtGetContext(), source, GC_NET_EVENT_DESTROYED, nullptr, 0);
    } else if (code == GC_NET_EVENT_DESTROYED) {
        GcRouteDestroy(route);
    } else if (code == GC_NET_EVENT_DATA) {
        if (!route->m_proc(GC_PROC_DATA, route->m_socket, bytes, data, &route->m_userData))
            GcRouteDisconnect(route);
    }
}

void GcSrvDispatchNetEvent(const EvtRecord* record, const void* payload) {
    EvtPostHeader header;
    if (record->bytes < sizeof(header))
        return;
    memcpy(&header, payload, sizeof(header));
    if (header.code < GC_NET_EVENT_CONNECT_FAILED || header.code > GC_NET_EVENT_AUTH_RESOLVED)
        return;
    // The subtraction cannot wrap, because records shorter than the header were turned away above.
    // Records refused up to here leave the stop flag alone and remain available to other handlers.
    if (header.bytes > record->bytes - sizeof(header))
        return;
    *record->stop = 1;
    GcRouteOnEvent(header.code, header.source, static_cast<const uint8_t*>(payload) + sizeof(header),
                   header.bytes);
    GcSrvPumpTransactions();
}

}  // namespace

void GcSrvSetProtocolProc(uint32_t protocol, FGcProtocolProc proc) {
    ASSERT(protocol < GC_PROTOCOLS);
    if (protocol < GC_PROTOCOLS)
        s_route.procs[protocol] = proc;
}

void GcSrvSetTransactionHooks(FGcPumpTransactions pump, FGcFinishTransaction finish) {
    s_route.pump = pump;
    s_route.finish = finish;
}

void GcSrvPumpTransactions() {
    if (s_route.pump)
        s_route.pump();
}

bool GcSrvFinishTransaction(uint32_t transId, const StsErrorPacked& result) {
    return s_route.finish && s_route.finish(transId, result);
}

void GcSrvInitialize() {
    EvtAddHandler(EVENT_QUEUED, GcSrvDispatchNetEvent, 1);
}

void GcSrvDisconnectAll() {
    if (!s_route.routes.SlotCount())
        return;
    for (GcRoute* route = s_route.routes.Head(); route; route = s_route.routes.Next(route))
        GcRouteDisconnect(route);
}

void GcSrvDestroyAll() {
    // The handler goes first, so no further event can reach routes that are being deleted.
    EvtRemoveHandler(EVENT_QUEUED, GcSrvDispatchNetEvent);
    if (!s_route.routes.SlotCount())
        return;
    // The head is read anew each time because GcRouteDestroy removes and deletes the entry.
    while (GcRoute* route = s_route.routes.Head())
        GcRouteDestroy(route);
}

Io::CIoSocketThunkNotify* GcSrvGetSocket(uint32_t connId) {
    // Null means either an unknown connection or a replayed one. A disconnected route still yields
    // its socket until it is destroyed.
    GcRoute* route = s_route.routes.SlotCount() ? s_route.routes.Find(connId) : nullptr;
    return route ? route->m_socket : nullptr;
}
