// A cloud sheet drawn on the surfaceless GL backend through the front end
// with the other maps' pack (no scene haze): the eye at the origin looks up
// (along -z) at the shared grid placed 5 above it and scaled to 8 units
// (the view shows 10 x 5 there), as the layers place it over the target.
// The checker texture's opaque squares show as lit cloud, its clear squares
// let the background through, and the grid's fade takes the sheet out
// toward its rim. The picture beside the test is the expected one.
#include "Engine/Map/Environment/EnvClouds.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Environment/EnvGlModelTestUtil.h"
#include "Tests/TestPicture.h"

#include "EnvCloudPacks.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

namespace NEnvCl = NMap::IEnv;

constexpr float kCloudsGlSize = 8.0f;
constexpr float kCloudsGlAltitude = 5.0f;

GrVec4A CloudsGlConstant(float x, float y, float z, float w) {
    return {{x, y, z, w}};
}

class EnvCloudsGlTest : public CEnvGlModelTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    }
    // The sheet with the checker texture, its values as a layer sets them:
    // texture scale 0.25 (a quarter of the checker across), brightness 1, depth 0.3, full
    // density, no haze or cut-out, no rim fade of its own, lit by a warm
    // light at half intensity.
    void BuildSheet() {
        TFArray<NEnvCl::EnvCloudsVertex> vertices;
        TFArray<uint16_t> indices;
        ASSERT_TRUE(NEnvCl::EnvCloudsBuildGrid(NEnvCl::ENV_CLOUDS_GRID_HALF_SIZE, NEnvCl::ENV_CLOUDS_GRID_CELLS,
                                               &vertices, &indices));
        const uint32_t fvf = NEnvCl::ENV_CLOUDS_FVF;
        CIGrGeoset* grid = GrGeoCreateMulti(1, &fvf, vertices.Count(), fvf, vertices.Ptr(), indices.Count(),
                                            indices.Ptr(), NEnvCl::ENV_CLOUDS_GEOSET_CATEGORY, MEM_ARENA_ENVIRONMENT);
        const auto& pack = ENV_CLOUDS_PACK_CLOUD_LAYER;
        CreateModel(grid, uint32_t(std::size(pack)), pack, GrBuildCheckerTextureDefault(),
                    NEnvCl::ENV_CLOUDS_MATERIAL_FLAGS, NEnvCl::ENV_CLOUDS_SORT_ORDER);
        ASSERT_TRUE(m_model);
        const Transform world = {
            {{kCloudsGlSize, 0, 0, 0}, {0, kCloudsGlSize, 0, 0}, {0, 0, 1, -kCloudsGlAltitude}}};
        GrModelSetTransforms(m_model, 1, &world);
        GrModelSetPassFlags(m_model, NEnvCl::ENV_CLOUDS_PASS_FLAGS);
        GrModelSetConstant(m_model, NEnvCl::ENV_CLOUDS_CONSTANT_PLACE, CloudsGlConstant(0, 0, 0.25f, 1));
        GrModelSetConstant(m_model, NEnvCl::ENV_CLOUDS_CONSTANT_LOOK, CloudsGlConstant(0.3f, 1, 0, 0));
        GrModelSetConstant(m_model, NEnvCl::ENV_CLOUDS_CONSTANT_FADE, CloudsGlConstant(0, 0, 0, 0));
        GrModelSetConstant(m_model, NEnvCl::ENV_CLOUDS_CONSTANT_LIGHT_DIR, CloudsGlConstant(0, 0, 1, 0));
        GrModelSetConstant(m_model, NEnvCl::ENV_CLOUDS_CONSTANT_LIGHT, CloudsGlConstant(1, 0.8f, 0.6f, 0.5f));
        GrModelSetFrustum(m_model);
    }
};

TEST_F(EnvCloudsGlTest, TheSheetShowsItsTextureLitAndFadedTowardItsRim) {
    BuildSheet();
    ASSERT_TRUE(m_model);
    DrawModel();
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Map/Environment/EnvCloudsGlTest.ppm",
                                   kWidth, kHeight, Rgb(), 2, 8));
}

}  // namespace
