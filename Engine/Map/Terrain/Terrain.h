#pragma once
// "Terrain" (map module 22): the map's height field in square chunks of
// 32 x 32 tiles, 96 units a tile, with per-vertex tile layers and a chunk
// table of flags and surface indices (docs/terrain.md). z grows downward:
// a smaller z is higher ground.
//
// The heights of a chunk are one block of 35 x 35 floats: its 33 x 33 own
// vertices with a border of one vertex on every side, rows from north to
// south. The pin table keeps a pointer at local vertex (0, 0) of every
// pinned chunk, so local vertex (lx, ly) is pointer[35 ly + lx] for lx and
// ly from -1 to 33. Vertex (vx, vy) of the map lies at world
// (x0 + 96 vx, y1 - 96 vy); chunk row 0 is the northmost.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/Terrain/TerrainPins.h"
#include "Engine/Map/TrnQuery.h"

#include <cstdint>

class IPackFile;
namespace NMap {
class IMap;
}

namespace NTerrain {

enum : uint32_t {
    MAP_TILE_LAYERS = 4,
    TILE_FLAGS_PER_INDEX = 16,
    TRN_DIMS_MAX = 4096,                      // tiles a side
    TRN_BLOCK_PITCH = 35,                     // floats of a block row
    TRN_BLOCK_FLOATS = 35 * 35,               // 1225
    TRN_BLOCK_ORIGIN = TRN_BLOCK_PITCH + 1,   // local vertex (0, 0)
    TRN_CHUNK_VERTS = MAP_CHUNK_SIZE + 1,     // own vertices a side
    TRN_BLOCK_ALIGNMENT = 64,
};
static_assert(TRN_BLOCK_FLOATS == TRN_PACK_CHUNK_FLOATS);
static_assert(uint32_t(TRN_BLOCK_PITCH) == uint32_t(TRN_SAMPLE_PITCH));

// Memory categories of the terrain object and of its height blocks.
inline constexpr unsigned TRN_MEM_CATEGORY = 63;
inline constexpr unsigned TRN_MEM_CATEGORY_HEIGHTS = 64;

inline constexpr float TRN_TILE_SIZE = 96.0f;
inline constexpr float TRN_CHUNK_SIZE = 3072.0f;
// The height of every vertex of a map without terrain data.
inline constexpr float TRN_DEFAULT_HEIGHT = -100.0f;

// Bits of a chunk's table flags: bit 0 is the pack's bit 0 inverted, bits 1
// to 3 are the pack's; the terrain client gives them their meaning.
inline constexpr uint32_t TRN_CHUNK_FLAGS_KEPT = 0xE;
inline constexpr uint32_t TRN_CHUNK_FLAG_INVERTED = 0x1;

struct TrnChunkEntry {
    uint32_t flags;
    uint16_t surfaceIndices[MAP_TILE_LAYERS];
};

// A circle of the ground plane.
struct TrnCircle {
    float x, y, radius;
};

// The table flags of a chunk from its pack flags.
uint32_t TrnChunkFlagsFromPack(uint32_t packFlags);

using CTrnChunkPins = TMapChunkPins<float, TrnHeightTable>;

// The map's vertex iterator: main's height reader over the pin table's
// chunk pointers (Engine/Map/TrnQuery.h).
using CTrnVertIter = TrnHeightReader;

// Walks one chunk's vertices: rows of 33 from local (0, 0), then the border
// row 33; at each row's end it steps over the borders to the next row.
// Ended (Get null) past the last row, and at once for a chunk that is not
// pinned.
class CTrnChunkIter {
public:
    void Init(const CTrnChunkPins* pins, const TrnCoord& chunk);
    void Advance(uint32_t n);
    const float* Get() const { return m_cursor.current; }
    bool IsDone() const { return !m_cursor.current; }
    const TrnCoord& GetChunk() const { return m_chunk; }
    const CTrnChunkPins* GetPins() const { return m_pins; }

private:
    const CTrnChunkPins* m_pins = nullptr;
    TrnCoord m_chunk = {};
    TrnSampleCursor m_cursor = {};  // block: the first own vertex
};

// The terrain's chunk data: heights in pinned blocks, tile layers and the
// chunk table. In block mode the heights come from the blocks' "btrn"
// chunks when a chunk is pinned; nothing is pinned at load.
class CMapMgr final : public IMapDataProvider<float> {
public:
    // dims: tiles, multiples of 32 (checked by the caller).
    explicit CMapMgr(const TrnCoord& dims);
    ~CMapMgr();
    CMapMgr(const CMapMgr&) = delete;
    CMapMgr& operator=(const CMapMgr&) = delete;

    // The map's block module (may be null); block mode when it streams.
    void SetBlocks(IBlockContext* blocks);
    // Copies heights, tile layers and chunk table; false, with an Error
    // line and nothing pinned, when a count does not fit the dims.
    bool Load(const PackMapTerrain& pack);
    // Every height = value, every chunk pinned.
    void ResetHeights(float value);

