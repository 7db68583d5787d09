// Models drawn through the reflection surface and blended over a slot at an
// opacity, on the surfaceless GL device: a red quad over a known
// background gives background + (red - background) x opacity inside the
// quad and leaves the background everywhere else, plain and lit alike
// (the light buffer's passes run first; the colour material does not read
// the light surface).

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/PostProc/PostProcGlTestUtil.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kModelsGlQuadColour = 0xFFFF0000;

class PostProcModelsGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(PostProcGlStart(kWidth, kHeight));
        m_material = GrBuildColorMaterial(kModelsGlQuadColour, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        const float rect[4] = {-1, -1, 1, 1};
        m_quad = GrBuildQuadModel(rect, 0, 0, m_material);
    }
    void ReleaseResources() override {
        PostProcShutdown();
        ReleaseSceneModel(m_quad);
        if (m_material)
            GrMaterialRelease(m_material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    // The scene surface as bytes, red, green, blue a pixel.
    static std::string SceneRgb() {
        const SPostTestPicture picture = PostProcGlReadSlot(POST_SURFACE_SCENE);
        std::string rgb;
        for (const PostTestVec& c : picture.texels)
            rgb += {char(PostProcGlByte(c[0])), char(PostProcGlByte(c[1])), char(PostProcGlByte(c[2]))};
        return rgb;
    }

    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_quad = nullptr;
};

uint32_t ModelsGlMix(uint32_t under, uint32_t over, float weight) {
    uint32_t mixed = 0xFF000000;
    for (const int shift : {16, 8, 0}) {
        const float a = float((under >> shift) & 0xFF);
        const float b = float((over >> shift) & 0xFF);
        mixed |= uint32_t(std::lround(a + (b - a) * weight)) << shift;
    }
    return mixed;
}

// Pixels of the picture that are like neither of the two, within 3 a
// channel.
uint32_t ModelsGlCountUnlike(const std::string& got, const std::string& a, const std::string& b) {
    const auto like = [&got](const std::string& want, size_t at) {
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(uint8_t(got[at + k])) - int(uint8_t(want[at + k]))) > 3)
                return false;
        return true;
    };
    uint32_t unlike = 0;
    for (size_t at = 0; at + 2 < got.size(); at += 3)
        unlike += !like(a, at) && !like(b, at);
    return unlike;
}

TEST_F(PostProcModelsGlTest, TheModelsBlendOverTheDestinationAtTheOpacity) {
    ASSERT_NE(m_quad, nullptr);
    const SPostTestPicture background{int(kWidth), int(kHeight),
                                      std::vector<PostTestVec>(size_t(kWidth) * kHeight, {0, 0, 0.25f, 1})};
    const struct {
        float opacity;
        bool lit;
        float weight;
    } cases[] = {{0.5f, false, 0.5f}, {0.5f, true, 0.5f}, {0.25f, false, 0.25f},
                 {1, false, 1},       {0, false, 0},      {1.5f, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << (c.lit ? " lit" : " plain"));
        PostProcGlPut(POST_SURFACE_SCENE, background);
        // Lit: the light buffer on, so that its passes run first.
        PostProcEnable(c.lit ? POST_FLAG_LIGHT_BUFFER : 0u);
        PostProcSetActiveMask(c.lit ? POST_FLAG_LIGHT_BUFFER : 0u);
        PostProcDrawModelsBlended(m_camera, 1, &m_quad, c.opacity, c.lit, POST_SURFACE_SCENE);
        GrDevFlush();
        const uint32_t inside = ModelsGlMix(DX_GL_SCENE_BACKGROUND, kModelsGlQuadColour, c.weight);
        // The quad's edges may fall either way: every pixel is as in the
        // quad shrunk or grown by a pixel.
        const float pixel = 6.0f / kWidth;
        const std::string shrunk = RectanglePicture(-1 + pixel, 1 - pixel, -1 + pixel, 1 - pixel, inside);
        const std::string grown = RectanglePicture(-1 - pixel, 1 + pixel, -1 - pixel, 1 + pixel, inside);
        EXPECT_EQ(ModelsGlCountUnlike(SceneRgb(), shrunk, grown), 0u);
    }
}

}  // namespace
