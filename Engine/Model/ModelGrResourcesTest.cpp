// What building a model's renderer resources sends the renderer: submodels
// of meshes, reduced levels and effects, the kept settings on every new
// renderer model, the compute carried over, and the files' properties,
// attach points and bone offsets.

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NModel;
using ModelResTestFiles::SExtras;

namespace {

void ModelResNoCallback(void*) {}

// Models set up by hand (ModelResTestFiles::NewModel), freed at the end.
class ModelGrResourcesTest : public CModelFileTest {
protected:
    void TearDown() override {
        for (CModel* model : m_models)
            ModelResTestFiles::FreeModel(model);
        m_models.clear();
        CModelFileTest::TearDown();
    }

    CModel* Model(CModelFile* file) {
        CModel* model = ModelResTestFiles::NewModel(file);
        m_models.push_back(model);
        return model;
    }
    CModel* Model(const std::vector<uint8_t>& image, const std::u16string& name = u"Models/Res.modl") {
        return Model(FromMemory(name, image));
    }

    static CIGrMaterial* Material(CModel* model, uint32_t submodel) {
        CIGrMaterial* material = GrModelGetSubmodelMaterial(model->m_model, submodel);
        GrMaterialRelease(material);
        return material;
    }

    std::vector<CModel*> m_models;
};

// Writes element i of a stored array in place.
template <class T, class V>
void ModelResPoke(const NPackFile::TPackArray<T>& list, uint32_t i, V value) {
    std::memcpy(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(list.Data())) + size_t(i) * sizeof(T), &value,
                sizeof(T));
}

SExtras ModelResClothes(size_t count) {
    SExtras extras;
    extras.clothes.resize(count);
    return extras;
}

}  // namespace

// A mesh with two reduced lists gives three submodels of kinds 0, 1, 2 on
// one material, made once from the material record.
TEST_F(ModelGrResourcesTest, AMeshWithTwoReducedListsGivesThreeSubmodelsOnOneMaterial) {
    if (!m_device)
        GTEST_SKIP();
    CModel* model = Model(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    model->CreateGrResources();
    ASSERT_NE(model->m_model, nullptr);
    ASSERT_GE(model->GetSubmodelCount(), 3u);
    EXPECT_EQ(GrModelGetSubmodelCount(model->m_model), model->GetSubmodelCount());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model->m_submodelData[i].kind, i);
        EXPECT_EQ(model->m_submodelData[i].fileMeshIndex, 0u);
        EXPECT_EQ(model->m_model->m_submodel[i].type, uint32_t(DDI_ID_GEOSET));
    }
    EXPECT_EQ(GrGeoGetIndexCount(static_cast<CIGrGeoset*>(model->m_submodelData[1].geoset)), 9u);
    EXPECT_EQ(GrGeoGetIndexCount(static_cast<CIGrGeoset*>(model->m_submodelData[2].geoset)), 3u);
    ASSERT_NE(Material(model, 0), nullptr);
    EXPECT_EQ(Material(model, 1), Material(model, 0));
    EXPECT_EQ(Material(model, 2), Material(model, 0));
    // The mesh hangs on no bone.
    EXPECT_EQ(model->m_submodelBones[0], -1);
}

