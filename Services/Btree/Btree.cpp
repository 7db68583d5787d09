/*
 * Keeps elements sorted in a balanced tree whose nodes hold pointers to copies taken from m_store.
 * Insert goes down to a leaf and hands splits back up through Split; Remove goes down the same way
 * and refills underfull children as the recursion returns. Splits, rotations and merges move
 * pointers only, so a copy keeps its address while it is in the tree. CIterator walks with its own
 * stack of nodes and raises m_iterators, which makes CanChange refuse changes that could move or
 * free those nodes.
 */
#include "Services/Btree/Btree.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>
#include <utility>

// The item and the new right node that a split hands to the parent.
struct CBTree::Split {
    void* item;
    Node* right;
};

namespace {

using BtreeNode = CBTree::Node;

// Totals over all trees. Nothing is ordered by them, so relaxed access is enough.
std::atomic<uint32_t> s_btreeInserts{0};
std::atomic<uint32_t> s_btreeRemoves{0};

// Zeroed memory makes the new node an empty leaf; a caller that wants an inner node must set
// child[0] itself.
BtreeNode* BtreeNewNode() {
    return static_cast<BtreeNode*>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(BtreeNode), MEM_CATEGORY_COLLECTIONS));
}

// child[0] alone decides: an inner node has count + 1 children, a leaf none.
bool BtreeIsLeaf(const BtreeNode* node) {
    return !node->child[0];
}

// Lets the two-argument comparison serve as an FSearch. context points to the variable that holds
// the function pointer, since a function pointer need not convert to void*.
int BtreeCompareSearch(const void* key, const void* item, void* context) {
    return (*static_cast<const CBTree::FCompare*>(context))(key, item);
}

// The child to descend into for key (0 to count); with *found set, the index
// of the item that matched (1 to count) instead.
unsigned BtreeNodeSearch(const BtreeNode* node, const void* key, CBTree::FSearch search,
                         void* context, bool* found) {
    *found = false;
    const int first = search(key, node->item[1], context);
    if (first < 0)
        return 0;
    // Scans from the right, so among equal items the last one wins. With items 10, 20, ..., 160
    // and key 75, the items 160 down to 80 answer negative and 70 positive: the result is 7, the
    // child between 70 and 80. A search that collects its answer relies on this order, as its last
    // non-negative answer is for the largest fitting item.
    for (unsigned i = node->count; i > 1; --i) {
        const int result = search(key, node->item[i], context);
        if (result >= 0) {
            *found = !result;
            return i;
        }
    }
    *found = !first;
    return 1;
}

void BtreeFreeSubtree(BtreeNode* node) {
    if (!node)
        return;
    for (unsigned i = 0; i <= node->count; ++i)
        BtreeFreeSubtree(node->child[i]);
    MemFree(node);
}

// Puts item at pos (1 to count + 1) with right as the child after it.
void BtreeNodePut(BtreeNode* node, unsigned pos, void* item, BtreeNode* right) {
    // Runs from the top so that no slot is overwritten before it is copied. Slot count + 1 gets
    // written, so count must be below MAX_ITEMS.
    for (unsigned i = node->count; i >= pos; --i) {
        node->item[i + 1] = node->item[i];
        node->child[i + 1] = node->child[i];
    }
    node->item[pos] = item;
    node->child[pos] = right;
    ++node->count;
}

// Takes out item pos and the child after it.
void BtreeNodeTake(BtreeNode* node, unsigned pos) {
    // Child pos - 1 stays. The caller must already have saved item pos and child pos if it still
    // needs them.
    for (unsigned i = pos; i < node->count; ++i) {
        node->item[i] = node->item[i + 1];
        node->child[i] = node->child[i + 1];
    }
    node->item[node->count] = nullptr;
    node->child[node->count] = nullptr;
    --node->count;
}

// A full node given one more item: the left keeps 8, the right takes 8 and
// the middle one goes up.
void BtreeSplitFull(BtreeNode* node, unsigned pos, void* item, BtreeNode* right, void** upItem,
                    BtreeNode** upRight) {
    // The 16 old items and the new one are first laid out in order in slots 1 to 17, so that one
    // fixed cut serves every pos: 1 to 8 stay, 9 goes up, 10 to 17 move.
    void* items[CBTree::MAX_ITEMS + 2];
    BtreeNode* children[CBTree::MAX_ITEMS + 2];
    children[0] = node->child[0];
    for (unsigned from = 1, to = 1; to <= CBTree::MAX_ITEMS + 1; ++to) {
        if (to == pos) {
            items[to] = item;
            children[to] = right;
        } else {
            items[to] = node->item[from];
            children[to] = node->child[from];
            ++from;
        }
    }
    constexpr unsigned keep = CBTree::MIN_ITEMS;
    BtreeNode* sibling = BtreeNewNode();
    sibling->count = keep;
    // The child after item 9 holds what lies between items 9 and 10, so it comes before the
    // sibling's first item.
    sibling->child[0] = children[keep + 1];
    for (unsigned i = 1; i <= keep; ++i) {
        sibling->item[i] = items[keep + 1 + i];
        sibling->child[i] = children[keep + 1 + i];
    }
    node->count = keep;
    // Goes over all 16 slots to null those whose contents moved to the sibling.
    for (unsigned i = 1; i <= CBTree::MAX_ITEMS; ++i) {
        node->item[i] = i <= keep ? items[i] : nullptr;
        node->child[i] = i <= keep ? children[i] : nullptr;
    }
    *upItem = items[keep + 1];
    *upRight = sibling;
}

