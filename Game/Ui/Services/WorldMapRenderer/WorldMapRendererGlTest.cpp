// The world-map renderer on the surfaceless GL device, drawn into a 128 x 64
// target: an 8192 x 8192 floor whose detail levels are solid pages of their
// own colours (every chunk of a level another shade, so a picture shows
// which level and which chunks draw), seen at zoom 0 and zoom 3 on the
// floor's centre, and half-way through a fade to the other floor behind the
// cover. Materials: the engine's built-in pack over each model's first
// texture (the page of image A), the cover opaque black, no clouds.

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapManager.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestUtil.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPicture.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ::WorldMap;

constexpr uint32_t GL_VIEW_X = 128;
constexpr uint32_t GL_VIEW_Y = 64;
constexpr uint32_t GL_FLOOR = 8192;

// The colour of chunk (x, y) of a level on a floor: red by column, green by
// row, blue by level and floor.
uint32_t ChunkColour(int32_t floorId, uint32_t level, uint32_t x, uint32_t y) {
    return 0xFF000000 | ((40 + x * 12) & 0xFF) << 16 | ((40 + y * 12) & 0xFF) << 8 |
           ((level * 60 + uint32_t(floorId) * 20) & 0xFF);
}

// Clouds leave no model; the cover is opaque black under its alpha.
CIGrMaterial* GlTestMaterial(uint32_t asset, uint32_t count, CIGrTexture* const* textures) {
    if (asset == WORLD_MAP_ASSET_CLOUD_MATERIAL) {
        return nullptr;
    }
    if (asset == WORLD_MAP_ASSET_COVER_MATERIAL) {
        CIGrTexture* black = GrBuildColorTexture(0xFF000000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrMaterial* material = GrMaterialCreateFromTexture(black, 0, 0, 0);
        GrTextureRelease(black);
        return material;
    }
    return CWorldMapTestMaterials::Create(asset, count, textures);
}

class WorldMapRendererGlTest : public CDxGlSceneTest {
protected:
    WorldMapRendererGlTest() {
        m_backBufferWidth = GL_VIEW_X;
        m_backBufferHeight = GL_VIEW_Y;
    }
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, GL_VIEW_X, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, GL_VIEW_Y, false);
        ASSERT_TRUE(m_files.Open());
        m_opened = true;
        GrMatTestUseArchiveAssets();
        WorldMapSetMaterialCreate(GlTestMaterial);
        std::vector<uint8_t> tiling;
        ASSERT_TRUE(PagedImagePackWritePage(256, 256, 0xFF808080, true, &tiling));
        m_files.Store(s_assetData[WORLD_MAP_ASSET_TILING_0], tiling);
        m_files.Store(s_assetData[WORLD_MAP_ASSET_TILING_1], tiling);
        AddFloor(1);
        AddFloor(2);
        m_continent = {m_floors, 2};
    }
    void ReleaseResources() override {
        m_renderer.reset();
        WorldMapSetMaterialCreate(nullptr);
        GrDevEmptySortGroups();
        GrModelFlushFrees();
        if (m_opened) {
            GrMatTestDeliverHeld();
            PagedImageDrain(2000);
            GrTextureDiscardPendingOps();
            GrModelFlushFrees();
            AssetClearBackend();
            m_files.Close();
        }
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 0, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 0, false);
        ReleaseScene();
        ReleaseDeviceObjects();
    }
    const std::u16string& StoreTable(uint32_t side, uint32_t layers, const std::vector<SPagedImagePackPage>& pages) {
        return m_tables.Store(side, layers, pages);
    }
    static SPagedImagePackPage Solid(uint32_t layer, uint32_t x, uint32_t y, uint32_t colour) {
        return CWorldMapTestTables::Solid(layer, x, y, colour);
    }
    // Image A of a level (two page sets) and its image B, at the level's size.
    WorldMapLayerImages LevelImages(int32_t floorId, uint32_t level, uint32_t side) {
        const uint32_t chunks = side / CHUNK_TEXTURE_RESOLUTION;
        std::vector<SPagedImagePackPage> pages;
        for (uint32_t y = 0; y < chunks; ++y) {
            for (uint32_t x = 0; x < chunks; ++x) {
                // Pages count rows from the top, chunks from the bottom.
                const uint32_t colour = ChunkColour(floorId, level, x, chunks - 1 - y);
                pages.push_back(Solid(0, x, y, colour));
                pages.push_back(Solid(1, x, y, colour));
            }
        }
        const char16_t* a = StoreTable(CHUNK_TEXTURE_RESOLUTION, 2, pages).c_str();
        const char16_t* b = StoreTable(CHUNK_TEXTURE_RESOLUTION, 1, {Solid(0, 0, 0, 0xFFFFFFFF)}).c_str();
        return {a, side, side, b, side / 2, side / 2};
    }
    void AddFloor(int32_t floorId) {
        WorldMapFloorRecord& floor = m_floors[floorId - 1];
        floor = {};
        floor.floorId = floorId;
        floor.width = GL_FLOOR;
        floor.height = GL_FLOOR;
        floor.clampedView = {0, 0, float(GL_FLOOR), float(GL_FLOOR)};
        for (uint32_t level = 0; level < WORLD_MAP_DETAIL_LEVELS; ++level) {
            floor.layerImages[level] = LevelImages(floorId, level, GL_FLOOR >> level);
        }
        floor.coverageImages = LevelImages(floorId, 4, GL_FLOOR >> 4);  // 512: one chunk under everything
    }
    void Show(float zoom) {
        m_renderer = std::make_unique<CWorldMapManager>(WorldMapViewSize{GL_VIEW_X, GL_VIEW_Y});
        m_renderer->SetContinent(&m_continent, 1);
        m_renderer->SetZoom(zoom, {GL_FLOOR * 0.5f, GL_FLOOR * 0.5f}, true);
        Frames(80);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_renderer->Advance({0, 0}, 0.05f);
        }
    }
    std::string Picture() {
        m_renderer->Render();
        GrDevFlush();
        return Rgb();
    }
    static uint32_t At(const std::string& rgb, uint32_t x, uint32_t y) {
        const size_t i = (size_t(y) * GL_VIEW_X + x) * 3;
        return uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 | uint8_t(rgb[i + 2]);
    }
    // Whether the pixel is the colour within the rounding of a solid page
    // (4 in each channel).
    static bool Near(uint32_t pixel, uint32_t colour) {
        for (int shift : {0, 8, 16}) {
            const int a = int((pixel >> shift) & 0xFF);
            const int b = int((colour >> shift) & 0xFF);
            if (std::abs(a - b) > 4) {
                return false;
            }
        }
        return true;
    }
    static std::string PicturePath(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Services/WorldMapRenderer/Pictures/" + name + ".ppm";
    }

    CGrTexFileTestArchive m_files;
    bool m_opened = false;
    CWorldMapTestTables m_tables{[this](uint32_t id, const std::vector<uint8_t>& bytes) { m_files.Store(id, bytes); }};
    std::unique_ptr<CWorldMapManager> m_renderer;
    WorldMapFloorRecord m_floors[2];
    WorldMapContinentRecord m_continent{};
};

