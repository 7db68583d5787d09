// Whole frames on the surfaceless GL backend: the front end's camera
// renders, shadow renders and debug modes run through the executor into
// the driver layer, against expected pictures. The scene is quads in the
// plane z = 0 (DxGlSceneTestUtil.h gives the view).

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPicture.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The pixel (x, y) of a picture of the test target.
uint32_t DxFrameGlPixel(const std::string& rgb, uint32_t x, uint32_t y) {
    const size_t at = (size_t(y) * 64 + x) * 3;
    return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
}

// Whether the pixel (x, y) is within 2 of the colour in each channel.
::testing::AssertionResult DxFrameGlNear(const std::string& rgb, uint32_t x, uint32_t y, uint32_t colour) {
    const uint32_t pixel = DxFrameGlPixel(rgb, x, y);
    for (uint32_t shift = 0; shift < 24; shift += 8)
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 2)
            return ::testing::AssertionFailure() << std::hex << "pixel " << pixel << " is not " << colour;
    return ::testing::AssertionSuccess();
}

class DxFrameGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_geoset = GrGeoCreate(4, DX_GL_SCENE_QUAD_FORMAT, DX_GL_SCENE_QUAD, 6, DX_GL_SCENE_QUAD_INDICES, GR_GEOSET_MEM_CATEGORY,
                               MEM_ARENA_DEFAULT);
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        for (CIGrModel* model : m_models) {
            GrModelSetScene(model, nullptr);
            GrModelRelease(model);
        }
        GrModelFlushFrees();
        for (CIGrAppDynaset* set : m_sets)
            set->DecRef();
        GrGeoRelease(m_geoset);
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
        ReleaseScene();
        GrDevSetDebugMode(0);
        ReleaseDeviceObjects();
    }

    CIGrTexture* Texture(uint32_t argb) {
        m_textures.push_back(GrBuildColorTexture(argb, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT));
        return m_textures.back();
    }
    CIGrMaterial* Keep(CIGrMaterial* material) {
        m_materials.push_back(material);
        return material;
    }
    CIGrMaterial* Opaque(uint32_t argb, uint32_t sortOrder = 1) {
        return Keep(GrMaterialCreateOpaque(Texture(argb), 0, sortOrder));
    }
    CIGrMaterial* Blended(uint32_t argb, uint32_t sortOrder) {
        return Keep(GrMaterialCreateFromTexture(Texture(argb), 0, 0, sortOrder));
    }
    // A model of the geometry in the scene, scaled, then moved to at.
    CIGrModel* Add(CIGrGeometry* geometry, CIGrMaterial* material, Vec3 at, Vec3 scale) {
        CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        EXPECT_NE(model, nullptr);
        GrTransScaleTranslate(GR_TRANSFORM_WORLD, scale, at);
        GrModelSetTransform(model, 0);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetScene(model, m_scene);
        m_models.push_back(model);
        return model;
    }
    CIGrModel* AddQuad(CIGrMaterial* material, Vec3 at, Vec3 scale) { return Add(m_geoset, material, at, scale); }
    // Opaque quads first (red geoset, green dynamic set), then the screen
    // copy that the reader (group 8) shows squeezed into its quad on the
    // right, a yellow decal over the red quad, a half-transparent white quad
    // over the green one and, over a second copy, a half-transparent blue
    // distortion band along the bottom.
    CIGrTexture* AddScene() {
        AddQuad(Opaque(0xFFFF0000), {-2, 0.3f, 0}, {1.4f, 1.4f, 1});
        AddDynamicQuad(Opaque(0xFF00FF00), {0, 0.3f, 0}, {1.4f, 1.4f, 1});
        AddQuad(Opaque(0xFFFFFF00, 7), {-2, 0.3f, -0.1f}, {0.6f, 0.6f, 1});
        AddQuad(Blended(0x80FFFFFF, 9), {0.4f, 0.3f, -0.2f}, {0.8f, 0.8f, 1});
        CIGrTexture* copy = GrTextureCreateRenderTargetRgb({kWidth, kHeight}, false);
        m_textures.push_back(copy);
        AddQuad(Keep(GrMaterialCreateOpaque(copy, 0, 8)), {2.1f, 0.3f, 0}, {1.6f, 1.4f, 1});
        AddQuad(Blended(0x800000FF, 14), {0, -1.1f, -0.3f}, {5.6f, 0.4f, 1});
        return copy;
    }
    // An application dynamic set holding the quad; its vertices are in
    // world space.
    CIGrModel* AddDynamicQuad(CIGrMaterial* material, Vec3 at, Vec3 scale) {
        DxGlSceneVertex quad[4];
        for (uint32_t i = 0; i < 4; ++i) {
            quad[i] = DX_GL_SCENE_QUAD[i];
            quad[i].x = at.x + scale.x * quad[i].x;
            quad[i].y = at.y + scale.y * quad[i].y;
            quad[i].z = at.z;
        }
        CIGrAppDynaset* set = GrAppDynasetCreate(DX_GL_SCENE_QUAD_FORMAT, 0);
        GrAppDynasetSetVertices(set, 4, {quad[0].x, quad[0].y, at.z, 1}, {quad[2].x, quad[2].y, at.z, 1}, quad);
        GrAppDynasetSetIndices(set, 6, DX_GL_SCENE_QUAD_INDICES);
        m_sets.push_back(set);
        return Add(set, material, {0, 0, 0}, {1, 1, 1});
    }
    CIGrGeoset* m_geoset = nullptr;
    std::vector<CIGrModel*> m_models;
    std::vector<CIGrAppDynaset*> m_sets;
    std::vector<CIGrMaterial*> m_materials;
    std::vector<CIGrTexture*> m_textures;
};

