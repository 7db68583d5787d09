/*
 * Exercises CBoxTree through its public calls and by walking its nodes from GetRoot. The tests
 * build known or seeded random boxes, pass them to Insert, Move and Remove, and read keys back
 * with Query. After changes to the tree, BoxTreeTestCheck recomputes counts, boxes and links from
 * the leaves up and compares them with what the nodes store. A longer randomised run keeps a
 * Boost.Geometry R-tree in step with the tree and compares the query answers. Handles stay usable
 * only until Remove or Clear, so the tests drop them there.
 */
#include "Engine/Map/Structure/BoxTree.h"

#include "Tests/AssertCatcher.h"
#include "Tests/RTreeReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// The z side is shorter than x and y, so one quantised unit is about 1.95 world units on x and y
// (128,000 / 65,536) but about 0.76 on z.
const Vec3 s_boxTreeWorldMin = {-64000.0f, -64000.0f, -25000.0f};
const Vec3 s_boxTreeWorldMax = {64000.0f, 64000.0f, 25000.0f};
// Spans the full 16-bit range on every axis, so a query with it meets any box whose minima do not
// exceed its maxima.
const BoxTreeBox s_boxTreeWorld = {{-32768, 32767, -32768, 32767, -32768, 32767}};

// The sums are made in int and cast back, so the caller keeps corner + size at or below 32767. A
// size of 0 gives a box that is a single point.
BoxTreeBox BoxTreeTestCube(int16_t x, int16_t y, int16_t z, int16_t size) {
    return {{x, int16_t(x + size), y, int16_t(y + size), z, int16_t(z + size)}};
}

// A random box of up to 2,000 units a side, its corner within spread of the
// centre (past the world box for spreads above 64,000).
BoxTreeBox BoxTreeTestRandomBox(const CBoxTree& tree, std::mt19937& random, float spread) {
    std::uniform_real_distribution<float> position(-spread, spread);
    std::uniform_real_distribution<float> size(0.0f, 2000.0f);
    // The factor 0.4 fits z to the flatter world: a spread of 64,000 gives z up to 25,600, just
    // past the 25,000 edge. Braces fix the order of the draws as x, y, z.
    const Vec3 min = {position(random), position(random), position(random) * 0.4f};
    const Vec3 max = {min.x + size(random), min.y + size(random), min.z + size(random)};
    return tree.QuantizeMinMax(min, max);
}

// Half the moves are a new random box, half a nudge of up to 8 quantised
// units per axis.
BoxTreeBox BoxTreeTestMoveBox(const CBoxTree& tree, std::mt19937& random, float spread, const BoxTreeBox& from) {
    if (random() % 2)
        return BoxTreeTestRandomBox(tree, random, spread);
    BoxTreeBox out;
    for (unsigned axis = 0; axis < 6; axis += 2) {
        // The remainder 0..16 less 8 gives -8..8. Both sides of an axis take the same delta, so
        // the box keeps its size unless it is clamped.
        const int delta = int(random() % 17) - 8;
        const int low = std::clamp(from.v[axis] + delta, -32768, 32767);
        out.v[axis] = int16_t(low);
        // The lower limit is the new minimum, so the box never turns inside out. A side of
        // -32768..-32766 nudged by -8 gives low = -32768, and the high side, -32774 before the
        // clamp, ends at -32768 too.
        out.v[axis + 1] = int16_t(std::clamp(from.v[axis + 1] + delta, low, 32767));
    }
    return out;
}

// Query appends, so the results are emptied first. A multiset ignores the order of visits but
// still shows a key that was reported twice, which a set would hide.
std::multiset<uintptr_t> BoxTreeTestQuery(CBoxTree& tree, const BoxTreeBox& box) {
    tree.ResetResults();
    tree.Query(box, nullptr, nullptr);
    return {tree.GetResults().begin(), tree.GetResults().end()};
}

