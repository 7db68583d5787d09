/*
 * Runs streamed reads against real archive files and checks what reaches the caller: the bytes,
 * the size, order and flags of the pieces, the result code and the one closing call. Most of the
 * tests write an archive, open a stream with a collector as callback target, wait for completion
 * and close. Where scheduling matters, a collector held at its first piece keeps the scheduler
 * busy while further requests queue up behind it. Damaged and refused files are also followed into
 * the corruption log and up to their deletion.
 */
#include "Services/File3/FileStreamed.h"
#include "Services/File3/File.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

using namespace FileReadTestUtil;

namespace {

// Adds the two steps shared by the streamed tests to the archive folder fixture. A test that wants
// the result code must keep the file open, since the result lives in the open file object.
class FileStreamed : public CReadFolder {
protected:
    // Opens a read with the collector's callbacks; waits for its completion
    // and closes it unless told otherwise.
    bool ReadWith(IArchive* archive, uint32_t fileId, CCollector* collector, bool raw = false,
                  bool close = true) {
        // The value 99 is no expected code, so the check for 0 below also proves that a successful
        // open writes the error.
        unsigned error = 99;
        if (!archive->OpenStreamed(fileId, 0, &CCollector::Read, &CCollector::Complete, collector,
                                   raw, &error))
            return false;
        EXPECT_EQ(0u, error);
        // A timeout is recorded but does not skip the close, so the collector is not left behind
        // as the target of an open read.
        const bool completed = collector->completed.Wait(kWaitMs);
        EXPECT_TRUE(completed);
        if (close) {
            bool started = true;
            archive->CloseFile(fileId, 0, &started);
            EXPECT_FALSE(started);
        }
        return completed;
    }

    // Needs an open file; otherwise IsFileLoaded logs an error and asserts. It gives 0 for a good
    // read, 1 for a corrupt file, 2 when the callback answered 3 and 3 when it answered 2.
    static uint32_t Result(IArchive* archive, uint32_t fileId) {
        uint32_t result = 99;
        EXPECT_TRUE(archive->IsFileLoaded(fileId, 0, true, &result));
        return result;
    }
};

// Sizes around the block limits. A stored block of 65536 bytes holds a 4-byte CRC word and 65532
// data bytes, so 65532 fills one plain block, 65533 needs a second, 131064 fills two and 131065
// needs a third.
const uint32_t kSizes[] = {0, 1, 65531, 65532, 65533, 65536, 131064, 131065, 200000};

// Records the order in which reads complete.
class COrderedCompletions {
public:
    // The completion callback and its user data for fileId.
    void* Entry(uint32_t fileId) {
        // Each entry has its own allocation because its address is handed out as user data and
        // must stay valid while the vector grows.
        m_entries.push_back(std::make_unique<Entry_>(this, fileId));
        return m_entries.back().get();
    }
    static void Complete(void* user) {
        auto* entry = static_cast<Entry_*>(user);
        {
            // The lock covers the id list only, as completions may come from other threads. The id
            // goes in before the event is signalled, so after a successful WaitAll the list is
            // complete.
            std::lock_guard<std::mutex> lock(entry->owner->m_mutex);
            entry->owner->m_ids.push_back(entry->fileId);
        }
        entry->event.Signal();
    }
    bool WaitAll() {
        // The time limit applies to each entry anew, not to the whole set.
        for (auto& entry : m_entries)
            if (!entry->event.Wait(kWaitMs))
                return false;
        return true;
    }
    std::vector<uint32_t> Ids() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }

private:
    // The owner pointer leads the static callback from its single user data argument back to the
    // shared list.
    struct Entry_ {
        Entry_(COrderedCompletions* owner_, uint32_t fileId_) : owner(owner_), fileId(fileId_) {}
        COrderedCompletions* owner;
        uint32_t fileId;
        CEvent event;
    };
    std::mutex m_mutex;
    std::vector<uint32_t> m_ids;
    std::vector<std::unique_ptr<Entry_>> m_entries;
};

// fileIds sorted by where their bytes lie in the archive file.
std::vector<uint32_t> ByPosition(IArchive* archive, std::vector<uint32_t> fileIds) {
    // The expected order comes from the real offsets, because the order in which files were
    // written does not have to be their order in the archive.
    std::sort(fileIds.begin(), fileIds.end(), [&](uint32_t a, uint32_t b) {
        return StreamOffset(archive, a) < StreamOffset(archive, b);
    });
    return fileIds;
}

}  // namespace

