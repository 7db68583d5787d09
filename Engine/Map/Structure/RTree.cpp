/*
 * Keeps boxes of 16-bit coordinates in a tree whose inner boxes enclose everything below them, so
 * that a query skips whole branches. Insert descends to a leaf and adds the entry there; a node
 * that overflows splits, which may carry on up to the root. Removal works the other way, freeing
 * emptied nodes and shrinking boxes upwards. Parent pointers tie these steps together and must be
 * right whenever a child changes nodes.
 */
#include "Engine/Map/Structure/RTree.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>

// Nodes and entries share the RTreeItem base, so child can hold either. A box stores the minimum
// and maximum of each axis side by side: x at 0 and 1, y at 2 and 3, z at 4 and 5.
struct RTreeNode : RTreeItem {
    uint32_t count;
    // Nonzero when the children are entries, zero when they are nodes; the casts of children rely
    // on it.
    uint32_t leaf;
    // One more than the limit: a node overflows before it splits.
    RTreeItem* child[RTREE_MAX_CHILDREN + 1];
};

namespace {

void* RTreeAlloc(unsigned bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, false, __FILE__, __LINE__, RTREE_MEM_CATEGORY, 0);
}

RTreeNode* RTreeNewNode(uint32_t leaf) {
    auto* node = static_cast<RTreeNode*>(RTreeAlloc(sizeof(RTreeNode)));
    MemZero(node, sizeof(RTreeNode));
    node->leaf = leaf;
    return node;
}

bool RTreeOverlaps(const int16_t a[6], const int16_t b[6]) {
    for (unsigned axis = 0; axis < 6; axis += 2) {
        // Both ends belong to the box, so 0..5 and 5..9 overlap.
        if (a[axis] > b[axis + 1] || b[axis] > a[axis + 1])
            return false;
    }
    return true;
}

bool RTreeContains(const int16_t outer[6], const int16_t inner[6]) {
    for (unsigned axis = 0; axis < 6; axis += 2) {
        if (inner[axis] < outer[axis] || inner[axis + 1] > outer[axis + 1])
            return false;
    }
    return true;
}

void RTreeUnion(int16_t inOut[6], const int16_t box[6]) {
    for (unsigned axis = 0; axis < 6; axis += 2) {
        if (box[axis] < inOut[axis])
            inOut[axis] = box[axis];
        if (box[axis + 1] > inOut[axis + 1])
            inOut[axis + 1] = box[axis + 1];
    }
}

int64_t RTreeVolume(const int16_t box[6]) {
    int64_t volume = 1;
    for (unsigned axis = 0; axis < 6; axis += 2)
        volume *= int64_t(box[axis + 1]) - box[axis] + 1;
    return volume;
}

// The node's box from its children; empty nodes keep theirs.
void RTreeRefit(RTreeNode* node) {
    if (!node->count)
        return;
    // Starting from the first child and not from the old box is what lets the box shrink.
    MemCopy(node->box, node->child[0]->box, sizeof(node->box));
    for (uint32_t i = 1; i < node->count; ++i)
        RTreeUnion(node->box, node->child[i]->box);
}

// Refits the node and its ancestors until a box stays as it was.
void RTreeRefitUp(RTreeNode* node) {
    for (; node; node = node->parent) {
        int16_t old[6];
        MemCopy(old, node->box, sizeof(old));
        RTreeRefit(node);
        // Ancestors see this node only through its box, so if that did not change there is nothing
        // to pass on.
        if (MemCompare(old, node->box, sizeof(old)) == 0)
            return;
    }
}

// Grows the ancestors to hold the box until one already does.
void RTreeExtendUp(RTreeNode* node, const int16_t box[6]) {
    for (; node && !RTreeContains(node->box, box); node = node->parent)
        RTreeUnion(node->box, box);
}

void RTreeUnlinkChild(RTreeNode* node, const RTreeItem* child) {
    for (uint32_t i = 0; i < node->count; ++i) {
        if (node->child[i] == child) {
            // The last child fills the gap, so child order is not kept. The box is left alone;
            // refitting is up to the caller.
            node->child[i] = node->child[--node->count];
            return;
        }
    }
}

int32_t RTreeCentre(const RTreeItem* item, unsigned axis) {
    // Twice the centre: 3..4 gives 7, so no half is lost, and the sum is taken in 32 bits, where
    // it cannot overflow.
    return int32_t(item->box[axis]) + item->box[axis + 1];
}

// The axis (0, 2 or 4) along which the children's centres spread most.
unsigned RTreeSplitAxis(const RTreeNode* node) {
    unsigned best = 0;
    int32_t bestSpread = -1;
    for (unsigned axis = 0; axis < 6; axis += 2) {
        int32_t low = RTreeCentre(node->child[0], axis);
        int32_t high = low;
        for (uint32_t i = 1; i < node->count; ++i) {
            const int32_t centre = RTreeCentre(node->child[i], axis);
            low = centre < low ? centre : low;
            high = centre > high ? centre : high;
        }
        // Only a larger spread wins, so a tie keeps the earlier axis, and -1 lets axis 0 stand
        // when all centres coincide.
        if (high - low > bestSpread) {
            bestSpread = high - low;
            best = axis;
        }
    }
    return best;
}

