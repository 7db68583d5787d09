/*
 * Exercises opening an archive whose file is short, damaged, torn or unreadable. A builder lays
 * out an image byte by byte, the test alters it, and a test file hands it to the container while
 * recording writes, progress and the bytes set aside. Log and assert catchers have to exist before
 * the open, because the messages are raised during it. Where a repair or commit has to last, the
 * resulting image goes into a second test file and is opened again. In the version 1 header the
 * table's offset is at 24, its size at 32 and the flags at 36.
 */
#include "Services/Archive3/Archive.h"
#include "Services/Archive3/ArchiveTestFile.h"
#include "Services/Archive3/ArchiveTestImage.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Builds the expected text of a log message. It is cut at 255 characters, and the arguments must
// have exactly the types the pattern names, hence the casts where %llu is used.
template <class... Args>
std::u16string Format(const char* format, Args... args) {
    char text[256];
    snprintf(text, sizeof(text), format, args...);
    return TestWiden(text);
}

// Looks for stream 0 only. Index 0 can mean "not found" because row 0 of the table holds the
// table's own header, so no stream has that index.
bool Has(CArchiveContainer* archive, uint32_t fileId) {
    return ArchiveFindStream(archive, fileId, 0) != 0;
}

// Ids 1 and 2 name a content of three streams, id 3 a one-stream content
// stored with an old CRC-32, id 4 a plain one.
struct RepairArchive {
    // flags goes into the header: 1 marks a change in progress, 2 a corruption noted earlier,
    // which makes the next open verify the streams.
    explicit RepairArchive(uint32_t flags = 0) {
        a = builder.AddContent(0, a0);
        builder.AddStream(a, 1, a1);
        builder.AddStream(a, 2, a2);
        b = builder.AddContent(0, b0);
        // This entry gets a CRC-32 in place of a CRC-32C. It is set before Finish, which writes
        // the entries into the image.
        builder.entries[b].crc = CrcCompute(0, b0.data(), b0.size());
        c = builder.AddContent(0, c0);
        builder.Name(1, a);
        builder.Name(2, a);
        builder.Name(3, b);
        builder.Name(4, c);
        image = builder.Finish(flags);
    }
    // Flips one byte of a stored stream.
    void Damage(uint32_t mftIndex, uint32_t at = 0) {
        // XOR with a non-zero value is certain to change the byte. Only the image is touched, not
        // the builder's entry, so the stored checksum no longer matches the data.
        image[builder.entries[mftIndex].offset + at] ^= 0x55;
    }

    CArchiveImageBuilder builder;
    std::vector<uint8_t> a0 = TestBytes(600, 1), a1 = TestBytes(70, 2), a2 = TestBytes(1100, 3);
    std::vector<uint8_t> b0 = TestBytes(300, 4), c0 = TestBytes(900, 5);
    // Table indices of the contents' first streams, not file ids. The three streams of the first
    // content take a to a + 2.
    uint32_t a, b, c;
    std::vector<uint8_t> image;
};

TEST(ArchiveOpen, ShortFileIsNotAnArchive) {
    // One byte less than a version 1 header, so the size alone rules the file out and no read is
    // needed.
    const std::vector<uint8_t> short39 = TestBytes(39, 1);
    {
        CArchiveTestFile file(short39);
        EXPECT_EQ(file.Open(false), nullptr);
        EXPECT_EQ(file.reads, 0u);
    }
    {
        // Its bytes are set aside before a new archive replaces it.
        CArchiveTestFile file(short39);
        ASSERT_NE(file.Open(true), nullptr);
        EXPECT_EQ(file.aside, short39);
        file.Pump();
        EXPECT_EQ(TestGet32(file.image, 0), 0x1A564332u + 101);
        file.Close();
    }
    {
        // An empty file has nothing to keep.
        CArchiveTestFile file;
        // With set-aside refused, the open can succeed only by not needing it.
        file.allowSetAside = false;
        ASSERT_NE(file.Open(true), nullptr);
        file.Close();
    }
}