TEST_F(FileStreamed, WholeFilesReadBackPlainAndCompressed) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    // Ids 1 to 9 take the plain files and 101 to 109 the compressible ones, four times as long.
    // Index 8 thus gives file 9 with 200000 bytes and file 109 with 800000, the pair examined
    // after the loop.
    for (uint32_t i = 0; i < std::size(kSizes); ++i) {
        files.push_back({i + 1, Noise(kSizes[i], i)});         // stored plain
        files.push_back({i + 101, Text(kSizes[i] * 4, i)});  // compressed when not tiny
    }
    IArchive* archive = OpenWith(files);
    ASSERT_TRUE(archive);
    for (const auto& [fileId, contents] : files) {
        SCOPED_TRACE(fileId);
        uint32_t result = 99;
        EXPECT_EQ(contents, ReadWhole(archive, fileId, 0, false, &result));
        EXPECT_EQ(0u, result);
    }
    // A multi-block file of each kind really is stored that way.
    EXPECT_EQ(0u, ReadStored(archive, m_path, 9)->extraBytes);
    // Eight bytes are one header record: 4 bytes in front of a 4-byte value, the length that
    // Record(0x8001, size) has in the tests with headers built by hand. The plain file has no
    // header at all.
    EXPECT_EQ(8u, ReadStored(archive, m_path, 109)->extraBytes);
    EXPECT_GT(ReadStored(archive, m_path, 109)->bytes.size(), 65536u);
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, PlainPiecesArriveInOrderOnComputeThreads) {
    // Three full blocks carry 3 * 65532 = 196596 bytes and the fourth the remaining 3404. With
    // four CRC words the stream takes 200016 stored bytes.
    const std::vector<uint8_t> noise = Noise(200000, 3);
    IArchive* archive = OpenWith({{1, noise}});
    ASSERT_TRUE(archive);
    CCollector collector;
    // Left open so that the result can still be asked for and the closing call can be counted
    // before and after the close.
    ASSERT_TRUE(ReadWith(archive, 1, &collector, false, false));
    // One piece per stored block, at data offsets, without CRC words.
    ASSERT_EQ(4u, collector.pieces.size());
    const uint32_t offsets[] = {0, 65532, 131064, 196596};
    const uint32_t flags[] = {ARCHIVE_READ_FIRST, 0, 0, ARCHIVE_READ_LAST};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(offsets[i], collector.pieces[i].offset);
        EXPECT_EQ(i < 3 ? 65532u : 3404u, collector.pieces[i].bytes);
        EXPECT_EQ(200000u, collector.pieces[i].total);
        EXPECT_EQ(flags[i], collector.pieces[i].flags);
        EXPECT_TRUE(StartsWith(collector.pieces[i].thread, u"ThreadPoolCompute"));
    }
    EXPECT_EQ(noise, collector.data);
    EXPECT_EQ(0u, Result(archive, 1));
    // The closing call comes with the last close, once.
    EXPECT_EQ(0u, collector.closingCalls);
    bool started = true;
    archive->CloseFile(1, 0, &started);
    EXPECT_EQ(1u, collector.closingCalls);
    // The completion callback belongs to the end of the read, so closing must not call it a second
    // time.
    EXPECT_EQ(1u, collector.completions);
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, CompressedPiecesAreDecodedInStepsOf64KiB) {
    // Four full steps make 262144 bytes and leave 37856 for the last piece. Piece sizes follow the
    // decoded data here, not the stored blocks, which hold fewer decoded or more decoded bytes
    // depending on the contents.
    const std::vector<uint8_t> text = Text(300000, 4);
    IArchive* archive = OpenWith({{1, text}});
    ASSERT_TRUE(archive);
    CCollector collector;
    ASSERT_TRUE(ReadWith(archive, 1, &collector));
    EXPECT_EQ(text, collector.data);
    ASSERT_FALSE(collector.pieces.empty());
    uint32_t offset = 0;
    for (size_t i = 0; i < collector.pieces.size(); ++i) {
        const Piece& piece = collector.pieces[i];
        const bool last = i + 1 == collector.pieces.size();
        EXPECT_EQ(offset, piece.offset);
        EXPECT_EQ(300000u, piece.total);
        // Built from both conditions because a file that fits in one piece gets the first and the
        // last flag together.
        EXPECT_EQ((i == 0 ? uint32_t(ARCHIVE_READ_FIRST) : 0u) |
                      (last ? uint32_t(ARCHIVE_READ_LAST) : 0u),
                  piece.flags);
        if (!last) {
            EXPECT_EQ(65536u, piece.bytes);
        }
        EXPECT_TRUE(StartsWith(piece.thread, u"ThreadPoolCompute"));
        offset += piece.bytes;
    }
    // The sum shows that the pieces cover the contents without a gap or an overlap, since each
    // offset was compared with the running total.
    EXPECT_EQ(300000u, offset);
    // ReadWith has closed the file by now, so the closing call of a good read has been made.
    EXPECT_EQ(1u, collector.closingCalls);
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, RawReadsDeliverTheStoredBytes) {
    // Long enough that the packed form still spans more than one block, which the assertion on the
    // stored size below makes sure of.
    const std::vector<uint8_t> text = Text(1000000, 5);
    IArchive* archive = OpenWith({{1, text}});
    ASSERT_TRUE(archive);
    const std::optional<StoredFile> stored = ReadStored(archive, m_path, 1);
    ASSERT_TRUE(stored);
    ASSERT_EQ(8u, stored->extraBytes);
    ASSERT_GT(stored->bytes.size(), 65536u);
    // GetFileData skips the header; the CRC words stay.
    EXPECT_EQ(std::vector<uint8_t>(stored->bytes.begin() + 8, stored->bytes.end()),
              ReadWhole(archive, 1, 0, true));
    // Through a callback a raw read leaves nothing out: the pieces contain the header and the CRC
    // words as well.
    CCollector collector;
    ASSERT_TRUE(ReadWith(archive, 1, &collector, true));
    EXPECT_EQ(stored->bytes, collector.data);
    // The whole buffer: stored bytes with the header length; decoded
    // contents without.
    for (const bool raw : {true, false}) {
        unsigned error;
        // Without a read callback the archive collects the pieces in its own whole-file buffer,
        // which GetFileBuffer then gives out. The total counts the header of a raw read, and extra
        // tells how much of the front it takes.
        ASSERT_TRUE(archive->OpenStreamed(1, 0, nullptr, nullptr, nullptr, raw, &error));
        uint32_t total = 99, extra = 99;
        const auto* buffer = static_cast<const uint8_t*>(archive->GetFileBuffer(1, 0, &total, &extra));
        ASSERT_TRUE(buffer);
        EXPECT_EQ(raw ? stored->bytes : text, std::vector<uint8_t>(buffer, buffer + total));
        EXPECT_EQ(raw ? 8u : 0u, extra);
        archive->ReleaseFileData(1, 0);
        bool started = true;
        archive->CloseFile(1, 0, &started);
    }
    // Back to the pieces of the raw read above. Raw pieces advance by the full 65536 stored bytes,
    // and the count is rounded up: 65536 bytes make one piece, 65537 make two.
    ASSERT_EQ((stored->bytes.size() + 65535) / 65536, collector.pieces.size());
    for (size_t i = 0; i < collector.pieces.size(); ++i) {
        EXPECT_EQ(stored->bytes.size(), collector.pieces[i].total);
        EXPECT_EQ(i * 65536, collector.pieces[i].offset);
    }
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, StoredFilesBuiltByHand) {
    // Headers as another writer may lay them out: a 0x8002 record, optional
    // records, lengths that are not multiples of 4 (the decoder's unread
    // bytes then carry over into the next block).
    const std::vector<uint8_t> text = Text(1500000, 6);
    const std::vector<uint8_t> packed = Compress(text);
    // Two blocks hold 131064 data bytes, so more than 140000 need a third. The middle block then
    // both receives carried bytes and can leave some for the next one.
    ASSERT_GT(packed.size(), 140000u);  // three blocks
    const std::vector<uint8_t> size = LittleEndian(uint32_t(text.size()), 4);
    struct Case {
        std::vector<uint8_t> header;
        std::vector<uint8_t> payload;
        std::vector<uint8_t> contents;
    };
    const std::vector<uint8_t> plain = Noise(70000, 7);
    // The third header has 8 + 5 = 13 bytes. The first block then holds 65532 - 13 = 65519 payload
    // bytes, three more than a multiple of 4. The fourth header has 7 + 8 = 15 bytes and leaves
    // 65517, one more than a multiple of 4.
    const Case cases[] = {
        {Record(0x8001, size), packed, text},
        {Concat(Record(0x8002, LittleEndian(77, 4)), Record(0x8001, size)), packed, text},
        {Concat(Record(0x8001, size), Record(0x0001, {9})), packed, text},
        {Concat(Record(0x0001, {1, 2, 3}), Record(0x8001, size)), packed, text},
        // A plain file with an optional record: the header is not contents.
        {Record(0x0005, {1, 2}), plain, plain},
    };
    IArchive* archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        // The header goes through Frame together with the payload, since both lie in the same
        // blocks under the same CRC words. Its length is passed to WriteFileRaw separately, which
        // is how a read learns where the payload starts.
        const std::vector<uint8_t> stored = Frame(Concat(cases[i].header, cases[i].payload));
        archive->WriteFileRaw(i + 1, 0, stored.data(), uint32_t(stored.size()),
                              uint32_t(cases[i].header.size()));
    }
    ASSERT_TRUE(WaitIdle(archive));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        uint32_t result = 99;
        EXPECT_EQ(cases[i].contents, ReadWhole(archive, i + 1, 0, false, &result));
        EXPECT_EQ(0u, result);
        uint32_t bytes = 0;
        EXPECT_TRUE(archive->GetFileSize(i + 1, 0, &bytes));
        // The size reported is that of the contents: the plain case gives 70000, without the 6
        // bytes of its header.
        EXPECT_EQ(cases[i].contents.size(), bytes);
    }
    EXPECT_FALSE(std::filesystem::exists(CorruptLog()));
    archive->Release();
}

