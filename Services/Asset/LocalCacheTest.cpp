/*
 * Drives the local cache through its public functions and compares what it then reports, what it
 * logs or asserts and, after deletions, what the archive file still holds. Files are stored in the
 * fixture's local archive before start-up, so that MultiArchiveLocalInitialize finds them; tests
 * of the table alone record expectations without starting up. A snapshot of four values is taken
 * for a base id and compared as a whole, with one fixed value standing for an unknown id.
 */
#include "Services/Asset/MultiArchive.h"
#include "Services/Asset/MultiArchiveTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LocalCacheTestState {
    bool exists;
    uint32_t size;
    bool current;
    uint32_t cachedFileId;

    bool operator==(const LocalCacheTestState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LocalCacheTestState& s) {
    return out << "{exists " << s.exists << ", size " << s.size << ", current " << s.current
               << ", cached 0x" << std::hex << s.cachedFileId << std::dec << "}";
}

LocalCacheTestState LocalCacheTestLookUp(uint32_t baseId) {
    // Both lookups leave their outputs alone for an unknown base id, so these zeros remain and the
    // result equals kLocalCacheAbsent.
    LocalCacheTestState state = {false, 0, false, 0};
    state.exists = MultiArchiveLocalFind(baseId, 0, &state.size, &state.current);
    MultiArchiveLocalGetCachedFileId(baseId, &state.cachedFileId);
    return state;
}

constexpr LocalCacheTestState kLocalCacheAbsent = {false, 0, false, 0};

class LocalCache : public CMultiArchiveTestFolder {};

}  // namespace

TEST_F(LocalCache, StartUpReadsWhatLocalDatHolds) {
    // The sizes expected below are the lengths of the contents, 3 and 5, since no size was
    // recorded beforehand.
    Store(m_local, 10, 10, "abc");
    Store(m_local, ASSET_BASE_ID_EXE, 0x5000, "12345");
    Store(m_local, 20, 20, "stream one", 1);
    CLogCatcher log;
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    EXPECT_EQ(MultiArchiveGetLocalArchive(), m_local);
    EXPECT_EQ(LocalCacheTestLookUp(10), (LocalCacheTestState{true, 3, true, 10}));
    EXPECT_EQ(LocalCacheTestLookUp(ASSET_BASE_ID_EXE), (LocalCacheTestState{true, 5, true, 0x5000}));
    // Only stream 0 is recorded; the stream-1 file is reported once.
    EXPECT_EQ(LocalCacheTestLookUp(20), kLocalCacheAbsent);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Encountered unexpected stream (0x00000014:0x00000014[1])."});
    EXPECT_TRUE(MultiArchiveIsLocalClientFile(MULTI_ARCHIVE_HIGHEST_LOCAL_ID));
    EXPECT_FALSE(MultiArchiveIsLocalClientFile(MULTI_ARCHIVE_HIGHEST_LOCAL_ID + 1));
}

TEST_F(LocalCache, StartUpDropsStoredFilesOfTheWrongSize) {
    Store(m_local, 7, 7, "local client file");
    Store(m_local, 8, 8, "kept");
    Store(m_local, ASSET_BASE_ID_EXE, 0x5000, "12345");
    // Sizes the manifests expect, recorded before the table is read.
    MultiArchiveLocalSetExpected(7, 7, 4);
    // The expected sizes 4 and 99 differ from the stored 17 and 5, so both files are dropped; 8
    // has no expected size and takes the stored 4.
    MultiArchiveLocalSetExpected(ASSET_BASE_ID_EXE, 0x5000, 99);
    CLogCatcher log;
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Size-mismatch for cached file 0x00000007:0x00000007 (expected: 4; actual: 17)",
                  u"Size-mismatch for cached file 0x00001002:0x00005000 (expected: 99; actual: 5)"}));
    // A local client file is forgotten; a versioned one is expected but not
    // stored.
    EXPECT_EQ(LocalCacheTestLookUp(7), kLocalCacheAbsent);
    EXPECT_EQ(LocalCacheTestLookUp(ASSET_BASE_ID_EXE), (LocalCacheTestState{true, 99, false, 0}));
    EXPECT_EQ(LocalCacheTestLookUp(8), (LocalCacheTestState{true, 4, true, 8}));
    // No Drain is needed here, as start-up itself waits on the archive after dropping files.
    // 0x1002 is deleted under its base id and under 0x5000.
    EXPECT_FALSE(Holds(m_localFile, 7));
    EXPECT_FALSE(Holds(m_localFile, ASSET_BASE_ID_EXE));
    EXPECT_FALSE(Holds(m_localFile, 0x5000));
    EXPECT_TRUE(Holds(m_localFile, 8));
}

