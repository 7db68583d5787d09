// The hitch recorder: event and sample rings, the stack walk, the frame
// window and the capture file.

#include "Services/PerfProfile/PerfProfile.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <execinfo.h>
#include <link.h>

namespace {

constexpr uint32_t kPpSampleWords = 2 + PP_STACK_ADDRESSES;  // 8 bytes, then the addresses
constexpr uint32_t kPpEventBytes = 12 + 4 * PP_STACK_ADDRESSES;
constexpr uint32_t kPpSampleBytes = 4 * kPpSampleWords;
constexpr unsigned kPpPrefixChars = 260;
constexpr unsigned kPpKindNameBytes = 16;

constexpr const char* s_ppKindNames[PP_EVENT_KINDS] = {
    "DX_BUFFER_ALLOC", "DX_BUFFER_FREE", "DX_TEXTURE_ALLOC", "DX_TEXTURE_FREE", "FRAME_BEGIN",
    "FRAME_END",       "MEMORY_ALLOC",   "MEMORY_FREE",      "MEMORY_RESIZE",
};

struct PpRing {
    uint8_t* records = nullptr;
    uint32_t count = 0;
    uint32_t writeIndex = 0;
    bool wrapped = false;
};

class CPpRecorder {
public:
    ~CPpRecorder() { Stop(); }

    std::atomic<bool> m_enabled{false};
    CCritSect m_stackLock;
    CCritSect m_eventLock;
    PpRing m_events;
    PpRing m_samples;
    uint32_t m_frameBeginMs = 0;
    char16_t m_prefix[kPpPrefixChars] = {};
    uint32_t m_minMs = 0;
    uint32_t m_maxMs = 0;
    std::atomic<uint32_t> m_sequence{0};
    FPpClock m_clock = nullptr;

    void Stop() {
        CCritSectScope stack(m_stackLock);
        CCritSectScope events(m_eventLock);
        m_enabled = false;
        MemFree(m_events.records);
        MemFree(m_samples.records);
        m_events = PpRing();
        m_samples = PpRing();
    }
};

CPpRecorder s_ppRecorder;

uintptr_t PpFindLoadAddress() {
    uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The first object reported is the main executable.
            *static_cast<uintptr_t*>(data) = uintptr_t(info->dlpi_addr);
            return 1;
        },
        &base);
    return base;
}

uint8_t* PpAllocRing(uint32_t records, uint32_t recordBytes) {
    return static_cast<uint8_t*>(MemAllocDefaultAlign(MEM_ARENA_DEFAULT, records * recordBytes, true,
                                                      __FILE__, __LINE__, MEM_CATEGORY_DEBUGGING, 0));
}

void PpClearRing(PpRing* ring, uint32_t recordBytes) {
    MemZero(ring->records, size_t(ring->count) * recordBytes);
    ring->writeIndex = 0;
    ring->wrapped = false;
}

void PpCaptureStack(uint32_t* stack) {
    void* frames[PP_STACK_ADDRESSES];
    CCritSectScope scope(s_ppRecorder.m_stackLock);
    const int found = backtrace(frames, int(PP_STACK_ADDRESSES));
    stack[0] = PpProfileCodeAddress(reinterpret_cast<uintptr_t>(&PpProfileEvent));
    // Frame 0 is this function; the rest are the callers.
    for (uint32_t i = 1; i < PP_STACK_ADDRESSES; ++i)
        stack[i] = int(i) < found ? PpProfileCodeAddress(reinterpret_cast<uintptr_t>(frames[i])) : 0;
}

void PpPutU32(uint8_t* dst, uint32_t value) {
    dst[0] = uint8_t(value);
    dst[1] = uint8_t(value >> 8);
    dst[2] = uint8_t(value >> 16);
    dst[3] = uint8_t(value >> 24);
}

uint32_t PpGetU32(const uint8_t* src) {
    return uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16 | uint32_t(src[3]) << 24;
}

void PpStoreEvent(uint8_t* dst, const PpEvent& event) {
    PpPutU32(dst, event.sequence);
    PpPutU32(dst + 4, event.kind);
    PpPutU32(dst + 8, event.value);
    for (uint32_t i = 0; i < PP_STACK_ADDRESSES; ++i)
        PpPutU32(dst + 12 + 4 * i, event.stack[i]);
}