TEST_F(WorldMapRendererGlTest, ZoomZeroShowsTheFinestLevelsFourChunksAtTheCentre) {
    Show(0.0f);
    const std::string rgb = Picture();
    // One continent pixel a view pixel: the floor's centre is the corner of
    // level 0's chunks (7, 7), (8, 7), (7, 8) and (8, 8) (512 pixels each).
    EXPECT_TRUE(Near(At(rgb, 10, 50), ChunkColour(1, 0, 7, 7)));
    EXPECT_TRUE(Near(At(rgb, 117, 50), ChunkColour(1, 0, 8, 7)));
    EXPECT_TRUE(Near(At(rgb, 10, 10), ChunkColour(1, 0, 7, 8)));
    EXPECT_TRUE(Near(At(rgb, 117, 10), ChunkColour(1, 0, 8, 8)));
    EXPECT_TRUE(TestComparePicture(PicturePath("WorldMapZoom0"), GL_VIEW_X, GL_VIEW_Y, rgb, 2, 8));
}

TEST_F(WorldMapRendererGlTest, ZoomThreeShowsTheCoarsestLevelOverTheFloor) {
    Show(3.0f);
    EXPECT_EQ(m_renderer->GetZoomLevel(), 3);
    const std::string rgb = Picture();
    // Twenty continent pixels a view pixel: level 3's 4096-pixel chunks, the
    // centre their common corner.
    EXPECT_TRUE(Near(At(rgb, 10, 50), ChunkColour(1, 3, 0, 0)));
    EXPECT_TRUE(Near(At(rgb, 117, 10), ChunkColour(1, 3, 1, 1)));
    EXPECT_TRUE(TestComparePicture(PicturePath("WorldMapZoom3"), GL_VIEW_X, GL_VIEW_Y, rgb, 2, 8));
}

TEST_F(WorldMapRendererGlTest, AFloorChangeDarkensBehindTheCoverAndShowsTheOtherFloor) {
    Show(0.0f);
    const uint32_t shown = At(Picture(), 10, 50);
    m_renderer->RequestFloor(2);
    Frames(2);  // the cover on its way in
    const std::string fading = Picture();
    const uint32_t dimmed = At(fading, 10, 50);
    EXPECT_LT(dimmed & 0xFF0000, shown & 0xFF0000);
    EXPECT_GT(dimmed & 0xFF0000, 0u);
    EXPECT_TRUE(TestComparePicture(PicturePath("WorldMapFloorFade"), GL_VIEW_X, GL_VIEW_Y, fading, 2, 8));
    Frames(120);
    EXPECT_EQ(m_renderer->GetFloorId(), 2);
    EXPECT_TRUE(Near(At(Picture(), 10, 50), ChunkColour(2, 0, 7, 7)));
}

}  // namespace
