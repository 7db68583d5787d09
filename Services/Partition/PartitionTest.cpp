#include "Services/Partition/Partition.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

namespace {

struct PartitionTestItem {
    uint32_t id;
    PartitionRecord record;
};

// A grid of 4 x 3 cells of 100 units.
const PartitionRect s_partitionTestBounds = {0, 0, 400, 300};

class PartitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_partition.Init(MEM_ARENA_DEFAULT, 0);
        m_partition.SetItemLinkOffset(offsetof(PartitionTestItem, record));
        m_partition.Create(s_partitionTestBounds, 1, 100.0f);
    }

    // The items of a cell, in list order.
    std::vector<const PartitionTestItem*> CellItems(uint32_t x, uint32_t y) const {
        std::vector<const PartitionTestItem*> items;
        const TList<PartitionNode>& nodes = m_partition.GetCell(x, y)->nodes;
        for (const PartitionNode* node = nodes.Head(); node; node = nodes.Next(node))
            items.push_back(static_cast<const PartitionTestItem*>(node->item));
        return items;
    }

    // The item is in exactly the cells of its stored rectangle, once each,
    // and that rectangle is the one of rect.
    void ExpectCovers(const PartitionTestItem& item, const PartitionRect& rect) const {
        const PartitionCellRect cells = m_partition.GetCellRect(rect);
        EXPECT_EQ(item.record.rect, (PartitionByteRect{uint8_t(cells.x0), uint8_t(cells.y0), uint8_t(cells.x1),
                                                       uint8_t(cells.y1)}));
        unsigned nodes = 0;
        for (const PartitionNode* node = item.record.nodes.Head(); node; node = item.record.nodes.Next(node))
            ++nodes;
        EXPECT_EQ(nodes, (cells.x1 - cells.x0) * (cells.y1 - cells.y0));
        for (uint32_t y = 0; y < m_partition.GetDimY(); ++y) {
            for (uint32_t x = 0; x < m_partition.GetDimX(); ++x) {
                const bool inside = x >= cells.x0 && x < cells.x1 && y >= cells.y0 && y < cells.y1;
                unsigned count = 0;
                for (const PartitionTestItem* listed : CellItems(x, y))
                    count += listed == &item;
                EXPECT_EQ(count, inside ? 1u : 0u) << "cell " << x << ", " << y;
            }
        }
    }

    CPartition m_partition;
};

}  // namespace

TEST_F(PartitionTest, CreateLaysCellsRowByRowFromTheTop) {
    EXPECT_EQ(m_partition.GetDimX(), 4u);
    EXPECT_EQ(m_partition.GetDimY(), 3u);
    EXPECT_EQ(m_partition.GetCell(0, 0)->rect, (PartitionRect{0, 200, 100, 300}));
    EXPECT_EQ(m_partition.GetCell(3, 0)->rect, (PartitionRect{300, 200, 400, 300}));
    EXPECT_EQ(m_partition.GetCell(1, 2)->rect, (PartitionRect{100, 0, 200, 100}));
}

TEST_F(PartitionTest, GetCellRectCountsRowsDownFromTheTop) {
    const struct {
        PartitionRect rect;
        PartitionCellRect cells;
    } cases[] = {
        {{100, 100, 200, 200}, {1, 1, 2, 2}},
        {{10, 210, 20, 220}, {0, 0, 1, 1}},
        {{150, 50, 250, 150}, {1, 1, 3, 3}},
        {{-500, -500, 900, 900}, {0, 0, 4, 3}},  // clipped to the bounds
        {{400, 0, 500, 100}, {0, 0, 0, 0}},      // touches the right edge only
        {{0, 300, 100, 400}, {0, 0, 0, 0}},      // touches the top edge only
        {{500, 500, 600, 600}, {0, 0, 0, 0}},
        {{50, 50, 50, 60}, {0, 0, 0, 0}},        // no width
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_partition.GetCellRect(c.rect), c.cells) << c.rect.minX << " " << c.rect.minY;
}

TEST_F(PartitionTest, ARectangleTouchingTheBoundsAlongAnEdgeOccupiesNoCell) {
    PartitionTestItem item = {1, {}};
    m_partition.UpdateItem(&item, {100, 100, 200, 200});
    m_partition.UpdateItem(&item, {400, 0, 500, 100});
    EXPECT_EQ(item.record.rect, (PartitionByteRect{}));
    EXPECT_TRUE(item.record.nodes.IsEmpty());
    m_partition.QueryCells({0, 0, 4, 3});
    EXPECT_EQ(m_partition.GetResults().Count(), 0u);
}

