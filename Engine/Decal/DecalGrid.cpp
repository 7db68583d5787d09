/*
 * Sorts decals into square cells of the world, merges those of one material into shared models and
 * enables the models of cells near the viewer. AddDecal and RemoveDecal find the cell from the
 * decal's centre; dynamic decals are uploaded at once, while static ones are scheduled for a later
 * merge. Advance has Activate choose the active cells, then counts down and rebuilds the static
 * groups in them, so a rebuild in an inactive cell waits until the viewer comes near. The grid
 * stores bare CDecal pointers and does not free them: a decal must be removed before it dies.
 */
#include "Engine/Decal/DecalGrid.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTrans.h"

#include <algorithm>
#include <cmath>

namespace {

// The widest box, in cells a side, whose cells are looked up one by one.
constexpr float DECAL_GRID_WALK_CELLS_MAX = 256.0f;

// The casts to unsigned keep a negative y from spreading its sign bits over x's half: (1, -1)
// gives 0x00000001FFFFFFFF.
uint64_t DecalGridKey(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); }

// Groups are merged with 16-bit indices, so a total of 65535 vertices still fits and 65536 does
// not.
bool DecalGridFits(size_t have, size_t add) { return have + add <= DECAL_MAX_VERTICES; }

// The group value that sorts an exclusive decal by its sort value.
uint32_t DecalGridSortValue(float sortValue) { return uint32_t(int32_t(-std::trunc(-1000.0f * sortValue)) - 100000); }

// The lower faces belong to the box and the upper ones do not, so of two boxes that share a face
// one reports a decal lying on it. A half extent of 0 matches nothing.
bool DecalGridInHalfOpenBox(const Vec3& p, const Vec3& centre, const Vec3& half) {
    return p.x >= centre.x - half.x && p.x < centre.x + half.x && p.y >= centre.y - half.y && p.y < centre.y + half.y &&
           p.z >= centre.z - half.z && p.z < centre.z + half.z;
}

bool DecalGridHoldsFilter(const CDecal& decal, uint64_t filter) {
    const TFArray<uint64_t>& data = decal.GetWorldData();
    for (unsigned i = 0; i < data.Count(); ++i)
        if (data[i] == filter)
            return true;
    return false;
}

// Gives back what AddDynamic acquired: the model, the dynaset and the group's one material
// reference. The reset leaves the group with no handle that could be released twice.
void DecalGridReleaseDynamic(DecalGridDynamicGroup* group) {
    GrModelRelease(group->model);
    if (group->dynaset)
        group->dynaset->DecRef();
    if (group->materialIndex != DECAL_MATERIAL_NONE)
        DecalGridReleaseMaterial(group->materialIndex);
    *group = {};
}

// The dynaset takes the group's arrays with the union of its entries' boxes.
void DecalGridUploadDynamic(DecalGridDynamicGroup* group) {
    Vec4 min = {0, 0, 0, 0}, max = {0, 0, 0, 0};
    // The first live entry replaces the initial zeros; merging with them would stretch each box to
    // the origin. A group without live entries uploads an empty set with a zero box.
    bool first = true;
    for (const DecalGridDynamicEntry& e : group->entries) {
        if (!e.decal)
            continue;
        min = first ? e.boundsMin
                    : Vec4{std::min(min.x, e.boundsMin.x), std::min(min.y, e.boundsMin.y),
                           std::min(min.z, e.boundsMin.z), 0};
        max = first ? e.boundsMax
                    : Vec4{std::max(max.x, e.boundsMax.x), std::max(max.y, e.boundsMax.y),
                           std::max(max.z, e.boundsMax.z), 0};
        first = false;
    }
    GrAppDynasetSetVertices(group->dynaset, uint32_t(group->vertices.size()), min, max, group->vertices.data());
    GrAppDynasetSetIndices(group->dynaset, uint32_t(group->indices.size()), group->indices.data());
    // The dynaset's box has just changed under the model, so bounds the model worked out earlier
    // no longer hold.
    GrModelInvalidateBounds(group->model);
}

}  // namespace

CDecalGrid::CDecalGrid(IDecalWorld* world) : m_world(world) {}