    // IMapDataProvider.
    void FillChunk(const TrnCoord& chunk, float* out) override;
    float* AllocChunk(const TrnCoord& chunk) override;
    void FreeChunk(float* data) override;

    // Chunk table; 0 for a chunk outside the grid.
    uint32_t GetChunkFlags(const TrnCoord& chunk) const;
    bool TestChunkFlags(const TrnCoord& chunk, uint32_t mask) const;
    // The chunk's world box: x and y from the map rectangle, z its range.
    Aabb GetChunkBox(const MapRect& mapRect, const TrnCoord& chunk) const;
    // The 2-bit layer of a vertex (dims clamped to dims - 1); 0 without
    // tile layers.
    uint32_t GetTileLayer(const TrnCoord& vertCoord) const;
    uint16_t GetSurfaceIndex(const TrnCoord& chunk, uint32_t layer) const;
    bool HasTileFlags() const { return m_tileFlags.Count() != 0; }

    bool IsUsingBlocks() const { return m_usingBlocks; }
    const TrnCoord& GetVertDims() const { return m_vertDims; }
    const TrnCoord& GetChunkDims() const { return m_chunkDims; }
    // The pointer at local vertex (0, 0) of a pinned chunk; null for one
    // that is not pinned (block mode) or outside the grid: queries answer
    // "no ground" there.
    const float* GetChunkHeights(const TrnCoord& chunk) const { return m_pins.GetChunk(chunk); }
    TrnHeightRange GetChunkZRange(const TrnCoord& chunk) const { return m_pins.GetZRange(chunk); }
    const TrnHeightTable& GetHeightTable() const { return m_pins.GetTable(); }
    const TrnChunkHeights& GetZRanges() const { return m_pins.GetZRanges(); }
    CTrnChunkPins& GetPins() { return m_pins; }
    const CTrnChunkPins& GetPins() const { return m_pins; }

private:
    bool CheckCounts(const PackMapTerrain& pack) const;
    void PinAll();
    void LoadChunkTable(const PackMapTerrainChunk* chunks, unsigned count);
    bool FillFromBlock(const TrnCoord& chunk, float* out);

    IBlockContext* m_blocks = nullptr;
    bool m_usingBlocks = false;
    bool m_pinnedAll = false;  // every chunk pinned once by the load
    const float* m_chunkData = nullptr;  // only inside Load and ResetHeights
    TrnCoord m_vertDims;
    TrnCoord m_chunkDims;
    CTrnChunkPins m_pins;
    TFArray<uint32_t> m_tileFlags{MEM_ARENA_ENVIRONMENT};
    TFArray<TrnChunkEntry> m_chunkTable{MEM_ARENA_ENVIRONMENT};
};

// What the terrain adds to main's ITerrain (the calls the map makes:
// GetAltitudeDisc, GetAltitudePoint, GetSampleExtent, GetTileFlags,
// GetHeightSource with GetSampleHeight, GetSurfaceIndex). Rivers and depth
// maps reach it through IMap::GetModule(22).
class ITerrainInternal : public ITerrain {
public:
    // Releases the caller's reference (shared-table aware).
    virtual void ReleaseModule() = 0;
    // Asserts a chunk inside the grid (and leaves an ended iterator).
    virtual void GetChunkIter(CTrnChunkIter* iter, const TrnCoord& chunk) = 0;
    // The highest ground (least z) under the circle; z and normal optional.
    virtual bool QueryAltitudeCircle(const TrnCircle& circle, float* z, Vec3* normal) = 0;
    virtual bool QueryAltitude(const Vec2& pos, float* z) = 0;
    // 0 when none.
    virtual uint16_t QuerySurfaceIndex(const Vec2& pos) = 0;
    // The nearest vertex (halves to even); false outside, coord untouched.
    virtual bool QueryVertCoord(const Vec2& pos, TrnCoord* coord) = 0;
    // direction: unit; distance in: the ray's length, out: the hit's.
    virtual bool RayCast(const Vec3& origin, const Vec3& direction, float* distance,
                         float minDistance) = 0;
    virtual bool IntersectSegment(const Vec3& start, const Vec3& end, const Vec3& direction,
                                  float* fraction, float minFraction) = 0;
    virtual bool SegmentHits(const Vec3& start, const Vec3& end) = 0;
    virtual bool SegmentCast(const Vec3& start, const Vec3& end, float* fraction) = 0;
    virtual TrnCoord GetDims() = 0;
    virtual TrnCoord GetChunkDims() = 0;
    virtual CMapMgr* GetMapMgr() = 0;
    virtual const MapRect* GetMapRect() = 0;
};

// The map's GUID as the key of the shared-terrain table.
class CGuidKey : public CRefObject {
public:
    explicit CGuidKey(const uint8_t* guid);
    const uint8_t* GetGuid() const { return m_guid; }

private:
    uint8_t m_guid[16];
};

// A terrain's links in the shared-terrain table; pointing to itself: not in
// the table.
class CTerrain;
struct TrnStaticNode {
    TrnStaticNode* prev;
    TrnStaticNode* next;
    CTerrain* owner;
};

class CTerrain final : public CGuidKey, public ITerrainInternal, public IRefCount {
public:
    // dims: tiles, each a multiple of 32 from 32 to 4096.
    CTerrain(const uint8_t* guid, const TrnCoord& dims, const MapRect& rect);
    ~CTerrain() override;
    // In the environment arena, category "Terrain".
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // IRefCount: the last Release destroys the terrain.
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // ITerrain.
    bool GetAltitudeDisc(float x, float y, float radius, float* altitude) override;
    bool GetAltitudePoint(float x, float y, float* altitude) override;
    MapSampleRect GetSampleExtent() override;
    uint32_t GetTileFlags(uint32_t tileX, uint32_t tileY) override;
    void GetHeightSource(TrnHeightSource* source, const MapSampleRect& rect) override;
    float GetSampleHeight(const TrnHeightSource& source, uint32_t column, uint32_t row) override;
    uint32_t GetSurfaceIndex(float x, float y, uint32_t* cell) override;
    bool GetCell(float x, float y, uint32_t* cell) override;

