#pragma once
// The map debug drawing (docs/map-debug-drawing.md): every collision
// triangle too steep to walk on near the eye, drawn in translucent red a
// little off its surface. It covers a window of 5 x 5 cells of 3,072 units
// around the eye with the models of one cell in a fixed slot; when the eye
// moves, leaving cells drop their models and entering cells are built. The
// triangles come from the terrain's heights, the collision meshes ("COLL")
// of the props and of the collidable ground-cover instances. Client context
// thread; one process-wide state, off at start-up.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Services/Polygon/GridWindow.h"

#include <array>
#include <cstdint>
#include <vector>

class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class IPackFile;
struct ModelFileCollisionV10;

namespace NMap {

class IMap;

// A model file opened for one update, shared by every placement that names
// it; the key is its own copy of the name, compared without regard to case.
// The table's emptying releases the pack file, the destructor does not.
class ModelFile : public THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>> {
public:
    ModelFile(const char16_t* name, IPackFile* file)
        : THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>>(name), m_file(file) {}

    IPackFile* m_file;
};

}  // namespace NMap

inline constexpr float MAP_DEBUG_CELL_SIZE = 3072.0f;
inline constexpr uint32_t MAP_DEBUG_WINDOW_CELLS = 5;  // a side
inline constexpr uint32_t MAP_DEBUG_SLOTS = MAP_DEBUG_WINDOW_CELLS * MAP_DEBUG_WINDOW_CELLS;
inline constexpr float MAP_DEBUG_HALF_WINDOW = 7680.0f;
inline constexpr float MAP_DEBUG_SAMPLE_SPACING = 96.0f;
inline constexpr float MAP_DEBUG_SLOPE_LIMIT = 0.642787f;  // cos 50 degrees
inline constexpr float MAP_DEBUG_LIFT = 1.1f;
inline constexpr float MAP_DEBUG_MIN_NORMAL = 1e-6f;
inline constexpr float MAP_DEBUG_UNIT_TOLERANCE = 0.01f;
// Blue, green, red, alpha from the low byte up: red 255, green 20, blue 20,
// alpha 150.
inline constexpr uint32_t MAP_DEBUG_COLOR = 0x96FF1414;
// The most positions one model of a cell holds: whole triangles that 16-bit
// indices reach. A cell with more is drawn by several models.
inline constexpr uint32_t MAP_DEBUG_MODEL_POSITIONS = 65535;

// One model placed in the world: its transform's parts and its file's name
// (owned by the prop or placement list it came from).
struct MapDebugPlacement {
    Vec3 position;
    Vec3 rotation;  // Euler angles, radians
    float scale;
    const char16_t* file;
};

// Every three consecutive positions are one triangle (world units, z down).
using MapDebugTriangles = TFArray<Vec3>;

// The drawing's state. The process has one (MapDebugGet); tests make their
// own.
class CMapDebug {
public:
    CMapDebug();
    ~CMapDebug();
    CMapDebug(const CMapDebug&) = delete;
    CMapDebug& operator=(const CMapDebug&) = delete;

    // On: sets up the cell window over the map's rectangle and builds the
    // window around the last eye (nothing when already on). Off: releases
    // every model and zeroes enabled and the cell rectangle.
    void SetEnabled(NMap::IMap* map, bool on);
    // Stores the eye; while on, drops the leaving cells' models and builds
    // the entering cells'.
    void Update(NMap::IMap* map, const Vec3& eye);
    // Flips the process-wide debugging flag (0 at start-up); no module of
    // the map takes it further.
    void Toggle(NMap::IMap* map);

    bool IsEnabled() const { return m_enabled != 0; }
    bool GetToggleFlag() const { return m_toggle != 0; }
    const GridCellRect& GetCellRect() const { return m_cellRect; }
    const Vec3& GetEye() const { return m_eye; }
    // The slot count: 0 before the drawing was first switched on, then 25.
    uint32_t GetSlotCount() const { return m_slotCount; }
    // The models of a slot: none for a cell without a steep triangle, more
    // than one for a cell of more positions than one model holds.
    const std::vector<CIGrModel*>& GetSlotModels(uint32_t slot) const;
    // The slot of a cell of the window.
    uint32_t GetCellSlot(const GridCell& cell) const { return GridWindowCellIndex(m_window, cell); }

private:
    void ReleaseSlot(uint32_t slot);
    void BuildCell(NMap::IMap* map, const GridCell& cell);
    // Placements whose model files OpenModelFile has opened in this update.
    void AddPlacements(const MapDebugPlacement* placements, uint32_t count, MapDebugTriangles* list);
    void AddProps(NMap::IMap* map, const MapRect& rect, MapDebugTriangles* list);
    void AddZones(NMap::IMap* map, const MapRect& rect, MapDebugTriangles* list);
    NMap::ModelFile* OpenModelFile(const char16_t* name);
    void EmptyModelFiles();

    uint32_t m_enabled = 0;
    uint32_t m_toggle = 0;
    GridCellRect m_cellRect = {};
    Vec3 m_eye = {};
    uint32_t m_slotCount = 0;
    std::array<std::vector<CIGrModel*>, MAP_DEBUG_SLOTS> m_models;
    THashTable<NMap::ModelFile, THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>>> m_modelFiles;
    GridWindow m_window = {};
};

// The map's module of that id, null when it has none (or no map).
IMapModule* MapDebugModule(NMap::IMap* map, uint32_t id);

// The process-wide state.
CMapDebug* MapDebugGet();
void MapDebugSetEnabled(NMap::IMap* map, bool on);
void MapDebugUpdate(NMap::IMap* map, const Vec3& eye);
void MapDebugToggle(NMap::IMap* map);

// ---------------------------------------------------------------------------
// The building blocks of a cell (each appends to list).

// The terrain samples of the world rectangle: columns eastwards from the
// map's minimum x, rows southwards from its maximum y, 96 units apart; the
// floor of the near edges, the ceiling of the far ones, offsets below the
// map's corner taken as 0.
MapSampleRect MapDebugTerrainSampleRect(const MapRect& rect, const MapRect& mapRect);
// The terrain's steep triangles inside the world rectangle (two a 96-unit
// cell).
void MapDebugAddTerrain(NMap::IMap* map, const MapRect& rect, MapDebugTriangles* list);
// The steep triangles of the collision meshes placed by the transform. A
// mesh whose index count is not a multiple of three, or with an index at or
// past its vertex count, adds nothing (with an Error line).
void MapDebugAddCollisionMeshes(const Transform& placement, const ModelFileCollisionV10& collision,
                                MapDebugTriangles* list);
// Appends the triangle (a, b, c) lifted along its unit normal when the
// normal's |z| lies below the limit (terrain: strictly below; meshes: at or
// below).
void MapDebugAddSteep(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, bool meshTriangle,
                      MapDebugTriangles* list);
// The models of one cell's triangles: none for an empty list, one for each
// MAP_DEBUG_MODEL_POSITIONS positions, each in group 2 with the identity as
// its transform 0 and inserted into the scene. Each has one reference.
void MapDebugBuildModels(const MapDebugTriangles& list, CIGrScene* scene, std::vector<CIGrModel*>* models);
// The one-colour material of the drawing.
CIGrMaterial* MapDebugCreateMaterial();
