/*
 * Checks the tree against hand-made shapes and against std::map as a model. Small helpers wrap
 * keys into Items, read the tree back through Find or an iterator, and look at the nodes through
 * CBTreeInspector. BuildShape sets up a two-level tree with chosen fills, so that a test can aim
 * at one kind of repair, and CheckTree verifies the layout rules from the root down. The iterator
 * in Descending ends before the function returns, so a test can change the tree between two
 * checks.
 */
#include "Services/Btree/Btree.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

// Reads the node layout of a tree.
class CBTreeInspector {
public:
    explicit CBTreeInspector(const CBTree& tree) : m_tree(tree) {}
    // Works through the friend declaration in CBTree, which names a class in the global namespace;
    // inside the unnamed namespace below this would be another class without access. The pointer
    // goes stale when a change replaces the root.
    const CBTree::Node* Root() const { return m_tree.m_root; }

private:
    const CBTree& m_tree;
};

namespace {

// Two 64-bit fields make 16 bytes, a multiple of 8 as the tree's packed copies need. Only key
// takes part in the order; tag shows which copy came back.
struct Item {
    uint64_t key;
    uint64_t tag;
};

int CompareItems(const void* a, const void* b) {
    const uint64_t ka = static_cast<const Item*>(a)->key;
    const uint64_t kb = static_cast<const Item*>(b)->key;
    // Compares instead of subtracting, since a 64-bit difference does not fit the int result.
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// The key passed to Find is a whole Item, so the tree's own order can be reused; the context is
// not needed.
int SearchKey(const void* key, const void* item, void*) {
    return CompareItems(key, item);
}

uint64_t KeyOf(const void* item) {
    return static_cast<const Item*>(item)->key;
}

void Insert(CBTree& tree, uint64_t key, uint64_t tag = 0) {
    const Item item = {key, tag};
    tree.Insert(&item);
}

void Remove(CBTree& tree, uint64_t key) {
    // The tag can be 0 whatever the stored one is, since the comparison ignores it.
    const Item item = {key, 0};
    tree.Remove(&item);
}

const Item* Find(const CBTree& tree, uint64_t key) {
    const Item item = {key, 0};
    return static_cast<const Item*>(tree.Find(&item, SearchKey, nullptr));
}

std::vector<uint64_t> Descending(const CBTree& tree) {
    std::vector<uint64_t> keys;
    // Changes to the tree are refused until this iterator is destroyed at the end of the function.
    CBTree::CIterator it(tree);
    while (const void* item = it.Next())
        keys.push_back(KeyOf(item));
    return keys;
}

std::vector<uint64_t> Keys(const CBTree::Node* node) {
    std::vector<uint64_t> keys;
    // Items count from 1 but the vector from 0, so keys[i - 1] belongs to item i. CheckSubtree
    // depends on this shift.
    for (unsigned i = 1; i <= node->count; ++i)
        keys.push_back(KeyOf(node->item[i]));
    return keys;
}

// Item counts of the root's children.
std::vector<unsigned> Shape(const CBTree& tree) {
    std::vector<unsigned> counts;
    const CBTree::Node* root = CBTreeInspector(tree).Root();
    // An empty tree and a root that is a leaf both give an empty list, so tests take an empty
    // shape to mean that there is no second level.
    for (unsigned i = 0; root && root->child[0] && i <= root->count; ++i)
        counts.push_back(root->child[i]->count);
    return counts;
}

// Checks fill, order and equal leaf depth of a subtree whose keys lie in
// (low, high); answers its depth.
unsigned CheckSubtree(const CBTree::Node* node, bool isRoot, uint64_t low, uint64_t high,
                      bool hasLow, bool hasHigh) {
    EXPECT_LE(node->count, unsigned(CBTree::MAX_ITEMS));
    EXPECT_GE(node->count, isRoot ? 1u : unsigned(CBTree::MIN_ITEMS));
    const std::vector<uint64_t> keys = Keys(node);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) {
            // Strict, so equal keys fail as well; the tests that call this insert distinct keys
            // only.
            EXPECT_LT(keys[i - 1], keys[i]);
        }
        // low and high count only when their flags are set. The root has no bounds, and no key
        // value could stand for that, as 0 is a valid key.
        if (hasLow) {
            EXPECT_GT(keys[i], low);
        }
        if (hasHigh) {
            EXPECT_LT(keys[i], high);
        }
    }
    if (!node->child[0]) {
        for (unsigned i = 0; i <= node->count; ++i)
            EXPECT_EQ(node->child[i], nullptr);
        return 1;
    }
    unsigned depth = 0;
    for (unsigned i = 0; i <= node->count; ++i) {
        EXPECT_NE(node->child[i], nullptr);
        // EXPECT_NE lets the test go on, so the null child must not be followed.
        if (!node->child[i])
            return 0;
        const bool left = i > 0;
        const bool right = i < node->count;
        // Child i lies between items i and i + 1, which are keys[i - 1] and keys[i]. The outermost
        // children have no item on one side and inherit that bound from the caller.
        const unsigned childDepth =
            CheckSubtree(node->child[i], false, left ? keys[i - 1] : low,
                         right ? keys[i] : high, left || hasLow, right || hasHigh);
        if (i) {
            // Comparing each child with the one before is enough to show that all leaves lie at
            // the same depth.
            EXPECT_EQ(childDepth, depth);
        }
        depth = childDepth;
    }
    return depth + 1;
}