// Insertion sort, which suits the few children of a node and leaves equal centres in their order.
void RTreeSortChildren(RTreeNode* node, unsigned axis) {
    for (uint32_t i = 1; i < node->count; ++i) {
        RTreeItem* item = node->child[i];
        uint32_t j = i;
        for (; j > 0 && RTreeCentre(node->child[j - 1], axis) > RTreeCentre(item, axis); --j)
            node->child[j] = node->child[j - 1];
        node->child[j] = item;
    }
}

float RTreeClamp(float value, float low, float high) {
    if (!(value >= low))
        return low;  // also NaN
    return value > high ? high : value;
}

int16_t RTreeQuantizeValue(float value, float low, float high, float centre, float scale) {
    // For a world of -100..100 the scale is 327.675: 100 gives 32767.5 and floors to 32767, -100
    // floors to -32768. Values outside the world land on its edge.
    const float q = std::floor((RTreeClamp(value, low, high) - centre) * scale);
    // Rounding could push q past the 16-bit range, where the conversion would be undefined.
    return int16_t(RTreeClamp(q, -32768.0f, 32767.0f));
}

float RTreeScale(float low, float high) {
    const float extent = high - low;
    // A flat axis gets scale 0 instead of a division by zero; its coordinates all become 0, so it
    // no longer tells boxes apart.
    return extent > 0 && std::isfinite(extent) ? 65535.0f / extent : 0.0f;
}

// Frees the entries along with the nodes, so entry pointers held by callers end with the tree.
void RTreeFreeNode(RTreeNode* node) {
    for (uint32_t i = 0; i < node->count; ++i) {
        if (node->leaf)
            MemFree(node->child[i]);
        else
            RTreeFreeNode(static_cast<RTreeNode*>(node->child[i]));
    }
    MemFree(node);
}

}  // namespace

void CRTree::Init(const Vec3& worldMin, const Vec3& worldMax) {
    // Stored boxes were quantized for the old world bounds and would mean nothing in the new ones.
    Free();
    m_worldMin = worldMin;
    m_worldMax = worldMax;
    m_centre = {(worldMin.x + worldMax.x) * 0.5f, (worldMin.y + worldMax.y) * 0.5f,
                (worldMin.z + worldMax.z) * 0.5f};
    m_scale = {RTreeScale(worldMin.x, worldMax.x), RTreeScale(worldMin.y, worldMax.y),
               RTreeScale(worldMin.z, worldMax.z)};
    // The same seed each time makes the same sequence of calls split nodes the same way.
    m_random.Seed(RTREE_SPLIT_SEED);
}

// Minimum and maximum are both rounded down; as boxes include their maximum cell, the maximum
// point is still covered.
void CRTree::Quantize(const Vec3& min, const Vec3& max, int16_t out[6]) const {
    out[0] = RTreeQuantizeValue(min.x, m_worldMin.x, m_worldMax.x, m_centre.x, m_scale.x);
    out[1] = RTreeQuantizeValue(max.x, m_worldMin.x, m_worldMax.x, m_centre.x, m_scale.x);
    out[2] = RTreeQuantizeValue(min.y, m_worldMin.y, m_worldMax.y, m_centre.y, m_scale.y);
    out[3] = RTreeQuantizeValue(max.y, m_worldMin.y, m_worldMax.y, m_centre.y, m_scale.y);
    out[4] = RTreeQuantizeValue(min.z, m_worldMin.z, m_worldMax.z, m_centre.z, m_scale.z);
    out[5] = RTreeQuantizeValue(max.z, m_worldMin.z, m_worldMax.z, m_centre.z, m_scale.z);
}

// The tree owns the entry; the pointer serves as the handle for Update and Remove until Remove or
// Free ends it.
RTreeEntry* CRTree::Insert(const int16_t box[6], void* value) {
    auto* entry = static_cast<RTreeEntry*>(RTreeAlloc(sizeof(RTreeEntry)));
    MemCopy(entry->box, box, sizeof(entry->box));
    entry->parent = nullptr;
    entry->value = value;
    InsertItem(entry);
    return entry;
}

void CRTree::Update(RTreeEntry* entry, const int16_t box[6]) {
    ASSERT(entry);
    if (!entry)
        return;
    // A move within the leaf's box only rewrites the entry. The leaf's box is not tightened, so it
    // may stay larger than its children need.
    if (RTreeContains(entry->parent->box, box)) {
        MemCopy(entry->box, box, sizeof(entry->box));
        return;
    }
    // Detach and InsertItem reuse the same allocation, so the caller's entry pointer stays valid
    // after the move.
    Detach(entry);
    MemCopy(entry->box, box, sizeof(entry->box));
    InsertItem(entry);
}

void CRTree::Remove(RTreeEntry* entry) {
    ASSERT(entry);
    if (!entry)
        return;
    Detach(entry);
    MemFree(entry);
}

void CRTree::Free() {
    if (m_root)
        RTreeFreeNode(m_root);
    m_root = nullptr;
    m_results.Free();
}

