/*
 * Finds the triangles too steep to walk on around the eye and turns them into models, cell by
 * cell. CMapDebug::Update works out which cells the window covers now, releases the slots of cells
 * that left it and calls BuildCell for those that entered. BuildCell gathers triangles into one
 * list, where each passes the slope test of MapDebugAddSteep, and MapDebugBuildModels cuts the
 * list into models kept in the cell's slot. Model files are shared through a table that lasts for
 * one update.
 */
#include "Engine/Map/MapDebug.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Renderer arguments of the drawing's resources.
constexpr unsigned MAP_DEBUG_GEO_CATEGORY = 14;
constexpr unsigned MAP_DEBUG_GEO_ARENA = 13;
constexpr uint32_t MAP_DEBUG_TEXTURE_FLAGS = 80;
constexpr unsigned MAP_DEBUG_TEXTURE_CATEGORY = 68;
constexpr unsigned MAP_DEBUG_TEXTURE_ARENA = 13;
constexpr uint32_t MAP_DEBUG_MATERIAL_FLAGS = 0x10C000;
constexpr uint32_t MAP_DEBUG_MATERIAL_SORT = 12;
constexpr uint32_t MAP_DEBUG_MODEL_GROUP = 2;
// Sample offsets past this are clamped before the conversion to integers.
constexpr float MAP_DEBUG_MAX_SAMPLE = float(0x003FFFFF);

// Offsets below the corner (or not a number) count as 0.
float MapDebugSampleOffset(float offset) {
    // An offset of 3,072 units is 32 samples. Not-a-number fails the comparison below and becomes
    // 0, while an infinite offset ends at the clamp, a whole number that a float holds exactly.
    const float samples = offset / MAP_DEBUG_SAMPLE_SPACING;
    return samples > 0.0f ? std::min(samples, MAP_DEBUG_MAX_SAMPLE) : 0.0f;
}

