// Geoset triangles handed to a triangle collector.

#include "Engine/Gr/GrGeoInt.h"
#include "Engine/Gr/GrTriangleCollector.h"

void GrGeosetAppendTriangles(CIGrGeoset* geoset, const Transform& transform, ITriangleCollector* collector) {
    if (!collector || !GrGeoCheck(geoset) || !geoset->m_indexBuffer)
        return;
    const CGrGeosetVertexBuffer& vertices = geoset->Primary();
    if (!(vertices.m_fvf & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED)))
        return;
    const CGrGeosetIndexBuffer& indices = *geoset->m_indexBuffer;
    // Rounds down to whole triangles: 7 indices give 6 positions and the last index is dropped.
    const uint32_t count = indices.m_count / 3 * 3;
    // Room for all positions is asked for at once, so a collector that refuses is left without a
    // partial list.
    Vec3* out = count ? collector->AppendPositions(count) : nullptr;
    if (!out)
        return;
    const uint16_t* index = indices.Indices();
    for (uint32_t i = 0; i < count; ++i)
        out[i] = MathTransformPoint(transform, GrGeoPosition(vertices, index[i]));
}
