/*
 * Exercises the sub-manifest preparers against real archives in a temporary folder, first by
 * calling the batch callbacks by hand and then with the downloader fetching from a local content
 * server. A typical test stores chosen versions in Kx2.dat, lists the wanted versions in a
 * sub-manifest, creates a preparer and calls Advance until the comparison is over. It then checks
 * the state, the items handed out, and what is mounted or stored. The order matters: manifests are
 * stored before the archives start, and the archives start before the preparers are created.
 */
#include "Services/Asset/ManifestPreparer.h"

#include "Services/Asset/ManifestPreparerTestUtil.h"

#include "Services/Asset/AssetHttp.h"

#include "Tests/AssertCatcher.h"
#include "Tests/AssetTestContent.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace ManifestPreparerTest {

namespace {

// The sub-manifest is itself a versioned file: Local.dat stores its bytes under the file id and
// links the base id to them.
constexpr uint32_t kManifestBaseId = 0x10001;
constexpr uint32_t kManifestFileId = 0x30001;

std::string ItemText(const AssetDownloadItem& item) {
    // The longest text is 51 characters (three ids of 10, separators of 1, 2 and 8, and a size of
    // up to 10 digits), so 80 leaves room to spare.
    char text[80];
    std::snprintf(text, sizeof(text), "0x%08x:0x%08x->0x%08x; size: %u", item.baseId,
                  item.srcFileId, item.fileId, item.size);
    return text;
}

std::vector<std::string> ItemTexts(const std::vector<AssetDownloadItem>& items) {
    std::vector<std::string> texts;
    for (const AssetDownloadItem& item : items)
        texts.push_back(ItemText(item));
    return texts;
}

// A record of the sub-manifest and the version Kx2.dat stores for it (0:
// none).
struct ManifestPreparerTestFile {
    PackAssetManifestRecordV0 record;
    // Equal to the base id, it makes StoreMain write the content under that id without any link,
    // which is how a file without a version is set up.
    uint32_t storedId;
};

}  // namespace

class ManifestPreparer : public CManifestPreparerTestBase {
protected:
    // The preparers go first, because the base class then shuts the multi-archive layer down and
    // waits until each archive file has one reference left.
    void TearDown() override {
        for (IManifestPreparer* preparer : m_preparers)
            preparer->Release();
        CManifestPreparerTestBase::TearDown();
    }

    // Stores the files in Kx2.dat and one sub-manifest listing them in
    // Local.dat, then starts the archives.
    void Install(const std::vector<ManifestPreparerTestFile>& files) {
        ManifestPreparerTestManifest manifest{kManifestBaseId, kManifestFileId, {}};
        for (const ManifestPreparerTestFile& file : files) {
            manifest.records.push_back(file.record);
            if (file.storedId)
                StoreMain(file.record.baseId, file.storedId);
        }
        // The sub-manifest has to be in Local.dat before StartArchives, which reads that archive
        // into the local cache.
        InstallManifests({manifest});
        StartArchives();
    }

    // The preparers of the ids, kept until the end of the test.
    std::vector<IManifestPreparer*> Create(const std::vector<uint32_t>& baseIds) {
        TFArray<uint32_t> ids;
        for (uint32_t id : baseIds)
            ids.Add(id);
        TFArray<IManifestPreparer*> preparers;
        ManifestPreparersCreate(ids, &preparers);
        std::vector<IManifestPreparer*> created(preparers.begin(), preparers.end());
        // The references that came with the preparers belong to m_preparers from here on; the
        // returned vector holds plain pointers and may be shorter than the id list.
        m_preparers.insert(m_preparers.end(), created.begin(), created.end());
        return created;
    }

    // Advances the preparer as its owner does until it has compared (or
    // ended).
    static void AdvanceUntilCompared(IManifestPreparer* preparer) {
        ASSERT_TRUE(TestWaitUntil("the preparer to compare", [&] {
            preparer->Advance();
            // States are compared as numbers: NEEDS_UPDATE (4) and everything above it, including
            // FAILED (6) and CANCELLED (7), end the wait. The caller therefore still has to check
            // which state was reached.
            return preparer->GetState() >= MOUNT_STATE_NEEDS_UPDATE;
        }));
    }

