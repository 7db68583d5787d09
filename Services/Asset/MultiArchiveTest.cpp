/*
 * Runs the multi-archive layer against a main archive and a Local.dat, checking which of the two
 * answers lookups, writes, deletes and file-id reads. The fixture sets up both archives before
 * each test, and tests mount small manifests on the main one to decide which base ids it serves.
 * Records read as base id, version id and size. Writes and deletes finish later, so tests wait or
 * drain before they look at an archive. Tests of wrong use catch the assertion text and then check
 * what the layer did after it.
 */
#include "Services/Asset/MultiArchive.h"
#include "Services/Asset/ManifestPreparerTestUtil.h"
#include "Services/Asset/MultiArchiveTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Asset::MultiArchive::IManifest;

// The three answers of MultiArchiveFileExists in one value, so that one comparison checks them all
// and a failure shows them together.
struct MultiArchiveTestAnswer {
    bool exists;
    uint32_t size;
    bool current;

    bool operator==(const MultiArchiveTestAnswer&) const = default;
};

// Lets the test framework print both sides of a failed comparison in readable form.
std::ostream& operator<<(std::ostream& out, const MultiArchiveTestAnswer& a) {
    return out << "{exists " << a.exists << ", size " << a.size << ", current " << a.current << "}";
}

MultiArchiveTestAnswer MultiArchiveTestExists(uint32_t baseId) {
    // Starts from known values, so an unknown base id can be compared with {false, 0, false}.
    MultiArchiveTestAnswer answer = {false, 0, false};
    answer.exists = MultiArchiveFileExists(baseId, &answer.size, &answer.current);
    return answer;
}

// Answers 0 when no version id is known, so a test cannot tell that from a stored id of 0; the
// records here use other ids.
uint32_t MultiArchiveTestFileId(uint32_t baseId) {
    uint32_t fileId = 0;
    return MultiArchiveGetFileId(baseId, &fileId) ? fileId : 0;
}

class MultiArchive : public CMultiArchiveTestFolder {
protected:
    void SetUp() override {
        // The base fixture comes first because m_local and m_main, used below, belong to it.
        CMultiArchiveTestFolder::SetUp();
        MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
        MultiArchiveSetMainArchive(m_main);
    }

    // Mounts a manifest of the records on the main archive; answers it.
    IManifest* Mount(uint32_t manifestBaseId, const std::vector<PackAssetManifestRecordV0>& records,
                     const std::vector<PackAssetManifestStreamV0>& streams = {}) {
        IManifest* manifest = MultiArchiveTestManifest(records, streams);
        EXPECT_TRUE(manifest);
        // The layer owns the manifest from here. The pointer returned is for calls such as
        // SetCurrent while it stays mounted; for a manifest id that is already mounted it points
        // to a deleted manifest and must be ignored.
        MultiArchiveMount(manifestBaseId, manifest, m_main);
        return manifest;
    }
};

}  // namespace

TEST_F(MultiArchive, AnswersTheStoredArchives) {
    EXPECT_EQ(MultiArchiveGetMainArchive(), m_main);
    EXPECT_EQ(MultiArchiveGetLocalArchive(), m_local);
}

// Both manifests list 0x1010. The first one mounted must answer with size 11 and version 0x1101,
// not with 21 and 0x2101.
TEST_F(MultiArchive, FirstMountedManifestServesABaseIdListedTwice) {
    IManifest* first = Mount(0x2001, {{0x1010, 0x1101, 11}, {0x1020, 0x1201, 12}});
    IManifest* second = Mount(0x2002, {{0x1010, 0x2101, 21}, {0x1030, 0x2301, 23}});
    first->SetCurrent(0x1010, true);
    EXPECT_EQ(MultiArchiveTestExists(0x1010), (MultiArchiveTestAnswer{true, 11, true}));
    EXPECT_EQ(MultiArchiveTestFileId(0x1010), 0x1101u);
    // 0x1030 is only in the second manifest, so the search has to pass the first one to reach it.
    second->SetCurrent(0x1030, true);
    EXPECT_EQ(MultiArchiveTestExists(0x1030), (MultiArchiveTestAnswer{true, 23, true}));
    EXPECT_EQ(MultiArchiveTestFileId(0x1030), 0x2301u);
    // Listed but never set current: the file is known, with its size, yet not usable.
    EXPECT_EQ(MultiArchiveTestExists(0x1020), (MultiArchiveTestAnswer{true, 12, false}));
}

