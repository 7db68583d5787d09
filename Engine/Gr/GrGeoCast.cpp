// Sweeps of a ray, cone or cylinder against a geoset's front faces, and the
// triangles that meet a box. A cast walks the geoset's hierarchy of
// triangle boxes, built at its first cast and refit when a cast brings a
// new pose of its groups; boxes stay in model (or posed) space and are
// judged by their extents in the shape's space, and only the triangles of
// the leaves reached are moved into shape space and tested. The box query
// moves every position and classifies it by outcodes. Indices were checked
// against the vertex count when the geoset was created.
#include "Engine/Gr/GrGeoBvh.h"
#include "Engine/Gr/GrGeoCastInt.h"
#include "Engine/Gr/GrGeoInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <immintrin.h>

// What a geoset keeps for its casts.
class CGrGeoCastCache {
public:
    CGrGeoBvh m_tree;
    // Vertex runs in group order: the groups a posed cast reads, and each
    // vertex's run (m_reachedGroups for vertices past the last run, which
    // stay at rest).
    uint32_t m_reachedGroups = 0;
    TFArray<uint32_t> m_runGroup;
    // The reached groups' matrices the boxes fit; none at rest.
    bool m_posed = false;
    TFArray<GrMatrix> m_pose;
    // Nodes are tested eight lanes at once (the processor has AVX2).
    bool m_wide = false;
};

void GrGeoCastCacheFree::operator()(CGrGeoCastCache* cache) const {
    delete cache;
}

namespace {

enum : uint8_t { GR_GEO_OUTCODES = 0x3F };
// Box extents are judged this much wider, relative to the coordinates'
// magnitude, than computed, so that rounding never drops a triangle.
constexpr float GR_GEO_CAST_MARGIN = 1e-5f;

// The query scratch: positions, their outcodes, and one cast's matrices.
struct GrGeoScratch {
    TFArray<Vec3> positions;
    TFArray<uint8_t> codes;
    TFArray<GrMatrix> matrices;
};

GrGeoScratch& GrGeoGetScratch() {
    static GrGeoScratch s_scratch;
    return s_scratch;
}

// Whether p lies on the inner side of the edge from a to b, across x and y.
bool GrGeoInsideEdge(const Vec3& p, const Vec3& a, const Vec3& b) {
    return !((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x) < 0);
}

bool GrGeoInsideEdges(const Vec3& p, const Vec3* v) {
    return GrGeoInsideEdge(p, v[0], v[1]) && GrGeoInsideEdge(p, v[1], v[2]) && GrGeoInsideEdge(p, v[2], v[0]);
}

// A point behind the apex is outside the cone, not in its mirror image.
bool GrGeoInsideShape(const GrGeoSweep& s, const Vec3& p) {
    const float r = s.shape == EGrGeoShape::Cone ? s.k * p.z : s.k;
    return p.x * p.x + p.y * p.y <= r * r && (s.shape != EGrGeoShape::Cone || p.z >= 0);
}

// Where the ray (the origin along +z) meets the plane of v, when not behind
// the origin, lowers *d.
void GrGeoRayDepth(const Vec3* v, float* d) {
    const Vec3 n = MathNormalizeSafe(MathCross(v[2] - v[1], v[0] - v[1]), 1e-6f);
    const float lo = std::min(v[0].z, std::min(v[1].z, v[2].z));
    const float z = n.z != 0 ? MathDot(n, v[1]) / n.z : lo;
    const float hit = std::min(*d, z);
    if (hit >= 0)
        *d = hit;
}

void GrGeoRayTriangle(const Vec3* v, float* d) {
    if (GrGeoInsideEdges({0, 0, 0}, v))
        GrGeoRayDepth(v, d);
}

// The lowest depth at which the segment a + t e, t in [0, 1], touches the
// shape lowers *d.
void GrGeoSegment(const GrGeoSweep& s, const Vec3& a, const Vec3& e, float* d) {
    const bool cone = s.shape == EGrGeoShape::Cone;
    const float k2 = cone ? s.k * s.k : 0;
    const float qa = e.x * e.x + e.y * e.y - k2 * e.z * e.z;
    const float qb = 2 * (a.x * e.x + a.y * e.y - k2 * a.z * e.z);
    const float qc = a.x * a.x + a.y * a.y - (cone ? k2 * a.z * a.z : s.k * s.k);
    if (!cone && qa == 0) {
        // Vertical: the lower end when within the radius.
        if (qc <= 0)
            *d = std::min(*d, e.z > 0 ? a.z : a.z + e.z);
        return;
    }
    const float disc = qb * qb - 4 * qa * qc;
    if (disc < 0)
        return;
    const float sq = std::sqrt(disc);
    float t1, t2;
    if (qa == 0) {
        t1 = t2 = 2 * qc / ((qb > 0 ? -sq : sq) - qb);
    } else {
        t1 = (-qb - sq) / (2 * qa);
        t2 = (sq - qb) / (2 * qa);
        if (t1 > t2)
            std::swap(t1, t2);
    }
    const bool in1 = t1 >= 0 && t1 <= 1;
    const bool in2 = t2 >= 0 && t2 <= 1;
    float z;
    if (in1 && in2)
        z = a.z + e.z * (e.z > 0 ? t1 : t2);
    else if (!in1 && !in2)
        return;
    else if (e.z < 0)
        z = in1 ? a.z + e.z : a.z + t2 * e.z;
    else
        z = in1 ? a.z + t1 * e.z : a.z;
    *d = std::min(*d, z);
}

// The plane's touching point of the shape, when the plane is not vertical.
bool GrGeoPlaneContact(const GrGeoSweep& s, const Vec3& n, float dist, Vec3* p) {
    if (n.z == 0)
        return false;
    const float l = std::sqrt(n.x * n.x + n.y * n.y);
    if (l == 0) {
        *p = {0, 0, -dist * n.z};
    } else if (s.shape == EGrGeoShape::Cone) {
        const float m = -dist / n.z;
        const float q = l / n.z;
        const float t = m * s.k / (1 - s.k * q);
        *p = {-n.x * t / l, -n.y * t / l, m + q * t};
    } else {
        p->x = -n.x / l * s.k;
        p->y = -n.y / l * s.k;
        p->z = -(n.x * p->x + n.y * p->y + dist) / n.z;
    }
    return true;
}

void GrGeoShapeTriangle(const GrGeoSweep& s, const Vec3* v, float* d) {
    const float zmin = std::min(v[0].z, std::min(v[1].z, v[2].z));
    if (zmin >= *d)
        return;
    if (GrGeoInsideShape(s, v[0]) && GrGeoInsideShape(s, v[1]) && GrGeoInsideShape(s, v[2])) {
        *d = zmin;
        return;
    }
    // The plane's contact inside the triangle is its nearest point; else
    // the edges are. Neither depends on *d, so the triangles may come in
    // any order.
    const Vec3 n = MathNormalizeSafe(MathCross(v[2] - v[1], v[0] - v[1]), 1e-6f);
    Vec3 p;
    if (GrGeoPlaneContact(s, n, -MathDot(n, v[0]), &p) && GrGeoInsideEdges(p, v)) {
        *d = std::min(*d, p.z);
        ASSERTMSG(zmin <= *d + GR_GEO_CAST_TOLERANCE, "minDist <= *dist + TOLERANCE");
        return;
    }
    for (uint32_t i = 0; i < 3; ++i)
        GrGeoSegment(s, v[i], v[(i + 1) % 3] - v[i], d);
    ASSERTMSG(zmin <= *d + GR_GEO_CAST_TOLERANCE, "minDist <= *dist + TOLERANCE");
}

uint8_t GrGeoOutcodes(const GrGeoSweep& s, uint32_t count, const Vec3* p, uint8_t* codes, float d) {
    switch (s.shape) {
    case EGrGeoShape::Cone:
        return GrBuildOutcodesCone(count, p, codes, s.k, d);
    case EGrGeoShape::Cylinder:
        return GrBuildOutcodesCylinder(count, p, codes, s.k, d);
    case EGrGeoShape::Ray:
        break;
    }
    return GrBuildOutcodesRay(count, p, codes, d);
}

// The rest of GrGeoCastTriangle for a ray's triangle known to face it and
// to hold its origin within its edges (by the same sums).
void GrGeoCastRayFacing(const Vec3* v, float entry, float* d) {
    uint8_t codes[3];
    if (!(GrBuildOutcodesRay(3, v, codes, entry) & GR_GEO_OUTCODES))
        GrGeoRayDepth(v, d);
}

// Calls visit(v, triangle) with the three positions of every full triangle
// whose outcodes share no bit.
template <class F>
void GrGeoForEachTriangle(const CIGrGeoset* geoset, const Vec3* p, const uint8_t* codes, F&& visit) {
    const CGrGeosetIndexBuffer& ib = *geoset->m_indexBuffer;
    const uint16_t* idx = ib.Indices();
    for (uint32_t i = 0; i + 3 <= ib.m_count; i += 3) {
        if (codes[idx[i]] & codes[idx[i + 1]] & codes[idx[i + 2]] & GR_GEO_OUTCODES)
            continue;
        const Vec3 v[3] = {p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]};
        visit(v, idx + i);
    }
}

