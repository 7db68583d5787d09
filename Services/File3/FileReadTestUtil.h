#pragma once
// Test helpers of the reads: an archive folder that is also the user data
// folder (for corruption reports), a read callback that collects what it is
// given, stored files built by hand, and damage to an archive file.

#include "Services/File3/FileArchive.h"
#include "Services/File3/FileArchiveTestUtil.h"
#include "Services/File3/FileScheduler.h"
#include "Services/File3/FileStreamed.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace File {

struct CArchiveSchedulerTestPeer {
    // The request at the head of the queue, or null.
    static IIoRequest* Head(CArchiveScheduler& scheduler) {
        CCritSectScope scope(scheduler.m_queueLock);
        CSchedulerNode* node = scheduler.m_queue.Head();
        return node ? node->request : nullptr;
    }
};

}  // namespace File

namespace FileReadTestUtil {

using namespace FileArchiveTestUtil;

inline constexpr uint32_t kWaitMs = 60000;

// One call of a read callback.
struct Piece {
    uint32_t bytes;
    uint32_t offset;
    uint32_t total;
    uint32_t flags;
    std::u16string thread;
};

// A read callback's user data: collects the pieces at their offsets and
// answers `answer` from piece number answerAt on. The completion callback
// signals `completed`.
struct CCollector {
    std::mutex mutex;
    std::vector<Piece> pieces;
    std::vector<uint8_t> data;
    unsigned closingCalls = 0;
    size_t piecesAtClose = 0;  // pieces before the (last) closing call
    unsigned completions = 0;
    unsigned answer = ARCHIVE_READ_RESULT_CONTINUE;
    size_t answerAt = 0;
    // Set, the callback waits at piece number holdAt until `release`.
    size_t holdAt = SIZE_MAX;
    CEvent held;
    CEvent release;
    CEvent completed;

    static unsigned Read(const void* bytes, uint32_t size, uint32_t offset, uint32_t total,
                         uint32_t flags, void* user) {
        return static_cast<CCollector*>(user)->Take(bytes, size, offset, total, flags);
    }
    static void Complete(void* user) {
        auto* collector = static_cast<CCollector*>(user);
        {
            std::lock_guard<std::mutex> lock(collector->mutex);
            ++collector->completions;
        }
        collector->completed.Signal();
    }

    unsigned Take(const void* bytes, uint32_t size, uint32_t offset, uint32_t total,
                  uint32_t flags) {
        size_t index;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (flags & ARCHIVE_READ_CLOSE) {
                ++closingCalls;
                piecesAtClose = pieces.size();
                return ARCHIVE_READ_RESULT_CONTINUE;
            }
            char16_t thread[THREAD_NAME_CHARS];
            ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, thread);
            pieces.push_back({size, offset, total, flags, thread});
            if (data.size() < size_t(offset) + size)
                data.resize(size_t(offset) + size);
            if (size)
                std::copy_n(static_cast<const uint8_t*>(bytes), size, data.begin() + offset);
            index = pieces.size() - 1;
        }
        if (index == holdAt) {
            held.Signal();
            release.Wait(kWaitMs);
        }
        return index >= answerAt ? answer : ARCHIVE_READ_RESULT_CONTINUE;
    }
};

inline bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> LittleEndian(uint32_t value, unsigned bytes) {
    std::vector<uint8_t> out;
    for (unsigned i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
    return out;
}

// A header record {size, tag, value}.
inline std::vector<uint8_t> Record(uint16_t tag, const std::vector<uint8_t>& value) {
    std::vector<uint8_t> record = LittleEndian(uint32_t(value.size() + 4), 2);
    const std::vector<uint8_t> tagBytes = LittleEndian(tag, 2);
    record.insert(record.end(), tagBytes.begin(), tagBytes.end());
    record.insert(record.end(), value.begin(), value.end());
    return record;
}

inline std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> packed(data.size() + 1024);
    unsigned packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, data.data(), unsigned(data.size()), nullptr, 0, 0);
    packed.resize(packedBytes);
    return packed;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Where a stream's stored bytes start in the archive file.
inline uint64_t StreamOffset(IArchive* archive, uint32_t fileId, uint8_t stream = 0) {
    CCritSectScope lock(FileArchiveLock());
    uint32_t mftIndex, size, extra;
    uint64_t offset = 0;
    ArchiveGetStreamInfo(Impl(archive)->m_container, fileId, stream, &mftIndex, &size, &extra,
                         &offset);
    return offset;
}

// An archive folder that is the user data folder during the test.
class CReadFolder : public CArchiveFolder {
protected:
    void SetUp() override {
        CArchiveFolder::SetUp();
        PlatformGetUserDataPath(ENV_MAX_PATH, m_oldUserData);
        ASSERT_TRUE(PlatformSetUserDataPath(TestWiden(m_root.string()).c_str()));
    }
    void TearDown() override {
        PlatformSetUserDataPath(m_oldUserData);
        CArchiveFolder::TearDown();
    }

    std::filesystem::path CorruptLog() const { return m_root / "CorruptArchive.log"; }

    // Releases the archive so that it is gone (and its file closed) on return.
    static void CloseArchive(IArchive* archive) {
        EXPECT_TRUE(WaitOnlyReference(archive));
        archive->Release();
    }

    // A writable archive holding `files` (fileId -> contents, stored plain or
    // compressed as the layer chooses unless store is set), written and
    // committed.
    IArchive* OpenWith(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& files,
                       bool store = false) {
        IArchive* archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
        if (!archive)
            return nullptr;
        for (const auto& [fileId, contents] : files)
            archive->WriteFileCompressed(fileId, 0, uint32_t(contents.size()), contents.data(),
                                         store ? unsigned(ARCHIVE_WRITE_STORE) : 0u, nullptr);
        if (!WaitIdle(archive)) {
            archive->Release();
            return nullptr;
        }
        return archive;
    }

    // Flips one byte of a stream in the archive file (with the archive
    // closed).
    void Damage(uint64_t streamOffset, uint32_t at) {
        std::fstream file(m_path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekg(std::streamoff(streamOffset + at));
        char byte = 0;
        file.read(&byte, 1);
        byte = char(byte ^ 0x5A);
        file.seekp(std::streamoff(streamOffset + at));
        file.write(&byte, 1);
    }

    // The whole contents through a streamed read without callbacks.
    static std::vector<uint8_t> ReadWhole(IArchive* archive, uint32_t fileId, uint8_t stream = 0,
                                          bool raw = false, uint32_t* result = nullptr) {
        unsigned error = 99;
        if (!archive->OpenStreamed(fileId, stream, nullptr, nullptr, nullptr, raw, &error))
            return {};
        uint32_t bytes = 0;
        const auto* data = static_cast<const uint8_t*>(archive->GetFileData(fileId, stream, &bytes));
        std::vector<uint8_t> contents(data, data + (data ? bytes : 0));
        archive->ReleaseFileData(fileId, stream);
        if (result)
            archive->IsFileLoaded(fileId, stream, true, result);
        bool started = true;
        archive->CloseFile(fileId, stream, &started);
        return contents;
    }

    char16_t m_oldUserData[ENV_MAX_PATH] = {};
};

}  // namespace FileReadTestUtil