// Every image goes through three opens: read-only fails, writable with set-aside refused fails
// without a write, and writable with set-aside allowed keeps the old bytes and starts an empty
// archive.
TEST(ArchiveOpen, DamagedHeaderIsNeverWiped) {
    struct Case {
        const char* what;
        uint32_t programId;
        size_t field;  // header offset to overwrite, with a recomputed CRC
        uint32_t value;
        bool keepCrc;
    };
    // The first case changes the first word but leaves the checksum. The second writes the value
    // the field already holds, so the image stays intact and only the program id asked for, 102
    // against 101, makes it unusable.
    const Case cases[] = {
        {"bad crc", 101, 0, 0x1A564398, true},
        {"other program", 102, 8, 0xCABA0001, false},
        {"header size", 101, 4, 39, false},
        {"block size 0", 101, 12, 0, false},
        {"block size 3", 101, 12, 3, false},
        {"block size 128 KiB", 101, 12, 131072, false},
    };
    for (const Case& c : cases) {
        RepairArchive archive;
        std::vector<uint8_t> image = archive.image;
        TestPut32(image, c.field, c.value);
        // The checksum at 16 covers bytes 0 to 15. Recomputing it ensures that the open fails for
        // the field under test and not for the checksum.
        if (!c.keepCrc)
            TestPut32(image, 16, CrcCompute32C(0, image.data(), 16));
        {
            CArchiveTestFile file(image);
            EXPECT_EQ(file.Open(false, nullptr, c.programId), nullptr) << c.what;
        }
        {
            CLogCatcher log;
            CArchiveTestFile file(image);
            file.allowSetAside = false;
            EXPECT_EQ(file.Open(true, nullptr, c.programId), nullptr) << c.what;
            EXPECT_TRUE(file.writes.empty()) << c.what;
            EXPECT_EQ(file.image, image) << c.what;
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                                u"Archive is not usable and could not be set aside; it is left as it is"));
        }
        {
            CArchiveTestFile file(image);
            ASSERT_NE(file.Open(true, nullptr, c.programId), nullptr) << c.what;
            EXPECT_EQ(file.aside, image) << c.what;
            file.Pump();
            EXPECT_FALSE(Has(file.archive, 1)) << c.what;
            file.Close();
        }
    }
}

TEST(ArchiveOpen, HeaderCorruptionMessageNamesTheFields) {
    RepairArchive archive;
    CLogCatcher log;
    CArchiveTestFile file(archive.image);
    EXPECT_EQ(file.Open(false, nullptr, 102), nullptr);
    // The header is intact, so the stored and the computed checksum in the message are the same
    // number. What differs is the first word: base + 101 found, base + 102 expected.
    const uint32_t crc = TestGet32(archive.image, 16);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_PERF, u"Archive has version 1 header"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        Format("Corruption Detected: 0x%x, %u(%u), %u, %u, %u(%u,%u)", 0xCABA0001u,
                               0x1A564332u + 101, 0x1A564332u + 102, 40u, 512u, crc, crc, 0u)));
}

