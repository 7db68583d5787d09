/*
 * Drives the drawn side of a map's terrain by tying together a grid that holds the chunks, an
 * update object that queues and runs work on them, and a materials object for textures and vertex
 * formats. The grid and the update object are both given this client, so chunks append work
 * through it and build steps come back to it with a chunk coordinate. Nearly every step looks its
 * chunk up again by coordinate and does nothing if it is gone. LOD distance and texture quality
 * come from the map preferences, and a change of quality requests all chunks anew. Creation needs
 * the map's terrain module first, then loads the pack data if a pack file is given.
 */
#include "Engine/Map/TerrainClient/TerrainClient.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnGeoQuery.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace NTerrain {

namespace {

// Indexed by budget level, lowest first; RequestEverything relies on index 2 being the high value.
constexpr uint32_t s_trnBudgetValues[MAP_TERRAIN_BUDGETS] = {TRN_BUDGET_LOW, TRN_BUDGET_MEDIUM,
                                                             TRN_BUDGET_HIGH};
constexpr float s_trnQualityLodDistance[MAP_PREF_TRN_QUALITY_TERM] = {
    TRN_LOD_DISTANCE_LOW, TRN_LOD_DISTANCE_MEDIUM, TRN_LOD_DISTANCE_HIGH};
// The terrain data's chunk flag of chunks whose texture is animated.
constexpr uint32_t TRN_TERRAIN_FLAG_ANIMATED = 0x8;

// Accepts a null map. The casts are unchecked and go through ITerrain, so the module under
// MAP_MODULE_TERRAIN must really be an ITerrainInternal.
ITerrainInternal* TrnClientTerrainOf(NMap::IMap* map) {
    IMapModule* module = map ? map->GetModule(MAP_MODULE_TERRAIN) : nullptr;
    return module ? static_cast<ITerrainInternal*>(static_cast<ITerrain*>(module)) : nullptr;
}

// Unlike the lookup above, this needs a non-null map. A map without a block module gives null,
// which the constructor passes on to the queuer.
IBlockContext* TrnClientBlocksOf(NMap::IMap* map) {
    IMapModule* module = map->GetModule(MAP_MODULE_BLOCK);
    return module ? static_cast<IBlockContext*>(module) : nullptr;
}

// Copy sizes come from the destination arrays, so the arrays in TrnUvData must be at least as
// long. Fields not copied stay zero.
PackMapTerrainChunkUVData TrnClientPackUv(const TrnUvData& uv) {
    PackMapTerrainChunkUVData pack = {};
    std::memcpy(pack.translation, uv.translation, sizeof(pack.translation));
    std::memcpy(pack.xScaleRange, uv.xScaleRange, sizeof(pack.xScaleRange));
    std::memcpy(pack.yScaleRange, uv.yScaleRange, sizeof(pack.yScaleRange));
    std::memcpy(pack.scaleSpeed, uv.scaleSpeed, sizeof(pack.scaleSpeed));
    pack.rotation = uv.rotation;
    return pack;
}

}  // namespace

// The grid and the update object receive this client while it is still being built, so their
// constructors must not rely on its other members. ApplyPrefs comes last because it touches the
// materials, the grid and the queues. All of this happens before TrnClientLoad reads any pack
// data.
CTerrainClient::CTerrainClient(NMap::IMap* map, ITerrainInternal* terrain)
    : m_map(map),
      m_terrain(terrain),
      m_grid(this, map->GetScene(), terrain->GetMapMgr(), terrain->GetDims()),
      m_update(this, *terrain->GetMapRect(), terrain->GetChunkDims()) {
    m_materials.Init(*terrain->GetMapRect(), terrain->GetDims());
    m_update.Queuer().Init(TrnClientBlocksOf(map), terrain->GetChunkDims());
    ApplyPrefs();
}

// Runs before the members are destroyed, so queued work is dropped while the grid and materials
// still exist.
CTerrainClient::~CTerrainClient() {
    m_update.Tasks().Clear();
    m_update.Queuer().Shutdown();
}

void* CTerrainClient::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__,
                    TRN_CLIENT_MEM_CATEGORY, 0);
}