TEST_F(PartitionTest, AMoveByOneCellKeepsTheSharedNodesInPlace) {
    PartitionTestItem a = {1, {}};
    PartitionTestItem b = {2, {}};
    m_partition.UpdateItem(&a, {10, 10, 190, 190});  // columns 0-1, rows 1-2
    m_partition.UpdateItem(&b, {110, 10, 390, 190});  // columns 1-3, rows 1-2
    const PartitionNode* kept = m_partition.GetCell(1, 1)->nodes.Head();
    m_partition.UpdateItem(&a, {110, 10, 290, 190});  // columns 1-2
    ExpectCovers(a, {110, 10, 290, 190});
    EXPECT_EQ(m_partition.GetCell(1, 1)->nodes.Head(), kept);
    EXPECT_EQ(CellItems(1, 1), (std::vector<const PartitionTestItem*>{&a, &b}));
    EXPECT_EQ(CellItems(2, 1), (std::vector<const PartitionTestItem*>{&b, &a}));
    EXPECT_TRUE(CellItems(0, 1).empty());
}

TEST_F(PartitionTest, AnItemWhoseNewRectangleHoldsItsOldOneIsRebuilt) {
    PartitionTestItem a = {1, {}};
    PartitionTestItem b = {2, {}};
    m_partition.UpdateItem(&a, {110, 110, 190, 190});
    m_partition.UpdateItem(&b, {110, 110, 190, 190});
    m_partition.UpdateItem(&a, {10, 10, 290, 290});
    ExpectCovers(a, {10, 10, 290, 290});
    EXPECT_EQ(CellItems(1, 1), (std::vector<const PartitionTestItem*>{&b, &a}));
}

// A tall rectangle turned into a wide one crosses it: both sides of each
// axis change, and each loses or gains its cells.
TEST_F(PartitionTest, ACrossingRectangleChangesCellsOnBothSides) {
    PartitionTestItem item = {1, {}};
    m_partition.UpdateItem(&item, {210, 10, 290, 290});  // column 2, rows 0-2
    m_partition.UpdateItem(&item, {10, 110, 390, 190});  // columns 0-3, row 1
    ExpectCovers(item, {10, 110, 390, 190});
    m_partition.UpdateItem(&item, {110, 10, 190, 290});  // column 1, rows 0-2
    ExpectCovers(item, {110, 10, 190, 290});
}

TEST_F(PartitionTest, RandomUpdatesCoverExactlyTheCellsUnderEachRectangle) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> position(-100.0f, 500.0f);
    std::uniform_real_distribution<float> size(0.0f, 250.0f);
    std::vector<PartitionTestItem> items(6);
    std::vector<PartitionRect> rects(items.size(), PartitionRect{0, 0, 0, 0});
    for (int step = 0; step < 400; ++step) {
        const size_t i = random() % items.size();
        if (random() % 8 == 0) {
            m_partition.RemoveItem(&items[i]);
            rects[i] = {0, 0, 0, 0};
        } else {
            const float x = position(random), y = position(random);
            rects[i] = {x, y, x + size(random), y + size(random)};
            m_partition.UpdateItem(&items[i], rects[i]);
        }
        for (size_t j = 0; j < items.size(); ++j)
            ExpectCovers(items[j], rects[j]);
        if (HasFailure())
            FAIL() << "step " << step;
    }
    for (PartitionTestItem& item : items)
        m_partition.RemoveItem(&item);
}

TEST_F(PartitionTest, QueryCellsListsOnlyOccupiedCellsOfTheGrid) {
    PartitionTestItem a = {1, {}};
    PartitionTestItem b = {2, {}};
    m_partition.UpdateItem(&a, {310, 10, 390, 190});   // column 3, rows 1-2
    m_partition.UpdateItem(&b, {10, 210, 120, 290});   // columns 0-1, row 0
    m_partition.QueryCells({0, 0, 1000, 1000});
    const std::vector<PartitionCell*> found(m_partition.GetResults().begin(), m_partition.GetResults().end());
    const std::vector<const PartitionCell*> expected = {m_partition.GetCell(0, 0), m_partition.GetCell(1, 0),
                                                        m_partition.GetCell(3, 1), m_partition.GetCell(3, 2)};
    EXPECT_EQ(std::vector<const PartitionCell*>(found.begin(), found.end()), expected);
    // Results append until the caller empties them.
    m_partition.QueryCells({3, 2, 4, 3});
    EXPECT_EQ(m_partition.GetResults().Count(), 5u);
    m_partition.ResetResults();
    m_partition.QueryCells({2, 0, 3, 3});
    EXPECT_EQ(m_partition.GetResults().Count(), 0u);
}

