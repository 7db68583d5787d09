/*
 * Checks region lists, rectangle arithmetic and painting plans as plain values, then rectangle
 * copies on real CPU textures. For the first group, parts and blit rectangle sets are built in
 * memory, passed to the planning functions and compared with literal masks, rectangles and passes.
 * The last fixture starts the job manager because copies finish asynchronously: its copy test
 * pumps pending texture work until the destination is ready, and only then reads pixels. Expected
 * region sets are written with R, so a failed comparison prints a bit mask rather than region
 * numbers.
 */
#include "Game/Char/CompositeTexture.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Turns region numbers into a mask: R({9, 11}) is (1 << 9) | (1 << 11) = 0xA00. An empty list
// gives 0, and a number must stay below 32 for the shift to be defined.
constexpr CpsRegionMask R(std::initializer_list<unsigned> regions) {
    CpsRegionMask mask = 0;
    for (unsigned region : regions)
        mask |= 1u << region;
    return mask;
}

TEST(CompositeTextureTest, FormatsOfTheTextureTypes) {
    // Indexed by texture type, so the order must follow ECpsTexType from CPS_TEX_BASE (0) to
    // CPS_TEX_NORMAL (6).
    const unsigned formats[] = {GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_FORMAT_DXTA,
                                GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_FORMAT_3DC};
    for (unsigned type = 0; type < CPS_TEX_TYPES; ++type)
        EXPECT_EQ(CpsTexGetFormat(type), formats[type]) << type;
    EXPECT_EQ(CpsTexGetFormat(CPS_TEX_SKIN_PATTERN), unsigned(GR_FORMAT_DXTA));
    // Created just before the one call that is expected to assert. Type 8 must both raise the
    // assertion and still return 0.
    CAssertCatcher asserts;
    EXPECT_EQ(CpsTexGetFormat(CPS_TEX_NONE), 0u);
    EXPECT_TRUE(asserts.Saw("textureType < arrsize(s_format)"));
}

// One row of input with the mask it must give. The hide flags are the part's own: bit 16 takes
// region 11 from type 6, and bits 2 and 5 take those regions from types 8 and 10.
struct BaseRegionCase {
    unsigned type;
    uint32_t ownHideFlags;
    bool overlap;
    CpsRegionMask regions;
};

TEST(CompositeTextureTest, BaseRegionsOfEachType) {
    // Types 8 and 10 each have a region that appears only with the overlap: type 8 paints {2, 3}
    // with it and {3} without. Hiding region 2 by its own flag gives {3} as well. The last row
    // shows that type 15 has no base region even with the overlap.
    const BaseRegionCase cases[] = {
        {0, 0, false, R({12})},          {1, 0, false, R({13})},
        {2, 0, false, R({14})},          {3, 0, false, R({15})},
        {4, 0, false, R({9, 11})},       {5, 0, false, R({9})},
        {6, 0, false, R({9, 10, 11})},   {6, 1u << 16, false, R({9, 10})},
        {7, 0, false, R({11})},          {8, 0, true, R({2, 3})},
        {8, 1u << 2, true, R({3})},      {8, 0, false, R({3})},
        {9, 0, false, R({0})},           {10, 0, true, R({4, 5})},
        {10, 1u << 5, true, R({4})},     {10, 0, false, R({4})},
        {11, 0, false, R({6})},          {12, 0, false, R({1})},
        {13, 0, false, R({7})},          {14, 0, false, R({8})},
        {15, 0, true, 0},
    };
    for (const BaseRegionCase& c : cases)
        EXPECT_EQ(CpsTexBaseRegions(c.type, c.ownHideFlags, c.overlap), c.regions)
            << c.type << " " << c.ownHideFlags;
}

