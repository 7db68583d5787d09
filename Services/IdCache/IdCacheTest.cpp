/*
 * Checks CIdCache through its public calls, with growth, clusters and iteration each tried on
 * small sets whose slots can be worked out by hand. IdCacheIdsAtHome picks identifiers that
 * collide on purpose, and IdCacheContents walks the slots with Next to list what is stored. A long
 * random run then compares the cache with std::unordered_set after every step.
 */
#include "Services/IdCache/IdCache.h"

#include "Core/Collections/Hash.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>
#include <vector>

namespace {

// The first count identifiers from 1 upward whose home slot among slots is home.
std::vector<uint32_t> IdCacheIdsAtHome(unsigned slots, unsigned home, unsigned count) {
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; ids.size() < count; ++id) {
        // This must agree with the home slot the cache computes itself, and the mask works only
        // for a power-of-two slot count.
        if ((HashValue(id) & (slots - 1)) == home)
            ids.push_back(id);
    }
    return ids;
}

std::vector<uint32_t> IdCacheContents(const CIdCache& cache) {
    std::vector<uint32_t> ids;
    unsigned cursor = 0;
    // Zero ends the walk without ambiguity, because it can never be a stored identifier.
    while (uint32_t id = cache.Next(cursor))
        ids.push_back(id);
    return ids;
}

}  // namespace

TEST(IdCache, AddingTwiceKeepsOneCopy) {
    CIdCache cache;
    EXPECT_EQ(cache.Add(7), 1u);
    EXPECT_EQ(cache.Add(7), 0u);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(IdCacheContents(cache), std::vector<uint32_t>{7});
}

TEST(IdCache, EmptyCacheGrowsToTwoSlotsAndFindsNothingBefore) {
    CIdCache cache;
    EXPECT_EQ(cache.Find(3), -1);
    EXPECT_EQ(cache.SlotCount(), 0u);
    cache.Add(3);
    // One identifier needs bit_ceil(1 * 2) = 2 slots, and 1 * 5 < 2 * 3 keeps that below the
    // growth limit.
    EXPECT_EQ(cache.SlotCount(), 2u);
    EXPECT_GE(cache.Find(3), 0);
}

TEST(IdCache, FifthIdentifierInEightSlotsGrowsToSixteen) {
    CIdCache cache;
    cache.Reserve(4);  // 2 * 4 = 8 slots
    ASSERT_EQ(cache.SlotCount(), 8u);
    for (uint32_t id = 1; id <= 4; ++id)
        cache.Add(id);
    EXPECT_EQ(cache.SlotCount(), 8u);
    // Four in eight slots stay put since 4 * 5 = 20 is below 8 * 3 = 24; the fifth gives 25, and
    // bit_ceil(10) is 16.
    cache.Add(5);
    EXPECT_EQ(cache.SlotCount(), 16u);
    for (uint32_t id = 1; id <= 5; ++id)
        EXPECT_GE(cache.Find(id), 0) << id;
}

TEST(IdCache, RemovingFromAWrappingClusterKeepsTheRestFindable) {
    CIdCache cache;
    cache.Reserve(8);  // 16 slots: room for nine before growing
    ASSERT_EQ(cache.SlotCount(), 16u);
    // Four identifiers at home in the last slot fill it and wrap to slots 0 to 2;
    // one at home in slot 1 sits behind them.
    const std::vector<uint32_t> last = IdCacheIdsAtHome(16, 15, 4);
    const uint32_t atOne = IdCacheIdsAtHome(16, 1, 1)[0];
    for (uint32_t id : last)
        cache.Add(id);
    cache.Add(atOne);
    ASSERT_EQ(cache.Find(last[0]), 15);
    ASSERT_EQ(cache.Find(last[3]), 2);
    ASSERT_EQ(cache.Find(atOne), 3);
    // Removing last[1] from slot 0 shifts last[2], last[3] and atOne back to slots 0, 1 and 2.
    // Removing last[0] from slot 15 then shifts them to 15, 0 and 1, which leaves atOne in its
    // home slot.
    for (uint32_t removed : {last[1], last[0]}) {
        cache.Remove(removed);
        EXPECT_EQ(cache.Find(removed), -1);
    }
    EXPECT_EQ(cache.Find(last[2]), 15);
    EXPECT_EQ(cache.Find(last[3]), 0);
    EXPECT_EQ(cache.Find(atOne), 1);
    EXPECT_EQ(cache.Count(), 3u);
}

