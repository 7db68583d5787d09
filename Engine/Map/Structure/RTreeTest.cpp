#include "Engine/Map/Structure/RTree.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using RTreeTestPoint = bg::model::point<int, 3, bg::cs::cartesian>;
using RTreeTestBox = bg::model::box<RTreeTestPoint>;
using RTreeTestValue = std::pair<RTreeTestBox, uintptr_t>;
using RTreeTestReference = bgi::rtree<RTreeTestValue, bgi::quadratic<16>>;

const Vec3 s_rtreeWorldMin = {-64000.0f, -64000.0f, -25000.0f};
const Vec3 s_rtreeWorldMax = {64000.0f, 64000.0f, 25000.0f};

RTreeTestBox RTreeTestToBoost(const int16_t box[6]) {
    return {{box[0], box[2], box[4]}, {box[1], box[3], box[5]}};
}

// A random box of up to 2,000 units a side, partly outside the world box.
void RTreeTestRandomBox(const CRTree& tree, std::mt19937& random, int16_t out[6]) {
    std::uniform_real_distribution<float> position(-70000.0f, 70000.0f);
    std::uniform_real_distribution<float> size(0.0f, 2000.0f);
    const Vec3 min = {position(random), position(random), position(random) * 0.4f};
    const Vec3 max = {min.x + size(random), min.y + size(random), min.z + size(random)};
    tree.Quantize(min, max, out);
}

std::set<uintptr_t> RTreeTestResultValues(const CRTree& tree) {
    std::set<uintptr_t> values;
    for (const RTreeEntry* entry : tree.GetResults())
        values.insert(reinterpret_cast<uintptr_t>(entry->value));
    return values;
}

std::set<uintptr_t> RTreeTestReferenceQuery(const RTreeTestReference& reference, const int16_t box[6]) {
    std::vector<RTreeTestValue> found;
    reference.query(bgi::intersects(RTreeTestToBoost(box)), std::back_inserter(found));
    std::set<uintptr_t> values;
    for (const RTreeTestValue& value : found)
        values.insert(value.second);
    return values;
}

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
    for (const auto& c : cases) {
        int16_t box[6];
        m_tree.Quantize({c.value, c.value, 0.0f}, {c.value, 0.0f, c.value * 25000.0f / 64000.0f}, box);
        EXPECT_EQ(box[0], c.expected) << c.value;
        EXPECT_EQ(box[1], c.expected) << c.value;
        EXPECT_EQ(box[2], c.expected) << c.value;
        EXPECT_EQ(box[3], 0) << c.value;
        EXPECT_EQ(box[4], 0) << c.value;
    }
    int16_t box[6];
    m_tree.Quantize({0.0f, 0.0f, -25000.0f}, {0.0f, 0.0f, 25000.0f}, box);
    EXPECT_EQ(box[4], -32768);
    EXPECT_EQ(box[5], 32767);
}

TEST_F(RTreeTest, AFlatWorldAxisQuantizesToZero) {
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
TEST_F(RTreeTest, QueriesMatchBoostOverInsertsMovesAndRemovals) {
    std::mt19937 random(36);
    RTreeTestReference reference;
    std::vector<RTreeEntry*> entries;
    std::vector<RTreeTestValue> values;
    uintptr_t next = 1;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 150; ++i) {
            int16_t box[6];
            RTreeTestRandomBox(m_tree, random, box);
            entries.push_back(m_tree.Insert(box, reinterpret_cast<void*>(next)));
            values.push_back({RTreeTestToBoost(box), next});
            reference.insert(values.back());
            ++next;
        }
        for (int i = 0; i < 60 && !entries.empty(); ++i) {
            const size_t index = random() % entries.size();
            reference.remove(values[index]);
            if (random() % 2) {
                int16_t box[6];
                RTreeTestRandomBox(m_tree, random, box);
                m_tree.Update(entries[index], box);
                values[index].first = RTreeTestToBoost(box);
                reference.insert(values[index]);
                continue;
            }
            m_tree.Remove(entries[index]);
            entries[index] = entries.back();
            values[index] = values.back();
            entries.pop_back();
            values.pop_back();
        }
        for (int q = 0; q < 20; ++q) {
            int16_t box[6];
            RTreeTestRandomBox(m_tree, random, box);
            box[1] = int16_t(std::min(32767, box[1] + q * 400));
            m_tree.ResetResults();
            m_tree.Query(box, nullptr, nullptr);
            ASSERT_EQ(m_tree.GetResults().Count(), RTreeTestResultValues(m_tree).size());
            ASSERT_EQ(RTreeTestResultValues(m_tree), RTreeTestReferenceQuery(reference, box))
                << "round " << round << " query " << q;
        }
    }
    const int16_t world[6] = {-32768, 32767, -32768, 32767, -32768, 32767};
    m_tree.ResetResults();
    m_tree.Query(world, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), entries.size());
}

TEST_F(RTreeTest, RemovingEveryEntryLeavesAnEmptyTreeThatStillWorks) {
    std::mt19937 random(7);
    std::vector<RTreeEntry*> entries;
    for (uintptr_t i = 0; i < 500; ++i) {
        int16_t box[6];
        RTreeTestRandomBox(m_tree, random, box);
        entries.push_back(m_tree.Insert(box, reinterpret_cast<void*>(i)));
    }
    for (RTreeEntry* entry : entries)
        m_tree.Remove(entry);
    const int16_t world[6] = {-32768, 32767, -32768, 32767, -32768, 32767};
    m_tree.Query(world, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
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
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(RTreeTestResultValues(m_tree), (std::set<uintptr_t>{0}));
    m_tree.Query(query, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), 3u);
    m_tree.ResetResults();
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
}

TEST_F(RTreeTest, FreeEmptiesTheTreeAndTheResults) {
    const int16_t box[6] = {0, 1, 0, 1, 0, 1};
    m_tree.Insert(box, nullptr);
    m_tree.Query(box, nullptr, nullptr);
    m_tree.Free();
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
    m_tree.Query(box, nullptr, nullptr);
    EXPECT_EQ(m_tree.GetResults().Count(), 0u);
}
