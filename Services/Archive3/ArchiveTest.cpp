/*
 * Exercises a healthy archive: what a commit stores byte by byte, how lookups, links, deletes and
 * rewrites behave, and which calls are refused. The test file stands in for storage and by default
 * holds completions back until Pump, so a test can look at the state between a change and the end
 * of its commit. With auto flush on, a change starts a commit at once; with it off, changes gather
 * until it is turned on again. StoredMft and StoredDirectory read the committed tables from the
 * image itself and not through the container, so they are meaningful only once a commit has ended.
 */
#include "Services/Archive3/Archive.h"
#include "Services/Archive3/ArchiveTestFile.h"
#include "Services/Archive3/ArchiveTestImage.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// The first header word is a base value plus the program id; 101 is the id the test file opens
// with by default.
constexpr uint32_t kMagic101 = 0x1A564332 + 101;

// The lookup's result is ignored, so ask only for a stream that exists. One without data gives
// UINT64_MAX.
uint64_t ArchiveTestStreamOffset(CArchiveContainer* archive, uint32_t fileId, uint8_t stream = 0) {
    uint32_t mftIndex, size, extra;
    uint64_t offset = 0;
    ArchiveGetStreamInfo(archive, fileId, stream, &mftIndex, &size, &extra, &offset);
    return offset;
}

// With auto flush on, this also starts a commit that needs a Pump to end. The index check catches
// a refused write, since no stream has index 0.
void Write(CArchiveContainer* archive, uint32_t fileId, uint8_t stream,
           const std::vector<uint8_t>& data, uint16_t extraBytes = 0) {
    uint32_t mftIndex = 0;
    ArchiveWriteStream(archive, fileId, stream, &mftIndex, data.data(), uint32_t(data.size()),
                       extraBytes);
    EXPECT_NE(mftIndex, 0u);
}

// The header's current MFT, as stored.
std::vector<TestEntry> StoredMft(const std::vector<uint8_t>& file,
                                 uint32_t* writeCounter = nullptr) {
    // Follows the version 1 tail: table offset at 24, size at 32. Row 0 is the table's own header
    // read as if it were an entry, which keeps vector positions equal to table indices. The write
    // counter is at byte 4 of that row.
    const uint64_t offset = TestGet64(file, 24);
    const uint32_t size = TestGet32(file, 32);
    if (writeCounter)
        *writeCounter = TestGet32(file, offset + 4);
    std::vector<TestEntry> entries;
    for (uint32_t at = 0; at < size; at += 24)
        entries.push_back(TestGetEntry(file, offset + at));
    return entries;
}

// Entry 2 describes the directory, an array of 8-byte pairs of file id and table index. Positions
// in the result are slot numbers, and a free slot shows as id 0.
std::vector<std::pair<uint32_t, uint32_t>> StoredDirectory(const std::vector<uint8_t>& file) {
    const TestEntry dir = StoredMft(file)[2];
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t at = 0; at < dir.size; at += 8)
        pairs.emplace_back(TestGet32(file, dir.offset + at), TestGet32(file, dir.offset + at + 4));
    return pairs;
}

// A new, committed, empty archive.
struct NewArchive {
    NewArchive() {
        archive = file.Open(true);
        // Ends the creation's commit, so that a test starts idle, with write counter 1 and nothing
        // but a header and one table stored.
        file.Pump();
    }
    ~NewArchive() { file.Close(); }
    CArchiveTestFile file;
    CArchiveContainer* archive = nullptr;
};