// Moves the last item of child j into child j + 1, through the parent.
void BtreeRotateRight(BtreeNode* parent, unsigned j) {
    BtreeNode* left = parent->child[j];
    BtreeNode* right = parent->child[j + 1];
    BtreeNode* moved = right->child[0];
    // The last child of left must come before the item that moves down, so it becomes child 0; the
    // old child 0 goes back in as the child after that item.
    right->child[0] = left->child[left->count];
    BtreeNodePut(right, 1, parent->item[j + 1], moved);
    parent->item[j + 1] = left->item[left->count];
    left->item[left->count] = nullptr;
    left->child[left->count] = nullptr;
    --left->count;
}

// Moves the first item of child j + 1 into child j, through the parent.
void BtreeRotateLeft(BtreeNode* parent, unsigned j) {
    BtreeNode* left = parent->child[j];
    BtreeNode* right = parent->child[j + 1];
    BtreeNodePut(left, left->count + 1, parent->item[j + 1], right->child[0]);
    parent->item[j + 1] = right->item[1];
    // Must come before BtreeNodeTake, which drops child 1 together with item 1.
    right->child[0] = right->child[1];
    BtreeNodeTake(right, 1);
}

// Joins child j + 1 and the item between them into child j.
void BtreeMerge(BtreeNode* parent, unsigned j) {
    // Both nodes and the item between them must fit into one. When called from BtreeRepair that is
    // 7 + 1 + 8 = 16.
    BtreeNode* left = parent->child[j];
    BtreeNode* right = parent->child[j + 1];
    BtreeNodePut(left, left->count + 1, parent->item[j + 1], right->child[0]);
    for (unsigned i = 1; i <= right->count; ++i)
        BtreeNodePut(left, left->count + 1, right->item[i], right->child[i]);
    MemFree(right);
    // Drops the item that went down and the pointer to the freed node. The parent may now hold 7
    // itself, or 0 if it is the root; that is mended one level further up.
    BtreeNodeTake(parent, j + 1);
}

// Child i of parent lost an item; brings it back to at least 8.
void BtreeRepair(BtreeNode* parent, unsigned i) {
    if (parent->child[i]->count >= CBTree::MIN_ITEMS)
        return;
    // A sibling can give an item away only from 9 up, so that it keeps 8.
    const auto rich = [parent](unsigned j) { return parent->child[j]->count > CBTree::MIN_ITEMS; };
    if (i == 0) {
        if (rich(1))
            BtreeRotateLeft(parent, 0);
        else
            BtreeMerge(parent, 0);
    } else if (i == parent->count) {
        if (rich(i - 1))
            BtreeRotateRight(parent, i - 1);
        else
            BtreeMerge(parent, i - 1);
    } else if (rich(i - 1)) {
        BtreeRotateRight(parent, i - 1);
    } else if (rich(i + 1)) {
        BtreeRotateLeft(parent, i);
    } else {
        BtreeMerge(parent, i - 1);
    }
}

}  // namespace

CBTree::CBTree(FCompare compare, unsigned elementSize)
    : m_compare(compare),
      m_store(MEM_ARENA_DEFAULT, MEM_CATEGORY_BTREE),
      m_elementSize(elementSize) {}

CBTree::~CBTree() {
    Clear();
}

uint32_t CBTree::GetInsertCount() {
    return s_btreeInserts.load(std::memory_order_relaxed);
}

uint32_t CBTree::GetRemoveCount() {
    return s_btreeRemoves.load(std::memory_order_relaxed);
}

bool CBTree::CanChange() const {
    // The ASSERT reports the misuse; the returned value makes the caller give up if execution goes
    // on.
    ASSERT(!m_iterators);
    return !m_iterators;
}

void CBTree::Clear() {
    if (!CanChange())
        return;
    BtreeFreeSubtree(m_root);
    m_root = nullptr;
    m_store.FreeAll();
}