CDecalGrid::~CDecalGrid() {
    // DestroyCell erases the cell from the map, so the loop takes the first element afresh instead
    // of keeping an iterator.
    while (!m_cells.empty())
        DestroyCell(m_cells.begin()->second.get());
}

int32_t CDecalGrid::CellCoordinate(float position) { return MathFloorToInt(position) / int32_t(DECAL_GRID_CELL_SIZE); }

// Returns the cell at these coordinates, or null if it is absent and create is false. The map owns
// cells through unique_ptr, so the pointers kept in m_active stay good when the map grows.
DecalGridCell* CDecalGrid::Cell(int32_t x, int32_t y, bool create) {
    const auto it = m_cells.find(DecalGridKey(x, y));
    if (it != m_cells.end())
        return it->second.get();
    if (!create)
        return nullptr;
    auto cell = std::make_unique<DecalGridCell>();
    cell->x = x;
    cell->y = y;
    return m_cells.emplace(DecalGridKey(x, y), std::move(cell)).first->second.get();
}

const DecalGridCell* CDecalGrid::FindCell(int32_t x, int32_t y) const {
    const auto it = m_cells.find(DecalGridKey(x, y));
    return it == m_cells.end() ? nullptr : it->second.get();
}

void CDecalGrid::DestroyCell(DecalGridCell* cell) {
    for (DecalGridDynamicGroup& group : cell->dynamicGroups)
        DecalGridReleaseDynamic(&group);
    for (DecalGridStaticGroup& group : cell->staticGroups) {
        GrModelRelease(group.model);
        if (group.materialIndex != DECAL_MATERIAL_NONE)
            DecalGridReleaseMaterial(group.materialIndex);
    }
    // Both lists hold bare pointers, and the next Activate or Advance would follow one to a freed
    // cell.
    for (std::vector<DecalGridCell*>& list : m_active)
        std::erase(list, cell);
    // The map owns the cell, so this frees it; callers must not touch the pointer afterwards.
    m_cells.erase(DecalGridKey(cell->x, cell->y));
}

void CDecalGrid::AddDecal(CDecal* decal) {
    const Vec3& c = decal->GetCentre();
    DecalGridCell* cell = Cell(CellCoordinate(c.x), CellCoordinate(c.y), true);
    if (decal->GetType() == DECAL_TYPE_DYNAMIC)
        AddDynamic(cell, decal);
    else
        AddStatic(cell, decal);
    // Counts the decal even if AddDynamic built nothing for it, which is why RemoveDynamic reports
    // success without finding an entry.
    ++cell->decalCount;
    // The cell may be new and not yet active. With the remembered radius at 0, an Advance whose
    // radius spans at least one cell sees a change and runs Activate.
    m_viewerRadius = 0;
}

void CDecalGrid::RemoveDecal(CDecal* decal) {
    // The cell is looked up from the centre as it is now, so a decal must not be moved between
    // AddDecal and RemoveDecal.
    const Vec3& c = decal->GetCentre();
    DecalGridCell* cell = Cell(CellCoordinate(c.x), CellCoordinate(c.y), false);
    if (!cell)
        return;
    const bool removed =
        decal->GetType() == DECAL_TYPE_DYNAMIC ? RemoveDynamic(cell, decal) : RemoveStatic(cell, decal);
    // The last decal to leave takes the cell with it, including dynamic groups kept empty for
    // reuse.
    if (removed && cell->decalCount && !--cell->decalCount)
        DestroyCell(cell);
}

void CDecalGrid::PlaceModel(CIGrModel* model, const DecalGridCell* cell) {
    GrModelSetGroup(model, DECAL_GRID_MODEL_GROUP);
    GrModelSetScene(model, m_world->GetScene());
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    // Activate switches models only when a cell's count passes between 0 and 1. A model made in an
    // already active cell would stay in the wrong state if it were not set here.
    GrModelSetEnabled(model, cell->activationCount > 0);
}

// ---- Dynamic decals: one dynaset per material, updated at once ----

