// The worker-procedure list of the Compute pool: lock-free walks over a
// sorted singly linked list whose deleted nodes are marked in bit 0 of their
// next word. Unlinked nodes wait on a retired list until a walk ends with no
// other walk under way; only then do they go to the free list for reuse.
// Reusing them earlier would let a walker still standing on one follow it
// to its new place, or swap its next word there, and break the list.

#include "Core/Platform/Common/ThreadPool.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uintptr_t WORKER_PROC_DELETED = 1;
constexpr uintptr_t WORKER_PROC_HEAD_KEY = 0;
constexpr uintptr_t WORKER_PROC_TAIL_KEY = ~uintptr_t(0);
constexpr unsigned WORKER_PROC_BLOCK_NODES = 64;
constexpr unsigned MEMORY_ALLOCATION_ALIGNMENT = 16;

// Built before the modules' own static initialisers run.
__attribute__((init_priority(104))) CWorkerProc s_workerProcs;

}  // namespace

struct CWorkerProc::Block {
    Node nodes[WORKER_PROC_BLOCK_NODES];
    Block* next;
};

CWorkerProc::CWorkerProc() {
    m_head.proc.store(WORKER_PROC_HEAD_KEY);
    m_head.next.store(reinterpret_cast<uintptr_t>(&m_tail));
    m_tail.proc.store(WORKER_PROC_TAIL_KEY);
    m_tail.next.store(0);
}

CWorkerProc::~CWorkerProc() {
    while (Block* block = m_blocks) {
        m_blocks = block->next;
        MemFree(block);
    }
}

// Counts a walk of the list for as long as it lasts.
class CWorkerProc::CWalk {
public:
    explicit CWalk(CWorkerProc& list) : m_list(list) { m_list.m_walkers.fetch_add(1); }
    ~CWalk() { m_list.EndWalk(); }
    CWalk(const CWalk&) = delete;
    CWalk& operator=(const CWalk&) = delete;

private:
    CWorkerProc& m_list;
};

CWorkerProc::Node* CWorkerProc::AllocNode() {
    CCritSectScope scope(m_freeLock);
    if (!m_free) {
        Block* block = static_cast<Block*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(Block),
                                                    MEMORY_ALLOCATION_ALIGNMENT, true, __FILE__,
                                                    __LINE__, MEM_CATEGORY_THREADING, 0));
        block->next = m_blocks;
        m_blocks = block;
        for (Node& node : block->nodes) {
            node.freeNext = m_free;
            m_free = &node;
        }
    }
    Node* node = m_free;
    m_free = node->freeNext;
    ASSERT(((unsigned_ptr)node & (MEMORY_ALLOCATION_ALIGNMENT - 1)) == 0);
    return node;
}

// A node that was never linked.
void CWorkerProc::FreeNode(Node* node) {
    CCritSectScope scope(m_freeLock);
    node->freeNext = m_free;
    m_free = node;
}

bool CWorkerProc::Unlink(Node* prev, Node* cur, uintptr_t next) {
    uintptr_t expected = reinterpret_cast<uintptr_t>(cur);
    if (!prev->next.compare_exchange_strong(expected, next & ~WORKER_PROC_DELETED))
        return false;
    CCritSectScope scope(m_freeLock);
    cur->freeNext = m_retired.load();
    m_retired.store(cur);
    return true;
}

// The nodes retired before a moment with no walk under way are out of reach
// of every later walk: the last walker to leave frees what was retired while
// it still walked.
void CWorkerProc::EndWalk() {
    Node* retired = nullptr;
    if (m_retired.load()) {
        CCritSectScope scope(m_freeLock);
        retired = m_retired.exchange(nullptr);
    }
    const bool last = m_walkers.fetch_sub(1) == 1;
    if (!retired)
        return;
    Node* tail = retired;
    while (tail->freeNext)
        tail = tail->freeNext;
    CCritSectScope scope(m_freeLock);
    if (last) {
        tail->freeNext = m_free;
        m_free = retired;
    } else {
        tail->freeNext = m_retired.load();
        m_retired.store(retired);
    }
}

