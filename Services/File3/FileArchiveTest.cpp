/*
 * Runs the archive layer against real files in a temporary folder: writes, links, deletes, opens
 * and reads. Most tests queue work on a writable archive, poll until it is idle, and only then
 * read the stored bytes straight from the disk, where CRC words, header and payload are checked
 * apart from the layer's own read path. Others release the archive and open it again to see what
 * was committed, or read through the archive while writes are in flight. Releasing comes before
 * reopening, because an archive still closing its file refuses to share it; the fixture's open
 * retries until that has passed.
 */
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileArchiveTestUtil.h"

#include "Services/Compress/CmpApi.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace FileArchiveTestUtil;

namespace {

// Gives the shared fixture the suite name under which these tests are reported.
class FileArchive : public CArchiveFolder {};

// Replaces what the file held before. The stream is a temporary, so it is flushed and closed
// before the function returns and the archive can open the path at once.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The user data folder, where corruption reports go, for one test.
class CUserDataFolder {
public:
    // The old path has to be saved before the new one is set, since the destructor puts it back.
    explicit CUserDataFolder(const std::filesystem::path& folder) {
        PlatformGetUserDataPath(ENV_MAX_PATH, m_old);
        EXPECT_TRUE(PlatformSetUserDataPath(TestWiden(folder.string()).c_str()));
    }
    ~CUserDataFolder() { PlatformSetUserDataPath(m_old); }

private:
    char16_t m_old[ENV_MAX_PATH];
};

// Data whose compressed form is exactly `saving` bytes shorter than itself.
std::vector<uint8_t> DataSaving(unsigned saving) {
    // Searches by trial: a run of equal bytes at the front of noise is what compresses, and its
    // length and the total size are varied until the difference is exact. For a saving of 7, 300
    // bytes would have to pack into 293. The run stays below 200 and the total starts at 300, so
    // the fill never passes the end.
    for (unsigned bytes = 300; bytes < 3000; ++bytes) {
        for (unsigned repeated = 8; repeated < 200; repeated += 4) {
            std::vector<uint8_t> data = Noise(bytes, bytes);
            std::fill(data.begin(), data.begin() + repeated, uint8_t('r'));
            std::vector<uint8_t> packed(bytes);
            unsigned packedBytes = 0;
            CmpCompress(packed.data(), &packedBytes, data.data(), bytes, nullptr, 0, 0);
            if (packedBytes + saving == bytes)
                return data;
        }
    }
    // No size matched. Callers must check for the empty result before they use it.
    return {};
}

}  // namespace

TEST_F(FileArchive, PlainFilesAreStoredWithCrcWords) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    // The sizes around 65532 sit on the edge of a block; 200000 takes four blocks, 200016 bytes
    // when framed.
    const uint32_t sizes[] = {0, 1, 65532, 65533, 200000};
    // The index is also the noise seed, so the contents can be rebuilt for the comparison below.
    // Ids start at 1 because 0 is not a valid file id. The noise vector is gone when each
    // statement ends, before the wait.
    for (uint32_t i = 0; i < 5; ++i)
        archive->WriteFileCompressed(i + 1, 0, sizes[i], Noise(sizes[i], i).data(),
                                     ARCHIVE_WRITE_STORE, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::optional<StoredFile> stored = ReadStored(archive, m_path, i + 1);
        ASSERT_TRUE(stored);
        EXPECT_EQ(0u, stored->extraBytes);
        EXPECT_EQ(ArchiveFramedSize(sizes[i]), stored->bytes.size());
        EXPECT_EQ(Frame(Noise(sizes[i], i)), stored->bytes);
        // Starts nonzero so that the empty file's size of 0 must really be written.
        uint32_t size = 0xFFFF;
        EXPECT_TRUE(archive->GetFileSize(i + 1, 0, &size));
        EXPECT_EQ(sizes[i], size);
    }
    // The empty file is one CRC word of 0.
    EXPECT_EQ(std::vector<uint8_t>(4, 0), ReadStored(archive, m_path, 1)->bytes);
    archive->Release();
}