    // Installs the files and returns their preparer after the comparison. A missing preparer is
    // reported with EXPECT and a null result, since ASSERT needs a function returning void; the
    // tests check the pointer themselves.
    IManifestPreparer* Prepare(const std::vector<ManifestPreparerTestFile>& files) {
        Install(files);
        std::vector<IManifestPreparer*> preparers = Create({kManifestBaseId});
        EXPECT_EQ(preparers.size(), 1u);
        if (preparers.empty())
            return nullptr;
        AdvanceUntilCompared(preparers[0]);
        return preparers[0];
    }

    // Every item the preparer hands out; each must target Kx2.dat.
    std::vector<AssetDownloadItem> TakeItems(IManifestPreparer* preparer) {
        std::vector<AssetDownloadItem> items;
        AssetDownloadItem item;
        IArchiveAsync* archive = nullptr;
        while (preparer->GetNext(&item, &archive)) {
            EXPECT_EQ(archive, m_main);
            // GetNext hands out a reference to the target archive with the item. Keeping it would
            // leave the archive with an extra reference at the end of the test.
            archive->Release();
            items.push_back(item);
        }
        return items;
    }

    // Size and current flag of a mounted base id.
    static std::pair<uint32_t, bool> Mounted(uint32_t baseId) {
        uint32_t size = 0;
        bool current = false;
        // A base id that is not mounted fails the test here, and the caller then gets size 0 and
        // not current.
        EXPECT_TRUE(MultiArchiveFileExists(baseId, &size, &current)) << baseId;
        return {size, current};
    }

    static void ExpectProgress(IManifestPreparer* preparer, uint64_t bytes, uint32_t done,
                               uint32_t total) {
        AssetDownloadProgress progress{};
        preparer->GetProgress(&progress);
        EXPECT_EQ(progress.bytes, bytes);
        EXPECT_EQ(progress.filesDone, done);
        EXPECT_EQ(progress.filesTotal, total);
    }

    // The outdated records of the mixed manifest, all as whole files.
    bool ItemsAreWhole(IManifestPreparer* preparer) {
        // The telling entry is 0x10202: an older version of it is stored, so without the switch
        // its source would be 0x20202 instead of 0. The result is a bool because the caller runs
        // in a child process and passes it on as the exit code.
        const std::vector<std::string> whole = {"0x00010201:0x00000000->0x00020201; size: 1001",
                                                "0x00010202:0x00000000->0x00020302; size: 1002",
                                                "0x00010203:0x00000000->0x00020203; size: 1003"};
        return preparer && ItemTexts(TakeItems(preparer)) == whole;
    }

    // Holds one reference to each preparer made by Create, dropped in TearDown.
    std::vector<IManifestPreparer*> m_preparers;
};

// One record of each kind: stored at its own id, stored at a newer id,
// stored at an older id, not stored. Sizes are those of Content(file id).
const std::vector<ManifestPreparerTestFile> kManifestPreparerTestMixed = {
    {{0x10200, 0x20200, 1000}, 0x20200},
    {{0x10201, 0x20201, 1001}, 0x20301},
    {{0x10202, 0x20302, 1002}, 0x20202},
    {{0x10203, 0x20203, 1003}, 0},
};

// With nothing outdated the comparison goes straight to READY, so the NEEDS_UPDATE state that
// StartDownload requires does not occur.
TEST_F(ManifestPreparer, EveryRecordStoredIsReadyWithoutABatchAndMounts) {
    IManifestPreparer* preparer =
        Prepare({{{0x10100, 0x20100, 10}, 0x20100}, {{0x10101, 0x20101, 11}, 0x20101}});
    ASSERT_NE(preparer, nullptr);
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_READY));
    EXPECT_EQ(preparer->GetRefCount(), 1u);  // the downloader holds none
    EXPECT_TRUE(preparer->IsComplete());
    EXPECT_TRUE(TakeItems(preparer).empty());
    ExpectProgress(preparer, 0, 0, 0);

    preparer->Mount();
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_MOUNTED));
    // The mounted size is the one in the sub-manifest record: Content(0x20100) is 1000 bytes long,
    // yet 10 is reported.
    EXPECT_EQ(Mounted(0x10100), std::make_pair(10u, true));
    EXPECT_EQ(Mounted(0x10101), std::make_pair(11u, true));
    uint32_t fileId = 0;
    EXPECT_TRUE(MultiArchiveGetFileId(0x10101, &fileId));
    EXPECT_EQ(fileId, 0x20101u);
}

