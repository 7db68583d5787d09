#pragma once
// The read scheduler of an archive: every read of the archive, streamed or
// random access, is a request queued here and run one at a time, in the
// order of its position in the archive file, so that a cold archive is read
// front to back. Every call is made under the archive lock.

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Compress/CmpDict2.h"
#include "Services/SpareList/SpareList.h"

#include <cstdint>

namespace File {

enum : uint32_t {
    READ_DECODER_OUTPUT_BYTES = 65536,
    READ_BLOCK_BUFFER_BYTES   = 65536,
    // Free bytes in front of each block buffer: the 1 to 3 bytes that the
    // decoder left unread at the end of the previous block go there.
    READ_BLOCK_HEADROOM_BYTES = 4,
};

// The decoder state shared by the requests of one scheduler, followed by its
// output buffer.
struct ReadDecoder {
    CCmpDict2State state;
    uint8_t output[READ_DECODER_OUTPUT_BYTES];
};

// The sort key of a read at a position in the archive file: the position
// with the archive's index in the top 8 bits.
uint64_t ReadSortKey(uint32_t archiveIndex, uint64_t offset);
// Whether a stored block (at least its CRC word) ends in the CRC-32C of the
// bytes before the word.
bool ReadBlockCrcMatches(const uint8_t* block, uint32_t bytes);

class IIoRequest;

// A queue node.
struct CSchedulerNode {
    TLink<CSchedulerNode> link;
    IIoRequest* request;
    uint64_t sortKey;
};

// A request that the scheduler runs.
class IIoRequest {
public:
    virtual ~IIoRequest() = default;
    // Becomes the active request and may use the decoder and the pair of
    // block buffers until it reports itself done with RequestDone.
    virtual void Start(ReadDecoder* decoder, uint8_t** buffers) = 0;
    // The request's queue node while it is queued, else null.
    virtual void SetSchedulerEntry(CSchedulerNode* node) = 0;
    virtual CSchedulerNode* GetSchedulerEntry() = 0;
    virtual uint64_t GetSortKey() = 0;
};

class CArchiveScheduler {
public:
    CArchiveScheduler();
    // Asserts that no request is queued or active.
    ~CArchiveScheduler();
    CArchiveScheduler(const CArchiveScheduler&) = delete;
    CArchiveScheduler& operator=(const CArchiveScheduler&) = delete;

    // Queues the request before the first one with a larger sort key (equal
    // keys keep their arrival order), then starts the head when idle.
    void Enqueue(IIoRequest* request);
    // The active request has finished; the next one starts.
    void RequestDone(IIoRequest* request);
    // Moves a queued request to the head of the queue.
    void Promote(IIoRequest* request);
    // Takes a queued request off the queue; false when it was not queued.
    bool Remove(IIoRequest* request);

    IIoRequest* GetActiveRequest() const { return m_activeRequest; }

private:
    friend struct CArchiveSchedulerTestPeer;  // reads the queue

    void Dispatch();
    // The head of the queue, taken off it; null when the queue is empty.
    IIoRequest* PopHead();
    void FreeNode(CSchedulerNode* node);

    TList<CSchedulerNode> m_queue;
    CCritSect m_queueLock;
    CSpareList m_nodes;
    volatile uint32_t m_running = 0;
    IIoRequest* m_activeRequest = nullptr;
    // Set while Dispatch runs on this stack: a request that completes inside
    // its Start asks for another round instead of recursing.
    bool m_dispatching = false;
    bool m_dispatchAgain = false;
    ReadDecoder* m_decoder;
    uint8_t* m_blockMemory;
    uint8_t* m_buffers[2];
};

}  // namespace File
