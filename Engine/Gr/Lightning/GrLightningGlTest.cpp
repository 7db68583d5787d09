// A lightning bolt's model drawn on the surfaceless GL backend through the
// front end, against the picture of its strip rasterised here.
// The eye at (0, 0, -3) sees x in [-3, 3] and y in [-1.5, 1.5] at z = 0:
// 64 x 32 pixels, 32/3 a unit.

#include "Engine/Gr/Lightning/GrLightning.h"

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Lightning/GrLightningTestUtil.h"
#include "Tests/GrLightningTestDefs.h"
#include "Tests/TestPicture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kLightningGlBolt = 0xFF30C060;

class GrLightningGlTest : public CDxGlSceneTest {
protected:
    void ReleaseResources() override {
        ReleaseSceneModel(m_model);
        m_system.reset();
        if (m_material)
            GrMaterialRelease(m_material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    GrLightningTestPtr m_system;
    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_model = nullptr;
};

// A straight two-point bolt from (-1.5, 0, 0) to (1.5, 0, 0) of half-width
// 0.375 faces the eye: the rectangle from pixel (16, 12) to (48, 20).
TEST_F(GrLightningGlTest, AStraightBoltDrawsItsStrip) {
    GrLightningTestDef def = GrLightningTestDefs()[0];
    def.flags = GR_LIGHTNING_FLAG_ONE_SHOT;
    def.thickness[0] = def.thickness[1] = 0.375f;
    m_system.reset(GrLightningTestBuild(def, GR_LIGHTNING_TEST_FVF));
    m_system->Advance(0.1f);
    m_system->Advance(0);  // the box of the bolt
    m_material = GrBuildColorMaterial(kLightningGlBolt, 0, 0, GR_LIGHTNING_OBJECT_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrGeometry* geometry = m_system->GetDynaset();
    m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    ASSERT_NE(m_model, nullptr);
    GrModelSetFrustum(m_model);  // the fixture's view, which the fill faces the strip to
    const uint32_t background = DX_GL_SCENE_BACKGROUND;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
    GrDevDrawModels(1, &m_model, nullptr, 0);
    GrDevFlush();
    const std::string rgb = Rgb();
    if (const char* dump = getenv("KX_LIGHTNING_PICTURE")) {
        if (FILE* file = fopen(dump, "wb")) {
            fprintf(file, "P6\n%u %u\n255\n", kWidth, kHeight);
            fwrite(rgb.data(), 1, rgb.size(), file);
            fclose(file);
        }
    }
    const std::string expected = RectanglePicture(-1.5f, 1.5f, -0.375f, 0.375f, kLightningGlBolt);
    ASSERT_EQ(rgb.size(), expected.size());
    EXPECT_EQ(TestCountDifferingPixels(rgb, expected, 2), 0u);
}

}  // namespace
