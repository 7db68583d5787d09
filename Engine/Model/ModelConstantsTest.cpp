#include "Engine/Model/ModelConstants.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace NModel {
namespace {

using ConstValues = std::array<float, 4>;

// The skinned body with one material holding constant 100 and the given
// texture-transform lines, in two permutations (a file of one permutation
// would load renderer materials).
std::string ConstTestDescription(const std::string& texTransforms) {
    std::string text = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh;
    for (const char* permutation : {"Default", "Pale"})
        text += std::string("permutation ") + permutation +
                "\nmaterial Skin Materials/skin.amat id 0 sort 3\n"
                "texture Textures/skin.tex\n"
                "constant 100 1 2 3 4\n" +
                texTransforms;
    return text;
}

// tex-transform UV COLUMNS ROWS COUNT FLAGS FPS SCROLL(2) SCROLL-FREQ(2)
// SCALE(2) SCALE-FREQ(2) ROTATE(2)
const char* const kConstAtlas = "tex-transform 0 4 2 8 0 10 0 0 0 0 0 0 0 0 0 0\n";
const char* const kConstBlendAtlas = "tex-transform 0 4 2 8 2 10 0 0 0 0 0 0 0 0 0 0\n";
const char* const kConstRandomAtlas = "tex-transform 0 4 2 8 1 10 0 0 0 0 0 0 0 0 0 0\n";

// Models set up by hand on the description's file, with their renderer
// resources built and marked finalized.
class ModelConstantsTest : public CModelFileTest {
protected:
    void SetUp() override {
        CModelFileTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
    }
    void TearDown() override {
        for (CModel* model : m_models) {
            model->SetLoadFinalized(false);
            ModelResTestFiles::FreeModel(model);
        }
        m_models.clear();
        CModelFileTest::TearDown();
    }
    CModel* Make(const std::string& texTransforms) {
        const std::u16string name = u"Models/Const" + std::u16string(1, char16_t(u'A' + m_models.size())) + u".modl";
        CModel* model = ModelResTestFiles::NewModel(FromMemory(name, ModelTestFiles::Image(ConstTestDescription(texTransforms))));
        m_models.push_back(model);
        model->CreateGrResources();
        model->SetLoadFinalized(true);
        EXPECT_NE(model->m_model, nullptr);
        EXPECT_GT(model->m_submodelData.Count(), 0u);
        return model;
    }
    static std::optional<ConstValues> Constant(CModel* model, uint32_t submodel, uint32_t id) {
        return ModelResTestFiles::SubmodelConstant(model, submodel, id);
    }
    // Rows 0 and 1 of the renderer's transform of texture input 0.
    static std::array<float, 8> Rows(CModel* model, uint32_t submodel) {
        return ModelResTestFiles::TexTransformRows(model, submodel, 0);
    }
    static void Animate(CModel* model, float time) {
        ModelApplyTexTransforms(model);
        model->m_animClock = time;
        ModelAnimateTexTransforms(model);
    }
    static void ExpectRows(const std::array<float, 8>& actual, const std::array<float, 8>& expected) {
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
    }
    std::vector<CModel*> m_models;
};

// Frame, scroll, scale and rotation at given clock values; a transform
// without atlas columns has no frames but still scrolls.
TEST_F(ModelConstantsTest, AnimatedTransformAtClock) {
    struct Case {
        const char* line;
        float time;
        std::array<float, 8> rows;
    };
    const Case cases[] = {
        {kConstAtlas, 0.35f, {1, 0, 0, 0.75f, 0, 1, 0, 0}},
        {kConstAtlas, 0.55f, {1, 0, 0, 0.25f, 0, 1, 0, 0.5f}},
        {kConstAtlas, 0.85f, {1, 0, 0, 0, 0, 1, 0, 0}},
        {"tex-transform 0 1 1 1 0 0 0.1 0 0 0 0 0 0 0 0 0\n", 2, {1, 0, 0, 0.2f, 0, 1, 0, 0}},
        {"tex-transform 0 1 1 1 0 0 0 0 0 0 0.5 0 1.5707964 0 0 0\n", 1, {1.5f, 0, 0, -0.25f, 0, 1, 0, 0}},
        {"tex-transform 0 1 1 1 0 0 0 0 0 0 0 0 0 0 1.5707964 0\n", 1, {0, 1, 0, 0, -1, 0, 0, 1}},
        {"tex-transform 0 0 2 8 2 10 0.1 0 0 0 0 0 0 0 0 0\n", 2, {1, 0, 0, 0.2f, 0, 1, 0, 0}},
        {"tex-transform 0 4 0 8 0 10 0 0.1 0 0 0 0 0 0 0 0\n", 0.35f, {1, 0, 0, 0, 0, 1, 0, 0.035f}},
        {"tex-transform 0 4 2 0 0 10 0 0 0 0 0 0 0 0 0 0\n", 0.35f, {1, 0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CModel* model = Make(c.line);
        Animate(model, c.time);
        ExpectRows(Rows(model, 0), c.rows);
    }
}

// Blending sets the frame-blend constant on every submodel; data without
// atlas columns sends none.
TEST_F(ModelConstantsTest, FrameBlendConstant) {
    CModel* model = Make(kConstBlendAtlas);
    Animate(model, 0.35f);
    const auto blend = Constant(model, 0, MODEL_CONSTANT_FRAME_BLEND);
    ASSERT_TRUE(blend.has_value());
    const ConstValues expected = {-0.75f, 0.5f, 0.5f, -1.0f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR((*blend)[i], expected[i], 1e-5f);

    model = Make("tex-transform 0 0 2 8 2 10 0 0 0 0 0 0 0 0 0 0\n");
    Animate(model, 0.35f);
    EXPECT_FALSE(Constant(model, 0, MODEL_CONSTANT_FRAME_BLEND).has_value());
}

// The random start frame comes from the model's seed: the same on every
// rebuild, and sent as the atlas offset.
TEST_F(ModelConstantsTest, RandomStartFrameRepeats) {
    CModel* model = Make(kConstRandomAtlas);
    CRandom peek = model->m_random;
    peek.Reset();
    const uint32_t expected = peek.GetUnsigned() % 8;
    for (int run = 0; run < 2; ++run) {
        ModelApplyTexTransforms(model);
        ASSERT_GT(model->m_animatedTexTransforms.Count(), 0u);
        EXPECT_EQ(model->m_animatedTexTransforms[0].startFrame, expected);
    }
    model->m_animClock = 0;
    ModelAnimateTexTransforms(model);
    ExpectRows(Rows(model, 0), {1, 0, 0, float(expected % 4) / 4, 0, 1, 0, float(expected / 4) / 2});
}

// A transform that does not move is not animated.
TEST_F(ModelConstantsTest, StillTransformIsNotAnimated) {
    CModel* model = Make("tex-transform 0 4 2 8 0 0 0 0 0 0 0 0 0 0 0 0\n");
    ModelApplyTexTransforms(model);
    EXPECT_EQ(model->m_animatedTexTransforms.Count(), 0u);
}

// A static transform wins over the animated one of the same input; by
// material token it reaches every submodel of the material.
TEST_F(ModelConstantsTest, StaticTransformWins) {
    CModel* model = Make(kConstAtlas);
    Transform fixed;
    MathTransformIdentity(&fixed);
    fixed.m[0][3] = 0.125f;
    model->SetMaterialTexTransform(model->m_submodelData[0].materialInfo->token, 0, fixed);
    fixed.m[1][3] = 0.5f;
    model->SetSubmodelTexTransform(0, 0, fixed);
    EXPECT_EQ(model->m_staticTexTransforms.Count(), model->m_submodelData.Count());
    Animate(model, 0.35f);
    ExpectRows(Rows(model, 0), {1, 0, 0, 0.125f, 0, 1, 0, 0.5f});
    for (uint32_t i = 1; i < model->m_submodelData.Count(); ++i)
        ExpectRows(Rows(model, i), {1, 0, 0, 0.125f, 0, 1, 0, 0});
}

// Declared constants reach the renderer; an override of an undeclared id
// with onlyDeclared is stored, sends nothing and goes with the next prune.
TEST_F(ModelConstantsTest, DeclaredAndOverriddenConstants) {
    CModel* model = Make("");
    ModelApplyShaderConstants(model);
    EXPECT_EQ(Constant(model, 0, 100), (ConstValues{1, 2, 3, 4}));

    const float value[4] = {5, 6, 7, 8};
    model->SetShaderConstant(300, value, 1);
    model->SetShaderConstant(100, value, 1);
    model->SetSubmodelShaderConstant(200, value, 0, 0);
    EXPECT_EQ(Constant(model, 0, 100), (ConstValues{5, 6, 7, 8}));
    EXPECT_EQ(Constant(model, 0, 200), (ConstValues{5, 6, 7, 8}));
    EXPECT_FALSE(Constant(model, 0, 300).has_value());
    ASSERT_EQ(model->m_effectc->m_constants.Count(), 3u);
    EXPECT_EQ(model->m_effectc->m_constants[0].id, 100u);
    EXPECT_EQ(model->m_effectc->m_constants[1].id, 200u);
    EXPECT_EQ(model->m_effectc->m_constants[2].id, 300u);

    EXPECT_EQ(model->PruneConstantOverrides(), 1u);
    EXPECT_EQ(model->m_effectc->m_constants[0].id, 100u);
}

// Before finalization overrides are only stored, and a prune without
// submodel records removes them all.
TEST_F(ModelConstantsTest, OverrideBeforeFinalization) {
    CModel* model = ModelTestNewEmpty();
    const float value[4] = {1, 1, 1, 1};
    model->SetShaderConstant(100, value, 0);
    EXPECT_EQ(model->m_effectc->m_constants.Count(), 1u);
    EXPECT_EQ(model->PruneConstantOverrides(), 0u);
    model->Release();
}

// A new renderer model gets the material's constants and then the stored
// overrides again.
TEST_F(ModelConstantsTest, ANewRendererModelGetsTheOverridesAgain) {
    CModel* model = Make("");
    const float value[4] = {5, 6, 7, 8};
    model->SetShaderConstant(100, value, 1);
    model->CreateGrResources();
    EXPECT_EQ(Constant(model, 0, 100), (ConstValues{5, 6, 7, 8}));
}


// The renderer-resource build lists the animated transforms and sends the
// declared constants; such a model needs animating.
TEST_F(ModelConstantsTest, TheResourceBuildAppliesConstantsAndTransforms) {
    CModel* model = Make(kConstAtlas);
    EXPECT_EQ(model->m_animatedTexTransforms.Count(), model->m_submodelData.Count());
    EXPECT_TRUE(model->DecideAnimateNeeded());
    EXPECT_EQ(Constant(model, 0, 100), (ConstValues{1, 2, 3, 4}));
    CModel* still = Make("tex-transform 0 4 2 8 0 0 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_EQ(still->m_animatedTexTransforms.Count(), 0u);
}

}  // namespace
}  // namespace NModel