void CheckTree(const CBTree& tree) {
    const CBTree::Node* root = CBTreeInspector(tree).Root();
    EXPECT_EQ(tree.IsEmpty(), root == nullptr);
    if (root)
        CheckSubtree(root, true, 0, 0, false, false);
}

// A two-level tree whose children hold the given item counts (8 to 16
// each): keys 100, 200, ... inserted in order leave children of 8, then
// each child gets extra keys between its own.
void BuildShape(CBTree& tree, std::map<uint64_t, uint64_t>& model,
                const std::vector<unsigned>& counts) {
    // n children of 8 plus the n - 1 items between them make 9n - 1. For three children that is 26
    // keys, with 900 and 1800 in the root. In rising order the last leaf splits each time it gets
    // a 17th key, which leaves 8 on either side.
    const uint64_t total = 9 * counts.size() - 1;
    for (uint64_t k = 1; k <= total; ++k) {
        Insert(tree, k * 100);
        model[k * 100] = 0;
    }
    for (size_t child = 0; child < counts.size(); ++child) {
        // A count below 8 would wrap around in this unsigned subtraction.
        for (unsigned extra = 0; extra < counts[child] - 8; ++extra) {
            // Child c starts at key (9c + 1) * 100, and the extras follow right after it: 1001,
            // 1002 and so on for child 1. The first key of each child therefore stays the same
            // whatever its fill.
            const uint64_t key = (9 * child + 1) * 100 + 1 + extra;
            Insert(tree, key);
            model[key] = 0;
        }
    }
    // A fatal assertion needs a function that returns void, and it leaves only this helper, not
    // the calling test.
    ASSERT_EQ(Shape(tree), counts);
}

std::vector<uint64_t> ModelDescending(const std::map<uint64_t, uint64_t>& model) {
    std::vector<uint64_t> keys;
    for (auto it = model.rbegin(); it != model.rend(); ++it)
        keys.push_back(it->first);
    return keys;
}

TEST(Btree, SeventeenthItemSplitsTheRoot) {
    struct Case {
        uint64_t added;     // inserted after keys 10, 20, ..., 160
        uint64_t middle;    // the item that moves up
        uint64_t leftLast;  // last item kept on the left
    };
    // The new item lands at position 1, 8, 9 and 17 of the 17.
    const Case cases[] = {{5, 80, 70}, {75, 80, 75}, {85, 85, 80}, {170, 90, 80}};
    for (const Case& c : cases) {
        CBTree tree(CompareItems, sizeof(Item));
        for (uint64_t k = 1; k <= 16; ++k)
            Insert(tree, k * 10);
        // Sixteen items still fit into a single leaf.
        ASSERT_TRUE(Shape(tree).empty());
        Insert(tree, c.added);
        const CBTree::Node* root = CBTreeInspector(tree).Root();
        ASSERT_EQ(root->count, 1u) << c.added;
        EXPECT_EQ(KeyOf(root->item[1]), c.middle) << c.added;
        EXPECT_EQ(Shape(tree), (std::vector<unsigned>{8, 8})) << c.added;
        EXPECT_EQ(Keys(root->child[0]).back(), c.leftLast) << c.added;
        CheckTree(tree);
    }
}

