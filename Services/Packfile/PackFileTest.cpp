/*
 * Tests pack file images byte by byte: header checks, loading from a folder or an archive,
 * parsing, the narrowing of 8-byte pointer fields, locks, alignment, removal of chunks and
 * lifetime. CPackTestImage builds the input, valid or damaged on purpose, and also the expected
 * output to compare with what Save writes. Impl gives access to the chunk records, so a test can
 * see whether data still lies in the file buffer or in a chunk's own buffer. Catchers turn
 * expected assertions and log messages into texts, so their wording and order are part of what is
 * tested.
 */
#include "Services/Packfile/PackFileInt.h"

#include "Services/File3/File.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using NPackFile::CChunk;
using NPackFile::CPackFile;

namespace {

constexpr uint32_t kType = PackFourcc('t', 'e', 's', 't');
constexpr uint32_t kAaaa = PackFourcc('A', 'A', 'A', 'A');
constexpr uint32_t kBbbb = PackFourcc('B', 'B', 'B', 'B');
constexpr uint32_t kCccc = PackFourcc('C', 'C', 'C', 'C');

using Bytes = std::vector<uint8_t>;

// Written byte by byte, so the images do not depend on the host: 0x1234 gives 34 12.
void PackFileTestPut16(Bytes& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PackFileTestPut32(Bytes& out, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Little-endian words.
Bytes Words(std::initializer_list<uint32_t> words) {
    // Negative distances are passed in their unsigned form: uint32_t(-4) gives FC FF FF FF.
    Bytes out;
    for (uint32_t word : words)
        PackFileTestPut32(out, word);
    return out;
}

// A pack file image built byte by byte.
class CPackTestImage {
public:
    // The defaults form a valid header. headerSize is just the number stored in the field: 12
    // bytes are written whatever it says, which lets a test claim 13.
    explicit CPackTestImage(uint32_t fileType = kType, uint16_t flags = 0, uint16_t reserved = 0,
                            uint16_t headerSize = 12) {
        PackFileTestPut16(m_bytes, PACKFILE_SIGNATURE);
        PackFileTestPut16(m_bytes, flags);
        PackFileTestPut16(m_bytes, reserved);
        PackFileTestPut16(m_bytes, headerSize);
        PackFileTestPut32(m_bytes, fileType);
    }

    // A chunk with a 16-byte header (pointer table offset) or a 12-byte one.
    CPackTestImage& Chunk(uint32_t fourcc, uint16_t version, const Bytes& data,
                          uint32_t tableOffset = 0, uint16_t headerSize = 16) {
        PackFileTestPut32(m_bytes, fourcc);
        // The size field counts what follows it, the rest of the header and the data: 3 data bytes
        // behind a 16-byte header give 11, behind a 12-byte one 7.
        PackFileTestPut32(m_bytes, uint32_t(headerSize - 8 + data.size()));
        PackFileTestPut16(m_bytes, version);
        PackFileTestPut16(m_bytes, headerSize);
        // Header sizes above 12 have the table offset; beyond 16, zeros fill up to the stated
        // size, so 20 adds 4.
        if (headerSize > 12)
            PackFileTestPut32(m_bytes, tableOffset);
        for (unsigned pad = 16; pad < headerSize; ++pad)
            m_bytes.push_back(0);
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        return *this;
    }
    // Goes on from an image.
    explicit CPackTestImage(const Bytes& start) : m_bytes(start) {}

    // Adds bytes without a header of their own, for damaged chunks that Chunk would not produce
    // and for trailing bytes.
    CPackTestImage& Raw(const Bytes& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// The smart pointer holds the one reference made by the create function; the usual delete of
// unique_ptr would bypass the count.
struct CPackFileRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using PackFilePtr = std::unique_ptr<IPackFile, CPackFileRelease>;

PackFilePtr Open(const Bytes& image, uint32_t flags = 0) {
    // Without the transfer flag the image is copied, so a temporary is enough.
    return PackFilePtr(PackFileCreateDefault(flags, uint32_t(image.size()), image.data()));
}

CPackFile* Impl(const PackFilePtr& file) {
    return static_cast<CPackFile*>(file.get());
}

Bytes SaveBytes(IPackFile* file) {
    TFArray<uint8_t> out;
    file->Save(&out);
    return Bytes(out.begin(), out.end());
}

Bytes Locked(IPackFile* file, uint32_t fourcc, uint32_t version) {
    // 99 is a marker: a failed lock has to overwrite it with 0, not leave it.
    uint32_t bytes = 99;
    const auto* data = static_cast<const uint8_t*>(file->LockChunk(fourcc, version, &bytes));
    if (!data) {
        EXPECT_EQ(bytes, 0u);
        return {};
    }
    // Copied while the lock is held; on return the lock count is back where it was.
    Bytes contents(data, data + bytes);
    file->UnlockChunk(fourcc);
    return contents;
}

std::vector<uint32_t> ChunkList(IPackFile* file) {
    TFArray<uint32_t> list;
    file->GetChunkList(&list);
    return std::vector<uint32_t>(list.begin(), list.end());
}

}  // namespace

// --- Header test and loading --------------------------------------------------

TEST(PackFileHeader, GetTypeTestsTheHeader) {
    struct Case {
        const char* name;
        Bytes image;
        uint32_t type;
    };
    const Bytes good = CPackTestImage().Get();
    // Each case differs from the good header in one point. A stated header size of 13 is more than
    // the 12 bytes there are and fails, while 8 is accepted. A file type of 0 cannot be told from
    // a failure, since 0 is the answer for both.
    const Case cases[] = {
        {"good", good, kType},
        {"11 bytes", Bytes(good.begin(), good.end() - 1), 0},
        {"reserved word", CPackTestImage(kType, 0, 1).Get(), 0},
        {"header size 13", CPackTestImage(kType, 0, 0, 13).Get(), 0},
        {"header size 8", CPackTestImage(kType, 0, 0, 8).Get(), kType},
        {"flags are not tested", CPackTestImage(kType, 0xFFFF).Get(), kType},
        {"file type 0", CPackTestImage(0).Get(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackFileGetType(uint32_t(c.image.size()), c.image.data()), c.type);
    }
    Bytes badSignature = good;
    badSignature[0] = 'Q';
    EXPECT_EQ(PackFileGetType(uint32_t(badSignature.size()), badSignature.data()), 0u);
    // A null image gives 0 although the stated size would be enough.
    EXPECT_EQ(PackFileGetType(12, nullptr), 0u);
}

namespace {

class PackFileLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into the array, so the pattern cannot be a string
        // literal. Each test gets a folder of its own.
        char pattern[] = "/tmp/PackFileXXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::u16string Write(const char* name, const Bytes& bytes) {
        // The temporary stream ends with this statement, which flushes and closes the file before
        // its path is handed out.
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return TestWiden((m_root / name).string());
    }

    std::filesystem::path m_root;
};

}  // namespace

TEST_F(PackFileLoadTest, LoadsAFileWithAValidHeader) {
    const Bytes image = CPackTestImage().Chunk(kAaaa, 3, Words({1, 2})).Get();
    const std::u16string path = Write("good.pf", image);
    uint32_t fileType = 0;
    PackFilePtr file(PackFileLoadDefault(path.c_str(), PACKFILE_CREATE_READ_ONLY, &fileType));
    ASSERT_TRUE(file);
    EXPECT_EQ(fileType, kType);
    EXPECT_EQ(file->GetFileType(), kType);
    // The read-only flag is kept in Flags and does not hinder locking or saving.
    EXPECT_EQ(Impl(file)->Flags(), uint32_t(PACKFILE_CREATE_READ_ONLY));
    EXPECT_EQ(Locked(file.get(), kAaaa, 3), Words({1, 2}));
    EXPECT_EQ(SaveBytes(file.get()), image);
}

TEST_F(PackFileLoadTest, RefusesBadHeadersWithoutAMessage) {
    const Bytes good = CPackTestImage().Get();
    const Bytes cases[] = {Bytes(good.begin(), good.end() - 1), CPackTestImage(kType, 0, 1).Get(),
                           CPackTestImage(kType, 0, 0, 13).Get(), CPackTestImage(0).Get(),
                           Bytes()};
    CLogCatcher log;
    for (const Bytes& image : cases) {
        const std::u16string path = Write("bad.pf", image);
        // 77 is a marker: a refused file leaves the caller's variable alone. Unlike a missing
        // file, a bad header is not logged.
        uint32_t fileType = 77;
        EXPECT_EQ(PackFileLoadDefault(path.c_str(), 0, &fileType), nullptr);
        EXPECT_EQ(fileType, 77u);
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PackFileLoadTest, AMissingFileIsLogged) {
    CLogCatcher log;
    const std::u16string path = TestWiden((m_root / "missing.pf").string());
    EXPECT_EQ(PackFileLoadDefault(path.c_str(), 0, nullptr), nullptr);
    // The number after PackFileLoad is a file id in hexadecimal: 0 for this ordinary path, 2a for
    // id 42 in LoadsByFileIdPath.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"PackFileLoad 0 failed to load with error code 2."});
}

TEST_F(PackFileLoadTest, TransferOfOwnershipIsRefused) {
    const std::u16string path = Write("good.pf", CPackTestImage().Chunk(kAaaa, 0, {1}).Get());
    CAssertCatcher catcher;
    // The loader reads the image itself, so there is no caller's block to take over: the flag
    // asserts, is cleared, and loading goes on.
    PackFilePtr file(
        PackFileLoadDefault(path.c_str(), PACKFILE_CREATE_TRANSFER_OWNERSHIP, nullptr));
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{"!(flags & PACKFILE_CREATE_TRANSFER_OWNERSHIP)"});
    ASSERT_TRUE(file);  // loaded as a copy
    EXPECT_EQ(Impl(file)->Flags(), 0u);
    EXPECT_EQ(Locked(file.get(), kAaaa, 0), Bytes{1});
}

namespace {

// The default archive holds a pack file as file 7.
class PackFileArchiveLoad : public FileReadTestUtil::CReadFolder {
protected:
    void SetUp() override {
        CReadFolder::SetUp();
        // An archive with the image as file 7 becomes the default one, where the loader finds
        // paths made from a file id.
        m_archive = OpenWith({{7, m_image}});
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    void TearDown() override {
        {
            CAssertCatcher catcher;  // clearing it is not an ordinary use
            // The default is cleared before the archive closes, so that it does not point to a
            // closed one.
            FileArchiveSetDefault(nullptr);
        }
        if (m_archive)
            CloseArchive(m_archive);
        CReadFolder::TearDown();
    }

    static std::u16string IdPath(uint32_t fileId) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(fileId, path);
        return path;
    }

    // Set by a member initializer, so the image exists before SetUp packs it into the archive.
    const Bytes m_image = CPackTestImage().Chunk(kAaaa, 1, Words({3})).Get();
    IArchive* m_archive = nullptr;
};

}  // namespace

TEST_F(PackFileArchiveLoad, LoadsByFileIdPath) {
    uint32_t fileType = 0;
    PackFilePtr file(PackFileLoadDefault(IdPath(7).c_str(), 0, &fileType));
    ASSERT_TRUE(file);
    EXPECT_EQ(fileType, kType);
    EXPECT_EQ(SaveBytes(file.get()), m_image);

    CLogCatcher log;
    EXPECT_EQ(PackFileLoadDefault(IdPath(42).c_str(), 0, &fileType), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"PackFileLoad 2a failed to load with error code 2."});
}

// --- Parse -------------------------------------------------------------------------

TEST(PackFileParse, ReadsTwelveAndSixteenByteChunkHeaders) {
    // Places in the file: the data of A starts at 24 (12 + 12), B's header at 27 and its data at
    // 43, C's header at 51 and its data at 71. The three bytes of A are what puts the later data
    // at odd offsets.
    const Bytes image = CPackTestImage()
                            .Chunk(kAaaa, 7, {1, 2, 3}, 0, 12)
                            .Chunk(kBbbb, 2, Words({4, 0}), 0)
                            .Chunk(kCccc, 65535, Words({5, 6, 7}), 12, 20)
                            .Get();
    PackFilePtr file = Open(image);
    ASSERT_TRUE(file->IsReady());
    EXPECT_EQ(file->GetFileType(), kType);
    EXPECT_EQ(ChunkList(file.get()), (std::vector<uint32_t>{kAaaa, kBbbb, kCccc}));
    EXPECT_EQ(file->GetChunkVersion(kAaaa), 7u);
    EXPECT_EQ(file->GetChunkVersion(kCccc), 65535u);
    EXPECT_EQ(file->GetChunkVersion(PackFourcc('D', 'D', 'D', 'D')), 0xFFFFFFFFu);

    const CChunk* a = Impl(file)->FindChunk(kAaaa);
    const CChunk* c = Impl(file)->FindChunk(kCccc);
    EXPECT_EQ(a->pointerTableOffset, 0u);
    EXPECT_EQ(a->bytes, 3u);
    // A 20-byte header: the data starts after it (and, lying at an odd
    // place in the file, was moved to an aligned one); the table offset is
    // read.
    EXPECT_EQ(c->pointerTableOffset, 12u);
    EXPECT_EQ(Bytes(c->ptr, c->ptr + c->bytes), Words({5, 6, 7}));
    EXPECT_TRUE(NPackFile::PackIsAligned(c->ptr));
    // The total assumes the 16-byte headers that Save writes, not the 12 and 20 bytes read for A
    // and C: 12 + 19 + 24 + 28 = 83.
    EXPECT_EQ(Impl(file)->Bytes(), 12u + (16 + 3) + (16 + 8) + (16 + 12));
    EXPECT_EQ(Locked(file.get(), kAaaa, 7), (Bytes{1, 2, 3}));

    // Written back with 16-byte headers; that image reads back the same.
    const Bytes saved = SaveBytes(file.get());
    const Bytes expected = CPackTestImage()
                               .Chunk(kAaaa, 7, {1, 2, 3})
                               .Chunk(kBbbb, 2, Words({4, 0}))
                               .Chunk(kCccc, 65535, Words({5, 6, 7}), 12)
                               .Get();
    EXPECT_EQ(saved, expected);
    // The rewritten image is a fixed point: reading and writing it again changes nothing.
    EXPECT_EQ(SaveBytes(Open(saved).get()), saved);
}

TEST(PackFileParse, DataStaysInTheFileBuffer) {
    const Bytes image = CPackTestImage().Chunk(kAaaa, 0, Words({9})).Get();
    PackFilePtr file = Open(image);
    const NPackFile::CPackBlock& buffer = Impl(file)->FileBuffer();
    EXPECT_NE(buffer.data, image.data());  // a copy
    EXPECT_EQ(buffer.bytes, image.size());
    // 28 is the file header plus one 16-byte chunk header, an aligned place, so the data can stay
    // there.
    EXPECT_EQ(Impl(file)->FindChunk(kAaaa)->ptr, buffer.data + 28);
    EXPECT_EQ(Impl(file)->FindChunk(kAaaa)->buffer.Count(), 0u);
}

TEST(PackFileParse, TransferOfOwnershipAdoptsTheImage) {
    const Bytes image = CPackTestImage().Chunk(kAaaa, 0, Words({9})).Get();
    // The pack file takes over this block and frees it, so it has to come from MEM_ALLOC and is
    // not freed by the test.
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(image.size()),
                                                  MEM_CATEGORY_PACKFILE));
    std::copy(image.begin(), image.end(), block);
    PackFilePtr file(PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP,
                                           uint32_t(image.size()), block));
    EXPECT_EQ(Impl(file)->FileBuffer().data, block);
    uint32_t bytes = 0;
    EXPECT_EQ(file->LockChunk(kAaaa, 0, &bytes), block + 28);
    file->UnlockChunk(kAaaa);
}

