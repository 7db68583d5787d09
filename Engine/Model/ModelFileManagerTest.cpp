/*
 * The tests drive the model-file manager through the fixture's Take, which looks a file up, queues
 * it and adds a reference, and then through CheckPendingReads, whose flags choose between a pass
 * held to a time budget and a blocking one. Time moves just where a test scripts it: each read
 * start adds s_readCost and each finalized waiter its own cost, so the budget results are exact.
 * Setting hold keeps started reads undelivered, which freezes files in mid-load until
 * GrMatTestDeliverHeld. With caching on, a released file is parked rather than deleted, and
 * ParkedNames shows that list.
 */
#include "Engine/Model/ModelFileManagerTestUtil.h"

#include "Core/Basics/Str.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrTexture.h"

#include <gtest/gtest.h>

namespace NModel {
namespace {

// Gives the suite its name; the behaviour comes from the fixture. Its TearDown fails a test that
// leaves an assertion recorded, so tests that provoke one must clear m_asserts themselves.
class ModelFileManager : public CModelFileManagerTest {};

TEST_F(ModelFileManager, OneNameGivesOneFile) {
    // An archive file id whose local file exists resolves to that file's path.
    CModelFileTestNameTable table(0x321, "Models/Hero.mdl");
    const std::u16string idPath = GrTexFileTestName(0x321);
    const std::u16string localPath = FileUtilResolvePath(idPath.c_str());
    // If the table had not loaded, both names could be the same text and the id case below would
    // prove nothing.
    ASSERT_NE(localPath, idPath);

    struct Case {
        const char* what;
        std::u16string first, second;
    };
    const Case cases[] = {
        {"letter case", u"Models/Ogre.mdl", u"MODELS/ogre.MDL"},
        {"archive file id and path", idPath, localPath},
        {"empty names", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModelFile* first = m_manager->FindOrCreate(c.first.c_str(), false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        // The second argument decides about queueing: false creates the file without queueing it,
        // and the later lookup with true queues that same file.
        EXPECT_FALSE(m_manager->IsQueued(first));
        CModelFile* second = m_manager->FindOrCreate(c.second.c_str(), true, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(m_manager->IsQueued(first));
        EXPECT_EQ(first->m_refCount, 0);  // no reference for the caller
    }
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    // Files nobody took stay filed until someone parks them.
    for (const Case& c : cases)
        Take(c.first)->Release();
    // Each Take and Release pair above gave a file its first reference and dropped it again, which
    // is what parks it. A null list with count 0 keeps no name, so all three go.
    m_manager->FlushUnused(nullptr, 0);
    EXPECT_TRUE(ParkedNames().empty());
    m_logs.Clear();
}

TEST_F(ModelFileManager, ANonBlockingPassStopsAtTheBudget) {
    ModelFileTestClock::s_readCost = 2;
    // Held reads start and are counted in loads but never complete, so a file that was reached
    // stays at LOAD_STAGE_FILE_OPEN.
    GrMatTestAssetState().hold = true;
    std::vector<CModelFile*> files;
    for (uint32_t id = 0x40; id < 0x4C; ++id)
        files.push_back(Take(StoreBytes(id)));

    // Five read starts use the 10 ms; every file is visited before any twice.
    m_manager->CheckPendingReads(0);
    EXPECT_EQ(GrMatTestAssetState().loads, 5u);
    // The second pass carries on behind the first: files 0 to 4 were started before, now 5 to 9
    // are, and 10 and 11 still wait. A pass that began again at file 0 would leave the later ones
    // unstarted.
    m_manager->CheckPendingReads(0);
    EXPECT_EQ(GrMatTestAssetState().loads, 10u);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files[i]->GetLoadStage(), i < 10 ? LOAD_STAGE_FILE_OPEN : LOAD_STAGE_START);
        EXPECT_TRUE(m_manager->IsQueued(files[i]));
    }

    // A blocking pass returns with the list empty.
    GrMatTestAssetState().hold = false;
    // Clearing hold affects new reads only; the ten already held must be delivered before the
    // blocking pass can finish their files.
    GrMatTestDeliverHeld();
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    for (CModelFile* file : files) {
        // Ready means that loading has ended, not that there is a model: these files hold 64
        // filler bytes.
        EXPECT_TRUE(file->IsReady());
        EXPECT_FALSE(m_manager->IsQueued(file));
        file->Release();
    }
}

// Reads that outlast their wait leave the blocking pass and the waits of
// the shut-down with the files still loading, instead of looping for ever.
TEST_F(ModelFileManager, BlockingWaitsEndWhenNoFileCanProgress) {
    // The limit is set by a free function and neither SetUp nor TearDown resets it, so the test
    // has to put 10000 back before it ends.
    ModelFileSetReadWaitLimit(2);
    GrMatTestAssetState().hold = true;
    CModelFile* first = Take(StoreBytes(0x50));
    CModelFile* second = Take(StoreBytes(0x51));
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    m_manager->WaitAll();
    for (CModelFile* file : {first, second}) {
        EXPECT_EQ(file->GetLoadStage(), LOAD_STAGE_FILE_OPEN);
        // Giving up on the wait does not drop the files: they stay queued, so the later pass can
        // finish them once their reads are delivered.
        EXPECT_TRUE(m_manager->IsQueued(file));
    }
    EXPECT_FALSE(m_logs.Texts(LOG_SEVERITY_ERROR).empty());
    ModelFileSetReadWaitLimit(10000);
    GrMatTestAssetState().hold = false;
    GrMatTestDeliverHeld();
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    for (CModelFile* file : {first, second}) {
        EXPECT_TRUE(file->IsReady());
        file->Release();
    }
    m_logs.Clear();
}

TEST_F(ModelFileManager, UrgentFilesIgnoreTheBudget) {
    // One read start costs 20 ms against a budget of 10 ms, so a single ordinary file ends the
    // pass.
    ModelFileTestClock::s_readCost = 20;
    struct Case {
        const char* what;
        bool urgent;
    };
    const Case cases[] = {{"urgent", true}, {"ordinary", false}};
    uint32_t id = 0x60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first file's read start uses the budget up.
        CModelFile* first = Take(StoreBytes(id++));
        CModelFile* second = Take(StoreBytes(id++));
        if (c.urgent)
            m_manager->QueueFileUrgent(second);
        CModelFile* third = Take(StoreBytes(id++));
        CModelFileTestListener listener;
        second->AddNotifier(&listener);
        // The counter runs on across both cases, so it is reset just before the pass it measures.
        GrMatTestAssetState().loads = 0;

        m_manager->CheckPendingReads(0);
        EXPECT_EQ(first->GetLoadStage(), LOAD_STAGE_FILE_OPEN);
        EXPECT_EQ(second->IsReady(), c.urgent);
        EXPECT_EQ(listener.heard, c.urgent ? std::vector<CModelFile*>{second} : std::vector<CModelFile*>{});
        EXPECT_EQ(m_manager->IsQueued(second), !c.urgent);
        // Urgent: first and second are read, 2 loads. Ordinary: first alone, 1 load. The third
        // stays unstarted in both cases, so urgency lifts the budget for the urgent file and not
        // for those behind it.
        EXPECT_EQ(GrMatTestAssetState().loads, c.urgent ? 2u : 1u);
        EXPECT_EQ(third->GetLoadStage(), LOAD_STAGE_START);

        m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
        // The listener dies with this loop turn while the file may live on in the parked list, so
        // it must be taken off first.
        second->RemoveNotifier(&listener);
        for (CModelFile* file : {first, second, third})
            file->Release();
    }
    m_logs.Clear();
}

TEST_F(ModelFileManager, ABlockingPassLoadsEveryFileAndTellsItsListenersOnce) {
    std::vector<CModelFile*> files = {Take(StoreBytes(0x70)), Take(u"Models/Missing.mdl"), Take(StoreBytes(0x71))};
    CModelFileTestListener listener;
    for (CModelFile* file : files)
        file->AddNotifier(&listener);
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    // Comparing with the whole vector checks the order as well: files are reported in the order
    // they were queued, and the missing file is reported like the others.
    EXPECT_EQ(listener.heard, files);
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    EXPECT_EQ(listener.heard, files);
    for (CModelFile* file : files) {
        EXPECT_FALSE(m_manager->IsQueued(file));
        EXPECT_TRUE(file->IsReady());
        file->RemoveNotifier(&listener);
        file->Release();
    }
    m_logs.Clear();
}

// A listener that drops the last reference: with caching off the file goes
// at once, so the pass must be done with it before it tells the listeners.
TEST_F(ModelFileManager, AListenerMayReleaseTheFileItHearsOf) {
    class CReleaser final : public CModelFile::CMFNotifier {
    public:
        void OnModelFileReady(CModelFile* file) override {
            // The notifier has to go before the release, because with caching off the release
            // deletes the file.
            file->RemoveNotifier(this);
            file->Release();
            ++heard;
        }
        unsigned heard = 0;
    } releaser;
    ModelFileSetCaching(false);
    CModelFile* file = Take(u"Models/Brief.mdl");
    file->AddNotifier(&releaser);
    // Queued behind the file that disappears, so the pass must still find its way to the next
    // entry after the listener has run.
    CModelFile* other = Take(u"Models/Other.mdl");
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    EXPECT_EQ(releaser.heard, 1u);
    EXPECT_TRUE(other->IsReady());
    other->Release();
    ModelFileSetCaching(true);
    m_logs.Clear();
}

TEST_F(ModelFileManager, WaitingModelsAreFinalizedOnceTheirFilesAreReady) {
    CModelFile* bank = Take(u"Models/Bank.mdl");
    // Loads the bank file outside any pass, so that the passes below have only waiting models to
    // deal with.
    bank->Advance(true);
    ASSERT_TRUE(bank->IsReady());
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<bool> finalized;  // of the three ready models
    };
    const Case cases[] = {
        {"within the budget", 0, {true, true, false}},
        {"without a model budget", MODEL_FILE_PENDING_NO_MODEL_BUDGET, {true, true, true}},
        {"blocking", MODEL_FILE_PENDING_BLOCKING, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModelFileTestWaiter done, loading, ready[3];
        // A model that is already finalized must just be unlinked, without a FinalizeLoad call.
        done.finalized = true;
        m_manager->AddWaitingModel(&done);
        m_manager->AddWaitingModel(&loading);
        for (CModelFileTestWaiter& model : ready) {
            model.filesReady = true;
            model.bankFile = bank;
            model.finalizeCost = 6;  // two of them use the 10 ms
            m_manager->AddWaitingModel(&model);
        }

        // With the budget the clock goes 0, 6, 12: the second model starts at 6 ms, under the 10,
        // and the third is left at 12. The other two flags let all three finish.
        m_manager->CheckPendingReads(c.flags);
        EXPECT_FALSE(done.m_waitingLink.IsLinked());
        EXPECT_TRUE(done.finalizeCalls.empty());
        EXPECT_TRUE(loading.m_waitingLink.IsLinked());
        EXPECT_TRUE(loading.finalizeCalls.empty());
        const bool blocking = c.flags & MODEL_FILE_PENDING_BLOCKING;
        for (unsigned i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ready[i].finalized, c.finalized[i]);
            // Each finalized model gets exactly one call, and its argument is true only in the
            // blocking case.
            EXPECT_EQ(ready[i].finalizeCalls, c.finalized[i] ? std::vector<bool>{blocking} : std::vector<bool>{});
            // The waiters live on the stack and must not stay linked past this turn. Finalized
            // ones have already removed themselves in FinalizeLoad, so removing a model twice has
            // to work.
            m_manager->RemoveWaitingModel(&ready[i]);
        }
        m_manager->RemoveWaitingModel(&loading);
    }
    // A model whose bank file is not ready while its files are is a fault.
    CModelFileTestWaiter confused;
    // Its bankFile stays null, so the manager has no ready bank file to find.
    confused.filesReady = true;
    m_manager->AddWaitingModel(&confused);
    m_manager->CheckPendingReads(0);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"model->m_animationBanks->bankModelFile->IsReady()"});
    m_asserts.Clear();
    bank->Release();
}