void CTerrainClient::operator delete(void* memory) {
    MemFree(memory);
}

// ---- IMapModule ----

void CTerrainClient::PrefetchView(const MapPrefetchView& view) {
    // SetView takes a point to look at, not a direction: eye (10, 0, 0) with direction (0, 1, 0)
    // gives the look point (10, 1, 0).
    m_update.SetView(view.eye, view.eye + view.direction, 1);
    m_update.Run(TRN_BUDGET_HIGH);
}

float CTerrainClient::GetLoadProgress() {
    // Polling here keeps paged images moving even for a caller that does nothing but ask for
    // progress.
    PagedImagePoll();
    return m_update.GetLoadProgress();
}

// ---- ITerrainClient ----

void CTerrainClient::Update(const Vec3& position, const Vec3& lookPoint, uint32_t run) {
    // The view is passed on even when run is zero; only the queue work is skipped then.
    m_update.SetView(position, lookPoint, run);
    if (run)
        m_update.Run(0);
}

void CTerrainClient::SetEnabled(uint32_t enabled) {
    if (enabled)
        m_update.ClearFlags(TRN_UPDATE_DISABLED);
    else
        m_update.SetFlags(TRN_UPDATE_DISABLED);
}

// On a refused level the output is left untouched and false is returned, so both setters keep the
// budget they had.
bool CTerrainClient::BudgetOfLevel(uint32_t level, const char* which, uint32_t* value) const {
    if (!(level < MAP_TERRAIN_BUDGETS)) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain client: %s budget level %u refused (below %u)", which,
               level, uint32_t(MAP_TERRAIN_BUDGETS));
        return false;
    }
    *value = s_trnBudgetValues[level];
    return true;
}

void CTerrainClient::SetFrameBudget(uint32_t level) {
    uint32_t value = 0;
    if (BudgetOfLevel(level, "frame", &value))
        m_update.SetBudget(value);
}

void CTerrainClient::SetBaseBudget(uint32_t level) {
    uint32_t value = 0;
    if (BudgetOfLevel(level, "base", &value))
        m_update.SetBaseBudget(value);
}

void CTerrainClient::Advance(float dt) {
    const TrnCoord& dims = m_grid.GridDims();
    // The rectangle spans the whole grid, and cells without a chunk arrive as null. The terrain
    // flag is looked up only for chunks that exist and are not being destroyed.
    m_grid.ForRect({0, 0, dims.x, dims.y}, [this, dt](const TrnCoord& coord, CTrnChunk* chunk) {
        if (chunk && !chunk->FlagTest(CHUNK_FLAG_DESTRUCTED) &&
            m_terrain->GetMapMgr()->TestChunkFlags(coord, TRN_TERRAIN_FLAG_ANIMATED))
            chunk->Animate(dt);
    });
}

void CTerrainClient::GetTrianglesInRect(const MapRect& rect, TFArray<Vec3>* triangles) {
    TrnGeoGetTrianglesInRect(TrnGeoGroundOf(m_terrain), rect, triangles);
}

Vec3* CTerrainClient::GetNormalInCircle(const TrnCircle& circle, Vec3* normal) {
    TrnGeoGetNormalInCircle(TrnGeoGroundOf(m_terrain), circle, normal);
    return normal;
}

Vec3* CTerrainClient::GetNormalAtPoint(const Vec2& position, Vec3* normal) {
    TrnGeoGetNormalAtPoint(TrnGeoGroundOf(m_terrain), position, normal);
    return normal;
}

float CTerrainClient::GetStreamRadius() {
    // The radius is held in chunks; a radius of 3 gives three times TRN_CHUNK_DIMS.
    return float(m_update.GetRadius()) * TRN_CHUNK_DIMS;
}

uint32_t CTerrainClient::GetPerfValue(uint32_t type) {
    // The reserved statistic is a quiet zero, while unsupported ones are also logged.
    if (type == TRN_PERF_RESERVED)
        return 0;
    if (type != TRN_PERF_TRIANGLES) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain client: statistic %u refused (below %u)", type,
               uint32_t(TRN_PERF_TERM));
        return 0;
    }
    uint32_t triangles = 0;
    const TrnCoord& dims = m_grid.GridDims();
    // Counted afresh over the whole grid on each call, so the cost grows with the map and not with
    // what is visible.
    m_grid.ForRect({0, 0, dims.x, dims.y}, [&triangles](const TrnCoord&, CTrnChunk* chunk) {
        if (chunk)
            triangles += chunk->GetTriangleCount();
    });
    return triangles;
}

