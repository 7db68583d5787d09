#include "Engine/Gr/GrGeoBvh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A centre coordinate that orders: not-a-number sorts as 0.
float GrGeoBvhKey(float v) {
    return v == v ? v : 0;
}

float GrGeoBvhAxis(const Vec3& v, uint32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A box grown point by point; a coordinate that is not a number makes it
// infinite for good.
struct GrGeoBvhBox {
    Vec3 min = {INFINITY, INFINITY, INFINITY};
    Vec3 max = {-INFINITY, -INFINITY, -INFINITY};

    void Grow(const Vec3& p) {
        if (!(p.x == p.x && p.y == p.y && p.z == p.z)) {
            min = {-INFINITY, -INFINITY, -INFINITY};
            max = {INFINITY, INFINITY, INFINITY};
            return;
        }
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }

    void Store(GrGeoBvhNode* node, uint32_t slot) const {
        const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
        for (uint32_t axis = 0; axis < 3; ++axis) {
            node->min[axis][slot] = lo[axis];
            node->max[axis][slot] = hi[axis];
        }
    }
};

// Puts the triangles of order[begin, end) with the lowest centres along
// the longest axis of their centres in front of mid.
void GrGeoBvhSplitAt(uint32_t begin, uint32_t mid, uint32_t end, const Vec3* centres, uint32_t* order) {
    Vec3 lo = centres[order[begin]], hi = lo;
    for (uint32_t i = begin + 1; i < end; ++i) {
        const Vec3& c = centres[order[i]];
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    const Vec3 span = hi - lo;
    const uint32_t axis = span.x >= span.y && span.x >= span.z ? 0 : span.y >= span.z ? 1 : 2;
    std::nth_element(order + begin, order + mid, order + end, [&](uint32_t a, uint32_t b) {
        return GrGeoBvhAxis(centres[a], axis) < GrGeoBvhAxis(centres[b], axis);
    });
}

// The front part of count triangles split into parts pieces: the first
// half of the pieces (rounded up) takes its share.
uint32_t GrGeoBvhFront(uint32_t count, uint32_t parts) {
    return uint32_t(uint64_t(count) * ((parts + 1) / 2) / parts);
}

// How many slots a node over count triangles fills: each slot holds at most
// as many triangles as a full subtree one level down, and no more slots
// than those are made, so that nodes are full but at the edges.
uint32_t GrGeoBvhSlots(uint32_t count) {
    uint64_t capacity = GR_GEO_BVH_LEAF_TRIANGLES;
    while (capacity * GR_GEO_BVH_WIDTH < count)
        capacity *= GR_GEO_BVH_WIDTH;
    return uint32_t((count + capacity - 1) / capacity);
}

// The sizes of parts pieces of count triangles, halved front first.
void GrGeoBvhPieces(uint32_t count, uint32_t parts, uint32_t* sizes) {
    if (parts == 1) {
        *sizes = count;
        return;
    }
    const uint32_t front = GrGeoBvhFront(count, parts);
    GrGeoBvhPieces(front, (parts + 1) / 2, sizes);
    GrGeoBvhPieces(count - front, parts / 2, sizes + (parts + 1) / 2);
}

// The nodes a range of count triangles takes, the root always.
uint32_t GrGeoBvhNodeCount(uint32_t count) {
    uint32_t sizes[GR_GEO_BVH_WIDTH];
    const uint32_t slots = GrGeoBvhSlots(count);
    GrGeoBvhPieces(count, slots, sizes);
    uint32_t nodes = 1;
    for (uint32_t i = 0; i < slots; ++i)
        nodes += sizes[i] > GR_GEO_BVH_LEAF_TRIANGLES ? GrGeoBvhNodeCount(sizes[i]) : 0;
    return nodes;
}

// Splits order[begin, end) into parts pieces as GrGeoBvhPieces sizes them.
void GrGeoBvhPartition(uint32_t begin, uint32_t end, uint32_t parts, const Vec3* centres, uint32_t* order) {
    if (parts == 1)
        return;
    const uint32_t mid = begin + GrGeoBvhFront(end - begin, parts);
    GrGeoBvhSplitAt(begin, mid, end, centres, order);
    GrGeoBvhPartition(begin, mid, (parts + 1) / 2, centres, order);
    GrGeoBvhPartition(mid, end, parts / 2, centres, order);
}

}  // namespace

void CGrGeoBvh::Build(const Vec3* positions, const uint16_t* indices, uint32_t indexCount) {
    const uint32_t triangles = indexCount / 3;
    std::vector<Vec3> centres(triangles);
    std::vector<uint32_t> order(triangles);
    for (uint32_t t = 0; t < triangles; ++t) {
        const Vec3 sum = positions[indices[3 * t]] + positions[indices[3 * t + 1]] + positions[indices[3 * t + 2]];
        centres[t] = {GrGeoBvhKey(sum.x), GrGeoBvhKey(sum.y), GrGeoBvhKey(sum.z)};
        order[t] = t;
    }
    m_nodeCount = 0;
    m_indices.SetCount(triangles * 3);
    m_positions.SetCount(triangles * 9 + GR_GEO_BVH_LANES - 1);
    MemZero(m_positions.Ptr(), m_positions.Count() * sizeof(float));
    if (!triangles)
        return;
    // Nodes start on a cache line, so that each takes four.
    const uint32_t nodes = GrGeoBvhNodeCount(triangles);
    m_nodeBytes.SetCount(nodes * uint32_t(sizeof(GrGeoBvhNode)) + GR_GEO_BVH_LINE);
    m_nodes = reinterpret_cast<GrGeoBvhNode*>((uintptr_t(m_nodeBytes.Ptr()) + GR_GEO_BVH_LINE - 1) &
                                              ~uintptr_t(GR_GEO_BVH_LINE - 1));
    BuildNode(0, 0, triangles, centres.data(), order.data());
    uint16_t* out = m_indices.Ptr();
    for (uint32_t i = 0; i < triangles; ++i)
        for (uint32_t k = 0; k < 3; ++k)
            out[3 * i + k] = indices[3 * order[i] + k];
    for (uint32_t n = 0; n < m_nodeCount; ++n)
        for (uint32_t slot = 0; slot < GR_GEO_BVH_WIDTH; ++slot)
            if (m_nodes[n].count[slot])
                StoreLeafPositions(positions, m_nodes[n].first[slot], m_nodes[n].count[slot]);
    Refit(positions);
}

// Leaf order: a leaf's coordinates by vertex, then axis, then triangle.
void CGrGeoBvh::StoreLeafPositions(const Vec3* positions, uint32_t first, uint32_t count) {
    float* leaf = m_positions.Ptr() + size_t(first) * 9;
    for (uint32_t t = 0; t < count; ++t) {
        for (uint32_t k = 0; k < 3; ++k) {
            const Vec3& p = positions[m_indices[3 * (first + t) + k]];
            const float axes[3] = {p.x, p.y, p.z};
            for (uint32_t axis = 0; axis < 3; ++axis)
                leaf[(3 * k + axis) * count + t] = axes[axis];
        }
    }
}

// Appends node (its index) over order[begin, end): its slots take pieces
// of the range, each a leaf or a node of its own.
void CGrGeoBvh::BuildNode(uint32_t node, uint32_t begin, uint32_t end, const Vec3* centres, uint32_t* order) {
    m_nodes[m_nodeCount++] = GrGeoBvhNode{};
    const uint32_t slots = GrGeoBvhSlots(end - begin);
    uint32_t sizes[GR_GEO_BVH_WIDTH];
    GrGeoBvhPieces(end - begin, slots, sizes);
    GrGeoBvhPartition(begin, end, slots, centres, order);
    for (uint32_t i = 0, from = begin; i < slots; from += sizes[i++]) {
        if (sizes[i] <= GR_GEO_BVH_LEAF_TRIANGLES) {
            m_nodes[node].first[i] = from;
            m_nodes[node].count[i] = sizes[i];
            continue;
        }
        const uint32_t child = m_nodeCount;
        m_nodes[node].first[i] = child;
        BuildNode(child, from, from + sizes[i], centres, order);
    }
}

// Children lie after their parents, so one pass from the back sees every
// child before its parent.
void CGrGeoBvh::Refit(const Vec3* positions) {
    GrGeoBvhNode* nodes = m_nodes;
    const uint16_t* indices = m_indices.Ptr();
    float magnitude = 0;
    for (uint32_t i = m_nodeCount; i-- > 0;) {
        GrGeoBvhNode& n = nodes[i];
        for (uint32_t slot = 0; slot < GR_GEO_BVH_WIDTH; ++slot) {
            GrGeoBvhBox box;
            if (n.count[slot]) {
                for (uint32_t k = 3 * n.first[slot]; k < 3 * (n.first[slot] + n.count[slot]); ++k) {
                    const Vec3& p = positions[indices[k]];
                    box.Grow(p);
                    for (float c : {p.x, p.y, p.z})
                        magnitude = std::isfinite(c) ? std::max(magnitude, std::fabs(c)) : magnitude;
                }
            } else if (n.first[slot]) {
                const GrGeoBvhNode& child = nodes[n.first[slot]];
                for (uint32_t c = 0; c < GR_GEO_BVH_WIDTH; ++c) {
                    if (child.count[c] || child.first[c]) {
                        box.Grow({child.min[0][c], child.min[1][c], child.min[2][c]});
                        box.Grow({child.max[0][c], child.max[1][c], child.max[2][c]});
                    }
                }
            } else {
                box.min = box.max = {NAN, NAN, NAN};
            }
            box.Store(&n, slot);
        }
    }
    m_magnitude = magnitude;
}

uint32_t CGrGeoBvh::Bytes() const {
    return m_nodeBytes.Count() + m_indices.Count() * uint32_t(sizeof(uint16_t)) +
           m_positions.Count() * uint32_t(sizeof(float));
}