// The geoset's cache, its tree built at rest on the first call; null
// (asserted) without positions.
CGrGeoCastCache* GrGeoCastCacheFor(CIGrGeoset* geoset) {
    if (geoset->m_castCache)
        return geoset->m_castCache.get();
    TFArray<Vec3>& positions = GrGeoGetScratch().positions;
    if (!GrGeoReadPositions(geoset, &positions))
        return nullptr;
    geoset->m_castCache.reset(new CGrGeoCastCache);
    CGrGeoCastCache& cache = *geoset->m_castCache;
    cache.m_wide = CpuGetFeatures() & CPU_FEATURE_AVX2;
    const CGrGeosetIndexBuffer& ib = *geoset->m_indexBuffer;
    cache.m_tree.Build(positions.Ptr(), ib.Indices(), ib.m_count);
    const uint32_t count = positions.Count();
    cache.m_runGroup.SetCount(count);
    uint32_t start = 0;
    uint32_t g = 0;
    for (; g < geoset->m_groupCount && start < count; ++g) {
        const uint32_t end = start + std::min(geoset->m_groupVertexCount[g], count - start);
        for (; start < end; ++start)
            cache.m_runGroup[start] = g;
    }
    cache.m_reachedGroups = g;
    for (; start < count; ++start)
        cache.m_runGroup[start] = g;
    return &cache;
}

