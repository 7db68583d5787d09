// Listeners, the connect list and the thread "SocketListen", which accepts
// the listeners' connections and ends connects past their deadline. One
// critical section guards the lists, the generations and the thread.

#include "Core/Platform/Posix/PosixSocket.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Posix/PosixAddress.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <new>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform {

// Accepts TCP connections for the process's listeners and ends connects that outlive their
// deadline, both from one background thread. Callers change the lists under a shared lock and
// count up a generation; the thread polls the listening descriptors without the lock, then takes
// it for a pass that accepts, expires connects and, if the generation moved, drops closed
// listeners and rebuilds its poll set. Closing a listener therefore only marks it, and a closer on
// another thread waits until its generation has been applied. Sinks are called with the lock held,
// so the lock has to admit the same thread again when a sink calls back into a listener. Shutdown
// stops the thread before the lists are checked for leftovers.
class CListener;

// Entry of the listener list.
struct ListenerNode {
    TLink<ListenerNode> link;
    CListener* listener;
};

// Freed when two things hold: the reference count is zero and the node is off the listener list.
// Whichever of Release and Drop comes second destroys the object, so the list itself needs no
// reference.
class CListener final : public IListener {
public:
    CListener(int handle, const NetAddress& address, IListenerNotify* notify, unsigned flags)
        : m_handle(handle), m_address(address), m_notify(notify), m_flags(flags) {
        m_node.listener = this;
    }

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    // IListener
    void SetBufferSizes(unsigned sendBytes, unsigned receiveBytes) override;
    void Close() override;
    bool AcceptDuplicated(unsigned sockInfoLen, const void* sockInfo, uint32_t initialBytes,
                          const void* initialData) override;
    uint16_t GetPort() const override { return AddressGetPort(m_address); }

    // Socket lock held.
    int GetHandle() const { return m_handle; }
    bool IsClosed() const { return m_closed; }
    // Accepts until the system has no more connections waiting.
    void AcceptWaiting();
    // Closes the socket, tells the sink, leaves the list and goes when no
    // reference is left.
    void Drop();

    // Being linked doubles as the state "not yet dropped", which Release tests to decide who
    // destroys the object.
    ListenerNode m_node;

private:
    ~CListener() override = default;
    void Destroy();
    void AcceptSocket(int fd, uint32_t initialBytes, const void* initialData);

    struct RefCount {
        volatile uint32_t count;
    };

    RefCount m_refCount{1};
    // Goes from false to true once, under the socket lock. The descriptor stays open until Drop.
    bool m_closed = false;
    int m_handle;
    NetAddress m_address;  // with the port listened on
    IListenerNotify* m_notify;
    // Passed on to the accepted sockets; SocketCreateListener lets only FLAG_ENABLE_DUP through.
    unsigned m_flags;
};

}  // namespace Platform