TEST_F(MultiArchive, AManifestIdIsMountedOnce) {
    Mount(0x2001, {{0x1010, 0x1101, 11}});
    CAssertCatcher asserts;
    // The result is dropped on purpose, since the refused manifest has been deleted.
    Mount(0x2001, {{0x1010, 0x9999, 99}});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"IndexOf_CS(archiveId) == MAX_UNSIGNED"});
    // Had the second manifest replaced the first, this would answer 0x9999.
    EXPECT_EQ(MultiArchiveTestFileId(0x1010), 0x1101u);
}

TEST_F(MultiArchive, UnlistedBaseIdsAreAnsweredByTheLocalCache) {
    Mount(0x2001, {{0x1010, 0x1101, 11}});
    // An expected version alone makes the file known but not current; marking it cached below
    // makes it current.
    MultiArchiveLocalSetExpected(0x500, 0x501, 50);
    EXPECT_EQ(MultiArchiveTestExists(0x500), (MultiArchiveTestAnswer{true, 50, false}));
    MultiArchiveLocalMarkCached(0x500, true);
    EXPECT_EQ(MultiArchiveTestExists(0x500), (MultiArchiveTestAnswer{true, 50, true}));
    EXPECT_EQ(MultiArchiveTestFileId(0x500), 0x501u);
    // Neither the manifest nor the local cache knows 0x600.
    EXPECT_EQ(MultiArchiveTestExists(0x600), (MultiArchiveTestAnswer{false, 0, false}));
}

TEST_F(MultiArchive, StreamFilesComeFromTheListingManifest) {
    // The second list says that 0x1011 is a stream file of 0x1010; the lookups below find it as
    // stream 1.
    Mount(0x2001, {{0x1010, 0x1101, 11}, {0x1011, 0x1102, 12}}, {{0x1010, 0x1011}});
    EXPECT_EQ(AssetGetStreamBaseId(0x1010, 1), 0x1011u);
    // The manifest contains 0x1010 but has no stream 2 for it, which gives 0, the same answer as
    // for 0x999, which no manifest contains.
    EXPECT_EQ(AssetGetStreamBaseId(0x1010, 2), 0u);
    EXPECT_EQ(AssetGetStreamBaseId(0x1011, 1), 0u);
    EXPECT_EQ(AssetGetStreamBaseId(0x999, 1), 0u);
}

TEST_F(MultiArchive, WriteOfAnUnlistedFileGoesToLocalDat) {
    std::string data = "written by the game";
    EXPECT_TRUE(MultiArchiveWrite(0x3000, 0x3001, uint32_t(data.size()), data.data()));
    // The archive works on its own copy.
    data.assign(data.size(), '#');
    // MultiArchiveWrite returns before the outcome, and the cache entry appears only when the
    // notify reports success.
    ASSERT_TRUE(TestWaitUntil("the write to reach the local cache",
                              [] { return MultiArchiveTestExists(0x3000).exists; }));
    // Expected at that version, not current until a batch or the next
    // start-up finds it stored.
    EXPECT_EQ(MultiArchiveTestExists(0x3000), (MultiArchiveTestAnswer{true, 19, false}));
    // The version is expected but not marked as stored, so the local cache has no cached id to
    // give.
    EXPECT_EQ(MultiArchiveTestFileId(0x3000), 0u);
    Drain(m_local);
    EXPECT_EQ(Load(m_local, 0x3000, 19), "written by the game");
    MultiArchiveLocalMarkCached(0x3000, true);
    EXPECT_EQ(MultiArchiveTestExists(0x3000), (MultiArchiveTestAnswer{true, 19, true}));
    EXPECT_EQ(Load(nullptr, 0x3000, 19), "written by the game");
}

TEST_F(MultiArchive, WaitForWritesReturnsOnceEveryWriteHasItsOutcome) {
    // With no write out the event is set, so even a wait of 0 succeeds.
    EXPECT_TRUE(MultiArchiveWaitForWrites(0));
    CManifestPreparerTestSerialBlocker serial;
    // Holding the serial loader keeps both writes from getting their outcome, which makes the
    // failed wait below certain and not a matter of timing.
    ASSERT_TRUE(serial.Hold());
    EXPECT_TRUE(MultiArchiveWrite(0x3000, 0x3001, 5, "first"));
    EXPECT_TRUE(MultiArchiveWrite(0x3100, 0x3101, 6, "second"));
    EXPECT_FALSE(MultiArchiveWaitForWrites(0));
    serial.Release();
    // The limit is counted in seconds and the wait takes milliseconds, hence the factor of 1000.
    ASSERT_TRUE(MultiArchiveWaitForWrites(uint32_t(TEST_WAIT_LIMIT.count() * 1000)));
    // Both outcomes were told before the wait returned.
    EXPECT_EQ(MultiArchiveTestExists(0x3000), (MultiArchiveTestAnswer{true, 5, false}));
    EXPECT_EQ(MultiArchiveTestExists(0x3100), (MultiArchiveTestAnswer{true, 6, false}));
}