void CBTree::Insert(const void* element) {
    if (!CanChange())
        return;
    // Copied before the tree is touched, so a failed Alloc leaves tree and counter as they were.
    // Equal elements are not refused; the new one goes after them.
    void* copy = m_store.Alloc(m_elementSize, "BTreeSpare");
    if (!copy)
        return;
    MemCopy(copy, element, m_elementSize);
    s_btreeInserts.fetch_add(1, std::memory_order_relaxed);
    if (!m_root) {
        m_root = BtreeNewNode();
        BtreeNodePut(m_root, 1, copy, nullptr);
        return;
    }
    Split split;
    if (!InsertInto(m_root, copy, &split))
        return;
    // Growing above the old root deepens all leaves by one at once, so they stay level.
    Node* root = BtreeNewNode();
    root->child[0] = m_root;
    BtreeNodePut(root, 1, split.item, split.right);
    m_root = root;
}

// Inserts item under node; true when node split and split says what goes up.
bool CBTree::InsertInto(Node* node, void* item, Split* split) {
    bool found;
    const unsigned i = BtreeNodeSearch(node, item, BtreeCompareSearch,
                                       const_cast<FCompare*>(&m_compare), &found);
    void* newItem = item;
    Node* newRight = nullptr;
    if (!BtreeIsLeaf(node)) {
        if (!InsertInto(node->child[i], item, split))
            return false;
        // Read out before BtreeSplitFull writes this node's own result into the same split.
        newItem = split->item;
        newRight = split->right;
    }
    if (node->count < MAX_ITEMS) {
        // When child i has split, its left half is still child i, so the item and the right half
        // go in at i + 1.
        BtreeNodePut(node, i + 1, newItem, newRight);
        return false;
    }
    BtreeSplitFull(node, i + 1, newItem, newRight, &split->item, &split->right);
    return true;
}

void CBTree::Remove(const void* key) {
    if (!CanChange() || !m_root)
        return;
    void* removed = RemoveFrom(m_root, key);
    if (!removed)
        return;
    s_btreeRemoves.fetch_add(1, std::memory_order_relaxed);
    m_store.Free(removed);
    // After a merge the root's child 0 is the joined node and takes over. In a leaf it is null,
    // which is how IsEmpty sees an empty tree.
    if (!m_root->count) {
        Node* empty = m_root;
        m_root = empty->child[0];
        MemFree(empty);
    }
}

// Removes the item equal to key under node; the removed item or null.
void* CBTree::RemoveFrom(Node* node, const void* key) {
    bool found;
    const unsigned i = BtreeNodeSearch(node, key, BtreeCompareSearch,
                                       const_cast<FCompare*>(&m_compare), &found);
    if (BtreeIsLeaf(node)) {
        if (!found)
            return nullptr;
        void* item = node->item[i];
        BtreeNodeTake(node, i);
        return item;
    }
    if (found) {
        // Swap with the successor, then remove it from its leaf.
        Node* leaf = node->child[i];
        while (!BtreeIsLeaf(leaf))
            leaf = leaf->child[0];
        // The first item of that leaf is the smallest after item i, so order holds once it moves
        // up. The item to remove now leads the leaf, and the search below reaches it through child
        // 0 of each node on the way.
        std::swap(node->item[i], leaf->item[1]);
    }
    void* removed = RemoveFrom(node->child[i], key);
    if (removed)
        BtreeRepair(node, i);
    return removed;
}

const void* CBTree::Find(const void* key, FSearch search, void* context) const {
    for (const Node* node = m_root; node;) {
        bool found;
        const unsigned i = BtreeNodeSearch(node, key, search, context, &found);
        if (found)
            return node->item[i];
        // Each child covers a narrower gap around key, so later positive answers of a collecting
        // search are nearer than earlier ones.
        node = node->child[i];
    }
    return nullptr;
}

CBTree::CIterator::CIterator(const CBTree& tree, bool forward) : m_tree(tree), m_forward(forward) {
    // forward has no other effect: the walk starts at the largest item either way.
    ASSERT(!m_forward);
    ++m_tree.m_iterators;
    PushRightmost(m_tree.m_root);
}

CBTree::CIterator::~CIterator() {
    --m_tree.m_iterators;
}

void CBTree::CIterator::PushRightmost(const Node* node) {
    for (; node; node = node->child[node->count]) {
        // With at least 8 items in each node below the root, a tree of 21 levels would need 2 *
        // 9^20 - 1 items.
        ASSERT(m_depth < MAX_DEPTH);
        if (m_depth >= MAX_DEPTH)
            return;
        m_stack[m_depth++] = {node, node->count};
    }
}

const void* CBTree::CIterator::Next() {
    while (m_depth) {
        Frame& frame = m_stack[m_depth - 1];
        // Items and children of this node are used up; the parent's frame goes on.
        if (!frame.index) {
            --m_depth;
            continue;
        }
        const void* item = frame.node->item[frame.index];
        // Lowered first, because child[index] then holds the items just below the returned one.
        // They are yielded before this frame's next item.
        --frame.index;
        PushRightmost(frame.node->child[frame.index]);
        return item;
    }
    return nullptr;
}