uint32_t CTerrainClient::IsLodDistanceNormal() {
    return m_lodDistance <= TRN_LOD_DISTANCE_HIGH ? 1 : 0;
}

void CTerrainClient::RequestEverything() {
    m_update.SetFlags(TRN_UPDATE_LOD_DIRTY);
    m_update.RequestAll(1);
    // Level 2 is the last entry of the budget table, TRN_BUDGET_HIGH, so the renewed work gets the
    // largest frame budget level.
    SetFrameBudget(2);
}

void CTerrainClient::SetLodDistanceMode(uint32_t normal) {
    // This overrides the distance taken from the quality preference. ApplyPrefs writes the
    // distance only when the quality changes, so the override survives calls that find the same
    // quality.
    m_lodDistance = normal ? TRN_LOD_DISTANCE_MEDIUM : TRN_LOD_DISTANCE_FAR;
    RequestEverything();
}

void CTerrainClient::ApplyPrefs() {
    const uint32_t quality = MapPrefGet(MAP_PREF_TERRAIN);
    // The materials object remembers the last applied quality, so calling this again with
    // unchanged preferences does not request the chunks again.
    const bool changed = quality != m_materials.GetQuality();
    if (changed) {
        m_materials.SetQuality(quality);
        // A quality beyond the table still reaches the materials but keeps the previous LOD
        // distance.
        if (quality < MAP_PREF_TRN_QUALITY_TERM)
            m_lodDistance = s_trnQualityLodDistance[quality];
        RequestEverything();
    }
    // Applied on every call, because reflections can change while the quality stays the same.
    const bool reflections = MapPrefGet(MAP_PREF_REFLECTIONS) > 0;
    const TrnCoord& dims = m_grid.GridDims();
    m_grid.ForRect({0, 0, dims.x, dims.y}, [reflections](const TrnCoord&, CTrnChunk* chunk) {
        if (chunk)
            chunk->SetReflections(reflections);
    });
    // Comes after the reflections loop so that the work run here sees chunks with the new setting.
    // With no tasks waiting there is nothing to run.
    if (changed && m_update.Tasks().Count())
        m_update.Run(TRN_BUDGET_HIGH);
}

// ---- ITrnBuildSite ----

CTrnChunk* CTerrainClient::Find(const TrnCoord& chunk) const {
    // The bounds test must come before GetChunk. Null therefore means either a coordinate off the
    // grid or a cell with no chunk, and callers treat both alike.
    return m_grid.Contains(chunk) ? m_grid.GetChunk(chunk) : nullptr;
}

// Leaves flags unwritten when it returns false.
bool CTerrainClient::GetChunkFlags(const TrnCoord& chunk, uint32_t* flags) {
    const CTrnChunk* found = Find(chunk);
    if (!found)
        return false;
    *flags = found->GetFlags();
    return true;
}

void CTerrainClient::SetChunkFlags(const TrnCoord& chunk, uint32_t mask) {
    if (CTrnChunk* found = Find(chunk))
        found->FlagSet(mask);
}

void CTerrainClient::ClearChunkFlags(const TrnCoord& chunk, uint32_t mask) {
    if (CTrnChunk* found = Find(chunk))
        found->FlagClear(mask);
}

// False covers both a coordinate off the grid and a chunk the grid could not create.
bool CTerrainClient::CreateChunk(const TrnCoord& chunk) {
    if (!m_grid.Contains(chunk))
        return false;
    const PackMapTerrainChunkUVData uv = TrnClientPackUv(m_materials.GetUvData(chunk));
    return m_grid.CreateChunk(chunk, *m_terrain->GetMapRect(), &uv) != nullptr;
}