void CWorkerProc::FindWindow(uintptr_t proc, Node** prev, Node** cur) {
restart:
    *prev = &m_head;
    *cur = reinterpret_cast<Node*>((*prev)->next.load() & ~WORKER_PROC_DELETED);
    for (;;) {
        if (!*cur)
            LogFatal(__FILE__, __LINE__, "CWorkerProc::FindWindow");
        const uintptr_t next = (*cur)->next.load();
        if (next & WORKER_PROC_DELETED) {
            if (!Unlink(*prev, *cur, next))
                goto restart;
            *cur = reinterpret_cast<Node*>(next & ~WORKER_PROC_DELETED);
            continue;
        }
        if ((*cur)->proc.load() >= proc)
            return;
        *prev = *cur;
        *cur = reinterpret_cast<Node*>(next);
    }
}

unsigned CWorkerProc::Add(FWorkerProc workerProc) {
    ASSERT(workerProc);
    if (!workerProc)
        return 0;
    const uintptr_t key = reinterpret_cast<uintptr_t>(workerProc);
    CWalk walk(*this);
    Node* node = nullptr;
    for (;;) {
        Node* prev;
        Node* cur;
        FindWindow(key, &prev, &cur);
        if (cur->proc.load() == key) {
            if (node)
                FreeNode(node);
            return 0;
        }
        if (!node) {
            node = AllocNode();
            node->proc.store(key);
        }
        node->next.store(reinterpret_cast<uintptr_t>(cur));
        uintptr_t expected = reinterpret_cast<uintptr_t>(cur);
        if (prev->next.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(node)))
            return 1;
    }
}

unsigned CWorkerProc::Remove(FWorkerProc workerProc) {
    ASSERT(workerProc);
    if (!workerProc)
        return 0;
    const uintptr_t key = reinterpret_cast<uintptr_t>(workerProc);
    CWalk walk(*this);
    for (;;) {
        Node* prev;
        Node* cur;
        FindWindow(key, &prev, &cur);
        if (cur->proc.load() != key)
            return 0;
        uintptr_t next = cur->next.load();
        if (next & WORKER_PROC_DELETED)
            return 1;
        if (!cur->next.compare_exchange_strong(next, next | WORKER_PROC_DELETED))
            continue;
        Unlink(prev, cur, next);
        return 1;
    }
}

uint32_t CWorkerProc::Run(unsigned threadNumber) {
    CWalk walk(*this);
    uint32_t limit = WORKER_PROC_NO_LIMIT;
restart:
    Node* prev = &m_head;
    Node* cur = reinterpret_cast<Node*>(m_head.next.load() & ~WORKER_PROC_DELETED);
    while (cur != &m_tail) {
        if (!cur)
            LogFatal(__FILE__, __LINE__, "CWorkerProc::FindWindow");
        const uintptr_t next = cur->next.load();
        if (next & WORKER_PROC_DELETED) {
            if (!Unlink(prev, cur, next))
                goto restart;
            cur = reinterpret_cast<Node*>(next & ~WORKER_PROC_DELETED);
            continue;
        }
        const uint32_t answer = reinterpret_cast<FWorkerProc>(cur->proc.load())(threadNumber);
        if (answer < limit)
            limit = answer;
        prev = cur;
        cur = reinterpret_cast<Node*>(next);
    }
    return limit;
}

unsigned WorkerProcAdd(FWorkerProc workerProc) {
    return s_workerProcs.Add(workerProc);
}

unsigned WorkerProcRemove(FWorkerProc workerProc) {
    return s_workerProcs.Remove(workerProc);
}

uint32_t WorkerProcRun(unsigned threadNumber) {
    return s_workerProcs.Run(threadNumber);
}