namespace {

// Size of the poll set. With 65 listeners the last in the list stays open but is not polled until
// a rebuild finds room for it.
constexpr unsigned SOCKET_LISTEN_MAX = 64;
constexpr int SOCKET_LISTEN_BACKLOG = 200;
constexpr int SOCKET_LISTEN_WAIT_MS = 1000;   // with listening sockets
constexpr int SOCKET_LISTEN_IDLE_MS = 250;    // without
constexpr uint32_t SOCKET_LISTEN_CLOSE_POLL_MS = 1;

CCritSect s_socketLock;
TList<Platform::SocketConnectNode> s_connectList{int(offsetof(Platform::SocketConnectNode, link))};
TList<Platform::ListenerNode> s_listenerList{int(offsetof(Platform::ListenerNode, link))};
// Counts requests to look at the listeners again. SocketListen has caught up when
// s_listenerGenerationApplied equals it; Close waits on that.
uint32_t s_listenerGeneration = 0;
uint32_t s_listenerGenerationApplied = 0;
IThread* s_socketListenThread = nullptr;
bool s_socketListenRun = false;
// Set by SocketServiceShutdown and not cleared again, so SocketListen cannot be restarted
// afterwards.
bool s_socketServiceDown = false;
int s_socketListenWake = -1;  // eventfd that ends SocketListen's wait

// The sockets SocketListen waits on, and its wake-up descriptor after them.
struct SocketListenSet {
    // Index i means the same listener in both arrays, and the wake-up descriptor sits at index
    // count: with three listeners they fill 0 to 2 and it takes 3. Hence the one extra entry in
    // fds.
    unsigned count = 0;
    Platform::CListener* listeners[SOCKET_LISTEN_MAX] = {};
    pollfd fds[SOCKET_LISTEN_MAX + 1] = {};
};

// An eventfd stays readable until it is read, so a wake sent between a pass and the following poll
// is not lost.
void SocketListenWake() {
    SocketSignalEvent(s_socketListenWake);
}

// Lock held: drops every closed listener.
void SocketListenDropClosed() {
    for (Platform::ListenerNode* node = s_listenerList.Head(); node;) {
        // Taken before Drop, which may free the listener and the node inside it.
        Platform::ListenerNode* next = s_listenerList.Next(node);
        if (node->listener->IsClosed())
            node->listener->Drop();
        node = next;
    }
}

// Lock held: asks for the listeners to be looked at again; without
// SocketListen that happens here and now.
void SocketListenRequestRebuild() {
    ++s_listenerGeneration;
    if (s_socketListenThread) {
        SocketListenWake();
        return;
    }
    SocketListenDropClosed();
    s_listenerGenerationApplied = s_listenerGeneration;
}

// Lock held. Refilling the set in the same hold that drops listeners keeps closed descriptors and
// freed listeners out of the next poll.
void SocketListenRebuild(SocketListenSet* set) {
    set->count = 0;
    for (Platform::ListenerNode* node = s_listenerList.Head(); node;) {
        Platform::ListenerNode* next = s_listenerList.Next(node);
        Platform::CListener* listener = node->listener;
        if (listener->IsClosed()) {
            listener->Drop();
        } else if (set->count < SOCKET_LISTEN_MAX) {
            bool listed = false;
            for (unsigned i = 0; i < set->count && !listed; ++i)
                listed = set->fds[i].fd == listener->GetHandle();
            if (!listed) {
                set->listeners[set->count] = listener;
                set->fds[set->count] = {listener->GetHandle(), POLLIN, 0};
                ++set->count;
            }
        }
        node = next;
    }
    s_listenerGenerationApplied = s_listenerGeneration;
}

// Lock held: takes every pending connect for which `match` holds off the
// list and disconnects it; it then fails through the pool.
template <class F>
void SocketCancelConnects(F match) {
    for (Platform::SocketConnectNode* node = s_connectList.Head(); node;) {
        Platform::SocketConnectNode* next = s_connectList.Next(node);
        if (match(*node->op)) {
            // Unlinked here rather than left to the completion, because SocketServiceShutdown
            // expects an empty list as soon as the thread has stopped.
            node->link.Unlink();
            node->op->socket->Disconnect();
        }
        node = next;
    }
}

// Lock held: one pass of SocketListen.
void SocketListenPass(SocketListenSet* set) {
    for (unsigned i = 0; i < set->count; ++i) {
        // The closed test is repeated for each listener because a sink called for an earlier one
        // may have closed this one during the same pass.
        if (set->fds[i].revents && !set->listeners[i]->IsClosed())
            set->listeners[i]->AcceptWaiting();
        set->fds[i].revents = 0;
    }
    const uint32_t now = SocketNow();
    for (Platform::SocketConnectNode* node = s_connectList.Head(); node;
         node = s_connectList.Next(node)) {
        // The signed difference survives the clock's wrap: with now 5 and deadline 0xFFFFFFFB it
        // is 10, so the connect is overdue. The list is sorted by deadline, so the first one not
        // yet due ends the search.
        if (int32_t(now - node->op->deadline) < 0)
            break;
        // The node is not unlinked here, and the loop reads its successor afterwards, so the
        // operation has to stay valid and listed across this call.
        node->op->socket->Disconnect();
    }
    // Comes last so that listeners closed by sinks during this pass are dropped before the next
    // wait.
    if (s_listenerGeneration != s_listenerGenerationApplied)
        SocketListenRebuild(set);
}

void SocketListenWait(SocketListenSet* set) {
    set->fds[set->count] = {s_socketListenWake, POLLIN, 0};
    // Inserting a connect does not wake the thread, so the wait also bounds how late a deadline is
    // noticed: about 1000 ms with listeners, 250 ms without.
    const int ms = set->count ? SOCKET_LISTEN_WAIT_MS : SOCKET_LISTEN_IDLE_MS;
    if (poll(set->fds, set->count + 1, ms) > 0 && set->fds[set->count].revents) {
        uint64_t count;
        // Reading resets the eventfd's counter; left unread, it would make each later poll return
        // at once.
        [[maybe_unused]] const ssize_t taken = read(s_socketListenWake, &count, sizeof(count));
    }
}

uint32_t SocketListenProc(IThreadContext*, void*) {
    SocketListenSet set;
    for (;;) {
        {
            CCritSectScope hold(s_socketLock);
            SocketListenPass(&set);
            // Tested after the pass, so closes requested before the stop are still applied. The
            // wait below runs outside the lock, which lets other threads change the lists
            // meanwhile.
            if (!s_socketListenRun)
                break;
        }
        SocketListenWait(&set);
    }
    CCritSectScope hold(s_socketLock);
    SocketCancelConnects([](const Platform::SocketConnectOp&) { return true; });
    return 0;
}

// Lock held: SocketListen, started when needed; false once the service
// has shut down.
bool SocketListenStart() {
    if (s_socketServiceDown)
        return false;
    if (s_socketListenThread)
        return true;
    // Created once and kept, so a later attempt after a failed thread start reuses it. Being
    // non-blocking, it cannot hang the read in SocketListenWait.
    if (s_socketListenWake < 0)
        s_socketListenWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Has to be true before the thread's first pass, after which SocketListenProc would otherwise
    // leave. The caller's lock holds that pass back until the caller is done.
    s_socketListenRun = true;
    ThreadCreate(SocketListenProc, nullptr, u"SocketListen", &s_socketListenThread);
    return s_socketListenThread != nullptr;
}

bool SocketListenIsCurrentThread() {
    return s_socketListenThread && s_socketListenThread->GetThreadId() == ThreadGetCurrentId();
}

// True for the wildcard address: the IPv4 part and all 16 IPv6 bytes must be zero.
bool SocketIsUnspecified(const NetAddress& address) {
    static const uint8_t s_zero[16] = {};
    return !address.ipv4 && !MemCompare(address.ipv6, s_zero, sizeof(s_zero));
}

// Binds a listening socket of family to address and port; false (logged)
// on failure. *bound receives the address bound.
bool SocketListenBind(int fd, int family, const NetAddress& address, uint16_t port,
                      NetAddress* bound) {
    if (family == AF_INET) {
        AddressSetIPv4(bound, ntohl(address.ipv4), port);
    } else if (SocketIsUnspecified(address)) {
        static const uint8_t s_any[16] = {};
        AddressV6FromBytes(bound, s_any);
        AddressV6SetPort(bound, port);
        // Turning IPV6_V6ONLY off lets one wildcard IPv6 socket take IPv4 connections too. It has
        // to happen before bind. A specific IPv6 address is refused below.
        const int dualStack = 0;
        if (setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &dualStack, sizeof(dualStack))) {
            LogMsg(LOG_SEVERITY_ERROR, "setsockopt for IPv6 dual-stack support failed (%u)",
                   unsigned(errno));
            return false;
        }
    } else {
        LogMsg(LOG_SEVERITY_ERROR, "ListenSocket: Invalid address version");
        return false;
    }
    sockaddr_storage local;
    const socklen_t localBytes = AddressToSockAddr(*bound, &local);
    if (!bind(fd, reinterpret_cast<const sockaddr*>(&local), localBytes))
        return true;
    // Saved at once, since the calls made for logging may change errno.
    const unsigned error = unsigned(errno);
    if (SocketIsUnspecified(*bound)) {
        LogMsg(LOG_SEVERITY_ERROR, "bind(port %u) failed (%u)", unsigned(port), error);
    } else {
        char16_t text[ADDRESS_V6_TEXT_CHARS + 1];
        AddressToString(*bound, text, arrsize(text), ADDRESS_FORMAT_ADDRESS);
        LogMsg(LOG_SEVERITY_ERROR, "bind(%S:%u) failed (%u)", text, unsigned(port), error);
    }
    return false;
}