// Whether the boxes fit the pose (at rest when matrices is null).
bool GrGeoCastFits(const CGrGeoCastCache& cache, const GrMatrix* matrices, const uint32_t* groupMatrixIndices) {
    if (!matrices || !cache.m_posed)
        return !matrices && !cache.m_posed;
    for (uint32_t g = 0; g < cache.m_reachedGroups; ++g)
        if (std::memcmp(&cache.m_pose[g], &matrices[groupMatrixIndices[g]], sizeof(GrMatrix)))
            return false;
    return true;
}

// Refits the boxes to the pose, or to rest when matrices is null.
void GrGeoCastFit(const CIGrGeoset* geoset, CGrGeoCastCache* cache, const GrMatrix* matrices,
                  const uint32_t* groupMatrixIndices) {
    if (GrGeoCastFits(*cache, matrices, groupMatrixIndices))
        return;
    TFArray<Vec3>& positions = GrGeoGetScratch().positions;
    GrGeoReadPositions(geoset, &positions);
    cache->m_posed = matrices != nullptr;
    cache->m_pose.SetCount(matrices ? cache->m_reachedGroups : 0);
    for (uint32_t g = 0; g < cache->m_pose.Count(); ++g)
        cache->m_pose[g] = matrices[groupMatrixIndices[g]];
    Vec3* p = positions.Ptr();
    for (uint32_t v = 0; matrices && v < positions.Count(); ++v) {
        const uint32_t group = cache->m_runGroup[v];
        if (group < cache->m_reachedGroups)
            p[v] = GrMatrixTransformPoint(cache->m_pose[group], p[v]);
    }
    cache->m_tree.Refit(p);
}

// a x b in lanes x, y and z, from those lanes.
__m128 GrGeoCastCross(__m128 a, __m128 b) {
    const __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(a1, b2), _mm_mul_ps(a2, b1));
}

// Lane i of v in all lanes.
template <int I>
__m128 GrGeoCastLane(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(I, I, I, I));
}

// x + y + z of lanes x, y and z, in that order.
float GrGeoCastSum(__m128 v) {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    return lanes[0] + lanes[1] + lanes[2];
}

// The ray of shape space (the origin along +z) in the space that b maps
// into shape space: origin + z along lies at depth z (lanes x, y and z).
// stretch bounds how far a shape-space step moves there. False when b has
// no finite inverse. The inverse is the adjugate over the determinant: its
// columns are the cross products of b's rows.
bool GrGeoCastRayInBoxSpace(const GrMatrix& b, __m128* origin, __m128* along, float* stretch) {
    const __m128 row0 = _mm_loadu_ps(b.m[0]);
    const __m128 row1 = _mm_loadu_ps(b.m[1]);
    const __m128 row2 = _mm_loadu_ps(b.m[2]);
    const __m128 c0 = GrGeoCastCross(row1, row2);
    const __m128 c1 = GrGeoCastCross(row2, row0);
    const __m128 c2 = GrGeoCastCross(row0, row1);
    const float det = GrGeoCastSum(_mm_mul_ps(row0, c0));
    if (!(std::fabs(det) > 0) || !std::isfinite(det))
        return false;
    const float f = 1 / det;
    const __m128 moved0 = _mm_mul_ps(c0, GrGeoCastLane<3>(row0));
    const __m128 moved1 = _mm_mul_ps(c1, GrGeoCastLane<3>(row1));
    const __m128 sum = _mm_add_ps(_mm_add_ps(moved0, moved1), _mm_mul_ps(c2, GrGeoCastLane<3>(row2)));
    *origin = _mm_mul_ps(_mm_set1_ps(-f), sum);
    *along = _mm_mul_ps(_mm_set1_ps(f), c2);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 rows =
        _mm_add_ps(_mm_add_ps(_mm_andnot_ps(sign, c0), _mm_andnot_ps(sign, c1)), _mm_andnot_ps(sign, c2));
    alignas(16) float spread[4];
    _mm_store_ps(spread, _mm_mul_ps(_mm_set1_ps(std::fabs(f)), rows));
    *stretch = std::max({0.0f, spread[0], spread[1], spread[2]});
    return std::isfinite(*stretch) && std::isfinite(GrGeoCastSum(*origin)) && std::isfinite(GrGeoCastSum(*along));
}

// A cast's ray as the caller gave it.
struct GrGeoCastWorldRay {
    const Vec3* origin;
    const Vec3* direction;
};

// Whether the ray's view is built well enough for the walk to take the ray
// as given: a direction neither tiny nor huge (its cross products then stay
// far from underflow) and a finite origin.
bool GrGeoCastWorldRayFits(const GrGeoCastWorldRay& world) {
    const Vec3& o = *world.origin;
    const float length = MathDot(*world.direction, *world.direction);
    return length >= 1e-12f && length <= 1e12f && std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z);
}

// The largest of b's rows applied to a point of the tree's magnitude: how
// large its shape-space coordinates can be, for rounding margins.
float GrGeoCastMagnitude(const float (*b)[4], float tree) {
    float magnitude = 0;
    for (uint32_t r = 0; r < 3; ++r)
        magnitude = std::max(magnitude, (std::fabs(b[r][0]) + std::fabs(b[r][1]) + std::fabs(b[r][2])) * tree +
                                            std::fabs(b[r][3]));
    return magnitude;
}

// At least GrGeoCastMagnitude of the ray's view, from the ray alone: two
// unit rows (at most the square root of three across their entries, their
// translations at most the origin's size) and the direction's row.
float GrGeoCastViewMagnitude(const GrGeoCastWorldRay& world, float tree) {
    const Vec3& o = *world.origin;
    const Vec3& d = *world.direction;
    const float far = std::fabs(o.x) + std::fabs(o.y) + std::fabs(o.z);
    const float along = std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
    return 1.001f * std::max(1.7321f * tree + far, along * (tree + far));
}