// The size of a file whose write is still going to the disk waits for it.
TEST_F(FileArchive, SizeOfAFileBeingWrittenWaitsForTheWrite) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    const std::vector<uint8_t> text = Text(4000000, 2);
    // The size is asked for right after the write, with no wait for idle between them; eight large
    // files repeat the race.
    for (uint32_t id = 1; id <= 8; ++id) {
        SCOPED_TRACE(id);
        archive->WriteFileCompressed(id, 0, uint32_t(text.size()), text.data(), 0, nullptr);
        uint32_t size = 0;
        EXPECT_TRUE(archive->GetFileSize(id, 0, &size));
        EXPECT_EQ(text.size(), size);
    }
    ASSERT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileArchive, CompressedFilesCarryTheSizeHeader) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    const std::vector<uint8_t> text = Text(300000, 1);
    archive->WriteFileCompressed(7, 3, uint32_t(text.size()), text.data(), 0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));

    const std::optional<StoredFile> stored = ReadStored(archive, m_path, 7, 3);
    ASSERT_TRUE(stored);
    EXPECT_EQ(8u, stored->extraBytes);
    // The header can be cut from the stored bytes without unframing, since it opens the first
    // block and the block's CRC word comes at its end.
    const std::vector<uint8_t> header(stored->bytes.begin(), stored->bytes.begin() + 8);
    // One 8-byte record with tag 0x8001, then the decompressed size: 300000 is 0x000493E0, lowest
    // byte first.
    EXPECT_EQ((std::vector<uint8_t>{8, 0, 0x01, 0x80, 0xE0, 0x93, 0x04, 0x00}), header);
    EXPECT_LT(stored->bytes.size(), text.size() / 2);
    EXPECT_EQ(text, Contents(*stored));
    uint32_t size = 0;
    EXPECT_TRUE(archive->GetFileSize(7, 3, &size));
    EXPECT_EQ(300000u, size);
    archive->Release();
}

TEST_F(FileArchive, CompressedOnlyWhenEightBytesAreSaved) {
    const std::vector<uint8_t> seven = DataSaving(7);
    const std::vector<uint8_t> eight = DataSaving(8);
    // An empty vector means that the search found no such data, and the rest of the test would
    // prove nothing.
    ASSERT_FALSE(seven.empty());
    ASSERT_FALSE(eight.empty());
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    archive->WriteFileCompressed(1, 0, uint32_t(seven.size()), seven.data(), 0, nullptr);
    archive->WriteFileCompressed(2, 0, uint32_t(eight.size()), eight.data(), 0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    const std::optional<StoredFile> plain = ReadStored(archive, m_path, 1);
    const std::optional<StoredFile> packed = ReadStored(archive, m_path, 2);
    ASSERT_TRUE(plain && packed);
    // With 7 bytes saved, the 8-byte header would make the file one byte longer than its plain
    // form, so it is stored plain.
    EXPECT_EQ(0u, plain->extraBytes);
    EXPECT_EQ(Frame(seven), plain->bytes);
    EXPECT_EQ(8u, packed->extraBytes);
    // Saving 8 bytes pays exactly for the 8-byte header: the stored size equals the plain one, and
    // the file is still compressed.
    EXPECT_EQ(ArchiveFramedSize(uint32_t(eight.size())), packed->bytes.size());
    EXPECT_EQ(eight, Contents(*packed));
    archive->Release();
}

TEST_F(FileArchive, PackedAndRawWrites) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    const std::vector<uint8_t> text = Text(5000, 2);
    std::vector<uint8_t> packed(text.size());
    unsigned packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, text.data(), unsigned(text.size()), nullptr, 0, 0);
    packed.resize(packedBytes);
    // The data is already compressed, so the caller passes both sizes. The layer adds the size
    // header itself, which is why 8 extra bytes are expected below.
    archive->WriteFilePacked(1, 0, packedBytes, packed.data(), 5000, 0, nullptr);
    // Not smaller than its decompressed size: stored plain, no header.
    archive->WriteFilePacked(2, 0, 5000, text.data(), 5000, 0, nullptr);
    // Stored bytes go in as they are, with the caller's header length.
    std::vector<uint8_t> header = {6, 0, 0x05, 0x00, 1, 2, 8, 0, 0x01, 0x80, 0x88, 0x13, 0, 0};
    // The header is 14 bytes: an optional record of 6, then the size record of 8, whose 0x1388 is
    // 5000. The packed payload follows it directly.
    std::vector<uint8_t> content = header;
    content.insert(content.end(), packed.begin(), packed.end());
    const std::vector<uint8_t> raw = Frame(content);
    // A raw write takes bytes that are framed already, so the CRC words must be in place before
    // the call.
    archive->WriteFileRaw(3, 1, raw.data(), uint32_t(raw.size()), uint32_t(header.size()));
    ASSERT_TRUE(WaitIdle(archive));

    const std::optional<StoredFile> one = ReadStored(archive, m_path, 1);
    const std::optional<StoredFile> two = ReadStored(archive, m_path, 2);
    const std::optional<StoredFile> three = ReadStored(archive, m_path, 3, 1);
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(8u, one->extraBytes);
    EXPECT_EQ(text, Contents(*one));
    EXPECT_EQ(0u, two->extraBytes);
    EXPECT_EQ(Frame(text), two->bytes);
    EXPECT_EQ(header.size(), three->extraBytes);
    EXPECT_EQ(raw, three->bytes);
    // The optional record is skipped by its size.
    uint32_t size = 0;
    EXPECT_TRUE(archive->GetFileSize(3, 1, &size));
    EXPECT_EQ(5000u, size);
    archive->Release();
}