TEST(PackFileParse, ZeroByteChunksAreDiscarded) {
    CLogCatcher log;
    PackFilePtr file = Open(CPackTestImage()
                                .Chunk(kAaaa, 1, {})
                                .Chunk(kBbbb, 1, {5}, 0, 12)
                                .Chunk(kCccc, 1, {}, 0, 12)
                                .Get());
    // The message names the chunk by its fourcc as a decimal number, hence to_string.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF),
              (std::vector<std::u16string>{
                  u"PackFile: Discarding zero byte chunk " + TestWiden(std::to_string(kAaaa)),
                  u"PackFile: Discarding zero byte chunk " + TestWiden(std::to_string(kCccc))}));
    EXPECT_EQ(ChunkList(file.get()), std::vector<uint32_t>{kBbbb});
    EXPECT_EQ(file->GetChunkVersion(kAaaa), 0xFFFFFFFFu);
    uint32_t bytes = 99;
    EXPECT_EQ(file->LockChunk(kAaaa, 1, &bytes), nullptr);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(Impl(file)->Bytes(), 12u + 16 + 1);
}

TEST(PackFileParse, AChunkThatDoesNotFitEndsTheParse) {
    const Bytes good = CPackTestImage().Chunk(kAaaa, 1, {1, 2, 3, 4}).Get();
    Bytes truncated = CPackTestImage().Chunk(kAaaa, 1, {1, 2, 3, 4}).Chunk(kBbbb, 1, {5, 6}).Get();
    truncated.pop_back();
    struct Case {
        const char* name;
        Bytes image;
        const char16_t* error;
    };
    // The first case cuts the last byte of B; the others add a damaged B to a good image. With
    // size 8 the chunk has 16 bytes, so a header of 17 cannot fit. With size 5 it has 13, but the
    // table offset would take bytes 12 to 15, three of them beyond the chunk. The extra word
    // behind it shows that the limit is the chunk and not the file.
    const Case cases[] = {
        {"truncated last chunk", truncated,
         u"PackFile: Chunk 'BBBB' passes the end of the file"},
        {"header size 11", CPackTestImage(good).Chunk(kBbbb, 1, {5}, 0, 11).Get(),
         u"PackFile: Chunk 'BBBB' has a bad header size"},
        // Fewer than 4 bytes after the size field: no version or header size.
        {"size 3", CPackTestImage(good).Raw(Words({kBbbb, 3})).Raw({1, 2, 3}).Get(),
         u"PackFile: Chunk 'BBBB' has a bad header size"},
        {"header size above size + 8",
         CPackTestImage(good).Raw(Words({kBbbb, 8})).Raw({1, 0, 17, 0, 0, 0, 0, 0}).Get(),
         u"PackFile: Chunk 'BBBB' has a bad header size"},
        // A 13-byte header whose table offset field would pass the chunk.
        {"header size 13 in a 13-byte chunk",
         CPackTestImage(good).Raw(Words({kBbbb, 5})).Raw({1, 0, 13, 0, 9}).Raw(Words({0})).Get(),
         u"PackFile: Chunk 'BBBB' has a bad header size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        PackFilePtr file = Open(c.image);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.error});
        EXPECT_EQ(ChunkList(file.get()), std::vector<uint32_t>{kAaaa});
        EXPECT_EQ(Locked(file.get(), kAaaa, 1), (Bytes{1, 2, 3, 4}));
        // The chunk read before the bad one is kept whole, and B leaves no trace in the total: the
        // saved image is the good one.
        EXPECT_EQ(SaveBytes(file.get()), good);
    }
}

TEST(PackFileParse, TrailingBytesShorterThanAChunkHeaderAreIgnored) {
    const Bytes good = CPackTestImage().Chunk(kAaaa, 1, {1}).Get();
    CLogCatcher log;
    // Seven bytes cannot hold the 8 bytes of a fourcc and a size, so they count as the end of the
    // file and not as an error.
    PackFilePtr file = Open(CPackTestImage(good).Raw({1, 2, 3, 4, 5, 6, 7}).Get());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(SaveBytes(file.get()), good);
}

TEST(PackFileParse, ALaterChunkOfTheSameFourccReplacesTheData) {
    PackFilePtr file = Open(CPackTestImage()
                                .Chunk(kAaaa, 1, Words({1, 2, 3}))
                                .Chunk(kBbbb, 1, {7})
                                .Chunk(kAaaa, 2, {9, 9})
                                .Get());
    // The second A refills the chunk record of the first, so it keeps the place before B but has
    // version 2 and the new bytes.
    EXPECT_EQ(ChunkList(file.get()), (std::vector<uint32_t>{kAaaa, kBbbb}));
    EXPECT_EQ(file->GetChunkVersion(kAaaa), 2u);
    EXPECT_EQ(Locked(file.get(), kAaaa, 2), (Bytes{9, 9}));
    // Only the kept data counts, so the saved image holds exactly it.
    EXPECT_EQ(Impl(file)->Bytes(), 12u + (16 + 2) + (16 + 1));
    EXPECT_EQ(SaveBytes(file.get()),
              CPackTestImage().Chunk(kAaaa, 2, {9, 9}).Chunk(kBbbb, 1, {7}).Get());
}

TEST(PackFileParse, StrippedFlag) {
    // Flag 1 of the header is kept as PACKFILE_FLAG_STRIPPED and written out again.
    PackFilePtr file = Open(CPackTestImage(kType, 1).Chunk(kAaaa, 0, {1}).Get());
    EXPECT_EQ(Impl(file)->Flags(), uint32_t(PACKFILE_FLAG_STRIPPED));
    EXPECT_EQ(SaveBytes(file.get()), CPackTestImage(kType, 1).Chunk(kAaaa, 0, {1}).Get());
}

TEST(PackFileParse, ImagesThatFailTheHeaderTestAreAssertions) {
    {
        CAssertCatcher catcher;
        const uint8_t data[11] = {};
        PackFilePtr file(PackFileCreateDefault(0, sizeof(data), data));
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"hdr"});
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->IsReady());
        EXPECT_TRUE(ChunkList(file.get()).empty());
    }
    {
        Bytes image = CPackTestImage().Chunk(kAaaa, 0, {1}).Get();
        image[1] = 0;
        CAssertCatcher catcher;
        PackFilePtr file = Open(image);
        EXPECT_EQ(catcher.Texts(),
                  std::vector<std::string>{"hdr->signature == PACKFILE_SIGNATURE"});
        EXPECT_TRUE(ChunkList(file.get()).empty());
        // Parsing stopped before the file type was taken over, so the saved header has type 0.
        EXPECT_EQ(SaveBytes(file.get()), CPackTestImage(0).Get());
    }
    CAssertCatcher catcher;
    // Without bytes or data no pack file is made at all, unlike with a header that fails its test.
    EXPECT_EQ(PackFileCreateDefault(0, 0, "x"), nullptr);
    EXPECT_EQ(PackFileCreateDefault(0, 12, nullptr), nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"bytes", "data"}));
}