// Matches are appended to m_results, which is not emptied here, so successive queries add up.
void CRTree::Query(const int16_t box[6], RTreeFilter filter, void* filterData) {
    if (m_root && m_root->count)
        QueryNode(m_root, box, filter, filterData);
}

void CRTree::QueryNode(const RTreeNode* node, const int16_t box[6], RTreeFilter filter,
                       void* filterData) {
    for (uint32_t i = 0; i < node->count; ++i) {
        const RTreeItem* child = node->child[i];
        if (!RTreeOverlaps(child->box, box))
            continue;
        if (!node->leaf) {
            QueryNode(static_cast<const RTreeNode*>(child), box, filter, filterData);
            continue;
        }
        auto* entry = static_cast<RTreeEntry*>(node->child[i]);
        // The filter sees only entries whose own box overlaps; null accepts all of them.
        if (!filter || filter(filterData, entry))
            m_results.Push(entry);
    }
}

void CRTree::InsertItem(RTreeItem* item) {
    // The first root is an empty leaf, so the descent has somewhere to end.
    if (!m_root)
        m_root = RTreeNewNode(1);
    AddChild(ChooseLeaf(item->box), item);
}

// Down the children whose boxes grow least (then the smallest).
RTreeNode* CRTree::ChooseLeaf(const int16_t box[6]) const {
    RTreeNode* node = m_root;
    while (!node->leaf) {
        RTreeNode* best = nullptr;
        int64_t bestGrowth = 0;
        int64_t bestVolume = 0;
        for (uint32_t i = 0; i < node->count; ++i) {
            int16_t grown[6];
            MemCopy(grown, node->child[i]->box, sizeof(grown));
            RTreeUnion(grown, box);
            const int64_t volume = RTreeVolume(node->child[i]->box);
            const int64_t growth = RTreeVolume(grown) - volume;
            // With boxes 0..9 and 0..19 on x, flat elsewhere, adding 5..6 grows neither, so the
            // one of volume 10 wins over the one of 20. A full tie keeps the earlier child.
            if (!best || growth < bestGrowth || (growth == bestGrowth && volume < bestVolume)) {
                best = static_cast<RTreeNode*>(node->child[i]);
                bestGrowth = growth;
                bestVolume = volume;
            }
        }
        node = best;
    }
    return node;
}

void CRTree::AddChild(RTreeNode* node, RTreeItem* child) {
    // A new node's box is all zeros; without this copy the union would stretch it to the origin.
    if (!node->count)
        MemCopy(node->box, child->box, sizeof(node->box));
    node->child[node->count++] = child;
    child->parent = node;
    RTreeUnion(node->box, child->box);
    // The spare slot has just been filled, so the split must come before another child is added.
    if (node->count > RTREE_MAX_CHILDREN)
        Split(node);
    else
        RTreeExtendUp(node->parent, node->box);
}

// Moves the children after a random position along the widest axis into a
// new sibling.
void CRTree::Split(RTreeNode* node) {
    RTreeSortChildren(node, RTreeSplitAxis(node));
    // Each side is left with at least RTREE_MIN_CHILDREN.
    const uint32_t keep = m_random.GetRange(RTREE_MIN_CHILDREN, node->count - RTREE_MIN_CHILDREN);
    RTreeNode* sibling = RTreeNewNode(node->leaf);
    for (uint32_t i = keep; i < node->count; ++i) {
        sibling->child[sibling->count++] = node->child[i];
        // Moved children must point to the sibling, or a later Detach would search the wrong node
        // for them.
        node->child[i]->parent = sibling;
    }
    node->count = keep;
    RTreeRefit(node);
    RTreeRefit(sibling);
    // The only place where the tree grows taller. Both halves need a common parent before the
    // sibling can be added, and AddChild sets node->parent.
    if (node == m_root) {
        m_root = RTreeNewNode(0);
        AddChild(m_root, node);
    }
    // The child that overflowed the node may have stayed in it.
    RTreeUnion(node->parent->box, node->box);
    // May overflow the parent and split it in turn. Otherwise the parent's whole box, with the
    // union just made, is passed on to its ancestors.
    AddChild(node->parent, sibling);
}

// Takes the entry out of its leaf, freeing nodes left empty and a root with
// a single inner child.
void CRTree::Detach(RTreeEntry* entry) {
    RTreeNode* node = entry->parent;
    RTreeUnlinkChild(node, entry);
    entry->parent = nullptr;
    // Stops at the root, so an emptied root leaf stays for the next insert. Freeing the others
    // keeps every inner node with a child for ChooseLeaf to pick.
    while (node != m_root && !node->count) {
        RTreeNode* parent = node->parent;
        RTreeUnlinkChild(parent, node);
        MemFree(node);
        node = parent;
    }
    // By now node is the lowest one that survived, and the first whose box may have to shrink.
    RTreeRefitUp(node);
    while (!m_root->leaf && m_root->count == 1) {
        RTreeNode* child = static_cast<RTreeNode*>(m_root->child[0]);
        MemFree(m_root);
        m_root = child;
        // The old parent has just been freed, and the upward walks stop only at null.
        m_root->parent = nullptr;
    }
}
