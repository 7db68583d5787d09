// The description's shadow statements, chunks "shad" and "shex", and the
// shadow file beside the map.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Shadow/ShadowTile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr const char* kMpkShadowTestText =
    "type mapc\n"
    "rect 0 0 256 128\n"
    "shadow 4 2\n"
    "shadowtile 1 0 constant 0.25\n"
    "shadowtile 2 1 quantized 10 20\n"
    "shadowtile 3 1 delta 0 1\n";

// The texels tile i of a chunk decodes to.
std::vector<float> MpkShadowTestPage(const PackMapShadow& chunk, uint32_t i) {
    std::vector<float> page(SHADOW_TILE_SAMPLES * 2);
    const PackMapShadowTile& tile = chunk.tiles.Data()[i];
    ShadowTileRange range;
    ShadowTileDecode(tile.compressionMode, tile.bytes.Data(), tile.bytes.Count(), reinterpret_cast<uint8_t*>(page.data()),
                     SHADOW_TILE_DIM * SHADOW_TEXEL_BYTES, &range, nullptr);
    return page;
}

// Checks the chunk of the test description: 4 x 2 tiles over the map
// rectangle, the named tiles and the constant 1 of the others.
void MpkShadowTestExpectChunk(IPackFile* file) {
    const auto* chunk = static_cast<const PackMapShadow*>(
        file->LockChunkChecked(MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef));
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->shadowDims[0], 256);
    EXPECT_EQ(chunk->shadowDims[1], 128);
    EXPECT_EQ(chunk->tileDims[0], 64);
    ASSERT_EQ(chunk->tiles.Count(), 8u);
    const PackMapShadowTile* tiles = chunk->tiles.Data();
    EXPECT_EQ(tiles[0].compressionMode, uint32_t(SHADOW_TILE_CONSTANT));
    EXPECT_EQ(tiles[6].compressionMode, uint32_t(SHADOW_TILE_QUANTIZED));
    EXPECT_EQ(tiles[7].compressionMode, uint32_t(SHADOW_TILE_DELTA));
    EXPECT_EQ(MpkShadowTestPage(*chunk, 0)[0], 1.0f);
    EXPECT_EQ(MpkShadowTestPage(*chunk, 1)[0], 0.25f);
    // The ramps rise from min at the west edge to max at the east edge.
    const std::vector<float> quantized = MpkShadowTestPage(*chunk, 6);
    const std::vector<float> delta = MpkShadowTestPage(*chunk, 7);
    const uint32_t east = (SHADOW_TILE_DIM - 1) * 2;
    EXPECT_GT(quantized[0], 10.0f);
    EXPECT_LT(quantized[0], 10.2f);
    EXPECT_GT(quantized[east], 19.8f);
    EXPECT_LT(delta[0], 0.02f);
    EXPECT_GT(delta[east], 0.98f);
    EXPECT_LE(delta[east], 1.0f);
    // The map's east edge lands on the shadow map's last column.
    EXPECT_FLOAT_EQ(chunk->worldToShadow[0] * 256.0f + chunk->worldToShadow[12], 1.0f);
    EXPECT_FLOAT_EQ(chunk->worldToShadow[5] * 128.0f + chunk->worldToShadow[13], 1.0f);
    file->UnlockChunk(MAP_SHADOW_FOURCC);
}

TEST(MapPackShadow, TheMapHoldsTheShadowTilesOfItsDescription) {
    const SMapPackDesc desc = MapPackTestParse(kMpkShadowTestText);
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    MpkShadowTestExpectChunk(file.get());
}

TEST(MapPackShadow, AShadowFileHoldsTheTilesAndTheMapNamesIt) {
    std::string text = kMpkShadowTestText;
    text.replace(text.find("shadow 4 2"), 10, "shadow 4 2 maps/t.cvmap2Shadow");
    const SMapPackDesc desc = MapPackTestParse(text);
    ASSERT_EQ(desc.shadow.fileName, "maps/t.cvmap2Shadow");
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackBuild(desc, "maps/t.cvmap2", &files, &error)) << error;
    ASSERT_EQ(files.back().name, "maps/t.cvmap2Shadow");
    MapPackTestFile map = MapPackTestOpen(desc);
    EXPECT_EQ(map->LockChunkChecked(MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef), nullptr);
    const auto* ext = static_cast<const PackMapShadowExt*>(
        map->LockChunkChecked(MAP_SHADOW_EXT_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowExtDef));
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(MapPackTestText(ext->filename), u"maps/t.cvmap2Shadow");
    EXPECT_EQ(ext->shadowDims[0], 256);
    EXPECT_EQ(ext->shadowDims[1], 128);
    map->UnlockChunk(MAP_SHADOW_EXT_FOURCC);
    const std::vector<uint8_t>& bytes = files.back().bytes;
    MapPackTestFile shadowFile(PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data()));
    ASSERT_TRUE(shadowFile);
    EXPECT_EQ(shadowFile->GetFileType(), MAP_SHADOW_FILE_TYPE);
    MpkShadowTestExpectChunk(shadowFile.get());
}

TEST(MapPackShadow, BadShadowStatementsAreRefused) {
    const MapPackTestFaultCase cases[] = {
        {"shadowtile 0 0 constant 1\n", "a shadow tile follows its shadow"},
        {"shadow 0 2\n", "a map has one shadow"},
        {"shadow 2 2\nshadow 2 2\n", "a map has one shadow"},
        {"shadow 2 2 a b\n", "a map has one shadow"},
        {"shadow 2 2\nshadowtile 2 0 constant 1\n", "a shadow tile follows its shadow"},
        {"shadow 2 2\nshadowtile 0 0 linear 1 2\n", "a shadow tile follows its shadow"},
        {"shadow 2 2\nshadowtile 0 0 delta 1\n", "a shadow tile follows its shadow"},
        {"shadow 2 2\nshadowtile 0 0 constant 1 2\n", "a shadow tile follows its shadow"},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

}  // namespace
