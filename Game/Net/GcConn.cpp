/*
 * Opens, tracks and closes the TCP connections to the authentication and game servers, and turns
 * socket callbacks into events for the owning context. For the authentication server, a server
 * index leads to a name lookup, the lookup to a list of addresses, and one address of that list to
 * a connect that carries a small header. Socket callbacks arrive in one function, which takes the
 * shared lock, finds the connection object and posts the matching event. The router borrows
 * connections by id through GcConnAcquire and GcConnRelease. Shut-down takes two calls in order,
 * GcConnShutdown and then GcConnWaitIdle.
 */
#include "Game/Net/GcConn.h"
#include "Game/Net/GcConnInt.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Event/Evt.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/DnsName/DnsName.h"
#include "Services/IoAddress/IoAddress.h"
#include "Services/IoSocket/IoSocket.h"
#include "Services/Msg/MsgConn.h"

#include <cstring>
#include <unistd.h>

namespace Gc {

// One TCP connection. The table holds one reference until the connect
// fails or the connection ends; the router's route holds another from the
// connected record to the destroy.
class GcServerConn : public CRefObject, public THashKeyVal<unsigned> {
public:
    GcServerConn(unsigned connId, uint32_t protocol, uint32_t serverIndex, int32_t retries);
    ~GcServerConn() override;

    uint32_t m_protocol;
    uint32_t m_serverIndex;
    uint32_t m_connectId = 0;  // while the connect is pending
    // Set once connected. It is null while the connect is pending and again after GcConnRelease
    // has deleted an ended socket.
    Io::CIoSocketThunkNotify* m_socket = nullptr;
    bool m_ended = false;      // the socket's connection has ended
    bool m_cancelled = false;  // the client cancelled the connect: no retry
    // Retries left after the current attempt.
    int32_t m_retries;
    NetAddress m_address;
    // Bytes sent with the connect. They are kept in the object because a retry sends them again.
    TFArray<uint8_t> m_connectData;
};

}  // namespace Gc

namespace {

using Gc::GcServerConn;

enum : unsigned {
    GC_CONN_HOST_CHARS = 128,
    GC_CONN_ADDRESS_CHARS = 64,
    // Two retries after the first attempt, so a game server is tried up to three times.
    GC_CONN_GAME_RETRIES = 2,
    GC_CONN_AUTH_PORT = 6112,
};

// State shared by the API calls and the socket and lookup callbacks, guarded by lock. outstanding
// is also changed atomically, because GcConnWaitIdle polls it without the lock.
struct GcConnState {
    CCritSect lock;
    // Null before GcConnInitialize and after GcConnShutdown. A null context stops retries and
    // makes late lookup results be dropped.
    Event::CContext* context = nullptr;
    uint16_t defaultPort = GC_CONN_AUTH_PORT;
    uint32_t serverIndex = GC_AUTH_INDEX_KEEP;
    // An address was given as text; server records are then ignored and no lookup is made.
    bool fixedServer = false;
    TFArray<NetAddress> addresses;
    NetAddress preferred;
    // The current authentication connection, from the start of its connect until it fails, ends or
    // is replaced. It is not a counted reference, so it has to be cleared before the object goes.
    GcServerConn* authConn = nullptr;
    // One bit per server index whose lookup is running.
    uint64_t pendingLookups = 0;
    // Live connection objects plus running lookups. Shut-down is complete only when this reaches
    // 0.
    int32_t outstanding = 0;
    CRandom random;
    THashTable<GcServerConn, THashKeyVal<unsigned>> table;
    uint32_t lastId = 0;
    // Sockets of objects freed before the router released them (shut-down);
    // deleted once every callback has returned.
    TFArray<Io::CIoSocketThunkNotify*> orphanSockets;
    StsErrorPacked authError = GcError(GC_NET_SUCCESS, GC_MODULE_CONN, __LINE__);
    MsgConnQueue* queue = nullptr;
};

GcConnState s_conn;

uint32_t GcConnNotifyProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                          uint32_t* userWord);

void GcConnAddressText(const NetAddress& address, char16_t (&text)[GC_CONN_ADDRESS_CHARS]) {
    IoAddressToString(address, ADDRESS_FORMAT_WITH_PORT, text, GC_CONN_ADDRESS_CHARS);
}

unsigned GcConnNextId() {
    do {
        // Skips 0, which events use when they concern no single connection, and ids still in the
        // table. After 0xFFFFFFFF the next candidate is 1.
        s_conn.lastId = s_conn.lastId == 0xFFFFFFFFu ? 1 : s_conn.lastId + 1;
    } while (s_conn.table.Find(s_conn.lastId));
    return s_conn.lastId;
}