// Covers the choice between the two kinds of item. 0x10202 has 0x20202 stored, which is below the
// wanted 0x20302, so it comes as a delta. 0x10201 has the newer 0x20301 and 0x10203 has nothing,
// so both come whole with source 0.
TEST_F(ManifestPreparer, RecordsNotStoredAtTheirFileIdAreDownloadedWholeOrAsDeltas) {
    IManifestPreparer* preparer = Prepare(kManifestPreparerTestMixed);
    ASSERT_NE(preparer, nullptr);
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_NEEDS_UPDATE));
    EXPECT_FALSE(preparer->IsComplete());
    // The total is known before any item is taken; the fourth record is stored at its listed id
    // and is not counted.
    ExpectProgress(preparer, 0, 0, 3);
    EXPECT_EQ(ItemTexts(TakeItems(preparer)),
              (std::vector<std::string>{"0x00010201:0x00000000->0x00020201; size: 1001",
                                        "0x00010202:0x00020202->0x00020302; size: 1002",
                                        "0x00010203:0x00000000->0x00020203; size: 1003"}));

    // Only the record stored at its own id is current.
    preparer->Mount();
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_MOUNTED));
    // Mounting from NEEDS_UPDATE is allowed; the records whose files were not fetched are mounted
    // as well, but flagged as not current.
    EXPECT_TRUE(Mounted(0x10200).second);
    for (uint32_t baseId : {0x10201u, 0x10202u, 0x10203u})
        EXPECT_FALSE(Mounted(baseId).second) << baseId;
}

// Content stored under the base id alone (its version's name lost) is no
// stored version: the file comes whole, never as a delta from "version
// <base id>".
TEST_F(ManifestPreparer, ABaseIdStoredWithoutAVersionIsDownloadedWhole) {
    // 0x10300 is numerically below 0x20300, so a bare "stored id is lower" test would pick a delta
    // from the base id. The second record has a real older version and still gets its delta.
    IManifestPreparer* preparer =
        Prepare({{{0x10300, 0x20300, 1000}, 0x10300}, {{0x10301, 0x20301, 1001}, 0x20201}});
    ASSERT_NE(preparer, nullptr);
    EXPECT_EQ(ItemTexts(TakeItems(preparer)),
              (std::vector<std::string>{"0x00010300:0x00000000->0x00020300; size: 1000",
                                        "0x00010301:0x00020201->0x00020301; size: 1001"}));
}

TEST_F(ManifestPreparer, WithTheNoDeltaSwitchEveryOutdatedRecordIsWhole) {
    // The switch cannot be cleared: the scenario runs in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program again for the child, so SetUp runs there too
    // and m_root is the child's own folder. _exit skips TearDown, which is why that folder is
    // removed inside the statement.
    EXPECT_EXIT(
        {
            AssetDownloadSetNoDelta();
            const bool whole = ItemsAreWhole(Prepare(kManifestPreparerTestMixed));
            std::filesystem::remove_all(m_root);
            _exit(whole ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ManifestPreparer, FinishedFilesAreCountedMarkedCurrentAndMakeItReady) {
    IManifestPreparer* preparer = Prepare(kManifestPreparerTestMixed);
    ASSERT_NE(preparer, nullptr);
    const std::vector<AssetDownloadItem> items = TakeItems(preparer);
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        // The items are 1001, 1002 and 1003 bytes long, but 1000 is reported for each. Progress
        // must add up the reported bytes, giving 2000 after the second file, and must not use the
        // listed sizes.
        preparer->OnBytesReceived(items[i], 1000);
        // Receiving bytes does not change the state. On the later passes this also shows that
        // finishing one or two of the three files is not enough for READY.
        EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_NEEDS_UPDATE));
        preparer->OnFileDone(items[i]);
        ExpectProgress(preparer, 1000 * (i + 1), uint32_t(i + 1), 3);
    }
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_READY));
    EXPECT_TRUE(preparer->IsComplete());
    EXPECT_FALSE(preparer->IsFailed());

    preparer->Mount();
    // Nothing was written to Kx2.dat for the three outdated records, so their current flags come
    // from the OnFileDone calls alone.
    for (uint32_t baseId : {0x10200u, 0x10201u, 0x10202u, 0x10203u})
        EXPECT_TRUE(Mounted(baseId).second) << baseId;
}