TEST_F(FileArchive, SwappedWriteSwapsHeaderAndCrcWords) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    const std::vector<uint8_t> text = Text(4000, 3);
    archive->WriteFileCompressed(1, 0, uint32_t(text.size()), text.data(), ARCHIVE_WRITE_SWAPPED,
                                 nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    const std::optional<StoredFile> stored = ReadStored(archive, m_path, 1);
    ASSERT_TRUE(stored);
    const std::vector<uint8_t>& bytes = stored->bytes;
    // Reading the swapped fields low byte first gives them reversed: size 8 appears as 0x0800 and
    // tag 0x8001 as 0x0180.
    EXPECT_EQ(0x0800, bytes[0] | bytes[1] << 8);
    EXPECT_EQ(0x0180, bytes[2] | bytes[3] << 8);
    EXPECT_EQ(4000u, uint32_t(bytes[7] | bytes[6] << 8 | bytes[5] << 16 | bytes[4] << 24));
    // The text packs into a single block, so the only CRC word is the last 4 bytes. It covers the
    // header as swapped, and is itself stored high byte first.
    const size_t run = bytes.size() - 4;
    EXPECT_EQ(__builtin_bswap32(CrcCompute32C(0, bytes.data(), run)), LoadU32(&bytes[run]));
    // This client reads only the native order.
    uint32_t size;
    // Read in native order, the record size is 2048, far past the 8-byte header, so the header is
    // refused.
    EXPECT_FALSE(archive->GetFileSize(1, 0, &size));
    archive->Release();
}

TEST_F(FileArchive, GetFileSizeFailsOnAnInvalidHeader) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    // Tag 0x8003 is unknown and has its top bit set, so the reader may not skip it.
    const std::vector<uint8_t> required = Frame({8, 0, 0x03, 0x80, 1, 0, 0, 0, 'x'});
    archive->WriteFileRaw(1, 0, required.data(), uint32_t(required.size()), 8);
    // A record that is only its head: valid, but it carries no size.
    const std::vector<uint8_t> headOnly = Frame({4, 0, 0x05, 0x00, 'a', 'b'});
    archive->WriteFileRaw(2, 0, headOnly.data(), uint32_t(headOnly.size()), 4);
    // A header that takes the place of the CRC word.
    const std::vector<uint8_t> noCrc = {8, 0, 0x01, 0x80, 1, 0, 0, 0};
    // Of 8 stored bytes only 4 can be content beside a CRC word, yet the header length claims all
    // 8.
    archive->WriteFileRaw(4, 0, noCrc.data(), uint32_t(noCrc.size()), 8);
    ASSERT_TRUE(WaitIdle(archive));
    // Starts at 1 so that the check for 0 shows that a failing call clears the result.
    uint32_t size = 1;
    EXPECT_FALSE(archive->GetFileSize(4, 0, &size));
    EXPECT_FALSE(archive->GetFileSize(1, 0, &size));
    EXPECT_EQ(0u, size);
    // A valid header without a size: the plain payload's size.
    EXPECT_TRUE(archive->GetFileSize(2, 0, &size));
    // Six content bytes less the 4-byte header.
    EXPECT_EQ(2u, size);
    // File 3 was never written.
    EXPECT_FALSE(archive->GetFileSize(3, 0, &size));
    archive->Release();
}

