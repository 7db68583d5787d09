// Ordered completion of the operations of one connection.

#include "Core/Platform/Common/IoConn.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/ThreadPool.h"

#include <cstddef>
#include <new>

namespace Platform {

// ---------------------------------------------------------------------------
// CIoWaitEvent

CIoWaitEvent* CIoWaitEvent::Create() {
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CIoWaitEvent), MEM_CATEGORY_IO);
    // Placement new on an allocator block is why Release ends with an explicit destructor call and
    // MemFree instead of delete.
    return new (block) CIoWaitEvent;
}

void CIoWaitEvent::AddRef() {
    AtomicIncrement(&m_refCount);
}

void CIoWaitEvent::Release() {
    // Decides on the value the decrement returned. Reading m_refCount again could touch freed
    // memory, because another holder may drop the last reference in between.
    const int32_t count = AtomicDecrement(&m_refCount);
    ASSERT(count >= 0);
    if (count)
        return;
    this->~CIoWaitEvent();
    MemFree(this);
}

void CIoWaitEvent::Signal() {
    m_event.Signal();
}

bool CIoWaitEvent::Wait(uint32_t ms) {
    return m_event.Wait(ms);
}

// ---------------------------------------------------------------------------
// IoOp

IoOp::IoOp(uint64_t offset_, unsigned kind)
    : offset(offset_),
      flags(kind == IO_OP_KIND_IO ? IO_OP_FLAG_PENDING
                                  : IO_OP_FLAG_PENDING | IO_OP_FLAG_START_WHEN_FIRST) {}

void IoOpFree(IoOp* op) {
    op->~IoOp();
    MemFree(op);
}

// ---------------------------------------------------------------------------
// CIoConn

CIoConn::CIoConn(int handle)
    : m_handle(handle), m_ops(int(offsetof(IoOp, link))), m_threadPool(THREAD_POOLS) {}

CIoConn::~CIoConn() = default;

void CIoConn::Lock() {
    m_critSect.Enter();
    AtomicIncrement(&m_lockCount);
}

void CIoConn::Unlock() {
    AtomicDecrement(&m_lockCount);
    m_critSect.Leave();
}

void CIoConn::AddIo() {
    AtomicIncrement(&m_ioCount);
}

void CIoConn::ReleaseIo() {
    for (;;) {
        const uint32_t count = __atomic_load_n(&m_ioCount, __ATOMIC_ACQUIRE);
        ASSERTMSG(count, "m_ioCount");
        if (!count)
            return;
        // A failed exchange means that another thread changed the count, so the loop reads it
        // afresh. Just the thread that takes it from 1 to 0 runs OnIoIdle.
        if (AtomicCompareExchange(&m_ioCount, count, count - 1)) {
            if (count == 1)
                OnIoIdle();
            return;
        }
    }
}

uint32_t CIoConn::NextId() {
    ASSERT(m_lockCount);
    if (!++m_nextId)
        m_nextId = 1;
    return m_nextId;
}

bool CIoConn::IsRetired(uint32_t id) const {
    const uint32_t lastRetired = __atomic_load_n(&m_lastRetiredId, __ATOMIC_ACQUIRE);
    // The signed difference keeps the order across the wrap while the ids lie less than 2^31
    // apart. With 1 retired last, id 0xFFFFFFFF gives 2 and counts as retired; with 0xFFFFFFFF
    // retired last, id 1 gives -2 and does not.
    return static_cast<int32_t>(lastRetired - id) >= 0;
}

void CIoConn::AddOp(IoOp* op) {
    InsertOpBefore(op, nullptr);
}

void CIoConn::InsertOpBefore(IoOp* op, IoOp* existing) {
    ASSERT(m_lockCount);
    AddIo();
    if (existing)
        m_ops.InsertBefore(op, existing);
    else
        m_ops.InsertTail(op);
}

void CIoConn::PrepareOp(IoOp* op) {
    if (!op->ioConn)
        op->ioConn = this;
    ASSERT(op->ioConn == this);
}

void CIoConn::Post(IoOp* op, uint32_t bytes) {
    ThreadPoolPostCompletion(m_threadPool, this, op, bytes);
}

void CIoConn::DetachOp(IoOp* op) {
    ASSERT(op->ioConn == this);
    if (op->ioConn == this)
        op->ioConn = nullptr;
}

void CIoConn::SetThreadPool(unsigned pool) {
    ASSERT(m_threadPool == THREAD_POOLS);
    m_threadPool = pool;
}

void CIoConn::RetireOp(IoOp* op) {
    if (op->id) {
        // Advances by one per counted retirement instead of storing op->id, and skips 0 as NextId
        // does. The lock serialises the writers; the release store pairs with the acquire load in
        // IsRetired, which takes no lock.
        const uint32_t next = m_lastRetiredId + 1;
        __atomic_store_n(&m_lastRetiredId, next ? next : 1, __ATOMIC_RELEASE);
    }
    DetachOp(op);
    if (CIoWaitEvent* waiter = op->waiterEvent) {
        op->waiterEvent = nullptr;
        waiter->Signal();
        waiter->Release();
    }
    op->link.Unlink();
    IoOpFree(op);
}

void CIoConn::Complete(IoOp* op, uint32_t bytes) {
    while (op) {
        // The handler runs before the lock is taken, so handlers follow completion order and may
        // overlap; retirement alone follows list order. After a 0 the record may already be freed
        // and must not be touched.
        if (!OnComplete(op, bytes))
            return;
        Lock();
        if (m_ops.Prev(op)) {
            // An older operation is outstanding: this one retires with it.
            op->flags &= ~IO_OP_FLAG_PENDING;
            Unlock();
            return;
        }
        RetireOp(op);
        op = nullptr;
        while (IoOp* next = m_ops.Head()) {
            if (next->flags & IO_OP_FLAG_PENDING) {
                if (next->flags & IO_OP_FLAG_START_WHEN_FIRST)
                    op = next;
                break;
            }
            RetireOp(next);
            // Cannot reach 0 under the lock: the count of the operation that began this pass is
            // dropped only after Unlock.
            ReleaseIo();
        }
        Unlock();
        // Comes after Unlock because OnIoIdle may run here and end the connection's life. If op is
        // set, that operation's own count keeps the connection alive for the next pass.
        ReleaseIo();
        bytes = 0;
    }
}

}  // namespace Platform