// Type 15 has no base regions, so the checks that use it see what the mask adds and nothing else.
TEST(CompositeTextureTest, RegionListAddsTheMaskedRegions) {
    // Bits 0..10 are regions 0..10, bit 16 region 11, bits 11..14 regions 12..15.
    EXPECT_EQ(CpsTexRegionList(15, 0, 1u << 3, false), R({3}));
    EXPECT_EQ(CpsTexRegionList(15, 0, 1u << 16, false), R({11}));
    EXPECT_EQ(CpsTexRegionList(15, 0, 1u << 11, false), R({12}));
    EXPECT_EQ(CpsTexRegionList(15, 0, 1u << 14, false), R({15}));
    // Bit 15 belongs to no region: bits 11..14 already serve regions 12..15, and region 11 uses
    // bit 16.
    EXPECT_EQ(CpsTexRegionList(15, 0, 1u << 15, false), 0u);
    // Region 0 is the base of type 9; bit 10 adds region 10, and bit 12 adds region 13.
    EXPECT_EQ(CpsTexRegionList(9, 0, (1u << 10) | (1u << 12), false), R({0, 10, 13}));
}

// A set of 64 x 64 with regions 0..2 listed: region 0 two rectangles,
// region 1 none, region 2 one.
class CompositeRectTest : public testing::Test {
protected:
    void SetUp() override {
        m_set = m_data.BlitSets(1);
        m_set->size[0] = 64;
        m_set->size[1] = 64;
        // The starts {0, 2, 2} cut the three rectangles into runs: region 0 takes indices 0 and 1,
        // region 1 starts and ends at 2, and region 2 runs from index 2 to the end.
        m_data.Rects(m_set, {0, 2, 2}, {{4, 8, 20, 30}, {30, 2, 40, 6}, {10, 40, 61, 63}});
    }

    CCpsTestData m_data;
    PackCompositeBlitRectSetV14* m_set = nullptr;
};

TEST_F(CompositeRectTest, RegionsSelectTheirRuns) {
    TFArray<ImgRect> rects;
    // Region 7 is not listed in this set and region 1 has an empty run, so neither adds anything:
    // 2 + 0 + 1 = 3 rectangles.
    CpsTexGetRects(m_set, R({0, 1, 2, 7}), false, &rects);
    ASSERT_EQ(rects.Count(), 3u);
    EXPECT_EQ(rects[0], (ImgRect{4, 8, 20, 30}));
    EXPECT_EQ(rects[2], (ImgRect{10, 40, 61, 63}));
    TFArray<ImgRect> second;
    CpsTexGetRects(m_set, R({1}), false, &second);
    EXPECT_EQ(second.Count(), 0u);
}

TEST_F(CompositeRectTest, LowResolutionHalvesEveryCoordinate) {
    TFArray<ImgRect> rects;
    CpsTexGetRects(m_set, R({0, 2}), true, &rects);
    ASSERT_EQ(rects.Count(), 3u);
    EXPECT_EQ(rects[0], (ImgRect{2, 4, 10, 15}));
    // Odd coordinates round down when halved: 61 becomes 30 and 63 becomes 31.
    EXPECT_EQ(rects[2], (ImgRect{5, 20, 30, 31}));
}

TEST_F(CompositeRectTest, BoundsStartFromTheSize) {
    TFArray<ImgRect> rects;
    // Without rectangles the starting value comes back unchanged, an inverted box whose left edge
    // (64) lies beyond its right edge (0).
    EXPECT_EQ(CpsTexBounds(rects, ImgDims{64, 32}), (ImgRect{64, 32, 0, 0}));
    CpsTexGetRects(m_set, R({0}), false, &rects);
    // The left and top edges are minima, min(64, 4, 30) = 4 and min(64, 8, 2) = 2; the right and
    // bottom edges are maxima, max(0, 20, 40) = 40 and max(0, 30, 6) = 30.
    EXPECT_EQ(CpsTexBounds(rects, ImgDims{64, 64}), (ImgRect{4, 2, 40, 30}));
}

