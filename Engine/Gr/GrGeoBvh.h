#pragma once
// A bounding-volume hierarchy over a triangle list: a tree whose nodes hold
// up to eight child boxes side by side (so that two passes of four-lane
// arithmetic, or one of eight, judge them all, and a walk goes down few
// levels), and whose leaves hold up to GR_GEO_BVH_LEAF_TRIANGLES triangles,
// one a lane. It is built once by splitting the triangles at their centres'
// order along the longest axis, into pieces sized so that every node but
// those at the edges is full, and refit to new positions of the same
// vertices (a pose) without changing its shape. The leaves keep their own
// copy of the triangles' vertex indices and of their positions at the
// build, so reordering the source index list (a depth sort) leaves the tree
// valid and a leaf's triangles lie together in memory. A box that holds a
// position that is not a number is infinite, so that no query passes over
// it.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>
#include <utility>

enum : uint32_t {
    GR_GEO_BVH_LANES = 4,  // floats of a four-lane register
    GR_GEO_BVH_LEAF_TRIANGLES = GR_GEO_BVH_LANES,
    GR_GEO_BVH_WIDTH = 2 * GR_GEO_BVH_LANES,
    GR_GEO_BVH_LINE = 64,  // cache line bytes
};

// Eight child slots (four cache lines): boxes by axis then slot. A slot is a leaf (count
// triangles from first), an inner node (count 0, first its node index, never
// 0) or unused (both 0, its box not a number, so that no slab test passes it).
struct GrGeoBvhNode {
    float min[3][GR_GEO_BVH_WIDTH];
    float max[3][GR_GEO_BVH_WIDTH];
    uint32_t first[GR_GEO_BVH_WIDTH];
    uint32_t count[GR_GEO_BVH_WIDTH];
};
static_assert(sizeof(GrGeoBvhNode) == 4 * GR_GEO_BVH_LINE);

class CGrGeoBvh {
public:
    // Over indexCount / 3 whole triangles of indices into positions.
    void Build(const Vec3* positions, const uint16_t* indices, uint32_t indexCount);
    // Positions of the same vertices, indexed as at the build.
    void Refit(const Vec3* positions);

    // Nearer slots first: visitor.Enter(node, near) answers a bit per slot
    // that may hold an answer (bit i for slot i, unused slots never) and
    // fills near[i] with how near it starts; visitor.Wanted(near) says
    // whether a slot still may when its turn comes, and
    // visitor.Leaf(indices, positions, count) sees a leaf's triangles: 3
    // indices each, and their coordinates by vertex, then axis, then
    // triangle (coordinate axis of vertex k of triangle t at
    // positions[(3 * k + axis) * count + t]); GR_GEO_BVH_LANES - 1 more
    // floats may be read past them.
    template <class V>
    void Walk(V& visitor) const;

    // The largest magnitude of a finite coordinate at the last fit, for
    // rounding margins.
    float Magnitude() const { return m_magnitude; }
    // Bytes held, for the memory figure of a geoset.
    uint32_t Bytes() const;

private:
    void StoreLeafPositions(const Vec3* positions, uint32_t first, uint32_t count);
    void BuildNode(uint32_t node, uint32_t begin, uint32_t end, const Vec3* centres, uint32_t* order);

    TFArray<uint8_t> m_nodeBytes;
    GrGeoBvhNode* m_nodes = nullptr;  // in m_nodeBytes
    uint32_t m_nodeCount = 0;
    TFArray<uint16_t> m_indices;  // leaf order
    TFArray<float> m_positions;   // leaf by leaf, at the build
    float m_magnitude = 0;
};

// Inlined into every caller, so that a caller compiled for more lanes
// walks with them.
template <class V>
[[gnu::always_inline]] inline void CGrGeoBvh::Walk(V& visitor) const {
    struct Entry {
        uint32_t first;
        uint32_t count;
        float near;
    };
    // Full nodes keep the depth at most 11 for 32-bit triangle counts;
    // each node visited leaves at most seven more entries behind.
    Entry stack[(GR_GEO_BVH_WIDTH - 1) * 11 + GR_GEO_BVH_WIDTH];
    uint32_t top = 0;
    if (!m_nodeCount)
        return;
    const GrGeoBvhNode* nodes = m_nodes;
    // The nearest passing slot of a node is visited next without a trip
    // through the stack; the others wait there, the farthest deepest.
    Entry current = {0, 0, -INFINITY};
    for (;;) {
        if (visitor.Wanted(current.near)) {
            if (current.count) {
                visitor.Leaf(m_indices.Ptr() + size_t(current.first) * 3,
                             m_positions.Ptr() + size_t(current.first) * 9, current.count);
            } else {
                const GrGeoBvhNode& node = nodes[current.first];
                float near[GR_GEO_BVH_WIDTH];
                uint32_t pass = visitor.Enter(node, near);
                if (pass) {
                    uint32_t best = uint32_t(__builtin_ctz(pass));
                    const uint32_t base = top;
                    for (pass &= pass - 1; pass; pass &= pass - 1) {
                        uint32_t other = uint32_t(__builtin_ctz(pass));
                        if (near[other] < near[best])
                            std::swap(best, other);
                        const Entry slot = {node.first[other], node.count[other], near[other]};
                        uint32_t at = top++;
                        for (; at > base && stack[at - 1].near < slot.near; --at)
                            stack[at] = stack[at - 1];
                        stack[at] = slot;
                    }
                    current = {node.first[best], node.count[best], near[best]};
                    continue;
                }
            }
        }
        if (!top)
            return;
        current = stack[--top];
    }
}
