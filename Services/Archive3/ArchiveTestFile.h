#pragma once
// An archive file in memory for tests and the fuzzer. Reads see every write
// so far (as the page cache would); the log of writes lets a test rebuild
// what a killed process or a power cut would leave on disk. Flush and sync
// requests are queued and delivered by Pump (or at once, re-entering the
// container). A cut tears one write and silently drops all later I/O.

#include "Services/Archive3/Archive.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

// A stream's bytes through the container; empty when absent or unreadable.
inline std::vector<uint8_t> ArchiveTestRead(CArchiveContainer* archive, uint32_t fileId,
                                            uint8_t stream, bool* found = nullptr) {
    uint32_t mftIndex, size, extraBytes;
    uint64_t offset;
    const bool present =
        ArchiveGetStreamInfo(archive, fileId, stream, &mftIndex, &size, &extraBytes, &offset);
    if (found)
        *found = present;
    std::vector<uint8_t> data(present ? size : 0);
    if (!data.empty() && !ArchiveReadSync(archive, mftIndex, 0, size, data.data()))
        data.clear();
    return data;
}

class CArchiveTestFile {
public:
    enum : unsigned { NO_CUT = ~0u };

    struct WriteRecord {
        uint64_t offset;
        std::vector<uint8_t> data;  // as it reached the file (a torn write is short)
        unsigned tag;               // the test's tag when the write was issued
        int deliveringFlush;        // the flush request being completed, or -1
        unsigned durablePrefix;     // writes known durable when this one was issued
    };
    struct FlushRecord {
        unsigned tag;
        bool duringFlushDelivery;  // issued while a flush completion ran
        unsigned writesBefore;     // writes issued before the request
    };

    explicit CArchiveTestFile(std::vector<uint8_t> bytes = {}) : image(std::move(bytes)) {}

    CArchiveContainer* Open(bool writable, uint32_t* corrupt = nullptr, uint32_t programId = 101) {
        archive = nullptr;
        CArchiveContainer* opened = ArchiveContainerOpen(programId, writable, image.size(),
                                                         Callbacks(writable), this, corrupt, 1);
        archive = opened;
        return opened;
    }

    // Delivers queued completions, and those they cause, in order.
    void Pump() {
        while (PumpOne()) {
        }
    }
    // Delivers the oldest queued completion; false when there is none.
    bool PumpOne() {
        if (m_queue.empty() || !archive || dead)
            return false;
        const Completion request = m_queue.front();
        m_queue.pop_front();
        Deliver(request);
        return true;
    }

    // Closes the container once its commits are delivered; end of data.
    uint64_t Close() {
        Pump();
        uint64_t end = 0;
        if (archive)
            ArchiveContainerClose(archive, &end);
        archive = nullptr;
        m_queue.clear();
        return end;
    }

    // The file a killed process leaves: every write so far.
    std::vector<uint8_t> CrashImage() const { return Replay([](unsigned) { return true; }); }
    // The file a power cut leaves: the durable writes, and of the others
    // those that keep(write index) chooses.
    template <class F>
    std::vector<uint8_t> PowerCutImage(F keep) const {
        return Replay([&](unsigned i) { return i < m_durablePrefix || keep(i); });
    }

    std::vector<uint8_t> image;
    std::vector<uint8_t> aside;  // what setAside took away
    CArchiveContainer* archive = nullptr;
    std::vector<WriteRecord> writes;
    std::vector<FlushRecord> flushes;
    std::vector<std::pair<unsigned, unsigned>> progress;
    unsigned tag = 0;
    unsigned cutAtWrite = NO_CUT;  // this write is torn, later I/O is dropped
    bool cutKeepHalf = false;      // half of the torn write lands, else none
    // Sees every write as it lands (index, offset, bytes, landed bytes).
    std::function<void(unsigned, uint64_t, const uint8_t*, uint32_t)> onWrite;
    bool dead = false;
    bool immediate = false;        // complete requests inside the call
    bool allowSetAside = true;
    uint64_t failReadsAt = UINT64_MAX;  // reads covering this offset fail
    bool readBeyondEnd = false;
    unsigned reads = 0;
    unsigned asyncReads = 0;

private:
    struct Completion {
        unsigned phase;
        unsigned writesBefore;
        int flushIndex;
    };