TEST_F(FileArchive, OpenFileByFlags) {
    IArchive* archive = Open(FILE_OPEN_WRITE | FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    archive->WriteFileCompressed(5, 0, 3, "abc", 0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    // Starts true so that the call must clear it.
    bool started = true;
    // With no access flags the result follows whether the file exists: 6 was never written, 5 was.
    EXPECT_FALSE(archive->OpenFile(6, 0, 0, &started));
    EXPECT_FALSE(started);
    EXPECT_TRUE(archive->OpenFile(5, 0, 0, &started));
    EXPECT_FALSE(started);
    // Write only: at once, without touching the container.
    EXPECT_TRUE(archive->OpenFile(6, 0, FILE_OPEN_WRITE, &started));
    EXPECT_FALSE(started);
    // Opening for writing alone creates nothing; a file appears only with a write.
    EXPECT_EQ(0u, archive->HasFile(6, 0));
    EXPECT_TRUE(archive->IsIdle());
    archive->Release();
}

TEST_F(FileArchive, HandleWriteOpensTheFileUntilClosed) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    bool started = false;
    // Passing a handle flag, where other tests pass null, makes the write leave the file open.
    archive->WriteFileCompressed(9, 0, 3, "one", 0, &started);
    EXPECT_TRUE(started);
    archive->WriteFileCompressed(9, 0, 3, "two", 0, &started);
    EXPECT_TRUE(started);
    // One open for the handle, however many writes.
    EXPECT_EQ(1u, Impl(archive)->m_openCount);
    // A raw write of a file that is open is misuse and writes nothing.
    {
        // The catcher lives only in this block, so it does not take in asserts raised later in the
        // test.
        CAssertCatcher catcher;
        const std::vector<uint8_t> raw = Frame({'r'});
        archive->WriteFileRaw(9, 0, raw.data(), uint32_t(raw.size()), 0);
        EXPECT_TRUE(catcher.Saw("!file"));
    }
    // The open file must keep the archive busy by itself; otherwise this check would depend on
    // whether the two writes had finished.
    EXPECT_FALSE(archive->IsIdle());
    archive->CloseFile(9, 0, &started);
    EXPECT_FALSE(started);
    // The writes hold no reference once they are done.
    ASSERT_TRUE(WaitOnlyReference(archive));
    // Both writes went to the same stream, and the later one wins.
    EXPECT_EQ((std::vector<uint8_t>{'t', 'w', 'o'}), ReadContents(archive, m_path, 9));
    archive->Release();
}

TEST_F(FileArchive, LinksAndDeletes) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    archive->WriteFileCompressed(3, 0, 4, "data", 0, nullptr);
    // The second link is made through the first, so 3, 7 and 12 all name one file. Linking to 99
    // fails because there is no such file.
    EXPECT_TRUE(archive->CreateHardLink(12, 3));
    EXPECT_TRUE(archive->CreateHardLink(7, 12));
    EXPECT_FALSE(archive->CreateHardLink(8, 99));
    uint32_t lowest = 0;
    uint32_t highest = 0;
    EXPECT_TRUE(archive->FindHardLinks(7, &lowest, &highest));
    EXPECT_EQ(3u, lowest);
    EXPECT_EQ(12u, highest);
    // Removes one name only: the contents stay reachable through 7 and 12, and a second delete
    // finds nothing.
    EXPECT_TRUE(archive->DeleteFile(3));
    EXPECT_FALSE(archive->DeleteFile(3));
    EXPECT_FALSE(archive->FindHardLinks(3, &lowest, &highest));
    EXPECT_NE(0u, archive->HasFile(12, 0));
    // Has to be checked before the wait, because going idle includes the commit of the change.
    EXPECT_TRUE(Impl(archive)->m_dirty);
    ASSERT_TRUE(WaitIdle(archive));
    TFArray<ArchiveStreamRecord> records;
    archive->GetFileTable(&records);
    // Linked ids share one table record. With 3 gone, its lowest id is 7 and its highest 12.
    ASSERT_EQ(1u, records.Count());
    EXPECT_EQ(7u, records[0].baseId);
    EXPECT_EQ(12u, records[0].fileId);
    archive->Release();
}

