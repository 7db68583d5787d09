#include "Engine/Gr/GrRender2dInt.h"

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/GrFontTestUtil.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The device makes the materials' textures; the draws then go to a
// recording driver layer.
class GrRender2dTest : public CGrMaterialTest {
protected:
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            return;
        m_red = Keep(GrMaterialCreateFromTexture(CGrMaterialTest::m_red, 0, 0, 0));
        m_blue = Keep(GrMaterialCreateFromTexture(CGrMaterialTest::m_blue, 0, 0, 0));
        m_driver = std::make_unique<CGrTestDriver>();
        m_driver->m_ddi = &m_ddi;
        m_renderer = GrRender2dCreate();
        MathTransformIdentity(&m_identity);
        const Matrix view = {};
        m_renderer->Begin(&view, &view);
        m_ddi.m_rows.clear();
    }
    void TearDown() override {
        if (m_device) {
            m_renderer->Release();
            m_driver.reset();
            DdiSetDriver(DxDevDriver());
            for (CIGrMaterial* material : m_kept)
                GrMaterialRelease(material);
        }
        CGrMaterialTest::TearDown();
    }
    CIGrMaterial* Keep(CIGrMaterial* material) {
        m_kept.push_back(material);
        return material;
    }
    void Quad(float x0 = 0.0f, float y0 = 0.0f, float x1 = 1.0f, float y1 = 1.0f) {
        m_renderer->DrawQuad(x0, y0, x1, y1, m_identity, 0, nullptr);
    }
    const GrRender2dVertex* Vertices(size_t draw) const {
        return reinterpret_cast<const GrRender2dVertex*>(m_ddi.m_uiDraws.at(draw).vertices.data());
    }

    std::unique_ptr<CGrTestDriver> m_driver;
    CGrTestDdi m_ddi;
    IGrRender2d* m_renderer = nullptr;
    CIGrMaterial* m_red = nullptr;
    CIGrMaterial* m_blue = nullptr;
    Transform m_identity;
    std::vector<CIGrMaterial*> m_kept;
};

// Quads of one material go out as one call of all their vertices; a
// material change between two quads draws the first as the second is added.
TEST_F(GrRender2dTest, OneCallPerMaterial) {
    m_renderer->SetMaterial(m_red, 7, 1);
    Quad();
    Quad(2.0f, 2.0f, 3.0f, 3.0f);
    EXPECT_TRUE(m_ddi.m_uiDraws.empty());
    m_renderer->SetMaterial(m_blue, 0x2CC22, 0);
    EXPECT_TRUE(m_ddi.m_uiDraws.empty());
    Quad();
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 1u);
    const GrTestUiDraw& first = m_ddi.m_uiDraws[0];
    EXPECT_EQ(first.materialKey, 7u | uint64_t(1) << 32);
    EXPECT_EQ(first.collage, m_red->Collage());
    EXPECT_EQ(first.vertexFormat, GR_RENDER2D_QUAD_FVF);
    EXPECT_EQ(first.vertices.size(), 8 * sizeof(GrRender2dVertex));
    EXPECT_EQ(first.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    m_renderer->Flush();
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 2u);
    EXPECT_EQ(m_ddi.m_uiDraws[1].collage, m_blue->Collage());
    EXPECT_EQ(m_ddi.m_uiDraws[1].indices.size(), 6u);
    // Flushed: nothing is left to draw.
    m_renderer->Flush();
    EXPECT_EQ(m_ddi.m_uiDraws.size(), 2u);
}