void PpLoadEvent(const uint8_t* src, PpEvent* event) {
    event->sequence = PpGetU32(src);
    event->kind = PpGetU32(src + 4);
    event->value = PpGetU32(src + 8);
    for (uint32_t i = 0; i < PP_STACK_ADDRESSES; ++i)
        event->stack[i] = PpGetU32(src + 12 + 4 * i);
}

// Appends to a capture being built.
class CPpWriter {
public:
    CPpWriter(uint8_t* data) : m_data(data) {}
    void U32(uint32_t value) {
        PpPutU32(m_data + m_bytes, value);
        m_bytes += 4;
    }
    void Tag(const char* tag, uint32_t length) {
        MemCopy(m_data + m_bytes, tag, 4);
        m_bytes += 4;
        U32(length);
    }
    void Bytes(const void* data, uint32_t bytes) {
        MemCopy(m_data + m_bytes, data, bytes);
        m_bytes += bytes;
    }
    uint32_t Size() const { return m_bytes; }

private:
    uint8_t* m_data;
    uint32_t m_bytes = 0;
};

uint32_t PpEventChunkBytes(uint32_t records) {
    return 8 + 4 + 4 + PP_EVENT_KINDS * kPpKindNameBytes + 4 + records * kPpEventBytes;
}

uint32_t PpSampleChunkBytes(uint32_t records) {
    return 8 + 4 + 4 + records * kPpSampleBytes;
}

void PpWriteEventChunk(CPpWriter* out) {
    CCritSectScope scope(s_ppRecorder.m_eventLock);
    const PpRing& ring = s_ppRecorder.m_events;
    out->Tag("EVNT", PpEventChunkBytes(ring.count));
    out->U32(PP_STACK_ADDRESSES);
    out->U32(PP_EVENT_KINDS);
    for (const char* name : s_ppKindNames) {
        char field[kPpKindNameBytes] = {};
        MemCopy(field, name, StrLen(name));
        out->Bytes(field, kPpKindNameBytes);
    }
    out->U32(ring.count);
    out->Bytes(ring.records, ring.count * kPpEventBytes);
}

void PpWriteSampleChunk(CPpWriter* out) {
    const PpRing& ring = s_ppRecorder.m_samples;
    out->Tag("SAMP", PpSampleChunkBytes(ring.count));
    out->U32(PP_STACK_ADDRESSES);
    out->U32(ring.count);
    out->Bytes(ring.records, ring.count * kPpSampleBytes);
}

bool PpWriteFile(const char16_t* path, const uint8_t* data, uint32_t bytes) {
    char16_t dir[kPpPrefixChars];
    PathGetDirectory(dir, path, kPpPrefixChars);
    if (dir[0])
        DiskCreateDirectoryTree(dir, false);
    unsigned error = 0;
    uint64_t size = 0;
    IFileAsync* file = FileOpenAsync(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, &error, &size);
    if (!file)
        return false;
    file->WriteSync(0, bytes, data);
    file->Close(bytes);
    return true;
}

// Under the stack lock: the capture and the cleared rings.
void PpCaptureHitch(uint32_t sequence, uint32_t ms) {
    CCritSectScope scope(s_ppRecorder.m_stackLock);
    char16_t name[kPpPrefixChars + 32];
    PpProfileFormatName(name, sizeof(name) / sizeof(name[0]), s_ppRecorder.m_prefix, sequence, ms);
    PpProfileWriteCapture(name);
    {
        CCritSectScope events(s_ppRecorder.m_eventLock);
        PpClearRing(&s_ppRecorder.m_events, kPpEventBytes);
    }
    PpClearRing(&s_ppRecorder.m_samples, kPpSampleBytes);
    LogMsg(LOG_SEVERITY_PERF, "Hitch detected: %d ms", int(ms));
}

uint32_t PpNowMs() {
    return s_ppRecorder.m_clock ? s_ppRecorder.m_clock() : TimeGetMs();
}

}  // namespace

uint32_t PpProfileCodeAddress(uintptr_t address) {
    static const uintptr_t s_loadAddress = PpFindLoadAddress();
    return uint32_t(PP_IMAGE_BASE + (address - s_loadAddress));
}