// Region starts past the rectangles, or falling back, are cut to them.
TEST_F(CompositeRectTest, RegionStartsAreCutToTheRectangles) {
    // With two rectangles, region 0 would end at 200 and is cut to 2. Region 1 starts at 200 and
    // would end at 1, so it must come out empty instead of as a wrapped unsigned count. Region 2
    // runs from 1 to 2.
    m_data.Rects(m_set, {0, 200, 1}, {{1, 1, 2, 2}, {3, 3, 4, 4}});
    unsigned first = 0;
    unsigned count = 0;
    CpsDataGetRegionRects(m_set, 0, &first, &count);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(count, 2u);
    CpsDataGetRegionRects(m_set, 1, &first, &count);
    EXPECT_EQ(count, 0u);
    CpsDataGetRegionRects(m_set, 2, &first, &count);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(count, 1u);
    // A region past the listed ones and a null set both give a count of 0, so a loop over the
    // count simply does nothing.
    CpsDataGetRegionRects(m_set, 9, &first, &count);
    EXPECT_EQ(count, 0u);
    CpsDataGetRegionRects(nullptr, 0, &first, &count);
    EXPECT_EQ(count, 0u);
}

class CompositePlanTest : public testing::Test {
protected:
    // Makes a part with a type and a base texture, the file without which the plan is empty. Each
    // test adds the other files and flags that it needs.
    PackCompositeFileDataV14* Part(unsigned type) {
        PackCompositeFileDataV14* part = m_data.New<PackCompositeFileDataV14>(1);
        part->type = uint8_t(type);
        part->textureBase.Set(m_data.Text(u"base.tex"));
        return part;
    }
    void Set(CpsPackFile* file) { file->Set(m_data.Text(u"file.tex")); }
    TFArray<CpsPaintStep> Plan(const PackCompositeFileDataV14& part, const CpsPaintInput& input = {}) {
        TFArray<CpsPaintStep> steps;
        CpsComponentPlan(part, input, &steps);
        return steps;
    }

    CCpsTestData m_data;
};

TEST_F(CompositePlanTest, PartWithoutBaseTexturePaintsNothing) {
    for (unsigned type : {0u, 6u, 8u}) {
        PackCompositeFileDataV14* part = Part(type);
        // The normal map is present on purpose: a missing base texture must suppress the normal
        // copy too.
        Set(&part->textureNormal);
        part->textureBase.Set(nullptr);
        EXPECT_EQ(Plan(*part).Count(), 0u) << type;
    }
}

TEST_F(CompositePlanTest, SkinTintsCutsAndCopiesTheNormals) {
    PackCompositeFileDataV14* part = Part(5);
    Set(&part->textureNormal);
    CpsPaintInput input;
    // Type 5 has region 9 as its only base region. Bit 16 of the component's hide flags adds
    // region 11, which is why both steps expect {9, 11}.
    input.m_hideFlags = 1u << 16;
    input.m_hasSkinPattern = true;
    const TFArray<CpsPaintStep> steps = Plan(*part, input);
    ASSERT_EQ(steps.Count(), 2u);
    EXPECT_EQ(steps[0].m_kind, CpsPaintStep::COMPOSITE_COLOR);
    EXPECT_EQ(steps[0].m_regions, R({9, 11}));
    ASSERT_EQ(steps[0].m_passCount, 4u);
    // The order matters, since each pass works on the result of those before it: a tint of the
    // whole source, the masked tints, and the cut last. The colour field is offset by one, so
    // CPS_COLOR_CHANNEL0 + 2 names channel 2 while 0 stays free for no colour.
    const CpsPass expected[4] = {{CPS_TEX_NONE, CPS_COLOR_CHANNEL0, CPS_PASS_TINT},
                                 {CPS_TEX_SKIN_PATTERN, CPS_COLOR_CHANNEL0 + 1, CPS_PASS_TINT_MASKED},
                                 {CPS_TEX_MASK_DYE1, CPS_COLOR_CHANNEL0 + 2, CPS_PASS_TINT_MASKED},
                                 {CPS_TEX_MASK_CUT, CPS_COLOR_NONE, CPS_PASS_CUT}};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[0].m_passes[i].m_mask, expected[i].m_mask) << i;
        EXPECT_EQ(steps[0].m_passes[i].m_color, expected[i].m_color) << i;
        EXPECT_EQ(steps[0].m_passes[i].m_operation, expected[i].m_operation) << i;
    }
    EXPECT_EQ(steps[1].m_kind, CpsPaintStep::COPY_NORMAL);
    EXPECT_EQ(steps[1].m_regions, R({9, 11}));
}

