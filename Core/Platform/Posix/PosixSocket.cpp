// Sockets: connect, reads and writes over non-blocking descriptors,
// completing on the Socket pool in the order of the socket layer's contract.

#include "Core/Platform/Posix/PosixSocket.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Posix/PosixAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <new>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr uint32_t SOCKET_WRITE_MIN_CAPACITY = 4096;
constexpr uint32_t SOCKET_BACKLOG_QUEUED_MS = 120000;
constexpr uint32_t SOCKET_BACKLOG_AGE_MS = 180000;
constexpr uint32_t SOCKET_DEFAULT_TIME_LIMIT_MS = 10000;

// The information of Duplicate: what a process needs to take the socket's
// descriptor from its owner (pidfd_getfd) and to check that it is still the
// same socket.
constexpr uint32_t SOCKET_DUPLICATE_MAGIC = 0x4B534450;  // "PDSK"
struct SocketDuplicateInfo {
    uint32_t magic;
    uint32_t ownerProcessId;
    uint32_t ownerHandle;
    uint32_t targetProcessId;
    uint64_t device;
    uint64_t inode;
};
static_assert(sizeof(SocketDuplicateInfo) <= SOCKET_DUPLICATE_INFO_BYTES);

volatile uint32_t s_socketConnectIdCounter = 0;
FSocketClock s_socketClock = nullptr;

enum SocketIoResult { SOCKET_IO_DONE, SOCKET_IO_BLOCKED, SOCKET_IO_FAILED };

bool SocketWouldBlock(int err) {
    return err == EAGAIN || err == EWOULDBLOCK;
}

// Sends from data + *sent until everything is sent, the system would
// block, or it fails.
SocketIoResult SocketSendAll(int fd, const uint8_t* data, uint32_t bytes, uint32_t* sent) {
    while (*sent < bytes) {
        const ssize_t moved = send(fd, data + *sent, bytes - *sent, MSG_NOSIGNAL);
        if (moved > 0) {
            *sent += uint32_t(moved);
            continue;
        }
        if (moved < 0 && errno == EINTR)
            continue;
        return moved < 0 && SocketWouldBlock(errno) ? SOCKET_IO_BLOCKED : SOCKET_IO_FAILED;
    }
    return SOCKET_IO_DONE;
}

// One receive; done with 0 bytes at the end of the stream.
SocketIoResult SocketReceive(int fd, uint8_t* data, uint32_t bytes, uint32_t* received) {
    for (;;) {
        const ssize_t moved = recv(fd, data, bytes, 0);
        if (moved >= 0) {
            *received = uint32_t(moved);
            return SOCKET_IO_DONE;
        }
        if (errno != EINTR)
            return SocketWouldBlock(errno) ? SOCKET_IO_BLOCKED : SOCKET_IO_FAILED;
    }
}

// Done once connected, blocked while connecting, failed otherwise.
SocketIoResult SocketConnectState(int fd) {
    int error = 0;
    socklen_t errorBytes = sizeof(error);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorBytes) || error)
        return SOCKET_IO_FAILED;
    sockaddr_storage peer;
    socklen_t peerBytes = sizeof(peer);
    if (!getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerBytes))
        return SOCKET_IO_DONE;
    return errno == ENOTCONN ? SOCKET_IO_BLOCKED : SOCKET_IO_FAILED;
}

uint32_t SocketNextConnectId() {
    uint32_t id;
    do
        id = AtomicIncrement(&s_socketConnectIdCounter);
    while (!id);
    return id;
}

void SocketRunReady(void* argument) {
    auto* socket = static_cast<Platform::CSocket*>(argument);
    socket->RunReady();
    socket->Release();
}

