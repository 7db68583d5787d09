// Loading models: creation, the waiting list, finalization now or by the
// manager's pass, re-finalization by a new variant or new geometry files.

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NModel;

namespace {

class ModelLoadTest : public CModelTest {};

// Counts the finalizations a model reports.
class CModelLoadTestListener final : public IModelNotify {
public:
    void OnModelLoaded(IModel* model) override { loaded.push_back(model); }
    void OnModelDestroyed(IModel* model) override { destroyed.push_back(model); }
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

    std::vector<IModel*> loaded;
    std::vector<IModel*> destroyed;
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
