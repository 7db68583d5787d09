#pragma once
// The debug model's object, shared by its modules (the object and its
// upload, the shapes) and the tests.

#include "Core/Collections/Array.h"
#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrMemObject.h"

class CIGrAppDynaset;
class CIGrMaterial;

enum : uint32_t {
    GR_DEBUG_MODEL_VISIBLE = 0x2,
    GR_DEBUG_MODEL_EMPTY = 0x1,  // hidden because nothing was drawn
};

struct GrDebugVertex {
    Vec3 p;
    uint32_t color;
    float u, v;  // always 0
};
static_assert(sizeof(GrDebugVertex) == 24);

struct GrDebugLineBatch {
    GrDebugLineBatch();

    CIGrAppDynaset* m_set = nullptr;
    TFArray<GrDebugVertex> m_vertices;
    TFArray<uint16_t> m_indices;
};

// Two vertices of a primitive that a line joins.
struct GrDebugEdge {
    uint8_t from, to;
};

class CGrDebugModel final : public TRefCounted<IGrDebugModel>, public CGrMemObject {
public:
    explicit CGrDebugModel(uint32_t materialFlags);
    ~CGrDebugModel() override;

    void DrawBox(const Vec3& min, const Vec3& max, uint32_t color, const Transform* transform) override;
    void DrawCylinder(const Vec3& centre, float radius, float height, uint32_t color, uint32_t segments,
                      const Transform* transform, float spokeFraction) override;
    void DrawCone(const Vec3& apex, float radius, uint32_t color, uint32_t segments,
                  const Transform* transform) override;
    void DrawLine(const Vec3& from, const Vec3& to, uint32_t color) override;
    void DrawGrid(const Vec3& origin, float sizeA, float sizeB, uint32_t cellsA, uint32_t cellsB, uint32_t color,
                  const Transform* transform) override;
    void DrawSphere(const Vec3& centre, float radius, uint32_t color, uint32_t rings) override;
    void DrawLobe(const Vec3& centre, float radius, uint32_t color, const Vec4& plane) override;
    void DrawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color) override;
    void Clear() override;
    CIGrModel* GetModel() const override { return m_model; }
    void SetScene(CIGrScene* scene) override;
    void SetVisible(bool visible) override;
    void Update() override;
    void SetSolidMaterial(bool opaque) override;

    // Appends the points as one primitive of the current line batch, a
    // line per edge, moving to the next batch when this one would pass
    // GR_DEBUG_MODEL_BATCH_VERTICES; dropped past the last batch. The
    // bounds are left alone.
    void AddLines(const Vec3* points, uint32_t count, uint32_t color, const GrDebugEdge* edges,
                  uint32_t edgeCount);
    // One line; the bounds grow by its ends.
    void AddLine(const Vec3& from, const Vec3& to, uint32_t color);
    // Every batch is full: further lines are dropped.
    bool Full() const { return m_batch >= GR_DEBUG_MODEL_LINE_BATCHES; }

    MathBounds m_bounds = MathBoundsEmpty();
    CIGrAppDynaset* m_triangleSet = nullptr;
    uint32_t m_flags = GR_DEBUG_MODEL_VISIBLE;
    uint32_t m_materialFlags;
    CIGrModel* m_model = nullptr;
    CIGrScene* m_scene = nullptr;
    TFArray<GrDebugVertex> m_triangles;
    uint32_t m_batch = 0;  // GR_DEBUG_MODEL_LINE_BATCHES once all are full
    GrDebugLineBatch m_lines[GR_DEBUG_MODEL_LINE_BATCHES];

private:
    void MakeModel();
    void ReleaseSets();
    bool Shown() const { return m_flags == GR_DEBUG_MODEL_VISIBLE; }
    CIGrMaterial* TriangleMaterial(bool opaque) const;
};