TEST_F(FileStreamed, PackedFileSlightlySmallerThanItsContents) {
    // 8 header bytes make the stored data larger than the contents: the
    // read still gives exactly the contents.
    std::vector<uint8_t> data, packed;
    // Looks for data that packing shortens by exactly one 4-byte word. Both vectors start empty,
    // and 0 + 4 differs from 0, so the loop runs at least once. Each pass lengthens the run of
    // equal bytes by 4, which gives the packer more to save.
    for (unsigned repeated = 8; repeated < 400 && packed.size() + 4 != data.size();
         repeated += 4) {
        data = Noise(1000, 8);
        std::fill(data.begin(), data.begin() + repeated, uint8_t('x'));
        packed = Compress(data);
    }
    // With 1000 bytes of contents the packed form has 996, and the header brings it to 1004. A
    // buffer or a length taken from the wrong one of the two sizes would show in the comparison
    // below.
    ASSERT_EQ(packed.size() + 4, data.size());
    IArchive* archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    archive->WriteFilePacked(1, 0, uint32_t(packed.size()), packed.data(), uint32_t(data.size()),
                             0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    EXPECT_EQ(data, ReadWhole(archive, 1));
    archive->Release();
}

TEST_F(FileStreamed, EmptyStreamEndsWithoutAnyRead) {
    IArchive* archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    archive->WriteFileRaw(1, 0, nullptr, 0, 0);
    ASSERT_TRUE(WaitIdle(archive));
    CCollector collector;
    // ReadWith returns only after the completion callback, so this also shows that a read with
    // nothing to fetch still completes.
    ASSERT_TRUE(ReadWith(archive, 1, &collector, false, false));
    EXPECT_TRUE(collector.pieces.empty());
    // The read succeeded, so its closing call waits for the last close; a failed read would have
    // had it by now.
    EXPECT_EQ(0u, collector.closingCalls);
    EXPECT_EQ(0u, Result(archive, 1));
    bool started = true;
    archive->CloseFile(1, 0, &started);
    EXPECT_EQ(1u, collector.closingCalls);
    EXPECT_TRUE(ReadWhole(archive, 1).empty());
    archive->Release();
}

TEST_F(FileStreamed, OpensWithoutCallbacksShareOneRead) {
    const std::vector<uint8_t> noise = Noise(100000, 9);
    IArchive* archive = OpenWith({{3, noise}});
    ASSERT_TRUE(archive);
    unsigned error = 99;
    // Neither open brings a callback and both want decoded contents, so the second joins the
    // object of the first instead of starting another read.
    ASSERT_TRUE(archive->OpenStreamed(3, 0, nullptr, nullptr, nullptr, false, &error));
    ASSERT_TRUE(archive->OpenStreamed(3, 0, nullptr, nullptr, nullptr, false, &error));
    EXPECT_EQ(0u, error);
    {
        // A clock far from the last throttled line of an earlier run.
        LogSetThrottleClock([] {
            static uint32_t s_now;
            return s_now += 60000;
        });
        CLogCatcher log;
        CCollector collector;
        // A read callback needs the pieces from the start and for itself, so this open is refused
        // with 11 while others hold the file.
        EXPECT_FALSE(archive->OpenStreamed(3, 0, &CCollector::Read, nullptr, &collector, false,
                                           &error));
        // Put back right after the call, before any check, so that the stepping clock does not
        // reach other logging.
        LogSetThrottleClock(nullptr);
        EXPECT_EQ(11u, error);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_PERF,
                            u"Failed to open file [3,0] because it's already open and cannot be "
                            u"shared. Try again."));
        // Stored bytes cannot share a decoded read either.
        error = 0;
        EXPECT_FALSE(archive->OpenStreamed(3, 0, nullptr, nullptr, nullptr, true, &error));
        EXPECT_EQ(11u, error);
    }
    // Both calls lock the same buffer, which is why the pointers agree. Each lock is given back by
    // a ReleaseFileData of its own.
    uint32_t first = 0, second = 0;
    const void* a = archive->GetFileData(3, 0, &first);
    const void* b = archive->GetFileData(3, 0, &second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(noise, std::vector<uint8_t>(static_cast<const uint8_t*>(a),
                                          static_cast<const uint8_t*>(a) + first));
    archive->ReleaseFileData(3, 0);
    archive->ReleaseFileData(3, 0);
    bool started = true;
    archive->CloseFile(3, 0, &started);
    EXPECT_FALSE(archive->IsIdle());  // the second open is still there
    started = true;
    archive->CloseFile(3, 0, &started);
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, MissingFileIsNotFound) {
    IArchive* archive = OpenWith({{1, Noise(10, 1)}});
    ASSERT_TRUE(archive);
    unsigned error = 0;
    // An unknown file id and, below, an unknown stream of a known file give the same error 2.
    EXPECT_FALSE(archive->OpenStreamed(2, 0, nullptr, nullptr, nullptr, false, &error));
    EXPECT_EQ(2u, error);
    EXPECT_FALSE(archive->OpenStreamed(1, 1, nullptr, nullptr, nullptr, false, &error));
    EXPECT_EQ(2u, error);
    // No waiting here: a refused open returns before it is counted, so the archive must be idle at
    // once.
    EXPECT_TRUE(archive->IsIdle());
    archive->Release();
}

