// The model instance itself: reference counting, the accessors of its
// fields, its memory category and the readiness of its files.

#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NModel;

namespace {

class ModelTest : public CModelTest {};

}  // namespace

// Release at count 0 asserts and leaves the count at 0 (no wrap, no
// destruction); the model then dies by its last reference as usual.
TEST_F(ModelTest, ReleaseAtZeroAssertsAndReturns) {
    CModel* model = new (MEM_ARENA_DEFAULT, MODEL_MEM_CATEGORY) CModel;
    {
        CAssertCatcher asserts;
        model->Release();
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_refCount.count"});
    }
    EXPECT_EQ(model->GetRefCount(), 0u);
    EXPECT_EQ(ModelGetCount(), m_modelsAtStart + 1);
    model->AddRef();
    model->AddRef();
    EXPECT_EQ(model->GetRefCount(), 2u);
    model->Release();
    EXPECT_EQ(ModelGetCount(), m_modelsAtStart + 1);
    model->Release();
    EXPECT_EQ(ModelGetCount(), m_modelsAtStart);
}

// A constructed model: no name, identity transform, default LOD distances
// and category, a seed from the subsystem's generator; the setters of its
// flags and seed.
TEST_F(ModelTest, FieldsOfANewModelAndTheirSetters) {
    CModel* first = ModelTestNewEmpty();
    CModel* model = ModelTestNewEmpty();
    EXPECT_EQ(model->GetName(), nullptr);
    EXPECT_FALSE(model->AreFilesReady());
    EXPECT_EQ(model->GetBoneCount(), 0u);
    EXPECT_EQ(model->GetMemCategory(), MODEL_MEM_CATEGORY);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_TRANSFORM_DIRTY);
    EXPECT_EQ(model->m_transform.m[0][0], 1.0f);
    EXPECT_EQ(model->m_transform.m[1][3], 0.0f);
    float lodNear = 0;
    float lodFar = 0;
    model->GetLodDistances(&lodNear, &lodFar);
    EXPECT_EQ(lodNear, 3500.0f);
    EXPECT_EQ(lodFar, 7500.0f);
    // Seeds are consecutive numbers of one generator seeded 80085.
    CRandom subsystem(80085);
    uint32_t steps = 0;
    while (steps++ < (1u << 20) && subsystem.GetUnsigned() != first->GetRandomSeed()) {
    }
    EXPECT_LE(steps, 1u << 20);
    EXPECT_EQ(subsystem.GetUnsigned(), model->GetRandomSeed());
    model->SetRandomSeed(77);
    EXPECT_EQ(model->GetRandomSeed(), 77u);

    const struct {
        void (CModel::*set)(bool);
        uint64_t bit;
    } flags[] = {{&CModel::SetFlag13Clear, 1ull << 13}, {&CModel::SetFlag14Clear, 1ull << 14}};
    for (const auto& flag : flags) {
        (model->*flag.set)(false);
        EXPECT_EQ(model->m_flags & flag.bit, flag.bit);
        (model->*flag.set)(true);
        EXPECT_EQ(model->m_flags & flag.bit, 0u);
    }
    model->Release();
    first->Release();
}

// Finalized-count bookkeeping of SetLoadFinalized: setting twice counts once.
TEST_F(ModelTest, SetLoadFinalizedKeepsTheCount) {
    CModel* model = ModelTestNewEmpty();
    for (bool finalized : {true, true, false, false, true}) {
        model->SetLoadFinalized(finalized);
        EXPECT_EQ(model->IsLoadFinalized(), finalized);
        EXPECT_EQ(ModelGetFinalizedCount(), m_finalizedAtStart + finalized);
    }
    model->Release();
    EXPECT_EQ(ModelGetFinalizedCount(), m_finalizedAtStart);
}

