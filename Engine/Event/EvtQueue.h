#pragma once
// Event queues, the event stream recorder and replay.
//
// Queue record: u16 id (bit 15 SOURCE_FLAG: live), u16 payload bytes, the
// payload; records are 4-byte aligned inside a node and never split.
//
// Event stream (record files and send streams), little-endian: 8-byte
// header "rtve" + u32 build number, then per event: u8 id (bit 7
// HDR_ID_FLAG_SOURCE: live), a u16 byte count when the id's size is
// variable, then the payload.

#include "Engine/Event/Evt.h"

#include "Core/Platform/Common/Sync.h"

#include <cstdint>

class IFileAsync;

inline constexpr uint32_t EVT_STREAM_MAGIC = 0x65767472;  // "rtve"
inline constexpr uint32_t EVT_STREAM_BUILD = 14058;
inline constexpr uint32_t EVT_STREAM_HEADER_BYTES = 8;
inline constexpr uint32_t EVT_SIZE_VARIABLE = 0xFFFFFFFFu;
inline constexpr uint32_t EVT_RECORD_PAYLOAD_MAX = 0xFFFFu;     // a queue record counts its payload in 16 bits
inline constexpr uint32_t EVT_FILE_RECORD_LIMIT = 0x500000;
inline constexpr uint32_t EVT_FILE_RESTART_BYTES = 0x3200000;   // a record file restarts after its header here
inline constexpr uint32_t FILE_FLUSH_CHUNK_SIZE = 0x80000;
inline constexpr uint32_t EVT_RECORD_WARN_BYTES = 60000000;
inline constexpr uint32_t EVT_MEM_CATEGORY = 125;

// Payload bytes of an id in streams, EVT_SIZE_VARIABLE, or 0 beyond the ids.
uint32_t EvtGetPayloadSize(uint32_t id);

namespace Event {

class CContext;

// Receives a context's recorded event stream at the end of every step.
class ISendStream {
public:
    virtual void Destroy(bool free) = 0;
    virtual void Attach(CContext* context) = 0;
    virtual void Send(uint32_t bytes, const void* data) = 0;

protected:
    ~ISendStream() = default;
};

// Fills a replay context's replay queue (EvtGetReplayQueue) with records.
class IReplaySource {
public:
    virtual void Destroy(bool free) = 0;
    virtual void Attach(CContext* context) = 0;
    // Once per replay step with the replay queue's unread bytes; 0 when done.
    virtual uint32_t Update(uint32_t pendingBytes) = 0;

protected:
    ~IReplaySource() = default;
};

class CQueue {
public:
    static constexpr uint32_t SOURCE_FLAG = 0x8000;
    static constexpr uint32_t FLAG_CLOSED = 1u << 0;
    static constexpr uint32_t FLAG_LIVE = 1u << 1;

    struct Node;
    // A private run of nodes taken from the queue.
    struct Reader {
        Node* head = nullptr;
        Node* node = nullptr;  // node being read
    };

    CQueue();
    ~CQueue();
    CQueue(const CQueue&) = delete;
    CQueue& operator=(const CQueue&) = delete;

    // Appends one record whose payload is data then data2. 0 when the queue
    // is closed or the payload exceeds EVT_RECORD_PAYLOAD_MAX; EVENT_DESTROY
    // closes the queue.
    uint32_t Post(uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                  const void* data2, bool live);
    // The same with the queue's own live mark.
    uint32_t Post(uint32_t id, uint32_t bytes, const void* data);
    // Appends EVENT_QUEUED: {code, source, total} and the pieces in order.
    uint32_t PostQueued(uint32_t source, uint32_t code, uint32_t count, const uint32_t bytes[],
                        const void* const data[]);

    void SetLive(bool flag);
    bool IsClosed();
    bool IsEmpty();
    uint32_t PendingBytes();

    void Take(Reader* reader);
    // The next record's payload, or null at the end.
    const void* Next(Reader* reader, uint32_t* id, uint32_t* bytes, bool* live);
    // Steps back over the record Next just answered.
    void PutBack(Reader* reader, uint32_t id, uint32_t bytes, bool live);
    // Frees or keeps emptied nodes; unread records go back to the front.
    void Finish(Reader* reader);

private:
    Node* TakeNode(uint32_t totalBytes);
    Node* WritableNode(uint32_t totalBytes);
    void ReleaseNode(Node* node);

    uint32_t m_flags = 0;
    Node* m_filledHead = nullptr;
    Node* m_filledTail = nullptr;
    Node* m_free = nullptr;
    CCritSect m_lock;
};

// Writes events in the stream format into a buffer, and from it to a file
// (relative to the executable's folder) or a send stream.
class CIRecord {
public:
    static constexpr uint32_t HDR_ID_FLAG_SOURCE = 0x80;
    static constexpr uint32_t FLAG_HEADER_SENT = 1u << 0;

    CIRecord() = default;
    ~CIRecord();
    CIRecord(const CIRecord&) = delete;
    CIRecord& operator=(const CIRecord&) = delete;

    uint32_t Open(const char16_t* path);
    void SetLimit(uint32_t bytes);
    void Record(uint32_t id, uint32_t bytes, const void* data, bool live);
    void Flush();
    void Send(ISendStream* stream);
    // Drops the buffer; flushes, closes and deletes the file.
    void Close();

    uint32_t GetBufferedBytes() const { return m_buffered; }
    // Waits until every file write issued so far has retired.
    void WaitWrites();

    struct Chunk;
    struct WriteJob;

private:
    Chunk* ChunkFor(uint32_t bytes);
    void DropChunks(bool keepFirst);
    void CopyChunks(uint8_t* dest) const;

    uint32_t m_flags = 0;
    IFileAsync* m_file = nullptr;
    uint64_t m_offset = 0;
    uint32_t m_buffered = 0;
    uint32_t m_limit = 0xFFFFFFFFu;
    uint32_t m_warned = 0;
    Chunk* m_chunkHead = nullptr;
    Chunk* m_chunkTail = nullptr;
    char16_t m_path[260] = {};
    char16_t m_fullPath[1024] = {};
    uint32_t m_lastIo = 0;
};

// Open record files of the process.
uint32_t EvtRecordGetOpenFiles();

}  // namespace Event

// Options of EvtCreateContext.
struct EvtContextDesc {
    FEvtHandler startHandler = nullptr;
    const void* startData = nullptr;
    uint32_t startBytes = 0;
    uint32_t flags = 0;                 // EVT_CONTEXT_*
    FEvtHandler initHandler = nullptr;
    uint32_t initValue = 0;
    uint32_t mapId = 0;
    const char16_t* recordPath = nullptr;  // relative to the executable's folder
    Event::IReplaySource* replaySource = nullptr;
    Event::ISendStream* sendStream = nullptr;
};

// Creates an event context and its property context (made current only for
// the call). Run it with EvtFrame on one thread; a step answering 0 has freed
// it. EvtDestroyContext frees one that never closed.
Event::CContext* EvtCreateContext(const EvtContextDesc& desc);
void EvtDestroyContext(Event::CContext* context);

Event::CQueue* EvtGetPostQueue(Event::CContext* context);
Event::CQueue* EvtGetReplayQueue(Event::CContext* context);

// Any thread. On a replay context sets sync mark `value`; otherwise posts
// EVENT_SYNC_MARK so that the mark is recorded.
void EvtMarkSync(Event::CContext* context, uint32_t value);