TEST(ArchiveContainer, NewArchiveIsStoredByteForByte) {
    CArchiveTestFile file;
    uint32_t corrupt = 7;
    CArchiveContainer* archive = file.Open(true, &corrupt);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(corrupt, 0u);
    EXPECT_FALSE(ArchiveIsIdle(archive));
    file.Pump();
    EXPECT_TRUE(ArchiveIsIdle(archive));

    // The header is padded to its 512-byte block and the table has 16 rows of 24 bytes: 512 + 384
    // = 896.
    std::vector<uint8_t> expected(896);
    TestPut32(expected, 0, kMagic101);
    TestPut32(expected, 4, 40);
    TestPut32(expected, 8, 0xCABA0001);
    TestPut32(expected, 12, 512);
    // The checksum covers only the first 16 bytes, which stay fixed, so a commit can rewrite the
    // tail at 24 without touching it.
    TestPut32(expected, 16, CrcCompute32C(0, expected.data(), 16));
    TestPut64(expected, 24, 512);  // the MFT
    TestPut32(expected, 32, 384);
    TestPut32(expected, 36, 0);  // no change in progress
    TestPut32(expected, 512, 0x1A74664D);
    TestPut32(expected, 516, 1);  // write counter
    TestPut32(expected, 524, 16);  // entry count
    // Rows 1, 2 and 3 describe the header, the directory, empty here, and the table itself. Within
    // a row the offset is at 0, the size at 8, the flags at 14 and the checksum at 20.
    const size_t e1 = 512 + 24, e2 = 512 + 48, e3 = 512 + 72;
    TestPut32(expected, e1 + 8, 40);
    expected[e1 + 14] = 3;
    expected[e2 + 14] = 3;
    TestPut64(expected, e3, 512);
    TestPut32(expected, e3 + 8, 384);
    expected[e3 + 14] = 3;
    // The table's checksum starts behind row 3, because that row holds the checksum itself: 384 -
    // 96 = 288 bytes are covered.
    TestPut32(expected, e3 + 20, CrcCompute32C(0, expected.data() + 512 + 96, 384 - 96));
    EXPECT_EQ(file.image, expected);

    // Header first (synchronously), the table, then the header's tail twice:
    // pointing at the table with the change flag, then with it cleared.
    ASSERT_EQ(file.writes.size(), 4u);
    EXPECT_EQ(file.writes[0].offset, 0u);
    EXPECT_EQ(file.writes[0].data.size(), 40u);
    EXPECT_EQ(TestGet32(file.writes[0].data, 36), 1u);
    EXPECT_EQ(file.writes[1].offset, 512u);
    EXPECT_EQ(file.writes[2].offset, 24u);
    // Byte 12 of a tail written at 24 is the flags field at 36. The flag is cleared by a separate,
    // later write, so a stop in between leaves a header that says a change was in progress.
    EXPECT_EQ(TestGet32(file.writes[2].data, 12), 1u);
    EXPECT_EQ(file.writes[3].offset, 24u);
    EXPECT_EQ(TestGet32(file.writes[3].data, 12), 0u);
    // Closed by hand to get the end of the used space: 896 rounded up to whole blocks is 1024. The
    // test file's pointer is then cleared because the container is gone.
    uint64_t end = 0;
    ArchiveContainerClose(archive, &end);
    file.archive = nullptr;
    EXPECT_EQ(end, 1024u);
}

TEST(ArchiveContainer, WrittenStreamIsStoredByteForByte) {
    NewArchive a;
    const std::vector<uint8_t> data = TestBytes(100, 1);
    Write(a.archive, 7, 0, data, 8);
    a.file.Pump();

    // The first table stays where it was (its space is only freed by the
    // next commit); data, directory and the new table follow in new blocks.
    std::vector<TestEntry> first(16);
    for (int i = 1; i <= 3; ++i)
        first[i].flags = 3;
    first[1].size = 40;
    // Fields in order: offset, size, extra bytes, flags, stream number, next stream and checksum.
    first[3] = {512, 384, 0, 3, 0, 0, 0};
    std::vector<TestEntry> second = first;
    // One stream makes the table 17 rows, 408 bytes. New ranges start on block boundaries: the
    // data at 1024, the 8-byte directory at 1536 and the table at 2048.
    second.resize(17);
    second[2] = {1536, 8, 0, 3, 0, 0, 0};
    second[3] = {2048, 408, 0, 3, 0, 0, 0};
    second[16] = {1024, 100, 8, 3, 0, 0, TestCrc32C(data)};
    std::vector<uint8_t> directory;
    TestPut32(directory, 0, 7);
    TestPut32(directory, 4, 16);
    second[2].crc = TestCrc32C(directory);

    std::vector<uint8_t> expected = TestHeaderV1(101, 2048, 408, 0);
    expected.resize(512);
    const std::vector<uint8_t> mft1 = TestMftBytes(1, first);
    expected.insert(expected.end(), mft1.begin(), mft1.end());
    expected.resize(1024);
    expected.insert(expected.end(), data.begin(), data.end());
    expected.resize(1536);
    expected.insert(expected.end(), directory.begin(), directory.end());
    expected.resize(2048);
    const std::vector<uint8_t> mft2 = TestMftBytes(2, second);
    expected.insert(expected.end(), mft2.begin(), mft2.end());
    EXPECT_EQ(a.file.image, expected);
}