// --- Narrowing of 8-byte pointer fields ----------------------------------------------

namespace {

constexpr uint16_t kWide = 4;  // header flag: pointer fields are 8 bytes wide

// Data with two 8-byte pointer fields at 0 and 8 (high halves 0xEEEEEEEE),
// the word 0xAABBCCDD at 16, and the table at 20.
Bytes WideData(int32_t first, int32_t second) {
    // The low half of each wide field is the distance from the field to its target; the high half
    // is ignored, and 0xEEEEEEEE would show up if it were used. The table is a count, 2, followed
    // by the offsets of the fields, 0 and 8.
    return Words({uint32_t(first), 0xEEEEEEEE, uint32_t(second), 0xEEEEEEEE, 0xAABBCCDD, 2, 0, 8});
}

}  // namespace

TEST(PackFileNarrow, FieldsKeepTheirTargets) {
    struct Case {
        int32_t first, second;
        int32_t narrowedFirst, narrowedSecond;
    };
    // Narrowing moves the offsets 0, 8, 16, 20 to 0, 4, 8, 12, and each distance is worked out
    // again from the new places. {16, -8}: the first field reaches 16, now 8, so 8; the second, at
    // 8, reaches 0, which is -4 from its new place 4. {20, 12}: both reach the table, now at 12,
    // which gives 12 and 12 - 4 = 8.
    const Case cases[] = {
        {16, 8, 8, 4},     // both at the word after the fields
        {16, -8, 8, -4},   // the second points back at the first
        {0, 0, 0, 0},      // null stays null
        {8, 12, 4, 8},     // at the second field, and at the table
        {12, 12, 4, 8},    // at the ignored half of the second field
        {20, 12, 12, 8},   // both at the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ", " << c.second);
        PackFilePtr file = Open(CPackTestImage(kType, kWide)
                                    .Chunk(kAaaa, 0, WideData(c.first, c.second), 20)
                                    .Chunk(kBbbb, 0, {1, 2})
                                    .Get());
        const CChunk* chunk = Impl(file)->FindChunk(kAaaa);
        // The narrowed data is a new, shorter copy, so it lies in the chunk's own buffer.
        EXPECT_EQ(chunk->ptr, chunk->buffer.Ptr());
        EXPECT_EQ(chunk->pointerTableOffset, 12u);
        // Two fields lose 4 bytes each: 32 bytes of data become 24, and the total follows.
        EXPECT_EQ(Impl(file)->Bytes(), 12u + (16 + 24) + (16 + 2));
        EXPECT_EQ(Locked(file.get(), kAaaa, 0),
                  Words({uint32_t(c.narrowedFirst), uint32_t(c.narrowedSecond), 0xAABBCCDD, 2, 0,
                         4}));
        EXPECT_EQ(Locked(file.get(), kBbbb, 0), (Bytes{1, 2}));
    }
}