TEST(ArchiveOpen, VersionZeroHeaderIsConvertedAndKeepsItsTailAt16) {
    CArchiveImageBuilder builder;
    // Entry 1 describes the header itself, which is 32 bytes long in version 0 and 40 in version
    // 1.
    builder.entries[1].size = 32;
    const std::vector<uint8_t> data = TestBytes(200, 7);
    builder.Name(5, builder.AddContent(0, data));
    std::vector<uint8_t> image = builder.Finish();
    // Version 0 has the block size at 8, a plain CRC-32 of the first 12 bytes at 12, the table
    // offset at 16, its size at 24 and the flags at 28. The checksum is computed once the fields
    // it covers are in place.
    std::vector<uint8_t> header;
    TestPut32(header, 0, 0x1A564332 + 101);
    TestPut32(header, 4, 0x12345678);  // not read
    TestPut32(header, 8, 512);
    TestPut32(header, 12, CrcCompute(0, header.data(), 12));
    TestPut64(header, 16, builder.mftOffset);
    TestPut32(header, 24, builder.mftSize);
    TestPut32(header, 28, 0);
    // Clears the full 40 bytes, or the last 8 of the longer header would remain behind the 32
    // copied ones.
    std::fill(image.begin(), image.begin() + 40, 0);
    std::copy(header.begin(), header.end(), image.begin());

    CLogCatcher log;
    CArchiveTestFile file(image);
    CArchiveContainer* archive = file.Open(true);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_PERF, u"Archive has version 0 header"));
    EXPECT_EQ(ArchiveTestRead(archive, 5, 0), data);
    const std::vector<uint8_t> more = TestBytes(50, 8);
    ArchiveWriteStream(archive, 6, 0, nullptr, more.data(), uint32_t(more.size()), 0);
    file.Pump();
    // The first 16 bytes never change; the tail moved at offset 16.
    EXPECT_TRUE(std::equal(header.begin(), header.begin() + 16, file.image.begin()));
    // Offset 24 is where a version 1 tail goes. In this header a write there would overwrite the
    // table size and the flags.
    for (const auto& write : file.writes)
        EXPECT_NE(write.offset, 24u);
    EXPECT_NE(TestGet64(file.image, 16), builder.mftOffset);
    EXPECT_EQ(TestGet32(file.image, 28), 0u);
    file.Close();

    CArchiveTestFile reopened(file.image);
    archive = reopened.Open(false);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ArchiveTestRead(archive, 5, 0), data);
    EXPECT_EQ(ArchiveTestRead(archive, 6, 0), more);
    reopened.Close();
}

TEST(ArchiveOpen, TableBeyondTheEndIsFoundBySearching) {
    RepairArchive archive;
    std::vector<uint8_t> image = archive.image;
    const uint64_t fileSize = image.size();
    const uint32_t mftSize = archive.builder.mftSize;
    // Offset plus size comes to fileSize + 1, one byte past the end. The field lies outside the 16
    // bytes under the header checksum, so the header itself still passes.
    TestPut64(image, 24, fileSize - mftSize + 1);

    CLogCatcher log;
    CArchiveTestFile file(image);
    uint32_t corrupt = 0;
    CArchiveContainer* opened = file.Open(true, &corrupt);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(corrupt, 1u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        Format("Corruption Detected: %llu(%llu), %u",
                               (unsigned long long)(fileSize + 1), (unsigned long long)fileSize, 0u)));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_PERF, u"Repairing corrupt archive"));
    for (uint32_t id = 1; id <= 4; ++id)
        EXPECT_TRUE(Has(opened, id)) << id;
    EXPECT_EQ(ArchiveTestRead(opened, 2, 2), archive.a2);
    ASSERT_FALSE(file.progress.empty());
    EXPECT_EQ(file.progress.front(), std::make_pair(0u, 11u));  // 1 piece + 10 steps
    EXPECT_EQ(file.progress.back(), std::make_pair(11u, 11u));
    EXPECT_FALSE(file.readBeyondEnd);
    file.Close();

    // The repair was committed: the next open is clean.
    log.Clear();
    CArchiveTestFile reopened(file.image);
    ASSERT_NE(reopened.Open(false, &corrupt), nullptr);
    EXPECT_EQ(corrupt, 0u);
    EXPECT_FALSE(log.Saw(LOG_SEVERITY_PERF, u"Repairing corrupt archive"));
    reopened.Close();
}

