// Paged chunks of one detail level on the recording device: the refused
// reference sizes, chunk ranges, the pages of a half-resolution layer,
// chunks that fade in, mark their coverage, linger, fade out and cross-fade
// when rebuilt, and the coverage grid's lookups.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapItemImagePaged.h"

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ::WorldMap;

class CNoMask final : public IWorldMapMaskProvider {
public:
    bool IsAnyDiscoveredSectorIn(const WorldMapMaskRect&) const override { return false; }
    CIGrTexture* GetMaskTexture() override { return nullptr; }
};

TEST(WorldMapCoverageTest, ALevelCoversWhereAllItsChunksUnderTheAreaAreShown) {
    CWorldMapCoverage coverage;
    coverage.Init(4096, 2048, 512);  // level 0: 8 x 4 chunks; level 1: 4 x 2
    coverage.Mark(1, 0, 0, true);
    coverage.Mark(1, 1, 0, true);
    const MathRect everything{0, 0, 1e6f, 1e6f};
    const struct {
        uint32_t level;
        int32_t x, y;
        MathRect clip;
        uint32_t covering;
    } cases[] = {
        {0, 0, 0, everything, 1},                      // under level 1's chunk (0, 0)
        {0, 3, 1, everything, 1},                      // under (1, 0)
        {0, 4, 0, everything, WORLD_MAP_NO_COVERING_LEVEL},  // (2, 0) not shown
        {0, 4, 0, {0, 0, 1024, 1024}, 3},              // clipped away: covered by the first level asked
        {1, 0, 0, everything, WORLD_MAP_NO_COVERING_LEVEL},  // a level does not cover itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coverage.FindCoveringLevel(c.level, c.x, c.y, c.clip), c.covering)
            << c.level << ": " << c.x << ", " << c.y;
    }
    CAssertCatcher asserts;
    coverage.Mark(0, 8, 0, true);
    coverage.Mark(4, 0, 0, true);
    EXPECT_TRUE(asserts.Saw("chunk.x < static_cast<int>(m_coverage[zoom].chunkCount.x)"));
    EXPECT_TRUE(asserts.Saw("zoom < arrsize(m_coverage)"));
}

class WorldMapItemImagePagedTest : public CWorldMapDeviceTest {
protected:
    void SetUp() override {
        CWorldMapDeviceTest::SetUp();
        if (!m_device) {
            return;
        }
        m_scene = GrSceneCreate();
        m_coverage.Init(4096, 2048, 512);
        m_image = std::make_unique<CWorldMapItemImagePaged>(m_scene, 0, &m_mask, &m_coverage);
    }
    void TearDown() override {
        m_image.reset();
        if (m_scene) {
            m_scene->DecRef();
        }
        CWorldMapDeviceTest::TearDown();
    }
    // Level 0 of a 4096 x 2048 floor: image A (two page sets) solid grey,
    // image B at half resolution with only page (1, 0).
    bool ConfigureFloor(uint32_t width = 4096) {
        std::vector<SPagedImagePackPage> pages;
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                pages.push_back(Solid(0, x, y, 0xFF808080));
                pages.push_back(Solid(1, x, y, 0xFF404040));
            }
        }
        const std::u16string& a = StoreTable(512, 2, pages);
        const std::u16string& b = StoreTable(512, 1, {Solid(0, 1, 0, 0xFFFF0000)});
        const WorldMapLayerDesc layers[WORLD_MAP_IMAGE_LAYERS] = {
            {a.c_str(), 0, width, 2048, WORLD_MAP_LAYER_KIND_PAGED},
            {a.c_str(), 1, width, 2048, WORLD_MAP_LAYER_KIND_PAGED},
            {b.c_str(), 0, width / 2, 1024, WORLD_MAP_LAYER_KIND_PAGED},
            {a.c_str(), 0, width, 2048, WORLD_MAP_LAYER_KIND_PAGED},
            {a.c_str(), 1, width, 2048, WORLD_MAP_LAYER_KIND_PAGED},
        };
        const bool configured = m_image->Configure(layers, {width, 2048}, {4096, 2048});
        PagedImagePoll();
        return configured;
    }
    void Frames(int count, const MathRect& visible, bool active, float dt = 0.05f) {
        for (int i = 0; i < count; ++i) {
            m_image->Update(dt, visible, visible, {0, 0}, 0.0f, active);
        }
    }

    CNoMask m_mask;
    CWorldMapCoverage m_coverage;
    CIGrScene* m_scene = nullptr;
    std::unique_ptr<CWorldMapItemImagePaged> m_image;
};

TEST_F(WorldMapItemImagePagedTest, AReferenceSizeNotAMultipleOf512IsRefusedWithAnErrorLine) {
    CLogCatcher log;
    EXPECT_FALSE(ConfigureFloor(4000));
    EXPECT_EQ(m_image->GetLayerCount(), 0u);
    EXPECT_EQ(m_image->GetChunkCount(), (ImgDims{0, 0}));
    const auto errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(u"is 4000 x 2048, not a multiple of 512; not drawn"), std::u16string::npos);
    Frames(3, {0, 0, 4096, 2048}, true);
    EXPECT_EQ(m_image->GetChunkTotal(), 0u);  // no chunk on a wrong grid

    EXPECT_TRUE(ConfigureFloor());
    EXPECT_EQ(m_image->GetChunkCount(), (ImgDims{8, 4}));
    EXPECT_EQ(m_image->GetChunkSize(), (Vec2{512, 512}));
}