void CDecalGrid::AddDynamic(DecalGridCell* cell, CDecal* decal) {
    // Scratch arrays kept between calls to reuse their memory. Their contents last until the next
    // call, and two threads must not be in here at once.
    static std::vector<DecalVertex> s_vertices;
    static std::vector<uint16_t> s_indices;
    s_vertices.clear();
    s_indices.clear();
    Aabb bounds;
    if (!DecalGridBuild(decal, m_world, &s_vertices, &s_indices, 0, &bounds) || s_vertices.empty())
        return;
    const uint32_t material = decal->GetMaterialIndex();
    auto it = std::find_if(cell->dynamicGroups.begin(), cell->dynamicGroups.end(), [&](const auto& g) {
        // The same material may have several groups: when the first has no room for the new
        // vertices, a later one or a new one takes them.
        return g.materialIndex == material && DecalGridFits(g.vertices.size(), s_vertices.size());
    });
    if (it == cell->dynamicGroups.end())
        it = cell->dynamicGroups.emplace(cell->dynamicGroups.end());
    DecalGridDynamicGroup& group = *it;
    if (group.materialIndex == DECAL_MATERIAL_NONE) {
        ASSERTMSG(!group.dynaset, "group->dynaset == NULL");
        ASSERTMSG(!group.model, "group->model == NULL");
        group.materialIndex = material;
        group.dynaset = GrAppDynasetCreate(DECAL_VERTEX_FVF, 0);
        CIGrGeometry* geometry = group.dynaset;
        // This reference belongs to the group and is returned by DecalGridReleaseDynamic when the
        // cell is destroyed, not when the group's last decal leaves.
        CIGrMaterial* mat = DecalGridAcquireMaterial(material);
        group.model = GrModelCreate(1, &geometry, &mat, 0, nullptr, nullptr);
        if (group.model)
            PlaceModel(group.model, cell);
    }
    ASSERTMSG(group.dynaset, "group->dynaset != NULL");
    ASSERTMSG(group.model, "group->model != NULL");
    if (!group.model)
        return;
    // RemoveDynamic clears entries in place, and here they are dropped. The order of the rest must
    // stay, because an entry's place in the arrays is the sum of the counts before it.
    std::erase_if(group.entries, [](const DecalGridDynamicEntry& e) { return !e.decal; });
    const uint32_t base = uint32_t(group.vertices.size());
    group.entries.push_back({uint32_t(s_vertices.size()),
                             uint32_t(s_indices.size()),
                             {bounds.min.x, bounds.min.y, bounds.min.z, 0},
                             {bounds.max.x, bounds.max.y, bounds.max.z, 0},
                             decal});
    group.vertices.insert(group.vertices.end(), s_vertices.begin(), s_vertices.end());
    for (uint16_t index : s_indices)
        group.indices.push_back(uint16_t(base + index));
    DecalGridUploadDynamic(&group);
    decal->ApplyConstants(group.model, 0);
}

// Finds the decal's range by adding up the counts of the entries before it, then closes the gap in
// both arrays. Entry order must therefore match array order.
bool CDecalGrid::RemoveDynamic(DecalGridCell* cell, CDecal* decal) {
    for (DecalGridDynamicGroup& group : cell->dynamicGroups) {
        uint32_t vertexStart = 0, indexStart = 0;
        for (DecalGridDynamicEntry& e : group.entries) {
            if (e.decal != decal) {
                vertexStart += e.vertexCount;
                indexStart += e.indexCount;
                continue;
            }
            group.vertices.erase(group.vertices.begin() + vertexStart,
                                 group.vertices.begin() + vertexStart + e.vertexCount);
            group.indices.erase(group.indices.begin() + indexStart, group.indices.begin() + indexStart + e.indexCount);
            // Indices behind the removed range name vertices that have moved down. With entries of
            // 4, 3 and 5 vertices, removing the second turns the third's first index from 7 into
            // 4.
            for (size_t i = indexStart; i < group.indices.size(); ++i)
                group.indices[i] = uint16_t(group.indices[i] - e.vertexCount);
            // Cleared only now, since the lines above need its counts. An empty entry adds 0 to
            // later sums and can stay until the next AddDynamic.
            e = {};
            DecalGridUploadDynamic(&group);
            return true;
        }
    }
    // A decal that built nothing holds no entry but counts in its cell.
    return true;
}

