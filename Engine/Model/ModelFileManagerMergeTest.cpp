/*
 * Checks merged files through the manager's public calls: their names and identity, their records,
 * the refusals, and the asynchronous path over the APC thread. Most cases make ready files, merge
 * them through the fixture's helper, and then compare load stages, records, logs and reference
 * counts. The reference counts matter as much as the records, because a merge holds its sources
 * until it is done and its skeleton file for as long as the merged file lives. Merged files are
 * therefore released before the files they were made from.
 */
#include "Engine/Model/ModelFileManagerTestUtil.h"
#include "Engine/Model/ModelFileMergeTestUtil.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace NModel {
namespace {

// The helpers fix everything but the skeleton file, sources, token and mode, so a case shows just
// what it varies.
class ModelFileMerge : public CModelFileManagerTest {
protected:
    // A ready file (the placeholder of a missing one), held by the test.
    CModelFile* Ready(const char16_t* name) {
        CModelFile* file = Take(name);
        // A blocking advance, so the file is ready on return without any frame pass.
        file->Advance(true);
        EXPECT_TRUE(file->IsReady());
        return file;
    }
    CModelFile* Merge(CModelFile* skeleton, std::vector<CModelFile*> sources, Token64 token = 0,
                      bool synchronous = true) {
        // Local to this call: an asynchronous merge that runs later depends on the manager's
        // copies.
        const ModelMergeParam params[2] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
        return m_manager->Merge(skeleton, unsigned(sources.size()), sources.data(), 2, params, 0x4,
                                synchronous, token, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    }
    // Drops one reference per entry, so a file held twice is listed twice. The flush then deletes
    // the parked files, which also gives up the references a merged file holds.
    void ReleaseAll(std::initializer_list<CModelFile*> files) {
        for (CModelFile* file : files)
            file->Release();
        m_manager->FlushUnused(nullptr, 0);
        m_logs.Clear();
    }
};

TEST_F(ModelFileMerge, MergedNamesAreTheSourceNamesEachWithAnUnderscoreThenTheToken) {
    CModelFile* skeleton = Ready(u"Skel");
    CModelFile* body = Ready(u"Body");
    CModelFile* head = Ready(u"Head");
    // Room for 15 characters and the terminator, the same size the merge uses for its token text.
    char16_t tokenText[16];
    const Token64 token = Token64FromStr(u"Blue02");
    Token64ToStr(token, tokenText, 16);
    struct Case {
        const char* what;
        Token64 token;
        std::u16string name;
    };
    const Case cases[] = {
        {"no token", 0, u"Body_Head_"},
        {"a token", token, u"Body_Head_" + std::u16string(tokenText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModelFile* merged = Merge(skeleton, {body, head}, c.token);
        // An assertion rather than an expectation, as the lines below read through the pointer.
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(std::u16string(merged->GetString()), c.name);
        EXPECT_TRUE(merged->m_fileFlags & MODEL_FILE_FLAG_MERGED);
        // The same sources and token again: the same file, one more reference.
        EXPECT_EQ(Merge(skeleton, {body, head}, c.token), merged);
        // One reference from each of the two Merge calls.
        EXPECT_EQ(merged->m_refCount, 2);
        // Another order is another merge.
        CModelFile* reversed = Merge(skeleton, {head, body}, c.token);
        // Here the names differ as well: "Head_Body_" against "Body_Head_".
        EXPECT_NE(reversed, merged);
        ReleaseAll({merged, merged, reversed});
    }
    ReleaseAll({skeleton, body, head});
}

// Three source lists that all join to "a_b_c_": "a_b" with "c", "a" with "b_c", and "a" with "b"
// and "c". Only the merge key, which keeps the terminators, can tell them apart.
TEST_F(ModelFileMerge, SourceListsOfOneMergedNameStayApart) {
    CModelFile* skeleton = Ready(u"Skel");
    CModelFile* a = Ready(u"a");
    CModelFile* b = Ready(u"b");
    CModelFile* ab = Ready(u"a_b");
    CModelFile* c = Ready(u"c");
    CModelFile* bc = Ready(u"b_c");
    CModelFile* first = Merge(skeleton, {ab, c});
    CModelFile* second = Merge(skeleton, {a, bc});
    CModelFile* third = Merge(skeleton, {a, b, c});
    for (CModelFile* merged : {first, second, third})
        EXPECT_EQ(std::u16string(merged->GetString()), u"a_b_c_");
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    // With three files under one name, the lookup has to pass over those whose key differs and
    // still find this one.
    EXPECT_EQ(Merge(skeleton, {a, bc}), second);
    // A file of that name is not a merged one.
    CModelFile* plain = Take(u"a_b_c_");
    EXPECT_FALSE(plain->m_fileFlags & MODEL_FILE_FLAG_MERGED);
    // second appears twice because the repeated request above added a reference.
    ReleaseAll({first, second, second, third, plain});
    ReleaseAll({skeleton, a, b, ab, c, bc});
}

TEST_F(ModelFileMerge, ASynchronousMergeGivesTheFileItsMergedRecordsAtOnce) {
    CModelFile* skeleton = Ready(u"Skel");
    CModelFile* body = Ready(u"Body");
    m_logs.Clear();
    CModelFile* merged = Merge(skeleton, {body});
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->IsReady());
    EXPECT_EQ(merged->GetLoadStage(), LOAD_STAGE_LOADED);
    // A synchronous merge is finished inside the call and never goes on the pending list.
    EXPECT_FALSE(m_manager->IsQueued(merged));
    // The source is the placeholder, whose cube has no material: records of
    // the merged file's own, one permutation and no mesh.
    ASSERT_NE(merged->m_data, nullptr);
    EXPECT_NE(merged->m_data, body->m_data);
    EXPECT_EQ(merged->m_data->permutations.Count(), 1u);
    ASSERT_NE(merged->m_geomData, nullptr);
    EXPECT_EQ(body->m_geomData->meshes.Count(), 1u);
    EXPECT_EQ(merged->m_geomData->meshes.Count(), 0u);
    ASSERT_NE(merged->m_propertyData, nullptr);
    ASSERT_NE(merged->m_skeletonChunk, nullptr);
    EXPECT_EQ(std::u16string(merged->m_skeletonChunk->fileReference.Get()), u"Skel");
    // The skeleton data is shared with the skeleton file, not copied, which is why the merged file
    // keeps a reference on it.
    EXPECT_EQ(merged->GetSkeletonData(), skeleton->GetSkeletonData());
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    // The sources' references went with NotifyReady; the skeleton file's stays.
    EXPECT_EQ(body->m_refCount, 1);
    EXPECT_EQ(merged->m_mergeSources.Count(), 0u);
    // One reference is the test's, the other the merged file's.
    EXPECT_EQ(skeleton->m_refCount, 2);
    ReleaseAll({merged});
    // Releasing alone would only park the merged file; the flush in ReleaseAll deletes it, and its
    // hold on the skeleton file ends.
    EXPECT_EQ(skeleton->m_refCount, 1);
    ReleaseAll({skeleton, body});
}

TEST_F(ModelFileMerge, ASourceWithoutRecordsGivesThePlaceholder) {
    CModelFile* skeleton = Ready(u"Skel");
    CModelFile* loading = Take(u"Loading");  // not read yet: no records
    m_logs.Clear();
    CModelFile* merged = Merge(skeleton, {loading});
    ASSERT_NE(merged, nullptr);
    // Data and geometry are asserted separately, so a source with neither raises both.
    EXPECT_TRUE(m_asserts.Saw("data[index]"));
    EXPECT_TRUE(m_asserts.Saw("geom[index]"));
    m_asserts.Clear();
    EXPECT_EQ(merged->GetLoadStage(), LOAD_STAGE_FAILED);
    ASSERT_NE(merged->m_data, nullptr);
    // A refused merge still has a data record, but one with no permutations.
    EXPECT_EQ(merged->m_data->permutations.Count(), 0u);
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Model 'Loading_' was not merged: a source has no model records."});
    ReleaseAll({merged});
    ReleaseAll({skeleton, loading});
}

// Sources whose geometry could outgrow the merged file's record heap are
// refused instead of merged past it.
TEST_F(ModelFileMerge, SourcesTooLargeForTheMergedRecordsGiveThePlaceholder) {
    CModelFile* skeleton = Ready(u"Skel");
    CModelFile* body = Ready(u"Body");
    CModelFile* head = Ready(u"Head");
    // Only the recorded sizes are changed, not the geometry itself, so the limit is reached
    // without large files.
    const uint32_t bodyBytes = body->m_geomBytes;
    const uint32_t headBytes = head->m_geomBytes;
    // Together a byte past a quarter of the heap.
    body->m_geomBytes = NPackFile::CRecordHeap::DEFAULT_RESERVE_BYTES / 8;
    // The sum is a quarter of the reserve plus 1, and the limit refuses only what is greater.
    // Without the extra byte the sum would equal the limit and pass.
    head->m_geomBytes = NPackFile::CRecordHeap::DEFAULT_RESERVE_BYTES / 8 + 1;
    m_logs.Clear();
    CModelFile* merged = Merge(skeleton, {body, head});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetLoadStage(), LOAD_STAGE_FAILED);
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Model 'Body_Head_' was not merged: its sources are too large."});
    // The true sizes go back before the files are released.
    body->m_geomBytes = bodyBytes;
    head->m_geomBytes = headBytes;
    ReleaseAll({merged});
    ReleaseAll({skeleton, body, head});
}

TEST_F(ModelFileMerge, MergingNeedsAReadySkeletonFileAndSources) {
    CModelFile* loading = Take(u"Loading");
    CModelFile* skeleton = Ready(u"Skel");
    CModelFile* body = Ready(u"Body");
    struct Case {
        const char* what;
        CModelFile* skeleton;
        std::vector<CModelFile*> sources;
        std::string assertion;
    };
    // The last column is the text of the asserted expression, so it must match the ASSERT in Merge
    // word for word.
    const Case cases[] = {
        {"a skeleton file still loading", loading, {body}, "skeletonFile->IsReady()"},
        {"no sources", skeleton, {}, "count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Merge(c.skeleton, c.sources), nullptr);
        EXPECT_TRUE(m_asserts.Saw(c.assertion));
        m_asserts.Clear();
    }
    // Merge returned before taking references, so just the test's own is left.
    EXPECT_EQ(body->m_refCount, 1);
    ReleaseAll({loading, skeleton, body});
}

// The job holds the APC thread's place in the test: the merge must wait
// behind it, and it runs there.
struct ModelMergeTestApc {
    CEvent started;
    CEvent release;
    std::atomic<uint32_t> threadId{0};

    // Keeps the APC thread busy until released. The wait has a limit, so the thread comes free
    // even if the signal never arrives.
    static void Hold(void* argument) {
        auto* apc = static_cast<ModelMergeTestApc*>(argument);
        // Stored before started is signalled, so the test can read it once its own wait has ended.
        apc->threadId = ThreadGetCurrentId();
        apc->started.Signal();
        apc->release.Wait(30000);
    }
};

TEST_F(ModelFileMerge, AnAsynchronousMergeRunsOnTheApcThreadWhileTheClientWaits) {
    CModelFile* skeleton = Ready(u"Skel");
    CModelFile* body = Ready(u"Body");
    CModelFile* head = Ready(u"Head");
    // Lives on: the APC thread may still be returning from its wait.
    static ModelMergeTestApc apc;
    // Frees the APC thread on every way out, including a failed ASSERT that leaves the test early.
    struct Release {
        ~Release() { apc.release.Signal(); }
    } releaseAtEnd;
    ThreadQueueApc(ModelMergeTestApc::Hold, &apc);
    // Until Hold is known to be running, the merge job could not be said to wait behind it.
    ASSERT_TRUE(apc.started.Wait(30000));

    CModelFile* merged = Merge(skeleton, {body, head}, 0, false);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetLoadStage(), LOAD_STAGE_MERGING);
    EXPECT_FALSE(merged->IsReady());
    EXPECT_TRUE(m_manager->IsQueued(merged));
    // The test's reference and the pending merge's.
    EXPECT_EQ(body->m_refCount, 2);
    // A second request meanwhile shares the file being merged.
    EXPECT_EQ(Merge(skeleton, {body, head}, 0, false), merged);
    CModelFileTestListener listener;
    merged->AddNotifier(&listener);
    // Frames go by while the job waits: the pass ends at its budget.
    ModelFileTestClock::s_tick = 1;
    // A pass without the blocking flag must come back although the job cannot finish yet.
    m_manager->CheckPendingReads(0);
    EXPECT_EQ(merged->GetLoadStage(), LOAD_STAGE_MERGING);

    apc.release.Signal();
    // The blocking pass waits for the merge's event, so the stage can be read right after it.
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    // The merge waited behind the held APC thread: it ran there.
    EXPECT_EQ(merged->GetLoadStage(), LOAD_STAGE_LOADED);
    EXPECT_FALSE(m_manager->IsQueued(merged));
    // The listener hears of the file exactly once, when the pending pass completes it.
    EXPECT_EQ(listener.heard, std::vector<CModelFile*>{merged});
    EXPECT_NE(apc.threadId.load(), ThreadGetCurrentId());
    // The merge's hold on its sources ended when the file became ready.
    EXPECT_EQ(body->m_refCount, 1);
    merged->RemoveNotifier(&listener);
    ReleaseAll({merged, merged});
    ReleaseAll({skeleton, body, head});
}


// Sixteen asynchronous merges of the same sources with sixteen tokens, while
// the client merges the same records itself: each merged file holds what
// the client's merge of its token gives.
TEST_F(ModelFileMerge, SixteenAsynchronousMergesGiveTheRecordsOfTheirTokens) {
    const std::vector<uint8_t> bodyImage = ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText());
    const std::vector<uint8_t> tailImage = ModelTestFiles::Image(ModelTestFiles::TailConstraintsText());
    // FindOrCreate takes no reference, so the helper adds the one that ReleaseAll drops at the
    // end.
    auto fromMemory = [&](const char16_t* name, const std::vector<uint8_t>& image) {
        CModelFile* file = m_manager->FindOrCreate(name, image.data(), uint32_t(image.size()), true,
                                                   MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->AddRef();
        file->Advance(true);
        EXPECT_EQ(file->GetLoadStage(), LOAD_STAGE_LOADED);
        return file;
    };
    CModelFile* body = fromMemory(u"Body", bodyImage);
    CModelFile* tail = fromMemory(u"Tail", tailImage);
    const ModelMergeParam weights[1] = {};
    // The loop adds the current size to one base token, from 3 for the first up to 15 for the
    // last, which makes those 13 tokens differ from one another.
    std::vector<Token64> tokens = {0, Token64FromStr(u"Default"), Token64FromStr(u"Pale")};
    while (tokens.size() < 16)
        tokens.push_back(Token64FromStr(u"Other") + tokens.size());
    std::vector<CModelFile*> merged;
    for (Token64 token : tokens) {
        // body serves as a source and as the skeleton file at once.
        CModelFile* sources[2] = {body, tail};
        merged.push_back(m_manager->Merge(body, 2, sources, 1, weights, MERGE_OPTION_BAKE_MORPHS, false, token,
                                          MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT));
    }
    std::vector<std::string> expected;
    // Runs before the blocking pass, so jobs may be reading the same source records meanwhile.
    // That works only as long as a merge leaves its sources unchanged.
    for (Token64 token : tokens) {
        // A separate heap for each expected merge; the digest is taken before the heap goes away.
        NPackFile::CRecordHeap heap(16u << 20);
        SMergeTestRun run;
        run.Add({const_cast<ModelFileData*>(body->m_data), const_cast<ModelFileGeometry*>(body->m_geomData)});
        run.Add({const_cast<ModelFileData*>(tail->m_data), const_cast<ModelFileGeometry*>(tail->m_geomData)});
        run.Run(&heap, {.options = MERGE_OPTION_BAKE_MORPHS, .selection = token}, body->GetSkeletonData());
        expected.push_back(MergeTestDigest(run.outData, run.outGeometry));
    }
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    for (size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(merged[i]->GetLoadStage(), LOAD_STAGE_LOADED);
        // Digests compare what the records hold, since the two merges lie in different heaps.
        EXPECT_EQ(MergeTestDigest(merged[i]->m_data, merged[i]->m_geomData), expected[i]);
        // The tail's constraint overrides are the merged skeleton record's.
        ASSERT_NE(merged[i]->m_skeletonOverrides, nullptr);
        EXPECT_EQ(merged[i]->m_skeletonChunk->overrides.Get(), merged[i]->m_skeletonOverrides);
        EXPECT_EQ(merged[i]->m_skeletonOverrides->boneConstraints.Count(), 2u);
    }
    // The two permutations differ; every other token selects the first
    // (stored sorted by token).
    EXPECT_NE(expected[1], expected[2]);
    // The smaller of the two tokens belongs to the permutation stored first.
    const size_t first = tokens[1] < tokens[2] ? 1 : 2;
    // Token 0 falls back to the first permutation, and so does the last made-up token, checked
    // next.
    EXPECT_EQ(expected[0], expected[first]);
    EXPECT_EQ(expected[15], expected[first]);
    EXPECT_EQ(merged[1]->m_geomData->meshes.Count(), 1u);
    // Every token is distinct, so each file was created by its own Merge call and holds one
    // reference for the test.
    for (CModelFile* file : merged)
        file->Release();
    ReleaseAll({body, tail});
}

}  // namespace
}  // namespace NModel
