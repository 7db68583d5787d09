#pragma once
// The socket objects and the services they share: the connect list and
// SocketListen (PosixSocketListen.cpp) and the epoll thread that turns
// readiness into work on the Socket pool (PosixSocketPoll.cpp).
//
// Overlapped I/O is emulated: an operation is tried at once under the
// connection lock; when the system would block it stays pending on the
// socket, and the next readiness edge of its descriptor (edge-triggered
// epoll) makes a Socket pool thread try again. A finished operation is
// posted to the pool as a completion, as the system would post it.

#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Socket.h"

#include <cstdint>

namespace Platform {

class CSocket;

// IoOp types of a socket.
enum : uint32_t {
    SOCKET_OP_CONNECT = 0,
    SOCKET_OP_READ    = 1,
    SOCKET_OP_QUEUED  = 2,  // a write waiting for its turn
    SOCKET_OP_WRITING = 3,  // a write in flight
};

struct SocketOp : IoOp {
    SocketOp(uint32_t type_, unsigned kind) : IoOp(0, kind), type(type_) {}

    uint32_t type;
};

// A write. One made by Send or SendBuffers carries a copy of the data after
// the record; one made by SendNotify points at the caller's data and takes
// no more.
struct SocketWriteOp : SocketOp {
    SocketWriteOp(ISocketSendNotify* notify_, uint32_t queuedTime_, uint32_t capacity_,
                  const uint8_t* data_)
        : SocketOp(SOCKET_OP_QUEUED, IO_OP_KIND_START_WHEN_FIRST),
          notify(notify_),
          queuedTime(queuedTime_),
          capacity(capacity_),
          data(data_) {}

    ISocketSendNotify* notify;
    bool failed = false;  // could not be started
    uint32_t queuedTime;  // ms
    uint32_t bytes = 0;
    uint32_t capacity;
    const uint8_t* data;
};

struct SocketConnectOp;

// Entry of the connect list.
struct SocketConnectNode {
    TLink<SocketConnectNode> link;
    SocketConnectOp* op;
};

// A connect, with a copy of the data to send once connected after the
// record. Listed in the connect list, ordered by deadline, until it
// completes or is cancelled.
struct SocketConnectOp : SocketOp {
    SocketConnectOp(CSocket* socket_, uint32_t connectId_, const NetAddress& remote_,
                    uint32_t deadline_, uint32_t sendBytes_)
        : SocketOp(SOCKET_OP_CONNECT, IO_OP_KIND_IO),
          socket(socket_),
          connectId(connectId_),
          remote(remote_),
          deadline(deadline_),
          sendBytes(sendBytes_) {
        connectNode.op = this;
    }

    static SocketConnectOp* Create(CSocket* socket, uint32_t connectId, const NetAddress& remote,
                                   uint32_t deadline, uint32_t sendBytes, const void* sendData);
    static void Free(SocketConnectOp* op);
    const uint8_t* SendData() const { return reinterpret_cast<const uint8_t*>(this + 1); }

    SocketConnectNode connectNode;
    CSocket* socket;
    uint32_t connectId;
    NetAddress remote;
    NetAddress bind;      // the local address the socket was bound to
    uint32_t deadline;    // ms
    uint32_t sendBytes;
    uint32_t sentBytes = 0;
    bool established = false;  // the connection stands
};

class CSocket final : public CIoConn, public ISocket {
public:
    enum : uint32_t {
        READ_BYTES = 1460,
        // m_flags beyond FLAG_ENABLE_DUP.
        FLAG_DUPLICATED = 2,  // handed to another process: reading stops
        FLAG_READ_HELD  = 4,  // a read was due while duplicated
    };

    // A socket over fd (-1 for none) with one reference of its own.
    static CSocket* Create(int fd, ISocketNotify* notify, unsigned flags);

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    // ISocket
    void Disconnect() override;
    void SetNagle(bool enable) override;
    bool SendBuffers(unsigned count, const SocketBuffer* buffers) override;
    bool Send(uint32_t bytes, const void* data) override;
    bool SendNotify(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) override;
    bool Duplicate(TFArray<uint8_t>* info, uint32_t processId) override;
    void Close() override;
    void HookReserved() override {}
    void HookAfterSend() override {}