// The colour, group category, pass and light flags kept in the model reach
// every new renderer model; an unknown category asserts and changes nothing.
TEST_F(ModelGrResourcesTest, KeptSettingsReachEveryNewRendererModel) {
    if (!m_device)
        GTEST_SKIP();
    CModel* model = Model(ModelTestFiles::Image(ModelResTestFiles::MeshText(0)));
    const uint8_t colour[4] = {10, 20, 30, 40};
    std::memcpy(model->m_color, colour, 4);
    model->SetGroupCategory(3);
    model->SetPassFlags(0x5);
    model->SetLightFlags(0x3);
    model->SetRenderFlags(0x9, false);
    {
        CAssertCatcher asserts;
        model->SetGroupCategory(2);
        EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'category'"));
    }
    for (int build = 0; build < 2; ++build) {
        CIGrModel* previous = model->m_model;
        model->CreateGrResources();
        ASSERT_NE(model->m_model, nullptr);
        EXPECT_NE(model->m_model, previous);
        EXPECT_EQ(model->m_model->Group(), 3u);
        const GrSubmodel& submodel = model->m_model->m_submodel[0];
        EXPECT_EQ(submodel.flags & GrSubmodel::PASS_FLAG_MASK, 0x5u);
        EXPECT_EQ((submodel.flags & GrSubmodel::LIGHT_FLAG_MASK) >> GrSubmodel::LIGHT_FLAG_SHIFT, 0x3u);
        EXPECT_EQ(GrModelGetSubmodelUserFlags(model->m_model, 0), 0x9u);
        uint8_t rgba[4];
        GrSubmodelGetColor(submodel.renderData, rgba);
        EXPECT_EQ(std::memcmp(rgba, colour, 4), 0);
    }
    // With a renderer model the setters apply at once.
    model->SetLightFlags(0x7);
    EXPECT_EQ((model->m_model->m_submodel[0].flags & GrSubmodel::LIGHT_FLAG_MASK) >> GrSubmodel::LIGHT_FLAG_SHIFT,
              0x7u);
    model->SetGroupCategory(0);
    EXPECT_EQ(model->m_model->Group(), 0u);
}

// A rebuild moves the old renderer model's compute to the new one, and a
// file without drawable meshes or effects leaves no renderer model and
// releases the old one's compute.
TEST_F(ModelGrResourcesTest, ComputeMovesToTheNewModelAndGoesWithTheLast) {
    if (!m_device)
        GTEST_SKIP();
    CModel* model = Model(ModelTestFiles::Image(ModelResTestFiles::MeshText(0)));
    model->CreateGrResources();
    ASSERT_NE(model->m_model, nullptr);
    CIGrCompute* compute = GrComputeCreate(ModelResNoCallback, nullptr, 0);
    GrModelSetCompute(model->m_model, compute);
    model->m_flags |= MODEL_FLAG_COMPUTE;
    const uint32_t references = compute->GetRefCount();
    model->CreateGrResources();
    ASSERT_NE(model->m_model, nullptr);
    CIGrCompute* moved = GrModelGetCompute(model->m_model);
    ASSERT_EQ(moved, compute);
    moved->DecRef();
    EXPECT_EQ(compute->GetRefCount(), references);

    CModelFile* bare = FromMemory(u"Models/Bare.modl", ModelTestFiles::Image(ModelResTestFiles::MeshText(-1)));
    bare->Advance(true);
    model->m_geomFiles[0] = bare;
    model->CreateGrResources();
    EXPECT_EQ(model->m_model, nullptr);
    EXPECT_EQ(model->GetSubmodelCount(), 0u);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_COMPUTE);
    EXPECT_EQ(compute->GetRefCount(), references - 1);
    compute->DecRef();
}

// Up to 32 clothes become cloth submodels after the mesh submodels; the
// 33rd asserts, logs an Error line and is skipped.
TEST_F(ModelGrResourcesTest, ClothesPastThirtyTwoAreSkipped) {
    if (!m_device)
        GTEST_SKIP();
    const struct {
        size_t clothes;
        uint32_t built;
        bool refused;
    } kCases[] = {{1, 1, false}, {32, 32, false}, {33, 32, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clothes);
        CModel* model = Model(ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), ModelResClothes(c.clothes)),
                              u"Models/Clothes" + std::u16string(1, char16_t(u'A' + c.clothes % 26)) + u".modl");
        CAssertCatcher asserts;
        CLogCatcher log;
        model->CreateGrResources();
        EXPECT_EQ(asserts.Saw("fileData->clothCount <= sizeof(clothUsed) * 8"), c.refused);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.refused ? 1u : 0u);
        ASSERT_NE(model->m_model, nullptr);
        ASSERT_NE(model->m_clothc, nullptr);
        EXPECT_EQ(model->m_clothc->cloths.Count(), c.built);
        EXPECT_EQ(model->m_clothc->firstClothSubmodel, 1u);
        EXPECT_EQ(model->GetSubmodelCount(), 1 + c.built);
        EXPECT_EQ(model->m_effectSubmodelCount, c.built);
        EXPECT_EQ(GrModelGetSubmodelCount(model->m_model), 1 + c.built);
        for (uint32_t i = 0; i < c.built; ++i) {
            EXPECT_EQ(model->m_clothc->cloths[i].submodel, 1 + i);
            EXPECT_EQ(model->m_model->m_submodel[1 + i].type, uint32_t(DDI_ID_DYNASET));
            EXPECT_EQ(model->m_clothc->cloths[i].boneIndex, 1);  // Hips
        }
    }
}