std::multiset<uintptr_t> BoxTreeTestReferenceQuery(const RTreeReference& reference, const BoxTreeBox& box) {
    std::vector<RTreeReferenceValue> found;
    // Boost's intersects counts shared boundaries as the tree does, so both sides agree on boxes
    // that only touch.
    reference.query(boost::geometry::index::intersects(RTreeReferenceToBoost(box.v)), std::back_inserter(found));
    std::multiset<uintptr_t> keys;
    for (const RTreeReferenceValue& value : found)
        keys.insert(value.second);
    return keys;
}

BoxTreeBox BoxTreeTestUnion(const BoxTreeBox& a, const BoxTreeBox& b) {
    return {{std::min(a.v[0], b.v[0]), std::max(a.v[1], b.v[1]), std::min(a.v[2], b.v[2]),
             std::max(a.v[3], b.v[3]), std::min(a.v[4], b.v[4]), std::max(a.v[5], b.v[5])}};
}

// Checks a node's count, box and parent links below it; gathers each
// entry's handle with the leaf that holds it. Answers the node's depth.
unsigned BoxTreeTestCheckNode(const BoxTreeNode* node, std::map<const BoxTreeHandle*, const BoxTreeNode*>* leaves) {
    // The empty box is the neutral start of the union: its minima are the largest values and its
    // maxima the smallest. A leaf without entries must therefore store exactly this box.
    BoxTreeBox box = BOX_TREE_EMPTY_BOX;
    unsigned used = 0;
    unsigned depth = 0;
    for (unsigned i = 0; i < BOX_TREE_SLOTS; ++i) {
        // Entries and children share a union, so isLeaf has to be tested before either is read.
        // All ten slots are scanned because the used ones need not be contiguous.
        if (node->isLeaf && node->entry[i].key) {
            ++used;
            box = BoxTreeTestUnion(box, node->entry[i].box);
            EXPECT_EQ(node->entry[i].handle->key, node->entry[i].key);
            // emplace answers false for a handle already gathered, so one handle held by two slots
            // fails here.
            EXPECT_TRUE(leaves->emplace(node->entry[i].handle, node).second);
        } else if (!node->isLeaf && node->child[i]) {
            ++used;
            box = BoxTreeTestUnion(box, node->child[i]->box);
            EXPECT_EQ(node->child[i]->parent, node);
            depth = std::max(depth, BoxTreeTestCheckNode(node->child[i], leaves));
        }
    }
    EXPECT_EQ(node->count, used);
    // The box must equal the union, not merely contain it, so a box left too large after a removal
    // or a move fails as well.
    EXPECT_EQ(node->box, box);
    // A leaf counts as depth 1, an inner node as one more than its deepest child.
    return depth + 1;
}

// Every node consistent and every handle naming the leaf that holds it.
unsigned BoxTreeTestCheck(const CBoxTree& tree) {
    std::map<const BoxTreeHandle*, const BoxTreeNode*> leaves;
    EXPECT_EQ(tree.GetRoot()->parent, nullptr);
    const unsigned depth = BoxTreeTestCheckNode(tree.GetRoot(), &leaves);
    // Compared after the walk, when the map names the leaf in which each handle was really found.
    for (const auto& [handle, leaf] : leaves)
        EXPECT_EQ(handle->leaf, leaf);
    return depth;
}

// The user pointer must be an int; it counts the calls, so a test can tell which items reached the
// filter apart from those it accepted.
int BoxTreeTestEvenOnly(void* user, uintptr_t key) {
    ++*static_cast<int*>(user);
    return key % 2 == 0;
}

int BoxTreeTestRejectAll(void* user, uintptr_t) {
    ++*static_cast<int*>(user);
    return 0;
}

class BoxTreeTest : public ::testing::Test {
protected:
    CBoxTree m_tree{s_boxTreeWorldMin, s_boxTreeWorldMax};
};

}  // namespace