    // Starts the connect of SocketConnect; the outcome is posted.
    void StartConnect(uint32_t connectId, const NetAddress& remote, uint32_t sendBytes,
                      const void* sendData, uint32_t timeLimitMs, const NetAddress& localAddress,
                      uint16_t localPort);
    // Offers an accepted socket to the listener's sink; without a taker it
    // closes and frees itself.
    void Accept(IListenerNotify* listenerNotify, const NetAddress& local, uint32_t initialBytes,
                const void* initialData);
    // From the epoll thread: the descriptor may be ready.
    void NotifyReady();
    // On the Socket pool: tries the pending operations again.
    void RunReady();

private:
    CSocket(int fd, ISocketNotify* notify, unsigned flags);
    ~CSocket() override;

    uint32_t OnComplete(IoOp* op, uint32_t bytes) override;
    void OnIoIdle() override;

    // Holds of the I/O count outside the operation list: a connect, an
    // accept, a read. Take with the lock held.
    void TakeHold();
    void ReleaseHold();
    // Lock held: open and with I/O under way. A socket without I/O has
    // ended; nothing may start on it.
    bool IsOpen() const;
    bool Bind();
    bool BindLocal(SocketConnectOp* op, const NetAddress& localAddress, uint16_t localPort);
    void PostOp(IoOp* op, uint32_t bytes);
    // Lock held: closes the descriptor once (with a reset when asked) and
    // posts the operations that the close ends.
    void CloseHandle(bool reset);

    // Lock held: the pending operations' next step.
    void ContinueConnect();
    void TryRead();
    void ContinueWrite();

    uint32_t CompleteConnect(SocketConnectOp* op);
    void IssueRead();
    void HandInitialData(uint32_t bytes, const void* data);
    uint32_t CompleteRead(uint32_t bytes);
    // Lock held: sends directly when nothing is queued, else queues.
    bool SendBuffer(const SocketBuffer& buffer);
    bool Queue(const uint8_t* data, uint32_t bytes);
    void AppendWrite(SocketWriteOp* op);
    bool StartWrite(SocketWriteOp* op);
    uint32_t CompleteWrite(SocketWriteOp* op, uint32_t bytes);
    NetAddress GetPeerAddress() const;

    struct RefCount {
        volatile uint32_t count;
    };

    RefCount m_refCount{1};
    ISocketNotify* m_notify;
    uint32_t m_flags;
    uint32_t m_createTime;
    uint32_t m_bytesLeft = 0;  // received and not yet processed
    SocketOp m_readOp{SOCKET_OP_READ, IO_OP_KIND_IO};
    uint8_t m_readBuffer[READ_BYTES];
    // The read buffer in use: m_readBuffer, or with FLAG_LARGE_READS the
    // SOCKET_LARGE_READ_BYTES after the object in its block.
    uint8_t* m_readData = m_readBuffer;
    uint32_t m_readCapacity = READ_BYTES;
    TFArray<uint8_t> m_initialData;  // handed-over data longer than the read buffer
    bool m_closed = false;

    // Emulation of the system's pending operations.
    uint64_t m_pollRegistration = 0;
    uint32_t m_ioHolds = 0;
    SocketConnectOp* m_connecting = nullptr;
    bool m_readPending = false;
    SocketWriteOp* m_writing = nullptr;
    uint32_t m_writeSent = 0;
    volatile uint32_t m_readyPosted = 0;
};

}  // namespace Platform

// The clock of deadlines and queue ages.
uint32_t SocketNow();
// Buffer sizes of a descriptor; 0 leaves one as it is. Failures are ignored.
void SocketSetBufferSizes(int fd, unsigned sendBytes, unsigned receiveBytes);
// Wakes the waiter of an eventfd.
void SocketSignalEvent(int eventFd);
// Closes a descriptor so that the connection is reset.
void SocketCloseReset(int fd);
// Opens, non-blocking, the descriptor that Duplicate described for this
// process; -1 when it is gone or is not the same socket any more.
int SocketOpenDuplicate(const void* sockInfo);

// The connect list (PosixSocketListen.cpp). Inserting starts SocketListen.
void SocketConnectListInsert(Platform::SocketConnectOp* op);
void SocketConnectListRemove(Platform::SocketConnectOp* op);

// Readiness of descriptors (PosixSocketPoll.cpp): a registered socket's
// NotifyReady runs on the epoll thread after each readiness edge. Register
// answers the registration, 0 on failure.
uint64_t SocketPollRegister(Platform::CSocket* socket, int fd);
void SocketPollUnregister(uint64_t registration, int fd);
void SocketPollShutdown();
