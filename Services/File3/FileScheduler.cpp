/*
 * Keeps waiting reads in a list sorted by key and lends the shared decoder and buffers to one of
 * them at a time. Enqueue and RequestDone both end in Dispatch, which claims m_running, pops the
 * head and calls its Start; the claim lasts until RequestDone gives it back. A request's scheduler
 * entry is non-null just while its node is in the list, which is how Promote and Remove find it.
 */
#include "Services/File3/FileScheduler.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Crc/Crc.h"

#include <cstddef>
#include <new>

namespace File {

uint64_t ReadSortKey(uint32_t archiveIndex, uint64_t offset) {
    return (offset & 0x00FFFFFFFFFFFFFFull) | uint64_t(archiveIndex & 0xFF) << 56;
}

bool ReadBlockCrcMatches(const uint8_t* block, uint32_t bytes) {
    // A shorter block would make bytes - 4 wrap round, as the count is unsigned.
    if (bytes < 4)
        return false;
    const uint8_t* word = block + bytes - 4;
    const uint32_t stored = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                            uint32_t(word[3]) << 24;
    return CrcCompute32C(0, block, bytes - 4) == stored;
}

CArchiveScheduler::CArchiveScheduler()
    : m_queue(offsetof(CSchedulerNode, link)),
      m_nodes(MEM_ARENA_DEFAULT, MEM_CATEGORY_ARCHIVE) {
    void* decoder = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(ReadDecoder), MEM_CATEGORY_ARCHIVE);
    m_decoder = new (decoder) ReadDecoder;
    constexpr unsigned bufferBytes = READ_BLOCK_HEADROOM_BYTES + READ_BLOCK_BUFFER_BYTES;
    m_blockMemory = static_cast<uint8_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, 2 * bufferBytes, MEM_CATEGORY_ARCHIVE));
    // Each slot is 4 + 65536 = 65540 bytes, so the buffers start at offsets 4 and 65544, each
    // right behind its own headroom.
    m_buffers[0] = m_blockMemory + READ_BLOCK_HEADROOM_BYTES;
    m_buffers[1] = m_blockMemory + bufferBytes + READ_BLOCK_HEADROOM_BYTES;
}

CArchiveScheduler::~CArchiveScheduler() {
    ASSERT(m_queue.Head() == NULL);
    ASSERT(m_activeRequest == NULL);
    // Requests still queued forget their nodes, which go with the list.
    while (CSchedulerNode* node = m_queue.Head()) {
        node->request->SetSchedulerEntry(nullptr);
        FreeNode(node);
    }
    m_decoder->~ReadDecoder();
    MemFree(m_decoder);
    MemFree(m_blockMemory);
}

void CArchiveScheduler::Enqueue(IIoRequest* request) {
    {
        CCritSectScope scope(m_queueLock);
        auto* node = static_cast<CSchedulerNode*>(m_nodes.Alloc(sizeof(CSchedulerNode), __FILE__));
        new (node) CSchedulerNode{{}, request, request->GetSortKey()};
        CSchedulerNode* later = m_queue.Head();
        while (later && later->sortKey <= node->sortKey)
            later = m_queue.Next(later);
        if (later)
            m_queue.InsertBefore(node, later);
        else
            m_queue.InsertTail(node);
        request->SetSchedulerEntry(node);
    }
    // Outside the scope above, so the queue lock is not held while a request's Start runs.
    Dispatch();
}

void CArchiveScheduler::RequestDone(IIoRequest* request) {
    ASSERT(request == m_activeRequest);
    // Going on would give up the claim while the active request still uses the decoder and
    // buffers.
    if (request != m_activeRequest)
        return;
    m_activeRequest = nullptr;
    const uint32_t wasRunning = AtomicSet(&m_running, 0u);
    ASSERT(wasRunning == 1);
    Dispatch();
}

void CArchiveScheduler::Promote(IIoRequest* request) {
    CCritSectScope scope(m_queueLock);
    if (CSchedulerNode* node = request->GetSchedulerEntry())
        m_queue.InsertHead(node);
}

bool CArchiveScheduler::Remove(IIoRequest* request) {
    CCritSectScope scope(m_queueLock);
    CSchedulerNode* node = request->GetSchedulerEntry();
    if (!node)
        return false;
    request->SetSchedulerEntry(nullptr);
    FreeNode(node);
    return true;
}

void CArchiveScheduler::Dispatch() {
    // Reached from inside a Start further up the stack; the flag makes the loop there take another
    // round.
    if (m_dispatching) {
        m_dispatchAgain = true;
        return;
    }
    m_dispatching = true;
    do {
        m_dispatchAgain = false;
        // Fails while a request is still running, for example after an Enqueue nested in its
        // Start; its RequestDone dispatches again.
        if (!AtomicCompareExchange(&m_running, 0u, 1u))
            break;
        IIoRequest* request = PopHead();
        if (!request) {
            const uint32_t wasRunning = AtomicSet(&m_running, 0u);
            ASSERT(wasRunning == 1);
            break;
        }
        // Set before Start, which may call RequestDone at once and is checked against it there.
        m_activeRequest = request;
        request->Start(m_decoder, m_buffers);
    } while (m_dispatchAgain);
    m_dispatching = false;
}

IIoRequest* CArchiveScheduler::PopHead() {
    CCritSectScope scope(m_queueLock);
    CSchedulerNode* node = m_queue.Head();
    if (!node)
        return nullptr;
    IIoRequest* request = node->request;
    // From here on Remove returns false and Promote does nothing for this request.
    request->SetSchedulerEntry(nullptr);
    FreeNode(node);
    return request;
}

void CArchiveScheduler::FreeNode(CSchedulerNode* node) {
    node->~CSchedulerNode();  // unlinks it
    m_nodes.Free(node);
}

}  // namespace File