TEST_F(FileArchive, ReopenedArchiveHoldsTheCommittedFiles) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    const uint64_t created = archive->GetFileTime();
    EXPECT_NE(0u, created);
    // Odd ids hold compressible text and even ids noise, spread over streams 0 to 2. Sizes run
    // from 7000 to 140000, so from id 10 on the contents are larger than one block.
    for (uint32_t id = 1; id <= 20; ++id) {
        const std::vector<uint8_t> data = id % 2 ? Text(id * 7000, id) : Noise(id * 7000, id);
        archive->WriteFileCompressed(id, uint8_t(id % 3), uint32_t(data.size()), data.data(), 0,
                                     nullptr);
    }
    ASSERT_TRUE(WaitIdle(archive));
    archive->Release();

    unsigned error = 99;
    // The error starts at 99 so that success must be written, not just left alone.
    archive = Open(FILE_OPEN_READ, &error);
    ASSERT_TRUE(archive);
    EXPECT_EQ(FILE_SUCCESS, error);
    EXPECT_EQ(unsigned(FILE_OPEN_READ), archive->GetFlags());
    for (uint32_t id = 1; id <= 20; ++id) {
        SCOPED_TRACE(id);
        // Rebuilt from the same id and seed, so nothing has to be kept from the writing pass.
        const std::vector<uint8_t> data = id % 2 ? Text(id * 7000, id) : Noise(id * 7000, id);
        uint32_t size = 0;
        EXPECT_TRUE(archive->GetFileSize(id, uint8_t(id % 3), &size));
        EXPECT_EQ(data.size(), size);
        EXPECT_EQ(data, ReadContents(archive, m_path, id, uint8_t(id % 3)));
    }
    EXPECT_TRUE(archive->IsIdle());
    archive->Release();
}

TEST_F(FileArchive, ReadOnlyArchiveRefusesChanges) {
    IArchive* writer = Open(FILE_OPEN_WRITE);
    // A read-only open needs an existing archive, so the empty one must be on the disk before the
    // writer lets go.
    ASSERT_TRUE(writer && WaitIdle(writer));
    writer->Release();
    unsigned error = 0;
    IArchive* archive = Open(FILE_OPEN_READ, &error);
    ASSERT_TRUE(archive) << error;
    CAssertCatcher catcher;
    archive->WriteFileCompressed(1, 0, 1, "x", 0, nullptr);
    // The write has no result to check, so the failed condition's text is what shows the refusal.
    EXPECT_TRUE(catcher.Saw("m_flags & FILE_OPEN_WRITE"));
    EXPECT_FALSE(archive->DeleteFile(1));
    EXPECT_FALSE(archive->CreateHardLink(2, 1));
    bool started = false;
    EXPECT_FALSE(archive->OpenFile(1, 0, FILE_OPEN_WRITE, &started));
    // The condition fails when the caller asks for an access bit that the archive was not opened
    // with, here writing.
    EXPECT_TRUE(catcher.Saw("!(~m_flags & access)"));
    EXPECT_EQ(0u, archive->HasFile(1, 0));
    EXPECT_TRUE(archive->IsIdle());
    archive->Release();
}

TEST_F(FileArchive, ZeroFileIdIsMisuse) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    CAssertCatcher catcher;
    archive->WriteFileCompressed(0, 0, 1, "x", 0, nullptr);
    uint32_t size;
    EXPECT_FALSE(archive->GetFileSize(0, 0, &size));
    EXPECT_TRUE(catcher.Saw("fileId"));
    ASSERT_TRUE(WaitIdle(archive));
    // The table is read once idle, to show that the refused write left no record under id 0.
    TFArray<ArchiveStreamRecord> records;
    archive->GetFileTable(&records);
    EXPECT_EQ(0u, records.Count());
    archive->Release();
}