bool SocketWriteDuplicateInfo(int fd, uint32_t processId, TFArray<uint8_t>* info) {
    struct stat status;
    if (fstat(fd, &status))
        return false;
    const SocketDuplicateInfo written = {SOCKET_DUPLICATE_MAGIC, uint32_t(getpid()), uint32_t(fd),
                                         processId, uint64_t(status.st_dev),
                                         uint64_t(status.st_ino)};
    info->SetCount(SOCKET_DUPLICATE_INFO_BYTES);
    MemZero(info->Ptr(), SOCKET_DUPLICATE_INFO_BYTES);
    MemCopy(info->Ptr(), &written, sizeof(written));
    return true;
}

}  // namespace

uint32_t SocketNow() {
    return s_socketClock ? s_socketClock() : TimeGetMs();
}

void SocketSetClock(FSocketClock clock) {
    s_socketClock = clock;
}

void SocketSetBufferSizes(int fd, unsigned sendBytes, unsigned receiveBytes) {
    const int sendSize = int(sendBytes);
    const int receiveSize = int(receiveBytes);
    if (sendBytes)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof(sendSize));
    if (receiveBytes)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveSize, sizeof(receiveSize));
}

void SocketSignalEvent(int eventFd) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(eventFd, &one, sizeof(one));
}

void SocketCloseReset(int fd) {
    const linger reset = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(fd);
}

int SocketOpenDuplicate(const void* sockInfo) {
    SocketDuplicateInfo info;
    MemCopy(&info, sockInfo, sizeof(info));
    if (info.magic != SOCKET_DUPLICATE_MAGIC || info.targetProcessId != uint32_t(getpid()))
        return -1;
    const int owner = int(syscall(SYS_pidfd_open, pid_t(info.ownerProcessId), 0));
    if (owner < 0)
        return -1;
    const int fd = int(syscall(SYS_pidfd_getfd, owner, int(info.ownerHandle), 0));
    close(owner);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) || uint64_t(status.st_dev) != info.device ||
        uint64_t(status.st_ino) != info.inode ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK)) {
        close(fd);
        return -1;
    }
    return fd;
}

namespace Platform {

SocketConnectOp* SocketConnectOp::Create(CSocket* socket, uint32_t connectId,
                                         const NetAddress& remote, uint32_t deadline,
                                         uint32_t sendBytes, const void* sendData) {
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(sizeof(SocketConnectOp) + sendBytes),
                            MEM_CATEGORY_NETWORKING);
    auto* op = new (block) SocketConnectOp(socket, connectId, remote, deadline, sendBytes);
    if (sendBytes)
        MemCopy(op + 1, sendData, sendBytes);
    return op;
}

void SocketConnectOp::Free(SocketConnectOp* op) {
    op->~SocketConnectOp();
    MemFree(op);
}

CSocket* CSocket::Create(int fd, ISocketNotify* notify, unsigned flags) {
    const uint32_t largeBytes = flags & FLAG_LARGE_READS ? uint32_t(SOCKET_LARGE_READ_BYTES) : 0;
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(sizeof(CSocket) + largeBytes),
                            MEM_CATEGORY_NETWORKING);
    auto* socket = new (block) CSocket(fd, notify, flags);
    if (largeBytes) {
        socket->m_readData = reinterpret_cast<uint8_t*>(socket + 1);
        socket->m_readCapacity = largeBytes;
    }
    return socket;
}

CSocket::CSocket(int fd, ISocketNotify* notify, unsigned flags)
    : CIoConn(fd), m_notify(notify), m_flags(flags & FLAG_ENABLE_DUP), m_createTime(SocketNow()) {
    PrepareOp(&m_readOp);
    PerfIncrement(PERF_SOCKETS_LIVE);
}

CSocket::~CSocket() {
    if (!m_closed && GetHandle() >= 0)
        close(GetHandle());
    PerfDecrement(PERF_SOCKETS_LIVE);
}

void CSocket::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count)
        return;
    if (AtomicDecrement(&m_refCount.count))
        return;
    this->~CSocket();
    MemFree(this);
}

void CSocket::AddRef() {
    AtomicIncrement(&m_refCount.count);
}

uint32_t CSocket::GetRefCount() const {
    return m_refCount.count;
}

