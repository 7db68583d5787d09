/*
 * Turns the socket callbacks of a connection into events for one plain procedure, with a thunk per
 * connection in between. A connect puts its thunk on a locked pending list until the outcome
 * arrives, and a cancel searches that list; an accepted connection gets its thunk from the port
 * listener and does not enter the list. The thunk keeps a reference to its socket from the
 * connected or accepted event until it is deleted. A failed connect deletes its own thunk, while a
 * connected one is left for IoSocketDelete after its disconnect event.
 */
#include "Services/IoSocket/IoSocket.h"

#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Sync.h"

#include <cstddef>

namespace Io {

// Entry of the list of pending connects.
struct ThunkPendingNode {
    TLink<ThunkPendingNode> link;
    CIoSocketThunkNotify* thunk;
};

class CIoSocketThunkNotify final : public IVeltaSocketNotify {
public:
    CIoSocketThunkNotify(FIoSocketProc proc, void* userValue, uint32_t connectId)
        : m_proc(proc), m_userValue(userValue), m_connectId(connectId) {
        m_pendingLink.thunk = this;
    }
    ~CIoSocketThunkNotify() override;

    bool OnSocketConnect(IVeltaSocket* socket, const VeltaConnectRecord& record) override;
    void OnSocketConnectFailed(const VeltaConnectRecord& record) override;
    bool OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) override;
    void OnListenerRemoved() override {}
    void OnSocketDisconnect(IVeltaSocket* socket) override;
    bool OnSocketRead(IVeltaSocket* socket, uint32_t bytes, const void* data,
                      uint32_t* consumed) override;

    // The connection; asserts "m_socket" before it stands.
    IVeltaSocket* Socket() const {
        ASSERT(m_socket);
        // Where the assertion does not stop the program the result can be null, so the callers
        // below test it.
        return m_socket;
    }
    bool IsConnectOf(FIoSocketProc proc, uint32_t connectId) const {
        return m_proc == proc && (!connectId || m_connectId == connectId);
    }

    ThunkPendingNode m_pendingLink;
    uint32_t m_socketCancelId = 0;  // the platform's id of the connect

private:
    void LeavePending();
    void Keep(IVeltaSocket* socket);
    IoSocketConnectRecord MakeConnectRecord(const VeltaConnectRecord& record) const {
        return {m_userValue, m_connectId, record.peer, record.connType};
    }

    // True from the connected or accepted event to the disconnect; the destructor asserts that it
    // is false.
    bool m_connected = false;
    FIoSocketProc m_proc;
    void* m_userValue;
    IVeltaSocket* m_socket = nullptr;
    uint32_t m_connectId;
    // Belongs to the procedure: it starts at 0 and its address goes with each event, so a value
    // stored there is seen by the next one.
    uint32_t m_userWord = 0;
};

class CPortListenerNotify final : public IListenerNotify {
public:
    CPortListenerNotify(uint32_t listenValue, FIoSocketProc proc)
        : m_listenValue(listenValue), m_proc(proc) {}

    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override;
    // The port listener goes with its platform listener.
    void OnListenerClosed() override { delete this; }

    IListener* m_listener = nullptr;

private:
    uint32_t m_listenValue;
    FIoSocketProc m_proc;
};

}  // namespace Io

namespace {

using Io::CIoSocketThunkNotify;
using Io::ThunkPendingNode;

CCritSect s_ioThunkLock;
TList<ThunkPendingNode> s_ioThunkPending(offsetof(ThunkPendingNode, link));
volatile uint32_t s_ioThunkConnectIds = 0;

// Draws again when the counter wraps to 0, because 0 means all connects to a cancel and a failed
// call to the caller of IoSocketConnect.
uint32_t IoThunkNextConnectId() {
    uint32_t id;
    do
        id = AtomicIncrement(&s_ioThunkConnectIds);
    while (!id);
    return id;
}

}  // namespace

namespace Io {

CIoSocketThunkNotify::~CIoSocketThunkNotify() {
    ASSERT(!m_connected);
    if (m_socket)
        m_socket->Release();
}

// Waits for the lock, so an outcome on another thread cannot pass while IoSocketConnect is still
// listing the thunk or a cancel is walking the list.
void CIoSocketThunkNotify::LeavePending() {
    CCritSectScope hold(s_ioThunkLock);
    m_pendingLink.link.Unlink();
}

void CIoSocketThunkNotify::Keep(IVeltaSocket* socket) {
    ASSERT(!m_socket);
    socket->AddRef();
    m_socket = socket;
}

bool CIoSocketThunkNotify::OnSocketConnect(IVeltaSocket* socket,
                                           const VeltaConnectRecord& record) {
    // Off the list first, so that a cancel no longer finds a connect that has its outcome.
    LeavePending();
    Keep(socket);
    m_connected = true;
    IoSocketConnectRecord connected = MakeConnectRecord(record);
    return m_proc(this, IO_SOCKET_CONNECTED, &connected, &m_userWord) != 0;
}

void CIoSocketThunkNotify::OnSocketConnectFailed(const VeltaConnectRecord& record) {
    LeavePending();
    IoSocketConnectRecord failed = MakeConnectRecord(record);
    // There is no connection, so the procedure gets a null thunk and must know the connect by the
    // user value or id in the record.
    m_proc(nullptr, IO_SOCKET_CONNECT_FAILED, &failed, &m_userWord);
    delete this;
}

// The procedure must not delete the thunk during this event: its answer is stored in m_connected
// afterwards.
bool CIoSocketThunkNotify::OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) {
    Keep(socket);
    IoSocketAcceptRecord accepted = {m_userValue,        0,
                                     record->peer,       record->connType,
                                     record->buildId,    record->programId,
                                     record->listenValue, record->data,
                                     record->bytes,      0};
    // A connection taken here hears its disconnect later.
    m_connected = m_proc(this, IO_SOCKET_ACCEPTED, &accepted, &m_userWord) != 0;
    record->consumed = accepted.consumed;
    return m_connected;
}