// One cast's walk of the tree: the boxes' space to shape space (boxMatrix),
// and the triangles' vertices to shape space by one matrix or by their run's.
// A box is judged four lanes at once (x, y, z of shape space).
class CGrGeoCastWalker {
public:
    // world, when given, is the ray itself: the boxes lie in the space the
    // view (boxMatrix) moves into shape space.
    CGrGeoCastWalker(const CGrGeoCastCache& cache, const GrGeoSweep& sweep, const GrMatrix& boxMatrix,
                     const GrMatrix* matrices, bool perRun, float entry, const GrGeoCastWorldRay* world)
        : m_d(entry), m_runGroup(perRun ? cache.m_runGroup.Ptr() : nullptr), m_matrices(matrices), m_sweep(sweep),
          m_entry(entry) {
        const float(*b)[4] = boxMatrix.m;
        const float tree = cache.m_tree.Magnitude();
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                m_row[r][c] = _mm_set1_ps(b[r][c]);
        const bool ray = sweep.shape == EGrGeoShape::Ray;
        const bool straight = ray && world && GrGeoCastWorldRayFits(*world);
        m_margin = GR_GEO_CAST_MARGIN * (straight ? GrGeoCastViewMagnitude(*world, tree) : GrGeoCastMagnitude(b, tree));
        m_marginV = _mm_set1_ps(m_margin);
        m_slack = (ray ? 0 : GR_GEO_CAST_TOLERANCE) + m_margin;
        m_slope = _mm_set1_ps(sweep.shape == EGrGeoShape::Cone ? std::fabs(sweep.k) : 0);
        m_bound = _mm_set1_ps((sweep.shape == EGrGeoShape::Cylinder ? std::fabs(sweep.k) : 0) + m_margin);
        m_slab = straight ? SetWorldRay(*world, tree) : ray && SetRay(boxMatrix, tree);
        for (uint32_t r = 0; !m_slab && r < 3; ++r)
            for (uint32_t c = 0; c < 3; ++c)
                m_absRow[r][c] = _mm_set1_ps(std::fabs(b[r][c]));
    }

    float Distance() const { return m_d; }

    // The node's slots, four lanes at a time.
    uint32_t Enter(const GrGeoBvhNode& node, float* near) const {
        if (m_slab)
            return EnterRay(node, 0, near) | EnterRay(node, GR_GEO_BVH_LANES, near) << GR_GEO_BVH_LANES;
        return EnterShape(node, 0, near) | EnterShape(node, GR_GEO_BVH_LANES, near) << GR_GEO_BVH_LANES;
    }

    // The slots from first on whose boxes may hold a hit: boxes wholly
    // behind the origin, deeper than the best hit, or wholly beyond one
    // side of the shape across x or y (every point then shares that side's
    // outcode) are left out.
    uint32_t EnterShape(const GrGeoBvhNode& node, uint32_t first, float* near) const {
        const __m128 half = _mm_set1_ps(0.5f);
        __m128 c[3], e[3];
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const __m128 lo = _mm_loadu_ps(node.min[axis] + first);
            const __m128 hi = _mm_loadu_ps(node.max[axis] + first);
            c[axis] = _mm_mul_ps(_mm_add_ps(lo, hi), half);
            e[axis] = _mm_mul_ps(_mm_sub_ps(hi, lo), half);
        }
        __m128 centre[3], extent[3];
        for (uint32_t r = 0; r < 3; ++r) {
            centre[r] = Move(r, c);
            extent[r] = GrGeoCastRow(m_absRow[r], e);
        }
        const __m128 nearZ = _mm_sub_ps(centre[2], extent[2]);
        _mm_storeu_ps(near + first, nearZ);
        return GrGeoCastUsed(node, first,
                             _mm_xor_ps(Outside(centre, extent), _mm_castsi128_ps(_mm_set1_epi32(-1))));
    }

    // A ray's slots from first on: the boxes (a margin wider) it passes
    // through between the origin and the best hit, in the boxes' own space.
    uint32_t EnterRay(const GrGeoBvhNode& node, uint32_t first, float* near) const {
        __m128 from = m_slabFrom;
        __m128 to = _mm_set1_ps(m_d + m_slack);
#pragma GCC unroll 3
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.min[axis] + first), m_slabLow[axis]),
                                         m_slabInverse[axis]);
            const __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(node.max[axis] + first), m_slabHigh[axis]),
                                         m_slabInverse[axis]);
            from = _mm_max_ps(from, _mm_min_ps(t1, t2));
            to = _mm_min_ps(to, _mm_max_ps(t1, t2));
        }
        // An unused slot's box is not a number: from and to become not a
        // number too, since each minimum and maximum answers its second
        // operand when either is not a number, and the comparison fails.
        _mm_storeu_ps(near + first, from);
        return uint32_t(_mm_movemask_ps(_mm_cmple_ps(from, to)));
    }

    // A triangle deeper than the best hit by more than the slack cannot
    // lower it: a ray's hit lies within its triangle's depths, a cone's or a
    // cylinder's within the tolerance of them.
    bool Wanted(float near) const { return !(near > m_d + m_slack); }

    // The leaf's triangles moved into shape space four lanes at once (by
    // the same arithmetic as one at a time), then tested as Test says.
    // Depth is moved only for lanes that still face the shape (and hold a
    // ray's origin within their edges) across.
    [[gnu::always_inline]] void Leaf(const uint16_t* indices, const float* positions, uint32_t count) {
        const uint32_t lanes = (1u << count) - 1;
        __m128 stored[3][3];  // [vertex][axis], a triangle a lane
        __m128 v[3][3];       // the same in shape space
#pragma GCC unroll 3
        for (uint32_t k = 0; k < 3; ++k)
#pragma GCC unroll 3
            for (uint32_t axis = 0; axis < 3; ++axis)
                stored[k][axis] = _mm_loadu_ps(positions + (3 * k + axis) * count);
        if (m_runGroup) {
            for (uint32_t k = 0; k < 3; ++k)
                PosePerRun(indices, count, k, stored[k], v[k]);
            const uint32_t facing = uint32_t(~_mm_movemask_ps(Turned(v))) & lanes;
            if (facing)
                Test(v, facing);
            return;
        }
        // One matrix moves both the boxes and the vertices; depth comes
        // later.
#pragma GCC unroll 3
        for (uint32_t k = 0; k < 3; ++k)
#pragma GCC unroll 2
            for (uint32_t r = 0; r < 2; ++r)
                v[k][r] = Move(r, stored[k]);
        const uint32_t facing = uint32_t(~_mm_movemask_ps(Turned(v))) & lanes;
        if (!facing)
            return;
#pragma GCC unroll 3
        for (uint32_t k = 0; k < 3; ++k)
            v[k][2] = Move(2, stored[k]);
        Test(v, facing);
    }

