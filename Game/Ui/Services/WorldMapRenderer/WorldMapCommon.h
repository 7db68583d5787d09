#pragma once
// Tables and constants the world-map renderer's pieces share: the zoom
// levels' scales, the clouds' scroll speeds, the archive files of its
// materials and textures, the draw order of its models and the model
// constants of the chunk material (docs/world-map-renderer.md).

#include <cstdint>

namespace WorldMap {

enum : uint32_t {
    WORLD_MAP_ZOOM_LEVELS = 4,
    // Texels of a chunk's side at its level's own resolution; a reference
    // width or height that is no multiple of it is refused.
    CHUNK_TEXTURE_RESOLUTION = 512,
    // The discovery mask's side in pixels.
    WORLD_MAP_MASK_SIZE = 1024,
    WORLD_MAP_ITEM_SUBSORT_MAX = 24,
    // The most chunks of an image or a coverage level along either axis
    // (131,072 floor pixels at level 0); larger images are refused.
    WORLD_MAP_CHUNKS_PER_AXIS_MAX = 256,
};

// Continent pixels per view pixel at each zoom level (0 the most detailed).
inline constexpr float s_zoomData[WORLD_MAP_ZOOM_LEVELS] = {1.0f, 3.0f, 12.0f, 20.0f};
// The widest view never spans more continent pixels than this.
inline constexpr float WORLD_MAP_VIEW_SPAN_MAX = 32768.0f;
// Scroll speed of the two cloud layers, texture widths per second.
inline constexpr float s_cloudData[2] = {-0.01f, -0.02f};

// The renderer's archive files.
enum EWorldMapAsset : uint32_t {
    WORLD_MAP_ASSET_CHUNK_MATERIAL = 0,
    WORLD_MAP_ASSET_COVER_MATERIAL = 1,
    WORLD_MAP_ASSET_CLOUD_MATERIAL = 2,
    WORLD_MAP_ASSET_TILING_0 = 3,
    WORLD_MAP_ASSET_TILING_1 = 4,
    WORLD_MAP_ASSET_CLOUD_TEXTURE_0 = 5,
    WORLD_MAP_ASSET_CLOUD_TEXTURE_1 = 6,
    WORLD_MAP_ASSET_UNUSED = 7,
    WORLD_MAP_ASSETS = 8,
};
inline constexpr uint32_t s_assetData[WORLD_MAP_ASSETS] = {157370, 157369, 157368, 157363,
                                                           157364, 157365, 157366, 157367};

// The chunk material's model constants.
enum : uint32_t {
    WORLD_MAP_CONST_FLOOR = 0xC11C2392,     // the floor id in all four
    WORLD_MAP_CONST_INTERIOR = 0x6A06BB9E,  // 1, or 0 with the interior constant switch on
    WORLD_MAP_CONST_TINT = 0xC45A93E0,      // the tint value in all four
    WORLD_MAP_CONST_PLAYER = 0xCB3C1874,    // (player view x, y, 0, 0)
    WORLD_MAP_CONST_EXTENT = 0x8848424E,    // (view extent x, y, 0, 0)
    WORLD_MAP_CONST_DIM = 0x31605678,       // the dim factor in all four
};

// Item sorts of the renderer's own items; registered objects draw at their
// sort + WORLD_MAP_OBJECT_SORT_OFFSET.
inline constexpr int32_t WORLD_MAP_SORT_BASE = -1;
inline constexpr int32_t WORLD_MAP_SORT_CLOUDS = 5;
inline constexpr int32_t WORLD_MAP_SORT_COVER = 6;
inline constexpr int32_t WORLD_MAP_OBJECT_SORT_OFFSET = 4;

// The draw order of a model of an item: sort x 24 + 8 + subsort, with
// |subsort| < 8 (asserted; a larger one is clamped). Smaller keys draw first.
int32_t WorldMapSortKey(int32_t sort, int32_t subsort);

}  // namespace WorldMap
