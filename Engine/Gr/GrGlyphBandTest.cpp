/*
 * Runs FntBand and FntGeoBuild on small bitmaps and compares clips, bands, page places, page plans
 * and quads with literal values. The tests get their bands from one helper, which shows the bitmap
 * at one unit per pixel with its lower left corner at the origin, so area edges can be read as
 * pixels. Each test builds its own band and shares only constants with the others, so their order
 * does not matter.
 */
#include "Engine/Gr/GrGlyphBand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Cuts none of the bitmaps here: the widest, 1000 columns, ends exactly at maxX, and ClipTo cuts
// only what lies past an edge.
constexpr FntArea GR_GLYPH_BAND_ALL = {-1000, -1000, 1000, 1000};

FntBand GrGlyphBandTestSetup(FntGlyphDims bitmap, const FntArea& area = GR_GLYPH_BAND_ALL) {
    FntBand band;
    band.Setup(float(bitmap.height), {0, 0}, area, bitmap);
    return band;
}

void GrGlyphBandTestExpectRect(const FntRect& got, const FntRect& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

// One case of SetupClipsAndSizesTheBand: the bitmap and area go in, the clip, band size and level
// count are expected.
struct GrGlyphClipCase {
    const char* name;
    FntGlyphDims bitmap;
    FntArea area;
    FntRect clip;
    FntGlyphDims bandDims;
    uint32_t levels;
};

// A bitmap of 20 x 10 pixels shown 20 x 10 units at the origin.
const GrGlyphClipCase GR_GLYPH_CLIP_CASES[] = {
    {"inside", {20, 10}, GR_GLYPH_BAND_ALL, {0, 0, 20, 10}, {32, 16}, 6},
    {"left", {20, 10}, {5, -1000, 1000, 1000}, {5, 0, 20, 10}, {32, 16}, 6},
    {"right", {20, 10}, {-1000, -1000, 7.5f, 1000}, {0, 0, 8, 10}, {16, 16}, 5},
    {"below", {20, 10}, {-1000, 3, 1000, 1000}, {0, 0, 20, 7}, {32, 8}, 6},
    {"above", {20, 10}, {-1000, -1000, 1000, 6.5f}, {0, 3, 20, 10}, {32, 8}, 6},
    {"all outside", {20, 10}, {30, -1000, 1000, 1000}, {0, 0, 0, 0}, {4, 4}, 3},
    {"nothing above", {20, 10}, {-1000, -1000, 1000, -5}, {0, 0, 0, 0}, {4, 4}, 3},
    {"empty bitmap", {0, 0}, {5, 5, 6, 6}, {0, 0, 0, 0}, {4, 4}, 3},
    {"wide", {600, 10}, GR_GLYPH_BAND_ALL, {0, 0, 600, 10}, {256, 16}, 9},
};

// Worked cases: "below" hides the 3 lowest rows, so bottom is 10 - 3 = 7 and 7 + 1 rows round to
// 8. "above" hides 3.5 rows, floored to top 3, so the partly visible row stays. "right" keeps 8
// columns, and 8 + 2 round to 16. "wide" is capped at 256, whose highest bit 8 gives 9 levels.
TEST(GrGlyphBandTest, SetupClipsAndSizesTheBand) {
    for (const GrGlyphClipCase& c : GR_GLYPH_CLIP_CASES) {
        SCOPED_TRACE(c.name);
        const FntBand band = GrGlyphBandTestSetup(c.bitmap, c.area);
        GrGlyphBandTestExpectRect(band.Clip(), c.clip);
        EXPECT_EQ(band.BandDims().width, c.bandDims.width);
        EXPECT_EQ(band.BandDims().height, c.bandDims.height);
        EXPECT_EQ(band.LevelCount(), c.levels);
    }
}

TEST(GrGlyphBandTest, LevelsFollowTheirPointerTable) {
    FntBand band = GrGlyphBandTestSetup({20, 10});  // 32 x 16, six levels
    // The sides halve and stop at 1: 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1, 1 x 1.
    const size_t sizes[] = {512, 128, 32, 8, 2, 1};
    uint8_t* levels[6];
    for (uint32_t l = 0; l < 6; ++l)
        levels[l] = band.Level(l);
    // All levels are filled to their full size before the pointers are read again, so a level
    // overlapping the table would show up below.
    for (uint32_t l = 0; l < 6; ++l)
        memset(levels[l], 0xEE, sizes[l]);
    for (uint32_t l = 0; l < 6; ++l) {
        EXPECT_EQ(band.Level(l), levels[l]);  // the table survives writes to every level
        // The last level has no follower to measure against.
        if (l < 5) {
            EXPECT_EQ(size_t(levels[l + 1] - levels[l]), sizes[l]);
        }
    }
    EXPECT_EQ(band.Level(6), nullptr);
    EXPECT_EQ(band.Clear({20, 10}), levels[0]);
    // Clear takes the 20 x 10 pixels as 200 packed bytes: byte 199 is zero and byte 200 keeps its
    // fill, although a row of the band is 32 wide.
    EXPECT_EQ(levels[0][20 * 10 - 1], 0);
    EXPECT_EQ(levels[0][20 * 10], 0xEE);
}

// rect and dimsWidth count only when exists is true; the loop skips them otherwise.
struct GrGlyphBandCase {
    const char* name;
    FntGlyphDims bitmap;
    FntArea area;
    uint32_t index;
    bool exists;
    FntRect rect;
    uint32_t dimsWidth;
};

// With 255 columns the bands cover -1 to 255 and 254 to 256, so column 254 is in both, and a third
// would start at 509, past the clip. A bitmap clipped away still has band 0, made of the two
// border columns and no rows; its band 1 would start at 2, past right 0.
TEST(GrGlyphBandTest, BandsShareOneColumn) {
    const GrGlyphBandCase cases[] = {
        {"255 wide, first", {255, 10}, GR_GLYPH_BAND_ALL, 0, true, {-1, 0, 255, 10}, 256},
        {"255 wide, second", {255, 10}, GR_GLYPH_BAND_ALL, 1, true, {254, 0, 256, 10}, 4},
        {"255 wide, third", {255, 10}, GR_GLYPH_BAND_ALL, 2, false, {}, 0},
        {"narrow", {20, 10}, GR_GLYPH_BAND_ALL, 0, true, {-1, 0, 21, 10}, 32},
        {"clipped away, first", {20, 10}, {30, -1000, 1000, 1000}, 0, true, {-1, 0, 1, 0}, 4},
        {"clipped away, second", {20, 10}, {30, -1000, 1000, 1000}, 1, false, {}, 0},
    };
    for (const GrGlyphBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FntBand band = GrGlyphBandTestSetup(c.bitmap, c.area);
        FntGlyphDims dims = {};
        FntRect rect = {};
        int32_t nextLeft = 0;
        ASSERT_EQ(band.GetBand(c.index, &dims, &rect, &nextLeft), c.exists);
        if (!c.exists)
            continue;
        GrGlyphBandTestExpectRect(rect, c.rect);
        EXPECT_EQ(dims.width, c.dimsWidth);
        EXPECT_EQ(dims.height, band.BandDims().height);
        // The shared column: the last one of this band is the first of the next.
        EXPECT_EQ(nextLeft, c.rect.right - 1);
    }
}

TEST(GrGlyphBandTest, PlacesFillPagesTopDown) {
    const FntBand band = GrGlyphBandTestSetup({20, 20});  // bands 32 high: 8 a page
    ASSERT_EQ(band.BandDims().height, 32u);
    const struct {
        uint32_t index, page, y;
    } cases[] = {{0, 0, 0}, {1, 0, 32}, {7, 0, 224}, {8, 1, 0}, {17, 2, 32}};
    // Index 7 is the last on page 0, at 7 * 32 = 224, and index 17 is 2 * 8 + 1, the second band
    // of page 2.
    for (const auto& c : cases) {
        const FntPlace place = band.GetPlace(c.index);
        EXPECT_EQ(place.page, c.page) << c.index;
        EXPECT_EQ(place.x, 0u) << c.index;
        EXPECT_EQ(place.y, c.y) << c.index;
    }
}

// The plan lists the page count, the full and last page sizes, the levels per page and the levels
// of the last page, in the order of FntPagePlan.
struct GrGlyphPlanCase {
    const char* name;
    FntGlyphDims bitmap;
    FntPagePlan plan;
};

// For 600 x 100, three bands of 128 rows go two to a page; the last holds 92 columns, so its page
// is 128 x 128 with 8 levels, while the full page has 9. For 1000 x 100 there are four bands, so
// both pages are full. For 200 x 4 the 256 x 8 band is doubled in height twice. With no columns
// one band of 4 x 4 is still planned.
TEST(GrGlyphBandTest, PagePlans) {
    const GrGlyphPlanCase cases[] = {
        {"one narrow band", {20, 10}, {1, {32, 16}, {32, 16}, 6, 6}},
        {"two bands on one page", {255, 10}, {1, {256, 32}, {256, 32}, 9, 9}},
        {"flat band grows taller", {200, 4}, {1, {256, 32}, {256, 32}, 9, 9}},
        {"two pages, one band on the last", {600, 100}, {2, {256, 256}, {128, 128}, 9, 8}},
        {"two full pages", {1000, 100}, {2, {256, 256}, {256, 256}, 9, 9}},
        {"no columns", {0, 0}, {1, {4, 4}, {4, 4}, 3, 3}},
    };
    for (const GrGlyphPlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FntPagePlan plan = GrGlyphBandTestSetup(c.bitmap).PlanPages();
        EXPECT_EQ(plan.pageCount, c.plan.pageCount);
        EXPECT_EQ(plan.fullDims.width, c.plan.fullDims.width);
        EXPECT_EQ(plan.fullDims.height, c.plan.fullDims.height);
        EXPECT_EQ(plan.lastDims.width, c.plan.lastDims.width);
        EXPECT_EQ(plan.lastDims.height, c.plan.lastDims.height);
        EXPECT_EQ(plan.levelsPerPage, c.plan.levelsPerPage);
        EXPECT_EQ(plan.lastLevels, c.plan.lastLevels);
    }
}

void GrGlyphBandTestExpectVertex(const FntVertex& got, const FntVertex& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
    EXPECT_FLOAT_EQ(got.u, want.u);
    EXPECT_FLOAT_EQ(got.v, want.v);
}

TEST(GrGlyphBandTest, QuadsShowTheBandsSideBySide) {
    const FntGlyphDims bitmap = {255, 10};
    const FntBand band = GrGlyphBandTestSetup(bitmap);
    TFArray<FntVertex> vertices;
    TFArray<uint16_t> indices;
    TFArray<uint32_t> pageVertices;
    // Three asked for, two exist.
    FntGeoBuild({0, 0, 2}, GR_GLYPH_BAND_ALL, 20, bitmap, band, 3, &vertices, &indices, &pageVertices);
    // Ten rows shown 20 units high make 2 units per pixel. The first band shows 255 of its 256
    // columns, 510 units; the second shows 1 of 2 and ends at 512. It lies 16 rows down the 256 x
    // 32 page, so its v runs from 16 / 32 to 26 / 32.
    const FntVertex want[8] = {
        {0, 20, 2, 0, 0},          {510, 20, 2, 1, 0},          {0, 0, 2, 0, 10 / 32.0f},
        {510, 0, 2, 1, 10 / 32.0f}, {510, 20, 2, 0, 0.5f},       {512, 20, 2, 2 / 256.0f, 0.5f},
        {510, 0, 2, 0, 26 / 32.0f}, {512, 0, 2, 2 / 256.0f, 26 / 32.0f},
    };
    // Has to stop the test on a mismatch, because the loop reads eight vertices.
    ASSERT_EQ(vertices.Count(), 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        GrGlyphBandTestExpectVertex(vertices[i], want[i]);
    }
    // Both bands are on page 0, so the second quad goes on from index 4.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(std::vector<uint32_t>(pageVertices.begin(), pageVertices.end()), (std::vector<uint32_t>{0, 8}));
}

TEST(GrGlyphBandTest, QuadsRestartTheirIndicesOnEachPage) {
    const FntGlyphDims bitmap = {600, 100};  // three bands 128 high, two a page
    const FntBand band = GrGlyphBandTestSetup(bitmap);
    TFArray<FntVertex> vertices;
    TFArray<uint16_t> indices;
    TFArray<uint32_t> pageVertices;
    // The band was set up without a cut, so all 600 columns are laid out; the area given here only
    // moves the start from x 10 to 12. The last quad holds 92 columns and shows 91.
    FntGeoBuild({10, 0, 0}, {12, -1000, 1000, 1000}, 100, bitmap, band, 3, &vertices, &indices, &pageVertices);
    // The first 12 indices belong to the two quads of page 0.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 12, indices.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    // Page 0 ends at vertex 8 and page 1 at 12; these ends count over all pages, unlike the
    // indices.
    EXPECT_EQ(std::vector<uint32_t>(pageVertices.begin(), pageVertices.end()), (std::vector<uint32_t>{0, 8, 12}));
    EXPECT_FLOAT_EQ(vertices[0].x, 12);  // starts at the visible edge
    // The last band: columns 509 to 601, on the 128 x 128 last page.
    GrGlyphBandTestExpectVertex(vertices[11], {12 + 255 + 255 + 91, 0, 0, 92 / 128.0f, 100 / 128.0f});
}

}  // namespace