// A content named by ids 7, 3 and 12 with three streams, and id 5 with one.
struct GoldenArchive {
    // Slots follow the order of the Name calls: 7, 5, 3, 12 and a free one, numbered 0 to 4. The
    // archive is not opened here, so a test can choose between read-only and writable.
    GoldenArchive() {
        CArchiveImageBuilder builder;
        a = builder.AddContent(0, stream0, 8);
        builder.AddStream(a, 1, {});
        builder.AddStream(a, 2, stream2);
        b = builder.AddContent(0, other);
        builder.Name(7, a);
        builder.Name(5, b);
        builder.Name(3, a);
        builder.Name(12, a);
        builder.Name(0, 0);  // a free slot
        file.image = builder.Finish();
    }
    std::vector<uint8_t> stream0 = TestBytes(700, 2);
    std::vector<uint8_t> stream2 = TestBytes(300, 3);
    std::vector<uint8_t> other = TestBytes(1500, 4);
    uint32_t a, b;
    CArchiveTestFile file;
};

TEST(ArchiveContainer, ReadsAnArchiveBuiltByteByByte) {
    GoldenArchive golden;
    CArchiveContainer* archive = golden.file.Open(false);
    ASSERT_NE(archive, nullptr);

    for (uint32_t id : {7u, 3u, 12u}) {
        EXPECT_EQ(ArchiveTestRead(archive, id, 0), golden.stream0);
        EXPECT_EQ(ArchiveTestRead(archive, id, 2), golden.stream2);
        bool found = false;
        // An empty stream and an absent one both read as no bytes; only found tells them apart.
        EXPECT_TRUE(ArchiveTestRead(archive, id, 1, &found).empty());
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(ArchiveTestRead(archive, 5, 0), golden.other);
    EXPECT_EQ(ArchiveFindStream(archive, 5, 1), 0u);
    EXPECT_EQ(ArchiveFindStream(archive, 4, 0), 0u);

    uint32_t mftIndex, size, extra;
    uint64_t offset;
    ASSERT_TRUE(ArchiveGetStreamInfo(archive, 3, 0, &mftIndex, &size, &extra, &offset));
    EXPECT_EQ(mftIndex, golden.a);
    EXPECT_EQ(size, 700u);
    EXPECT_EQ(extra, 8u);
    EXPECT_EQ(offset, 512u);
    ASSERT_TRUE(ArchiveGetStreamInfo(archive, 3, 1, &mftIndex, &size, &extra, &offset));
    EXPECT_EQ(size, 0u);
    // UINT64_MAX stands for "no range", since 0 is a real position in the file.
    EXPECT_EQ(offset, UINT64_MAX);

    uint32_t lowest, highest;
    ArchiveFindHardLinks(archive, 7, &lowest, &highest);
    EXPECT_EQ(lowest, 3u);
    EXPECT_EQ(highest, 12u);
    ArchiveFindHardLinks(archive, 6, &lowest, &highest);
    EXPECT_EQ(lowest, 0u);
    EXPECT_EQ(highest, 0u);

    // The streamed read is clipped at the end of the stream and goes
    // through the asynchronous callback.
    std::vector<uint8_t> tail(1000);
    uint32_t got = 0;
    // 700 - 600 leaves 100 of the 1000 bytes asked for, and a shortened read still counts as
    // success.
    EXPECT_TRUE(ArchiveReadStream(archive, golden.a, 600, 1000, tail.data(), &got));
    EXPECT_EQ(got, 100u);
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 100, golden.stream0.begin() + 600));
    EXPECT_EQ(golden.file.asyncReads, 1u);
    golden.file.Close();
}

