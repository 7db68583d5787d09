// The renderer model of the two-level skinned mesh drawn at rest pose on
// the surfaceless GL backend, against its stored picture
// (ModelGrResourcesGlTest.ppm beside this file). The eye at (0, 0, -3) sees
// x in [-3, 3] and y in [-1.5, 1.5] at z = 0 on 64 x 32 pixels.

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Tests/TestPicture.h"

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

    NModel::CModelFile* m_file = nullptr;
    NModel::CModel* m_model = nullptr;
    CIGrMaterial* m_material = nullptr;
};

// At rest every composite matrix is the identity: the full-detail submodel
// draws the mesh where its vertices lie.
TEST_F(ModelGrResourcesGlTest, TheTwoLevelMeshAtRest) {
    NModel::ModelFileSetCaching(false);
    // The resource build loads the submodels' material files.
    GrMatTestUseArchiveAssets();
    const std::vector<uint8_t> image = ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText());
    m_file = NModel::ModelFileGetManager()->FindOrCreate(u"Models/Body.modl", image.data(), uint32_t(image.size()),
                                                         false, 93, MEM_ARENA_DEFAULT);
    m_file->AddRef();
    m_model = ModelResTestFiles::NewModel(m_file);
    m_model->CreateGrResources();
    CIGrModel* model = m_model->m_model;
    ASSERT_NE(model, nullptr);
    m_material = GrBuildColorMaterial(kModelResGlColour, 0, 0, 93, MEM_ARENA_DEFAULT);
    GrModelSetMaterial(model, m_material);
    for (uint32_t i = 1; i < GrModelGetSubmodelCount(model); ++i)
        GrModelSetSubmodelEnabled(model, i, false);
    std::vector<Transform> rest(m_model->m_skeleton->Bones.Count());
    for (Transform& matrix : rest)
        MathTransformIdentity(&matrix);
    GrModelSetTransforms(model, uint32_t(rest.size()), rest.data());
    GrModelSetFrustum(model);
    const uint32_t background = DX_GL_SCENE_BACKGROUND;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
    GrDevDrawModels(1, &model, nullptr, 0);
    GrDevFlush();
    const std::string rgb = Rgb();
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelGrResourcesGlTest.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    // The picture holds the mesh: the pixels of its colour.
    const std::string empty = RectanglePicture(0, 0, 0, 0, DX_GL_SCENE_BACKGROUND);
    EXPECT_GT(TestCountDifferingPixels(rgb, empty, 2), 30u);
}

}  // namespace
