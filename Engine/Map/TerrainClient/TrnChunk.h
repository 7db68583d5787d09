#pragma once
// The terrain client's chunks: one render object per terrain chunk of the
// active rect, held by the chunk grid. A chunk is loaded (neighbours
// linked, corner heights read, distance tested), split (its box quadtree
// chosen for its distance and roughness), triangulated without cracks
// against its neighbours, modeled (index list and geoset) and installed
// (render models in the map's scene). The build tasks of the client drive
// these steps; the chunk reaches the client only through ITrnChunkOwner.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathRect.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/Terrain/TerrainPins.h"
#include "Engine/Map/TerrainClient/TrnChain.h"
#include "Engine/Map/TerrainClient/TrnChunkBox.h"
#include "Engine/Map/TerrainClient/TrnSplitList.h"
#include "Engine/Map/TerrainClient/TrnTable.h"

#include <cstdint>

class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;

namespace NTerrain {

class CMapMgr;
class CTrnChunk;
struct TrnVertexScratch;
class CTrnChunkGrid;

// Chunk flags.
enum : uint32_t {
    CHUNK_FLAG_DESTRUCTED = 0x1,                  // reset, in the free list
    CHUNK_FLAG_BUILT = 0x2,                       // neighbours linked, corners and distance set
    CHUNK_FLAG_LOADING = 0x4,                     // first load phase ran
    CHUNK_FLAG_LOADED = 0x8,                      // the next split counts as a change
    CHUNK_FLAG_FULL_DETAIL_PENDING = 0x20,        // entered the LOD distance, model not yet rebuilt
    CHUNK_FLAG_AWAITING_TRIANGULATION = 0x40,
    CHUNK_FLAG_AWAITING_MODELING = 0x80,
    CHUNK_FLAG_AWAITING_INSTALL = 0x100,
    CHUNK_FLAG_ERROR_FIELD_DUE = 0x200,
    CHUNK_FLAG_MODEL_FULL_DETAIL = 0x400,
    CHUNK_FLAG_FIRST_SPLIT = 0x800,               // the first split marks every edge changed
    CHUNK_FLAG_FULL_DETAIL = 0x2000,              // full-resolution geoset, all boxes split
    CHUNK_FLAG_FORCE_SPLIT = 0x4000,              // the split step splits every box
    CHUNK_FLAG_NEW_GEOSET_FULL_DETAIL = 0x8000,
    CHUNK_FLAG_NEW_MATERIAL_FULL_DETAIL = 0x10000,
    CHUNK_FLAG_LOAD_QUEUED = 0x20000,
    CHUNK_FLAG_SPLIT_QUEUED = 0x40000,
    CHUNK_FLAG_MATERIAL_QUEUED = 0x100000,
    CHUNK_FLAG_IN_LOD_DISTANCE = 0x200000,        // result of the last LOD test
    CHUNK_FLAGS_NEW = CHUNK_FLAG_FIRST_SPLIT | CHUNK_FLAG_ERROR_FIELD_DUE,
};

// Results of CTrnChunk::TestLodDistance.
enum : uint32_t {
    TRN_LOD_CHANGED = 0,
    TRN_LOD_UNCHANGED = 2,
};

// Model constants of the chunks' render models.
enum : uint32_t {
    TRN_MODEL_GROUP = 8,
    TRN_MODEL_OWNER_KIND = 1,
    TRN_PASS_FLAGS_PLAIN = 2,
    TRN_PASS_FLAGS_REFLECTED = 3,
    TRN_TEXTURE_TRANSFORM_INPUT = 2,
};
inline constexpr uintptr_t TRN_MODEL_OWNER_TAG = 0x206E7274;  // "trn "

// A chunk's neighbour in one direction must apply its splits again.
struct TrnStitchEntry {
    uint32_t x, y, direction;
    bool operator==(const TrnStitchEntry&) const = default;
};

// A split request of the triangulation: a box (or, for a forced split's
// propagation, a box) and the edge code it applies to.
struct TrnDeferredSplit {
    uint32_t box;
    uint32_t edge;
};

// An index list while a geoset is built from it.
struct TrnIndexList {
    uint32_t count = 0;
    uint32_t vertexCount = 0;  // highest index + 1
    uint16_t* indices = nullptr;
};

// What a chunk's geoset takes from its material.
struct TrnChunkFormat {
    uint32_t fvf = 0;
    uint8_t tiling[3] = {};
};

// What the chunks ask of the terrain client.
class ITrnChunkOwner {
public:
    // The work lists of the triangulation task; a chunk appends itself once
    // (its awaiting flags say whether it is listed already).
    virtual void AppendTriangulation(const TrnCoord& chunk) = 0;
    virtual void AppendStitch(const TrnStitchEntry& entry) = 0;
    virtual void AppendModeling(const TrnCoord& chunk) = 0;
    virtual void AppendInstall(const TrnCoord& chunk) = 0;
    // The vertex format and tiling of the chunk's material.
    virtual TrnChunkFormat GetChunkFormat(const TrnCoord& chunk, bool fullDetail) = 0;
    // The reflections preference (map preference 1).
    virtual uint32_t GetReflections() = 0;

protected:
    ~ITrnChunkOwner() = default;
};

// The grid's work areas, shared by every chunk of the grid.
struct TrnChunkWork {
    enum : uint32_t { STACK_ENTRIES = 4094 };