TEST(ArchiveContainer, FileTableListsEveryStreamOncePerContent) {
    GoldenArchive golden;
    CArchiveContainer* archive = golden.file.Open(false);
    ASSERT_NE(archive, nullptr);
    TFArray<ArchiveStreamRecord> records;
    records.Add(ArchiveStreamRecord{99, 0, 0, 0, 0, 0, 0});  // kept: records are appended
    ArchiveGetFileTable(archive, &records);
    ASSERT_EQ(records.Count(), 5u);
    EXPECT_GE(records.Capacity(), 65537u);
    EXPECT_EQ(records[0].offset, 99u);
    // Id 5's content comes first (its highest id is met first), then the
    // chain of the other: first stream, newest, oldest.
    EXPECT_EQ(records[1].baseId, 5u);
    EXPECT_EQ(records[1].fileId, 5u);
    EXPECT_EQ(records[1].size, 1500u);
    const uint8_t streams[] = {0, 2, 1};
    const uint32_t sizes[] = {708, 300, 0};  // the size plus the extra bytes
    for (int i = 0; i < 3; ++i) {
        const ArchiveStreamRecord& record = records[2 + i];
        EXPECT_EQ(record.stream, streams[i]);
        EXPECT_EQ(record.size, sizes[i]);
        // The lowest and the highest of the ids 3, 7 and 12. Id 7 does not appear in the records
        // at all.
        EXPECT_EQ(record.baseId, 3u);
        EXPECT_EQ(record.fileId, 12u);
        EXPECT_EQ(record.zero8, 0u);
        EXPECT_EQ(record.zero16, 0u);
    }
    EXPECT_EQ(records[2].offset, 512u);
    golden.file.Close();
}

TEST(ArchiveContainer, DirectorySlotsAreReusedMostRecentlyFreedFirst) {
    GoldenArchive golden;
    CArchiveContainer* archive = golden.file.Open(true);
    ASSERT_NE(archive, nullptr);
    Write(archive, 9, 0, TestBytes(10, 5));  // takes the free slot 4
    golden.file.Pump();
    EXPECT_TRUE(ArchiveDeleteFile(archive, 5));  // frees slot 1
    golden.file.Pump();
    EXPECT_TRUE(ArchiveCreateHardLink(archive, 10, 9));  // takes slot 1
    golden.file.Pump();
    // Slot 1 has passed from id 5 to id 10. It holds the same index as slot 4, since a link adds a
    // name to the content and not a second copy.
    const auto pairs = StoredDirectory(golden.file.image);
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[0], std::make_pair(7u, golden.a));
    EXPECT_EQ(pairs[1].first, 10u);
    EXPECT_EQ(pairs[4].first, 9u);
    EXPECT_EQ(pairs[1].second, pairs[4].second);
    // Removing the last slot shrinks the array.
    EXPECT_TRUE(ArchiveDeleteFile(archive, 9));
    golden.file.Pump();
    EXPECT_EQ(StoredDirectory(golden.file.image).size(), 4u);
    golden.file.Close();
}

TEST(ArchiveContainer, EmptyStreamHasNoRangeAndWritesNothing) {
    NewArchive a;
    const size_t writesBefore = a.file.writes.size();
    // Held back so that the write count below does not include the writes of a commit.
    ArchiveSetAutoFlush(a.archive, false);
    uint32_t mftIndex = 0;
    ArchiveWriteStream(a.archive, 4, 0, &mftIndex, nullptr, 0, 0);
    // Indices 0 to 15 are the fixed rows, so a stream gets 16 or higher.
    ASSERT_GE(mftIndex, 16u);
    // Only the header's change flag was written.
    ASSERT_EQ(a.file.writes.size(), writesBefore + 1);
    EXPECT_EQ(a.file.writes.back().offset, 24u);
    ArchiveSetAutoFlush(a.archive, true);
    a.file.Pump();
    const TestEntry entry = StoredMft(a.file.image)[mftIndex];
    EXPECT_EQ(entry.size, 0u);
    EXPECT_EQ(entry.offset, 0u);
    EXPECT_EQ(entry.crc, 0u);
    EXPECT_EQ(ArchiveTestStreamOffset(a.archive, 4), UINT64_MAX);
}

