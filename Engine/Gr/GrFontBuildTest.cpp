// Building text on the recording device: page geometry in sheet units,
// trimmed areas, models of one geoset per page, the glyph cache's sheets
// and the scratch page pool.

#include "Engine/Gr/GrFontTestUtil.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureTestUtil.h"

#include <memory>

namespace {

using GrFontPtr = std::unique_ptr<CIGrFont, GrFontTestDeleter>;

// Half a texel of a sheet 256 texels wide: 0.5 / 256 = 1 / 512.
constexpr float GR_FONT_HALF_TEXEL = 1.0f / 512.0f;

// Gives each test a 16-pixel font and the glyph cache that comes with it. Tests release the models
// and textures they take themselves, since TearDown expects the cache to be gone once the font is
// released.
class GrFontBuildTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        // Digits: boxes 5 wide of the full 16-pixel line.
        m_font.reset(GrFontCreate(false, 16, 16));
        // Digits get no kerning profile, so each adds just its 5 pixels: 50 of them measure 250,
        // 51 measure 255 and 410 measure 2050. The page sizes expected below rest on this.
        const std::vector<uint8_t> digits = GrFontTestBoxes(10, 0, 5, 16);
        ASSERT_TRUE(GrFontAddMemoryRange(m_font.get(), u'0', digits.data(), uint32_t(digits.size())));
    }
    void TearDown() override {
        m_font.reset();
        EXPECT_EQ(GrFontCacheGet(), nullptr);
        EXPECT_EQ(m_asserts.Count(), 0u);
        CGrTextureDeviceTest::TearDown();
    }
    GrFontPages Build(const std::u16string& text) {
        GrFontPages pages;
        GrFontBuildGeometry(m_font.get(), text.data(), uint32_t(text.size()), Placement(), 0xFFFFFFFF, 0, &pages);
        return pages;
    }
    // The line height equals the font's 16 pixels, so one pixel is one unit and positions can be
    // counted from (10, 20). The visible area is so large that nothing is cut.
    static GrFontPlacement Placement() { return {16, {10, 20, 0.5f}, {-1e6f, -1e6f, 1e6f, 1e6f}}; }

    GrFontPtr m_font;
};

}  // namespace

TEST_F(GrFontBuildTest, GeometryIsInSheetUnitsOverTrimmedAreas) {
    const std::u16string text(50, u'0');  // 250 pixels: one band, a 256 x 32 page
    const GrFontPages first = Build(text);
    const GrFontPages second = Build(text);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const GrFontPageGeometry& page = first[0];
    ASSERT_NE(page.texture, nullptr);
    ASSERT_EQ(page.vertices.Count(), 4u);
    const std::vector<uint16_t> indices(page.indices.begin(), page.indices.end());
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    // The band is 252 columns (one left of the text, one right) and 16 rows.
    const float u1 = 252.0f / 256.0f;
    const float v1 = 16.0f / 256.0f;
    // Top left, top right, bottom left, bottom right. y grows upward and v downward, so the line's
    // top at y 20 + 16 = 36 has the smallest v. Across, the texels draw in by half at both ends:
    // 251 units from x 10 to 261 over 252 - 1 = 251 texels. Down, both ends shift by the same
    // half, so 16 units cover 16 texels.
    const struct {
        float x, y, u, v;
    } expected[] = {{10, 36, GR_FONT_HALF_TEXEL, GR_FONT_HALF_TEXEL},
                    {261, 36, u1 - GR_FONT_HALF_TEXEL, GR_FONT_HALF_TEXEL},
                    {10, 20, GR_FONT_HALF_TEXEL, v1 + GR_FONT_HALF_TEXEL},
                    {261, 20, u1 - GR_FONT_HALF_TEXEL, v1 + GR_FONT_HALF_TEXEL}};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(page.vertices[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(page.vertices[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(page.vertices[i].z, 0.5f);
        EXPECT_FLOAT_EQ(page.vertices[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(page.vertices[i].v, expected[i].v);
    }
    // The first area keeps 20 of the page's 32 rows; the second lies below.
    EXPECT_FLOAT_EQ(second[0].vertices[0].v, 20.0f / 256.0f + GR_FONT_HALF_TEXEL);
    EXPECT_FLOAT_EQ(second[0].vertices[2].v, 36.0f / 256.0f + GR_FONT_HALF_TEXEL);
    EXPECT_TRUE(GrTextureSameData(page.texture, second[0].texture));
}

TEST_F(GrFontBuildTest, TwoBandsKeepTheWholePage) {
    // With a border column on each side, 255 pixels need 257 columns, one more than a band has;
    // 250 pixels need only 252.
    const GrFontPages wide = Build(std::u16string(51, u'0'));  // 255 pixels: two bands on a 256 x 64 page
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].vertices.Count(), 8u);
    // Vertices come four to a band, so number 4 is the second band's top left corner, one band
    // height of 32 rows down.
    EXPECT_FLOAT_EQ(wide[0].vertices[4].v, 32.0f / 256.0f + GR_FONT_HALF_TEXEL);
    const GrFontPages next = Build(std::u16string(50, u'0'));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_FLOAT_EQ(next[0].vertices[0].v, 64.0f / 256.0f + GR_FONT_HALF_TEXEL);
}

TEST_F(GrFontBuildTest, EmptyAndHiddenTextsKeepOneEmptyBand) {
    const GrFontPlacement hidden = {16, {10, 20, 0}, {100, 100, 200, 200}};
    const struct {
        const char16_t* text;
        GrFontPlacement placement;
    } cases[] = {{u"", Placement()}, {u"000", hidden}};
    for (const auto& c : cases) {
        GrFontPages pages;
        // The count of 3 goes beyond the empty text, which works because layout ends at a 0 code
        // whatever the count.
        GrFontBuildGeometry(m_font.get(), c.text, 3, c.placement, 0xFFFFFFFF, 0, &pages);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].vertices.Count(), 4u);
        CIGrModel* model = GrFontBuildModel(m_font.get(), c.text, 3, c.placement, 0xFFFFFFFF, 0);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(GrModelGetSubmodelCount(model), 1u);
        GrModelRelease(model);
    }
}

TEST_F(GrFontBuildTest, ModelsHaveOneGeosetPerPageInGroupNine) {
    const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_PLAIN);
    const struct {
        size_t digits;
        uint32_t pages;
        bool ownPack;
    } cases[] = {{3, 1, false}, {410, 2, false}, {410, 2, true}};  // 410 digits: 9 bands, 8 to a page
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        // 410 digits are 2050 pixels, more than eight bands of 256 columns (2048) can hold, so a
        // ninth band opens the second page.
        const std::u16string text(c.digits, u'0');
        CIGrModel* model =
            c.ownPack ? GrFontBuildModel(m_font.get(), text.data(), uint32_t(text.size()), Placement(), 0xFF00FF00,
                                         0, pack.bytes, pack.data)
                      : GrFontBuildModel(m_font.get(), text.data(), uint32_t(text.size()), Placement(), 0xFF00FF00, 0);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(GrModelGetSubmodelCount(model), c.pages);
        EXPECT_EQ(model->Group(), 9u);
        for (uint32_t i = 0; i < c.pages; ++i) {
            CIGrMaterial* material = GrModelGetSubmodelMaterial(model, i);
            EXPECT_NE(material, nullptr);
            GrMaterialRelease(material);
        }
        GrModelRelease(model);
    }
}