// ---- Static decals: one model per material, rebuilt a few frames later ----

void CDecalGrid::Schedule(DecalGridCell* cell, DecalGridStaticGroup* group) {
    // Each call pushes the countdown one step further, so groups changed together are rebuilt in
    // different frames. With a step of k, two groups wait k and 2k advances. Scheduling a group
    // again replaces its countdown, so several decals added in a row share one rebuild.
    cell->rebuildStagger += DECAL_GRID_REBUILD_STAGGER;
    group->rebuildCountdown = cell->rebuildStagger;
}

// Puts the decal in a group and schedules that group; the geometry is built later by Rebuild.
// InvalidateRegion and the overflow of Rebuild come through here too, so the cell's decal count is
// left to AddDecal.
void CDecalGrid::AddStatic(DecalGridCell* cell, CDecal* decal) {
    const bool exclusive = decal->IsExclusive();
    const uint32_t material = decal->GetMaterialIndex();
    auto it = std::find_if(cell->staticGroups.begin(), cell->staticGroups.end(), [&](const auto& g) {
        // An empty group suits any decal. One in use must have the same material and room, and
        // neither it nor the new decal may be exclusive, since an exclusive decal has a model to
        // itself.
        return g.decalCount == 0 || (!g.exclusive && !exclusive && !g.full && material != DECAL_MATERIAL_NONE &&
                                     g.materialIndex == material);
    });
    if (it == cell->staticGroups.end())
        it = cell->staticGroups.emplace(cell->staticGroups.end());
    DecalGridStaticGroup& group = *it;
    if (exclusive) {
        ASSERTMSG(group.decalCount == 0, "group->decalCount == 0");
        group.exclusive = true;
    }
    if (group.materialIndex == DECAL_MATERIAL_NONE) {
        group.materialIndex = material;
        // The group holds one material reference from its first decal to its last, however many
        // share it; RemoveStatic returns it at zero.
        DecalGridAcquireMaterial(material);
    }
    Schedule(cell, &group);
    ++group.decalCount;
    // Reuses a cleared entry so that the list does not grow as decals come and go. Such an entry
    // has no cached vertices, which makes Rebuild build the new decal.
    const auto free = std::find_if(group.entries.begin(), group.entries.end(), [](const auto& e) { return !e.decal; });
    if (free != group.entries.end())
        free->decal = decal;
    else
        group.entries.push_back({decal, {}, {}});
}

bool CDecalGrid::RemoveStatic(DecalGridCell* cell, CDecal* decal) {
    bool removed = false;
    for (DecalGridStaticGroup& group : cell->staticGroups) {
        ASSERTMSG(group.decalCount == 1 || !group.exclusive, "iterGroup->decalCount == 1 || !iterGroup->exclusive");
        for (DecalGridStaticEntry& e : group.entries) {
            if (e.decal != decal)
                continue;
            // Read before the entry is cleared. A decal without cached vertices is not part of the
            // merged model, so taking it out needs no rebuild.
            const bool hadVertices = !e.vertices.empty();
            e = {};
            removed = true;
            // An empty group gives up its material and its exclusiveness, so that AddStatic can
            // hand it to any decal. Its model stays until the rebuild scheduled below.
            if (group.decalCount && !--group.decalCount) {
                DecalGridReleaseMaterial(group.materialIndex);
                group.materialIndex = DECAL_MATERIAL_NONE;
                group.exclusive = false;
            }
            if (hadVertices) {
                // Room has been freed, so the group may accept decals of its material again.
                group.full = false;
                Schedule(cell, &group);
            }
        }
    }
    return removed;
}

