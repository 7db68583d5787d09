// Event stream recorder: events are buffered in chunks and written to a file
// (asynchronously, at most every FILE_FLUSH_CHUNK_SIZE bytes) or handed to a
// send stream.

#include "Engine/Event/EvtQueue.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"

#include <cstring>

namespace {

constexpr uint32_t V = EVT_SIZE_VARIABLE;
// Payload bytes per event id; V: variable, counted in the stream.
constexpr uint32_t s_evtPayloadSize[EVENT_IDS] = {
    4, 4, 4, 16, V, 4, 0, 16,    // 0-7
    0, 0, V, 0, V, 16, 12, V,    // 8-15
    0, 12, V, 4, 16, 16, 0, 24,  // 16-23
    24, 0, 24, 24, 24, 8, V, 0,  // 24-31
    8, 0, 0, 8, 12, 12, 12, 12,  // 32-39
    12, 4, 8,                    // 40-42
};

// Small events share a chunk of this size, which saves an allocation per event.
constexpr uint32_t EVT_RECORD_CHUNK_MIN = 8192;

// Process-wide count, raised by a successful Open and lowered by Close, both through atomic
// operations, so recorders on different threads can share it.
volatile uint32_t s_evtRecordOpenFiles;

uint32_t EvtRecordRound1024(uint32_t bytes) {
    return (bytes + 1023) & ~1023u;
}

// Frees a finished write's buffer. (A flush issued from here could still
// be pending when the recorder closes the file, which the file layer
// forbids; the data is in the file once the write retires.)
class CEvtRecordNotify final : public IFileNotify {
public:
    void OnFileRead(IFileAsync*, uint32_t, uint64_t, uint32_t, void*) override {}
    // Flush hands its buffer over to the write, and this is where that buffer is released; Flush
    // must not touch it after WriteAsync.
    void OnFileWrite(IFileAsync*, uint32_t, uint64_t, uint32_t, const void* buffer) override {
        MemFree(const_cast<void*>(buffer));
    }
    void OnFileFlush(IFileAsync*, uint32_t, uint64_t) override {}
    void OnFileSync(IFileAsync*, uint32_t) override {}
};
// One object without state serves the writes of every recorder, so a write does not depend on the
// recorder for its callback.
CEvtRecordNotify s_evtRecordNotify;

}  // namespace

// The result 0 has two meanings: an id without payload, such as 8, and an id out of range, such as
// 43. Callers that need the difference must check the id themselves.
uint32_t EvtGetPayloadSize(uint32_t id) {
    return id < EVENT_IDS ? s_evtPayloadSize[id] : 0;
}

namespace Event {

// Header and bytes share one allocation; data[1] only marks where the size bytes begin. Used stays
// at or below size, and the used counts of the list add up to m_buffered.
struct CIRecord::Chunk {
    Chunk* next;
    uint32_t used;
    uint32_t size;
    alignas(8) uint8_t data[1];
};

uint32_t EvtRecordGetOpenFiles() {
    return s_evtRecordOpenFiles;
}

// Close keeps the first chunk for reuse, so the second call is needed to free it.
CIRecord::~CIRecord() {
    Close();
    DropChunks(false);
}

// On failure m_file stays null and the recorder still buffers events in memory. On success the
// zero offset makes the first flush write the stream header.
uint32_t CIRecord::Open(const char16_t* path) {
    StrCopy(m_path, path, sizeof(m_path) / sizeof(m_path[0]));
    char16_t dir[1024];
    PlatformGetExeDirectory(sizeof(dir) / sizeof(dir[0]), dir);
    PathCombine(m_fullPath, dir, m_path, sizeof(m_fullPath) / sizeof(m_fullPath[0]));
    unsigned error = 0;
    uint64_t size = 0;
    m_file = FileOpenAsync(m_fullPath, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, &error, &size);
    if (!m_file) {
        LogMsg(LOG_SEVERITY_ERROR, "EvtRec: unable to open '%S' (%u)", m_path, error);
        return 0;
    }
    m_offset = 0;
    AtomicIncrement(&s_evtRecordOpenFiles);
    return 1;
}

// With a file open, Record flushes before the buffer can pass FILE_FLUSH_CHUNK_SIZE, so a limit
// above that size takes effect only while events pile up without a file.
void CIRecord::SetLimit(uint32_t bytes) {
    ASSERT(bytes > FILE_FLUSH_CHUNK_SIZE);
    m_limit = bytes;
}

// Finds room for a whole record, since records are not split across chunks; what is left of the
// old tail stays unused. A 65538-byte record gets a chunk of 66560. Nothing is reserved here: the
// caller writes the bytes and advances used.
CIRecord::Chunk* CIRecord::ChunkFor(uint32_t bytes) {
    if (m_chunkTail && m_chunkTail->size - m_chunkTail->used >= bytes)
        return m_chunkTail;
    const uint32_t size = bytes <= EVT_RECORD_CHUNK_MIN ? EVT_RECORD_CHUNK_MIN
                                                        : EvtRecordRound1024(bytes);
    auto* chunk = static_cast<Chunk*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, offsetof(Chunk, data) + size, EVT_MEM_CATEGORY));
    chunk->next = nullptr;
    chunk->used = 0;
    chunk->size = size;
    if (m_chunkTail)
        m_chunkTail->next = chunk;
    else
        m_chunkHead = chunk;
    m_chunkTail = chunk;
    return chunk;
}