TEST_F(FileStreamed, ReadsRunInPositionOrder) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (uint32_t i = 1; i <= 6; ++i)
        files.push_back({i, Noise(1000 * i, i)});
    files.push_back({100, Noise(200000, 100)});
    IArchive* archive = OpenWith(files);
    ASSERT_TRUE(archive);
    // A read held at its first piece keeps the scheduler busy.
    CCollector blocker;
    blocker.holdAt = 0;
    unsigned error;
    ASSERT_TRUE(archive->OpenStreamed(100, 0, &CCollector::Read, &CCollector::Complete, &blocker,
                                      false, &error));
    // The other opens have to come after the blocker has started. If it were still queued, it
    // would be sorted among them by position.
    ASSERT_TRUE(blocker.held.Wait(kWaitMs));

    COrderedCompletions order;
    // Opened in an order unlike the order of the ids, so completion in order of arrival would not
    // pass for order of position.
    for (uint32_t fileId : {4u, 6u, 1u, 5u, 3u, 2u})
        ASSERT_TRUE(archive->OpenStreamed(fileId, 0, nullptr, &COrderedCompletions::Complete,
                                          order.Entry(fileId), false, &error));
    blocker.release.Signal();
    // The entries and their list are local, so the test may go on to its end only after all six
    // completions have used them.
    ASSERT_TRUE(order.WaitAll());
    EXPECT_EQ(ByPosition(archive, {1, 2, 3, 4, 5, 6}), order.Ids());
    ASSERT_TRUE(blocker.completed.Wait(kWaitMs));
    for (uint32_t fileId : {100u, 1u, 2u, 3u, 4u, 5u, 6u}) {
        bool started = true;
        archive->CloseFile(fileId, 0, &started);
    }
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, GetFileDataMovesAQueuedReadToTheHead) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (uint32_t i = 1; i <= 4; ++i)
        files.push_back({i, Noise(5000, i)});
    files.push_back({100, Noise(100000, 100)});
    IArchive* archive = OpenWith(files);
    ASSERT_TRUE(archive);
    CCollector blocker;
    blocker.holdAt = 0;
    unsigned error;
    ASSERT_TRUE(archive->OpenStreamed(100, 0, &CCollector::Read, &CCollector::Complete, &blocker,
                                      false, &error));
    ASSERT_TRUE(blocker.held.Wait(kWaitMs));
    COrderedCompletions order;
    for (uint32_t i = 1; i <= 4; ++i)
        ASSERT_TRUE(archive->OpenStreamed(i, 0, nullptr, &COrderedCompletions::Complete,
                                          order.Entry(i), false, &error));
    // The last in position order is asked for.
    const std::vector<uint32_t> positions = ByPosition(archive, {1, 2, 3, 4});
    const uint32_t wanted = positions.back();
    // CStreamedFile has several bases, so its IIoRequest part may have another address than the
    // object. Kept as this type, the pointer can be compared with the scheduler's head.
    File::IIoRequest* request;
    {
        // FindOpenFile_CS needs the archive lock held by the caller.
        CCritSectScope lock(FileArchiveLock());
        request = *Impl(archive)->FindOpenFile_CS(wanted, 0);
    }
    std::vector<uint8_t> got;
    // GetFileData blocks until the read is done, and that cannot happen while the blocker is held.
    // It therefore gets its own thread, and this one stays free to release the blocker.
    std::thread reader([&] {
        uint32_t bytes = 0;
        const auto* data = static_cast<const uint8_t*>(archive->GetFileData(wanted, 0, &bytes));
        got.assign(data, data + bytes);
        archive->ReleaseFileData(wanted, 0);
    });
    // Once the reader's request is at the head, the blocker lets go. The
    // scheduler tells no one when it promotes a request: its queue is polled.
    const ::testing::AssertionResult promoted =
        TestWaitUntil("GetFileData to move its read to the head of the queue", [&] {
            return File::CArchiveSchedulerTestPeer::Head(*Impl(archive)->m_scheduler) == request;
        });
    blocker.release.Signal();
    reader.join();
    EXPECT_TRUE(promoted);
    // Ids start at 1 and the vector at 0, so file 3 is files[2].
    EXPECT_EQ(files[wanted - 1].second, got);
    // It completed before every other queued read.
    ASSERT_TRUE(order.WaitAll());
    // With the positions a, b, c, d the expected order is d, a, b, c: the promoted read first, the
    // others still by position.
    std::vector<uint32_t> expected = {wanted};
    expected.insert(expected.end(), positions.begin(), positions.end() - 1);
    EXPECT_EQ(expected, order.Ids());
    for (uint32_t i = 1; i <= 4; ++i) {
        bool started = true;
        archive->CloseFile(i, 0, &started);
    }
    bool started = true;
    archive->CloseFile(100, 0, &started);
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, DamagedBlockIsReportedAndTheReadFails) {
    const std::vector<uint8_t> noise = Noise(200000, 11);
    IArchive* archive = OpenWith({{1, noise}, {2, noise}});
    ASSERT_TRUE(archive);
    // Offset and stored size are noted while the archive is intact and open, for the damage and
    // for the report compared later.
    const uint64_t offset = StreamOffset(archive, 1);
    const uint32_t storedBytes = uint32_t(ReadStored(archive, m_path, 1)->bytes.size());
    // The bytes are changed on disk with the archive closed and are read by a fresh open.
    CloseArchive(archive);
    Damage(offset, 65536 + 100);  // in the second block
    archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    // Taken before the read, as the file is to be deleted later and its place in the archive may
    // then be used again.
    const std::vector<uint8_t> damagedBlock = ReadFileBytes(m_path, offset + 65536, 65536);

    // Through a callback: the first block, then the closing call at once.
    CCollector collector;
    ASSERT_TRUE(ReadWith(archive, 1, &collector, false, false));
    ASSERT_EQ(1u, collector.pieces.size());
    EXPECT_EQ(uint32_t(ARCHIVE_READ_FIRST), collector.pieces[0].flags);
    // A failed read makes its closing call when it ends, without waiting for the close. The count
    // is checked again after CloseFile, which must not add another.
    EXPECT_EQ(1u, collector.closingCalls);
    EXPECT_EQ(1u, Result(archive, 1));
    {
        CLogCatcher log;
        uint32_t bytes = 99;
        EXPECT_EQ(nullptr, archive->GetFileData(1, 0, &bytes));
        EXPECT_EQ(0u, bytes);
        // The lock is given back even though GetFileData answered null.
        archive->ReleaseFileData(1, 0);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"File 0x1 stream 0x0 is corrupt"));
        uint32_t total = 99, extra = 99;
        archive->GetFileBuffer(1, 0, &total, &extra);
        EXPECT_EQ(0u, total);
        EXPECT_EQ(0u, extra);
        archive->ReleaseFileData(1, 0);
    }
    bool started = true;
    archive->CloseFile(1, 0, &started);
    EXPECT_EQ(1u, collector.closingCalls);

    // One report: the entry and the dump of the block as read.
    const std::string log = ReadText(CorruptLog());
    // The damaged second block starts at 65536, but the report names 131072, the stored bytes read
    // up to its end. Both decode values are 0 because a block that fails its CRC check never gets
    // to the decoder.
    EXPECT_NE(std::string::npos, log.find("Reason: 1\r\nFileId: 0x00000001 (0)\r\nTotalBytes: " +
                                          std::to_string(storedBytes) +
                                          "\r\nBlockOffset: 131072\r\nBlockBytes: 65536\r\n"
                                          "DecodeOffset: 0\r\nDecodeBytes: 0\r\nXid: 2-0x"));
    const size_t xid = log.find("Xid: 2-0x");
    // The text "Xid: 2-0x" has 9 characters; the 8 hexadecimal digits after it form the name of
    // the dump file.
    const std::string dump = "Corrupt-" + log.substr(xid + 9, 8) + ".dat";
    EXPECT_EQ(damagedBlock, ReadFileBytes(m_root / dump));
    EXPECT_EQ(log.size(), log.rfind("\r\n\r\n") + 4);  // one entry

    // The corrupt file is deleted at the next commit; the other one stays.
    archive->WriteFileCompressed(3, 0, 5, "hello", 0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    EXPECT_EQ(0u, archive->HasFile(1, 0));
    EXPECT_EQ(noise, ReadWhole(archive, 2));
    archive->Release();
}

