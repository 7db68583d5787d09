// UI quads drawn through the immediate interface with materials of the
// built-in packs, by the surfaceless GL backend, against expected pictures.
// The quad covers the middle of a blue 64 x 32 target; its texture is
// orange at half alpha unless a case names another, its vertices green, the
// material colour (0.5, 1, 1), the tint white, the frustum's near and far 1
// and 4 and the stencil flags 0x40.

#include "Engine/Gr/Dx9/DxGlQuadTestUtil.h"
#include "Engine/Gr/Dx9/DxGlTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxUi.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

// The quad with texture coordinates from -0.5 to 1.5.
const DxGlQuadVertex kUiGlWideQuad[4] = {{-0.5f, -0.5f, 0.5f, 0xFF00FF00, -0.5f, 1.5f},
                                         {0.5f, -0.5f, 0.5f, 0xFF00FF00, 1.5f, 1.5f},
                                         {0.5f, 0.5f, 0.5f, 0xFF00FF00, 1.5f, -0.5f},
                                         {-0.5f, 0.5f, 0.5f, 0xFF00FF00, -0.5f, -0.5f}};
constexpr uint32_t kUiGlTint = 0x30463360;
constexpr uint32_t kUiGlFill = 0x31F2C092;
constexpr uint32_t kUiGlHalfDim = 4;  // texels of each half of a two-colour texture

enum EDxUiGlTexture : uint32_t {
    DX_UI_GL_ORANGE,
    DX_UI_GL_CUT,        // left half white at alpha 0 (below the alpha test's reference), right half orange
    DX_UI_GL_RED_WHITE,  // left half red, right half white
    DX_UI_GL_TEXTURES,
};

// A square texture of one level, its left half left and its right half right.
CIGrTexture* DxUiGlTwoColourTexture(uint32_t left, uint32_t right) {
    std::vector<uint32_t> texels(size_t(4) * kUiGlHalfDim * kUiGlHalfDim);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = i % (2 * kUiGlHalfDim) < kUiGlHalfDim ? left : right;
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
    return GrTextureCreate(levels, GR_FORMAT_ARGB_8888, {2 * kUiGlHalfDim, 2 * kUiGlHalfDim}, 1,
                           GR_TEXTURE_DISABLE_MIP_MAPPING, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

class DxUiGlTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const float green[4] = {0, 1, 0, 1};
        const float material[4] = {0.5f, 1, 1, 1};
        DxSetGlobalConstant(kUiGlFill, green);
        const float frustum[4] = {1.0f / kWidth, 1.0f / kHeight, 1, 4};
        const float stencil[4] = {0x40 / 255.0f, 0, 0, 0};
        // The material colour, target and frustum and stencil flags the 2D renderer sets.
        DxConstSetPixelRegister(&m_context, 0, material);
        DxConstSetPixelRegister(&m_context, 1, frustum);
        DxConstSetPixelRegister(&m_context, 2, stencil);
        m_textures[DX_UI_GL_ORANGE] = GrBuildColorTexture(0x80FF8000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        m_textures[DX_UI_GL_CUT] = DxUiGlTwoColourTexture(0x00FFFFFF, 0xFFFF8000);
        m_textures[DX_UI_GL_RED_WHITE] = DxUiGlTwoColourTexture(0xFFFF0000, 0xFFFFFFFF);
    }
    void ReleaseResources() override {
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
    }

    // Clears to blue (of alpha clear's top byte) and draws the quad with the
    // material's effect and texture.
    void Draw(CIGrMaterial* material, uint64_t token, CIGrTexture* texture, const DxGlQuadVertex* quad,
              D3DCOLOR clear = 0xFF0000FF) {
        m_materials.push_back(material);
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(material, &info);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1, 0), D3D_OK);
        Transform transform;
        MathTransformIdentity(&transform);
        DxDdiGet()->DrawUi(info.shaderId, token, GrCollageGet(1, &texture), transform, kDxGlQuadFormat, 4, quad, 6,
                           kDxGlQuadIndices, 0);
    }
    // Pixels whose alpha differs from inside's within the quad (its middle,
    // clear of its edges) or from outside's away from it.
    uint32_t AlphaMisses(uint8_t inside, uint8_t outside) {
        DxDevEndScene(&m_context);
        const std::vector<uint8_t> bytes = ReadBack(BackBuffer().get());
        uint32_t misses = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint8_t alpha = bytes[(size_t(y) * kWidth + x) * 4 + 3];
                const bool in = x >= 18 && x < 46 && y >= 10 && y < 22;
                const bool out = x < 14 || x >= 50 || y < 6 || y >= 26;
                misses += (in && alpha != inside) || (out && alpha != outside);
            }
        return misses;
    }
    CIGrTexture* m_textures[DX_UI_GL_TEXTURES] = {};
    std::vector<CIGrMaterial*> m_materials;
};

