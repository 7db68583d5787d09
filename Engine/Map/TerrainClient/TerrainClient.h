#pragma once
// "TerrainClient" (map module 23): the render side of the map's height-map
// terrain (docs/terrain-client.md). Around the viewer it keeps a square of
// chunks built, each at its level of detail, triangulated against its
// neighbours, with vertices and materials, and installs their models in the
// map's scene. The work runs as metered tasks under a per-frame budget.

#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/TerrainClient/TrnChunk.h"
#include "Engine/Map/TerrainClient/TrnMaterialMgr.h"
#include "Engine/Map/TerrainClient/TrnUpdate.h"

#include <cstdint>

class IPackFile;
namespace NMap {
class IMap;
}

namespace NTerrain {

class ITerrainInternal;

// The full-detail distance of the terrain quality levels, and of the
// far mode of SetLodDistanceMode (0).
inline constexpr float TRN_LOD_DISTANCE_LOW = 3072.0f;
inline constexpr float TRN_LOD_DISTANCE_MEDIUM = 6144.0f;
inline constexpr float TRN_LOD_DISTANCE_HIGH = 9216.0f;
inline constexpr float TRN_LOD_DISTANCE_FAR = 20.0f * TRN_LOD_DISTANCE_MEDIUM;
// The memory category of the client's objects.
inline constexpr unsigned TRN_CLIENT_MEM_CATEGORY = 63;

class CTerrainClient final : public ITerrainClient, public ITrnBuildSite, public ITrnChunkOwner {
public:
    CTerrainClient(NMap::IMap* map, ITerrainInternal* terrain);
    ~CTerrainClient() override;
    CTerrainClient(const CTerrainClient&) = delete;
    CTerrainClient& operator=(const CTerrainClient&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    CTrnUpdate& UpdateState() { return m_update; }
    CTrnChunkGrid& Grid() { return m_grid; }
    CTrnMaterialMgr& Materials() { return m_materials; }
    float GetLodDistance() const { return m_lodDistance; }

    // ---- IMapModule ----
    void PrefetchView(const MapPrefetchView& view) override;
    void PrefetchAhead(const MapPrefetchView& view) override {}
    float GetLoadProgress() override;

    // ---- ITerrainClient ----
    void Update(const Vec3& position, const Vec3& lookPoint, uint32_t run) override;
    void SetEnabled(uint32_t enabled) override;
    void SetFrameBudget(uint32_t level) override;
    void SetBaseBudget(uint32_t level) override;
    void Advance(float dt) override;
    void GetTrianglesInRect(const MapRect& rect, TFArray<Vec3>* triangles) override;
    Vec3* GetNormalInCircle(const TrnCircle& circle, Vec3* normal) override;
    Vec3* GetNormalAtPoint(const Vec2& position, Vec3* normal) override;
    float GetStreamRadius() override;
    uint32_t GetPerfValue(uint32_t type) override;
    uint32_t IsLodDistanceNormal() override;
    void SetLodDistanceMode(uint32_t normal) override;
    void ApplyPrefs() override;

    // ---- ITrnBuildSite ----
    bool GetChunkFlags(const TrnCoord& chunk, uint32_t* flags) override;
    void SetChunkFlags(const TrnCoord& chunk, uint32_t mask) override;
    void ClearChunkFlags(const TrnCoord& chunk, uint32_t mask) override;
    bool CreateChunk(const TrnCoord& chunk) override;
    void ReleaseChunk(const TrnCoord& chunk) override;
    bool TestTerrainFlags(const TrnCoord& chunk, uint32_t mask) override;
    void LoadChunk(const TrnCoord& chunk, const Vec3& view) override;
    uint32_t TestLodDistance(const TrnCoord& chunk, const Vec3& view) override;
    void ComputeErrorField(const TrnCoord& chunk) override;
    void SplitChunk(const TrnCoord& chunk, const Vec3& view) override;
    uint32_t GetLeafCount(const TrnCoord& chunk) override;
    void TriangulateChunk(const TrnCoord& chunk) override;
    void StitchChunk(const TrnStitchEntry& entry) override;
    void ModelChunk(const TrnCoord& chunk) override;
    void ActivateMaterials(const TrnCoord& chunk) override;
    bool IsPagedImageReady() override;
    void BuildMaterials(const TrnCoord& chunk) override;
    void MarkAwaitingInstall(const TrnCoord& chunk) override;
    void InstallChunk(const TrnCoord& chunk) override;
    bool IsChunkReady(const TrnCoord& chunk) override;

    // ---- ITrnChunkOwner ----
    void AppendTriangulation(const TrnCoord& chunk) override;
    void AppendStitch(const TrnStitchEntry& entry) override;
    void AppendModeling(const TrnCoord& chunk) override;
    void AppendInstall(const TrnCoord& chunk) override;
    TrnChunkFormat GetChunkFormat(const TrnCoord& chunk, bool fullDetail) override;
    uint32_t GetReflections() override;

private:
    // The chunk at a coordinate of the grid, null when missing or outside.
    CTrnChunk* Find(const TrnCoord& chunk) const;
    // Sets a budget value from a level; a level of 3 or more is refused.
    bool BudgetOfLevel(uint32_t level, const char* which, uint32_t* value) const;
    // A new full-detail distance: every chunk is tested and requeued, and
    // one frame gets the high budget.
    void RequestEverything();

    NMap::IMap* m_map;
    ITerrainInternal* m_terrain;
    CTrnChunkGrid m_grid;
    CTrnMaterialMgr m_materials;
    CTrnUpdate m_update;
    float m_lodDistance = TRN_LOD_DISTANCE_MEDIUM;
};

// The module table's create procedure: the client, loaded from the pack
// file when there is one; null when its chunks cannot be used.
IMapModule* TrnCreateClient(NMap::IMap* map, const MapModuleCreateParams* params,
                            IPackFile* packFile);
// Reads the client's "trn" and "trni" chunks: the radius from the swap
// distance, the materials and the paged image. False without either chunk
// or when the materials are refused.
bool TrnClientLoad(CTerrainClient* client, IPackFile* packFile);

}  // namespace NTerrain
