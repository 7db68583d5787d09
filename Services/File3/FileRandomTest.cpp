/*
 * Exercises random-access reads of stored archive files end to end, against a real archive file in
 * a folder made for each test. A test writes its files, opens a handle on one of them, seeks and
 * reads into a buffer or a collecting callback, then closes the handle before it lets the archive
 * go. Much of the arithmetic rests on stored blocks of 65,536 bytes that carry 65,532 bytes of
 * contents and a CRC word. Error codes are compared as plain numbers. Where a call is meant to
 * assert, a catcher in an inner scope collects the assertion texts.
 */
#include "Services/File3/FileRandom.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

using namespace FileReadTestUtil;

namespace {

class FileRandom : public CReadFolder {
protected:
    // Opens stream 0 of the file for reading. The handle holds an archive reference until its
    // close operation is released, so a test that opens one must also close it.
    IFileRandomAccess* OpenRandom(IArchive* archive, uint32_t fileId, uint32_t* size = nullptr,
                                  unsigned* error = nullptr) {
        // These receive the results a caller did not ask for, so the open call gets real addresses
        // either way.
        uint32_t ignoredSize;
        unsigned ignoredError;
        return archive->OpenRandomAccess(fileId, 0, FILE_OPEN_READ, size ? size : &ignoredSize,
                                         error ? error : &ignoredError);
    }
};

}  // namespace

TEST_F(FileRandom, WholeFilesReadWithoutCrcWords) {
    // Sizes on both sides of the block limits: 65,532 contents bytes fill one block and 131,064
    // fill two, so 65,533 and 131,065 each need one more block for a single byte.
    const uint32_t sizes[] = {0, 1, 65531, 65532, 65533, 131064, 131065, 200000};
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (uint32_t i = 0; i < std::size(sizes); ++i)
        files.push_back({i + 1, Noise(sizes[i], i)});
    IArchive* archive = OpenWith(files, true);
    ASSERT_TRUE(archive);
    for (const auto& [fileId, contents] : files) {
        SCOPED_TRACE(fileId);
        uint32_t size = 99;
        unsigned error = 99;
        IFileRandomAccess* file = OpenRandom(archive, fileId, &size, &error);
        ASSERT_TRUE(file);
        EXPECT_EQ(0u, error);
        EXPECT_EQ(contents.size(), size);
        EXPECT_EQ(contents.size(), file->GetSize());
        // The extra byte shows a write past the end, such as a CRC word copied along with the
        // contents. It also keeps the buffer non-empty for the file of size 0.
        std::vector<uint8_t> buffer(contents.size() + 1, 0xEE);
        EXPECT_EQ(0u, file->ReadAndWait(size, buffer.data()));
        EXPECT_EQ(contents, std::vector<uint8_t>(buffer.begin(), buffer.end() - 1));
        EXPECT_EQ(0xEE, buffer.back());
        EXPECT_EQ(size, file->GetPosition());
        EXPECT_EQ(0u, file->CloseAndWait());
    }
    // Expects the archive's other references to go away, which includes those the closed handles
    // held.
    CloseArchive(archive);
}

