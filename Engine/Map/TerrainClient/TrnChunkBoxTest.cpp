/*
 * Tests the box map together with the two containers of the chunks' split state, the node chains
 * and the pooled split lists. The fixture gives two maps one chain buffer, so that tests can move
 * chains between them and watch nodes being taken and returned. Expected values are box numbers
 * and counts worked out by hand from the rule that box b has children 4b + 1 to 4b + 4. Refused
 * calls are checked through caught assertions and log entries, along with the state they must
 * leave unchanged.
 */
#include "Engine/Map/TerrainClient/TrnChain.h"
#include "Engine/Map/TerrainClient/TrnChunkBox.h"
#include "Engine/Map/TerrainClient/TrnSplitList.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

class BoxTestMap : public ::testing::Test {
protected:
    void SetUp() override {
        m_map.SetBuffer(&m_buffer);
        m_other.SetBuffer(&m_buffer);
    }
    // The chains are given back while the buffer is still alive; it is also declared before the
    // maps, so it is destroyed after them.
    void TearDown() override {
        m_map.FreeChain();
        m_other.FreeChain();
    }
    // Reads the chain, not the bits, so BuildLeafChain has to run after the last split.
    std::vector<uint16_t> Leaves(const NTerrain::CTrnBoxMap& map) const {
        std::vector<uint16_t> leaves;
        map.Chain().ForEach([&](uint16_t box) { leaves.push_back(box); });
        return leaves;
    }

    NTerrain::CTrnChainBuffer m_buffer;
    NTerrain::CTrnBoxMap m_map;
    NTerrain::CTrnBoxMap m_other;
};

}  // namespace

TEST_F(BoxTestMap, SplitsCountLeavesAndSumTheirChecksum) {
    EXPECT_EQ(m_map.LeafCount(), 1u);
    EXPECT_EQ(m_map.BoxBits()[0], 0xFF);
    ASSERT_TRUE(m_map.Split(0));
    EXPECT_EQ(m_map.LeafCount(), 4u);
    EXPECT_EQ(m_map.Checksum(), (0u ^ 4u) | 0u);
    ASSERT_TRUE(m_map.Split(3));
    EXPECT_EQ(m_map.LeafCount(), 7u);
    // The first split gave 4; the second adds 3 ^ 7 = 4 and 3 << 16, so the sum is 0x30008.
    EXPECT_EQ(m_map.Checksum(), 4u + ((3u ^ 7u) | (3u << 16)));
    EXPECT_TRUE(m_map.IsSplit(0));
    EXPECT_TRUE(m_map.IsSplit(3));
    EXPECT_FALSE(m_map.IsSplit(2));
    // Box 3 has the children 13 to 16; 17 is the first child of box 4, which is not split.
    EXPECT_TRUE(m_map.Exists(13) && m_map.Exists(16));
    EXPECT_FALSE(m_map.Exists(17));
    m_map.Reset();
    EXPECT_EQ(m_map.LeafCount(), 1u);
    EXPECT_EQ(m_map.Checksum(), 0u);
    EXPECT_FALSE(m_map.IsSplit(0));
}

TEST_F(BoxTestMap, SplittingLevelsZeroToFourMatchesSetAll) {
    // Ascending order splits each parent before its children, as Split needs an existing box.
    for (uint32_t box = 0; box < NTerrain::TRN_SPLIT_BOXES; ++box)
        ASSERT_TRUE(m_map.Split(box)) << box;
    m_other.SetAll();
    // 341 splits add three leaves each: 1 + 3 * 341 = 1024.
    EXPECT_EQ(m_map.LeafCount(), 1024u);
    EXPECT_EQ(m_other.LeafCount(), 1024u);
    EXPECT_EQ(m_other.Checksum(), 0xFFFFFFFFu);
    ASSERT_TRUE(m_map.BuildLeafChain());
    ASSERT_TRUE(m_other.BuildLeafChain());
    EXPECT_EQ(Leaves(m_map), Leaves(m_other));
}

