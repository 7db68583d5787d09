// Submodel materials: the blit table shared by materials, its rebuild, the
// replacement textures, flags of the renderer material and the submodel.

#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NModel {

namespace {

// A mesh of three submodels whose material's first texture has a blit id;
// a second permutation (Pale's token sorts before Default's, so Pale is the
// file's first).
std::string ModelMatText() {
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + R"(
permutation Pale
material Skin Materials/skin.amat sort 3
texture Textures/skin.tex blit Shared name SkinMap
texture Textures/lining.tex flags 1 name Lining
permutation Default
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
        CModel* model = Finalized(Put(u"Models/Mat.modl", ModelMatText()));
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

// The rebuild registers one texture for the blit id, shared by every
// submodel, and a new texture for the id reaches every submodel.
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

// A null texture for a known or an unknown id binds nothing.
TEST_F(ModelMaterialsTest, ANullBlitTextureIsIgnored) {
    CModel* model = Built();
    model->RebuildMaterials();
    CIGrTexture* held = model->FindBlitTexture(kModelMatShared);
    CIGrTexture* none = nullptr;
    const Token64 ids[] = {kModelMatShared, Token64FromStr("Unused")};
    for (const Token64 id : ids)
        model->SetBlitTextures(1, &id, &none, false);
    CIGrTexture* found = model->FindBlitTexture(kModelMatShared);
    EXPECT_EQ(found, held);
    EXPECT_EQ(model->m_blitTextures.Count(), 1u);
    GrTextureRelease(found);
    GrTextureRelease(held);
    model->Release();
}

// Each submodel answers its material's name and its textures' flags and
// tokens, in record order.
TEST_F(ModelMaterialsTest, SubmodelsAnswerTheirMaterialsTextures) {
    CModel* model = Built();
    const std::vector<uint32_t> expectedFlags = {0, 1};
    const std::vector<Token64> expectedTokens = {Token64FromStr("SkinMap"), Token64FromStr("Lining")};
    for (uint32_t i = 0; i < model->m_submodelCount; ++i) {
        char16_t name[64];
        model->GetSubmodelMaterialName(i, name, 64);
        EXPECT_EQ(std::u16string(name), u"Materials/skin.amat") << i;
        TFArray<uint32_t> flags;
        TFArray<Token64> tokens;
        EXPECT_EQ(model->GetSubmodelTextureFlags(i, &flags), 1) << i;
        EXPECT_EQ(model->GetSubmodelTextureTokens(i, &tokens), 1) << i;
        EXPECT_EQ(std::vector<uint32_t>(flags.begin(), flags.end()), expectedFlags) << i;
        EXPECT_EQ(std::vector<Token64>(tokens.begin(), tokens.end()), expectedTokens) << i;
    }
    char16_t shortName[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    model->GetSubmodelMaterialName(0, shortName, 6);
    EXPECT_EQ(std::u16string(shortName), u"Mater");
    {
        CAssertCatcher asserts;
        TFArray<uint32_t> flags;
        EXPECT_EQ(model->GetSubmodelTextureFlags(model->m_submodelCount, &flags), 0);
        EXPECT_TRUE(asserts.Saw("submodel < m_submodelCount"));
    }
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

// The record's flags 0x400, 0x1000 and 0x4 give the submodel's fade flags.
TEST(ModelMaterialFadeTest, RecordFlagsGiveTheSubmodelFadeFlags) {
    struct {
        uint32_t fileFlags;
        uint32_t expected;
    } const cases[] = {{0, 0},     {0x400, 1},  {0x1000, 6},  {0x4, 4},
                       {0x1004, 6}, {0x404, 5}, {0x1400, 7}, {0x10 | 0x80, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CModel::MaterialSubmodelFlags(c.fileFlags), c.expected) << std::hex << c.fileFlags;
}

}  // namespace NModel