TEST_F(CompositePlanTest, HairStyleWithBit16DoesNotPaintRegion11) {
    PackCompositeFileDataV14* part = Part(6);
    // The flag is set on the part itself and so takes region 11 out of the base regions {9, 10,
    // 11}. Of the remaining two, region 10 is copied straight.
    part->hideFlags = 1u << 16;
    const TFArray<CpsPaintStep> steps = Plan(*part);
    ASSERT_EQ(steps.Count(), 2u);
    EXPECT_EQ(steps[0].m_kind, CpsPaintStep::COPY_COLOR);
    EXPECT_EQ(steps[0].m_regions, R({10}));
    EXPECT_EQ(steps[1].m_regions & R({11}), 0u);
    // No cut mask: the source keeps its alpha.
    EXPECT_EQ(steps[1].m_passes[0].m_operation, CPS_PASS_KEEP_ALPHA);
}

// One row for a hair part. The overlap field gives the part an overlap mesh, both flag fields go
// to the part, and the expected mask applies to the colour copy and the normal copy alike.
struct HairCopyCase {
    unsigned type;
    bool overlap;
    uint32_t hideFlags;
    uint32_t skinFlags;
    CpsRegionMask copied;
};

TEST_F(CompositePlanTest, HairCopiesItsOwnRegionsStraight) {
    // Type 6 copies region 10 by default, and skin flag 0x200 (bit 9) adds region 11. Hide flag
    // 0x400 (bit 10) replaces region 10 by 11 only when the part has an overlap mesh; without one
    // it changes nothing. Type 4 does not have region 10 and copies 11.
    const HairCopyCase cases[] = {
        {6, false, 0, 0, R({10})},
        {6, false, 0, 0x200, R({10, 11})},
        {6, true, 0x400, 0, R({11})},
        {6, false, 0x400, 0, R({10})},
        {4, false, 0, 0, R({11})},
    };
    for (const HairCopyCase& c : cases) {
        PackCompositeFileDataV14* part = Part(c.type);
        if (c.overlap)
            Set(&part->meshOverlap);
        Set(&part->maskCut);
        Set(&part->textureNormal);
        part->hideFlags = c.hideFlags;
        part->skinFlags = c.skinFlags;
        const TFArray<CpsPaintStep> steps = Plan(*part);
        ASSERT_EQ(steps.Count(), 3u);
        EXPECT_EQ(steps[0].m_regions, c.copied) << c.type << " " << c.hideFlags;
        // This part has a cut mask, so the first composite pass cuts by it instead of keeping the
        // source's alpha.
        EXPECT_EQ(steps[1].m_passes[0].m_operation, CPS_PASS_CUT);
        EXPECT_EQ(steps[2].m_kind, CpsPaintStep::COPY_NORMAL);
        EXPECT_EQ(steps[2].m_regions, c.copied);
    }
}

TEST_F(CompositePlanTest, ArmorWithoutOverlapPaintsOnlyItsRegion) {
    PackCompositeFileDataV14* part = Part(8);
    const TFArray<CpsPaintStep> steps = Plan(*part);
    ASSERT_EQ(steps.Count(), 2u);
    EXPECT_EQ(steps[0].m_regions, R({3}));
    EXPECT_EQ(steps[1].m_regions, R({3}));
    // Five passes fill CpsPass m_passes[5] completely; index 4 is its last valid slot and holds
    // the fourth dye mask with channel 3.
    EXPECT_EQ(steps[1].m_passCount, 5u);
    EXPECT_EQ(steps[1].m_passes[4].m_mask, unsigned(CPS_TEX_MASK_DYE4));
    EXPECT_EQ(steps[1].m_passes[4].m_color, CPS_COLOR_CHANNEL0 + 3);
}

