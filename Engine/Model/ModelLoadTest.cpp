// Loading models: creation, the waiting list, finalization now or by the
// manager's pass, re-finalization by a new variant or new geometry files.

#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NModel;

namespace {

class ModelLoadTest : public CModelTest {};

// Records the finalizations a model reports.
class CModelLoadTestListener final : public IModelNotify {
public:
    void OnModelLoaded(IModel* model) override { loaded.push_back(model); }
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

    std::vector<IModel*> loaded;
};

}  // namespace

// A new model waits for the manager's pass; the pass finalizes it with its
// skeleton, and the counts the loading screens compare follow.
TEST_F(ModelLoadTest, TheManagersPassFinalizesAWaitingModel) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    CModel* model = ModelTestCreate(name);
    EXPECT_EQ(model->GetRefCount(), 1u);
    EXPECT_FALSE(model->IsLoadFinalized());
    EXPECT_TRUE(model->m_waitingLink.IsLinked());
    EXPECT_EQ(ModelGetCount(), m_modelsAtStart + 1);
    EXPECT_EQ(ModelGetFinalizedCount(), m_finalizedAtStart);
    ASSERT_NE(model->GetName(), nullptr);
    EXPECT_EQ(std::u16string(model->GetName()), name);

    ModelTestAdvanceFiles();
    EXPECT_TRUE(model->IsLoadFinalized());
    EXPECT_FALSE(model->m_waitingLink.IsLinked());
    EXPECT_EQ(ModelGetFinalizedCount(), m_finalizedAtStart + 1);
    EXPECT_EQ(model->GetBoneCount(), 5u);
    EXPECT_NE(model->m_localPose, nullptr);
    EXPECT_NE(model->m_worldPose, nullptr);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_WORLD_POSE_VALID);
    EXPECT_TRUE(model->m_boneBits.Test(4));
    EXPECT_FALSE(model->m_boneBits.Test(5));
    EXPECT_EQ(model->m_geomFiles.Count(), 1u);

    model->Release();
    EXPECT_EQ(ModelGetFinalizedCount(), m_finalizedAtStart);
}

// A scene given while the files load reaches the renderer model the load
// makes, which an occlusion-culled scene draws only by its own scene (the
// list of the scene's models alone is not enough).
TEST_F(ModelLoadTest, TheSceneGivenBeforeTheLoadReachesTheRendererModel) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    CIGrScene* scene = GrSceneCreate();
    CModel* model = ModelTestCreate(name);
    model->SetScene(scene);
    ASSERT_EQ(model->m_model, nullptr);
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    ASSERT_NE(model->m_model, nullptr);
    EXPECT_EQ(model->m_model->m_scene, scene);
    model->SetScene(nullptr);
    model->Release();
    scene->DecRef();
}

// Force load finalizes before ModelCreate returns; finalize-now does when
// the files are already loaded, and else waits at the head of the list.
TEST_F(ModelLoadTest, CreateFlagsThatFinalizeAtOnce) {
    const std::u16string loaded = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    const std::u16string stored = StoreFile(0x4101, ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    const struct {
        const std::u16string* name;
        uint32_t flags;
        bool finalized;
    } cases[] = {
        {&loaded, 0, false},
        {&loaded, MODEL_CREATE_FORCE_LOAD, true},
        {&loaded, MODEL_CREATE_FINALIZE_NOW, true},
        {&stored, MODEL_CREATE_FORCE_LOAD, true},
        {&stored, MODEL_CREATE_FINALIZE_NOW, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.flags);
        CModel* waiting = ModelTestCreate(loaded);
        CModel* model = ModelTestCreate(*item.name, item.flags);
        EXPECT_EQ(model->IsLoadFinalized(), item.finalized);
        EXPECT_EQ(model->m_waitingLink.IsLinked(), !item.finalized);
        if (item.flags == MODEL_CREATE_FINALIZE_NOW && !item.finalized) {
            EXPECT_EQ(model->m_waitingLink.Next(), static_cast<IModelFileWaiter*>(waiting));
        }
        ModelTestAdvanceFiles();
        EXPECT_TRUE(model->IsLoadFinalized());
        model->Release();
        waiting->Release();
    }
}

// The global create flags join every creation: force load through them.
TEST_F(ModelLoadTest, GlobalFlagsJoinEveryCreation) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    ModelSetGlobalFlags(MODEL_CREATE_FORCE_LOAD);
    CModel* model = ModelTestCreate(name);
    ModelSetGlobalFlags(0);
    EXPECT_EQ(ModelGetGlobalFlags(), 0u);
    EXPECT_TRUE(model->IsLoadFinalized());
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_FORCE_LOAD);
    model->Release();
}

// A file that cannot be read gives the placeholder: the model finalizes
// with its one-bone skeleton.
TEST_F(ModelLoadTest, AMissingFileStillFinalizes) {
    CLogCatcher log;
    CModel* model = ModelTestCreate(u"Models/Missing.modl");
    ModelTestAdvanceFiles();
    EXPECT_TRUE(model->IsLoadFinalized());
    EXPECT_EQ(model->GetBoneCount(), 1u);
    EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
    model->Release();
}

