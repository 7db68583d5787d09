/*
 * Checks the box tree from four sides: quantising world positions, queries compared with
 * Boost.Geometry's R-tree, emptying and reuse, and the filter with its result list. The fixture
 * initialises one tree over a fixed world, and tests insert quantised boxes whose value pointers
 * are plain integers, never dereferenced. Queries append to the tree's own result list, so a test
 * resets that list wherever leftovers would spoil the next check. Random tests use fixed seeds, so
 * a failure repeats on the same standard library.
 */
#include "Engine/Map/Structure/RTree.h"

#include "Tests/RTreeReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

const Vec3 s_rtreeWorldMin = {-64000.0f, -64000.0f, -25000.0f};
const Vec3 s_rtreeWorldMax = {64000.0f, 64000.0f, 25000.0f};

// A random box of up to 2,000 units a side, its corner within spread of the
// centre (past the world box for spreads above 64,000).
void RTreeTestRandomBox(const CRTree& tree, std::mt19937& random, float spread, int16_t out[6]) {
    std::uniform_real_distribution<float> position(-spread, spread);
    std::uniform_real_distribution<float> size(0.0f, 2000.0f);
    // The factor 0.4 fits z to the flatter world: 64,000 * 0.4 = 25,600, just past its half height
    // of 25,000. Sizes are never negative, so min stays at or below max on each axis.
    const Vec3 min = {position(random), position(random), position(random) * 0.4f};
    const Vec3 max = {min.x + size(random), min.y + size(random), min.z + size(random)};
    tree.Quantize(min, max, out);
}

// Half the moves are a new random box, half a nudge of up to 8 quantised
// units per axis.
void RTreeTestMoveBox(const CRTree& tree, std::mt19937& random, float spread, const int16_t from[6],
                      int16_t out[6]) {
    if (random() % 2) {
        RTreeTestRandomBox(tree, random, spread, out);
        return;
    }
    for (unsigned axis = 0; axis < 6; axis += 2) {
        // One delta from -8 to 8 serves both ends of the axis, so the box keeps its size unless an
        // end is clamped.
        const int delta = int(random() % 17) - 8;
        const int low = std::clamp(from[axis] + delta, -32768, 32767);
        out[axis] = int16_t(low);
        // Clamping from low upwards keeps max from falling below min. With 32765..32767 and a
        // delta of 8, both ends become 32767.
        out[axis + 1] = int16_t(std::clamp(from[axis + 1] + delta, low, 32767));
    }
}

// A set drops order and duplicates, so traversal order does not matter to comparisons; a caller
// that cares about duplicates must also compare Count().
std::set<uintptr_t> RTreeTestResultValues(const CRTree& tree) {
    std::set<uintptr_t> values;
    for (const RTreeEntry* entry : tree.GetResults())
        values.insert(reinterpret_cast<uintptr_t>(entry->value));
    return values;
}

std::set<uintptr_t> RTreeTestReferenceQuery(const RTreeReference& reference, const int16_t box[6]) {
    std::vector<RTreeReferenceValue> found;
    reference.query(boost::geometry::index::intersects(RTreeReferenceToBoost(box)), std::back_inserter(found));
    std::set<uintptr_t> values;
    for (const RTreeReferenceValue& value : found)
        values.insert(value.second);
    return values;
}

// Counts its calls through data, which lets a test see how many entries reached the filter as well
// as which ones it accepted.
int RTreeTestEvenOnly(void* data, const RTreeEntry* entry) {
    ++*static_cast<int*>(data);
    return reinterpret_cast<uintptr_t>(entry->value) % 2 == 0;
}

class RTreeTest : public ::testing::Test {
protected:
    void SetUp() override { m_tree.Init(s_rtreeWorldMin, s_rtreeWorldMax); }

    CRTree m_tree;
};

}  // namespace