void CSocket::TakeHold() {
    AddIo();
    ++m_ioHolds;
}

void CSocket::ReleaseHold() {
    Lock();
    --m_ioHolds;
    Unlock();
    ReleaseIo();
}

bool CSocket::IsOpen() const {
    return !m_closed && (m_ioHolds || FirstOp());
}

bool CSocket::Bind() {
    if (!ThreadPoolBind(this))
        return false;
    m_pollRegistration = SocketPollRegister(this, GetHandle());
    return m_pollRegistration != 0;
}

void CSocket::PostOp(IoOp* op, uint32_t bytes) {
    ThreadPoolPostCompletion(THREAD_POOL_SOCKET, this, op, bytes);
}

void CSocket::CloseHandle(bool reset) {
    if (m_closed)
        return;
    m_closed = true;
    const int fd = GetHandle();
    if (fd >= 0) {
        if (m_pollRegistration)
            SocketPollUnregister(m_pollRegistration, fd);
        // A reset would also end the connection that another process took.
        if (reset && !(m_flags & FLAG_DUPLICATED))
            SocketCloseReset(fd);
        else
            close(fd);
    }
    if (SocketConnectOp* op = m_connecting) {
        m_connecting = nullptr;
        PostOp(op, 0);
    }
    if (m_readPending || (m_flags & FLAG_READ_HELD)) {
        m_readPending = false;
        m_flags &= ~FLAG_READ_HELD;
        PostOp(&m_readOp, 0);
    }
    if (SocketWriteOp* op = m_writing) {
        m_writing = nullptr;
        PostOp(op, m_writeSent);
    }
}

void CSocket::Disconnect() {
    Lock();
    CloseHandle(true);
    Unlock();
}

void CSocket::Close() {
    Lock();
    CloseHandle(false);
    Unlock();
}