TEST_F(FileArchive, OpenErrors) {
    unsigned error = 0;
    EXPECT_FALSE(Open(FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
    // A failed read-only open must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(m_path));

    const std::string longName(300, 'n');
    // Calls the layer directly, because the fixture's open uses its own fixed path.
    EXPECT_FALSE(ArchiveOpen(TestWiden(longName).c_str(), kProgramId, FILE_OPEN_READ, &error, nullptr,
                             nullptr, 1));
    EXPECT_EQ(FILE_ERROR_BAD_PATH, error);

    // A file-id path names a file inside the default archive, not an archive.
    {
        CAssertCatcher catcher;
        const char16_t fileIdPath[] = {0x100, 0x100, 0};
        EXPECT_FALSE(ArchiveOpen(fileIdPath, kProgramId, FILE_OPEN_READ, &error, nullptr,
                                 nullptr, 1));
        EXPECT_TRUE(catcher.Saw("!ExtractArchiveFileId(path, NULL)"));
        EXPECT_EQ(FILE_ERROR_BAD_PATH, error);
    }

    // Not an archive: a read-only open fails and leaves the file alone.
    const std::vector<uint8_t> junk = Noise(1000, 5);
    WriteBytes(m_path, junk);
    EXPECT_FALSE(Open(FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_ARCHIVE_OPEN, error);
    // The bytes are compared in full, so any attempt to repair or convert the file would show.
    EXPECT_EQ(junk, ReadFileBytes(m_path));
}

TEST_F(FileArchive, WritableOpenKeepsANonArchiveFileAside) {
    const std::vector<uint8_t> junk = Noise(100000, 6);
    // The second round finds the first kept file still there, so the name gets a number and the
    // earlier copy is not overwritten.
    for (const char* aside : {"Test.dat.bad", "Test.dat.bad1"}) {
        SCOPED_TRACE(aside);
        WriteBytes(m_path, junk);
        unsigned error = 99;
        // Must exist before the open, which is when the line is logged.
        CLogCatcher log;
        IArchive* archive = Open(FILE_OPEN_WRITE, &error);
        ASSERT_TRUE(archive);
        EXPECT_EQ(FILE_SUCCESS, error);
        const std::string line = "Archive '" + m_path.string() +
                                 "' is not usable; it was kept as '" + (m_root / aside).string() +
                                 "'";
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, TestWiden(line)));
        archive->WriteFileCompressed(1, 0, 5, "fresh", 0, nullptr);
        ASSERT_TRUE(WaitIdle(archive));
        archive->Release();
        // The kept file holds the old bytes unchanged, although a new archive now stands at the
        // original path.
        EXPECT_EQ(junk, ReadFileBytes(m_root / aside));

        archive = Open(FILE_OPEN_READ);
        ASSERT_TRUE(archive);
        EXPECT_EQ((std::vector<uint8_t>{'f', 'r', 'e', 's', 'h'}),
                  ReadContents(archive, m_path, 1));
        archive->Release();
    }
}

TEST_F(FileArchive, EmptyFileBecomesAnArchiveInPlace) {
    WriteBytes(m_path, {});
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(WaitIdle(archive));
    archive->Release();
    // A file of no bytes holds nothing worth keeping, so unlike the junk above it is not moved
    // aside.
    EXPECT_FALSE(std::filesystem::exists(m_root / "Test.dat.bad"));
    // The read-only open succeeds only on a real archive, which shows that the empty file was
    // turned into one.
    archive = Open(FILE_OPEN_READ);
    EXPECT_TRUE(archive);
    if (archive)
        archive->Release();
}

TEST_F(FileArchive, ArchiveLivesUntilItsWritesComplete) {
    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    // Lets the new archive's own first commit finish, so that the write below is the only work
    // left at the release.
    ASSERT_TRUE(WaitIdle(archive));
    const std::vector<uint8_t> data = Noise(1 << 20, 9);
    archive->WriteFileCompressed(1, 0, uint32_t(data.size()), data.data(), 0, nullptr);
    // The opener's reference goes first; the writes and the commit hold theirs.
    archive->Release();

    // The reader's open waits until the released archive has closed its file,
    // which it does only after the commit.
    IArchive* reader = Open(FILE_OPEN_READ);
    ASSERT_TRUE(reader);
    EXPECT_NE(0u, reader->HasFile(1, 0));
    EXPECT_EQ(data, ReadContents(reader, m_path, 1));
    reader->Release();
}

TEST_F(FileArchive, WrittenFilesReadBackThroughTheArchive) {
    IArchive* archive = Open(FILE_OPEN_WRITE | FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    struct Case {
        uint32_t id;
        std::vector<uint8_t> data;
        unsigned flags;
    };
    // Covers both storage forms at the block edge: an empty file, plain data that fills one block
    // or spills a byte into a second, compressed text of one block and of several, and noise that
    // may be compressed but gains nothing from it.
    const Case cases[] = {
        {1, {}, 0},
        {2, Noise(65532, 2), ARCHIVE_WRITE_STORE},
        {3, Noise(65533, 3), ARCHIVE_WRITE_STORE},
        {4, Text(65532, 4), 0},
        {5, Text(400000, 5), 0},
        {6, Noise(200000, 6), 0},
    };
    // All the writes are queued before the first read, so the reads meet them in flight.
    for (const Case& c : cases)
        archive->WriteFileCompressed(c.id, 0, uint32_t(c.data.size()), c.data.data(), c.flags,
                                     nullptr);
    // Reads wait for the writes in flight.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.data, ReadThroughArchive(archive, c.id));
    }
    ASSERT_TRUE(WaitIdle(archive));
    archive->Release();

    // The second pass reads through a new archive object, so the contents must come from the disk.
    archive = Open(FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.data, ReadThroughArchive(archive, c.id));
    }
    archive->Release();
}