private:
    // The lanes of a leaf in shape space still facing the shape, tested one
    // by one: a ray's at once (they passed the triangle test's own facing
    // and edge sums), a cone's or a cylinder's once those lying outside as
    // boxes do are dropped.
    void Test(const __m128 (*v)[3], uint32_t facing) {
        const bool ray = m_sweep.shape == EGrGeoShape::Ray;
        const uint32_t pass = ray ? facing : facing & ~uint32_t(_mm_movemask_ps(OutsideLanes(v)));
        if (!pass)
            return;
        alignas(16) float shape[3][3][GR_GEO_BVH_LANES];
#pragma GCC unroll 3
        for (uint32_t k = 0; k < 3; ++k)
#pragma GCC unroll 3
            for (uint32_t axis = 0; axis < 3; ++axis)
                _mm_store_ps(shape[k][axis], v[k][axis]);
        for (uint32_t rest = pass; rest; rest &= rest - 1) {
            const uint32_t t = uint32_t(__builtin_ctz(rest));
            const Vec3 triangle[3] = {{shape[0][0][t], shape[0][1][t], shape[0][2][t]},
                                      {shape[1][0][t], shape[1][1][t], shape[1][2][t]},
                                      {shape[2][0][t], shape[2][1][t], shape[2][2][t]}};
            if (ray)
                GrGeoCastRayFacing(triangle, m_entry, &m_d);
            else
                GrGeoCastTriangle(m_sweep, triangle, m_entry, &m_d);
        }
    }

    // Lanes of a leaf in shape space that lie outside as boxes do.
    __m128 OutsideLanes(const __m128 (*v)[3]) const {
        const __m128 half = _mm_set1_ps(0.5f);
        __m128 centre[3], extent[3];
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const __m128 lo = _mm_min_ps(v[0][axis], _mm_min_ps(v[1][axis], v[2][axis]));
            const __m128 hi = _mm_max_ps(v[0][axis], _mm_max_ps(v[1][axis], v[2][axis]));
            centre[axis] = _mm_mul_ps(_mm_add_ps(lo, hi), half);
            extent[axis] = _mm_mul_ps(_mm_sub_ps(hi, lo), half);
        }
        return Outside(centre, extent);
    }

    // Row r of the one matrix applied to four points by axis: shape-space
    // axis r.
    __m128 Move(uint32_t r, const __m128* v) const { return _mm_add_ps(GrGeoCastRow(m_row[r], v), m_row[r][3]); }

    // One row of a 3x4 matrix (each entry in all lanes) applied to four
    // points by axis.
    static __m128 GrGeoCastRow(const __m128* row, const __m128* v) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(row[0], v[0]), _mm_mul_ps(row[1], v[1])), _mm_mul_ps(row[2], v[2]));
    }

    // The ray in the boxes' space, for slab tests; false when the boxes'
    // space has no finite inverse.
    bool SetRay(const GrMatrix& boxMatrix, float magnitude) {
        __m128 origin, along;
        float stretch = 0;
        if (!GrGeoCastRayInBoxSpace(boxMatrix, &origin, &along, &stretch))
            return false;
        SetSlabs(origin, along, stretch, magnitude);
        return true;
    }

    // The ray in the world, where the boxes lie when the view alone moves
    // them: the view's rows are orthonormal but for rounding, far below the
    // margins, so the ray is the origin and the direction over its squared
    // length, and a shape-space step moves at most two (the unit rows
    // across) plus the largest step along. The walk need not wait for the
    // view to be built.
    bool SetWorldRay(const GrGeoCastWorldRay& world, float magnitude) {
        const Vec3& d = *world.direction;
        const __m128 along = _mm_mul_ps(_mm_setr_ps(d.x, d.y, d.z, 0), _mm_set1_ps(1 / MathDot(d, d)));
        alignas(16) float u[4];
        _mm_store_ps(u, _mm_andnot_ps(_mm_set1_ps(-0.0f), along));
        const float stretch = 2.001f + std::max({u[0], u[1], u[2]});
        const Vec3& o = *world.origin;
        SetSlabs(_mm_setr_ps(o.x, o.y, o.z, 0), along, stretch, magnitude);
        return true;
    }

    // The slab constants of the ray origin + z along (lanes x, y and z).
    void SetSlabs(__m128 origin, __m128 along, float stretch, float magnitude) {
        const __m128 sign = _mm_set1_ps(-0.0f);
        alignas(16) float o[4];
        _mm_store_ps(o, _mm_andnot_ps(sign, origin));
        const float far = std::max({o[0], o[1], o[2]});
        // A box a margin wider: its low sides meet the ray where they
        // would from an origin the margin higher, its high sides from one
        // the margin lower.
        const __m128 margin = _mm_set1_ps(GR_GEO_CAST_MARGIN * (magnitude + far) + m_margin * stretch);
        const __m128 low = _mm_add_ps(origin, margin);
        const __m128 high = _mm_sub_ps(origin, margin);
        // Along a slab the ray meets it everywhere or nowhere.
        const __m128 steep = _mm_cmpgt_ps(_mm_andnot_ps(sign, along), _mm_set1_ps(1e-30f));
        const __m128 inverse = _mm_or_ps(_mm_and_ps(steep, _mm_div_ps(_mm_set1_ps(1), along)),
                                         _mm_andnot_ps(steep, _mm_set1_ps(1e30f)));
        m_slabFrom = _mm_set1_ps(-m_margin);
        m_slabLow[0] = GrGeoCastLane<0>(low);
        m_slabLow[1] = GrGeoCastLane<1>(low);
        m_slabLow[2] = GrGeoCastLane<2>(low);
        m_slabHigh[0] = GrGeoCastLane<0>(high);
        m_slabHigh[1] = GrGeoCastLane<1>(high);
        m_slabHigh[2] = GrGeoCastLane<2>(high);
        m_slabInverse[0] = GrGeoCastLane<0>(inverse);
        m_slabInverse[1] = GrGeoCastLane<1>(inverse);
        m_slabInverse[2] = GrGeoCastLane<2>(inverse);
    }

    // The slots of pass (four from first on) that hold a leaf or a node, as
    // bits from bit 0.
    static uint32_t GrGeoCastUsed(const GrGeoBvhNode& node, uint32_t first, __m128 pass) {
        const __m128i used = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(node.first + first)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(node.count + first)));
        const __m128 unused = _mm_castsi128_ps(_mm_cmpeq_epi32(used, _mm_setzero_si128()));
        return uint32_t(_mm_movemask_ps(_mm_andnot_ps(unused, pass)));
    }

    // Vertex k of each triangle (stored) moved by its run's matrix into v,
    // lanes past count copying the last.
    void PosePerRun(const uint16_t* indices, uint32_t count, uint32_t k, const __m128* stored, __m128* v) const {
        alignas(16) float lanes[3][GR_GEO_BVH_LANES];
        for (uint32_t axis = 0; axis < 3; ++axis)
            _mm_store_ps(lanes[axis], stored[axis]);
        Vec3 p[GR_GEO_BVH_LANES];
        for (uint32_t t = 0; t < GR_GEO_BVH_LANES; ++t) {
            const uint32_t at = std::min(t, count - 1);
            p[t] = GrMatrixTransformPoint(m_matrices[m_runGroup[indices[3 * at + k]]],
                                          {lanes[0][at], lanes[1][at], lanes[2][at]});
        }
        v[0] = _mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x);
        v[1] = _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y);
        v[2] = _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z);
    }

    // Lanes whose triangles the exact test turns away by the same
    // arithmetic: those facing away, and for a ray those with the origin
    // outside an edge.
    __m128 Turned(const __m128 (*v)[3]) const {
        // Facing away is the first vertex outside the edge from the second
        // to the third, the same difference with its sign turned.
        const __m128 zero[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
        __m128 out = _mm_cmplt_ps(GrGeoCastEdge(v[1], v[2], v[0]), zero[0]);
        if (m_sweep.shape != EGrGeoShape::Ray)
            return out;
        const __m128 outside = _mm_or_ps(_mm_cmplt_ps(GrGeoCastEdge(v[0], v[1], zero), zero[0]),
                                         _mm_cmplt_ps(GrGeoCastEdge(v[1], v[2], zero), zero[0]));
        return _mm_or_ps(_mm_or_ps(out, outside), _mm_cmplt_ps(GrGeoCastEdge(v[2], v[0], zero), zero[0]));
    }

    // (p - a) across (b - a) in x and y, four lanes at once.
    static __m128 GrGeoCastEdge(const __m128* a, const __m128* b, const __m128* p) {
        return _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(p[0], a[0]), _mm_sub_ps(b[1], a[1])),
                          _mm_mul_ps(_mm_sub_ps(p[1], a[1]), _mm_sub_ps(b[0], a[0])));
    }

    // Lanes wholly behind the origin, deeper than the best hit, or wholly
    // beyond one side of the shape across x or y (every point then shares
    // that side's outcode), from their shape-space centres and extents.
    __m128 Outside(const __m128* centre, const __m128* extent) const {
        __m128 out = _mm_or_ps(_mm_cmplt_ps(_mm_add_ps(centre[2], extent[2]), _mm_sub_ps(_mm_setzero_ps(), m_marginV)),
                               _mm_cmpgt_ps(_mm_sub_ps(centre[2], extent[2]),
                                            _mm_set1_ps(m_d + m_slack)));
        const __m128 cone = _mm_mul_ps(m_slope, centre[2]);
        const __m128 coneExtent = _mm_mul_ps(m_slope, extent[2]);
        const __m128 negBound = _mm_sub_ps(_mm_setzero_ps(), m_bound);
#pragma GCC unroll 2
        for (uint32_t r = 0; r < 2; ++r) {
            const __m128 spread = _mm_add_ps(extent[r], coneExtent);
            const __m128 above = _mm_and_ps(_mm_cmpgt_ps(_mm_sub_ps(centre[r], extent[r]), m_bound),
                                            _mm_cmpgt_ps(_mm_sub_ps(_mm_sub_ps(centre[r], cone), spread), m_bound));
            const __m128 below = _mm_and_ps(_mm_cmplt_ps(_mm_add_ps(centre[r], extent[r]), negBound),
                                            _mm_cmplt_ps(_mm_add_ps(_mm_add_ps(centre[r], cone), spread), negBound));
            out = _mm_or_ps(out, _mm_or_ps(above, below));
        }
        return out;
    }

    __m128 m_row[3][4];
    __m128 m_absRow[3][3];
    __m128 m_marginV;

