/*
 * Meshes travel as flat vertex lists, three consecutive Vec3 to a triangle, so each generator's
 * result can go straight into AddTriangles. The world appends them all to one list, and
 * GatherTriangles copies out the triples whose bounding box meets the box around the query sphere.
 * Calls are counted and rebuild questions recorded in public members, which a test reads
 * afterwards.
 */
#pragma once
// A world for decal tests: serves the triangles of generated meshes (a
// heightfield grid, boxes and spheres from the shape builders) near a decal,
// and answers as scripted: gathering refuses while refusals are queued, and
// the rebuild test answers its flag.

#include "Engine/Decal/DecalWorld.h"
#include "Engine/Gr/GrBuildShape.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

// columns x rows squares of side step from origin, two triangles each,
// counter-clockwise seen from +z, at the height of height(x, y).
inline std::vector<Vec3> DecalTestHeightfield(unsigned columns, unsigned rows, float step, const Vec2& origin,
                                              const std::function<float(float, float)>& height) {
    std::vector<Vec3> triangles;
    // The product is taken in size_t, so it is not cut to unsigned; 2 x 3 squares reserve 36
    // vertices.
    triangles.reserve(size_t{columns} * rows * 6);
    const auto at = [&](unsigned i, unsigned j) {
        const float x = origin.x + step * i, y = origin.y + step * j;
        return Vec3{x, y, height(x, y)};
    };
    // The height is asked anew for each corner, six times a square, so it must answer the same for
    // the same point or neighbouring triangles come apart.
    for (unsigned j = 0; j < rows; ++j)
        for (unsigned i = 0; i < columns; ++i)
            triangles.insert(triangles.end(),
                             {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    return triangles;
}

inline std::vector<Vec3> DecalTestFlatGround(unsigned cells, float step, const Vec2& origin) {
    return DecalTestHeightfield(cells, cells, step, origin, [](float, float) { return 0.0f; });
}

template <class V>
std::vector<Vec3> DecalTestTriangleSoup(const TFArray<V>& vertices, const TFArray<uint16_t>& indices) {
    std::vector<Vec3> triangles;
    // Indices are expanded, so a vertex shared by several triangles is repeated in the result.
    for (unsigned i = 0; i < indices.Count(); ++i) {
        const float* p = vertices[indices[i]].position;
        triangles.push_back({p[0], p[1], p[2]});
    }
    return triangles;
}

inline std::vector<Vec3> DecalTestBox(const Vec3& min, const Vec3& max) {
    TFArray<GrBuildFrameVertex> vertices;
    TFArray<uint16_t> indices;
    const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    GrBuildBoxFill(lo, hi, &vertices, &indices);
    return DecalTestTriangleSoup(vertices, indices);
}

inline std::vector<Vec3> DecalTestSphere(const Vec3& centre, float radius, unsigned slices, unsigned rings) {
    TFArray<GrBuildVertex> vertices;
    TFArray<uint16_t> indices;
    const float c[3] = {centre.x, centre.y, centre.z};
    GrBuildSphereFill(c, slices, radius, rings, &vertices, &indices);
    return DecalTestTriangleSoup(vertices, indices);
}

class CDecalTestWorld final : public IDecalWorld {
public:
    explicit CDecalTestWorld(CIGrScene* scene = nullptr) : m_scene(scene) {}

    // The count must be a multiple of three, or the triples of later additions are split across
    // triangles.
    void AddTriangles(const std::vector<Vec3>& triangles) {
        m_triangles.insert(m_triangles.end(), triangles.begin(), triangles.end());
    }
    // The next count gatherings refuse.
    void QueueRefusals(unsigned count) { m_refusals += count; }
    void SetRebuildAnswer(uint32_t answer) { m_rebuildAnswer = answer; }

    uint32_t GatherTriangles(const Vec3& centre, float radius, const Transform&, const uint64_t*, uint32_t, uint32_t,
                             std::vector<Vec3>* triangles) override {
        ++m_gatherCalls;
        // The hook runs before the refusal check and the search, so refusals it queues or
        // triangles it adds already affect this gathering.
        if (m_onGather)
            m_onGather();
        if (m_refusals) {
            --m_refusals;
            return 0;
        }
        // Matches are appended without clearing the caller's list, and finding none still answers
        // 1. Writing t + 2 on the left keeps an empty list from wrapping the unsigned size.
        for (size_t t = 0; t + 2 < m_triangles.size(); t += 3)
            if (Near(&m_triangles[t], centre, radius))
                triangles->insert(triangles->end(), m_triangles.begin() + t, m_triangles.begin() + t + 3);
        return 1;
    }
    CIGrScene* GetScene() override { return m_scene; }
    uint32_t ShouldRebuild(const uint64_t* worldData, uint32_t count) override {
        // The words are copied, so the record stays valid after the caller's array is gone.
        m_rebuildAsked.emplace_back(worldData, worldData + count);
        return m_rebuildAnswer;
    }

    unsigned m_gatherCalls = 0;
    std::function<void()> m_onGather;  // called on each gathering when set
    std::vector<std::vector<uint64_t>> m_rebuildAsked;

private:
    // The triangle's box overlaps the sphere's box.
    static bool Near(const Vec3* t, const Vec3& c, float r) {
        const auto overlaps = [&](float Vec3::*axis) {
            const float lo = std::min({t[0].*axis, t[1].*axis, t[2].*axis});
            const float hi = std::max({t[0].*axis, t[1].*axis, t[2].*axis});
            // Touching counts: with centre 0 and radius 1, a triangle spanning 1 to 3 overlaps.
            // Testing boxes also accepts some triangles outside the sphere, such as one near (0.9,
            // 0.9, 0.9).
            return lo <= c.*axis + r && hi >= c.*axis - r;
        };
        return overlaps(&Vec3::x) && overlaps(&Vec3::y) && overlaps(&Vec3::z);
    }

    // Not owned; may be null.
    CIGrScene* m_scene;
    std::vector<Vec3> m_triangles;
    unsigned m_refusals = 0;
    uint32_t m_rebuildAnswer = 0;
};