TEST_F(FileArchive, DamagedBlockIsReportedAndReadsAsCorrupt) {
    // Sends the log and the block dump into the test's own folder. The old path is restored when
    // the test body ends, before the folder is removed.
    CUserDataFolder reports(m_root);

    IArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    const std::vector<uint8_t> data = Noise(100000, 4);
    archive->WriteFileCompressed(4, 0, uint32_t(data.size()), data.data(), ARCHIVE_WRITE_STORE,
                                 nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    uint32_t mftIndex, storedBytes, extra;
    uint64_t offset;
    {
        // The container is shared state and is read under the layer's lock; the scope gives it up
        // before the release below.
        CCritSectScope lock(FileArchiveLock());
        ASSERT_TRUE(ArchiveGetStreamInfo(Impl(archive)->m_container, 4, 0, &mftIndex, &storedBytes,
                                         &extra, &offset));
    }
    archive->Release();
    // 100000 bytes in two blocks, each with a 4-byte CRC word. The offsets used below rest on this
    // size.
    ASSERT_EQ(100008u, storedBytes);

    // One byte of the second block changes on the disk.
    std::vector<uint8_t> image = ReadFileBytes(m_path);
    // Flips one bit, which a CRC always detects. The second block starts 65536 bytes into the file
    // and is 34472 long.
    image[offset + 65536 + 10] ^= 0x40;
    WriteBytes(m_path, image);
    const std::vector<uint8_t> block(image.begin() + std::ptrdiff_t(offset) + 65536,
                                     image.begin() + std::ptrdiff_t(offset) + 100008);

    archive = Open(FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    // Empty because the read reported a failure; damaged bytes are not handed back as contents.
    EXPECT_FALSE(ReadThroughArchive(archive, 4));
    archive->Release();

    const std::vector<uint8_t> log = ReadFileBytes(m_root / "CorruptArchive.log");
    const std::string text(log.begin(), log.end());
    unsigned xid = 0;
    // The id in the last field is not known beforehand, so it is picked out of the text first. The
    // block offset in the report is where the damaged block ends: 65536 + 34472 = 100008.
    ASSERT_EQ(1, std::sscanf(text.c_str(),
                             "Reason: 1\r\nFileId: 0x00000004 (0)\r\nTotalBytes: 100008\r\n"
                             "BlockOffset: 100008\r\nBlockBytes: 34472\r\nDecodeOffset: 0\r\n"
                             "DecodeBytes: 0\r\nXid: 2-0x%08x\r\n\r\n",
                             &xid))
        << text;
    // The scan treats any white space alike and checks nothing after the number, so the report is
    // built again with the id found and compared exactly.
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "Reason: 1\r\nFileId: 0x00000004 (0)\r\nTotalBytes: 100008\r\n"
                  "BlockOffset: 100008\r\nBlockBytes: 34472\r\nDecodeOffset: 0\r\n"
                  "DecodeBytes: 0\r\nXid: 2-0x%08x\r\n\r\n",
                  xid);
    EXPECT_EQ(expected, text);
    char dump[32];
    std::snprintf(dump, sizeof dump, "Corrupt-%08x.dat", xid);
    // The dump is named by the same id and holds the whole block as read, with the changed byte
    // and its CRC word.
    EXPECT_EQ(block, ReadFileBytes(m_root / dump));
}