protected:
    __m128 m_slabLow[3];
    __m128 m_slabHigh[3];
    __m128 m_slabInverse[3];
    __m128 m_slabFrom;
    bool m_slab = false;
    float m_d;
    float m_slack = 0;

private:
    __m128 m_slope;
    __m128 m_bound;
    const uint32_t* m_runGroup;
    const GrMatrix* m_matrices;
    GrGeoSweep m_sweep;
    float m_entry;
    float m_margin = 0;
};

#define GR_GEO_CAST_AVX2 __attribute__((target("avx2")))

// The walk with a ray's node tests eight lanes at once, where the processor
// has AVX2: the same slabs and answers in one pass instead of two.
class alignas(32) CGrGeoCastWideWalker : public CGrGeoCastWalker {
public:
    using CGrGeoCastWalker::CGrGeoCastWalker;

    // The slab constants in eight lanes, before the walk.
    GR_GEO_CAST_AVX2 void Widen() {
        for (uint32_t axis = 0; axis < 3; ++axis) {
            m_wideLow[axis] = _mm256_broadcast_ps(&m_slabLow[axis]);
            m_wideHigh[axis] = _mm256_broadcast_ps(&m_slabHigh[axis]);
            m_wideInverse[axis] = _mm256_broadcast_ps(&m_slabInverse[axis]);
        }
        m_wideFrom = _mm256_broadcast_ps(&m_slabFrom);
    }

