// The renderer model of the two-level skinned mesh drawn at rest pose on
// the surfaceless GL backend, against its stored pictures
// (ModelGrResourcesGlTest*.ppm beside this file): at full detail, and after
// a fade to level 1 untinted and tinted. The eye at (0, 0, -3) sees x in
// [-3, 3] and y in [-1.5, 1.5] at z = 0 on 64 x 32 pixels.

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Tests/TestPicture.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kModelResGlColour = 0xFFC08040;

class ModelGrResourcesGlTest : public CDxGlSceneTest {
protected:
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        if (m_model)
            ModelResTestFiles::FreeModel(m_model);
        GrModelFlushFrees();
        if (m_file)
            m_file->Release();
        NModel::ModelFileGetManager()->Shutdown();
        if (m_material)
            GrMaterialRelease(m_material);
        AssetClearBackend();
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    // The mesh's renderer model in the colour material, every composite
    // matrix the identity (the pose at rest).
    CIGrModel* CreateModel(uint32_t colour) {
        NModel::ModelFileSetCaching(false);
        // The resource build loads the submodels' material files.
        GrMatTestUseArchiveAssets();
        const std::vector<uint8_t> image = ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText());
        m_file = NModel::ModelFileGetManager()->FindOrCreate(u"Models/Body.modl", image.data(),
                                                             uint32_t(image.size()), false, 93, MEM_ARENA_DEFAULT);
        m_file->AddRef();
        m_model = ModelResTestFiles::NewModel(m_file);
        m_model->CreateGrResources();
        CIGrModel* model = m_model->m_model;
        if (!model)
            return nullptr;
        m_material = GrBuildColorMaterial(colour, 0, 0, 93, MEM_ARENA_DEFAULT);
        GrModelSetMaterial(model, m_material);
        std::vector<Transform> rest(m_model->m_skeleton->Bones.Count());
        for (Transform& matrix : rest)
            MathTransformIdentity(&matrix);
        GrModelSetTransforms(model, uint32_t(rest.size()), rest.data());
        GrModelSetFrustum(model);
        return model;
    }
    std::string Draw(CIGrModel* model) {
        const uint32_t background = DX_GL_SCENE_BACKGROUND;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
        GrDevDrawModels(1, &model, nullptr, 0);
        GrDevFlush();
        return Rgb();
    }

    NModel::CModelFile* m_file = nullptr;
    NModel::CModel* m_model = nullptr;
    CIGrMaterial* m_material = nullptr;
};

// At rest every composite matrix is the identity: the full-detail submodel
// draws the mesh where its vertices lie.
TEST_F(ModelGrResourcesGlTest, TheTwoLevelMeshAtRest) {
    CIGrModel* model = CreateModel(kModelResGlColour);
    ASSERT_NE(model, nullptr);
    for (uint32_t i = 1; i < GrModelGetSubmodelCount(model); ++i)
        GrModelSetSubmodelEnabled(model, i, false);
    const std::string rgb = Draw(model);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelGrResourcesGlTest.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    // The picture holds the mesh: the pixels of its colour.
    const std::string empty = RectanglePicture(0, 0, 0, 0, DX_GL_SCENE_BACKGROUND);
    EXPECT_GT(TestCountDifferingPixels(rgb, empty, 2), 30u);
}

// A material of the mesh and the colours it shows after a fade under the
// tints (0, 0, 0, 0), (0.25, 0.5, 0.75, 1) and (0.25, 0.5, 0.75, 0.5).
struct ModelResGlTintCase {
    const char* name;
    uint32_t material;
    uint32_t colours[3];
};

void PrintTo(const ModelResGlTintCase& param, std::ostream* out) {
    *out << param.name;
}

class ModelGrResourcesGlTintTest : public ModelGrResourcesGlTest,
                                   public ::testing::WithParamInterface<ModelResGlTintCase> {};

// After a fade from level 0 to 1 the first reduced submodel alone shows
// the default technique with the tint, which is (0, 0, 0, 0) while none is
// set: the mesh keeps the material colour. A tint multiplies the colour by
// its own at the strength of its alpha; the alpha stays the material's.
TEST_P(ModelGrResourcesGlTintTest, AfterAFadeTheTintMultipliesTheColourAtItsStrength) {
    const ModelResGlTintCase& param = GetParam();
    CIGrModel* model = CreateModel(param.material);
    ASSERT_NE(model, nullptr);
    m_model->SetLod(0);
    m_model->SetLod(1);
    // Halfway both submodels show the fade technique; at the end the
    // reduced one gets the default technique and its tint.
    ASSERT_EQ(m_model->UpdateAppearance(0.25f), 1u);
    ASSERT_EQ(m_model->UpdateAppearance(0.25f), 0u);
    ASSERT_EQ(m_model->m_lod[NModel::CModel::MODEL_LOD_CURRENT], 1.0f);
    const std::string untinted = Draw(model);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelGrResourcesGlTestFaded" +
                                       param.name + ".ppm",
                                   kWidth, kHeight, untinted, 2, 1));
    const std::string empty = RectanglePicture(0, 0, 0, 0, DX_GL_SCENE_BACKGROUND);
    EXPECT_GT(TestCountDifferingPixels(untinted, empty, 2), 20u);

    const float tints[3][4] = {{0, 0, 0, 0}, {0.25f, 0.5f, 0.75f, 1}, {0.25f, 0.5f, 0.75f, 0.5f}};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "tint alpha " << tints[i][3] << ", colour 0x" << std::hex
                                        << param.colours[i]);
        m_model->SetTint(NModel::CModel::MODEL_TINT_DEFAULT_TECHNIQUE, tints[i], false);
        // The model is not finalized: its effect component keeps the tint
        // until applied, as after the build.
        NModel::ModelApplyTint(m_model);
        EXPECT_EQ(m_model->UpdateAppearance(0.0f), 0u);
        const std::string tinted = Draw(model);
        const std::string expected =
            TestRecolouredPicture(untinted, DX_GL_SCENE_BACKGROUND & 0xFFFFFF, param.colours[i]);
        EXPECT_EQ(TestCountDifferingPixels(tinted, expected, 2), 0u);
    }
}

// Opaque: 0xC08040 times (1, 1, 1), (0.25, 0.5, 0.75) and (0.625, 0.75,
// 0.875). Blended at alpha 0x80 over the background 0x000040: half of
// those plus (0, 0, 32).
INSTANTIATE_TEST_SUITE_P(Packs, ModelGrResourcesGlTintTest,
                         ::testing::Values(ModelResGlTintCase{"Opaque", 0xFFC08040, {0xC08040, 0x304030, 0x786038}},
                                           ModelResGlTintCase{"Blended", 0x80C08040, {0x604040, 0x182038, 0x3C303C}}),
                         [](const ::testing::TestParamInfo<ModelResGlTintCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