TEST(PackFileNarrow, TheSavedImageIsNarrow) {
    PackFilePtr file = Open(CPackTestImage(kType, kWide)
                                .Chunk(kAaaa, 3, WideData(16, -8), 20)
                                .Chunk(kBbbb, 0, Words({1}))  // no pointers: kept as it is
                                .Get());
    // The wide flag is gone from the header, so the narrowed image is not narrowed a second time
    // when it is read back.
    const Bytes narrow = CPackTestImage()
                             .Chunk(kAaaa, 3, Words({8, uint32_t(-4), 0xAABBCCDD, 2, 0, 4}), 12)
                             .Chunk(kBbbb, 0, Words({1}))
                             .Get();
    EXPECT_EQ(SaveBytes(file.get()), narrow);
    EXPECT_EQ(SaveBytes(Open(narrow).get()), narrow);
}

TEST(PackFileNarrow, BadTablesDropTheChunk) {
    struct Case {
        const char* name;
        Bytes data;
        uint32_t tableOffset;
    };
    // A table is good when it has entries, lies inside the data with all of them, and lists 8-byte
    // fields that ascend without overlapping each other or the table. Offsets 0 and 4 overlap, for
    // the first field takes the bytes up to 8; a field at 12 runs to 20 and so covers a table at
    // 16.
    const Case cases[] = {
        {"empty table", Words({1, 2, 0}), 8},
        {"table outside the data", Words({1, 2, 1, 0}), 16},
        {"entries outside the data", Words({1, 2, 3, 0}), 8},
        {"not ascending", Words({1, 2, 3, 4, 2, 8, 0}), 16},
        {"overlapping fields", Words({1, 2, 3, 4, 2, 0, 4}), 16},
        {"field over the table", Words({1, 2, 3, 4, 1, 12}), 16},
        {"field after the table", Words({1, 2, 1, 12, 5, 6}), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        PackFilePtr file = Open(CPackTestImage(kType, kWide)
                                    .Chunk(kBbbb, 0, {1})
                                    .Chunk(kAaaa, 0, c.data, c.tableOffset)
                                    .Chunk(kCccc, 0, {2})
                                    .Get());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{
                      u"PackFile: Dropping chunk 'AAAA': bad pointer table"});
        // The parse goes on behind a dropped chunk, and the total has no share for it: 12 + 17 +
        // 17 = 46.
        EXPECT_EQ(ChunkList(file.get()), (std::vector<uint32_t>{kBbbb, kCccc}));
        EXPECT_EQ(Impl(file)->Bytes(), 12u + 2 * (16 + 1));
    }
}

