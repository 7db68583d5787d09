#pragma once
// The terrain client's update state: the viewer, the active rect of chunks
// kept built around it, the per-frame budget, the block queuer that holds
// requests back until their map blocks load, the build queue and the work
// lists of its triangulation task.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/TerrainClient/TrnChunk.h"
#include "Engine/Map/TerrainClient/TrnTask.h"

#include <cstdint>

class IBlockContext;

namespace NTerrain {

// Budget values of the levels; a frame's budget is the value x 1000 units.
enum : uint32_t {
    TRN_BUDGET_LOW = 3,
    TRN_BUDGET_MEDIUM = 5,
    TRN_BUDGET_HIGH = 5500,
    TRN_BUDGET_UNITS = 1000,
};

// Update flags.
enum : uint32_t {
    TRN_UPDATE_NEAR_WAITING = 0x1,  // a chunk next to the viewer waits for full detail
    TRN_UPDATE_DISABLED = 0x2,
    TRN_UPDATE_LOD_DIRTY = 0x4,
    TRN_UPDATE_KEEP_BUDGET = 0x8,  // the next view change may not lower the budget
};

// Costs of the task steps in work units.
enum : uint32_t {
    TRN_COST_LOAD_BEGIN = 120,
    TRN_COST_LOAD_END = 100,
    TRN_COST_LOAD_END_FULL = 130,
    TRN_COST_LOAD_END_ERROR = 970,
    TRN_COST_LOAD_END_FULL_ERROR = 1000,
    TRN_COST_SPLIT = 45,
    TRN_COST_TRIANGULATE_MAX = 1000,
    TRN_COST_STITCH = 5,
    TRN_COST_MODEL = 1000,
    TRN_COST_MATERIAL_ACTIVATION = 330,
    TRN_COST_MATERIAL_BUILD = 200,
    TRN_COST_MATERIAL_WAIT = 5,
};

// The terrain data's chunk flag of chunks that are never built.
inline constexpr uint32_t TRN_TERRAIN_FLAG_NO_BUILD = 0x2;

inline constexpr float TRN_VIEW_START_X = -49152.0f;
inline constexpr float TRN_VIEW_START_Y = 49152.0f;
// The active rect's radius in chunks without a "trn" chunk, the least one,
// and the most whose chunks' leaf chains fit the shared chain buffer.
inline constexpr uint32_t TRN_RADIUS_DEFAULT = 8;
inline constexpr uint32_t TRN_RADIUS_MIN = 3;
constexpr uint32_t TrnRadiusMax() {
    uint32_t radius = 0;
    while ((2 * (radius + 1) + 1) * (2 * (radius + 1) + 1) * TRN_CHAIN_NODES_PER_CHUNK <=
           TRN_CHAIN_NODES_MAX)
        ++radius;
    return radius;
}
inline constexpr uint32_t TRN_RADIUS_MAX = TrnRadiusMax();

// The triangulation cost of a chunk of leafCount leaves.
constexpr uint32_t TrnTriangulationCost(uint32_t leafCount) {
    const uint32_t cost = uint32_t((uint64_t(leafCount) * 1433 + 204800) / 1024);
    return cost < TRN_COST_TRIANGULATE_MAX ? cost : TRN_COST_TRIANGULATE_MAX;
}

// What the update state does to chunks: the client's chunk grid and
// material manager behind it.
class ITrnBuildSite {
public:
    // ---- Chunks ----
    // False when no chunk exists at the coordinate.
    virtual bool GetChunkFlags(const TrnCoord& chunk, uint32_t* flags) = 0;
    virtual void SetChunkFlags(const TrnCoord& chunk, uint32_t mask) = 0;
    virtual void ClearChunkFlags(const TrnCoord& chunk, uint32_t mask) = 0;
    // Creates the chunk when missing; false outside the grid.
    virtual bool CreateChunk(const TrnCoord& chunk) = 0;
    // Neighbours forget the chunk; it is reset and recycled.
    virtual void ReleaseChunk(const TrnCoord& chunk) = 0;
    // The terrain data's chunk flags hold any bit of mask.
    virtual bool TestTerrainFlags(const TrnCoord& chunk, uint32_t mask) = 0;