// Opens the listening socket; -1 on failure. *bound receives the address
// with the port listened on.
int SocketListenOpen(const NetAddress& address, uint16_t port, unsigned sendBufferSize,
                     unsigned receiveBufferSize, NetAddress* bound) {
    int family;
    switch (address.family) {
        case NET_ADDRESS_FAMILY_IPV4:
            family = AF_INET;
            break;
        case NET_ADDRESS_FAMILY_EMPTY:
        case NET_ADDRESS_FAMILY_IPV6:
            family = AF_INET6;
            break;
        default:
            return -1;
    }
    int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    // Where the system has no IPv6, an unset address listens for IPv4.
    if (fd < 0 && errno == EAFNOSUPPORT && AddressIsEmpty(address)) {
        family = AF_INET;
        fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    }
    if (fd < 0)
        return -1;
    // Accepted sockets inherit these sizes from the listening socket.
    SocketSetBufferSizes(fd, sendBufferSize, receiveBufferSize);
    // As on Windows, connections of an earlier listener still waiting out
    // their close do not keep the port.
    const int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_storage local;
    socklen_t localBytes = sizeof(local);
    // getsockname runs after bind to learn the port the system chose when port is 0. Non-blocking
    // mode is needed by AcceptWaiting, whose loop ends only when accept4 fails. listen comes last,
    // so no connection arrives at a half-prepared socket.
    if (SocketListenBind(fd, family, address, port, bound) &&
        !getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localBytes) &&
        !fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) &&
        !listen(fd, SOCKET_LISTEN_BACKLOG)) {
        NetAddress system;
        AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&local), localBytes, &system);
        // Only the port comes from the system; the address stays as SocketListenBind set it.
        AddressSetPort(bound, AddressGetPort(system));
        return fd;
    }
    SocketCloseReset(fd);
    return -1;
}

}  // namespace