TEST_F(ModelFileManager, ReleasedFilesParkUntilTheirTimeRunsOut) {
    CModelFile* file = Take(u"Models/Parked.mdl");
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    file->Release();
    EXPECT_EQ(ParkedNames(), std::vector<std::u16string>{u"Models/Parked.mdl"});
    // Zero and negative steps must not free the file; 29 is still within its time.
    m_manager->AdvanceUnused(0);
    m_manager->AdvanceUnused(-5);
    m_manager->AdvanceUnused(29);
    EXPECT_EQ(ParkedNames().size(), 1u);
    // Taken again in time it is the same file, with its full time when parked again.
    EXPECT_EQ(Take(u"models/parked.MDL"), file);
    EXPECT_TRUE(ParkedNames().empty());
    file->Release();
    // Had the earlier 29 been carried over, this step would make 58 and free the file. Only 29 +
    // 1.5 = 30.5 since the last release does.
    m_manager->AdvanceUnused(29);
    EXPECT_EQ(ParkedNames().size(), 1u);
    m_manager->AdvanceUnused(1.5f);
    EXPECT_TRUE(ParkedNames().empty());
    m_logs.Clear();
}

TEST_F(ModelFileManager, AParkedFileThatIsStillLoadingStaysUntilItIsReady) {
    ModelFileTestClock::s_readCost = MODEL_FILE_FRAME_BUDGET_MS;  // the pass ends after the read starts
    GrMatTestAssetState().hold = true;
    CModelFile* file = Take(StoreBytes(0x80));
    m_manager->CheckPendingReads(0);
    ASSERT_EQ(file->GetLoadStage(), LOAD_STAGE_FILE_OPEN);
    file->Release();
    // The step of 31 is past the parking time and the flush names nothing to keep, yet neither may
    // delete a file whose read is still under way.
    m_manager->AdvanceUnused(31);
    m_manager->FlushUnused(nullptr, 0);
    EXPECT_EQ(ParkedNames().size(), 1u);
    GrMatTestAssetState().hold = false;
    GrMatTestDeliverHeld();
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    // The time had already run out during the load, so any small step removes the file once it is
    // ready.
    m_manager->AdvanceUnused(0.1f);
    EXPECT_TRUE(ParkedNames().empty());
    m_logs.Clear();
}