void PpProfileEvent(uint32_t kind, uint32_t value) {
    CPpRecorder& rec = s_ppRecorder;
    if (!rec.m_enabled.load(std::memory_order_relaxed))
        return;
    PpEvent event;
    event.sequence = ++rec.m_sequence;
    event.kind = kind;
    event.value = value;
    PpCaptureStack(event.stack);
    bool hitch = false;
    uint32_t ms = 0;
    {
        CCritSectScope scope(rec.m_eventLock);
        PpRing& ring = rec.m_events;
        if (!ring.count)
            return;  // stopped meanwhile
        PpStoreEvent(ring.records + size_t(ring.writeIndex) * kPpEventBytes, event);
        ring.writeIndex = (ring.writeIndex + 1) % ring.count;
        if (!ring.writeIndex)
            ring.wrapped = true;
        if (kind == PP_EVENT_FRAME_BEGIN)
            rec.m_frameBeginMs = PpNowMs();
        if (kind == PP_EVENT_FRAME_END) {
            ms = PpNowMs() - rec.m_frameBeginMs;
            hitch = rec.m_minMs < ms && ms < rec.m_maxMs;
        }
    }
    if (hitch)
        PpCaptureHitch(event.sequence, ms);
}

bool PpProfileEnable(uint32_t eventRecords, uint32_t sampleRecords, const char16_t* prefix,
                     uint32_t minMs, uint32_t maxMs) {
    CPpRecorder& rec = s_ppRecorder;
    CCritSectScope stack(rec.m_stackLock);
    CCritSectScope events(rec.m_eventLock);
    if (rec.m_enabled || !eventRecords || !sampleRecords)
        return false;
    rec.m_events.records = PpAllocRing(eventRecords, kPpEventBytes);
    rec.m_events.count = eventRecords;
    rec.m_samples.records = PpAllocRing(sampleRecords, kPpSampleBytes);
    rec.m_samples.count = sampleRecords;
    StrCopy(rec.m_prefix, prefix ? prefix : u"", kPpPrefixChars);
    rec.m_minMs = minMs;
    rec.m_maxMs = maxMs;
    rec.m_sequence = 0;
    rec.m_frameBeginMs = PpNowMs();
    rec.m_enabled = true;
    return true;
}

void PpProfileDisable() {
    s_ppRecorder.Stop();
}

bool PpProfileIsEnabled() {
    return s_ppRecorder.m_enabled;
}

void PpProfileSetClock(FPpClock clock) {
    CCritSectScope scope(s_ppRecorder.m_eventLock);
    s_ppRecorder.m_clock = clock;
}

bool PpProfileGetEvent(uint32_t index, PpEvent* event) {
    CCritSectScope scope(s_ppRecorder.m_eventLock);
    const PpRing& ring = s_ppRecorder.m_events;
    if (index >= ring.count)
        return false;
    PpLoadEvent(ring.records + size_t(index) * kPpEventBytes, event);
    return true;
}

uint32_t PpProfileEventWriteIndex() {
    CCritSectScope scope(s_ppRecorder.m_eventLock);
    return s_ppRecorder.m_events.writeIndex;
}

bool PpProfileWriteCapture(const char16_t* path) {
    CPpRecorder& rec = s_ppRecorder;
    CCritSectScope stack(rec.m_stackLock);
    uint32_t bytes = 0;
    {
        CCritSectScope events(rec.m_eventLock);
        bytes = 12 + PpEventChunkBytes(rec.m_events.count) + PpSampleChunkBytes(rec.m_samples.count) +
                16 + 12;
    }
    uint8_t* data = PpAllocRing(1, bytes);
    CPpWriter out(data);
    out.Tag("PERF", 8);
    out.U32(PP_IMAGE_BASE);
    PpWriteEventChunk(&out);
    PpWriteSampleChunk(&out);
    out.Tag("MMAP", 16);
    out.U32(0);
    out.U32(0);
    out.Tag("MDMP", 12);
    out.U32(0);
    ASSERT(out.Size() == bytes);
    const bool written = PpWriteFile(path, data, bytes);
    MemFree(data);
    return written;
}

void PpProfileFormatName(char16_t* dst, unsigned dstChars, const char16_t* prefix,
                         uint32_t sequence, uint32_t ms) {
    StrPrintf(dst, dstChars, u"%s%02d_%dms.perf", prefix, int(sequence), int(ms));
}