TEST(ArchiveOpen, RecordedCorruptionVerifiesEveryStreamWithoutSearching) {
    RepairArchive archive(2);
    // A new stream is linked directly behind the first one, so the chain runs a, a + 2, a + 1, and
    // nextStream of a is the stream added last.
    archive.Damage(archive.builder.entries[archive.a].nextStream, 30);  // stream 2 of ids 1, 2
    CLogCatcher log;
    CArchiveTestFile file(archive.image);
    uint32_t corrupt = 0;
    CArchiveContainer* opened = file.Open(true, &corrupt);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(corrupt, 1u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        Format("Corruption Detected: %llu(%llu), %u",
                               (unsigned long long)(archive.builder.mftOffset + archive.builder.mftSize),
                               (unsigned long long)archive.image.size(), 2u)));
    // Ten steps and no pieces: the named table loaded, so there was nothing to search for. A
    // search of a file this small would make the total 11.
    for (const auto& step : file.progress)
        EXPECT_EQ(step.second, 10u);
    EXPECT_EQ(file.progress.back(), std::make_pair(10u, 10u));

    // The damaged stream takes its whole content and both names with it;
    // the content checked with an old CRC-32 stays.
    EXPECT_FALSE(Has(opened, 1));
    EXPECT_FALSE(Has(opened, 2));
    EXPECT_EQ(ArchiveTestRead(opened, 3, 0), archive.b0);
    EXPECT_EQ(ArchiveTestRead(opened, 4, 0), archive.c0);
    file.Close();

    CArchiveTestFile reopened(file.image);
    opened = reopened.Open(false, &corrupt);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(corrupt, 0u);
    EXPECT_FALSE(Has(opened, 1));
    EXPECT_EQ(ArchiveTestRead(opened, 3, 0), archive.b0);
    // Entries are 24 bytes and the table's header takes the place of entry 0, so index * 24 from
    // the table's start finds an entry. Flags of 0 mean unused: the two undamaged streams of the
    // chain were cleared along with the damaged one.
    const uint64_t mftOffset = TestGet64(reopened.image, 24);
    for (uint32_t index = archive.a; index < archive.a + 3; ++index)
        EXPECT_EQ(TestGetEntry(reopened.image, mftOffset + index * 24).flags, 0u) << index;
    reopened.Close();
}

TEST(ArchiveOpen, TablesWithAnOldCrc32Load) {
    CArchiveImageBuilder builder;
    builder.crc32Tables = true;
    const std::vector<uint8_t> data = TestBytes(100, 1);
    builder.Name(1, builder.AddContent(0, data));
    CArchiveTestFile file(builder.Finish());
    CArchiveContainer* opened = file.Open(true);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ArchiveTestRead(opened, 1, 0), data);
    // An old checksum is accepted as it is; even a writable open does not rewrite the tables for
    // it.
    EXPECT_TRUE(file.writes.empty());
    file.Close();
}

// Flag 2 forces the check that finds the damage in id 4. Without write access the id is dropped
// from the tables in memory only.
TEST(ArchiveOpen, ReadOnlyRepairStaysInMemory) {
    RepairArchive archive(2);
    archive.Damage(archive.c);
    CArchiveTestFile file(archive.image);
    CArchiveContainer* opened = file.Open(false);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(Has(opened, 4));
    EXPECT_TRUE(Has(opened, 1));
    EXPECT_TRUE(file.writes.empty());
    EXPECT_EQ(file.image, archive.image);
    file.Close();
}

// Counters are compared by their distance modulo 2^32, not by size: 1 - 0xFFFFFFFF is 2, so 1 is
// the newer one, while 3 - 5 is negative and 5 stays ahead. The order thus survives a wrap.
TEST(ArchiveOpen, NewestOfTwoTablesWinsInSerialOrder) {
    struct Case {
        uint32_t firstCounter;
        uint32_t secondCounter;
        bool secondWins;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 1, true},
        {1, 0xFFFFFFFF, false},
        {5, 3, false},  // the last table loaded is not the winner: loaded again
        {7, 7, false},  // equal counters: the first one found
    };
    for (const Case& c : cases) {
        CArchiveImageBuilder builder;
        builder.Name(1, builder.AddContent(0, TestBytes(100, 1)));
        builder.writeCounter = c.firstCounter;
        // The first table stays in the builder's data and the second Finish adds another behind
        // it. The first names id 1 alone, the second both ids, so a lookup of id 2 tells which
        // table was used.
        builder.Finish();
        builder.Name(2, builder.AddContent(0, TestBytes(100, 2)));
        builder.writeCounter = c.secondCounter;
        std::vector<uint8_t> image = builder.Finish();
        TestPut32(image, 32, 0);  // the header names no table

        CArchiveTestFile file(image);
        CArchiveContainer* opened = file.Open(false);
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(Has(opened, 1));
        EXPECT_EQ(Has(opened, 2), c.secondWins) << c.firstCounter << " " << c.secondCounter;
        file.Close();
    }
}