// Setting what is current changes nothing; equal constants are not a change.
TEST_F(GrRender2dTest, EqualStateIsNoChange) {
    const GrRender2dConstant constant = {200, {1, 2, 3, 4}};
    m_renderer->SetMaterial(m_red, 1, 0);
    m_renderer->SetConstants(1, &constant);
    Quad();
    m_renderer->SetMaterial(m_red, 1, 0);
    m_renderer->SetConstants(1, &constant);
    Quad();
    m_renderer->Flush();
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 1u);
    EXPECT_EQ(m_ddi.m_uiDraws[0].indices.size(), 12u);
    // Other constants are a change.
    const GrRender2dConstant other = {200, {1, 2, 3, 5}};
    m_renderer->SetMaterial(m_red, 1, 0);
    m_renderer->SetConstants(1, &constant);
    Quad();
    m_renderer->SetConstants(1, &other);
    Quad();
    m_renderer->Flush();
    EXPECT_EQ(m_ddi.m_uiDraws.size(), 3u);
}

// A change keeps what it does not change: the material survives a change
// of constants.
TEST_F(GrRender2dTest, AChangeKeepsTheRestOfTheState) {
    const GrRender2dConstant constant = {200, {1, 2, 3, 4}};
    m_renderer->SetMaterial(m_red, 3, 0);
    Quad();
    m_renderer->SetConstants(1, &constant);
    Quad();
    m_renderer->Flush();
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 2u);
    EXPECT_EQ(m_ddi.m_uiDraws[1].collage, m_red->Collage());
    EXPECT_EQ(m_ddi.m_uiDraws[1].materialKey, 3u);
}

TEST_F(GrRender2dTest, BeginDropsQueuedQuads) {
    m_renderer->SetMaterial(m_red, 0, 0);
    Quad();
    const Matrix view = {};
    m_renderer->Begin(&view, &view);
    m_renderer->Flush();
    EXPECT_TRUE(m_ddi.m_uiDraws.empty());
    EXPECT_EQ(m_ddi.m_rows.at(0).call, uint32_t(GR_TEST_DDI_UI_TRANSFORM));
}

// The geoset draws at once with the current material and transform, ahead
// of the quads still queued.
TEST_F(GrRender2dTest, GeosetDrawsAheadOfQueuedQuads) {
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* geoset = GrGeoCreate(3, GR_FVF_POSITION, vertices, 3, indices, 0, MEM_ARENA_DEFAULT);
    ASSERT_NE(geoset, nullptr);
    m_renderer->SetMaterial(m_red, 5, 0);
    Quad();
    Transform moved;
    MathTransformTranslation(&moved, {4.0f, 5.0f, 0.0f});
    m_renderer->SetTransform(moved);
    m_renderer->DrawGeoset(geoset);
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 1u);
    const GrTestUiDraw& draw = m_ddi.m_uiDraws[0];
    EXPECT_TRUE(draw.buffered);
    int32_t geosetId = 0;
    int32_t vertexDataId = 0;
    GrGeoGetIds(geoset, &geosetId, &vertexDataId);
    EXPECT_EQ(draw.geosetId, geosetId);
    EXPECT_EQ(draw.vertexDataId, vertexDataId);
    EXPECT_EQ(draw.materialKey, 5u);
    EXPECT_EQ(draw.transform.m[0][3], 4.0f);
    m_renderer->ClearTransform();
    m_renderer->DrawGeoset(geoset);
    EXPECT_EQ(m_ddi.m_uiDraws.at(1).transform.m[0][3], 0.0f);
    m_renderer->Flush();
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 3u);
    EXPECT_FALSE(m_ddi.m_uiDraws[2].buffered);
    GrGeoRelease(geoset);
}

