// Per-group bounds of a geoset: computed once from buffer 0's positions,
// cached, and written as packed boxes.
#include "Engine/Gr/GrGeoInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t { GR_GEO_MAX_WEIGHTED_GROUPS = 256 };  // one group byte

// These are half extents, so a flat or tiny group still gets a box at least 2 wide on each axis:
// (0.25, 3, 0) becomes (1, 3, 1).
Vec3 GrGeoClampExtent(const Vec3& e) {
    return {std::max(e.x, 1.0f), std::max(e.y, 1.0f), std::max(e.z, 1.0f)};
}

// Creation gave every group an influence, so no box stays empty.
void GrGeoBoundsWeighted(const CIGrGeoset* geoset, const Vec3* positions, GrGeosetBound* out) {
    Aabb boxes[GR_GEO_MAX_WEIGHTED_GROUPS];
    // There is a box for each value a group byte can hold, so the callback below indexes without a
    // check. The inverted start lets the first vertex of a group set both corners.
    for (Aabb& box : boxes)
        box = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    const CGrGeosetVertexBuffer& buf = geoset->Primary();
    for (uint32_t v = 0; v < buf.m_count; ++v) {
        const Vec3& p = positions[v];
        // A vertex grows the box of each group it is passed for, so boxes of neighbouring groups
        // may overlap. The size of a weight plays no part.
        GrGeoForEachInfluence(buf.m_data + size_t(v) * buf.m_stride, buf.m_fvf, [&](uint32_t g) {
            Aabb& box = boxes[g];
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
        });
    }
    const uint32_t groups = std::min(geoset->m_groupCount, uint32_t(GR_GEO_MAX_WEIGHTED_GROUPS));
    for (uint32_t g = 0; g < groups; ++g) {
        const Vec3 half = (boxes[g].max - boxes[g].min) * 0.5f;
        out[g].centre = boxes[g].min + half;
        out[g].extent = GrGeoClampExtent(half);
        // Taken from the raised extent, so the sphere encloses the whole box. Corners (0, 0, 0)
        // and (4, 2, 0) give centre (2, 1, 0), extent (2, 1, 1) and radius sqrt(6), about 2.45.
        out[g].radius = MathLength(out[g].extent);
    }
}

// Groups take consecutive runs of their vertex counts, cut to the vertices.
void GrGeoBoundsRuns(const CIGrGeoset* geoset, const Vec3* positions, GrGeosetBound* out) {
    uint32_t start = 0;
    const uint32_t vertexCount = geoset->Primary().m_count;
    for (uint32_t g = 0; g < geoset->m_groupCount; ++g) {
        // The counts may come from another buffer's group bytes, with a vertex counted once per
        // influence, and so sum past the vertices. With 10 vertices, counts 6, 6, 3 give runs of
        // 6, 4 and 0. start never passes vertexCount, so the subtraction cannot wrap.
        const uint32_t count = std::min(geoset->m_groupVertexCount[g], vertexCount - start);
        GrBound bound;
        GrBoundSetPoints(&bound, count, positions + start, sizeof(Vec3));
        out[g] = {bound.m_centre, GrGeoClampExtent(bound.m_boxExtent), bound.m_sphereRadius};
        start += count;
    }
}

// Writes as many boxes as the array has elements, which after GrGeoSetGroupBounds need not be the
// group count; out must have room for them. The radius is not written.
void GrGeoWritePacked(const CGrGeosetBoundArray& bounds, GrPackedBox* out) {
    for (const GrGeosetBound& b : bounds.m_elements)
        *out++ = {MathVec3ToHalf3(b.centre), MathVec3ToHalf3(b.extent)};
}

// The old array is released before the new one is retained, so bounds must not be the array
// already held. Null just empties the cache.
void GrGeoSetBoundArray(CIGrGeoset* geoset, CGrGeosetBoundArray* bounds) {
    if (geoset->m_boundArray)
        geoset->m_boundArray->DecRef();
    geoset->m_boundArray = bounds;
    if (bounds)
        bounds->IncRef();
}

}  // namespace

bool GrGeoReadPositions(const CIGrGeoset* geoset, TFArray<Vec3>* out) {
    const CGrGeosetVertexBuffer& buf = geoset->Primary();
    ASSERTMSG(buf.m_fvf & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED),
              "fvf & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED)");
    if (!(buf.m_fvf & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED)))
        return false;
    out->SetCount(buf.m_count);
    Vec3* p = out->Ptr();
    for (uint32_t v = 0; v < buf.m_count; ++v)
        p[v] = GrGeoPosition(buf, v);
    return true;
}

Vec3 GrGeoPosition(const CGrGeosetVertexBuffer& buf, uint32_t v) {
    const uint8_t* vertex = buf.m_data + size_t(v) * buf.m_stride;
    // The position lies at the start of the vertex. Full floats win when both flags are set;
    // otherwise half floats are read without a test, so callers check for a position first, as
    // GrGeoReadPositions does.
    if (buf.m_fvf & GR_FVF_POSITION) {
        Vec3 p;
        MemCopy(&p, vertex, sizeof(p));
        return p;
    }
    Half3 h;
    MemCopy(&h, vertex, sizeof(h));
    return MathHalf3ToVec3(h);
}

void GrGeoGetGroupBounds(CIGrGeoset* geoset, GrPackedBox* out) {
    CTelemetryZone zone("GrGeoGetGroupBounds");
    if (geoset->m_boundArray) {
        GrGeoWritePacked(*geoset->m_boundArray, out);
        return;
    }
    TFArray<Vec3> positions;
    if (!GrGeoReadPositions(geoset, &positions))
        return;
    auto* bounds = new CGrGeosetBoundArray(geoset->m_groupCount);
    const uint32_t fvf = geoset->Primary().m_fvf;
    if (fvf & GR_FVF_WEIGHTS)
        ASSERT(fvf & GR_FVF_GROUP);
    // Boxes per influence need both flags in buffer 0. Anything else, including group bytes
    // without weights, is bounded as consecutive runs of vertices.
    if ((fvf & GR_FVF_WEIGHTS) && (fvf & GR_FVF_GROUP))
        GrGeoBoundsWeighted(geoset, positions.Ptr(), bounds->m_elements.Ptr());
    else
        GrGeoBoundsRuns(geoset, positions.Ptr(), bounds->m_elements.Ptr());
    GrGeoSetBoundArray(geoset, bounds);
    GrGeoWritePacked(*bounds, out);
}

void GrGeoSetGroupBounds(CIGrGeoset* geoset, const GrGeosetBound* elements, uint32_t count) {
    if (!GrGeoCheck(geoset))
        return;
    CGrGeosetBoundArray* bounds = count ? new CGrGeosetBoundArray(count) : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // The radius stays as the caller gave it, even where the extent is raised on the next
        // line.
        bounds->m_elements[i] = elements[i];
        bounds->m_elements[i].extent = GrGeoClampExtent(elements[i].extent);
    }
    GrGeoSetBoundArray(geoset, bounds);
}

uint32_t GrGeoGetGroupBoundCount(const CIGrGeoset* geoset) {
    return geoset->m_boundArray ? geoset->m_boundArray->m_elements.Count() : 0;
}
