/*
 * Gathers indexed triangle parts, builds a Bullet tree over them at the first cast and returns the
 * nearest hit as distance and part. A cast runs a callback that keeps the smallest hit fraction,
 * then scales it by the ray length. The random helpers supply unit directions and loose triangles,
 * drawing from the caller's generator. Add all parts before the first cast, because the tree is
 * built once.
 */
#pragma once
// Bullet's ray test as the reference of the renderer's casts: triangle
// meshes in parts (one per submodel or instance), front faces only, the
// nearest hit with its part.

#include "Core/Basics/Math.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// Hits further away than this are not found.
inline constexpr float GR_CAST_TEST_LENGTH = 100;

struct GrCastTestHit {
    // A miss keeps infinity and part -1.
    float distance = INFINITY;
    int part = -1;
};

class CGrCastTestNearest : public btTriangleRaycastCallback {
public:
    CGrCastTestNearest(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    // The fraction runs from 0 at the start of the ray to 1 at its end. Returning it makes Bullet
    // shorten the ray to this hit, so triangles behind it drop out.
    btScalar reportHit(const btVector3&, btScalar hitFraction, int part, int) override {
        if (hitFraction < m_nearest.distance)
            m_nearest = {float(hitFraction), part};
        return hitFraction;
    }
    GrCastTestHit m_nearest;
};

// The parts' triangles, kept alive with the shape over them.
class CGrCastTestMesh {
public:
    // Parts are numbered from 0 in the order they are added; that number is what a hit reports.
    void AddPart(std::vector<Vec3> positions, std::vector<uint16_t> indices) {
        m_positions.push_back(std::move(positions));
        m_indices.push_back(std::move(indices));
    }
    // The nearest front-face hit along a ray of the test length.
    GrCastTestHit Cast(const Vec3& origin, const Vec3& direction) {
        if (!m_shape)
            Build();
        const btVector3 from(origin.x, origin.y, origin.z);
        const btVector3 to = from + btVector3(direction.x, direction.y, direction.z) * GR_CAST_TEST_LENGTH;
        CGrCastTestNearest nearest(from, to);
        m_shape->performRaycast(&nearest, from, to);
        GrCastTestHit hit = nearest.m_nearest;
        // A fraction of 0.25 becomes 25 units, given a unit direction. Infinity stays infinity.
        hit.distance *= GR_CAST_TEST_LENGTH;
        return hit;
    }

private:
    void Build() {
        for (size_t p = 0; p < m_positions.size(); ++p) {
            btIndexedMesh part;
            part.m_numTriangles = int(m_indices[p].size() / 3);
            // Bullet keeps these pointers and copies nothing, so the vectors must stay unchanged
            // while the shape exists.
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_indices[p].data());
            part.m_triangleIndexStride = 3 * sizeof(uint16_t);
            part.m_numVertices = int(m_positions[p].size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_positions[p].data());
            part.m_vertexStride = sizeof(Vec3);
            part.m_indexType = PHY_SHORT;
            part.m_vertexType = PHY_FLOAT;
            m_mesh.addIndexedMesh(part, PHY_SHORT);
        }
        m_shape = std::make_unique<btBvhTriangleMeshShape>(&m_mesh, true);
    }

    std::vector<std::vector<Vec3>> m_positions;
    std::vector<std::vector<uint16_t>> m_indices;
    btTriangleIndexVertexArray m_mesh;
    // Declared last and so destroyed first, before the mesh and arrays it points to.
    std::unique_ptr<btBvhTriangleMeshShape> m_shape;
};

inline Vec3 GrCastTestUnit(std::mt19937& random) {
    std::normal_distribution<float> normal;
    // Independent normal coordinates favour no direction. Very short vectors are drawn again, as
    // dividing by their length would be inexact or impossible.
    for (;;) {
        const Vec3 v{normal(random), normal(random), normal(random)};
        if (MathLength(v) > 0.01f)
            return v / MathLength(v);
    }
}

// count separate triangles with corners within spread of centres in the
// cube of half side extent.
inline void GrCastTestSoup(std::mt19937& random, uint32_t count, float extent, float spread,
                           std::vector<Vec3>* positions, std::vector<uint16_t>* indices) {
    std::uniform_real_distribution<float> coord(-extent, extent);
    std::uniform_real_distribution<float> corner(-spread, spread);
    for (uint32_t t = 0; t < count; ++t) {
        const Vec3 centre{coord(random), coord(random), coord(random)};
        for (uint32_t i = 0; i < 3; ++i) {
            // Indices continue from the vertices already there, so calls can append. With 16 bits
            // there is room for 65536 vertices, or 21845 triangles.
            indices->push_back(uint16_t(positions->size()));
            positions->push_back(centre + Vec3{corner(random), corner(random), corner(random)});
        }
    }
}