    CTrnChunkGrid* grid = nullptr;
    ITrnChunkOwner* owner = nullptr;
    CIGrScene* scene = nullptr;
    CMapMgr* mapMgr = nullptr;
    TrnVertexScratch* vertexScratch = nullptr;
    CTrnChainBuffer chunkBuffer;
    uint32_t stack[STACK_ENTRIES] = {};
    CSplitList::Context splitContext;  // before the lists that use it
    CSplitList workLists[TRN_DIRS];
    TFArray<TrnDeferredSplit> deferred{MEM_ARENA_DEFAULT};
};

// LOD value of a point at 3D distance d from the viewer.
float TrnLodValue(float distance);
// The wanted box size for an LOD value: the largest power of two not above
// 2 floor(2/3 value) + 1 (floor saturated at the largest u32), at most size.
uint32_t TrnWantedBoxSize(float lodValue, uint32_t boxSize);
// Error of one box of size a from its (a + 1)^2 heights (row pitch pitch).
uint8_t TrnBoxError(const float* heights, uint32_t pitch, uint32_t size);

class CTrnChunk {
public:
    CTrnChunk() = default;
    CTrnChunk(const CTrnChunk&) = delete;
    CTrnChunk& operator=(const CTrnChunk&) = delete;
    ~CTrnChunk();

    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // ---- Life ----
    void Init(TrnChunkWork* work, const TrnCoord& coord, const MapRect& mapRect,
              const PackMapTerrainChunkUVData* uvData);
    void Reset();

    // ---- State ----
    const TrnCoord& GetCoord() const { return m_coord; }
    uint32_t GetFlags() const { return m_flags; }
    bool FlagTest(uint32_t mask) const { return (m_flags & mask) != 0; }
    void FlagSet(uint32_t mask) { m_flags |= mask; }
    void FlagClear(uint32_t mask) { m_flags &= ~mask; }
    float GetDistance() const { return m_distance; }
    float GetWestX() const { return m_x0; }
    float GetNorthY() const { return m_y1; }
    CTrnChunk* GetNeighbour(uint32_t dir) const { return m_neighbours[dir]; }
    // The neighbour in dir forgets this chunk (it is being released).
    void ForgetNeighbour(uint32_t dir);
    uint8_t GetStitchBits() const { return m_stitchBits; }
    uint8_t GetSplitsToBeSent() const { return m_splitsToBeSent; }
    const CSplitList& GetSplitList(uint32_t dir) const { return m_splitLists[dir]; }
    uint32_t GetTriangleCount() const { return m_triangleCount; }
    uint32_t GetLeafCount() const { return m_boxMapA.LeafCount(); }
    const CTrnBoxMap& GetBoxMap() const { return m_boxMapA; }
    const float* GetCornerHeights() const { return m_cornerHeights; }
    const uint8_t* GetErrorField() const { return m_errorField; }
    CIGrModel* GetModel() const { return m_model; }
    CIGrModel* GetSecondModel() const { return m_secondModel; }
    CIGrGeoset* GetGeoset() const { return m_geoset; }
    CIGrMaterial* GetMaterial() const { return m_material; }
    const Transform& GetTextureTransform() const { return m_textureTransform; }

    // ---- Work list marks (each appends the chunk once) ----
    void MarkAwaitingTriangulation();
    void MarkAwaitingModeling();
    // Only a built chunk is marked.
    void MarkAwaitingInstall();

    // ---- Load ----
    // Returns TRN_LOD_CHANGED when the chunk changed side of limit.
    uint32_t TestLodDistance(float limit, float viewX, float viewY);
    void LinkNeighbours();
    // North-west, north-east, south-west, south-east from the terrain data.
    void ReadCornerHeights();
    void ComputeErrorField();

    // ---- Level of detail ----
    // The split step: chooses box map A for the viewer; queues the chunk and
    // the neighbours whose edges changed for triangulation.
    void SplitStep(const Vec3& view);
    // Asserts that the chunk awaits triangulation; triangulates box map A.
    void Triangulate();
    // The built neighbours whose splits this chunk needs send them again.
    void CollectStitches();
    // Sends this chunk's splits in dir to its neighbour there (in place).
    void ApplyStitch(uint32_t dir);
    // The index list of the current state (the full-resolution list for a
    // full-detail chunk); false, with a report, when it would pass 6,144.
    bool BuildIndexList(TrnIndexList* list) const;
    // The modeling step: index list, geoset, triangle count.
    void Model();

    // ---- Render models ----
    void SetGeoset(CIGrGeoset* geoset);
    void SetMaterials(CIGrMaterial* material, CIGrMaterial* secondMaterial);
    void InstallModel(bool enabled);
    void SetReflections(bool on);
    void Animate(float dt);