// A box that does not exist, or one past the splittable boxes, is reported
// and left alone: its bits would lie past the box bits.
TEST_F(BoxTestMap, SplitOfAMissingOrUnsplittableBoxIsRefused) {
    const struct {
        uint32_t box;
        // Box 7 is a child of box 1, which is not split. Box 341 is the first of size 1, and 5000
        // is past the whole tree. Some cases raise both assertions, and only the listed one is
        // looked for.
        const char* text;
    } cases[] = {{7, "m_boxMap[offset] & mask"},
                 {341, "index < (MathRaise4(CHUNK_SIZE_LOG2) - 1) / 3"},
                 {1364, "index < (MathRaise4(CHUNK_SIZE_LOG2) - 1) / 3"},
                 {5000, "m_boxMap[offset] & mask"}};
    m_map.Split(0);
    for (const auto& c : cases) {
        // A new catcher for each case, so that a message from an earlier one cannot satisfy the
        // check.
        CAssertCatcher asserts;
        const uint32_t leaves = m_map.LeafCount();
        EXPECT_FALSE(m_map.Split(c.box)) << c.box;
        EXPECT_TRUE(asserts.Saw(c.text)) << c.box;
        EXPECT_EQ(m_map.LeafCount(), leaves) << c.box;
    }
    EXPECT_FALSE(m_map.IsSplit(341));
    EXPECT_FALSE(m_map.Exists(5000));
}