TEST_F(FileStreamed, CorruptFileStaysWhileWritesAreDisabled) {
    IArchive* archive = OpenWith({{1, Noise(1000, 12)}});
    ASSERT_TRUE(archive);
    const uint64_t offset = StreamOffset(archive, 1);
    CloseArchive(archive);
    Damage(offset, 10);
    archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    // The setting is not tied to this archive object, so it is switched back right after the read,
    // before any check that could end the test.
    FileArchiveSetWriteDisabled(true);
    uint32_t result = 99;
    EXPECT_TRUE(ReadWhole(archive, 1, 0, false, &result).empty());
    FileArchiveSetWriteDisabled(false);
    EXPECT_EQ(1u, result);
    // Writes work again and this one commits, so a deletion queued during the failed read would
    // take effect now. The file must still be there.
    archive->WriteFileCompressed(2, 0, 5, "hello", 0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    EXPECT_NE(0u, archive->HasFile(1, 0));
    archive->Release();
}

TEST_F(FileStreamed, BadContentsAreReportedWithTheirReason) {
    const std::vector<uint8_t> text = Text(300000, 13);
    const std::vector<uint8_t> packed = Compress(text);
    const std::vector<uint8_t> size = LittleEndian(uint32_t(text.size()), 4);
    std::vector<uint8_t> scrambled = packed;
    for (size_t i = 64; i < 96; ++i)
        scrambled[i] = uint8_t(~scrambled[i]);
    // Without its last third the packed data ends before 300000 bytes have been decoded, which
    // gives the same reason as scrambled data.
    const std::vector<uint8_t> cut(packed.begin(), packed.end() - packed.size() / 3);
    struct Case {
        std::vector<uint8_t> header;
        std::vector<uint8_t> payload;
        unsigned answer;  // of the read callback
        uint32_t reason;
    };
    // Reason 2 stands for a header that cannot be used, 100 for a decoder failure, and 101 and 102
    // for a callback that refuses the data of a compressed or a plain file.
    const Case cases[] = {
        {Record(0x8003, LittleEndian(1, 4)), packed, 0, 2},  // unknown required tag
        {Record(0x8001, LittleEndian(1, 2)), packed, 0, 2},  // record of the wrong size
        {Record(0x8001, size), scrambled, 0, 100},
        {Record(0x8001, size), cut, 0, 100},
        {Record(0x8001, size), packed, 1, 101},
        {{}, Noise(70000, 13), 1, 102},
        {{}, Noise(70000, 13), 7, 102},  // any other refusal counts as bad data
        // A header of 65,535 bytes runs past the first block's 65,532.
        {Record(0x0001, std::vector<uint8_t>(65531, 0)), Noise(70000, 13), 0, 2},
    };
    IArchive* archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT_TRUE(archive);
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        // Frame runs over contents that are already bad, so the CRC words match them. The failure
        // then comes from the header, the decoder or the callback, and not from the block check,
        // which has reason 1.
        const std::vector<uint8_t> stored = Frame(Concat(cases[i].header, cases[i].payload));
        archive->WriteFileRaw(i + 1, 0, stored.data(), uint32_t(stored.size()),
                              uint32_t(cases[i].header.size()));
    }
    ASSERT_TRUE(WaitIdle(archive));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Each case starts without a log, so its own reason must stand at position 0.
        std::filesystem::remove(CorruptLog());
        CCollector collector;
        collector.answer = cases[i].answer;
        ASSERT_TRUE(ReadWith(archive, i + 1, &collector, false, false));
        // All the cases end with result 1; only the reason in the log tells them apart.
        EXPECT_EQ(1u, Result(archive, i + 1));
        EXPECT_EQ(1u, collector.closingCalls);
        bool started = true;
        archive->CloseFile(i + 1, 0, &started);
        EXPECT_EQ(1u, collector.closingCalls);
        const std::string log = ReadText(CorruptLog());
        EXPECT_EQ(0u, log.find("Reason: " + std::to_string(cases[i].reason) + "\r\n"));
        EXPECT_EQ(log.size(), log.rfind("\r\n\r\n") + 4);  // one entry
    }
    archive->Release();
}