// Both outcomes end in FAILED and differ in the log: a failed file writes one line for the item
// and one for the manifest, while a cancelled file writes no error.
TEST_F(ManifestPreparer, AFailedOrCancelledFileFailsIt) {
    struct Case {
        bool failed;  // else cancelled
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {true,
         {u"Download failed [0x00010201:0x00000000->0x00020201; size: 1001]",
          u"Download failed for manifest 0x00010001"}},
        {false, {}},
    };
    Install(kManifestPreparerTestMixed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failed ? "failed" : "cancelled");
        // A failed preparer is finished, so each case gets a new one. The archives have not
        // changed in between, and items[0] is again the record of 0x10201.
        IManifestPreparer* preparer = Create({kManifestBaseId})[0];
        AdvanceUntilCompared(preparer);
        const std::vector<AssetDownloadItem> items = TakeItems(preparer);
        ASSERT_FALSE(items.empty());
        // Created after the comparison, so that it catches just the lines written by the callback
        // below.
        CLogCatcher log;
        if (c.failed)
            preparer->OnFileFailed(items[0]);
        else
            preparer->OnFileCancelled(items[0]);
        EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_FAILED));
        EXPECT_TRUE(preparer->IsFailed());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), c.lines);
    }
}

TEST_F(ManifestPreparer, CancelWhileDownloadingRemovesTheBatchAndRunningFilesStillReport) {
    IManifestPreparer* preparer = Prepare(kManifestPreparerTestMixed);
    ASSERT_NE(preparer, nullptr);
    preparer->StartDownload();
    EXPECT_EQ(preparer->GetRefCount(), 2u);  // the downloader's
    AssetDownloadItem running;
    IArchiveAsync* archive = nullptr;
    // The item taken here plays the part of a file that the downloader has already begun when the
    // cancel arrives.
    ASSERT_TRUE(preparer->GetNext(&running, &archive));
    archive->Release();

    preparer->Cancel();
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_CANCELLED));
    EXPECT_EQ(preparer->GetRefCount(), 1u);

    preparer->OnFileDone(running);
    // The late file still counts as 1 of 3. The bytes stay 0 because no OnBytesReceived call was
    // made, and the state must not leave CANCELLED.
    ExpectProgress(preparer, 0, 1, 3);
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_CANCELLED));
}

TEST_F(ManifestPreparer, CancelWhileLoadingOrComparingEndsCancelled) {
    // The worker that would run the next step is held, so the cancel finds
    // the step still queued.
    struct Case {
        const char* name;
        bool holdSerial;  // else the asset CPU worker
        uint32_t stateAtCancel;
    };
    const Case cases[] = {
        {"loading", true, MOUNT_STATE_LOADING},
        {"comparing", false, MOUNT_STATE_COMPARING},
    };
    // Done before a worker is held, as storing the files and starting the archives may need the
    // workers.
    Install(kManifestPreparerTestMixed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IManifestPreparer* preparer = Create({kManifestBaseId})[0];
        // Both blockers exist in each case but one is held; releasing the other does nothing.
        // Their destructors also release, so an ASSERT that leaves the test early does not leave a
        // worker stuck.
        CManifestPreparerTestSerialBlocker serial;
        CManifestPreparerTestCpuBlocker cpu;
        if (c.holdSerial)
            ASSERT_TRUE(serial.Hold());
        else
            ASSERT_TRUE(cpu.Hold());
        ASSERT_TRUE(TestWaitUntil("the preparer to reach the held step", [&] {
            preparer->Advance();
            return preparer->GetState() >= c.stateAtCancel;
        }));
        if (!c.holdSerial) {
            // Once the archive has answered, the comparison is queued.
            Drain(m_main);
            preparer->Advance();
        }
        // The wait above also accepts later states, so this confirms that the preparer really
        // stands at the held step.
        EXPECT_EQ(preparer->GetState(), c.stateAtCancel);
        preparer->Cancel();
        preparer->Advance();
        // Checked while the worker is still held: the cancel has to take effect without waiting
        // for the queued step.
        EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_CANCELLED));
        // The step that was queued before the cancel can run from here on. It must not bring the
        // preparer back to handing out items.
        serial.Release();
        cpu.Release();
        EXPECT_TRUE(TakeItems(preparer).empty());
    }
}