TEST_F(CompositePlanTest, ArmorCopiesWhatTheSkinDoesNotShowThrough) {
    PackCompositeFileDataV14* part = Part(11);  // a helm: region 9 rides along
    Set(&part->meshOverlap);
    Set(&part->textureNormal);
    part->skinFlags = 1u << 10;
    CpsPaintInput input;
    // Bits 10 and 16 add regions 10 and 11 to region 6, the base of type 11. Regions 9 and 10 are
    // composited but not copied straight, because there the skin may show through.
    input.m_hideFlags = (1u << 10) | (1u << 16);
    input.m_overlapShown = true;
    const TFArray<CpsPaintStep> steps = Plan(*part, input);
    ASSERT_EQ(steps.Count(), 3u);
    EXPECT_EQ(steps[0].m_kind, CpsPaintStep::COPY_COLOR);
    EXPECT_EQ(steps[0].m_regions, R({6, 11}));
    // The origin comes from all four regions although two are copied. Bounds taken from the copied
    // regions alone could start elsewhere and shift the pixels read from the source.
    EXPECT_EQ(steps[0].m_originRegions, R({6, 9, 10, 11}));
    EXPECT_EQ(steps[1].m_regions, R({6, 9, 10, 11}));
    EXPECT_EQ(steps[2].m_regions, R({6, 11}));
}

TEST_F(CompositePlanTest, ChannelColorsTakeOverridesAndSkin) {
    PackCompositeFileDataV14* part = Part(8);
    const CompositeColor component[4] = {{0.1f, 1, 0, 1, 1}, {0.2f, 1, 0, 1, 1}, {0.3f, 1, 0, 1, 1}, {0.4f, 1, 0, 1, 1}};
    const CompositeColor override_[4] = {{-0.1f, 1, 0, 1, 1}, {-0.2f, 1, 0, 1, 1}, {-0.3f, 1, 0, 1, 1}, {-0.4f, 1, 0, 1, 1}};
    const CompositeColor skin = {0.9f, 1, 0, 1, 1};
    CompositeColor out[4];
    // The mask 0x5 has bits 0 and 2 set, so channels 0 and 2 take the override. Override
    // brightness is negative here, which makes the sign show where each result came from.
    CpsComponentChannelColors(*part, component, override_, 0x5, skin, out);
    EXPECT_FLOAT_EQ(out[0].m_brightness, -0.1f);
    EXPECT_FLOAT_EQ(out[1].m_brightness, 0.2f);
    EXPECT_FLOAT_EQ(out[2].m_brightness, -0.3f);
    EXPECT_FLOAT_EQ(out[3].m_brightness, 0.4f);
    // For a part without dyes the skin colour wins in channel 0, even though bit 0 of the override
    // mask is still set.
    part->flags = COMPOSITE_FILE_FLAG_NO_DYES;
    CpsComponentChannelColors(*part, component, override_, 0x5, skin, out);
    EXPECT_FLOAT_EQ(out[0].m_brightness, 0.9f);
}

TEST(CompositeTexturePaintOrderTest, WalksEveryTypeOnce) {
    CpsRegionMask seen = 0;
    for (unsigned type : CPS_PAINT_ORDER)
        seen |= 1u << type;
    // The order has 15 entries, so 15 distinct bits (0x7FFF) prove that no type is missing or
    // repeated.
    EXPECT_EQ(seen, 0x7FFFu);
    EXPECT_EQ(CPS_PAINT_ORDER[7], 4u);
}

}  // namespace

namespace {

// CPU textures of 8 x 8 ARGB pixels, each pixel's value its index plus a
// base, with two job workers.
class CompositeTextureCopyTest : public testing::Test {
protected:
    void SetUp() override { TestJobManagerStart(); }
    void TearDown() override { JmShutdown(); }

