/*
 * Takes the morph region from the choice of its quality level down to the draw calls of a frame.
 * The plain tests cover the level table, the lifetime of morphers and region, and the built-in
 * brush. The device tests go through the fixture's Create, which sets the caps and shader quality
 * and makes a region; they then call Advance and look at what it left behind: targets, stamps, the
 * published texture and constant, or the recorded calls. The chosen level belongs to the whole
 * process, so a test that wants another one must call MorphQualityForget before it makes the next
 * region.
 */
#include "Engine/Map/MorphRegion/MorphRegion.h"

#include "Engine/Map/MorphRegion/MorphBrush.h"
#include "Engine/Map/MorphRegion/MorphRegionTestUtil.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Core/Basics/MathTransform.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <squish.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Bits of the device caps mask, one for each float format. With both set the 16-bit format wins.
constexpr uint32_t kCapsRg16 = 1u << 28;
constexpr uint32_t kCapsRg32 = 1u << 29;

TEST(MorphQualityTest, TheCapabilityBitsChooseTheTargetFormat) {
    struct Case {
        uint32_t caps;
        uint32_t level;
        MorphTargetDesc target;
    };
    // The last mask sets every bit except the two, so it shows that no other capability can switch
    // the effect on. Level off goes with size 0 and GR_FORMATS, which here stands for no format.
    const Case cases[] = {
        {0, MORPH_QUALITY_OFF, {0, GR_FORMATS}},
        {kCapsRg16, MORPH_QUALITY_RG16F, {512, GR_FORMAT_RG_1616F}},
        {kCapsRg32, MORPH_QUALITY_RG32F, {512, GR_FORMAT_RG_3232F}},
        {kCapsRg16 | kCapsRg32, MORPH_QUALITY_RG16F, {512, GR_FORMAT_RG_1616F}},
        {~(kCapsRg16 | kCapsRg32), MORPH_QUALITY_OFF, {0, GR_FORMATS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caps);
        EXPECT_EQ(MorphQualityFromCaps(c.caps), c.level);
        const MorphTargetDesc target = MorphTargetForQuality(c.level);
        EXPECT_EQ(target.size, c.target.size);
        EXPECT_EQ(target.format, c.target.format);
    }
}

// Covers both orders of destruction. The first morpher is deleted while the region lives and must
// take itself off the region's list without disturbing the second. The second outlives the region,
// whose destructor has to unlink it, or deleting it afterwards would touch a list that is gone.
TEST(MorphRegionTest, MorphersLeaveTheRegionWhenDeletedAndOutliveIt) {
    MorphQualityForget();
    auto region = std::make_unique<NMap::CMorphRegion>(nullptr, MORPH_REGION_SIZE);
    EXPECT_EQ(region->GetHalfSize(), 3072.0f);
    EXPECT_EQ(region->GetLoadProgress(), 1.0f);
    IMapMorpher* first = region->CreateMorpher();
    IMapMorpher* second = region->CreateMorpher();
    auto* morpher = static_cast<NMap::CMorpher*>(first);
    EXPECT_EQ(morpher->m_radius, 0.0f);
    EXPECT_TRUE(morpher->m_link.IsLinked());
    first->Set({1, 2, 3}, {4, 5, 6}, 100, 2);
    EXPECT_EQ(morpher->m_end, (Vec3{4, 5, 6}));
    EXPECT_EQ(morpher->m_strength, 2.0f);
    first->Clear();
    EXPECT_EQ(morpher->m_end, (Vec3{}));
    EXPECT_EQ(morpher->m_strength, 0.0f);
    delete first;
    EXPECT_TRUE(static_cast<NMap::CMorpher*>(second)->m_link.IsLinked());
    region.reset();
    EXPECT_FALSE(static_cast<NMap::CMorpher*>(second)->m_link.IsLinked());
    delete second;
}

TEST(MorphRegionTest, TheLastReleaseDeletesAndAReleaseAtZeroAsserts) {
    CAssertCatcher catcher;
    // This region lives on the stack with a count of zero, so Release may only assert here.
    // Deleting it would free memory that new never returned.
    NMap::CMorphRegion region(nullptr, MORPH_REGION_SIZE);
    region.Release();
    EXPECT_TRUE(catcher.Saw("m_refCount.count"));
    auto* counted = new NMap::CMorphRegion(nullptr, MORPH_REGION_SIZE);
    counted->AddRef();
    counted->AddRef();
    counted->Release();
    EXPECT_EQ(counted->GetRefCount(), 1u);
    counted->Release();  // deleted; the sanitizer build sees a leak otherwise
}

// Checks the brush twice: MorphBrushAlpha against fixed values, then the compressed file, decoded
// by an independent library, against MorphBrushAlpha.
TEST(MorphBrushTest, TheBuiltInFileDecodesToTheSoftDiscAsLibsquishReadsItsBlocks) {
    struct Case {
        uint32_t x, y;
        uint8_t alpha;
    };
    // The centre is nearly opaque, the middle of the top edge is nearly clear, and both corners
    // are 0.
    const Case cases[] = {{0, 0, 0}, {16, 16, 254}, {16, 0, 1}, {24, 16, 131}, {31, 31, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MorphBrushAlpha(c.x, c.y), c.alpha) << c.x << ", " << c.y;

    const TFArray<uint8_t>& file = MorphBrushFile();
    // Both calls must give the same object, so a reference to the file stays good across calls.
    EXPECT_EQ(&file, &MorphBrushFile());
    uint8_t** bits = nullptr;
    unsigned format = 0;
    ImgDims dims = {};
    unsigned levels = 0;
    ASSERT_TRUE(GrImageDecodeDefault(file.Count(), file.Ptr(), &bits, &format, &dims, &levels));
    EXPECT_EQ(format, GR_FORMAT_DXT5);
    EXPECT_EQ(dims, (ImgDims{MORPH_BRUSH_SIDE, MORPH_BRUSH_SIDE}));
    EXPECT_EQ(levels, 1u);
    std::vector<uint8_t> rgba(MORPH_BRUSH_SIDE * MORPH_BRUSH_SIDE * 4);
    squish::DecompressImage(rgba.data(), MORPH_BRUSH_SIDE, MORPH_BRUSH_SIDE, bits[0], squish::kDxt5);
    // The decoded levels belong to the caller. They can go now because libsquish has already
    // written its result into rgba.
    ImgMemFree(bits);
    for (uint32_t y = 0; y < MORPH_BRUSH_SIDE; ++y)
        for (uint32_t x = 0; x < MORPH_BRUSH_SIDE; ++x) {
            const uint8_t* pixel = &rgba[(y * MORPH_BRUSH_SIDE + x) * 4];
            // DXT5 keeps two alpha end points and 3-bit steps between them for each block of 4 by
            // 4 texels, so the decoded alpha is only close to the exact one. A difference of up to
            // 8 passes.
            ASSERT_LE(std::abs(int(pixel[3]) - int(MorphBrushAlpha(x, y))), 8) << x << ", " << y;
            // The shape is carried by alpha alone; red has to stay near white even where the disc
            // is clear.
            ASSERT_GE(pixel[0], 0xF8);
        }
}

TEST(MorphBrushTest, AFileThatDoesNotDecodeAssertsAndGivesNoTexture) {
    CAssertCatcher catcher;
    CLogCatcher log;
    const uint8_t junk[16] = {1, 2, 3};
    EXPECT_EQ(MorphBrushCreateTextureFrom(sizeof(junk), junk), nullptr);
    EXPECT_TRUE(catcher.Saw("success"));
}

using MorphRegionDeviceTest = CMorphRegionDeviceTest;

// The second Create offers only the 16-bit format, yet the level stays at RG32F, because nothing
// forgets it in between.
TEST_F(MorphRegionDeviceTest, TheFirstRegionChoosesTheLevelForTheProcess) {
    Create(kCapsRg32);
    EXPECT_EQ(MorphQualityGet(), MORPH_QUALITY_RG32F);
    Create(kCapsRg16);
    EXPECT_EQ(MorphQualityGet(), MORPH_QUALITY_RG32F);
}

TEST_F(MorphRegionDeviceTest, AnAdvancePublishesTheTargetItDrewIntoAndSwapsTargets) {
    NMap::CMorphRegion* region = Create(kCapsRg16);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        region->Advance(0.1f, {0, 0, 0}, {1, 0, 0});
        ASSERT_TRUE(region->IsEnabled());
        ASSERT_TRUE(region->HasResources());
        const NMap::MorphRegionResources& r = region->Resources();
        // The two targets take turns: frames 0, 1 and 2 draw into targets 1, 0 and 1. After
        // Advance, current names the target just drawn, which is also the one that must be
        // published.
        EXPECT_EQ(r.current, frame % 2 ? 0u : 1u);
        EXPECT_EQ(GrTextureGetFormat(r.targets[0]), GR_FORMAT_RG_1616F);
        EXPECT_EQ(PublishedTextureId(), GrTextureGetDdiId(r.targets[r.current]));
        // The constant holds the inverse of the region's side in world units, 1 / 6144, followed
        // by the target's side in texels.
        EXPECT_EQ(GlobalConstant(MORPH_CONSTANT_REGION), (MorphTestValues{1.0f / 6144.0f, 512.0f, 0.0f, 0.0f}));
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(MorphRegionDeviceTest, AnAdvanceWithoutTheEffectMakesNothingAndFreesWhatWasMade) {
    struct Case {
        const char* what;
        uint32_t caps;
        uint32_t shaderQuality;
    };
    const Case cases[] = {
        {"level 0", 0, 3},
        {"shader quality 1", kCapsRg16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second case would keep level 0 from the first and pass without its
        // shader quality ever mattering.
        MorphQualityForget();
        NMap::CMorphRegion* region = Create(c.caps, c.shaderQuality);
        region->Advance(0.1f, {0, 0, 0}, {1, 0, 0});
        EXPECT_FALSE(region->IsEnabled());
        EXPECT_FALSE(region->HasResources());
    }
    MorphQualityForget();
    NMap::CMorphRegion* region = Create(kCapsRg16);
    IMapMorpher* morpher = region->CreateMorpher();
    morpher->Set({100, 0, 0}, {400, 0, 0}, 50, 1);
    region->Advance(0.1f, {0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(region->HasResources());
    EXPECT_GT(region->Stamps().Vertices().Count(), 0u);
    // The quality drops under a region that already has targets and stamps. The next Advance has
    // to notice the change and let go of both.
    GrDevSetMetricAllModes(GR_METRIC_SHADER_QUALITY, 1, false);
    region->Advance(0.1f, {0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(region->HasResources());
    EXPECT_EQ(region->Stamps().Vertices().Count(), 0u);
    // The released target is no longer published.
    EXPECT_EQ(PublishedTextureId(), DDI_INVALID_ID);
    delete morpher;
}

// Each case gives one obstacle a move of 300 units along x and counts the stamps it leaves. Every
// case but the first changes one property of the flagged sphere, so each condition is tested
// alone.
TEST_F(MorphRegionDeviceTest, TheScenesFlaggedMovingSpheresMorphAlongTheirLastMove) {
    struct Case {
        const char* what;
        uint32_t type;
        uint32_t flags;
        bool enabled;
        float x;
        bool stamps;
    };
    const Case cases[] = {
        {"a flagged sphere", GR_OBSTACLE_SPHERE, 0x20, true, 1000, true},
        {"not flagged", GR_OBSTACLE_SPHERE, 0, true, 1000, false},
        {"disabled", GR_OBSTACLE_SPHERE, 0x20, false, 1000, false},
        {"a plane", GR_OBSTACLE_PLANE, 0x20, true, 1000, false},
        {"outside the region", GR_OBSTACLE_SPHERE, 0x20, true, 4000, false},
    };
    CIGrScene* scene = GrSceneCreate();
    auto map = std::make_unique<NMap::CMap>(u"maps/morph", MAP_TYPE_CLIENT, 0);
    map->SetScene(scene);
    // Called for the metrics it sets. The region under test is the next one, which is made with a
    // map and so can reach the scene.
    Create(kCapsRg16);
    NMap::CMorphRegion region(map.get(), MORPH_REGION_SIZE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float dimensions[4] = {100, 100, 0, 100};
        IGrObstacle* obstacle = GrObstacleCreate(c.type, 0, 1, dimensions, 0, 0, 0);
        obstacle->SetFlags(c.flags);
        obstacle->SetScene(scene);
        Transform place;
        MathTransformTranslation(&place, {c.x, 3072, 0});
        obstacle->SetTransform(place);
        obstacle->SetEnabled(c.enabled);
        MathTransformTranslation(&place, {c.x + 300, 3072, 0});
        // The second transform makes the first one the previous position, which gives the segment
        // from c.x to c.x + 300. Stamps of radius 100 lie at 0, 140 and 280 along it; the next, at
        // 420, would be past the end.
        obstacle->SetTransform(place);
        region.Advance(0.1f, {0, 3072, 0}, {1, 0, 0});
        const TFArray<MorphStampVertex>& vertices = region.Stamps().Vertices();
        EXPECT_EQ(vertices.Count() > 0, c.stamps);
        if (c.stamps) {
            // From the nearer end, the previous position, at 140 apart.
            EXPECT_EQ(vertices.Count(), 3u * 4u);
            // Vertices 0 and 3 are opposite corners of the first quad, so their mean is its
            // centre.
            EXPECT_NEAR((vertices[0].x + vertices[3].x) * 0.5f, c.x, 1e-3f);
        }
        obstacle->SetScene(nullptr);
        obstacle->Release();
    }
    // The last obstacle has left the scene, so a new frame must start without stamps from the
    // frame before.
    region.Advance(0.1f, {0, 3072, 0}, {1, 0, 0});
    EXPECT_EQ(region.Stamps().Vertices().Count(), 0u);
    // The region goes before the map and the scene it reads.
    GrDevSetMetricAllModes(GR_METRIC_SHADER_QUALITY, 1, false);
    region.Advance(0.1f, {0, 3072, 0}, {1, 0, 0});
    map.reset();
    scene->DecRef();
}

// The calls of one frame whose text holds the word.
size_t MorphTestCountCalls(const char* word) {
    size_t count = 0;
    // The comparison adds 0 or 1, so a call counts once however often the word occurs in it.
    for (const std::string& call : D3dRecordTestCalls())
        count += call.find(word) != std::string::npos;
    return count;
}

TEST_F(MorphRegionDeviceTest, OnlyTheFirstFrameClearsAndTheStampsDrawOnlyWhenThereAreAny) {
    NMap::CMorphRegion* region = Create(kCapsRg16);
    IMapMorpher* morpher = region->CreateMorpher();
    struct Frame {
        bool stamp;
        size_t clears;
        size_t draws;
    };
    // Only the first frame has to clear. Each frame draws once even without stamps, and a frame
    // with stamps adds a second draw.
    const Frame frames[] = {{false, 1, 1}, {true, 0, 2}, {false, 0, 1}};
    for (const Frame& frame : frames) {
        SCOPED_TRACE(&frame - frames);
        if (frame.stamp)
            morpher->Set({100, 0, 0}, {400, 0, 0}, 50, 1);
        else
            morpher->Clear();
        // Emptied right before Advance, so the counts cover this frame alone. The flush after
        // Advance has to come before the counting, so that queued work has reached the recorded
        // device.
        D3dRecordClearLog();
        region->Advance(0.1f, {0, 0, 0}, {1, 0, 0});
        GrDevFlush();
        EXPECT_EQ(MorphTestCountCalls("Clear("), frame.clears);
        EXPECT_EQ(MorphTestCountCalls("DrawIndexedPrimitive("), frame.draws);
    }
    delete morpher;
}

}  // namespace