void CSocket::SetNagle(bool enable) {
    Lock();
    if (!m_closed) {
        const int noDelay = enable ? 0 : 1;
        setsockopt(GetHandle(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    }
    Unlock();
}

// ---------------------------------------------------------------------------
// Connect

void CSocket::StartConnect(uint32_t connectId, const NetAddress& remote, uint32_t sendBytes,
                           const void* sendData, uint32_t timeLimitMs,
                           const NetAddress& localAddress, uint16_t localPort) {
    SocketConnectOp* op = SocketConnectOp::Create(this, connectId, remote,
                                                  SocketNow() + timeLimitMs, sendBytes, sendData);
    PerfIncrement(PERF_CONNECTS_PENDING);
    PerfIncrement(PERF_CONNECTS_STARTED);
    PrepareOp(op);
    Lock();
    TakeHold();
    Unlock();
    if (GetHandle() < 0 || !Bind() || !BindLocal(op, localAddress, localPort)) {
        PostOp(op, 0);
        return;
    }
    SocketConnectListInsert(op);
    sockaddr_storage target;
    const socklen_t targetBytes = AddressToSockAddr(remote, &target);
    Lock();
    // Cancelled or past its time limit since it was listed: closed already.
    if (!m_closed &&
        (!connect(GetHandle(), reinterpret_cast<const sockaddr*>(&target), targetBytes) ||
         errno == EINPROGRESS)) {
        m_connecting = op;
        ContinueConnect();
    } else {
        PostOp(op, 0);
    }
    Unlock();
}

bool CSocket::BindLocal(SocketConnectOp* op, const NetAddress& localAddress, uint16_t localPort) {
    NetAddress& bound = op->bind;
    const bool unset = AddressIsEmpty(localAddress);
    switch (op->remote.family) {
        case NET_ADDRESS_FAMILY_IPV4: {
            const bool useLocal = (AddressIsIPv4(localAddress) || unset) && localAddress.ipv4;
            AddressSetIPv4(&bound, useLocal ? ntohl(localAddress.ipv4) : INADDR_ANY, localPort);
            break;
        }
        case NET_ADDRESS_FAMILY_IPV6: {
            static const uint8_t s_any[16] = {};
            const bool useLocal = AddressIsIPv6(localAddress) || unset;
            AddressV6FromBytes(&bound, useLocal ? localAddress.ipv6 : s_any);
            AddressV6SetPort(&bound, localPort);
            break;
        }
        default:
            LogMsg(LOG_SEVERITY_ERROR, "BeginConnect: Invalid address family");
            return false;
    }
    sockaddr_storage local;
    const socklen_t localBytes = AddressToSockAddr(bound, &local);
    if (bind(GetHandle(), reinterpret_cast<const sockaddr*>(&local), localBytes)) {
        LogMsg(LOG_SEVERITY_ERROR, "bind(port %u) failed (%u)", unsigned(localPort),
               unsigned(errno));
        return false;
    }
    return true;
}

void CSocket::ContinueConnect() {
    SocketConnectOp* op = m_connecting;
    if (!op->established) {
        const SocketIoResult state = SocketConnectState(GetHandle());
        if (state == SOCKET_IO_BLOCKED)
            return;
        op->established = state == SOCKET_IO_DONE;
        if (!op->established) {
            m_connecting = nullptr;
            PostOp(op, 0);
            return;
        }
    }
    const SocketIoResult result =
        SocketSendAll(GetHandle(), op->SendData(), op->sendBytes, &op->sentBytes);
    if (result == SOCKET_IO_BLOCKED)
        return;
    op->established = result == SOCKET_IO_DONE;
    m_connecting = nullptr;
    PostOp(op, op->sentBytes);
}

uint32_t CSocket::CompleteConnect(SocketConnectOp* op) {
    SocketConnectListRemove(op);
    NetAddress addresses[2] = {op->remote, op->bind};
    Lock();
    const bool connected = op->established && !m_closed;
    if (connected) {
        sockaddr_storage local;
        socklen_t localBytes = sizeof(local);
        if (!getsockname(GetHandle(), reinterpret_cast<sockaddr*>(&local), &localBytes))
            AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&local), localBytes,
                                &addresses[1]);
    }
    ISocketNotify* notify = m_notify;
    if (!connected)
        m_notify = nullptr;  // a failed connect hears nothing more
    Unlock();
    if (notify && !connected)
        notify->OnSocketConnectFailed(addresses);
    else if (notify && notify->OnSocketConnect(this, addresses))
        IssueRead();
    SocketConnectOp::Free(op);
    PerfDecrement(PERF_CONNECTS_PENDING);
    ReleaseHold();
    return 0;
}

// ---------------------------------------------------------------------------
// Accept

NetAddress CSocket::GetPeerAddress() const {
    sockaddr_storage peer;
    socklen_t peerBytes = sizeof(peer);
    NetAddress address;
    if (!getpeername(GetHandle(), reinterpret_cast<sockaddr*>(&peer), &peerBytes))
        AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&peer), peerBytes, &address);
    NetAddress normal;
    AddressNormalize(&normal, address);
    return normal;
}

void CSocket::Accept(IListenerNotify* listenerNotify, const NetAddress& local,
                     uint32_t initialBytes, const void* initialData) {
    ASSERT(!m_notify);
    Lock();
    TakeHold();
    Unlock();
    const bool bound = Bind();
    const NetAddress addresses[2] = {GetPeerAddress(), local};
    PerfIncrement(PERF_SOCKETS_ACCEPTED);
    if (AddressIsIPv6(addresses[0]))
        PerfIncrement(PERF_SOCKETS_ACCEPTED_IPV6);
    ISocketNotify* notify = bound ? listenerNotify->OnAccept(this, addresses) : nullptr;
    m_notify = notify;
    if (notify && initialBytes)
        HandInitialData(initialBytes, initialData);
    else if (notify)
        IssueRead();
    ReleaseHold();
}

void CSocket::HandInitialData(uint32_t bytes, const void* data) {
    Lock();
    TakeHold();
    if (bytes <= m_readCapacity)
        MemCopy(m_readData, data, bytes);
    else
        m_initialData.Set(static_cast<const uint8_t*>(data), bytes);
    PostOp(&m_readOp, bytes);
    Unlock();
}