    static CIGrTexture* Texture(uint32_t flags, uint32_t base) {
        CIGrTexture* texture = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {8, 8}, 1, flags | GR_TEXTURE_CPU_ONLY | GR_TEXTURE_FORCE_MIP_LEVELS,
                                                       CPS_TEX_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // A pixel is 32 bits wide, so the single mip level can be filled as 64 consecutive words,
        // row after row.
        uint32_t* pixels = reinterpret_cast<uint32_t*>(GrTexture2dDataOf(texture)->m_bits[0]);
        for (uint32_t i = 0; i < 64; ++i)
            pixels[i] = base + i;
        return texture;
    }
    // The row length is fixed at 8, matching Texture. Call this on a copy's destination only after
    // Finish has succeeded, or the copy may still be running.
    static uint32_t Pixel(const CIGrTexture* texture, unsigned x, unsigned y) {
        return reinterpret_cast<const uint32_t*>(GrTexture2dDataOf(texture)->m_bits[0])[y * 8 + x];
    }
    // Each turn checks the pending texture operations and yields the processor, so that the job
    // workers can get on with the copy.
    static ::testing::AssertionResult Finish(const CIGrTexture* texture) {
        return TestPumpUntil(
            "the copies", [&] { return GrTextureIsReady(texture); },
            [](int) {
                GrTextureCheckPending();
                std::this_thread::yield();
            });
    }
};

TEST_F(CompositeTextureCopyTest, CopiesRectanglesFromTheOrigin) {
    // The source counts from 1000 and the destination from 0, so a value of 1000 or more was
    // copied and one below 64 was left alone.
    CIGrTexture* source = Texture(GR_TEXTURE_BLIT_SOURCE, 1000);
    CIGrTexture* dest = Texture(0, 0);
    TFArray<ImgRect> rects;
    rects.Add(ImgRect{4, 4, 6, 5});
    rects.Add(ImgRect{1, 6, 2, 7});  // starts left of the origin: left out
    CpsTexCopyRects(rects, ImgDims{2, 1}, source, dest);
    ASSERT_TRUE(Finish(dest));
    // Destination (4, 4) takes source (2, 3).
    EXPECT_EQ(Pixel(dest, 4, 4), 1000u + 3 * 8 + 2);
    EXPECT_EQ(Pixel(dest, 5, 4), 1000u + 3 * 8 + 3);
    // The neighbours to the right and below keep their old values, which shows that a rectangle's
    // right and bottom edges are exclusive.
    EXPECT_EQ(Pixel(dest, 6, 4), 4 * 8 + 6u);
    EXPECT_EQ(Pixel(dest, 4, 5), 5 * 8 + 4u);
    EXPECT_EQ(Pixel(dest, 1, 6), 6 * 8 + 1u);
    GrTextureRelease(dest);
    GrTextureRelease(source);
}

TEST_F(CompositeTextureCopyTest, ScratchTexturesTakeTheTypesFormatAndSize) {
    for (const bool low : {false, true}) {
        CIGrTexture* color = CpsTexCreateScratch(low, CPS_TEX_BASE);
        CIGrTexture* normal = CpsTexCreateScratch(low, CPS_TEX_NORMAL);
        ASSERT_NE(color, nullptr);
        ASSERT_NE(normal, nullptr);
        const unsigned size = low ? CPS_TEX_SIZE_LOW_RES : CPS_TEX_SIZE;
        EXPECT_EQ(GrTexture2dDataOf(color)->m_dims, (ImgDims{size, size}));
        EXPECT_EQ(GrTexture2dDataOf(color)->m_format, unsigned(GR_FORMAT_DXT5));
        EXPECT_EQ(GrTexture2dDataOf(normal)->m_format, unsigned(GR_FORMAT_3DC));
        // A new scratch texture is not ready; StepStart marks it ready itself before the painting
        // begins.
        EXPECT_FALSE(GrTextureIsReady(color));
        GrTextureRelease(color);
        GrTextureRelease(normal);
    }
}

}  // namespace