namespace Platform {

// Counts down under the lock so that reaching zero and testing the link cannot interleave with
// Drop. A listener already closed but still listed is left alone: Drop will see the zero count and
// free it.
void CListener::Release() {
    CCritSectScope hold(s_socketLock);
    ASSERT(m_refCount.count);
    if (!m_refCount.count || AtomicDecrement(&m_refCount.count))
        return;
    if (!m_node.link.IsLinked()) {
        Destroy();
    } else if (!m_closed) {
        // SocketListen drops it and then frees it.
        m_closed = true;
        // Without SocketListen this drops and frees the listener at once, so nothing may touch the
        // object afterwards.
        SocketListenRequestRebuild();
    }
}

void CListener::AddRef() {
    AtomicIncrement(&m_refCount.count);
}

uint32_t CListener::GetRefCount() const {
    return m_refCount.count;
}

// The object was built by placement new in a MEM_ALLOC block, so it is destroyed by hand and its
// block returned with MemFree.
void CListener::Destroy() {
    this->~CListener();
    MemFree(this);
}

void CListener::SetBufferSizes(unsigned sendBytes, unsigned receiveBytes) {
    CCritSectScope hold(s_socketLock);
    if (!m_closed)
        SocketSetBufferSizes(m_handle, sendBytes, receiveBytes);
}

// Returns once the listener has been dropped and its sink told, except on SocketListen itself,
// where waiting would block the thread that does the work. The caller's reference stays valid and
// still has to be released.
void CListener::Close() {
    uint32_t generation;
    {
        CCritSectScope hold(s_socketLock);
        ASSERT(!m_closed);
        if (m_closed)
            return;
        m_closed = true;
        SocketListenRequestRebuild();
        generation = s_listenerGeneration;
        // Called from OnAccept: SocketListen drops it after this pass.
        if (SocketListenIsCurrentThread())
            return;
    }
    for (;;) {
        {
            CCritSectScope hold(s_socketLock);
            // Signed so that a wrapped counter still compares correctly: applied 0 against
            // generation 0xFFFFFFFF gives 1, which counts as reached.
            if (int32_t(s_listenerGenerationApplied - generation) >= 0)
                return;
        }
        // Sleeps without the lock, which SocketListen needs for the rebuild.
        ThreadSleep(SOCKET_LISTEN_CLOSE_POLL_MS);
    }
}

// Lock held. The node is unlinked after the sink is told, so a last Release made from
// OnListenerClosed finds it still listed and leaves the freeing to this method. The object may be
// gone on return.
void CListener::Drop() {
    close(m_handle);
    m_notify->OnListenerClosed();
    m_node.link.Unlink();
    if (!m_refCount.count)
        Destroy();
}

// The pointer is not kept: from here the socket belongs to the sink that takes it, or frees
// itself.
void CListener::AcceptSocket(int fd, uint32_t initialBytes, const void* initialData) {
    CSocket::Create(fd, nullptr, m_flags)->Accept(m_notify, m_address, initialBytes, initialData);
}

void CListener::AcceptWaiting() {
    for (;;) {
        // Accepted sockets do not inherit non-blocking mode on Linux, so it is asked for here.
        // With three connections waiting, the fourth call fails and ends the loop; poll reports
        // the descriptor again if connections remain.
        const int fd = accept4(m_handle, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        AcceptSocket(fd, 0, nullptr);
    }
}

// Runs on the caller's thread without the socket lock. True means the descriptor was opened and
// offered to the sink, not that the sink took it.
bool CListener::AcceptDuplicated(unsigned sockInfoLen, const void* sockInfo,
                                 uint32_t initialBytes, const void* initialData) {
    ASSERTMSG(sockInfoLen == SOCKET_DUPLICATE_INFO_BYTES,
              "sockInfoLen == sizeof(WSAPROTOCOL_INFO)");
    if (sockInfoLen != SOCKET_DUPLICATE_INFO_BYTES || !sockInfo)
        return false;
    const int fd = SocketOpenDuplicate(sockInfo);
    if (fd < 0)
        return false;
    AcceptSocket(fd, initialBytes, initialData);
    return true;
}

}  // namespace Platform

void SocketConnectListInsert(Platform::SocketConnectOp* op) {
    CCritSectScope hold(s_socketLock);
    SocketListenStart();
    for (Platform::SocketConnectNode* listed = s_connectList.Head(); listed;
         listed = s_connectList.Next(listed)) {
        // Strictly later, so equal deadlines keep their order of insertion: into 100, 200, 200 a
        // 150 goes before the first 200, and another 200 goes to the tail. SocketListenPass
        // depends on this order.
        if (int32_t(listed->op->deadline - op->deadline) > 0) {
            s_connectList.InsertBefore(&op->connectNode, listed);
            return;
        }
    }
    s_connectList.InsertTail(&op->connectNode);
}

void SocketConnectListRemove(Platform::SocketConnectOp* op) {
    CCritSectScope hold(s_socketLock);
    op->connectNode.link.Unlink();
}

// Ends each listed connect carrying this id; when none matches, nothing happens.
void SocketCancelConnect(uint32_t connectId) {
    CCritSectScope hold(s_socketLock);
    SocketCancelConnects(
        [connectId](const Platform::SocketConnectOp& op) { return op.connectId == connectId; });
}

// On entry *port is the port wanted, 0 letting the system choose; on success it is the port
// listened on. On failure *port is 0 and *listener null. The caller receives the listener's one
// reference.
bool SocketCreateListener(uint16_t* port, IListenerNotify* notify, IListener** listener,
                          unsigned sendBufferSize, unsigned receiveBufferSize,
                          const NetAddress& address, unsigned flags) {
    PlatformInit();
    const uint16_t requested = *port;
    *port = 0;
    *listener = nullptr;
    CCritSectScope hold(s_socketLock);
    NetAddress bound;
    const int fd = SocketListenStart() ? SocketListenOpen(address, requested, sendBufferSize,
                                                          receiveBufferSize, &bound)
                                       : -1;
    if (fd < 0)
        return false;
    void* block =
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Platform::CListener), MEM_CATEGORY_NETWORKING);
    auto* created =
        new (block) Platform::CListener(fd, bound, notify, flags & ISocket::FLAG_ENABLE_DUP);
    s_listenerList.InsertTail(&created->m_node);
    // SocketListen is known to run here, so the count and a wake are enough to have the new
    // listener polled.
    ++s_listenerGeneration;
    SocketListenWake();
    *listener = created;
    *port = created->GetPort();
    return true;
}

void SocketServiceShutdown() {
    IThread* thread;
    {
        CCritSectScope hold(s_socketLock);
        s_socketServiceDown = true;
        s_socketListenRun = false;
        thread = s_socketListenThread;
    }
    if (thread) {
        SocketListenWake();
        // Called without the lock, because the thread needs it for its final pass and for
        // cancelling the remaining connects.
        thread->Stop();
    }
    {
        CCritSectScope hold(s_socketLock);
        s_socketListenThread = nullptr;
        // Catches listeners closed after the thread's final pass. Marking the generation applied
        // then lets a waiting Close return.
        SocketListenDropClosed();
        s_listenerGenerationApplied = s_listenerGeneration;
        ASSERT(!s_connectList.Head());
        // Owners have to close or release their listeners before shutdown; an open one would still
        // be listed here.
        ASSERT(!s_listenerList.Head());
    }
    if (thread)
        thread->Release();
    SocketPollShutdown();
}