// Every effect kind builds its submodel, in the fixed kind order; a
// re-finalization releases the effect objects before it builds anew.
TEST_F(ModelGrResourcesTest, EveryEffectKindBuildsItsSubmodel) {
    if (!m_device)
        GTEST_SKIP();
    SExtras extras = ModelResClothes(1);
    extras.softBody = true;
    extras.streak = true;
    extras.lightning = true;
    CModel* model = Model(ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    CLogCatcher log;
    model->CreateGrResources();
    ASSERT_NE(model->m_model, nullptr);
    EXPECT_EQ(model->GetSubmodelCount(), 5u);
    ASSERT_NE(model->m_clothc, nullptr);
    ASSERT_NE(model->m_effectc, nullptr);
    EXPECT_EQ(model->m_clothc->firstClothSubmodel, 1u);
    EXPECT_EQ(model->m_clothc->firstSoftBodySubmodel, 2u);
    EXPECT_EQ(model->m_effectc->m_firstStreakSubmodel, 3u);
    EXPECT_EQ(model->m_effectc->m_firstLightningSubmodel, 4u);
    ASSERT_EQ(model->m_effectc->m_streakAnchors.Count(), 2u);
    EXPECT_EQ(model->m_effectc->m_streakAnchors[0].bone.boneIndex, 1);
    EXPECT_EQ(model->m_effectc->m_streakAnchors[1].bone.boneIndex, -1);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Anchor using invalid bone in file \"Models/Res.modl\""));
    const std::string softBodyLine =
        std::string("Soft body uses bone '") + Token64ToStr(Token64FromStr("Tail")) + "' but it's not present in skeleton!";
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, std::u16string(softBodyLine.begin(), softBodyLine.end())));
    ASSERT_EQ(model->m_effectc->m_lightningBolts.Count(), 1u);
    EXPECT_NE(model->m_effectc->m_lightningBolts[0].bolt, nullptr);

    CIGrDynaset* cloth = model->m_model->m_submodel[1].pointer.dynaset;
    cloth->IncRef();
    const uint32_t held = cloth->GetRefCount();
    model->ReleaseEffectResources();
    model->CreateGrResources();
    // The old renderer model, the old submodel record and the cloth record let go.
    EXPECT_EQ(cloth->GetRefCount(), held - 3);
    cloth->DecRef();
    EXPECT_EQ(model->m_clothc->cloths.Count(), 1u);
    EXPECT_EQ(model->m_effectc->m_streaks.Count(), 1u);
}