// Corners through the position transform; texture coordinates from the
// state's rectangles ((0, 0, 1, 1) where one is missing), through the
// caller's transforms for the first texCoordCount sets.
TEST_F(GrRender2dTest, QuadCornersAndTextureCoordinates) {
    const GrRender2dRect rect = {0.25f, 0.5f, 0.75f, 1.0f};
    m_renderer->SetMaterial(m_red, 0, 0);
    CIGrTexture* texture = CGrMaterialTest::m_red;
    m_renderer->SetTextures(1, &texture, &rect);
    Transform position;
    MathTransformTranslation(&position, {10.0f, 20.0f, 0.0f});
    Transform tex[2];
    MathTransformScale(&tex[0], {2.0f, 4.0f, 1.0f});
    MathTransformTranslation(&tex[1], {1.0f, 0.0f, 0.0f});
    struct Case {
        uint32_t count;
        float expected[4][4][2];  // vertex, set, (u, v)
    } cases[] = {
        {0, {{{0.25f, 1.0f}, {0, 1}, {0, 1}, {0, 1}},
             {{0.25f, 0.5f}, {0, 0}, {0, 0}, {0, 0}},
             {{0.75f, 1.0f}, {1, 1}, {1, 1}, {1, 1}},
             {{0.75f, 0.5f}, {1, 0}, {1, 0}, {1, 0}}}},
        {2, {{{0.5f, 4.0f}, {1, 1}, {0, 1}, {0, 1}},
             {{0.5f, 2.0f}, {1, 0}, {0, 0}, {0, 0}},
             {{1.5f, 4.0f}, {2, 1}, {1, 1}, {1, 1}},
             {{1.5f, 2.0f}, {2, 0}, {1, 0}, {1, 0}}}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        m_renderer->DrawQuad(1.0f, 2.0f, 3.0f, 4.0f, position, cases[c].count, tex);
        m_renderer->Flush();
        // The rectangles went with the flushed state: set them again.
        m_renderer->SetMaterial(m_red, 0, 0);
        m_renderer->SetTextures(1, &texture, &rect);
        const GrRender2dVertex* v = Vertices(c);
        const float corners[4][2] = {{11, 22}, {11, 24}, {13, 22}, {13, 24}};
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, corners[i][0]);
            EXPECT_EQ(v[i].y, corners[i][1]);
            EXPECT_EQ(v[i].z, 0.0f);
            for (uint32_t s = 0; s < 4; ++s) {
                EXPECT_EQ(v[i].tex[s][0], cases[c].expected[i][s][0]) << c << " " << i << " " << s;
                EXPECT_EQ(v[i].tex[s][1], cases[c].expected[i][s][1]) << c << " " << i << " " << s;
            }
        }
    }
}

// Textures give the material their collage; regions name textures with
// rectangles.
TEST_F(GrRender2dTest, TexturesAndRegionsMakeTheCollage) {
    m_renderer->SetMaterial(m_red, 0, 0);
    const uint32_t region =
        m_renderer->CreateTextureRegion(CGrMaterialTest::m_blue, {0.0f, 0.0f, 0.5f, 0.5f});
    m_renderer->SetTextureRegions(1, &region);
    Quad();
    m_renderer->Flush();
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 1u);
    EXPECT_EQ(m_ddi.m_uiDraws[0].collage, m_blue->Collage());
    EXPECT_EQ(Vertices(0)[3].tex[0][0], 0.5f);
    m_renderer->DestroyTextureRegion(region);
    m_renderer->DestroyTextureRegion(region);  // unknown now: nothing
    m_renderer->DestroyText(region);
}

TEST_F(GrRender2dTest, PushPopRestoresTheViewport) {
    const float inner[4] = {0.25f, 0.25f, 0.5f, 0.5f};
    m_ddi.m_viewport[2] = 0.75f;
    m_renderer->SetMaterial(m_red, 0, 0);
    Quad();
    m_renderer->PushViewport();
    EXPECT_EQ(m_ddi.m_uiDraws.size(), 1u);  // flushed first
    m_renderer->SetViewport(inner);
    m_renderer->PopViewport();
    const float restored[4] = {0.0f, 0.0f, 0.75f, 1.0f};
    EXPECT_TRUE(std::equal(restored, restored + 4, m_ddi.m_viewport));
    // The stack is empty again: an assertion, the viewport stays.
    CAssertCatcher catcher;
    m_renderer->SetViewport(inner);
    m_renderer->PopViewport();
    EXPECT_TRUE(catcher.Saw("m_viewportStack.Count()"));
    EXPECT_TRUE(std::equal(inner, inner + 4, m_ddi.m_viewport));
}