TEST_F(FileStreamed, CallbackCanEndTheReadQuietly) {
    const std::vector<uint8_t> noise = Noise(200000, 14);
    IArchive* archive = OpenWith({{1, noise}});
    ASSERT_TRUE(archive);
    // Answers 2 and 3 end the read after that piece and are told apart by
    // the result; the file is neither reported nor deleted.
    for (const auto& [answer, result] : {std::pair{2u, 3u}, std::pair{3u, 2u}}) {
        // The numbers cross over: answer 2 gives result 3 and answer 3 gives result 2.
        SCOPED_TRACE(answer);
        CCollector collector;
        collector.answer = answer;
        // The answer comes with the second of four pieces, so the collector sees two and the other
        // two are never delivered.
        collector.answerAt = 1;
        ASSERT_TRUE(ReadWith(archive, 1, &collector, false, false));
        EXPECT_EQ(2u, collector.pieces.size());
        EXPECT_EQ(1u, collector.closingCalls);
        EXPECT_EQ(result, Result(archive, 1));
        CLogCatcher log;
        uint32_t bytes = 99;
        EXPECT_EQ(nullptr, archive->GetFileData(1, 0, &bytes));
        EXPECT_EQ(0u, bytes);
        archive->ReleaseFileData(1, 0);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"File 0x1 stream 0x0 cancelled/failed"));
        bool started = true;
        // Closed before the next pass, which brings another callback and would be refused if this
        // open were still there.
        archive->CloseFile(1, 0, &started);
    }
    EXPECT_FALSE(std::filesystem::exists(CorruptLog()));
    // A commit after both stopped reads; a deletion queued by either of them would make the
    // comparison below fail.
    archive->WriteFileCompressed(2, 0, 5, "hello", 0, nullptr);
    ASSERT_TRUE(WaitIdle(archive));
    EXPECT_EQ(noise, ReadWhole(archive, 1));
    archive->Release();
}

