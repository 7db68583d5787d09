// Sweeps of a ray, cone or cylinder against a geoset's front faces, and the
// triangles that meet a box. Positions are moved into the shape's space,
// classified by outcodes, and only triangles that straddle the shape are
// tested exactly. Indices were checked against the vertex count when the
// geoset was created.
#include "Engine/Gr/GrGeoInt.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint8_t { GR_GEO_OUTCODES = 0x3F };
constexpr float GR_GEO_TOLERANCE = 0.1f;

// The query scratch: positions in shape space and their outcodes.
struct GrGeoScratch {
    TFArray<Vec3> positions;
    TFArray<uint8_t> codes;
};

GrGeoScratch& GrGeoGetScratch() {
    static GrGeoScratch s_scratch;
    return s_scratch;
}

enum class EGrGeoShape { Ray, Cone, Cylinder };

struct GrGeoSweep {
    EGrGeoShape shape;
    float k;  // slope or radius
};

// Moves the positions by view, or view x matrices[indices[g]] per group run.
void GrGeoTransformPositions(const CIGrGeoset* geoset, const GrMatrix& view, const GrMatrix* matrices,
                             const uint32_t* groupMatrixIndices, const GrMatrix* transform, Vec3* p) {
    const uint32_t vertexCount = geoset->Primary().m_count;
    GrMatrix m = view;
    if (transform)
        GrMatrixMultiply(&m, view, *transform);
    if (transform || !matrices || !groupMatrixIndices) {
        for (uint32_t v = 0; v < vertexCount; ++v)
            p[v] = GrMatrixTransformPoint(m, p[v]);
        return;
    }
    uint32_t start = 0;
    for (uint32_t g = 0; g < geoset->m_groupCount && start < vertexCount; ++g) {
        GrMatrixMultiply(&m, view, matrices[groupMatrixIndices[g]]);
        const uint32_t end = start + std::min(geoset->m_groupVertexCount[g], vertexCount - start);
        for (; start < end; ++start)
            p[start] = GrMatrixTransformPoint(m, p[start]);
    }
}

bool GrGeoInsideEdges(const Vec3& p, const Vec3* v) {
    for (uint32_t i = 0; i < 3; ++i) {
        const Vec3& a = v[i];
        const Vec3& b = v[(i + 1) % 3];
        if ((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x) < 0)
            return false;
    }
    return true;
}

// A point behind the apex is outside the cone, not in its mirror image.
bool GrGeoInsideShape(const GrGeoSweep& s, const Vec3& p) {
    const float r = s.shape == EGrGeoShape::Cone ? s.k * p.z : s.k;
    return p.x * p.x + p.y * p.y <= r * r && (s.shape != EGrGeoShape::Cone || p.z >= 0);
}

void GrGeoRayTriangle(const Vec3* v, float* d) {
    if (!GrGeoInsideEdges({0, 0, 0}, v))
        return;
    const Vec3 n = MathNormalizeSafe(MathCross(v[2] - v[1], v[0] - v[1]), 1e-6f);
    const float lo = std::min(v[0].z, std::min(v[1].z, v[2].z));
    const float z = n.z != 0 ? MathDot(n, v[1]) / n.z : lo;
    const float hit = std::min(*d, z);
    if (hit >= 0)
        *d = hit;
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
    const Vec3 n = MathNormalizeSafe(MathCross(v[2] - v[1], v[0] - v[1]), 1e-6f);
    Vec3 p;
    if (GrGeoPlaneContact(s, n, -MathDot(n, v[0]), &p)) {
        if (p.z >= *d)
            return;
        if (GrGeoInsideEdges(p, v)) {
            *d = p.z;
            ASSERTMSG(zmin <= *d + GR_GEO_TOLERANCE, "minDist <= *dist + TOLERANCE");
            return;
        }
    }
    for (uint32_t i = 0; i < 3; ++i)
        GrGeoSegment(s, v[i], v[(i + 1) % 3] - v[i], d);
    ASSERTMSG(zmin <= *d + GR_GEO_TOLERANCE, "minDist <= *dist + TOLERANCE");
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

bool GrGeoCast(CIGrGeoset* geoset, const GrMatrix* matrices, const uint32_t* groupMatrixIndices,
               const GrMatrix* transform, const Vec3& origin, const Vec3& direction, GrGeoSweep sweep,
               float* distance) {
    GrGeoScratch& scratch = GrGeoGetScratch();
    if (!GrGeoReadPositions(geoset, &scratch.positions))
        return false;
    const uint32_t count = scratch.positions.Count();
    scratch.codes.SetCount(count);
    const Vec3 up = std::fabs(direction.y) > std::fabs(direction.x) ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    GrMatrix view;
    GrMatrixLookAt(&view, origin, direction, up);
    Vec3* p = scratch.positions.Ptr();
    GrGeoTransformPositions(geoset, view, matrices, groupMatrixIndices, transform, p);
    const float entry = *distance;
    if (GrGeoOutcodes(sweep, count, p, scratch.codes.Ptr(), entry))
        return false;
    float d = entry;
    GrGeoForEachTriangle(geoset, p, scratch.codes.Ptr(), [&](const Vec3* v, const uint16_t*) {
        const float facing = (v[2].x - v[1].x) * (v[0].y - v[1].y) - (v[2].y - v[1].y) * (v[0].x - v[1].x);
        if (facing > 0)
            return;
        if (sweep.shape == EGrGeoShape::Ray)
            GrGeoRayTriangle(v, &d);
        else
            GrGeoShapeTriangle(sweep, v, &d);
    });
    *distance = d;
    return d != entry;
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