// Blended: orange at half alpha over blue, shaded by the effect. The texGen
// packs multiply by the green vertices, the wireframe packs draw the edges
// (the shared diagonal twice), the opaque pack writes without blending. The
// depth effects write (0.4, 0, 0), the linear depth of z 0.5, and the depth
// and stencil effects (0.5, 0.25, 0) unblended. The cut texture's left half
// is left out; the wide coordinates repeat the red and white halves, or
// clamped stretch them. On a UI quad, which has no normals, the rim effect
// adds the whole highlight, as the highlighted items do: it has no picture.
TEST_F(DxUiGlTest, BuiltInPacksDrawTheirEffects) {
    struct Case {
        bool opaque;
        uint32_t packFlags;
        uint64_t token;
        const char* picture;
        EDxUiGlTexture texture = DX_UI_GL_ORANGE;
        const DxGlQuadVertex* quad = kDxGlQuad;
    };
    const Case cases[] = {
        {false, 0, 0x2CC22, "DxUiPlain"},
        {false, 0, 0x1081, "DxUiPlainSilhouette"},
        {false, 0, 0x471582, "DxUiPlainTint"},
        {false, 0, 0x18011ED, "DxUiPlainGrey"},
        {false, 0, 0x0051C59061370654, "DxUiPlainTranslucent"},
        {false, GR_MATERIAL_PACK_CLAMP, 0x2CC22, "DxUiClamp"},
        {false, GR_MATERIAL_PACK_TEXGEN, 0x2CC22, "DxUiTexGen"},
        {false, GR_MATERIAL_PACK_WIREFRAME, 0x2CC22, "DxUiWire"},
        {false, GR_MATERIAL_PACK_WIREFRAME | GR_MATERIAL_PACK_TEXGEN, 0x2CC22, "DxUiWireTexGen"},
        {true, 0, 0x2CC22, "DxUiOpaque"},
        {true, 0, 0x1081, "DxUiOpaqueMaterial"},
        {true, 0, 0x0051C59061370654, "DxUiOpaqueTranslucent"},
        {true, 0, 0x005DE40A268A40A4, "DxUiOpaqueFill"},
        {false, 0, 0x0052B0A55E8A40A4, "DxUiPlainDepth"},
        {false, 0, 0x00000C29608A40A4, "DxUiPlainDepthStencil"},
        {true, 0, 0x0052B0A55E8A40A4, "DxUiOpaqueDepth"},
        {true, 0, 0x00000C29608A40A4, "DxUiOpaqueDepthStencil"},
        {false, 0, 0x2CC22, "DxUiPlainAlphaTest", DX_UI_GL_CUT},
        {false, 0, 0x2CC22, "DxUiPlainWide", DX_UI_GL_RED_WHITE, kUiGlWideQuad},
        {false, GR_MATERIAL_PACK_CLAMP, 0x2CC22, "DxUiClampWide", DX_UI_GL_RED_WHITE, kUiGlWideQuad},
    };
    for (const Case& c : cases) {
        CIGrTexture* texture = m_textures[c.texture];
        Draw(c.opaque ? GrMaterialCreateOpaque(texture, 0, 0)
                      : GrMaterialCreateFromTexture(texture, c.packFlags, 0, 0),
             c.token, texture, c.quad);
        EXPECT_TRUE(TestComparePicture(Picture(c.picture), kWidth, kHeight, Rgb(), 2, 4)) << c.picture;
    }
}