// ---------------------------------------------------------------------------
// Reading

void CSocket::IssueRead() {
    Lock();
    if (!m_closed) {
        TakeHold();
        if (m_flags & FLAG_DUPLICATED)
            m_flags |= FLAG_READ_HELD;
        else
            TryRead();
    }
    Unlock();
}

void CSocket::TryRead() {
    uint32_t received = 0;
    const SocketIoResult result =
        SocketReceive(GetHandle(), m_readData + m_bytesLeft, m_readCapacity - m_bytesLeft, &received);
    m_readPending = result == SOCKET_IO_BLOCKED;
    if (!m_readPending)
        PostOp(&m_readOp, received);
}

uint32_t CSocket::CompleteRead(uint32_t bytes) {
    if (!bytes) {
        ReleaseHold();
        return 0;
    }
    PerfAdd(PERF_SOCKET_BYTES_RECEIVED, int32_t(bytes));
    m_bytesLeft += bytes;
    const uint32_t total = m_bytesLeft;
    const uint8_t* data = m_initialData.Count() ? m_initialData.Ptr() : m_readData;
    uint32_t bytesProcessed = 0;
    ISocketNotify* notify = m_notify;
    if (!notify || !notify->OnSocketRead(this, total, data, &bytesProcessed)) {
        ReleaseHold();
        return 0;
    }
    ASSERT(bytesProcessed <= m_bytesLeft);
    if (bytesProcessed > m_bytesLeft) {
        ReleaseHold();
        return 0;
    }
    m_bytesLeft -= bytesProcessed;
    if (m_bytesLeft && (m_bytesLeft > m_readCapacity || total > m_readCapacity)) {
        LogMsg(LOG_SEVERITY_ERROR, "SocketDispatchRead error for %p: %d %d %d\r\n",
               static_cast<void*>(notify), int(m_bytesLeft), int(bytes), int(bytesProcessed));
        ReleaseHold();
        return 0;
    }
    if (m_bytesLeft == m_readCapacity) {
        ReleaseHold();  // the buffer is full: reading stops
        return 0;
    }
    MemMove(m_readData, data + bytesProcessed, m_bytesLeft);
    m_initialData.Free();
    IssueRead();
    ReleaseHold();
    return 0;
}

// ---------------------------------------------------------------------------
// Writing

bool CSocket::SendBuffers(unsigned count, const SocketBuffer* buffers) {
    Lock();
    const bool idle = !FirstOp();
    bool sent = true;
    for (unsigned i = 0; i < count && sent; ++i)
        sent = SendBuffer(buffers[i]);
    // What this call queued on an idle socket starts now, as one write.
    if (idle && FirstOp())
        StartWrite(static_cast<SocketWriteOp*>(FirstOp()));
    HookAfterSend();
    Unlock();
    return sent;
}

bool CSocket::Send(uint32_t bytes, const void* data) {
    ASSERT(bytes);
    const SocketBuffer buffer = {bytes, data};
    return SendBuffers(1, &buffer);
}

bool CSocket::SendBuffer(const SocketBuffer& buffer) {
    if (!IsOpen())
        return false;
    const uint8_t* data = static_cast<const uint8_t*>(buffer.data);
    uint32_t bytes = buffer.bytes;
    if (!FirstOp()) {
        uint32_t sent = 0;
        const SocketIoResult result = SocketSendAll(GetHandle(), data, bytes, &sent);
        PerfAdd(PERF_SOCKET_BYTES_SENT, int32_t(sent));
        if (result == SOCKET_IO_FAILED) {
            CloseHandle(true);
            return false;
        }
        if (result == SOCKET_IO_DONE)
            return true;
        data += sent;
        bytes -= sent;
    }
    return Queue(data, bytes);
}