// A device that starts after another left a tint and a highlight behind:
// the start gives both their neutral values again.
class DxFrameGlUntintedTest : public DxFrameGlTest {
protected:
    void SetUp() override {
        const float left[4] = {0.25f, 0.25f, 0.25f, 1};
        GrDevSetShaderConstant(GR_MODEL_CONSTANT_SHADER_KEY, left);
        GrDevSetShaderConstant(GR_MATERIAL_CONSTANT_HIGHLIGHT, left);
        DxFrameGlTest::SetUp();
    }
};

// Models that set no tint draw in their texture's colour, and every
// constant their shaders read has a value.
TEST_F(DxFrameGlUntintedTest, AModelWithoutATintDrawsInItsOwnColour) {
    AddQuad(Opaque(0xFFFF0000), {-2, 0, 0}, {1, 1, 1});
    AddQuad(Blended(0xFF00FF00, 9), {2, 0, 0}, {1, 1, 1});
    CLogCatcher log;
    const std::string rgb = RenderCamera(nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    EXPECT_EQ(DxFrameGlPixel(rgb, 11, 16), 0xFF0000u);
    EXPECT_EQ(DxFrameGlPixel(rgb, 53, 16), 0x00FF00u);
}

// The reader shows the copy taken after the opaque pass: the red and green
// quads without the decal.
TEST_F(DxFrameGlTest, ASceneDrawsItsPassesInOrderWithScreenCopies) {
    const std::string rgb = RenderCamera(AddScene());
    EXPECT_EQ(DxFrameGlPixel(rgb, 1, 1), 0x000040u);         // background
    EXPECT_EQ(DxFrameGlPixel(rgb, 14, 10), 0xFF0000u);       // red, outside the decal
    EXPECT_EQ(DxFrameGlPixel(rgb, 10, 13), 0xFFFF00u);       // the decal
    EXPECT_EQ(DxFrameGlPixel(rgb, 28, 13), 0x00FF00u);       // green, left of the white quad
    EXPECT_NEAR(DxFrameGlPixel(rgb, 36, 13) >> 16, 0x80, 2);  // white at half over green
    EXPECT_NEAR(DxFrameGlPixel(rgb, 32, 29) & 0xFF, 0x9F, 3);  // blue at half over dark blue
    EXPECT_TRUE(TestComparePicture(Picture("DxFrameScene"), kWidth, kHeight, rgb, 2, 4));
}

// A model wholly outside the frustum is left out by the queue: the
// opaque batch draws the visible quad and the one that reaches into view.
// (A geoset's bound has half extents of at least 1, so the culled quad lies
// well outside.)
TEST_F(DxFrameGlTest, ModelsOutsideTheFrustumAreNotDrawn) {
    AddQuad(Opaque(0xFFFF0000), {-2, 0, 0}, {1, 1, 1});
    AddQuad(Opaque(0xFF00FF00), {6, 0, 0}, {1, 1, 1});
    AddQuad(Opaque(0xFFFFFFFF), {3, 0, 0}, {1, 1, 1});
    const std::string rgb = RenderCamera(nullptr);
    EXPECT_EQ(DxDrawGetStats().drawCalls, 2u);
    EXPECT_EQ(DxFrameGlPixel(rgb, 63, 16), 0xFFFFFFu);
    EXPECT_TRUE(TestComparePicture(Picture("DxFrameCulled"), kWidth, kHeight, rgb, 2, 4));
}

// The shadow camera renders the scene into a target, read back. Light
// direction (0, -0.6, 0.8): right (1, 0, 0), up (0, 0.8, 0.6). The view
// frustum's apex (0, 0, -3) and far corners (+-10, +-5, 7) span x in
// [-10, 10] and y in [-1.8, 8.2], so the red quad's centre (-2, 0.3, 0)
// falls on column (8 / 20) 64 = 25.6 and row (8.2 - 0.24) / 10 x 32 = 25.5,
// 4.5 pixels wide. Without a copy target the reader and the distortion
// draw nothing seen.
TEST_F(DxFrameGlTest, AShadowCameraDrawsTheFittedViewIntoItsTarget) {
    AddScene();
    CIGrTexture* map = GrTextureCreateRenderTargetRgb({kWidth, kHeight}, true);
    m_textures.push_back(map);
    CIGrCamera* shadow = GrCameraCreateWithFlags(0);
    GrCameraSetScene(shadow, m_scene);
    GrDevSetRenderTarget(map, true);
    const uint32_t black = 0;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
    Matrix matrix;
    float scale = 0;
    float fraction = 0;
    const uint32_t stamp =
        GrDevRenderShadow(m_camera, Vec3{0, -0.6f, 0.8f}, 0, 20, shadow, 0, &matrix, &scale, &fraction);
    EXPECT_NE(stamp, 0u);
    EXPECT_EQ(fraction, 1.0f);
    std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
    EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {kWidth, kHeight}, texels.data()));
    GrDevSetRenderTarget(nullptr, true);
    shadow->DecRef();
    std::string rgb;
    for (uint32_t texel : texels)
        rgb += {char(texel >> 16), char(texel >> 8), char(texel)};
    EXPECT_EQ(DxFrameGlPixel(rgb, 0, 0), 0u);
    EXPECT_EQ(DxFrameGlPixel(rgb, 24, 24), 0xFF0000u);
    EXPECT_EQ(DxFrameGlPixel(rgb, 25, 25), 0xFFFF00u);
    EXPECT_EQ(DxFrameGlPixel(rgb, 23, 25), 0u);
    EXPECT_TRUE(TestComparePicture(Picture("DxFrameShadow"), kWidth, kHeight, rgb, 2, 4));
}