// Bad input in Local.dat has to end in FAILED with log lines and no assertion. The four cases
// break at different points: finding the file, recognising a pack file, finding the manifest
// chunk, and loading the full size.
TEST_F(ManifestPreparer, AnUnreadableSubManifestFailsItWithoutAnAssertion) {
    struct Case {
        const char* name;
        uint32_t baseId;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"missing", 0x10011, {u"Manifest 0x00010011 is missing."}},
        {"not a pack file", 0x10012, {u"Manifest 0x00010012 could not be read."}},
        {"no manifest chunk",
         0x10013,
         {u"Manifest chunk not found.", u"Manifest 0x00010013 could not be read."}},
        {"shorter than the local cache says", 0x10014, {u"Failed to load file 0x00010014[0]"}},
    };
    Store(m_localFile, 0x10012, 0x30012, std::string(200, 'x'));
    // A root manifest without entries serves as a valid pack file that has no sub-manifest chunk.
    IPackFile* root = RootManifestCreate(7, nullptr, 0);
    ASSERT_NE(root, nullptr);
    Store(m_localFile, 0x10013, 0x30013, PackBytes(root));
    InstallManifests({{0x10014, 0x30014, {{0x10400, 0x20400, 1}}}});
    // InstallManifests has just set a root that lists 0x10014 alone; this replaces it with one
    // listing all four ids. 0x10011 is listed but stored nowhere, which makes it the missing case.
    SetRoot({{0x10011, 0x30011, 200, 0, nullptr},
             {0x10012, 0x30012, 200, 0, nullptr},
             {0x10013, 0x30013, 200, 0, nullptr},
             {0x10014, 0x30014, 200, 0, nullptr}});
    StartArchives();
    // Has to follow StartArchives, which fills the local cache. The cache then expects 100000
    // bytes while the stored manifest with its one record is far smaller, so the load comes up
    // short.
    MultiArchiveLocalSetExpected(0x10014, 0x30014, 100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IManifestPreparer* preparer = Create({c.baseId})[0];
        CAssertCatcher asserts;
        CLogCatcher log;
        ASSERT_TRUE(TestWaitUntil("the preparer to end", [&] {
            preparer->Advance();
            return preparer->GetState() >= MOUNT_STATE_NEEDS_UPDATE;
        }));
        EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_FAILED));
        EXPECT_TRUE(asserts.Texts().empty());
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // Looks for the expected lines among the errors, so further error lines do not fail the
        // test.
        for (const std::u16string& line : c.lines)
            EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end());
    }
}

// Zero files out of zero count as complete, so an empty list must reach READY instead of failing
// or waiting for a download.
TEST_F(ManifestPreparer, AnEmptySubManifestIsReadyWithNothingToDownload) {
    CAssertCatcher asserts;
    IManifestPreparer* preparer = Prepare({});
    ASSERT_NE(preparer, nullptr);
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_READY));
    EXPECT_TRUE(preparer->IsComplete());
    EXPECT_TRUE(asserts.Texts().empty());
}

TEST_F(ManifestPreparer, DownloadAndMountInTheWrongStateAreAssertions) {
    Install(kManifestPreparerTestMixed);
    // Advance is not called, so the preparer is still NEW, a state in which neither call is
    // allowed.
    IManifestPreparer* preparer = Create({kManifestBaseId})[0];
    CAssertCatcher asserts;
    preparer->StartDownload();
    preparer->Mount();
    // These are the texts of the asserted conditions; rewording a condition in the preparer means
    // changing them here as well.
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{
                  "m_state == MOUNT_STATE_NEEDS_UPDATE",
                  "(m_state == MOUNT_STATE_READY) || (m_state == MOUNT_STATE_NEEDS_UPDATE)"}));
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_NEW));
    // Still one reference, so the refused StartDownload did not register the batch with the
    // downloader.
    EXPECT_EQ(preparer->GetRefCount(), 1u);
}