// Load now marks every file that is not ready urgent with the manager.
TEST_F(ModelLoadTest, LoadNowQueuesTheFilesUrgent) {
    GrMatTestAssetState().hold = true;
    const std::u16string name = StoreFile(0x4102, ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    for (uint32_t flags : {0u, uint32_t(MODEL_CREATE_LOAD_NOW)}) {
        SCOPED_TRACE(flags);
        CModel* model = ModelTestCreate(name, flags);
        CModelFile* root = model->GetRootFile();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(ModelFileGetManager()->IsQueued(root));
        EXPECT_EQ((root->m_fileFlags & MODEL_FILE_FLAG_URGENT) != 0, flags != 0);
        model->Release();
    }
    GrMatTestAssetState().hold = false;
    GrMatTestDeliverHeld();
}

// A new variant re-finalizes a finalized model at once; the same variant,
// or files that are not ready, change nothing but the stored value.
TEST_F(ModelLoadTest, SetGeomVariantRefinalizes) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    CModelLoadTestListener listener;
    CModel* model = Finalized(name);
    model->RegisterNotifier(&listener);
    const struct {
        uint64_t variant;
        bool deform;
        size_t loadedCalls;
    } cases[] = {
        {0, true, 0},
        {0x1234567890ull, true, 1},
        {0x1234567890ull, false, 1},
        {7, false, 2},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.variant);
        model->SetGeomVariant(item.variant, true, item.deform);
        EXPECT_EQ(listener.loaded.size(), item.loadedCalls);
        EXPECT_EQ(model->GetGeomVariant(), item.variant);
        EXPECT_TRUE(model->IsLoadFinalized());
        EXPECT_FALSE(model->m_waitingLink.IsLinked());
    }
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_VARIANT_BIT);
    EXPECT_EQ(ModelGetFinalizedCount(), m_finalizedAtStart + 1);
    model->UnregisterNotifier(&listener);
    model->Release();

    GrMatTestAssetState().hold = true;
    CModel* waiting = ModelTestCreate(StoreFile(0x4103, ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText())));
    waiting->SetGeomVariant(9, true, true);
    EXPECT_EQ(waiting->GetGeomVariant(), 9u);
    EXPECT_TRUE(waiting->m_flags & MODEL_FLAG_VARIANT_BIT);
    EXPECT_FALSE(waiting->IsLoadFinalized());
    waiting->Release();
    GrMatTestAssetState().hold = false;
    GrMatTestDeliverHeld();
}

// New geometry waits beside the old until the next finalization takes it
// over; several files are merged into one there.
TEST_F(ModelLoadTest, SetGeometryFilesIsTakenOverAtTheNextFinalization) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    const std::u16string partA = Put(u"Models/PartA.modl", ModelTestFiles::SkinnedTwoLodText());
    const std::u16string partB = Put(u"Models/PartB.modl", ModelTestFiles::SkinnedTwoLodText());
    CModel* model = Finalized(name);
    CModelFile* oldGeometry = model->m_geomFiles[0];

    const char16_t* one[] = {partA.c_str()};
    model->SetGeometryFiles(1, one, 0, nullptr, nullptr);
    EXPECT_FALSE(model->IsLoadFinalized());
    EXPECT_TRUE(model->m_waitingLink.IsLinked());
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_WAIT_BLIT_TEXTURES);
    ASSERT_EQ(model->m_geomFilesDeferred.Count(), 1u);
    EXPECT_EQ(model->m_geomFiles[0], oldGeometry);
    ModelTestAdvanceFiles();
    EXPECT_TRUE(model->IsLoadFinalized());
    EXPECT_EQ(model->m_geomFilesDeferred.Count(), 0u);
    ASSERT_EQ(model->m_geomFiles.Count(), 1u);
    EXPECT_EQ(std::u16string(model->m_geomFiles[0]->GetString()), partA);
    EXPECT_EQ(model->GetRootFile(), oldGeometry);
    EXPECT_EQ(model->GetBoneCount(), 5u);

    CLogCatcher log;
    const char16_t* two[] = {partA.c_str(), partB.c_str()};
    model->SetGeometryFiles(2, two, 0, nullptr, nullptr);
    EXPECT_EQ(model->m_geomFilesDeferred.Count(), 2u);
    ModelTestAdvanceFiles();
    EXPECT_TRUE(model->IsLoadFinalized());
    ASSERT_EQ(model->m_geomFiles.Count(), 1u);
    EXPECT_TRUE(model->m_geomFiles[0]->m_fileFlags & MODEL_FILE_FLAG_MERGED);
    EXPECT_EQ(std::u16string(model->m_geomFiles[0]->GetString()), partA + u"_" + partB + u"_");
    model->Release();
}