    // ---- Task work ----
    // Links the neighbours, reads the corner heights and tests the distance.
    virtual void LoadChunk(const TrnCoord& chunk, const Vec3& view) = 0;
    // TRN_LOD_CHANGED when the chunk changed side of the LOD distance.
    virtual uint32_t TestLodDistance(const TrnCoord& chunk, const Vec3& view) = 0;
    virtual void ComputeErrorField(const TrnCoord& chunk) = 0;
    virtual void SplitChunk(const TrnCoord& chunk, const Vec3& view) = 0;
    virtual uint32_t GetLeafCount(const TrnCoord& chunk) = 0;
    // Triangulates, collects the stitches, marks modeling and install.
    virtual void TriangulateChunk(const TrnCoord& chunk) = 0;
    // Applies the chunk's splits to its neighbour in the entry's direction
    // and marks the neighbour for modeling and install.
    virtual void StitchChunk(const TrnStitchEntry& entry) = 0;
    // Index list and geoset.
    virtual void ModelChunk(const TrnCoord& chunk) = 0;
    virtual void ActivateMaterials(const TrnCoord& chunk) = 0;
    virtual bool IsPagedImageReady() = 0;
    // Builds the chunk's materials and hands them to it.
    virtual void BuildMaterials(const TrnCoord& chunk) = 0;
    // A built chunk without the mark is marked and listed for install.
    virtual void MarkAwaitingInstall(const TrnCoord& chunk) = 0;
    virtual void InstallChunk(const TrnCoord& chunk) = 0;
    // The chunk has a model that is ready or draws with no valid material.
    virtual bool IsChunkReady(const TrnCoord& chunk) = 0;

protected:
    ~ITrnBuildSite() = default;
};

// A request rectangle held back until its block loads.
struct CTrnPendingRect {
    MathRectU rect;  // chunks, x1 and y1 exclusive
    BlockCoord block;
    uint32_t flags;
};

// Follows the map's block streaming: one bit per block, set (and the block
// pinned) while it is loaded.
class CBuildQueuer final : public IBlockNotify {
public:
    CBuildQueuer() = default;
    CBuildQueuer(const CBuildQueuer&) = delete;
    CBuildQueuer& operator=(const CBuildQueuer&) = delete;
    ~CBuildQueuer();

    // blocks may be null (no block module): nothing streams.
    void Init(IBlockContext* blocks, const TrnCoord& chunkDims);
    void Shutdown();
    bool IsStreaming() const { return m_streaming; }
    const BlockCoord& GetBlockDims() const { return m_blockDims; }
    bool IsBlockSet(const BlockCoord& block) const;
    // The bit is set and the block reports itself loaded.
    bool IsBlockLoaded(const BlockCoord& block);
    // The chunks of a block, clipped to the chunk grid.
    MathRectU BlockChunkRect(const BlockCoord& block) const;
    // The blocks that hold rect's chunks (x1, y1 exclusive).
    MathRectU ChunkRectBlocks(const MathRectU& rect) const;

    void OnBlockLoaded(const BlockCoord* coord) override;
    void OnBlockUnloaded(const BlockCoord* coord) override;

    TFArray<CTrnPendingRect> m_pending{MEM_ARENA_ENVIRONMENT};

private:
    bool IndexOf(const BlockCoord& block, uint32_t* index) const;

    IBlockContext* m_blocks = nullptr;
    bool m_streaming = false;
    BlockCoord m_blockDims = {0, 0};
    TFArray<uint8_t> m_loaded{MEM_ARENA_ENVIRONMENT};  // one bit per block
    TrnCoord m_chunkDims = {0, 0};
};

class CTrnUpdate {
public:
    // mapRect: the terrain's rectangle; chunk columns count from its x0,
    // rows from its y1 southwards.
    CTrnUpdate(ITrnBuildSite* site, const MapRect& mapRect, const TrnCoord& chunkDims);
    CTrnUpdate(const CTrnUpdate&) = delete;
    CTrnUpdate& operator=(const CTrnUpdate&) = delete;
    ~CTrnUpdate();

    CBuildQueuer& Queuer() { return m_queuer; }
    CTrnTaskQueue& Tasks() { return m_tasks; }

    // ---- View and active rect ----
    // m_radius from the terrain's swap distance, in [TRN_RADIUS_MIN,
    // TRN_RADIUS_MAX]; a distance that is not a finite number keeps it.
    void SetSwapDistance(float swapDistance);
    uint32_t GetRadius() const { return m_radius; }
    // flag 0: the next view change may not lower the budget.
    void SetView(const Vec3& position, const Vec3& lookPoint, uint32_t flag);
    void MoveActiveRect(int32_t chunkX, int32_t chunkY);
    void RequestRect(const MathRectU& rect, uint32_t flags);
    void RequestAll(uint32_t flags);
    void RetryPending();
    void QueueRect(const MathRectU& rect, uint32_t flags);
    void ReleaseRect(const MathRectU& rect);
    const MathRectU& GetActiveRect() const { return m_activeRect; }
    const Vec3& GetViewPosition() const { return m_viewPos; }

