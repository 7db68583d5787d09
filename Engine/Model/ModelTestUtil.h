#pragma once
// Test support of the model instances: model files from model pack
// descriptions (Tests/ModelTestFiles.h) put in the manager under a name, and
// models created from them and taken to finalized. The fixture checks that
// every model a test made is gone at its end.
//
//   NModel::CModel* model = Finalized(Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText()));
//   ...
//   model->Release();

#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace NModel {

// A model of the named file with one reference for the caller.
inline CModel* ModelTestCreate(const std::u16string& name, uint32_t createFlags = 0, uint64_t geomVariant = 0) {
    return static_cast<CModel*>(ModelCreate(name.c_str(), createFlags, geomVariant, nullptr, 0, nullptr, nullptr,
                                            MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT));
}

// A constructed model that loads nothing, with one reference.
inline CModel* ModelTestNewEmpty() {
    CModel* model = new (MEM_ARENA_DEFAULT, MODEL_MEM_CATEGORY) CModel;
    model->AddRef();
    return model;
}

// One blocking pass of the manager: pending files to the end, then every
// waiting model whose files are ready finalized.
inline void ModelTestAdvanceFiles() {
    ModelFileGetManager()->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
}

// Each component of got within tolerance of expected's; what names the case.
inline void ModelTestExpectNear(const Vec3& got, const Vec3& expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(got.x, expected.x, tolerance) << what;
    EXPECT_NEAR(got.y, expected.y, tolerance) << what;
    EXPECT_NEAR(got.z, expected.z, tolerance) << what;
}

// What the renderer model draws submodel with: its shader key and the
// value of its shader-key constant (zeros without one).
struct SModelTestTechnique {
    Token64 technique = 0;
    std::array<float, 4> value = {};
    bool operator==(const SModelTestTechnique&) const = default;
};

inline SModelTestTechnique ModelTestSubmodelTechnique(const CModel* model, uint32_t submodel) {
    const GrSubmodel& grSubmodel = model->m_model->m_submodel[submodel];
    SModelTestTechnique shown;
    shown.technique = GrSubmodelGetShaderKey(grSubmodel.renderData);
    uint32_t count = 0;
    const uint32_t* ids = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(grSubmodel.renderData, &count, &ids, &values);
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] == GR_MODEL_CONSTANT_SHADER_KEY)
            shown.value = {values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
    return shown;
}

// Swords linked below a parent to see what passes down the links: child
// (the link flags) and plain (no flags) on the parent's bone, grandchild
// (the link flags) on child's tip.
struct SModelTestSwords {
    CModel* child = nullptr;
    CModel* grandchild = nullptr;
    CModel* plain = nullptr;
};

// The device, the test archive, file caching off (CModelFileTest); every
// model made in the test must be released by its end.
class CModelTest : public CModelFileTest {
protected:
    void SetUp() override {
        CModelFileTest::SetUp();
        m_modelsAtStart = ModelGetCount();
        m_finalizedAtStart = ModelGetFinalizedCount();
    }
    void TearDown() override {
        EXPECT_EQ(ModelGetCount(), m_modelsAtStart) << "a model of the test is still alive";
        EXPECT_EQ(ModelGetFinalizedCount(), m_finalizedAtStart);
        if (m_device)
            ModelTestAdvanceFiles();
        // The pools' renderer lights and winds go with the test's device.
        ModelEffectLightDestroyPool();
        ModelEffectWindDestroyPool();
        CModelFileTest::TearDown();
    }

    // The file of a model pack description, put in the manager under name
    // and held until the end of the test; answers the name.
    std::u16string Put(const std::u16string& name, const std::string& description) {
        FromMemory(name, ModelTestFiles::Image(description));
        return name;
    }
    // A model of the named file, finalized through the manager's pass.
    CModel* Finalized(const std::u16string& name, uint32_t createFlags = 0) {
        CModel* model = ModelTestCreate(name, createFlags);
        ModelTestAdvanceFiles();
        EXPECT_TRUE(model->IsLoadFinalized());
        return model;
    }

    // The file of a sword (ModelTestFiles::WeaponText: bones Grip, Blade,
    // Tip), put in the manager on first use.
    const std::u16string& SwordFile() {
        if (m_swordFile.empty())
            m_swordFile = Put(u"Models/LinkSword.modl", ModelTestFiles::WeaponText());
        return m_swordFile;
    }
    CModel* Sword() { return Finalized(SwordFile()); }
    // Unlinks child from parent and lets go of it.
    static void UnlinkAndRelease(CModel* parent, CModel* child) {
        parent->UnlinkModel(child);
        child->Release();
    }
    // New swords linked below parent's bone (SModelTestSwords).
    SModelTestSwords LinkSwords(CModel* parent, const char* bone, uint32_t linkFlags) {
        SModelTestSwords swords = {Sword(), Sword(), Sword()};
        parent->LinkModel(Token64FromStr(bone), swords.child, 0, linkFlags, nullptr);
        parent->LinkModel(Token64FromStr(bone), swords.plain, 0, 0, nullptr);
        swords.child->LinkModel(Token64FromStr("Tip"), swords.grandchild, 0, linkFlags, nullptr);
        for (const CModel* sword : {swords.child, swords.grandchild, swords.plain})
            EXPECT_TRUE(sword->m_flags & MODEL_FLAG_LINKED) << "the parent needs a skeleton and a renderer model";
        return swords;
    }
    static void UnlinkSwords(CModel* parent, const SModelTestSwords& swords) {
        UnlinkAndRelease(swords.child, swords.grandchild);
        UnlinkAndRelease(parent, swords.child);
        UnlinkAndRelease(parent, swords.plain);
    }

    // A renderer model without submodels whose palette holds the bones,
    // unless the model has one.
    static void GiveRendererModel(CModel* model) {
        if (model->m_model)
            return;
        CIGrGeometry* geometry = nullptr;
        CIGrMaterial* material = nullptr;
        model->m_model = GrModelCreate(0, &geometry, &material, model->GetBoneCount(), nullptr, nullptr);
        EXPECT_NE(model->m_model, nullptr);
    }

    uint32_t m_modelsAtStart = 0;
    uint32_t m_finalizedAtStart = 0;
    std::u16string m_swordFile;
};

}  // namespace NModel