TEST(ArchiveOpen, TableLeftByAnInterruptedCommitNeverWins) {
    // Free blocks in the middle of the file, and in the first one a complete
    // table (counter 6) that an interrupted commit left; the header names a
    // table with counter 5 and says a change was in progress.
    CArchiveImageBuilder builder;
    // 40 entries make 960 bytes, two blocks from 512 up to 1536. Entries 1 to 3 are the header, an
    // empty directory and the table itself, so this table would load if chosen, yet it names no
    // file.
    std::vector<TestEntry> stale(40);
    for (int i = 1; i <= 3; ++i)
        stale[i].flags = 3;
    stale[1].size = 40;
    stale[3].offset = 512;
    stale[3].size = 40 * 24;
    EXPECT_EQ(builder.AddData(TestMftBytes(6, stale)), 512u);
    // Contents of exactly one block alternate with blocks that no entry refers to, which therefore
    // count as free. They give the commit room away from the range at 512.
    builder.Name(1, builder.AddContent(0, TestBytes(512, 1)));
    builder.AddData(std::vector<uint8_t>(512));
    builder.Name(2, builder.AddContent(0, TestBytes(512, 2)));
    builder.AddData(std::vector<uint8_t>(512));
    builder.Name(4, builder.AddContent(0, TestBytes(512, 4)));
    builder.AddData(std::vector<uint8_t>(512));
    builder.writeCounter = 5;
    // With the change flag set the next counter is 7, not 6. A 6 would tie with the stale table,
    // and of two equal counters the first one found wins, which would be the one at 512, without a
    // single file.
    CArchiveTestFile file(builder.Finish(1));

    CArchiveContainer* opened = file.Open(true);
    ASSERT_NE(opened, nullptr);
    const std::vector<uint8_t> data = TestBytes(10, 3);
    ArchiveWriteStream(opened, 3, 0, nullptr, data.data(), uint32_t(data.size()), 0);
    file.Close();
    // The new tables went to the later free blocks; the stale table is intact.
    ASSERT_EQ(TestGet32(file.image, 512), 0x1A74664Du);
    ASSERT_EQ(TestGet32(file.image, 516), 6u);
    ASSERT_GT(TestGet64(file.image, 24), 512u);

    // A torn header tail makes the next open search the file.
    std::vector<uint8_t> torn = file.image;
    TestPut32(torn, 32, 0);
    CArchiveTestFile reopened(torn);
    opened = reopened.Open(false);
    ASSERT_NE(opened, nullptr);
    // The stale table names nothing, so these lookups succeed only if the search preferred the
    // newer one. Id 3 exists in no table older than the last commit.
    for (uint32_t id = 1; id <= 4; ++id)
        EXPECT_TRUE(Has(opened, id)) << id;
    EXPECT_EQ(ArchiveTestRead(opened, 3, 0), data);
    reopened.Close();
}

// A name that leads to something other than a first stream is dropped, and so is a content without
// a name. Neither makes the open itself write.
TEST(ArchiveOpen, DirectoryAndTableAreReconciled) {
    CArchiveImageBuilder builder;
    const uint32_t a = builder.AddContent(0, TestBytes(100, 1));
    const uint32_t second = builder.AddStream(a, 1, TestBytes(100, 2));
    const uint32_t unnamed = builder.AddContent(0, TestBytes(100, 3));
    builder.Name(1, a);
    builder.Name(2, second);     // not a first stream
    builder.Name(3, 2);          // a fixed entry
    builder.Name(4, 5000);       // beyond the table
    builder.Name(5, 0x80000001); // ignored
    const std::vector<uint8_t> image = builder.Finish();

    CLogCatcher log;
    CArchiveTestFile file(image);
    CArchiveContainer* opened = file.Open(true);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(
        log.Saw(LOG_SEVERITY_ERROR, Format("Entry %u exists in directory but not mft", second)));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Entry 2 exists in directory but not mft"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Entry 5000 exists in directory but not mft"));
    EXPECT_TRUE(
        log.Saw(LOG_SEVERITY_ERROR, Format("Entry %u exists in mft but not directory", unnamed)));
    EXPECT_TRUE(file.writes.empty());  // a clean open writes nothing
    // Dropping id 2 must not harm the stream it pointed to, which still belongs to id 1.
    EXPECT_EQ(ArchiveTestRead(opened, 1, 1), TestBytes(100, 2));
    for (uint32_t id = 2; id <= 5; ++id)
        EXPECT_FALSE(Has(opened, id)) << id;

    // The next commit stores the reconciled tables.
    ArchiveWriteStream(opened, 6, 0, nullptr, nullptr, 0, 0);
    file.Close();
    log.Clear();
    CArchiveTestFile reopened(file.image);
    opened = reopened.Open(false);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_TRUE(Has(opened, 1));
    reopened.Close();
}