void CIRecord::Record(uint32_t id, uint32_t bytes, const void* data, bool live) {
    ASSERTMSG(id < EVENT_IDS, "id < arrsize(s_sizeof)");
    ASSERT(id < HDR_ID_FLAG_SOURCE);
    // The checks are repeated as returns, so a bad event is dropped even when execution goes on
    // after the assertion, and the table is not indexed out of range.
    if (id >= EVENT_IDS)
        return;
    const uint32_t size = s_evtPayloadSize[id];
    ASSERTMSG(size == EVT_SIZE_VARIABLE || size == bytes,
              "s_sizeof[id] == (unsigned)-1 || s_sizeof[id] == bytes");
    // A variable size is counted in 16 bits.
    ASSERT(bytes <= EVT_RECORD_PAYLOAD_MAX);
    if ((size != EVT_SIZE_VARIABLE && size != bytes) || bytes > EVT_RECORD_PAYLOAD_MAX ||
        (bytes && !data))
        return;

    // An id byte, two count bytes for variable sizes, then the payload: 1 + 4 = 5 for
    // EVENT_ADVANCE, 1 + 2 + 10 = 13 for a 10-byte EVENT_START.
    const uint32_t recordBytes = 1 + (size == EVT_SIZE_VARIABLE ? 2 : 0) + bytes;
    // Flushing comes before the append so that a record is not cut. With 65538-byte records, seven
    // fill 458766 bytes and the eighth would make 524304, so it flushes first. Without a file
    // Flush does nothing and the buffer keeps growing until Send.
    if (m_buffered + recordBytes > FILE_FLUSH_CHUNK_SIZE)
        Flush();
    // Computed after the flush, which may have emptied the buffer, and in 64 bits so that the sum
    // cannot wrap.
    const uint64_t total = uint64_t(m_buffered) + recordBytes;
    if (total > EVT_RECORD_WARN_BYTES && !m_warned) {
        m_warned = 1;
        LogMsg(LOG_SEVERITY_DEBUG, "%s: EventQueue recording size exceeds %u",
               "Event::CIRecord::Record", unsigned(EVT_RECORD_WARN_BYTES));
    }
    if (total > m_limit) {
        LogMsg(LOG_SEVERITY_ERROR, "%s: EventQueue recording size of %u bytes exceeds maximum %u",
               "Event::CIRecord::Record", unsigned(total), m_limit);
        return;
    }

    Chunk* chunk = ChunkFor(recordBytes);
    uint8_t* dest = chunk->data + chunk->used;
    *dest++ = static_cast<uint8_t>(id | (live ? HDR_ID_FLAG_SOURCE : 0));
    if (size == EVT_SIZE_VARIABLE) {
        *dest++ = static_cast<uint8_t>(bytes);
        *dest++ = static_cast<uint8_t>(bytes >> 8);
    }
    if (bytes)
        std::memcpy(dest, data, bytes);
    chunk->used += recordBytes;
    m_buffered += recordBytes;
}