// Space given up is pending until a commit starts and committing until that commit is synced.
// Reusing it sooner would overwrite data that the table in the file still names, and a crash would
// then lose the last committed version of the stream.
TEST(ArchiveContainer, RewriteMovesToNewSpaceAndOldSpaceWaitsForTheSync) {
    NewArchive a;
    Write(a.archive, 1, 0, TestBytes(1024, 1));
    a.file.Pump();
    const uint64_t old = ArchiveTestStreamOffset(a.archive, 1);

    ArchiveSetAutoFlush(a.archive, false);
    Write(a.archive, 1, 0, TestBytes(1024, 2));
    EXPECT_NE(ArchiveTestStreamOffset(a.archive, 1), old);
    Write(a.archive, 2, 0, TestBytes(1024, 3));  // pending: not reused
    EXPECT_NE(ArchiveTestStreamOffset(a.archive, 2), old);
    ArchiveSetAutoFlush(a.archive, true);  // commit starts
    Write(a.archive, 3, 0, TestBytes(1024, 4));  // committing: not reused
    EXPECT_NE(ArchiveTestStreamOffset(a.archive, 3), old);
    a.file.Pump();  // both commits complete

    // The second commit started once the first had synced: its table took
    // the old stream's space.
    EXPECT_EQ(TestGet64(a.file.image, 24), old);
    // The seeds are id + 1, so id 1 has to show its second version, seed 2, and not the first.
    for (uint32_t id = 1; id <= 3; ++id)
        EXPECT_EQ(ArchiveTestRead(a.archive, id, 0), TestBytes(1024, id + 1));
}

// Neither call changes the archive, but a link to itself counts as done and one to an absent
// target as failed. The equal write count shows that not even the change flag went out.
TEST(ArchiveContainer, HardLinkToItselfOrToAbsentTarget) {
    NewArchive a;
    Write(a.archive, 1, 0, TestBytes(10, 1));
    a.file.Pump();
    const size_t writes = a.file.writes.size();
    EXPECT_TRUE(ArchiveCreateHardLink(a.archive, 1, 1));
    EXPECT_FALSE(ArchiveCreateHardLink(a.archive, 2, 3));
    EXPECT_EQ(a.file.writes.size(), writes);
    EXPECT_TRUE(ArchiveIsIdle(a.archive));
    EXPECT_EQ(ArchiveFindStream(a.archive, 2, 0), 0u);
}

TEST(ArchiveContainer, HardLinkReplacesTheIdsOwnContent) {
    NewArchive a;
    Write(a.archive, 1, 0, TestBytes(10, 1));
    Write(a.archive, 2, 0, TestBytes(20, 2));
    a.file.Pump();
    EXPECT_TRUE(ArchiveCreateHardLink(a.archive, 2, 1));
    a.file.Pump();
    EXPECT_EQ(ArchiveTestRead(a.archive, 2, 0), TestBytes(10, 1));
    uint32_t lowest, highest;
    ArchiveFindHardLinks(a.archive, 2, &lowest, &highest);
    EXPECT_EQ(lowest, 1u);
    EXPECT_EQ(highest, 2u);
}

TEST(ArchiveContainer, DeletingTheLastNameFreesEveryStream) {
    NewArchive a;
    ArchiveSetAutoFlush(a.archive, false);
    // The streams get indices 16, 17 and 18, which makes 19 rows. A new stream is linked right
    // behind the first one, hence the chain 16, 18, 17.
    for (uint8_t stream = 0; stream < 3; ++stream)
        Write(a.archive, 1, stream, TestBytes(600, stream));
    EXPECT_TRUE(ArchiveCreateHardLink(a.archive, 2, 1));
    ArchiveSetAutoFlush(a.archive, true);
    a.file.Pump();
    const uint32_t entriesWithContent = uint32_t(StoredMft(a.file.image).size());

    // One of two names: nothing is freed.
    EXPECT_TRUE(ArchiveDeleteFile(a.archive, 1));
    // The name is gone from memory at once, before the commit has ended.
    EXPECT_FALSE(ArchiveDeleteFile(a.archive, 1));
    a.file.Pump();
    for (uint8_t stream = 0; stream < 3; ++stream)
        EXPECT_EQ(ArchiveTestRead(a.archive, 2, stream), TestBytes(600, stream));
    EXPECT_EQ(StoredMft(a.file.image).size(), entriesWithContent);

    // The last name: every entry of the chain is cleared; those at the end
    // of the table leave it (the chain runs 16, 18, 17).
    EXPECT_TRUE(ArchiveDeleteFile(a.archive, 2));
    a.file.Pump();
    EXPECT_EQ(ArchiveFindStream(a.archive, 2, 0), 0u);
    const std::vector<TestEntry> mft = StoredMft(a.file.image);
    ASSERT_EQ(mft.size(), 17u);
    EXPECT_EQ(mft[16].flags, 0u);
    EXPECT_EQ(mft[16].size, 0u);
    // The first slot was freed, then the last one dropped.
    const auto pairs = StoredDirectory(a.file.image);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0], std::make_pair(0u, 0u));
    // The freed index is used again first.
    Write(a.archive, 3, 0, TestBytes(5, 5));
    EXPECT_EQ(ArchiveFindStream(a.archive, 3, 0), 16u);
}