// Lock held.
GcServerConn* GcConnCreate(uint32_t protocol, uint32_t serverIndex, int32_t retries,
                           const void* data, uint32_t bytes) {
    // The table is set up on first use and has to be ready before GcConnNextId searches it. Other
    // callers test SlotCount before they search.
    if (!s_conn.table.SlotCount())
        s_conn.table.Init();
    auto* conn = new GcServerConn(GcConnNextId(), protocol, serverIndex, retries);
    conn->m_connectData.Set(static_cast<const uint8_t*>(data), bytes);
    // This is the table's reference; the failed or ended connection drops it.
    conn->IncRef();
    s_conn.table.Add(conn);
    return conn;
}

void GcConnStartConnect(GcServerConn* conn) {
    IoSocketConnect(&conn->m_connectId, GcConnNotifyProc, conn, conn->m_address, nullptr,
                    conn->m_connectData.Count(), conn->m_connectData.Ptr(), 0, 0);
}

// The authentication connect header.
void GcConnAuthHeader(uint8_t out[GC_AUTH_HEADER_BYTES]) {
    // Fills 16 bytes: 0, 4, the 16-bit length 12, then three 32-bit words, which are the 12 bytes
    // counted by the length. Numbers are copied in the machine's byte order.
    const uint32_t words[3] = {GC_BUILD_ID, GC_PROGRAM_ID, 4};
    out[0] = 0;
    out[1] = 4;
    const uint16_t length = 12;
    memcpy(out + 2, &length, 2);
    memcpy(out + 4, words, sizeof(words));
}

// Lock held.
void GcConnConnectAuth() {
    // Does nothing while an authentication connection exists or no address is known, so callers
    // may call it repeatedly.
    if (s_conn.authConn || !s_conn.addresses.Count())
        return;
    uint8_t header[GC_AUTH_HEADER_BYTES];
    GcConnAuthHeader(header);
    GcServerConn* conn = GcConnCreate(GC_PROTOCOL_AUTH, s_conn.serverIndex, 0, header, sizeof(header));
    s_conn.authConn = conn;
    const NetAddress* chosen = nullptr;
    for (unsigned i = 0; i < s_conn.addresses.Count(); ++i) {
        // Compares the raw bytes of the whole address. A preferred address that is not in the list
        // is ignored.
        if (!memcmp(s_conn.addresses.Ptr() + i, &s_conn.preferred, sizeof(NetAddress)))
            chosen = s_conn.addresses.Ptr() + i;
    }
    // With no preferred match the address is drawn at random: a draw of 7 with 3 addresses gives
    // index 1.
    if (!chosen)
        chosen = s_conn.addresses.Ptr() + s_conn.random.GetUnsigned() % s_conn.addresses.Count();
    conn->m_address = *chosen;
    char16_t text[GC_CONN_ADDRESS_CHARS];
    GcConnAddressText(conn->m_address, text);
    LogMsg(LOG_SEVERITY_DEBUG, u"Connecting to auth server %s...", text);
    GcConnStartConnect(conn);
}

void GcConnLookupDone(void* userValue, const char16_t*, unsigned count, const NetAddress* addresses) {
    // The server index itself travels in the pointer value; it is not an address.
    const auto index = uint32_t(reinterpret_cast<uintptr_t>(userValue));
    {
        CCritSectScope hold(s_conn.lock);
        s_conn.pendingLookups &= ~(uint64_t(1) << index);
        // A result for an index that is no longer selected only clears its bit. An empty result
        // still posts the event, but then no connect starts.
        if (index == s_conn.serverIndex && s_conn.context) {
            s_conn.addresses.Set(addresses, count);
            GcConnConnectAuth();
            EvtPost(s_conn.context, 0, GC_NET_EVENT_AUTH_RESOLVED, nullptr, 0);
        }
    }
    // Comes last, after the lock is released, because GcConnWaitIdle may go on as soon as the
    // count reaches 0.
    AtomicDecrement(&s_conn.outstanding);
}

// Lock held.
void GcConnResolveAuth() {
    // The index is used as a bit number, so index 5 uses 0x20. A second request for the same index
    // while its lookup runs is dropped.
    const uint64_t bit = uint64_t(1) << s_conn.serverIndex;
    if (s_conn.pendingLookups & bit)
        return;
    s_conn.pendingLookups |= bit;
    char16_t host[GC_CONN_HOST_CHARS];
    DnsNameBuild(DNS_BASE_GAME, u"Auth", s_conn.serverIndex, int32_t(GC_PROGRAM_ID), GC_CONN_HOST_CHARS, host);
    // Counted before the lookup starts, so that a callback arriving early cannot bring the count
    // below zero.
    AtomicIncrement(&s_conn.outstanding);
    uint32_t lookupId = 0;
    IoAddressLookupStart(&lookupId, GcConnLookupDone, host, s_conn.defaultPort,
                         reinterpret_cast<void*>(uintptr_t(s_conn.serverIndex)));
}

