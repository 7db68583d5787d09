#pragma once
// Test helpers of the archive file layer: a temporary folder, waiting for an
// archive to be idle, and an independent reading of stored files straight
// from the archive file (CRC words checked, header parsed, payload
// decompressed with the codec).

#include "Services/File3/FileArchive.h"

#include "Services/Compress/CmpApi.h"
#include "Services/Crc/Crc.h"

#include "Tests/TestWait.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace FileArchiveTestUtil {

inline constexpr uint32_t kProgramId = 101;

inline File::CArchive* Impl(IArchive* archive) {
    return static_cast<File::CArchive*>(archive);
}

// Polls the archive, as its users do (it offers no event), until it is idle
// and, when onlyReference is set, its writes' and commits' references (which
// go a moment after it says it is idle) are gone too. False, with a failure,
// when that does not happen.
inline bool WaitIdle(IArchive* archive, bool onlyReference = false) {
    const ::testing::AssertionResult idle =
        TestWaitUntil(onlyReference ? "the archive to drop the references of its writes"
                                    : "the archive to become idle",
                      [&] { return archive->IsIdle() && (!onlyReference || archive->GetRefCount() == 1); });
    EXPECT_TRUE(idle);
    return bool(idle);
}
inline bool WaitOnlyReference(IArchive* archive) {
    return WaitIdle(archive, true);
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, uint64_t offset = 0,
                                          uint64_t bytes = ~uint64_t(0)) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const uint64_t size = uint64_t(in.tellg());
    if (offset > size)
        return {};
    if (bytes > size - offset)
        bytes = size - offset;
    std::vector<uint8_t> data(bytes);
    in.seekg(std::streamoff(offset));
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(bytes));
    return data;
}

// Incompressible and compressible contents.
inline std::vector<uint8_t> Noise(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> data(bytes);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& byte : data) {
        x = x * 1664525u + 1013904223u;
        byte = uint8_t(x >> 24);
    }
    return data;
}

inline std::vector<uint8_t> Text(size_t bytes, uint32_t seed) {
    static const char* const kWords[] = {"archive ", "block ", "stream ", "header ", "crc ",
                                         "payload ", "commit ", "table "};
    std::vector<uint8_t> data;
    uint32_t x = seed;
    while (data.size() < bytes) {
        x = x * 1664525u + 1013904223u;
        for (const char* word = kWords[x >> 29]; *word && data.size() < bytes; ++word)
            data.push_back(uint8_t(*word));
    }
    return data;
}

inline uint32_t LoadU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// The stored form of content, built here independently of the layer.
inline std::vector<uint8_t> Frame(const std::vector<uint8_t>& content) {
    std::vector<uint8_t> stored;
    size_t pos = 0;
    do {
        const size_t run = std::min<size_t>(65532, content.size() - pos);
        stored.insert(stored.end(), content.begin() + pos, content.begin() + pos + run);
        const uint32_t crc = CrcCompute32C(0, content.data() + pos, run);
        for (unsigned i = 0; i < 4; ++i)
            stored.push_back(uint8_t(crc >> (8 * i)));
        pos += run;
    } while (pos < content.size());
    return stored;
}

// Header and payload of stored bytes; nullopt when a CRC word is wrong.
inline std::optional<std::vector<uint8_t>> Unframe(const std::vector<uint8_t>& stored) {
    std::vector<uint8_t> content;
    if (stored.size() < 4)
        return std::nullopt;
    for (size_t pos = 0; pos < stored.size(); pos += 65536) {
        const size_t block = std::min<size_t>(65536, stored.size() - pos);
        if (block < 4)
            return std::nullopt;
        const size_t run = block - 4;
        if (CrcCompute32C(0, &stored[pos], run) != LoadU32(&stored[pos + run]))
            return std::nullopt;
        content.insert(content.end(), stored.begin() + pos, stored.begin() + pos + run);
    }
    return content;
}

