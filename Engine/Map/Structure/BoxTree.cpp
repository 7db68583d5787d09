/*
 * Keeps keyed boxes in a tree of bounding boxes with 16-bit coordinates and finds the keys whose
 * boxes touch a query box. Entries live in leaves, and each caller's handle records the leaf that
 * holds its entry, so Move and Remove start there and work upwards without searching from the
 * root. Insertion descends to a leaf, splits it when it is full, and then refreshes the boxes up
 * to the root. A query relies on every node's box enclosing all that lies below it, so each change
 * to an entry or child must be followed by that upward refresh.
 */
#include "Engine/Map/Structure/BoxTree.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>
#include <cmath>

namespace {

// Shared by all trees in the process, hence atomic.
std::atomic<uint32_t> s_boxTreeMaxQueryDepth{0};

// The intervals are closed: boxes that merely share a face, say 0 to 5 and 5 to 9, touch. The
// values alternate minimum and maximum per axis, so an axis is named by the index of its minimum:
// 0, 2 or 4.
bool BoxTreeTouches(const BoxTreeBox& a, const BoxTreeBox& b) {
    for (unsigned axis = 0; axis < 6; axis += 2) {
        const int16_t high = a.v[axis + 1] < b.v[axis + 1] ? a.v[axis + 1] : b.v[axis + 1];
        const int16_t low = a.v[axis] > b.v[axis] ? a.v[axis] : b.v[axis];
        if (high < low)
            return false;
    }
    return true;
}

BoxTreeBox BoxTreeUnion(const BoxTreeBox& a, const BoxTreeBox& b) {
    BoxTreeBox out;
    for (unsigned axis = 0; axis < 6; axis += 2) {
        out.v[axis] = a.v[axis] < b.v[axis] ? a.v[axis] : b.v[axis];
        out.v[axis + 1] = a.v[axis + 1] > b.v[axis + 1] ? a.v[axis + 1] : b.v[axis + 1];
    }
    return out;
}

bool BoxTreeIsValid(const BoxTreeBox& box) {
    return box.v[0] <= box.v[1] && box.v[2] <= box.v[3] && box.v[4] <= box.v[5];
}

// The margin with z counted twice.
int32_t BoxTreeMargin(const BoxTreeBox& box) {
    return (int32_t(box.v[1]) - box.v[0]) + (int32_t(box.v[3]) - box.v[2]) +
           2 * (int32_t(box.v[5]) - box.v[4]);
}

// Looks at direct entries or children only, so the children's boxes must be up to date first. The
// union starts from the empty box, which therefore must not enlarge anything it is joined with.
void BoxTreeRecompute(BoxTreeNode* node) {
    BoxTreeBox box = BOX_TREE_EMPTY_BOX;
    for (unsigned i = 0; i < BOX_TREE_SLOTS; ++i) {
        if (node->isLeaf && node->entry[i].key)
            box = BoxTreeUnion(box, node->entry[i].box);
        else if (!node->isLeaf && node->child[i])
            box = BoxTreeUnion(box, node->child[i]->box);
    }
    node->box = box;
}

void BoxTreeRecomputeUp(BoxTreeNode* node) {
    for (; node; node = node->parent)
        BoxTreeRecompute(node);
}

BoxTreeEntry* BoxTreeFindEntry(BoxTreeNode* leaf, const BoxTreeHandle* handle) {
    for (BoxTreeEntry& entry : leaf->entry) {
        // The key has to be tested too: Detach frees a slot by clearing its key and leaves the old
        // handle value in place.
        if (entry.key && entry.handle == handle)
            return &entry;
    }
    return nullptr;
}

// Appends the entry to the leaf's first free slot.
void BoxTreeAddEntry(BoxTreeNode* leaf, const BoxTreeEntry& entry) {
    for (BoxTreeEntry& slot : leaf->entry) {
        if (!slot.key) {
            slot = entry;
            entry.handle->leaf = leaf;
            ++leaf->count;
            return;
        }
    }
    ASSERTMSG(false, "count < BOX_TREE_SLOTS");
}

void BoxTreeAddChild(BoxTreeNode* node, BoxTreeNode* child) {
    for (BoxTreeNode*& slot : node->child) {
        if (!slot) {
            slot = child;
            child->parent = node;
            ++node->count;
            return;
        }
    }
    ASSERTMSG(false, "count < BOX_TREE_SLOTS");
}

// Whether each entry lies nearer the union's maximum than its minimum on an
// axis; the split axis is the one whose two sides are closest in number.
unsigned BoxTreeSplitAxis(const BoxTreeEntry* entries, unsigned count, const BoxTreeBox& bounds) {
    unsigned best = 0;
    unsigned bestDifference = ~0u;
    for (unsigned axis = 0; axis < 6; axis += 2) {
        unsigned high = 0;
        for (unsigned i = 0; i < count; ++i) {
            const BoxTreeBox& box = entries[i].box;
            // Compares the gap below the box with the gap above it. In bounds of 0 to 100, a box
            // from 80 to 90 has gaps of 80 and 10 and counts as high. Ties count as high, which
            // matches the strict comparison in Split.
            high += (box.v[axis] - bounds.v[axis]) >= (bounds.v[axis + 1] - box.v[axis + 1]);
        }
        const unsigned low = count - high;
        const unsigned difference = low > high ? low - high : high - low;
        if (difference < bestDifference) {
            bestDifference = difference;
            best = axis;
        }
    }
    return best;
}

// A flat, inverted, infinite or NaN extent gives scale 0. Finite offsets on that axis then all
// quantise to 0, so the axis no longer tells boxes apart.
float BoxTreeScale(float low, float high) {
    const float extent = high - low;
    return extent > 0 && std::isfinite(extent) ? 65535.0f / extent : 0.0f;
}

}  // namespace