TEST_F(ManifestPreparer, PreparersAreCreatedInListOrderWithTheRootNames) {
    InstallManifests({{0x10021, 0x30021, {{0x10400, 0x20400, 1}}},
                      {0x10022, 0x30022, {{0x10401, 0x20401, 1}}}});
    StartArchives();
    // The ids are given in the reverse of the root's order, which shows that the caller's order
    // decides. 0x10029 is not in the root manifest and gets no preparer, hence two results for
    // three ids.
    const std::vector<IManifestPreparer*> preparers = Create({0x10022, 0x10021, 0x10029});
    ASSERT_EQ(preparers.size(), 2u);
    EXPECT_EQ(std::string(preparers[0]->GetName()), Name(0x10022));
    EXPECT_EQ(std::string(preparers[1]->GetName()), Name(0x10021));
    for (IManifestPreparer* preparer : preparers) {
        EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_NEW));
        EXPECT_EQ(preparer->GetRefCount(), 1u);
    }
}

// The preparer as a batch of the downloader, against the content server.
class ManifestPreparerDownload : public ManifestPreparer {
protected:
    void SetUp() override {
        ManifestPreparer::SetUp();
        AssetHttpSetServer(TestWiden(m_server.Host()).c_str(), MANIFEST_PREPARER_TEST_PROGRAM_ID);
        AssetDownloadConfigure(false);
    }
    // The downloader and the HTTP layer stop before the base class releases the preparers and
    // archives that running downloads would use.
    void TearDown() override {
        AssetDownloadStop();
        AssetHttpShutdown();
        ManifestPreparer::TearDown();
    }

    // Serves the items of the mixed manifest (Kx2.dat holds Content(id) at
    // every stored id); held replies wait for ReleaseHeld.
    void Serve(bool held) {
        for (const ManifestPreparerTestFile& file : kManifestPreparerTestMixed) {
            const uint32_t fileId = file.record.fileId;
            if (file.storedId == fileId)
                continue;
            // Repeats the preparer's own choice, so the paths served are the ones it will ask for.
            // For 0x10202 that is the delta from 0x20202 to 0x20302, compressed against the stored
            // content; the other two are whole files with source 0.
            const bool delta = file.storedId && file.storedId < fileId;
            const std::string path =
                delta ? AssetTestFilePath(MANIFEST_PREPARER_TEST_PROGRAM_ID, file.storedId, fileId)
                      : AssetTestFilePath(MANIFEST_PREPARER_TEST_PROGRAM_ID, 0, fileId) +
                            "/compressed";
            AssetTestReply reply = AssetTestFileReply(
                AssetTestCompress(Content(fileId), delta ? Content(file.storedId) : ""), fileId,
                Content(fileId));
            reply.held = held;
            m_server.Set(path, reply);
            m_paths.push_back(path);
        }
    }

    // Advances the downloader until it is idle and the preparer complete.
    static void Download(IManifestPreparer* preparer) {
        ASSERT_TRUE(TestWaitUntil("the downloads to finish", [&] {
            const bool idle = AssetDownloadAdvance();
            // A failed preparer ends the wait as well, so the caller's state check reports the
            // failure rather than a timeout. Completeness is asked separately from the state,
            // which lets this work for a cancelled preparer too.
            return idle && (preparer->IsComplete() || preparer->IsFailed());
        }));
    }

    // Serves each version whole and as a delta from each older one, as an
    // honest service serves these ids.
    void ServeVersions(const std::vector<uint32_t>& fileIds) {
        // Five versions give 5 whole files and 10 deltas. The ids need not be sorted, since each
        // pair is compared.
        for (uint32_t fileId : fileIds) {
            AssetTestServeFile(m_server, MANIFEST_PREPARER_TEST_PROGRAM_ID, fileId,
                               Content(fileId));
            for (uint32_t older : fileIds) {
                if (older < fileId)
                    AssetTestServeDelta(m_server, MANIFEST_PREPARER_TEST_PROGRAM_ID, older,
                                        Content(older), fileId, Content(fileId));
            }
        }
    }

