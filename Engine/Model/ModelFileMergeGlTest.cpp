// A character of two pieces merged and drawn on the surfaceless GL backend
// against its stored pictures (ModelFileMergeGlTest*.ppm beside this file):
// the arm of the animated pictures cut at the elbow into an upper and a
// fore piece of one material, merged into one mesh and drawn at rest, and
// cut with each piece's elbow on its own bone and on a seam, drawn bent;
// the merged arm's skeleton drawn by the debug view.
// The eye at (0, 0, -3) sees x in [-3, 3] and y in [-1.5, 1.5] at z = 0 on
// 64 x 32 pixels.

#include "Engine/Model/ModelAnimGlTestFiles.h"
#include "Engine/Model/ModelDebugVis.h"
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

// Each piece's elbow column on its own bone, both on a seam (vertices 4 and
// 5 of the upper piece, 0 and 1 of the fore piece).
std::string MergeGlSeamUpperText() {
    using ModelAnimGlTestFiles::Strip;
    return kMergeGlBones + Strip("Upper Fore", {{-2.5f, {{0, 1.0f}}}, {-0.3f, {{0, 1.0f}}}, {0.0f, {{0, 1.0f}}}}) +
           "seam 4 5\n";
}

std::string MergeGlSeamForeText() {
    using ModelAnimGlTestFiles::Strip;
    return kMergeGlBones + Strip("Upper Fore", {{0.0f, {{1, 1.0f}}}, {0.3f, {{1, 1.0f}}}, {1.4f, {{1, 1.0f}}}}) +
           "seam 0 1\n";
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
    // The arm model with the two pieces' files as its geometry, merged, in
    // the test colour.
    CModel* MergedArm(const char16_t* upper, const char16_t* fore) {
        CModel* model = Load(u"Models/MergeGlArm.modl", ModelAnimGlTestFiles::ArmText(), kMergeGlColour);
        EXPECT_TRUE(model->IsLoadFinalized());
        const char16_t* pieces[] = {upper, fore};
        model->SetGeometryFiles(2, pieces, 0, nullptr, nullptr);
        ModelTestAdvanceFiles();
        EXPECT_TRUE(model->IsLoadFinalized());
        if (!model->m_model)
            return model;
        CIGrMaterial* material = GrBuildColorMaterial(kMergeGlColour, 0, 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        m_materials.push_back(material);
        GrModelSetMaterial(model->m_model, material);
        return model;
    }
    // Whether the pixel over (x, y) of the plane z = 0 shows the colour.
    static bool Shows(const std::string& rgb, float x, float y) {
        const std::string colour = {char(kMergeGlColour >> 16), char(kMergeGlColour >> 8), char(kMergeGlColour)};
        const float unit = float(kWidth) / 6;
        const size_t pixel = size_t((1.5f - y) * unit) * kWidth + size_t((x + 3) * unit);
        return TestCountDifferingPixels(rgb.substr(pixel * 3, 3), colour, 3) == 0;
    }
};

TEST_F(ModelFileMergeGlTest, TwoPiecesOfOneMaterialMergeIntoOneMeshDrawnAtRest) {
    Put(u"Models/MergeGlUpper.modl", MergeGlUpperText());
    Put(u"Models/MergeGlFore.modl", MergeGlForeText());
    CModel* model = MergedArm(u"Models/MergeGlUpper.modl", u"Models/MergeGlFore.modl");
    ASSERT_EQ(model->m_geomFiles.Count(), 1u);
    const CModelFile* merged = model->m_geomFiles[0];
    ASSERT_TRUE(merged->m_fileFlags & MODEL_FILE_FLAG_MERGED);
    ASSERT_EQ(merged->GetLoadStage(), LOAD_STAGE_LOADED);
    // One material, one mesh of both pieces' twelve vertices.
    ASSERT_EQ(merged->m_geomData->meshes.Count(), 1u);
    EXPECT_EQ(merged->m_geomData->meshes.Data()[0].Get()->geometry.Get()->verts.vertexCount, 12u);
    ASSERT_NE(model->m_model, nullptr);
    model->UpdateAppearance(0);
    const std::string rgb = DrawModels({model->m_model});
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelFileMergeGlTestArm.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    // Both pieces show: the upper arm's middle and the forearm's.
    EXPECT_TRUE(Shows(rgb, -1.5f, 0));
    EXPECT_TRUE(Shows(rgb, 0.8f, 0));
}

// The debug view draws the merged arm's skeleton: each bone joined to its
// parent, with its axes.
TEST_F(ModelFileMergeGlTest, TheMergedArmsSkeletonDrawnByTheDebugView) {
    Put(u"Models/MergeGlUpper.modl", MergeGlUpperText());
    Put(u"Models/MergeGlFore.modl", MergeGlForeText());
    CModel* model = MergedArm(u"Models/MergeGlUpper.modl", u"Models/MergeGlFore.modl");
    ASSERT_NE(model->m_model, nullptr);
    model->AnimateNow();
    model->SetDebugVis(MODEL_DEBUG_VIS_SKELETON);
    ASSERT_NE(model->m_debugVis, nullptr);
    TFArray<CIGrModel*> lines;  // the line model and the debug drawing's own
    model->m_debugVis->AppendRenderModels(&lines);
    ASSERT_GT(lines.Count(), 0u);
    const std::string rgb = DrawModels(std::vector<CIGrModel*>(lines.begin(), lines.end()));
    model->SetDebugVis(0);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelFileMergeGlTestSkeleton.ppm",
                                   kWidth, kHeight, rgb, 2, 1));
    EXPECT_NE(TestCountDifferingPixels(rgb, std::string(rgb.size(), '\0'), 0), 0u);
}

// Bent up an eighth of a turn, the fore piece's elbow would turn away from
// the upper piece's end and open a wedge below the elbow; welded, its
// elbow vertices follow the upper arm and the joint stays closed.
TEST_F(ModelFileMergeGlTest, WeldedSeamsKeepTheBentElbowClosed) {
    Put(u"Models/MergeGlSeamUpper.modl", MergeGlSeamUpperText());
    Put(u"Models/MergeGlSeamFore.modl", MergeGlSeamForeText());
    CModel* model = MergedArm(u"Models/MergeGlSeamUpper.modl", u"Models/MergeGlSeamFore.modl");
    ASSERT_NE(model->m_model, nullptr);
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr("Bend"));
    model->PlayAnimation(0, &request);
    model->AdvanceAnimation(0.5f, false);
    model->AnimateNow();
    model->UpdateAppearance(0);
    const std::string rgb = DrawModels({model->m_model});
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelFileMergeGlTestSeam.ppm",
                                   kWidth, kHeight, rgb, 2, 1));
    // Just right of the elbow, below the middle: the wedge an open seam leaves.
    EXPECT_TRUE(Shows(rgb, 0.05f, -0.14f));
}

}  // namespace