// --- Locks ----------------------------------------------------------------------------

TEST(PackFileLock, LocksCountAndCheckThePointerTableOnce) {
    // A pointer at 0 to the word at 8, a null pointer at 4, the table at 12.
    PackFilePtr file = Open(CPackTestImage()
                                .Chunk(kAaaa, 2, Words({8, 0, 0x12345678, 2, 0, 4}), 12)
                                .Chunk(kBbbb, 1, Words({5}))
                                .Get());
    CChunk* a = Impl(file)->FindChunk(kAaaa);
    CChunk* b = Impl(file)->FindChunk(kBbbb);
    uint32_t bytes = 0;
    // The lock hands out the stored bytes, not a copy, and marks the chunk with the raw pointer
    // flag because it has pointers.
    auto* data = static_cast<uint8_t*>(file->LockChunk(kAaaa, 2, &bytes));
    ASSERT_EQ(data, a->ptr);
    EXPECT_EQ(bytes, 24u);
    EXPECT_EQ(a->flags & NPackFile::CHUNK_FLAG_RAW_POINTERS, NPackFile::CHUNK_FLAG_RAW_POINTERS);
    // Both fields are read through the type that records use: 8 at offset 0 reaches the word at 8,
    // and 0 at offset 4 is null rather than a pointer to itself.
    const auto* pointer = reinterpret_cast<const NPackFile::TPackPtr<uint32_t>*>(data);
    EXPECT_EQ(NPackFile::PackReadU32(pointer->Get()), 0x12345678u);
    EXPECT_FALSE(pointer[1]);
    // Locks nest: the count goes to 2 and takes two unlocks to come back to 0.
    EXPECT_EQ(file->LockChunk(kAaaa, 2, &bytes), data);
    EXPECT_EQ(a->readLock, 2u);
    file->UnlockChunk(kAaaa);
    file->UnlockChunk(kAaaa);
    EXPECT_EQ(a->readLock, 0u);
    // Nothing was patched: the stored bytes are unchanged.
    EXPECT_EQ(Bytes(data, data + 24), Words({8, 0, 0x12345678, 2, 0, 4}));

    // Without pointers the flag stays clear.
    EXPECT_NE(file->LockChunk(kBbbb, 1, &bytes), nullptr);
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(b->flags & NPackFile::CHUNK_FLAG_RAW_POINTERS, 0u);
    EXPECT_EQ(b->readLock, 1u);
    file->UnlockChunk(kBbbb);
}

TEST(PackFileLock, MisuseIsAnAssertion) {
    PackFilePtr file = Open(CPackTestImage().Chunk(kAaaa, 2, {1}).Get());
    CAssertCatcher catcher;
    uint32_t bytes = 99;
    // A version other than the stored one gives null and takes no lock, so the unlock after it
    // asserts on a count of 0. The second unlock names a chunk that is not there.
    EXPECT_EQ(file->LockChunk(kAaaa, 3, &bytes), nullptr);
    EXPECT_EQ(bytes, 0u);
    file->UnlockChunk(kAaaa);
    file->UnlockChunk(kBbbb);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"chunk->version == version", "chunk->readLock", "chunk"}));
    EXPECT_EQ(Impl(file)->FindChunk(kAaaa)->readLock, 0u);
}