// Keeping the first chunk spares an allocation after each flush or send. It may be a large one, as
// its size is left alone. An empty list is fine in both modes.
void CIRecord::DropChunks(bool keepFirst) {
    Chunk* chunk = m_chunkHead;
    if (keepFirst && chunk) {
        chunk->used = 0;
        chunk = chunk->next;
        m_chunkHead->next = nullptr;
        m_chunkTail = m_chunkHead;
    } else {
        m_chunkHead = m_chunkTail = nullptr;
    }
    while (chunk) {
        Chunk* next = chunk->next;
        MemFree(chunk);
        chunk = next;
    }
    m_buffered = 0;
}

// The destination must hold m_buffered bytes.
void CIRecord::CopyChunks(uint8_t* dest) const {
    for (const Chunk* chunk = m_chunkHead; chunk; chunk = chunk->next) {
        std::memcpy(dest, chunk->data, chunk->used);
        dest += chunk->used;
    }
}

namespace {

// Shifting the bytes out makes the header little-endian on any machine: build 14058, 0x36EA,
// becomes EA 36 00 00.
void EvtRecordPutHeader(uint8_t* dest) {
    const uint32_t header[2] = {EVT_STREAM_MAGIC, EVT_STREAM_BUILD};
    for (unsigned i = 0; i < 8; ++i)
        dest[i] = static_cast<uint8_t>(header[i / 4] >> (8 * (i % 4)));
}

}  // namespace

void CIRecord::Flush() {
    if (!m_file || !m_buffered)
        return;
    // The offset goes back to just behind the header, not to 0, so the header already in the file
    // is kept and not written again.
    if (m_offset + m_buffered >= EVT_FILE_RESTART_BYTES) {
        m_offset = EVT_STREAM_HEADER_BYTES;
        m_file->Flush(EVT_STREAM_HEADER_BYTES, nullptr, nullptr);
    }
    const uint32_t header = m_offset == 0 ? EVT_STREAM_HEADER_BYTES : 0;
    const uint32_t bytes = m_buffered + header;
    const uint32_t alloc =
        EvtRecordRound1024(bytes < FILE_FLUSH_CHUNK_SIZE ? FILE_FLUSH_CHUNK_SIZE : bytes);
    auto* buffer = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, alloc, EVT_MEM_CATEGORY));
    if (header)
        EvtRecordPutHeader(buffer);
    // The events are copied out because the write runs on after this call, while the chunks are
    // refilled at once.
    CopyChunks(buffer + header);
    DropChunks(true);
    m_file->WriteAsync(m_offset, bytes, buffer, &s_evtRecordNotify, &m_lastIo);
    m_offset += bytes;
}

void CIRecord::WaitWrites() {
    if (m_file && m_lastIo)
        m_file->Wait(m_lastIo, SYNC_WAIT_INFINITE);
}

void CIRecord::Send(ISendStream* stream) {
    ASSERT(stream);
    if (!stream)
        return;
    if (!(m_flags & FLAG_HEADER_SENT)) {
        uint8_t header[EVT_STREAM_HEADER_BYTES];
        EvtRecordPutHeader(header);
        stream->Send(sizeof(header), header);
        m_flags |= FLAG_HEADER_SENT;
    }
    // The stream gets pointers into the chunks, valid only during the call: the chunks are reused
    // or freed right after the loop.
    for (const Chunk* chunk = m_chunkHead; chunk; chunk = chunk->next) {
        if (chunk->used)
            stream->Send(chunk->used, chunk->data);
    }
    DropChunks(true);
}

void CIRecord::Close() {
    // Events not yet flushed are discarded, as the file is deleted below anyway.
    DropChunks(true);
    if (!m_file)
        return;
    IFileAsync* file = m_file;
    m_file = nullptr;
    uint32_t flush = 0;
    // The flush is waited for before closing, because the file layer does not allow closing with
    // an operation pending.
    file->Flush(nullptr, &flush);
    file->Wait(flush, SYNC_WAIT_INFINITE);
    file->Close();
    DiskFileDelete(m_fullPath);
    AtomicDecrement(&s_evtRecordOpenFiles);
}

}  // namespace Event