// Lock held: the connect failed (code 0).
void GcConnOnConnectFailed(GcServerConn* conn) {
    if (conn == s_conn.authConn)
        s_conn.authConn = nullptr;
    conn->m_connectId = 0;
    if (s_conn.context) {
        // Tests the count, then lowers it: 2 and 1 lead to another attempt, 0 to the failure
        // event. Authentication connections are created with 0 and are not retried here.
        if (!conn->m_cancelled && conn->m_retries-- != 0) {
            LogMsg(LOG_SEVERITY_ERROR, "Retrying server connection");
            GcConnStartConnect(conn);
            return;
        }
        EvtPost(s_conn.context, 0, GC_NET_EVENT_CONNECT_FAILED, &conn->m_protocol, sizeof(conn->m_protocol));
    }
    // Drops the table's reference, which may free conn, so it must not be used after this.
    conn->DecRef();
    s_conn.preferred = NetAddress();
}

// Lock held: the connection is made (code 1).
uint32_t GcConnOnConnected(Io::CIoSocketThunkNotify* thunk, GcServerConn* conn, uint32_t* userWord) {
    // Stores the socket and puts the connection id in the user word, by which later data and
    // disconnect callbacks find the connection. The record gives the receiver the socket, address,
    // protocol, id and a random seed.
    conn->m_connectId = 0;
    conn->m_socket = thunk;
    *userWord = conn->GetKey();
    GcConnectedRecord record{};
    record.socket = reinterpret_cast<uintptr_t>(thunk);
    record.address = conn->m_address;
    record.protocol = conn->m_protocol;
    record.connId = conn->GetKey();
    CryptRandomFill(sizeof(record.seed), record.seed);
    return EvtPost(s_conn.context, 0, GC_NET_EVENT_CONNECTED, &record, sizeof(record));
}

// Lock held: the connection ended (code 2).
void GcConnOnDisconnected(GcServerConn* conn) {
    char16_t text[GC_CONN_ADDRESS_CHARS];
    GcConnAddressText(conn->m_address, text);
    LogMsg(LOG_SEVERITY_DEBUG, u"Disconnected from server %s", text);
    // Lets GcConnRelease delete the socket and keeps GcConnDisconnectWhere from disconnecting it
    // again.
    conn->m_ended = true;
    // Only the current authentication connection records an error. GcConnSelectAuthServer clears
    // authConn before it disconnects, so a change of server does not look like a failure.
    if (conn == s_conn.authConn) {
        s_conn.authConn = nullptr;
        s_conn.authError = GcError(GC_NET_CONNECT_FAILED, GC_MODULE_CONN, __LINE__);
    }
    EvtPost(s_conn.context, conn->GetKey(), GC_NET_EVENT_DISCONNECTED, nullptr, 0);
    conn->DecRef();
}

uint32_t GcConnNotifyProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                          uint32_t* userWord) {
    CCritSectScope hold(s_conn.lock);
    if (code == IO_SOCKET_CONNECT_FAILED || code == IO_SOCKET_CONNECTED) {
        // Connect callbacks carry the object pointer itself, since the user word is set only once
        // connected. Later callbacks look the id up and ignore one that is gone.
        auto* conn = static_cast<GcServerConn*>(static_cast<IoSocketConnectRecord*>(record)->userValue);
        if (code == IO_SOCKET_CONNECTED)
            return GcConnOnConnected(thunk, conn, userWord);
        GcConnOnConnectFailed(conn);
        return 0;
    }
    if (code == IO_SOCKET_DISCONNECTED) {
        if (GcServerConn* conn = s_conn.table.Find(*userWord))
            GcConnOnDisconnected(conn);
        return 0;
    }
    if (code == IO_SOCKET_DATA) {
        auto* data = static_cast<IoSocketDataRecord*>(record);
        // The whole buffer is reported as consumed, and the same bytes go out with the event.
        data->consumed = data->bytes;
        return EvtPost(s_conn.context, *userWord, GC_NET_EVENT_DATA, data->data, data->bytes);
    }
    return 0;
}