TEST(PackFileLock, ABadPointerTableMarksTheChunkCorrupt) {
    struct Case {
        const char* name;
        Bytes data;
        uint32_t tableOffset;
    };
    // Targets must lie inside the data: 12 is one past the end of 12 bytes. An entry of 9 puts its
    // 4-byte field at 9 to 12, past the last byte 11. In the last case a count of 2 needs entries
    // up to 16, but the data ends at 12.
    const Case cases[] = {
        {"target past the data", Words({12, 1, 0}), 4},
        {"target before the data", Words({uint32_t(-4), 1, 0}), 4},
        {"entry outside the data", Words({0, 1, 9}), 4},
        {"not ascending", Words({0, 0, 2, 4, 0}), 8},
        {"table outside the data", Words({0}), 4},
        {"count beyond the data", Words({0, 2, 0}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackFilePtr file = Open(CPackTestImage().Chunk(kAaaa, 0, c.data, c.tableOffset).Get());
        CLogCatcher log;
        uint32_t bytes = 99;
        EXPECT_EQ(file->LockChunk(kAaaa, 0, &bytes), nullptr);
        EXPECT_EQ(bytes, 0u);
        // The second lock meets the corrupt flag and fails without a second message.
        EXPECT_EQ(file->LockChunk(kAaaa, 0, &bytes), nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"PackFile: Chunk 'AAAA' has a bad pointer table"});
        const CChunk* chunk = Impl(file)->FindChunk(kAaaa);
        EXPECT_EQ(chunk->flags, uint32_t(NPackFile::CHUNK_FLAG_CORRUPT));
        EXPECT_EQ(chunk->readLock, 0u);
    }
}

TEST(PackFileLock, AnEmptyTableAndTheLastByteAsTargetAreGood) {
    // C has a pointer at 0 with distance 11, which reaches the last of its 12 bytes, and a table
    // of one entry at 4.
    PackFilePtr file = Open(CPackTestImage()
                                .Chunk(kAaaa, 0, Words({0}), 0)
                                .Chunk(kCccc, 0, Words({11, 1, 0}), 4)
                                .Get());
    // A table offset of 0 means no table; the data is one word.
    uint32_t bytes = 0;
    EXPECT_NE(file->LockChunk(kAaaa, 0, &bytes), nullptr);
    EXPECT_NE(file->LockChunk(kCccc, 0, &bytes), nullptr);
    EXPECT_EQ(Impl(file)->FindChunk(kCccc)->flags & NPackFile::CHUNK_FLAG_CORRUPT, 0u);
    // A table with the count 0 passes the lock, though narrowing drops a chunk with such a table.
    PackFilePtr empty = Open(CPackTestImage().Chunk(kAaaa, 0, Words({7, 0}), 4).Get());
    EXPECT_NE(empty->LockChunk(kAaaa, 0, &bytes), nullptr);
}

// --- Alignment -------------------------------------------------------------------------

namespace {

#pragma pack(push, 1)
struct PackAlignTestItem {
    uint32_t a;
    uint32_t b;
};
// Offsets are item pointer 0, value count 4 and value pointer 8; the pointer table of the images
// lists 0 and 8.
struct PackAlignTestRoot {
    NPackFile::TPackPtr<PackAlignTestItem> item;
    NPackFile::TPackArray<uint32_t> values;
};
#pragma pack(pop)

const NPackFile::PackTypeDef kPackAlignItemDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "a", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "b", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "PackAlignTestItem", nullptr, 8},
};
const NPackFile::PackTypeDef kPackAlignRootDef[] = {
    {NPackFile::PACK_TYPE_POINTER, "item", kPackAlignItemDef, 0},
    {NPackFile::PACK_TYPE_ARRAY, "values", NPackFile::PackDefDword, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "PackAlignTestRoot", nullptr, 12},
};
const PackFilterVersion kPackAlignVersions[] = {{kPackAlignRootDef, nullptr, 0}};
// One version, 0, with the layout the images already have, so Filter has no conversion to do and
// rewrites a chunk just for its alignment.
const PackFilter kPackAlignFilter = {kAaaa, 1, kPackAlignVersions};

// Chunk data of a root ({0x11, 0x22} and the values 7, 9) with the item at
// itemAt and the values at valuesAt (both from 12 on), then the pointer
// table.
Bytes PackAlignData(uint32_t itemAt, uint32_t valuesAt) {
    // The pointer field of the values is at 8, hence the distance valuesAt - 8; the item pointer
    // is at 0, so its distance is the offset itself.
    Bytes data = Words({itemAt, 2, valuesAt - 8});
    auto put = [&](uint32_t at, std::initializer_list<uint32_t> words) {
        // Zero bytes fill the gap up to the wanted offset: with itemAt 13 one byte follows the
        // 12-byte root.
        data.resize(std::max<size_t>(data.size(), at));
        const Bytes bytes = Words(words);
        data.insert(data.begin() + at, bytes.begin(), bytes.end());
    };
    put(itemAt, {0x11, 0x22});
    put(valuesAt, {7, 9});
    const Bytes table = Words({2, 0, 8});
    data.insert(data.end(), table.begin(), table.end());
    return data;
}

Bytes PackAlignImage(uint32_t itemAt, uint32_t valuesAt) {
    // The table is the last three words, 12 bytes. For (12, 20) the data is 12 + 8 + 8 + 12 = 40
    // bytes with the table at 28.
    const Bytes data = PackAlignData(itemAt, valuesAt);
    return CPackTestImage().Chunk(kAaaa, 0, data, uint32_t(data.size() - 12)).Get();
}

// The root's records start aligned and hold their values (read as copies,
// so that a failure does not read at an unaligned address).
void ExpectAlignedRecords(const void* data) {
    ASSERT_NE(data, nullptr);
    const auto* root = static_cast<const PackAlignTestRoot*>(data);
    EXPECT_TRUE(NPackFile::PackIsAligned(root));
    const PackAlignTestItem* item = root->item.Get();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(NPackFile::PackIsAligned(item));
    const uint32_t a = item->a;
    const uint32_t b = item->b;
    EXPECT_EQ(a, 0x11u);
    EXPECT_EQ(b, 0x22u);
    const uint32_t count = root->values.Count();
    ASSERT_EQ(count, 2u);
    const uint32_t* values = root->values.Data();
    EXPECT_TRUE(NPackFile::PackIsAligned(values));
    EXPECT_EQ(NPackFile::PackReadU32(values), 7u);
    EXPECT_EQ(NPackFile::PackReadU32(values + 1), 9u);
}

struct SPackAlignCase {
    const char* name;
    uint32_t itemAt;
    uint32_t valuesAt;
    bool relaid;  // the records did not all start aligned
};
const SPackAlignCase kPackAlignCases[] = {
    {"aligned", 12, 20, false},
    {"record at an odd offset", 13, 24, true},
    {"array at an odd offset", 12, 21, true},
    {"array two bytes off", 12, 22, true},
};

}  // namespace