CBoxTree::CBoxTree(const Vec3& worldMin, const Vec3& worldMax)
    : m_center{(worldMin.x + worldMax.x) / 2, (worldMin.y + worldMax.y) / 2, (worldMin.z + worldMax.z) / 2},
      m_halfExtent{(worldMax.x - worldMin.x) / 2, (worldMax.y - worldMin.y) / 2, (worldMax.z - worldMin.z) / 2},
      m_scale{BoxTreeScale(worldMin.x, worldMax.x), BoxTreeScale(worldMin.y, worldMax.y),
              BoxTreeScale(worldMin.z, worldMax.z)},
      m_nodePool(MEM_ARENA_DEFAULT, BOX_TREE_MEM_CATEGORY),
      m_handlePool(MEM_ARENA_DEFAULT, BOX_TREE_MEM_CATEGORY) {
    m_results.SetGrowSize(BOX_TREE_RESULT_GROWTH);
    m_stack.SetGrowSize(BOX_TREE_RESULT_GROWTH);
    m_root = NewNode(1);
}

CBoxTree::~CBoxTree() = default;

// The offset, clamped to the world, in quantised units; values that no
// 16-bit coordinate holds (a box past the world's inner side, NaN) saturate.
int16_t CBoxTree::QuantizeValue(float offset, unsigned axis) const {
    const float half = (&m_halfExtent.x)[axis];
    offset = offset < -half ? -half : offset > half ? half : offset;
    const float scaled = offset * (&m_scale.x)[axis];
    // Written as a negated comparison so that NaN, which passes through the clamp unchanged, ends
    // here and never reaches the integer conversion.
    if (!(scaled >= -32768.0f))
        return -32768;
    if (scaled >= 32767.0f)
        return 32767;
    return int16_t(MathFloorToInt(scaled));
}

