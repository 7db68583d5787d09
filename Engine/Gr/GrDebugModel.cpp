// The debug model's object: line batches, the model and the upload.

#include "Engine/Gr/GrDebugModelInt.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <limits>

namespace {

// Submodel 0 holds the triangles and submodel i + 1 holds line batch i, which makes 33 in all.
enum : unsigned {
    GR_DEBUG_VERTEX_GROW = 10,
    GR_DEBUG_INDEX_GROW = 128,
    GR_DEBUG_SUBMODELS = GR_DEBUG_MODEL_LINE_BATCHES + 1,
};

Vec4 GrDebugCorner(const Vec3& p) {
    return {p.x, p.y, p.z, 0.0f};
}

// Each set is given the bounds of the whole model, not those of its own vertices.
void GrDebugUpload(CIGrAppDynaset* set, const TFArray<GrDebugVertex>& vertices, const MathBounds& bounds) {
    GrAppDynasetSetVertices(set, vertices.Count(), GrDebugCorner(bounds.min), GrDebugCorner(bounds.max),
                            vertices.Ptr());
}

// Clearing the pointer makes a second release harmless, as when the destructor runs after a failed
// MakeModel.
void GrDebugReleaseSet(CIGrAppDynaset** set) {
    if (*set)
        (*set)->DecRef();
    *set = nullptr;
}

}  // namespace

void MathBoundsAddPoint(MathBounds* bounds, const Vec3& point) {
    bounds->max = {std::max(bounds->max.x, point.x), std::max(bounds->max.y, point.y),
                   std::max(bounds->max.z, point.z)};
    bounds->min = {std::min(bounds->min.x, point.x), std::min(bounds->min.y, point.y),
                   std::min(bounds->min.z, point.z)};
}

MathBounds MathBoundsEmpty() {
    const float inf = std::numeric_limits<float>::infinity();
    // The maximum comes first in MathBounds. With the corners inverted like this, the first point
    // added becomes both of them.
    return {{-inf, -inf, -inf}, {inf, inf, inf}};
}

GrDebugLineBatch::GrDebugLineBatch() {
    m_vertices.SetGrowSize(GR_DEBUG_VERTEX_GROW);
    m_indices.SetGrowSize(GR_DEBUG_INDEX_GROW);
}

CGrDebugModel::CGrDebugModel(uint32_t materialFlags) : m_materialFlags(materialFlags) {
    m_triangles.SetGrowSize(GR_DEBUG_VERTEX_GROW);
}

CGrDebugModel::~CGrDebugModel() {
    // The model goes first; the sets it was built from keep this object's references until then.
    GrModelRelease(m_model);
    if (m_scene)
        m_scene->DecRef();
    ReleaseSets();
}

void CGrDebugModel::ReleaseSets() {
    GrDebugReleaseSet(&m_triangleSet);
    for (GrDebugLineBatch& batch : m_lines)
        GrDebugReleaseSet(&batch.m_set);
}

// ---- Lines and triangles ----

void CGrDebugModel::AddLines(const Vec3* points, uint32_t count, uint32_t color, const GrDebugEdge* edges,
                             uint32_t edgeCount) {
    // A primitive is not split between batches, because its indices count within one vertex array.
    // With 65530 vertices present, a box of 8 would make 65538, so it opens the next batch and the
    // 5 free places stay unused. Leaving the last batch makes Full true. The limit of 65535
    // vertices also keeps each index within 16 bits.
    if (!Full() && m_lines[m_batch].m_vertices.Count() + count > GR_DEBUG_MODEL_BATCH_VERTICES)
        ++m_batch;
    if (Full())
        return;
    GrDebugLineBatch& batch = m_lines[m_batch];
    const uint32_t first = batch.m_vertices.Count();
    for (uint32_t i = 0; i < count; ++i)
        batch.m_vertices.Add({points[i], color, 0.0f, 0.0f});
    for (uint32_t i = 0; i < edgeCount; ++i) {
        // A line is stored as a triangle with its first corner repeated, which the wireframe
        // material from MakeModel shows as a line. With first = 8, the edge {1, 3} becomes 9, 9,
        // 11.
        const uint16_t from = uint16_t(first + edges[i].from);
        const uint16_t indices[3] = {from, from, uint16_t(first + edges[i].to)};
        batch.m_indices.Add(indices, 3);
    }
}

void CGrDebugModel::AddLine(const Vec3& from, const Vec3& to, uint32_t color) {
    static constexpr GrDebugEdge s_edge = {0, 1};
    const Vec3 points[2] = {from, to};
    // The bounds grow below even if this call drops the line because the batches are full.
    AddLines(points, 2, color, &s_edge, 1);
    MathBoundsAddPoint(&m_bounds, from);
    MathBoundsAddPoint(&m_bounds, to);
}

void CGrDebugModel::DrawLine(const Vec3& from, const Vec3& to, uint32_t color) {
    AddLine(from, to, color);
}

void CGrDebugModel::DrawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color) {
    // Triangles are stored without indices, three vertices each, and do not pass through the line
    // batches, so Full does not stop them.
    for (const Vec3& p : {a, b, c}) {
        m_triangles.Add({p, color, 0.0f, 0.0f});
        MathBoundsAddPoint(&m_bounds, p);
    }
}