TEST_F(FileStreamed, ArchiveThatEndsEarlyFailsTheReadCleanly) {
    IArchive* archive = OpenWith({{1, Noise(200000, 15)}});
    ASSERT_TRUE(archive);
    // As after a crash: the file ends inside the stream's second block.
    {
        CCritSectScope lock(FileArchiveLock());
        // The stream takes 200016 stored bytes, and 70000 is 4464 bytes into its second block.
        // Only the archive's idea of its size changes; the bytes on disk stay.
        Impl(archive)->m_fileSize = StreamOffset(archive, 1) + 70000;
    }
    CCollector collector;
    ASSERT_TRUE(ReadWith(archive, 1, &collector, false, false));
    // Not even the first block is delivered, although it lies wholly before the new end.
    EXPECT_TRUE(collector.pieces.empty());
    EXPECT_EQ(1u, collector.closingCalls);
    EXPECT_EQ(1u, Result(archive, 1));
    bool started = true;
    archive->CloseFile(1, 0, &started);
    // A file that starts beyond the end reads nothing at all.
    {
        CCritSectScope lock(FileArchiveLock());
        Impl(archive)->m_fileSize = StreamOffset(archive, 1);
    }
    uint32_t result = 99;
    EXPECT_TRUE(ReadWhole(archive, 1, 0, false, &result).empty());
    EXPECT_EQ(1u, result);
    archive->Release();
}