TEST_F(BoxTreeTest, QuantizeClampsToTheWorldAndFloorsFromTheCentre) {
    const struct {
        float value;
        int16_t expected;
    } cases[] = {
        {-64000.0f, -32768}, {64000.0f, 32767}, {0.0f, 0},     {-100000.0f, -32768},
        {100000.0f, 32767},  {1.0f, 0},         {-1.0f, -1},   {32000.0f, 16383},
        {NAN, -32768},       {INFINITY, 32767}, {-INFINITY, -32768},
    };
    for (const auto& c : cases) {
        // One value goes into four of the six places, so a mixed-up axis or side shows. The
        // maximum z is scaled to the world's height: 32,000 becomes 12,500, half of 25,000, and so
        // quantises to 16383 like x. Some boxes have a minimum above their maximum, for example y
        // 32767..0; the sides are expected back unswapped.
        const BoxTreeBox box = m_tree.QuantizeMinMax({c.value, c.value, 0.0f}, {c.value, 0.0f, c.value * 25000.0f / 64000.0f});
        EXPECT_EQ(box.v[0], c.expected) << c.value;
        EXPECT_EQ(box.v[1], c.expected) << c.value;
        EXPECT_EQ(box.v[2], c.expected) << c.value;
        EXPECT_EQ(box.v[3], 0) << c.value;
        EXPECT_EQ(box.v[4], 0) << c.value;
        EXPECT_EQ(box.v[5], c.expected) << c.value;
    }
}

TEST_F(BoxTreeTest, QuantizeBoundsTakesMinimaThenMaxima) {
    const float bounds[6] = {-64000.0f, 0.0f, -25000.0f, 32000.0f, 64000.0f, 25000.0f};
    EXPECT_EQ(m_tree.QuantizeBounds(bounds), (BoxTreeBox{{-32768, 16383, 0, 32767, -32768, 32767}}));
    EXPECT_EQ(m_tree.QuantizeBounds(bounds), m_tree.QuantizeMinMax({-64000.0f, 0.0f, -25000.0f}, {32000.0f, 64000.0f, 25000.0f}));
}

// Past the world's inner side a value would not fit 16 bits: it saturates
// instead of wrapping round to the world's other side.
TEST_F(BoxTreeTest, ABoxWhollyOutsideTheWorldStaysOnItsSide) {
    // Unclamped, 70,000 would be about 35,840 units, which wraps to about -29,696 in 16 bits.
    // Clamped, both x sides end at 32767 and the box lies flat on the world's face.
    const BoxTreeBox box = m_tree.QuantizeMinMax({70000.0f, -90000.0f, 0.0f}, {80000.0f, -80000.0f, 0.0f});
    EXPECT_EQ(box, (BoxTreeBox{{32767, 32767, -32768, -32768, 0, 0}}));
}

TEST(BoxTreeWorldTest, AFlatWorldAxisQuantizesToZero) {
    // The x and z axes have no extent, so there is no length to scale by; every value on them is
    // expected to be 0, even those outside the world.
    CBoxTree tree({0.0f, -10.0f, 5.0f}, {0.0f, 10.0f, 5.0f});
    EXPECT_EQ(tree.QuantizeMinMax({-3.0f, -10.0f, 1.0f}, {3.0f, 10.0f, 9.0f}),
              (BoxTreeBox{{0, 0, -32768, 32767, 0, 0}}));
}

TEST_F(BoxTreeTest, TenItemsKeepOneLeafAndTheEleventhSplitsIt) {
    for (uintptr_t key = 1; key <= 10; ++key)
        m_tree.Insert(BoxTreeTestCube(int16_t(key * 100), 0, 0, 10), key);
    const BoxTreeNode* root = m_tree.GetRoot();
    EXPECT_EQ(root->isLeaf, 1u);
    EXPECT_EQ(root->count, 10u);
    EXPECT_EQ(root->box, (BoxTreeBox{{100, 1010, 0, 10, 0, 10}}));
    m_tree.Insert(BoxTreeTestCube(1100, 0, 0, 10), 11);
    // Fetched again because the split puts a new inner node in the place of the old root leaf.
    root = m_tree.GetRoot();
    // These asserts stop the test before it reads child pointers from a node that is still a leaf
    // or has an empty slot.
    ASSERT_EQ(root->isLeaf, 0u);
    ASSERT_EQ(root->count, 2u);
    ASSERT_TRUE(root->child[0] && root->child[1]);
    EXPECT_EQ(root->child[0]->isLeaf, 1u);
    EXPECT_EQ(root->child[1]->isLeaf, 1u);
    // A set, as either child may be the larger one. Of eleven entries a leaf takes at most six,
    // which leaves at least five for the other. With five low boxes the leaves span x 100..510 and
    // 600..1110.
    const std::set<unsigned> counts = {root->child[0]->count, root->child[1]->count};
    EXPECT_EQ(counts, (std::set<unsigned>{5, 6}));
    // Split along x: the low boxes and the high boxes each in one leaf.
    EXPECT_LT(std::min(root->child[0]->box.v[1], root->child[1]->box.v[1]),
              std::max(root->child[0]->box.v[0], root->child[1]->box.v[0]));
    BoxTreeTestCheck(m_tree);
    EXPECT_EQ(BoxTreeTestQuery(m_tree, s_boxTreeWorld).size(), 11u);
}

