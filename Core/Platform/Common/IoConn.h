#pragma once
// I/O connections: the common base of asynchronous files and sockets. A
// connection owns one system handle, keeps its outstanding operations in
// issue order, numbers the counted ones and retires them strictly in that
// order, however the system completes them. Completions reach it on a thread
// of the pool that it is bound to.

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"

#include <cstdint>

namespace Platform {

class CIoConn;

// A system handle here is a file descriptor.
inline constexpr int INVALID_HANDLE_VALUE = -1;

// Kinds of operation given to IoOp's constructor.
enum : unsigned {
    IO_OP_KIND_START_WHEN_FIRST = 0,  // started once every earlier operation retired
    IO_OP_KIND_IO               = 1,  // an ordinary transfer
};

// IoOp::flags.
enum : uint32_t {
    IO_OP_FLAG_PENDING          = 1,  // not completed yet
    IO_OP_FLAG_START_WHEN_FIRST = 2,
    IO_OP_FLAG_WAITER           = 4,  // a synchronous caller handles the completion
};

// Manual-reset event shared by the threads that wait for an operation and
// the operation itself, which sets it and drops its reference on retiring.
class CIoWaitEvent {
public:
    // One reference, for the caller.
    static CIoWaitEvent* Create();
    void AddRef();
    void Release();
    void Signal();
    // True when set within ms milliseconds (SYNC_WAIT_INFINITE: no limit).
    bool Wait(uint32_t ms);

private:
    CIoWaitEvent() = default;
    ~CIoWaitEvent() = default;

    CEvent m_event;
    volatile int32_t m_refCount = 1;
};

// The first part of every file, socket and pool operation record. Derived
// records add only trivially destructible fields; they are built with
// placement new on a block of MemAlloc and freed with IoOpFree.
struct IoOp {
    IoOp(uint64_t offset, unsigned kind);

    uint64_t offset;                     // file offset of the transfer
    TLink<IoOp> link;                    // in the connection's list
    uint32_t id = 0;                     // 0: uncounted
    uint32_t flags;                      // IO_OP_FLAG_*
    CIoWaitEvent* waiterEvent = nullptr; // set and released when the operation retires
    CIoConn* ioConn = nullptr;           // the owning connection
};

// Destroys and frees a record.
void IoOpFree(IoOp* op);

class CIoConn {
public:
    CIoConn(const CIoConn&) = delete;
    CIoConn& operator=(const CIoConn&) = delete;

    int GetHandle() const { return m_handle; }

    // The critical section, counting its entries.
    void Lock();
    void Unlock();

    // The I/O count keeps the connection alive; OnIoIdle runs when it falls
    // to 0.
    void AddIo();
    void ReleaseIo();

    // Lock held: the next operation id (never 0).
    uint32_t NextId();
    // Whether the operation with this id, and every one issued before it,
    // has retired.
    bool IsRetired(uint32_t id) const;

    // Lock held: take one I/O count and append the operation, or insert it
    // before an existing one (with none, at the tail).
    void AddOp(IoOp* op);
    void InsertOpBefore(IoOp* op, IoOp* existing);
    // Oldest and newest outstanding operations, or null.
    IoOp* FirstOp() const { return m_ops.Head(); }
    IoOp* LastOp() const { return m_ops.Tail(); }

    // Claims the operation for this connection.
    void PrepareOp(IoOp* op);
    // Posts a completion of the operation to the bound pool.
    void Post(IoOp* op, uint32_t bytes);
    // The completion routine: runs OnComplete and retires operations in
    // issue order, starting a start-when-first operation once it is oldest.
    void Complete(IoOp* op, uint32_t bytes);
    // Releases the operation from this connection.
    void DetachOp(IoOp* op);

    // The pool index; THREAD_POOLS while unbound. The pool sets it once.
    unsigned GetThreadPool() const { return m_threadPool; }
    void SetThreadPool(unsigned pool);

protected:
    explicit CIoConn(int handle);
    virtual ~CIoConn();

    // Nonzero when the operation is finished and may retire; 0 when the
    // handler re-issued, kept or freed it itself. For a start-when-first
    // operation that has become oldest, the call starts it (bytes has no
    // meaning then).
    virtual uint32_t OnComplete(IoOp* op, uint32_t bytes) = 0;
    // The I/O count fell to 0.
    virtual void OnIoIdle() = 0;

private:
    friend struct CIoConnTestPeer;  // sets the ids

    // Lock held: counts the id, detaches, signals a waiter, unlinks and frees.
    void RetireOp(IoOp* op);

    int m_handle;
    CCritSect m_critSect;
    volatile uint32_t m_lockCount = 0;
    volatile uint32_t m_ioCount = 0;
    uint32_t m_nextId = 0;
    volatile uint32_t m_lastRetiredId = 0;
    TList<IoOp> m_ops;
    unsigned m_threadPool;
};

}  // namespace Platform