TEST(ArchiveContainer, QueuedDeleteHappensAtTheNextCommit) {
    NewArchive a;
    Write(a.archive, 1, 0, TestBytes(10, 1));
    a.file.Pump();
    // Queueing does not count as a change: the archive remains idle and the id can still be found.
    // The next write applies the queue as its commit starts, which is why id 1 is gone even before
    // Pump.
    ArchiveQueueDelete(a.archive, 1);
    ArchiveQueueDelete(a.archive, 77);  // absent: skipped
    EXPECT_TRUE(ArchiveIsIdle(a.archive));
    EXPECT_NE(ArchiveFindStream(a.archive, 1, 0), 0u);
    Write(a.archive, 2, 0, TestBytes(10, 2));
    EXPECT_EQ(ArchiveFindStream(a.archive, 1, 0), 0u);
    a.file.Pump();
    CArchiveTestFile reopened(a.file.image);
    CArchiveContainer* archive = reopened.Open(false);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ArchiveFindStream(archive, 1, 0), 0u);
    EXPECT_EQ(ArchiveTestRead(archive, 2, 0), TestBytes(10, 2));
    reopened.Close();
}

TEST(ArchiveContainer, WriteCounterAdvancesAndWrapsPastZero) {
    struct Case {
        uint32_t counter;
        uint32_t headerFlags;  // bit 0: an interrupted change
        uint32_t expected;
    };
    // 5 + 1 = 6, and after an interrupted change 5 + 2 = 7. Zero is skipped: 0xFFFFFFFF + 1 and
    // 0xFFFFFFFE + 2 both wrap to 0 and give 1.
    const Case cases[] = {
        {5, 0, 6},
        {0xFFFFFFFF, 0, 1},
        {5, 1, 7},           // past a table an interrupted commit may have left
        {0xFFFFFFFE, 1, 1},
    };
    for (const Case& c : cases) {
        CArchiveImageBuilder builder;
        builder.writeCounter = c.counter;
        CArchiveTestFile file(builder.Finish(c.headerFlags));
        CArchiveContainer* archive = file.Open(true);
        ASSERT_NE(archive, nullptr);
        Write(archive, 1, 0, TestBytes(10, 1));
        file.Pump();
        uint32_t counter = 0;
        StoredMft(file.image, &counter);
        EXPECT_EQ(counter, c.expected) << c.counter;
        // The extra step is taken once; the commit after it goes up by one again.
        Write(archive, 2, 0, TestBytes(10, 1));
        file.Pump();
        StoredMft(file.image, &counter);
        EXPECT_EQ(counter, c.expected + 1) << c.counter;
        file.Close();
    }
}

TEST(ArchiveContainer, ChangeDuringACommitIsCommittedNext) {
    NewArchive a;
    Write(a.archive, 1, 0, TestBytes(10, 1));  // commit starts
    // Taken once the first commit has begun, so flushes - 1 is the index of the last request made
    // so far and flushes that of the next.
    const size_t flushes = a.file.flushes.size();
    Write(a.archive, 2, 0, TestBytes(10, 2));  // while flushing
    a.file.Pump();
    // The first commit ended with the flag still set and the second commit
    // started at once: its own flush request came from the sync completion.
    ASSERT_GE(a.file.flushes.size(), flushes + 2);
    bool sawSetTailAfterFirst = false;
    for (const auto& write : a.file.writes) {
        // Picks the header tail written while the first commit's flush is being delivered; of
        // several, the last one counts. The flag has to stay 1 there because the second change is
        // already waiting, and a cleared flag would declare the file finished too early.
        if (write.offset == 24 && write.deliveringFlush == int(flushes) - 1)
            sawSetTailAfterFirst = TestGet32(write.data, 12) == 1;
    }
    EXPECT_TRUE(sawSetTailAfterFirst);
    EXPECT_TRUE(a.file.flushes[flushes].duringFlushDelivery);
    EXPECT_FALSE(a.file.flushes[flushes + 1].duringFlushDelivery);
    EXPECT_EQ(TestGet32(a.file.image, 36), 0u);
    EXPECT_TRUE(ArchiveIsIdle(a.archive));
    CArchiveTestFile reopened(a.file.image);
    CArchiveContainer* archive = reopened.Open(false);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ArchiveTestRead(archive, 1, 0), TestBytes(10, 1));
    EXPECT_EQ(ArchiveTestRead(archive, 2, 0), TestBytes(10, 2));
    reopened.Close();
}