TEST_F(ModelFileManager, FlushUnusedKeepsOnlyTheNamedFiles) {
    // Two names of one hash: only the whole name keeps a file.
    ASSERT_EQ(StrHashI(u"ModelABBQ"), StrHashI(u"ModelABRA"));
    struct Case {
        const char* what;
        std::vector<const char16_t*> keep;
        std::vector<std::u16string> kept;
    };
    const Case cases[] = {
        {"an empty list", {}, {}},
        {"one name in another case", {u"MODELB"}, {u"ModelB"}},
        {"a name of the same hash", {u"ModelABRA"}, {}},
        {"two names", {u"ModelABBQ", u"ModelC"}, {u"ModelABBQ", u"ModelC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char16_t* name : {u"ModelABBQ", u"ModelB", u"ModelC"}) {
            CModelFile* file = Take(name);
            // Ends the load before the file is parked, since a flush leaves files that are still
            // loading.
            file->Advance(true);
            file->Release();
        }
        m_manager->FlushUnused(c.keep.data(), unsigned(c.keep.size()));
        EXPECT_EQ(ParkedNames(), c.kept);
        // Empties the list, so that names kept by one case do not show up in the next.
        m_manager->FlushUnused(nullptr, 0);
    }
    m_logs.Clear();
}

TEST_F(ModelFileManager, TheDefaultTextureIsOneCheckerWithItsFullChain) {
    CIGrTexture* texture = m_manager->GetDefaultTexture();
    GrBuildTestExpectChecker(texture, GR_FORMAT_XRGB_8888);
    CIGrTexture* again = m_manager->GetDefaultTexture();
    EXPECT_EQ(again, texture);
    // The manager keeps its own reference until the shut-down.
    GrTextureRelease(again);
    GrTextureRelease(texture);
    m_manager->Shutdown();
    CIGrTexture* fresh = m_manager->GetDefaultTexture();
    // Only null is ruled out: a new texture may get the old one's address, so comparing pointers
    // would prove nothing.
    ASSERT_NE(fresh, nullptr);
    GrTextureRelease(fresh);
}

TEST_F(ModelFileManager, WaitAllFinishesPendingFilesAndTheShutDownDeletesParkedOnes) {
    CModelFile* pending = Take(StoreBytes(0x90));
    CModelFile* parked = Take(u"Models/Gone.mdl");
    parked->Release();
    m_manager->WaitAll();
    EXPECT_TRUE(pending->IsReady());
    EXPECT_EQ(ParkedNames(), std::vector<std::u16string>{u"Models/Gone.mdl"});
    m_manager->Shutdown();
    EXPECT_TRUE(ParkedNames().empty());
    // The file was still referenced, so the shut-down left it alone. This release parks it, and
    // the shut-down in TearDown deletes it.
    pending->Release();
    m_logs.Clear();
}

// Leaks are reported on a manager of the test's own.
TEST_F(ModelFileManager, LeaksAreLoggedAndAsserted) {
    // Static, so that the lambda below can set it without a capture. It keeps its value when the
    // test is repeated, hence the reset.
    static bool s_modelReportRan;
    s_modelReportRan = false;
    {
        CModelFileManager manager;
        manager.SetModelHooks(
            [](const char** file, uint32_t* line) {
                *file = "Game/Hero.cpp";
                *line = 42;
                return true;
            },
            [] { s_modelReportRan = true; });
        manager.AddPreload(u"Models/Leaky.mdl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        // Finds the file the preload made, so the report lists it once. Both lookups here pass
        // false, so the pending-list assertion comes from the preload's queueing.
        CModelFile* file = manager.FindOrCreate(u"Models/Leaky.mdl", false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        const std::u16string idPath = GrTexFileTestName(0x1234);
        CModelFile* byId = manager.FindOrCreate(idPath.c_str(), false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        m_logs.Clear();
        manager.ReportLeaks();
        EXPECT_TRUE(s_modelReportRan);
        EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
                  (std::vector<std::u16string>{u"Model preload Models/Leaky.mdl leaked. Trace: \"Game/Hero.cpp\"(42)",
                                               u"Model file Models/Leaky.mdl leaked.",
                                               u"Model file 0x001234 leaked."}));
        EXPECT_EQ(m_asserts.Texts(),
                  (std::vector<std::string>{"Model preload leaks detected.", "!m_pendingList.Head()",
                                            "!m_hashTable.Head()"}));
        m_asserts.Clear();
        ModelFileSetCaching(false);  // the files leave as they are released
        // FindOrCreate gives no reference, so the one dropped here is the preload's; byId never
        // had one and is deleted directly.
        file->Release();
        delete byId;
        ModelFileSetCaching(true);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);  // nothing is left for the destructor's report
}

}  // namespace
}  // namespace NModel