TEST_F(FileRandom, RangesAcrossBlocks) {
    const std::vector<uint8_t> noise = Noise(200000, 2);
    IArchive* archive = OpenWith({{1, noise}}, true);
    ASSERT_TRUE(archive);
    struct Case {
        uint32_t position;
        uint32_t bytes;
        std::vector<uint32_t> pieces;  // bytes per callback
    };
    // The pieces follow from the 65,532-byte limits. For {100, 131064} the first block gives 65532
    // - 100 = 65432 bytes, the second gives 65532, and the remaining 100 come from the third.
    const Case cases[] = {
        {0, 10, {10}},
        {65530, 10, {2, 8}},
        // Starting exactly at a multiple of 65,532 reads one more block,
        // which gives nothing.
        {65532, 10, {0, 10}},
        {131064, 65532, {0, 65532}},
        {100, 131064, {65432, 65532, 100}},
        {199990, 10, {10}},
        {200000, 0, {0}},
        {0, 0, {}},
    };
    IFileRandomAccess* file = OpenRandom(archive, 1);
    ASSERT_TRUE(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const std::vector<uint8_t> expected(noise.begin() + c.position,
                                            noise.begin() + c.position + c.bytes);
        ASSERT_EQ(0u, file->Seek(c.position));
        std::vector<uint8_t> buffer(c.bytes + 1);
        EXPECT_EQ(0u, file->ReadAndWait(c.bytes, buffer.data()));
        buffer.pop_back();
        EXPECT_EQ(expected, buffer);
        EXPECT_EQ(c.position + c.bytes, file->GetPosition());

        // The read into the buffer advanced the position, so the same range needs a second seek
        // before it goes through the callback.
        ASSERT_EQ(0u, file->Seek(c.position));
        CCollector collector;
        EXPECT_EQ(0u, file->ReadDecodeAndWait(c.bytes, &CCollector::Read, &collector));
        ASSERT_EQ(c.pieces.size(), collector.pieces.size());
        uint32_t offset = 0;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Piece& piece = collector.pieces[i];
            EXPECT_EQ(c.pieces[i], piece.bytes);
            // A piece's offset counts from the start of the range, not of the file, while its
            // total is the size of the whole file.
            EXPECT_EQ(offset, piece.offset);
            EXPECT_EQ(200000u, piece.total);
            // The first piece carries 1 and the last 10, so a read of one piece carries 11. An
            // empty first piece, as in {65532, 10}, still takes the 1.
            const uint32_t flags = (i == 0 ? 1u : 0u) | (i + 1 == c.pieces.size() ? 10u : 0u);
            EXPECT_EQ(flags, piece.flags);
            EXPECT_TRUE(StartsWith(piece.thread, u"ThreadPoolFile"));
            offset += piece.bytes;
        }
        EXPECT_EQ(expected, std::vector<uint8_t>(collector.data.begin(),
                                                 collector.data.begin() + offset));
        // The last block clears the closing call; a read of no block owes it.
        EXPECT_EQ(c.pieces.empty() ? 1u : 0u, collector.closingCalls);
    }
    EXPECT_EQ(0u, file->CloseAndWait());
    archive->Release();
}

TEST_F(FileRandom, ReadWithoutDestinationIsAnAssertion) {
    IArchive* archive = OpenWith({{1, Noise(1000, 3)}}, true);
    ASSERT_TRUE(archive);
    IFileRandomAccess* file = OpenRandom(archive, 1);
    ASSERT_TRUE(file);
    {
        CAssertCatcher catcher;
        // The missing destination is reported by the assertion alone: the read itself still ends
        // with error 0. The range lies in one block, and one text is expected.
        EXPECT_EQ(0u, file->ReadAndWait(10, nullptr));
        EXPECT_EQ(std::vector<std::string>{"Got random access file read callback without a "
                                           "buffer or a decode function."},
                  catcher.Texts());
    }
    EXPECT_EQ(0u, file->CloseAndWait());
    archive->Release();
}

TEST_F(FileRandom, OpenAndSeekErrors) {
    // Written without the store flag, so the layer chooses the form. The checks below need file 1
    // to stay plain and file 2 to become compressed.
    IArchive* archive = OpenWith({{1, Noise(1000, 3)}, {2, Text(100000, 3)}});
    ASSERT_TRUE(archive);
    unsigned error = 0;
    EXPECT_EQ(nullptr, OpenRandom(archive, 3, nullptr, &error));
    EXPECT_EQ(2u, error);
    EXPECT_EQ(nullptr, OpenRandom(archive, 2, nullptr, &error));  // compressed
    EXPECT_EQ(10u, error);
    IFileRandomAccess* file = OpenRandom(archive, 1, nullptr, &error);
    ASSERT_TRUE(file);
    // A refused seek leaves the position where it was. The end itself, 1000, is a valid position.
    EXPECT_EQ(9u, file->Seek(1001));
    EXPECT_EQ(0u, file->GetPosition());
    EXPECT_EQ(0u, file->Seek(1000));
    EXPECT_EQ(1000u, file->GetPosition());
    EXPECT_EQ(0u, file->CloseAndWait());
    archive->Release();
}

