// A cloud of camera-facing quads drawn through the whole front end on the
// surfaceless GL backend with a solid material, against the rectangles
// the test rasterises itself. The eye at (0, 0, -3) looks along +z; the
// plane z = 0 shows x in [-3, 3] and y in [-1.5, 1.5] on 64 x 32 pixels,
// 0.09375 units a pixel. Quad edges lie on pixel edges, so every pixel
// centre is clearly in or out.

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Services/Ring/Ring.h"
#include "Tests/TestPicture.h"

#include <cstdio>
#include <string>

namespace {

constexpr float GR_CLOUD_GL_PIXEL = 6.0f / 64.0f;
constexpr uint32_t GR_CLOUD_GL_COLOUR = 0xFFFF8000;

struct GrCloudGlQuad {
    float x, y;  // centre on the plane z = 0
    float w, h;  // half width and height
    uint32_t flags;
};

// In pixels: centres and half sizes on the pixel grid.
const GrCloudGlQuad GR_CLOUD_GL_QUADS[] = {
    {-16, 0, 4, 4, 0},
    {0, 6, 8, 3, 0},
    {14, -6, 2, 6, 0},
    {20, 8, 5, 2, CLOUD_PARTICLE_ANCHORED},  // from the particle to the right, 2 x 5 wide
};

class GrCloudFillGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RingInit(nullptr);
    }
    void ReleaseResources() override {
        ReleaseSceneModel(m_model);
        if (m_cloud)
            m_cloud->DecRef();
        CloudAdvanceSync();
        if (m_material)
            GrMaterialRelease(m_material);
        ReleaseScene();
        RingFinalize();
        ReleaseDeviceObjects();
    }

    // A cloud of one emitter whose particles are the quads, white, placed
    // straight into its block.
    void AddCloud() {
        m_cloud = GrCloudCreate({0, 0, 0}, {0, 0, 0}, 0, GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100, 1);
        ASSERT_NE(m_cloud, nullptr);
        CloudEmitterData data = {};
        data.spawnGroupSize = {1, 1};
        data.spawnPeriod = 0.1f;
        data.lifetime = {2, 2};
        data.alignmentType = CLOUD_ALIGN_CAMERA;
        for (int c = 0; c < 4; ++c)
            data.colorBegin[c] = data.colorEnd[c] = 1.0f;
        data.colorFalloff = {0, 1};
        data.texCoordRect[2] = data.texCoordRect[3] = 1;
        ASSERT_EQ(GrCloudAddEmitter(m_cloud, data), 0u);
        Transform identity;
        MathTransformIdentity(&identity);
        GrCloudSetEmitterTransform(m_cloud, 0, identity, CLOUD_LEVEL_MASK_EMIT | 0xE);
        CloudData* block = GrCloudFromDynaset(m_cloud);
        CloudEmitter& emitter = block->emitters[0];
        ASSERT_GE(emitter.advance->maxParticleCount, std::size(GR_CLOUD_GL_QUADS));
        for (const GrCloudGlQuad& q : GR_CLOUD_GL_QUADS) {
            CloudParticle& p = emitter.particles[emitter.particleCount++];
            p = {};
            p.worldPosition = {q.x * GR_CLOUD_GL_PIXEL, q.y * GR_CLOUD_GL_PIXEL, 0};
            p.width = q.w * GR_CLOUD_GL_PIXEL;
            p.height = q.h * GR_CLOUD_GL_PIXEL;
            p.lifetime = 2;
            p.lifeRemaining = 1;
            p.flags = q.flags;
        }
        block->particleTotal = emitter.particleCount;
        GrDynasetSetBounds(m_cloud, {{0, 0, 0, 1}, {3, 1.5f, 1, 0}}, true);
        m_material = GrBuildColorMaterial(GR_CLOUD_GL_COLOUR, 0, 0, GR_MATERIAL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrGeometry* geometry = m_cloud;
        m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        ASSERT_NE(m_model, nullptr);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(m_model, 0);
        GrModelSetScene(m_model, m_scene);
    }

    CIGrCloud* m_cloud = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_model = nullptr;
};

// The quads as the rules place them, one pixel at a time by its centre.
std::string GrCloudGlExpected() {
    std::string rgb;
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const float px = float(x) + 0.5f - 32.0f;  // pixels from the centre, right
            const float py = 16.0f - (float(y) + 0.5f);  // up
            uint32_t colour = DX_GL_SCENE_BACKGROUND;
            for (const GrCloudGlQuad& q : GR_CLOUD_GL_QUADS) {
                const float left = (q.flags & CLOUD_PARTICLE_ANCHORED) ? q.x : q.x - q.w;
                if (px > left && px < q.x + q.w && py > q.y - q.h && py < q.y + q.h)
                    colour = GR_CLOUD_GL_COLOUR;
            }
            rgb += {char(colour >> 16), char(colour >> 8), char(colour)};
        }
    }
    return rgb;
}

TEST_F(GrCloudFillGlTest, CameraFacingQuadsDrawWhereTheRulesPlaceThem) {
    ASSERT_NO_FATAL_FAILURE(AddCloud());
    const std::string rgb = RenderCamera(nullptr);
    const std::string expected = GrCloudGlExpected();
    if (getenv("KX_WRITE_PICTURES")) {  // for looking at
        if (FILE* file = fopen("GrCloudFillGl.ppm", "wb")) {
            fprintf(file, "P6\n64 32\n255\n");
            fwrite(rgb.data(), 1, rgb.size(), file);
            fclose(file);
        }
    }
    ASSERT_EQ(rgb.size(), expected.size());
    EXPECT_EQ(TestCountDifferingPixels(rgb, expected, 2), 0u);
}

}  // namespace
