// Submodel materials: the blit table shared by materials, its rebuild, the
// replacement textures, flags of the renderer material and the submodel,
// the permutation choice, material overrides and UV-animation bindings.

#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
const Token64 kModelMatSkin = Token64FromStr("Skin");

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
    // The texture at index of every submodel's material.
    static std::vector<CIGrTexture*> SubmodelTextures(CModel* model, uint32_t index) {
        std::vector<CIGrTexture*> textures;
        for (uint32_t i = 0; i < model->m_submodelCount; ++i) {
            const CIGrCollage* collage = SubmodelMaterial(model, i)->Collage();
            textures.push_back(collage && index < collage->Count() ? collage->Texture(index) : nullptr);
        }
        return textures;
    }
    static bool AllOverridden(CModel* model, bool overridden) {
        for (uint32_t i = 0; i < model->m_submodelCount; ++i)
            if (bool(model->m_submodelData[i].flags & 0x10) != overridden)
                return false;
        return true;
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
    EXPECT_EQ(model->SetBlitTextures(1, &kModelMatShared, &next, false), 1u);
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
    EXPECT_EQ(model->SetBlitTextures(1, &kModelMatShared, &held, false), 0u);
    EXPECT_EQ(SubmodelMaterial(model, 0), before);

    const Token64 unused = Token64FromStr("Unused");
    EXPECT_EQ(model->FindBlitTexture(unused), nullptr);
    CIGrTexture* other = ModelMatTexture(u"Textures/other.tex");
    EXPECT_EQ(model->SetBlitTextures(1, &unused, &other, false), 0u);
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

namespace NModel {

// ---- Permutations ----

// The wanted token picks its permutation; an unset one takes the first; a
// token the file lacks takes the first with an Error line unless the model
// flags bit 7 or 45 silence it.
TEST_F(ModelMaterialsTest, ThePermutationTokenChoosesTheMaterialSet) {
    CModel* model = Built();
    const ModelFileData* data = model->m_geomFiles[0]->m_data;
    ASSERT_EQ(data->permutations.Count(), 2u);
    const ModelMaterialData* first = data->permutations.Data()[0].materials.Data()[0].Get();
    const ModelMaterialData* second = data->permutations.Data()[1].materials.Data()[0].Get();
    const Token64 firstToken = std::min(Token64FromStr("Pale"), Token64FromStr("Default"));
    const Token64 secondToken = std::max(Token64FromStr("Pale"), Token64FromStr("Default"));
    const Token64 missing = Token64FromStr("Missing");
    const std::u16string notFound = u"not found, auto selecting permutation";
    struct {
        Token64 wanted;
        uint64_t flags;
        const ModelMaterialData* expected;
        Token64 tokenAfter;
        const char16_t* line;  // part of the Error line, null for none
    } const cases[] = {
        {CModel::MODEL_PERMUTATION_UNSET, 0, first, firstToken, nullptr},
        {secondToken, 0, second, secondToken, nullptr},
        {firstToken, 0, first, firstToken, nullptr},
        {0, 0, first, 0, u"Permutation '(null)' not found, auto selecting permutation"},
        {missing, 0, first, missing, u"not found, auto selecting permutation"},
        {0, MODEL_FLAG_WAIT_BLIT_TEXTURES, first, 0, nullptr},
        {0, MODEL_FLAG_VARIANT_BIT, first, 0, nullptr},
    };
    const uint64_t flags = model->m_flags;
    for (const auto& c : cases) {
        CLogCatcher log;
        model->m_permutationToken = c.wanted;
        model->m_flags = flags | c.flags;
        const ModelMaterialRecords* records = model->GetMaterialRecords();
        EXPECT_EQ(records->At(0), c.expected) << std::hex << c.wanted;
        EXPECT_EQ(model->m_permutationToken, c.tokenAfter) << std::hex << c.wanted;
        bool saw = false;
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
            saw = saw || text.find(c.line ? c.line : notFound.c_str()) != std::u16string::npos;
        EXPECT_EQ(saw, c.line != nullptr) << std::hex << c.wanted;
    }
    model->m_flags = flags;
    model->Release();
}

// The renderer resources draw with the chosen permutation's materials, made
// through the blit table.
TEST_F(ModelMaterialsTest, TheBuildDrawsWithTheChosenPermutation) {
    CModel* model = Built();
    CIGrTexture* shared = model->FindBlitTexture(kModelMatShared);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(SubmodelTextures(model, 0), std::vector<CIGrTexture*>(model->m_submodelCount, shared));
    GrTextureRelease(shared);

    model->m_permutationToken = Token64FromStr("Default");
    model->CreateGrResources();
    ASSERT_NE(model->m_model, nullptr);
    char16_t name[64];
    model->GetSubmodelMaterialName(0, name, 64);
    EXPECT_EQ(std::u16string(name), u"Materials/pale.amat");
    EXPECT_EQ(SubmodelMaterial(model, 0)->SortOrder(), SubmodelMaterial(model, 1)->SortOrder());
    model->Release();
}

TEST_F(ModelMaterialsTest, PermutationTokensComeInFileOrder) {
    CModel* model = Built();
    TFArray<Token64> tokens;
    tokens.Add(Token64(7));
    model->GetPermutationTokens(&tokens);
    const std::vector<Token64> expected = {std::min(Token64FromStr("Pale"), Token64FromStr("Default")),
                                           std::max(Token64FromStr("Pale"), Token64FromStr("Default"))};
    EXPECT_EQ(std::vector<Token64>(tokens.begin(), tokens.end()), expected);
    CModel* bare = ModelTestNewEmpty();
    bare->GetPermutationTokens(&tokens);
    EXPECT_EQ(tokens.Count(), 0u);
    EXPECT_EQ(bare->GetMaterialRecords()->count, 0u);
    bare->Release();
    model->Release();
}

// ---- Material overrides ----

// A material file override reaches the submodels of its token with the
// given textures, the material's own in the null places, and the override
// flag; a token no material has changes nothing.
TEST_F(ModelMaterialsTest, AMaterialFileOverrideReachesItsSubmodels) {
    CModel* model = Built();
    CIGrMaterial* before = SubmodelMaterial(model, 0);
    CIGrTexture* given = ModelMatTexture(u"Textures/given.tex");
    EXPECT_EQ(model->SetMaterialOverride(u"Materials/over.amat", Token64FromStr("Nobody"), 1, &given, 0, 2, false), 0u);
    EXPECT_EQ(SubmodelMaterial(model, 0), before);
    EXPECT_TRUE(AllOverridden(model, false));

    CIGrTexture* textures[2] = {given, nullptr};
    model->SetMaterialOverride(u"Materials/over.amat", kModelMatSkin, 2, textures, 0, 2, false);
    ASSERT_NE(model->m_effectc, nullptr);
    EXPECT_EQ(model->m_effectc->m_materialOverrides.Count(), 2u);
    EXPECT_EQ(SubmodelTextures(model, 0), std::vector<CIGrTexture*>(model->m_submodelCount, given));
    for (CIGrTexture* lining : SubmodelTextures(model, 1)) {
        EXPECT_NE(lining, nullptr);
        EXPECT_NE(lining, given);
    }
    EXPECT_EQ(SubmodelMaterial(model, 0)->SortOrder(), 2u);
    EXPECT_TRUE(AllOverridden(model, true));
    GrTextureRelease(given);
    model->Release();
}

// An override texture past the material's own is a new checkerboard, one
// with a blit id comes from the table; a material of 16 textures or more
// keeps the submodel's material.
TEST_F(ModelMaterialsTest, OverrideTexturesBeyondTheMaterialAndTheTextureLimit) {
    CModel* model = Built();
    CIGrTexture* shared = model->FindBlitTexture(kModelMatShared);
    CIGrTexture* none[3] = {};
    model->SetMaterialOverride(u"Materials/over.amat", kModelMatSkin, 3, none, 0, 0, false);
    const CIGrCollage* collage = SubmodelMaterial(model, 0)->Collage();
    ASSERT_NE(collage, nullptr);
    ASSERT_EQ(collage->Count(), 3u);
    EXPECT_EQ(collage->Texture(0), shared);
    EXPECT_NE(collage->Texture(2), nullptr);
    EXPECT_NE(collage->Texture(2), collage->Texture(1));

    CIGrMaterial* held = SubmodelMaterial(model, 0);
    CIGrTexture* many[16] = {};
    model->SetMaterialOverride(u"Materials/many.amat", kModelMatSkin, 16, many, 0, 0, false);
    EXPECT_EQ(SubmodelMaterial(model, 0), held);
    GrTextureRelease(shared);
    model->Release();
}

// Token 0 replaces every override; a later override of a token applies
// after it; a rebuild for a new blit texture keeps the overrides.
TEST_F(ModelMaterialsTest, TokenZeroReplacesEveryOverrideAndLaterOnesWin) {
    CModel* model = Built();
    CIGrMaterial* first = GrMaterialCreateOpaque(ModelMatTexture(u"Textures/a.tex"), 0, 0);
    CIGrMaterial* everyone = GrMaterialCreateOpaque(ModelMatTexture(u"Textures/b.tex"), 0, 0);
    CIGrMaterial* later = GrMaterialCreateOpaque(ModelMatTexture(u"Textures/c.tex"), 0, 0);
    model->SetMaterialOverrideMaterial(first, kModelMatSkin, false);
    EXPECT_EQ(SubmodelMaterial(model, 0), first);
    model->SetMaterialOverrideMaterial(everyone, 0, false);
    ASSERT_EQ(model->m_effectc->m_materialOverrides.Count(), 1u);
    EXPECT_EQ(model->m_effectc->m_materialOverrides[0].material, everyone);
    for (uint32_t i = 0; i < model->m_submodelCount; ++i)
        EXPECT_EQ(SubmodelMaterial(model, i), everyone) << i;

    model->SetMaterialOverrideMaterial(later, kModelMatSkin, false);
    EXPECT_EQ(model->m_effectc->m_materialOverrides.Count(), 2u);
    for (uint32_t i = 0; i < model->m_submodelCount; ++i)
        EXPECT_EQ(SubmodelMaterial(model, i), later) << i;
    EXPECT_TRUE(AllOverridden(model, true));

    CIGrTexture* next = ModelMatTexture(u"Textures/next.tex");
    model->SetBlitTextures(1, &kModelMatShared, &next, false);
    EXPECT_EQ(SubmodelMaterial(model, 0), later);
    GrTextureRelease(next);
    for (CIGrMaterial* material : {first, everyone, later}) {
        GrTextureRelease(material->Collage()->Texture(0));
        GrMaterialRelease(material);
    }
    model->Release();
}

// ResetMaterial gives the submodels their own material with their own
// textures back and clears the override flag.
TEST_F(ModelMaterialsTest, ResetMaterialReturnsTheSubmodelsToTheirOwn) {
    CModel* model = Built();
    CIGrTexture* shared = model->FindBlitTexture(kModelMatShared);
    CIGrTexture* given = ModelMatTexture(u"Textures/given.tex");
    model->SetMaterialOverride(u"Materials/over.amat", kModelMatSkin, 1, &given, 0, 0, true);
    EXPECT_TRUE(AllOverridden(model, true));
    EXPECT_EQ(model->ResetMaterial(kModelMatSkin), 0u);
    EXPECT_TRUE(AllOverridden(model, false));
    EXPECT_EQ(SubmodelTextures(model, 0), std::vector<CIGrTexture*>(model->m_submodelCount, shared));
    ASSERT_EQ(model->m_effectc->m_materialOverrides.Count(), 1u);
    const ModelMaterialOverride& reset = model->m_effectc->m_materialOverrides[0];
    EXPECT_TRUE(reset.propagate);
    EXPECT_EQ(reset.fileName, nullptr);
    EXPECT_EQ(reset.material, nullptr);
    EXPECT_EQ(reset.textureCount, 0u);
    GrTextureRelease(given);
    GrTextureRelease(shared);
    model->Release();
}

// Overrides and blit textures set to pass on reach the children of link
// flag 0x40 (overrides) and 0x80 (blit textures) and their children: the
// override material is what the child's submodel draws with, ResetMaterial
// gives the child its own back; a child without the flag, or a call that
// keeps to the parent, changes nothing below.
TEST_F(ModelMaterialsTest, OverridesAndBlitTexturesPassDownTheirLinkFlags) {
    const struct {
        uint32_t linkFlags;
        bool propagate;
        bool overrides;
        bool blitTextures;
    } cases[] = {
        {0xC0, true, true, true},
        {0x40, true, true, false},
        {0x80, true, false, true},
        {0xC0, false, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << test.linkFlags << " propagate " << test.propagate);
        CModel* body = Built();
        CIGrTexture* built = body->FindBlitTexture(kModelMatShared);
        ASSERT_NE(built, nullptr);
        const SModelTestSwords swords = LinkSwords(body, "Hips", test.linkFlags);
        CModel* const below[] = {swords.child, swords.grandchild, swords.plain};
        std::vector<CIGrMaterial*> own;
        for (CModel* child : below)
            own.push_back(SubmodelMaterial(child, 0));
        CIGrTexture* paint = ModelMatTexture(u"Textures/paint.tex");
        CIGrMaterial* material = GrMaterialCreateOpaque(paint, 0, 0);
        body->SetMaterialOverrideMaterial(material, 0, test.propagate);
        CIGrTexture* blit = ModelMatTexture(u"Textures/blit.tex");
        body->SetBlitTextures(1, &kModelMatShared, &blit, test.propagate);
        EXPECT_EQ(SubmodelMaterial(body, 0), material);
        for (size_t i = 0; i < 3; ++i) {
            CModel* child = below[i];
            const bool linked = child != swords.plain;
            EXPECT_EQ(SubmodelMaterial(child, 0), linked && test.overrides ? material : own[i]) << i;
            EXPECT_EQ(AllOverridden(child, linked && test.overrides), true) << i;
            CIGrTexture* found = child->FindBlitTexture(kModelMatShared);
            // Linked with 0x80, a child took the parent's blit textures then.
            CIGrTexture* expected = (test.linkFlags & 0x80) ? (test.blitTextures ? blit : built) : nullptr;
            EXPECT_EQ(found, linked ? expected : nullptr) << i;
            GrTextureRelease(found);
        }
        // Passed on now, the texture changes only children that lacked it.
        const bool childrenChange = !test.propagate && (test.linkFlags & 0x80);
        EXPECT_EQ(body->SetBlitTextures(1, &kModelMatShared, &blit, true), childrenChange ? 1u : 0u);
        body->ResetMaterial(0);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NE(SubmodelMaterial(below[i], 0), material) << i;
            EXPECT_TRUE(AllOverridden(below[i], false)) << i;
        }
        UnlinkSwords(body, swords);
        body->Release();
        GrTextureRelease(blit);
        GrTextureRelease(built);
        GrMaterialRelease(material);
        GrTextureRelease(paint);
    }
}

// A child linked with flag 0x40 to a parent that passes an override on
// takes it at the link; one linked without the flag, or under an override
// kept to the parent, keeps its own material.
TEST_F(ModelMaterialsTest, AChildLinkedWithFlag0x40TakesThePassedOverrides) {
    const struct {
        uint32_t linkFlags;
        bool propagate;
        bool takes;
    } cases[] = {{0x40, true, true}, {0, true, false}, {0x40, false, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << test.linkFlags << " propagate " << test.propagate);
        CModel* body = Built();
        CIGrTexture* paint = ModelMatTexture(u"Textures/paint.tex");
        CIGrMaterial* material = GrMaterialCreateOpaque(paint, 0, 0);
        body->SetMaterialOverrideMaterial(material, 0, test.propagate);
        CModel* sword = Sword();
        CIGrMaterial* own = SubmodelMaterial(sword, 0);
        body->LinkModel(Token64FromStr("Hips"), sword, 0, test.linkFlags, nullptr);
        EXPECT_EQ(SubmodelMaterial(sword, 0), test.takes ? material : own);
        EXPECT_TRUE(AllOverridden(sword, test.takes));
        UnlinkAndRelease(body, sword);
        body->Release();
        GrMaterialRelease(material);
        GrTextureRelease(paint);
    }
}

// The overrides answer the constant overrides kept: a declared id stays,
// others go; before finalization every one goes and nothing is applied.
TEST_F(ModelMaterialsTest, OverridesPruneTheConstantOverrides) {
    const float value[4] = {1, 2, 3, 4};
    CModel* loading = ModelTestNewEmpty();
    loading->SetShaderConstant(100, value, 0);
    EXPECT_EQ(loading->SetMaterialOverride(u"Materials/over.amat", kModelMatSkin, 0, nullptr, 0, 0, false), 0u);
    ASSERT_NE(loading->m_effectc, nullptr);
    EXPECT_EQ(loading->m_effectc->m_constants.Count(), 0u);
    EXPECT_EQ(loading->m_effectc->m_materialOverrides.Count(), 1u);
    loading->Release();

    const std::string text = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh +
                             "permutation A\nmaterial Skin Materials/skin.amat\nconstant 100 0 0 0 0\n"
                             "permutation B\nmaterial Skin Materials/skin.amat\n";
    CModel* model = Finalized(Put(u"Models/Declared.modl", text));
    model->CreateGrResources();
    model->SetShaderConstant(100, value, 0);
    model->SetShaderConstant(200, value, 0);
    EXPECT_EQ(model->ResetMaterial(0), 1u);
    ASSERT_EQ(model->m_effectc->m_constants.Count(), 1u);
    EXPECT_EQ(model->m_effectc->m_constants[0].id, 100u);
    model->Release();
}

// While the model is not finalized (loading anew) an override waits for the
// apply after the build.
TEST_F(ModelMaterialsTest, AnOverrideWaitsWhileTheModelIsNotFinalized) {
    CModel* model = Built();
    CIGrMaterial* own = SubmodelMaterial(model, 0);
    CIGrTexture* texture = ModelMatTexture(u"Textures/a.tex");
    CIGrMaterial* replacement = GrMaterialCreateOpaque(texture, 0, 0);
    model->SetLoadFinalized(false);
    model->SetMaterialOverrideMaterial(replacement, kModelMatSkin, false);
    EXPECT_EQ(SubmodelMaterial(model, 0), own);
    model->SetLoadFinalized(true);
    ModelApplyMaterialOverrides(model);
    EXPECT_EQ(SubmodelMaterial(model, 0), replacement);
    GrMaterialRelease(replacement);
    GrTextureRelease(texture);
    model->Release();
}

// ---- UV-animation bindings ----

// The build binds each submodel's textures' UV animations, a triple once
// per submodel, and a new build starts the list anew.
TEST_F(ModelMaterialsTest, TheBuildBindsEachSubmodelsUVAnimations) {
    const std::string text = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + R"(
permutation A
material Skin Materials/skin.amat
texture Textures/skin.tex
texture-uv 7 1
texture Textures/lining.tex
texture-uv 0 2
texture Textures/gloss.tex
texture-uv 7 1
permutation B
material Skin Materials/skin.amat
)";
    CModel* model = Finalized(Put(u"Models/UV.modl", text));
    for (int build = 0; build < 2; ++build) {
        model->CreateGrResources();
        ASSERT_GE(model->m_submodelCount, 2u);
        std::vector<std::array<uint32_t, 3>> bindings;
        for (const ModelUVAnimTarget& target : model->m_submodelToUVAnim)
            bindings.push_back({target.word1, target.uvAnimId, target.word2});
        std::vector<std::array<uint32_t, 3>> expected;
        for (uint32_t i = 0; i < model->m_submodelCount; ++i) {
            expected.push_back({i, 7, 1});
            expected.push_back({i, 0, 2});
        }
        EXPECT_EQ(bindings, expected) << build;
    }
    uint32_t submodel = 0, input = 0;
    EXPECT_EQ(model->GetUVAnimTarget(7, &submodel, &input), 0);
    EXPECT_EQ(submodel, 0u);
    EXPECT_EQ(input, 1u);
    model->Release();
}

}  // namespace NModel