// Names whose merged file the manager already holds (same names, same
// variant) take that file alone; another variant does not find it.
TEST_F(ModelLoadTest, SetGeometryFilesFindsTheMergedFile) {
    CLogCatcher log;
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    const std::u16string partA = Put(u"Models/PartA.modl", ModelTestFiles::SkinnedTwoLodText());
    const std::u16string partB = Put(u"Models/PartB.modl", ModelTestFiles::SkinnedTwoLodText());
    CModelFileManager* manager = ModelFileGetManager();
    CModelFile* parts[] = {manager->FindOrCreate(partA.c_str(), false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT),
                           manager->FindOrCreate(partB.c_str(), false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT)};
    const Token64 variant = 0x55;
    CModelFile* merged = manager->Merge(parts[0], 2, parts, 0, nullptr, 0, true, variant, MODEL_TEST_CATEGORY,
                                        MEM_ARENA_DEFAULT);
    ASSERT_NE(merged, nullptr);
    const char16_t* names[] = {partA.c_str(), partB.c_str()};
    for (Token64 geomVariant : {variant, Token64(0x56)}) {
        SCOPED_TRACE(geomVariant);
        CModel* model = ModelTestCreate(name, 0, geomVariant);
        ModelTestAdvanceFiles();
        const int32_t refs = merged->m_refCount;
        model->SetGeometryFiles(2, names, 0, nullptr, nullptr);
        const bool found = geomVariant == variant;
        ASSERT_EQ(model->m_geomFilesDeferred.Count(), found ? 1u : 2u);
        EXPECT_EQ(model->m_geomFilesDeferred[0] == merged, found);
        EXPECT_EQ(merged->m_refCount, refs + found);
        ModelTestAdvanceFiles();
        EXPECT_TRUE(model->IsLoadFinalized());
        EXPECT_EQ(model->m_geomFiles[0] == merged, found);
        model->Release();
    }
    merged->Release();
}

// Blit requests: a zero token asserts and is left out; sources given with
// new geometry become the results of their requests (a zero or unknown id
// asserts); every texture reference goes with the model.
TEST_F(ModelLoadTest, BlitRequestsAndResults) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    CIGrTexture* textures[] = {m_white, m_red, m_blue};
    const uint32_t refs[] = {m_white->GetRefCount(), m_red->GetRefCount(), m_blue->GetRefCount()};
    const Token64 tokens[] = {0, 21, 22};
    CAssertCatcher asserts;
    IModel* created = ModelCreate(name.c_str(), MODEL_CREATE_FORCE_LOAD, 0, nullptr, 3, tokens, textures,
                                  MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    auto* model = static_cast<CModel*>(created);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"currToken"});
    ASSERT_EQ(model->m_blitTextures.Count(), 2u);
    EXPECT_EQ(model->m_blitTextures[0].token, 21u);
    EXPECT_EQ(model->m_blitTextures[0].texture, m_red);
    EXPECT_EQ(m_white->GetRefCount(), refs[0]);
    EXPECT_EQ(m_red->GetRefCount(), refs[1] + 1);
    EXPECT_TRUE(model->IsLoadFinalized());

    asserts.Clear();
    const char16_t* names[] = {name.c_str()};
    const Token64 ids[] = {22, 0, 99};
    CIGrTexture* sources[] = {m_white, m_white, m_white};
    model->SetGeometryFiles(1, names, 3, ids, sources);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"blitSourceCount <= m_blitTextures.Count()", "currBlitId",
                                                         "blitIdIsUsed"}));
    EXPECT_EQ(model->m_blitTextures[1].result, m_white);
    EXPECT_EQ(model->m_blitTextures[0].result, nullptr);
    EXPECT_EQ(m_white->GetRefCount(), refs[0] + 1);
    model->Release();
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(textures[i]->GetRefCount(), refs[i]);
}

// A blit texture that is not ready keeps a finalize-now model waiting
// instead of dropping it from every list, until a forced pass.
TEST_F(ModelLoadTest, AFinalizationThatWaitsStaysOnTheList) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    // A cursor of the wrong size is logged and never becomes ready.
    CLogCatcher log;
    CIGrTexture* loading = GrTextureCreate(GrTexDevTestImage({16, 16}, 0xFFFFFFFF), GR_FORMAT_ARGB_8888, {16, 16}, 1,
                                           GR_TEXTURE_CURSOR | GR_TEXTURE_TRANSFER_OWNERSHIP,
                                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_NE(loading, nullptr);
    ASSERT_FALSE(GrTextureIsReady(loading));
    const Token64 token = 31;
    IModel* created = ModelCreate(name.c_str(), MODEL_CREATE_FINALIZE_NOW, 0, nullptr, 1, &token, &loading,
                                  MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    auto* model = static_cast<CModel*>(created);
    EXPECT_FALSE(model->IsLoadFinalized());
    EXPECT_TRUE(model->m_waitingLink.IsLinked());
    ModelFileGetManager()->CheckPendingReads(0);
    EXPECT_FALSE(model->IsLoadFinalized());
    EXPECT_TRUE(model->m_waitingLink.IsLinked());
    // A forced finalization does not wait for blit textures.
    ModelTestAdvanceFiles();
    EXPECT_TRUE(model->IsLoadFinalized());
    model->Release();
    GrTextureRelease(loading);
}