TEST_F(WorldMapItemImagePagedTest, ChunkRangesReachOneChunkPastTheRectangle) {
    ASSERT_TRUE(ConfigureFloor());
    const struct {
        MathRect rect;
        WorldMapChunkRange range;
    } cases[] = {
        {{600, 600, 1100, 1000}, {0, 0, 4, 3}},
        {{0, 0, 4096, 2048}, {0, 0, 8, 4}},
        {{-1e9f, -1e9f, -1e8f, -1e8f}, {0, 0, 1, 1}},
        {{1e9f, 1e9f, 2e9f, 2e9f}, {7, 3, 8, 4}},
    };
    for (const auto& c : cases) {
        const WorldMapChunkRange range = m_image->ChunkRangeOf(c.rect);
        EXPECT_EQ(range, c.range) << range.x0 << " " << range.y0 << " " << range.x1 << " " << range.y1;
    }
}

TEST_F(WorldMapItemImagePagedTest, AHalfResolutionLayerUsesItsPageAndTheRightHalf) {
    ASSERT_TRUE(ConfigureFloor());
    // Chunk (3, 0) is the bottom row: page row 3 of A, row 1 of B.
    TFArray<CIGrTexture*> textures;
    WorldMapUvRect uv{};
    m_image->ChunkTextures(3, 3, &textures, &uv);  // the top row: B's page (1, 0)
    ASSERT_EQ(textures.Count(), 7u);
    EXPECT_EQ(uv.u0, 0.5f);
    EXPECT_EQ(uv.u1, 1.0f);
    EXPECT_EQ(uv.v0, 0.0f);
    EXPECT_EQ(uv.v1, 0.5f);
    CIGrTexture* const defaultTexture = textures[5];  // no overlay: the default
    EXPECT_NE(textures[2], defaultTexture);            // B's page (1, 0)
    EXPECT_NE(textures[0], defaultTexture);
    for (CIGrTexture* texture : textures) {
        GrTextureRelease(texture);
    }
    textures.SetCount(0);
    m_image->ChunkTextures(4, 3, &textures, &uv);  // B's page (2, 0) is missing, the left half
    EXPECT_EQ(uv.u0, 0.0f);
    EXPECT_EQ(textures[2], textures[5]);
    for (CIGrTexture* texture : textures) {
        GrTextureRelease(texture);
    }
}

TEST_F(WorldMapItemImagePagedTest, ChunksFadeInLingerOutOfRangeAndFadeOut) {
    ASSERT_TRUE(ConfigureFloor());
    const MathRect left{0, 0, 400, 400};  // chunks (0..1, 0..1)
    Frames(1, left, true);
    ASSERT_EQ(m_image->GetChunkTotal(), 4u);
    const auto* chunk = m_image->FindChunk(0, 0);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->state, WORLD_MAP_CHUNK_FADING_IN);
    EXPECT_FALSE(m_coverage.IsMarked(0, 0, 0));
    Frames(60, left, true);
    EXPECT_EQ(chunk->state, WORLD_MAP_CHUNK_SHOWN);
    EXPECT_EQ(chunk->fade.value, 1.0f);
    EXPECT_TRUE(m_coverage.IsMarked(0, 0, 0));

    // Panned away: two seconds in the shown state, then a fade out.
    const MathRect right{3600, 1600, 4000, 2000};
    Frames(30, right, true);  // 1.5 s
    EXPECT_EQ(chunk->state, WORLD_MAP_CHUNK_SHOWN);
    Frames(12, right, true);  // past 2 s
    EXPECT_EQ(chunk->state, WORLD_MAP_CHUNK_FADING_OUT);
    EXPECT_FALSE(m_coverage.IsMarked(0, 0, 0));
    Frames(60, right, true);
    EXPECT_EQ(m_image->FindChunk(0, 0), nullptr);
    EXPECT_NE(m_image->FindChunk(7, 3), nullptr);
}

TEST_F(WorldMapItemImagePagedTest, ARebuiltChunkCrossFadesToItsNewModel) {
    ASSERT_TRUE(ConfigureFloor());
    const MathRect view{0, 0, 400, 400};
    Frames(60, view, true);
    const auto* chunk = m_image->FindChunk(0, 0);
    ASSERT_NE(chunk, nullptr);
    CIGrModel* const before = chunk->model;
    m_image->Invalidate({0, 0, 10, 10});
    Frames(1, view, true);
    ASSERT_EQ(chunk->transitions.Count(), 1u);
    CIGrModel* const next = chunk->transitions[0].model;
    EXPECT_EQ(chunk->model, before);  // the old model shows until the new one is in
    Frames(60, view, true);
    EXPECT_EQ(chunk->model, next);
    EXPECT_EQ(chunk->transitions.Count(), 0u);
    // Chunks away from the rectangle (beyond its one-chunk margin) kept theirs.
    EXPECT_NE(m_image->FindChunk(1, 1), nullptr);
}

TEST_F(WorldMapItemImagePagedTest, AnInactiveLevelFadesOutOnlyWhereAnotherCoversIt) {
    ASSERT_TRUE(ConfigureFloor());
    const MathRect view{0, 0, 400, 400};
    Frames(60, view, true);
    Frames(5, view, false);
    EXPECT_EQ(m_image->FindChunk(0, 0)->state, WORLD_MAP_CHUNK_SHOWN);  // nothing covers it
    m_coverage.Mark(1, 0, 0, true);
    Frames(1, view, false);
    EXPECT_EQ(m_image->FindChunk(0, 0)->state, WORLD_MAP_CHUNK_FADING_OUT);
}

}  // namespace