TEST_F(FileStreamed, CloseDuringTheReadMakesOneClosingCall) {
    // Six full blocks hold 393192 bytes and a seventh the remaining 6808, so much of the read is
    // still to come when the first piece is held.
    IArchive* archive = OpenWith({{1, Noise(400000, 16)}});
    ASSERT_TRUE(archive);
    CCollector collector;
    collector.holdAt = 0;
    unsigned error;
    ASSERT_TRUE(archive->OpenStreamed(1, 0, &CCollector::Read, &CCollector::Complete, &collector,
                                      false, &error));
    ASSERT_TRUE(collector.held.Wait(kWaitMs));
    // The last close waits for the read to end, and the read waits in the held callback. Called on
    // this thread, CloseFile would never let the release below be reached.
    std::thread closer([&] {
        bool started = true;
        archive->CloseFile(1, 0, &started);
    });
    collector.release.Signal();
    closer.join();
    // The close waited for the read to end (early or not, as the threads
    // ran); nothing came after the closing call.
    EXPECT_EQ(1u, collector.completions);
    EXPECT_EQ(1u, collector.closingCalls);
    // The collector noted its piece count at the closing call; an equal count now means that no
    // piece followed it.
    EXPECT_EQ(collector.pieces.size(), collector.piecesAtClose);
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, WriteEndsAQueuedReadOfTheOldBytes) {
    const std::vector<uint8_t> old = Noise(3000, 17);
    const std::vector<uint8_t> fresh = Text(5000, 17);
    IArchive* archive = OpenWith({{1, old}, {100, Noise(100000, 100)}});
    ASSERT_TRUE(archive);
    CCollector blocker;
    blocker.holdAt = 0;
    unsigned error;
    ASSERT_TRUE(archive->OpenStreamed(100, 0, &CCollector::Read, &CCollector::Complete, &blocker,
                                      false, &error));
    ASSERT_TRUE(blocker.held.Wait(kWaitMs));
    CCollector reader;
    ASSERT_TRUE(archive->OpenStreamed(1, 0, &CCollector::Read, &CCollector::Complete, &reader,
                                      false, &error));
    // Written while the blocker is still held, so the read of file 1 is certain to be waiting in
    // the queue and none of its old bytes have been fetched.
    archive->WriteFileCompressed(1, 0, uint32_t(fresh.size()), fresh.data(), 0, nullptr);
    blocker.release.Signal();
    ASSERT_TRUE(reader.completed.Wait(kWaitMs));
    // Cancelled, not corrupt: no data, a closing call, no report.
    EXPECT_TRUE(reader.pieces.empty());
    EXPECT_EQ(1u, reader.closingCalls);
    // A read ended by a write keeps result 0, so the result alone does not prove that data
    // arrived. The missing pieces and the early closing call show it.
    EXPECT_EQ(0u, Result(archive, 1));
    bool started = true;
    archive->CloseFile(1, 0, &started);
    started = true;
    archive->CloseFile(100, 0, &started);
    // Both files have to be closed first, as an open file keeps the archive from becoming idle.
    ASSERT_TRUE(WaitIdle(archive));
    EXPECT_FALSE(std::filesystem::exists(CorruptLog()));
    EXPECT_EQ(fresh, ReadWhole(archive, 1));
    archive->Release();
}

TEST_F(FileStreamed, ReadOpenOfAWrittenFileReadsIt) {
    IArchive* archive = OpenWith({});
    ASSERT_TRUE(archive);
    // A handle's write keeps the file object open; a read open of it reads
    // what was written.
    const std::vector<uint8_t> data = Text(100000, 18);
    bool writeStarted = false;
    // The flag asks the write to leave an open behind, to be ended later by CloseFile with the
    // same flag.
    archive->WriteFileCompressed(1, 0, uint32_t(data.size()), data.data(), 0, &writeStarted);
    ASSERT_TRUE(writeStarted);
    // There is no wait for the write here: OpenStreamed itself waits until no write of the file is
    // in flight and then looks it up again.
    EXPECT_EQ(data, ReadWhole(archive, 1));
    // The writer's open is still there: a read with callbacks cannot join.
    CCollector collector;
    unsigned error = 0;
    EXPECT_FALSE(archive->OpenStreamed(1, 0, &CCollector::Read, nullptr, &collector, false, &error));
    EXPECT_EQ(11u, error);
    archive->CloseFile(1, 0, &writeStarted);
    EXPECT_FALSE(writeStarted);
    // With the writer's open gone the same collector is accepted. The refused open never used it,
    // so its data starts empty.
    ASSERT_TRUE(ReadWith(archive, 1, &collector));
    EXPECT_EQ(data, collector.data);
    EXPECT_TRUE(WaitIdle(archive));
    archive->Release();
}

TEST_F(FileStreamed, AskingForAFileThatIsNotOpenIsAnAssertion) {
    IArchive* archive = OpenWith({{1, Noise(10, 1)}});
    ASSERT_TRUE(archive);
    CAssertCatcher catcher;
    CLogCatcher log;
    uint32_t result = 99, bytes = 99;
    EXPECT_FALSE(archive->IsFileLoaded(1, 0, true, &result));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"File 0x1 stream 0x0 deleted while open for reading"));
    EXPECT_EQ(nullptr, archive->GetFileData(1, 0, &bytes));
    EXPECT_EQ(0u, bytes);
    // Two assertions, one from IsFileLoaded and one from the lookup behind GetFileData. Both test
    // a variable of this name, so renaming either one changes the text expected here.
    EXPECT_EQ(std::vector<std::string>(2, "fileFindResult"), catcher.Texts());
    archive->Release();
}