    // The preparer's state once it compared and once its run ended.
    struct RunStates {
        uint32_t compared;
        uint32_t ended;
    };
    // One run of the client's patch step with the sub-manifest (stored in
    // Local.dat as manifestFileId): compare, download what is outdated,
    // mount once everything is current, then shut the layer down as the
    // client's end does.
    RunStates Run(uint32_t manifestFileId, const std::vector<PackAssetManifestRecordV0>& records) {
        InstallManifests({{kManifestBaseId, manifestFileId, records}});
        StartArchives();
        const std::vector<IManifestPreparer*> preparers = Create({kManifestBaseId});
        EXPECT_EQ(preparers.size(), 1u);
        // FAILED is the starting value, so a run that got no preparer cannot pass for one that
        // reached READY.
        RunStates states{MOUNT_STATE_FAILED, MOUNT_STATE_FAILED};
        if (preparers.size() == 1) {
            IManifestPreparer* preparer = preparers[0];
            AdvanceUntilCompared(preparer);
            states.compared = preparer->GetState();
            // When nothing is outdated the preparer is already READY, and the run mounts without
            // starting a download.
            if (states.compared == MOUNT_STATE_NEEDS_UPDATE) {
                preparer->StartDownload();
                Download(preparer);
            }
            states.ended = preparer->GetState();
            if (states.ended == MOUNT_STATE_READY)
                preparer->Mount();
        }
        // Lets the writes queued by the downloads finish before the layer is shut down; the next
        // run then starts the archives again from what Kx2.dat really holds.
        Drain(m_main);
        MultiArchiveUnmountAll();
        MultiArchiveShutdown();
        return states;
    }

    // The record of the version as the service lists it.
    static PackAssetManifestRecordV0 Record(uint32_t baseId, uint32_t fileId) {
        // The size follows from Content: 100001 is 0x186A1, whose low byte is 161, so its record
        // says 1161 bytes.
        return {baseId, fileId, uint32_t(Content(fileId).size())};
    }

    CAssetTestServer m_server;
    std::vector<std::string> m_paths;
};

TEST_F(ManifestPreparerDownload, DownloadedFilesAreStoredAndMakeItReady) {
    Serve(false);
    IManifestPreparer* preparer = Prepare(kManifestPreparerTestMixed);
    ASSERT_NE(preparer, nullptr);
    preparer->StartDownload();
    Download(preparer);
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_READY));
    // StoredMain asks the archive file directly and not through the asynchronous queue, so the
    // queued writes must have run first.
    Drain(m_main);
    // This file goes back from 0x20301 to 0x20201: the listed version counts, even when a higher
    // one was stored.
    EXPECT_EQ(StoredMain(0x10201), 0x20201u);
    EXPECT_EQ(StoredMain(0x10202), 0x20302u);
    EXPECT_EQ(StoredMain(0x10203), 0x20203u);
    // One request per path also shows that no file was fetched twice.
    for (const std::string& path : m_paths)
        EXPECT_EQ(m_server.Requests(path), 1u) << path;

    preparer->Mount();
    for (uint32_t baseId : {0x10200u, 0x10201u, 0x10202u, 0x10203u})
        EXPECT_TRUE(Mounted(baseId).second) << baseId;
}