TEST(ArchiveContainer, WithoutAutoFlushChangesWaitForIt) {
    NewArchive a;
    ArchiveSetAutoFlush(a.archive, false);
    Write(a.archive, 1, 0, TestBytes(10, 1));
    EXPECT_TRUE(ArchiveDeleteFile(a.archive, 1));
    Write(a.archive, 2, 0, TestBytes(10, 2));
    // Pump starts no commit of its own. The changes stay in memory while the header already
    // carries the flag, so a stop now would be visible to the next open.
    a.file.Pump();
    EXPECT_FALSE(ArchiveIsIdle(a.archive));
    EXPECT_EQ(TestGet32(a.file.image, 36), 1u);  // marked before the first data write
    ArchiveSetAutoFlush(a.archive, true);
    a.file.Pump();
    EXPECT_TRUE(ArchiveIsIdle(a.archive));
    EXPECT_EQ(TestGet32(a.file.image, 36), 0u);
}

TEST(ArchiveContainer, CompletionsMayComeFromInsideTheRequest) {
    CArchiveTestFile file;
    // Requests complete inside the call that makes them, so the container is entered again before
    // its own function has returned. Its state has to be consistent before it issues a request.
    file.immediate = true;
    CArchiveContainer* archive = file.Open(true);
    ASSERT_NE(archive, nullptr);
    file.Pump();  // the creation's commit was queued before the container existed
    std::map<uint32_t, std::vector<uint8_t>> expected;
    for (uint32_t id = 1; id <= 40; ++id) {
        // Sizes from 37 to 1480 bytes take one to three blocks, so the deletes leave free ranges
        // of different lengths.
        expected[id] = TestBytes(id * 37, id);
        Write(archive, id, 0, expected[id]);
        EXPECT_TRUE(ArchiveIsIdle(archive));
        // Each third round deletes the id before it: 2, 5, 8 and so on up to 38. expected follows
        // along and decides below which ids have to be absent.
        if (id % 3 == 0) {
            EXPECT_TRUE(ArchiveDeleteFile(archive, id - 1));
            expected.erase(id - 1);
        }
    }
    file.Close();
    CArchiveTestFile reopened(file.image);
    archive = reopened.Open(false);
    ASSERT_NE(archive, nullptr);
    for (uint32_t id = 1; id <= 40; ++id) {
        bool found = false;
        const std::vector<uint8_t> data = ArchiveTestRead(archive, id, 0, &found);
        EXPECT_EQ(found, expected.count(id) == 1) << id;
        if (found) {
            EXPECT_EQ(data, expected[id]) << id;
        }
    }
    reopened.Close();
}

TEST(ArchiveContainer, ManyIdsGrowTheHash) {
    NewArchive a;
    ArchiveSetAutoFlush(a.archive, false);
    const std::vector<uint8_t> data = TestBytes(3, 9);
    Write(a.archive, 1, 0, data);
    // Multiples of 4096 have their low 12 bits clear, so a hash that picks buckets by those bits
    // alone would put these ids into one. Auto flush is off to get a single commit for the 3000
    // names.
    for (uint32_t id = 2; id <= 3000; ++id)
        ASSERT_TRUE(ArchiveCreateHardLink(a.archive, id * 4096, 1));  // one bucket pattern
    ArchiveSetAutoFlush(a.archive, true);
    a.file.Pump();
    CArchiveTestFile reopened(a.file.image);
    CArchiveContainer* archive = reopened.Open(false);
    ASSERT_NE(archive, nullptr);
    for (uint32_t id = 2; id <= 3000; ++id)
        ASSERT_EQ(ArchiveTestRead(archive, id * 4096, 0), data) << id;
    uint32_t lowest, highest;
    ArchiveFindHardLinks(archive, 4096 * 7, &lowest, &highest);
    EXPECT_EQ(lowest, 1u);
    EXPECT_EQ(highest, 3000u * 4096);
    reopened.Close();
}

