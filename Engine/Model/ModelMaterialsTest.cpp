// Submodel materials: the blit table shared by materials, its rebuild, the
// replacement textures, flags of the renderer material and the submodel.

#include "Engine/Model/ModelTestUtil.h"

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace NModel {

namespace {

// Two meshes whose materials use the one blit id; a second permutation.
std::string ModelMatTwoMeshText() {
    std::string arm = ModelTestFiles::kBodyMesh;
    arm.replace(arm.find("mesh Body skinned material 0"), 28, "mesh Arm skinned material 1");
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + arm + R"(
permutation Default
material Skin Materials/skin.amat sort 3
texture Textures/skin.tex blit Shared
material Cloth Materials/cloth.amat
texture Textures/cloth.tex blit Shared
permutation Pale
material PaleSkin Materials/pale.amat
texture - blit Shared
)";
}

const Token64 kModelMatShared = Token64FromStr("Shared");

CIGrTexture* ModelMatTexture(const char16_t* name) {
    return GrTextureCreateFromFile(name, 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
}

// The first texture of a material's collage, null without one.
CIGrTexture* ModelMatFirstTexture(const CIGrMaterial* material) {
    const CIGrCollage* collage = material ? material->Collage() : nullptr;
    return collage && collage->Count() ? collage->Texture(0) : nullptr;
}

class ModelMaterialsTest : public CModelTest {
protected:
    CModel* Built() {
        CModel* model = Finalized(Put(u"Models/Mat.modl", ModelMatTwoMeshText()));
        model->CreateGrResources();
        EXPECT_NE(model->m_model, nullptr);
        EXPECT_GE(model->m_submodelCount, 2u);
        return model;
    }
    static CIGrMaterial* SubmodelMaterial(CModel* model, uint32_t submodel) {
        CIGrMaterial* material = GrModelGetSubmodelMaterial(model->m_model, submodel);
        GrMaterialRelease(material);
        return material;
    }
};

}  // namespace

// Both materials name the blit id: the rebuild registers one texture for
// it, and a new texture for the id reaches every submodel.
TEST_F(ModelMaterialsTest, ABlitTextureIsSharedAndReplacedInEverySubmodel) {
    CModel* model = Built();
    model->RebuildMaterials();
    CIGrTexture* first = model->FindBlitTexture(kModelMatShared);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(model->m_blitTextures.Count(), 1u);
    for (uint32_t i = 0; i < model->m_submodelCount; ++i)
        EXPECT_EQ(ModelMatFirstTexture(SubmodelMaterial(model, i)), first) << i;

    CIGrTexture* next = ModelMatTexture(u"Textures/next.tex");
    model->SetBlitTextures(1, &kModelMatShared, &next, false);
    CIGrTexture* found = model->FindBlitTexture(kModelMatShared);
    EXPECT_EQ(found, next);
    for (uint32_t i = 0; i < model->m_submodelCount; ++i)
        EXPECT_EQ(ModelMatFirstTexture(SubmodelMaterial(model, i)), next) << i;
    GrTextureRelease(found);
    GrTextureRelease(next);
    GrTextureRelease(first);
    model->Release();
}

// The texture an entry already holds and an id no material uses change no
// submodel material; the unknown id still gets an entry.
TEST_F(ModelMaterialsTest, AnUnchangedOrUnusedBlitIdRebuildsNothing) {
    CModel* model = Built();
    model->RebuildMaterials();
    CIGrTexture* held = model->FindBlitTexture(kModelMatShared);
    CIGrMaterial* before = SubmodelMaterial(model, 0);
    model->SetBlitTextures(1, &kModelMatShared, &held, false);
    EXPECT_EQ(SubmodelMaterial(model, 0), before);

    const Token64 unused = Token64FromStr("Unused");
    EXPECT_EQ(model->FindBlitTexture(unused), nullptr);
    CIGrTexture* other = ModelMatTexture(u"Textures/other.tex");
    model->SetBlitTextures(1, &unused, &other, false);
    EXPECT_EQ(SubmodelMaterial(model, 0), before);
    CIGrTexture* found = model->FindBlitTexture(unused);
    EXPECT_EQ(found, other);
    GrTextureRelease(found);
    GrTextureRelease(other);
    GrTextureRelease(held);
    model->Release();
}

// A replacement texture wins over the blit entry; a null one keeps it.
TEST_F(ModelMaterialsTest, ReplacementTexturesGoBeforeTheBlitTable) {
    CModel* model = Built();
    const ModelMaterialData* record = model->m_submodelData[0].materialInfo;
    ASSERT_NE(record, nullptr);
    CIGrTexture* shared = ModelMatTexture(u"Textures/shared.tex");
    model->SetBlitTextures(1, &kModelMatShared, &shared, false);
    CIGrTexture* replacement = ModelMatTexture(u"Textures/replacement.tex");
    CIGrTexture* none = nullptr;
    struct {
        CIGrTexture* given;
        int32_t count;
        CIGrTexture* expected;
    } const cases[] = {{replacement, 1, replacement}, {none, 1, shared}, {replacement, 0, shared},
                       {replacement, -1, shared}};
    for (const auto& c : cases) {
        CIGrMaterial* material = model->CreateMaterial(*record, nullptr, c.count, &c.given);
        EXPECT_EQ(ModelMatFirstTexture(material), c.expected) << c.count;
        GrMaterialRelease(material);
    }
    GrTextureRelease(replacement);
    GrTextureRelease(shared);
    model->Release();
}

// The model flags add to the renderer flags of the record's flags.
TEST_F(ModelMaterialsTest, ModelFlagsShapeTheRendererFlags) {
    CModel* model = ModelTestNewEmpty();
    struct {
        uint64_t modelFlags;
        uint32_t fileFlags;
        uint32_t expected;
    } const cases[] = {{0, 0, 0x40},           {1ull << 10, 0, 0},          {1ull << 46, 0, 0},
                       {1ull << 15, 0, 0x100040}, {0, 0x10, 0x48}, {1ull << 10, 0x1, 0x8000}};
    for (const auto& c : cases) {
        model->m_flags = c.modelFlags;
        EXPECT_EQ(model->MaterialGrFlags(c.fileFlags), c.expected) << std::hex << c.modelFlags;
    }
    model->m_flags = 0;
    model->Release();
}

}  // namespace NModel