TEST_F(PartitionTest, CreatingAgainTakesEveryItemOut) {
    PartitionTestItem a = {1, {}};
    a.record.word = 7;
    m_partition.UpdateItem(&a, {10, 10, 390, 290});
    m_partition.Create({0, 0, 800, 800}, 2, 100.0f);
    EXPECT_EQ(m_partition.GetDimX(), 4u);
    EXPECT_EQ(a.record.rect, (PartitionByteRect{}));
    EXPECT_EQ(a.record.word, 0u);
    EXPECT_TRUE(a.record.nodes.IsEmpty());
    m_partition.QueryCells({0, 0, 4, 4});
    EXPECT_EQ(m_partition.GetResults().Count(), 0u);
}

// Bounds of 10.4 x 7.3 cells make a grid of 10 x 7: cells under the partial
// last column and row do not exist, and an item reaching them stops at the
// grid's edge.
TEST_F(PartitionTest, BoundsOfPartialCellsClipItemsToTheGrid) {
    m_partition.Create({0, 0, 1040, 730}, 1, 100.0f);
    ASSERT_EQ(m_partition.GetDimX(), 10u);
    ASSERT_EQ(m_partition.GetDimY(), 7u);
    PartitionTestItem edge = {1, {}};
    PartitionTestItem outside = {2, {}};
    m_partition.UpdateItem(&edge, {950, 0, 1040, 730});
    EXPECT_EQ(m_partition.GetCellRect({950, 0, 1040, 730}), (PartitionCellRect{9, 0, 10, 7}));
    ExpectCovers(edge, {950, 0, 1040, 730});
    m_partition.UpdateItem(&outside, {1010, 0, 1030, 20});
    EXPECT_EQ(outside.record.rect, (PartitionByteRect{}));
    EXPECT_TRUE(outside.record.nodes.IsEmpty());
    for (uint32_t y = 0; y < 7; ++y)
        EXPECT_TRUE(CellItems(0, y).empty());
    m_partition.QueryCells(m_partition.GetCellRect({0, 0, 1040, 730}));
    EXPECT_EQ(m_partition.GetResults().Count(), 7u);
    m_partition.RemoveItem(&edge);
}

TEST_F(PartitionTest, AChunkSizeThatIsNoPowerOfTwoIsRefused) {
    CAssertCatcher asserts;
    m_partition.Create({0, 0, 900, 900}, 3, 100.0f);
    EXPECT_TRUE(asserts.Saw("MathIsPow2(chunkSize)"));
    EXPECT_EQ(m_partition.GetDimX(), 4u);
    m_partition.Create({0, 0, 900, 900}, 0, 100.0f);
    EXPECT_EQ(m_partition.GetDimX(), 4u);
}

TEST_F(PartitionTest, MoreThan255CellsStopAtTheByteLimit) {
    CAssertCatcher asserts;
    m_partition.Create({0, 0, 30000, 300}, 1, 100.0f);
    EXPECT_TRUE(asserts.Saw("m_dims.x < 256"));
    EXPECT_EQ(m_partition.GetDimX(), 255u);
    PartitionTestItem item = {1, {}};
    m_partition.UpdateItem(&item, {25400, 0, 29000, 100});
    ExpectCovers(item, {25400, 0, 29000, 100});
    EXPECT_EQ(item.record.rect, (PartitionByteRect{254, 2, 255, 3}));
    m_partition.RemoveItem(&item);
}

TEST(PartitionUseTest, ItemsWaitForCreateAndTheLinkOffset) {
    CAssertCatcher asserts;
    CPartition partition;
    partition.Init(MEM_ARENA_DEFAULT, 0);
    PartitionTestItem item = {1, {}};
    partition.SetItemLinkOffset(offsetof(PartitionTestItem, record));
    partition.UpdateItem(&item, {0, 0, 10, 10});
    EXPECT_TRUE(asserts.Saw("m_created"));
    partition.QueryCells({0, 0, 1, 1});
    EXPECT_EQ(partition.GetResults().Count(), 0u);

    CPartition unset;
    unset.Init(MEM_ARENA_DEFAULT, 0);
    unset.Create({0, 0, 100, 100}, 1, 10.0f);
    asserts.Clear();
    unset.UpdateItem(&item, {0, 0, 10, 10});
    EXPECT_TRUE(asserts.Saw("m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT)"));
    EXPECT_TRUE(item.record.nodes.IsEmpty());
}

// Items may outlive the partition: it takes them out as it goes.
TEST(PartitionUseTest, DestroyingThePartitionClearsItsItems) {
    PartitionTestItem item = {1, {}};
    {
        CPartition partition;
        partition.Init(MEM_ARENA_DEFAULT, 0);
        partition.SetItemLinkOffset(offsetof(PartitionTestItem, record));
        partition.Create({0, 0, 100, 100}, 1, 10.0f);
        partition.UpdateItem(&item, {0, 0, 55, 55});
        EXPECT_FALSE(item.record.nodes.IsEmpty());
    }
    EXPECT_TRUE(item.record.nodes.IsEmpty());
    EXPECT_EQ(item.record.rect, (PartitionByteRect{}));
}
