// The description's shadow statements, chunks "shad" and "shex", and the
// shadow file beside the map.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Shadow/ShadowTile.h"
#include "Engine/Map/Shadow/ShadowView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// A flat map (no terrain: the ground at z 0) under a sun going east and
// down, with one post 128 wide and 512 tall in its middle: its shadow
// reaches 384 east of its east face.
constexpr const char* kMpkShadowBakeText =
    "type mapc\n"
    "rect 0 0 2048 2048\n"
    "shadow 8 8\n"
    "shadowsun 0.6 0 0.8\n"
    "shadowcaster 1024 1024 0 64 64 512\n";

// The depth the baked map holds over a world point, decoded from the
// chunk's tile as the client's window decodes it (before its filter).
float MpkShadowTestHeld(const PackMapShadow& chunk, const Vec3& point) {
    const ShadowSample s = ShadowToSample(chunk.worldToShadow, chunk.shadowDims, point);
    const uint32_t tilesX = uint32_t(chunk.shadowDims[0]) / SHADOW_TILE_DIM;
    const uint32_t tile = uint32_t(s.y) / SHADOW_TILE_DIM * tilesX + uint32_t(s.x) / SHADOW_TILE_DIM;
    const PackMapShadowTile& t = chunk.tiles.Data()[tile];
    float value = 0.0f;
    if (t.compressionMode == SHADOW_TILE_CONSTANT) {
        std::memcpy(&value, t.bytes.Data(), sizeof(value));
        return value;
    }
    std::vector<float> samples(SHADOW_TILE_SAMPLES);
    ShadowTileRange stored = {};
    EXPECT_TRUE(ShadowTileExpand(t.compressionMode, t.bytes.Data(), t.bytes.Count(), samples.data(), &stored));
    return samples[uint32_t(s.y) % SHADOW_TILE_DIM * SHADOW_TILE_DIM + uint32_t(s.x) % SHADOW_TILE_DIM];
}

TEST(MapPackShadow, ABakedMapHoldsWhatTheSunMeetsFirst) {
    const SMapPackDesc desc = MapPackTestParse(kMpkShadowBakeText);
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    const auto* chunk = static_cast<const PackMapShadow*>(
        file->LockChunkChecked(MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef));
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->shadowDims[0], 512);
    ASSERT_EQ(chunk->tiles.Count(), 64u);
    EXPECT_FLOAT_EQ(chunk->shadowDir[0], 0.6f);
    EXPECT_FLOAT_EQ(chunk->shadowDir[2], 0.8f);
    // Ground east of the post within its shadow holds a depth well in front
    // of its own (the post's side); ground west of it, and east past the
    // shadow's end, and beside it, holds its own depth.
    const struct {
        float x;
        float y;
        bool shadowed;
    } cases[] = {
        {1088 + 40, 1024, true},   {1088 + 200, 1024, true}, {1088 + 340, 1024, true},
        {1088 + 440, 1024, false}, {900, 1024, false},       {1300, 1200, false},
    };
    // Depths are along the light over four times the radius round the map:
    // one unit of distance is about 1 / 12,000 of depth.
    const float unit = 1.0f / (4.0f * 0.5f * std::hypot(2048.0f, 2048.0f, 4096.0f));
    for (const auto& c : cases) {
        const Vec3 ground = {c.x, c.y, 0.0f};
        const float own = ShadowToDepth(chunk->worldToShadow, ground);
        const float held = MpkShadowTestHeld(*chunk, ground);
        if (c.shadowed)
            EXPECT_LT(held, own - 40.0f * unit) << c.x << ", " << c.y;
        else
            EXPECT_NEAR(held, own, 20.0f * unit) << c.x << ", " << c.y;
    }
    file->UnlockChunk(MAP_SHADOW_FOURCC);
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
        {"shadowsun 0 0 1\n", "has one sun"},
        {"shadow 2 2\nshadowsun 0 0 1\nshadowsun 0 0 1\n", "has one sun"},
        {"shadow 2 2\nshadowsun 1 0 0\n", "has one sun"},
        {"shadow 2 2\nshadowsun 0 0 -1\n", "has one sun"},
        {"shadow 65 2\nshadowsun 0 0 1\n", "has one sun"},
        {"shadowcaster 0 0 0 1 1 1\n", "a shadow caster follows its shadow"},
        {"shadow 2 2\nshadowcaster 0 0 0 1 1 0\n", "a shadow caster follows its shadow"},
        {"shadow 2 2\nshadowcaster 0 0 0 -1 1 1\n", "a shadow caster follows its shadow"},
        {"shadow 2 2\nshadowcaster 0 0 0 1 1\n", "a shadow caster follows its shadow"},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

}  // namespace