// Without a material nothing draws, and too many sets assert and are cut.
TEST_F(GrRender2dTest, QuadsWithoutMaterialAreDropped) {
    Quad();
    m_renderer->Flush();
    EXPECT_TRUE(m_ddi.m_uiDraws.empty());
    CAssertCatcher catcher;
    Transform tex[5];
    for (Transform& t : tex)
        MathTransformIdentity(&t);
    m_renderer->SetMaterial(m_red, 0, 0);
    m_renderer->DrawQuad(0, 0, 1, 1, m_identity, 5, tex);
    EXPECT_TRUE(catcher.Saw("texCoordCount <= Vertex::TexCoords"));
    m_renderer->Flush();
    EXPECT_EQ(m_ddi.m_uiDraws.size(), 1u);
}

// A text is laid out once and drawn as one call per glyph page, at the
// translation, with the page's texture and the empty key; the quads queued
// before it go first, and the state stays for the quads after it.
TEST_F(GrRender2dTest, TextDrawsOneCallPerPage) {
    CIGrFont* font = GrFontCreate(false, 16, 16);
    const std::vector<uint8_t> boxes = GrFontTestBoxes(3, 0, 6, 16);
    ASSERT_TRUE(GrFontAddMemoryRange(font, u'a', boxes.data(), uint32_t(boxes.size())));
    const uint32_t text =
        m_renderer->CreateText(font, u"abc", 0, 0xFFFFFFFF, {16.0f, {-1e6f, -1e6f, 1e6f, 1e6f}, 3});
    GrFontRelease(font);  // the entry keeps its own
    m_renderer->SetMaterial(m_red, 9, 0);
    Quad();
    m_renderer->DrawText(text, 10.0f, 20.0f);
    ASSERT_GE(m_ddi.m_uiDraws.size(), 2u);
    EXPECT_EQ(m_ddi.m_uiDraws[0].vertexFormat, GR_RENDER2D_QUAD_FVF);
    const size_t pages = m_ddi.m_uiDraws.size() - 1;
    for (size_t i = 1; i <= pages; ++i) {
        const GrTestUiDraw& draw = m_ddi.m_uiDraws[i];
        EXPECT_EQ(draw.vertexFormat, GR_RENDER2D_TEXT_FVF);
        EXPECT_EQ(draw.materialKey, GR_RENDER2D_EMPTY_KEY);
        EXPECT_EQ(draw.transform.m[0][3], 10.0f);
        EXPECT_EQ(draw.transform.m[1][3], 20.0f);
        ASSERT_NE(draw.collage, nullptr);
        EXPECT_NE(draw.collage, m_red->Collage());  // the page's texture
        EXPECT_EQ(draw.indices.size() % 6, 0u);
        EXPECT_EQ(draw.vertices.size(), draw.indices.size() / 6 * 4 * sizeof(FntVertex));
    }
    // Again: the same geometry, without a new layout.
    m_renderer->DrawText(text, 0.0f, 0.0f);
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 1 + 2 * pages);
    EXPECT_EQ(m_ddi.m_uiDraws[1 + pages].vertices, m_ddi.m_uiDraws[1].vertices);
    Quad();
    m_renderer->Flush();
    ASSERT_EQ(m_ddi.m_uiDraws.size(), 2 + 2 * pages);
    EXPECT_EQ(m_ddi.m_uiDraws.back().collage, m_red->Collage());
    m_renderer->DestroyText(text);
    m_renderer->DestroyText(text);  // unknown now: nothing
    CAssertCatcher catcher;
    m_renderer->DrawText(text, 0.0f, 0.0f);
    EXPECT_TRUE(catcher.Saw("entry != NULL"));
    EXPECT_EQ(m_ddi.m_uiDraws.size(), 2 + 2 * pages);
}

}  // namespace