TEST(IdCache, NextReturnsBothInSlotOrderThenZero) {
    CIdCache cache;
    cache.Add(5);
    cache.Add(9);
    // Slots are read after both adds, because the second add grows the block from 2 to 4 slots and
    // places everything anew.
    const int slot5 = cache.Find(5);
    const int slot9 = cache.Find(9);
    const std::vector<uint32_t> expected = slot5 < slot9 ? std::vector<uint32_t>{5, 9} : std::vector<uint32_t>{9, 5};
    unsigned cursor = 0;
    EXPECT_EQ(cache.Next(cursor), expected[0]);
    EXPECT_EQ(cursor, unsigned(std::min(slot5, slot9)) + 1);
    EXPECT_EQ(cache.Next(cursor), expected[1]);
    EXPECT_EQ(cache.Next(cursor), 0u);
    EXPECT_EQ(cursor, cache.SlotCount());

    TFArray<uint32_t> copied;
    // An element already in the array shows that CopyTo appends and does not overwrite.
    copied.Push(77);
    cache.CopyTo(copied);
    ASSERT_EQ(copied.Count(), 3u);
    EXPECT_EQ(copied[0], 77u);
    EXPECT_EQ(copied[1], expected[0]);
    EXPECT_EQ(copied[2], expected[1]);
}

TEST(IdCache, RemovingAMissingIdentifierIsReportedAndChangesNothing) {
    CIdCache cache;
    cache.Add(4);
    CAssertCatcher catcher;
    cache.Remove(5);
    EXPECT_TRUE(catcher.Saw("index < m_count"));
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_GE(cache.Find(4), 0);
    // An empty cache has no slot block at all, so Remove has to give up before it probes.
    CIdCache empty;
    empty.Remove(1);
    EXPECT_EQ(empty.Count(), 0u);
}

TEST(IdCache, ZeroIsNeverStored) {
    CIdCache cache;
    CAssertCatcher catcher;
    EXPECT_EQ(cache.Add(0), 0u);
    EXPECT_TRUE(catcher.Saw("id"));
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Find(0), -1);
}

// Random adds, finds and removes against std::unordered_set.
TEST(IdCache, AgreesWithTheStandardSet) {
    std::mt19937 random(74);
    // A range of only 600 makes repeated adds and hits on stored identifiers frequent.
    std::uniform_int_distribution<uint32_t> idOf(1, 600);
    std::uniform_int_distribution<int> op(0, 2);
    CIdCache cache;
    std::unordered_set<uint32_t> peer;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t id = idOf(random);
        switch (op(random)) {
            case 0:
                ASSERT_EQ(cache.Add(id), peer.insert(id).second ? 1u : 0u);
                break;
            case 1:
                // Removing a missing identifier raises an assertion, so the cache is asked only
                // when the peer held it.
                if (peer.erase(id))
                    cache.Remove(id);
                break;
            default:
                ASSERT_EQ(cache.Find(id) >= 0, peer.count(id) == 1);
        }
        ASSERT_EQ(cache.Count(), peer.size());
    }
    const std::vector<uint32_t> contents = IdCacheContents(cache);
    EXPECT_EQ(std::unordered_set<uint32_t>(contents.begin(), contents.end()), peer);
    // A duplicate in the slots would vanish in the set built above, so the sizes are compared as
    // well.
    EXPECT_EQ(contents.size(), peer.size());
}