TEST(Btree, RemovalRepairsChildren) {
    struct Case {
        std::vector<unsigned> before;
        unsigned child;  // the child that loses its first item
        std::vector<unsigned> after;
    };
    // Each child that loses an item starts at 8 and drops to 7, so a repair is due in each case.
    // For {8, 9, 8} and child 0, key 100 goes, 900 comes down from the root and 1000 moves up in
    // its place.
    const Case cases[] = {
        {{8, 8, 8}, 0, {16, 8}},    // first child merges with the next
        {{8, 9, 8}, 0, {8, 8, 8}},  // first child takes one from the next
        {{8, 8, 8}, 2, {8, 16}},    // last child merges with the one before
        {{8, 9, 8}, 2, {8, 8, 8}},  // last child takes one from the one before
        {{9, 8, 9}, 1, {8, 8, 9}},  // middle child takes from the left first
        {{8, 8, 9}, 1, {8, 8, 8}},  // then from the right
        {{8, 8, 8}, 1, {16, 8}},    // else merges with the left
        {{8, 8}, 0, {}},            // the root's last item goes down: one leaf
    };
    for (const Case& c : cases) {
        CBTree tree(CompareItems, sizeof(Item));
        std::map<uint64_t, uint64_t> model;
        BuildShape(tree, model, c.before);
        // The first key of the child, as BuildShape lays them out.
        const uint64_t key = (9 * c.child + 1) * 100;
        Remove(tree, key);
        model.erase(key);
        EXPECT_EQ(Shape(tree), c.after) << "child " << c.child;
        EXPECT_EQ(Descending(tree), ModelDescending(model));
        CheckTree(tree);
    }
}

TEST(Btree, RemovingAnInnerItemTakesItsSuccessor) {
    CBTree tree(CompareItems, sizeof(Item));
    std::map<uint64_t, uint64_t> model;
    // The second child holds 1000, 1001, 1100, ..., 1700, so it can lose one item without a
    // repair.
    BuildShape(tree, model, {8, 9});
    Remove(tree, 900);  // the root's item
    model.erase(900);
    const CBTree::Node* root = CBTreeInspector(tree).Root();
    ASSERT_EQ(root->count, 1u);
    EXPECT_EQ(KeyOf(root->item[1]), 1000u);
    EXPECT_EQ(Shape(tree), (std::vector<unsigned>{8, 8}));
    // Now 1001 moves up and the second child drops to 7. Its neighbour has no item to spare, so 8
    // + 1 + 7 items join in one leaf, which becomes the root.
    Remove(tree, 1000);
    model.erase(1000);
    // Fetched again because the merge replaced the root node.
    root = CBTreeInspector(tree).Root();
    EXPECT_EQ(root->count, 16u);
    EXPECT_EQ(root->child[0], nullptr);
    EXPECT_EQ(Descending(tree), ModelDescending(model));
}

TEST(Btree, RandomOperationsMatchMap) {
    // The fixed seed gives the same sequence on every run, so a failing step can be repeated.
    std::mt19937 rng(20240611);
    CBTree tree(CompareItems, sizeof(Item));
    std::map<uint64_t, uint64_t> model;
    for (int step = 0; step < 40000; ++step) {
        // Grow for the first half, then shrink, so that both splits and
        // merges run on several levels.
        const bool grow = step < 20000 ? rng() % 4 != 0 : rng() % 4 == 0;
        const uint64_t key = rng() % 6000;
        if (grow) {
            // The tree would accept a second item with an equal key, which the map cannot mirror.
            if (!model.count(key)) {
                Insert(tree, key, key * 3);
                model[key] = key * 3;
            }
        } else {
            Remove(tree, key);
            model.erase(key);
        }
        const Item* found = Find(tree, key);
        ASSERT_EQ(found != nullptr, model.count(key) == 1) << step;
        if (found) {
            ASSERT_EQ(found->tag, model[key]);
        }
        // The full check walks the whole tree, so it runs only on some steps; the lookup above
        // runs on each one.
        if (step % 997 == 0) {
            CheckTree(tree);
            ASSERT_EQ(Descending(tree), ModelDescending(model)) << step;
        }
    }
    CheckTree(tree);
    EXPECT_EQ(Descending(tree), ModelDescending(model));
}

// A search that never answers zero: the largest key not above the wanted one.
int SearchFloor(const void* key, const void* item, void* context) {
    // Leaves the context alone when the item is too large, so the last item written is the answer.
    // An equal item also answers 1, which keeps the search going down to a leaf.
    if (KeyOf(key) < KeyOf(item))
        return -1;
    *static_cast<const void**>(context) = item;
    return 1;
}

TEST(Btree, FindCollectsTheAnswerOfASearchThatNeverMatches) {
    CBTree tree(CompareItems, sizeof(Item));
    for (uint64_t k = 1; k <= 200; ++k)
        Insert(tree, k * 10);
    // Covers a key below all items, exact hits at 10 and 2000, gaps such as 999, which gives 990,
    // and a key above the largest item.
    for (uint64_t wanted : {5u, 10u, 15u, 999u, 2000u, 5000u}) {
        const void* floor = nullptr;
        const Item key = {wanted, 0};
        EXPECT_EQ(tree.Find(&key, SearchFloor, &floor), nullptr);
        if (wanted < 10) {
            EXPECT_EQ(floor, nullptr);
        } else {
            ASSERT_NE(floor, nullptr);
            EXPECT_EQ(KeyOf(floor), std::min<uint64_t>(wanted / 10 * 10, 2000));
        }
    }
}