    ArchiveCallbacks Callbacks(bool writable) {
        ArchiveCallbacks callbacks = {};
        callbacks.readSync = ReadCb;
        callbacks.readAsync = ReadAsyncCb;
        if (writable) {
            callbacks.write = WriteCb;
            callbacks.writeSync = WriteCb;
            callbacks.flush = FlushCb;
            callbacks.sync = SyncCb;
        }
        callbacks.progress = ProgressCb;
        callbacks.setAside = SetAsideCb;
        return callbacks;
    }

    static CArchiveTestFile& Self(void* context) {
        return *static_cast<CArchiveTestFile*>(context);
    }

    static bool ReadCb(void* context, void* buffer, uint64_t offset, uint32_t bytes) {
        return Self(context).Read(buffer, offset, bytes);
    }
    static bool ReadAsyncCb(void* context, void* buffer, uint64_t offset, uint32_t bytes) {
        ++Self(context).asyncReads;
        return Self(context).Read(buffer, offset, bytes);
    }
    static void WriteCb(void* context, const void* buffer, uint64_t offset, uint32_t bytes) {
        Self(context).Write(buffer, offset, bytes);
    }
    static void FlushCb(void* context) { Self(context).Enqueue(0); }
    static void SyncCb(void* context) { Self(context).Enqueue(1); }
    static void ProgressCb(void* context, unsigned numerator, unsigned denominator) {
        Self(context).progress.emplace_back(numerator, denominator);
    }
    static bool SetAsideCb(void* context) {
        CArchiveTestFile& self = Self(context);
        if (!self.allowSetAside)
            return false;
        self.aside = std::move(self.image);
        self.image.clear();
        self.m_start.clear();
        return true;
    }

    bool Read(void* buffer, uint64_t offset, uint32_t bytes) {
        ++reads;
        if (offset > image.size() || bytes > image.size() - offset) {
            readBeyondEnd = true;
            memset(buffer, 0, bytes);
            return false;
        }
        memcpy(buffer, image.data() + offset, bytes);
        return !(failReadsAt >= offset && failReadsAt - offset < bytes);
    }

    void Write(const void* buffer, uint64_t offset, uint32_t bytes) {
        if (dead)
            return;
        uint32_t landed = bytes;
        if (writes.size() == cutAtWrite) {
            landed = cutKeepHalf ? bytes / 2 : 0;
            dead = true;
        }
        const auto* data = static_cast<const uint8_t*>(buffer);
        if (onWrite)
            onWrite(unsigned(writes.size()), offset, data, landed);
        writes.push_back({offset, std::vector<uint8_t>(data, data + landed), tag, m_deliveringFlush,
                          m_durablePrefix});
        Apply(&image, offset, data, landed);
    }

    void Enqueue(unsigned phase) {
        if (dead)
            return;
        int flushIndex = -1;
        if (phase == 0) {
            flushIndex = int(flushes.size());
            flushes.push_back({tag, m_deliveringFlush >= 0, unsigned(writes.size())});
        }
        const Completion request = {phase, unsigned(writes.size()), flushIndex};
        if (immediate && archive)
            Deliver(request);
        else
            m_queue.push_back(request);
    }

    void Deliver(const Completion& request) {
        if (m_durablePrefix < request.writesBefore)
            m_durablePrefix = request.writesBefore;
        const int outer = m_deliveringFlush;
        m_deliveringFlush = request.flushIndex;
        ArchiveOnIoComplete(archive, request.phase);
        m_deliveringFlush = outer;
    }

    static void Apply(std::vector<uint8_t>* file, uint64_t offset, const uint8_t* data,
                      size_t bytes) {
        if (!bytes)
            return;
        if (file->size() < offset + bytes)
            file->resize(offset + bytes);
        memcpy(file->data() + offset, data, bytes);
    }

    template <class F>
    std::vector<uint8_t> Replay(F keep) const {
        std::vector<uint8_t> file = m_start;
        for (unsigned i = 0; i < writes.size(); ++i) {
            if (keep(i))
                Apply(&file, writes[i].offset, writes[i].data.data(), writes[i].data.size());
        }
        return file;
    }

    std::vector<uint8_t> m_start = image;  // the file before any write
    std::deque<Completion> m_queue;
    int m_deliveringFlush = -1;
    unsigned m_durablePrefix = 0;
};
