#pragma once
// The three thread pools: Compute (callbacks and worker procedures), Socket
// (socket completions) and File (file completions), each a queue of
// completion records served by its own threads. Posting, or asking for the
// Compute thread count, starts the platform when needed.

#include "Core/Platform/Common/Thread.h"

#include <atomic>
#include <cstdint>

namespace Platform {
struct IoOp;
class CIoConn;
}  // namespace Platform

enum : unsigned {
    THREAD_POOL_COMPUTE          = 0,
    THREAD_POOL_SOCKET           = 1,
    THREAD_POOL_FILE             = 2,
    THREAD_POOLS                 = 3,
    THREAD_POOL_MAX_THREAD_COUNT = 64,
};

// Before the pools start: the thread count of a pool (1 to 64, once per
// pool). Without it a pool gets its default count.
void ThreadPoolSetThreadPoolCount(unsigned pool, unsigned count);
// The thread count of a pool: the requested count, else the processor count
// plus 2 for Compute and 2 for Socket and File; at least 1, at most 64.
unsigned ThreadPoolCalcThreadCount(unsigned pool, unsigned requested, unsigned processorCount);
// CPUs the process may run on.
unsigned ThreadPoolGetProcessorCount();

// Runs proc(argument) once on a thread of the pool. The Compute form counts
// it in PERF_COMPUTE_CALLBACKS_PENDING, the Socket form in
// PERF_SOCKET_CALLBACKS_PENDING, until it has returned. False when the pool
// is not running (after shut-down); the call then never runs.
bool ThreadPoolPostCallback(FThreadPoolCallback proc, void* argument);
bool ThreadPoolPostSocketCallback(FThreadPoolCallback proc, void* argument);
bool ThreadPoolPostCallbackTo(unsigned pool, FThreadPoolCallback proc, void* argument);

unsigned ThreadPoolGetComputeThreadCount();

// Every Compute thread runs proc(argument) once, on itself. Does not wait.
void ThreadPoolRunOnEachComputeThread(FThreadPoolCallback proc, void* argument);

// Binds a connection to its pool: Socket for a socket, File for any other
// handle. Nonzero on success.
int ThreadPoolBind(Platform::CIoConn* conn);
// Hands the operation's completion to conn->Complete(op, bytes) on a thread
// of the pool.
bool ThreadPoolPostCompletion(unsigned pool, Platform::CIoConn* conn, Platform::IoOp* op,
                              uint32_t bytes);

// Worker procedures run on the Compute threads between completions. One
// gets the calling thread's number (from 1) and answers the longest time in
// milliseconds that the thread may block before calling it again.
using FWorkerProc = uint32_t (*)(unsigned threadNumber);
enum : uint32_t { WORKER_PROC_NO_LIMIT = 0xFFFFFFFF };

// 0 when the procedure is already listed, else 1.
unsigned WorkerProcAdd(FWorkerProc workerProc);
// 0 when the procedure is not listed, else 1.
unsigned WorkerProcRemove(FWorkerProc workerProc);
// Calls every listed procedure; the smallest answer, or WORKER_PROC_NO_LIMIT.
uint32_t WorkerProcRun(unsigned threadNumber);

// The worker procedure that runs ThreadPoolRunOnEachComputeThread's calls;
// listed only while some are outstanding.
uint32_t ThreadPoolRunEachCallbacks(unsigned threadNumber);

// Platform start-up and shut-down (Platform.h runs them).
void ThreadPoolStartup();
void ThreadPoolShutdown();

// A lock-free list of worker procedures sorted by address, between a head
// and a tail sentinel. A node whose next word has bit 0 set is deleted; the
// walks unlink such nodes. An unlinked node is reused only after a moment
// when no walk was under way, so no walker ever stands on a reused node.
class CWorkerProc {
public:
    CWorkerProc();
    ~CWorkerProc();
    CWorkerProc(const CWorkerProc&) = delete;
    CWorkerProc& operator=(const CWorkerProc&) = delete;

    unsigned Add(FWorkerProc workerProc);
    unsigned Remove(FWorkerProc workerProc);
    uint32_t Run(unsigned threadNumber);

private:
    struct alignas(16) Node {
        std::atomic<uintptr_t> next;  // bit 0: deleted
        std::atomic<uintptr_t> proc;
        Node* freeNext;               // link in the free and retired lists
    };
    struct Block;
    class CWalk;

    // The first node at or after proc, and its predecessor, unlinking
    // deleted nodes on the way.
    void FindWindow(uintptr_t proc, Node** prev, Node** cur);
    // Unlinks cur, marked deleted with this next word, from prev; false when
    // the swap failed.
    bool Unlink(Node* prev, Node* cur, uintptr_t next);
    Node* AllocNode();
    void FreeNode(Node* node);
    void EndWalk();

    Node m_head;
    Node m_tail;
    std::atomic<uint32_t> m_walkers{0};
    CCritSect m_freeLock;  // the free and retired lists; the walks take no lock
    Node* m_free = nullptr;
    std::atomic<Node*> m_retired{nullptr};  // unlinked, maybe still under a walker
    Block* m_blocks = nullptr;
};
