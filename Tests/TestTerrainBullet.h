#pragma once
// Bullet's height field ray test over the heights of a test terrain: the
// reference of the terrain's ray and segment casts. The field keeps Bullet's
// default split of each cell, along the diagonal from (x + 1, y) to
// (x, y + 1), which with x the sample column and y the sample row is the
// terrain's split from the north-east to the south-west corner; its
// triangles face -z as the terrain's do, so Bullet's back-face filter drops
// the hits from below.

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrCastTestBullet.h"
#include "Tests/TestTerrainGround.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class CTestTerrainBullet {
public:
    explicit CTestTerrainBullet(const CTestTerrainGround& ground) : m_rect(ground.Rect()) {
        const uint32_t columns = ground.SampleColumns();
        const uint32_t rows = ground.SampleRows();
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < columns; ++c)
                m_heights.push_back(ground.Sample(c, r));
        }
        const auto [lo, hi] = std::minmax_element(m_heights.begin(), m_heights.end());
        m_shape = std::make_unique<btHeightfieldTerrainShape>(
            int(columns), int(rows), m_heights.data(), *lo, *hi, 2, false);
        m_shape->setLocalScaling(btVector3(TRN_SAMPLE_SPACING, TRN_SAMPLE_SPACING, 1));
        // No buildAccelerator: Bullet's chunked walk misses hits its plain
        // walk (and a pass over every triangle) find.
        // Bullet centres the field on its box: sample (0, 0) tells where.
        btVector3 first, next;
        m_shape->getVertex(0, 0, first);
        m_shape->getVertex(1, 1, next);
        m_laidOut = next.x() - first.x() == TRN_SAMPLE_SPACING &&
                    next.y() - first.y() == TRN_SAMPLE_SPACING;
        m_offset = first - btVector3(0, 0, m_heights[0]);
    }

    // Whether Bullet placed the samples 96 units apart as the terrain does;
    // casts mean nothing otherwise.
    bool IsLaidOut() const { return m_laidOut; }

    // The fraction of the nearest front-face hit from start to end, or a
    // negative value for none.
    float Cast(const Vec3& start, const Vec3& end) const {
        const btVector3 from = ToField(start);
        const btVector3 to = ToField(end);
        CGrCastTestNearest nearest(from, to);
        m_shape->performRaycast(&nearest, from, to);
        return nearest.m_nearest.part < 0 ? -1.0f : nearest.m_nearest.distance;
    }

private:
    // Columns grow with x and rows with -y; the field's frame mirrors y.
    btVector3 ToField(const Vec3& p) const {
        return btVector3(p.x - m_rect.x0, m_rect.y1 - p.y, p.z) + m_offset;
    }

    MathRect m_rect;
    std::vector<float> m_heights;
    std::unique_ptr<btHeightfieldTerrainShape> m_shape;
    btVector3 m_offset;
    bool m_laidOut = false;
};