BoxTreeBox CBoxTree::QuantizeMinMax(const Vec3& min, const Vec3& max) const {
    const float bounds[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
    return QuantizeBounds(bounds);
}

BoxTreeBox CBoxTree::QuantizeBounds(const float bounds[6]) const {
    BoxTreeBox box;
    for (unsigned axis = 0; axis < 3; ++axis) {
        const float center = (&m_center.x)[axis];
        box.v[axis * 2] = QuantizeValue(bounds[axis] - center, axis);
        box.v[axis * 2 + 1] = QuantizeValue(bounds[axis + 3] - center, axis);
    }
    return box;
}

BoxTreeNode* CBoxTree::NewNode(uint32_t isLeaf) {
    auto* node = static_cast<BoxTreeNode*>(m_nodePool.Alloc(sizeof(BoxTreeNode), __FILE__));
    MemZero(node, sizeof(BoxTreeNode));
    node->isLeaf = isLeaf;
    // Zeroing alone would leave a valid box, a point at the world's centre, and every union with
    // it would stretch that far.
    node->box = BOX_TREE_EMPTY_BOX;
    return node;
}

// The countdown is the number of moves that may update the entry in place before the next one
// reinserts it. Drawing it at random makes it unlikely that handles inserted together all come due
// at once.
void CBoxTree::DrawCountdown(BoxTreeHandle* handle) {
    handle->countdown = int32_t(m_random.GetRange(BOX_TREE_REINSERT_MIN, BOX_TREE_REINSERT_MAX));
}

// A zero key marks a free slot, so it cannot be stored and is refused. The returned handle stays
// valid across moves and splits, until Remove or Clear.
BoxTreeHandle* CBoxTree::Insert(const BoxTreeBox& box, uintptr_t key) {
    ASSERTMSG(key, "key != 0");
    if (!key)
        return nullptr;
    auto* handle = static_cast<BoxTreeHandle*>(m_handlePool.Alloc(sizeof(BoxTreeHandle), __FILE__));
    handle->leaf = nullptr;
    handle->key = key;
    DrawCountdown(handle);
    Place(ChooseLeaf(box), {box, key, handle});
    return handle;
}

void CBoxTree::Move(BoxTreeHandle* handle, const BoxTreeBox& box) {
    ASSERT(handle);
    if (!handle)
        return;
    if (handle->countdown < 1) {
        // Detach may free nodes, so the new leaf has to be chosen afterwards.
        Detach(handle);
        DrawCountdown(handle);
        Place(ChooseLeaf(box), {box, handle->key, handle});
        DrawCountdown(handle);
        return;
    }
    BoxTreeEntry* entry = BoxTreeFindEntry(handle->leaf, handle);
    ASSERTMSG(entry, "entry");
    if (!entry)
        return;
    // The entry stays in its leaf however far the box has moved. Queries remain correct because
    // the ancestors grow to cover it, but they get looser until the countdown runs out and the
    // entry is placed afresh.
    entry->box = box;
    BoxTreeRecomputeUp(handle->leaf);
    --handle->countdown;
}

void CBoxTree::Remove(BoxTreeHandle* handle) {
    ASSERT(handle);
    if (!handle)
        return;
    Detach(handle);
    m_handlePool.Free(handle);
}

// Every handle given out earlier is invalid after this, as is the old root, which is why a new
// empty leaf takes its place.
void CBoxTree::Clear() {
    m_nodePool.FreeAll();
    m_handlePool.FreeAll();
    m_root = NewNode(1);
}

// Appends to m_results without emptying it first. The traversal stack is a member, so a filter
// must not start another query on the same tree. The filter sees only keys whose boxes already
// touch, and a null filter accepts them all.
void CBoxTree::Query(const BoxTreeBox& box, BoxTreeFilter filter, void* user) {
    m_stack.Trim(0);
    m_stack.Add(m_root);
    uint32_t deepest = 1;
    while (m_stack.Count()) {
        const BoxTreeNode* node = m_stack.Pop();
        for (unsigned i = 0; i < BOX_TREE_SLOTS; ++i) {
            if (node->isLeaf) {
                const BoxTreeEntry& entry = node->entry[i];
                if (entry.key && BoxTreeTouches(entry.box, box) && (!filter || filter(user, entry.key)))
                    m_results.Add(entry.key);
            } else if (node->child[i] && BoxTreeTouches(node->child[i]->box, box)) {
                m_stack.Add(node->child[i]);
            }
        }
        // Measures the most nodes waiting on the stack at once, which is not the height of the
        // tree.
        deepest = m_stack.Count() > deepest ? m_stack.Count() : deepest;
    }
    uint32_t known = s_boxTreeMaxQueryDepth.load(std::memory_order_relaxed);
    // A failed exchange reloads the known value, so the loop ends as soon as this maximum is
    // stored or another thread has stored one at least as large.
    while (deepest > known && !s_boxTreeMaxQueryDepth.compare_exchange_weak(known, deepest))
        ;
}

uint32_t CBoxTree::GetMaxQueryDepth() {
    return s_boxTreeMaxQueryDepth.load(std::memory_order_relaxed);
}

// Down the children whose weighted margin grows least (the first on a tie).
BoxTreeNode* CBoxTree::ChooseLeaf(const BoxTreeBox& box) const {
    BoxTreeNode* node = m_root;
    while (!node->isLeaf) {
        BoxTreeNode* best = nullptr;
        uint32_t bestCost = 0;
        for (BoxTreeNode* child : node->child) {
            if (!child)
                continue;
            const BoxTreeBox grown = BoxTreeUnion(child->box, box);
            // Growing a child by 5 along x costs 5, but along z it costs 10, so sideways growth is
            // preferred. An invalid union costs the maximum and is taken only when no child does
            // better.
            const uint32_t cost = BoxTreeIsValid(grown)
                                      ? uint32_t(BoxTreeMargin(grown) - BoxTreeMargin(child->box))
                                      : ~0u;
            if (!best || cost < bestCost) {
                best = child;
                bestCost = cost;
            }
        }
        ASSERTMSG(best, "node->count");
        if (!best)
            break;
        node = best;
    }
    return node;
}

void CBoxTree::Place(BoxTreeNode* leaf, const BoxTreeEntry& entry) {
    if (leaf->count >= BOX_TREE_SLOTS) {
        Split(leaf, entry);
        return;
    }
    BoxTreeAddEntry(leaf, entry);
    BoxTreeRecomputeUp(leaf);
}

// Puts the replacement into the node's slot of its parent, or at the root.
void CBoxTree::ReplaceInParent(BoxTreeNode* node, BoxTreeNode* replacement) {
    BoxTreeNode* parent = node->parent;
    replacement->parent = parent;
    if (!parent) {
        m_root = replacement;
        return;
    }
    for (BoxTreeNode*& slot : parent->child) {
        if (slot == node)
            slot = replacement;
    }
}

// The full leaf's entries and the new one go to two new leaves of at most
// six entries each, split along the axis that divides them most evenly.
void CBoxTree::Split(BoxTreeNode* leaf, const BoxTreeEntry& entry) {
    BoxTreeNode* first = NewNode(1);
    BoxTreeNode* second = NewNode(1);
    BoxTreeNode* parent = leaf->parent;
    if (parent && parent->count < BOX_TREE_SLOTS) {
        ReplaceInParent(leaf, first);
        BoxTreeAddChild(parent, second);
    } else {
        // A full parent is not split in turn. A new inner node takes the leaf's place and holds
        // both halves, so this branch gets one level deeper and leaves may lie at different
        // depths. A root leaf is handled the same way, and the inner node becomes the root.
        BoxTreeNode* inner = NewNode(0);
        ReplaceInParent(leaf, inner);
        BoxTreeAddChild(inner, first);
        BoxTreeAddChild(inner, second);
    }
    BoxTreeEntry entries[BOX_TREE_SLOTS + 1];
    entries[0] = entry;
    // A split happens only when the leaf is full, so every slot holds a live entry and no key
    // needs testing.
    for (unsigned i = 0; i < BOX_TREE_SLOTS; ++i)
        entries[i + 1] = leaf->entry[i];
    const BoxTreeBox bounds = BoxTreeUnion(leaf->box, entry.box);
    const unsigned axis = BoxTreeSplitAxis(entries, BOX_TREE_SLOTS + 1, bounds);
    for (const BoxTreeEntry& moved : entries) {
        const bool low = (moved.box.v[axis] - bounds.v[axis]) < (bounds.v[axis + 1] - moved.box.v[axis + 1]);
        // An entry goes to its own side until that leaf reaches the cap, then to the other. With a
        // cap of six, a seventh low entry goes to the second leaf.
        const bool toFirst = (low && first->count < BOX_TREE_SPLIT_MAX) || second->count >= BOX_TREE_SPLIT_MAX;
        BoxTreeAddEntry(toFirst ? first : second, moved);
    }
    // The first leaf's box must be ready before the walk up from the second, because that walk
    // recomputes the parent they share.
    BoxTreeRecompute(first);
    BoxTreeRecomputeUp(second);
    // By now the entries are copied and their handles point to the new leaves, so nothing refers
    // to the old leaf any more.
    m_nodePool.Free(leaf);
}

// Takes the handle's entry out of its leaf, freeing the nodes it leaves
// empty; the handle stays.
void CBoxTree::Detach(BoxTreeHandle* handle) {
    BoxTreeNode* node = handle->leaf;
    BoxTreeEntry* entry = BoxTreeFindEntry(node, handle);
    ASSERTMSG(entry, "entry");
    if (!entry)
        return;
    entry->key = 0;
    --node->count;
    // Climbs while nodes are empty, unlinking and freeing each one, and stops at the first
    // ancestor that still holds something.
    while (node->parent) {
        if (node->count) {
            BoxTreeRecomputeUp(node);
            return;
        }
        BoxTreeNode* parent = node->parent;
        for (BoxTreeNode*& slot : parent->child) {
            if (slot == node)
                slot = nullptr;
        }
        --parent->count;
        m_nodePool.Free(node);
        node = parent;
    }
    // The root is never freed. Once empty it turns back into a leaf with cleared slots, so the
    // next insertion can go straight into it.
    if (!node->count) {
        MemZero(node->entry, sizeof(node->entry));
        node->isLeaf = 1;
    }
    BoxTreeRecompute(node);
}