TEST_F(RTreeTest, QuantizeClampsToTheWorldAndFloorsFromTheCentre) {
    const struct {
        float value;
        int16_t expected;
    } cases[] = {
        {-64000.0f, -32768}, {64000.0f, 32767}, {0.0f, 0},     {-100000.0f, -32768},
        {100000.0f, 32767},  {1.0f, 0},         {-1.0f, -1},   {32000.0f, 16383},
        {NAN, -32768},       {INFINITY, 32767}, {-INFINITY, -32768},
    };
    // The value goes into x min, x max and y min, while y max and z min are given 0, so a swapped
    // slot in the output order shows up. The case -1 expects -1 where truncation would give 0.
    for (const auto& c : cases) {
        int16_t box[6];
        m_tree.Quantize({c.value, c.value, 0.0f}, {c.value, 0.0f, c.value * 25000.0f / 64000.0f}, box);
        EXPECT_EQ(box[0], c.expected) << c.value;
        EXPECT_EQ(box[1], c.expected) << c.value;
        EXPECT_EQ(box[2], c.expected) << c.value;
        EXPECT_EQ(box[3], 0) << c.value;
        EXPECT_EQ(box[4], 0) << c.value;
    }
    // The z axis has its own scale: 25,000 reaches the same end of the range here as 64,000 does
    // on x and y.
    int16_t box[6];
    m_tree.Quantize({0.0f, 0.0f, -25000.0f}, {0.0f, 0.0f, 25000.0f}, box);
    EXPECT_EQ(box[4], -32768);
    EXPECT_EQ(box[5], 32767);
}

TEST_F(RTreeTest, AFlatWorldAxisQuantizesToZero) {
    // Replaces the fixture's world with one that has no extent in x and z. Every position on those
    // axes must give 0, inside the world or not, while y still spans the full range.
    m_tree.Init({0.0f, -10.0f, 5.0f}, {0.0f, 10.0f, 5.0f});
    int16_t box[6];
    m_tree.Quantize({-3.0f, -10.0f, 1.0f}, {3.0f, 10.0f, 9.0f}, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], -32768);
    EXPECT_EQ(box[3], 32767);
    EXPECT_EQ(box[4], 0);
    EXPECT_EQ(box[5], 0);
}

// Inserts, moves and removals against Boost.Geometry's R-tree; every query
// finds the same set of entries.
// Over the whole world and beyond it, and crowded in a small area.
class RTreeSpreadTest : public RTreeTest, public ::testing::WithParamInterface<float> {};

TEST_P(RTreeSpreadTest, QueriesMatchBoostOverInsertsMovesAndRemovals) {
    const float spread = GetParam();
    std::mt19937 random(36);
    RTreeReference reference;
    std::vector<RTreeEntry*> entries;
    std::vector<RTreeReferenceValue> values;
    // Each value is used once, so equal sets mean equal entries, and a box and value pair names a
    // single record in the reference.
    uintptr_t next = 1;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 150; ++i) {
            int16_t box[6];
            RTreeTestRandomBox(m_tree, random, spread, box);
            entries.push_back(m_tree.Insert(box, reinterpret_cast<void*>(next)));
            values.push_back({RTreeReferenceToBoost(box), next});
            reference.insert(values.back());
            ++next;
        }
        for (int i = 0; i < 60 && !entries.empty(); ++i) {
            const size_t index = random() % entries.size();
            // The reference finds a record by box and value together, so the old pair must go
            // before values[index] takes the new box. Both branches below need this removal; a
            // move inserts the pair again.
            reference.remove(values[index]);
            if (random() % 3) {
                int16_t box[6];
                RTreeTestMoveBox(m_tree, random, spread, entries[index]->box, box);
                // The entry pointer stays in entries after the move, so this test also relies on
                // Update keeping the entry at its address.
                m_tree.Update(entries[index], box);
                values[index].first = RTreeReferenceToBoost(box);
                reference.insert(values[index]);
                continue;
            }
            m_tree.Remove(entries[index]);
            // Fills the gap with the last element in both vectors alike, since an index must name
            // the same entry in each. If the gap is the last element, it is copied onto itself and
            // popped.
            entries[index] = entries.back();
            values[index] = values.back();
            entries.pop_back();
            values.pop_back();
        }
        // Every node's box holds its entries: each entry's own box finds it.
        for (const RTreeEntry* entry : entries) {
            m_tree.ResetResults();
            m_tree.Query(entry->box, nullptr, nullptr);
            ASSERT_EQ(RTreeTestResultValues(m_tree).count(reinterpret_cast<uintptr_t>(entry->value)), 1u);
        }
        for (int q = 0; q < 20; ++q) {
            int16_t box[6];
            RTreeTestRandomBox(m_tree, random, spread, box);
            // Later queries grow wider in x, by up to 19 * 400 = 7,600 units. The sum is an int,
            // so it is clamped before it is narrowed to 16 bits.
            box[1] = int16_t(std::min(32767, box[1] + q * 400));
            m_tree.ResetResults();
            m_tree.Query(box, nullptr, nullptr);
            // The set comparison below would hide an entry reported twice; the raw count exposes
            // it.
            ASSERT_EQ(m_tree.GetResults().Count(), RTreeTestResultValues(m_tree).size());
            ASSERT_EQ(RTreeTestResultValues(m_tree), RTreeTestReferenceQuery(reference, box))
                << "round " << round << " query " << q;
        }
    }
    // Covers the whole 16-bit range, so it meets every possible box and the count must equal the
    // number of live entries.
    const int16_t world[6] = {-32768, 32767, -32768, 32767, -32768, 32767};
    m_tree.ResetResults();
    m_tree.Query(world, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), entries.size());
}