TEST(Btree, RemovingAnAbsentKeyChangesNothing) {
    CBTree tree(CompareItems, sizeof(Item));
    for (uint64_t k = 1; k <= 40; ++k)
        Insert(tree, k * 2);
    const auto before = Descending(tree);
    const uint32_t removes = CBTree::GetRemoveCount();
    // 41 falls between 40 and 42, while 1000 lies past the largest key, 80.
    Remove(tree, 41);
    Remove(tree, 1000);
    EXPECT_EQ(Descending(tree), before);
    EXPECT_EQ(CBTree::GetRemoveCount(), removes);
}

TEST(Btree, CountersCountInsertsAndRemoves) {
    // The counters are shared by all trees, earlier tests included, so only differences can be
    // checked.
    const uint32_t inserts = CBTree::GetInsertCount();
    const uint32_t removes = CBTree::GetRemoveCount();
    CBTree tree(CompareItems, sizeof(Item));
    for (uint64_t k = 0; k < 50; ++k)
        Insert(tree, k);
    for (uint64_t k = 0; k < 20; ++k)
        Remove(tree, k);
    EXPECT_EQ(CBTree::GetInsertCount() - inserts, 50u);
    EXPECT_EQ(CBTree::GetRemoveCount() - removes, 20u);
}

TEST(Btree, ClearEmptiesAndTheTreeStaysUsable) {
    // Two levels hold at most 16 + 17 * 16 = 288 items, so 500 force at least three and Clear has
    // inner nodes below the root to free.
    CBTree tree(CompareItems, sizeof(Item));
    for (uint64_t k = 0; k < 500; ++k)
        Insert(tree, k);
    tree.Clear();
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_TRUE(Descending(tree).empty());
    EXPECT_EQ(Find(tree, 3), nullptr);
    Insert(tree, 7);
    EXPECT_EQ(Descending(tree), (std::vector<uint64_t>{7}));
}

TEST(Btree, TheTreeKeepsItsOwnCopy) {
    CBTree tree(CompareItems, sizeof(Item));
    Item item = {5, 55};
    tree.Insert(&item);
    // Changed after the insert; a tree that kept the caller's pointer would now show 66.
    item.tag = 66;
    const Item* found = Find(tree, 5);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, &item);
    EXPECT_EQ(found->tag, 55u);
}

TEST(Btree, ChangesWhileAnIteratorLivesAreRefused) {
    CBTree tree(CompareItems, sizeof(Item));
    for (uint64_t k = 1; k <= 40; ++k)
        Insert(tree, k);
    CAssertCatcher catcher;
    {
        CBTree::CIterator it(tree);
        EXPECT_EQ(KeyOf(it.Next()), 40u);
        Insert(tree, 100);
        Remove(tree, 39);
        tree.Clear();
        // One assertion for each refused call. The rest of the walk then shows that none of them
        // took effect: 100 is missing, 39 is still there and the nodes were not freed.
        EXPECT_EQ(catcher.Count(), 3u);
        EXPECT_TRUE(catcher.Saw("!m_iterators"));
        std::vector<uint64_t> rest;
        while (const void* item = it.Next())
            rest.push_back(KeyOf(item));
        ASSERT_EQ(rest.size(), 39u);
        EXPECT_EQ(rest.front(), 39u);
        EXPECT_EQ(rest.back(), 1u);
    }
    // The iterator ended with the block, so the same insert now goes through without another
    // assertion.
    Insert(tree, 100);
    EXPECT_EQ(catcher.Count(), 3u);
    EXPECT_EQ(Descending(tree).front(), 100u);
}

TEST(Btree, OnlyBackwardIterationExists) {
    CBTree tree(CompareItems, sizeof(Item));
    for (uint64_t k = 1; k <= 3; ++k)
        Insert(tree, k);
    // Set up before the iterator, because the assertion comes from its constructor.
    CAssertCatcher catcher;
    CBTree::CIterator it(tree, true);
    EXPECT_TRUE(catcher.Saw("!m_forward"));
    EXPECT_EQ(KeyOf(it.Next()), 3u);
}

TEST(Btree, EmptyTreeFindsAndYieldsNothing) {
    CBTree tree(CompareItems, sizeof(Item));
    EXPECT_EQ(Find(tree, 1), nullptr);
    EXPECT_TRUE(Descending(tree).empty());
    // There is no root to search, so this returns before any comparison.
    Remove(tree, 1);
    EXPECT_TRUE(tree.IsEmpty());
}

}  // namespace