TEST_F(LocalCache, InitializeOnlyOnce) {
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    CAssertCatcher asserts;
    MultiArchiveLocalInitialize(m_main, 10);
    EXPECT_EQ(MultiArchiveGetLocalArchive(), m_local);
    EXPECT_TRUE(MultiArchiveIsLocalClientFile(MULTI_ARCHIVE_HIGHEST_LOCAL_ID));
    // With the archive gone the first assertion holds again, so the null archive sets off the
    // second one alone.
    MultiArchiveShutdown();
    MultiArchiveLocalInitialize(nullptr, 10);
    EXPECT_EQ(MultiArchiveGetLocalArchive(), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"!s_localArchive", "archive"}));
}

TEST_F(LocalCache, FindAnswersStreamZeroOnly) {
    MultiArchiveLocalSetExpected(30, 30, 3);
    CAssertCatcher asserts;
    uint32_t size = 0;
    bool current = false;
    EXPECT_FALSE(MultiArchiveLocalFind(30, 1, &size, &current));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!stream"});
    // The same entry is found for stream 0, which shows that the stream caused the refusal and not
    // a missing entry.
    EXPECT_TRUE(MultiArchiveLocalFind(30, 0, &size, &current));
}

TEST_F(LocalCache, SetExpectedWarnsOnlyWhenAVersionChangesSize) {
    struct Case {
        uint32_t fileId;
        uint32_t size;
        std::u16string warning;  // empty: none
    };
    // Base id 0x6000, first expected as 0x6001 of 10 bytes.
    const Case cases[] = {
        {0x6001, 10, u""},
        {0x6001, 12,
         u"Warning: changing size of versioned file 0x00006000:0x00006001 from 10 to 12"},
        {0x6002, 20, u""},
        {0x6000, 30, u""},
        {0x6000, 31, u""},  // an unversioned file may change size
    };
    MultiArchiveLocalSetExpected(0x6000, 0x6001, 10);
    // Stores 0x6001, so that the end of the test can show that no later expectation touched the
    // stored version.
    MultiArchiveLocalMarkCached(0x6000, true);
    uint32_t previous = 10;
    // The cases build on each other: the second changes 0x6001 from 10 to 12 and warns, the third
    // goes to 20 with a new version and does not. In the last, file id and base id are equal.
    for (const Case& c : cases) {
        CLogCatcher log;
        MultiArchiveLocalSetExpected(0x6000, c.fileId, c.size);
        const std::vector<std::u16string> expected =
            c.warning.empty() ? std::vector<std::u16string>{}
                              : std::vector<std::u16string>{c.warning};
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected) << previous << " -> " << c.size;
        EXPECT_EQ(LocalCacheTestLookUp(0x6000).size, c.size);
        previous = c.size;
    }
    // The stored version stays what it was.
    EXPECT_EQ(LocalCacheTestLookUp(0x6000), (LocalCacheTestState{true, 31, false, 0x6001}));
}

