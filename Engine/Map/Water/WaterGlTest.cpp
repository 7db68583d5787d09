// The water drawn on the surfaceless GL backend with its built-in pack for
// the eye above the water, against its stored pictures (WaterGlTest-*.ppm
// beside this file): the eye 2,500 units above the grid's centre looks
// straight down on its middle half; flat water at wind 0 is one colour,
// waves shade it.
#include "Engine/Map/Water/Water.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Environment/EnvSettings.h"
#include "Engine/PostProc/PostProcGlTestUtil.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace NWater {
namespace {

class WaterGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The post-process surfaces, for the render target the water's
        // material takes.
        ASSERT_TRUE(PostProcGlStart(kWidth, kHeight));
        ASSERT_NE(PostProcGetRenderTarget(4), nullptr);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -2500}, {0, 0, 0}, {0, 1, 0});
        // The rectangle at the far plane: x in [-1536, 1536] at the water.
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-3072, -1536, 3072, 1536}, 100, 5000);
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        if (m_water)
            m_water->Release();
        m_water = nullptr;
        GrModelFlushFrees();
        PostProcShutdown();
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    // The water with the built-in material for above the water.
    void Create() {
        m_water = new CWater(nullptr);
        m_water->AddRef();
        m_water->SetScene(m_scene);
        m_water->SetMaterial(NMap::IEnv::MapEnvWaterMaterial(), true);
        EXPECT_NE(m_water->GetModel(), nullptr);
    }
    static NMap::IEnv::MapEnvWater Settings(float amplitude, Vec2 wind) {
        NMap::IEnv::MapEnvWater settings = NMap::IEnv::EnvDefaultWater();
        settings.flags = 1;
        settings.surfaceDeepColor = {120, 40, 10, 255};
        settings.surfaceShallowColor = {200, 160, 40, 255};
        settings.patternColor = {128, 128, 128, 255};
        settings.animAmplitude = amplitude;
        settings.animWind = wind;
        settings.animChoppiness = 1.0f;
        settings.depthAttenuation = 0.0f;
        return settings;
    }
    // One frame of water with the settings, drawn.
    std::string Draw(float amplitude, Vec2 wind) {
        Create();
        if (!m_water->GetModel())
            return {};
        m_water->Advance(1.5f, {0, 0, -2500}, {0, 0, 1}, Settings(amplitude, wind));
        m_water->PrepareDraw();
        const std::string rgb = RenderCamera(nullptr);
        // The renderer called the water's draw callback.
        EXPECT_TRUE(m_water->WantsReflection());
        return rgb;
    }

    CWater* m_water = nullptr;
};

// The pixels that differ from the picture's first one.
unsigned WaterGlShaded(const std::string& rgb) {
    std::string uniform;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        uniform += rgb.substr(0, 3);
    return TestCountDifferingPixels(rgb, uniform, 1);
}

TEST_F(WaterGlTest, FlatWaterAtWindZero) {
    const std::string rgb = Draw(50.0f, {0.0f, 0.0f});
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Map/Water/WaterGlTest-Flat.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    // One colour wherever the eye looks, not the background.
    ASSERT_GE(rgb.size(), 3u);
    EXPECT_EQ(WaterGlShaded(rgb), 0u);
    const uint32_t first = uint32_t(uint8_t(rgb[0])) << 16 | uint32_t(uint8_t(rgb[1])) << 8 | uint8_t(rgb[2]);
    EXPECT_NE(first, uint32_t(DX_GL_SCENE_BACKGROUND) & 0xFFFFFF);
}

TEST_F(WaterGlTest, WavesShadeTheWater) {
    const std::string rgb = Draw(2000.0f, {40.0f, 15.0f});
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Map/Water/WaterGlTest-Waves.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    EXPECT_GT(WaterGlShaded(rgb), kWidth * kHeight / 4);
}

// The client may draw the world without the post-process surfaces: the
// built-in material is made with a stand-in for the scene's render target
// (its shaders do not sample it), and the water draws.
TEST_F(WaterGlTest, WithoutThePostProcessSurfacesTheWaterStillDraws) {
    PostProcShutdown();
    ASSERT_EQ(PostProcGetRenderTarget(4), nullptr);
    const std::string rgb = Draw(50.0f, {0.0f, 0.0f});
    ASSERT_GE(rgb.size(), 3u);
    EXPECT_EQ(WaterGlShaded(rgb), 0u);
    const uint32_t first = uint32_t(uint8_t(rgb[0])) << 16 | uint32_t(uint8_t(rgb[1])) << 8 | uint8_t(rgb[2]);
    EXPECT_NE(first, uint32_t(DX_GL_SCENE_BACKGROUND) & 0xFFFFFF);
}

// The eye going under the water needs the material for below: without one
// the frame stops before anything of it changes; with one the side switches.
TEST_F(WaterGlTest, GoingUnderTheWaterTakesTheMaterialForBelow) {
    Create();
    ASSERT_NE(m_water->GetModel(), nullptr);
    const NMap::IEnv::MapEnvWater settings = Settings(50.0f, {20.0f, 5.0f});
    m_water->Advance(0.5f, {0, 0, -100}, {1, 0, 0}, settings);
    EXPECT_EQ(m_water->GetSide(), uint32_t(WATER_SIDE_ABOVE));
    EXPECT_EQ(m_water->GetJobParams().time, 0.5f);
    m_water->Advance(0.5f, {0, 0, 100}, {1, 0, 0}, settings);
    EXPECT_EQ(m_water->GetSide(), uint32_t(WATER_SIDE_ABOVE));
    EXPECT_EQ(m_water->GetJobParams().time, 0.5f);
    EXPECT_EQ(m_water->GetJobParams().cameraPos.z, -100.0f);
    m_water->SetMaterial(NMap::IEnv::MapEnvWaterMaterial(), false);
    m_water->Advance(0.5f, {0, 0, 100}, {1, 0, 0}, settings);
    EXPECT_EQ(m_water->GetSide(), uint32_t(WATER_SIDE_BELOW));
    EXPECT_EQ(m_water->GetJobParams().time, 1.0f);
    m_water->PrepareDraw();
}

}  // namespace
}  // namespace NWater