    CTrnChunk* m_freeLink = nullptr;

private:
    friend class CTrnChunkGrid;

    // Level of detail (TrnChunkLod.cpp).
    bool DecideSplits(const Vec3& view, uint32_t* changedEdges);
    float LodValueAt(const float corners[4], uint32_t box) const;
    void TriangulateBox(uint32_t box);
    // Splits node of box's tree (its missing ancestors first: forced);
    // gives the first child and the children on the box boundary (bit 0
    // first, bit 1 second).
    uint32_t SplitTri(uint32_t box, uint32_t node, uint32_t* firstChild, uint32_t* boundaryChildren);
    // Splits node's hypotenuse neighbour in box's tree; a forced split is
    // propagated out of subBox.
    void SplitNeighbour(uint32_t box, uint32_t subBox, uint32_t node);
    void PropagateForced(uint32_t subBox, uint32_t node);
    void ApplyRequest(uint32_t box, uint32_t edge);
    void ApplyDeferred();
    const CTrnBoxMap* BoxMapAcross(uint32_t box, uint32_t dir, uint32_t* across) const;
    void MarkNeighboursForTriangulation(uint32_t edges);
    void ReleaseModels();
    CIGrModel* CreateModel(CIGrMaterial* material, bool refreshBounds, bool enabled);
    void RebuildModels(bool enabled);

    TrnChunkWork* m_work = nullptr;
    TrnCoord m_coord = {~0u, ~0u};
    float m_x0 = 0.0f;
    float m_y1 = 0.0f;
    CTrnChunk* m_neighbours[TRN_DIRS] = {};
    float m_distance = 0.0f;
    float m_cornerHeights[4] = {};
    uint8_t* m_errorField = nullptr;  // TRN_SPLIT_BOXES bytes, kept across reuse
    TrnIndexList m_indexBuffer;
    CTrnBoxMap m_boxMapA;
    CTrnBoxMap m_boxMapB;
    uint32_t m_flags = CHUNK_FLAG_DESTRUCTED;
    uint32_t m_triangleCount = 0;
    CSplitList m_splitLists[TRN_DIRS];
    uint8_t m_stitchBits = 0;
    uint8_t m_splitsToBeSent = 0;
    CIGrGeoset* m_geoset = nullptr;
    CIGrGeoset* m_newGeoset = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrMaterial* m_newMaterial = nullptr;
    CIGrMaterial* m_secondMaterial = nullptr;
    CIGrMaterial* m_newSecondMaterial = nullptr;
    CIGrModel* m_model = nullptr;
    CIGrModel* m_secondModel = nullptr;
    PackMapTerrainChunkUVData m_uvData = {};
    Transform m_textureTransform = {};
    Vec3 m_scaleSpeed = {};
    Quat m_rotation = MATH_QUAT_IDENTITY;
};

inline bool ChunkIsBuilt(const CTrnChunk* chunk) { return chunk->FlagTest(CHUNK_FLAG_BUILT); }

class CTrnChunkGrid {
public:
    // tileDims: the terrain's tile dims (ITerrain::GetDims); the grid has
    // tileDims / 32 chunks a side.
    CTrnChunkGrid(ITrnChunkOwner* owner, CIGrScene* scene, CMapMgr* mapMgr, const TrnCoord& tileDims);
    ~CTrnChunkGrid();
    CTrnChunkGrid(const CTrnChunkGrid&) = delete;
    CTrnChunkGrid& operator=(const CTrnChunkGrid&) = delete;

    const TrnCoord& GridDims() const { return m_gridDims; }
    bool Contains(const TrnCoord& coord) const {
        return coord.x < m_gridDims.x && coord.y < m_gridDims.y;
    }
    // Null for a missing chunk and, with a report, for a coordinate outside.
    CTrnChunk* GetChunk(const TrnCoord& coord) const;
    // The existing chunk, else a recycled or new one initialised; null for
    // a coordinate outside the grid.
    CTrnChunk* CreateChunk(const TrnCoord& coord, const MapRect& mapRect,
                           const PackMapTerrainChunkUVData* uvData);
    void DestroyChunk(const TrnCoord& coord);

    // Every coordinate of rect (clipped to the grid, with a report when it
    // is not inside), row by row, west to east: visit(coord, chunk or null).
    template <class F>
    void ForRect(const MathRectU& rect, F&& visit) const {
        const MathRectU r = ClipRect(rect);
        for (uint32_t y = r.y0; y < r.y1; ++y) {
            for (uint32_t x = r.x0; x < r.x1; ++x)
                visit(TrnCoord{x, y}, m_chunks[y * m_gridDims.x + x]);
        }
    }

    TrnChunkWork& Work() { return m_work; }
    uint32_t FreeCount() const;

private:
    MathRectU ClipRect(const MathRectU& rect) const;

    TrnChunkWork m_work;
    TrnCoord m_gridDims = {};
    TFArray<CTrnChunk*> m_chunks{MEM_ARENA_DEFAULT};
    CTrnChunk* m_free = nullptr;
};

}  // namespace NTerrain