TEST_F(LocalCache, MarkCachedMakesTheExpectedVersionCurrent) {
    MultiArchiveLocalSetExpected(0x7000, 0x7001, 5);
    EXPECT_EQ(LocalCacheTestLookUp(0x7000), (LocalCacheTestState{true, 5, false, 0}));
    MultiArchiveLocalMarkCached(0x7000, true);
    EXPECT_EQ(LocalCacheTestLookUp(0x7000), (LocalCacheTestState{true, 5, true, 0x7001}));
    MultiArchiveLocalMarkCached(0x7000, false);
    EXPECT_EQ(LocalCacheTestLookUp(0x7000), (LocalCacheTestState{true, 5, false, 0}));
    MultiArchiveLocalMarkCached(0x7777, true);  // unknown: nothing happens
    EXPECT_EQ(LocalCacheTestLookUp(0x7777), kLocalCacheAbsent);
}

TEST_F(LocalCache, RemovingALocalClientFileKeepsTheOthersReachable) {
    // Each size equals its id, so an index entry left pointing at the wrong place would show up as
    // a wrong size.
    for (uint32_t id = 1; id <= 6; ++id)
        Store(m_local, id, id, std::string(id, 'x'));
    Store(m_local, 0x8000, 0x8001, "versioned");
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    // Removing 2 and 4 moves the last entry into the gap unless the removed one is last, while
    // 0x8000 keeps its entry. If the table lists the files in the order stored, 0x8000 moves into
    // the place of 2, then 6 into that of 4.
    EXPECT_TRUE(MultiArchiveLocalRemove(2));
    EXPECT_TRUE(MultiArchiveLocalRemove(0x8000));
    EXPECT_TRUE(MultiArchiveLocalRemove(4));
    // MultiArchiveLocalRemove does not wait for its deletions, so the archive has to finish them
    // before the file is examined.
    Drain(m_local);
    EXPECT_EQ(LocalCacheTestLookUp(2), kLocalCacheAbsent);
    EXPECT_EQ(LocalCacheTestLookUp(4), kLocalCacheAbsent);
    for (const uint32_t id : {1u, 3u, 5u, 6u})
        EXPECT_EQ(LocalCacheTestLookUp(id), (LocalCacheTestState{true, id, true, id})) << id;
    // A versioned file stays expected, no longer stored.
    EXPECT_EQ(LocalCacheTestLookUp(0x8000), (LocalCacheTestState{true, 9, false, 0}));
    EXPECT_FALSE(Holds(m_localFile, 2));
    EXPECT_FALSE(Holds(m_localFile, 0x8000));
    EXPECT_TRUE(Holds(m_localFile, 0x8001));
    EXPECT_TRUE(Holds(m_localFile, 6));
}

TEST_F(LocalCache, BatchMarksEachDoneFileCachedAndCountsIt) {
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    // Recorded first, because marking ignores base ids without an entry.
    MultiArchiveLocalSetExpected(0x9000, 0x9001, 4);
    MultiArchiveLocalSetExpected(0x9100, 0x9101, 5);
    TFArray<AssetDownloadItem> items;
    items.Add({0x9000, 0, 0x9001, 4});
    items.Add({0x9100, 0x9100, 0x9101, 5});
    IAssetDownloadBatch* batch = MultiArchiveLocalBatchCreate(&items);
    EXPECT_EQ(items.Count(), 0u);
    AssetDownloadItem item = {};
    IArchiveAsync* archive = nullptr;
    ASSERT_TRUE(batch->GetNext(&item, &archive));
    EXPECT_EQ(archive, m_local);
    // GetNext hands out a reference that the caller must release.
    archive->Release();
    // Just one of the two files is reported, so the batch must show 1 of 2 and leave 0x9100
    // unstored.
    batch->OnFileDone(item);
    AssetDownloadProgress progress = {};
    batch->GetProgress(&progress);
    EXPECT_EQ(progress.filesDone, 1u);
    EXPECT_EQ(progress.filesTotal, 2u);
    EXPECT_FALSE(batch->IsComplete());
    EXPECT_EQ(LocalCacheTestLookUp(0x9000), (LocalCacheTestState{true, 4, true, 0x9001}));
    EXPECT_EQ(LocalCacheTestLookUp(0x9100), (LocalCacheTestState{true, 5, false, 0}));
    batch->Release();
}