// Inner nodes never split: a leaf under a full node becomes a new inner
// node with the two new leaves in the full node's slot.
TEST_F(BoxTreeTest, ALeafUnderAFullNodeSplitsIntoANewInnerNode) {
    std::mt19937 random(3);
    uintptr_t key = 1;
    // A full root leaf also has a count of ten, so the loop has to ask for an inner root as well.
    while (m_tree.GetRoot()->isLeaf || m_tree.GetRoot()->count < BOX_TREE_SLOTS)
        m_tree.Insert(BoxTreeTestRandomBox(m_tree, random, 60000.0f), key++);
    for (unsigned i = 0; i < BOX_TREE_SLOTS; ++i)
        ASSERT_EQ(m_tree.GetRoot()->child[i]->isLeaf, 1u);
    // The next box goes to one of the full root's leaves; fill it up.
    const BoxTreeBox box = m_tree.GetRoot()->child[0]->box;
    // The child is read anew each time, since the split replaces it in the root's slot. If it held
    // six entries, four inserts would fill it and the fifth would split it.
    while (m_tree.GetRoot()->child[0]->isLeaf)
        m_tree.Insert(box, key++);
    const BoxTreeNode* root = m_tree.GetRoot();
    EXPECT_EQ(root->count, BOX_TREE_SLOTS);
    const BoxTreeNode* inner = root->child[0];
    EXPECT_EQ(inner->count, 2u);
    EXPECT_EQ(inner->child[0]->isLeaf, 1u);
    EXPECT_EQ(inner->child[1]->isLeaf, 1u);
    EXPECT_EQ(inner->child[0]->count + inner->child[1]->count, BOX_TREE_SLOTS + 1);
    // Root, new inner node and its leaves: three levels.
    EXPECT_EQ(BoxTreeTestCheck(m_tree), 3u);
}

TEST_F(BoxTreeTest, RemovingEveryItemLeavesOneEmptyLeafThatStillWorks) {
    std::mt19937 random(7);
    std::vector<BoxTreeHandle*> handles;
    for (uintptr_t key = 1; key <= 500; ++key)
        handles.push_back(m_tree.Insert(BoxTreeTestRandomBox(m_tree, random, 70000.0f), key));
    // Removal in an order unrelated to insertion empties leaves at scattered places in the tree.
    std::shuffle(handles.begin(), handles.end(), random);
    for (BoxTreeHandle* handle : handles)
        m_tree.Remove(handle);
    const BoxTreeNode* root = m_tree.GetRoot();
    EXPECT_EQ(root->isLeaf, 1u);
    EXPECT_EQ(root->count, 0u);
    EXPECT_EQ(root->box, BOX_TREE_EMPTY_BOX);
    EXPECT_TRUE(BoxTreeTestQuery(m_tree, s_boxTreeWorld).empty());
    // A box without extent is still found, because touching counts.
    m_tree.Insert(BoxTreeTestCube(0, 0, 0, 0), 9);
    EXPECT_EQ(BoxTreeTestQuery(m_tree, s_boxTreeWorld), (std::multiset<uintptr_t>{9}));
}