// Lock held.
void GcConnDisconnectWhere(bool (*match)(const GcServerConn*, uint32_t), uint32_t value) {
    // A cancel may fail the connect at once, which frees the object.
    for (GcServerConn *conn = s_conn.table.Head(), *next; conn; conn = next) {
        // Taken before conn is touched, because conn may be gone after the cancel.
        next = s_conn.table.Next(conn);
        if (!match(conn, value))
            continue;
        if (conn->m_socket && !conn->m_ended)
            IoSocketDisconnect(conn->m_socket);
        else if (conn->m_connectId) {
            // Has to be set before the cancel, since the failure callback reads it to decide on a
            // retry.
            conn->m_cancelled = true;
            IoSocketCancelConnect(GcConnNotifyProc, conn->m_connectId);
        }
    }
}

bool GcConnIsProtocol(const GcServerConn* conn, uint32_t protocol) {
    return conn->m_protocol == protocol;
}

bool GcConnIsAny(const GcServerConn*, uint32_t) {
    return true;
}

}  // namespace

Gc::GcServerConn::GcServerConn(unsigned connId, uint32_t protocol, uint32_t serverIndex, int32_t retries)
    : THashKeyVal<unsigned>(connId), m_protocol(protocol), m_serverIndex(serverIndex), m_retries(retries) {
    AtomicIncrement(&s_conn.outstanding);
}

// Runs under the connection lock (every release takes it).
Gc::GcServerConn::~GcServerConn() {
    s_conn.table.Remove(this);
    // A socket still held here was not deleted by GcConnRelease, for example because the router
    // released the connection before it ended. It is kept for GcConnWaitIdle.
    if (m_socket)
        s_conn.orphanSockets.Push(m_socket);
    AtomicDecrement(&s_conn.outstanding);
}

// Has to run before GcConnSetAuthServer, because it resets the server index that the latter sets.
void GcConnInitialize(uint32_t defaultPort) {
    CCritSectScope hold(s_conn.lock);
    s_conn.context = EvtGetContext();
    s_conn.defaultPort = uint16_t(defaultPort);
    s_conn.queue = MsgConnQueueCreate();
    uint32_t seed = 0;
    CryptRandomFill(sizeof(seed), &seed);
    s_conn.random.Seed(seed);
    s_conn.serverIndex = GC_AUTH_INDEX_KEEP;
    s_conn.authError = GcError(GC_NET_SUCCESS, GC_MODULE_CONN, __LINE__);
}

void GcConnSetAuthServer(const char16_t* text) {
    CCritSectScope hold(s_conn.lock);
    NetAddress address;
    // A text without a port gets 6112, not the configured default port. Text that cannot be parsed
    // returns to server selection by record.
    if (!IoAddressParse(&address, text, GC_CONN_AUTH_PORT)) {
        s_conn.fixedServer = false;
        return;
    }
    LogMsg(LOG_SEVERITY_PERF, u"AuthSrv (%s)", text);
    s_conn.addresses.Set(&address, 1);
    s_conn.serverIndex = GC_AUTH_INDEX_FIRST;
    s_conn.fixedServer = true;
}

// Selects the server named by the record and makes sure a connect or a lookup is under way.
// Returns true only if the server index changed; the same index merely updates the preferred
// address.
bool GcConnSelectAuthServer(const GcAuthServerRecord& record) {
    CCritSectScope hold(s_conn.lock);
    if (s_conn.fixedServer) {
        GcConnConnectAuth();
        return false;
    }
    ASSERT(record.index < 64);
    bool changed = false;
    if (record.index != GC_AUTH_INDEX_KEEP && record.index < 64) {
        if (record.index != s_conn.serverIndex) {
            s_conn.serverIndex = record.index;
            // Cleared first so that GcConnConnectAuth is free to start a new connection while the
            // old one is still closing.
            s_conn.authConn = nullptr;
            GcConnDisconnectWhere(GcConnIsProtocol, GC_PROTOCOL_AUTH);
            // The addresses belong to the old index; emptying the list forces a new lookup below.
            s_conn.addresses.SetCount(0);
            changed = true;
        }
        s_conn.preferred = record.preferred;
    }
    if (s_conn.addresses.Count())
        GcConnConnectAuth();
    else
        GcConnResolveAuth();
    return changed;
}

bool GcConnGetPendingAuth(GcAuthServerRecord* record) {
    CCritSectScope hold(s_conn.lock);
    // authConn stays set after the connect succeeds, so an established connection is reported too.
    if (!s_conn.authConn)
        return false;
    record->index = s_conn.authConn->m_serverIndex;
    record->preferred = s_conn.authConn->m_address;
    return true;
}