// Indices and bones from the file that would be used out of range are
// asserted and skipped; the rest of the item is built.
TEST_F(ModelGrResourcesTest, IndicesPastTheirRecordsAreSkipped) {
    if (!m_device)
        GTEST_SKIP();
    // The load check drops bad indices of a file it reads; the records are
    // changed after it, as a file that skipped the check would hold them.
    const struct {
        const char* name;
        SExtras extras;
        void (*poke)(ModelFileData* data);
        const char* assertText;
    } kCases[] = {
        {"cloth obstacle", [] {
             SExtras e = ModelResClothes(1);
             e.obstacles = 1;
             e.clothes[0].obstacles = {0, 0};
             return e;
         }(), [](ModelFileData* data) { ModelResPoke(data->clothData.Data()[0].obstacleIndices, 1, 5u); },
         "cloth.obstacleIndices[obstacleIndex] < fileData.obstacleCount"},
        {"cloth bone", [] {
             SExtras e = ModelResClothes(1);
             e.clothes[0].bones = {"Hips", "Tail"};
             return e;
         }(), [](ModelFileData*) {}, "boneIndex != (unsigned)-1"},
        {"bolt", [] {
             SExtras e;
             e.lightning = true;
             e.lightningDef.bolts = {0, 0};
             return e;
         }(), [](ModelFileData* data) { ModelResPoke(data->lightningData.Get()->systems.Data()[0].boltIndices, 1, uint16_t(7)); },
         "boltIndex < lightningData.boltCount"},
        {"node", [] {
             SExtras e;
             e.lightning = true;
             e.lightningDef.boltNodes = {0, 1, 1};
             return e;
         }(), [](ModelFileData* data) { ModelResPoke(data->lightningData.Get()->bolts.Data()[0].nodeIndices, 1, uint16_t(9)); },
         "nodeIndex < lightningData.nodeCount"},
    };
    int fileNumber = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CModel* model = Model(ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), c.extras),
                              u"Models/Skip" + std::u16string(1, char16_t(u'0' + fileNumber++)) + u".modl");
        c.poke(const_cast<ModelFileData*>(model->m_geomFiles[0]->m_data));
        CAssertCatcher asserts;
        model->CreateGrResources();
        EXPECT_TRUE(asserts.Saw(c.assertText));
        ASSERT_NE(model->m_model, nullptr);
        EXPECT_EQ(model->GetSubmodelCount(), 2u);
        if (model->m_clothc) {
            ASSERT_EQ(model->m_clothc->cloths.Count(), 1u);
            EXPECT_EQ(model->m_clothc->obstacles.Count(), c.extras.obstacles ? 1u : 0u);
            EXPECT_EQ(model->m_clothc->cloths[0].cloth->m_transforms[0], 1u);  // Hips
        } else {
            ASSERT_EQ(model->m_effectc->m_lightning.Count(), 1u);
            EXPECT_EQ(model->m_effectc->m_lightningBolts.Count(), 1u);
        }
    }
}

// An emitter on a bone the skeleton lacks is logged and left out; the
// cloud keeps its other emitters.
TEST_F(ModelGrResourcesTest, AnEmitterOnAMissingBoneIsLeftOut) {
    if (!m_device)
        GTEST_SKIP();
    SExtras extras;
    extras.cloudEmitters = {"Hips", "Tail", "Root"};
    CModel* model = Model(ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    CLogCatcher log;
    model->CreateGrResources();
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Emitter using invalid bone in file \"Models/Res.modl\""));
    ASSERT_NE(model->m_effectc, nullptr);
    ASSERT_EQ(model->m_effectc->m_clouds.Count(), 1u);
    ASSERT_EQ(model->m_effectc->m_cloudEmitters.Count(), 2u);
    EXPECT_EQ(model->m_effectc->m_cloudEmitters[0].bone.boneIndex, 1);
    EXPECT_EQ(model->m_effectc->m_cloudEmitters[1].bone.boneIndex, 0);
    EXPECT_EQ(model->m_effectc->m_cloudEmitters[1].emitterId, 1u);
    EXPECT_EQ(model->m_effectc->m_firstCloudSubmodel, 1u);
}

// The owner tag: a file-id path tags by id, any other name by the name.
TEST_F(ModelGrResourcesTest, TheOwnerTagIsTheFileIdOrTheName) {
    if (!m_device)
        GTEST_SKIP();
    const std::vector<uint8_t> image = ModelTestFiles::Image(ModelResTestFiles::MeshText(0));
    CModel* byId = Model(Stored(0x3377, image));
    byId->CreateGrResources();
    ASSERT_NE(byId->m_model, nullptr);
    EXPECT_EQ(byId->m_ownerTag, 0x3377u);
    EXPECT_EQ(byId->m_ownerName, nullptr);
    EXPECT_EQ(GrModelGetOwnerTag(byId->m_model), uintptr_t(0x3377));
    EXPECT_EQ(byId->m_model->DebugTokenType(), uint32_t(GR_MODEL_DEBUG_TOKEN_NUMBER));

    CModel* byName = Model(image, u"Models/Named.modl");
    byName->CreateGrResources();
    ASSERT_NE(byName->m_model, nullptr);
    ASSERT_NE(byName->m_ownerName, nullptr);
    EXPECT_EQ(std::u16string(byName->m_ownerName), u"Models/Named.modl");
    EXPECT_EQ(GrModelGetOwnerTag(byName->m_model), reinterpret_cast<uintptr_t>(byName->m_ownerName));
    EXPECT_EQ(byName->m_model->DebugTokenType(), uint32_t(GR_MODEL_DEBUG_TOKEN_STRING));
}