TEST_F(BoxTreeTest, BoxesThatTouchAlongAFaceOrEdgeMeet) {
    m_tree.Insert(BoxTreeTestCube(0, 0, 0, 10), 1);
    // The misses lie one unit away: 11 against the maximum 10, and y -6..-1 against the minimum 0.
    // The last case has minima above its maxima and meets nothing.
    const struct {
        BoxTreeBox query;
        bool found;
    } cases[] = {
        {BoxTreeTestCube(10, 0, 0, 5), true},     // face at x = 10
        {BoxTreeTestCube(-5, 0, 0, 5), true},     // face at x = 0
        {BoxTreeTestCube(10, 10, 10, 5), true},   // corner
        {BoxTreeTestCube(11, 0, 0, 5), false},
        {BoxTreeTestCube(0, -6, 0, 5), false},
        {BoxTreeTestCube(0, 0, 11, 5), false},
        {BOX_TREE_EMPTY_BOX, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxTreeTestQuery(m_tree, c.query).size(), c.found ? 1u : 0u) << c.query.v[0] << " " << c.query.v[2];
}

TEST_F(BoxTreeTest, AnItemIsReinsertedAfterItsInPlaceMoves) {
    // Two crowds far apart: the eleventh item splits the root leaf into a
    // leaf for each.
    for (uintptr_t key = 1; key <= 11; ++key) {
        const int16_t x = key <= 5 ? -20000 : 20000;
        // The key is unsigned, so a negative x wraps in the sum and the cast brings it back: key 1
        // gives -19980. The crowds span x -19980..-19890 and 20120..20230.
        m_tree.Insert(BoxTreeTestCube(int16_t(x + key * 20), 0, 0, 10), key);
    }
    BoxTreeHandle* handle = m_tree.Insert(BoxTreeTestCube(-20000, 0, 0, 10), 77);
    const BoxTreeNode* start = handle->leaf;
    // Saved before the loop, because Move counts the handle's own value down.
    const int32_t moves = handle->countdown;
    EXPECT_GE(moves, 15);
    EXPECT_LE(moves, 30);
    const BoxTreeBox far = BoxTreeTestCube(20005, 0, 0, 10);
    for (int32_t i = 0; i < moves; ++i) {
        m_tree.Move(handle, far);
        EXPECT_EQ(handle->leaf, start);
    }
    EXPECT_EQ(handle->countdown, 0);
    BoxTreeTestCheck(m_tree);
    // In place, the old leaf stretched over both crowds.
    EXPECT_LE(start->box.v[0], -19980);
    // Key 1 still holds the low side at -19980 while the moved box reaches 20015, so the leaf
    // covers the gap between the crowds.
    EXPECT_GE(start->box.v[1], 20005);
    // With the countdown at 0 this move takes the item out and inserts it again. It lands with the
    // crowd near 20120, under the same handle and with a fresh countdown.
    m_tree.Move(handle, far);
    EXPECT_NE(handle->leaf, start);
    EXPECT_EQ(handle->key, 77u);
    EXPECT_GE(handle->countdown, 15);
    EXPECT_LE(handle->countdown, 30);
    // A leaf with a low side of 0 or more holds none of the left crowd.
    EXPECT_GE(handle->leaf->box.v[0], 0);
    BoxTreeTestCheck(m_tree);
    EXPECT_EQ(BoxTreeTestQuery(m_tree, far).count(77), 1u);
    EXPECT_EQ(BoxTreeTestQuery(m_tree, BoxTreeTestCube(-20000, 0, 0, 10)).count(77), 0u);
}

TEST_F(BoxTreeTest, TheFilterChoosesAndResultsAppendUntilReset) {
    for (uintptr_t key = 1; key <= 40; ++key)
        m_tree.Insert(BoxTreeTestCube(int16_t(key * 10), 0, 0, 5), key);
    // 15..25 meets the boxes 10..15, 20..25 (keys 1 and 2).
    const BoxTreeBox query = {{15, 25, 1, 1, 1, 5}};
    int calls = 0;
    m_tree.Query(query, BoxTreeTestEvenOnly, &calls);
    // Key 3 starts at x = 30, so only two items touch the query. The filter sees both and accepts
    // key 2.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(std::vector<uintptr_t>(m_tree.GetResults().begin(), m_tree.GetResults().end()), std::vector<uintptr_t>{2});
    m_tree.Query(query, nullptr, nullptr);
    // One key from the filtered query plus two from this one.
    EXPECT_EQ(m_tree.GetResults().Count(), 3u);
    m_tree.ResetResults();
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
    // Rejecting everything still visits every touching item.
    calls = 0;
    m_tree.Query(s_boxTreeWorld, BoxTreeTestRejectAll, &calls);
    EXPECT_EQ(calls, 40);
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
}

// Inserts, moves and removals against Boost.Geometry's R-tree; every query
// finds the same keys. Over the whole world and beyond it, and crowded in a
// small area.
class BoxTreeSpreadTest : public BoxTreeTest, public ::testing::WithParamInterface<float> {};

TEST_P(BoxTreeSpreadTest, QueriesMatchBoostOverInsertsMovesAndRemovals) {
    const float spread = GetParam();
    std::mt19937 random(36);
    RTreeReference reference;
    // handles, values and boxes are parallel: one index names the same item in all three, so every
    // change has to be made to each of them.
    std::vector<BoxTreeHandle*> handles;
    std::vector<RTreeReferenceValue> values;
    std::vector<BoxTreeBox> boxes;
    // Keys start at 1, as 0 is refused, and are not reused, so a stale entry cannot pass for a
    // newer item.
    uintptr_t next = 1;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 150; ++i) {
            boxes.push_back(BoxTreeTestRandomBox(m_tree, random, spread));
            handles.push_back(m_tree.Insert(boxes.back(), next));
            values.push_back({RTreeReferenceToBoost(boxes.back().v), next});
            reference.insert(values.back());
            ++next;
        }
        for (int i = 0; i < 300 && !handles.empty(); ++i) {
            const size_t index = random() % handles.size();
            // The reference finds a value by box and key together, so the old value must go before
            // its box is changed.
            reference.remove(values[index]);
            // Five of six steps are moves. A round adds 150 items and removes about 50, so the
            // tree keeps growing.
            if (random() % 6) {
                boxes[index] = BoxTreeTestMoveBox(m_tree, random, spread, boxes[index]);
                m_tree.Move(handles[index], boxes[index]);
                values[index].first = RTreeReferenceToBoost(boxes[index].v);
                reference.insert(values[index]);
                continue;
            }
            m_tree.Remove(handles[index]);
            // The last item fills the gap in all three arrays, which also overwrites the handle
            // that Remove has just freed.
            handles[index] = handles.back();
            values[index] = values.back();
            boxes[index] = boxes.back();
            handles.pop_back();
            values.pop_back();
            boxes.pop_back();
        }
        BoxTreeTestCheck(m_tree);
        for (size_t i = 0; i < handles.size(); ++i)
            ASSERT_EQ(BoxTreeTestQuery(m_tree, boxes[i]).count(handles[i]->key), 1u);
        for (int q = 0; q < 20; ++q) {
            BoxTreeBox box = BoxTreeTestRandomBox(m_tree, random, spread);
            // Widens the query along x by up to 7,600 units. The sum is an int and is capped
            // before the cast, so it cannot wrap to a negative maximum.
            box.v[1] = int16_t(std::min(32767, box.v[1] + q * 400));
            ASSERT_EQ(BoxTreeTestQuery(m_tree, box), BoxTreeTestReferenceQuery(reference, box))
                << "round " << round << " query " << q;
        }
    }
    // Clamping puts even boxes from outside the world on its faces, so the whole-world query finds
    // every item left.
    EXPECT_EQ(BoxTreeTestQuery(m_tree, s_boxTreeWorld).size(), handles.size());
}

