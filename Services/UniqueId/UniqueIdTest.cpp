/*
 * Checks that the low word of an id is a running count XORed with the seed, both in sequence and
 * when threads compete for ids. The first test works the seed out again from the machine's real
 * first address, so it needs that address to be IPv4. XORing an id with the seed again gives back
 * the bare count, which can then be compared exactly.
 */
#include "Services/UniqueId/UniqueId.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// The seed as the machine's first address gives it: for IPv4 its bytes in
// network order, read as a little-endian word.
uint32_t UniqueIdTestExpectedSeed() {
    NetAddress first;
    EXPECT_EQ(AddressGetLocal(1, &first), 1u);
    EXPECT_TRUE(AddressIsIPv4(first));
    const uint32_t ip = AddressGetIPv4(first);
    return (ip >> 24) | ((ip >> 16) & 0xFF) << 8 | ((ip >> 8) & 0xFF) << 16 | (ip & 0xFF) << 24;
}

TEST(UniqueId, FirstIdsCountFromOneOverTheSeed) {
    CUniqueIdGenerator generator;
    UniqueIdInit(&generator);
    EXPECT_EQ(generator.seed, UniqueIdTestExpectedSeed());
    const uint32_t before = TimeGetSeconds();
    const uint64_t first = UniqueIdNext(&generator);
    const uint64_t second = UniqueIdNext(&generator);
    const uint32_t after = TimeGetSeconds();
    EXPECT_EQ(uint32_t(first), 1u ^ generator.seed);
    // The seed cancels out, leaving 1 ^ 2 = 3.
    EXPECT_EQ(uint32_t(first) ^ uint32_t(second), 1u ^ 2u);
    EXPECT_GE(uint32_t(first >> 32), before);
    EXPECT_LE(uint32_t(second >> 32), after);
    // Init starts the count again.
    UniqueIdInit(&generator);
    EXPECT_EQ(uint32_t(UniqueIdNext(&generator)), 1u ^ generator.seed);
}

TEST(UniqueId, ThreadsDrawDistinctIds) {
    constexpr unsigned THREADS = 8;
    constexpr unsigned IDS = 2000;
    CUniqueIdGenerator generator;
    UniqueIdInit(&generator);
    std::vector<std::vector<uint32_t>> drawn(THREADS);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (unsigned i = 0; i < IDS; ++i)
                drawn[t].push_back(uint32_t(UniqueIdNext(&generator)) ^ generator.seed);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> counters;
    for (const std::vector<uint32_t>& values : drawn)
        counters.insert(values.begin(), values.end());
    // 16000 different values with lowest 1 and highest 16000 leave no room for a gap or a repeat.
    EXPECT_EQ(counters.size(), size_t(THREADS * IDS));
    EXPECT_EQ(*counters.begin(), 1u);
    EXPECT_EQ(*counters.rbegin(), THREADS * IDS);
}

}  // namespace
