// A flat cloth drawn by a camera render on the surfaceless GL backend with
// a solid material, against the picture of its rectangle rasterised here.
// The view is that of the frame tests: the plane z = 0 seen from (0, 0, -3),
// x in [-3, 3] and y in [-1.5, 1.5] over 64 x 32 pixels.

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrClothTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Tests/GrClothTestDefs.h"
#include "Tests/TestPicture.h"

#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kClothColour = 0xFF20C040;
// 7 x 4 particles half a unit apart: 3 x 1.5 units, moved to x in
// [-1.5, 1.5] and y in [-0.75, 0.75], whose edges are pixel edges
// (columns 16 to 48, rows 8 to 24).
const GrClothTestDef kClothPictureDef = {"Picture", 7, 4, 0.5f, 1, GR_CLOTH_FLAG_DOUBLE_SIDED, GR_CLOTH_TEST_LOCK_NONE,
                                         false, 0, false, false, false};

class DxClothGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_material = GrBuildColorMaterial(kClothColour, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    }
    void ReleaseResources() override {
        ReleaseSceneModel(m_model);
        m_cloth.reset();
        GrMaterialRelease(m_material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    CIGrMaterial* m_material = nullptr;
    GrClothTestPtr m_cloth;
    CIGrModel* m_model = nullptr;
};

TEST_F(DxClothGlTest, AFlatClothDrawsItsRectangle) {
    GrClothTestMesh mesh = GrClothTestBuild(kClothPictureDef);
    mesh.links.clear();  // exactly flat
    m_cloth.reset(mesh.Create());
    ASSERT_NE(m_cloth, nullptr);
    CIGrGeometry* geometry = m_cloth.get();
    m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    ASSERT_NE(m_model, nullptr);
    GrModelSetScene(m_model, m_scene);
    Transform world = GrClothTestIdentity();
    world.m[0][3] = -1.5f;
    world.m[1][3] = 0.75f;
    GrClothAdvance(m_cloth.get(), m_model, GR_CLOTH_STEP, 0, {0, 0, 0}, world);
    const std::string rgb = RenderCamera(nullptr);
    const std::string expected = RectanglePicture(-1.5f, 1.5f, -0.75f, 0.75f, kClothColour);
    EXPECT_EQ(TestCountDifferingPixels(rgb, expected, 2), 0u);
}

}  // namespace
