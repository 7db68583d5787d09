// A point light of the light buffer drawn as its screen quad by the
// surfaceless GL backend over fixed normal-and-specular and depth textures,
// against the expected picture. The world rows are the identity, so a
// pixel's world position is (u, v, depth); every normal faces -z, the depth
// is 0.1 and the specular 0. The light sits at (0.25, 0.5, 0) with far
// distance 0.3 in a black 64 x 32 target: an ellipse lit on the left.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxGlQuadTestUtil.h"
#include "Engine/Gr/Dx9/DxGlTestUtil.h"
#include "Engine/Gr/GrLightVol.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/TestPicture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The light buffer's screen rectangle (0, 0)-(1, 1), which the screen
// vertex shader takes to the clip square.
const DxGlQuadVertex kLightVolGlScreen[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 1},
                                             {1, 0, 0, 0xFFFFFFFF, 1, 1},
                                             {1, 1, 0, 0xFFFFFFFF, 1, 0},
                                             {0, 1, 0, 0xFFFFFFFF, 0, 0}};
constexpr uint64_t kLightVolGlLitScreen = 0x1331081;
constexpr uint32_t kLightVolGlNormal = 0x00808000;  // (0, 0, -1), no specular
constexpr uint8_t kLightVolGlDepthByte = 26;         // in red
constexpr float kLightVolGlLight[4] = {0.25f, 0.5f, 0, 0.3f};        // centre, far
constexpr float kLightVolGlColour[4] = {1, 0.5f, 0.25f, 1 / 0.3f};  // near 0

// 4 x 4 texels of ARGB 8888 (colour textures are compressed).
CIGrTexture* LightVolGlTexture(uint32_t argb) {
    std::vector<uint32_t> texels(16, argb);
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
    return GrTextureCreate(levels, GR_FORMAT_ARGB_8888, {4, 4}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

// The light at a pixel by the pack's formula: colour x N.L x the fade.
// Under Direct3D 9's rules pixel x's centre is half a pixel off the clip
// grid: its clip x is 2 x / 64 - 1, which the world rows take to x / 64.
float LightVolGlExpected(uint32_t x, uint32_t y, float channel) {
    const float n = (128.0f / 255) * 2 - 1;
    const float length = std::sqrt(2 * n * n + 1);
    const float p[3] = {float(x) / 64, float(y) / 32, kLightVolGlDepthByte / 255.0f};
    const float l[3] = {kLightVolGlLight[0] - p[0], kLightVolGlLight[1] - p[1], kLightVolGlLight[2] - p[2]};
    const float distance = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    const float facing = std::clamp((n * l[0] + n * l[1] - l[2]) / (length * distance), 0.0f, 1.0f);
    const float fade = std::clamp(1 - distance / kLightVolGlLight[3], 0.0f, 1.0f);
    return channel * facing * fade * 255;
}

class DxLightVolGlTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Clip x, y to u, v: a pixel's world position is (u, v, depth).
        const float clipToUv[4][4] = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        const uint32_t worldRows[4] = {0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569};
        for (uint32_t i = 0; i < 4; ++i)
            GrDevSetShaderConstant(worldRows[i], clipToUv[i]);
        const float texel[4] = {1.0f / kWidth, 1.0f / kHeight, 0, 0};
        const float specular[4] = {0, 1, 1.0f / 128, 128};
        const float eye[4] = {0.5f, 0.5f, -1, 0};
        const float highlight[4] = {1, 0, 0, 0};
        GrDevSetShaderConstant(0xB9198626, texel);
        GrDevSetShaderConstant(0x31F2C092, specular);
        GrDevSetShaderConstant(0x302EFDDD, eye);
        GrDevSetShaderConstant(0x30257303, highlight);
        GrDevSetShaderConstant(0xCB3C6756, kLightVolGlLight);
        GrDevSetShaderConstant(0xC10FAEB4, kLightVolGlColour);
        m_normalSpec = LightVolGlTexture(kLightVolGlNormal);
        m_depth = LightVolGlTexture(0xFF000000 | uint32_t(kLightVolGlDepthByte) << 16);
        m_white = LightVolGlTexture(0xFFFFFFFF);
        m_materials.Build({m_normalSpec, m_depth, nullptr, m_white});
    }
    void ReleaseResources() override {
        m_materials.Release();
        for (CIGrTexture* texture : {m_normalSpec, m_depth, m_white})
            GrTextureRelease(texture);
    }

    CIGrTexture* m_normalSpec = nullptr;
    CIGrTexture* m_depth = nullptr;
    CIGrTexture* m_white = nullptr;
    CGrLightVolMaterials m_materials;
};

TEST_F(DxLightVolGlTest, APointLightLightsAroundItsCentre) {
    ASSERT_TRUE(m_materials.IsBuilt());
    CIGrMaterial* point = m_materials.Get(GR_LIGHT_VOL_POINT);
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(point, &info);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0), D3D_OK);
    CIGrTexture* textures[2] = {m_normalSpec, m_depth};
    Transform transform;
    MathTransformIdentity(&transform);
    DxDdiGet()->DrawUi(info.shaderId, kLightVolGlLitScreen, GrCollageGet(2, textures), transform, kDxGlQuadFormat, 4,
                       kLightVolGlScreen, 6, kDxGlQuadIndices, 0);
    const std::string rgb = Rgb();
    EXPECT_TRUE(TestComparePicture(Picture("DxLightVolPoint"), kWidth, kHeight, rgb, 2, 4));
    // The centre, the ellipse's edges and beyond, from the formula.
    const uint32_t pixels[][2] = {{16, 16}, {8, 16}, {28, 12}, {16, 9}, {40, 16}, {60, 4}, {16, 2}};
    for (const auto& pixel : pixels) {
        const size_t at = (size_t(pixel[1]) * kWidth + pixel[0]) * 3;
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(uint8_t(rgb[at + k]), LightVolGlExpected(pixel[0], pixel[1], kLightVolGlColour[k]), 3)
                << pixel[0] << ", " << pixel[1] << " channel " << k;
    }
    EXPECT_GT(uint8_t(rgb[(size_t(16) * kWidth + 16) * 3]), 150);  // lit at the light
}

}  // namespace