// Each debug mode over the scene, with one pixel each worked out by hand:
// overdraw adds (0x20, 0x10, 0) a layer over the clear's 0x000080, so the
// decal over the red quad (10, 13) is 0x402080; the untextured grey 0.75 is
// shaded by |eye . normal|, nearly 1 at (28, 13) on the green quad (a
// dynamic set): 0xBFBFBF less a little; there the categories draw dynamic
// sets flat green and the model colour (white) flat. Modes 7 to 10 draw
// alike: one picture.
TEST_F(DxFrameGlTest, DebugModesDrawTheSceneTheirWay) {
    CIGrTexture* copy = AddScene();
    struct Case {
        uint32_t mode;
        const char* picture;
        uint32_t x, y, colour;
    };
    const Case cases[] = {
        {2, "DxFrameDebugOverdraw", 10, 13, 0x402080},      {3, "DxFrameDebugOverdrawWire", 1, 1, 0x000080},
        {4, "DxFrameDebugUntextured", 28, 13, 0xBEBEBE},    {5, "DxFrameDebugCategories", 28, 13, 0x00FF00},
        {6, "DxFrameDebugTexelDensity", 1, 1, 0x000040},    {7, "DxFrameDebugModelColour", 28, 13, 0xFFFFFF},
        {8, "DxFrameDebugModelColour", 28, 13, 0xFFFFFF},   {9, "DxFrameDebugModelColour", 28, 13, 0xFFFFFF},
        {10, "DxFrameDebugModelColour", 28, 13, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        GrDevSetDebugMode(c.mode);
        const std::string rgb = RenderCamera(copy);
        EXPECT_TRUE(DxFrameGlNear(rgb, c.x, c.y, c.colour)) << c.mode;
        EXPECT_TRUE(TestComparePicture(Picture(c.picture), kWidth, kHeight, rgb, 2, 4)) << c.mode;
    }
}

// Debug model shapes: lines, a box, a sphere, a cone, a grid and a
// triangle, drawn as one model of the scene.
TEST_F(DxFrameGlTest, DebugModelShapesDraw) {
    IGrDebugModel* shapes = GrDebugModelCreate();
    shapes->SetScene(m_scene);
    shapes->DrawLine({-2.9f, -1.4f, 0}, {2.9f, 1.4f, 0}, 0xFFFFFFFF);
    shapes->DrawBox({-2.6f, 0.2f, -0.3f}, {-1.6f, 1.2f, 0.3f}, 0xFFFF0000, nullptr);
    shapes->DrawSphere({0, 0.6f, 0}, 0.6f, 0xFF00FF00, 6);
    shapes->DrawCone({2, 1.2f, 0}, 0.5f, 0xFFFFFF00, 8, nullptr);
    shapes->DrawGrid({-1.5f, -0.9f, 0}, 0.8f, 1.6f, 2, 4, 0xFF00FFFF, nullptr);
    shapes->DrawTriangle({1, -1.3f, 0}, {1.8f, -0.2f, 0}, {2.6f, -1.3f, 0}, 0xFFFF00FF);
    shapes->Update();
    const std::string rgb = RenderCamera(nullptr);
    shapes->Release();
    EXPECT_EQ(DxFrameGlPixel(rgb, 1, 31), 0xFFFFFFu);   // the line's lower end
    EXPECT_EQ(DxFrameGlPixel(rgb, 52, 26), 0xFF00FFu);  // inside the triangle
    EXPECT_TRUE(TestComparePicture(Picture("DxFrameDebugShapes"), kWidth, kHeight, rgb, 2, 4));
}

}  // namespace
