// The 2D renderer on the surfaceless GL backend against an expected
// picture: quads of two materials and a clipped text.

#include "Engine/Gr/Dx9/DxGlTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFontTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrRender2dInt.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/TestPicture.h"

namespace {

class GrRender2dGlTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_front.Driver().m_ddi = DxDdiGet();
        const float white[4] = {1, 1, 1, 1};
        DxConstSetPixelRegister(&m_context, 0, white);  // the material colour
        m_orange = GrBuildColorTexture(0x80FF8000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        m_green = GrBuildColorTexture(0xFF00C000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        m_blended = GrMaterialCreateFromTexture(m_orange, 0, 0, 0);
        m_opaque = GrMaterialCreateOpaque(m_green, 0, 0);
        m_renderer = GrRender2dCreate();
    }
    void ReleaseResources() override {
        m_renderer->Release();
        GrMaterialRelease(m_blended);
        GrMaterialRelease(m_opaque);
        GrTextureRelease(m_orange);
        GrTextureRelease(m_green);
        m_front.Driver().m_ddi = nullptr;
    }

    CIGrTexture* m_orange = nullptr;
    CIGrTexture* m_green = nullptr;
    CIGrMaterial* m_blended = nullptr;
    CIGrMaterial* m_opaque = nullptr;
    IGrRender2d* m_renderer = nullptr;
};

// Two blended orange quads over blue on the left, an opaque green one on
// the right, and three boxes of text in white along the bottom, the third
// cut by the clip rectangle.
TEST_F(GrRender2dGlTest, QuadsOfTwoMaterialsAndClippedText) {
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1, 0), D3D_OK);
    CIGrFont* font = GrFontCreate(false, 16, 16);
    const std::vector<uint8_t> boxes = GrFontTestBoxes(3, 0, 6, 16);
    ASSERT_TRUE(GrFontAddMemoryRange(font, u'a', boxes.data(), uint32_t(boxes.size())));
    // A quarter of the target high (y grows upwards from the origin); the
    // clip ends in the middle of the third box.
    const uint32_t text = m_renderer->CreateText(font, u"abc", 0, 0xFFFFFFFF, {0.5f, {0.0f, -1.0f, 0.45f, 1.0f}, 3});
    GrFontRelease(font);
    Matrix identity;
    MathMatrixIdentity(&identity);
    Transform position;
    MathTransformIdentity(&position);
    m_renderer->Begin(&identity, &identity);
    m_renderer->SetMaterial(m_blended, 0x2CC22, 0);
    m_renderer->DrawQuad(-0.9f, 0.1f, -0.5f, 0.9f, position, 0, nullptr);
    m_renderer->DrawQuad(-0.4f, 0.1f, 0.0f, 0.9f, position, 0, nullptr);
    m_renderer->SetMaterial(m_opaque, 0x2CC22, 0);
    m_renderer->DrawQuad(0.2f, 0.1f, 0.9f, 0.9f, position, 0, nullptr);
    m_renderer->SetMaterial(m_blended, 0x2CC22, 0);
    m_renderer->DrawText(text, -0.9f, -0.9f);
    m_renderer->Flush();
    EXPECT_TRUE(TestComparePicture(Picture("GrRender2dQuadsText"), kWidth, kHeight, Rgb(), 2, 4));
    m_renderer->DestroyText(text);
}

}  // namespace