    // ITerrainInternal.
    void ReleaseModule() override;
    void GetChunkIter(CTrnChunkIter* iter, const TrnCoord& chunk) override;
    bool QueryAltitudeCircle(const TrnCircle& circle, float* z, Vec3* normal) override;
    bool QueryAltitude(const Vec2& pos, float* z) override;
    uint16_t QuerySurfaceIndex(const Vec2& pos) override;
    bool QueryVertCoord(const Vec2& pos, TrnCoord* coord) override;
    bool RayCast(const Vec3& origin, const Vec3& direction, float* distance,
                 float minDistance) override;
    bool IntersectSegment(const Vec3& start, const Vec3& end, const Vec3& direction,
                          float* fraction, float minFraction) override;
    bool SegmentHits(const Vec3& start, const Vec3& end) override;
    bool SegmentCast(const Vec3& start, const Vec3& end, float* fraction) override;
    TrnCoord GetDims() override { return m_dims; }
    TrnCoord GetChunkDims() override { return m_gridDims; }
    CMapMgr* GetMapMgr() override { return &m_mapMgr; }
    const MapRect* GetMapRect() override { return &m_rect; }

    // A vertex-rectangle iterator at (rect.x0, rect.y0); asserts a
    // rectangle inside the vertex rectangle (and leaves the iterator ended).
    void GetVertIter(CTrnVertIter* iter, const MapSampleRect& rect);

    const CMapMgr& GetMapMgrConst() const { return m_mapMgr; }
    const MapRect& GetRect() const { return m_rect; }
    TrnStaticNode* GetStaticNode() { return &m_staticNode; }
    bool IsShared() const { return m_staticNode.next != &m_staticNode; }

private:
    bool CheckVertRect(const MapSampleRect& rect) const;

    uint32_t m_refCount = 0;
    TrnStaticNode m_staticNode;
    TrnCoord m_dims;
    TrnCoord m_gridDims;
    MapRect m_rect;
    CMapMgr m_mapMgr;
};

// The shared-terrain table of maps of kind 2 (server maps), keyed by GUID;
// one lock guards it and the reference counts of the terrains in it.
// A found terrain gets a reference under the lock.
CTerrain* TrnStaticFind(const uint8_t* guid);
// Enters the terrain and adds a reference; false (asserted) when its GUID
// is there already, and the terrain stays outside.
bool TrnStaticAdd(CTerrain* terrain);
// The release of a terrain that is in the table.
void TrnStaticRelease(CTerrain* terrain);

// Module creation: the imported terrain when packFile has a usable "trn"
// chunk, the flat default when it has none; null for a chunk that fails
// its checks (Error line).
ITerrainInternal* TrnDataImport(NMap::IMap* map, IPackFile* packFile);
ITerrainInternal* TrnCreateDefault(NMap::IMap* map);
IMapModule* TrnCreateModule(NMap::IMap* map, const MapModuleCreateParams* params,
                            IPackFile* packFile);
void TrnDestroyModule(IMapModule* module, uint32_t id);

// Copies chunk's 1,225 heights and z range from the "btrn" of its block's
// pack file (entry (chunk.x mod 4) + 4 (southRow mod 4), southRow counting
// chunk rows from the map's minimum y); false, with an Error line naming
// the block, when the chunk is missing or its entry does not fit.
bool TrnBlockCopyChunk(IPackFile* packFile, const BlockCoord& blockCoord, const TrnCoord& chunk,
                       uint32_t southRow, float* out, TrnHeightRange* range);

// The default terrain's dims for a rectangle: the nearest whole number of
// tiles a side (64 for none), raised to a multiple of 32; false past 4096 a
// side, for a reversed rectangle or one that is not a number.
bool TrnDefaultDims(const MapRect& rect, TrnCoord* dims);

}  // namespace NTerrain