// Filter and the checked lock hand out every record and array at an aligned
// address: a chunk whose image places one elsewhere is written again in its
// own buffer, in the writer's layout (which then needs nothing more).
TEST(PackFileAlign, RecordsAtUnalignedOffsetsAreLaidOutAgain) {
    for (const SPackAlignCase& c : kPackAlignCases) {
        SCOPED_TRACE(c.name);
        const Bytes image = PackAlignImage(c.itemAt, c.valuesAt);
        PackFilePtr filtered = Open(image);
        // Filter returns 1 here for a chunk it wrote again and 0 when the records were aligned
        // already.
        EXPECT_EQ(filtered->Filter(1, &kPackAlignFilter, nullptr), c.relaid ? 1u : 0u);
        // Saved before the lock below, because Save asserts once records with pointers have been
        // locked.
        const Bytes saved = SaveBytes(filtered.get());
        EXPECT_EQ(saved.size(), Impl(filtered)->Bytes());
        EXPECT_EQ(saved == image, !c.relaid);
        PackFilePtr again = Open(saved);
        EXPECT_EQ(again->Filter(1, &kPackAlignFilter, nullptr), 0u);
        uint32_t bytes = 0;
        ExpectAlignedRecords(filtered->LockChunk(kAaaa, 0, &bytes));
        filtered->UnlockChunk(kAaaa);

        PackFilePtr checked = Open(image);
        const void* data = PackFileLockChunkChecked(checked.get(), kAaaa, 0, kPackAlignRootDef);
        ExpectAlignedRecords(data);
        // 28 is where the data lies in the file buffer; a chunk laid out again has moved to its
        // own buffer.
        EXPECT_EQ(data == Impl(checked)->FileBuffer().data + 28, !c.relaid);
        checked->UnlockChunk(kAaaa);
    }
}

// Records in use stay where they lie, so the checked lock of a chunk that
// is locked already cannot lay it out again.
TEST(PackFileAlign, ALockedChunkWithUnalignedRecordsIsNotHandedOut) {
    PackFilePtr file = Open(PackAlignImage(13, 24));
    uint32_t bytes = 0;
    // The plain lock does not look at the alignment of records, so it hands out the item at 13.
    const void* raw = file->LockChunk(kAaaa, 0, &bytes);
    ASSERT_NE(raw, nullptr);
    CLogCatcher log;
    EXPECT_EQ(PackFileLockChunkChecked(file.get(), kAaaa, 0, kPackAlignRootDef), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"PackFile: Chunk 'AAAA' is locked with records at unaligned addresses"});
    // The refused call leaves the first lock alone and adds none.
    EXPECT_EQ(Impl(file)->FindChunk(kAaaa)->readLock, 1u);
    file->UnlockChunk(kAaaa);
    ExpectAlignedRecords(PackFileLockChunkChecked(file.get(), kAaaa, 0, kPackAlignRootDef));
    file->UnlockChunk(kAaaa);
}

// Chunk data starts aligned: data at an unaligned place in the file (after
// a chunk of an odd size) moves to the chunk's own buffer, and gathering the
// chunks after a conversion starts each one aligned.
TEST(PackFileAlign, ChunkDataStartsAligned) {
    // B's data takes 28 to 30, so A's header starts at 31 and its data at 47, which is not
    // aligned.
    const Bytes image = CPackTestImage().Chunk(kBbbb, 0, {1, 2, 3}).Chunk(kAaaa, 0, Words({5})).Get();
    PackFilePtr file = Open(image);
    const CChunk* b = Impl(file)->FindChunk(kBbbb);
    const CChunk* a = Impl(file)->FindChunk(kAaaa);
    EXPECT_EQ(b->ptr, Impl(file)->FileBuffer().data + 28);
    EXPECT_TRUE(NPackFile::PackIsAligned(a->ptr));
    EXPECT_EQ(a->ptr, a->buffer.Ptr());
    EXPECT_EQ(Locked(file.get(), kAaaa, 0), Words({5}));
    EXPECT_EQ(SaveBytes(file.get()), image);

    // A converts from {value} to {value, extra}; B, of three bytes, goes
    // first in the gathered buffer.
    static const NPackFile::PackTypeDef valueDef[] = {
        {NPackFile::PACK_TYPE_DWORD, "value", nullptr, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "PackAlignTestValue", nullptr, 4},
    };
    static const NPackFile::PackTypeDef extraDef[] = {
        {NPackFile::PACK_TYPE_DWORD, "value", nullptr, 0},
        {NPackFile::PACK_TYPE_DWORD, "extra", nullptr, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "PackAlignTestExtra", nullptr, 8},
    };
    const PackFilterVersion versions[] = {{valueDef, nullptr, 0}, {extraDef, nullptr, 0}};
    // Index 0 describes the stored version and index 1 the one to convert to, so A must be locked
    // with version 1 afterwards.
    const PackFilter filter = {kAaaa, 2, versions};
    EXPECT_EQ(file->Filter(1, &filter, nullptr), 1u);
    // The file buffer is now the gathered one, without headers: B, first in the list, starts at
    // its beginning.
    EXPECT_EQ(b->ptr, Impl(file)->FileBuffer().data);
    EXPECT_TRUE(NPackFile::PackIsAligned(a->ptr));
    EXPECT_EQ(Locked(file.get(), kBbbb, 0), (Bytes{1, 2, 3}));
    const Bytes converted = Locked(file.get(), kAaaa, 1);
    // Other bytes may follow the 8 record bytes, so just these are compared; extra, missing from
    // the old layout, became 0.
    ASSERT_GE(converted.size(), 8u);
    EXPECT_EQ(Bytes(converted.begin(), converted.begin() + 8), Words({5, 0}));
}

// --- Removing chunks ------------------------------------------------------------------