TEST(ArchiveContainer, MisuseAssertsAndChangesNothing) {
    NewArchive a;
    Write(a.archive, 1, 0, TestBytes(10, 1));
    a.file.Pump();
    const uint32_t mftIndex = ArchiveFindStream(a.archive, 1, 0);
    const size_t writes = a.file.writes.size();
    uint8_t buffer[16];
    uint32_t got = 0;
    // text is the asserted condition, so a case names the very check that has to fail.
    struct Case {
        const char* text;
        std::function<void()> call;
    };
    const uint8_t data[4] = {1, 2, 3, 4};
    // The stream has 10 bytes. Offset 11 is beyond its end, and 8 + 3 = 11 asks for one byte too
    // many, which ArchiveReadSync refuses where ArchiveReadStream would shorten the read. Index 4
    // is a fixed but unused row, and 500 lies past the table.
    const Case cases[] = {
        {"archive", [&] { EXPECT_FALSE(ArchiveDeleteFile(nullptr, 1)); }},
        {"archive", [&] { EXPECT_EQ(ArchiveFindStream(nullptr, 1, 0), 0u); }},
        {"fileId != FILE_ID_UNUSED",
         [&] { ArchiveWriteStream(a.archive, 0, 0, nullptr, data, 4, 0); }},
        {"fileId != FILE_ID_UNUSED", [&] { EXPECT_FALSE(ArchiveCreateHardLink(a.archive, 0, 1)); }},
        {"mftIndex", [&] { EXPECT_FALSE(ArchiveReadSync(a.archive, 0, 0, 1, buffer)); }},
        {"index < m_entryArray.Count()",
         [&] { EXPECT_FALSE(ArchiveReadSync(a.archive, 500, 0, 1, buffer)); }},
        {"entry.alloc.flags & static_cast<byte>(FLAG_ENTRY_USED)",
         [&] { EXPECT_FALSE(ArchiveReadStream(a.archive, 4, 0, 1, buffer, &got)); }},
        {"offset <= size",
         [&] { EXPECT_FALSE(ArchiveReadStream(a.archive, mftIndex, 11, 1, buffer, &got)); }},
        {"bytes <= size - offset",
         [&] { EXPECT_FALSE(ArchiveReadSync(a.archive, mftIndex, 8, 3, buffer)); }},
    };
    for (const Case& c : cases) {
        // A new catcher for each case, so that an assertion from an earlier one cannot satisfy the
        // check.
        CAssertCatcher catcher;
        c.call();
        EXPECT_TRUE(catcher.Saw(c.text)) << c.text;
    }
    EXPECT_EQ(a.file.writes.size(), writes);
    EXPECT_EQ(a.file.readBeyondEnd, false);
    EXPECT_EQ(ArchiveTestRead(a.archive, 1, 0), TestBytes(10, 1));
}

TEST(ArchiveContainer, ExtraBytesBeyondTheSizeAreClamped) {
    NewArchive a;
    CAssertCatcher catcher;
    uint32_t mftIndex = 0;
    const uint8_t data[4] = {1, 2, 3, 4};
    // 9 extra bytes cannot be part of 4, so the count is cut to the size and the write still goes
    // ahead.
    ArchiveWriteStream(a.archive, 1, 0, &mftIndex, data, 4, 9);
    EXPECT_TRUE(catcher.Saw("extraBytes <= size"));
    uint32_t index, size, extra;
    uint64_t offset;
    ASSERT_TRUE(ArchiveGetStreamInfo(a.archive, 1, 0, &index, &size, &extra, &offset));
    EXPECT_EQ(extra, 4u);
}

TEST(ArchiveContainer, ReadOnlyArchiveRefusesChanges) {
    GoldenArchive golden;
    CArchiveContainer* archive = golden.file.Open(false);
    ASSERT_NE(archive, nullptr);
    CAssertCatcher catcher;
    const uint8_t data[4] = {1, 2, 3, 4};
    // Id 1 does not exist in this archive, so finding it afterwards would mean that the write got
    // through.
    ArchiveWriteStream(archive, 1, 0, nullptr, data, 4, 0);
    EXPECT_FALSE(ArchiveDeleteFile(archive, 7));
    EXPECT_FALSE(ArchiveCreateHardLink(archive, 8, 7));
    EXPECT_TRUE(catcher.Saw("m_writable"));
    EXPECT_TRUE(golden.file.writes.empty());
    EXPECT_EQ(ArchiveFindStream(archive, 1, 0), 0u);
    EXPECT_NE(ArchiveFindStream(archive, 7, 0), 0u);
    golden.file.Close();
}

}  // namespace
