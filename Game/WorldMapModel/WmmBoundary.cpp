/*
 * Turns the boundary polygon into a drawable model. Construction only stores the points; the first
 * CreateModel call builds the mesh, and later calls make new models from the same vertices and
 * indices. Corners are kept relative to the polygon's centre, which is also the object's position
 * and stays (0, 0) until the mesh is built.
 */
#include "Game/WorldMapModel/WmmBoundary.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

namespace WorldMapModel {
namespace {

constexpr unsigned WMM_BOUNDARY_INDEX_GROWTH = 128;
constexpr unsigned WMM_BOUNDARY_VERTEX_GROWTH = 10;

// The renderer's mesh space is its continent space; a renderer that shows
// no map places everything at its origin.
Vec2 WmmBoundaryToMesh(IWorldMapRenderer* renderer, Vec2 point) {
    Vec2 mesh = {0.0f, 0.0f};
    if (renderer)
        renderer->MapToContinent(&mesh, point, nullptr);
    return mesh;
}

}  // namespace

CWorldMapInstanceBoundary::CWorldMapInstanceBoundary(const Vec2* points, uint32_t count)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY, 0) {
    m_indicies.SetGrowSize(WMM_BOUNDARY_INDEX_GROWTH);
    m_verticies.SetGrowSize(WMM_BOUNDARY_VERTEX_GROWTH);
    m_points.Add(points, count);
}

void CWorldMapInstanceBoundary::BuildMesh(IWorldMapRenderer* renderer) {
    float radius = 0;
    WmmBoundaryCentre(m_points.Ptr(), m_points.Count(), &m_centre, &radius);
    const Vec2 centre = WmmBoundaryToMesh(renderer, m_centre);
    TFArray<Vec2> corners;
    for (const Vec2& point : m_points) {
        const Vec2 mesh = WmmBoundaryToMesh(renderer, point);
        corners.Add({mesh.x - centre.x, mesh.y - centre.y});
    }
    // The radius is a length, so it is converted as the difference of two points, which cancels
    // the map's offset. If x maps to 2x + 100, a radius of 50 gives 200 - 100 = 100, plus the
    // fixed reach.
    const float reach =
        WmmBoundaryToMesh(renderer, {radius, radius}).x - WmmBoundaryToMesh(renderer, {0, 0}).x + WMM_BOUNDARY_REACH;
    WmmBoundaryMeshBuild(corners.Ptr(), corners.Count(), reach, &m_verticies, &m_indicies);
    // Set even when the mesh came out empty, so a polygon with too few corners is not built again.
    m_geometryFlags |= GEOMETRY_FLAG_BUILT;
}

CIGrModel* CWorldMapInstanceBoundary::CreateModel(IWorldMapRenderer* renderer) {
    if (!IsMeshBuilt())
        BuildMesh(renderer);
    // A polygon of fewer than three corners shades nothing.
    if (!m_indicies.Count())
        return nullptr;
    CIGrGeoset* geoset = GrGeoCreate(m_verticies.Count(), WMM_BOUNDARY_VERTEX_FORMAT, m_verticies.Ptr(),
                                     m_indicies.Count(), m_indicies.Ptr(), GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrMaterial* material = UiArtMaterial(WMM_ICON_INSTANCE_BOUNDARY, WMM_BOUNDARY_MATERIAL_FLAGS);
    CIGrModel* model = nullptr;
    if (geoset && material) {
        CIGrGeometry* geometry = geoset;
        model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    }
    if (model) {
        GrModelSetGroup(model, WMM_BOUNDARY_MODEL_GROUP);
        GrModelSetScalarParam(model, 0.0f);
    }
    // Both local references are dropped on every path, also when only one of the two was created
    // or no model came of them.
    if (geoset)
        GrGeoRelease(geoset);
    if (material)
        GrMaterialRelease(material);
    return model;
}

}  // namespace WorldMapModel
