// A small UI drawn through the render cache by the surfaceless GL backend:
// on a UI screen of 1024 x 768 units shown on a dark blue 64 x 32 target,
// an orange quad on the left and a green one over it (a second layer), a
// red quad in a child frame on the right, and a modal popup without
// content whose backdrop darkens everything beneath it.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/TestPicture.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Per frame, what its paint adds: (layer, material index, rect) each.
struct GlQuad {
    uint32_t layer;
    uint32_t material;
    FrameRect rect;
};
std::map<uint32_t, std::vector<GlQuad>> s_glQuads;
std::vector<CIGrMaterial*> s_glMaterials;

void GlPaintProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_PAINT)
        for (const GlQuad& q : s_glQuads[hdr->frameId])
            FrameSetContentQuad(hdr->frameId, q.rect, s_glMaterials[q.material], {1, 1}, {0, 0}, q.layer);
    FrameDefProc(hdr, param, out);
}

uint32_t GlPixel(const std::string& rgb, uint32_t x, uint32_t y) {
    const size_t at = (size_t(y) * 64 + x) * 3;
    return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
}

class FrameCacheGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const uint32_t argb : {0xFFFF8000u, 0xFF00FF00u, 0xFFFF0000u}) {
            m_textures.push_back(GrBuildColorTexture(argb, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT));
            s_glMaterials.push_back(GrMaterialCreateFromTexture(m_textures.back(), 0, FRAME_UI_MATERIAL_FLAGS, 0));
        }
        FrameSystemStart(0);
    }
    void ReleaseResources() override {
        FrameSystemStop();
        GrModelFlushFrees();
        for (CIGrMaterial* material : s_glMaterials)
            GrMaterialRelease(material);
        s_glMaterials.clear();
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
        s_glQuads.clear();
        ReleaseDeviceObjects();
    }
    uint32_t Make(uint32_t parent, uint32_t style, FrameRect rect, std::vector<GlQuad> quads) {
        const uint32_t id = FrameCreate(parent, style, 0, GlPaintProc, nullptr);
        s_glQuads[id] = std::move(quads);
        if (parent)
            FrameSetRect(id, rect);
        return id;
    }
    std::string Render() {
        const uint32_t blue = 0xFF000040;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &blue);
        FrameContentPaint(1, 2);
        FrameCacheRender(nullptr);
        GrDevFlush();
        return Rgb();
    }

    std::vector<CIGrTexture*> m_textures;
};

TEST_F(FrameCacheGlTest, ASmallUiDrawsThroughTheCacheUnderAModalBackdrop) {
    const uint32_t screen = Make(0, 0, {}, {{0, 0, {64, 128, 448, 640}}, {1, 1, {192, 256, 320, 512}}});
    Make(screen, 0, {576, 128, 960, 640}, {{0, 2, {0, 0, 384, 512}}});
    FrameSystemAdvance(0, 0, 0);
    const std::string before = Render();
    EXPECT_EQ(GlPixel(before, 1, 1), 0x000040u);    // background
    EXPECT_EQ(GlPixel(before, 6, 16), 0xFF8000u);   // orange, left of the green
    EXPECT_EQ(GlPixel(before, 16, 16), 0x00FF00u);  // green over the orange
    EXPECT_EQ(GlPixel(before, 48, 16), 0xFF0000u);  // red in the child
    Make(0, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP, {}, {});
    FrameSystemAdvance(0, 0, 0);
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    const std::string after = Render();
    // 51 / 255 of black over each colour.
    EXPECT_NEAR(int(GlPixel(after, 48, 16) >> 16), 204, 2);
    EXPECT_NEAR(int(GlPixel(after, 16, 16) >> 8 & 0xFF), 204, 2);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Frame/Pictures/FrameCacheModal.ppm", kWidth,
                                   kHeight, after, 2, 4));
}

// Two sibling frames of one level overlap in their first layer: the one
// the render order takes later is drawn over the other, also after the
// other alone painted again (its quad then has newer geometry), with either
// material on either frame.
TEST_F(FrameCacheGlTest, OfTwoOverlappingSiblingsTheLaterInTheRenderOrderIsDrawnOver) {
    for (const auto& [leftMaterial, rightMaterial] : {std::pair{0u, 1u}, std::pair{1u, 0u}}) {
        SCOPED_TRACE(leftMaterial);
        const uint32_t screen = Make(0, 0, {}, {});
        const uint32_t left = Make(screen, 0, {64, 128, 640, 640}, {{0, leftMaterial, {0, 0, 576, 512}}});
        const uint32_t right = Make(screen, 0, {384, 128, 960, 640}, {{0, rightMaterial, {0, 0, 576, 512}}});
        FrameSystemAdvance(0, 0, 0);
        const std::string before = Render();
        const std::vector<CFrame*>& order = FrameCacheGetOrder();
        const auto place = [&](uint32_t id) {
            return std::find_if(order.begin(), order.end(), [&](const CFrame* f) { return f->id == id; });
        };
        ASSERT_NE(place(left), order.end());
        ASSERT_NE(place(right), order.end());
        const bool rightOnTop = place(right) > place(left);
        const uint32_t colours[] = {0xFF8000u, 0x00FF00u};
        const uint32_t top = colours[rightOnTop ? rightMaterial : leftMaterial];
        EXPECT_EQ(GlPixel(before, 32, 16), top);
        FrameInvalidate(rightOnTop ? right : left);
        FrameSystemAdvance(0, 0, 0);
        const std::string again = Render();
        EXPECT_EQ(GlPixel(again, 32, 16), top);
        EXPECT_EQ(GlPixel(again, 6, 16), colours[leftMaterial]);
        EXPECT_EQ(GlPixel(again, 56, 16), colours[rightMaterial]);
        FrameDestroy(screen);
        FrameSystemAdvance(0, 0, 0);
    }
}

}  // namespace