    // As CGrGeoCastWalker::EnterRay, over all the slots.
    GR_GEO_CAST_AVX2 uint32_t Enter(const GrGeoBvhNode& node, float* near) const {
        if (!m_slab)
            return CGrGeoCastWalker::Enter(node, near);
        __m256 from = m_wideFrom;
        __m256 to = _mm256_set1_ps(m_d + m_slack);
#pragma GCC unroll 3
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const __m256 t1 = _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(node.min[axis]), m_wideLow[axis]),
                                            m_wideInverse[axis]);
            const __m256 t2 = _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(node.max[axis]), m_wideHigh[axis]),
                                            m_wideInverse[axis]);
            from = _mm256_max_ps(from, _mm256_min_ps(t1, t2));
            to = _mm256_min_ps(to, _mm256_max_ps(t1, t2));
        }
        _mm256_storeu_ps(near, from);
        return uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(from, to, _CMP_LE_OQ)));
    }

private:
    __m256 m_wideLow[3];
    __m256 m_wideHigh[3];
    __m256 m_wideInverse[3];
    __m256 m_wideFrom;
};
static_assert(GR_GEO_BVH_WIDTH == 8);

// The walk of a wide walker, compiled for AVX2 with the walk inside it.
GR_GEO_CAST_AVX2 void GrGeoCastWalkWide(const CGrGeoBvh& tree, CGrGeoCastWideWalker* walker) {
    walker->Widen();
    tree.Walk(*walker);
}

// The walk the processor takes.
template <class... TArgs>
float GrGeoCastWalk(const CGrGeoCastCache& cache, TArgs&&... args) {
    if (cache.m_wide) {
        CGrGeoCastWideWalker walker(cache, std::forward<TArgs>(args)...);
        GrGeoCastWalkWide(cache.m_tree, &walker);
        return walker.Distance();
    }
    CGrGeoCastWalker walker(cache, std::forward<TArgs>(args)...);
    cache.m_tree.Walk(walker);
    return walker.Distance();
}

