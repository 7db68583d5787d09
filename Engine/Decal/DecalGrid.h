#pragma once
// The decal grid: files every decal into a square cell of the ground
// plane, groups a cell's decals by material so that one model draws many,
// builds the groups' geometry, keeps only the cells around the viewer
// enabled and spreads static rebuilds over frames. Also the process's decal
// material table, which creates each material once and counts its users.
// Client context thread only.

#include "Engine/Decal/Decal.h"
#include "Engine/Decal/DecalGeometry.h"
#include "Engine/Decal/DecalWorld.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CIGrAppDynaset;
class CIGrMaterial;
class CIGrModel;

inline constexpr float DECAL_GRID_CELL_SIZE = 3072.0f;
// Frames between a change in a cell and the rebuild it schedules.
inline constexpr uint32_t DECAL_GRID_REBUILD_STAGGER = 10;
// The model group of decal models.
inline constexpr uint32_t DECAL_GRID_MODEL_GROUP = 3;

// Builds the decal's geometry from the world's triangles, appending to the
// arrays (indices from indexBase). Keeps the world's answer on the decal;
// 0 when the world refused (the outputs untouched), else 1. bounds, when
// given, receive the box of all vertices in the array, or zeros when no
// triangle came back.
uint32_t DecalGridBuild(CDecal* decal, IDecalWorld* world, std::vector<DecalVertex>* vertices,
                        std::vector<uint16_t>* indices, uint32_t indexBase, Aabb* bounds);

// ---- The material table ----

// Adds the description of args' material index when the index is new. A
// material file name from outside the game's data is dropped with an error
// line, as if missing.
void DecalGridRegisterMaterial(const DecalArgs& args);
// The index's material with one more user, made on its first user: null for
// an index never registered.
CIGrMaterial* DecalGridAcquireMaterial(uint32_t materialIndex);
void DecalGridReleaseMaterial(uint32_t materialIndex);
// The users of the index's material (0 for an unknown index).
uint32_t DecalGridMaterialUsers(uint32_t materialIndex);
// Forgets every entry; each must have no users left.
void DecalGridClearMaterials();

// ---- The grid ----

struct DecalGridStaticEntry {
    CDecal* decal = nullptr;
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;  // from 0 within the entry
};

struct DecalGridStaticGroup {
    CIGrModel* model = nullptr;
    uint32_t materialIndex = DECAL_MATERIAL_NONE;
    uint32_t decalCount = 0;
    uint32_t rebuildCountdown = 0;
    bool exclusive = false;
    bool full = false;  // its vertices reached the 16-bit limit
    std::vector<DecalGridStaticEntry> entries;
};

struct DecalGridDynamicEntry {
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    Vec4 boundsMin = {0, 0, 0, 0};
    Vec4 boundsMax = {0, 0, 0, 0};
    CDecal* decal = nullptr;
};

struct DecalGridDynamicGroup {
    CIGrModel* model = nullptr;
    CIGrAppDynaset* dynaset = nullptr;
    uint32_t materialIndex = DECAL_MATERIAL_NONE;
    std::vector<DecalVertex> vertices;  // what the dynaset holds
    std::vector<uint16_t> indices;
    std::vector<DecalGridDynamicEntry> entries;
};

struct DecalGridCell {
    int32_t x = 0;
    int32_t y = 0;
    std::vector<DecalGridDynamicGroup> dynamicGroups;
    std::vector<DecalGridStaticGroup> staticGroups;
    uint32_t rebuildStagger = 0;
    uint32_t decalCount = 0;
    int32_t activationCount = 0;
};

class CDecalGrid {
public:
    explicit CDecalGrid(IDecalWorld* world);
    ~CDecalGrid();
    CDecalGrid(const CDecalGrid&) = delete;
    CDecalGrid& operator=(const CDecalGrid&) = delete;

    void AddDecal(CDecal* decal);
    void RemoveDecal(CDecal* decal);
    // Enables the cells within radius of the viewer and advances the
    // enabled cells' rebuilds and texture animations.
    void Advance(float x, float y, float radius, float frameTime);
    // Appends every decal whose centre lies in [centre - half, centre + half).
    void FindDecalsInBox(const Vec3& centre, const Vec3& half, std::vector<CDecal*>* decals) const;
    // Offers the world every static decal refused earlier whose square
    // meets the rectangle (and whose world data holds filter when it is not
    // 0); those the world accepts are built anew.
    void InvalidateRegion(const Vec2& centre, const Vec2& half, uint64_t filter);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    void RegisterMaterial(const DecalArgs& args) { DecalGridRegisterMaterial(args); }
    CIGrMaterial* AcquireMaterial(uint32_t materialIndex) { return DecalGridAcquireMaterial(materialIndex); }
    void ReleaseMaterial(uint32_t materialIndex) { DecalGridReleaseMaterial(materialIndex); }

    // For the tests: the cell at (x, y) or null, and the cells enabled now.
    const DecalGridCell* FindCell(int32_t x, int32_t y) const;
    const std::vector<DecalGridCell*>& ActiveCells() const { return m_active[m_activeIndex]; }

    // The cell of a world position.
    static int32_t CellCoordinate(float position);

private:
    DecalGridCell* Cell(int32_t x, int32_t y, bool create);
    void DestroyCell(DecalGridCell* cell);
    void AddStatic(DecalGridCell* cell, CDecal* decal);
    void AddDynamic(DecalGridCell* cell, CDecal* decal);
    bool RemoveStatic(DecalGridCell* cell, CDecal* decal);
    bool RemoveDynamic(DecalGridCell* cell, CDecal* decal);
    void Schedule(DecalGridCell* cell, DecalGridStaticGroup* group);
    void Rebuild(DecalGridCell* cell, DecalGridStaticGroup* group);
    void AdvanceCell(DecalGridCell* cell, float frameTime);
    void Activate(float x, float y, float radius);
    void SetCellModelsEnabled(DecalGridCell* cell, bool enabled);
    void PlaceModel(CIGrModel* model, const DecalGridCell* cell);
    template <class FVisit>
    void ForCellsAround(float x, float y, float hx, float hy, FVisit visit) const;

    std::unordered_map<uint64_t, std::unique_ptr<DecalGridCell>> m_cells;
    std::vector<DecalGridCell*> m_active[2];
    uint32_t m_activeIndex = 0;
    int32_t m_viewerX = 0;
    int32_t m_viewerY = 0;
    int32_t m_viewerRadius = 0;
    IDecalWorld* m_world;
    bool m_enabled = true;
};
