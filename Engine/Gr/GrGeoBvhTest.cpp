// The tree of triangle boxes: every triangle in exactly one leaf, every box
// holding what lies below it, at the build and after a refit, boxes over
// a position that is not a number left infinite, and unused slots' boxes
// not a number.
#include "Engine/Gr/GrGeoBvh.h"

#include "Engine/Gr/GrCastTestBullet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct GrGeoBvhTestBox {
    Vec3 min;
    Vec3 max;
};

// Both ends count as inside, so a vertex lying on the face it defines passes, and so does a child
// box that shares a side with its parent. A point with a NaN coordinate fails every comparison and
// is never held.
bool GrGeoBvhTestHolds(const GrGeoBvhTestBox& box, const Vec3& p) {
    return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y && box.min.z <= p.z &&
           p.z <= box.max.z;
}

bool GrGeoBvhTestFinite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Enters every used slot, passing its box's number as its nearness, and
// checks what it reaches against the box it came through.
class CGrGeoBvhTestVisitor {
public:
    // Both vectors are kept by reference and must outlive the visitor. Boxes and triangles pile up
    // over a walk, so each walk needs a new visitor.
    CGrGeoBvhTestVisitor(const std::vector<Vec3>& fitted, const std::vector<Vec3>& built)
        : m_fitted(fitted), m_built(built) {}

    uint32_t Enter(const GrGeoBvhNode& node, float* near) {
        uint32_t pass = 0;
        for (uint32_t i = 0; i < GR_GEO_BVH_WIDTH; ++i) {
            if (!node.count[i] && !node.first[i]) {
                // No slab test passes an unused slot.
                for (uint32_t axis = 0; axis < 3; ++axis)
                    EXPECT_TRUE(std::isnan(node.min[axis][i]) && std::isnan(node.max[axis][i]));
                continue;
            }
            const GrGeoBvhTestBox box = {{node.min[0][i], node.min[1][i], node.min[2][i]},
                                         {node.max[0][i], node.max[1][i], node.max[2][i]}};
            // At the root m_current is UINT32_MAX, so there is no parent box to check against.
            // Below it, both corners inside the parent mean the whole child box is.
            if (m_current < m_boxes.size()) {
                EXPECT_TRUE(GrGeoBvhTestHolds(m_boxes[m_current], box.min));
                EXPECT_TRUE(GrGeoBvhTestHolds(m_boxes[m_current], box.max));
            }
            // The number is taken before the push, so it is this box's own index in m_boxes. Walk
            // hands it back through Wanted when the slot's turn comes.
            near[i] = float(m_boxes.size());
            m_boxes.push_back(box);
            pass |= 1u << i;
        }
        return pass;
    }

    bool Wanted(float near) {
        // Walk begins with a nearness of -INFINITY, which stands for no box. It asks Wanted just
        // before it opens a leaf or node, so m_current names the box that the next Leaf or Enter
        // came through.
        m_current = near >= 0 ? uint32_t(near) : UINT32_MAX;
        return true;
    }

    void Leaf(const uint16_t* indices, const float* positions, uint32_t count) {
        EXPECT_GE(count, 1u);
        EXPECT_LE(count, uint32_t(GR_GEO_BVH_LEAF_TRIANGLES));
        const GrGeoBvhTestBox& box = m_boxes.at(m_current);
        for (uint32_t t = 0; t < count; ++t) {
            std::array<uint16_t, 3> triangle = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
            for (uint32_t k = 0; k < 3; ++k) {
                const Vec3& p = m_fitted[triangle[k]];
                // One bad coordinate must open the box on every axis, so x and z are looked at
                // though the test spoils only a y.
                if (GrGeoBvhTestFinite(p))
                    EXPECT_TRUE(GrGeoBvhTestHolds(box, p));
                else
                    EXPECT_TRUE(box.min.x == -INFINITY && box.max.z == INFINITY);
                const Vec3& at = m_built[triangle[k]];
                // The stride is the leaf's own count, not the lane count: with 3 triangles, vertex
                // 2 of triangle 1 has x at 19, y at 22 and z at 25.
                const Vec3 stored = {positions[(3 * k) * count + t], positions[(3 * k + 1) * count + t],
                                     positions[(3 * k + 2) * count + t]};
                // Leaves keep the build's coordinates even after a refit, hence m_built here. NaN
                // never equals itself, so such vertices are left out.
                EXPECT_TRUE(!GrGeoBvhTestFinite(at) || stored == at);
            }
            m_seen.push_back(triangle);
        }
    }

    std::vector<std::array<uint16_t, 3>> m_seen;

private:
    const std::vector<Vec3>& m_fitted;
    const std::vector<Vec3>& m_built;
    std::vector<GrGeoBvhTestBox> m_boxes;
    uint32_t m_current = UINT32_MAX;
};

// Sorting makes leaf order irrelevant but keeps duplicates, so a triangle lost or stored twice
// shows. The vertex order within a triangle is left alone, so a changed winding shows too.
std::vector<std::array<uint16_t, 3>> GrGeoBvhTestTriangles(const std::vector<uint16_t>& indices) {
    std::vector<std::array<uint16_t, 3>> triangles;
    for (size_t i = 0; i + 3 <= indices.size(); i += 3)
        triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

}  // namespace

TEST(GrGeoBvhTest, LeavesHoldEveryTriangleOnceInsideTheirBoxesAtTheBuildAndAfterARefit) {
    struct Case {
        uint32_t triangles;
        bool notANumber;  // one coordinate of one vertex
        uint32_t extraIndices;  // a trailing partial triangle
    };
    // Four triangles can fill one leaf and five need a second. 300 and 1000 exceed the 32 that one
    // node's eight leaves can hold, so those trees have inner nodes below the root.
    const Case cases[] = {{0, false, 0}, {1, false, 2}, {4, false, 0}, {5, false, 1},
                          {17, true, 0}, {300, false, 0}, {1000, true, 2}};
    std::mt19937 random(85);
    for (const Case& c : cases) {
        std::vector<Vec3> positions;
        std::vector<uint16_t> indices;
        GrCastTestSoup(random, c.triangles, 10, 2, &positions, &indices);
        if (c.notANumber)
            positions[positions.size() / 2].y = NAN;
        indices.insert(indices.end(), c.extraIndices, 0);
        CGrGeoBvh tree;
        tree.Build(positions.data(), indices.data(), uint32_t(indices.size()));
        std::vector<Vec3> moved = positions;
        std::uniform_real_distribution<float> shift(-4, 4);
        for (Vec3& p : moved)
            p = p + Vec3{shift(random), shift(random), shift(random)};
        for (const std::vector<Vec3>* fitted : {&positions, &moved}) {
            tree.Refit(fitted->data());
            CGrGeoBvhTestVisitor visitor(*fitted, positions);
            tree.Walk(visitor);
            std::sort(visitor.m_seen.begin(), visitor.m_seen.end());
            EXPECT_EQ(visitor.m_seen, GrGeoBvhTestTriangles({indices.begin(), indices.end() - c.extraIndices}))
                << c.triangles << " triangles";
        }
    }
}