    // ---- Budget and the frame's work ----
    // units 0: the larger of the current and the base budget.
    void Run(uint32_t units);
    void SetBudget(uint32_t value) { m_budget = value; }
    void SetBaseBudget(uint32_t value) { m_baseBudget = value; }
    uint32_t GetBudget() const { return m_budget; }
    uint32_t GetBaseBudget() const { return m_baseBudget; }
    // The units the last Run had left (for tests and the statistics).
    uint64_t GetUnitsLeft() const { return m_unitsLeft; }
    // The fraction of the active rect's chunks that are ready.
    float GetLoadProgress();
    void RefreshLod();
    void InstallPending();
    void FinishTriangulation();

    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t mask) { m_flags |= mask; }
    void ClearFlags(uint32_t mask) { m_flags &= ~mask; }
    uint32_t GetRequestSeq() const { return m_requestSeq; }

    // ---- Work lists (the chunks append themselves) ----
    void AppendTriangulation(const TrnCoord& chunk) { m_triangulationList.Add(chunk); }
    void AppendStitch(const TrnStitchEntry& entry) { m_stitchList.Add(entry); }
    void AppendModeling(const TrnCoord& chunk) { m_modelingList.Add(chunk); }
    void AppendInstall(const TrnCoord& chunk) { m_installList.Add(chunk); }
    const TFArray<TrnCoord>& GetInstallList() const { return m_installList; }

private:
    // Steps of the task types (TrnTaskStep.cpp): true when they made progress.
    bool RunStep(uint64_t* units);
    bool StepLoad(uint64_t* units);
    bool StepSplit(uint64_t* units);
    bool StepTriangulation(uint64_t* units);
    bool StepTriangulate(uint64_t* units, TrnTaskEntry* task);
    bool StepStitch(uint64_t* units, TrnTaskEntry* task);
    bool StepModel(uint64_t* units);
    bool StepMaterialActivation(uint64_t* units);
    bool StepMaterialBuild(uint64_t* units);
    void ClearTriangulationLists();

    void UpdateNearFlag(int32_t cellX, int32_t cellY);
    bool ViewCell(const Vec3& position, int32_t* cellX, int32_t* cellY) const;
    bool IsBuilt(const TrnCoord& chunk);
    bool IsNeighbourBuilt(const TrnStitchEntry& entry);
    // Pushes a chunk task; true when it queued one.
    bool PushChunkTask(uint32_t type, const TrnCoord& chunk);
    void ReleaseChunk(const TrnCoord& chunk);

    ITrnBuildSite* m_site;
    MapRect m_mapRect;
    TrnCoord m_chunkDims;
    int64_t m_lastKey = -1;
    MathRectU m_activeRect = {0, 0, 0, 0};
    uint32_t m_requestSeq = 0;
    uint32_t m_budget = TRN_BUDGET_LOW;
    uint32_t m_baseBudget = TRN_BUDGET_LOW;
    uint64_t m_unitsLeft = 0;
    CBuildQueuer m_queuer;
    Vec3 m_viewPos = {TRN_VIEW_START_X, TRN_VIEW_START_Y, 0.0f};
    Vec3 m_lookPoint = {};
    int32_t m_lastChunk[2] = {INT32_MIN, INT32_MIN};
    int32_t m_lastCell[2] = {INT32_MIN, INT32_MIN};
    uint32_t m_flags = 0;
    TFArray<TrnCoord> m_installList{MEM_ARENA_ENVIRONMENT};
    TFArray<TrnCoord> m_modelingList{MEM_ARENA_ENVIRONMENT};
    TFArray<TrnStitchEntry> m_stitchList{MEM_ARENA_ENVIRONMENT};
    TFArray<TrnCoord> m_triangulationList{MEM_ARENA_ENVIRONMENT};
    uint32_t m_modelingCursor = 0;
    uint32_t m_stitchCursor = 0;
    uint32_t m_triangulationCursor = 0;
    uint32_t m_radius = TRN_RADIUS_DEFAULT;
    CTrnTaskQueue m_tasks;
};

}  // namespace NTerrain