TEST(PackFileRemove, MovesTheDataOutOfTheFileBuffer) {
    PackFilePtr file = Open(CPackTestImage()
                                .Chunk(kAaaa, 0, Words({1}))
                                .Chunk(kBbbb, 0, Words({2, 3}))
                                .Chunk(kCccc, 0, Words({4}))
                                .Get());
    // Removal gives the file buffer up, so the data of the remaining chunks moves to their own
    // buffers first.
    file->RemoveChunk(kBbbb);
    EXPECT_EQ(Impl(file)->FileBuffer().data, nullptr);
    EXPECT_EQ(ChunkList(file.get()), (std::vector<uint32_t>{kAaaa, kCccc}));
    const CChunk* a = Impl(file)->FindChunk(kAaaa);
    EXPECT_EQ(a->ptr, a->buffer.Ptr());
    EXPECT_EQ(Locked(file.get(), kCccc, 0), Words({4}));
    EXPECT_EQ(Impl(file)->Bytes(), 12u + 2 * (16 + 4));
    EXPECT_EQ(SaveBytes(file.get()),
              CPackTestImage().Chunk(kAaaa, 0, Words({1})).Chunk(kCccc, 0, Words({4})).Get());
    file->RemoveChunk(kBbbb);  // absent: nothing happens
    EXPECT_EQ(ChunkList(file.get()), (std::vector<uint32_t>{kAaaa, kCccc}));
}

TEST(PackFileRemove, LockedRecordsKeepTheFileBuffer) {
    // With pointers (flag set by the lock), and without pointers while
    // locked or after a lock.
    const Bytes withPointers = Words({4, 0, 1, 0});
    // Four cases: a raw pointer flag, a held lock or just a former lock must each keep the data in
    // place, as a caller may still hold addresses in it.
    for (const bool pointers : {true, false}) {
        for (const bool unlock : {true, false}) {
            SCOPED_TRACE(::testing::Message() << pointers << unlock);
            PackFilePtr file =
                Open(CPackTestImage()
                         .Chunk(kAaaa, 0, pointers ? withPointers : Words({1}), pointers ? 8 : 0)
                         .Chunk(kBbbb, 0, Words({2}))
                         .Get());
            const uint8_t* buffer = Impl(file)->FileBuffer().data;
            uint32_t bytes;
            file->LockChunk(kAaaa, 0, &bytes);
            if (unlock)
                file->UnlockChunk(kAaaa);
            file->RemoveChunk(kBbbb);
            EXPECT_EQ(Impl(file)->FileBuffer().data, buffer);
            EXPECT_EQ(Impl(file)->FindChunk(kAaaa)->ptr, buffer + 28);
            if (!unlock)
                file->UnlockChunk(kAaaa);
        }
    }
}

TEST(PackFileRemove, ALockedChunkStays) {
    PackFilePtr file = Open(CPackTestImage().Chunk(kAaaa, 0, {1}).Get());
    uint32_t bytes;
    file->LockChunk(kAaaa, 0, &bytes);
    {
        CAssertCatcher catcher;
        // Refused while the lock is held; the same call works below once the count is back at 0.
        file->RemoveChunk(kAaaa);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!chunk->readLock"});
    }
    EXPECT_EQ(ChunkList(file.get()), std::vector<uint32_t>{kAaaa});
    file->UnlockChunk(kAaaa);
    file->RemoveChunk(kAaaa);
    EXPECT_TRUE(ChunkList(file.get()).empty());
    EXPECT_EQ(SaveBytes(file.get()), CPackTestImage().Get());
}

// --- Empty pack files, references and memory ------------------------------------------

TEST(PackFileCreate, EmptyPackFiles) {
    PackFilePtr file(PackFileCreateEmpty(kType));
    EXPECT_TRUE(file->IsReady());
    EXPECT_EQ(file->GetFileType(), kType);
    // The 12-byte header is counted from the start, so Save has room for it even without chunks.
    EXPECT_EQ(Impl(file)->Bytes(), 12u);
    EXPECT_EQ(Impl(file)->Flags(), 0u);
    EXPECT_EQ(Impl(file)->FileBuffer().data, nullptr);
    EXPECT_TRUE(ChunkList(file.get()).empty());
    EXPECT_EQ(SaveBytes(file.get()), CPackTestImage().Get());

    // Platforms 4 and 5 write big-endian headers.
    for (const uint32_t platform : {4u, 5u}) {
        PackFilePtr bigEndian(PackFileCreateEmpty(kType, platform));
        // 0x46, 0x50 is the signature reversed, 'F', 'P', and the type 't', 'e', 's', 't' reads
        // 't', 's', 'e', 't'.
        EXPECT_EQ(SaveBytes(bigEndian.get()),
                  (Bytes{0x46, 0x50, 0, 0, 0, 0, 0, 12, 't', 's', 'e', 't'}));
    }
    PackFilePtr other(PackFileCreateEmpty(kType, MEM_ARENA_TEMP, MEM_CATEGORY_PACKFILE));
    EXPECT_EQ(SaveBytes(other.get()), CPackTestImage().Get());
}

TEST(PackFileCreate, SaveAppendsToTheArray) {
    PackFilePtr file = Open(CPackTestImage().Chunk(kAaaa, 0, {1}).Get());
    TFArray<uint8_t> out;
    out.Add(0xAB);
    // Save adds behind what the array holds: 1 + 12 + 16 + 1 = 30 bytes in the end.
    file->Save(&out);
    Bytes expected{0xAB};
    const Bytes image = CPackTestImage().Chunk(kAaaa, 0, {1}).Get();
    expected.insert(expected.end(), image.begin(), image.end());
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);

    CAssertCatcher catcher;
    file->Save(nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"buffer"});
}

TEST(PackFileCreate, ReferenceCount) {
    IPackFile* file = PackFileCreateEmpty(kType);
    // The creator starts with one reference, and the object may not be used after the last
    // Release.
    EXPECT_EQ(file->GetRefCount(), 1u);
    file->AddRef();
    EXPECT_EQ(file->GetRefCount(), 2u);
    file->Release();
    EXPECT_EQ(file->GetRefCount(), 1u);
    file->Release();
}

TEST(PackFileCreate, ReleaseFreesEverything) {
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_TEMP);
    // The image is chosen to need several blocks: A is narrowed into its own buffer, and removing
    // B moves C's data out of the file buffer.
    const Bytes image = CPackTestImage(kType, kWide)
                            .Chunk(kAaaa, 0, WideData(16, 8), 20)
                            .Chunk(kBbbb, 0, {1})
                            .Chunk(kCccc, 0, {2})
                            .Get();
    IPackFile* file = PackFileCreate(0, uint32_t(image.size()), image.data(), MEM_ARENA_TEMP,
                                     MEM_CATEGORY_PACKFILE);
    file->RemoveChunk(kBbbb);
    EXPECT_GT(TestArenaLiveBlocks(MEM_ARENA_TEMP), before);
    file->Release();
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TEMP), before);
}