struct StoredFile {
    std::vector<uint8_t> bytes;
    uint32_t extraBytes;
};

// The stored bytes of a stream, read from the archive file at path.
inline std::optional<StoredFile> ReadStored(IArchive* archive, const std::filesystem::path& path,
                                            uint32_t fileId, uint8_t stream = 0) {
    uint32_t mftIndex;
    uint32_t size;
    uint32_t extra;
    uint64_t offset;
    {
        CCritSectScope lock(FileArchiveLock());
        if (!ArchiveGetStreamInfo(Impl(archive)->m_container, fileId, stream, &mftIndex, &size,
                                  &extra, &offset))
            return std::nullopt;
    }
    StoredFile file = {size ? ReadFileBytes(path, offset, size) : std::vector<uint8_t>(), extra};
    if (file.bytes.size() != size)
        return std::nullopt;
    return file;
}

// The contents of a stored file; nullopt when it is damaged.
inline std::optional<std::vector<uint8_t>> Contents(const StoredFile& file) {
    std::optional<std::vector<uint8_t>> content = Unframe(file.bytes);
    if (!content || content->size() < file.extraBytes)
        return std::nullopt;
    uint32_t decompressed = 0;
    if (!ArchiveParseFileHeader(content->data(), file.extraBytes, &decompressed))
        return std::nullopt;
    std::vector<uint8_t> payload(content->begin() + file.extraBytes, content->end());
    if (!decompressed)
        return payload;
    std::vector<uint8_t> data(decompressed);
    if (payload.size() > decompressed ||
        !CmpDecompress(data.data(), decompressed, payload.data(), unsigned(payload.size()),
                       nullptr, 0))
        return std::nullopt;
    return data;
}

inline std::optional<std::vector<uint8_t>> ReadContents(IArchive* archive,
                                                        const std::filesystem::path& path,
                                                        uint32_t fileId, uint8_t stream = 0) {
    const std::optional<StoredFile> stored = ReadStored(archive, path, fileId, stream);
    return stored ? Contents(*stored) : std::nullopt;
}

// What the program's own streamed read makes of a file.
inline std::optional<std::vector<uint8_t>> ReadThroughArchive(IArchive* archive, uint32_t fileId,
                                                       uint8_t stream = 0) {
    bool started = false;
    if (!archive->OpenFile(fileId, stream, FILE_OPEN_READ, &started))
        return std::nullopt;
    uint32_t bytes = 0;
    const auto* data = static_cast<const uint8_t*>(archive->GetFileData(fileId, stream, &bytes));
    std::optional<std::vector<uint8_t>> contents;
    if (data || !bytes)
        contents = std::vector<uint8_t>(data, data + bytes);
    uint32_t result = 0;
    archive->IsFileLoaded(fileId, stream, true, &result);
    if (result)
        contents.reset();
    archive->ReleaseFileData(fileId, stream);
    archive->CloseFile(fileId, stream, &started);
    return contents;
}

// A fresh temporary folder per test, and an archive path in it.
class CArchiveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/FileArchiveXXXXXX";
        m_root = mkdtemp(pattern);
        m_path = m_root / "Test.dat";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // An archive released a moment ago may still be closing its file on a
    // pool thread (its last reference can be a completion's), so a sharing
    // refusal is retried until that has happened.
    IArchive* Open(unsigned flags, unsigned* error = nullptr, uint32_t* corrupt = nullptr) {
        IArchive* archive = nullptr;
        unsigned result = FILE_SUCCESS;
        EXPECT_TRUE(TestWaitUntil("a released archive to close its file", [&] {
            archive = ArchiveOpen(TestWiden(m_path.string()).c_str(), kProgramId, flags, &result,
                                  nullptr, corrupt, 1);
            return result != FILE_ERROR_SHARING;
        }));
        if (error)
            *error = result;
        return archive;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_path;
};

}  // namespace FileArchiveTestUtil