// A hostile service's sub-manifest gives one base id four records: a new
// version of it, then the versions that three other base ids hold. Only the
// later record counts, and a version another base id holds is never linked
// to it, so the honest service's next run leaves every base id at its own
// version (one run after that finds nothing to fetch), and no request ever
// takes a base id for a version.
TEST_F(ManifestPreparerDownload, AfterAHostileSubManifestOneHonestRunRestoresTheArchive) {
    // Base ids 10000 to 10003 start out linked to versions 100000 to 100003, one each.
    std::vector<PackAssetManifestRecordV0> honest;
    for (uint32_t i = 0; i < 4; ++i) {
        honest.push_back(Record(10000 + i, 100000 + i));
        StoreMain(10000 + i, 100000 + i);
    }
    std::vector<PackAssetManifestRecordV0> hostile;
    // The last of the four records is the one that counts, so 10000 is to become 100003 (0x186a3).
    // Base id 10003 (0x2713) holds that version, and the link is refused.
    for (uint32_t fileId : {200000u, 100001u, 100002u, 100003u})
        hostile.push_back(Record(10000, fileId));
    const std::vector<uint32_t> versions = {100000, 100001, 100002, 100003, 200000};
    ServeVersions(versions);

    {
        CLogCatcher log;
        // The states of this run are not checked; what matters is the two log lines and that the
        // next run can repair the archive.
        Run(kManifestFileId, hostile);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Manifest records of base ids listed again are "
                                                u"ignored (3 of 4; first 0x00002710)."));
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Refused to link 0x00002710 to 0x000186a3, "
                                                u"which 0x00002713 is linked to."));
    }
    // The sub-manifest gets a new file id in each run, as a new version of it would.
    EXPECT_EQ(Run(kManifestFileId + 1, honest).ended, uint32_t(MOUNT_STATE_READY));
    for (const PackAssetManifestRecordV0& record : honest) {
        const uint32_t baseId = record.baseId;
        EXPECT_EQ(StoredMain(baseId), record.fileId) << baseId;
        uint32_t lowest = 0, highest = 0;
        EXPECT_TRUE(m_mainFile->FindHardLinks(record.fileId, &lowest, &highest));
        // The lowest linked id has to be the base id and the highest its version. Had 10000 been
        // linked to 100003, the lowest id found for that version would be 10000 instead of 10003.
        EXPECT_EQ(std::make_pair(lowest, highest), std::make_pair(baseId, uint32_t(record.fileId)));
        uint32_t size = 0;
        EXPECT_TRUE(m_mainFile->GetFileSize(baseId, 0, &size));
        EXPECT_EQ(size, record.size) << baseId;
    }
    // READY straight after the comparison means that nothing was left to download.
    EXPECT_EQ(Run(kManifestFileId + 2, honest).compared, uint32_t(MOUNT_STATE_READY));
    for (const PackAssetManifestRecordV0& record : honest) {
        for (uint32_t fileId : versions) {
            // The second argument is the source version of a delta, so a request for this path
            // would mean that a base id was used as one.
            EXPECT_EQ(m_server.Requests(AssetTestFilePath(MANIFEST_PREPARER_TEST_PROGRAM_ID,
                                                          record.baseId, fileId)),
                      0u);
        }
    }
}

TEST_F(ManifestPreparerDownload, CancelledWhileFilesRunTheyStillFinishAndReport) {
    // The replies are held back, so the three files are still running when the cancel comes.
    Serve(true);
    IManifestPreparer* preparer = Prepare(kManifestPreparerTestMixed);
    ASSERT_NE(preparer, nullptr);
    preparer->StartDownload();
    // The downloader makes progress through AssetDownloadAdvance, so the condition calls it on
    // each try.
    ASSERT_TRUE(TestWaitUntil("every file to be requested", [&] {
        AssetDownloadAdvance();
        for (const std::string& path : m_paths) {
            if (!m_server.Requests(path))
                return false;
        }
        return true;
    }));
    preparer->Cancel();
    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_CANCELLED));
    m_server.ReleaseHeld();
    // The batch has left the downloader, but its running files still need the downloader advanced
    // to finish. The wait ends because the preparer is complete once the three files are done,
    // although its state stays CANCELLED.
    Download(preparer);

    EXPECT_EQ(preparer->GetState(), uint32_t(MOUNT_STATE_CANCELLED));
    AssetDownloadProgress progress{};
    preparer->GetProgress(&progress);
    // The replies are compressed, so the bytes received do not follow from the listed sizes and no
    // exact number is expected.
    EXPECT_GT(progress.bytes, 0u);
    EXPECT_EQ(progress.filesDone, 3u);
    EXPECT_EQ(progress.filesTotal, 3u);
    Drain(m_main);
    // Cancelling does not throw away a running file: its content is still stored and linked at the
    // listed version.
    EXPECT_EQ(StoredMain(0x10201), 0x20201u);
    EXPECT_EQ(StoredMain(0x10203), 0x20203u);
}

}  // namespace ManifestPreparerTest
