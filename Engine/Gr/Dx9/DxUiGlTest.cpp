// UI quads drawn through the immediate interface with materials of the
// built-in packs, by the surfaceless GL backend, against expected pictures.
// The quad covers the middle of a blue 64 x 32 target; its texture is
// orange at half alpha, its vertices green, the material colour (0.5, 1, 1)
// and the tint white.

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

struct DxUiGlVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
const DxUiGlVertex kUiGlQuad[4] = {{-0.5f, -0.5f, 0.5f, 0xFF00FF00, 0, 1},
                                   {0.5f, -0.5f, 0.5f, 0xFF00FF00, 1, 1},
                                   {0.5f, 0.5f, 0.5f, 0xFF00FF00, 1, 0},
                                   {-0.5f, 0.5f, 0.5f, 0xFF00FF00, 0, 0}};
const uint16_t kUiGlIndices[6] = {0, 2, 1, 0, 3, 2};  // clockwise on the screen
constexpr uint32_t kUiGlFormat = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
constexpr uint32_t kUiGlTint = 0x30463360;
constexpr uint32_t kUiGlFill = 0x31F2C092;

class DxUiGlTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Matrix identity;
        MathMatrixIdentity(&identity);
        DxDdiGet()->SetUiTransform(identity, identity);
        const float white[4] = {1, 1, 1, 1};
        const float green[4] = {0, 1, 0, 1};
        const float material[4] = {0.5f, 1, 1, 1};
        DxSetGlobalConstant(kUiGlTint, white);
        DxSetGlobalConstant(kUiGlFill, green);
        DxConstSetPixelRegister(&m_context, 0, material);  // the material colour the 2D renderer sets
        m_texture = GrBuildColorTexture(0x80FF8000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    }
    void ReleaseResources() override {
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        GrTextureRelease(m_texture);
    }

    // Clears to blue and draws the quad with the material's effect.
    void Draw(CIGrMaterial* material, uint64_t token) {
        m_materials.push_back(material);
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(material, &info);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1, 0), D3D_OK);
        Transform transform;
        MathTransformIdentity(&transform);
        DxDdiGet()->DrawUi(info.shaderId, token, GrCollageGet(1, &m_texture), transform, kUiGlFormat, 4, kUiGlQuad, 6,
                           kUiGlIndices, 0);
    }
    CIGrTexture* m_texture = nullptr;
    std::vector<CIGrMaterial*> m_materials;
};

// Blended: orange at half alpha over blue, shaded by the effect. The texGen
// packs multiply by the green vertices, the wireframe packs draw the edges
// (the shared diagonal twice), the opaque pack writes without blending.
TEST_F(DxUiGlTest, BuiltInPacksDrawTheirEffects) {
    struct Case {
        bool opaque;
        uint32_t packFlags;
        uint64_t token;
        const char* picture;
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
    };
    for (const Case& c : cases) {
        Draw(c.opaque ? GrMaterialCreateOpaque(m_texture, 0, 0)
                      : GrMaterialCreateFromTexture(m_texture, c.packFlags, 0, 0),
             c.token);
        EXPECT_TRUE(TestComparePicture(Picture(c.picture), kWidth, kHeight, Rgb(), 2, 4)) << c.picture;
    }
}

}  // namespace