bool CSocket::Queue(const uint8_t* data, uint32_t bytes) {
    const uint32_t now = SocketNow();
    if (const auto* oldest = static_cast<const SocketWriteOp*>(FirstOp())) {
        const uint32_t queuedMs = now - oldest->queuedTime;
        const uint32_t ageMs = now - m_createTime;
        if (queuedMs >= SOCKET_BACKLOG_QUEUED_MS && ageMs >= SOCKET_BACKLOG_AGE_MS) {
            PerfIncrement(PERF_SOCKETS_DROPPED_BACKLOG);
            LogMsg(LOG_SEVERITY_PERF, "Backlog, q:%u, i:%u", queuedMs, ageMs);
            CloseHandle(true);
            return false;
        }
    }
    auto* newest = static_cast<SocketWriteOp*>(LastOp());
    if (newest && newest->type == SOCKET_OP_QUEUED && newest->bytes < newest->capacity) {
        const uint32_t room = newest->capacity - newest->bytes;
        const uint32_t piece = bytes < room ? bytes : room;
        MemCopy(const_cast<uint8_t*>(newest->data) + newest->bytes, data, piece);
        newest->bytes += piece;
        PerfAdd(PERF_SOCKET_BYTES_QUEUED, int32_t(piece));
        data += piece;
        bytes -= piece;
    }
    if (!bytes)
        return true;
    const uint32_t capacity = bytes > SOCKET_WRITE_MIN_CAPACITY ? bytes : SOCKET_WRITE_MIN_CAPACITY;
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(sizeof(SocketWriteOp) + capacity),
                            MEM_CATEGORY_NETWORKING);
    auto* op = new (block) SocketWriteOp(nullptr, now, capacity,
                                         static_cast<uint8_t*>(block) + sizeof(SocketWriteOp));
    MemCopy(op + 1, data, bytes);
    op->bytes = bytes;
    PerfAdd(PERF_SOCKET_BYTES_QUEUED, int32_t(bytes));
    AppendWrite(op);
    return true;
}

void CSocket::AppendWrite(SocketWriteOp* op) {
    PrepareOp(op);
    op->id = NextId();
    AddOp(op);
}

bool CSocket::SendNotify(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) {
    ASSERT(dataBytes);
    Lock();
    bool result = false;
    if (IsOpen()) {
        void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(SocketWriteOp), MEM_CATEGORY_NETWORKING);
        auto* op = new (block)
            SocketWriteOp(notify, SocketNow(), dataBytes, static_cast<const uint8_t*>(data));
        op->bytes = dataBytes;
        PerfAdd(PERF_SOCKET_BYTES_QUEUED, int32_t(dataBytes));
        AppendWrite(op);
        result = FirstOp() == op ? StartWrite(op) : true;
    }
    Unlock();
    return result;
}

bool CSocket::StartWrite(SocketWriteOp* op) {
    Lock();
    PerfSubtract(PERF_SOCKET_BYTES_QUEUED, int32_t(op->bytes));
    PerfAdd(PERF_SOCKET_BYTES_WRITING, int32_t(op->bytes));
    op->type = SOCKET_OP_WRITING;
    bool started = !m_closed;
    if (started) {
        m_writeSent = 0;
        switch (SocketSendAll(GetHandle(), op->data, op->bytes, &m_writeSent)) {
            case SOCKET_IO_DONE:
                PostOp(op, op->bytes);
                break;
            case SOCKET_IO_BLOCKED:
                m_writing = op;
                break;
            case SOCKET_IO_FAILED:
                started = false;
                break;
        }
    }
    if (!started) {
        op->failed = true;
        CloseHandle(true);
        PostOp(op, 0);
    }
    HookAfterSend();
    // The posted write may end the socket as soon as the lock is left.
    Unlock();
    return started;
}

void CSocket::ContinueWrite() {
    SocketWriteOp* op = m_writing;
    if (SocketSendAll(GetHandle(), op->data, op->bytes, &m_writeSent) == SOCKET_IO_BLOCKED)
        return;
    // A failure is not the sink's news: the read side ends the connection.
    m_writing = nullptr;
    PostOp(op, m_writeSent);
}

