// Map shapes: weights, bounds, copies and the compound's children.

#include "Engine/Map/MapShape.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Services/Polygon/Polygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace NMap {

namespace {

constexpr unsigned MAP_SHAPE_POINTS_GROWTH = 32;
constexpr unsigned MAP_SHAPE_CHILDREN_GROWTH = 64;

// The box is inverted so that it is neutral for min and max: the first point or box merged in
// replaces it completely. Its centre still works out to 0 on each axis, since FLT_MAX and -FLT_MAX
// cancel.
constexpr Aabb MAP_SHAPE_EMPTY_BOX = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};

// The weight of a squared distance inside the outer radius: 1 within the
// inner radius, then linear in the squared distance; equal (or crossed) radii
// leave no band to fade over and give 1 up to the border.
float MapShapeRadialWeight(float distanceSq, float innerRadius, float outerRadius) {
    const float innerSq = innerRadius * innerRadius;
    const float outerSq = outerRadius * outerRadius;
    const float band = outerSq - innerSq;
    // The negated test also catches a band that is not a number, which "band <= 0.0f" would let
    // through to the division. Crossed radii, such as inner 20 and outer 10, give a band of -300
    // and so weight 1.
    if (distanceSq < innerSq || !(band > 0.0f))
        return 1.0f;
    // No clamp is needed, because the caller has already turned away distances past the outer
    // radius. With radii 10 and 20 the band is 300, so distance 15 gives (400 - 225) / 300, about
    // 0.58.
    return (outerSq - distanceSq) / band;
}

// Outside past the outer radius; a NaN distance or radius is outside too.
bool MapShapeRadial(float distanceSq, float innerRadius, float outerRadius, float* weight) {
    // The comparison is negated because any comparison with NaN is false. The border itself counts
    // as inside: at distance 20 of 20 the answer is true with weight 0.
    if (!(distanceSq <= outerRadius * outerRadius)) {
        *weight = 0.0f;
        return false;
    }
    *weight = MapShapeRadialWeight(distanceSq, innerRadius, outerRadius);
    return true;
}

Aabb MapShapeRadialBox(const Vec3& center, float radius) {
    return {{center.x - radius, center.y - radius, center.z - radius},
            {center.x + radius, center.y + radius, center.z + radius}};
}

MathRect MapShapeBoxRect(const Aabb& box) {
    return {box.min.x, box.min.y, box.max.x, box.max.y};
}

Vec3 MapShapeBoxCenter(const Aabb& box) {
    return {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f};
}

Aabb MapShapeBoxUnion(const Aabb& a, const Aabb& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

// The squared distance from p to the segment a-b, to the projection clamped
// to the segment's ends.
float MapShapeSegmentDistanceSq(const Vec2& p, const Vec2& a, const Vec2& b) {
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    const float lengthSq = ex * ex + ey * ey;
    // For two coincident points t stays 0, which avoids dividing by 0 and measures the distance to
    // a.
    float t = 0.0f;
    // For p (5, 50) and the edge (0, 100) to (0, 0), t is 5000 / 10000 = 0.5, the projection is
    // (0, 50) and the result is 25.
    if (lengthSq > 0.0f)
        t = MathClamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / lengthSq, 0.0f, 1.0f);
    const float dx = a.x + ex * t - p.x;
    const float dy = a.y + ey * t - p.y;
    return dx * dx + dy * dy;
}

}  // namespace

// The derived shapes inherit this, so a plain new of any kind allocates here. The arrays inside a
// shape are set up with MEM_ARENA_DEFAULT instead.
void* IMapShape::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__, MAP_SHAPE_MEM_CATEGORY,
                    0);
}

// Pairs with the MemAlloc above. The virtual destructor lets a delete through IMapShape* run the
// right destructor first.
void IMapShape::operator delete(void* memory) {
    MemFree(memory);
}

// Sphere.

CMapSphere::CMapSphere(const Vec3& center, float innerRadius, float outerRadius)
    : m_center(center), m_innerRadius(innerRadius), m_outerRadius(outerRadius) {}

bool CMapSphere::GetWeight(const Vec3& point, float* weight) const {
    const float dx = point.x - m_center.x;
    const float dy = point.y - m_center.y;
    const float dz = point.z - m_center.z;
    return MapShapeRadial(dx * dx + dy * dy + dz * dz, m_innerRadius, m_outerRadius, weight);
}

void CMapSphere::GetBounds(Aabb* box) const {
    *box = MapShapeRadialBox(m_center, m_outerRadius);
}

void CMapSphere::GetBounds2d(MathRect* rect) const {
    *rect = MapShapeBoxRect(MapShapeRadialBox(m_center, m_outerRadius));
}

void CMapSphere::GetCenter(Vec3* center) const {
    *center = m_center;
}

// Cylinder.

CMapCylinder::CMapCylinder(const Vec3& center, float height, float innerRadius, float outerRadius)
    : m_center(center), m_height(height), m_innerRadius(innerRadius), m_outerRadius(outerRadius) {}

