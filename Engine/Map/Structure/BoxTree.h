#pragma once
// A dynamic tree of up to ten boxes per node over a fixed world box, with
// coordinates quantised to signed 16-bit values. Full leaves split into two
// new leaves; full inner nodes never split, the tree deepens locally instead.
// Moving items are updated in place and reinserted after a random number of
// moves. No lock: one owner thread per tree.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Random.h"
#include "Services/SpareList/SpareList.h"

#include <cstdint>

enum : unsigned {
    BOX_TREE_SLOTS = 10,
    BOX_TREE_SPLIT_MAX = 6,  // entries a leaf of a split takes at most
    BOX_TREE_SEED = 0x10000,
    BOX_TREE_REINSERT_MIN = 15,
    BOX_TREE_REINSERT_MAX = 30,
    BOX_TREE_RESULT_GROWTH = 64,
    BOX_TREE_MEM_CATEGORY = 11,  // "RTree"
};

// Quantised box in the order x min, x max, y min, y max, z min, z max.
struct BoxTreeBox {
    int16_t v[6];
    bool operator==(const BoxTreeBox&) const = default;
};

inline constexpr BoxTreeBox BOX_TREE_EMPTY_BOX = {{32767, -32768, 32767, -32768, 32767, -32768}};

struct BoxTreeNode;

// Given to the caller at insertion, owned by the tree.
struct BoxTreeHandle {
    BoxTreeNode* leaf;
    uintptr_t key;
    int32_t countdown;  // in-place moves left before the next reinsertion
};

// A used slot has a key other than 0.
struct BoxTreeEntry {
    BoxTreeBox box;
    uintptr_t key;
    BoxTreeHandle* handle;
};

struct BoxTreeNode {
    uint32_t isLeaf;
    BoxTreeBox box;  // the union of its children's or entries' boxes
    uint32_t count;
    BoxTreeNode* parent;
    union {
        BoxTreeNode* child[BOX_TREE_SLOTS];  // inner node; null = free slot
        BoxTreeEntry entry[BOX_TREE_SLOTS];  // leaf
    };
};

// Accepts a key of a query when it answers non-zero.
using BoxTreeFilter = int (*)(void* user, uintptr_t key);

class CBoxTree {
public:
    CBoxTree(const Vec3& worldMin, const Vec3& worldMax);
    ~CBoxTree();
    CBoxTree(const CBoxTree&) = delete;
    CBoxTree& operator=(const CBoxTree&) = delete;

    // The box relative to the world's centre, clamped to the world box.
    BoxTreeBox QuantizeMinMax(const Vec3& min, const Vec3& max) const;
    // bounds: x min, y min, z min, x max, y max, z max.
    BoxTreeBox QuantizeBounds(const float bounds[6]) const;

    // A key of 0 is refused (null handle): it would mark its slot free.
    BoxTreeHandle* Insert(const BoxTreeBox& box, uintptr_t key);
    void Move(BoxTreeHandle* handle, const BoxTreeBox& box);
    // Frees the handle.
    void Remove(BoxTreeHandle* handle);
    // Frees every node and handle; every handle becomes invalid.
    void Clear();

    // Appends the key of every item whose box touches the box (touching
    // faces count) and that the filter accepts (no filter: all).
    void Query(const BoxTreeBox& box, BoxTreeFilter filter, void* user);
    const TFArray<uintptr_t>& GetResults() const { return m_results; }
    void ResetResults() { m_results.Trim(0); }

    const BoxTreeNode* GetRoot() const { return m_root; }
    // The deepest query stack any tree of the process has reached.
    static uint32_t GetMaxQueryDepth();

private:
    BoxTreeNode* NewNode(uint32_t isLeaf);
    BoxTreeNode* ChooseLeaf(const BoxTreeBox& box) const;
    void Place(BoxTreeNode* leaf, const BoxTreeEntry& entry);
    void Split(BoxTreeNode* leaf, const BoxTreeEntry& entry);
    void ReplaceInParent(BoxTreeNode* node, BoxTreeNode* replacement);
    void Detach(BoxTreeHandle* handle);
    void DrawCountdown(BoxTreeHandle* handle);
    int16_t QuantizeValue(float offset, unsigned axis) const;

    Vec3 m_center;
    Vec3 m_halfExtent;
    Vec3 m_scale;
    CSpareList m_nodePool;
    CSpareList m_handlePool;
    CRandom m_random{BOX_TREE_SEED};
    BoxTreeNode* m_root = nullptr;
    TFArray<uintptr_t> m_results;
    TFArray<const BoxTreeNode*> m_stack;
};