void CTerrainClient::ReleaseChunk(const TrnCoord& chunk) {
    CTrnChunk* found = Find(chunk);
    if (!found)
        return;
    // Links are dropped in each direction while the chunk is still alive; after DestroyChunk the
    // pointer must not be used.
    for (uint32_t dir = 0; dir < TRN_DIRS; ++dir)
        found->ForgetNeighbour(dir);
    m_grid.DestroyChunk(chunk);
}

bool CTerrainClient::TestTerrainFlags(const TrnCoord& chunk, uint32_t mask) {
    return m_terrain->GetMapMgr()->TestChunkFlags(chunk, mask);
}

void CTerrainClient::LoadChunk(const TrnCoord& chunk, const Vec3& view) {
    CTrnChunk* found = Find(chunk);
    if (!found)
        return;
    // Neighbours and corner heights are set up before the LOD test. Its result is dropped here, so
    // the call matters only for what it does to the chunk. Only x and y of the view are used, so
    // viewer height has no effect.
    found->LinkNeighbours();
    found->ReadCornerHeights();
    found->TestLodDistance(m_lodDistance, view.x, view.y);
}

uint32_t CTerrainClient::TestLodDistance(const TrnCoord& chunk, const Vec3& view) {
    CTrnChunk* found = Find(chunk);
    // A missing chunk reports no change, so the caller has no LOD switch to act on.
    return found ? found->TestLodDistance(m_lodDistance, view.x, view.y) : TRN_LOD_UNCHANGED;
}

void CTerrainClient::ComputeErrorField(const TrnCoord& chunk) {
    if (CTrnChunk* found = Find(chunk))
        found->ComputeErrorField();
}

void CTerrainClient::SplitChunk(const TrnCoord& chunk, const Vec3& view) {
    if (CTrnChunk* found = Find(chunk))
        found->SplitStep(view);
}

uint32_t CTerrainClient::GetLeafCount(const TrnCoord& chunk) {
    const CTrnChunk* found = Find(chunk);
    return found ? found->GetLeafCount() : 0;
}

void CTerrainClient::TriangulateChunk(const TrnCoord& chunk) {
    CTrnChunk* found = Find(chunk);
    if (!found)
        return;
    // Stitches are collected from the fresh triangulation, so the order matters. The chunk is
    // marked for modeling and install only once both are done.
    found->Triangulate();
    found->CollectStitches();
    found->MarkAwaitingModeling();
    found->MarkAwaitingInstall();
}

void CTerrainClient::StitchChunk(const TrnStitchEntry& entry) {
    CTrnChunk* found = Find({entry.x, entry.y});
    // The direction is checked before it is used to reach a neighbour.
    if (!found || !(entry.direction < TRN_DIRS))
        return;
    found->ApplyStitch(entry.direction);
    // The stitch is applied to this chunk, but it is the neighbour across that edge that is marked
    // for modeling and install. There may be none, for example at the edge of the grid.
    if (CTrnChunk* neighbour = found->GetNeighbour(entry.direction)) {
        neighbour->MarkAwaitingModeling();
        neighbour->MarkAwaitingInstall();
    }
}

void CTerrainClient::ModelChunk(const TrnCoord& chunk) {
    CTrnChunk* found = Find(chunk);
    // A chunk that is gone or no longer waiting for modeling is skipped.
    if (found && found->FlagTest(CHUNK_FLAG_AWAITING_MODELING))
        found->Model();
}

void CTerrainClient::ActivateMaterials(const TrnCoord& chunk) {
    m_materials.ActivateChunk(chunk);
}

bool CTerrainClient::IsPagedImageReady() {
    return m_materials.IsReady();
}

void CTerrainClient::BuildMaterials(const TrnCoord& chunk) {
    CTrnChunk* found = Find(chunk);
    if (!found)
        return;
    // Strict comparison: with a LOD distance of 500, a chunk at 300 counts as near and one at
    // exactly 500 does not.
    const bool nearViewer = m_lodDistance > found->GetDistance();
    const bool animated = TestTerrainFlags(chunk, TRN_TERRAIN_FLAG_ANIMATED);
    const TrnChunkMaterials built = m_materials.BuildChunk(chunk, nearViewer, animated);
    // The references returned by BuildChunk belong to this method and are given back below. That
    // must wait until SetMaterials has run, or a material could be destroyed before the chunk has
    // it. Either material may be null.
    found->SetMaterials(built.material, built.second);
    if (built.material)
        GrMaterialRelease(built.material);
    if (built.second)
        GrMaterialRelease(built.second);
}

