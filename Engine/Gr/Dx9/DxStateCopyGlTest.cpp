// The depth copy on the surfaceless GL backend: a scene of known depths in
// an INTZ depth texture becomes linear depth through the built-in pair.

#include "Engine/Gr/Dx9/DxGlTestUtil.h"
#include "Engine/Gr/Dx9/DxStateTestUtil.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kCopyGlNear = 1;
constexpr float kCopyGlFar = 4;
constexpr uint32_t kCopyGlBand = 16;  // the top half: bands of depth 0, 0.25, 0.5 and 0.75

struct DxCopyGlVertex {
    float x, y, z;
    uint32_t color;
};
// The bottom half, its depth rising from 0 on the left to 1 on the right;
// clockwise on the screen.
const DxCopyGlVertex kCopyGlSlope[6] = {{-1, -1, 0, 0xFFFFFFFF}, {-1, 0, 0, 0xFFFFFFFF}, {1, 0, 1, 0xFFFFFFFF},
                                        {-1, -1, 0, 0xFFFFFFFF}, {1, 0, 1, 0xFFFFFFFF},  {1, -1, 1, 0xFFFFFFFF}};

float DxCopyGlLinear(float depth) {
    return kCopyGlNear / (kCopyGlFar - depth * (kCopyGlFar - kCopyGlNear));
}

class DxStateCopyGlTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_textures = std::make_unique<CDxStateTestResources>(&m_context, DxShaderSetLinearDepthMode);
        DxStateSetResources(m_textures.get());
    }
    void ReleaseResources() override {
        DxStateSetResources(nullptr);
        m_textures.reset();
    }

    // The device surface of a texture of the test; the caller releases it.
    IDirect3DSurface9* Surface(int32_t id) {
        DxStateSurface surface{};
        EXPECT_EQ(DxTextureGetSurface(&m_context, DxTextureOf(m_textures->Device(id)), false, false, &surface),
                  GR_RESULT_OK);
        return surface.surface;
    }

    // Depth 1 everywhere, the bands cleared over the top half and the slope
    // drawn by the colour pair over the bottom half.
    void DrawScene(IDirect3DSurface9* depth) {
        ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0), D3D_OK);
        for (uint32_t band = 0; band < 4; ++band) {
            const D3DRECT rect = {int32_t(band * kCopyGlBand), 0, int32_t((band + 1) * kCopyGlBand),
                                  int32_t(kHeight / 2)};
            ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0, float(band) / 4, 0), D3D_OK);
        }
        ASSERT_EQ(DxDevBeginScene(&m_context), GR_RESULT_OK);
        DxShaderSetColorMode(&m_context);
        for (uint32_t row = 0; row < 4; ++row) {
            float identity[4] = {};
            identity[row] = 1;
            DxMirrorSetVertexConstant(&m_context, row, identity);
        }
        ASSERT_TRUE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION | DX_FVF_DIFFUSE));
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kCopyGlSlope, sizeof(kCopyGlSlope[0])), D3D_OK);
        DxDevEndScene(&m_context);
    }

    std::unique_ptr<CDxStateTestResources> m_textures;
};

// Red is the linear depth c0.z / (c0.w - d (c0.w - c0.z)) of the depth d
// under each pixel.
TEST_F(DxStateCopyGlTest, AnIntzDepthTextureBecomesLinearDepth) {
    ASSERT_EQ(DxTextureGetDepthFormat(), D3DFMT_INTZ);
    const int32_t depth = m_textures->AddDepth(kWidth, kHeight);
    const int32_t linear = m_textures->Add(GR_FORMAT_R_32F, D3DUSAGE_RENDERTARGET, kWidth, kHeight);
    TD3d9GlTestRef<IDirect3DSurface9> depthSurface(Surface(depth));
    TD3d9GlTestRef<IDirect3DSurface9> linearSurface(Surface(linear));
    ASSERT_TRUE(depthSurface && linearSurface);
    ASSERT_NO_FATAL_FAILURE(DrawScene(depthSurface.get()));

    const GrCmdCopyDepth cmd = {{uint32_t(sizeof(GrCmdCopyDepth)), GR_CMD_COPY_DEPTH}, 0, depth, linear,
                                {kCopyGlNear, kCopyGlFar}};
    ASSERT_EQ(DxStateCopyDepth(&m_context, cmd), GR_RESULT_OK);
    const std::vector<uint8_t> bytes = ReadBack(linearSurface.get());
    ASSERT_EQ(bytes.size(), size_t(kWidth) * kHeight * sizeof(float));
    std::vector<float> values(size_t(kWidth) * kHeight);
    memcpy(values.data(), bytes.data(), bytes.size());
    const auto at = [&values](uint32_t x, uint32_t y) { return values[size_t(y) * kWidth + x]; };

    // The bands, the middle of their rows.
    for (uint32_t band = 0; band < 4; ++band)
        for (uint32_t x : {band * kCopyGlBand + 1, band * kCopyGlBand + kCopyGlBand / 2})
            EXPECT_NEAR(at(x, kHeight / 4), DxCopyGlLinear(float(band) / 4), 2e-3f) << band << " " << x;
    // The slope's depth at the pixel centre, within half a pixel's rise.
    for (uint32_t x : {4u, 31u, 60u}) {
        const float d = (float(x) + 0.5f) / float(kWidth);
        EXPECT_NEAR(at(x, kHeight * 3 / 4), DxCopyGlLinear(d), DxCopyGlLinear(d + 0.5f / kWidth) - DxCopyGlLinear(d))
            << x;
    }

    // Shapes whose top edge lies on pixel centres take that row: the copy
    // starts at row 0 and the slope at row 16.
    std::string rgb;
    for (float value : values) {
        rgb += char(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255));
        rgb += std::string(2, '\0');
    }
    EXPECT_TRUE(TestComparePicture(Picture("DxLinearDepth"), kWidth, kHeight, rgb, 2, 4));
}

}  // namespace