// A search counts one piece for each MiB begun. The image is larger than 2 MiB and at most 3, so 3
// pieces and 10 steps give 13.
TEST(ArchiveOpen, ProgressOfASearchOverThreeMiB) {
    CArchiveImageBuilder builder;
    builder.Name(1, builder.AddContent(0, TestBytes(3 * 1024 * 1024 - 4096, 1)));
    std::vector<uint8_t> image = builder.Finish();
    ASSERT_GT(image.size(), 2u * 1024 * 1024);
    ASSERT_LE(image.size(), 3u * 1024 * 1024);
    TestPut32(image, 32, 0);

    CArchiveTestFile file(image);
    CArchiveContainer* opened = file.Open(false);
    ASSERT_NE(opened, nullptr);
    const auto& progress = file.progress;
    ASSERT_GE(progress.size(), 5u);
    for (unsigned n = 0; n < 3; ++n)
        EXPECT_EQ(progress[n], std::make_pair(n, 13u));
    // Reports go up by one and stay below 13. The last one is left out because it is allowed to
    // jump straight to 13.
    for (size_t i = 3; i + 1 < progress.size(); ++i) {
        EXPECT_EQ(progress[i].first, progress[i - 1].first + 1);
        EXPECT_LT(progress[i].first, 13u);
        EXPECT_EQ(progress[i].second, 13u);
    }
    EXPECT_EQ(progress.back(), std::make_pair(13u, 13u));
    EXPECT_TRUE(Has(opened, 1));
    file.Close();
}

// A failed read says nothing about the bytes in the file, so it must not be taken for corruption:
// a repair or a new archive could destroy data that is intact.
TEST(ArchiveOpen, ReadErrorStopsTheOpenAndChangesNothing) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool hideTable;
        uint64_t failAt;
    };
    // Needed only for its offsets. The layout does not depend on the flags or on the cleared table
    // size, so they hold for the archives built in the loop.
    RepairArchive sample;
    const uint64_t inStream = sample.builder.entries[sample.c].offset + 5;
    const uint64_t inTable = sample.builder.mftOffset + 400;
    const Case cases[] = {
        {"header", 0, false, 3},
        {"table", 0, false, inTable},
        {"stream being verified", 2, false, inStream},
        {"search", 0, true, inStream},
    };
    for (const Case& c : cases) {
        RepairArchive archive(c.flags);
        if (c.hideTable)
            TestPut32(archive.image, 32, 0);
        CLogCatcher log;
        CArchiveTestFile file(archive.image);
        file.failReadsAt = c.failAt;
        EXPECT_EQ(file.Open(true), nullptr) << c.what;
        EXPECT_TRUE(file.writes.empty()) << c.what;
        EXPECT_TRUE(file.aside.empty()) << c.what;
        EXPECT_EQ(file.image, archive.image) << c.what;
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Archive read failed; the file is left as it is"))
            << c.what;
    }
}