bool CMapCylinder::GetWeight(const Vec3& point, float* weight) const {
    // m_height is half of the full height: with centre z 0 and height 50 the span is -50 to 50,
    // both faces included. The negated form puts a NaN z outside.
    if (!(point.z >= m_center.z - m_height && point.z <= m_center.z + m_height)) {
        *weight = 0.0f;
        return false;
    }
    const float dx = point.x - m_center.x;
    const float dy = point.y - m_center.y;
    // z is left out of the distance, so there is no fade toward the top and bottom faces.
    return MapShapeRadial(dx * dx + dy * dy, m_innerRadius, m_outerRadius, weight);
}

void CMapCylinder::GetBounds(Aabb* box) const {
    *box = MapShapeRadialBox(m_center, m_outerRadius);
}

void CMapCylinder::GetBounds2d(MathRect* rect) const {
    *rect = MapShapeBoxRect(MapShapeRadialBox(m_center, m_outerRadius));
}

void CMapCylinder::GetCenter(Vec3* center) const {
    *center = m_center;
}

// Polygon.

CMapPoly::CMapPoly(const Vec2* points, unsigned count, float fadeHorizontal, float fadeVertical,
                   const MapShapeExtent& extent)
    : m_box(MAP_SHAPE_EMPTY_BOX),
      m_points(MEM_ARENA_DEFAULT),
      m_zMin(extent.zMin),
      m_zMax(extent.zMax),
      m_fadeVertical(fadeVertical),
      m_fadeHorizontal(fadeHorizontal) {
    m_points.SetGrowSize(MAP_SHAPE_POINTS_GROWTH);
    // A null or empty outline is accepted. The box then keeps its inverted x and y.
    if (points && count)
        m_points.Add(points, count);
    ComputeBox();
}

// Computes the box again from the copied outline and z range rather than copying it, so a source
// whose public m_box was changed still yields a copy with a matching box.
CMapPoly::CMapPoly(const CMapPoly& source)
    : IMapShape(),
      m_box(MAP_SHAPE_EMPTY_BOX),
      m_points(source.m_points),
      m_zMin(source.m_zMin),
      m_zMax(source.m_zMax),
      m_fadeVertical(source.m_fadeVertical),
      m_fadeHorizontal(source.m_fadeHorizontal) {
    ComputeBox();
}

// Reads the outline and the z range, so both must be set before it runs. The constructors call it
// once; a later change to the public m_points, m_zMin or m_zMax does not reach m_box.
void CMapPoly::ComputeBox() {
    m_box = MAP_SHAPE_EMPTY_BOX;
    for (const Vec2& p : m_points) {
        m_box.min.x = std::min(m_box.min.x, p.x);
        m_box.min.y = std::min(m_box.min.y, p.y);
        m_box.max.x = std::max(m_box.max.x, p.x);
        m_box.max.y = std::max(m_box.max.y, p.y);
    }
    m_box.min.z = m_zMin;
    m_box.max.z = m_zMax;
}

bool CMapPoly::GetWeight(const Vec3& point, float* weight) const {
    *weight = 0.0f;
    const Vec2 flat = {point.x, point.y};
    if (!(point.z >= m_zMin && point.z <= m_zMax) ||
        PolygonPointInside2D(flat, m_points.Ptr(), m_points.Count()) == 0)
        return false;
    // The distance to the nearer face: for a range of 0 to 40 and z 38 it is 2.
    const float dz = std::min(std::fabs(m_zMax - point.z), std::fabs(m_zMin - point.z));
    // Without a horizontal fade the vertical one matters only exactly on a face. With a vertical
    // fade of 20, a point 0.5 from a face gets 1, while a point on the face falls through and gets
    // 0.
    if (m_fadeHorizontal == 0.0f && dz != 0.0f) {
        *weight = 1.0f;
        return true;
    }
    // Finds the squared distance to the nearest edge; the modulo closes the outline from the last
    // point back to the first.
    float edgeSq = FLT_MAX;
    const unsigned count = m_points.Count();
    for (unsigned i = 0; i < count; ++i)
        edgeSq = std::min(edgeSq, MapShapeSegmentDistanceSq(flat, m_points[i], m_points[(i + 1) % count]));
    // The horizontal fade is a ratio of squares and the vertical one is linear. With fades of 10
    // and 20, a point 3 from an edge and 2 from a face gets min(9 / 100, 2 / 20) = 0.09.
    const float fadeSq = m_fadeHorizontal * m_fadeHorizontal;
    // A fade of 0 is a hard border on that axis.
    const float horizontal = fadeSq > 0.0f ? std::min(edgeSq / fadeSq, 1.0f) : 1.0f;
    const float vertical = m_fadeVertical > 0.0f ? std::min(dz / m_fadeVertical, 1.0f) : 1.0f;
    *weight = std::min(horizontal, vertical);
    return true;
}

void CMapPoly::GetBounds(Aabb* box) const {
    *box = m_box;
}

void CMapPoly::GetBounds2d(MathRect* rect) const {
    *rect = MapShapeBoxRect(m_box);
}

void CMapPoly::GetCenter(Vec3* center) const {
    *center = MapShapeBoxCenter(m_box);
}

// Compound.