// The base id is listed by a manifest mounted on the main archive, so the write goes there and
// Local.dat stays out of it.
TEST_F(MultiArchive, WriteOfAListedFileMarksItCurrentInItsManifest) {
    Mount(0x2001, {{0x1010, 0x1101, 6}});
    EXPECT_TRUE(MultiArchiveWrite(0x1010, 0x1101, 6, "listed"));
    ASSERT_TRUE(TestWaitUntil("the write to mark the file current",
                              [] { return MultiArchiveTestExists(0x1010).current; }));
    EXPECT_EQ(Load(m_main, 0x1010, 6), "listed");
    // The same data is reachable by version id as well as by base id.
    EXPECT_EQ(Load(m_main, 0x1101, 6), "listed");
    uint32_t size = 0;
    bool current = false;
    // The local cache must have no entry: the manifest's notify was used, not the local one.
    EXPECT_FALSE(MultiArchiveLocalFind(0x1010, 0, &size, &current));
    EXPECT_EQ(Load(nullptr, 0x1010, 6), "listed");
}

TEST_F(MultiArchive, DeleteRemovesOnlyACurrentFile) {
    IManifest* manifest = Mount(0x2001, {{0x1010, 0x1101, 6}, {0x1020, 0x1201, 6}});
    Store(m_main, 0x1010, 0x1101, "stored");
    Store(m_main, 0x1020, 0x1201, "stored");
    // Only 0x1010 becomes current. 0x1020 is stored just the same, but its manifest does not say
    // so, and that flag is what the delete goes by.
    manifest->SetCurrent(0x1010, true);
    EXPECT_TRUE(MultiArchiveDelete(0x1010));
    EXPECT_FALSE(MultiArchiveDelete(0x1020));
    // The deletes pass no notify, so the archive is drained before its content is checked.
    Drain(m_main);
    EXPECT_FALSE(Holds(m_mainFile, 0x1010));
    EXPECT_FALSE(Holds(m_mainFile, 0x1101));
    // The refused delete left the stored version of 0x1020 in place.
    EXPECT_TRUE(Holds(m_mainFile, 0x1201));
    // Gone: it must be fetched again before use.
    EXPECT_EQ(MultiArchiveTestExists(0x1010), (MultiArchiveTestAnswer{true, 6, false}));
    CLogCatcher log;
    // Known to neither a manifest nor the local cache: this refusal logs an error, unlike the one
    // for a file that is merely not current.
    EXPECT_FALSE(MultiArchiveDelete(0x4444));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Attempted deletion of unknown file 0x00004444"});
}

// No manifest is mounted, so the local cache finds the file and the delete goes to Local.dat.
TEST_F(MultiArchive, DeleteOfALocalFileUsesLocalDat) {
    Store(m_local, 0x700, 0x701, "local");
    MultiArchiveLocalSetExpected(0x700, 0x701, 5);
    MultiArchiveLocalMarkCached(0x700, true);
    EXPECT_TRUE(MultiArchiveDelete(0x700));
    Drain(m_local);
    EXPECT_FALSE(Holds(m_localFile, 0x700));
    EXPECT_FALSE(Holds(m_localFile, 0x701));
    // The entry stays with its expected size of 5 and only loses its current state, so the file
    // can be fetched again.
    EXPECT_EQ(MultiArchiveTestExists(0x700), (MultiArchiveTestAnswer{true, 5, false}));
}