bool GrGeoCast(CIGrGeoset* geoset, const GrMatrix* matrices, const uint32_t* groupMatrixIndices,
               const GrMatrix* transform, const Vec3& origin, const Vec3& direction, GrGeoSweep sweep,
               float* distance) {
    CGrGeoCastCache* cache = GrGeoCastCacheFor(geoset);
    if (!cache)
        return false;
    const bool perRun = !transform && matrices && groupMatrixIndices;
    GrGeoCastFit(geoset, cache, perRun ? matrices : nullptr, groupMatrixIndices);
    GrMatrix view;
    GrGeoCastView(origin, direction, &view);
    // The boxes' space into shape space, and the triangles' (the scratch
    // holds them only when a transform or a pose moves them).
    const GrMatrix* boxMatrix = &view;
    const GrMatrix* moved = nullptr;
    if (perRun || transform) {
        TFArray<GrMatrix>& moves = GrGeoGetScratch().matrices;
        moves.SetCount(perRun ? cache->m_reachedGroups + 1 : 1);
        moves[moves.Count() - 1] = view;
        if (transform)
            GrMatrixMultiply(&moves[0], view, *transform);
        for (uint32_t g = 0; perRun && g < cache->m_reachedGroups; ++g)
            GrMatrixMultiply(&moves[g], view, matrices[groupMatrixIndices[g]]);
        boxMatrix = perRun ? &view : &moves[0];
        moved = moves.Ptr();
    }
    const float entry = *distance;
    const GrGeoCastWorldRay world = {&origin, &direction};
    *distance = GrGeoCastWalk(*cache, sweep, *boxMatrix, moved, perRun, entry, transform ? nullptr : &world);
    return *distance != entry;
}

// ---- Triangle against the cube [-1, 1]^3 (separating axes) ----

bool GrGeoAxisSeparates(const Vec3* v, const Vec3& axis) {
    const float p0 = MathDot(v[0], axis);
    const float p1 = MathDot(v[1], axis);
    const float p2 = MathDot(v[2], axis);
    const float r = std::fabs(axis.x) + std::fabs(axis.y) + std::fabs(axis.z);
    return std::min(p0, std::min(p1, p2)) > r || std::max(p0, std::max(p1, p2)) < -r;
}

bool GrGeoTriangleMeetsCube(const Vec3* v) {
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    for (const Vec3& e : edges)
        for (const Vec3& a : axes)
            if (GrGeoAxisSeparates(v, MathCross(e, a)))
                return false;
    for (const Vec3& a : axes)
        if (GrGeoAxisSeparates(v, a))
            return false;
    return !GrGeoAxisSeparates(v, MathCross(edges[0], edges[1]));
}

}  // namespace

void GrGeoCastSetWide(CIGrGeoset* geoset, bool wide) {
    if (CGrGeoCastCache* cache = GrGeoCastCacheFor(geoset))
        cache->m_wide = wide && (CpuGetFeatures() & CPU_FEATURE_AVX2);
}

void GrGeoCastView(const Vec3& origin, const Vec3& direction, GrMatrix* view) {
    const Vec3 up = std::fabs(direction.y) > std::fabs(direction.x) ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    GrMatrixLookAt(view, origin, direction, up);
}

void GrGeoCastTriangle(const GrGeoSweep& sweep, const Vec3* v, float entry, float* d) {
    uint8_t codes[3];
    if (GrGeoOutcodes(sweep, 3, v, codes, entry) & GR_GEO_OUTCODES)
        return;
    const float facing = (v[2].x - v[1].x) * (v[0].y - v[1].y) - (v[2].y - v[1].y) * (v[0].x - v[1].x);
    if (facing > 0)
        return;
    if (sweep.shape == EGrGeoShape::Ray)
        GrGeoRayTriangle(v, d);
    else
        GrGeoShapeTriangle(sweep, v, d);
}

bool GrGeoCastCone(CIGrGeoset* geoset, const GrMatrix* matrices, const uint32_t* groupMatrixIndices,
                   const GrMatrix* transform, const Vec3& origin, const Vec3& direction, float slope,
                   float* distance) {
    const GrGeoSweep sweep{slope != 0 ? EGrGeoShape::Cone : EGrGeoShape::Ray, slope};
    return GrGeoCast(geoset, matrices, groupMatrixIndices, transform, origin, direction, sweep, distance);
}

bool GrGeoCastCylinder(CIGrGeoset* geoset, const GrMatrix* matrices, const uint32_t* groupMatrixIndices,
                       const GrMatrix* transform, const Vec3& origin, const Vec3& direction,
                       float radius, float* distance) {
    const GrGeoSweep sweep{radius != 0 ? EGrGeoShape::Cylinder : EGrGeoShape::Ray, radius};
    return GrGeoCast(geoset, matrices, groupMatrixIndices, transform, origin, direction, sweep, distance);
}

void GrGeoGetTrianglesInBox(CIGrGeoset* geoset, const GrMatrix& boxMatrix, TFArray<Vec3>* out) {
    GrGeoScratch& scratch = GrGeoGetScratch();
    if (!GrGeoCheck(geoset) || !GrGeoReadPositions(geoset, &scratch.positions))
        return;
    const uint32_t count = scratch.positions.Count();
    scratch.codes.SetCount(count);
    Vec3* p = scratch.positions.Ptr();
    for (uint32_t v = 0; v < count; ++v)
        p[v] = GrMatrixTransformPoint(boxMatrix, p[v]);
    const uint8_t* codes = scratch.codes.Ptr();
    if (GrBuildOutcodesBox(count, p, scratch.codes.Ptr()))
        return;
    GrGeoForEachTriangle(geoset, p, codes, [&](const Vec3* v, const uint16_t* idx) {
        const bool inside = !codes[idx[0]] || !codes[idx[1]] || !codes[idx[2]];
        if (!inside && !GrGeoTriangleMeetsCube(v))
            return;
        for (uint32_t i = 0; i < 3; ++i)
            out->Add(GrGeoPosition(geoset->Primary(), idx[i]));
    });
}
