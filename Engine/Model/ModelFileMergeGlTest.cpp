// A character of two pieces merged and drawn on the surfaceless GL backend
// against its stored picture (ModelFileMergeGlTest*.ppm beside this file):
// the arm of the animated pictures cut at the elbow into an upper and a
// fore piece of one material, merged into one mesh and drawn at rest. The
// eye at (0, 0, -3) sees x in [-3, 3] and y in [-1.5, 1.5] at z = 0 on
// 64 x 32 pixels.

#include "Engine/Model/ModelAnimGlTestFiles.h"
#include "Engine/Model/ModelGlTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t kMergeGlColour = 0xFFC08040;

const std::string kMergeGlBones = "skeleton Arm\nbone Upper - -2.5 0 0\nbone Fore Upper 2.5 0 0\n";

// The upper piece up to the elbow, the fore piece from it; the elbow
// columns are weighted half and half in both.
std::string MergeGlUpperText() {
    using ModelAnimGlTestFiles::Strip;
    return kMergeGlBones + Strip("Upper Fore", {{-2.5f, {{0, 1.0f}}}, {-0.3f, {{0, 1.0f}}}, {0.0f, {{0, 0.5f}, {1, 0.5f}}}});
}

std::string MergeGlForeText() {
    using ModelAnimGlTestFiles::Strip;
    return kMergeGlBones + Strip("Upper Fore", {{0.0f, {{0, 0.5f}, {1, 0.5f}}}, {0.3f, {{1, 1.0f}}}, {1.4f, {{1, 1.0f}}}});
}

class ModelFileMergeGlTest : public CModelGlTest {
protected:
    // A file of the description held by the test.
    void Put(const char16_t* name, const std::string& description) {
        const std::vector<uint8_t> image = ModelTestFiles::Image(description);
        CModelFile* file = ModelFileGetManager()->FindOrCreate(name, image.data(), uint32_t(image.size()), false,
                                                               MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->AddRef();
        m_files.push_back(file);
    }
};

TEST_F(ModelFileMergeGlTest, TwoPiecesOfOneMaterialMergeIntoOneMeshDrawnAtRest) {
    Put(u"Models/MergeGlUpper.modl", MergeGlUpperText());
    Put(u"Models/MergeGlFore.modl", MergeGlForeText());
    CModel* model = Load(u"Models/MergeGlArm.modl", ModelAnimGlTestFiles::ArmText(), kMergeGlColour);
    ASSERT_TRUE(model->IsLoadFinalized());
    const char16_t* pieces[] = {u"Models/MergeGlUpper.modl", u"Models/MergeGlFore.modl"};
    model->SetGeometryFiles(2, pieces, 0, nullptr, nullptr);
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    ASSERT_EQ(model->m_geomFiles.Count(), 1u);
    const CModelFile* merged = model->m_geomFiles[0];
    ASSERT_TRUE(merged->m_fileFlags & MODEL_FILE_FLAG_MERGED);
    ASSERT_EQ(merged->GetLoadStage(), LOAD_STAGE_LOADED);
    // One material, one mesh of both pieces' twelve vertices.
    ASSERT_EQ(merged->m_geomData->meshes.Count(), 1u);
    EXPECT_EQ(merged->m_geomData->meshes.Data()[0].Get()->geometry.Get()->verts.vertexCount, 12u);
    ASSERT_NE(model->m_model, nullptr);
    CIGrMaterial* material = GrBuildColorMaterial(kMergeGlColour, 0, 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    m_materials.push_back(material);
    GrModelSetMaterial(model->m_model, material);
    model->UpdateAppearance(0);
    const std::string rgb = DrawModels({model->m_model});
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelFileMergeGlTestArm.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    // Both pieces show: the upper arm's middle and the forearm's.
    const std::string colour = {char(kMergeGlColour >> 16), char(kMergeGlColour >> 8), char(kMergeGlColour)};
    const float unit = float(kWidth) / 6;
    for (float x : {-1.5f, 0.8f}) {
        const size_t pixel = size_t(1.5f * unit) * kWidth + size_t((x + 3) * unit);
        EXPECT_EQ(TestCountDifferingPixels(rgb.substr(pixel * 3, 3), colour, 3), 0u) << "x " << x;
    }
}

}  // namespace
