#pragma once
// Index of axis-aligned boxes over a fixed world box. Boxes are kept in
// signed 16-bit coordinates relative to the world box's centre; full nodes
// split at a random position along their widest axis.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Random.h"

#include <cstdint>

enum : unsigned {
    RTREE_MEM_CATEGORY = 11,  // "RTree"
    RTREE_MAX_CHILDREN = 8,
    RTREE_MIN_CHILDREN = 3,
    RTREE_SPLIT_SEED = 0x10000,
};

struct RTreeNode;

// The common head of entries and nodes: the box, in the order x min, x max,
// y min, y max, z min, z max, and the node that holds it.
struct RTreeItem {
    int16_t box[6];
    RTreeNode* parent;
};

struct RTreeEntry : RTreeItem {
    void* value;
};

// Accepts an entry of a query when it answers non-zero.
using RTreeFilter = int (*)(void* data, const RTreeEntry* entry);

class CRTree {
public:
    CRTree() = default;
    ~CRTree() { Free(); }
    CRTree(const CRTree&) = delete;
    CRTree& operator=(const CRTree&) = delete;

    // An empty tree over the world box (a tree in use is freed first).
    void Init(const Vec3& worldMin, const Vec3& worldMax);
    // The box clamped to the world box, relative to its centre, in the
    // order x min, x max, y min, y max, z min, z max.
    void Quantize(const Vec3& min, const Vec3& max, int16_t out[6]) const;

    RTreeEntry* Insert(const int16_t box[6], void* value);
    void Update(RTreeEntry* entry, const int16_t box[6]);
    void Remove(RTreeEntry* entry);
    // Frees every node and entry, and empties the result list.
    void Free();

    // Appends, in traversal order, each entry whose box overlaps the box
    // (touching counts) and that the filter accepts (no filter: every one).
    void Query(const int16_t box[6], RTreeFilter filter, void* filterData);
    const TFArray<RTreeEntry*>& GetResults() const { return m_results; }
    void ResetResults() { m_results.Trim(0); }

private:
    void InsertItem(RTreeItem* item);
    void Detach(RTreeEntry* entry);
    RTreeNode* ChooseLeaf(const int16_t box[6]) const;
    void AddChild(RTreeNode* node, RTreeItem* child);
    void Split(RTreeNode* node);
    void QueryNode(const RTreeNode* node, const int16_t box[6], RTreeFilter filter, void* filterData);

    RTreeNode* m_root = nullptr;
    Vec3 m_worldMin = {};
    Vec3 m_worldMax = {};
    Vec3 m_centre = {};
    Vec3 m_scale = {};
    CRandom m_random{RTREE_SPLIT_SEED};
    TFArray<RTreeEntry*> m_results;
};