// The first spread passes the world's edge at 64,000; the second keeps the corners within a
// quarter of its width, where many more boxes overlap.
INSTANTIATE_TEST_SUITE_P(Spreads, BoxTreeSpreadTest, ::testing::Values(70000.0f, 16000.0f));

// Inner nodes never split, so items that arrive in order along an axis
// deepen the tree at its end, and a query holds more pending nodes than a
// fixed stack of about a hundred would.
TEST_F(BoxTreeTest, TheQueryStackGrowsWithADeepTree) {
    const uintptr_t count = 3000;
    // The last corner is -30000 + 3000 x 20 = 30000, so the whole row fits 16 bits, with gaps of
    // 16 units between boxes.
    for (uintptr_t key = 1; key <= count; ++key)
        m_tree.Insert(BoxTreeTestCube(int16_t(-30000 + int(key) * 20), 0, 0, 4), key);
    // Four full levels of ten would have room for 10,000 items, so more than 20 levels for 3,000
    // shows how lopsided the tree is.
    EXPECT_GT(BoxTreeTestCheck(m_tree), 20u);
    EXPECT_EQ(BoxTreeTestQuery(m_tree, s_boxTreeWorld).size(), count);
    // Read after the whole-world query, which is what drives the stack this deep.
    EXPECT_GT(CBoxTree::GetMaxQueryDepth(), 128u);
}

