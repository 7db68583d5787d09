/*
 * Keeps the points of one drawn stroke and turns them into a ribbon mesh for each renderer that
 * shows it. A renderer's vertex set is made when the renderer is added and wrapped in a model on
 * request, so CreateModel has to come after OnRendererAdded. An advance that leaves at least two
 * points refills the sets in place. The stroke holds one reference on each set and gives it back
 * when the renderer is removed or the stroke is destroyed.
 */
#include "Game/WorldMapModel/WmmStroke.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <algorithm>

namespace WorldMapModel {
namespace {

constexpr uint32_t WMM_STROKE_MATERIAL_COLOR = 0xFFFFFFFF;
constexpr uint32_t WMM_STROKE_MATERIAL_FLAGS = 38;
constexpr unsigned WMM_STROKE_MESH_GROWTH = 32;
constexpr unsigned WMM_STROKE_POINT_GROWTH = 21;

}  // namespace

CWorldMapStroke::CWorldMapStroke(uint32_t playerId, uint32_t strokeId, uint32_t serial, int32_t floor)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_STROKE, 0), m_strokeId(strokeId), m_playerId(uint8_t(playerId)),
      m_serial(serial) {
    m_meshes.SetGrowSize(WMM_STROKE_MESH_GROWTH);
    m_points.SetGrowSize(WMM_STROKE_POINT_GROWTH);
    AddFloor(floor);
}

CWorldMapStroke::~CWorldMapStroke() {
    for (const Mesh& mesh : m_meshes)
        mesh.dynaset->DecRef();
}

CIGrAppDynaset* CWorldMapStroke::FindDynaset(IWorldMapRenderer* renderer) const {
    for (const Mesh& mesh : m_meshes) {
        if (mesh.renderer == renderer)
            return mesh.dynaset;
    }
    return nullptr;
}

void CWorldMapStroke::OnRendererAdded(IWorldMapRenderer* renderer, int32_t, float) {
    ASSERTMSG(!FindDynaset(renderer), "iter->renderer != renderer");
    // A renderer has one set at most. OnRendererRemoved deletes just the first match, so a second
    // entry would outlive its renderer.
    if (FindDynaset(renderer))
        return;
    m_meshes.Add({GrAppDynasetCreate(WMM_STROKE_VERTEX_FORMAT, 0), renderer});
}

void CWorldMapStroke::OnRendererRemoved(IWorldMapRenderer* renderer) {
    for (unsigned i = 0; i < m_meshes.Count(); ++i) {
        if (m_meshes[i].renderer == renderer) {
            m_meshes[i].dynaset->DecRef();
            // Deleting may reorder the entries, which does no harm here because the loop ends at
            // once and lookups go by renderer.
            m_meshes.DeleteUnordered(i);
            return;
        }
    }
}

CIGrModel* CWorldMapStroke::CreateModel(IWorldMapRenderer* renderer) {
    CIGrAppDynaset* dynaset = FindDynaset(renderer);
    ASSERTMSG(dynaset, "dynaset");
    if (!dynaset)
        return nullptr;
    CIGrMaterial* material = UiMaterialCache()->GetSolidMaterial(WMM_STROKE_MATERIAL_COLOR, WMM_STROKE_MATERIAL_FLAGS);
    CIGrGeometry* geometry = dynaset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 1, nullptr, nullptr);
    // Released before the null check, so the reference is given back whether or not the model was
    // made.
    GrMaterialRelease(material);
    if (!model)
        return nullptr;
    GrModelSetScalarParam(model, 0.0f);
    Transform identity;
    MathTransformIdentity(&identity);
    GrModelSetTransforms(model, 1, &identity);
    return model;
}

void CWorldMapStroke::Advance(float elapsedSeconds) {
    unsigned kept = 0;
    for (unsigned i = 0; i < m_points.Count(); ++i) {
        WmmStrokePoint point = m_points[i];
        point.age += elapsedSeconds;
        // Survivors are packed to the front in their old order; kept never passes i, so no unread
        // point is overwritten. With ages 2.99 and 1.0 and a step of 0.02, the first reaches 3.01
        // and is dropped, and the second moves to slot 0 with age 1.02.
        if (point.age < WMM_STROKE_POINT_LIFETIME)
            m_points[kept++] = point;
    }
    m_points.Trim(kept);
    if (kept < 2)
        return;
    // Past what 16-bit indices reach, the newest points are drawn.
    const uint32_t count = std::min<uint32_t>(kept, WMM_STROKE_MESH_POINTS_MAX);
    // Points are stored oldest first, so the surplus is skipped at the front: with 2800 kept,
    // drawing starts at index 70.
    const WmmStrokePoint* points = m_points.Ptr() + (kept - count);
    for (const Mesh& mesh : m_meshes)
        WriteMesh(mesh, points, count);
}

void CWorldMapStroke::WriteMesh(const Mesh& mesh, const WmmStrokePoint* points, uint32_t count) {
    uint16_t* indices = GrAppDynasetLockIndices(mesh.dynaset, WmmStrokeMeshIndexCount(count));
    auto* vertices =
        static_cast<WmmStrokeVertex*>(GrAppDynasetLockVertices(mesh.dynaset, WmmStrokeMeshVertexCount(count)));
    Vec4 min{}, max{};
    // The mesh is built only when both locks succeed, but a buffer that was locked is unlocked
    // either way. If only the vertices were locked, the box handed over is all zero.
    if (indices && vertices)
        WmmStrokeMeshBuild(points, count, WMM_STROKE_HALF_WIDTH * WmmRendererGetScale(mesh.renderer), vertices,
                           indices, &min, &max);
    if (vertices)
        GrAppDynasetUnlockVertices(mesh.dynaset, min, max);
    if (indices)
        GrAppDynasetUnlockIndices(mesh.dynaset);
}

void CWorldMapStroke::SetLastPoint(float x, float y) {
    ASSERTMSG(m_points.Count(), "m_count");
    if (!m_points.Count())
        return;
    // The age stays as it is, so moving the newest point does not lengthen its life.
    WmmStrokePoint* last = m_points.Top();
    last->x = x;
    last->y = y;
}

void CWorldMapStroke::AddPoint(Vec2 position, float age) { m_points.Add({age, position.x, position.y}); }

}  // namespace WorldMapModel
