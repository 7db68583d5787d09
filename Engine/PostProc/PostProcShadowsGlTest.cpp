// The main shadow map on the surfaceless GL device: a quad facing the light
// is rendered into the map, and the map is drawn through its depth
// comparison into the scene surface and read back. The screen pass compares
// each texel's depth with the pixel's x (the texture coordinate's z), so
// the quad's picture turns from lit to shadowed where x passes its depth in
// the map; the cleared map (depth 1) is lit everywhere. The picture is
// worked out here from the light matrix the view answers.

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcTestUtil.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kShadowGlMap = 64;

class PostProcShadowsGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_DEVICE_CAPS, kPostTestCaps, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_VIDEO_MEMORY, kPostTestMemory, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, kWidth, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, kHeight, false);
        PostProcDetectCaps();
        PostProcStartup(nullptr);
        PostProcSetShadowSize(kShadowGlMap);
        m_material = GrBuildColorMaterial(0xFFFFFFFF, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    }
    void ReleaseResources() override {
        PostProcSetShadowSize(1024);  // the start-up size the tests after this one expect
        PostProcShutdown();
        for (CIGrModel* quad : m_quads)
            ReleaseSceneModel(quad);
        if (m_material)
            GrMaterialRelease(m_material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    // The map drawn through its comparison into the scene surface.
    std::string ComparedMap() {
        PostProcPass pass{};
        pass.destination = POST_SURFACE_SCENE;
        pass.row = 3;
        pass.pack = POST_PACK_COPY_POINT;
        pass.textureCount = 1;
        pass.textures[0] = PostProcGetRenderTarget(POST_SURFACE_SHADOW);
        pass.mesh = POST_MESH_QUAD;
        pass.keyLow = POST_COMBINE_NO_OPTIONS;
        const float texel[4] = {1.0f / kWidth, 1.0f / kHeight, 0, 0};
        GrDevSetShaderConstant(0xB9198626, texel);
        PostProcDrawPass(pass);
        std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {kWidth, kHeight}, texels.data()));
        PostProcRestoreBackBuffer();
        std::string rgb;
        for (const uint32_t t : texels)
            rgb += {char(t >> 16), char(t >> 8), char(t)};
        return rgb;
    }

    CIGrMaterial* m_material = nullptr;
    std::vector<CIGrModel*> m_quads;
};

// Two quads facing the light at two depths, one off to a corner, so that
// the map is neither centred nor symmetric, drawn into a rectangle of the
// map.
TEST_F(PostProcShadowsGlTest, TheQuadsLandInTheMapWhereTheLightMatrixPutsThem) {
    ASSERT_NE(PostProcGetRenderTarget(POST_SURFACE_SHADOW), nullptr) << std::hex << PostProcGetSupportedMask();
    struct Quad {
        float rect[4];
        float z;
    };
    const Quad quads[] = {{{-1, -1, 1, 1}, -0.5f}, {{1.5f, 1, 2.5f, 2.5f}, 1.5f}};
    for (const Quad& quad : quads) {
        m_quads.push_back(GrBuildQuadModel(quad.rect, 0, quad.z, m_material));
        ASSERT_NE(m_quads.back(), nullptr);
    }
    const float direction[3] = {0, 0, 1};
    // x0, y0, x1, y1 from the map's top left.
    const float rect[4] = {0.25f, 0, 1, 0.75f};
    float m[16];
    PostProcShadowView(direction, POST_SURFACE_SHADOW, POST_SURFACE_SHADOW, true, rect, 1, uint32_t(m_quads.size()),
                       m_quads.data(), m);
    GrDevFlush();
    const std::string got = ComparedMap();
    // Map coordinates: u = 0.5 x + 0.5, v = 0.5 - 0.5 y of the light's
    // clip position; the depth is row 2's.
    auto clip = [&](float x, float y, float z, int row) {
        return m[4 * row] * x + m[4 * row + 1] * y + m[4 * row + 2] * z + m[4 * row + 3];
    };
    std::string want;
    for (uint32_t row = 0; row < kHeight; ++row)
        for (uint32_t column = 0; column < kWidth; ++column) {
            const float u = ((float(column) + 0.5f) / kWidth - rect[0]) / (rect[2] - rect[0]);
            const float v = ((float(row) + 0.5f) / kHeight - rect[1]) / (rect[3] - rect[1]);
            float depth = 1;
            for (const Quad& q : quads) {
                const float ua = clip(q.rect[0], q.rect[1], q.z, 0) * 0.5f + 0.5f;
                const float ub = clip(q.rect[2], q.rect[3], q.z, 0) * 0.5f + 0.5f;
                const float va = 0.5f - clip(q.rect[0], q.rect[1], q.z, 1) * 0.5f;
                const float vb = 0.5f - clip(q.rect[2], q.rect[3], q.z, 1) * 0.5f;
                if (u > std::fmin(ua, ub) && u < std::fmax(ua, ub) && v > std::fmin(va, vb) && v < std::fmax(va, vb))
                    depth = std::fmin(depth, clip(0, 0, q.z, 2));
            }
            const bool lit = float(column) / kWidth <= depth;
            const char c = lit ? char(0xFF) : char(0);
            want += {c, c, c};
        }
    // The quads' edges may fall either way; their shadowed parts are 140
    // pixels.
    EXPECT_LE(TestCountDifferingPixels(got, want, 8), 16u);
    EXPECT_GT(TestCountDifferingPixels(got, std::string(got.size(), char(0xFF)), 8), 100u);
}

}  // namespace