TEST_F(GrFontBuildTest, ModelPagesReturnToThePool) {
    // Emptying the pool first makes sure that the page found below can only be the one the model
    // build used.
    GrFontFreeListRelease();
    CIGrModel* model = GrFontBuildModel(m_font.get(), u"000", 3, Placement(), 0xFFFFFFFF, 0);
    GrModelRelease(model);
    // 15 pixels: a 32 x 32 page.
    const int64_t before = ImgMemGetTotalBytes();
    uint8_t** image = FontScratchAcquire({32, 32});
    // A page resting in the pool is already counted in the total; a fresh one would raise it.
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
    FontScratchRelease(image);
    GrFontFreeListRelease();
    EXPECT_LT(ImgMemGetTotalBytes(), before);
}

TEST_F(GrFontBuildTest, CacheAddsASheetWhenFullAndCountsThemEachFrame) {
    CIGrFontCache* cache = GrFontCacheGet();
    ASSERT_NE(cache, nullptr);
    // The image is as large as a whole sheet, so the first call fills a sheet and the second
    // cannot share it.
    uint8_t** image = ImgMemAllocDefault(FONT_PAGE_FORMAT, {256, 256}, 1, FONT_TEX_MEM_CATEGORY);
    ImgDims at[2] = {};
    CIGrTexture* a = cache->AllocGlyphArea({256, 256}, image, {256, 256}, &at[0]);
    CIGrTexture* b = cache->AllocGlyphArea({256, 256}, image, {256, 256}, &at[1]);
    ImgMemFree(image);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(cache->SheetCount(), 2u);
    EXPECT_FALSE(GrTextureSameData(a, b));
    EXPECT_EQ(at[1], (ImgDims{0, 0}));
    // The counter may already hold a value in this frame, so only its growth is checked: one for
    // each sheet.
    const uint32_t counted = GrPerfGetCounter(GR_COUNTER_GLYPH_SHEETS, GR_PERIOD_RUNNING_FRAME);
    GrFontEndFrame();
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_GLYPH_SHEETS, GR_PERIOD_RUNNING_FRAME), counted + 2);
    GrTextureRelease(a);
    GrTextureRelease(b);
}

TEST(GrFontScratch, PoolReusesByDimsAndReplacesTheLeastRecentlyUsed) {
    GrFontFreeListRelease();
    // The widths 4, 8, 16 up to 512 all differ, so a request can match one entry only. All images
    // are held at once to fill the 8 entries.
    std::vector<uint8_t**> images;
    for (uint32_t i = 0; i < FONT_SCRATCH_ENTRIES; ++i)
        images.push_back(FontScratchAcquire({4u << i, 4}));
    for (uint8_t** image : images)
        FontScratchRelease(image);  // the first released is the least recently used
    for (uint32_t i = 0; i < FONT_SCRATCH_ENTRIES; ++i) {
        const int64_t before = ImgMemGetTotalBytes();
        uint8_t** again = FontScratchAcquire({4u << i, 4});
        EXPECT_EQ(again, images[i]);
        EXPECT_EQ(ImgMemGetTotalBytes(), before);
        FontScratchRelease(again);  // in the same order: entry 0 stays the oldest
    }
    uint8_t** other = FontScratchAcquire({8, 8});  // takes entry 0's place
    FontScratchRelease(other);
    const int64_t before = ImgMemGetTotalBytes();
    uint8_t** second = FontScratchAcquire({8, 4});
    EXPECT_EQ(second, images[1]);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
    uint8_t** first = FontScratchAcquire({4, 4});  // gone: a new image in the oldest entry's place
    // The total is only said to differ: entry 1 is held, so the 16 x 4 image of entry 2 makes way
    // for a smaller one and the total falls.
    EXPECT_NE(ImgMemGetTotalBytes(), before);
    FontScratchRelease(first);
    FontScratchRelease(second);
    GrFontFreeListRelease();
}