// Merges the cached geometry of the group's decals into one geoset and gives it to the model. Only
// entries without a cache are built, so a change to one decal does not clip its neighbours again.
// The group pointer may be stale after this call, because overflow can add groups to the cell.
void CDecalGrid::Rebuild(DecalGridCell* cell, DecalGridStaticGroup* group) {
    static std::vector<DecalVertex> s_vertices;
    static std::vector<uint16_t> s_indices;
    s_vertices.clear();
    s_indices.clear();
    uint32_t passFlags = 0;
    std::vector<CDecal*> overflow;
    for (DecalGridStaticEntry& e : group->entries) {
        if (!e.decal)
            continue;
        if (e.vertices.empty()) {
            ASSERTMSG(e.indices.empty(), "iterEntry->indices.Count() == 0");
            if (!DecalGridBuild(e.decal, m_world, &e.vertices, &e.indices, 0, nullptr))
                continue;
        }
        // With 65000 vertices merged, a decal of 600 makes 65600 and has to move. A later, smaller
        // one may still fit, so the loop goes on.
        if (!DecalGridFits(s_vertices.size(), e.vertices.size())) {
            overflow.push_back(e.decal);  // the next group takes it
            e = {};
            --group->decalCount;
            // Set before the overflow is added again, or AddStatic would choose this same group
            // for it.
            group->full = true;
            continue;
        }
        if (e.decal->HasPassFlag1())
            passFlags |= 1;
        const uint32_t base = uint32_t(s_vertices.size());
        s_vertices.insert(s_vertices.end(), e.vertices.begin(), e.vertices.end());
        for (uint16_t index : e.indices)
            s_indices.push_back(uint16_t(base + index));
    }
    if (s_vertices.empty()) {
        // Nothing is left to draw: the decals were removed or built no geometry.
        GrModelRelease(group->model);
        group->model = nullptr;
    } else {
        const uint32_t fvf = DECAL_VERTEX_FVF;
        CIGrGeoset* geoset =
            GrGeoCreateMulti(1, &fvf, uint32_t(s_vertices.size()), fvf, s_vertices.data(), uint32_t(s_indices.size()),
                             s_indices.data(), GR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrGeometry* geometry = geoset;
        // A second, temporary reference to get at the handle, returned after the model is set up;
        // the group's own reference remains.
        CIGrMaterial* material = DecalGridAcquireMaterial(group->materialIndex);
        ASSERTMSG(material, "matInfo->materialHandle");
        // An existing model is refilled. Its material is set too, because an emptied group may
        // have been taken by a decal of another material.
        if (group->model) {
            GrModelSetMaterial(group->model, material);
            GrModelSetGeometry(group->model, 1, &geometry);
        } else if (geoset) {
            group->model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        }
        DecalGridReleaseMaterial(group->materialIndex);
        GrGeoRelease(geoset);
        if (group->model) {
            // There is a live entry to find, as the merged vertices came from one. The model has a
            // single set of constants, so this decal's apply to the whole group.
            const auto first = std::find_if(group->entries.begin(), group->entries.end(),
                                            [](const auto& e) { return e.decal != nullptr; });
            first->decal->ApplyConstants(group->model, 0);
            PlaceModel(group->model, cell);
            GrModelSetPassFlags(group->model, passFlags);
            if (group->exclusive)
                GrModelSetValue(group->model, DecalGridSortValue(first->decal->GetSortValue()));
        }
    }
    // Left to the end because AddStatic may add a group and move the existing ones, after which
    // the group pointer must not be used.
    for (CDecal* decal : overflow)
        AddStatic(cell, decal);
}

// ---- Activation and frames ----

void CDecalGrid::SetCellModelsEnabled(DecalGridCell* cell, bool enabled) {
    for (DecalGridStaticGroup& group : cell->staticGroups)
        if (group.model)
            GrModelSetEnabled(group.model, enabled);
    for (DecalGridDynamicGroup& group : cell->dynamicGroups)
        if (group.model)
            GrModelSetEnabled(group.model, enabled);
}

// Enables the cells in reach and disables those left behind. Counts for the new list go up before
// those of the old go down: a cell in both goes from 1 to 2 and back to 1, and its models are not
// switched. A disabled grid builds an empty list, so every active cell is turned off.
void CDecalGrid::Activate(float x, float y, float radius) {
    std::vector<DecalGridCell*>& previous = m_active[m_activeIndex];
    std::vector<DecalGridCell*>& next = m_active[m_activeIndex ^ 1];
    next.clear();
    if (m_enabled) {
        const int32_t x0 = MathFloorToInt((x - radius) / DECAL_GRID_CELL_SIZE);
        const int32_t x1 = MathFloorToInt((x + radius) / DECAL_GRID_CELL_SIZE);
        const int32_t y0 = MathFloorToInt((y - radius) / DECAL_GRID_CELL_SIZE);
        const int32_t y1 = MathFloorToInt((y + radius) / DECAL_GRID_CELL_SIZE);
        for (int32_t cy = y0; cy <= y1; ++cy)
            for (int32_t cx = x0; cx <= x1; ++cx)
                if (DecalGridCell* cell = Cell(cx, cy, false)) {
                    if (++cell->activationCount == 1)
                        SetCellModelsEnabled(cell, true);
                    next.push_back(cell);
                }
    }
    for (DecalGridCell* cell : previous)
        if (--cell->activationCount < 1)
            SetCellModelsEnabled(cell, false);
    // The new list becomes the current one; the old one is cleared when the next call fills it.
    m_activeIndex ^= 1;
}

void CDecalGrid::AdvanceCell(DecalGridCell* cell, float frameTime) {
    for (size_t i = 0; i < cell->staticGroups.size(); ++i) {
        DecalGridStaticGroup* group = &cell->staticGroups[i];
        // 0 means that nothing is scheduled. The countdown reaches 0 in one frame only, so each
        // schedule gives one rebuild.
        if (group->rebuildCountdown && !--group->rebuildCountdown) {
            Rebuild(cell, group);
            group = &cell->staticGroups[i];  // a rebuild may add groups
        }
        // Only exclusive groups are animated: the texture transform is set on the model, which
        // other decals would share in an ordinary group.
        if (group->exclusive && group->model) {
            ASSERTMSG(group->decalCount == 1, "iterGroup->decalCount == 1");
            ASSERTMSG(!group->entries.empty(), "iterGroup->entries.Count() >= 1");
            const auto e = std::find_if(group->entries.begin(), group->entries.end(),
                                        [](const auto& entry) { return entry.decal != nullptr; });
            ASSERTMSG(e != group->entries.end(), "decal != NULL");
            if (e == group->entries.end())
                continue;
            e->decal->AnimateTexture(frameTime);
            e->decal->ApplyTextureTransform(group->model, 0, 1);
        }
    }
    // Falls by one each advance, in step with the countdowns, so a group scheduled later still
    // lands behind those waiting. Once it is back at 0, the next group waits a single step.
    if (cell->rebuildStagger)
        --cell->rebuildStagger;
}

void CDecalGrid::Advance(float x, float y, float radius, float frameTime) {
    const int32_t cellSize = int32_t(DECAL_GRID_CELL_SIZE);
    const int32_t cx = MathFloorToInt(x) / cellSize, cy = MathFloorToInt(y) / cellSize;
    const int32_t cr = MathFloorToInt(radius / DECAL_GRID_CELL_SIZE);
    // Activation is repeated only when the viewer's cell or the radius in whole cells changes;
    // moving about within a cell leaves the active list as it is.
    if (cx != m_viewerX || cy != m_viewerY || cr != m_viewerRadius) {
        Activate(x, y, radius);
        m_viewerX = cx;
        m_viewerY = cy;
        m_viewerRadius = cr;
    }
    for (DecalGridCell* cell : m_active[m_activeIndex])
        AdvanceCell(cell, frameTime);
}

void CDecalGrid::SetEnabled(bool enabled) {
    // Only a real change resets the radius. The models themselves are switched by the Activate
    // that the next Advance then runs.
    if (enabled != m_enabled)
        m_viewerRadius = 0;
    m_enabled = enabled;
}

// ---- Queries ----

template <class FVisit>
void CDecalGrid::ForCellsAround(float x, float y, float hx, float hy, FVisit visit) const {
    // Works in units of cells with one extra on each side. Centre 5.5 with a half width of 1 gives
    // 3.5 to 7.5, so the walk looks up cells 3 to 7. The visitor must not add or destroy cells, as
    // the map may be under iteration.
    const float xStart = (x - hx) / DECAL_GRID_CELL_SIZE - 1, yStart = (y - hy) / DECAL_GRID_CELL_SIZE - 1;
    const float xEnd = (x + hx) / DECAL_GRID_CELL_SIZE + 1, yEnd = (y + hy) / DECAL_GRID_CELL_SIZE + 1;
    // A box of more cells a side than any map has (or of bounds that are
    // not numbers) is matched against the cells there are: its float
    // counter would stop moving past 2^24 and never end.
    if (!(xEnd - xStart <= DECAL_GRID_WALK_CELLS_MAX && yEnd - yStart <= DECAL_GRID_WALK_CELLS_MAX)) {
        for (const auto& [key, cell] : m_cells)
            if (float(cell->x) >= std::floor(xStart) && float(cell->x) <= xEnd && float(cell->y) >= std::floor(yStart) &&
                float(cell->y) <= yEnd)
                visit(cell.get());
        return;
    }
    for (float my = yStart; my <= yEnd; my += 1)
        for (float mx = xStart; mx <= xEnd; mx += 1) {
            const auto it = m_cells.find(DecalGridKey(MathFloorToInt(mx), MathFloorToInt(my)));
            if (it != m_cells.end())
                visit(it->second.get());
        }
}

// Appends to the list without clearing it. Static decals are found as soon as they are added, even
// before their rebuild; a dynamic decal that built no geometry has no entry and is not found.
void CDecalGrid::FindDecalsInBox(const Vec3& centre, const Vec3& half, std::vector<CDecal*>* decals) const {
    ForCellsAround(centre.x, centre.y, half.x, half.y, [&](DecalGridCell* cell) {
        for (const DecalGridStaticGroup& group : cell->staticGroups)
            for (const DecalGridStaticEntry& e : group.entries)
                if (e.decal && DecalGridInHalfOpenBox(e.decal->GetCentre(), centre, half))
                    decals->push_back(e.decal);
        for (const DecalGridDynamicGroup& group : cell->dynamicGroups)
            for (const DecalGridDynamicEntry& e : group.entries)
                if (e.decal && DecalGridInHalfOpenBox(e.decal->GetCentre(), centre, half))
                    decals->push_back(e.decal);
    });
}

// Has static decals around a changed region clipped again if the world agrees; dynamic ones are
// left alone. The region is flat, so height plays no part, and a filter of 0 accepts every decal.
void CDecalGrid::InvalidateRegion(const Vec2& centre, const Vec2& half, uint64_t filter) {
    // Collected first and changed afterwards, because RemoveStatic and AddStatic alter the very
    // groups and entries that the walk reads.
    std::vector<std::pair<DecalGridCell*, CDecal*>> offered;
    ForCellsAround(centre.x, centre.y, half.x, half.y, [&](DecalGridCell* cell) {
        for (const DecalGridStaticGroup& group : cell->staticGroups)
            for (const DecalGridStaticEntry& e : group.entries) {
                if (!e.decal || e.decal->GetWorldAnswer())
                    continue;
                const Vec3& c = e.decal->GetCentre();
                const float r = e.decal->GetBoundingRadius();
                // The decal's bounding circle is taken as a square, and touching edges count:
                // centre 12 with radius 2 overlaps a region that ends at 10.
                const bool overlaps = c.x - r <= centre.x + half.x && c.x + r >= centre.x - half.x &&
                                      c.y - r <= centre.y + half.y && c.y + r >= centre.y - half.y;
                if (overlaps && (!filter || DecalGridHoldsFilter(*e.decal, filter)))
                    offered.emplace_back(cell, e.decal);
            }
    });
    for (const auto& [cell, decal] : offered) {
        const TFArray<uint64_t>& data = decal->GetWorldData();
        if (!m_world->ShouldRebuild(data.Count() ? &data[0] : nullptr, data.Count()))
            continue;
        // Removing and adding again throws away the cached vertices, which is what makes Rebuild
        // clip the decal anew. RemoveStatic does not destroy a cell, so the collected cell
        // pointers stay valid, and the cell's decal count is unchanged.
        RemoveStatic(cell, decal);
        AddStatic(cell, decal);
    }
    m_viewerRadius = 0;
}