// An asset category is the model's; any other asserts and leaves the
// model's default, its files asked for under "Model Assets".
TEST_F(ModelTest, MemoryCategories) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    const struct {
        unsigned category;
        bool valid;
        unsigned model;
        unsigned files;
    } cases[] = {
        {94, true, 94, 94},
        {150, true, 150, 150},
        {MODEL_MEM_CATEGORY, false, MODEL_MEM_CATEGORY, CModel::MODEL_MEM_CATEGORY_ASSETS},
        {121, false, MODEL_MEM_CATEGORY, CModel::MODEL_MEM_CATEGORY_ASSETS},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.category);
        CAssertCatcher asserts;
        IModel* model = ModelCreate(name.c_str(), 0, 0, nullptr, 0, nullptr, nullptr, item.category,
                                    MEM_ARENA_DEFAULT);
        EXPECT_EQ(asserts.Saw("Invalid model memory category, you must use an asset memory category that ends in _MODEL"),
                  !item.valid);
        EXPECT_EQ(asserts.Count(), item.valid ? 0u : 1u);
        EXPECT_EQ(model->GetMemCategory(), item.model);
        EXPECT_EQ(static_cast<CModel*>(model)->m_fileMemCategory, item.files);
        model->Release();
    }
}

// Readiness walks the deferred geometry, the geometry and the root file,
// not the added banks; the banks' answer is kept once it is yes.
TEST_F(ModelTest, FilesReadyAndBankFilesReady) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    GrMatTestAssetState().hold = true;
    const std::u16string loading = StoreFile(0x4201, ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    CModel* waiting = ModelTestCreate(loading);
    ASSERT_NE(waiting->GetName(), nullptr);
    EXPECT_EQ(std::u16string(waiting->GetName()), loading);
    EXPECT_FALSE(waiting->AreFilesReady());
    EXPECT_FALSE(waiting->AreBankFilesReady());

    CModel* model = ModelTestCreate(name);
    EXPECT_TRUE(model->AreFilesReady());
    // An added bank whose file is still loading.
    auto* bank = new ModelAnimBankDirectory(loading.c_str());
    bank->bankModelFile = waiting->GetRootFile();
    bank->bankModelFile->AddRef();
    model->m_animationBanks->next = bank;
    EXPECT_TRUE(model->AreFilesReady());
    EXPECT_FALSE(model->AreBankFilesReady());
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_BANK_FILES_READY);

    // Deferred geometry that is still loading.
    const char16_t* names[] = {loading.c_str()};
    model->SetGeometryFiles(1, names, 0, nullptr, nullptr);
    EXPECT_FALSE(model->AreFilesReady());

    GrMatTestAssetState().hold = false;
    GrMatTestDeliverHeld();
    ModelTestAdvanceFiles();
    EXPECT_TRUE(model->AreFilesReady());
    EXPECT_TRUE(model->AreBankFilesReady());
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_BANK_FILES_READY);
    EXPECT_TRUE(waiting->IsLoadFinalized());
    EXPECT_TRUE(model->IsLoadFinalized());
    model->Release();
    waiting->Release();
}

// A model's compute is held by its renderer model alone, as ComputeUpdate
// leaves it: destruction asserts on another holder and leaves the compute
// to its holders.
TEST_F(ModelTest, DestructionLeavesTheComputeToItsHolders) {
    GrGeoTestPtr geoset = GrGeoTestMake({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2});
    const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
    CIGrMaterial* material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
    ASSERT_NE(material, nullptr);
    CIGrGeometry* geometry = geoset.get();
    for (bool otherHolder : {false, true}) {
        SCOPED_TRACE(otherHolder);
        CIGrModel* renderer = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        ASSERT_NE(renderer, nullptr);
        CIGrCompute* compute = GrComputeCreate([](void*) {}, nullptr, 0);
        GrModelSetCompute(renderer, compute);
        if (!otherHolder)
            compute->DecRef();
        CModel* model = ModelTestNewEmpty();
        model->m_model = renderer;
        renderer->IncRef();  // the test's, to look at the compute afterwards
        model->m_flags |= MODEL_FLAG_COMPUTE;
        {
            CAssertCatcher asserts;
            model->Release();
            EXPECT_EQ(asserts.Count(), otherHolder ? 1u : 0u);
            EXPECT_EQ(asserts.Saw("HandleRefCount(compute) == 2"), otherHolder);
        }
        CIGrCompute* left = GrModelGetCompute(renderer);
        ASSERT_EQ(left, compute);
        // The renderer model's and this one, and the other holder's.
        EXPECT_EQ(left->GetRefCount(), otherHolder ? 3u : 2u);
        left->DecRef();
        if (otherHolder)
            compute->DecRef();
        GrModelRelease(renderer);
    }
    GrMaterialRelease(material);
    GrModelFlushFrees();
}