uint32_t CSocket::CompleteWrite(SocketWriteOp* op, uint32_t bytes) {
    PerfSubtract(PERF_SOCKET_BYTES_WRITING, int32_t(op->bytes));
    PerfAdd(PERF_SOCKET_BYTES_SENT, int32_t(bytes));
    if (op->notify && !op->notify->OnSendComplete(this, !op->failed, op->bytes, op->data))
        Disconnect();
    return 1;
}

// ---------------------------------------------------------------------------
// Completions, readiness and the end

uint32_t CSocket::OnComplete(IoOp* ioOp, uint32_t bytes) {
    auto* op = static_cast<SocketOp*>(ioOp);
    switch (op->type) {
        case SOCKET_OP_CONNECT:
            return CompleteConnect(static_cast<SocketConnectOp*>(op));
        case SOCKET_OP_READ:
            return CompleteRead(bytes);
        case SOCKET_OP_QUEUED:
            // Its turn has come.
            StartWrite(static_cast<SocketWriteOp*>(op));
            return 0;
        case SOCKET_OP_WRITING:
            return CompleteWrite(static_cast<SocketWriteOp*>(op), bytes);
        default:
            ASSERT_SWITCH_DEFAULT(op->type);
            return 0;
    }
}

void CSocket::NotifyReady() {
    if (AtomicSet(&m_readyPosted, 1u))
        return;
    AddRef();
    if (!ThreadPoolPostCallbackTo(THREAD_POOL_SOCKET, SocketRunReady, this)) {
        AtomicSet(&m_readyPosted, 0u);
        Release();
    }
}

void CSocket::RunReady() {
    // Edges from here on post again.
    AtomicSet(&m_readyPosted, 0u);
    Lock();
    if (!m_closed && m_connecting)
        ContinueConnect();
    if (!m_closed && m_readPending)
        TryRead();
    if (!m_closed && m_writing)
        ContinueWrite();
    Unlock();
}

void CSocket::OnIoIdle() {
    // Nothing starts on a socket without I/O (IsOpen), so the count falls to
    // 0 only once.
    Lock();
    ISocketNotify* notify = m_notify;
    m_notify = nullptr;
    CloseHandle(true);
    Unlock();
    if (notify)
        notify->OnSocketDisconnect(this);
    Release();
}

bool CSocket::Duplicate(TFArray<uint8_t>* info, uint32_t processId) {
    ASSERT(m_flags & FLAG_ENABLE_DUP);
    Lock();
    m_flags |= FLAG_DUPLICATED;
    if (m_readPending) {
        m_readPending = false;
        m_flags |= FLAG_READ_HELD;
    }
    const bool written = !m_closed && SocketWriteDuplicateInfo(GetHandle(), processId, info);
    Unlock();
    if (!written)
        info->SetCount(0);
    return written;
}

}  // namespace Platform

void SocketConnect(uint32_t* connectId, const NetAddress& remote, ISocketNotify* notify,
                   uint32_t sendBytes, const void* sendData, uint32_t timeLimitMs,
                   const NetAddress& localAddress, uint16_t localPort, unsigned sendBufferSize,
                   unsigned receiveBufferSize, unsigned flags) {
    PlatformInit();
    const int family = AddressGetSystemFamily(remote);
    const int fd = family == AF_UNSPEC
                       ? -1
                       : socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    Platform::CSocket* socket = Platform::CSocket::Create(fd, notify, flags);
    if (fd >= 0)
        SocketSetBufferSizes(fd, sendBufferSize, receiveBufferSize);
    const uint32_t id = SocketNextConnectId();
    if (connectId)
        *connectId = id;
    socket->StartConnect(id, remote, sendBytes, sendData,
                         timeLimitMs ? timeLimitMs : SOCKET_DEFAULT_TIME_LIMIT_MS, localAddress,
                         localPort);
}