// The tint effect of both packs under the tints (0, 0, 0, 0), (0.25, 0.5,
// 0.75, 1) and (0.25, 0.5, 0.75, 0.5): the texture times the tint at the
// strength of its alpha, so the first changes nothing. Blended: orange at
// half alpha over blue; opaque: orange. The quad's pixels of the white
// tint's picture in the colour.
TEST_F(DxUiGlTest, TheTintEffectTakesTheTintAtItsStrength) {
    const float tints[3][4] = {{0, 0, 0, 0}, {0.25f, 0.5f, 0.75f, 1}, {0.25f, 0.5f, 0.75f, 0.5f}};
    const struct {
        bool opaque;
        uint32_t colours[3];  // 0xFF8000 times (1, 1, 1), (0.25, 0.5, 0.75), (0.625, 0.75, 0.875)
    } cases[] = {
        {false, {0x80407F, 0x20207F, 0x50307F}},
        {true, {0xFF8000, 0x404000, 0x9F6000}},
    };
    CIGrTexture* texture = m_textures[DX_UI_GL_ORANGE];
    for (const auto& c : cases) {
        CIGrMaterial* material =
            c.opaque ? GrMaterialCreateOpaque(texture, 0, 0) : GrMaterialCreateFromTexture(texture, 0, 0, 0);
        Draw(material, 0x471582, texture, kDxGlQuad);  // the fixture releases once a draw
        const std::string white = Rgb();
        for (uint32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << (c.opaque ? "opaque" : "blended") << ", tint alpha " << tints[i][3]);
            DxSetGlobalConstant(kUiGlTint, tints[i]);
            GrMaterialAddRef(material);
            Draw(material, 0x471582, texture, kDxGlQuad);
            EXPECT_EQ(TestCountDifferingPixels(Rgb(), TestRecolouredPicture(white, 0x0000FF, c.colours[i]), 2), 0u);
        }
        const float one[4] = {1, 1, 1, 1};
        DxSetGlobalConstant(kUiGlTint, one);
    }
}

// The destination alpha a UI draw leaves on a target cleared to alpha 0x40:
// the blended packs' passes write no alpha, so the target's stays whatever
// the texture's (half) alpha; the opaque pack writes its alpha 1. The cases
// alternate, so a draw after one of the other kind must send its colour
// writes again.
TEST_F(DxUiGlTest, BlendedPacksKeepTheTargetsAlphaAndTheOpaquePackWritesIt) {
    const struct {
        bool opaque;
        uint64_t token;
        uint8_t alpha;
    } cases[] = {
        {false, 0x2CC22, 0x40},
        {true, 0x2CC22, 0xFF},
        {false, 0x471582, 0x40},
        {true, 0x1081, 0xFF},
        {false, 0x0051C59061370654, 0x40},
        {true, 0x471582, 0xFF},
    };
    CIGrTexture* texture = m_textures[DX_UI_GL_ORANGE];
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.opaque ? "opaque " : "blended ") << std::hex << c.token);
        Draw(c.opaque ? GrMaterialCreateOpaque(texture, 0, 0) : GrMaterialCreateFromTexture(texture, 0, 0, 0),
             c.token, texture, kDxGlQuad, 0x400000FF);
        EXPECT_EQ(AlphaMisses(c.alpha, 0x40), 0u);
    }
}

}  // namespace