void CIoSocketThunkNotify::OnSocketDisconnect(IVeltaSocket*) {
    // Cleared before the call so that the procedure may delete the thunk in this event; nothing of
    // the thunk is touched afterwards.
    m_connected = false;
    m_proc(this, IO_SOCKET_DISCONNECTED, nullptr, &m_userWord);
}

bool CIoSocketThunkNotify::OnSocketRead(IVeltaSocket*, uint32_t bytes, const void* data,
                                        uint32_t* consumed) {
    IoSocketDataRecord received = {nullptr, 0, data, bytes, 0};
    const bool keep = m_proc(this, IO_SOCKET_DATA, &received, &m_userWord) != 0;
    *consumed = received.consumed;
    return keep;
}

ISocketNotify* CPortListenerNotify::OnAccept(ISocket* socket, const NetAddress* addresses) {
    if (!m_proc)
        return VeltaSocketCreateAccepted(socket, m_listenValue, addresses, nullptr);
    auto* thunk = new CIoSocketThunkNotify(m_proc, nullptr, 0);
    ISocketNotify* connection = VeltaSocketCreateAccepted(socket, m_listenValue, addresses, thunk);
    if (!connection)
        delete thunk;
    return connection;
}

}  // namespace Io

uint32_t IoSocketConnect(uint32_t* connectId, FIoSocketProc proc, void* userValue,
                         const NetAddress& target, const NetAddress* localAddress,
                         uint32_t initialBytes, const void* initialData, unsigned sendBufferSize,
                         unsigned receiveBufferSize) {
    ASSERT(proc);
    if (!proc)
        return 0;
    const uint32_t id = IoThunkNextConnectId();
    auto* thunk = new CIoSocketThunkNotify(proc, userValue, id);
    {
        // The outcome, on a pool thread, waits until the thunk is listed.
        CCritSectScope hold(s_ioThunkLock);
        s_ioThunkPending.InsertTail(&thunk->m_pendingLink);
        VeltaSocketConnect(&thunk->m_socketCancelId, thunk, initialBytes, initialData, target,
                           localAddress, sendBufferSize, receiveBufferSize);
    }
    // The lock is free again, so a failed connect may have deleted the thunk already; only the
    // local id is used. The event can also come before *connectId is written, so the procedure
    // should take the id from its record.
    if (connectId)
        *connectId = id;
    return id;
}

void IoSocketCancelConnect(FIoSocketProc proc, uint32_t connectId) {
    CCritSectScope hold(s_ioThunkLock);
    for (ThunkPendingNode* node = s_ioThunkPending.Head(); node;) {
        // Listed thunks stay alive during the walk, since an outcome on another thread needs this
        // lock to leave the list.
        ThunkPendingNode* next = s_ioThunkPending.Next(node);
        if (node->thunk->IsConnectOf(proc, connectId))
            SocketCancelConnect(node->thunk->m_socketCancelId);
        node = next;
    }
}

bool IoSocketWrite(Io::CIoSocketThunkNotify* thunk, const void* data, uint32_t bytes) {
    IVeltaSocket* socket = thunk->Socket();
    return socket && socket->Send(bytes, data);
}

void IoSocketDisconnect(Io::CIoSocketThunkNotify* thunk) {
    if (IVeltaSocket* socket = thunk->Socket())
        socket->Disconnect();
}

void IoSocketSetNoDelay(Io::CIoSocketThunkNotify* thunk, bool flag) {
    if (IVeltaSocket* socket = thunk->Socket())
        socket->SetNagle(flag);
}

// Call it only during or after the disconnect event; on a connected thunk the destructor asserts.
void IoSocketDelete(Io::CIoSocketThunkNotify* thunk) {
    delete thunk;
}

Io::CPortListenerNotify* IoListenPort(uint32_t listenValue, FIoSocketProc proc, uint16_t* port,
                                      const NetAddress& address, unsigned sendBufferSize,
                                      unsigned receiveBufferSize) {
    auto* portListener = new Io::CPortListenerNotify(listenValue, proc);
    if (!SocketCreateListener(port, portListener, &portListener->m_listener, sendBufferSize,
                              receiveBufferSize, address, 0)) {
        // No listener exists that could delete the object through OnListenerClosed, so it is
        // deleted here.
        delete portListener;
        return nullptr;
    }
    return portListener;
}

void IoListenPortClose(Io::CPortListenerNotify* portListener) {
    // Copied first because Close can lead to OnListenerClosed, which deletes portListener; the
    // reference is then released through the copy.
    IListener* listener = portListener->m_listener;
    listener->Close();
    listener->Release();
}