// Where reads of file-id paths go: a local client file stays in the default
// archive; game data is the current version of the first mounted manifest
// that lists it, else the current version in Local.dat; a base id whose
// current version no archive holds is missing.
TEST_F(MultiArchive, FileIdReadsGoToTheArchiveOfTheCurrentVersion) {
    IManifest* first = Mount(0x2001, {{0x1000, 0x1001, 3}, {0x5100, 0x5101, 3}});
    Mount(0x2002, {{0x1000, 0x1002, 3}, {0x5200, 0x5201, 3}});
    first->SetCurrent(0x1000, true);  // 0x5100 and 0x5200: listed, not stored
    // 0xFFF and 0x1000 lie on either side of the highest local id. 0xFFF is marked as stored in
    // Local.dat, yet it must still answer with the default archive and no file id.
    MultiArchiveLocalSetExpected(0xFFF, 0xFFF, 3);
    MultiArchiveLocalMarkCached(0xFFF, true);
    MultiArchiveLocalSetExpected(0x6000, 0x6001, 3);
    MultiArchiveLocalMarkCached(0x6000, true);
    MultiArchiveLocalSetExpected(0x6100, 0x6101, 3);  // expected, not stored
    struct Case {
        uint32_t baseId;
        unsigned answer;
        IArchive* archive;
        uint32_t fileId;
    };
    // 0x1000 is in both manifests and must give 0x1001 from the first. 0x5100 and 0x5200 are
    // listed but not current. 0x6000 and 0x6100 are unlisted and differ only in whether Local.dat
    // holds the expected version. 0x7000 is known nowhere.
    const Case cases[] = {
        {0xFFF, FILE_ID_IN_DEFAULT, nullptr, 0},
        {0x1000, FILE_ID_IN_ARCHIVE, m_mainFile, 0x1001},
        {0x5100, FILE_ID_MISSING, nullptr, 0},
        {0x5200, FILE_ID_MISSING, nullptr, 0},
        {0x6000, FILE_ID_IN_ARCHIVE, m_localFile, 0x6001},
        {0x6100, FILE_ID_MISSING, nullptr, 0},
        {0x7000, FILE_ID_MISSING, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Names the base id in a failure message, as all cases share the same checks.
        SCOPED_TRACE(testing::Message() << std::hex << c.baseId);
        IArchive* archive = nullptr;
        uint32_t fileId = 0;
        EXPECT_EQ(MultiArchiveResolveFileId(c.baseId, &archive, &fileId), c.answer);
        EXPECT_EQ(archive, c.archive);
        EXPECT_EQ(fileId, c.fileId);
        // The resolver adds a reference for its caller whenever it answers with an archive.
        if (archive)
            archive->Release();
    }
}

// The layer sends reads of file-id paths from its set-up to its shut-down.
TEST_F(MultiArchive, FileIdPathsReadTheGameDataWhileTheLayerIsSetUp) {
    const CMultiArchiveTestDefault localDefault(m_localFile);
    const CLogUnthrottled unthrottled;
    Store(m_local, 0xF00, 0xF00, "local client file");
    Store(m_main, 0x1000, 0x1001, "old version");  // the base id names it
    MountCurrent(0x2001, {{0x1000, 0x1002, "new version"}});
    // A value other than the expected 2, so the checks below show that the read itself set it.
    unsigned error = 99;
    EXPECT_EQ(MultiArchiveTestReadPath(0x1000, &error), "new version");
    EXPECT_EQ(MultiArchiveTestReadPath(0xF00, &error), "local client file");
    CLogCatcher log;
    EXPECT_EQ(MultiArchiveTestReadPath(0x7000, &error), "");
    EXPECT_EQ(error, 2u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"File 0x00007000 is in no archive."});

    // Unmounting has to come before the shut-down, which asserts that nothing is mounted.
    MultiArchiveUnmountAll();
    MultiArchiveShutdown();
    log.Clear();
    EXPECT_EQ(MultiArchiveTestReadPath(0x1000, &error), "");  // Local.dat does not hold it
    EXPECT_EQ(error, 2u);
    // With the resolver removed the read still fails, but without the message that the file is in
    // no archive.
    EXPECT_EQ(log.Count(), 0u);
    // Set up again with Local.dat alone.
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    // Setting up Local.dat installs the resolver again, so the same read now fails with its
    // message.
    EXPECT_EQ(MultiArchiveTestReadPath(0x1000, &error), "");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"File 0x00001000 is in no archive."});
}

TEST_F(MultiArchive, TrimNeedsTheMainArchive) {
    // Undoes the fixture's set-up; only Local.dat is set again, which leaves the main archive
    // null.
    MultiArchiveShutdown();
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    CAssertCatcher asserts;
    TFArray<uint32_t> ids;
    ids.Add(0x2001);
    // The assertion is followed by a null result, so no trimmer is created.
    EXPECT_EQ(MultiArchiveTrim(ids), nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_mainArchive"});
}

// The assertion does not stop the shut-down: both archives are let go although a manifest is still
// mounted.
TEST_F(MultiArchive, ShutdownWithMountedArchivesAsserts) {
    Mount(0x2001, {{0x1010, 0x1101, 11}});
    CAssertCatcher asserts;
    MultiArchiveShutdown();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!s_mountedArchives.Count()"});
    EXPECT_EQ(MultiArchiveGetMainArchive(), nullptr);
    EXPECT_EQ(MultiArchiveGetLocalArchive(), nullptr);
}
