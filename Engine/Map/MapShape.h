#pragma once
// Map shapes: the 3-D zones of a map's shape environments. A shape answers,
// for a point, whether it is inside and with which weight in [0, 1]: 1 deep
// inside, falling toward 0 across a fade band at the border. Kinds: sphere,
// cylinder, polygon (a vertical prism over a 2-D outline) and compound (a set
// of owned shapes). World units; z grows downward, as everywhere in the map.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"

#include <cstddef>
#include <cstdint>

namespace NMap {

// The kinds as QueryType answers them.
enum : uint32_t {
    MAP_SHAPE_SPHERE,
    MAP_SHAPE_CYLINDER,
    MAP_SHAPE_POLYGON,
    MAP_SHAPE_COMPOUND,
};

// Shapes live in the environment arena, memory category "Map".
inline constexpr unsigned MAP_SHAPE_MEM_CATEGORY = 55;

class IMapShape {
public:
    virtual ~IMapShape() = default;

    // True when the point is inside; the weight then goes to *weight (0 is
    // written when the point is outside).
    virtual bool GetWeight(const Vec3& point, float* weight) const = 0;
    // The 3-D box.
    virtual void GetBounds(Aabb* box) const = 0;
    // The rectangle of the ground plane (x0, y0, x1, y1).
    virtual void GetBounds2d(MathRect* rect) const = 0;
    virtual void GetCenter(Vec3* center) const = 0;
    // MAP_SHAPE_*.
    virtual uint32_t QueryType() const = 0;

    static void* operator new(size_t bytes);
    static void operator delete(void* memory);
};

// Weight 1 inside the inner radius, then linear in the squared distance down
// to 0 at the outer radius. Equal radii give a hard border (1 up to it).
class CMapSphere final : public IMapShape {
public:
    CMapSphere(const Vec3& center, float innerRadius, float outerRadius);

    bool GetWeight(const Vec3& point, float* weight) const override;
    void GetBounds(Aabb* box) const override;
    void GetBounds2d(MathRect* rect) const override;
    void GetCenter(Vec3* center) const override;
    uint32_t QueryType() const override { return MAP_SHAPE_SPHERE; }

    Vec3 m_center;
    float m_innerRadius;
    float m_outerRadius;
};

// Spans m_center.z - m_height to m_center.z + m_height and weighs as the
// sphere by the horizontal distance. Its box's z extent is the outer radius.
class CMapCylinder final : public IMapShape {
public:
    CMapCylinder(const Vec3& center, float height, float innerRadius, float outerRadius);

    bool GetWeight(const Vec3& point, float* weight) const override;
    void GetBounds(Aabb* box) const override;
    void GetBounds2d(MathRect* rect) const override;
    void GetCenter(Vec3* center) const override;
    uint32_t QueryType() const override { return MAP_SHAPE_CYLINDER; }

    Vec3 m_center;
    float m_height;
    float m_innerRadius;
    float m_outerRadius;
};

// The vertical extent of a polygon prism.
struct MapShapeExtent {
    float zMin, zMax;
};

// A corner triangle of a polygon's triangulation with the running sum of the
// areas up to and including it (a random area picks a triangle by binary
// search on the sums).
struct MapShapeTriangle {
    Vec2 corners[3];
    float areaSum;
};

// A vertical prism over an outline (closed implicitly). The weight fades over
// m_fadeHorizontal toward the outline's edges and over m_fadeVertical toward
// the top and bottom faces; a fade of 0 is a hard border.
class CMapPoly final : public IMapShape {
public:
    CMapPoly(const Vec2* points, unsigned count, float fadeHorizontal, float fadeVertical,
             const MapShapeExtent& extent);
    CMapPoly(const CMapPoly& source);
    CMapPoly& operator=(const CMapPoly&) = delete;

    bool GetWeight(const Vec3& point, float* weight) const override;
    void GetBounds(Aabb* box) const override;
    void GetBounds2d(MathRect* rect) const override;
    void GetCenter(Vec3* center) const override;
    uint32_t QueryType() const override { return MAP_SHAPE_POLYGON; }

    // Appends the outline's triangles (ear clipping, counter-clockwise) with
    // their running areas to *out; answers the total area. *complete is false
    // when the outline is not simple enough to be cut whole (the triangles
    // found until then are kept). Not cached: callers keep the result.
    float GetTriangles(TFArray<MapShapeTriangle>* out, bool* complete = nullptr) const;

    Aabb m_box;
    TFArray<Vec2> m_points;
    float m_zMin;
    float m_zMax;
    float m_fadeVertical;
    float m_fadeHorizontal;

private:
    void ComputeBox();
};

// Owns its children. The box is the union of the children's boxes as they
// were added (a detached child's part stays in it).
class CMapCompound final : public IMapShape {
public:
    CMapCompound();
    CMapCompound(const CMapCompound& source);  // clones every child
    CMapCompound& operator=(const CMapCompound&) = delete;
    ~CMapCompound() override;

    bool GetWeight(const Vec3& point, float* weight) const override;
    void GetBounds(Aabb* box) const override;
    void GetBounds2d(MathRect* rect) const override;
    void GetCenter(Vec3* center) const override;
    uint32_t QueryType() const override { return MAP_SHAPE_COMPOUND; }

    // Takes ownership and widens the box; a child already held (or null) is
    // ignored.
    void Add(IMapShape* child);
    // Removes the child without deleting it (the last child takes its
    // place); false when it is not held.
    bool Detach(IMapShape* child);
    unsigned Count() const { return m_children.Count(); }
    // Null past the children.
    IMapShape* GetChild(unsigned index) const;

    Aabb m_box;
    TFArray<IMapShape*> m_children;
};

// A copy of the same kind, or null for null and (reported "false") for an
// unknown kind.
IMapShape* MapShapeClone(const IMapShape* shape);

// The same shape when it is non-null and of that kind, else null.
CMapSphere* AsSphere(IMapShape* shape);
CMapCylinder* AsCylinder(IMapShape* shape);
CMapPoly* AsPolygon(IMapShape* shape);
CMapCompound* AsCompound(IMapShape* shape);
const CMapSphere* AsSphere(const IMapShape* shape);
const CMapCylinder* AsCylinder(const IMapShape* shape);
const CMapPoly* AsPolygon(const IMapShape* shape);
const CMapCompound* AsCompound(const IMapShape* shape);

// The area of a triangle from its squared sides A, B, C:
// sqrt((A + B + C)^2 - 2 (A^2 + B^2 + C^2)) / 4, 0 for a degenerate one.
float MapShapeTriangleArea(const Vec2& a, const Vec2& b, const Vec2& c);

}  // namespace NMap