CMapCompound::CMapCompound() : m_box(MAP_SHAPE_EMPTY_BOX), m_children(MEM_ARENA_DEFAULT) {
    m_children.SetGrowSize(MAP_SHAPE_CHILDREN_GROWTH);
}

// Takes the box over as it stands, including parts left by detached children, and clones the
// children one by one, which recurses into nested compounds.
CMapCompound::CMapCompound(const CMapCompound& source)
    : IMapShape(), m_box(source.m_box), m_children(MEM_ARENA_DEFAULT) {
    m_children.SetGrowSize(MAP_SHAPE_CHILDREN_GROWTH);
    for (const IMapShape* child : source.m_children) {
        // A child of unknown kind clones to null and is left out, so the copy can hold fewer
        // children than the source.
        if (IMapShape* copy = MapShapeClone(child))
            m_children.Add(copy);
    }
}

// Children must come from new and belong to one compound only, since each compound deletes what it
// still holds.
CMapCompound::~CMapCompound() {
    for (IMapShape* child : m_children)
        delete child;
    m_children.Free();
}

// Overlapping children do not add up: the largest weight wins.
bool CMapCompound::GetWeight(const Vec3& point, float* weight) const {
    float best = 0.0f;
    for (const IMapShape* child : m_children) {
        float childWeight = 0.0f;
        if (child->GetWeight(point, &childWeight))
            best = std::max(best, childWeight);
    }
    *weight = best;
    // A point that lies only on the children's outer borders is inside for them with weight 0, yet
    // outside for the compound.
    return best != 0.0f;
}

void CMapCompound::GetBounds(Aabb* box) const {
    *box = m_box;
}

void CMapCompound::GetBounds2d(MathRect* rect) const {
    *rect = MapShapeBoxRect(m_box);
}

void CMapCompound::GetCenter(Vec3* center) const {
    *center = MapShapeBoxCenter(m_box);
}

void CMapCompound::Add(IMapShape* child) {
    // The search keeps a child from being held twice, which would delete it twice in the
    // destructor.
    if (!child || std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return;
    m_children.Add(child);
    Aabb childBox = {};
    // The child's box is read once, here, so a child that changes or grows later does not widen
    // this one.
    child->GetBounds(&childBox);
    m_box = MapShapeBoxUnion(m_box, childBox);
}

bool CMapCompound::Detach(IMapShape* child) {
    IMapShape** found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return false;
    // Since the last child moves into the gap, indexes given to GetChild can name another child
    // afterwards.
    m_children.DeleteUnordered(unsigned(found - m_children.begin()));
    return true;
}

IMapShape* CMapCompound::GetChild(unsigned index) const {
    return index < m_children.Count() ? m_children.Ptr()[index] : nullptr;
}

// Copies and kinds.

IMapShape* MapShapeClone(const IMapShape* shape) {
    if (!shape)
        return nullptr;
    // A new kind needs a case here, or it cannot be cloned and compound copies drop it.
    switch (shape->QueryType()) {
        case MAP_SHAPE_SPHERE:
            return new CMapSphere(*static_cast<const CMapSphere*>(shape));
        case MAP_SHAPE_CYLINDER:
            return new CMapCylinder(*static_cast<const CMapCylinder*>(shape));
        case MAP_SHAPE_POLYGON:
            return new CMapPoly(*static_cast<const CMapPoly*>(shape));
        case MAP_SHAPE_COMPOUND:
            return new CMapCompound(*static_cast<const CMapCompound*>(shape));
        default:
            ASSERT_ALWAYS("false");
            return nullptr;
    }
}

namespace {

template <class T>
T* MapShapeAs(IMapShape* shape, uint32_t kind) {
    // The static_cast relies on QueryType alone, so a class must not answer another class's kind.
    return shape && shape->QueryType() == kind ? static_cast<T*>(shape) : nullptr;
}

}  // namespace

CMapSphere* AsSphere(IMapShape* shape) {
    return MapShapeAs<CMapSphere>(shape, MAP_SHAPE_SPHERE);
}
CMapCylinder* AsCylinder(IMapShape* shape) {
    return MapShapeAs<CMapCylinder>(shape, MAP_SHAPE_CYLINDER);
}
CMapPoly* AsPolygon(IMapShape* shape) {
    return MapShapeAs<CMapPoly>(shape, MAP_SHAPE_POLYGON);
}
CMapCompound* AsCompound(IMapShape* shape) {
    return MapShapeAs<CMapCompound>(shape, MAP_SHAPE_COMPOUND);
}
// The const overloads cast const away only to reuse the lookup, which writes nothing; the result
// is const again.
const CMapSphere* AsSphere(const IMapShape* shape) {
    return AsSphere(const_cast<IMapShape*>(shape));
}
const CMapCylinder* AsCylinder(const IMapShape* shape) {
    return AsCylinder(const_cast<IMapShape*>(shape));
}
const CMapPoly* AsPolygon(const IMapShape* shape) {
    return AsPolygon(const_cast<IMapShape*>(shape));
}
const CMapCompound* AsCompound(const IMapShape* shape) {
    return AsCompound(const_cast<IMapShape*>(shape));
}

}  // namespace NMap