// Copying the bytes asks no alignment of the file's data; it relies on Vec3 being three floats in
// the same order.
Vec3 MapDebugReadVec3(const float (*at)[3]) {
    Vec3 v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

uint16_t MapDebugReadIndex(const uint16_t* at) {
    uint16_t index;
    std::memcpy(&index, at, sizeof(index));
    return index;
}

// Adds exactly three positions, which keeps the list a sequence of whole triangles.
void MapDebugAppendLifted(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& lift, MapDebugTriangles* list) {
    const Vec3 corners[3] = {a + lift, b + lift, c + lift};
    list->Add(corners, 3);
}

// The mesh's triangles, or false (with an Error line) when its triangle
// list cannot be read whole.
bool MapDebugMeshIsSound(const ModelCollisionMeshV10& mesh, uint32_t number) {
    const uint32_t vertexCount = mesh.vertices.Count();
    const uint32_t indexCount = mesh.indices.Count();
    // An empty index list passes and simply draws nothing; 4 indices are refused.
    if (indexCount % 3) {
        LogMsg(LOG_SEVERITY_ERROR, "MapDebug: collision mesh %u has %u indices, not whole triangles.", number,
               indexCount);
        return false;
    }
    const uint16_t* indices = mesh.indices.Data();
    for (uint32_t i = 0; i < indexCount; ++i) {
        // The indices are checked in full before one triangle is added, so a bad mesh leaves
        // nothing half drawn. MapDebugAddMesh relies on this and reads vertices without a check of
        // its own.
        if (MapDebugReadIndex(&indices[i]) >= vertexCount) {
            LogMsg(LOG_SEVERITY_ERROR, "MapDebug: collision mesh %u has an index past its %u vertices.", number,
                   vertexCount);
            return false;
        }
    }
    return true;
}

void MapDebugAddMesh(const Transform& placement, const ModelCollisionMeshV10& mesh, MapDebugTriangles* list) {
    const float(*vertices)[3] = mesh.vertices.Data();
    const uint16_t* indices = mesh.indices.Data();
    const uint32_t indexCount = mesh.indices.Count();
    for (uint32_t k = 0; k + 2 < indexCount; k += 3) {
        const Vec3 a = MapDebugReadVec3(&vertices[MapDebugReadIndex(&indices[k])]);
        const Vec3 b = MapDebugReadVec3(&vertices[MapDebugReadIndex(&indices[k + 1])]);
        const Vec3 c = MapDebugReadVec3(&vertices[MapDebugReadIndex(&indices[k + 2])]);
        // The normal turns and scales with the placement.
        const Vec3 normal = MathTransformVector(placement, MathCross(a - b, a - c));
        MapDebugAddSteep(MathTransformPoint(placement, a), MathTransformPoint(placement, b),
                         MathTransformPoint(placement, c), normal, true, list);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Building blocks.

IMapModule* MapDebugModule(NMap::IMap* map, uint32_t id) {
    // GetModule is asked only for an id the map says it has.
    return map && map->HasModule(id) ? map->GetModule(id) : nullptr;
}

// Rows count down from the map's top edge, so the rectangle's y1 gives the first row and y0 the
// last. On a map from 0 to 6,144, the x range 3,072 to 6,144 gives columns 32 to 64, and the same
// y range gives rows 0 to 32. An x range of 100 to 200 gives columns 1 to 3, taking in the squares
// it only partly covers.
MapSampleRect MapDebugTerrainSampleRect(const MapRect& rect, const MapRect& mapRect) {
    return {MathFloorToUnsigned(MapDebugSampleOffset(rect.x0 - mapRect.x0)),
            MathFloorToUnsigned(MapDebugSampleOffset(mapRect.y1 - rect.y1)),
            MathCeilToUnsigned(MapDebugSampleOffset(rect.x1 - mapRect.x0)),
            MathCeilToUnsigned(MapDebugSampleOffset(mapRect.y1 - rect.y0))};
}

void MapDebugAddSteep(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, bool meshTriangle,
                      MapDebugTriangles* list) {
    Vec3 unit = normal;
    // A triangle with almost no area has no usable normal and is left out.
    if (!MathNormalizeInPlace(&unit, MAP_DEBUG_MIN_NORMAL))
        return;
    // For a unit normal this is the cosine of the slope: 1 on flat ground, 0 on a wall. A slope of
    // 45 degrees gives 0.707 and is not drawn, one of 60 degrees gives 0.5 and is.
    const float slope = std::fabs(unit.z);
    if (!meshTriangle) {
        // Terrain needs no choice of sign for the lift, because MapDebugAddTerrain orders its
        // corners so that the normal points up.
        if (slope < MAP_DEBUG_SLOPE_LIMIT)
            MapDebugAppendLifted(a, b, c, unit * MAP_DEBUG_LIFT, list);
        return;
    }
    if (MathIsUnitVector(unit, MAP_DEBUG_UNIT_TOLERANCE) && slope <= MAP_DEBUG_SLOPE_LIMIT) {
        // The lift always goes up (z is down).
        const float lift = unit.z < 0.0f ? MAP_DEBUG_LIFT : -MAP_DEBUG_LIFT;
        MapDebugAppendLifted(a, b, c, unit * lift, list);
    }
}

void MapDebugAddTerrain(NMap::IMap* map, const MapRect& rect, MapDebugTriangles* list) {
    // The cast of a null module is null too, so a missing map, a missing terrain and a module of
    // another type all end at the test below.
    auto* terrain = dynamic_cast<ITerrain*>(MapDebugModule(map, MAP_MODULE_TERRAIN));
    const MapRect* mapRect = map ? map->GetRect() : nullptr;
    if (!terrain || !mapRect)
        return;
    // Square (j, i) lies between samples j, j + 1 and rows i, i + 1: the
    // squares of the rectangle are its sample columns and rows, each read
    // with the samples one further, within the terrain's extent.
    const MapSampleRect wanted = MapDebugTerrainSampleRect(rect, *mapRect);
    const MapSampleRect extent = terrain->GetSampleExtent();
    // Besides skipping an empty terrain, this keeps the unsigned "- 1" below from wrapping at 0.
    if (extent.x1 <= extent.x0 || extent.y1 <= extent.y0)
        return;
    // A terrain of 33 samples has 32 squares, hence the extent's end less one.
    const MapSampleRect squares = {std::max(wanted.x0, extent.x0), std::max(wanted.y0, extent.y0),
                                   std::min(wanted.x1, extent.x1 - 1), std::min(wanted.y1, extent.y1 - 1)};
    if (squares.x0 >= squares.x1 || squares.y0 >= squares.y1)
        return;
    TrnHeightSource source = {};
    // The far ends are exclusive: squares 0 to 31 touch samples 0 to 32, so the range asked for
    // ends at 33.
    terrain->GetHeightSource(&source, {squares.x0, squares.y0, squares.x1 + 1, squares.y1 + 1});
    for (uint32_t i = squares.y0; i < squares.y1; ++i) {
        for (uint32_t j = squares.x0; j < squares.x1; ++j) {
            // Turns sample numbers back into world positions, the reverse of
            // MapDebugTerrainSampleRect: columns add to the map's x0, rows subtract from its y1.
            const float x = mapRect->x0 + MAP_DEBUG_SAMPLE_SPACING * float(j);
            const float y = mapRect->y1 - MAP_DEBUG_SAMPLE_SPACING * float(i);
            const Vec3 p00 = {x, y, terrain->GetSampleHeight(source, j, i)};
            const Vec3 p10 = {x + MAP_DEBUG_SAMPLE_SPACING, y, terrain->GetSampleHeight(source, j + 1, i)};
            const Vec3 p01 = {x, y - MAP_DEBUG_SAMPLE_SPACING, terrain->GetSampleHeight(source, j, i + 1)};
            const Vec3 p11 = {x + MAP_DEBUG_SAMPLE_SPACING, y - MAP_DEBUG_SAMPLE_SPACING,
                              terrain->GetSampleHeight(source, j + 1, i + 1)};
            // The square is split along the diagonal from p10 to p01. Both cross products have z =
            // -96 * 96 = -9,216 whatever the heights are, and since z is down both normals point
            // up. Swapping two corners would push the drawing under the ground.
            MapDebugAddSteep(p00, p10, p01, MathCross(p00 - p10, p00 - p01), false, list);
            MapDebugAddSteep(p11, p01, p10, MathCross(p11 - p01, p11 - p10), false, list);
        }
    }
}

void MapDebugAddCollisionMeshes(const Transform& placement, const ModelFileCollisionV10& collision,
                                MapDebugTriangles* list) {
    const ModelCollisionMeshV10* meshes = collision.meshes.Data();
    const uint32_t count = collision.meshes.Count();
    for (uint32_t m = 0; m < count; ++m) {
        // A refused mesh is skipped by itself; the model's other meshes are still drawn.
        if (MapDebugMeshIsSound(meshes[m], m))
            MapDebugAddMesh(placement, meshes[m], list);
    }
}

CIGrMaterial* MapDebugCreateMaterial() {
    CIGrTexture* texture =
        GrBuildColorTexture(MAP_DEBUG_COLOR, MAP_DEBUG_TEXTURE_FLAGS, MAP_DEBUG_TEXTURE_CATEGORY, MAP_DEBUG_TEXTURE_ARENA);
    CIGrMaterial* material = GrMaterialCreateFromTexture(texture, 0, MAP_DEBUG_MATERIAL_FLAGS, MAP_DEBUG_MATERIAL_SORT);
    // The material has to hold the texture by itself from here on. The material's own reference
    // passes to the caller.
    GrTextureRelease(texture);
    return material;
}

void MapDebugBuildModels(const MapDebugTriangles& list, CIGrScene* scene, std::vector<CIGrModel*>* models) {
    const uint32_t total = list.Count();
    if (!total)
        return;
    CIGrMaterial* material = MapDebugCreateMaterial();
    // The positions are not shared between triangles, so the indices just count up. One array
    // serves every model: a shorter last model uses its beginning.
    std::vector<uint16_t> indices(std::min(total, MAP_DEBUG_MODEL_POSITIONS));
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    // The step of 65,535 is 3 * 21,845, so no triangle is split between two models. 70,002
    // positions give one model of 65,535 and one of 4,467.
    for (uint32_t first = 0; first < total; first += MAP_DEBUG_MODEL_POSITIONS) {
        const uint32_t count = std::min(total - first, MAP_DEBUG_MODEL_POSITIONS);
        CIGrGeoset* geoset = GrGeoCreate(count, GR_FVF_POSITION, &list[first], count, indices.data(),
                                         MAP_DEBUG_GEO_CATEGORY, MAP_DEBUG_GEO_ARENA);
        if (!geoset) {
            LogMsg(LOG_SEVERITY_ERROR, "MapDebug: no geoset for %u positions.", count);
            // Only this part of the cell is lost; the loop goes on with the next positions.
            continue;
        }
        CIGrGeometry* geometry = geoset;
        CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        // Done before the test of the model, so the geoset's reference is given up even when no
        // model was made.
        GrGeoRelease(geoset);
        if (!model)
            continue;
        GrModelSetGroup(model, MAP_DEBUG_MODEL_GROUP);
        // The positions are already in world units. GrModelSetTransform is given no matrix, so the
        // identity must be loaded into the world transform first.
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(model, 0);
        GrModelSetScene(model, scene);
        // The reference goes to the list's owner; for a cell that is its slot, and ReleaseSlot
        // gives it up.
        models->push_back(model);
    }
    GrMaterialRelease(material);
}

// ---------------------------------------------------------------------------
// The state.

CMapDebug::CMapDebug() {
    m_modelFiles.Init();
}

CMapDebug::~CMapDebug() {
    for (uint32_t slot = 0; slot < MAP_DEBUG_SLOTS; ++slot)
        ReleaseSlot(slot);
    // The cached files go while the table still stands, since emptying walks it.
    EmptyModelFiles();
    m_modelFiles.Destroy();
}

const std::vector<CIGrModel*>& CMapDebug::GetSlotModels(uint32_t slot) const {
    ASSERT(slot < MAP_DEBUG_SLOTS);
    // Where execution continues after the assertion, a slot of 25 or more reads the last one, 24.
    return m_models[std::min(slot, MAP_DEBUG_SLOTS - 1)];
}

void CMapDebug::ReleaseSlot(uint32_t slot) {
    for (CIGrModel* model : m_models[slot])
        GrModelRelease(model);
    // Clearing keeps a later call from releasing the same models again.
    m_models[slot].clear();
}

void CMapDebug::SetEnabled(NMap::IMap* map, bool on) {
    if (!on) {
        for (uint32_t slot = 0; slot < MAP_DEBUG_SLOTS; ++slot)
            ReleaseSlot(slot);
        m_enabled = 0;
        // With an empty rectangle stored, the next switch-on sees every cell of the window as
        // entering and builds them all. The eye is kept for that moment.
        m_cellRect = {};
        return;
    }
    if (m_enabled)
        return;
    // Set before the call of Update below, which otherwise returns after storing the eye. The
    // window must be set up before it as well, as the cells and slots are worked out from it.
    m_enabled = 1;
    const MapRect* rect = map ? map->GetRect() : nullptr;
    const AreaRect area = rect ? AreaRect{rect->x0, rect->y0, rect->x1, rect->y1} : AreaRect{};
    GridWindowInit(&m_window, area, MAP_DEBUG_WINDOW_CELLS, MAP_DEBUG_WINDOW_CELLS, MAP_DEBUG_CELL_SIZE);
    m_slotCount = MAP_DEBUG_SLOTS;
    Update(map, m_eye);
}

void CMapDebug::Update(NMap::IMap* map, const Vec3& eye) {
    // Stored even while off, so that switching on starts from the current position.
    m_eye = eye;
    if (!m_enabled)
        return;
    // An eye off the map (or not a number) leaves no cell in the window.
    GridCellRect next = {};
    if (std::isfinite(eye.x) && std::isfinite(eye.y)) {
        // Half a window is two and a half cells, so the square is 15,360 units wide, five cells of
        // 3,072.
        const AreaRect square = {eye.x - MAP_DEBUG_HALF_WINDOW, eye.y - MAP_DEBUG_HALF_WINDOW,
                                 eye.x + MAP_DEBUG_HALF_WINDOW, eye.y + MAP_DEBUG_HALF_WINDOW};
        next = GridCellsOfRect({MAP_DEBUG_CELL_SIZE, m_window.rect}, square);
        if (next.x1 <= next.x0 || next.y1 <= next.y0)
            next = {};
    }
    TFArray<GridCell> leaving, entering;
    GridRectDiff(m_cellRect, next, &leaving, &entering);
    // Leaving cells come first because an entering cell may take over one of their slots, and
    // BuildCell expects its slot to be empty. While the window covers the same cells, both lists
    // are empty and nothing is rebuilt.
    for (const GridCell& cell : leaving)
        ReleaseSlot(GetCellSlot(cell));
    for (const GridCell& cell : entering)
        BuildCell(map, cell);
    m_cellRect = next;
    // The files were needed only while cells were built; cells entering together have shared them
    // by now.
    EmptyModelFiles();
}

void CMapDebug::BuildCell(NMap::IMap* map, const GridCell& cell) {
    const uint32_t slot = GetCellSlot(cell);
    ASSERT(m_models[slot].empty());
    ReleaseSlot(slot);
    const MapRect* mapRect = map ? map->GetRect() : nullptr;
    // Cells are counted from the map's minimum corner, so adding it gives the cell's rectangle in
    // world units.
    const Vec2 base = mapRect ? Vec2{mapRect->x0, mapRect->y0} : Vec2{};
    const AreaRect area = GridWindowCellRect(m_window, cell, base);
    const MapRect rect = {area.x0, area.y0, area.x1, area.y1};
    MapDebugTriangles list(MEM_ARENA_DEFAULT);
    list.SetGrowSize(21);
    MapDebugAddTerrain(map, rect, &list);
    AddProps(map, rect, &list);
    AddZones(map, rect, &list);
    MapDebugBuildModels(list, map ? map->GetScene() : nullptr, &m_models[slot]);
}

void CMapDebug::AddPlacements(const MapDebugPlacement* placements, uint32_t count, MapDebugTriangles* list) {
    // Looked up once for the process. Without a collision layout no chunk is locked and no
    // placement adds anything.
    static const ModelFileChunkInfo* const s_collisionChunk = ModelFileFindChunk(MODEL_FILE_CHUNK_COLL);
    const NPackFile::PackTypeDef* collisionDef = s_collisionChunk ? s_collisionChunk->rootType : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const MapDebugPlacement& placement = placements[i];
        const THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>> key(placement.file);
        // Only looks the file up, never loads it: a placement whose file was not opened beforehand
        // is passed over.
        NMap::ModelFile* file = placement.file ? m_modelFiles.Find(key) : nullptr;
        const void* chunk = file && collisionDef ? PackFileLockChunkChecked(file->m_file, MODEL_FILE_CHUNK_COLL,
                                                                             MODEL_FILE_VERSION_COLL, collisionDef)
                                                 : nullptr;
        if (!chunk)
            continue;
        Transform transform;
        MathTransformFromPosRotScale(&transform, placement.position, placement.scale, placement.rotation);
        MapDebugAddCollisionMeshes(transform, *static_cast<const ModelFileCollisionV10*>(chunk), list);
        // The chunk pointer is used only between lock and unlock, and the triangles were copied
        // into the list by then.
        file->m_file->UnlockChunk(MODEL_FILE_CHUNK_COLL);
    }
}

NMap::ModelFile* CMapDebug::OpenModelFile(const char16_t* name) {
    if (!name)
        return nullptr;
    const THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>> key(name);
    if (NMap::ModelFile* file = m_modelFiles.Find(key))
        return file;
    IPackFile* pack = PackFileLoadDefault(name, 0, nullptr);
    // A failed load is not remembered, so the next placement with this name tries again.
    if (!pack)
        return nullptr;
    // Brings the file's chunks up to date once, before AddPlacements locks one with the current
    // version.
    ModelFileApplyFilters(pack);
    auto* file = new NMap::ModelFile(name, pack);
    // The hash ignores case like the key's comparison; otherwise two spellings of one name could
    // miss each other. The table's entry stays valid until EmptyModelFiles.
    m_modelFiles.Add(file, StrHashI(name));
    return file;
}

void CMapDebug::EmptyModelFiles() {
    // Releases the pack files first, since deleting an entry does not.
    for (NMap::ModelFile* file = m_modelFiles.Head(); file; file = m_modelFiles.Next(file))
        file->m_file->Release();
    // Deleting an entry also unlinks it from the table, which is what moves Head on and ends the
    // loop.
    while (NMap::ModelFile* file = m_modelFiles.Head())
        delete file;
}

// No map module takes the flag further (docs/map-debug-drawing.md).
void CMapDebug::Toggle(NMap::IMap*) {
    // Gives 0 or 1 and leaves the drawing itself, governed by m_enabled, as it was.
    m_toggle = !m_toggle;
}

// ---------------------------------------------------------------------------
// The process-wide state.

CMapDebug* MapDebugGet() {
    // Built on the first call; the three functions below all act on this one object.
    static CMapDebug s_state;
    return &s_state;
}

void MapDebugSetEnabled(NMap::IMap* map, bool on) {
    MapDebugGet()->SetEnabled(map, on);
}

void MapDebugUpdate(NMap::IMap* map, const Vec3& eye) {
    MapDebugGet()->Update(map, eye);
}

void MapDebugToggle(NMap::IMap* map) {
    MapDebugGet()->Toggle(map);
}