// Empties the arrays only: the sets keep showing the last upload until Update runs. Resetting
// m_batch is what lets lines in again after Full.
void CGrDebugModel::Clear() {
    m_bounds = MathBoundsEmpty();
    m_triangles.SetCount(0);
    m_batch = 0;
    for (GrDebugLineBatch& batch : m_lines) {
        batch.m_vertices.SetCount(0);
        batch.m_indices.SetCount(0);
    }
}

// ---- The model ----

CIGrMaterial* CGrDebugModel::TriangleMaterial(bool opaque) const {
    // The caller receives a reference to the material and has to release it; the texture reference
    // is dropped here.
    CIGrTexture* white = GrBuildColorTextureDefault(0xFFFFFFFF);
    CIGrMaterial* material = opaque ? GrMaterialCreateOpaque(white, m_materialFlags, 0)
                                    : GrMaterialCreateFromTexture(white, GR_MATERIAL_PACK_TEXGEN, m_materialFlags, 0);
    GrTextureRelease(white);
    return material;
}

void CGrDebugModel::MakeModel() {
    CIGrGeometry* geometries[GR_DEBUG_SUBMODELS];
    CIGrMaterial* materials[GR_DEBUG_SUBMODELS];
    m_triangleSet = GrAppDynasetCreate(GR_DEBUG_MODEL_FVF, 0);
    geometries[0] = m_triangleSet;
    materials[0] = TriangleMaterial(false);
    // One material serves all line submodels, so it is released once below. Culling is off because
    // the triangles that stand for lines have no area and thus no facing.
    CIGrMaterial* lines = GrMaterialCreateFromTexture(nullptr, GR_MATERIAL_PACK_TEXGEN | GR_MATERIAL_PACK_WIREFRAME,
                                                      m_materialFlags | GR_MATERIAL_NO_CULL, 0);
    for (uint32_t i = 0; i < GR_DEBUG_MODEL_LINE_BATCHES; ++i) {
        m_lines[i].m_set = GrAppDynasetCreate(GR_DEBUG_MODEL_FVF, 0);
        geometries[i + 1] = m_lines[i].m_set;
        materials[i + 1] = lines;
    }
    m_model = GrModelCreate(GR_DEBUG_SUBMODELS, geometries, materials, 0, nullptr, nullptr);
    GrMaterialRelease(materials[0]);
    GrMaterialRelease(lines);
    // With m_model still null, the next Update or SetSolidMaterial tries again, and that attempt
    // would overwrite the set pointers if they were not released here.
    if (!m_model) {
        ReleaseSets();
        return;
    }
    GrModelSetGroup(m_model, GR_DEBUG_MODEL_GROUP);
    if (m_scene)
        GrModelSetScene(m_model, m_scene);
    // SetScene and SetVisible only record their values while there is no model; they take effect
    // here.
    GrModelSetEnabled(m_model, Shown());
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_model, 0);
}

void CGrDebugModel::SetScene(CIGrScene* scene) {
    RefObjectAssign(&m_scene, scene);
    if (m_model)
        GrModelSetScene(m_model, scene);
}

void CGrDebugModel::SetVisible(bool visible) {
    // Shown compares the whole flag word with the visible bit, so a visible but empty model (0x3)
    // stays disabled until Update clears the empty bit.
    m_flags = visible ? m_flags | GR_DEBUG_MODEL_VISIBLE : m_flags & ~GR_DEBUG_MODEL_VISIBLE;
    if (m_model)
        GrModelSetEnabled(m_model, Shown());
}

void CGrDebugModel::SetSolidMaterial(bool opaque) {
    // The choice is not stored: if the model cannot be made, it is lost, and MakeModel itself
    // starts with the blended material.
    if (!m_model)
        MakeModel();
    if (!m_model)
        return;
    CIGrMaterial* material = TriangleMaterial(opaque);
    GrModelSetSubmodelMaterial(m_model, 0, material);
    GrMaterialRelease(material);
}

void CGrDebugModel::Update() {
    if (!m_model)
        MakeModel();
    if (!m_model)
        return;
    // Lines fill the batches from 0 upwards, so an empty first batch means there are no lines. The
    // old upload stays in the sets, but the model is disabled.
    if (!m_triangles.Count() && !m_lines[0].m_vertices.Count()) {
        if (!(m_flags & GR_DEBUG_MODEL_EMPTY)) {
            m_flags |= GR_DEBUG_MODEL_EMPTY;
            GrModelSetEnabled(m_model, false);
        }
        return;
    }
    if (m_flags & GR_DEBUG_MODEL_EMPTY) {
        m_flags &= ~GR_DEBUG_MODEL_EMPTY;
        GrModelSetEnabled(m_model, Shown());
    }
    GrDebugUpload(m_triangleSet, m_triangles, m_bounds);
    // Batches without lines are uploaded too; otherwise lines of an earlier, longer drawing would
    // remain in them.
    for (GrDebugLineBatch& batch : m_lines) {
        GrDebugUpload(batch.m_set, batch.m_vertices, m_bounds);
        GrAppDynasetSetIndices(batch.m_set, batch.m_indices.Count(), batch.m_indices.Ptr());
    }
    // The vertices are already in world space, hence the identity.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_model, 0);
}

IGrDebugModel* GrDebugModelCreate() {
    IGrDebugModel* model = new CGrDebugModel(0);
    model->AddRef();
    return model;
}