TEST_F(BoxTestMap, FindLeafGivesTheDeepestExistingBoxOnThePath) {
    // Splits down one path, 0, 1, 5, 21, so boxes 85 to 88 are the deepest. From 1364 the parents
    // are 340, 84, 20 and 4, and 4 is the first that exists; 100 stops at its parent 24.
    m_map.Split(0);
    m_map.Split(1);
    m_map.Split(5);
    m_map.Split(21);
    const struct {
        uint32_t box, leaf;
    } cases[] = {{0, 0},       {1, 1},   {2, 2},   {9, 2},     {85, 85},    {86, 86},
                 {341, 85},    {345, 86}, {22, 22}, {100, 24}, {1364, 4},   {5000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(m_map.FindLeaf(c.box), c.leaf) << c.box;
}

TEST_F(BoxTestMap, CopyFromMovesTheChainAndTakeChainOnlyTheChain) {
    m_map.Split(0);
    m_map.Split(2);
    ASSERT_TRUE(m_map.BuildLeafChain());
    const std::vector<uint16_t> leaves = Leaves(m_map);
    // Box 2 is replaced in its place by its children 9 to 12, in the curve's order 11, 9, 10, 12
    // and not by number.
    EXPECT_EQ(leaves, (std::vector<uint16_t>{1, 11, 9, 10, 12, 4, 3}));
    m_other.CopyFrom(&m_map);
    EXPECT_EQ(Leaves(m_other), leaves);
    EXPECT_EQ(m_other.LeafCount(), 7u);
    EXPECT_EQ(m_other.Checksum(), m_map.Checksum());
    // The source has lost its chain but not its bits, so taking the chain back makes it whole
    // again.
    EXPECT_EQ(m_map.Chain().Count(), 0u);
    m_map.TakeChain(&m_other);
    EXPECT_EQ(Leaves(m_map), leaves);
    EXPECT_EQ(m_other.Chain().Count(), 0u);
    CAssertCatcher asserts;
    // The early return matters here: the chain must survive a copy onto itself.
    m_map.CopyFrom(&m_map);
    EXPECT_TRUE(asserts.Saw("rhs != this"));
    EXPECT_EQ(Leaves(m_map), leaves);
}

TEST_F(BoxTestMap, ChainsKeepFourEntriesInlineAndSixteenANode) {
    const struct {
        uint32_t count, nodes;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {20, 1}, {21, 2}, {1024, 64}};
    for (const auto& c : cases) {
        std::vector<uint16_t> entries(c.count);
        std::iota(entries.begin(), entries.end(), uint16_t(7));
        NTerrain::CTrnChain chain;
        chain.SetBuffer(&m_buffer);
        const uint32_t before = m_buffer.Count() - m_buffer.FreeCount();
        ASSERT_TRUE(chain.Assign(entries.data(), c.count));
        // Count less FreeCount is the number of nodes in use, whether they were new or reused.
        EXPECT_EQ(m_buffer.Count() - m_buffer.FreeCount() - before, c.nodes) << c.count;
        std::vector<uint16_t> read;
        chain.ForEach([&](uint16_t entry) { read.push_back(entry); });
        EXPECT_EQ(read, entries) << c.count;
        chain.Free();
        EXPECT_EQ(m_buffer.Count() - m_buffer.FreeCount(), before) << c.count;
    }
    // Freed nodes are reused before the buffer grows.
    EXPECT_EQ(m_buffer.Count(), 65u);
}

// Node links are u16: the buffer never passes 65,534 nodes, where a link
// would wrap; the chain fails cleanly and the box map falls back to box 0.
TEST_F(BoxTestMap, AFullChainBufferRefusesInsteadOfWrapping) {
    EXPECT_EQ(NTerrain::TrnChainMaxRadius(), 10u);
    // Puts the buffer just below its limit without allocating tens of thousands of nodes.
    m_buffer.SetCountForTest(NTerrain::TRN_CHAIN_NODES_MAX);
    const uint16_t first = m_buffer.Alloc(16);
    EXPECT_EQ(first, NTerrain::TRN_CHAIN_NODES_MAX);
    CLogCatcher log;
    EXPECT_EQ(m_buffer.Alloc(17), 0) << "two nodes, one left: nothing taken";
    EXPECT_EQ(m_buffer.Count(), NTerrain::TRN_CHAIN_NODES_MAX + 1);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    // 1024 leaves need 64 nodes and none is left, so the build has to fall back.
    m_map.SetAll();
    EXPECT_FALSE(m_map.BuildLeafChain());
    EXPECT_EQ(m_map.LeafCount(), 1u);
    EXPECT_EQ(Leaves(m_map), (std::vector<uint16_t>{0}));
    // Allocated directly, so no chain would return it. The free count of 1 also shows that the
    // refused calls left no nodes behind.
    m_buffer.Free(first);
    EXPECT_EQ(m_buffer.FreeCount(), 1u);
}

TEST_F(BoxTestMap, FreeingALinkPastTheBufferStops) {
    CAssertCatcher asserts;
    // Nothing has been allocated yet, so index 500 is past the end.
    m_buffer.Free(500);
    EXPECT_TRUE(asserts.Saw("index < m_chunkBuffer.Count()"));
    EXPECT_EQ(m_buffer.FreeCount(), 0u);
}

TEST(TrnSplitList, ListsShareOnePoolAndCompareByEntries) {
    NTerrain::CSplitList::Context context;
    {
        NTerrain::CSplitList a;
        NTerrain::CSplitList b;
        a.Attach(&context);
        b.Attach(&context);
        EXPECT_EQ(context.RefCount(), 2u);
        for (uint32_t v : {5u, 9u, 300u})
            a.Append(v);
        for (uint32_t v : {300u, 5u})
            b.Append(v);
        // The entries of b are in another order, so only membership counts.
        EXPECT_TRUE(a.HoldsAllOf(b));
        EXPECT_FALSE(b.HoldsAllOf(a)) << "shorter";
        // Now both hold three entries, so the length no longer decides.
        b.Append(8);
        EXPECT_FALSE(b.HoldsAllOf(a)) << "9 is missing";
        std::vector<uint32_t> values;
        a.ForEach([&](uint32_t v) { values.push_back(v); });
        EXPECT_EQ(values, (std::vector<uint32_t>{5, 9, 300}));
        b.MoveFrom(&a);
        EXPECT_EQ(a.Count(), 0u);
        // Three, not six: the move replaces what b held.
        EXPECT_EQ(b.Count(), 3u);
        // Freed entries go back to the pool: 64 more appends stay in two blocks.
        b.Free();
        for (uint32_t i = 0; i < 64; ++i)
            a.Append(i);
        // Without reuse, 70 entries would have been taken in all, counting the six appended
        // earlier.
        EXPECT_EQ(context.BlockCount(), 2u);
    }
    EXPECT_EQ(context.RefCount(), 0u);
}
