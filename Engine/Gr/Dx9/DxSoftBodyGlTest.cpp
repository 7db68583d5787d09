// A soft body drawn by a model on the surfaceless GL backend: its local
// vertices reach the screen moved by the model's palette, in the material's
// solid colour, against a picture rasterised here.

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrSoftBody.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// The scene's quad (DX_GL_SCENE_QUAD) with group bytes, all group 0; the
// shader moves such vertices by their bone.
struct DxSoftBodyGlVertex {
    float x, y, z;
    uint8_t group[4];
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};
const DxSoftBodyGlVertex kSoftBodyGlQuad[4] = {{-0.5f, -0.5f, 0, {}, 0, 0, -1, 0xFFFFFFFF, 0, 1},
                                               {0.5f, -0.5f, 0, {}, 0, 0, -1, 0xFFFFFFFF, 1, 1},
                                               {0.5f, 0.5f, 0, {}, 0, 0, -1, 0xFFFFFFFF, 1, 0},
                                               {-0.5f, 0.5f, 0, {}, 0, 0, -1, 0xFFFFFFFF, 0, 0}};
constexpr uint32_t kSoftBodyGlFormat = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x100;
static_assert(sizeof(DxSoftBodyGlVertex) == 40);
constexpr uint32_t kSoftBodyGlColour = 0xFF20C040;

// The picture of a rectangle of the colour (centre, half sizes in world
// units) over the background, sampled where Direct3D 9 puts pixel centres:
// on whole pixel coordinates.
std::string DxSoftBodyGlRaster(float cx, float cy, float hx, float hy) {
    std::string rgb;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const float wx = -3 + float(x) * 6 / 64;
            const float wy = 1.5f - float(y) * 3 / 32;
            const bool inside = std::fabs(wx - cx) < hx && std::fabs(wy - cy) < hy;
            const uint32_t c = inside ? kSoftBodyGlColour : DX_GL_SCENE_BACKGROUND;
            rgb += {char(c >> 16), char(c >> 8), char(c)};
        }
    return rgb;
}

class DxSoftBodyGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_material = GrBuildColorMaterial(kSoftBodyGlColour, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    }
    void ReleaseResources() override {
        ReleaseBody();
        GrMaterialRelease(m_material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }
    // The quad's soft body; with one transform its one group is driven by
    // palette entry 0, as it is with none.
    void MakeBody(uint32_t format, const void* vertices, uint32_t transformCount) {
        const uint32_t bone = 0;
        m_body = GrSoftBodyCreate(4, format, vertices, 6, DX_GL_SCENE_QUAD_INDICES, transformCount, &bone, 0);
    }
    void ReleaseBody() {
        ReleaseSceneModel(std::exchange(m_model, nullptr));
        if (m_body) {
            GrSoftBodyReleaseDynaset(m_body);
            std::exchange(m_body, nullptr)->Release();
        }
    }
    // The model of the soft body, scaled, then moved to at.
    void Place(const Vec3& at, const Vec3& scale) {
        CIGrGeometry* geometry = m_body->GetDynaset();
        m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        ASSERT_NE(m_model, nullptr);
        GrTransScaleTranslate(GR_TRANSFORM_WORLD, scale, at);
        GrModelSetTransform(m_model, 0);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetScene(m_model, m_scene);
    }
    CIGrMaterial* m_material = nullptr;
    IGrSoftBody* m_body = nullptr;
    CIGrModel* m_model = nullptr;
};

}  // namespace

// The vertices carry their group: the shader moves them by the model's
// bone, so the quad appears scaled and moved to the model's place.
TEST_F(DxSoftBodyGlTest, TheModelsPaletteMovesTheLocalVertices) {
    MakeBody(kSoftBodyGlFormat, kSoftBodyGlQuad, 1);
    ASSERT_NE(m_body, nullptr);
    Place({1, 0.3f, 0}, {1.5f, 1.2f, 1});
    const std::string rgb = RenderCamera(nullptr);
    ASSERT_EQ(rgb.size(), 64u * 32 * 3);
    // A pixel centre on an edge may round either way.
    EXPECT_LT(TestCountDifferingPixels(rgb, DxSoftBodyGlRaster(1, 0.3f, 0.75f, 0.6f), 2), 4u);
}

// Without group bytes the vertices stay local through the fill, and the
// world matrix, the model's palette entry 0, places them: the quad appears
// scaled and moved away from the origin, with one transform or none.
TEST_F(DxSoftBodyGlTest, TheModelsPlaceMovesABodyWithoutGroupBytes) {
    for (const uint32_t transformCount : {1u, 0u}) {
        SCOPED_TRACE(transformCount);
        MakeBody(DX_GL_SCENE_QUAD_FORMAT, DX_GL_SCENE_QUAD, transformCount);
        ASSERT_NE(m_body, nullptr);
        ASSERT_NO_FATAL_FAILURE(Place({-1.5f, -0.4f, 0}, {1.2f, 1.4f, 1}));
        const std::string rgb = RenderCamera(nullptr);
        ASSERT_EQ(rgb.size(), 64u * 32 * 3);
        EXPECT_LT(TestCountDifferingPixels(rgb, DxSoftBodyGlRaster(-1.5f, -0.4f, 0.6f, 0.7f), 2), 4u);
        ReleaseBody();
    }
}
