/*
 * Checks the build id, the shard queries at the edges of their ranges, and the converter pointer
 * through being set and cleared.
 */
#include "Core/Common/Build.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildTest, BuildIdIsFixed) {
    EXPECT_EQ(BuildGetId(), 14058u);
}

TEST(BuildTest, ShardIdsAndTerritories) {
    struct Case {
        uint32_t shardId;
        bool valid;
        unsigned territory;
    };
    // 63/64 and 127/128 straddle the region changes; 192 is the table's last entry and 193 the
    // first id beyond it.
    const Case cases[] = {
        {0, true, 1},      {63, true, 1},     {64, true, 3},     {127, true, 3},
        {128, false, 0},   {191, false, 0},   {192, false, 0},   {193, false, 0},
        {1000, false, 0},  {0xFFFFFFFF, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShardIsValid(c.shardId), c.valid) << c.shardId;
        EXPECT_EQ(ShardGetTerritory(c.shardId), c.territory) << c.shardId;
    }
}

TEST(BuildTest, PointConverterIsNullUntilSet) {
    EXPECT_EQ(PointConverterGet(), nullptr);
    // Only the pointer is stored; the object is never used here.
    int standIn = 0;
    auto* converter = reinterpret_cast<CPointConverter*>(&standIn);
    PointConverterSet(converter);
    EXPECT_EQ(PointConverterGet(), converter);
    // Drops the pointer before standIn goes out of scope.
    PointConverterSet(nullptr);
    EXPECT_EQ(PointConverterGet(), nullptr);
}

}  // namespace