// Properties enter the table sorted by token as unsigned numbers, a later
// file's entry overwriting; attach points resolve their bones; the copies
// carry both words only for type 2 and their own text.
TEST_F(ModelGrResourcesTest, PropertiesAndAttachPointsFillSortedTables) {
    if (!m_device)
        GTEST_SKIP();
    SExtras extras;
    extras.properties = {{"Zeta", 0, 0x100000001ull, nullptr},
                         {"Alpha", 2, 0x100000002ull, nullptr},
                         {"Label", 3, 0, u"Hello"}};
    extras.attachPoints = {{"Hand", "Hips", {1, 2, 3}}, {"Hat", "Nowhere", {0, 0, 1}}};
    CModel* model = Model(ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    model->LoadProperties(nullptr);
    ASSERT_EQ(model->m_properties.Count(), 3u);
    for (uint32_t i = 1; i < model->m_properties.Count(); ++i)
        EXPECT_LT(model->m_properties[i - 1].token, model->m_properties[i].token);

    SExtras later;
    later.properties = {{"Zeta", 0, 7, nullptr}};
    CModelFile* bank = FromMemory(u"Models/Bank.modl", ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), later));
    bank->Advance(true);
    model->LoadProperties(bank);
    ASSERT_EQ(model->m_properties.Count(), 3u);

    ModelPropertyArray copies;
    model->GetProperties(&copies);
    ASSERT_EQ(copies.entries.Count(), 3u);
    for (const ModelPropertyValue& entry : copies.entries) {
        if (entry.token == Token64FromStr("Zeta")) {
            EXPECT_EQ(entry.value, 7u);
        }
        if (entry.token == Token64FromStr("Alpha")) {
            EXPECT_EQ(entry.value, 0x100000002ull);
        }
        if (entry.token == Token64FromStr("Label")) {
            ASSERT_NE(entry.text, nullptr);
            EXPECT_EQ(std::u16string(entry.text), u"Hello");
        }
    }

    ASSERT_EQ(model->m_attachPoints.Count(), 2u);
    EXPECT_LT(model->m_attachPoints[0].token, model->m_attachPoints[1].token);
    const ModelAttachPoint* hand = model->m_attachPoints.SortedFind<uint64_t>(Token64FromStr("Hand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->boneIndex, 1);
    const ModelAttachPoint* hat = model->m_attachPoints.SortedFind<uint64_t>(Token64FromStr("Hat"));
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->boneIndex, -1);
}

// Bone offsets keep the bones they move or turn; a record on a bone the
// skeleton lacks becomes a free attach point; a transform other than
// identity is kept beside.
TEST_F(ModelGrResourcesTest, BoneOffsetsKeepWhatMovesOrTurns) {
    if (!m_device)
        GTEST_SKIP();
    SExtras extras;
    extras.boneOffsets = {{"Hips", {0.5f, 0, 0}, {0, 0, 0, 1}, true},
                          {"Thigh_L", {0, 0, 0}, {0, 0, 0.0998334f, 0.9950042f}, false},
                          {"Shin_L", {0.0001f, 0, 0}, {0, 0, 0, 1}, true},
                          {"Floating", {1, 2, 3}, {0, 0, 0, 1}, true}};
    CModel* model = Model(ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    model->CreateAttachPoints();
    ASSERT_EQ(model->m_boneOffsets.Count(), 2u);
    EXPECT_EQ(model->m_boneOffsets[0].boneWord, 1u | (1u << 30));
    EXPECT_EQ(model->m_boneOffsets[1].boneWord, 2u | (1u << 31));
    ASSERT_EQ(model->m_boneTransforms.Count(), 1u);
    EXPECT_EQ(model->m_boneTransforms[0].boneIndex, 2);
    const ModelAttachPoint* floating = model->m_attachPoints.SortedFind<uint64_t>(Token64FromStr("Floating"));
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->boneIndex, -1);
    EXPECT_EQ(floating->runtimeOffset.z, 3.0f);
    // A rebuild starts the tables afresh.
    model->CreateAttachPoints();
    EXPECT_EQ(model->m_boneOffsets.Count(), 2u);
}