// A spread of 70,000 puts some corners outside the world, where boxes are clamped to its edge;
// 16,000 packs the same number of boxes closely, so they overlap far more.
INSTANTIATE_TEST_SUITE_P(Spreads, RTreeSpreadTest, ::testing::Values(70000.0f, 16000.0f));

TEST_F(RTreeTest, RemovingEveryEntryLeavesAnEmptyTreeThatStillWorks) {
    std::mt19937 random(7);
    std::vector<RTreeEntry*> entries;
    for (uintptr_t i = 0; i < 500; ++i) {
        int16_t box[6];
        RTreeTestRandomBox(m_tree, random, 70000.0f, box);
        entries.push_back(m_tree.Insert(box, reinterpret_cast<void*>(i)));
    }
    for (RTreeEntry* entry : entries)
        m_tree.Remove(entry);
    const int16_t world[6] = {-32768, 32767, -32768, 32767, -32768, 32767};
    m_tree.Query(world, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
    // A box of no size at the centre, with a null value, must still be stored and found. The
    // earlier query found nothing, so no reset is needed for the count to be 1.
    const int16_t box[6] = {0, 0, 0, 0, 0, 0};
    m_tree.Insert(box, nullptr);
    m_tree.Query(world, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), 1u);
}

TEST_F(RTreeTest, TheFilterChoosesAndResultsAppendUntilReset) {
    for (uintptr_t i = 0; i < 20; ++i) {
        const int16_t box[6] = {int16_t(i * 10), int16_t(i * 10 + 5), 0, 1, 0, 1};
        m_tree.Insert(box, reinterpret_cast<void*>(i));
    }
    // Touching boxes overlap: 5..15 meets the boxes 0..5 and 10..15.
    const int16_t query[6] = {5, 15, 1, 1, 1, 5};
    int calls = 0;
    m_tree.Query(query, RTreeTestEvenOnly, &calls);
    // Only the boxes of values 0 and 1 overlap the query, so the filter runs twice, not 20 times;
    // it then rejects 1 as odd.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(RTreeTestResultValues(m_tree), (std::set<uintptr_t>{0}));
    m_tree.Query(query, nullptr, nullptr);
    // The one accepted entry is still listed, and the unfiltered query appends two more: 1 + 2 =
    // 3.
    EXPECT_EQ(m_tree.GetResults().Count(), 3u);
    m_tree.ResetResults();
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
}

TEST_F(RTreeTest, FreeEmptiesTheTreeAndTheResults) {
    const int16_t box[6] = {0, 1, 0, 1, 0, 1};
    m_tree.Insert(box, nullptr);
    m_tree.Query(box, nullptr, nullptr);
    // The result list points at an entry that Free releases, so it has to be emptied along with
    // the tree. The query after it runs without a new Init and must find nothing.
    m_tree.Free();
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
    m_tree.Query(box, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
}