TEST(ArchiveOpen, ArchiveWhoseFirstCommitNeverEndedIsMadeAgain) {
    // No table offset or size, and the change flag set: creation stopped before a table was named,
    // so there is no content to lose. That is why the open succeeds although set-aside is refused.
    std::vector<uint8_t> image = TestHeaderV1(101, 0, 0, 1);
    image.resize(700, 0xAB);
    CArchiveTestFile file(image);
    file.allowSetAside = false;
    CArchiveContainer* opened = file.Open(true);
    ASSERT_NE(opened, nullptr);
    file.Close();
    EXPECT_EQ(TestGet32(file.image, 36), 0u);

    // A header that names a table which no longer loads is kept.
    image = TestHeaderV1(101, 512, 384, 0);
    image.resize(2000, 0xAB);
    CArchiveTestFile damaged(image);
    damaged.allowSetAside = false;
    EXPECT_EQ(damaged.Open(true), nullptr);
    EXPECT_EQ(damaged.image, image);
}

// Tables whose checksums match but whose content is unusable fail to load,
// quietly: a walk over such a chain could loop or cross into another content.
TEST(ArchiveOpen, MalformedTablesFailWithoutAssertions) {
    using FDamage = void (*)(CArchiveImageBuilder& b, uint32_t first, uint32_t second);
    // damage receives the indices of id 1's first and second stream. It edits the entries before
    // Finish, so the checksums are computed over the altered table.
    struct Case {
        const char* what;
        bool loads;
        FDamage damage;
    };
    const Case cases[] = {
        {"chain back to its first stream", false,
         [](auto& b, uint32_t f, uint32_t s) { b.entries[s].nextStream = f; }},
        {"chain into itself", false,
         [](auto& b, uint32_t, uint32_t s) { b.entries[s].nextStream = s; }},
        {"chain beyond the table", false,
         [](auto& b, uint32_t, uint32_t s) { b.entries[s].nextStream = 99; }},
        {"chain into the fixed entries", false,
         [](auto& b, uint32_t, uint32_t s) { b.entries[s].nextStream = 3; }},
        {"chain into an unused entry", false,
         [](auto& b, uint32_t, uint32_t s) { b.entries[s].nextStream = b.AddEntry(TestEntry{}); }},
        {"two chains meet", false,
         [](auto& b, uint32_t, uint32_t s) {
             // Two contents would share a stream, so deleting one would free a stream the other
             // still uses.
             const uint32_t other = b.AddContent(0, {});
             b.entries[other].nextStream = s;
             b.Name(9, other);
         }},
        {"unaligned range", false, [](auto& b, uint32_t, uint32_t s) { b.entries[s].offset += 1; }},
        {"range beyond the file", false,
         [](auto& b, uint32_t, uint32_t s) { b.entries[s].offset = 1u << 30; }},
        {"overlapping ranges", false,
         [](auto& b, uint32_t f, uint32_t s) { b.entries[s].offset = b.entries[f].offset; }},
        {"header entry moved", false,
         [](auto& b, uint32_t, uint32_t) { b.entries[1].offset = 512; }},
        {"fixed entry with a stream number", false,
         [](auto& b, uint32_t, uint32_t) { b.entries[2].stream = 1; }},
        {"duplicate id", false, [](auto& b, uint32_t f, uint32_t) { b.Name(1, f); }},
        {"used entry no chain reaches", true,
         [](auto& b, uint32_t, uint32_t) {
             // Marked as used, but neither a chain nor a name leads to it. No walk can come across
             // it, which is why this table loads.
             TestEntry orphan;
             orphan.flags = 1;
             b.AddEntry(orphan);
         }},
    };
    for (const Case& c : cases) {
        CArchiveImageBuilder builder;
        const uint32_t a = builder.AddContent(0, TestBytes(100, 1));
        const uint32_t second = builder.AddStream(a, 1, TestBytes(100, 2));
        builder.Name(1, a);
        c.damage(builder, a, second);
        CArchiveTestFile file(builder.Finish());
        CAssertCatcher catcher;
        // Opened read-only, because a writable open could put a new archive in place and return a
        // pointer although the tables were bad.
        CArchiveContainer* opened = file.Open(false);
        EXPECT_EQ(opened != nullptr, c.loads) << c.what;
        EXPECT_EQ(catcher.Count(), 0u) << c.what;
        EXPECT_FALSE(file.readBeyondEnd) << c.what;
        file.Close();
    }
}

}  // namespace