TEST_F(BoxTreeTest, AKeyOfZeroIsRefused) {
    // Has to exist before the refused calls, so that it records their asserts. Insert, Move and
    // Remove raise one each, which makes the three counted below.
    CAssertCatcher asserts;
    EXPECT_EQ(m_tree.Insert(BoxTreeTestCube(0, 0, 0, 1), 0), nullptr);
    EXPECT_TRUE(asserts.Saw("key != 0"));
    EXPECT_EQ(m_tree.GetRoot()->count, 0u);
    m_tree.Move(nullptr, BoxTreeTestCube(0, 0, 0, 1));
    m_tree.Remove(nullptr);
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_TRUE(BoxTreeTestQuery(m_tree, s_boxTreeWorld).empty());
}

// Removal finds the entry by its handle, so items that share a key stay
// apart.
TEST_F(BoxTreeTest, ItemsWithOneKeyAreRemovedThroughTheirOwnHandles) {
    BoxTreeHandle* first = m_tree.Insert(BoxTreeTestCube(0, 0, 0, 1), 5);
    BoxTreeHandle* second = m_tree.Insert(BoxTreeTestCube(100, 0, 0, 1), 5);
    // A search by key 5 could hit either item; the queries show that only the one at x = 100 is
    // gone.
    m_tree.Remove(second);
    EXPECT_EQ(BoxTreeTestQuery(m_tree, BoxTreeTestCube(0, 0, 0, 1)).size(), 1u);
    EXPECT_TRUE(BoxTreeTestQuery(m_tree, BoxTreeTestCube(100, 0, 0, 1)).empty());
    BoxTreeTestCheck(m_tree);
    m_tree.Remove(first);
    EXPECT_TRUE(BoxTreeTestQuery(m_tree, s_boxTreeWorld).empty());
}

TEST_F(BoxTreeTest, ClearLeavesANewEmptyRoot) {
    std::mt19937 random(5);
    for (uintptr_t key = 1; key <= 300; ++key)
        m_tree.Insert(BoxTreeTestRandomBox(m_tree, random, 60000.0f), key);
    m_tree.Clear();
    EXPECT_EQ(m_tree.GetRoot()->isLeaf, 1u);
    EXPECT_EQ(m_tree.GetRoot()->count, 0u);
    EXPECT_TRUE(BoxTreeTestQuery(m_tree, s_boxTreeWorld).empty());
    // Handles from before Clear are invalid, so the test takes a new one to show that the emptied
    // tree still inserts and moves.
    BoxTreeHandle* handle = m_tree.Insert(BoxTreeTestCube(0, 0, 0, 1), 3);
    m_tree.Move(handle, BoxTreeTestCube(50, 0, 0, 1));
    EXPECT_EQ(BoxTreeTestQuery(m_tree, s_boxTreeWorld), (std::multiset<uintptr_t>{3}));
}