void CTerrainClient::MarkAwaitingInstall(const TrnCoord& chunk) {
    if (CTrnChunk* found = Find(chunk))
        found->MarkAwaitingInstall();
}

void CTerrainClient::InstallChunk(const TrnCoord& chunk) {
    if (CTrnChunk* found = Find(chunk))
        found->InstallModel(true);
}

// No chunk or no model means not ready, and a ready model means ready. A model still pending
// counts as ready only when its first submodel has no valid material, so such a chunk does not
// hold up whoever waits for it.
bool CTerrainClient::IsChunkReady(const TrnCoord& chunk) {
    const CTrnChunk* found = Find(chunk);
    CIGrModel* model = found ? found->GetModel() : nullptr;
    if (!model)
        return false;
    if (GrModelIsReady(model))
        return true;
    CIGrMaterial* material = GrModelGetSubmodelMaterial(model, 0);
    const bool valid = material && GrMaterialIsValid(material);
    // The lookup hands over a reference, so validity is read first and the reference released
    // after.
    if (material)
        GrMaterialRelease(material);
    return !valid;
}

// ---- ITrnChunkOwner ----

void CTerrainClient::AppendTriangulation(const TrnCoord& chunk) {
    // Chunks know only their owner, so this and the three methods below carry their requests to
    // the queues of the update object.
    m_update.AppendTriangulation(chunk);
}

void CTerrainClient::AppendStitch(const TrnStitchEntry& entry) {
    m_update.AppendStitch(entry);
}

void CTerrainClient::AppendModeling(const TrnCoord& chunk) {
    m_update.AppendModeling(chunk);
}

void CTerrainClient::AppendInstall(const TrnCoord& chunk) {
    m_update.AppendInstall(chunk);
}

TrnChunkFormat CTerrainClient::GetChunkFormat(const TrnCoord& chunk, bool fullDetail) {
    TrnChunkFormat format;
    // Detail affects the vertex format only; the tiling of each UV set is the same for both.
    format.fvf = m_materials.GetFvf(chunk, fullDetail);
    for (unsigned set = 0; set < MAP_TRN_UV_SETS; ++set)
        format.tiling[set] = m_materials.GetTiling(chunk, set);
    return format;
}

uint32_t CTerrainClient::GetReflections() {
    // Returns the raw preference level, whereas ApplyPrefs reduces it to on or off.
    return MapPrefGet(MAP_PREF_REFLECTIONS);
}

// ---- Creation ----

bool TrnClientLoad(CTerrainClient* client, IPackFile* packFile) {
    const auto* pack = static_cast<const PackMapTerrain*>(
        PackFileLockChunkChecked(packFile, TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef));
    if (!pack)
        return false;
    client->UpdateState().SetSwapDistance(pack->swapDistance);
    const auto* image = static_cast<const MapTerrainImg*>(
        PackFileLockChunkChecked(packFile, TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef));
    if (!image) {
        // The terrain chunk is already locked here, so this early exit has to unlock it.
        packFile->UnlockChunk(TRN_FOURCC);
        return false;
    }
    // Both arguments point into locked pack data, so the two unlocks must come after Load.
    const bool loaded = client->Materials().Load(pack->materials.Get(), image);
    packFile->UnlockChunk(TRN_IMAGE_FOURCC);
    packFile->UnlockChunk(TRN_FOURCC);
    return loaded;
}

IMapModule* TrnCreateClient(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    // Checked before construction because the constructor dereferences the terrain.
    ITerrainInternal* terrain = TrnClientTerrainOf(map);
    if (!terrain) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain client: the map has no terrain");
        return nullptr;
    }
    auto* client = new CTerrainClient(map, terrain);
    // Without a pack file the client is returned with no pack data loaded. A failed load destroys
    // it, so the caller gets either a usable module or null.
    if (packFile && !TrnClientLoad(client, packFile)) {
        delete client;
        return nullptr;
    }
    return client;
}

}  // namespace NTerrain