TEST_F(FileRandom, DamagedBlockEndsTheReadWithError7AndAReport) {
    const std::vector<uint8_t> noise = Noise(200000, 4);
    IArchive* archive = OpenWith({{1, noise}}, true);
    ASSERT_TRUE(archive);
    // The offset comes from the open container, and the archive must then be closed before its
    // file is changed.
    const uint64_t offset = StreamOffset(archive, 1);
    CloseArchive(archive);
    // Byte 3 of the second stored block, which holds contents bytes 65,532 to 131,063.
    Damage(offset, 65536 + 3);
    archive = Open(FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    const std::vector<uint8_t> damaged = ReadFileBytes(m_path, offset + 65536, 65536);
    IFileRandomAccess* file = OpenRandom(archive, 1);
    ASSERT_TRUE(file);
    CCollector collector;
    EXPECT_EQ(7u, file->ReadDecodeAndWait(200000, &CCollector::Read, &collector));
    // The first block, then nothing; the closing call comes with the
    // operation's release.
    ASSERT_EQ(1u, collector.pieces.size());
    // Flag 1 without the 10 marks a first piece that is not the last.
    EXPECT_EQ(1u, collector.pieces[0].flags);
    EXPECT_EQ(1u, collector.closingCalls);
    const std::string log = ReadText(CorruptLog());
    EXPECT_EQ(0u, log.find("Reason: 10\r\nFileId: 0x00000001 (0)\r\nTotalBytes: 65536\r\n"
                           "BlockOffset: 0\r\nBlockBytes: 65536\r\nDecodeOffset: 0\r\n"
                           "DecodeBytes: 65536\r\nXid: 2-0x"));
    // The eight characters after this nine-character prefix name the .dat file that keeps the
    // damaged block whole, CRC word included.
    const size_t xid = log.find("Xid: 2-0x");
    EXPECT_EQ(damaged, ReadFileBytes(m_root / ("Corrupt-" + log.substr(xid + 9, 8) + ".dat")));
    // Ranges that avoid the damaged block still read.
    std::vector<uint8_t> buffer(1000);
    // 140000 to 141000 lies in the third block (131,064 to 196,595). The earlier failure does not
    // stick to the handle.
    ASSERT_EQ(0u, file->Seek(140000));
    EXPECT_EQ(0u, file->ReadAndWait(1000, buffer.data()));
    EXPECT_EQ(std::vector<uint8_t>(noise.begin() + 140000, noise.begin() + 141000), buffer);
    EXPECT_EQ(0u, file->CloseAndWait());
    archive->Release();
}

TEST_F(FileRandom, ArchiveThatEndsEarlyFailsTheRead) {
    IArchive* archive = OpenWith({{1, Noise(200000, 5)}}, true);
    ASSERT_TRUE(archive);
    {
        CCritSectScope lock(FileArchiveLock());
        // Only the size the archive believes in shrinks; the file on disk stays whole. The first
        // block ends at 65,536 and fits below 70,000, the second would end at 131,072 and does
        // not.
        Impl(archive)->m_fileSize = StreamOffset(archive, 1) + 70000;
    }
    IFileRandomAccess* file = OpenRandom(archive, 1);
    ASSERT_TRUE(file);
    std::vector<uint8_t> buffer(200000);
    EXPECT_EQ(7u, file->ReadAndWait(200000, buffer.data()));
    ASSERT_EQ(0u, file->Seek(0));
    EXPECT_EQ(0u, file->ReadAndWait(1000, buffer.data()));
    EXPECT_EQ(0u, file->CloseAndWait());
    archive->Release();
}

TEST_F(FileRandom, CloseWaitsForOutstandingReads) {
    IArchive* archive = OpenWith({{1, Noise(1000, 6)}}, true);
    ASSERT_TRUE(archive);
    // The counts below are exact, so other holders of the archive must be gone first.
    ASSERT_TRUE(WaitOnlyReference(archive));
    IFileRandomAccess* file = OpenRandom(archive, 1);
    ASSERT_TRUE(file);
    EXPECT_EQ(2u, archive->GetRefCount());
    std::vector<uint8_t> buffer(1000);
    IFileRandomAccessOp* read = file->Read(1000, buffer.data());
    ASSERT_TRUE(read);
    unsigned error = 99;
    ASSERT_TRUE(read->WaitTimeout(kWaitMs, &error));
    EXPECT_EQ(0u, error);
    EXPECT_TRUE(read->IsComplete());
    IFileRandomAccessOp* close = file->Close();
    ASSERT_TRUE(close);
    // The read is complete but not released: the close waits for it.
    EXPECT_FALSE(close->IsComplete());
    // A timeout of 0 only polls, so this cannot hang on the read that is still unreleased.
    EXPECT_FALSE(close->WaitTimeout(0, &error));
    // Releasing the last read completes the close within this call, so the next check needs no
    // wait.
    read->Release();
    EXPECT_TRUE(close->IsComplete());
    EXPECT_EQ(2u, archive->GetRefCount());
    // Completion alone keeps the archive reference; this release gives it back and frees the
    // handle, so `file` must not be used afterwards.
    close->Release();
    EXPECT_EQ(1u, archive->GetRefCount());
    // Without outstanding reads a close completes at once.
    file = OpenRandom(archive, 1);
    close = file->Close();
    EXPECT_TRUE(close->IsComplete());
    close->Release();
    EXPECT_EQ(1u, archive->GetRefCount());
    archive->Release();
}

TEST_F(FileRandom, ReadsAfterCloseOrBeyondTheEndAreRefused) {
    IArchive* archive = OpenWith({{1, Noise(1000, 7)}}, true);
    ASSERT_TRUE(archive);
    IFileRandomAccess* file = OpenRandom(archive, 1);
    ASSERT_TRUE(file);
    std::vector<uint8_t> buffer(2000);
    {
        CAssertCatcher catcher;
        ASSERT_EQ(0u, file->Seek(500));
        // 500 + 501 = 1001 passes the size of 1000. Read can only return null, while ReadAndWait
        // gives the error, and each call asserts once.
        EXPECT_EQ(nullptr, file->Read(501, buffer.data()));
        EXPECT_EQ(9u, file->ReadAndWait(501, buffer.data()));
        EXPECT_EQ(500u, file->GetPosition());
        EXPECT_EQ(std::vector<std::string>(2, "end <= m_size"), catcher.Texts());
    }
    IFileRandomAccessOp* close = file->Close();
    {
        CAssertCatcher catcher;
        // The position is still 500, so 10 bytes would fit and the close is the only reason to
        // refuse. The handle stays allocated until the close operation is released below.
        EXPECT_EQ(nullptr, file->Read(10, buffer.data()));
        EXPECT_EQ(4u, file->ReadAndWait(10, buffer.data()));
        EXPECT_EQ(std::vector<std::string>(2, "!m_close"), catcher.Texts());
    }
    close->Release();
    archive->Release();
}

TEST_F(FileRandom, RandomReadsGoAheadOfQueuedStreamedReads) {
    IArchive* archive = OpenWith({{1, Noise(1000, 8)}, {2, Noise(1000, 8)},
                                  {100, Noise(100000, 8)}},
                                 true);
    ASSERT_TRUE(archive);
    CCollector blocker;
    blocker.holdAt = 0;
    unsigned error;
    ASSERT_TRUE(archive->OpenStreamed(100, 0, &CCollector::Read, &CCollector::Complete, &blocker,
                                      false, &error));
    // Once the callback is held at its first piece, the requests made next have to queue behind
    // it.
    ASSERT_TRUE(blocker.held.Wait(kWaitMs));
    // Queued first, and in front by position.
    CCollector streamed;
    ASSERT_TRUE(archive->OpenStreamed(1, 0, nullptr, &CCollector::Complete, &streamed, false,
                                      &error));
    IFileRandomAccess* file = OpenRandom(archive, 2);
    ASSERT_TRUE(file);
    std::vector<uint8_t> buffer(1000);
    IFileRandomAccessOp* read = file->Read(1000, buffer.data());
    blocker.release.Signal();
    ASSERT_TRUE(streamed.completed.Wait(kWaitMs));
    // The streamed read has just completed, so a random read that had not gone ahead of it could
    // still be pending here.
    EXPECT_TRUE(read->IsComplete());
    read->Release();
    EXPECT_EQ(0u, file->CloseAndWait());
    for (uint32_t fileId : {1u, 100u}) {
        bool started = true;
        archive->CloseFile(fileId, 0, &started);
    }
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileRandom, RewrittenFileIsNotReadThroughAnOldHandle) {
    IArchive* archive = OpenWith({{1, Noise(200000, 9)}}, true);
    ASSERT_TRUE(archive);
    IFileRandomAccess* file = OpenRandom(archive, 1);
    ASSERT_TRUE(file);
    archive->WriteFileCompressed(1, 0, 10, "0123456789", ARCHIVE_WRITE_STORE, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    std::vector<uint8_t> buffer(200000);
    // The handle keeps its old size of 200,000, so the range is accepted and the read itself
    // fails, with the same code 2 that opening an absent file gives.
    EXPECT_EQ(2u, file->ReadAndWait(200000, buffer.data()));
    EXPECT_EQ(0u, file->CloseAndWait());
    archive->Release();
}