StsErrorPacked GcConnGetAuthStatus() {
    CCritSectScope hold(s_conn.lock);
    // The order matters: a running lookup or a live connection counts as pending, known addresses
    // without a connection mean the connect failed, and only then is the address itself missing.
    if (s_conn.pendingLookups || s_conn.authConn)
        return GcError(GC_NET_PENDING, GC_MODULE_CONN, __LINE__);
    if (s_conn.addresses.Count())
        return GcError(GC_NET_CONNECT_FAILED, GC_MODULE_CONN, __LINE__);
    return GcError(GC_NET_NO_AUTH_ADDRESS, GC_MODULE_CONN, __LINE__);
}

StsErrorPacked GcConnGetAuthError() {
    CCritSectScope hold(s_conn.lock);
    return s_conn.authError;
}

void GcConnSetAuthError(const StsErrorPacked& error) {
    CCritSectScope hold(s_conn.lock);
    s_conn.authError = error;
}

// Returns 1 without connecting during a replay, and 0 once the connect has started. The port in
// address is replaced by the default port.
uint32_t GcConnConnectGame(uint32_t protocol, const NetAddress& address, const void* data,
                           uint32_t bytes) {
    if (EvtIsReplay())
        return 1;
    CCritSectScope hold(s_conn.lock);
    GcServerConn* conn = GcConnCreate(protocol, GC_AUTH_INDEX_KEEP, GC_CONN_GAME_RETRIES, data, bytes);
    conn->m_address = address;
    IoAddressSetPort(&conn->m_address, s_conn.defaultPort);
    GcConnStartConnect(conn);
    return 0;
}

void GcConnDisconnectProtocol(uint32_t protocol) {
    CCritSectScope hold(s_conn.lock);
    GcConnDisconnectWhere(GcConnIsProtocol, protocol);
}

void GcConnShutdown() {
    // Without the context the cancelled connects are not retried.
    {
        CCritSectScope hold(s_conn.lock);
        s_conn.context = nullptr;
    }
    // The cancels run without the lock held, after the context has been cleared under it.
    // Connections already made are closed by the last step.
    IoSocketCancelConnect(GcConnNotifyProc, 0);
    IoAddressLookupCancel(GcConnLookupDone, 0);
    CCritSectScope hold(s_conn.lock);
    GcConnDisconnectWhere(GcConnIsAny, 0);
}

void GcConnWaitIdle() {
    ASSERTMSG(!s_conn.context, "!s_context");
    // Polls every 10 ms. The router has to give back its references as well, or the count never
    // reaches 0 and this does not return.
    while (__atomic_load_n(&s_conn.outstanding, __ATOMIC_ACQUIRE) > 0)
        usleep(10000);
    CCritSectScope hold(s_conn.lock);
    for (unsigned i = 0; i < s_conn.orphanSockets.Count(); ++i)
        IoSocketDelete(s_conn.orphanSockets.Ptr()[i]);
    s_conn.orphanSockets.SetCount(0);
    MsgConnQueueDestroy(s_conn.queue);
    s_conn.queue = nullptr;
}

Event::CContext* GcConnGetContext() {
    CCritSectScope hold(s_conn.lock);
    return s_conn.context;
}

MsgConnQueue* GcConnGetQueue() {
    return s_conn.queue;
}

void GcFlushMessages() {
    if (s_conn.queue)
        MsgConnQueueFlush(s_conn.queue);
}

// On success the caller owns a reference and has to return it with GcConnRelease. The socket may
// be null while the connect is pending; on failure the output is left unchanged.
bool GcConnAcquire(uint32_t connId, Io::CIoSocketThunkNotify** socket) {
    CCritSectScope hold(s_conn.lock);
    GcServerConn* conn = s_conn.table.SlotCount() ? s_conn.table.Find(connId) : nullptr;
    if (!conn)
        return false;
    conn->IncRef();
    *socket = conn->m_socket;
    return true;
}

void GcConnRelease(uint32_t connId) {
    CCritSectScope hold(s_conn.lock);
    GcServerConn* conn = s_conn.table.SlotCount() ? s_conn.table.Find(connId) : nullptr;
    ASSERT(conn);
    if (!conn)
        return;
    // An ended socket is deleted here and the pointer cleared, so the destructor does not put it
    // on the orphan list for a second delete.
    if (conn->m_socket && conn->m_ended) {
        IoSocketDelete(conn->m_socket);
        conn->m_socket = nullptr;
    }
    conn->DecRef();
}

// The next id follows this value: after 41 the next connection gets 42, unless that id is in use.
void GcConnSetLastId(uint32_t lastId) {
    CCritSectScope hold(s_conn.lock);
    s_conn.lastId = lastId;
}
