#include "Engine/Map/Obstacle/ObObstacle.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Services/Polygon/Polygon.h"

#include <cstring>

namespace MapObstacle {

namespace {

// The stored corners as points (elements are read with memcpy).
void ObObstacleReadCorners(const NPackFile::TPackArray<float[3]>& stored, TFArray<Vec3>* corners) {
    const uint32_t count = stored.Count();
    const float(*data)[3] = stored.Data();
    corners->SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(&(*corners)[i], data[i], sizeof(float[3]));
}

void ObObstacleAddTriangle(TFArray<uint16_t>* indices, uint32_t a, uint32_t b, uint32_t c, bool flip) {
    const uint16_t triangle[3] = {uint16_t(flip ? c : a), uint16_t(b), uint16_t(flip ? a : c)};
    indices->Add(triangle, 3);
}

// The band of faces between the polygons: vertices top[i], bottom[i] from
// the current end of vertices, two triangles per pair of neighbouring
// corners, and with closed the face from the last corner back to the first.
void ObObstacleAddBand(const TFArray<Vec3>& top, const TFArray<Vec3>& bottom, bool closed, bool flip,
                       TFArray<uint16_t>* indices, TFArray<Vec3>* vertices) {
    const uint32_t base = vertices->Count();
    const uint32_t n = top.Count();
    for (uint32_t i = 0; i < n; ++i) {
        vertices->Add(top[i]);
        vertices->Add(bottom[i]);
    }
    const uint32_t faces = n < 2 ? 0 : closed ? n : n - 1;
    for (uint32_t i = 0; i < faces; ++i) {
        const uint32_t t0 = base + 2 * i;
        const uint32_t t1 = i + 1 < n ? t0 + 2 : base;
        ObObstacleAddTriangle(indices, t0, t0 + 1, t1 + 1, flip);
        ObObstacleAddTriangle(indices, t1 + 1, t1, t0, flip);
    }
}

// A cap: the corners of the polygon's triangles from the current end of
// vertices, facing up or (down) the other way. A polygon the clipper
// cannot cut leaves no triangles.
void ObObstacleAddCap(const TFArray<Vec3>& polygon, bool down, TFArray<uint16_t>* indices,
                      TFArray<Vec3>* vertices) {
    TFArray<uint32_t> corners;
    PolygonTriangulate(polygon.Ptr(), polygon.Count(), &corners);
    const uint32_t base = vertices->Count();
    for (uint32_t corner : corners)
        vertices->Add(polygon[corner]);
    const uint32_t count = corners.Count();
    for (uint32_t i = 0; i < count; ++i)
        indices->Add(uint16_t(down ? base + count - 1 - i : base + i));
}

}  // namespace

CObstacle::CObstacle(uint32_t token, uint32_t flags, const TFArray<Vec3>& bottom, const TFArray<Vec3>& top)
    : THashKeyVal<uint32_t>(token), m_botVertices(bottom), m_topVertices(top), m_flags(flags) {}

CObstacle::CObstacle(uint32_t token, const PackMapEditCollision& record)
    : THashKeyVal<uint32_t>(token), m_flags(record.flags & MAP_OBSTACLE_FLAGS_STORED) {
    ObObstacleReadCorners(record.bottmVertices, &m_botVertices);
    ObObstacleReadCorners(record.topVertices, &m_topVertices);
}

void CObstacle::GetData(MapObstacleData* data) const {
    data->token = GetKey();
    data->flags = m_flags & MAP_OBSTACLE_FLAGS_DATA;
    data->bottomVertices = m_botVertices;
    data->topVertices = m_topVertices;
}

bool CObstacle::CanMesh() const {
    const uint32_t n = m_topVertices.Count();
    const bool wall = m_flags & MAP_OBSTACLE_FLAG_WALL;
    if (n != m_botVertices.Count()) {
        LogMsg(LOG_SEVERITY_ERROR, "Obstacle %u: %u top and %u bottom corners, no mesh.", GetKey(), n,
               m_botVertices.Count());
        return false;
    }
    if (!wall && n < 3) {
        LogMsg(LOG_SEVERITY_ERROR, "Obstacle %u: a solid of %u corners, no mesh.", GetKey(), n);
        return false;
    }
    // A solid has at most 3 (n - 2) corners in each cap and 2 n in its sides.
    const uint64_t most = wall ? 2 * uint64_t(n) : 8 * uint64_t(n) - 12;
    if (most > OBSTACLE_MESH_VERTICES_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Obstacle %u: %u corners are too many for a mesh.", GetKey(), n);
        return false;
    }
    return true;
}

bool CObstacle::BuildMesh(TFArray<uint16_t>* indices, TFArray<Vec3>* vertices) const {
    indices->Trim(0);
    vertices->Trim(0);
    if (!CanMesh())
        return false;
    if (m_flags & MAP_OBSTACLE_FLAG_WALL) {
        ObObstacleAddBand(m_topVertices, m_botVertices, false, false, indices, vertices);
        return true;
    }
    ObObstacleAddCap(m_topVertices, false, indices, vertices);
    ObObstacleAddCap(m_botVertices, true, indices, vertices);
    // The caps face out whichever way the outline turns; the sides of a
    // clockwise outline turn the other way round to face out as well.
    const bool clockwise = PolygonSignedArea(m_topVertices.Ptr(), m_topVertices.Count()) < 0.0f;
    ObObstacleAddBand(m_topVertices, m_botVertices, true, clockwise, indices, vertices);
    return true;
}

}  // namespace MapObstacle
