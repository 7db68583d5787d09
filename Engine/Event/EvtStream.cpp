// Event stream reader and the replay source built on it.

#include "Engine/Event/EvtStream.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>
#include <new>

namespace {

// Unread bytes the replay queue is kept filled to.
constexpr uint32_t EVT_STREAM_FEED_BYTES = 0x10000;

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of the
// pointer matters.
uint32_t EvtStreamU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

}  // namespace

namespace Event {

CStreamReader::CStreamReader(const void* data, uint32_t bytes)
    : m_data(static_cast<const uint8_t*>(data)), m_bytes(bytes) {}

// Keeps the pointer only, so error must be a string that outlives the reader. m_offset is left
// alone and thus still names the start of the bad event.
EStreamResult CStreamReader::Fail(const char* error) {
    m_error = error;
    return STREAM_ERROR;
}

EStreamResult CStreamReader::Next(StreamEvent* event) {
    // An error sticks: later calls repeat it and do not move on.
    if (m_error)
        return STREAM_ERROR;
    // Offset 0 means the header has not been checked yet. It is passed once, on the first call.
    if (m_offset == 0) {
        if (m_bytes < EVT_STREAM_HEADER_BYTES)
            return Fail("truncated header");
        if (EvtStreamU32(m_data) != EVT_STREAM_MAGIC)
            return Fail("not an event stream");
        if (EvtStreamU32(m_data + 4) != EVT_STREAM_BUILD)
            return Fail("recorded by another build");
        m_offset = EVT_STREAM_HEADER_BYTES;
    }
    if (m_offset == m_bytes)
        return STREAM_END;

    // The top bit of the head byte is the live flag and the rest is the id: 0x94 is id 20, live.
    const uint8_t head = m_data[m_offset];
    const uint32_t id = head & ~uint32_t(CIRecord::HDR_ID_FLAG_SOURCE);
    if (id >= EVENT_IDS)
        return Fail("unknown event id");
    uint32_t pos = m_offset + 1;
    uint32_t bytes = EvtGetPayloadSize(id);
    // Only ids of variable size carry a length, two bytes with the low one first; 16, 0 means 16
    // bytes.
    if (bytes == EVT_SIZE_VARIABLE) {
        if (m_bytes - pos < 2)
            return Fail("truncated event");
        bytes = uint32_t(m_data[pos]) | uint32_t(m_data[pos + 1]) << 8;
        pos += 2;
    }
    // pos is at most m_bytes here, so the subtraction cannot wrap, whereas pos + bytes would need
    // an overflow check of its own.
    if (m_bytes - pos < bytes)
        return Fail("truncated event");
    event->id = id;
    event->live = (head & CIRecord::HDR_ID_FLAG_SOURCE) != 0;
    event->bytes = bytes;
    // Points into the stream's memory, so it is valid only as long as that memory is.
    event->payload = m_data + pos;
    m_offset = pos + bytes;
    return STREAM_EVENT;
}

CStreamReplay::CStreamReplay(uint8_t* data, uint32_t bytes, const char16_t* name)
    : m_data(data), m_reader(data, bytes) {
    StrCopy(m_name, name ? name : u"", sizeof(m_name) / sizeof(m_name[0]));
}

CStreamReplay* CStreamReplay::Create(const void* data, uint32_t bytes, const char16_t* name) {
    // An empty stream still gets a one-byte block; the reader then reports a truncated header on
    // the first Update.
    auto* copy = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes ? bytes : 1,
                                                 EVT_MEM_CATEGORY));
    if (bytes)
        std::memcpy(copy, data, bytes);
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CStreamReplay), EVT_MEM_CATEGORY);
    return new (memory) CStreamReplay(copy, bytes, name);
}

CStreamReplay* CStreamReplay::Open(const char16_t* path) {
    unsigned error = 0;
    uint64_t size = 0;
    IFileAsync* file = FileOpenAsync(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ,
                                     FILE_MODE_OPEN_EXISTING, &error, &size);
    // The reader counts in 32 bits, so a file of 2 GB or more is refused along with one that does
    // not open.
    if (!file || size > 0x7FFFFFFF) {
        LogMsg(LOG_SEVERITY_ERROR, "EvtReplay: unable to open '%S' (%u)", path, error);
        if (file)
            file->Close();
        return nullptr;
    }
    const uint32_t bytes = uint32_t(size);
    auto* data = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes ? bytes : 1,
                                                 EVT_MEM_CATEGORY));
    if (bytes)
        file->ReadSync(0, bytes, data);
    file->Close();
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CStreamReplay), EVT_MEM_CATEGORY);
    return new (memory) CStreamReplay(data, bytes, path);
}

void CStreamReplay::Destroy(bool free) {
    // Fetched first, because members must not be read once the destructor has run. The object was
    // built with placement new, so its destructor and its memory are handled separately, and free
    // = false leaves the memory to the caller.
    uint8_t* data = m_data;
    this->~CStreamReplay();
    MemFree(data);
    if (free)
        MemFree(this);
}

void CStreamReplay::Attach(CContext* context) {
    m_context = context;
}

// Tops up the replay queue from pendingBytes. Returns 1 when the queue is full enough and more may
// follow, 0 when the stream has ended or failed.
uint32_t CStreamReplay::Update(uint32_t pendingBytes) {
    ASSERT(m_context);
    if (!m_context || m_failed)
        return 0;
    CQueue* queue = EvtGetReplayQueue(m_context);
    StreamEvent event;
    while (pendingBytes < EVT_STREAM_FEED_BYTES) {
        const EStreamResult result = m_reader.Next(&event);
        if (result == STREAM_END)
            return 0;
        if (result == STREAM_ERROR) {
            m_failed = true;
            LogMsg(LOG_SEVERITY_ERROR, "EvtReplay: '%S': %s at byte %u; replay ends", m_name,
                   m_reader.GetError(), m_reader.GetOffset());
            return 0;
        }
        // A refused post ends the replay like a bad stream does: m_failed makes each later Update
        // return 0 without reading or logging again.
        if (!queue->Post(event.id, event.bytes, event.payload, 0, nullptr, event.live)) {
            m_failed = true;
            LogMsg(LOG_SEVERITY_ERROR, "EvtReplay: '%S': events after the closing event at byte %u; replay ends",
                   m_name, m_reader.GetOffset());
            return 0;
        }
        // Counts four bytes on top of each payload. A 16-byte key event adds 20, so an empty queue
        // takes 3277 of them before the loop stops.
        pendingBytes += 4 + event.bytes;
    }
    return 1;
}

}  // namespace Event
