/*
 * Turns one decal into mesh data: the world is asked for triangles around the decal's box, its
 * reply is stored on the decal, and geometry built from the triangles is appended to the caller's
 * arrays. The triangles pass through one buffer shared by all calls, so a call has to finish
 * before the next one starts.
 */
#include "Engine/Decal/DecalGrid.h"

#include <algorithm>

namespace {

constexpr float DECAL_GRID_RADIUS_SCALE = 1.4142135f;

// Axes scaled by the half extents, the centre as translation.
Transform DecalGridFrameMatrix(const CDecal& decal) {
    // Each scaled axis fills a column, so with centre x 100 and a half extent of 40 along world x,
    // local (1, 0, 0) lands on x 140.
    const Vec3 h = decal.GetHalfExtents();
    const Vec3 columns[3] = {decal.GetXAxis() * h.x, decal.GetYAxis() * h.y, decal.GetZAxis() * h.z};
    const Vec3& c = decal.GetCentre();
    return {{{columns[0].x, columns[1].x, columns[2].x, c.x},
             {columns[0].y, columns[1].y, columns[2].y, c.y},
             {columns[0].z, columns[1].z, columns[2].z, c.z}}};
}

}  // namespace

uint32_t DecalGridBuild(CDecal* decal, IDecalWorld* world, std::vector<DecalVertex>* vertices,
                        std::vector<uint16_t>* indices, uint32_t indexBase, Aabb* bounds) {
    static std::vector<Vec3> s_triangles;
    s_triangles.clear();
    const Vec3 h = decal->GetHalfExtents();
    const float radius = std::max({h.x, h.y, h.z}) * DECAL_GRID_RADIUS_SCALE;
    const TFArray<uint64_t>& data = decal->GetWorldData();
    const uint32_t answer =
        world->GatherTriangles(decal->GetCentre(), radius, DecalGridFrameMatrix(*decal),
                               data.Count() ? &data[0] : nullptr, data.Count(), decal->GetFlags(), &s_triangles);
    // Stored before the early return, so that a refusal is remembered on the decal too.
    decal->SetWorldAnswer(answer);
    if (!answer)
        return 0;
    // An accepted decal may have no triangles: the arrays stay as they were and the result is
    // still 1.
    if (!s_triangles.empty()) {
        const DecalFrame frame = {decal->GetCentre(), h, decal->GetXAxis(), decal->GetYAxis(), decal->GetZAxis()};
        DecalBuildGeometry(frame, {decal->GetTexScale0(), decal->GetTexOffset0()},
                           {decal->GetTexScale1(), decal->GetTexOffset1()}, s_triangles, indexBase, vertices, indices,
                           decal->GetProjection(), (decal->GetFlags() & DECAL_FLAG_COMPUTE_FRAMES) != 0);
    }
    if (bounds) {
        *bounds = {{0, 0, 0}, {0, 0, 0}};
        // Starting from the first vertex keeps the origin out of the box; the second test guards
        // front() when the triangles yielded no vertices.
        if (!s_triangles.empty() && !vertices->empty()) {
            *bounds = {vertices->front().position, vertices->front().position};
            for (const DecalVertex& v : *vertices) {
                bounds->min = {std::min(bounds->min.x, v.position.x), std::min(bounds->min.y, v.position.y),
                               std::min(bounds->min.z, v.position.z)};
                bounds->max = {std::max(bounds->max.x, v.position.x), std::max(bounds->max.y, v.position.y),
                               std::max(bounds->max.z, v.position.z)};
            }
        }
    }
    return 1;
}
